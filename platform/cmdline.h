#pragma once

// Command lines split and joined by the Windows C runtime's rules:
// arguments are separated by blanks (space, tab); a double quote toggles
// quoting; inside quotes "" is a literal quote; 2n backslashes before a quote
// become n backslashes (the quote counts), 2n+1 become n and a literal quote;
// backslashes elsewhere are literal.
//
//   splitCommandLine("profilename=Audio CD") == {"profilename=Audio", "CD"}

#include <QString>
#include <QStringList>

namespace zel::platform {

/// The argument vector of a command line's parameters.
QStringList splitCommandLine(const QString &commandLine);

/// One argument quoted so that splitCommandLine gives it back unchanged.
QString quoteArgument(const QString &argument);

/// Arguments joined into a command line (the inverse of splitCommandLine).
QString joinCommandLine(const QStringList &arguments);

/// A host command line split by the desktop-entry "Exec" rules, the way a
/// desktop launches the programs of its .desktop files: arguments are
/// separated by blanks; an argument may be quoted in double quotes, inside
/// which a backslash escapes `"`, `` ` ``, `$` and `\`. No shell is
/// involved, so `$HOME`, `~` and `;` stay literal. An unterminated quote
/// makes the whole line invalid: `ok` is then false and the list empty.
///
///   splitExecLine(R"(/usr/bin/open "two words")") == {"/usr/bin/open", "two words"}
QStringList splitExecLine(const QString &line, bool *ok = nullptr);

/// The arguments of an "Exec" line with `target` put in place of its field
/// code (%u, %U, %f or %F; "%%" is a literal "%"; other field codes are
/// dropped), or appended when the line has none.
QStringList execArguments(const QStringList &execLine, const QString &target);

} // namespace zel::platform
