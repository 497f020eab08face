// The main window's tiles, dock, balloon and hot spot, with the real window
// on the offscreen platform and a catalogue built over a test prefix.

#include "framework/application.h"
#include "framework/controls/balloonhint.h"
#include "framework/controls/glowbutton.h"
#include "framework/imagelist.h"
#include "framework/controls/smoothdock.h"
#include "framework/controls/picture.h"
#include "launcher/catalogue.h"
#include "launcher/formmain.h"
#include "launcher/launcher_fixture.h"
#include "launcher/running.h"
#include "launcher/starteritem.h"
#include "launcher/uifont.h"
#include "localisation/localiser.h"
#include "platform/sound.h"
#include "settings/embersuitesettings.h"
#include "update/products.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zel;
using namespace zel::launcher;
using framework::TGlowButton;
using test::LauncherPrefix;
using test::tilesOf;

namespace {

QString accessibleText(QWidget *w, QAccessible::Text which)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(which) : QStringLiteral("<no interface>");
}

class TilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager and the player are installed; the rest is not.
        LauncherPrefix::makeFile(QStringLiteral("C:\\Suite\\plyman.exe"));
        LauncherPrefix::makeFile(QStringLiteral("C:\\Player\\spindle.exe"));
        LauncherPrefix::setValue(platform::RegRoot::CurrentUser, QStringLiteral("\\SOFTWARE\\Zel"),
                                 QStringLiteral("Ember Suite"), QStringLiteral("C:\\Suite"));
        LauncherPrefix::setValue(platform::RegRoot::LocalMachine, QStringLiteral("\\SOFTWARE\\Zel"),
                                 QStringLiteral("Spindle"), QStringLiteral("C:\\Player"));
        BuildStarterCatalogue();
        app.CreateForm(form);
        form->fadeStepMs = 0;
    }
    void TearDown() override
    {
        delete form;
        FreeStarterCatalogue();
    }

    LauncherPrefix prefix;
    framework::TApplication app;
    TForm_Main *form = nullptr;
};

TEST_F(TilesTest, EachCategoryLaysOutItsTiles)
{
    for (int g : {Sg_Data, Sg_Video, Sg_Audio, Sg_Tools, Sg_Extras, Sg_Data}) {
        SCOPED_TRACE(g);
        EXPECT_TRUE(StarterGroups->PutStartAppTableToComp(form, form->MainImageList, form->HotImageList,
                                                          E_StarterGroup(g), form->JvBalloonHint1));
        const TStarterItemGroup *group = StarterGroups->Items(g);
        const QList<TGlowButton *> tiles = tilesOf(form);
        ASSERT_EQ(tiles.size(), group->Count());
        const auto layout = tileLayout(group->Count());
        for (int i = 0; i < tiles.size(); ++i) {
            const TStarterItem *item = group->Items(i);
            TGlowButton *tile = tiles.at(i);
            EXPECT_EQ(QPoint(tile->Left(), tile->Top()), layout[i]);
            EXPECT_EQ(QSize(tile->Width(), tile->Height()), QSize(kTileWidth, kTileHeight));
            EXPECT_EQ(tile->Caption(), item->FTranslatedName);
            EXPECT_EQ(tile->Hint(), item->FTranslatedDescription);
            EXPECT_FALSE(tile->ShowHint());
            EXPECT_TRUE(tile->Visible());
            EXPECT_EQ(tile->Font()->Size(), 10);
            EXPECT_TRUE(tile->Font()->Style().testFlag(framework::fsBold));
            EXPECT_EQ(tile->ImageIndex(), form->MainImageList->IndexOf(item->Picture()));
            EXPECT_EQ(tile->Images(), form->MainImageList);
            EXPECT_EQ(tile->HotImages(), form->HotImageList);
            // Tiles come and go with the category: unnamed, the localiser
            // never takes their texts for the window's own.
            EXPECT_TRUE(tile->Name().isEmpty());
        }
        EXPECT_EQ(StarterGroups->currentStarterGroup(), E_StarterGroup(g));
        EXPECT_EQ(StarterGroups->balloon(), form->JvBalloonHint1);
    }
    // Pictures: the 26 names of the window definition in their order, then
    // a download picture for every other task, so that every task shows a
    // picture whether it is installed or not.
    const auto indexOf = [&](const char *name) { return form->MainImageList->IndexOf(QString::fromLatin1(name)); };
    EXPECT_EQ(indexOf("IMG_START_CREATEDATA"), 0);
    EXPECT_EQ(indexOf("IMG_DOWNLOAD_PLAYAUDIO"), 12);
    EXPECT_EQ(indexOf("IMG_START_DISCTRANS"), 25);
    EXPECT_EQ(form->MainImageList->Count(), 42);
    for (int g = 0; g < StarterGroups->Count(); ++g) {
        const TStarterItemGroup *group = StarterGroups->Items(g);
        for (int i = 0; i < group->Count(); ++i) {
            for (const char *prefix : {"IMG_START_", "IMG_DOWNLOAD_"}) {
                EXPECT_GE(form->MainImageList->IndexOf(QLatin1String(prefix) + group->Items(i)->FRef), 0)
                    << prefix << group->Items(i)->FRef.toStdString();
            }
        }
    }
    for (int i = 0; i < form->MainImageList->Count(); ++i) {
        EXPECT_EQ(form->HotImageList->Name(i), form->MainImageList->Name(i));
        EXPECT_FALSE(form->MainImageList->Picture(i).isNull()) << form->MainImageList->Name(i).toStdString();
        EXPECT_FALSE(form->HotImageList->Picture(i).isNull());
    }
}

