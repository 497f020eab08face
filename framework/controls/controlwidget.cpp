// The accessible face of the controls' widgets: Qt describes a plain
// QWidget as a "client" area that offers no action, so a factory gives the
// widgets of button-like controls the button role and a press action.

#include "framework/controls/controlwidget_p.h"

#include <QAccessibleWidget>

#include <mutex>

namespace zel::framework {

namespace {

class ControlAccessible : public QAccessibleWidget
{
public:
    explicit ControlAccessible(ControlWidget *w) : QAccessibleWidget(w, w->accessibleRole()) {}

    QAccessible::Role role() const override { return control()->accessibleRole(); }
    QString text(QAccessible::Text t) const override
    {
        const QString own = control()->accessibleText(t);
        return own.isEmpty() ? QAccessibleWidget::text(t) : own;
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
        return new ControlAccessible(w);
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

QAccessible::Role ControlWidget::accessibleRole() const
{
    return m_press ? QAccessible::Button : QAccessible::Client;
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

} // namespace zel::framework
