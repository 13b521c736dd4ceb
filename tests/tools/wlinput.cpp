// tintora_wlinput WIDTH HEIGHT: a virtual pointer and a virtual keyboard on the Wayland
// compositor of WAYLAND_DISPLAY, driven by commands on standard input, one per line. WIDTH and
// HEIGHT are the size of the output layout in logical pixels (absolute moves are given as
// fractions of it). After each command the compositor has received its events, and the tool
// prints "ok" (or "error: ..." and carries on); it ends at the end of its input.
//
// Two kinds of compositor are served, chosen by what the compositor offers:
//   - wlroots (sway): the virtual pointer and virtual keyboard protocols;
//   - KWin: its fake input protocol (org_kde_kwin_fake_input), which KWin offers only to a
//     program whose desktop entry (found by the absolute path of the executable) lists it under
//     X-KDE-Wayland-Interfaces. KWin uses its own key map (evdev key codes, as here); absolute
//     pointer positions keep their fractions.
//
//   move X Y            the pointer to the layout point (X, Y), logical pixels, fractions allowed
//   click left|right    press and release a button
//   key KEY...          press and release keys in turn; KEY is a key symbol name (Return,
//                       Escape, Right, a, ...) with optional "ctrl+", "shift+" or "alt+" prefixes
//
// One process keeps both devices for a whole test: each new virtual keyboard sends the
// application a new key map, and keys that arrive meanwhile can be lost.
#include "fake-input-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

struct TGlobals {
    wl_seat* Seat = nullptr;
    zwlr_virtual_pointer_manager_v1* PointerManager = nullptr;
    zwp_virtual_keyboard_manager_v1* KeyboardManager = nullptr;
    org_kde_kwin_fake_input* FakeInput = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto* g = static_cast<TGlobals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g->Seat)
        g->Seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g->PointerManager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        g->KeyboardManager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        // Version 4 brings the keyboard; absolute moves came with version 3.
        g->FakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemove};

uint32_t Now()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The evdev key code that gives SYM at the first level of the key map, or -1.
int KeyCodeFor(xkb_keymap* keymap, xkb_keysym_t sym)
{
    for (xkb_keycode_t kc = xkb_keymap_min_keycode(keymap); kc <= xkb_keymap_max_keycode(keymap); ++kc) {
        const xkb_keysym_t* syms = nullptr;
        const int n = xkb_keymap_key_get_syms_by_level(keymap, kc, 0, 0, &syms);
        for (int i = 0; i < n; ++i)
            if (syms[i] == sym)
                return static_cast<int>(kc) - 8;
    }
    return -1;
}

class TInput {
public:
    bool Open(double width, double height)
    {
        FWidth = width;
        FHeight = height;
        FDisplay = wl_display_connect(nullptr);
        if (!FDisplay)
            return Fail("cannot connect to the Wayland display");
        wl_registry* registry = wl_display_get_registry(FDisplay);
        wl_registry_add_listener(registry, &RegistryListener, &FGlobals);
        wl_display_roundtrip(FDisplay);
        if (!CompileKeymap())
            return false;
        if (FGlobals.Seat && FGlobals.PointerManager && FGlobals.KeyboardManager) {
            FPointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(FGlobals.PointerManager, FGlobals.Seat);
            FKeyboard =
                zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(FGlobals.KeyboardManager, FGlobals.Seat);
            return UploadKeymap() && wl_display_roundtrip(FDisplay) >= 0;
        }
        if (FGlobals.FakeInput) {
            // KWin drops the events of a device that has not introduced itself.
            org_kde_kwin_fake_input_authenticate(FGlobals.FakeInput, "tintora_wlinput", "end-to-end tests");
            return wl_display_roundtrip(FDisplay) >= 0;
        }
        return Fail("the compositor offers neither a virtual pointer and keyboard nor fake input "
                    "(KWin: is there a desktop entry for this executable?)");
    }

    // Runs one command line; false (with a message) when it cannot be carried out.
    bool Run(const std::string& line, std::string& error)
    {
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        if (verb == "move") {
            double x = NAN, y = NAN;
            if (!(in >> x >> y) || x < 0 || y < 0 || x >= FWidth || y >= FHeight)
                return Error(error, "move needs a point inside the layout");
            if (FPointer) {
                // Absolute positions go out as integers over an extent: 1/1024 of a logical pixel.
                constexpr double Steps = 1024;
                zwlr_virtual_pointer_v1_motion_absolute(FPointer, Now(), static_cast<uint32_t>(std::lround(x * Steps)),
                                                        static_cast<uint32_t>(std::lround(y * Steps)),
                                                        static_cast<uint32_t>(std::lround(FWidth * Steps)),
                                                        static_cast<uint32_t>(std::lround(FHeight * Steps)));
                zwlr_virtual_pointer_v1_frame(FPointer);
            } else {
                org_kde_kwin_fake_input_pointer_motion_absolute(FGlobals.FakeInput, wl_fixed_from_double(x),
                                                                wl_fixed_from_double(y));
            }
        } else if (verb == "click") {
            std::string which;
            in >> which;
            const uint32_t button = which == "left" ? BTN_LEFT : which == "right" ? BTN_RIGHT : 0;
            if (!button)
                return Error(error, "click needs left or right");
            if (FPointer) {
                zwlr_virtual_pointer_v1_button(FPointer, Now(), button, WL_POINTER_BUTTON_STATE_PRESSED);
                zwlr_virtual_pointer_v1_frame(FPointer);
                zwlr_virtual_pointer_v1_button(FPointer, Now(), button, WL_POINTER_BUTTON_STATE_RELEASED);
                zwlr_virtual_pointer_v1_frame(FPointer);
            } else {
                org_kde_kwin_fake_input_button(FGlobals.FakeInput, button, WL_POINTER_BUTTON_STATE_PRESSED);
                org_kde_kwin_fake_input_button(FGlobals.FakeInput, button, WL_POINTER_BUTTON_STATE_RELEASED);
            }
        } else if (verb == "key") {
            std::string chord;
            bool any = false;
            while (in >> chord) {
                if (!Key(chord, error))
                    return false;
                any = true;
            }
            if (!any)
                return Error(error, "key needs at least one key");
        } else {
            return Error(error, "unknown command '" + verb + "'");
        }
        if (wl_display_roundtrip(FDisplay) < 0)
            return Error(error, "the compositor closed the connection");
        return true;
    }

private:
    static bool Fail(const char* message)
    {
        std::fprintf(stderr, "tintora_wlinput: %s\n", message);
        return false;
    }
    static bool Error(std::string& error, const std::string& message)
    {
        error = message;
        return false;
    }

