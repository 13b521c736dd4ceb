// Window-system services for the screen pick: repaint after a window left the screen, the window
// manager's close animation, and the pointer in device pixels.
//
// On X11 these talk to the server through Qt's own xcb connection; elsewhere they fall back to
// what Qt offers.
#include "platform/PlatformInternal.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

// Time that the other programs get to answer the Expose events of the area a hidden window
// uncovered. The server sends those events itself, to exactly the windows concerned, but nobody
// reports when a program has finished painting; this is generous for a program that paints from
// its own back buffer, and short enough not to be noticed.
constexpr int ExposeSettleMs = 100;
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
} // namespace

// X11: a round trip makes sure that the server has handled the unmap of the window that was just
// hidden, and thereby sent Expose events to every window that the hidden one uncovered (the root
// window's background it paints at once itself). Then this program handles its own paint events
// and gives the other programs a short time to repaint, and a last round trip follows. The whole
// call stays within 1000 ms.
// Elsewhere: this program's own top-level windows repaint.
void BroadcastPaint()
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
    const int settle = c ? ExposeSettleMs : 0;
    ProcessEventsFor(int(std::min<qint64>(settle, BroadcastLimitMs - timer.elapsed())));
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
    if (!c || !Window->windowHandle() || !Window->windowHandle()->handle())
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
    const QList<TScreenScale> scales = CurrentScreenScales();
    const QRect logical = DeviceToLogicalRect(scales, R);
    if (Window->geometry() != logical)
        Window->setGeometry(logical);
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
    if (!qGuiApp || QGuiApplication::screens().isEmpty())
        return false;
    Pos = LogicalToDevice(QPointF(QCursor::pos()));
    return true;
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
    const QPointF logical = DeviceToLogical(Pos);
    QCursor::setPos(qRound(logical.x()), qRound(logical.y()));
}
