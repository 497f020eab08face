// The main window as assistive technology and the keyboard meet it: the
// whole accessible tree after start-up (every role, name, description and
// action), the actions pressed through the accessible interface, the arrow
// keys going by the screen, Tab reaching every control, and the focus mark
// of every tile.

#include "framework/application.h"
#include "framework/controls/balloonhint.h"
#include "framework/controls/glowbutton.h"
#include "framework/controls/hotspot.h"
#include "framework/controls/picture.h"
#include "framework/controls/smoothdock.h"
#include "launcher/catalogue.h"
#include "launcher/formmain.h"
#include "launcher/launcher_fixture.h"
#include "launcher/starteritem.h"
#include "localisation/localiser.h"
#include "support/scoped_env.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <sstream>

using namespace zel;
using namespace zel::launcher;
using framework::TGlowButton;
using test::LauncherPrefix;
using test::tilesOf;

namespace {

/// One node of the accessible tree as a screen reader reads it.
struct Node {
    int depth;
    QAccessible::Role role;
    QString name;
    QString description;
    QStringList actions;

    bool operator==(const Node &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Node &n)
{
    return os << std::string(2 * n.depth, ' ') << n.role << " \"" << n.name.toStdString() << "\" \""
              << n.description.toStdString() << "\" [" << n.actions.join(',').toStdString() << "]";
}

QStringList actionsOf(QAccessibleInterface *a)
{
    QAccessibleActionInterface *actions = a->actionInterface();
    return actions ? actions->actionNames() : QStringList();
}

/// The visible part of the tree below `a`, depth first, as its children list it.
void walk(QAccessibleInterface *a, int depth, std::vector<Node> &out)
{
    if (!a || !a->isValid() || a->state().invisible)
        return;
    out.push_back({depth, a->role(), a->text(QAccessible::Name), a->text(QAccessible::Description), actionsOf(a)});
    for (int i = 0; i < a->childCount(); ++i) {
        QAccessibleInterface *c = a->child(i);
        EXPECT_EQ(c ? c->parent() : nullptr, a) << "child " << i << " of " << out.back();
        walk(c, depth + 1, out);
    }
}

/// The interface below `root` with this role and name.
QAccessibleInterface *find(QAccessibleInterface *root, QAccessible::Role role, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->role() == role && root->text(QAccessible::Name) == name)
        return root;
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface *found = find(root->child(i), role, name))
            return found;
    }
    return nullptr;
}

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

const QString kPress = QAccessibleActionInterface::pressAction();
const QString kFocus = QAccessibleActionInterface::setFocusAction();

class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager is installed (its four Data tasks show pictures); the
        // backup program is not.
        LauncherPrefix::makeFile(QStringLiteral("C:\\Suite\\plyman.exe"));
        LauncherPrefix::setValue(platform::RegRoot::CurrentUser, QStringLiteral("\\SOFTWARE\\Zel"),
                                 QStringLiteral("Ember Suite"), QStringLiteral("C:\\Suite"));
        QFile script(prefix.filePath(QStringLiteral("opener")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/opened.log\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        BuildStarterCatalogue();
        app.CreateForm(form);
        form->fadeStepMs = 0;
        form->Show();
        form->widget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->widget(), 3000));
        form->activateOnce();
        root = QAccessible::queryAccessibleInterface(form->widget());
        ASSERT_NE(root, nullptr);
    }
    void TearDown() override
    {
        delete form;
        FreeStarterCatalogue();
    }

    QString opened() { return readAll(prefix.filePath(QStringLiteral("opened.log"))); }
    TGlowButton *tile(const QString &caption)
    {
        for (TGlowButton *t : tilesOf(form)) {
            if (t->Caption() == caption)
                return t;
        }
        return nullptr;
    }
    /// The accessible name of what has the keyboard focus.
    QString focusName()
    {
        QWidget *w = QApplication::focusWidget();
        QAccessibleInterface *a = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
        return a ? a->text(QAccessible::Name) : QStringLiteral("<nothing>");
    }

    LauncherPrefix prefix;
    test::ScopedEnv opener{"ZEL_OPENER", QFile::encodeName(prefix.filePath(QStringLiteral("opener")))};
    test::ScopedEnv host{"ZEL_WEB_HOST", "127.0.0.1"};
    framework::TApplication app;
    TForm_Main *form = nullptr;
    QAccessibleInterface *root = nullptr;
};

