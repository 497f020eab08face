#include "framework/control.h"

#include <QEnterEvent>
#include <QMouseEvent>

namespace zel::framework {

namespace {

const char kControlProperty[] = "_zel_control";

TMouseButton buttonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

} // namespace

TShiftState shiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState s;
    s.setFlag(ssShift, modifiers.testFlag(Qt::ShiftModifier));
    s.setFlag(ssAlt, modifiers.testFlag(Qt::AltModifier));
    s.setFlag(ssCtrl, modifiers.testFlag(Qt::ControlModifier));
    s.setFlag(ssLeft, buttons.testFlag(Qt::LeftButton));
    s.setFlag(ssRight, buttons.testFlag(Qt::RightButton));
    s.setFlag(ssMiddle, buttons.testFlag(Qt::MiddleButton));
    return s;
}

TControl::TControl(TComponent *AOwner, QWidget *widget)
    : TComponent(AOwner)
    , m_widget(widget ? widget : new QWidget)
    , m_font(new TFont(this))
{
    m_widget->setProperty(kControlProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    m_widget->installEventFilter(this);
    m_widget->setMouseTracking(true);
    m_widget->setFont(m_font->toQFont());
    connect(m_font, &TFont::changed, this, [this] {
        if (!m_fontFromParent)
            m_parentFont = false;
        applyFont();
    });
}

TControl::~TControl()
{
    Destroying();
    // A parent frees the controls it holds, whoever owns them: their widgets
    // live inside ours and would go with it anyway.
    while (!m_controls.isEmpty())
        delete m_controls.takeLast();
    DestroyComponents();
    if (m_parent)
        m_parent->removeChild(this);
    if (m_widget) {
        m_widget->removeEventFilter(this);
        delete m_widget.data();
    }
}

TControl *TControl::controlOf(const QWidget *w)
{
    if (!w)
        return nullptr;
    return qobject_cast<TControl *>(w->property(kControlProperty).value<QObject *>());
}

int TControl::Left() const
{
    return m_widget ? m_widget->x() : 0;
}

int TControl::Top() const
{
    return m_widget ? m_widget->y() : 0;
}

int TControl::Width() const
{
    return m_widget ? m_widget->width() : 0;
}

int TControl::Height() const
{
    return m_widget ? m_widget->height() : 0;
}

void TControl::SetLeft(int value)
{
    SetBounds(value, Top(), Width(), Height());
}

void TControl::SetTop(int value)
{
    SetBounds(Left(), value, Width(), Height());
}

void TControl::SetWidth(int value)
{
    SetBounds(Left(), Top(), value, Height());
}

void TControl::SetHeight(int value)
{
    SetBounds(Left(), Top(), Width(), value);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    if (!m_widget)
        return;
    const QRect r(left, top, std::max(0, width), std::max(0, height));
    if (m_widget->geometry() == r && m_widget->testAttribute(Qt::WA_Resized))
        return;
    m_widget->setGeometry(r);
    AlignControls();
    if (m_parent && m_align != alNone && !m_parent->m_aligning)
        m_parent->AlignControls();
}

QRect TControl::BoundsRect() const
{
    return QRect(Left(), Top(), Width(), Height());
}

void TControl::SetAlign(TAlign value)
{
    if (m_align == value)
        return;
    m_align = value;
    alignChanged();
}

void TControl::alignChanged()
{
    if (m_parent)
        m_parent->AlignControls();
}

void TControl::Loaded()
{
    TComponent::Loaded();
    AlignControls();
}

void TControl::AlignControls()
{
    if (m_aligning || !m_widget || isLoading())
        return;
    m_aligning = true;
    // The platform's order: top, bottom, left, right, then client. Within
    // an edge, the control that lies nearest that edge goes first (ties in
    // the order the controls joined the parent), so aligning keeps the
    // stacking the controls were placed in.
    QRect client(0, 0, Width(), Height());
    const TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
    for (TAlign a : order) {
        QList<TControl *> group;
        for (TControl *c : std::as_const(m_controls)) {
            if (c->m_align == a && c->m_visible)
                group.append(c);
        }
        std::stable_sort(group.begin(), group.end(), [a](const TControl *x, const TControl *y) {
            switch (a) {
            case alTop:
                return x->Top() < y->Top();
            case alBottom:
                return x->Top() + x->Height() > y->Top() + y->Height();
            case alLeft:
                return x->Left() < y->Left();
            case alRight:
                return x->Left() + x->Width() > y->Left() + y->Width();
            default:
                return false;
            }
        });
        for (TControl *c : std::as_const(group)) {
            QRect r;
            switch (a) {
            case alTop:
                r = QRect(client.left(), client.top(), client.width(), c->Height());
                client.setTop(client.top() + r.height());
                break;
            case alBottom:
                r = QRect(client.left(), client.bottom() + 1 - c->Height(), client.width(), c->Height());
                client.setBottom(r.top() - 1);
                break;
            case alLeft:
                r = QRect(client.left(), client.top(), c->Width(), client.height());
                client.setLeft(client.left() + r.width());
                break;
            case alRight:
                r = QRect(client.right() + 1 - c->Width(), client.top(), c->Width(), client.height());
                client.setRight(r.left() - 1);
                break;
            default:
                r = client;
                break;
            }
            c->SetBounds(r.x(), r.y(), r.width(), r.height());
        }
    }
    m_aligning = false;
}

void TControl::SetVisible(bool value)
{
    if (m_visible == value && (!m_widget || m_widget->isVisible() == Showing()))
        return;
    m_visible = value;
    applyVisible();
    if (m_parent && m_align != alNone)
        m_parent->AlignControls();
}

void TControl::applyVisible()
{
    if (!m_widget)
        return;
    // A widget without a parent would become a window of its own: only
    // forms are shown without a visual parent.
    if (isTopLevel())
        m_widget->setVisible(m_visible);
    else
        m_widget->setVisible(m_visible && m_parent);
}

bool TControl::Showing() const
{
    if (!m_visible)
        return false;
    if (isTopLevel())
        return true;
    return m_parent && m_parent->Showing();
}

void TControl::SetEnabled(bool value)
{
    m_enabled = value;
    if (m_widget)
        m_widget->setEnabled(value);
}

void TControl::SetCaption(const QString &value)
{
    if (m_caption == value)
        return;
    m_caption = value;
    CaptionChanged();
}

void TControl::SetFont(TFont *value)
{
    if (value && value != m_font)
        m_font->Assign(value);
}

void TControl::SetParentFont(bool value)
{
    m_parentFont = value;
    if (value && m_parent)
        parentFontChanged();
}

void TControl::parentFontChanged()
{
    if (!m_parentFont || !m_parent)
        return;
    m_fontFromParent = true;
    m_font->Assign(m_parent->m_font);
    m_fontFromParent = false;
}

void TControl::applyFont()
{
    if (m_widget)
        m_widget->setFont(m_font->toQFont());
    FontChanged();
    for (TControl *c : std::as_const(m_controls))
        c->parentFontChanged();
}

void TControl::SetColor(TColor value)
{
    if (m_color == value)
        return;
    m_color = value;
    ColorChanged();
}

void TControl::SetCursor(TCursor value)
{
    m_cursor = value;
    if (!m_widget)
        return;
    if (value == crDefault)
        m_widget->unsetCursor();
    else
        m_widget->setCursor(CursorToShape(value));
}

void TControl::SetParent(TControl *parent)
{
    if (parent == m_parent || parent == this)
        return;
    if (m_parent)
        m_parent->removeChild(this);
    m_parent = parent;
    if (m_widget) {
        const QRect r = m_widget->geometry();
        m_widget->setParent(parent ? parent->m_widget.data() : nullptr);
        m_widget->setGeometry(r);
    }
    if (parent) {
        parent->m_controls.append(this);
        parentFontChanged();
        if (m_align != alNone)
            parent->AlignControls();
    }
    applyVisible();
}

void TControl::removeChild(TControl *child)
{
    m_controls.removeOne(child);
    if (child->m_align != alNone && !isDestroying())
        AlignControls();
}

QPoint TControl::ClientToScreen(const QPoint &p) const
{
    return m_widget ? m_widget->mapToGlobal(p) : p;
}

QPoint TControl::ScreenToClient(const QPoint &p) const
{
    return m_widget ? m_widget->mapFromGlobal(p) : p;
}

void TControl::Invalidate()
{
    if (m_widget)
        m_widget->update();
}

void TControl::Repaint()
{
    if (m_widget)
        m_widget->repaint();
}

void TControl::BringToFront()
{
    if (m_widget)
        m_widget->raise();
    if (m_parent) {
        m_parent->m_controls.removeOne(this);
        m_parent->m_controls.append(this);
    }
}

void TControl::SendToBack()
{
    if (m_widget)
        m_widget->lower();
    if (m_parent) {
        m_parent->m_controls.removeOne(this);
        m_parent->m_controls.prepend(this);
    }
}

void TControl::Click()
{
    m_onClick(this);
    emit clicked();
}

void TControl::DblClick()
{
    m_onDblClick(this);
    emit doubleClicked();
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    m_onMouseDown(this, button, shift, x, y);
    emit mousePressed(button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    m_onMouseUp(this, button, shift, x, y);
    emit mouseReleased(button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
    m_onMouseMove(this, shift, x, y);
    emit mouseMoved(shift, x, y);
}

void TControl::MouseEnter()
{
    m_onMouseEnter(this);
    emit mouseEntered();
}

void TControl::MouseLeave()
{
    m_onMouseLeave(this);
    emit mouseLeft();
}

void TControl::CaptionChanged()
{
    Invalidate();
}

void TControl::FontChanged()
{
    Invalidate();
}

void TControl::ColorChanged()
{
    Invalidate();
}

bool TControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_widget.data() || isDestroying())
        return TComponent::eventFilter(watched, event);
    // Handlers may free this control (a click that closes a form): keep a
    // guard and touch nothing after one that lost it.
    QPointer<TControl> self(this);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        const QPoint p = me->position().toPoint();
        if (me->button() == Qt::LeftButton)
            m_pressed = true;
        MouseDown(buttonOf(me->button()), shiftStateOf(me->modifiers(), me->buttons()), p.x(), p.y());
        break;
    }
    case QEvent::MouseButtonDblClick: {
        auto *me = static_cast<QMouseEvent *>(event);
        const QPoint p = me->position().toPoint();
        // The second press of a double click is no click of its own: its
        // release runs no Click.
        if (me->button() == Qt::LeftButton) {
            m_pressed = false;
            DblClick();
        }
        if (self)
            MouseDown(buttonOf(me->button()), shiftStateOf(me->modifiers(), me->buttons()) | ssDouble, p.x(), p.y());
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        const QPoint p = me->position().toPoint();
        const bool wasPressed = m_pressed && me->button() == Qt::LeftButton;
        if (me->button() == Qt::LeftButton)
            m_pressed = false;
        // A click is a left press and release both over the control.
        if (wasPressed && m_widget->rect().contains(p))
            Click();
        if (self)
            MouseUp(buttonOf(me->button()), shiftStateOf(me->modifiers(), me->buttons()), p.x(), p.y());
        break;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        const QPoint p = me->position().toPoint();
        MouseMove(shiftStateOf(me->modifiers(), me->buttons()), p.x(), p.y());
        break;
    }
    case QEvent::Enter:
        MouseEnter();
        break;
    case QEvent::Leave:
        MouseLeave();
        break;
    case QEvent::Resize:
        if (!m_controls.isEmpty())
            AlignControls();
        break;
    default:
        break;
    }
    if (!self)
        return true;
    return TComponent::eventFilter(watched, event);
}

} // namespace zel::framework
