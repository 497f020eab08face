// The window-message broadcast on a private D-Bus daemon started by the
// test: the sender uses the session bus (pointed at the private daemon),
// one listener shares that connection and one has a connection of its own,
// as another program of the suite would.
#include "platform/broadcast.h"

#include "platform/qstring_printer_p.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace zel::platform;

TEST(WindowMessages, RegisteredNumbersAreStableAndDistinct)
{
    const QStringList names = {
        "PLYD_SETTINGS_HAS_CHANGED", "PLYD_SETTINGS_HAS_CHANGED2", "TaskbarCreated", "WM_HTML_GETOBJECT", "a", "b"};
    QSet<uint32_t> seen;
    for (const QString &name : names) {
        const uint32_t message = registerWindowMessage(name);
        EXPECT_GE(message, 0xC000u) << name;
        EXPECT_LE(message, 0xFFFFu) << name;
        EXPECT_EQ(registerWindowMessage(name.toLower()), message) << name;
        EXPECT_EQ(registerWindowMessage(name), message) << name;
        seen.insert(message);
    }
    EXPECT_EQ(seen.size(), names.size());
    EXPECT_EQ(registerWindowMessage(QString()), 0u);
}

TEST(WindowMessages, BroadcastReachesEveryListener)
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    // The session bus is the private daemon: its connection is made on
    // first use, which is here.
    const QString address = zel::test::privateSessionBus();
    ASSERT_FALSE(address.isEmpty()) << "dbus-daemon did not start";

    WindowMessageListener sameConnection;
    WindowMessageListener ownConnection(nullptr, address);
    ASSERT_TRUE(sameConnection.isConnected());
    ASSERT_TRUE(ownConnection.isConnected());
    QSignalSpy first(&sameConnection, &WindowMessageListener::messageReceived);
    QSignalSpy second(&ownConnection, &WindowMessageListener::messageReceived);

    const uint32_t message = registerWindowMessage("PLYD_SETTINGS_HAS_CHANGED");
    ASSERT_TRUE(broadcastWindowMessage(message, 0, 0));
    const uint32_t other = registerWindowMessage("ZEL_OTHER_MESSAGE");
    ASSERT_TRUE(broadcastWindowMessage(other, 7, -3));
    EXPECT_FALSE(broadcastWindowMessage(0xC001 ^ message ^ other)); // never registered here

    // Each listener receives each broadcast once with its parameters. The
    // two come from one sender, but only their arrival is checked, not the
    // order in which the listener's thread hands them on.
    for (QSignalSpy *spy : {&first, &second}) {
        while (spy->size() < 2 && spy->wait(5000)) {}
        ASSERT_EQ(spy->size(), 2);
        QMap<QString, QList<QVariant>> byName;
        for (const QList<QVariant> &received : *spy)
            byName.insert(received.at(0).toString(), received);
        ASSERT_EQ(byName.size(), 2);
        const QList<QVariant> settings = byName.value("PLYD_SETTINGS_HAS_CHANGED");
        ASSERT_EQ(settings.size(), 4);
        EXPECT_EQ(settings.at(1).toUInt(), message);
        EXPECT_EQ(settings.at(2).toULongLong(), 0u);
        EXPECT_EQ(settings.at(3).toLongLong(), 0);
        const QList<QVariant> otherOne = byName.value("ZEL_OTHER_MESSAGE");
        ASSERT_EQ(otherOne.size(), 4);
        EXPECT_EQ(otherOne.at(1).toUInt(), other);
        EXPECT_EQ(otherOne.at(2).toULongLong(), 7u);
        EXPECT_EQ(otherOne.at(3).toLongLong(), -3);
    }
}
