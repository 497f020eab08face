#include "framework/controls/smoothdock.h"

#include "framework/controls/controlwidget_p.h"
#include "framework/controls/smoothdock_p.h"

#include "framework/application.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <utility>

namespace zel::framework {

namespace {
constexpr int kStepMs = 15;
// A jump takes this many animation steps: up and down again in 360 ms.
constexpr int kJumpSteps = 24;
// Rows kept clear of any reflection at the dock's bottom edge, so that a
// reflection never meets what lies below the dock.
constexpr int kReflectionClearance = 3;

/// The picture mirrored below its bottom edge, `height` rows of it, fading
/// from `startAlpha` to nothing at its last row.
QPixmap reflectionOf(const QPixmap &pm, qreal height, int startAlpha)
{
    const qreal dpr = pm.devicePixelRatio();
    QImage img = pm.toImage().mirrored(false, true);
    img = img.copy(0, 0, img.width(), qBound(1, qRound(height * dpr), img.height()));
    QPainter p(&img);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, QColor(0, 0, 0, startAlpha));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(img.rect(), g);
    p.end();
    QPixmap result = QPixmap::fromImage(img);
    result.setDevicePixelRatio(dpr);
    return result;
}

/// Paints, through `paint`, what lies above the dock's top edge; it takes
/// no input, so clicks there reach what is below it.
class DockOverhang : public QWidget
{
public:
    DockOverhang(QWidget *parent, std::function<void(QPainter &)> paint) : QWidget(parent), m_paint(std::move(paint))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_paint(p);
    }

private:
    std::function<void(QPainter &)> m_paint;
};
} // namespace

TSmoothDock::TSmoothDock(TComponent *AOwner)
    : TControl(AOwner, new ControlWidget([this](QPainter &p) { paint(p); }, Qt::TabFocus))
{
    SetCursor(crHandPoint);
    m_timer.setInterval(kStepMs);
    connect(&m_timer, &QTimer::timeout, this, &TSmoothDock::step);
    CaptionFill.Color = RGB(255, 255, 255);
    CaptionFill.ColorTo = RGB(212, 212, 212);
    CaptionFill.ColorMirror = clSilver;
    CaptionFill.ColorMirrorTo = clWhite;
    CaptionFill.BorderColor = clBlack;
    CaptionFill.BorderWidth = 1;
    CaptionFill.Rounding = 2;
    // Its interface first: naming the widget may create one.
    static_cast<ControlWidget *>(widget())->setAccessibleInterface(
        [](ControlWidget *w) { return newSmoothDockAccessible(w); });
    widget()->setAccessibleName(QStringLiteral("Categories"));
}

TSmoothDock::~TSmoothDock()
{
    // The overhang paints through this dock; it may outlive it otherwise.
    delete m_overhang;
}

void TSmoothDock::AddItem(const TSmoothDockItem &item)
{
    m_items.append(item);
    m_sizes.append(ItemWidth);
    Invalidate();
}

void TSmoothDock::SetItemIndex(int index)
{
    if (index < -1 || index >= m_items.size())
        return;
    const int was = m_selected;
    m_selected = index;
    Invalidate();
    if (was != index) {
        notifyDockItem(widget(), was, QAccessible::StateChanged);
        notifyDockItem(widget(), index, QAccessible::StateChanged);
    }
}

qreal TSmoothDock::centreX(int index) const
{
    const int n = static_cast<int>(m_items.size());
    const qreal total = n * ItemWidth + (n - 1) * Spacing;
    const qreal left = (Width() - total) / 2.0;
    return left + ItemWidth / 2.0 + index * (ItemWidth + Spacing);
}

qreal TSmoothDock::targetSize(int index) const
{
    qreal x = m_mouseX;
    if (x < 0 && m_focused >= 0)
        x = centreX(m_focused);
    if (x < 0)
        return ItemWidth;
    // Items within one and a half pitches of the pointer grow, the nearest
    // the most, on a smooth curve so that the row swells rather than jumps.
    const qreal range = 1.5 * (ItemWidth + Spacing);
    const qreal t = qMax<qreal>(0, 1 - std::abs(centreX(index) - x) / range);
    const qreal eased = t * t * (3 - 2 * t);
    return ItemWidth + (MaximumSize - ItemWidth) * eased;
}

qreal TSmoothDock::itemSize(int index) const
{
    return m_sizes.value(index, ItemWidth);
}

QRectF TSmoothDock::itemRect(int index) const
{
    const qreal s = itemSize(index);
    const qreal bottom = ImageOffset + ItemWidth - jumpLift(index);
    return QRectF(centreX(index) - s / 2, bottom - s, s, s);
}

