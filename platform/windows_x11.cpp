// Top-level windows over X11 (Xlib).
//
// Each call opens its own short connection to $DISPLAY: callers poll rarely
// (a click, or every 100 ms while waiting for a started program) and a fresh
// connection never sees stale state. Windows of other clients can vanish at
// any moment between two requests, so an error handler that records instead
// of exiting is installed for the duration of each call.
#include "platform/windows.h"

// Qt's headers go first: Xlib defines Bool and Status as macros.
#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <climits>
#include <mutex>

namespace zel::platform {

namespace {

std::atomic<int> g_errors{0};
std::mutex g_handlerMutex;

int recordXError(Display *, XErrorEvent *)
{
    g_errors.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

/// One connection with the recording error handler in force.
class Connection {
public:
    Connection() : m_lock(g_handlerMutex)
    {
        m_display = XOpenDisplay(nullptr);
        if (m_display)
            m_previous = XSetErrorHandler(recordXError);
    }
    ~Connection()
    {
        if (m_display) {
            XSync(m_display, False);
            XSetErrorHandler(m_previous);
            XCloseDisplay(m_display);
        }
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    Display *display() const { return m_display; }
    Window root() const { return DefaultRootWindow(m_display); }
    Atom atom(const char *name) const { return XInternAtom(m_display, name, False); }

    /// Runs XSync and tells whether any request failed since `mark`.
    bool failedSince(int mark) const
    {
        XSync(m_display, False);
        return g_errors.load(std::memory_order_relaxed) != mark;
    }
    static int errorMark() { return g_errors.load(std::memory_order_relaxed); }

private:
    std::unique_lock<std::mutex> m_lock;
    Display *m_display = nullptr;
    XErrorHandler m_previous = nullptr;
};

struct Property {
    Atom type = None;
    int format = 0;
    QByteArray bytes;
    QList<unsigned long> items; // format 32 values (Xlib hands them over as longs)
};

std::optional<Property> readProperty(const Connection &c, Window w, Atom name)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(c.display(), w, name, 0, LONG_MAX / 4, False, AnyPropertyType, &type, &format, &count,
                           &after, &data)
            != Success
        || type == None) {
        if (data)
            XFree(data);
        return std::nullopt;
    }
    Property p;
    p.type = type;
    p.format = format;
    if (format == 32) {
        const auto *longs = reinterpret_cast<const unsigned long *>(data);
        for (unsigned long i = 0; i < count; ++i)
            p.items.append(longs[i]);
    } else if (format == 8) {
        p.bytes = QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(count));
    }
    XFree(data);
    return p;
}

/// The title of a window: _NET_WM_NAME (UTF-8), else WM_NAME (Latin-1,
/// UTF-8 or compound text). Empty when it has none.
QString windowTitle(const Connection &c, Window w)
{
    const Atom utf8 = c.atom("UTF8_STRING");
    if (auto net = readProperty(c, w, c.atom("_NET_WM_NAME")); net && net->type == utf8)
        return QString::fromUtf8(net->bytes);
    auto plain = readProperty(c, w, XA_WM_NAME);
    if (!plain || plain->format != 8)
        return {};
    if (plain->type == XA_STRING)
        return QString::fromLatin1(plain->bytes);
    if (plain->type == utf8)
        return QString::fromUtf8(plain->bytes);
    XTextProperty text;
    text.value = reinterpret_cast<unsigned char *>(plain->bytes.data());
    text.encoding = plain->type;
    text.format = 8;
    text.nitems = static_cast<unsigned long>(plain->bytes.size());
    char **list = nullptr;
    int count = 0;
    QString title;
    if (Xutf8TextPropertyToTextList(c.display(), &text, &list, &count) >= Success && list) {
        for (int i = 0; i < count; ++i)
            title += QString::fromUtf8(list[i]);
        XFreeStringList(list);
    }
    return title;
}

/// The window manager's check window when an EWMH window manager runs: the
/// root's _NET_SUPPORTING_WM_CHECK names a window that names itself.
bool ewmhManagerRuns(const Connection &c)
{
    const Atom check = c.atom("_NET_SUPPORTING_WM_CHECK");
    const auto onRoot = readProperty(c, c.root(), check);
    if (!onRoot || onRoot->items.isEmpty())
        return false;
    const auto onChild = readProperty(c, static_cast<Window>(onRoot->items[0]), check);
    return onChild && !onChild->items.isEmpty() && onChild->items[0] == onRoot->items[0];
}

bool managerSupports(const Connection &c, const char *feature)
{
    const auto supported = readProperty(c, c.root(), c.atom("_NET_SUPPORTED"));
    return supported && supported->items.contains(c.atom(feature));
}

/// The instance and class names of a window's WM_CLASS (Latin-1); empty
/// when it has none.
QStringList windowClass(const Connection &c, Window w)
{
    const auto wmClass = readProperty(c, w, XA_WM_CLASS);
    if (!wmClass || wmClass->format != 8)
        return {};
    QStringList names;
    for (const QByteArray &part : wmClass->bytes.split('\0')) {
        if (!part.isEmpty())
            names << QString::fromLatin1(part);
    }
    return names;
}

/// What a search looks for: a window's title, or the program it belongs to.
struct Wanted {
    QString title;
    QString program; // file name, compared with WM_CLASS ignoring case

