// The display profiles that an X server publishes (see X11Profiles.h).
#include "platform/X11Profiles.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace {

// Profiles larger than this are not read whole (and then refused by the profile reader).
constexpr std::uint32_t MaxProfileWords = (16u << 20) / 4;

// Replies from xcb come from malloc, so they are released with free, never delete. The unique_ptr
// skips the deleter for a null reply, so a failed request needs no special handling.
struct TFree {
    void operator()(void* P) const { std::free(P); }
};
template <typename T> using TReply = std::unique_ptr<T, TFree>;

// The 1 asks the server only for an atom that already exists. A name nobody has interned gives
// NONE, as does a failed request, and looking for a profile leaves no new atom behind.
xcb_atom_t ExistingAtom(xcb_connection_t* C, const QByteArray& Name)
{
    TReply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(C, xcb_intern_atom(C, 1, uint16_t(Name.size()), Name.constData()), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray RootProperty(xcb_connection_t* C, xcb_window_t Root, xcb_atom_t Atom)
{
    // The read length counts 32-bit units, hence a limit in words: 4194304 words are 16 MiB.
    TReply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        C, xcb_get_property(C, 0, Root, Atom, XCB_GET_PROPERTY_TYPE_ANY, 0, MaxProfileWords), nullptr));
    // A property that is not set is still answered, with format 0, so this one test turns away
    // both a missing property and one made of 16-bit or 32-bit items.
    if (!r || r->format != 8)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())),
                      xcb_get_property_value_length(r.get()));
}

QByteArray OutputProperty(xcb_connection_t* C, xcb_randr_output_t Output, xcb_atom_t Atom)
{
    // The two closing zeros leave the property in place after the read and ask for its current
    // value, not a pending one.
    TReply<xcb_randr_get_output_property_reply_t> r(xcb_randr_get_output_property_reply(
        C, xcb_randr_get_output_property(C, Output, Atom, XCB_GET_PROPERTY_TYPE_ANY, 0, MaxProfileWords, 0, 0),
        nullptr));
    if (!r || r->format != 8)
        return {};
    return QByteArray(reinterpret_cast<const char*>(xcb_randr_get_output_property_data(r.get())),
                      xcb_randr_get_output_property_data_length(r.get()));
}

QString OutputName(xcb_connection_t* C, xcb_randr_output_t Output)
{
    TReply<xcb_randr_get_output_info_reply_t> r(
        xcb_randr_get_output_info_reply(C, xcb_randr_get_output_info(C, Output, XCB_CURRENT_TIME), nullptr));
    // The name only serves the Source text, so an output that gives no information is shown by its
    // number and its profile is still used.
    if (!r)
        return QStringLiteral("%1").arg(Output);
    return QString::fromUtf8(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(r.get())),
                             xcb_randr_get_output_info_name_length(r.get()));
}

} // namespace

QByteArray X11ProfileAtomName(int Monitor)
{
    QByteArray name("_ICC_PROFILE");
    if (Monitor > 0)
        name += '_' + QByteArray::number(Monitor);
    return name;
}

bool X11DisplayProfileAt(xcb_connection_t* C, int X, int Y, TX11DisplayProfile& Profile)
{
    // Cleared first, so that every return of false leaves both fields empty, whatever the caller
    // passed in.
    Profile = {};
    if (!C) {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        C = x11 ? x11->connection() : nullptr;
    }
    if (!C || xcb_connection_has_error(C))
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(C)).data;
    if (!screen)
        return false;
    const xcb_window_t root = screen->root;

    // The monitor under the point and its outputs, in the server's order of monitors.
    int monitor = 0;
    // Without RandR, without a reply, or with the point outside every monitor, the index stays 0
    // and this list stays empty; the search then goes straight to the root window's plain
    // _ICC_PROFILE.
    std::vector<xcb_randr_output_t> outputs;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(C, &xcb_randr_id);
    if (randr && randr->present) {
        // The 1 limits the list to active monitors, so the index counted below skips disabled
        // ones.
        TReply<xcb_randr_get_monitors_reply_t> r(
            xcb_randr_get_monitors_reply(C, xcb_randr_get_monitors(C, root, 1), nullptr));
        if (r) {
            int i = 0;
            for (auto it = xcb_randr_get_monitors_monitors_iterator(r.get()); it.rem;
                 xcb_randr_monitor_info_next(&it), ++i) {
                const xcb_randr_monitor_info_t* m = it.data;
                // The right and bottom edges are exclusive: a monitor at x 0 with width 1920 holds
                // 0 to 1919, and 1920 belongs to its neighbour. Where monitors overlap, the first
                // in the list wins.
                if (X >= m->x && X < m->x + m->width && Y >= m->y && Y < m->y + m->height) {
                    monitor = i;
                    const xcb_randr_output_t* o = xcb_randr_monitor_info_outputs(m);
                    // The outputs lie inside the reply's memory, which is freed at the end of this
                    // block, so they are copied out.
                    outputs.assign(o, o + xcb_randr_monitor_info_outputs_length(m));
                    break;
                }
            }
        }
    }

    const xcb_atom_t outputAtom = ExistingAtom(C, X11ProfileAtomName(0));
    if (outputAtom != XCB_ATOM_NONE) {
        // One monitor can span several outputs; the first with a non-empty property decides.
        for (const xcb_randr_output_t o : outputs) {
            QByteArray bytes = OutputProperty(C, o, outputAtom);
            if (!bytes.isEmpty()) {
                Profile.Bytes = std::move(bytes);
                Profile.Source = QStringLiteral("_ICC_PROFILE of output ") + OutputName(C, o);
                return true;
            }
        }
    }
    const QByteArray rootName = X11ProfileAtomName(monitor);
    // For index 0 both names are the same, so the atom already looked up is used again and a round
    // trip is saved.
    const xcb_atom_t rootAtom = monitor == 0 ? outputAtom : ExistingAtom(C, rootName);
    if (rootAtom == XCB_ATOM_NONE)
        return false;
    Profile.Bytes = RootProperty(C, root, rootAtom);
    if (Profile.Bytes.isEmpty())
        return false;
    Profile.Source = QString::fromLatin1(rootName) + QStringLiteral(" of the root window");
    return true;
}