qreal TSmoothDock::jumpLift(int index) const
{
    if (index != m_jumpItem || m_jumpItem < 0)
        return 0;
    // Up and down on half a sine: quick off the ground, slow at the top.
    return JumpMargin * std::sin(M_PI * m_jumpStep / kJumpSteps);
}

int TSmoothDock::itemAt(const QPointF &p) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        // The rest rectangle counts too, so the row has no holes while it grows.
        const qreal bottom = ImageOffset + ItemWidth;
        const QRectF rest(centreX(i) - (ItemWidth + Spacing) / 2.0, ImageOffset, ItemWidth + Spacing, ItemWidth + 24);
        if (itemRect(i).contains(p) || (rest.contains(p) && p.y() <= bottom + 24))
            return i;
    }
    return -1;
}

void TSmoothDock::step()
{
    bool moving = false;
    const qreal factor = qMax(1, AnimationFactor);
    for (int i = 0; i < m_sizes.size(); ++i) {
        const qreal target = targetSize(i);
        qreal &s = m_sizes[i];
        if (std::abs(target - s) < 0.3) {
            s = target;
            continue;
        }
        s += (target - s) / factor;
        moving = true;
    }
    if (m_jumpItem >= 0) {
        if (++m_jumpStep >= kJumpSteps) {
            m_jumpItem = -1;
            if (m_overhang)
                m_overhang->hide();
        } else {
            moving = true;
            if (m_overhang)
                m_overhang->update();
        }
    }
    if (!moving)
        m_timer.stop();
    Invalidate();
}

void TSmoothDock::startJump(int index)
{
    if (JumpMargin <= 0)
        return;
    m_jumpItem = index;
    m_jumpStep = 0;
    placeOverhang();
    if (!m_timer.isActive())
        m_timer.start();
}

void TSmoothDock::placeOverhang()
{
    QWidget *parent = widget()->parentWidget();
    if (!parent)
        return;
    if (!m_overhang || m_overhang->parentWidget() != parent) {
        delete m_overhang;
        m_overhang = new DockOverhang(parent, [this](QPainter &p) {
            // The dock's own painting, moved down by the overhang's height
            // and clipped to what lies above the dock.
            p.translate(0, JumpMargin);
            p.setClipRect(QRectF(0, -JumpMargin, Width(), JumpMargin));
            paint(p);
        });
    }
    m_overhang->setGeometry(Left(), Top() - JumpMargin, Width(), JumpMargin);
    m_overhang->show();
    m_overhang->raise();
}

void TSmoothDock::updateHint()
{
    const int hovered = m_mouseX >= 0 ? itemAt(QPointF(m_mouseX, ImageOffset + ItemWidth / 2.0)) : m_focused;
    const QString hint = hovered >= 0 ? m_items.at(hovered).Hint : QString();
    if (hint != Hint()) {
        SetHint(hint);
        if (Application)
            Application->CancelHint();
    }
}

void TSmoothDock::clickItem(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    SetItemIndex(index);
    startJump(index);
    // The new selection shows before the handler runs, which may keep the
    // event loop busy for a while (the tiles animate synchronously).
    widget()->repaint();
    if (OnItemClick)
        OnItemClick(this, index);
}

void TSmoothDock::MouseMove(TShiftState shift, int x, int y)
{
    m_mouseX = x;
    if (m_pressed >= 0 && !m_dragAsked
        && (QPointF(x, y) - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // Items are never dragged unless the handler allows it, and this
        // dock has no drop target, so an allowed drag just ends the press.
        m_dragAsked = true;
        bool allow = false;
        if (OnItemStartDrag)
            OnItemStartDrag(this, m_pressed, allow);
        if (allow)
            m_pressed = -1;
    }
    updateHint();
    if (!m_timer.isActive())
        m_timer.start();
    TControl::MouseMove(shift, x, y);
}

void TSmoothDock::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        m_pressed = itemAt(QPointF(x, y));
        m_pressPos = QPointF(x, y);
        m_dragAsked = false;
    }
    TControl::MouseDown(button, shift, x, y);
}

void TSmoothDock::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    const int pressed = m_pressed;
    m_pressed = -1;
    if (button == mbLeft && pressed >= 0 && itemAt(QPointF(x, y)) == pressed) {
        // Reported once the release has been handled: the handler may
        // replace widgets and animate, which must not happen while the
        // toolkit is still delivering this mouse event.
        QPointer<TSmoothDock> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, pressed] {
                if (self)
                    self->clickItem(pressed);
            },
            Qt::QueuedConnection);
    }
    TControl::MouseUp(button, shift, x, y);
}

