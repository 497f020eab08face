#include "support/child_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace zel::test {

ChildProcess::ChildProcess() : m_process(std::make_unique<QProcess>()) {}

ChildProcess::~ChildProcess()
{
    stop();
}

QString ChildProcess::startAndReadLine(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                                       int timeoutMs)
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

bool ChildProcess::start(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    m_process->setProcessEnvironment(env);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start(program, args);
    return m_process->waitForStarted(10000);
}

void ChildProcess::stop()
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_process->terminate();
    if (!m_process->waitForFinished(3000)) {
        m_process->kill();
        m_process->waitForFinished(3000);
    }
}

namespace {

ChildProcess *g_busDaemon = nullptr;
QString g_busAddress;

// Runs when the application object goes, while QProcess still works.
void stopBusDaemon()
{
    delete g_busDaemon;
    g_busDaemon = nullptr;
}

} // namespace

QString privateSessionBus()
{
    if (g_busDaemon)
        return g_busAddress;
    auto daemon = std::make_unique<ChildProcess>();
    const QString address =
        daemon->startAndReadLine(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
    if (address.isEmpty())
        return {};
    g_busDaemon = daemon.release();
    g_busAddress = address;
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLocal8Bit());
    qAddPostRoutine(stopBusDaemon);
    return g_busAddress;
}

} // namespace zel::test
