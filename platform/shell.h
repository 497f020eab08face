#pragma once

// The shell's "open": web addresses, documents and folders go to the
// desktop's opener; programs are started directly with posix_spawn and the
// parameters split by the Windows command-line rules (no shell in between);
// Windows executables (PE files) go through a runner.
//
// The opener is $ZEL_OPENER, else "opener" in the prefix's shell.ini
// ([shell] section), else xdg-open. The runner is $ZEL_RUNNER, else "runner"
// in shell.ini, else wine when it is on PATH. Both are host command lines,
// split by the desktop-entry "Exec" quoting rules without running a shell
// (`opener=/usr/local/bin/open "two words"` gives two arguments); the target
// takes the place of a %u or %f field code, else it is appended as the last
// argument (for the runner: the program, then its parameters). A helper that
// cannot be started is reported on the debugger output.

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace zel::platform {

/// Windows-style results of shellExecute: above 32 is success.
namespace ShellResult {
constexpr int OutOfResources = 0;
constexpr int FileNotFound = 2;   // ERROR_FILE_NOT_FOUND
constexpr int PathNotFound = 3;   // ERROR_PATH_NOT_FOUND
constexpr int AccessDenied = 5;   // SE_ERR_ACCESSDENIED
constexpr int OutOfMemory = 8;    // SE_ERR_OOM
constexpr int NoAssociation = 31; // SE_ERR_NOASSOC: no opener or runner
constexpr int Success = 42;       // any value above 32 means success
} // namespace ShellResult

/// Show modes (SW_*); accepted for the callers' sake, the window manager
/// decides how a new window shows.
constexpr int kShowNormal = 1;

/// Performs `operation` ("open", or empty for the default, which is "open")
/// on `file`: a URL ("http://...", "mailto:..."), a document, a folder or a
/// program, given as a Windows or host path. `parameters` is the program's
/// command line after its name; `directory` the working directory (empty:
/// the current directory). Does not wait for the started process; it is
/// reaped when it ends. When `pid` is given it receives the started process.
/// True for a host name as a web address carries it: dot-separated labels of
/// letters, digits and "-" (or an IPv4 address), with an optional ":port".
/// "www.zel.example", "127.0.0.1:8123" and "localhost" are host names;
/// anything with blanks, line breaks or other characters is not.
bool isHostName(const QString &text);

/// The web address that a text handed to "open" stands for: an "http://" or
/// "https://" address as it is; a host name with an optional path, query or
/// fragment ("www.zel.example?autoDetectLang=1") with "http://" before it,
/// as a browser reads it; an empty string for anything else (another
/// scheme, a file path, blanks or line breaks). Callers that hand such texts
/// to the shell take this first, so that the shell never looks a host name
/// up as a file in the current folder or on the PATH.
QString webAddress(const QString &text);

int shellExecute(const QString &operation, const QString &file, const QString &parameters = QString(),
                 const QString &directory = QString(), int showCmd = kShowNormal, pid_t *pid = nullptr);

/// Starts a host program with its arguments as they are, with no shell and
/// no splitting: `arguments` is the program (a path, or a name searched on
/// the PATH), then its arguments. It runs in the current directory and is
/// reaped when it ends; `pid` receives it. Results as for shellExecute.
int startProgram(const QStringList &arguments, pid_t *pid = nullptr);

/// True once a process started by shellExecute or startProgram has ended:
/// it is reaped when it ends, so its id then names no process.
bool programHasEnded(pid_t pid);

} // namespace zel::platform
