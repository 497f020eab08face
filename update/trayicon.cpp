#include "update/trayicon.h"

#include "framework/imagelist.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QIcon>
#include <QSystemTrayIcon>

namespace zel::update {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

TTrayIcon::TTrayIcon(framework::TComponent *AOwner) : framework::TComponent(AOwner)
{
    m_frameTimer.setInterval(100);
    connect(&m_frameTimer, &QTimer::timeout, this, &TTrayIcon::nextFrame);
    m_balloonTimer.setSingleShot(true);
    connect(&m_balloonTimer, &QTimer::timeout, this, [this] { m_balloonShowing = false; });
}

TTrayIcon::~TTrayIcon()
{
    closeNotification();
    delete m_icon;
}

void TTrayIcon::SetIcons(framework::TPngImageList *list)
{
    m_icons = list;
    m_frame = 0;
    update();
}

void TTrayIcon::SetActive(bool value)
{
    m_active = value;
    update();
}

void TTrayIcon::SetIconVisible(bool value)
{
    m_iconVisible = value;
    update();
}

void TTrayIcon::SetAnimated(bool value)
{
    m_animated = value;
    if (!value)
        m_frame = 0;
    update();
}

void TTrayIcon::SetHint(const QString &value)
{
    m_hint = value;
    if (m_icon)
        m_icon->setToolTip(value);
}

bool TTrayIcon::isShown() const
{
    return m_icon && m_icon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

QRect TTrayIcon::geometry() const
{
    return isShown() ? m_icon->geometry() : QRect();
}

bool TTrayIcon::usesNotifications()
{
    return !QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::update()
{
    const bool show = m_active && m_iconVisible && m_icons && m_icons->Count() > 0;
    if (show && !m_icon) {
        m_icon = new QSystemTrayIcon(this);
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
                click();
        });
        connect(m_icon, &QSystemTrayIcon::messageClicked, this, &TTrayIcon::balloonClick);
    }
    if (m_icon) {
        if (m_icons && m_icons->Count() > 0)
            m_icon->setIcon(QIcon(m_icons->Pixmap(m_frame % m_icons->Count())));
        m_icon->setToolTip(m_hint);
        m_icon->setVisible(show);
    }
    if (show && m_animated) {
        if (!m_frameTimer.isActive())
            m_frameTimer.start();
    } else {
        m_frameTimer.stop();
    }
}

void TTrayIcon::nextFrame()
{
    if (!m_icons || m_icons->Count() == 0)
        return;
    m_frame = (m_frame + 1) % m_icons->Count();
    if (m_icon)
        m_icon->setIcon(QIcon(m_icons->Pixmap(m_frame)));
}

void TTrayIcon::BalloonHint(const QString &title, const QString &text, TBalloonType type, int timeoutMs)
{
    m_balloonTitle = title;
    m_balloonText = text;
    m_balloonType = type;
    m_balloonShowing = true;
    m_balloonTimer.start(timeoutMs);
    if (isShown()) {
        const QSystemTrayIcon::MessageIcon icon = type == btWarning ? QSystemTrayIcon::Warning
                                                  : type == btError ? QSystemTrayIcon::Critical
                                                  : type == btInfo  ? QSystemTrayIcon::Information
                                                                    : QSystemTrayIcon::NoIcon;
        m_icon->showMessage(title, text, icon, timeoutMs);
    } else {
        notify(title, text, type, timeoutMs);
    }
    emit balloonShown(title, text);
}

void TTrayIcon::HideBalloon()
{
    m_balloonShowing = false;
    m_balloonTimer.stop();
    if (m_icon && isShown())
        m_icon->showMessage(QString(), QString(), QSystemTrayIcon::NoIcon, 1);
    closeNotification();
}

void TTrayIcon::notify(const QString &title, const QString &text, TBalloonType type, int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    if (!m_listening) {
        m_listening = true;
        bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(notificationAction(uint, QString)));
        bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(notificationClosed(uint, uint)));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    const QString icon = type == btWarning ? QStringLiteral("dialog-warning") : QStringLiteral("dialog-information");
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(type == btWarning ? 1 : 0));
    call << QCoreApplication::applicationName() << m_notificationId << icon << title << text
         << QStringList{QStringLiteral("default"), title} << hints << timeoutMs;
    // Asynchronous: a desktop without a notification service must not hold
    // the program up.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isValid())
            m_notificationId = reply.value();
        w->deleteLater();
    });
}

void TTrayIcon::closeNotification()
{
    if (m_notificationId == 0)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call
            = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
        call << m_notificationId;
        bus.send(call);
    }
    m_notificationId = 0;
}

void TTrayIcon::notificationAction(uint id, const QString &action)
{
    if (id == m_notificationId && m_notificationId != 0 && action == QLatin1String("default"))
        balloonClick();
}

void TTrayIcon::notificationClosed(uint id, uint)
{
    if (id == m_notificationId) {
        m_notificationId = 0;
        m_balloonShowing = false;
    }
}

void TTrayIcon::click()
{
    const framework::TNotifyEvent handler = OnClick;
    handler(this);
}

void TTrayIcon::balloonClick()
{
    const framework::TNotifyEvent handler = OnBalloonClick;
    handler(this);
}

} // namespace zel::update
