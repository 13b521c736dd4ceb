// tintora_flash: fills the whole root window with black and white in turn, one request per fill,
// as fast as the X server takes them, and prints "ready" after the first few. At any moment the
// screen is one colour; a snapshot that shows both was put together from different moments. It
// runs until killed.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "tintora_flash: cannot open the display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_rectangle_t all{0, 0, screen->width_in_pixels, screen->height_in_pixels};
    xcb_gcontext_t gc[2];
    const std::uint32_t colours[2] = {screen->black_pixel, screen->white_pixel};
    // Draw over windows too, so that the whole screen changes whatever lies on it.
    for (int i = 0; i < 2; ++i) {
        gc[i] = xcb_generate_id(c);
        const std::uint32_t values[] = {colours[i], XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS};
        xcb_create_gc(c, gc[i], screen->root, XCB_GC_FOREGROUND | XCB_GC_SUBWINDOW_MODE, values);
    }
    for (long n = 0;; ++n) {
        xcb_poly_fill_rectangle(c, screen->root, gc[n & 1], 1, &all);
        // A round trip per fill: the fills keep coming without piling up in the server.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        if (xcb_connection_has_error(c))
            return 1;
        if (n == 4) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
}
