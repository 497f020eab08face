// Finding and raising top-level windows on a private X server of each test
// suite, once with no window manager and once under openbox. The windows are
// made by a plain Xlib client here, as another program would make them.
#include "platform/windows.h"

#include "support/child_process.h"
#include "support/scoped_env.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <QStandardPaths>

using namespace zel::platform;
using zel::test::ChildProcess;
using zel::test::ScopedEnv;
using zel::test::waitFor;

namespace {

struct DesktopCase {
    const char *name;
    bool windowManager;
};

/// A few windows of one client on a private server.
class Desktop {
public:
    explicit Desktop(const QString &display) { m_display = XOpenDisplay(display.toLocal8Bit().constData()); }
    ~Desktop()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Display *display() const { return m_display; }

    /// A window with WM_NAME and/or _NET_WM_NAME set to `title`, mapped or not.
    Window create(const QString &title, bool wmName, bool netWmName, bool mapped, int x)
    {
        Window w = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), x, 40, 200, 150, 1, 0, 0xFFFFFF);
        if (wmName) {
            const QByteArray latin1 = title.toLatin1();
            XChangeProperty(m_display, w, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(latin1.constData()),
                            static_cast<int>(latin1.size()));
        }
        if (netWmName) {
            const QByteArray utf8 = title.toUtf8();
            XChangeProperty(m_display, w, XInternAtom(m_display, "_NET_WM_NAME", False),
                            XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(utf8.constData()), static_cast<int>(utf8.size()));
        }
        if (mapped)
            XMapWindow(m_display, w);
        XSync(m_display, False);
        return w;
    }

    QList<unsigned long> rootList(const char *property)
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char *data = nullptr;
        QList<unsigned long> items;
        if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, property, False), 0,
                               1024, False, AnyPropertyType, &type, &format, &count, &after, &data)
                == Success
            && data && format == 32) {
            for (unsigned long i = 0; i < count; ++i)
                items.append(reinterpret_cast<unsigned long *>(data)[i]);
        }
        if (data)
            XFree(data);
        return items;
    }

    Window focus()
    {
        Window w = 0;
        int revert = 0;
        XGetInputFocus(m_display, &w, &revert);
        return w;
    }

    /// The root's children, bottom to top.
    QList<Window> stacking()
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        QList<Window> list;
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i)
                list.append(children[i]);
            XFree(children);
        }
        return list;
    }

private:
    Display *m_display = nullptr;
};

} // namespace

class TopLevelWindows : public testing::TestWithParam<DesktopCase> {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        const QString number = m_server.startAndReadLine(
            "Xvfb", {"-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", "800x600x24"});
        ASSERT_FALSE(number.isEmpty()) << "Xvfb did not start";
        m_displayName = ":" + number;
        m_env = std::make_unique<ScopedEnv>("DISPLAY", m_displayName.toLocal8Bit());
        m_desktop = std::make_unique<Desktop>(m_displayName);
        ASSERT_NE(m_desktop->display(), nullptr);
        if (GetParam().windowManager) {
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert("DISPLAY", m_displayName);
            // openbox runs its start-up command once it manages windows; the
            // command marks the root window so that the test knows.
            ASSERT_TRUE(m_manager.start(
                "openbox", {"--sm-disable", "--startup", "xprop -root -f ZEL_WM_READY 32c -set ZEL_WM_READY 1"}, env));
            ASSERT_TRUE(waitFor([&] { return !m_desktop->rootList("ZEL_WM_READY").isEmpty(); }, 10000))
                << "openbox did not come up";
        }
    }

    void TearDown() override
    {
        m_desktop.reset();
        m_manager.stop();
        m_server.stop();
        m_env.reset();
    }

    /// Waits until the manager lists `w` among its clients (at once without one).
    bool managed(Window w)
    {
        if (!GetParam().windowManager)
            return true;
        return waitFor([&] { return m_desktop->rootList("_NET_CLIENT_LIST").contains(w); }, 5000);
    }

    ChildProcess m_server;
    ChildProcess m_manager;
    QString m_displayName;
    std::unique_ptr<ScopedEnv> m_env;
    std::unique_ptr<Desktop> m_desktop;
};

