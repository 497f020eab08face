// The real zelstart under the shared X display with its window manager: a
// prefix where some suite programs are "installed" as zelfakeprog copies,
// a recording opener, and the mouse driven with xdotool.

#include "launcher/launcher_fixture.h"
#include "launcher/x11cursor.h"
#include "platform/windows.h"
#include "support/wait.h"
#include "update/products.h"

#include <algorithm>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <gtest/gtest.h>

#include <signal.h>

using namespace zel;
using platform::RegRoot;
using test::LauncherPrefix;
using test::waitFor;

namespace {

constexpr int kWaitMs = 10000;
constexpr int kShowDelayMs = 1500;
const QString kTitle = QStringLiteral("Discwright starter");

QString binDir()
{
    return qEnvironmentVariable("ZEL_BIN_DIR");
}

QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

/// A part of the screen as it is now.
QImage grabScreen(const QRect &area)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                        .toImage()
                        .convertToFormat(QImage::Format_RGB32)
                  : QImage();
}

/// Keeps a picture of the screenshot sequence: in $ZEL_SCREENSHOT_DIR,
/// else in "screens" below the working folder, named by test and step.
void keepScreen(const QImage &image, const QString &step)
{
    QString dir = qEnvironmentVariable("ZEL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::current().filePath(QStringLiteral("screens"));
    QDir().mkpath(dir);
    const auto *info = testing::UnitTest::GetInstance()->current_test_info();
    image.save(
        QDir(dir).filePath(QString::fromLatin1(info->name()) + QLatin1Char('-') + step + QStringLiteral(".png")));
}

/// A running launcher over a prepared prefix.
class LauncherE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
        const QString fake = binDir() + QStringLiteral("/zelfakeprog");
        ASSERT_TRUE(LauncherPrefix::installProgram(fake, QStringLiteral("C:\\Suite\\plyman.exe"),
                                                   QStringLiteral("Zel Ember Suite Manager")));
        ASSERT_TRUE(LauncherPrefix::installProgram(fake, QStringLiteral("C:\\Copy Tools\\tmk.exe"),
                                                   QStringLiteral("Twinmark")));
        // The inspection program shows no window at all: a launcher that
        // waited for one would not take the next click.
        ASSERT_TRUE(LauncherPrefix::installProgram(fake, QStringLiteral("C:\\Erase\\probewise.exe"), QString()));
        QFile::remove(prefix.path() + QStringLiteral("/drive_c/Erase/probewise.exe.title"));
        const QString zel = QStringLiteral("\\SOFTWARE\\Zel");
        LauncherPrefix::setValue(RegRoot::CurrentUser, zel, QStringLiteral("Ember Suite"), QStringLiteral("C:\\Suite"));
        LauncherPrefix::setValue(RegRoot::LocalMachine, zel, QStringLiteral("Twinmark6"),
                                 QStringLiteral("C:\\Copy Tools\\tmk.exe"));
        LauncherPrefix::setValue(RegRoot::LocalMachine, zel, QStringLiteral("Wipewell"), QStringLiteral("C:\\Erase"));

        opener = prefix.path() + QStringLiteral("/opener.sh");
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/opener.log\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZEL_PREFIX"), prefix.path());
        env.insert(QStringLiteral("ZEL_OPENER"), opener);
        env.insert(QStringLiteral("ZEL_WEB_HOST"), QStringLiteral("127.0.0.1"));
        env.insert(QStringLiteral("ZEL_FAKEPROG_LIFETIME_MS"), QStringLiteral("30000"));
        // The suite's programs take a moment to show their windows, for
        // which the launcher waits.
        env.insert(QStringLiteral("ZEL_FAKEPROG_SHOW_DELAY_MS"), QString::number(kShowDelayMs));
        launcher.setProcessEnvironment(env);
        launcher.setProcessChannelMode(QProcess::ForwardedChannels);
        launcher.start(binDir() + QStringLiteral("/zelstart"), {});
        ASSERT_TRUE(launcher.waitForStarted(kWaitMs));
        ASSERT_TRUE(waitFor([&] { return !xdotool({"search", "--name", "^" + kTitle + "$"}).trimmed().isEmpty(); }));
        window = xdotool({"search", "--name", "^" + kTitle + "$"}).split('\n').first().trimmed();
        // The fade-in (none without a compositing manager, else 256 steps of
        // 2 ms) and the five tiles (60 ms each), with room for a loaded machine.
        QThread::msleep(2500);
    }

    void TearDown() override
    {
        if (launcher.state() != QProcess::NotRunning) {
            launcher.kill();
            launcher.waitForFinished(kWaitMs);
        }
        // The fake programs this test started, by the process ids they logged.
        for (const char *exe :
             {"/drive_c/Suite/plyman.exe", "/drive_c/Copy Tools/tmk.exe", "/drive_c/Erase/probewise.exe"}) {
            const QString log = readFile(prefix.path() + QString::fromLatin1(exe) + QStringLiteral(".log"));
            for (const QString &line : log.split('\n')) {
                if (line.startsWith(QLatin1String("pid=")))
                    ::kill(line.mid(4).toInt(), SIGTERM);
            }
        }
    }

    QPoint windowPos()
    {
        QPoint p(-1, -1);
        for (const QString &line : xdotool({"getwindowgeometry", "--shell", window}).split('\n')) {
            if (line.startsWith(QLatin1String("X=")))
                p.setX(line.mid(2).toInt());
            if (line.startsWith(QLatin1String("Y=")))
                p.setY(line.mid(2).toInt());
        }
        return p;
    }

    /// Clicks at a point of the launcher's window, brought to the front
    /// first (a program it raised may cover it).
    void click(int x, int y)
    {
        xdotool({"windowactivate", "--sync", window});
        const QPoint p = windowPos() + QPoint(x, y);
        xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
        QThread::msleep(150);
        xdotool({"click", "1"});
    }
    /// Clicks at a point of the window as it is, without raising it first
    /// (which waits for a launcher that may not be handling events).
    void clickNow(int x, int y)
    {
        const QPoint p = windowPos() + QPoint(x, y);
        xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
        QThread::msleep(50);
        xdotool({"click", "1"});
    }
    /// Clicks the centre of the picture of tile slot (left, top).
    void clickTile(int left, int top) { click(left + 80, top + 45); }
    /// Clicks dock item i (pictures 66 wide, 46 apart, centred in the dock).
    void clickDock(int i)
    {
        click(5 + 60 + 33 + i * 112, 397 + 38 + 33);
        QThread::msleep(2000); // old tiles collapse, new ones expand
    }

    /// The launcher's window as it is on the screen now.
    QImage grab() { return grabScreen(QRect(windowPos(), QSize(631, 560))); }

    QString log(const char *exe) { return readFile(prefix.path() + QStringLiteral("/drive_c/") + exe + ".log"); }
    QString openerLog() { return readFile(prefix.path() + QStringLiteral("/opener.log")); }

    LauncherPrefix prefix;
    QProcess launcher;
    QString opener;
    QString window;
};

