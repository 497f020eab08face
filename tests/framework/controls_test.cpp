// The launcher's controls on the offscreen platform: the panel's edge next
// to a colour key, the magnifying dock, glow buttons and the balloon.

#include "framework/application.h"
#include "framework/controls/balloonhint.h"
#include "framework/controls/glowbutton.h"
#include "framework/controls/hotspot.h"
#include "framework/controls/picture.h"
#include "framework/imagelist.h"
#include "framework/controls/smoothdock.h"
#include "framework/controls/smoothpanel.h"
#include "framework/form.h"
#include "platform/sound.h"

#include <algorithm>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace zel::framework;

namespace {

const QString kPicture = QStringLiteral(":/images/dock_data.svg");
const QString kHotPicture = QStringLiteral(":/images/dock_music.svg");

// The controls ask the application object for hints and hint colours, as in
// the launcher; each test has its own.
class ControlsTest : public ::testing::Test {
protected:
    TApplication m_app;
};
using SmoothPanel = ControlsTest;
using SmoothDock = ControlsTest;
using GlowButton = ControlsTest;
using BalloonHint = ControlsTest;

TEST_F(SmoothPanel, RoundedEdgeNextToTheKeyColourIsNotBlended)
{
    const QColor key(166, 166, 255);
    struct Case {
        PanelCorners corners;
        QPoint cornerPixel; // outside the rounding: key colour
        QPoint squarePixel; // a corner that is not rounded: border
    } cases[] = {{PanelCorners::Top, {0, 0}, {0, 39}}, {PanelCorners::Bottom, {0, 39}, {0, 0}}};
    for (const Case &c : cases) {
        QImage image(120, 40, QImage::Format_RGB32);
        image.fill(key);
        // The launcher's bars: a grey mirror gradient in a 2 px black border.
        const TGradientFill fill{.Color = RGB(183, 183, 183),
                                 .ColorTo = RGB(136, 136, 136),
                                 .ColorMirror = RGB(133, 133, 133),
                                 .ColorMirrorTo = RGB(70, 70, 70),
                                 .BorderColor = clBlack,
                                 .BorderWidth = 2,
                                 .Rounding = 8,
                                 .RoundCorners = c.corners};
        QPainter p(&image);
        paintGradientFill(p, image.rect(), fill, false);
        p.end();
        EXPECT_EQ(image.pixelColor(c.cornerPixel), key);
        EXPECT_EQ(image.pixelColor(c.squarePixel), QColor(Qt::black));
        // Every pixel is the key, or one of the panel's greys: a blend with
        // the key would show as a coloured halo around the window.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor px = image.pixelColor(x, y);
                const bool grey = px.red() == px.green() && px.green() == px.blue();
                ASSERT_TRUE(px == key || grey) << x << "," << y;
            }
        }
    }
}

/// Lets the dock's animation run to its end (each step covers a quarter
/// of the way, every 15 ms: well settled after 600 ms).
void settle()
{
    QTest::qWait(600);
}

