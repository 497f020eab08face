#include "launcher/formmain.h"

#include "framework/application.h"
#include "framework/controls/balloonhint.h"
#include "framework/controls/glowbutton.h"
#include "framework/controls/hotspot.h"
#include "framework/controls/htmlhint.h"
#include "framework/controls/picture.h"
#include "framework/imagelist.h"
#include "framework/controls/smoothdock.h"
#include "framework/controls/smoothpanel.h"
#include "launcher/localiser1_p.h"
#include "launcher/starteritem.h"
#include "launcher/uifont.h"
#include "launcher/webhost.h"
#include "localisation/localiser.h"
#include "platform/windows.h"
#include "update/trayupdater.h"

#include <QApplication>
#include <QGuiApplication>
#include <QBitmap>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QThread>
#include <QWindow>

#include <cmath>
#include <utility>

namespace zel::launcher {

using namespace zel::framework;

TForm_Main *Form_Main = nullptr;

namespace {
/// The tile picture names, in the order of both picture lists: the 26 of
/// the window definition, then a download picture for each task that it
/// leaves without one, so that a task not yet installed still shows its
/// own picture (pale, with a download badge) rather than bare text.
// clang-format off
const char *const kPictureNames[] = {
    "IMG_START_CREATEDATA",  "IMG_START_MULTISESSION", "IMG_START_SCHEDULER",   "IMG_START_CREATEISO",
    "IMG_START_BURNISO",     "IMG_START_COPYBLURAY",   "IMG_START_COPYDVD",     "IMG_START_CREATEDVD",
    "IMG_START_CREATEAUDIO", "IMG_START_COPYAUDIO",    "IMG_START_CREATEBLURAY", "IMG_START_CREATEMP3",
    "IMG_DOWNLOAD_PLAYAUDIO", "IMG_START_PLAYAUDIO",   "IMG_DOWNLOAD_PROBEWISE", "IMG_START_PROBEWISE",
    "IMG_DOWNLOAD_SLIDECRAFT", "IMG_START_SLIDECRAFT", "IMG_DOWNLOAD_REELSHIFT", "IMG_START_REELSHIFT",
    "IMG_START_LAYERKIT",    "IMG_START_WIPEWELL",     "IMG_START_TUNER",       "IMG_START_CLIPKEEP",
    "IMG_DOWNLOAD_DISCTRANS", "IMG_START_DISCTRANS",
    "IMG_DOWNLOAD_CREATEDATA", "IMG_DOWNLOAD_MULTISESSION", "IMG_DOWNLOAD_SCHEDULER", "IMG_DOWNLOAD_CREATEISO",
    "IMG_DOWNLOAD_BURNISO",    "IMG_DOWNLOAD_COPYBLURAY",   "IMG_DOWNLOAD_COPYDVD",   "IMG_DOWNLOAD_CREATEDVD",
    "IMG_DOWNLOAD_CREATEAUDIO", "IMG_DOWNLOAD_COPYAUDIO",   "IMG_DOWNLOAD_CREATEBLURAY", "IMG_DOWNLOAD_CREATEMP3",
    "IMG_DOWNLOAD_LAYERKIT",   "IMG_DOWNLOAD_WIPEWELL",     "IMG_DOWNLOAD_TUNER",     "IMG_DOWNLOAD_CLIPKEEP",
};
// clang-format on

struct DockRow {
    const char *picture;
    const char *caption;
    const char *hint;
};
const DockRow kDockItems[] = {
    {"dock_data", "Data", "<B>Data :</B> Burn files for backup or to take them with you"},
    {"dock_video", "Video", "<B>Video :</B> Burn video files for backup or to take them with you"},
    {"dock_music", "Music", "<B>Music :</B> Burn music files for backup or to take them with you"},
    {"dock_tools", "Tools", ""},
    {"dock_extras", "Extras", ""},
};

// The names a screen reader reads for the window's parts that show no text
// of their own; they follow the language like every text shown from code.
const char *const kTitleBarName = "Title bar";
const char *const kBottomBarName = "Bottom bar";
const char *const kDockName = "Categories";

Qt::MouseButton qtButton(TMouseButton button)
{
    return button == mbRight ? Qt::RightButton : button == mbMiddle ? Qt::MiddleButton : Qt::LeftButton;
}

TPicture asset(const QString &name)
{
    return TPicture(QStringLiteral(":/images/") + name + QStringLiteral(".svg"));
}

/// The fill of both bars: a grey mirror gradient in a 2 px black border.
TGradientFill barFill(PanelCorners corners)
{
    TGradientFill fill;
    fill.Color = RGB(183, 183, 183);
    fill.ColorTo = RGB(136, 136, 136);
    fill.ColorMirror = RGB(133, 133, 133);
    fill.ColorMirrorTo = RGB(70, 70, 70);
    fill.BorderColor = clBlack;
    fill.BorderWidth = 2;
    fill.Rounding = 8;
    fill.RoundCorners = corners;
    return fill;
}

/// Sees every event of the program before the application object's own
/// filter does (filters installed later run first): key presses for the
/// keyboard use of the dock and the tiles, and hint requests, which the
/// window answers for its bare background before any hint is shown.
class AppEventRouter : public QObject
{
public:
    AppEventRouter(QObject *parent, std::function<bool(QObject *, QEvent *)> handler)
        : QObject(parent), m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override { return m_handler(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> m_handler;
};
} // namespace

TForm_Main::TForm_Main(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form_Main"));
    Form_Main = this;
    SetBorderStyle(FormBorder::None);
    SetPosition(FormPosition::ScreenCenter);
    SetCaption(QStringLiteral("Discwright starter"));
    SetColor(kKeyColour);
    provideUiFont();
    Font()->SetName(QString::fromLatin1(kUiFontFamily));
    Font()->SetHeight(-11);
    widget()->setFixedSize(kWidth, kHeight);
    widget()->setWindowIcon(QIcon(QStringLiteral(":/images/program_icon.svg")));
    createComponents();
    // Nothing inside the window has the focus at first, so no control looks
    // focused before a key asks for one: Tab then reaches the first control,
    // an arrow the dock.
    widget()->setFocus(Qt::OtherFocusReason);
    SetOnCreate({[this](QObject *s) { FormCreate(s); }});
    SetOnActivate({[this](QObject *s) { FormActivate(s); }});
    SetOnClose({[this](QObject *s, TCloseAction &a) { FormClose(s, a); }});
    m_appEventRouter = new AppEventRouter(this, [this](QObject *w, QEvent *e) { return routeAppEvent(w, e); });
    qApp->installEventFilter(m_appEventRouter);
}

TForm_Main::~TForm_Main()
{
    // The base classes destroy the tiles and controls after this body has
    // run; their widgets' last events must not reach this window any more.
    delete m_appEventRouter;
    if (Form_Main == this)
        Form_Main = nullptr;
}

void TForm_Main::createComponents()
{
    Img_Background = new TImage(this);
    Img_Background->SetName(QStringLiteral("Img_Background"));
    Img_Background->SetParent(this);
    Img_Background->SetBounds(0, 49, 631, 361);
    Img_Background->SetPicture(asset(QStringLiteral("background")));
    Img_Background->SetStretch(true);
    Img_Background->SetHint(QStringLiteral("Visit Zel web site..."));
    Img_Background->SetShowHint(true);
    Img_Background->SetOnClick({[this](QObject *s) { Img_BackgroundClick(s); }});
    Img_Background->widget()->installEventFilter(this);

    Image3 = new TImage(this);
    Image3->SetName(QStringLiteral("Image3"));
    Image3->SetParent(this);
    Image3->SetBounds(0, 410, 631, 119);
    Image3->SetPicture(asset(QStringLiteral("bottom")));
    Image3->SetStretch(true);
    Image3->widget()->installEventFilter(this);

    const TMouseEvent moveHandler{
        [this](QObject *s, TMouseButton b, TShiftState sh, int x, int y) { Pnl_TOPMouseDown(s, b, sh, x, y); }};
    Pnl_TOP = new TSmoothPanel(this);
    Pnl_TOP->SetName(QStringLiteral("Pnl_TOP"));
    Pnl_TOP->SetParent(this);
    Pnl_TOP->SetBounds(0, 0, 631, 49);
    Pnl_TOP->SetFill(barFill(PanelCorners::Top));
    Pnl_TOP->SetOnMouseDown(moveHandler);

    AdvReflectionImage17 = new TPictureButton(this);
    AdvReflectionImage17->SetName(QStringLiteral("AdvReflectionImage17"));
    AdvReflectionImage17->SetParent(Pnl_TOP);
    AdvReflectionImage17->SetBounds(601, 6, 23, 23);
    AdvReflectionImage17->SetAutoSize(true);
    AdvReflectionImage17->SetPicture(asset(QStringLiteral("close")));
    AdvReflectionImage17->SetReflection(false);
    AdvReflectionImage17->SetCursor(crHandPoint);
    AdvReflectionImage17->SetHint(QStringLiteral("Close Discwright starter"));
    AdvReflectionImage17->SetShowHint(true);
    AdvReflectionImage17->SetOnClick({[this](QObject *s) { AdvReflectionImage17Click(s); }});

    Image1 = new TImage(this);
    Image1->SetName(QStringLiteral("Image1"));
    Image1->SetParent(Pnl_TOP);
    Image1->SetBounds(11, 6, 194, 41);
    Image1->SetPicture(asset(QStringLiteral("title")));
    Image1->SetOnMouseDown(
        {[this](QObject *s, TMouseButton b, TShiftState sh, int x, int y) { Image1MouseDown(s, b, sh, x, y); }});
    Image1->widget()->setAccessibleName(QStringLiteral("Discwright"));

    AdvSmoothPanel1 = new TSmoothPanel(this);
    AdvSmoothPanel1->SetName(QStringLiteral("AdvSmoothPanel1"));
    AdvSmoothPanel1->SetParent(this);
    AdvSmoothPanel1->SetBounds(0, 529, 631, 31);
    AdvSmoothPanel1->SetFill(barFill(PanelCorners::Bottom));
    AdvSmoothPanel1->SetOnMouseDown(moveHandler);

    createWebSiteSpot();
    createDock();
    nameAccessibleParts();

    HTMLHint1 = new THtmlHint(this);
    HTMLHint1->SetName(QStringLiteral("HTMLHint1"));
    HTMLHint1->Color = clWhite;
    HTMLHint1->ColorTo = clSilver;
    HTMLHint1->URLColor = clBlack;
    HTMLHint1->Margin = 0;
    HTMLHint1->MaxWidth = 0;
    HTMLHint1->Ellipsis = false;

    MainImageList = new TPngImageList(this);
    MainImageList->SetName(QStringLiteral("MainImageList"));

    JvBalloonHint1 = new TBalloonHint(this);
    JvBalloonHint1->SetName(QStringLiteral("JvBalloonHint1"));
    JvBalloonHint1->SetDefaultBalloonPosition(bpLeftUp);
    JvBalloonHint1->SetMaxWidth(400);
    JvBalloonHint1->SetOptions(boPlaySound);
    JvBalloonHint1->SetSound(QStringLiteral(":/sounds/WAV_BALLOON.wav"));

    HotImageList = new TPngImageList(this);
    HotImageList->SetName(QStringLiteral("HotImageList"));
    loadPictureLists();

    // The tray update checker, then the localiser, as the window
    // definition reads them. The tray updater starts no check by itself.
    ZelTrayUpdater1 = new update::TZelTrayUpdater(this);
    // Loaded as a streamed component is: its set-up runs when the window
    // ends loading.
    ZelTrayUpdater1->BeginLoading();
    ZelTrayUpdater1->SetName(QStringLiteral("ZelTrayUpdater1"));
    ZelTrayUpdater1->SetCheckOriginal(true);
    ZelTrayUpdater1->SetLicenseKey(QStringLiteral("FREEWARE"));
    Localiser1 = new localisation::TLocaliser(this);
    Localiser1->SetName(QStringLiteral("Localiser1"));
    Localiser1->BeginLoading();
    QStringList dockTexts;
    for (const DockRow &row : kDockItems)
        dockTexts << QString::fromUtf8(row.caption) << QString::fromUtf8(row.hint);
    dockTexts.removeAll(QString());
    for (const char *name : {kTitleBarName, kBottomBarName, kDockName})
        dockTexts << QString::fromUtf8(name);
    defineLocaliser1(Localiser1, dockTexts);
    Localiser1->OnLocaleFileChanged = [this](localisation::TLocaliser *, localisation::TLocale_file *) {
        Localiser1LocaleFileChanged();
    };
    Localiser1->EndLoading();
}

void TForm_Main::Localiser1LocaleFileChanged()
{
    // The texts shown from code follow the language: the dock's and the
    // catalogue's (the tiles take theirs when they are laid out).
    QList<TSmoothDockItem> &items = IL_Main->Items();
    for (qsizetype i = 0; i < items.size() && i < qsizetype(std::size(kDockItems)); ++i) {
        items[i].Caption = localisation::in_code_lookup(QString::fromUtf8(kDockItems[i].caption));
        items[i].Hint = localisation::in_code_lookup(QString::fromUtf8(kDockItems[i].hint));
    }
    IL_Main->Invalidate();
    nameAccessibleParts();
    WebSiteSpot->SetHint(Img_Background->Hint());
    if (StarterGroups)
        StarterGroups->UpdateTranslation();
}

void TForm_Main::nameAccessibleParts()
{
    const auto name = [](TControl *c, const char *text) {
        c->widget()->setAccessibleName(localisation::in_code_lookup(QString::fromUtf8(text)));
    };
    name(Pnl_TOP, kTitleBarName);
    name(AdvSmoothPanel1, kBottomBarName);
    name(IL_Main, kDockName);
}

void TForm_Main::createWebSiteSpot()
{
    // The background's hot spot as a button of its own for the keyboard and
    // screen readers, named by the background's hint. The mouse passes
    // through it to the background, whose hit test decides as before.
    WebSiteSpot = new THotSpot(this);
    WebSiteSpot->SetParent(this);
    WebSiteSpot->SetBounds(Img_Background->Left() + Img_Background->Width() - 60, Img_Background->Top(), 61, 49);
    WebSiteSpot->SetHint(Img_Background->Hint());
    WebSiteSpot->SetOnClick({[this](QObject *s) { Img_BackgroundClick(s); }});
}

void TForm_Main::createDock()
{
    IL_Main = new TSmoothDock(this);
    IL_Main->SetName(QStringLiteral("IL_Main"));
    IL_Main->SetParent(this);
    IL_Main->SetBounds(5, 397, 634, 129);
    IL_Main->SetCursor(crHandPoint);
    IL_Main->AnimationFactor = 4;
    IL_Main->ItemWidth = 66;
    IL_Main->MaximumSize = 100;
    IL_Main->Spacing = 46;
    IL_Main->ImageOffset = 38;
    IL_Main->ReflectionSize = 40;
    IL_Main->ReflectionStart = 160;
    IL_Main->SelectionSize = 120;
    IL_Main->SelectionOffset = 20;
    IL_Main->SelectionImage = asset(QStringLiteral("dock_selection"));
    IL_Main->Font()->SetName(QStringLiteral("Tahoma"));
    IL_Main->Font()->SetHeight(-13);
    IL_Main->Font()->SetStyle(fsBold);
    IL_Main->Font()->SetQuality(fqClearTypeNatural);
    for (const DockRow &row : kDockItems) {
        TSmoothDockItem item;
        item.Image = asset(QString::fromLatin1(row.picture));
        item.Caption = QString::fromUtf8(row.caption);
        item.Hint = QString::fromUtf8(row.hint);
        item.Tag = 0;
        IL_Main->AddItem(item);
    }
    IL_Main->SetItemIndex(0);
    IL_Main->SetShowHint(true);
    IL_Main->OnItemClick = [this](QObject *s, int i) { IL_MainItemClick(s, i); };
    IL_Main->OnItemStartDrag = [this](QObject *s, int i, bool &allow) { IL_MainItemStartDrag(s, i, allow); };
}

void TForm_Main::loadPictureLists()
{
    for (TPngImageList *list : {MainImageList, HotImageList}) {
        list->SetWidth(70);
        list->SetHeight(70);
    }
    for (const char *name : kPictureNames) {
        const QString n = QString::fromLatin1(name);
        MainImageList->Add(n, asset(n));
        HotImageList->Add(n, asset(n + QStringLiteral("_HOT")));
    }
}

void TForm_Main::FormCreate(QObject *)
{
    // The dock is a child widget here, never a top-most window of its own,
    // so nothing needs recomputing; the see-through key is set up instead.
    applyColourKey();
}

void TForm_Main::activateOnce()
{
    if (m_activations == 0)
        FormActivate(this);
}

void TForm_Main::FormActivate(QObject *)
{
    SetOnActivate({});
    if (m_activations++ > 0)
        return;
    FadeIn();
    if (StarterGroups)
        StarterGroups->PutStartAppTableToComp(this, MainImageList, HotImageList, Sg_Data, JvBalloonHint1);
    // The dock may have taken a click during the fade-in, which showed no
    // tiles for it: it shows what is on screen.
    IL_Main->SetItemIndex(Sg_Data);
}

void TForm_Main::FormClose(QObject *, TCloseAction &)
{
    if (JvBalloonHint1)
        JvBalloonHint1->CancelHint();
    // A window that was never shown (a desktop action runs its task without
    // it) closes without appearing for its fade-out.
    if (m_activations > 0 || widget()->isVisible())
        FadeOut();
}

void TForm_Main::IL_MainItemClick(QObject *, int ItemIndex)
{
    // Fades handle pending events. A category swap then would lay out tiles
    // in the middle of the fade-in, or destroy, during the fade-out, the
    // tile whose click is closing the window while that click still runs.
    if (m_fading)
        return;
    if (StarterGroups && ItemIndex >= 0 && ItemIndex < Sg_All)
        StarterGroups->PutStartAppTableToComp(this, MainImageList, HotImageList, E_StarterGroup(ItemIndex),
                                              JvBalloonHint1);
}

void TForm_Main::IL_MainItemStartDrag(QObject *, int, bool &Allow)
{
    Allow = false;
}

void TForm_Main::Pnl_TOPMouseDown(QObject *, TMouseButton Button, TShiftState, int, int)
{
    armMove(qtButton(Button));
}

void TForm_Main::Image1MouseDown(QObject *, TMouseButton Button, TShiftState, int, int)
{
    armMove(qtButton(Button));
}

void TForm_Main::AdvReflectionImage17Click(QObject *)
{
    Close();
}

void TForm_Main::Img_BackgroundClick(QObject *)
{
    openAddress(homePageAddress());
}

void TForm_Main::setOpacity(int alpha)
{
    // The offscreen platform (screenshots, tests) has no window opacity.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    widget()->setWindowOpacity(alpha / 255.0);
    platform::flushWindowSystem();
}

bool TForm_Main::opacityShows() const
{
    return QGuiApplication::platformName() != QLatin1String("offscreen") && platform::compositingManagerRunning();
}

void TForm_Main::FadeIn()
{
    const QScopedValueRollback fading(m_fading, true);
    if (!opacityShows()) {
        // Without a compositing manager the window's opacity is not seen:
        // a fade would only leave it empty for half a second.
        setOpacity(255);
        Show();
        if (Application)
            Application->ProcessMessages();
        return;
    }
    setOpacity(0);
    Show();
    for (int v = 0; v <= 255; ++v) {
        QThread::msleep(fadeStepMs);
        setOpacity(v);
        if (Application)
            Application->ProcessMessages();
    }
}

void TForm_Main::FadeOut()
{
    const QScopedValueRollback fading(m_fading, true);
    SetVisible(true);
    setOpacity(255);
    if (!opacityShows()) {
        if (Application)
            Application->ProcessMessages();
        return;
    }
    for (int v = 255; v >= 0; --v) {
        QThread::msleep(fadeStepMs);
        setOpacity(v);
        if (Application)
            Application->ProcessMessages();
    }
}

void TForm_Main::armMove(Qt::MouseButton button)
{
    m_armedButton = button;
    m_pressPos = QCursor::pos();
}

void TForm_Main::followArmedMove(QObject *watched, QEvent *event)
{
    // The window's own events are enough: every mouse event of its widgets
    // reaches it first.
    if (m_armedButton == Qt::NoButton || watched != widget()->windowHandle())
        return;
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == m_armedButton) {
        m_armedButton = Qt::NoButton;
    } else if (event->type() == QEvent::MouseMove) {
        const auto *me = static_cast<QMouseEvent *>(event);
        if (!(me->buttons() & m_armedButton)) {
            m_armedButton = Qt::NoButton;
        } else if ((me->globalPosition().toPoint() - m_pressPos).manhattanLength() >=
                   QApplication::startDragDistance()) {
            const Qt::MouseButton button = m_armedButton;
            m_armedButton = Qt::NoButton;
            startMove(button);
        }
    }
}

void TForm_Main::startMove(Qt::MouseButton button)
{
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    // The window catches up with the way the pointer went before the move
    // started, so that it stays where it was grabbed.
    widget()->move(widget()->pos() + QCursor::pos() - m_pressPos);
    if (button != Qt::LeftButton) {
        m_dragButton = button;
        m_dragOffset = QCursor::pos() - widget()->pos();
        widget()->grabMouse();
        return;
    }
    // The mouse goes to the window manager's own move loop, as when a title
    // bar is dragged.
    if (QWindow *window = widget()->windowHandle())
        window->startSystemMove();
}

bool TForm_Main::inHotSpot(const QPoint &p) const
{
    const int w = Img_Background->Width();
    return p.x() >= w - 60 && p.x() <= w && p.y() >= 0 && p.y() <= 48;
}

bool TForm_Main::hitTestClient(const QPoint &globalPos) const
{
    return inHotSpot(Img_Background->widget()->mapFromGlobal(globalPos));
}

QImage TForm_Main::renderKeyed()
{
    QImage image = widget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb key = ColorToQColor(kKeyColour).rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
        }
    }
    return image;
}