TEST_F(AccessibilityTest, TheWholeTreeAfterStartUp)
{
    std::vector<Node> tree;
    walk(root, 0, tree);
    const QStringList button = {kPress, kFocus};
    const std::vector<Node> expected = {
        {0, QAccessible::Window, "Discwright starter", "", {}},
        {1, QAccessible::Graphic, "", "", {}},
        {1, QAccessible::Graphic, "", "", {}},
        {1, QAccessible::Client, "Title bar", "", {}},
        {2, QAccessible::Button, "Close Discwright starter", "", button},
        {2, QAccessible::Graphic, "Discwright", "", {}},
        {1, QAccessible::Client, "Bottom bar", "", {}},
        {1, QAccessible::Button, "Visit Zel web site...", "", button},
        {1, QAccessible::PageTabList, "Categories", "", {kFocus}},
        {2, QAccessible::PageTab, "Data", "Data : Burn files for backup or to take them with you", {kPress}},
        {2, QAccessible::PageTab, "Video", "Video : Burn video files for backup or to take them with you", {kPress}},
        {2, QAccessible::PageTab, "Music", "Music : Burn music files for backup or to take them with you", {kPress}},
        {2, QAccessible::PageTab, "Tools", "", {kPress}},
        {2, QAccessible::PageTab, "Extras", "", {kPress}},
        {1, QAccessible::Button, "Create a Data disk",
         "Start a data project to backup your music, video, data files...", button},
        {1, QAccessible::Button, "Start/continue a multisession disc",
         "Start a new multisession project or import previous session from existing disc to add more data files...",
         button},
        {1, QAccessible::Button, "Schedule a backup", "Schedule a backup to keep important data", button},
        {1, QAccessible::Button, "Create an ISO image", "Create an ISO image using your own files", button},
        {1, QAccessible::Button, "Burn an ISO image", "Load an ISO image file then burn it", button},
    };
    std::ostringstream seen;
    for (const Node &n : tree)
        seen << n << "\n";
    ASSERT_EQ(tree.size(), expected.size()) << seen.str();
    for (size_t i = 0; i < tree.size(); ++i)
        EXPECT_EQ(tree[i], expected[i]) << "node " << i;

    // The dock's tabs tell which category is shown, and nothing else is
    // selected; the tabs lie where the dock draws its items.
    QAccessibleInterface *dock = find(root, QAccessible::PageTabList, QStringLiteral("Categories"));
    ASSERT_NE(dock, nullptr);
    for (int i = 0; i < dock->childCount(); ++i) {
        QAccessibleInterface *tab = dock->child(i);
        EXPECT_TRUE(tab->state().selectable);
        EXPECT_EQ(bool(tab->state().selected), i == 0) << i;
        EXPECT_TRUE(dock->rect().contains(tab->rect())) << i;
        EXPECT_EQ(dock->childAt(tab->rect().center().x(), tab->rect().center().y()), tab) << i;
        EXPECT_EQ(dock->indexOfChild(tab), i);
    }
}

TEST_F(AccessibilityTest, PressActionsDoWhatClicksDo)
{
    QAccessibleInterface *dock = find(root, QAccessible::PageTabList, QStringLiteral("Categories"));
    ASSERT_NE(dock, nullptr);
    // A tab press shows its category and moves the selected state.
    dock->child(3)->actionInterface()->doAction(kPress);
    ASSERT_TRUE(QTest::qWaitFor([] { return StarterGroups->currentStarterGroup() == Sg_Tools; }, 5000));
    EXPECT_TRUE(dock->child(3)->state().selected);
    EXPECT_FALSE(dock->child(0)->state().selected);
    EXPECT_NE(find(root, QAccessible::Button, QStringLiteral("Erase a disc")), nullptr);
    EXPECT_EQ(find(root, QAccessible::Button, QStringLiteral("Create a Data disk")), nullptr);

    // A tile of a program that is not installed opens its page; the web
    // site spot the home page.
    QAccessibleInterface *tile = find(root, QAccessible::Button, QStringLiteral("Get disc and burner informations"));
    ASSERT_NE(tile, nullptr);
    tile->actionInterface()->doAction(kPress);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened().contains("/products/probewise/probewise.php?from=starter_v5"); }))
        << opened().toStdString();
    find(root, QAccessible::Button, QStringLiteral("Visit Zel web site..."))->actionInterface()->doAction(kPress);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened().contains("?autoDetectLang=1"); })) << opened().toStdString();

    // The focus action puts the keyboard on the control.
    QAccessibleInterface *close = find(root, QAccessible::Button, QStringLiteral("Close Discwright starter"));
    ASSERT_NE(close, nullptr);
    close->actionInterface()->doAction(kFocus);
    EXPECT_TRUE(form->AdvReflectionImage17->widget()->hasFocus());
    EXPECT_TRUE(close->state().focused);
    close->actionInterface()->doAction(kPress);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->widget()->isVisible(); }, 5000));
}