TEST_F(LauncherE2E, TilesStartRaiseOrOpenAndTheCloseButtonEnds)
{
    // Data, tile 4 (left): "Create an ISO image" starts the manager. Until
    // its window shows, the launcher waits with the hourglass up.
    const auto cursorAt = [&](int x, int y) {
        const QPoint p = windowPos() + QPoint(x, y);
        xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
        QThread::msleep(300);
        return test::currentCursorPicture();
    };
    const std::vector<uint32_t> arrow = cursorAt(600, 300); // bare background
    const std::vector<uint32_t> hand = cursorAt(42 + 80, 190 + 45);
    ASSERT_NE(arrow, hand);
    clickTile(42, 190);
    ASSERT_TRUE(waitFor([&] { return log("Suite/plyman.exe").contains("arg=/ptype=createiso\n"); }));
    const std::vector<uint32_t> busy = test::currentCursorPicture();
    EXPECT_NE(busy, hand);
    EXPECT_NE(busy, arrow);
    EXPECT_TRUE(waitFor([&] { return platform::findWindowByTitle("Zel Ember Suite Manager") != platform::kNoWindow; }));
    EXPECT_TRUE(waitFor([&] { return test::currentCursorPicture() != busy; }, 3000));
    // Running already: the same tile only raises it, no second start.
    QThread::msleep(500);
    clickTile(42, 190);
    EXPECT_TRUE(waitFor([&] {
        return xdotool({"getactivewindow", "getwindowname"}).trimmed() == QLatin1String("Zel Ember Suite Manager");
    })) << xdotool({"getactivewindow", "getwindowname"}).toStdString();
    QThread::msleep(1000);
    EXPECT_EQ(log("Suite/plyman.exe").count("start\n"), 1);

    // Music: "Copy an Audio CD" hands the switch string to the Windows
    // command-line rules, which split it at the space.
    clickDock(2);
    clickTile(230, 260);
    ASSERT_TRUE(waitFor([&] { return log("Copy Tools/tmk.exe").contains("end\n"); }))
        << openerLog().toStdString() << QDir(prefix.path() + "/drive_c/Copy Tools").entryList().join(' ').toStdString();
    EXPECT_TRUE(log("Copy Tools/tmk.exe").contains("arg=profilename=Audio\narg=CD\nend\n"))
        << log("Copy Tools/tmk.exe").toStdString();
    // Clicks made before its window shows would be dropped.
    ASSERT_TRUE(waitFor([&] { return platform::findWindowByTitle("Twinmark") != platform::kNoWindow; }));
    QThread::msleep(500);

    // "Play multimedia files" is not installed: its page opens.
    clickTile(420, 160);
    EXPECT_TRUE(waitFor([&] {
        return openerLog().contains("http://127.0.0.1/products/spindle/spindle.php?from=starter_v5\n");
    })) << openerLog().toStdString();

    // Tools: the inspection program has no catalogue row: started anew
    // at every click, without waiting for a window.
    clickDock(3);
    clickTile(420, 160);
    ASSERT_TRUE(waitFor([&] { return log("Erase/probewise.exe").count("end\n") == 1; }));
    QThread::msleep(500);
    clickTile(420, 160);
    EXPECT_TRUE(waitFor([&] { return log("Erase/probewise.exe").count("end\n") == 2; }, 5000));

    // The top right of the background opens the home page.
    click(600, 49 + 24);
    EXPECT_TRUE(waitFor([&] { return openerLog().contains("127.0.0.1?autoDetectLang=1\n"); }))
        << openerLog().toStdString();

    // The close button fades out and ends the program.
    click(601 + 11, 6 + 11);
    ASSERT_TRUE(launcher.waitForFinished(kWaitMs));
    EXPECT_EQ(launcher.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(launcher.exitCode(), 0);
}

TEST_F(LauncherE2E, BarsMoveItADesktopActionRunsATaskAndCloseStarterEndsIt)
{
    // The bottom bar with the left button, the title picture with the
    // right, and the bare background outside the web-site hot spot.
    const struct {
        QPoint grip;
        const char *button;
    } drags[] = {{QPoint(300, 545), "1"}, {QPoint(100, 20), "3"}, {QPoint(600, 390), "1"}};
    for (const auto &[grip, button] : drags) {
        const QPoint before = windowPos();
        const QPoint from = before + grip;
        xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())});
        QThread::msleep(150);
        xdotool({"mousedown", button});
        for (int step = 1; step <= 8; ++step) {
            QThread::msleep(40);
            xdotool({"mousemove", QString::number(from.x() + step * 8), QString::number(from.y() + step * 5)});
        }
        QThread::msleep(150);
        xdotool({"mouseup", button});
        EXPECT_TRUE(waitFor([&] { return windowPos() != before; }, 3000)) << grip.x() << "," << grip.y();
        const QPoint moved = windowPos() - before;
        EXPECT_NEAR(moved.x(), 64, 12);
        EXPECT_NEAR(moved.y(), 40, 12);
    }

    // A desktop action runs one task without the window: "Copy a DVD
    // Video" starts the disc-copy program without parameters. Its settings
    // load replaces the bare project folder an earlier run left in the
    // suite's key by the one in the suite's folder.
    const QString key = update::GetProductRegistryKey(update::FindProductByExeName("zelstart"), false, false);
    ASSERT_FALSE(key.isEmpty());
    LauncherPrefix::setValue(RegRoot::CurrentUser, key, QStringLiteral("We_DefaultProjectLocation"),
                             QStringLiteral("Projects\\"));
    QProcess task;
    task.setProcessEnvironment(launcher.processEnvironment());
    task.start(binDir() + QStringLiteral("/zelstart"), {QStringLiteral("--task"), QStringLiteral("COPYDVD")});
    ASSERT_TRUE(task.waitForFinished(kWaitMs + 5000));
    EXPECT_EQ(task.exitCode(), 0);
    EXPECT_TRUE(waitFor([&] { return log("Copy Tools/tmk.exe").contains("end\n"); }));
    EXPECT_FALSE(log("Copy Tools/tmk.exe").contains("arg="));
    EXPECT_EQ(
        platform::RegistryKey::open(RegRoot::CurrentUser, key).readString(QStringLiteral("We_DefaultProjectLocation")),
        QStringLiteral("C:\\Suite\\Projects\\"));

    // Another program turns Gen_CloseStarter on while the launcher runs;
    // the next click, here one that only opens a page, closes it.
    LauncherPrefix::setValue(RegRoot::CurrentUser, key, QStringLiteral("Gen_CloseStarter"), QStringLiteral("TRUE"));
    clickTile(230, 260); // "Schedule a backup": not installed here
    EXPECT_TRUE(waitFor([&] { return openerLog().contains("probewise/probewise.php?from=starter_v5\n"); }));
    ASSERT_TRUE(launcher.waitForFinished(kWaitMs));
    EXPECT_EQ(launcher.exitCode(), 0);
}