void TForm_Main::applyColourKey()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    const QImage image = widget()->grab().toImage();
    const QImage mask = image.createMaskFromColor(ColorToQColor(kKeyColour).rgb(), Qt::MaskInColor);
    widget()->setMask(QRegion(QBitmap::fromImage(mask)));
}

bool TForm_Main::eventFilter(QObject *watched, QEvent *event)
{
    if (m_dragButton != Qt::NoButton && watched == widget()) {
        if (event->type() == QEvent::MouseMove) {
            widget()->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == m_dragButton) {
            m_dragButton = Qt::NoButton;
            widget()->releaseMouse();
            return true;
        }
    }
    if (!isBare(watched))
        return TForm::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (hitTestClient(me->globalPosition().toPoint()))
            break;
        // Outside the hot spot the bare window acts as a caption: a left
        // press drags it and the pictures never see the click.
        if (me->button() == Qt::LeftButton)
            armMove(Qt::LeftButton);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!hitTestClient(static_cast<QMouseEvent *>(event)->globalPosition().toPoint()))
            return true;
        break;
    case QEvent::MouseMove: {
        auto *w = static_cast<QWidget *>(watched);
        const bool hot = hitTestClient(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        if (hot) {
            w->setCursor(Qt::PointingHandCursor);
        } else {
            w->unsetCursor();
            // Out of the hot spot the background's hint goes at once.
            if (Application)
                Application->CancelHint();
        }
        break;
    }
    default:
        break;
    }
    return TForm::eventFilter(watched, event);
}

