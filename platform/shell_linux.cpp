// The shell's "open" over posix_spawn.
//
// No shell ever runs: the target's parameters are split by the Windows rules
// into an argument vector, and the opener and runner command lines are split
// by the desktop-entry "Exec" rules. A started process is not waited for; a
// detached thread per child reaps it when it ends, so no zombie is left and
// no process-wide SIGCHLD handling (which Qt's own process code relies on) is
// disturbed.

#include "platform/shell.h"

#include "platform/cmdline.h"
#include "platform/debugout.h"
#include "platform/paths.h"
#include "platform/prefix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <system_error>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace zel::platform {

namespace {

int resultForErrno(int error)
{
    switch (error) {
    case ENOENT: return ShellResult::FileNotFound;
    case ENOTDIR: return ShellResult::PathNotFound;
    case EACCES:
    case EPERM: return ShellResult::AccessDenied;
    case ENOMEM: return ShellResult::OutOfMemory;
    default: return ShellResult::OutOfResources;
    }
}

void reapLater(pid_t pid)
{
    try {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        }).detach();
    } catch (const std::system_error &) {
        // No thread to spare: the child stays a zombie until this process
        // ends, which is better than failing a start that succeeded.
    }
}

// Starts argv[0] (searched on PATH when it has no "/") in `workDir`.
int spawn(const QStringList &argv, const QString &workDir, pid_t *pidOut)
{
    if (argv.isEmpty())
        return ShellResult::NoAssociation;
    std::vector<QByteArray> storage;
    storage.reserve(argv.size());
    for (const QString &a : argv)
        storage.push_back(QFile::encodeName(a));
    std::vector<char *> args;
    for (QByteArray &a : storage)
        args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray dir = QFile::encodeName(workDir);
    if (!workDir.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child starts with no blocked signals and default dispositions for
    // the ones a GUI process commonly changes.
    sigset_t empty, defaults;
    sigemptyset(&empty);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &empty);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int rc = argv.first().contains(QLatin1Char('/'))
                       ? posix_spawn(&pid, args[0], &actions, &attr, args.data(), environ)
                       : posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return resultForErrno(rc);
    reapLater(pid);
    if (pidOut)
        *pidOut = pid;
    return ShellResult::Success;
}

// A configured host command line: the environment variable, else the key of
// the prefix's shell.ini, else `fallback`; split by the desktop-entry "Exec"
// rules, so quotes and blanks mean what they mean in a .desktop file. An
// unterminated quote is reported and leaves no command.
QStringList configuredCommand(const char *variable, const QString &key, const QString &fallback)
{
    QString command = qEnvironmentVariable(variable);
    QString origin = QString::fromLatin1(variable);
    if (command.isEmpty()) {
        command = KeyFile::fromPrefix(QStringLiteral("shell.ini")).value(QStringLiteral("shell"), key);
        origin = QStringLiteral("shell.ini ") + key;
    }
    if (command.isEmpty())
        return QStringList(fallback);
    bool ok = false;
    const QStringList args = splitExecLine(command, &ok);
    if (!ok)
        outputDebugString(QStringLiteral("shell: the %1 command has an unterminated quote: %2").arg(origin, command));
    return args;
}

// Starts a helper (the opener or the runner) on `target`; says on the
// debugger output when the helper itself cannot be started, since otherwise
// nothing would show that nothing was opened.
int spawnHelper(const char *what, const QStringList &command, const QString &target, const QStringList &parameters,
                const QString &workDir, pid_t *pid)
{
    if (command.isEmpty() || command.first().isEmpty()) {
        outputDebugString(QStringLiteral("shell: no %1 is configured to open %2").arg(QLatin1String(what), target));
        return ShellResult::NoAssociation;
    }
    const int result = spawn(execArguments(command, target) + parameters, workDir, pid);
    if (result <= 32)
        outputDebugString(QStringLiteral("shell: cannot start the %1 \"%2\" (%3) to open %4")
                              .arg(QLatin1String(what), command.first(),
                                   result == ShellResult::FileNotFound ? QStringLiteral("no such program")
                                                                       : QStringLiteral("error %1").arg(result),
                                   target));
    return result;
}

int openWithOpener(const QString &target, const QString &workDir, pid_t *pid)
{
    return spawnHelper("opener", configuredCommand("ZEL_OPENER", QStringLiteral("opener"), QStringLiteral("xdg-open")),
                       target, {}, workDir, pid);
}