TEST_F(LauncherE2E, InputGivenWhileWaitingForAProgramIsDropped)
{
    // "Create an ISO image" starts the manager, whose window takes a while.
    clickTile(42, 190);
    ASSERT_TRUE(waitFor([&] { return log("Suite/plyman.exe").contains("start\n"); }));
    // Meanwhile: the "Video" dock item, the slot of "Schedule a backup"
    // (a web page here) and Escape.
    clickNow(5 + 60 + 33 + 112, 397 + 38 + 33);
    clickNow(230 + 80, 260 + 45);
    xdotool({"key", "Escape"});
    ASSERT_FALSE(platform::findWindowByTitle("Zel Ember Suite Manager") != platform::kNoWindow)
        << "the program showed its window before the clicks were made";
    ASSERT_TRUE(waitFor([&] { return platform::findWindowByTitle("Zel Ember Suite Manager") != platform::kNoWindow; }));
    QThread::msleep(2000);
    EXPECT_EQ(launcher.state(), QProcess::Running);
    EXPECT_FALSE(openerLog().contains("probewise.php")) << openerLog().toStdString();
    EXPECT_EQ(log("Suite/plyman.exe").count("start\n"), 1);
    // The category stayed "Data": its slot still schedules a backup.
    clickTile(230, 260);
    EXPECT_TRUE(waitFor([&] { return openerLog().contains("probewise/probewise.php?from=starter_v5\n"); }))
        << openerLog().toStdString();
    EXPECT_TRUE(log("Copy Tools/tmk.exe").isEmpty());
}