TEST_F(TilesTest, ATileWhosePictureIsNotInTheListShowsNone)
{
    // A list that holds one picture of the "Data" tasks: the other tiles
    // get no picture and work all the same.
    framework::TPngImageList main, hot;
    main.Add(QStringLiteral("IMG_START_CREATEISO"),
             form->MainImageList->Picture(form->MainImageList->IndexOf(QStringLiteral("IMG_START_CREATEISO"))));
    hot.Add(QStringLiteral("IMG_START_CREATEISO"), main.Picture(0));
    ASSERT_TRUE(StarterGroups->PutStartAppTableToComp(form, &main, &hot, Sg_Data, form->JvBalloonHint1));
    const QList<TGlowButton *> tiles = tilesOf(form);
    ASSERT_EQ(tiles.size(), 5);
    for (TGlowButton *tile : tiles) {
        const bool listed = tile->Caption() == QStringLiteral("Create an ISO image");
        EXPECT_EQ(tile->ImageIndex(), listed ? 0 : -1) << tile->Caption().toStdString();
        EXPECT_TRUE(tile->Visible());
    }
}

TEST_F(TilesTest, CaptionsBreakOnlyBetweenWordsInBothLanguages)
{
    // The texts are written for Tahoma; with a font of other widths a long
    // word can land on a line of its own or break at its hyphen ("Blu-/ray").
    EXPECT_EQ(uiFontFamily(), QStringLiteral("Tahoma"));
    form->Show();
    for (const char *language : {"", "starter_france.ini"}) {
        SCOPED_TRACE(language);
        if (*language) {
            form->Localiser1->activateNow();
            ASSERT_TRUE(form->Localiser1->locale_files()->Select(QString::fromLatin1(language)));
        }
        int tiles = 0;
        for (int g : {Sg_Video, Sg_Audio, Sg_Tools, Sg_Extras, Sg_Data}) {
            StarterGroups->PutStartAppTableToComp(form, form->MainImageList, form->HotImageList, E_StarterGroup(g),
                                                  form->JvBalloonHint1);
            for (TGlowButton *tile : tilesOf(form)) {
                ++tiles;
                const QStringList lines = tile->captionLines();
                // Every break is at a space, and every line fits.
                EXPECT_EQ(lines.join(QLatin1Char(' ')), tile->Caption().simplified()) << lines.join('/').toStdString();
                const QFontMetrics fm(tile->Font()->toQFont());
                for (const QString &line : lines)
                    EXPECT_LT(fm.horizontalAdvance(line), tile->Width()) << line.toStdString();
                // Three lines at most fit below the picture.
                EXPECT_LE(lines.size(), 3) << lines.join('/').toStdString();
            }
        }
        EXPECT_EQ(tiles, 21);
    }
    EXPECT_EQ(tilesOf(form).at(0)->Caption(), QStringLiteral("Créer un disque de données"));
}

