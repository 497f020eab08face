#pragma once

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <functional>

namespace zel::framework {

/// The widget behind the launcher's controls: paints through its control
/// and takes the mouse presses it gets, so that a press on a control never
/// reaches the window below it (where a press on the bare window moves it).
/// A control that acts as a button gives it a press action, so that screen
/// readers announce it as a button and can press it.
class ControlWidget : public QWidget
{
public:
    explicit ControlWidget(std::function<void(QPainter &)> paint, Qt::FocusPolicy focus = Qt::NoFocus);

    /// Makes the widget a button for assistive technology, pressed by `press`.
    void setPressAction(std::function<void()> press);
    /// The role a widget without a press action has (a client area unless
    /// set: a picture says it is a graphic).
    void setPlainRole(QAccessible::Role role) { m_plainRole = role; }
    QAccessible::Role accessibleRole() const;
    /// Runs the press action; false when the widget has none.
    bool press() const;
    bool hasPressAction() const { return static_cast<bool>(m_press); }
    /// Where assistive technology reads the widget's texts from: asked at
    /// every read, so a text is never stale; an empty answer falls back to
    /// the widget's own accessible name or description.
    void setAccessibleText(std::function<QString(QAccessible::Text)> text);
    QString accessibleText(QAccessible::Text which) const { return m_text ? m_text(which) : QString(); }
    /// Gives the widget an accessible interface of its own making (a
    /// control with parts that assistive technology should see), in place
    /// of the button or client one.
    void setAccessibleInterface(std::function<QAccessibleInterface *(ControlWidget *)> make);
    QAccessibleInterface *makeAccessibleInterface();

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_paint(p);
    }
    void mousePressEvent(QMouseEvent *e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent *e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { e->accept(); }
    /// Enter, Return or Space press a focused widget that has a press action.
    void keyPressEvent(QKeyEvent *e) override;

private:
    std::function<void(QPainter &)> m_paint;
    std::function<void()> m_press;
    std::function<QString(QAccessible::Text)> m_text;
    QAccessible::Role m_plainRole = QAccessible::Client;
    std::function<QAccessibleInterface *(ControlWidget *)> m_makeAccessible;
};

/// Whether `key` presses a focused button (Enter, Return or Space).
inline bool isPressKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

/// The mark a control shows while it has the keyboard focus: a dark ring
/// with a light inner edge, seen on light and dark backgrounds alike,
/// drawn inside `r`.
void paintFocusMark(QPainter &p, const QRectF &r, qreal rounding = 4);

} // namespace zel::framework
