#pragma once

#include "framework/control.h"
#include "framework/controls/picture.h"
#include "framework/controls/smoothpanel.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace zel::framework {

/// One item of a dock: picture, caption, hint and a free tag.
struct TSmoothDockItem
{
    TPicture Image;
    QString Caption;
    QString Hint;
    int Tag = 0;
};

/// "procedure(Sender, ItemIndex)" for a clicked dock item.
using TDockItemEvent = std::function<void(QObject *Sender, int ItemIndex)>;
/// "procedure(Sender, ItemIndex, var Allow)": whether an item may be dragged.
using TDockItemDragEvent = std::function<void(QObject *Sender, int ItemIndex, bool &Allow)>;

/// A magnifying icon dock. Items sit in a row at a fixed distance; under the
/// mouse the pictures grow smoothly from ItemWidth up to MaximumSize, the
/// nearest the most, and each shows a mirrored reflection below it that fades
/// out before the dock's bottom edge. The selected item carries a soft
/// selection light and its caption box; the others show their caption as
/// plain text. Clicking an item selects it, reports it and makes it jump:
/// it rises by up to JumpMargin and settles again, drawn above the dock's
/// top edge where it has to. Keyboard (when focused): Left/Right move,
/// Enter/Space click.
class TSmoothDock : public TControl
{
    Q_OBJECT
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)

public:
    explicit TSmoothDock(TComponent *AOwner = nullptr);
    ~TSmoothDock() override;

    /// Items in order; change them before the dock is shown.
    QList<TSmoothDockItem> &Items() { return m_items; }
    const QList<TSmoothDockItem> &Items() const { return m_items; }
    void AddItem(const TSmoothDockItem &item);

    /// Selected item (-1: none).
    int ItemIndex() const { return m_selected; }
    void SetItemIndex(int index);
    /// Item under the keyboard cursor (the selected item until keys move it).
    int FocusedIndex() const { return m_focused; }

    /// Layout and look, in pixels at the dock's own scale.
    int ItemWidth = 66;        ///< picture size at rest
    int MaximumSize = 100;     ///< picture size right under the mouse
    int Spacing = 46;          ///< gap between two pictures at rest
    int ImageOffset = 38;      ///< top of a picture at rest
    int AnimationFactor = 4;   ///< larger is slower: each step covers 1/factor of the way
    int JumpMargin = 20;       ///< how far a clicked item rises before it settles
    int ReflectionSize = 40;   ///< height of the reflection
    int ReflectionStart = 160; ///< opacity (0 to 255) where the reflection starts
    int SelectionSize = 120;
    int SelectionOffset = 20;
    int CaptionShadowOffset = 4; ///< offset of the selected caption box's shadow
    TPicture SelectionImage;
    TGradientFill CaptionFill;
    bool ShowFocus = false; ///< draw a focus frame around the keyboard cursor
    TDockItemEvent OnItemClick;
    TDockItemDragEvent OnItemStartDrag;

    /// Current picture size of item i (animated) and its picture rectangle
    /// (lifted while the item jumps).
    qreal itemSize(int index) const;
    QRectF itemRect(int index) const;
    /// How far item i is lifted by its jump now (0 when it does not jump).
    qreal jumpLift(int index) const;
    /// The item whose picture holds point p (widget coordinates), or -1.
    int itemAt(const QPointF &p) const;
    /// Runs the click path of item i as a mouse click would.
    void clickItem(int index);

    void paint(class QPainter &painter);

protected:
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseLeave() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qreal centreX(int index) const;
    qreal targetSize(int index) const;
    void step();
    void startJump(int index);
    void placeOverhang();
    void updateHint();

    QList<TSmoothDockItem> m_items;
    QList<qreal> m_sizes;
    int m_selected = -1;
    int m_focused = -1;
    // The keyboard cursor while the window is inactive, taken up again
    // when the focus comes back with the window.
    int m_resumeFocused = -1;
    int m_pressed = -1;
    bool m_dragAsked = false;
    QPointF m_pressPos;
    qreal m_mouseX = -1;
    QTimer m_timer;
    // The jumping item and how many animation steps of its jump have run.
    int m_jumpItem = -1;
    int m_jumpStep = 0;
    // A sibling above the dock's top edge, shown during a jump, in which the
    // dock paints the part of a lifted picture that leaves its own area.
    QPointer<QWidget> m_overhang;
};

} // namespace zel::framework