TEST_F(LauncherE2E, AQuickClickOnADragAreaLeavesTheWindowWhereItIs)
{
    // The top bar, the title picture, the bottom bar and the bare background.
    for (const QPoint grip : {QPoint(300, 20), QPoint(100, 20), QPoint(300, 545), QPoint(600, 390)}) {
        SCOPED_TRACE(testing::Message() << grip.x() << "," << grip.y());
        const QPoint before = windowPos();
        const QPoint at = before + grip;
        xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        QThread::msleep(150);
        xdotool({"click", "1"});
        QThread::msleep(300);
        // With no button held, the pointer going away must not take the
        // window with it.
        for (int step = 1; step <= 6; ++step) {
            xdotool({"mousemove", QString::number(at.x() + step * 10), QString::number(at.y() + step * 6)});
            QThread::msleep(40);
        }
        QThread::msleep(500);
        EXPECT_EQ(windowPos(), before);
        // Put the pointer back so the next press is on the same area.
        xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        QThread::msleep(500);
        if (windowPos() != before) {
            // A window stuck to the pointer would take the next area with it.
            xdotool({"click", "1"});
            QThread::msleep(300);
        }
    }
}

/// Pixels of `area` that differ clearly between two pictures.
int changedPixels(const QImage &a, const QImage &b, const QRect &area)
{
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 60)
                ++changed;
        }
    }
    return changed;
}