TEST_F(TilesTest, TilesHaveTheirAccessibleTextsAsSoonAsTheyAppear)
{
    // No tile has had the focus: a screen reader reads them as they are.
    for (int g : {Sg_Data, Sg_Audio, Sg_Extras}) {
        SCOPED_TRACE(g);
        StarterGroups->PutStartAppTableToComp(form, form->MainImageList, form->HotImageList, E_StarterGroup(g),
                                              form->JvBalloonHint1);
        const TStarterItemGroup *group = StarterGroups->Items(g);
        const QList<TGlowButton *> tiles = tilesOf(form);
        ASSERT_EQ(tiles.size(), group->Count());
        for (int i = 0; i < tiles.size(); ++i) {
            EXPECT_EQ(accessibleText(tiles.at(i)->widget(), QAccessible::Name), group->Items(i)->FTranslatedName);
            EXPECT_EQ(accessibleText(tiles.at(i)->widget(), QAccessible::Description),
                      group->Items(i)->FTranslatedDescription);
        }
    }
}

TEST_F(TilesTest, TheCategoryOnScreenIsNotRebuilt)
{
    form->activateOnce();
    const QList<TGlowButton *> before = tilesOf(form);
    ASSERT_EQ(before.size(), 5);
    framework::TBalloonHint other;
    EXPECT_FALSE(StarterGroups->PutStartAppTableToComp(form, form->MainImageList, form->HotImageList, Sg_Data, &other));
    EXPECT_EQ(tilesOf(form), before);
    EXPECT_EQ(StarterGroups->balloon(), form->JvBalloonHint1);
    // The dock shows "Data" selected; clicking it again changes nothing.
    EXPECT_EQ(form->IL_Main->ItemIndex(), 0);
    form->IL_Main->clickItem(0);
    EXPECT_EQ(tilesOf(form), before);
    // Later activations neither fade nor refill.
    form->activateOnce();
    EXPECT_EQ(form->activationCount(), 1);
    EXPECT_EQ(tilesOf(form), before);
    form->IL_Main->clickItem(Sg_Tools);
    EXPECT_EQ(tilesOf(form).size(), 4);
    EXPECT_EQ(StarterGroups->currentStarterGroup(), Sg_Tools);
    bool allow = true;
    form->IL_Main->OnItemStartDrag(form->IL_Main, 1, allow);
    EXPECT_FALSE(allow);
}

TEST_F(TilesTest, DockClicksDuringAFadeLeaveTheTilesAlone)
{
    form->Show();
    // A dock click handled while the window fades in: the "Data" tiles
    // come, and the dock shows them selected.
    QTimer::singleShot(0, form, [this] { form->IL_Main->clickItem(Sg_Video); });
    form->activateOnce();
    EXPECT_EQ(StarterGroups->currentStarterGroup(), Sg_Data);
    EXPECT_EQ(form->IL_Main->ItemIndex(), int(Sg_Data));
    const QList<TGlowButton *> shown = tilesOf(form);
    // One handled while it fades out (the tile that closes the window may
    // still be in its click): the tiles stay.
    QTimer::singleShot(0, form, [this] { form->IL_Main->clickItem(Sg_Tools); });
    form->Close();
    EXPECT_EQ(StarterGroups->currentStarterGroup(), Sg_Data);
    EXPECT_EQ(tilesOf(form), shown);
}

TEST_F(TilesTest, HoverShowsTheDescriptionBalloon)
{
    form->Show();
    form->activateOnce();
    const QList<TGlowButton *> tiles = tilesOf(form);
    ASSERT_FALSE(tiles.isEmpty());
    TGlowButton *tile = tiles.at(3);
    framework::TBalloonHint *balloon = form->JvBalloonHint1;
    balloon->SetSoundDevice(QStringLiteral("null"));
    StarterGroups->DoMouseEnter(tile);
    EXPECT_TRUE(balloon->isShowing());
    // Showing it plays the launcher's own short chime.
    QFile chime(balloon->Sound());
    ASSERT_TRUE(chime.open(QIODevice::ReadOnly)) << balloon->Sound().toStdString();
    const auto wav = platform::parseWav(chime.readAll());
    ASSERT_TRUE(wav);
    EXPECT_LE(wav->frameCount(), wav->sampleRate * 3 / 10);
    ASSERT_NE(balloon->soundPlayer(), nullptr);
    ASSERT_TRUE(balloon->soundPlayer()->waitIdle(10000));
    EXPECT_EQ(balloon->soundPlayer()->framesPlayed(), wav->frameCount());
    EXPECT_EQ(balloon->header(), QStringLiteral("Create an ISO image :"));
    EXPECT_EQ(balloon->body(), QStringLiteral("Create an ISO image using your own files"));
    EXPECT_EQ(balloon->anchor(), tile);
    // Left-up: the balloon ends above the stem's tip, left of the tile's right.
    const QRect r = balloon->balloonGeometry();
    const QPoint tip = tile->widget()->mapToGlobal(QPoint(tile->Width() / 2, 12));
    EXPECT_LE(r.bottom(), tip.y());
    EXPECT_LT(r.left(), tip.x());
    StarterGroups->DoMouseLeave(tile);
    EXPECT_FALSE(balloon->isShowing());
}

