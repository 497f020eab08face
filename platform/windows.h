#pragma once

#include <QString>

#include <cstdint>

namespace zel::platform {

/// A top-level window of the desktop (an X11 window id); kNoWindow is "none".
using WindowHandle = uint64_t;
inline constexpr WindowHandle kNoWindow = 0;

/// Finds a top-level window whose title is exactly `title` (letter case
/// significant), like FindWindow with a title only. With a window manager the
/// managed windows (_NET_CLIENT_LIST, titles from _NET_WM_NAME, else WM_NAME)
/// are searched; without one, the mapped children of the root window.
/// Answers kNoWindow when there is none, or when no X server is reachable.
WindowHandle findWindowByTitle(const QString &title);

/// Finds a top-level window of a host program: one whose WM_CLASS instance
/// or class name equals the file name of `program` ("/usr/bin/xfburn":
/// "xfburn"), ignoring case, the names X programs take from their
/// executable's name. Searched like findWindowByTitle; kNoWindow when none.
WindowHandle findWindowOfProgram(const QString &program);

/// Brings a top-level window to the foreground: asks the window manager to
/// activate it (_NET_ACTIVE_WINDOW, which also restores a minimised window),
/// or, without a window manager, maps and raises it and gives it the input
/// focus. False when the window is gone or no X server is reachable.
bool bringToForeground(WindowHandle window);

/// findWindowByTitle, then bringToForeground when a window was found.
/// True when a window titled `title` exists and was brought forward.
bool activateWindowByTitle(const QString &title);

/// Whether a compositing manager runs on the default screen (some client
/// owns the _NET_WM_CM_S<screen> selection): only then does a window's
/// opacity show. False when no X server is reachable.
bool compositingManagerRunning();

/// Sends the requests that the program's own window-system connection holds
/// (a window-opacity step is not seen otherwise). Nothing happens without a
/// native connection (the offscreen platform, or no GUI application).
void flushWindowSystem();

/// Flushes the program's own window-system connection and waits until the
/// server has handled every request on it, so that every input event the
/// server queued for the program before this call has arrived in the
/// program's event queue.
void syncWindowSystem();

} // namespace zel::platform
