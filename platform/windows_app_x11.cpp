// The program's own connection to the X server, the one Qt's windows live
// on (the other window services open short connections of their own). Kept
// apart from windows_x11.cpp because it needs Qt's GUI native interface.
#include "platform/windows.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <X11/Xlib.h>

namespace zel::platform {

namespace {
Display *applicationDisplay()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}
} // namespace

void flushWindowSystem()
{
    if (Display *display = applicationDisplay())
        XFlush(display);
}

void syncWindowSystem()
{
    // Qt hands the event queue to XCB, so the events this round trip reads
    // go to the queue Qt's event loop takes them from.
    if (Display *display = applicationDisplay())
        XSync(display, False);
}

} // namespace zel::platform
