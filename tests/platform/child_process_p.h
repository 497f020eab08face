#pragma once

// Helper servers the system-service tests start for themselves: a private
// X server (Xvfb -displayfd), a window manager on it, a private D-Bus daemon.
// Each is ended by its own process handle when the test is done.

#include "support/scoped_env.h"
#include "support/wait.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <memory>

namespace zel::test {

/// A child process ended (terminate, then kill) when destroyed.
class ChildProcess {
public:
    ChildProcess() : m_process(std::make_unique<QProcess>()) {}
    ~ChildProcess() { stop(); }

    /// Starts `program` and waits for the first line it prints on stdout;
    /// answers that line (trimmed), or empty on failure or time-out.
    QString startAndReadLine(const QString &program, const QStringList &args,
                             const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                             int timeoutMs = 10000)
    {
        m_process->setProcessEnvironment(env);
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        m_process->setStandardErrorFile(QProcess::nullDevice());
        m_process->start(program, args);
        if (!m_process->waitForStarted(timeoutMs))
            return {};
        QElapsedTimer timer;
        timer.start();
        while (!m_process->canReadLine()) {
            if (timer.elapsed() > timeoutMs || !m_process->waitForReadyRead(200)) {
                if (m_process->state() != QProcess::Running || timer.elapsed() > timeoutMs)
                    return {};
            }
        }
        return QString::fromLocal8Bit(m_process->readLine()).trimmed();
    }

    /// Starts `program` without waiting for output.
    bool start(const QString &program, const QStringList &args, const QProcessEnvironment &env)
    {
        m_process->setProcessEnvironment(env);
        m_process->setStandardOutputFile(QProcess::nullDevice());
        m_process->setStandardErrorFile(QProcess::nullDevice());
        m_process->start(program, args);
        return m_process->waitForStarted(10000);
    }

    void stop()
    {
        if (m_process->state() == QProcess::NotRunning)
            return;
        m_process->terminate();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }

private:
    std::unique_ptr<QProcess> m_process;
};

} // namespace zel::test