QStringList runnerCommand()
{
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    return configuredCommand("ZEL_RUNNER", QStringLiteral("runner"), wine);
}

bool isUrl(const QString &target)
{
    // A scheme of two or more letters: "C:\x" is a drive, not a URL.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+:"));
    return scheme.match(target).hasMatch();
}

bool hasSeparator(const QString &s)
{
    return s.contains(QLatin1Char('\\')) || s.contains(QLatin1Char('/')) || s.contains(QLatin1Char(':'));
}

// The host file a target names: a path, or a bare name looked up in the
// working directory, then on PATH.
QString locate(const QString &file, const QString &workDir)
{
    if (hasSeparator(file))
        return hostPath(file);
    const QString inWorkDir = hostPath(windowsPath(workDir) + QLatin1Char('\\') + file);
    if (QFileInfo::exists(inWorkDir))
        return inWorkDir;
    const QString onPath = QStandardPaths::findExecutable(file);
    return onPath.isEmpty() ? inWorkDir : onPath;
}

enum class FileKind { Native, Windows, Document };

FileKind classify(const QString &host)
{
    QFile f(host);
    QByteArray head;
    if (f.open(QIODevice::ReadOnly))
        head = f.read(4);
    if (head.startsWith("MZ"))
        return FileKind::Windows;
    // Only what the kernel can start runs: an ELF image, or a script with its
    // interpreter line. A document that merely carries the execute bit (as
    // every file on a FAT or NTFS mount does) is opened like any other.
    const bool startable = head.startsWith("\x7F"
                                           "ELF")
                           || head.startsWith("#!");
    if (startable && ::access(QFile::encodeName(host).constData(), X_OK) == 0)
        return FileKind::Native;
    static const QStringList kWindowsSuffixes = {QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"),
                                                 QStringLiteral("cmd")};
    return kWindowsSuffixes.contains(QFileInfo(host).suffix().toLower()) ? FileKind::Windows : FileKind::Document;
}

} // namespace

bool isHostName(const QString &text)
{
    static const QRegularExpression host(QStringLiteral(
        "^[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*"
        "(?::[0-9]{1,5})?$"));
    return text.size() <= 260 && host.match(text).hasMatch();
}

QString webAddress(const QString &text)
{
    for (QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return QString();
    }
    static const QRegularExpression web(QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption);
    if (web.match(text).hasMatch())
        return isHostName(QUrl(text).authority()) ? text : QString();
    // A host with a port reads like a scheme ("localhost:9"), so the host
    // shape is tried before the scheme is refused.
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (!isHostName(end < 0 ? text : text.left(end)))
        return QString();
    return QStringLiteral("http://") + text;
}

int startProgram(const QStringList &arguments, pid_t *pid)
{
    return spawn(arguments, QString(), pid);
}

bool programHasEnded(pid_t pid)
{
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

int shellExecute(const QString &operation, const QString &file, const QString &parameters, const QString &directory,
                 int showCmd, pid_t *pid)
{
    Q_UNUSED(showCmd);
    const QString op = operation.toLower();
    if (!op.isEmpty() && op != QLatin1String("open") && op != QLatin1String("explore"))
        return ShellResult::NoAssociation;
    if (file.isEmpty())
        return ShellResult::FileNotFound;

    QString workDir = QDir::currentPath();
    if (!directory.isEmpty()) {
        workDir = hostPath(directory);
        if (workDir.isEmpty() || !QFileInfo(workDir).isDir())
            return ShellResult::PathNotFound;
    }

    if (isUrl(file))
        return openWithOpener(file, workDir, pid);

    const QString host = locate(file, workDir);
    if (host.isEmpty())
        return ShellResult::PathNotFound; // no drive maps the path
    const QFileInfo info(host);
    if (!info.exists())
        return info.dir().exists() ? ShellResult::FileNotFound : ShellResult::PathNotFound;
    if (info.isDir())
        return openWithOpener(host, workDir, pid);

    switch (classify(host)) {
    case FileKind::Native: return spawn(QStringList(host) + splitCommandLine(parameters), workDir, pid);
    case FileKind::Windows:
        return spawnHelper("runner", runnerCommand(), host, splitCommandLine(parameters), workDir, pid);
    case FileKind::Document: break;
    }
    return openWithOpener(host, workDir, pid);
}

} // namespace zel::platform
