// Window-system services for the screen pick: repaint after a window left the screen, the window
// manager's close animation, and the pointer in device pixels.
//
// On X11 these talk to the server through Qt's own xcb connection; elsewhere they fall back to
// what Qt offers.
#include "platform/PlatformInternal.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegion>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <xcb/damage.h>
#include <xcb/xcb.h>

namespace {
xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    return c && !xcb_connection_has_error(c) ? c : nullptr;
}

xcb_window_t FirstRoot(xcb_connection_t* C)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(C));
    return it.rem ? it.data->root : 0;
}

// One request that the server must answer: when the reply is here, the server has handled every
// request sent before it.
void RoundTrip(xcb_connection_t* C) { std::free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr)); }

// Upper bound of the wait for the windows that a hidden window uncovered to repaint. The wait
// normally ends much earlier, when their drawing has covered the area (see TRepaintWait); this
// bound only matters for a window that does not answer its Expose events.
constexpr int ExposeLimitMs = 100;
constexpr int BroadcastLimitMs = 1000;

// Runs this program's event loop (paint events and the like, no user input) for Ms milliseconds.
void ProcessEventsFor(int Ms)
{
    if (Ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// The Damage extension on Qt's connection: its first event number, or -1 without it. Asked once.
int DamageFirstEvent(xcb_connection_t* C)
{
    static int first = [C] {
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(C, &xcb_damage_id);
        if (!ext || !ext->present)
            return -1;
        xcb_damage_query_version_reply_t* v = xcb_damage_query_version_reply(
            C, xcb_damage_query_version(C, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr);
        const int result = v ? int(ext->first_event) : -1;
        std::free(v);
        return result;
    }();
    return first;
}

// True when a compositing manager runs on the first screen (it owns _NET_WM_CM_S0): it then draws
// the whole screen itself, also where only the root window lies.
bool CompositorRuns(xcb_connection_t* C)
{
    static const char name[] = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(C, xcb_intern_atom(C, 1, std::uint16_t(std::strlen(name)), name), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t a = atom->atom;
    std::free(atom);
    if (a == XCB_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(C, xcb_get_selection_owner(C, a), nullptr);
    const bool result = owner && owner->owner != XCB_NONE;
    std::free(owner);
    return result;
}

// The part of Area (root coordinates) that the shown top-level windows cover, each clipped by the
// ones above it: the area whose pixels programs have to draw again. Where only the root window
// lies, the server paints its background itself while it handles the unmap.
QRegion AreaOverWindows(xcb_connection_t* C, xcb_window_t Root, const QRect& Area)
{
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(C, xcb_query_tree(C, Root), nullptr);
    if (!tree)
        return QRegion(Area);
    const int n = xcb_query_tree_children_length(tree);
    const xcb_window_t* children = xcb_query_tree_children(tree);
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    std::vector<xcb_get_geometry_cookie_t> geometries;
    attributes.reserve(std::size_t(n));
    geometries.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        attributes.push_back(xcb_get_window_attributes(C, children[i]));
        geometries.push_back(xcb_get_geometry(C, children[i]));
    }
    std::vector<QRect> shown(static_cast<std::size_t>(n), QRect());
    for (int i = 0; i < n; ++i) {
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(C, attributes[std::size_t(i)], nullptr);
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(C, geometries[std::size_t(i)], nullptr);
        if (a && g && a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            shown[std::size_t(i)] = QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
        std::free(a);
        std::free(g);
    }
    std::free(tree);
    // The children come bottom first; walk down from the top.
    QRegion left(Area), result;
    for (int i = n - 1; i >= 0 && !left.isEmpty(); --i) {
        if (shown[std::size_t(i)].isEmpty())
            continue;
        const QRegion part = left.intersected(shown[std::size_t(i)]);
        result += part;
        left -= part;
    }
    return result;
}

// Collects the Damage extension's reports of drawing on the screen (a damage object on the root
// window reports the drawing into every window on it) until the drawing has covered Pending, then
// quits Loop. Qt reads the events; this filter takes its own out of the stream.
class TRepaintWait : public QAbstractNativeEventFilter {
public:
    TRepaintWait(int NotifyEvent, xcb_damage_damage_t Damage, const QRegion& Pending, QEventLoop& Loop)
        : FNotify(NotifyEvent), FDamage(Damage), FPending(Pending), FLoop(Loop)
    {
    }
    bool Done() const { return FPending.isEmpty(); }
    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override
    {
        if (Type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(Message);
        if ((event->response_type & 0x7F) != FNotify)
            return false;
        const auto* d = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
        if (d->damage != FDamage)
            return false;
        FPending -= QRect(d->geometry.x + d->area.x, d->geometry.y + d->area.y, d->area.width, d->area.height);
        if (FPending.isEmpty())
            FLoop.quit();
        return true;
    }

private:
    int FNotify;
    xcb_damage_damage_t FDamage;
    QRegion FPending;
    QEventLoop& FLoop;
};

// The device rectangle that the top-level Window and its frame took on the screen.
QRect DeviceFrameRect(QWidget* Window)
{
    const QRect frame = Window->frameGeometry();
    const QPoint topLeft = LogicalToDevice(QPointF(frame.topLeft()));
    const QPoint bottomRight = LogicalToDevice(QPointF(frame.x() + frame.width(), frame.y() + frame.height()));
    // A pixel more on each side against the rounding of fractional scale factors.
    return QRect(topLeft, bottomRight).adjusted(-1, -1, 1, 1);
}

// Waits until the programs whose windows lay under Hidden have drawn the area again, or
// ExposeLimitMs pass; this program's own paint events run meanwhile. Must be called once the
// server has handled the unmap (WaitUntilUnmapped): only drawing after that counts, so the
// hidden window's own last frames never pass for a repaint. A program that draws before the
// damage object exists is only seen at the bound: slower, never wrong.
void WaitForUncoveredRepaint(xcb_connection_t* C, QWidget* Hidden)
{
    const int firstEvent = DamageFirstEvent(C);
    const xcb_window_t root = FirstRoot(C);
    QElapsedTimer timer;
    timer.start();
    if (firstEvent < 0 || !root) {
        ProcessEventsFor(ExposeLimitMs);
        return;
    }
    const xcb_damage_damage_t damage = xcb_generate_id(C);
    xcb_damage_create(C, damage, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    const QRect uncovered = DeviceFrameRect(Hidden);
    const QRegion pending = CompositorRuns(C) ? QRegion(uncovered) : AreaOverWindows(C, root, uncovered);
    QEventLoop loop;
    TRepaintWait wait(firstEvent + XCB_DAMAGE_NOTIFY, damage, pending, loop);
    if (!wait.Done()) {
        QCoreApplication::instance()->installNativeEventFilter(&wait);
        xcb_flush(C);
        QTimer::singleShot(std::max<qint64>(0, ExposeLimitMs - timer.elapsed()), &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        QCoreApplication::instance()->removeNativeEventFilter(&wait);
    }
    xcb_damage_destroy(C, damage);
    xcb_flush(C);
}
} // namespace

// X11: a round trip makes sure that the server has handled the unmap of the window that was just
// hidden, and thereby sent Expose events to every window that the hidden one uncovered (the root
// window's background it paints at once itself). Then this program handles its own paint events
// and, for a Hidden window, waits until the windows below it have drawn the uncovered area again
// (at most 100 ms); a last round trip follows. The whole call stays within 1000 ms.
// Elsewhere: this program's own top-level windows repaint.
void BroadcastPaint(QWidget* Hidden)
{
    QElapsedTimer timer;
    timer.start();
    xcb_connection_t* c = X11Connection();
    if (c) {
        xcb_flush(c);
        RoundTrip(c);
    }
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->isVisible())
            w->update();
    }
    if (c && Hidden && Hidden->isWindow())
        WaitForUncoveredRepaint(c, Hidden);
    else if (c)
        ProcessEventsFor(int(std::min<qint64>(ExposeLimitMs, BroadcastLimitMs - timer.elapsed())));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (c)
        RoundTrip(c);
}

// X11 has no common switch for a window manager's show and hide animations; the one hint that a
// compositing window manager reads is _KDE_NET_WM_SKIP_CLOSE_ANIMATION on the client window (1:
// vanish at once). Window managers that do not know it ignore it. Elsewhere: nothing.
void SetTransitionsDisabled(QWidget* Window, bool Disabled)
{
    xcb_connection_t* c = X11Connection();
    if (!c || !Window || !Window->isWindow())
        return;
    static const char name[] = "_KDE_NET_WM_SKIP_CLOSE_ANIMATION";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    if (!atom)
        return;
    const auto window = xcb_window_t(Window->winId());
    if (Disabled) {
        const std::uint32_t one = 1;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom->atom, XCB_ATOM_CARDINAL, 32, 1, &one);
    } else {
        xcb_delete_property(c, window, atom->atom);
    }
    std::free(atom);
    xcb_flush(c);
}

// X11: the window and the frame that a window manager may have put around it (its ancestor just
// below the root) are polled until neither is viewable any more.
bool WaitUntilUnmapped(QWidget* Window, int TimeoutMs)
{
    if (!Window)
        return true;
    xcb_connection_t* c = X11Connection();
    if (!c)
        return QtWaitUntilUnmapped(Window, TimeoutMs);
    if (!Window->windowHandle() || !Window->windowHandle()->handle())
        return !Window->isVisible();

    const auto client = xcb_window_t(Window->winId());
    xcb_window_t frame = client;
    for (int depth = 0; depth < 16; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, frame), nullptr);
        if (!tree)
            break;
        const bool atTop = tree->parent == tree->root || tree->parent == XCB_NONE;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (atTop)
            break;
        frame = parent;
    }

    auto viewable = [c](xcb_window_t W) {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, W), nullptr);
        const bool result = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        return result;
    };
    xcb_flush(c);
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (!viewable(client) && !viewable(frame))
            return true;
        if (timer.elapsed() >= TimeoutMs)
            return false;
        QThread::msleep(2);
    }
}