/// The window's _NET_WM_WINDOW_OPACITY (0 to 0xffffffff), -1 when it has none.
int64_t windowOpacity(const QString &window)
{
    QProcess p;
    p.start(QStringLiteral("xprop"),
            {QStringLiteral("-id"), window, QStringLiteral("-notype"), QStringLiteral("_NET_WM_WINDOW_OPACITY")});
    p.waitForFinished(5000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const qsizetype eq = out.indexOf(QLatin1Char('='));
    return eq < 0 ? -1 : out.mid(eq + 1).trimmed().toLongLong();
}

TEST(LauncherFade, ShowsAtOnceWithoutACompositingManagerAndFadesWithOne)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
    if (platform::compositingManagerRunning())
        GTEST_SKIP() << "a compositing manager already runs on this display";
    constexpr int64_t kOpaque = 0xffffffffLL;
    for (const bool composited : {false, true}) {
        SCOPED_TRACE(composited ? "xcompmgr" : "no compositing manager");
        QProcess compositor;
        if (composited) {
            compositor.start(QStringLiteral("xcompmgr"), {});
            ASSERT_TRUE(compositor.waitForStarted(kWaitMs));
            ASSERT_TRUE(waitFor([] { return platform::compositingManagerRunning(); }));
        }
        // Nothing installed: the screen a new user meets first.
        LauncherPrefix prefix;
        QProcess launcher;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZEL_PREFIX"), prefix.path());
        launcher.setProcessEnvironment(env);
        launcher.setProcessChannelMode(QProcess::ForwardedChannels);
        launcher.start(binDir() + QStringLiteral("/zelstart"), {});
        ASSERT_TRUE(launcher.waitForStarted(kWaitMs));
        QString window;
        ASSERT_TRUE(waitFor([&] {
            window = xdotool({"search", "--name", "^" + kTitle + "$"}).split('\n').first().trimmed();
            return !window.isEmpty();
        }));
        QRect area;
        for (const QString &line : xdotool({"getwindowgeometry", "--shell", window}).split('\n')) {
            if (line.startsWith(QLatin1String("X=")))
                area.moveLeft(line.mid(2).toInt());
            if (line.startsWith(QLatin1String("Y=")))
                area.moveTop(line.mid(2).toInt());
        }
        area.setSize(QSize(631, 560));

        // Every opacity the window has from now on, each once.
        QList<int64_t> seen;
        QImage midFade;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 3000) {
            const int64_t opacity = windowOpacity(window);
            if (seen.isEmpty() || seen.last() != opacity)
                seen.append(opacity);
            if (composited && midFade.isNull() && opacity > kOpaque / 3 && opacity < kOpaque * 2 / 3)
                midFade = grabScreen(area);
        }
        // Opaque at the end (a window that never changed its opacity has
        // no value for it at all).
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_TRUE(seen.last() == kOpaque || (!composited && seen.last() == -1)) << seen.last();
        if (!composited) {
            // Opaque from the first look on: no fade that nobody could see.
            for (const int64_t opacity : seen)
                EXPECT_TRUE(opacity == kOpaque || opacity == -1) << opacity;
            keepScreen(grabScreen(area), QStringLiteral("fresh-prefix-no-compositor"));
        } else {
            // From transparent up to opaque, through many steps between.
            QList<int64_t> steps = seen;
            steps.removeAll(-1);
            EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
            EXPECT_GE(std::count_if(steps.begin(), steps.end(), [&](int64_t o) { return o > 0 && o < kOpaque; }), 10);
            ASSERT_FALSE(midFade.isNull());
            keepScreen(midFade, QStringLiteral("fresh-prefix-xcompmgr-mid-fade"));
        }
        launcher.kill();
        launcher.waitForFinished(kWaitMs);
        if (composited) {
            compositor.kill();
            compositor.waitForFinished(kWaitMs);
            EXPECT_TRUE(waitFor([] { return !platform::compositingManagerRunning(); }));
        }
    }
}