    bool matches(const Connection &c, Window w) const
    {
        if (!title.isEmpty())
            return windowTitle(c, w) == title;
        return windowClass(c, w).contains(program, Qt::CaseInsensitive);
    }
};

/// Tree walk for desktops without a window manager (or one without EWMH):
/// mapped windows are checked; untitled ones (frames) are entered.
Window walkFor(const Connection &c, Window parent, const Wanted &wanted, int depth)
{
    Window rootReturn = 0, parentReturn = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(c.display(), parent, &rootReturn, &parentReturn, &children, &count))
        return None;
    Window found = None;
    // Topmost first, as a user would see them.
    for (unsigned int i = count; i-- > 0 && found == None;) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(c.display(), children[i], &attributes))
            continue; // vanished
        if (attributes.map_state == IsUnmapped || attributes.c_class == InputOnly)
            continue;
        if (wanted.matches(c, children[i]))
            found = children[i];
        else if (windowTitle(c, children[i]).isEmpty() && depth < 3)
            found = walkFor(c, children[i], wanted, depth + 1);
    }
    if (children)
        XFree(children);
    return found;
}

WindowHandle findWindow(const Wanted &wanted)
{
    Connection c;
    if (!c.display())
        return kNoWindow;
    if (ewmhManagerRuns(c)) {
        if (const auto clients = readProperty(c, c.root(), c.atom("_NET_CLIENT_LIST"))) {
            // The client list is in mapping order; answer the newest match.
            for (auto it = clients->items.crbegin(); it != clients->items.crend(); ++it) {
                if (wanted.matches(c, static_cast<Window>(*it)))
                    return static_cast<WindowHandle>(*it);
            }
            return kNoWindow;
        }
    }
    return static_cast<WindowHandle>(walkFor(c, c.root(), wanted, 0));
}

} // namespace

WindowHandle findWindowByTitle(const QString &title)
{
    if (title.isEmpty())
        return kNoWindow;
    return findWindow({title, QString()});
}

WindowHandle findWindowOfProgram(const QString &program)
{
    const QString name = QFileInfo(program).fileName();
    if (name.isEmpty())
        return kNoWindow;
    return findWindow({QString(), name});
}

bool bringToForeground(WindowHandle handle)
{
    if (handle == kNoWindow)
        return false;
    Connection c;
    if (!c.display())
        return false;
    const auto window = static_cast<Window>(handle);
    const int mark = Connection::errorMark();
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(c.display(), window, &attributes) || c.failedSince(mark))
        return false;

    if (ewmhManagerRuns(c) && managerSupports(c, "_NET_ACTIVE_WINDOW")) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = c.atom("_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // source: a pager, which managers obey without focus-stealing checks
        event.xclient.data.l[1] = CurrentTime;
        event.xclient.data.l[2] = 0;
        XSendEvent(c.display(), c.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        return !c.failedSince(mark);
    }

    // Without a manager nobody else will map, stack or focus it.
    XMapRaised(c.display(), window);
    XSetInputFocus(c.display(), window, RevertToParent, CurrentTime);
    return !c.failedSince(mark);
}

bool activateWindowByTitle(const QString &title)
{
    const WindowHandle window = findWindowByTitle(title);
    return window != kNoWindow && bringToForeground(window);
}

bool compositingManagerRunning()
{
    Connection c;
    if (!c.display())
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(c.display()));
    return XGetSelectionOwner(c.display(), c.atom(name.constData())) != None;
}

} // namespace zel::platform
