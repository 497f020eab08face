#include "framework/application.h"
#include "framework/component.h"
#include "framework/control.h"
#include "framework/form.h"
#include "framework/hintwindow.h"

#include "framework/qtprint_p.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace zel::framework;

namespace {

// Records every notification it receives, as "op:name".
class Recorder : public TComponent {
public:
    using TComponent::TComponent;
    QStringList *log = nullptr;
    QStringList loadedOrder;

protected:
    void Notification(TComponent *c, TOperation op) override
    {
        if (log)
            log->append(QStringLiteral("%1:%2>%3").arg(op == opInsert ? "ins" : "rem", c->Name(), Name()));
        TComponent::Notification(c, op);
    }
    void Loaded() override
    {
        TComponent::Loaded();
        if (log)
            log->append(QStringLiteral("loaded:%1").arg(Name()));
    }
};

Recorder *make(TComponent *owner, const QString &name, QStringList *log)
{
    auto *r = new Recorder(owner);
    r->SetName(name);
    r->log = log;
    return r;
}

} // namespace

TEST(Component, OwnsInCreationOrderAndFindsNamesIgnoringCase)
{
    TComponent root;
    QStringList names = {"Pnl_TOP", "Img_Background", "Image3", "IL_Main"};
    for (const QString &n : names)
        (new TComponent(&root))->SetName(n);
    ASSERT_EQ(root.ComponentCount(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(root.Components(i)->Name(), names[i]);
        EXPECT_EQ(root.Components(i)->ComponentIndex(), i);
        EXPECT_EQ(root.Components(i)->Owner(), &root);
    }
    EXPECT_EQ(root.FindComponent("img_background"), root.Components(1));
    EXPECT_EQ(root.FindComponent("nothing"), nullptr);
    EXPECT_EQ(root.FindComponent(""), nullptr);
    // Moving to another owner takes it out of the old list.
    TComponent other;
    other.InsertComponent(root.Components(0));
    EXPECT_EQ(root.ComponentCount(), names.size() - 1);
    EXPECT_EQ(other.Components(0)->Name(), "Pnl_TOP");
    EXPECT_EQ(other.Components(0)->parent(), &other);
}

TEST(Component, NotifiesInsertRemoveAndFreeNotification)
{
    QStringList log;
    Recorder outsider;
    outsider.SetName("Out");
    outsider.log = &log;
    auto *root = make(nullptr, "Root", &log);
    Recorder *a = make(root, "A", &log);
    // The owner, and through it every component it owns, hears of B.
    Recorder *b = make(nullptr, "B", &log);
    log.clear();
    root->InsertComponent(b);
    EXPECT_EQ(log, QStringList({"ins:B>Root", "ins:B>A"}));
    outsider.FreeNotification(a);
    log.clear();
    delete a;
    EXPECT_EQ(log, QStringList({"rem:A>Out", "rem:A>Root", "rem:A>B"}));
    EXPECT_EQ(root->ComponentCount(), 1);
    // The link went with A: freeing the rest tells the outsider nothing.
    log.clear();
    delete root;
    EXPECT_FALSE(log.join(' ').contains(">Out"));
}

TEST(Component, DestroysOwnedLastFirstWithDestroyingState)
{
    QStringList order;
    struct Tracked : TComponent {
        QStringList *order;
        Tracked(TComponent *o, QStringList *l, const QString &n) : TComponent(o), order(l) { SetName(n); }
        ~Tracked() override { order->append(Name() + (isDestroying() ? "!" : "?")); }
    };
    auto *root = new TComponent;
    new Tracked(root, &order, "first");
    new Tracked(root, &order, "second");
    new Tracked(root, &order, "third");
    delete root;
    EXPECT_EQ(order, QStringList({"third!", "second!", "first!"}));
}

TEST(Component, LoadedRunsDepthFirstInCreationOrder)
{
    QStringList log;
    Recorder root;
    root.SetName("Root");
    root.log = &log;
    Recorder *a = make(&root, "A", &log);
    make(a, "A1", &log);
    make(&root, "B", &log);
    log.clear();
    root.BeginLoading();
    EXPECT_TRUE(a->isLoading());
    root.EndLoading();
    EXPECT_EQ(log, QStringList({"loaded:A1", "loaded:A", "loaded:B", "loaded:Root"}));
    EXPECT_FALSE(a->isLoading());
    EXPECT_FALSE(root.isLoading());
}

TEST(Control, VisualParentIsSeparateFromOwner)
{
    TForm form;
    form.SetName("Form_Main");
    auto *panel = new TControl(&form);
    panel->SetName("Pnl_TOP");
    panel->SetParent(&form);
    auto *button = new TControl(&form);
    button->SetName("AdvReflectionImage17");
    button->SetParent(panel);
    button->SetBounds(601, 6, 23, 23);
    EXPECT_EQ(button->Owner(), &form);
    EXPECT_EQ(button->Parent(), panel);
    EXPECT_EQ(button->widget()->parentWidget(), panel->widget());
    EXPECT_EQ(panel->ControlCount(), 1);
    EXPECT_EQ(form.ComponentCount(), 2);
    EXPECT_EQ(button->BoundsRect(), QRect(601, 6, 23, 23));
    // The parent frees what it holds; the owner's list follows.
    delete panel;
    EXPECT_EQ(form.ComponentCount(), 0);
}

TEST(Control, ParentFontFollowsUntilOwnFontIsSet)
{
    TForm form;
    form.Font()->SetName("Tahoma");
    form.Font()->SetHeight(-11);
    auto *child = new TControl(&form);
    child->SetParent(&form);
    EXPECT_TRUE(child->ParentFont());
    form.Font()->SetStyle(fsBold);
    EXPECT_EQ(child->Font()->Style(), TFontStyles(fsBold));
    EXPECT_TRUE(child->ParentFont());
    child->Font()->SetHeight(-13);
    EXPECT_FALSE(child->ParentFont());
    form.Font()->SetName("Arial");
    EXPECT_EQ(child->Font()->Name(), "Tahoma");
    child->SetParentFont(true);
    EXPECT_EQ(child->Font()->Name(), "Arial");
    EXPECT_EQ(child->Font()->Height(), -11);
}

TEST(Control, MouseInputReachesHandlersAndClickNeedsPressAndRelease)
{
    TForm form;
    form.SetBounds(0, 0, 200, 100);
    auto *c = new TControl(&form);
    c->SetParent(&form);
    c->SetBounds(10, 10, 50, 50);
    QStringList log;
    c->SetOnMouseDown({[&](QObject *, TMouseButton b, TShiftState, int x, int y) {
        log << QStringLiteral("down%1@%2,%3").arg(int(b)).arg(x).arg(y);
    }});
    c->SetOnClick({[&](QObject *s) { log << (s == c ? "click" : "click?"); }});
    form.Show();
    QTest::mouseClick(c->widget(), Qt::LeftButton, {}, QPoint(5, 7));
    QTest::mouseClick(c->widget(), Qt::RightButton, {}, QPoint(1, 2));
    EXPECT_EQ(log, QStringList({"down0@5,7", "click", "down1@1,2"}));
    // A press that is released outside the control is no click.
    log.clear();
    QTest::mousePress(c->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(c->widget(), Qt::LeftButton, {}, QPoint(70, 5));
    EXPECT_EQ(log, QStringList({"down0@5,5"}));
    // A double click: click, then the double click with its own press.
    log.clear();
    c->SetOnDblClick({[&](QObject *) { log << "dbl"; }});
    QTest::mouseDClick(c->widget(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(log, QStringList({"dbl", "down0@2,2"}));
}

TEST(Application, FormsClosingAndActivationHook)
{
    TApplication app;
    ASSERT_EQ(Application, &app);
    TForm *main = nullptr;
    int activations = 0;
    app.CreateForm(main);
    EXPECT_EQ(app.MainForm(), main);
    EXPECT_EQ(app.FormCount(), 1);
    EXPECT_EQ(main->Owner(), &app);
    main->SetOnActivate({[&](QObject *) {
        ++activations;
        // Runs once: the handler clears itself.
        main->SetOnActivate({});
    }});
    int appActivations = 0;
    app.SetOnActivate({[&](QObject *s) {
        EXPECT_EQ(s, &app);
        ++appActivations;
    }});
    main->SetBounds(0, 0, 100, 100);
    main->Show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(main->widget(), 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return appActivations == 1; }, 5000));
    EXPECT_TRUE(app.Active());
    main->Hide();
    main->Show();
    QTest::qWait(50);
    EXPECT_EQ(activations, 1);
    TCloseAction seen = caFree;
    main->SetOnClose({[&](QObject *, TCloseAction &a) {
        seen = a;
        a = caNone;
    }});
    main->Close();
    EXPECT_EQ(seen, caHide);
    EXPECT_TRUE(main->widget()->isVisible());
    EXPECT_FALSE(app.Terminated());
    main->SetOnClose({});
    main->Close();
    EXPECT_TRUE(app.Terminated());
}

namespace {

// A hint window that records what it was asked to show.
class RecordingHint : public THintWindow {
public:
    static inline QStringList shown;
    void ActivateHint(const QPoint &, const QString &hint) override
    {
        shown << hint;
        m_up = true;
    }
    void ReleaseHint() override { m_up = false; }
    bool isShowing() const override { return m_up; }

private:
    bool m_up = false;
};

} // namespace

TEST(Application, HintsGoToTheWindowInForceAndHideAfterThePause)
{
    TApplication app;
    app.SetHintHidePause(30);
    TForm form;
    form.SetBounds(0, 0, 200, 100);
    auto *shown = new TControl(&form);
    shown->SetParent(&form);
    shown->SetBounds(0, 0, 50, 50);
    shown->SetHint("Visit Zel web site...");
    shown->SetShowHint(true);
    auto *silent = new TControl(&form);
    silent->SetParent(&form);
    silent->SetBounds(60, 0, 50, 50);
    silent->SetHint("never shown");
    // A plain widget inside a control uses the control's hint.
    auto *inner = new QWidget(shown->widget());
    form.Show();
    auto hover = [](QWidget *w) {
        QHelpEvent e(QEvent::ToolTip, QPoint(1, 1), w->mapToGlobal(QPoint(1, 1)));
        QCoreApplication::sendEvent(w, &e);
    };
    hover(shown->widget());
    EXPECT_TRUE(qobject_cast<TPlainHintWindow *>(app.hintWindow()));
    EXPECT_TRUE(app.hintWindow()->isShowing());
    EXPECT_EQ(static_cast<TPlainHintWindow *>(app.hintWindow())->text(), "Visit Zel web site...");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app.hintWindow()->isShowing(); }, 5000));
    // The provider created last is in force.
    app.SetHintWindowClass([] { return new RecordingHint; });
    RecordingHint::shown.clear();
    hover(silent->widget());
    hover(inner);
    app.SetShowHint(false);
    hover(shown->widget());
    EXPECT_EQ(RecordingHint::shown, QStringList({"Visit Zel web site..."}));
}