TEST_F(SmoothDock, MagnifiesUnderTheMouseAndReportsClicks)
{
    TForm form;
    form.SetBounds(0, 0, 640, 140);
    TSmoothDock dock(&form);
    dock.SetParent(&form);
    dock.SetBounds(5, 0, 634, 129);
    for (int i = 0; i < 5; ++i)
        dock.AddItem({TPicture(kPicture), QStringLiteral("Item %1").arg(i), QString(), 0});
    dock.SetItemIndex(0);
    QList<int> clicked;
    dock.OnItemClick = [&](QObject *, int index) { clicked.append(index); };
    form.Show();

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(dock.itemSize(i), 66);
    // Equal pitch, centred in the dock.
    EXPECT_NEAR(dock.itemRect(2).center().x(), 317, 0.5);
    EXPECT_NEAR(dock.itemRect(1).center().x() - dock.itemRect(0).center().x(), 112, 0.5);

    for (int target = 0; target < 5; ++target) {
        const QPoint at = dock.itemRect(target).center().toPoint();
        QTest::mouseMove(dock.widget(), at);
        settle();
        EXPECT_EQ(dock.itemAt(at), target);
        EXPECT_NEAR(dock.itemSize(target), 100, 0.5);
        for (int i = 0; i < 5; ++i) {
            if (i != target) {
                EXPECT_LT(dock.itemSize(i), dock.itemSize(target));
            }
        }
        // Pictures keep their bottom edge while they grow.
        EXPECT_NEAR(dock.itemRect(target).bottom(), 38 + 66, 0.5);
        QTest::mouseClick(dock.widget(), Qt::LeftButton, {}, at);
        QTest::qWait(20);
    }
    EXPECT_EQ(clicked, (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(dock.ItemIndex(), 4);

    // Keyboard: focus, move right twice from the selection, Enter.
    dock.widget()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dock.widget(), Qt::Key_Right);
    QTest::keyClick(dock.widget(), Qt::Key_Right);
    QTest::keyClick(dock.widget(), Qt::Key_Return);
    EXPECT_EQ(clicked.last(), 1);
    // Screen readers see the items as tabs: the keyboard's and the
    // selected one.
    QAccessibleInterface *tabs = QAccessible::queryAccessibleInterface(dock.widget());
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->childCount(), 5);
    ASSERT_NE(tabs->focusChild(), nullptr);
    EXPECT_EQ(tabs->focusChild()->text(QAccessible::Name), QStringLiteral("Item 1"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bool(tabs->child(i)->state().selected), i == 1) << i;
}

TEST_F(SmoothDock, AClickedItemJumpsAboveTheDockAndSettles)
{
    // With the mouse on it the picture is 100 high and its top 4 below the
    // dock's top edge: most of the jump is drawn above the dock.
    struct Case {
        int margin;
        bool keyboard;
    } cases[] = {{20, false}, {20, true}, {0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.margin);
        SCOPED_TRACE(c.keyboard);
        TForm form;
        form.SetBounds(0, 0, 640, 180);
        TSmoothDock dock(&form);
        dock.SetParent(&form);
        dock.SetBounds(5, 40, 634, 129);
        dock.JumpMargin = c.margin;
        for (int i = 0; i < 5; ++i)
            dock.AddItem({TPicture(kPicture), QStringLiteral("Item %1").arg(i), QString(), 0});
        dock.SetItemIndex(0);
        int clicks = 0;
        dock.OnItemClick = [&](QObject *, int) { ++clicks; };
        form.Show();
        const QPoint at = dock.itemRect(2).center().toPoint();
        QTest::mouseMove(dock.widget(), at);
        settle();
        const QColor above = form.widget()->grab().toImage().pixelColor(at.x() + 5, 40 - 8);

        if (c.keyboard) {
            // The keyboard cursor starts on the selection.
            dock.widget()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(dock.widget(), Qt::Key_Right);
            QTest::keyClick(dock.widget(), Qt::Key_Right);
            QTest::keyClick(dock.widget(), Qt::Key_Return);
        } else {
            QTest::mouseClick(dock.widget(), Qt::LeftButton, {}, at);
        }
        // One sample per animation step or more; the picture over the
        // dock's top edge is looked at once, high in the jump.
        QList<qreal> lifts;
        bool drawnAbove = false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1500) {
            QTest::qWait(4);
            for (int i = 0; i < 5; ++i) {
                if (i != 2) {
                    ASSERT_EQ(dock.jumpLift(i), 0);
                }
            }
            // Pictures stand on the line 38 + 66 below the dock's top.
            const qreal lift = 38 + 66 - dock.itemRect(2).bottom();
            ASSERT_NEAR(lift, dock.jumpLift(2), 0.01);
            if (lifts.isEmpty() || lifts.last() != lift)
                lifts.append(lift);
            if (lift > 15 && !drawnAbove)
                drawnAbove = form.widget()->grab().toImage().pixelColor(at.x() + 5, 40 - 8) != above;
        }
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(lifts.last(), 0);
        const qreal top = *std::max_element(lifts.begin(), lifts.end());
        if (c.margin == 0) {
            EXPECT_EQ(top, 0);
            continue;
        }
        EXPECT_GT(top, 0.95 * c.margin);
        EXPECT_LE(top, c.margin);
        EXPECT_TRUE(drawnAbove);
        // Up, then down, in steps no larger than a sixth of the margin.
        const qsizetype peak = lifts.indexOf(top);
        for (qsizetype i = 1; i < lifts.size(); ++i) {
            EXPECT_LE(std::abs(lifts[i] - lifts[i - 1]), c.margin / 6.0 + 0.01) << i;
            EXPECT_EQ(lifts[i] > lifts[i - 1], i <= peak) << i;
        }
        // Settled, nothing is drawn above the dock, and the area takes clicks
        // of its own again.
        EXPECT_EQ(form.widget()->grab().toImage().pixelColor(at.x() + 5, 40 - 8), above);
        EXPECT_EQ(form.widget()->childAt(at.x() + 5, 40 - 8), nullptr);
    }
}

