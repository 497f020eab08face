#pragma once

// The second source of the program locators: programs of the host desktop
// that can do a task when the suite's own program is not installed.
//
// The table comes from "programs.ini" in the prefix and from a built-in
// default for the desktop's common burning programs:
//
//   [tasks]
//   BURNISO=xfburn --burn-image
//   CREATEDATA=/opt/burner/bin/burner "--new project" --data
//   SCHEDULER=
//   [defaults]
//   enabled=false
//
// A [tasks] value is a program and its arguments, split by the desktop-entry
// "Exec" rules without a shell (quotes group, "$HOME" and "~" stay literal);
// a task opens no file, so the file and URL field codes (%f, %F, %u, %U)
// copied from a desktop entry stand for nothing. A value replaces the
// default choice for its task; an empty value (or one with an unterminated
// quote) leaves the task without a host program. "[defaults] enabled=false" (or 0, no, off) turns the
// built-in table off. A program is used only when it is found: a name on
// the PATH, or a path to an executable file.

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace zel::platform {
class KeyFile;
}

namespace zel::launcher {

/// One built-in choice: a program name looked up on the PATH and the
/// arguments that select the task in it.
struct HostProgramChoice {
    const char *program;
    std::vector<const char *> arguments;
};

/// The built-in choices for a task key (upper case), in order of
/// preference; empty for a task no common host program does.
std::vector<HostProgramChoice> defaultHostPrograms(const QString &key);

/// The host programs of the tasks, read once from programs.ini in the prefix.
class HostPrograms
{
public:
    /// Reads programs.ini of the prefix (a missing file: the defaults only).
    static HostPrograms fromPrefix();
    /// Reads the text of a programs.ini.
    static HostPrograms fromText(const QByteArray &text);

    /// The program (as a full path) and arguments that stand in for the
    /// task `key` (any letter case); empty when none is configured or found.
    QStringList command(const QString &key) const;

    bool defaultsEnabled() const { return m_defaults; }

private:
    static HostPrograms fromKeyFile(const platform::KeyFile &ini);

    bool m_defaults = true;
    /// The [tasks] entries by upper-case key: the split line, or an empty
    /// list for "no host program".
    std::map<QString, QStringList> m_tasks;
};

/// The full path of a host program: `program` itself when it names an
/// executable file by a path, else its match on the PATH; empty when not found.
QString findHostProgram(const QString &program);

} // namespace zel::launcher
