#pragma once

#include "framework/control.h"
#include "framework/imagelist.h"

#include <QPointer>

namespace zel::framework {

/// Where a glow button puts its picture relative to the caption.
enum TButtonLayout { blGlyphLeft, blGlyphTop, blGlyphTopAdjusted, blGlyphRight, blGlyphBottom };
/// The focus frame a window definition asks of a glow button (none, a
/// border, the hot look). It is kept as set, but the button shows one and
/// the same focus mark for every type, so that no focused button looks
/// unfocused.
enum TFocusType { ftNone, ftBorder, ftHot };

/// A flat button with a picture and a caption, in the picture-over-caption
/// layout of the launcher's tiles. Under the mouse (and while it has the
/// keyboard focus) it shows the picture of the same position from
/// HotImages, and paints its hot gradient where the hot colours are set
/// (clNone: nothing). While it has the keyboard focus it shows the focus
/// mark; Enter and Space click it then.
class TGlowButton : public TControl
{
    Q_OBJECT
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(zel::framework::TNotifyEvent OnEnter READ OnEnter WRITE SetOnEnter)
    Q_PROPERTY(zel::framework::TNotifyEvent OnExit READ OnExit WRITE SetOnExit)

public:
    explicit TGlowButton(TComponent *AOwner = nullptr);

    TPngImageList *Images() const { return m_images; }
    void SetImages(TPngImageList *list);
    TPngImageList *HotImages() const { return m_hotImages; }
    void SetHotImages(TPngImageList *list);
    /// Position of the picture in Images and HotImages (-1: none).
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value);

    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout value);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value) { m_autoSize = value; }
    TFocusType FocusType() const { return m_focusType; }
    void SetFocusType(TFocusType value) { m_focusType = value; }

    /// The hot gradient (hot, hot-to, mirror hot, mirror hot-to).
    TColor ColorHot = RGB(255, 244, 214);
    TColor ColorHotTo = RGB(255, 222, 150);
    TColor ColorMirrorHot = RGB(255, 214, 120);
    TColor ColorMirrorHotTo = RGB(255, 236, 180);

    /// Whether the mouse is over the button or it has the focus.
    bool isHot() const { return m_hot || m_focused; }

    /// Shows the button, revealing it from its centre outwards over
    /// `durationMs` milliseconds; returns when the animation has ended.
    void AnimateShow(int durationMs);
    /// Hides the button, shrinking it towards its centre, synchronously.
    void AnimateHide(int durationMs);

    /// Focus handlers (keyboard focus in and out).
    TNotifyEvent OnEnter() const { return m_onEnter; }
    void SetOnEnter(const TNotifyEvent &e) { m_onEnter = e; }
    TNotifyEvent OnExit() const { return m_onExit; }
    void SetOnExit(const TNotifyEvent &e) { m_onExit = e; }

    /// The caption as the button breaks it into lines: at the line-break
    /// opportunities of the text that fit its width, in its font.
    QStringList captionLines() const;

    void paint(class QPainter &painter);

protected:
    void MouseEnter() override;
    void MouseLeave() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<TPngImageList> m_images;
    QPointer<TPngImageList> m_hotImages;
    int m_imageIndex = -1;
    TButtonLayout m_layout = blGlyphLeft;
    TFocusType m_focusType = ftBorder;
    bool m_transparent = false;
    bool m_autoSize = false;
    bool m_hot = false;
    bool m_focused = false;
    TNotifyEvent m_onEnter, m_onExit;
};

/// Reveals (show) or hides (hide) a widget from or towards its centre over
/// `durationMs`, painting each step at once and without handling other
/// events, like the platform's centred window animation.
void animateFromCentre(QWidget *widget, int durationMs, bool show);

} // namespace zel::framework