bool TForm_Main::isBare(const QObject *watched) const
{
    return Img_Background && Image3 &&
           (watched == Img_Background->widget() || watched == Image3->widget() || watched == widget());
}

bool TForm_Main::routeAppEvent(QObject *watched, QEvent *event)
{
    followArmedMove(watched, event);
    keepFocusOverWait(watched, event);
    if (event->type() == QEvent::KeyPress)
        return handleKey(watched, static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::ToolTip && isBare(watched) &&
        !hitTestClient(static_cast<QHelpEvent *>(event)->globalPos())) {
        // A caption area shows no hint; only the hot spot shows the
        // background's.
        if (Application)
            Application->CancelHint();
        return true;
    }
    return false;
}

void TForm_Main::keepFocusOverWait(QObject *watched, QEvent *event)
{
    // A disabled window loses its focus widget; while a tile waits for its
    // program, that would leave the keyboard nowhere once the window is
    // enabled again. The control is handed its focus back as a window
    // hands it back on activation (no balloon, no sound).
    if (event->type() == QEvent::FocusOut && !widget()->isEnabled()) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w != widget() && w->window() == widget())
            m_focusOverWait = w;
    } else if (event->type() == QEvent::EnabledChange && watched == widget() && widget()->isEnabled()) {
        const QPointer<QWidget> w = std::exchange(m_focusOverWait, nullptr);
        if (w && w->isVisible() && w->isEnabled())
            w->setFocus(Qt::ActiveWindowFocusReason);
    }
}