void SetWindowDeviceGeometry(QWidget* Window, const QRect& R)
{
    if (!Window || !Window->isWindow())
        return;
    QtSetWindowDeviceGeometry(Window, R);
    xcb_connection_t* c = X11Connection();
    if (!c || !Window->windowHandle() || !Window->windowHandle()->handle())
        return;
    const std::uint32_t values[] = {std::uint32_t(std::int32_t(R.x())), std::uint32_t(std::int32_t(R.y())),
                                    std::uint32_t(std::max(1, R.width())), std::uint32_t(std::max(1, R.height()))};
    xcb_configure_window(c, xcb_window_t(Window->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(c);
}

// X11 reports and warps the pointer in root-window coordinates, which are device pixels; Qt's
// QCursor::pos() is in device-independent pixels and rounds under fractional scaling.
bool GetDeviceCursorPos(QPoint& Pos)
{
    if (xcb_connection_t* c = X11Connection()) {
        const xcb_window_t root = FirstRoot(c);
        xcb_query_pointer_reply_t* p = root ? xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr) : nullptr;
        if (!p)
            return false;
        Pos = QPoint(p->root_x, p->root_y);
        std::free(p);
        return true;
    }
    return QtGetDeviceCursorPos(Pos);
}

void SetDeviceCursorPos(const QPoint& Pos)
{
    if (xcb_connection_t* c = X11Connection()) {
        const xcb_window_t root = FirstRoot(c);
        xcb_query_pointer_reply_t* p = root ? xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr) : nullptr;
        const xcb_window_t pointerRoot = p ? p->root : root;
        std::free(p);
        if (!pointerRoot)
            return;
        xcb_warp_pointer(c, XCB_NONE, pointerRoot, 0, 0, 0, 0, std::int16_t(std::clamp(Pos.x(), -32768, 32767)),
                         std::int16_t(std::clamp(Pos.y(), -32768, 32767)));
        xcb_flush(c);
        return;
    }
    QtSetDeviceCursorPos(Pos);
}