TEST_F(AccessibilityTest, TabReachesEveryControlInOrder)
{
    // Nothing is focused at first; Tab then walks the top right, the dock
    // and the tiles, and comes round again. Shift+Tab walks back.
    EXPECT_EQ(QApplication::focusWidget(), form->widget());
    const QStringList order = {"Close Discwright starter",
                               "Visit Zel web site...",
                               "Categories",
                               "Create a Data disk",
                               "Start/continue a multisession disc",
                               "Schedule a backup",
                               "Create an ISO image",
                               "Burn an ISO image",
                               "Close Discwright starter"};
    for (const QString &name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focusName(), name);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(focusName(), QStringLiteral("Burn an ISO image"));
    // The dock says which of its tabs the keyboard is on.
    form->IL_Main->widget()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->IL_Main->widget(), Qt::Key_Right);
    QAccessibleInterface *dock = QAccessible::queryAccessibleInterface(form->IL_Main->widget());
    ASSERT_NE(dock->focusChild(), nullptr);
    EXPECT_EQ(dock->focusChild()->text(QAccessible::Name), QStringLiteral("Video"));
    EXPECT_TRUE(dock->child(1)->state().focused);
    EXPECT_FALSE(dock->child(0)->state().focused);
    EXPECT_TRUE(dock->child(0)->state().selected);
}

TEST_F(AccessibilityTest, TheFocusComesBackAfterTheWaitForAProgram)
{
    // A tile waiting for its program disables the window, which takes the
    // focus from the tile; enabled again, the tile has it back.
    TGlowButton *t = tile(QStringLiteral("Create an ISO image"));
    ASSERT_NE(t, nullptr);
    t->widget()->setFocus(Qt::TabFocusReason);
    form->SetEnabled(false);
    EXPECT_FALSE(t->widget()->hasFocus());
    form->SetEnabled(true);
    EXPECT_TRUE(t->widget()->hasFocus());
    QTest::keyClick(t->widget(), Qt::Key_Right);
    EXPECT_EQ(focusName(), QStringLiteral("Start/continue a multisession disc"));
}

TEST_F(AccessibilityTest, TheBalloonIsAToolTipThatSaysWhatTheTileDoes)
{
    tile(QStringLiteral("Schedule a backup"))->widget()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(form->JvBalloonHint1->isShowing());
    QAccessibleInterface *balloon = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowType() == Qt::ToolTip)
            balloon = QAccessible::queryAccessibleInterface(w);
    }
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->role(), QAccessible::ToolTip);
    EXPECT_EQ(balloon->text(QAccessible::Name), QStringLiteral("Schedule a backup :"));
    EXPECT_EQ(balloon->text(QAccessible::Description), QStringLiteral("Schedule a backup to keep important data"));
}

TEST_F(AccessibilityTest, TheNamesOfThePartsFollowTheLanguage)
{
    // The parts without a text of their own are named from code; a screen
    // reader reads them in the language the window shows, and back again.
    const std::vector<std::pair<QAccessible::Role, QStringList>> parts = {
        {QAccessible::Client, {"Title bar", "Barre de titre"}},
        {QAccessible::Client, {"Bottom bar", "Barre du bas"}},
        {QAccessible::PageTabList, {"Categories", "Catégories"}},
    };
    form->Localiser1->activateNow();
    for (const char *language : {"STARTER_France.ini", "", "starter_france.ini"}) {
        SCOPED_TRACE(language);
        if (*language)
            ASSERT_TRUE(form->Localiser1->locale_files()->Select(QString::fromLatin1(language)));
        else
            form->Localiser1->locale_files()->set_selected(nullptr);
        const int shown = *language ? 1 : 0;
        for (const auto &[role, names] : parts) {
            EXPECT_NE(find(root, role, names[shown]), nullptr) << names[shown].toStdString();
            EXPECT_EQ(find(root, role, names[1 - shown]), nullptr) << names[1 - shown].toStdString();
        }
    }
}

struct ArrowCase {
    const char *from; // a tile's caption, "dock" (on the item of `dockItem`) or "window"
    Qt::Key key;
    const char *to;
    int dockItem = 0;
};

