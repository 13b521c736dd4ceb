// tintora_iccprop root NAME FILE | output OUTPUT FILE: puts the bytes of FILE (an ICC profile, or
// anything a test wants there) into the 8-bit property NAME of the first screen's root window,
// or into the _ICC_PROFILE property of the RandR output named OUTPUT, as a colour daemon or a
// calibration tool publishes a display profile on X11. An empty FILE (/dev/null) deletes the
// property.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace {
// Returns 1 so that main can report a problem and leave in one statement; a wrong command line
// ends with the same exit status as a failed request.
int Fail(const char* What)
{
    std::fprintf(stderr, "tintora_iccprop: %s\n", What);
    return 1;
}

// Asks the server for the atom of Name and waits for the reply. The 0 (only_if_exists) makes the
// server create a name it does not know yet, so a new property name works too. Without a reply the
// result is XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* C, const std::string& Name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, uint16_t(Name.size()), Name.c_str()), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}
} // namespace

int main(int Argc, char** Argv)
{
    if (Argc != 4 || (std::strcmp(Argv[1], "root") != 0 && std::strcmp(Argv[1], "output") != 0))
        return Fail("usage: tintora_iccprop root NAME FILE | output OUTPUT FILE");
    std::ifstream in(Argv[3], std::ios::binary);
    if (!in)
        return Fail("cannot read the file");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return Fail("cannot open the display");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const bool toRoot = std::strcmp(Argv[1], "root") == 0;
    const xcb_atom_t atom = Atom(c, toRoot ? Argv[2] : "_ICC_PROFILE");
    xcb_void_cookie_t done;
    if (toRoot) {
        // Format 8 makes the length a count of bytes, and the server never swaps their order.
        // Replace mode drops the old value instead of appending to it.
        done = bytes.empty() ? xcb_delete_property_checked(c, root, atom)
                             : xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, root, atom, XCB_ATOM_CARDINAL, 8,
                                                           uint32_t(bytes.size()), bytes.data());
    } else {
        xcb_randr_get_screen_resources_current_reply_t* res =
            xcb_randr_get_screen_resources_current_reply(c, xcb_randr_get_screen_resources_current(c, root), nullptr);
        if (!res)
            return Fail("no RandR");
        // This list points into res, so res may be freed only after the loop; found keeps a copy
        // of the id.
        const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(res);
        xcb_randr_output_t found = 0;
        for (int i = 0; i < xcb_randr_get_screen_resources_current_outputs_length(res); ++i) {
            xcb_randr_get_output_info_reply_t* info = xcb_randr_get_output_info_reply(
                c, xcb_randr_get_output_info(c, outputs[i], res->config_timestamp), nullptr);
            // The name in the reply has no terminating zero, so the string is built from pointer
            // and length. An output without a reply is skipped.
            if (info && std::string(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info)),
                                    size_t(xcb_randr_get_output_info_name_length(info))) == Argv[2])
                found = outputs[i];
            std::free(info);
        }
        std::free(res);
        // 0 is never a valid X resource id, so it can stand for "not found".
        if (!found)
            return Fail("no such output");
        // The RandR request takes the mode after type and format, unlike the core request above.
        done = bytes.empty() ? xcb_randr_delete_output_property_checked(c, found, atom)
                             : xcb_randr_change_output_property_checked(c, found, atom, XCB_ATOM_CARDINAL, 8,
                                                                        XCB_PROP_MODE_REPLACE, uint32_t(bytes.size()),
                                                                        bytes.data());
    }
    // Sends the buffered request and waits for the server's verdict, which the checked variants
    // hold back for this call.
    if (xcb_generic_error_t* e = xcb_request_check(c, done)) {
        std::free(e);
        return Fail("the server refused the property");
    }
    xcb_disconnect(c);
    return 0;
}