TEST_P(TopLevelWindows, FindsExactTitlesOnly)
{
    struct TitleCase {
        QString title;
        bool wmName;
        bool netWmName;
    };
    const QList<TitleCase> cases = {
        {"Zel Ember Suite Manager", true, false},            // WM_NAME only (Latin-1)
        {QString::fromUtf8("Zel Übersicht ✓"), false, true}, // _NET_WM_NAME only (UTF-8)
        {"Discwright", true, true},
    };
    QList<Window> windows;
    for (int i = 0; i < cases.size(); ++i)
        windows.append(m_desktop->create(cases[i].title, cases[i].wmName, cases[i].netWmName, true, 20 + 60 * i));
    m_desktop->create("Hidden Helper", true, true, false, 0);
    for (Window w : windows)
        ASSERT_TRUE(managed(w));

    for (int i = 0; i < cases.size(); ++i)
        EXPECT_EQ(findWindowByTitle(cases[i].title), windows[i]) << cases[i].title.toStdString();
    for (const QString &other : {QString("Zel Ember Suite"), QString("zel ember suite manager"), QString("Discwright "),
                                 QString("Hidden Helper"), QString()})
        EXPECT_EQ(findWindowByTitle(other), kNoWindow) << other.toStdString();
}

TEST_P(TopLevelWindows, BringsAWindowToTheFront)
{
    const Window below = m_desktop->create("Zel Below", true, true, true, 50);
    const Window above = m_desktop->create("Zel Above", true, true, true, 100);
    ASSERT_TRUE(managed(below) && managed(above));
    if (!GetParam().windowManager) {
        const QList<Window> order = m_desktop->stacking();
        ASSERT_LT(order.indexOf(below), order.indexOf(above));
    }

    ASSERT_TRUE(activateWindowByTitle("Zel Below"));
    if (GetParam().windowManager) {
        EXPECT_TRUE(waitFor(
            [&] {
                const auto active = m_desktop->rootList("_NET_ACTIVE_WINDOW");
                return !active.isEmpty() && active[0] == below;
            },
            5000));
    } else {
        const QList<Window> order = m_desktop->stacking();
        EXPECT_GT(order.indexOf(below), order.indexOf(above));
        EXPECT_EQ(m_desktop->focus(), below);
    }

    EXPECT_FALSE(activateWindowByTitle("Zel Nowhere"));
    XDestroyWindow(m_desktop->display(), above);
    XSync(m_desktop->display(), False);
    EXPECT_FALSE(bringToForeground(above)); // a window that is gone
}

TEST_P(TopLevelWindows, RestoresAMinimisedWindow)
{
    if (!GetParam().windowManager)
        GTEST_SKIP() << "only a window manager minimises windows";
    const Window w = m_desktop->create("Zel Minimised", true, true, true, 50);
    ASSERT_TRUE(managed(w));
    const auto viewable = [&] {
        XWindowAttributes attributes;
        return XGetWindowAttributes(m_desktop->display(), w, &attributes) && attributes.map_state == IsViewable;
    };
    ASSERT_TRUE(waitFor(viewable, 5000));
    XIconifyWindow(m_desktop->display(), w, DefaultScreen(m_desktop->display()));
    XSync(m_desktop->display(), False);
    ASSERT_TRUE(waitFor([&] { return !viewable(); }, 5000)) << "the manager did not minimise it";

    // Still a top-level window of the desktop, and brought back by activation.
    EXPECT_EQ(findWindowByTitle("Zel Minimised"), w);
    ASSERT_TRUE(activateWindowByTitle("Zel Minimised"));
    EXPECT_TRUE(waitFor(viewable, 5000));
}

INSTANTIATE_TEST_SUITE_P(Desktops, TopLevelWindows,
                         testing::Values(DesktopCase{"bare", false}, DesktopCase{"openbox", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TopLevelWindowsNoServer, AnswersNone)
{
    ScopedEnv display("DISPLAY", ":59999");
    EXPECT_EQ(findWindowByTitle("Zel Ember Suite Manager"), kNoWindow);
    EXPECT_FALSE(bringToForeground(0x400001));
    EXPECT_FALSE(activateWindowByTitle("Zel Ember Suite Manager"));
}