TEST_F(GlowButton, HotPictureKeyboardClickAndAnimations)
{
    TForm form;
    form.SetBounds(0, 0, 300, 200);
    TPngImageList normal, hot;
    normal.SetWidth(70);
    normal.SetHeight(70);
    hot.SetWidth(70);
    hot.SetHeight(70);
    normal.Add(QStringLiteral("A"), TPicture(kPicture));
    hot.Add(QStringLiteral("A"), TPicture(kHotPicture));
    TGlowButton button(&form);
    button.SetParent(&form);
    button.SetBounds(10, 10, 160, 120);
    button.SetImages(&normal);
    button.SetHotImages(&hot);
    button.SetImageIndex(normal.IndexOf(QStringLiteral("A")));
    button.SetTransparent(true);
    button.SetLayout(blGlyphTopAdjusted);
    button.SetCaption(QStringLiteral("Task"));
    int clicks = 0, enters = 0, exits = 0;
    button.SetOnClick({[&](QObject *) { ++clicks; }});
    button.SetOnEnter({[&](QObject *) { ++enters; }});
    button.SetOnExit({[&](QObject *) { ++exits; }});
    form.Show();
    form.widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.widget(), 3000));

    const QImage cold = button.widget()->grab().toImage();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button.widget(), &enter);
    EXPECT_TRUE(button.isHot());
    const QImage warm = button.widget()->grab().toImage();
    EXPECT_NE(cold, warm);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button.widget(), &leave);
    EXPECT_EQ(button.widget()->grab().toImage(), cold);

    // Focus the window gave back on activation is not a user's move.
    EXPECT_EQ(enters, 0);
    button.widget()->clearFocus();
    button.widget()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(enters, 1);
    QTest::keyClick(button.widget(), Qt::Key_Space);
    QTest::keyClick(button.widget(), Qt::Key_Return);
    EXPECT_EQ(clicks, 2);
    button.widget()->clearFocus();
    EXPECT_EQ(exits, 1);

    // Screen readers see buttons with a press action that clicks them;
    // a plain picture stays a graphic without one.
    TPictureButton picture(&form);
    picture.SetOnClick({[&](QObject *) { ++clicks; }});
    TImage plain(&form);
    THotSpot spot(&form);
    spot.SetOnClick({[&](QObject *) { ++clicks; }});
    const struct {
        TControl *control;
        QAccessible::Role role;
        int clicksAfterPress;
    } accessible[] = {{&button, QAccessible::Button, 3},
                      {&picture, QAccessible::Button, 4},
                      {&plain, QAccessible::Graphic, 4},
                      {&spot, QAccessible::Button, 5}};
    for (const auto &a : accessible) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(a.control->widget());
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), a.role);
        ASSERT_NE(iface->actionInterface(), nullptr);
        const bool pressable =
            iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(pressable, a.role == QAccessible::Button);
        if (pressable)
            iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(clicks, a.clicksAfterPress);
    }

    for (bool show : {false, true}) {
        QElapsedTimer clock;
        clock.start();
        if (show)
            button.AnimateShow(60);
        else
            button.AnimateHide(60);
        EXPECT_GE(clock.elapsed(), 60);
        EXPECT_EQ(button.widget()->isVisible(), show);
        EXPECT_TRUE(button.widget()->mask().isEmpty());
    }
}