namespace {
/// The candidate nearest to `from` (window coordinates) in the direction of
/// an arrow key, or null when none lies that way. A candidate within 45
/// degrees of the way beats any other; among those alike, a step sideways
/// costs three times a step along the way, so that a tile in the same row
/// or column wins over a nearer one off it.
QWidget *nearestInDirection(const QList<QWidget *> &candidates, const QPointF &from, int key)
{
    const QPointF way = key == Qt::Key_Left    ? QPointF(-1, 0)
                        : key == Qt::Key_Right ? QPointF(1, 0)
                        : key == Qt::Key_Up    ? QPointF(0, -1)
                                               : QPointF(0, 1);
    QWidget *best = nullptr;
    bool bestInCone = false;
    qreal bestCost = 0;
    for (QWidget *c : candidates) {
        const QPointF d = QRectF(c->geometry()).center() - from;
        const qreal along = d.x() * way.x() + d.y() * way.y();
        const qreal across = std::abs(d.x() * way.y() - d.y() * way.x());
        if (along < 1)
            continue;
        const bool inCone = across <= along;
        const qreal cost = along + 3 * across;
        if (!best || (inCone && !bestInCone) || (inCone == bestInCone && cost < bestCost)) {
            best = c;
            bestInCone = inCone;
            bestCost = cost;
        }
    }
    return best;
}
} // namespace

