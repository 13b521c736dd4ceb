// The monitors as the X server lays them out on the root window: RandR 1.5 monitors, read through
// Qt's own xcb connection. This file only reads them; the geometry that uses them
// (ScreenGeometry.cpp) takes them as an argument.
#include "platform/PlatformInternal.h"

#include <QGuiApplication>

#include <cstdlib>

#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace {
template <typename T> struct TFreeReply {
    T* P;
    explicit TFreeReply(T* p) : P(p) {}
    ~TFreeReply() { std::free(P); }
    TFreeReply(const TFreeReply&) = delete;
    TFreeReply& operator=(const TFreeReply&) = delete;
    T* operator->() const { return P; }
    explicit operator bool() const { return P != nullptr; }
};
} // namespace

QList<QRect> X11RandRMonitors()
{
    QList<QRect> result;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || xcb_connection_has_error(c))
        return result;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_randr_id);
    if (!ext || !ext->present)
        return result;
    TFreeReply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
    if (!version || version->major_version < 1 || (version->major_version == 1 && version->minor_version < 5))
        return result;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (; it.rem; xcb_screen_next(&it)) {
        TFreeReply<xcb_randr_get_monitors_reply_t> monitors(
            xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, it.data->root, 1), nullptr));
        if (!monitors)
            continue;
        for (auto m = xcb_randr_get_monitors_monitors_iterator(monitors.P); m.rem; xcb_randr_monitor_info_next(&m))
            result.append(QRect(m.data->x, m.data->y, m.data->width, m.data->height));
    }
    return result;
}