TEST_F(AccessibilityTest, ArrowsGoToTheNearestTileThatWayOnScreen)
{
    // Data's five tiles: "Create a Data disk" top right, "Start/continue a
    // multisession disc" right, "Schedule a backup" bottom, "Create an ISO
    // image" left, "Burn an ISO image" top left; the dock below them.
    const ArrowCase cases[] = {
        {"Start/continue a multisession disc", Qt::Key_Left, "Create an ISO image"},
        {"Create an ISO image", Qt::Key_Right, "Start/continue a multisession disc"},
        {"Create a Data disk", Qt::Key_Left, "Burn an ISO image"},
        {"Burn an ISO image", Qt::Key_Right, "Create a Data disk"},
        {"Create a Data disk", Qt::Key_Down, "Start/continue a multisession disc"},
        {"Schedule a backup", Qt::Key_Up, "Burn an ISO image"},
        {"Schedule a backup", Qt::Key_Left, "Create an ISO image"},
        {"Schedule a backup", Qt::Key_Right, "Start/continue a multisession disc"},
        {"Start/continue a multisession disc", Qt::Key_Down, "Schedule a backup"},
        {"Create an ISO image", Qt::Key_Up, "Burn an ISO image"},
        // Nothing that way: the focus stays, or Down from the lowest tile
        // goes to the dock.
        {"Create a Data disk", Qt::Key_Up, "Create a Data disk"},
        {"Start/continue a multisession disc", Qt::Key_Right, "Start/continue a multisession disc"},
        {"Schedule a backup", Qt::Key_Down, "Categories"},
        // Up from the dock goes to the nearest tile above its item.
        {"dock", Qt::Key_Up, "Create an ISO image", 0},
        {"dock", Qt::Key_Up, "Schedule a backup", 2},
        {"dock", Qt::Key_Up, "Start/continue a multisession disc", 4},
        {"dock", Qt::Key_Down, "Categories", 0},
        // The first arrow with nothing focused goes to the dock.
        {"window", Qt::Key_Up, "Categories"},
    };
    for (const ArrowCase &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        QWidget *from = nullptr;
        if (QLatin1String(c.from) == QLatin1String("window")) {
            from = form->widget();
            from->setFocus(Qt::OtherFocusReason);
        } else if (QLatin1String(c.from) == QLatin1String("dock")) {
            from = form->IL_Main->widget();
            from->setFocus(Qt::TabFocusReason);
            for (int i = 0; i < c.dockItem; ++i)
                QTest::keyClick(from, Qt::Key_Right);
            ASSERT_EQ(form->IL_Main->FocusedIndex(), c.dockItem);
        } else {
            TGlowButton *t = tile(QString::fromUtf8(c.from));
            ASSERT_NE(t, nullptr);
            from = t->widget();
            from->setFocus(Qt::TabFocusReason);
        }
        ASSERT_EQ(QApplication::focusWidget(), from);
        QTest::keyClick(from, c.key);
        EXPECT_EQ(focusName(), QString::fromUtf8(c.to));
    }
}

/// Whether the focus mark's ring is drawn round the widget: the ring's
/// colour along the middle of its left edge.
bool showsFocusMark(QWidget *w)
{
    const QImage image = w->grab().toImage();
    const QColor ring(20, 80, 170);
    for (int x = 0; x < 3; ++x) {
        const QColor c = image.pixelColor(x, image.height() / 2);
        if (std::abs(c.red() - ring.red()) < 30 && std::abs(c.green() - ring.green()) < 30
            && std::abs(c.blue() - ring.blue()) < 30)
            return true;
    }
    return false;
}

TEST_F(AccessibilityTest, EveryFocusedControlShowsTheFocusMark)
{
    // The Tools tiles: none of their programs is installed. One of them
    // stands for a tile whose picture is missing from the lists: it shows
    // its caption only.
    form->IL_Main->clickItem(Sg_Tools);
    ASSERT_TRUE(QTest::qWaitFor([] { return StarterGroups->currentStarterGroup() == Sg_Tools; }, 5000));
    const QList<TGlowButton *> tiles = tilesOf(form);
    ASSERT_FALSE(tiles.isEmpty());
    tiles.last()->SetImageIndex(-1);
    QList<QWidget *> controls = {form->AdvReflectionImage17->widget(), form->WebSiteSpot->widget()};
    for (TGlowButton *t : tiles)
        controls.append(t->widget());
    for (QWidget *w : controls) {
        SCOPED_TRACE(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).toStdString());
        EXPECT_FALSE(showsFocusMark(w));
        w->setFocus(Qt::TabFocusReason);
        // Also once the balloon the focus brought is gone.
        form->JvBalloonHint1->CancelHint();
        EXPECT_TRUE(showsFocusMark(w));
        form->widget()->setFocus(Qt::OtherFocusReason);
        EXPECT_FALSE(showsFocusMark(w));
    }
}

} // namespace
