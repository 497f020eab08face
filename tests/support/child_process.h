#pragma once

// Helper servers a test starts for itself (a private X server, a window
// manager, a D-Bus daemon), each ended by its own process handle.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

namespace zel::test {

/// A child process ended (terminate, then kill) when destroyed.
class ChildProcess {
public:
    ChildProcess();
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    /// Starts `program` and waits for the first line it prints on stdout;
    /// answers that line (trimmed), or empty on failure or time-out.
    QString startAndReadLine(const QString &program, const QStringList &args,
                             const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                             int timeoutMs = 10000);
    /// Starts `program` without waiting for output.
    bool start(const QString &program, const QStringList &args, const QProcessEnvironment &env);
    /// Ends the process: terminate, then kill after a grace period.
    void stop();

private:
    std::unique_ptr<QProcess> m_process;
};

/// The address of a private D-Bus daemon, started on the first call and
/// ended with the application object; empty when none can be started. The
/// first call also points DBUS_SESSION_BUS_ADDRESS at it for the rest of
/// the program, so that the program's session connection, made once on
/// first use, reaches the same daemon in every test and every repetition.
QString privateSessionBus();

} // namespace zel::test
