// The accessible face of the controls' widgets: Qt describes a plain
// QWidget as a "client" area that offers no action, so a factory gives the
// widgets of button-like controls the button role and a press action, and
// the windows of forms the role of a frame named by their title.

#include "framework/controls/controlwidget_p.h"

#include "framework/controls/markup_p.h"
#include "framework/form.h"

#include <QAccessibleWidget>
#include <QKeyEvent>

#include <mutex>

namespace zel::framework {

namespace {

class ControlAccessible : public QAccessibleWidget
{
public:
    explicit ControlAccessible(ControlWidget *w) : QAccessibleWidget(w, w->accessibleRole()) {}

    QAccessible::Role role() const override { return control()->accessibleRole(); }
    // Texts the control gives first; unless the widget is named outright,
    // a control is named by its caption, a button without one by its hint
    // (what the mouse shows), and a control named otherwise is described
    // by its hint. So the names follow the language the texts are in.
    QString text(QAccessible::Text t) const override
    {
        if (QString given = control()->accessibleText(t); !given.isEmpty())
            return given;
        const QString own = QAccessibleWidget::text(t);
        const TControl *c = TControl::controlOf(widget());
        if (!own.isEmpty() || !c)
            return own;
        const bool named = !widget()->accessibleName().isEmpty() || !c->Caption().isEmpty();
        if (t == QAccessible::Name)
            return !c->Caption().isEmpty()       ? c->Caption()
                   : control()->hasPressAction() ? hintPlainText(c->Hint())
                                                 : own;
        if (t == QAccessible::Description && named)
            return hintPlainText(c->Hint());
        return own;
    }
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (control()->hasPressAction())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && control()->press())
            return;
        QAccessibleWidget::doAction(actionName);
    }

private:
    ControlWidget *control() const { return static_cast<ControlWidget *>(widget()); }
};

QAccessibleInterface *controlAccessibleFactory(const QString &, QObject *object)
{
    // ControlWidget has no meta-object of its own, so the class name is
    // QWidget's: tell ours apart by type.
    if (auto *w = dynamic_cast<ControlWidget *>(object))
        return w->makeAccessibleInterface();
    // Every form holds controls, so the factory is in place before anything
    // asks for a form's window.
    if (auto *w = qobject_cast<QWidget *>(object); w && w->isWindow() && qobject_cast<TForm *>(TControl::controlOf(w)))
        return new QAccessibleWidget(w, QAccessible::Window);
    return nullptr;
}

} // namespace

ControlWidget::ControlWidget(std::function<void(QPainter &)> paint, Qt::FocusPolicy focus) : m_paint(std::move(paint))
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(controlAccessibleFactory); });
    setFocusPolicy(focus);
}

void ControlWidget::setPressAction(std::function<void()> press)
{
    m_press = std::move(press);
}

void ControlWidget::setAccessibleInterface(std::function<QAccessibleInterface *(ControlWidget *)> make)
{
    m_makeAccessible = std::move(make);
}

QAccessibleInterface *ControlWidget::makeAccessibleInterface()
{
    return m_makeAccessible ? m_makeAccessible(this) : new ControlAccessible(this);
}

QAccessible::Role ControlWidget::accessibleRole() const
{
    return m_press ? QAccessible::Button : m_plainRole;
}

void ControlWidget::keyPressEvent(QKeyEvent *e)
{
    if (!m_press || !isPressKey(e->key())) {
        QWidget::keyPressEvent(e);
        return;
    }
    // The press may close the window: nothing is touched after it.
    m_press();
}

void ControlWidget::setAccessibleText(std::function<QString(QAccessible::Text)> text)
{
    m_text = std::move(text);
}

bool ControlWidget::press() const
{
    if (!m_press)
        return false;
    m_press();
    return true;
}

void paintFocusMark(QPainter &p, const QRectF &r, qreal rounding)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 80, 170), 2));
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), rounding, rounding);
    p.setPen(QPen(QColor(255, 255, 255, 220), 1));
    p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), qMax<qreal>(0, rounding - 1.5), qMax<qreal>(0, rounding - 1.5));
    p.restore();
}

} // namespace zel::framework