void TSmoothDock::MouseLeave()
{
    m_mouseX = -1;
    m_pressed = -1;
    updateHint();
    if (!m_timer.isActive())
        m_timer.start();
    TControl::MouseLeave();
}

bool TSmoothDock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget()) {
        switch (event->type()) {
        case QEvent::FocusIn: {
            // Only keyboard focus magnifies: the window handing its focus
            // back on activation must not change what the mouse sees,
            // unless the keyboard had the dock when the window lost it.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            const bool keyboard =
                reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::OtherFocusReason;
            const int resumed = std::exchange(m_resumeFocused, -1);
            if (keyboard)
                m_focused = m_selected >= 0 ? m_selected : 0;
            else if ((reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) && resumed >= 0)
                m_focused = resumed;
            else
                break;
            notifyDockItem(widget(), m_focused, QAccessible::Focus);
            m_timer.start();
            break;
        }
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            const bool away = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
            m_resumeFocused = away ? m_focused : -1;
            m_focused = -1;
            m_timer.start();
            break;
        }
        case QEvent::KeyPress: {
            auto *ke = static_cast<QKeyEvent *>(event);
            const int n = static_cast<int>(m_items.size());
            if (n == 0)
                break;
            if (m_focused < 0)
                m_focused = m_selected >= 0 ? m_selected : 0;
            if (ke->key() == Qt::Key_Left || ke->key() == Qt::Key_Right) {
                m_focused = (m_focused + (ke->key() == Qt::Key_Left ? n - 1 : 1)) % n;
                notifyDockItem(widget(), m_focused, QAccessible::Focus);
                m_timer.start();
                return true;
            }
            if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter || ke->key() == Qt::Key_Space) {
                clickItem(m_focused);
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return TControl::eventFilter(watched, event);
}

void TSmoothDock::paint(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal dpr = widget()->devicePixelRatioF();
    const qreal bottom = ImageOffset + ItemWidth;
    // Reflections start on the floor line below the pictures and fade out
    // completely before the dock's bottom edge.
    const qreal floor = bottom + 1;
    const qreal fadeEnd = qMin<qreal>(floor + ReflectionSize, Height() - kReflectionClearance);

    if (m_selected >= 0 && !SelectionImage.isNull()) {
        const qreal c = centreX(m_selected);
        const QRectF sel(c - SelectionSize / 2.0,
                         bottom - ItemWidth / 2.0 - SelectionSize / 2.0 + SelectionOffset / 4.0, SelectionSize,
                         SelectionSize);
        p.drawPixmap(sel.topLeft(), SelectionImage.pixmap(sel.size().toSize(), dpr));
    }

    QFont captionFont = Font()->toQFont();
    p.setFont(captionFont);
    const QFontMetrics fm(captionFont);
    for (int i = 0; i < m_items.size(); ++i) {
        const TSmoothDockItem &item = m_items.at(i);
        const QRectF r = itemRect(i);
        const QSize px = r.size().toSize();
        const QPixmap pm = item.Image.pixmap(px, dpr);
        p.drawPixmap(r.topLeft(), pm);
        // A lifted picture's reflection lies as far below the floor as the
        // picture is above it, and is as much fainter.
        const qreal reflTop = floor + jumpLift(i);
        if (ReflectionSize > 0 && fadeEnd - reflTop >= 1) {
            const int startAlpha = qRound(ReflectionStart * (fadeEnd - reflTop) / (fadeEnd - floor));
            p.drawPixmap(QPointF(r.left(), reflTop), reflectionOf(pm, fadeEnd - reflTop, startAlpha));
        }

        // Captions sit over the reflections; the selected one in its box.
        const int tw = fm.horizontalAdvance(item.Caption);
        const QRectF box(centreX(i) - tw / 2.0 - 9, bottom + 4, tw + 18, fm.height() + 4);
        if (i == m_selected) {
            p.fillRect(box.translated(CaptionShadowOffset, CaptionShadowOffset), QColor(0, 0, 0, 40));
            paintGradientFill(p, box.toRect(), CaptionFill, true);
            p.setPen(Qt::black);
        } else {
            // A light outline keeps the text readable over the reflection.
            p.setPen(QColor(255, 255, 255, 200));
            for (const QPointF d : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
                p.drawText(box.translated(d), Qt::AlignCenter, item.Caption);
            p.setPen(QColor(40, 48, 60));
        }
        p.drawText(box, Qt::AlignCenter, item.Caption);
        if (ShowFocus && i == m_focused && widget()->hasFocus()) {
            p.setPen(QPen(QColor(40, 110, 200), 1.5, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(-3, -3, 3, 3), 6, 6);
        }
    }
}

} // namespace zel::framework
