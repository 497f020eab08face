// The dock as assistive technology sees it: a page tab list whose items are
// page tabs of their own, named by their captions, described by their
// hints, selected as the dock shows, and pressed as a click presses them.
// The items are no widgets, so their interfaces are registered by hand and
// live as long as the dock's own interface.

#include "framework/controls/smoothdock_p.h"

#include "framework/controls/markup_p.h"
#include "framework/controls/smoothdock.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

namespace zel::framework {

namespace {

TSmoothDock *dockOf(const QWidget *w)
{
    return w ? qobject_cast<TSmoothDock *>(TControl::controlOf(w)) : nullptr;
}

/// The item under the keyboard cursor; the selected one while the dock has
/// the focus without a key having moved it (the window handed it back).
int keyboardItem(const TSmoothDock *d)
{
    return d->FocusedIndex() >= 0 ? d->FocusedIndex() : d->ItemIndex();
}

class DockItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    DockItemAccessible(QWidget *dock, int index) : m_dock(dock), m_index(index) {}

    bool isValid() const override
    {
        const TSmoothDock *d = dockOf(m_dock);
        return d && m_index < d->Items().size();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_dock ? m_dock->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_dock.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const TSmoothDockItem &item = dockOf(m_dock)->Items().at(m_index);
        if (t == QAccessible::Name)
            return item.Caption;
        if (t == QAccessible::Description)
            return hintPlainText(item.Hint);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const TSmoothDock *d = dockOf(m_dock);
        if (!d)
            return {};
        const QRect r = d->itemRect(m_index).toAlignedRect();
        return QRect(m_dock->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const TSmoothDock *d = dockOf(m_dock);
        if (!d) {
            s.invalid = true;
            return s;
        }
        s.invisible = !m_dock->isVisible();
        s.disabled = !m_dock->isEnabled();
        s.selectable = true;
        s.selected = d->ItemIndex() == m_index;
        s.focusable = true;
        s.focused = m_dock->hasFocus() && keyboardItem(d) == m_index;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction() || !isValid())
            return;
        // Reported as a mouse click is, once the caller is done: the dock's
        // handler may lay out new tiles, which takes a while.
        QPointer<TSmoothDock> d(dockOf(m_dock));
        const int index = m_index;
        QMetaObject::invokeMethod(
            d.data(),
            [d, index] {
                if (d)
                    d->clickItem(index);
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<QWidget> m_dock;
    int m_index;
};

class DockAccessible : public QAccessibleWidget
{
public:
    explicit DockAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::PageTabList) {}
    ~DockAccessible() override
    {
        for (const QAccessible::Id id : m_items)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override
    {
        const TSmoothDock *d = dockOf(widget());
        return d ? static_cast<int>(d->Items().size()) : 0;
    }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        while (m_items.size() <= index)
            m_items.append(QAccessible::registerAccessibleInterface(
                new DockItemAccessible(widget(), static_cast<int>(m_items.size()))));
        return QAccessible::accessibleInterface(m_items.at(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < m_items.size(); ++i) {
            if (QAccessible::accessibleInterface(m_items.at(i)) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const TSmoothDock *d = dockOf(widget());
        return d ? child(d->itemAt(widget()->mapFromGlobal(QPoint(x, y)))) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const TSmoothDock *d = dockOf(widget());
        return d && widget()->hasFocus() ? child(keyboardItem(d)) : nullptr;
    }

private:
    mutable QList<QAccessible::Id> m_items;
};

} // namespace

QAccessibleInterface *newSmoothDockAccessible(QWidget *dockWidget)
{
    return new DockAccessible(dockWidget);
}

void notifyDockItem(QWidget *dockWidget, int index, QAccessible::Event what)
{
    if (!dockWidget || index < 0 || !QAccessible::isActive())
        return;
    if (what == QAccessible::StateChanged) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(dockWidget, changed);
        event.setChild(index);
        QAccessible::updateAccessibility(&event);
        return;
    }
    QAccessibleEvent event(dockWidget, what);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

} // namespace zel::framework