TEST(Control, AlignedControlsStackFromTheirEdges)
{
    // The main window's bars and pictures, in creation order, at the places
    // they were designed at; aligning must keep them there.
    struct Row {
        const char *name;
        TAlign align;
        QRect designed;
    };
    const Row rows[] = {
        {"Img_Background", alClient, QRect(0, 49, 631, 361)},
        {"Image3", alBottom, QRect(0, 410, 631, 119)},
        {"Pnl_TOP", alTop, QRect(0, 0, 631, 49)},
        {"AdvSmoothPanel1", alBottom, QRect(0, 529, 631, 31)},
    };
    TForm form;
    form.BeginLoading();
    form.SetBounds(0, 0, 631, 560);
    QList<TControl *> made;
    for (const Row &r : rows) {
        auto *c = new TControl(&form);
        c->SetName(r.name);
        c->SetBounds(r.designed.x(), r.designed.y(), r.designed.width(), r.designed.height());
        c->SetAlign(r.align);
        c->SetParent(&form);
        made << c;
    }
    form.AfterConstruction();
    for (int i = 0; i < made.size(); ++i)
        EXPECT_EQ(made[i]->BoundsRect(), rows[i].designed) << rows[i].name;
    // A taller form stretches the client control and moves the bottom ones.
    form.SetHeight(600);
    EXPECT_EQ(made[0]->BoundsRect(), QRect(0, 49, 631, 401));
    EXPECT_EQ(made[1]->BoundsRect(), QRect(0, 450, 631, 119));
    EXPECT_EQ(made[3]->BoundsRect(), QRect(0, 569, 631, 31));
}