TEST_F(TilesTest, HotSpotBoundsAreIncluded)
{
    form->Show();
    struct Case {
        int dx; // from the right edge W
        int y;
        bool inside;
    } cases[] = {{-60, 0, true},  {0, 0, true},     {0, 48, true},    {-60, 48, true},   {-30, 20, true},
                 {-61, 0, false}, {-60, 49, false}, {-61, 48, false}, {-300, 100, false}};
    const int w = form->Img_Background->Width();
    ASSERT_EQ(w, 631);
    for (const Case &c : cases) {
        const QPoint local(w + c.dx, c.y);
        EXPECT_EQ(form->inHotSpot(local), c.inside) << c.dx << "," << c.y;
        const QPoint global = form->Img_Background->widget()->mapToGlobal(local);
        EXPECT_EQ(form->hitTestClient(global), c.inside) << c.dx << "," << c.y;
        // The background's hint shows in the hot spot only: elsewhere the
        // bare window is a caption, which has none.
        QHelpEvent tip(QEvent::ToolTip, local, global);
        QApplication::sendEvent(form->Img_Background->widget(), &tip);
        EXPECT_EQ(app.hintWindow()->isShowing(), c.inside) << c.dx << "," << c.y;
        app.CancelHint();
    }
    // A hint shown in the hot spot goes as soon as the mouse leaves it.
    const QPoint inside(w - 10, 10), outside(w - 100, 10);
    QHelpEvent tip(QEvent::ToolTip, inside, form->Img_Background->widget()->mapToGlobal(inside));
    QApplication::sendEvent(form->Img_Background->widget(), &tip);
    ASSERT_TRUE(app.hintWindow()->isShowing());
    QMouseEvent away(QEvent::MouseMove, outside, form->Img_Background->widget()->mapToGlobal(outside), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form->Img_Background->widget(), &away);
    EXPECT_FALSE(app.hintWindow()->isShowing());
}

TEST_F(TilesTest, WindowGeometryAndKeyColour)
{
    form->Show();
    form->activateOnce();
    EXPECT_EQ(form->widget()->size(), QSize(631, 560));
    const QImage image = form->renderKeyed();
    ASSERT_EQ(image.size(), QSize(631, 560));
    // The rounded corners of the bars show the key colour, which is see-through.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(630, 559)), 0);
    EXPECT_EQ(qAlpha(image.pixel(315, 25)), 255);
    EXPECT_EQ(qAlpha(image.pixel(315, 300)), 255);
    struct Place {
        framework::TControl *control;
        QRect rect;
    } places[] = {
        {form->Img_Background, {0, 49, 631, 361}}, {form->Image3, {0, 410, 631, 119}},
        {form->Pnl_TOP, {0, 0, 631, 49}},          {form->AdvReflectionImage17, {601, 6, 23, 23}},
        {form->Image1, {11, 6, 194, 41}},          {form->AdvSmoothPanel1, {0, 529, 631, 31}},
        {form->IL_Main, {5, 397, 634, 129}},
    };
    for (const Place &p : places)
        EXPECT_EQ(p.control->BoundsRect(), p.rect) << p.control->Name().toStdString();
    EXPECT_EQ(form->IL_Main->Items().size(), 5);
    EXPECT_EQ(form->IL_Main->Items().at(0).Hint,
              QStringLiteral("<B>Data :</B> Burn files for backup or to take them with you"));
}

