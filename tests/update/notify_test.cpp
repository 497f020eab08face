// Where the desktop has no tray, balloons become desktop notifications: a
// stand-in notification service on the session bus records them, and its
// "default" action opens the popup as a click on the balloon would.

#include "update/check_fixture.h"

#include "framework/controls/htmllabel.h"
#include "framework/form.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSystemTrayIcon>
#include <QWidget>

using namespace zel;
using namespace zel::test;

namespace {

/// org.freedesktop.Notifications on a connection of its own.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown {
        QString summary, body, icon;
        QStringList actions;
        int timeout;
    };
    QList<Shown> shown;
    QList<uint> closed;
    uint lastId = 0; // the id answered to the last Notify

public slots:
    uint Notify(const QString &, uint replaces, const QString &icon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &, int timeout)
    {
        shown.append({summary, body, icon, actions, timeout});
        lastId = replaces ? replaces : static_cast<uint>(shown.size());
        return lastId;
    }
    void CloseNotification(uint id) { closed.append(id); }

signals:
    void ActionInvoked(uint id, const QString &action);
    void NotificationClosed(uint id, uint reason);
};

class NotifyFixture : public UpdateFixture {
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        if (QSystemTrayIcon::isSystemTrayAvailable())
            GTEST_SKIP() << "a tray is present: balloons go to it";
        m_bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-notifications")));
        ASSERT_TRUE(m_bus->isConnected());
        ASSERT_TRUE(m_bus->registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        if (!m_bus->registerService(QStringLiteral("org.freedesktop.Notifications")))
            GTEST_SKIP() << "another notification service runs on this bus";
        UpdateFixture::SetUp();
    }
    void TearDown() override
    {
        UpdateFixture::TearDown();
        if (m_bus) {
            m_bus->unregisterService(QStringLiteral("org.freedesktop.Notifications"));
            m_bus->unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
        }
    }

    FakeNotifications fake;
    std::unique_ptr<QDBusConnection> m_bus;
};

} // namespace

TEST_F(NotifyFixture, BalloonsBecomeNotificationsAndTheirActionOpensThePopup)
{
    ASSERT_TRUE(update::TTrayIcon::usesNotifications());
    servePage("", 500);
    serveHit();
    ASSERT_TRUE(runCheck());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.shown.size() >= 2; }, 5000));
    EXPECT_EQ(fake.shown[0].summary, QStringLiteral("Zel Software Updater"));
    EXPECT_EQ(fake.shown[0].body, QStringLiteral("Checking for a new Zel Ember Suite Starter version..."));
    EXPECT_EQ(fake.shown[0].timeout, 5000);
    EXPECT_EQ(
        fake.shown[1].body,
        QStringLiteral("No active connection found\r\nPlease, verify your internet connection or firewall settings"));
    EXPECT_EQ(fake.shown[1].icon, QStringLiteral("dialog-warning"));
    EXPECT_TRUE(fake.shown[1].actions.contains(QStringLiteral("default")));
    // The user clicks the notification: the popup opens with the no-connection panel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray->NotifyTrayIcon->balloonShowing(); }, 1000));
    // The click names the notification by the id its service answered; the
    // tray icon knows it once that answer has come back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray->NotifyTrayIcon->notificationId() == fake.lastId; }, 5000));
    emit fake.ActionInvoked(fake.lastId, QStringLiteral("default"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray->MainFrame->widget()->isVisible(); }, 5000));
    EXPECT_EQ(tray->MainFrameLabel->anchors(), (QStringList{"SHOWOPTIONS", "RETRY"}));
    // Showing the popup takes the notification away.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fake.closed.isEmpty(); }, 3000));
}

#include "notify_test.moc"