TEST_F(LauncherE2E, AClickedDockItemJumpsAndSettles)
{
    // "Tools" has no hint, so no balloon covers the dock. With the mouse on
    // it its picture is 100 high and stands 4 below the dock's top edge
    // (window y 397): a jump shows above that edge.
    const QPoint item(5 + 60 + 33 + 3 * 112, 397 + 38 + 33);
    const QRect above(item.x() - 30, 380, 61, 17);
    xdotool({"windowactivate", "--sync", window});
    const QPoint at = windowPos() + item;
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
    QThread::msleep(800);
    const QImage before = grab();
    ASSERT_FALSE(before.isNull());
    keepScreen(before, QStringLiteral("1-before"));
    xdotool({"click", "1"});
    // Old tiles collapse and new ones expand, then the item goes up and
    // comes down again: keep the frame where it is highest.
    QImage highest;
    int most = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 4000) {
        const QImage frame = grab();
        const int changed = changedPixels(frame, before, above);
        if (changed > most) {
            most = changed;
            highest = frame;
        }
        if (most > 0 && changed == 0)
            break;
    }
    ASSERT_FALSE(highest.isNull()) << "the item never left the dock";
    keepScreen(highest, QStringLiteral("2-mid-jump"));
    // Most of the strip above the dock was the picture's at the top.
    EXPECT_GT(most, above.width() * above.height() / 3);
    QThread::msleep(800);
    const QImage after = grab();
    keepScreen(after, QStringLiteral("3-settled"));
    EXPECT_EQ(changedPixels(after, before, above), 0);
    // It settled on the new category: the Tools tiles are up.
    EXPECT_GT(changedPixels(after, before, QRect(0, 49, 631, 330)), 1000);
}

TEST_F(LauncherE2E, TheDataTaskByKeyboardAlone)
{
    // Keys go to the launcher's window, brought to the front as a keyboard
    // user does when a program it started has taken the front.
    const auto keys = [&](const QStringList &names) {
        xdotool({"windowactivate", "--sync", window});
        QThread::msleep(200);
        xdotool(QStringList{"key", "--clearmodifiers", "--delay", "150"} + names);
        QThread::msleep(300);
    };
    const auto managerInFront = [&] {
        return waitFor([&] {
            return xdotool({"getactivewindow", "getwindowname"}).trimmed() == QLatin1String("Zel Ember Suite Manager");
        });
    };
    // The first arrow reaches the dock; Video and back to Data by Enter.
    keys({"Up", "Right", "Return"});
    QThread::msleep(2000);
    keys({"Left", "Return"});
    QThread::msleep(2000);
    // Up from "Data" reaches the left tile, Down from it the bottom one:
    // "Schedule a backup", not installed here, opens its page.
    keys({"Up", "Down", "Return"});
    EXPECT_TRUE(waitFor([&] { return openerLog().contains("/products/probewise/probewise.php?from=starter_v5\n"); }))
        << openerLog().toStdString();
    // Down to the dock, Up to "Create an ISO image", Up to the top left,
    // Right to the top right: "Create a Data disk" starts the manager.
    keys({"Down", "Up", "Up", "Right", "Return"});
    ASSERT_TRUE(waitFor([&] { return log("Suite/plyman.exe").contains("arg=/ptype=data\nend\n"); }))
        << log("Suite/plyman.exe").toStdString();
    ASSERT_TRUE(managerInFront());
    // Back in the launcher the focus is where it was: Down reaches "Start/
    // continue a multisession disc", whose program runs already and comes
    // to the front without a second start.
    keys({"Down", "Return"});
    EXPECT_TRUE(managerInFront());
    QThread::msleep(500);
    EXPECT_EQ(log("Suite/plyman.exe").count("start\n"), 1);
    // Tab walks the other tiles round to the close button and the web-site
    // spot, which opens the home page; Shift+Tab back to the close button,
    // which ends the program.
    keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Return"});
    EXPECT_TRUE(waitFor([&] { return openerLog().contains("127.0.0.1?autoDetectLang=1\n"); }))
        << openerLog().toStdString();
    keys({"shift+Tab", "Return"});
    ASSERT_TRUE(launcher.waitForFinished(kWaitMs));
    EXPECT_EQ(launcher.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(launcher.exitCode(), 0);
}

} // namespace