bool TForm_Main::handleKey(QObject *watched, QKeyEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w->window() != widget())
        return false;
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (!arrow || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    QList<QWidget *> tiles;
    for (TComponent *c : components()) {
        if (auto *tile = qobject_cast<TGlowButton *>(c); tile && tile->widget() && tile->Visible())
            tiles.append(tile->widget());
    }
    QWidget *dock = IL_Main->widget();
    const auto focus = [](QWidget *target) {
        if (target)
            target->setFocus(Qt::TabFocusReason);
        return true;
    };
    if (w == dock) {
        // Left and Right are the dock's own; Up goes to the nearest tile
        // above the item under the keyboard cursor.
        if (key != Qt::Key_Up)
            return key == Qt::Key_Down;
        const int item = IL_Main->FocusedIndex() >= 0 ? IL_Main->FocusedIndex() : qMax(0, IL_Main->ItemIndex());
        const QPointF from = dock->mapTo(widget(), IL_Main->itemRect(item).center().toPoint());
        return focus(nearestInDirection(tiles, from, key));
    }
    if (w == widget()) {
        // Nothing focused yet: the first arrow goes to the dock.
        return focus(dock);
    }
    // From a tile, or from the controls of the top right (close button, web
    // site spot): arrows go by what the screen shows, and Down where no tile
    // lies below reaches the dock.
    const QPointF from = QRectF(QRect(w->mapTo(widget(), QPoint(0, 0)), w->size())).center();
    tiles.removeOne(w);
    if (QWidget *next = nearestInDirection(tiles, from, key))
        return focus(next);
    return focus(key == Qt::Key_Down ? dock : nullptr);
}

} // namespace zel::launcher
