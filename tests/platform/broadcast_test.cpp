// The window-message broadcast on a private D-Bus daemon started by the
// test: the sender uses the session bus (pointed at the private daemon),
// one listener shares that connection and one has a connection of its own,
// as another program of the suite would.
#include "platform/broadcast.h"

#include "platform/qstring_printer_p.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStandardPaths>

using namespace zel::platform;

TEST(WindowMessages, RegisteredNumbersAreStableAndDistinct)
{
    const QStringList names = {"PLYD_SETTINGS_HAS_CHANGED", "PLYD_SETTINGS_HAS_CHANGED2", "TaskbarCreated",
                               "WM_HTML_GETOBJECT", "a", "b"};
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

    for (QSignalSpy *spy : {&first, &second}) {
        while (spy->size() < 2 && spy->wait(5000)) {
        }
        ASSERT_EQ(spy->size(), 2);
        EXPECT_EQ(spy->at(0).at(0).toString(), QString("PLYD_SETTINGS_HAS_CHANGED"));
        EXPECT_EQ(spy->at(0).at(1).toUInt(), message);
        EXPECT_EQ(spy->at(0).at(2).toULongLong(), 0u);
        EXPECT_EQ(spy->at(0).at(3).toLongLong(), 0);
        EXPECT_EQ(spy->at(1).at(0).toString(), QString("ZEL_OTHER_MESSAGE"));
        EXPECT_EQ(spy->at(1).at(2).toULongLong(), 7u);
        EXPECT_EQ(spy->at(1).at(3).toLongLong(), -3);
    }
}
