// The tray updater on a desktop with a system tray (an XEmbed tray on a
// private X display, started by with_tray.sh): the icon enters the tray
// when a check starts and turns there, the balloon is the tray's own, and a
// click on the icon in the tray opens the popup. Without a tray these tests
// skip; with ZEL_EXPECT_TRAY set they fail instead.

#include "update/check_fixture.h"

#include "framework/controls/htmllabel.h"
#include "framework/form.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>

using namespace zel;
using namespace zel::test;
using update::TTrayIcon;

namespace {

class SystemTray : public UpdateFixture {
protected:
    void SetUp() override
    {
        const bool expected = qEnvironmentVariableIsSet("ZEL_EXPECT_TRAY");
        if (!QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, expected ? 5000 : 1)) {
            if (expected)
                FAIL() << "no system tray on the display";
            GTEST_SKIP() << "no system tray on this display (tests/update/with_tray.sh provides one)";
        }
        UpdateFixture::SetUp();
    }

    /// The tray's balloon when one is up.
    static QWidget *balloon()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && qstrcmp(w->metaObject()->className(), "QBalloonTip") == 0)
                return w;
        return nullptr;
    }
    static QString balloonText()
    {
        QStringList out;
        if (QWidget *w = balloon())
            for (const QLabel *label : w->findChildren<QLabel *>())
                out << label->text();
        return out.join(QLatin1Char('\n'));
    }
    /// A click through the X server, as a user's.
    static bool clickAt(const QPoint &p)
    {
        return QProcess::execute(QStringLiteral("xdotool"),
                                 {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                                  QStringLiteral("click"), QStringLiteral("1")})
               == 0;
    }
    bool popupShown()
    {
        return QTest::qWaitFor([&] { return tray->MainFrame->widget()->isVisible() && tray->FrameOpacity == 255; },
                               5000);
    }
    static QImage grab(const QRect &r)
    {
        return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    }
};

} // namespace

TEST_F(SystemTray, TheIconTurnsInTheTrayWithItsBalloonAndItsClickOpensThePopup)
{
    TTrayIcon *icon = tray->NotifyTrayIcon;
    EXPECT_FALSE(TTrayIcon::usesNotifications());
    EXPECT_FALSE(icon->isShown()) << "idle after loading: not in the tray";
    servePage("5.0.0.12\n");
    serveHit();
    ASSERT_TRUE(runCheck());

    // In the tray, at a place on the screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !icon->geometry().isEmpty(); }, 5000));
    const QRect where = icon->geometry();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(where));
    // The tray's balloon says the product is up to date.
    ASSERT_TRUE(QTest::qWaitFor([&] { return balloon() != nullptr; }, 3000));
    EXPECT_TRUE(balloonText().contains(QStringLiteral("You have the last Zel Ember Suite Starter version available")))
        << balloonText().toStdString();
    // The arrows turn: what the tray shows changes from one moment to the next.
    const QImage first = grab(where);
    EXPECT_TRUE(QTest::qWaitFor([&] { return grab(where) != first; }, 2000));

    // A click on the balloon: it goes and, up to date, the schedule panel opens.
    ASSERT_TRUE(clickAt(balloon()->frameGeometry().center()));
    ASSERT_TRUE(popupShown());
    EXPECT_TRUE(tray->MainFrameLabel->anchors().contains(QStringLiteral("EACHUSE")));
    EXPECT_EQ(balloon(), nullptr);
    // A click on the icon in the tray opens it again.
    tray->HideFrame();
    ASSERT_FALSE(tray->MainFrame->widget()->isVisible());
    ASSERT_TRUE(clickAt(where.center()));
    ASSERT_TRUE(popupShown());
    EXPECT_TRUE(tray->MainFrameLabel->anchors().contains(QStringLiteral("EACHUSE")));

    // Closing the popup takes the icon out of the tray.
    tray->FrameAnchorClick(nullptr, QStringLiteral("CLOSEOPTIONS"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return icon->geometry().isEmpty(); }, 3000));
}
