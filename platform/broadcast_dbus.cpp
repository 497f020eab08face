// Registered window messages over D-Bus. Windows numbers a registered
// message per session; here the number is a hash of the folded name, so
// every process computes the same number without a shared table. The name is
// sent with each broadcast, so a receiver can tell two names apart even in
// the unlikely case that their numbers collide.
#include "platform/broadcast.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QMutex>
#include <QUuid>

namespace zel::platform {

namespace {

QMutex g_namesMutex;
QHash<uint32_t, QString> &registeredNames()
{
    static QHash<uint32_t, QString> names;
    return names;
}

} // namespace

uint32_t registerWindowMessage(const QString &name)
{
    if (name.isEmpty())
        return 0;
    // FNV-1a over the case-folded UTF-16 text: stable across processes and
    // runs (qHash is seeded per process).
    uint32_t hash = 2166136261u;
    for (QChar c : name.toCaseFolded()) {
        hash = (hash ^ (c.unicode() & 0xFF)) * 16777619u;
        hash = (hash ^ (c.unicode() >> 8)) * 16777619u;
    }
    const uint32_t message = 0xC000u + hash % 0x4000u;
    QMutexLocker lock(&g_namesMutex);
    registeredNames().insert(message, name);
    return message;
}

bool broadcastWindowMessage(uint32_t message, uint64_t wParam, int64_t lParam)
{
    QString name;
    {
        QMutexLocker lock(&g_namesMutex);
        name = registeredNames().value(message);
    }
    if (name.isEmpty())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(kBroadcastPath), QLatin1String(kBroadcastInterface),
                                                     QLatin1String(kBroadcastMember));
    signal << name << static_cast<uint>(message) << static_cast<qulonglong>(wParam) << static_cast<qlonglong>(lParam);
    return bus.send(signal);
}

WindowMessageListener::WindowMessageListener(QObject *parent, const QString &busAddress) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!busAddress.isEmpty()) {
        m_connectionName = QStringLiteral("zel-broadcast-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        bus = QDBusConnection::connectToBus(busAddress, m_connectionName);
    }
    m_connected =
        bus.isConnected()
        && bus.connect(QString(), QLatin1String(kBroadcastPath), QLatin1String(kBroadcastInterface),
                       QLatin1String(kBroadcastMember), this, SLOT(onSignal(QString, uint, qulonglong, qlonglong)));
    // The bus learns of the match rule without a reply being awaited, so a
    // broadcast sent by another connection right after this constructor
    // could reach the bus first and pass this listener by. A call answered
    // by the bus on the same connection comes back only after the rule is in
    // place: from then on, every broadcast reaches this listener.
    if (m_connected)
        bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                QStringLiteral("/org/freedesktop/DBus"),
                                                QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
}

WindowMessageListener::~WindowMessageListener()
{
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
}

bool WindowMessageListener::isConnected() const
{
    return m_connected;
}

void WindowMessageListener::onSignal(const QString &name, uint message, qulonglong wParam, qlonglong lParam)
{
    emit messageReceived(name, message, wParam, lParam);
}

} // namespace zel::platform