    // The US key map, which gives the key codes of key names (and, for the virtual keyboard, is
    // sent to the compositor).
    bool CompileKeymap()
    {
        FContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
        FKeymap = FContext ? xkb_keymap_new_from_names(FContext, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
        if (!FKeymap)
            return Fail("cannot compile a US key map (is xkb-data installed?)");
        return true;
    }

    bool UploadKeymap()
    {
        char* text = xkb_keymap_get_as_string(FKeymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        const size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("tintora-keymap", MFD_CLOEXEC);
        const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
        std::free(text);
        if (!written)
            return Fail("cannot write the key map");
        zwp_virtual_keyboard_v1_keymap(FKeyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<uint32_t>(size));
        close(fd);
        return true;
    }

    uint32_t ModMask(const char* name) const
    {
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(FKeymap, name);
        return index == XKB_MOD_INVALID ? 0 : 1u << index;
    }

    bool Key(std::string chord, std::string& error)
    {
        uint32_t mods = 0;
        std::vector<uint32_t> modKeys; // fake input: the modifiers' own keys, held around the key
        for (;;) {
            const auto plus = chord.find('+');
            if (plus == std::string::npos || plus + 1 == chord.size())
                break;
            const std::string mod = chord.substr(0, plus);
            if (mod == "ctrl") {
                mods |= ModMask(XKB_MOD_NAME_CTRL);
                modKeys.push_back(KEY_LEFTCTRL);
            } else if (mod == "shift") {
                mods |= ModMask(XKB_MOD_NAME_SHIFT);
                modKeys.push_back(KEY_LEFTSHIFT);
            } else if (mod == "alt") {
                mods |= ModMask(XKB_MOD_NAME_ALT);
                modKeys.push_back(KEY_LEFTALT);
            } else
                return Error(error, "unknown modifier '" + mod + "'");
            chord.erase(0, plus + 1);
        }
        const xkb_keysym_t sym = xkb_keysym_from_name(chord.c_str(), XKB_KEYSYM_NO_FLAGS);
        const int code = sym == XKB_KEY_NoSymbol ? -1 : KeyCodeFor(FKeymap, sym);
        if (code < 0)
            return Error(error, "no key for '" + chord + "'");
        if (!FKeyboard) {
            // KWin tracks the modifiers from the keys themselves.
            for (const uint32_t k : modKeys)
                org_kde_kwin_fake_input_keyboard_key(FGlobals.FakeInput, k, WL_KEYBOARD_KEY_STATE_PRESSED);
            org_kde_kwin_fake_input_keyboard_key(FGlobals.FakeInput, static_cast<uint32_t>(code),
                                                 WL_KEYBOARD_KEY_STATE_PRESSED);
            org_kde_kwin_fake_input_keyboard_key(FGlobals.FakeInput, static_cast<uint32_t>(code),
                                                 WL_KEYBOARD_KEY_STATE_RELEASED);
            for (auto k = modKeys.rbegin(); k != modKeys.rend(); ++k)
                org_kde_kwin_fake_input_keyboard_key(FGlobals.FakeInput, *k, WL_KEYBOARD_KEY_STATE_RELEASED);
            return true;
        }
        if (mods)
            zwp_virtual_keyboard_v1_modifiers(FKeyboard, mods, 0, 0, 0);
        zwp_virtual_keyboard_v1_key(FKeyboard, Now(), static_cast<uint32_t>(code), WL_KEYBOARD_KEY_STATE_PRESSED);
        zwp_virtual_keyboard_v1_key(FKeyboard, Now(), static_cast<uint32_t>(code), WL_KEYBOARD_KEY_STATE_RELEASED);
        if (mods)
            zwp_virtual_keyboard_v1_modifiers(FKeyboard, 0, 0, 0, 0);
        return true;
    }

    double FWidth = 0, FHeight = 0;
    wl_display* FDisplay = nullptr;
    TGlobals FGlobals;
    zwlr_virtual_pointer_v1* FPointer = nullptr;
    zwp_virtual_keyboard_v1* FKeyboard = nullptr;
    xkb_context* FContext = nullptr;
    xkb_keymap* FKeymap = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT (logical pixels of the output layout)\n", argv[0]);
        return 2;
    }
    const double width = std::atof(argv[1]), height = std::atof(argv[2]);
    if (!(width > 0 && height > 0))
        return 2;
    TInput input;
    if (!input.Open(width, height))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line, error;
    while (std::getline(std::cin, line)) {
        if (line.empty())
            continue;
        if (input.Run(line, error))
            std::printf("ok\n");
        else
            std::printf("error: %s\n", error.c_str());
        std::fflush(stdout);
    }
    return 0;
}