TEST_F(TilesTest, KeyboardReachesTheDockAndTheTiles)
{
    form->Show();
    form->widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->widget(), 3000));
    form->activateOnce();
    QWidget *dock = form->IL_Main->widget();
    dock->clearFocus();
    // The first arrow goes to the dock; Right then Enter picks "Video".
    QTest::keyClick(form->widget(), Qt::Key_Right);
    ASSERT_TRUE(dock->hasFocus());
    QTest::keyClick(dock, Qt::Key_Right);
    QTest::keyClick(dock, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([] { return StarterGroups->currentStarterGroup() == Sg_Video; }, 5000));
    const QList<TGlowButton *> tiles = tilesOf(form);
    ASSERT_EQ(tiles.size(), 4);
    // Up moves into the tiles, to the bottom one above "Video"; the focused
    // tile shows its balloon.
    QTest::keyClick(dock, Qt::Key_Up);
    ASSERT_TRUE(tiles.at(2)->widget()->hasFocus());
    EXPECT_TRUE(form->JvBalloonHint1->isShowing());
    EXPECT_EQ(form->JvBalloonHint1->header(), tiles.at(2)->Caption() + QStringLiteral(" :"));
    QTest::keyClick(tiles.at(2)->widget(), Qt::Key_Left);
    ASSERT_TRUE(tiles.at(3)->widget()->hasFocus());
    EXPECT_EQ(form->JvBalloonHint1->header(), QStringLiteral("Burn a Blu-ray Video :"));
    EXPECT_EQ(accessibleText(tiles.at(3)->widget(), QAccessible::Name), QStringLiteral("Burn a Blu-ray Video"));
    EXPECT_EQ(accessibleText(tiles.at(3)->widget(), QAccessible::Description),
              QStringLiteral("Create your own Blu-ray Video structure then burn it"));
}

TEST_F(TilesTest, FailedStartIsNotWaitedForAndCloseStarterStillApplies)
{
    // The manager "installed" in SetUp is a plain data file with no program
    // to open it: the shell fails the start.
    qputenv("ZEL_OPENER", "/nonexistent/opener");
    qputenv("ZEL_RUNNER", "/nonexistent/runner");
    initialiseLauncher();
    form->Show();
    form->activateOnce();
    LauncherPrefix::setValue(platform::RegRoot::CurrentUser,
                             update::GetProductRegistryKey(update::FindProductByExeName("zelstart"), false, false),
                             QStringLiteral("Gen_CloseStarter"), QStringLiteral("TRUE"));
    TStarterItem *item = StarterGroups->Items(Sg_Data)->Items(3);
    ASSERT_EQ(item->FRef, QStringLiteral("CREATEISO"));
    ASSERT_TRUE(item->FInstalled);
    ASSERT_NE(item->FProductInfo, nullptr);
    QElapsedTimer clock;
    clock.start();
    item->Execute(nullptr);
    EXPECT_LT(clock.elapsed(), kProgramWindowWaitMs / 2);
    EXPECT_TRUE(form->Enabled());
    EXPECT_TRUE(SuiteSettings->Gen_CloseStarter());
    EXPECT_FALSE(form->widget()->isVisible());
    finaliseLauncher();
    qunsetenv("ZEL_OPENER");
    qunsetenv("ZEL_RUNNER");
}

TEST_F(TilesTest, ATaskRunWithoutTheWindowClosesItUnseen)
{
    // A desktop action runs a task with the window never shown; when the
    // suite settings then close the launcher, the window must not appear
    // just to fade out.
    qputenv("ZEL_OPENER", "/bin/true");
    initialiseLauncher();
    LauncherPrefix::setValue(platform::RegRoot::CurrentUser,
                             update::GetProductRegistryKey(update::FindProductByExeName("zelstart"), false, false),
                             QStringLiteral("Gen_CloseStarter"), QStringLiteral("TRUE"));
    struct ShowSpy : QObject {
        int shows = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            shows += e->type() == QEvent::Show;
            return false;
        }
    } spy;
    form->widget()->installEventFilter(&spy);
    bool closed = false;
    QObject::connect(form, &framework::TForm::closed, [&] { closed = true; });
    TStarterItem *item = StarterGroups->Items(Sg_Data)->Items(2);
    ASSERT_EQ(item->FRef, QStringLiteral("SCHEDULER"));
    ASSERT_FALSE(item->FInstalled);
    item->Execute(nullptr);
    EXPECT_TRUE(closed);
    EXPECT_EQ(spy.shows, 0);
    EXPECT_FALSE(form->widget()->isVisible());
    form->widget()->removeEventFilter(&spy);
    finaliseLauncher();
    qunsetenv("ZEL_OPENER");
}

} // namespace
