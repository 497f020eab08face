#pragma once

#include <QAccessible>

class QWidget;

namespace zel::framework {

/// The dock's interface for assistive technology: a page tab list with one
/// page tab per item (smoothdock_accessible.cpp).
QAccessibleInterface *newSmoothDockAccessible(QWidget *dockWidget);
/// Tells assistive technology that item `index` of the dock changed:
/// QAccessible::StateChanged for its selected state, QAccessible::Focus
/// when the keyboard cursor reached it.
void notifyDockItem(QWidget *dockWidget, int index, QAccessible::Event what);

} // namespace zel::framework