/// A shown window with one control for balloons to point at.
struct BalloonStage {
    BalloonStage()
    {
        form.SetBounds(0, 0, 600, 400);
        target.SetParent(&form);
        target.SetBounds(400, 250, 160, 120);
        form.Show();
    }
    TForm form;
    TControl target{&form};
};

TEST_F(BalloonHint, SitsLeftUpOfItsControlAndHidesAfterItsTime)
{
    BalloonStage stage;
    TControl &target = stage.target;
    TBalloonHint balloon;
    balloon.ActivateHint(&target, QStringLiteral("Body <B>bold</B>"), QStringLiteral("Header :"), 150);
    ASSERT_TRUE(balloon.isShowing());
    EXPECT_EQ(balloon.header(), QStringLiteral("Header :"));
    const QRect r = balloon.balloonGeometry();
    const QPoint tip = target.widget()->mapToGlobal(QPoint(80, 12));
    EXPECT_LE(r.bottom(), tip.y());
    EXPECT_LT(r.left(), tip.x() - 40);
    EXPECT_LE(r.width(), 400);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !balloon.isShowing(); }, 3000));
    balloon.ActivateHint(&target, QStringLiteral("again"), QString(), 0);
    EXPECT_TRUE(balloon.isShowing());
    balloon.CancelHint();
    EXPECT_FALSE(balloon.isShowing());
}

TEST_F(BalloonHint, PlaysItsSoundWhenTheOptionsAsk)
{
    QTemporaryDir dir;
    const QString chime = dir.filePath(QStringLiteral("chime.wav"));
    {
        QFile f(chime);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zel::platform::makeToneWav(1568, 40));
    }
    const int64_t chimeFrames = zel::platform::parseWav(zel::platform::makeToneWav(1568, 40))->frameCount();
    const int64_t toneFrames = zel::platform::parseWav(zel::platform::makeToneWav(880, 120))->frameCount();
    struct Case {
        const char *name;
        TBalloonOptions options;
        QString sound;
        QString device;
        int64_t framesPerBalloon; // -1: no player at all
        int failedOpens;
    } cases[] = {
        {"option off", {}, chime, QStringLiteral("null"), -1, 0},
        {"own sound", boPlaySound, chime, QStringLiteral("null"), chimeFrames, 0},
        {"no sound given: a tone", boPlaySound, QString(), QStringLiteral("null"), toneFrames, 0},
        {"unreadable sound", boPlaySound, dir.filePath(QStringLiteral("missing.wav")), QStringLiteral("null"), -1, 0},
        {"no device", boPlaySound, chime, QStringLiteral("zel_no_such_device"), 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BalloonStage stage;
        TControl &target = stage.target;
        TBalloonHint balloon;
        balloon.SetOptions(c.options);
        balloon.SetSound(c.sound);
        balloon.SetSoundDevice(c.device);
        for (int shown = 1; shown <= 2; ++shown) {
            balloon.ActivateHint(&target, QStringLiteral("Body"), QStringLiteral("Header :"), 0);
            ASSERT_TRUE(balloon.isShowing());
            if (c.framesPerBalloon < 0) {
                EXPECT_EQ(balloon.soundPlayer(), nullptr);
                continue;
            }
            ASSERT_NE(balloon.soundPlayer(), nullptr);
            ASSERT_TRUE(balloon.soundPlayer()->waitIdle(10000));
            EXPECT_EQ(balloon.soundPlayer()->framesPlayed(), shown * c.framesPerBalloon);
        }
        if (balloon.soundPlayer()) {
            EXPECT_EQ(balloon.soundPlayer()->failedOpens(), c.failedOpens);
        }
        // Cancelling is silent.
        balloon.CancelHint();
    }
}

} // namespace
