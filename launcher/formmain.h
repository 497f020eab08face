#pragma once

#include "framework/form.h"

#include <QImage>
#include <QPointer>

namespace zel::framework {
class TImage;
class TPictureButton;
class TSmoothPanel;
class TSmoothDock;
class THtmlHint;
class THotSpot;
class TPngImageList;
class TBalloonHint;
} // namespace zel::framework

namespace zel::localisation {
class TLocaliser;
}

namespace zel::update {
class TZelTrayUpdater;
}

namespace zel::launcher {

/// The launcher's window: a borderless, colour-keyed 631 x 560 picture with
/// a title bar, the background on which the task tiles appear, the category
/// dock and a closing bar. It fades in at its first activation (and shows
/// the "Data" tiles) and fades out when it closes; without a compositing
/// manager, which alone shows a window's opacity, it appears and goes at
/// once. It moves by its bars, its title and the bare background; the top
/// right of the background opens the maker's home page.
class TForm_Main : public framework::TForm
{
    Q_OBJECT

public:
    explicit TForm_Main(framework::TComponent *AOwner = nullptr);
    ~TForm_Main() override;

    /// The colour that is see-through.
    static constexpr framework::TColor kKeyColour = framework::RGB(166, 166, 255);
    static constexpr int kWidth = 631;
    static constexpr int kHeight = 560;

    framework::TImage *Img_Background = nullptr;
    framework::TImage *Image3 = nullptr;
    framework::TSmoothPanel *Pnl_TOP = nullptr;
    framework::TPictureButton *AdvReflectionImage17 = nullptr;
    framework::TImage *Image1 = nullptr;
    framework::TSmoothPanel *AdvSmoothPanel1 = nullptr;
    framework::TSmoothDock *IL_Main = nullptr;
    framework::THtmlHint *HTMLHint1 = nullptr;
    framework::TPngImageList *MainImageList = nullptr;
    framework::TBalloonHint *JvBalloonHint1 = nullptr;
    framework::TPngImageList *HotImageList = nullptr;
    localisation::TLocaliser *Localiser1 = nullptr;
    update::TZelTrayUpdater *ZelTrayUpdater1 = nullptr;
    /// The web-site hot spot of Img_Background as a button for the keyboard
    /// and screen readers (unnamed, so the localiser leaves it alone; it
    /// takes the background's hint as its name).
    framework::THotSpot *WebSiteSpot = nullptr;

    /// Whether a point of Img_Background (its own coordinates) lies in the
    /// web-site hot spot: W - 60 <= x <= W and 0 <= y <= 48.
    bool inHotSpot(const QPoint &backgroundPoint) const;
    /// The hit-test answer for a screen point on the bare window: true for
    /// "client" (the hot spot), false for "caption" (drags the window).
    bool hitTestClient(const QPoint &globalPos) const;

    /// The window as it is drawn, with key-coloured pixels made transparent.
    QImage renderKeyed();
    /// Runs the first-activation work now if it has not run yet (fade-in,
    /// "Data" tiles); for rendering the window without a window manager.
    void activateOnce();
    /// Number of times FormActivate did its work (once at most).
    int activationCount() const { return m_activations; }
    /// Sleep between two fade steps in ms (2; tests may shorten it).
    int fadeStepMs = 2;

private:
    void FormCreate(QObject *Sender);
    void FormActivate(QObject *Sender);
    void FormClose(QObject *Sender, framework::TCloseAction &Action);
    void IL_MainItemClick(QObject *Sender, int ItemIndex);
    void IL_MainItemStartDrag(QObject *Sender, int ItemIndex, bool &Allow);
    void Pnl_TOPMouseDown(QObject *Sender, framework::TMouseButton Button, framework::TShiftState Shift, int X, int Y);
    void Image1MouseDown(QObject *Sender, framework::TMouseButton Button, framework::TShiftState Shift, int X, int Y);
    void AdvReflectionImage17Click(QObject *Sender);
    void Img_BackgroundClick(QObject *Sender);
    void Localiser1LocaleFileChanged();

    void FadeIn();
    void FadeOut();
    void setOpacity(int alpha);
    /// Whether the window's opacity can be seen: a compositing manager runs
    /// (the fades run only then).
    bool opacityShows() const;
    void armMove(Qt::MouseButton button);
    void startMove(Qt::MouseButton button);
    void followArmedMove(QObject *watched, QEvent *event);
    void applyColourKey();
    void createComponents();
    void createWebSiteSpot();
    void createDock();
    void nameAccessibleParts();
    void loadPictureLists();
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool isBare(const QObject *watched) const;
    bool routeAppEvent(QObject *watched, QEvent *event);
    bool handleKey(QObject *watched, class QKeyEvent *event);
    void keepFocusOverWait(QObject *watched, QEvent *event);

    // The program-wide event filter that feeds routeAppEvent; removed first
    // when the window goes, so no event reaches a half-destroyed window.
    QObject *m_appEventRouter = nullptr;
    int m_activations = 0;
    // The control that had the keyboard focus when the window was disabled
    // to wait for a program; it gets the focus back with the window.
    QPointer<QWidget> m_focusOverWait;
    bool m_fading = false;
    // A press on a drag area arms a move, which starts only once the
    // pointer has gone past the drag distance with the button still down:
    // a quick click never starts one (a window manager's move loop that
    // starts after the release has already happened never ends).
    Qt::MouseButton m_armedButton = Qt::NoButton;
    QPoint m_pressPos;
    // A move with another button than the left one, which the window
    // manager's own move loop does not follow: the window tracks the mouse
    // itself until that button is released.
    Qt::MouseButton m_dragButton = Qt::NoButton;
    QPoint m_dragOffset;
};

/// The main window once created.
extern TForm_Main *Form_Main;

} // namespace zel::launcher
