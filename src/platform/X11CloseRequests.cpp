// Close requests of the window system for a window that a modal window blocks.
//
// Qt drops such a request: a window manager's close box cannot be used on a blocked window, but
// a close asked for by other means (a task bar, a script, the end of the session) is lost, and
// the window stays. On X11 the request is the WM_DELETE_WINDOW client message, which this filter
// sees before Qt does; it turns it into a close() of the window once control is back in the
// event loop, where the window decides what a close means at that moment.
#include "platform/PlatformInternal.h"

#include <cstdlib>
#include <cstring>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

namespace {
xcb_atom_t InternAtom(xcb_connection_t* C, const char* Name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, static_cast<uint16_t>(std::strlen(Name)), Name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}
} // namespace

class TCloseRequestWatch::TFilter : public QAbstractNativeEventFilter {
public:
    explicit TFilter(QWidget* Window) : FWindow(Window)
    {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (!c || xcb_connection_has_error(c))
            return;
        FProtocols = InternAtom(c, "WM_PROTOCOLS");
        FDeleteWindow = InternAtom(c, "WM_DELETE_WINDOW");
        if (FProtocols != XCB_ATOM_NONE && FDeleteWindow != XCB_ATOM_NONE)
            QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*) override
    {
        if (EventType != "xcb_generic_event_t" || !FWindow)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(Message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* message = static_cast<const xcb_client_message_event_t*>(Message);
        if (message->format != 32 || message->type != FProtocols || message->data.data32[0] != FDeleteWindow)
            return false;
        QWindow* window = FWindow->windowHandle();
        if (!window || !window->handle() || message->window != static_cast<xcb_window_t>(window->winId()))
            return false;
        // Qt delivers it itself unless a modal window other than this one is up.
        const QWindow* modal = QGuiApplication::modalWindow();
        if (!modal || modal == window)
            return false;
        QMetaObject::invokeMethod(
            FWindow.data(),
            [target = FWindow] {
                if (target)
                    target->close();
            },
            Qt::QueuedConnection);
        return true;
    }

private:
    QPointer<QWidget> FWindow;
    xcb_atom_t FProtocols = XCB_ATOM_NONE;
    xcb_atom_t FDeleteWindow = XCB_ATOM_NONE;
};

TCloseRequestWatch::TCloseRequestWatch(QWidget* Window) : FFilter(std::make_unique<TFilter>(Window)) {}

// The filter takes itself out of the application's list when it is destroyed.
TCloseRequestWatch::~TCloseRequestWatch() = default;
