// The real zelstart as a screen reader meets it: through the desktop's
// accessibility bus (AT-SPI over D-Bus), with the bus launcher on a private
// session bus, the program's tree read and its actions pressed the way an
// assistive tool does.

#include "launcher/launcher_fixture.h"
#include "support/child_process.h"
#include "support/wait.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace zel;
using test::LauncherPrefix;
using test::waitFor;

namespace {

const QString kBusLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
constexpr int kStateSelected = 23; // bit of AT-SPI's "selected" state

/// Calls `read` for each structure of the array a reply carries first.
template <typename Read>
void forEachStructure(const QDBusMessage &reply, Read read)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    const QDBusArgument arg = reply.arguments().at(0).value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        arg.beginStructure();
        read(arg);
        arg.endStructure();
    }
    arg.endArray();
}

/// One accessible object on the accessibility bus.
struct Ref {
    QString service;
    QString path;
};

class AtSpiE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
        ASSERT_TRUE(QFile::exists(kBusLauncher)) << "at-spi2-core is not installed";
        const QString session = test::privateSessionBus();
        ASSERT_FALSE(session.isEmpty());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session);
        ASSERT_TRUE(busLauncher.start(kBusLauncher, {QStringLiteral("--launch-immediately")}, env));
        QString address;
        ASSERT_TRUE(waitFor([&] {
            const QDBusMessage reply = QDBusConnection::sessionBus().call(
                QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                               QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
            address = reply.arguments().value(0).toString();
            return !address.isEmpty();
        }));
        bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("a11y")));
        ASSERT_TRUE(bus->isConnected());

        opener = prefix.filePath(QStringLiteral("opener.sh"));
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/opener.log\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("ZEL_PREFIX"), prefix.path());
        env.insert(QStringLiteral("ZEL_OPENER"), opener);
        env.insert(QStringLiteral("ZEL_WEB_HOST"), QStringLiteral("127.0.0.1"));
        // Qt speaks AT-SPI only when the desktop says a screen reader runs.
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        launcher.setProcessEnvironment(env);
        launcher.setProcessChannelMode(QProcess::ForwardedChannels);
        launcher.start(qEnvironmentVariable("ZEL_BIN_DIR") + QStringLiteral("/zelstart"), {});
        ASSERT_TRUE(launcher.waitForStarted());
        // The window is there once its tiles are.
        ASSERT_TRUE(waitFor([&] {
            frame = findFrame();
            return !frame.path.isEmpty() && childrenOf(frame).size() >= 11;
        })) << "no launcher frame with its tiles on the accessibility bus";
    }

    void TearDown() override
    {
        if (launcher.state() != QProcess::NotRunning) {
            launcher.kill();
            launcher.waitForFinished();
        }
        if (bus)
            QDBusConnection::disconnectFromBus(QStringLiteral("a11y"));
        busLauncher.stop();
    }

    QDBusMessage call(const Ref &r, const QString &iface, const QString &method, const QVariantList &args = {})
    {
        QDBusMessage m = QDBusMessage::createMethodCall(r.service, r.path, iface, method);
        m.setArguments(args);
        return bus->call(m, QDBus::Block, 5000);
    }
    QList<Ref> childrenOf(const Ref &r)
    {
        QList<Ref> children;
        forEachStructure(call(r, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren")),
                         [&](const QDBusArgument &arg) {
                             QString service;
                             QDBusObjectPath path;
                             arg >> service >> path;
                             children.append({service, path.path()});
                         });
        return children;
    }
    QString property(const Ref &r, const char *name)
    {
        const QDBusMessage reply = call(r, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                        {QStringLiteral("org.a11y.atspi.Accessible"), QString::fromLatin1(name)});
        return reply.arguments().value(0).value<QDBusVariant>().variant().toString();
    }
    QString role(const Ref &r)
    {
        return call(r, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRoleName"))
            .arguments()
            .value(0)
            .toString();
    }
    QStringList actions(const Ref &r)
    {
        QStringList names;
        forEachStructure(call(r, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetActions")),
                         [&](const QDBusArgument &arg) {
                             QString name, description, keys;
                             arg >> name >> description >> keys;
                             names.append(name);
                         });
        return names;
    }
    bool hasState(const Ref &r, int bit)
    {
        const QDBusMessage reply = call(r, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState"));
        const QDBusArgument arg = reply.arguments().value(0).value<QDBusArgument>();
        QList<uint> words;
        arg >> words;
        return words.size() > bit / 32 && (words.at(bit / 32) >> (bit % 32) & 1u);
    }
    bool press(const Ref &r)
    {
        const int index = static_cast<int>(actions(r).indexOf(QStringLiteral("Press")));
        return index >= 0
               && call(r, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {index}).type()
                      == QDBusMessage::ReplyMessage;
    }

    /// The launcher's frame below the registry's desktop, or an empty Ref.
    Ref findFrame()
    {
        const Ref desktop{QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root")};
        for (const Ref &app : childrenOf(desktop)) {
            if (property(app, "Name") != QLatin1String("zelstart"))
                continue;
            for (const Ref &window : childrenOf(app)) {
                if (role(window) == QLatin1String("frame"))
                    return window;
            }
        }
        return {};
    }
    /// The tree below `r` as lines "depth role|name|description|actions".
    void walk(const Ref &r, int depth, QStringList &out)
    {
        out.append(QString::number(depth) + QLatin1Char(' ') + role(r) + QLatin1Char('|') + property(r, "Name")
                   + QLatin1Char('|') + property(r, "Description") + QLatin1Char('|')
                   + actions(r).join(QLatin1Char(',')));
        for (const Ref &c : childrenOf(r))
            walk(c, depth + 1, out);
    }
    /// The first object below `r` with this role and name.
    Ref find(const Ref &r, const QString &roleName, const QString &name)
    {
        for (const Ref &c : childrenOf(r)) {
            if (role(c) == roleName && property(c, "Name") == name)
                return c;
            if (Ref found = find(c, roleName, name); !found.path.isEmpty())
                return found;
        }
        return {};
    }
    QString openerLog()
    {
        QFile f(prefix.filePath(QStringLiteral("opener.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    LauncherPrefix prefix;
    test::ChildProcess busLauncher;
    std::unique_ptr<QDBusConnection> bus;
    QProcess launcher;
    QString opener;
    Ref frame;
};

TEST_F(AtSpiE2E, AScreenReaderReadsEveryControlAndPressesTabsAndButtons)
{
    QStringList tree;
    walk(frame, 0, tree);
    const QStringList expected = {
        "0 frame|Discwright starter||",
        "1 graphic|||",
        "1 graphic|||",
        "1 filler|Title bar||",
        "2 push button|Close Discwright starter||Press,SetFocus",
        "2 graphic|Discwright||",
        "1 filler|Bottom bar||",
        "1 push button|Visit Zel web site...||Press,SetFocus",
        "1 page tab list|Categories||SetFocus",
        "2 page tab|Data|Data : Burn files for backup or to take them with you|Press",
        "2 page tab|Video|Video : Burn video files for backup or to take them with you|Press",
        "2 page tab|Music|Music : Burn music files for backup or to take them with you|Press",
        "2 page tab|Tools||Press",
        "2 page tab|Extras||Press",
        "1 push button|Create a Data disk|Start a data project to backup your music, video, data "
        "files...|Press,SetFocus",
        "1 push button|Start/continue a multisession disc|Start a new multisession project or import previous session "
        "from existing disc to add more data files...|Press,SetFocus",
        "1 push button|Schedule a backup|Schedule a backup to keep important data|Press,SetFocus",
        "1 push button|Create an ISO image|Create an ISO image using your own files|Press,SetFocus",
        "1 push button|Burn an ISO image|Load an ISO image file then burn it|Press,SetFocus",
    };
    EXPECT_EQ(tree, expected) << tree.join('\n').toStdString();

    // Pressing the "Tools" tab shows its tiles and moves the selection.
    const Ref dataTab = find(frame, QStringLiteral("page tab"), QStringLiteral("Data"));
    const Ref toolsTab = find(frame, QStringLiteral("page tab"), QStringLiteral("Tools"));
    ASSERT_FALSE(toolsTab.path.isEmpty());
    EXPECT_TRUE(hasState(dataTab, kStateSelected));
    EXPECT_FALSE(hasState(toolsTab, kStateSelected));
    ASSERT_TRUE(press(toolsTab));
    EXPECT_TRUE(waitFor(
        [&] { return !find(frame, QStringLiteral("push button"), QStringLiteral("Erase a disc")).path.isEmpty(); }));
    EXPECT_TRUE(hasState(toolsTab, kStateSelected));
    EXPECT_FALSE(hasState(dataTab, kStateSelected));

    // A tile of a program that is not installed opens its page, the web-site
    // button the home page, and the close button ends the program.
    ASSERT_TRUE(press(find(frame, QStringLiteral("push button"), QStringLiteral("Erase a disc"))));
    EXPECT_TRUE(waitFor([&] { return openerLog().contains("/products/discwright/discwright.php?from=starter_v5\n"); }))
        << openerLog().toStdString();
    ASSERT_TRUE(press(find(frame, QStringLiteral("push button"), QStringLiteral("Visit Zel web site..."))));
    EXPECT_TRUE(waitFor([&] { return openerLog().contains("127.0.0.1?autoDetectLang=1\n"); }))
        << openerLog().toStdString();
    ASSERT_TRUE(press(find(frame, QStringLiteral("push button"), QStringLiteral("Close Discwright starter"))));
    ASSERT_TRUE(launcher.waitForFinished(10000));
    EXPECT_EQ(launcher.exitCode(), 0);
}

} // namespace
