// The desktop snapshot on X11.
//
// The snapshot reads the root window directly: one MIT-SHM GetImage into a shared memory segment
// that becomes the image's own buffer (no copy), or plain GetImage requests in small strips
// where the server refuses shared memory (a remote display) and for the pick command's early
// read, which has no warm segment to reuse. The root window holds every monitor in device
// pixels, whatever scale factor Qt uses for its windows. Other platforms (the offscreen one in
// tests, for instance) compose Qt's per-screen grabs (CaptureQtScreens, QtDesktop.cpp).
#include "platform/PlatformInternal.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

// ---------------------------------------------------------------------------------------------
// X11 capture

namespace {
xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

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

namespace {

// How the root window's pixels are laid out in a Z-pixmap image.
struct TPixelLayout {
    xcb_window_t Root = 0;
    int Width = 0, Height = 0; // the root window's current size
    int Depth = 0;
    int BitsPerPixel = 0;
    int ScanlinePad = 32;
    bool LsbFirst = true;
    std::uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0;

    // 32-bit pixels with 8-bit channels in the order of Qt's RGB32 (0x..RRGGBB, little end first).
    bool IsRgb32() const
    {
        return BitsPerPixel == 32 && LsbFirst == (QSysInfo::ByteOrder == QSysInfo::LittleEndian) &&
               RedMask == 0xFF0000 && GreenMask == 0x00FF00 && BlueMask == 0x0000FF;
    }
    int BytesPerLine(int W) const
    {
        const int bits = W * BitsPerPixel;
        return ((bits + ScanlinePad - 1) / ScanlinePad) * ScanlinePad / 8;
    }
};

// The root of the screen that Qt's windows live on: taken from a window of this application when
// there is one, else the connection's first screen.
xcb_window_t FindRoot(xcb_connection_t* C)
{
    const xcb_setup_t* setup = xcb_get_setup(C);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    if (it.rem == 1)
        return it.data->root;
    const auto windows = QGuiApplication::allWindows();
    for (const QWindow* w : windows) {
        if (!w->handle())
            continue;
        TFreeReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(C, xcb_query_tree(C, xcb_window_t(w->winId())), nullptr));
        if (tree)
            return tree->root;
    }
    return it.rem > 0 ? it.data->root : 0;
}

bool ReadLayout(xcb_connection_t* C, TPixelLayout& L)
{
    L.Root = FindRoot(C);
    if (!L.Root)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(C);
    L.LsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;

    const xcb_screen_t* screen = nullptr;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup); it.rem; xcb_screen_next(&it)) {
        if (it.data->root == L.Root) {
            screen = it.data;
            break;
        }
    }
    if (!screen)
        return false;
    L.Depth = screen->root_depth;

    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == L.Depth) {
            L.BitsPerPixel = f.data->bits_per_pixel;
            L.ScanlinePad = f.data->scanline_pad;
        }
    }
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == screen->root_visual) {
                L.RedMask = v.data->red_mask;
                L.GreenMask = v.data->green_mask;
                L.BlueMask = v.data->blue_mask;
            }
        }
    }
    if (L.BitsPerPixel != 16 && L.BitsPerPixel != 24 && L.BitsPerPixel != 32)
        return false;
    if (L.ScanlinePad <= 0 || L.ScanlinePad % 8 != 0)
        return false;
    if (!L.RedMask || !L.GreenMask || !L.BlueMask)
        return false;

    TFreeReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(C, xcb_get_geometry(C, L.Root), nullptr));
    if (!geometry)
        return false;
    L.Width = geometry->width;
    L.Height = geometry->height;
    return true;
}

// One channel, widened or narrowed from its mask to 8 bits.
inline std::uint32_t Channel8(std::uint32_t Pixel, std::uint32_t Mask)
{
    const int shift = __builtin_ctz(Mask);
    const std::uint32_t maxValue = Mask >> shift;
    const std::uint32_t v = (Pixel & Mask) >> shift;
    if (maxValue == 0xFF)
        return v;
    return (v * 255 + maxValue / 2) / maxValue;
}

// Converts Rows rows of Z-pixmap data into Target starting at row Y0 (an RGB32 image of the
// same width).
void ConvertRows(const TPixelLayout& L, const std::uint8_t* Data, int BytesPerLine, int Rows, QImage& Target, int Y0)
{
    const int w = Target.width();
    if (L.IsRgb32()) {
        for (int y = 0; y < Rows; ++y) {
            const auto* src = reinterpret_cast<const std::uint32_t*>(Data + std::size_t(y) * BytesPerLine);
            auto* dst = reinterpret_cast<std::uint32_t*>(Target.scanLine(Y0 + y));
            for (int x = 0; x < w; ++x)
                dst[x] = src[x] | 0xFF000000u;
        }
        return;
    }
    const int bytes = L.BitsPerPixel / 8;
    for (int y = 0; y < Rows; ++y) {
        const std::uint8_t* src = Data + std::size_t(y) * BytesPerLine;
        auto* dst = reinterpret_cast<std::uint32_t*>(Target.scanLine(Y0 + y));
        for (int x = 0; x < w; ++x, src += bytes) {
            std::uint32_t p = 0;
            for (int b = 0; b < bytes; ++b) {
                const int shift = L.LsbFirst ? 8 * b : 8 * (bytes - 1 - b);
                p |= std::uint32_t(src[b]) << shift;
            }
            dst[x] = 0xFF000000u | (Channel8(p, L.RedMask) << 16) | (Channel8(p, L.GreenMask) << 8) |
                     Channel8(p, L.BlueMask);
        }
    }
}

// Makes every pixel of a 32-bit image fully opaque; the unused byte of a depth-24 pixel is not
// guaranteed to be zero or 0xFF.
void SetOpaque(QImage& Image)
{
    uchar* bits = Image.bits();
    const qsizetype bpl = Image.bytesPerLine();
    const int w = Image.width();
    for (int y = 0; y < Image.height(); ++y) {
        auto* p = reinterpret_cast<std::uint32_t*>(bits + y * bpl);
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time: on a large screen this pass costs as much as the copy itself.
        const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
        for (; x + 4 <= w; x += 4) {
            auto* q = reinterpret_cast<__m128i*>(p + x);
            _mm_storeu_si128(q, _mm_or_si128(_mm_loadu_si128(q), alpha));
        }
#endif
        for (; x < w; ++x)
            p[x] |= 0xFF000000u;
    }
}

// Whether the server took a shared memory segment from this connection before; a refusal
// (a remote display, a server without the extension) is remembered for the rest of the run.
enum class TShmState { Unknown, Usable, Refused };
TShmState ShmState = TShmState::Unknown;
xcb_connection_t* ShmConnection = nullptr;

// A shared memory segment that the server has attached. A snapshot's image uses the segment as
// its own buffer; when the image goes, the segment waits for the next capture. Reusing it
// matters: touching freshly mapped memory for the first time (on the server's side and on ours)
// costs more than the copy of the pixels itself.
struct TShmSegment {
    xcb_connection_t* Connection = nullptr;
    xcb_shm_seg_t Segment = 0;
    void* Address = nullptr;
    std::size_t Size = 0;
    bool InUse = false;
};

// Never destroyed: an image may still hold a segment while the program ends.
std::vector<TShmSegment*>& Segments()
{
    static auto* segments = new std::vector<TShmSegment*>;
    return *segments;
}

void ReleaseSegment(void* Info) { static_cast<TShmSegment*>(Info)->InUse = false; }

void DestroySegment(TShmSegment* S, xcb_connection_t* Live)
{
    if (S->Connection == Live && !xcb_connection_has_error(Live))
        xcb_shm_detach(Live, S->Segment);
    shmdt(S->Address);
    delete S;
}

// A free segment of exactly Size bytes, attached on the server; nullptr when the server refuses
// shared memory or the system has none to give. Keeps at most one spare segment besides the
// ones that images still use.
TShmSegment* AcquireSegment(xcb_connection_t* C, std::size_t Size)
{
    std::vector<TShmSegment*>& pool = Segments();
    for (TShmSegment* s : pool) {
        if (!s->InUse && s->Connection == C && s->Size == Size) {
            s->InUse = true;
            return s;
        }
    }
    // Spare segments of another size or connection are of no further use.
    for (auto it = pool.begin(); it != pool.end();) {
        if (!(*it)->InUse) {
            DestroySegment(*it, C);
            it = pool.erase(it);
        } else {
            ++it;
        }
    }

    const int id = shmget(IPC_PRIVATE, Size, IPC_CREAT | 0600);
    if (id < 0)
        return nullptr;
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(C);
    xcb_generic_error_t* error = xcb_request_check(C, xcb_shm_attach_checked(C, segment, std::uint32_t(id), 0));
    // The segment goes away by itself once both sides have detached from it.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(address);
        ShmState = TShmState::Refused;
        return nullptr;
    }
    ShmState = TShmState::Usable;
    auto* s = new TShmSegment{C, segment, address, Size, true};
    pool.push_back(s);
    return s;
}

// The area R (inside the root window) through MIT-SHM. Returns a null image when the server
// refuses shared memory.
QImage CaptureShm(xcb_connection_t* C, const TPixelLayout& L, const QRect& R)
{
    if (ShmConnection != C) {
        ShmConnection = C;
        ShmState = TShmState::Unknown;
    }
    if (ShmState == TShmState::Refused)
        return QImage();
    if (ShmState == TShmState::Unknown) {
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(C, &xcb_shm_id);
        TFreeReply<xcb_shm_query_version_reply_t> version(
            ext && ext->present ? xcb_shm_query_version_reply(C, xcb_shm_query_version(C), nullptr) : nullptr);
        if (!version) {
            ShmState = TShmState::Refused;
            return QImage();
        }
    }

    const int bpl = L.BytesPerLine(R.width());
    TShmSegment* segment = AcquireSegment(C, std::size_t(bpl) * std::size_t(R.height()));
    if (!segment)
        return QImage();
    xcb_generic_error_t* error = nullptr;
    TFreeReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        C,
        xcb_shm_get_image(C, L.Root, std::int16_t(R.x()), std::int16_t(R.y()), std::uint16_t(R.width()),
                          std::uint16_t(R.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment->Segment, 0),
        &error));
    std::free(error);
    if (!reply) {
        segment->InUse = false;
        return QImage();
    }

    if (L.IsRgb32()) {
        // The pages the server has just filled are mapped here in one go: one fault per page
        // while the pass below touches a fresh segment costs more than the pass itself.
        PopulateForWriting(segment->Address, segment->Size);
        // The segment itself becomes the image's buffer and goes back to the pool with it.
        QImage image(static_cast<uchar*>(segment->Address), R.width(), R.height(), bpl, QImage::Format_RGB32,
                     ReleaseSegment, segment);
        SetOpaque(image);
        return image;
    }
    QImage image(R.size(), QImage::Format_RGB32);
    if (!image.isNull())
        ConvertRows(L, static_cast<const std::uint8_t*>(segment->Address), bpl, R.height(), image, 0);
    segment->InUse = false;
    return image;
}

// The area R through plain GetImage requests in strips of about 128 KB. The server copies each
// strip into its output buffer and sends it on while this thread converts the one before; a shared
// memory segment used for the first time makes the server fault in every page of it, one at a
// time, with every other client waiting.
// The server is grabbed around the requests, so that no drawing lands between two strips: the
// picture is the screen at one moment, as one request would give it. The grab, every request and
// the ungrab leave in one write: the grab lasts as long as the server takes to copy the strips
// (milliseconds), not as long as their transfer (seconds over a slow link), and a process stopped
// while it reads the replies holds no grab.
QImage CaptureGetImage(xcb_connection_t* C, const TPixelLayout& L, const QRect& R)
{
    QImage image = NewScreenImage(R.size());
    if (image.isNull())
        return image;
    const int bpl = L.BytesPerLine(R.width());
    const int rowsPerStrip = std::clamp((128 << 10) / std::max(1, bpl), 1, R.height());
    const int strips = (R.height() + rowsPerStrip - 1) / rowsPerStrip;
    std::vector<xcb_get_image_cookie_t> cookies(std::size_t(strips), xcb_get_image_cookie_t{0});
    xcb_grab_server(C);
    for (int i = 0; i < strips; ++i) {
        const int y = i * rowsPerStrip;
        const int rows = std::min(rowsPerStrip, R.height() - y);
        cookies[std::size_t(i)] =
            xcb_get_image(C, XCB_IMAGE_FORMAT_Z_PIXMAP, L.Root, std::int16_t(R.x()), std::int16_t(R.y() + y),
                          std::uint16_t(R.width()), std::uint16_t(rows), ~0u);
    }
    xcb_ungrab_server(C);
    xcb_flush(C);
    for (int i = 0; i < strips; ++i) {
        const int y = i * rowsPerStrip;
        const int rows = std::min(rowsPerStrip, R.height() - y);
        TFreeReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(C, cookies[std::size_t(i)], nullptr));
        if (!reply || xcb_get_image_data_length(reply.P) < bpl * rows) {
            for (int j = i + 1; j < strips; ++j)
                xcb_discard_reply(C, cookies[std::size_t(j)].sequence);
            return QImage();
        }
        ConvertRows(L, xcb_get_image_data(reply.P), bpl, rows, image, y);
    }
    return image;
}

// The desktop rectangle Desktop (device pixels, root coordinates) from the root window. Parts
// outside the root window stay black. Returns a null image when X11 is not in use or the
// server does not answer.
QImage CaptureX11(const QRect& Desktop)
{
    xcb_connection_t* c = X11Connection();
    if (!c || xcb_connection_has_error(c))
        return QImage();
    TPixelLayout layout;
    if (!ReadLayout(c, layout))
        return QImage();
    const QRect area = Desktop.intersected(QRect(0, 0, layout.Width, layout.Height));
    if (area.isEmpty())
        return QImage();

    QImage part = CaptureShm(c, layout, area);
    if (part.isNull())
        part = CaptureGetImage(c, layout, area);
    if (part.isNull() || area == Desktop)
        return part;

    QImage image(Desktop.size(), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area.topLeft() - Desktop.topLeft(), part);
    return image;
}

// The early snapshot: the whole root window, read on a connection of its own while the
// application object is still being made. Used once, by the first capture, where Qt is on X11 and
// its desktop is exactly that root window; dropped otherwise.
struct TEarlyShot {
    std::thread Thread;
    QImage Image;
    // Kept open until the picture is taken over: by then the application has its own connection.
    // An X server with no other client resets as its last client leaves, and would drop the
    // application's connection while it is still being set up.
    xcb_connection_t* Connection = nullptr;
};
TEarlyShot* EarlyShot = nullptr;

void TakeEarlyShot(TEarlyShot& Shot)
{
    xcb_connection_t* c = Shot.Connection;
    if (!xcb_connection_has_error(c) && xcb_setup_roots_iterator(xcb_get_setup(c)).rem == 1) {
        TPixelLayout layout;
        // Plain requests rather than shared memory: a new segment would keep the server busy
        // faulting in its pages while the application's own connection is being set up.
        if (ReadLayout(c, layout) && layout.Width > 0 && layout.Height > 0)
            Shot.Image = CaptureGetImage(c, layout, QRect(0, 0, layout.Width, layout.Height));
    }
    Shot.Connection = c;
}

// The early snapshot when it fits Desktop; a null image otherwise (and always after the first call).
QImage TakeEarlyShotFor(const QRect& Desktop)
{
    if (!EarlyShot)
        return QImage();
    EarlyShot->Thread.join();
    QImage image = std::move(EarlyShot->Image);
    xcb_disconnect(EarlyShot->Connection);
    delete EarlyShot;
    EarlyShot = nullptr;
    if (!X11Connection() || image.isNull() || QRect(QPoint(0, 0), image.size()) != Desktop)
        return QImage();
    return image;
}
} // namespace

void StartEarlyX11Capture()
{
    // Only where the application will talk to this X server: not in a Wayland session, not on
    // another platform chosen by the user.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (EarlyShot || qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
        (!platform.isEmpty() && !platform.startsWith("xcb")))
        return;
    EarlyShot = new TEarlyShot;
    // Connected here, before the thread starts: connecting reads the environment (DISPLAY,
    // XAUTHORITY), which the starting program may still write to on this thread.
    EarlyShot->Connection = xcb_connect(nullptr, nullptr);
    EarlyShot->Thread = std::thread(TakeEarlyShot, std::ref(*EarlyShot));
}

void CaptureDesktop(QImage& Bitmap)
{
    // The earlier picture goes first, so that its buffer can take the new one.
    Bitmap = QImage();
    const QRect desktop = GetDesktopDeviceRect();
    if (desktop.isEmpty()) {
        TakeEarlyShotFor(QRect());
        Bitmap = QImage();
        return;
    }
    QImage shot = TakeEarlyShotFor(desktop);
    if (shot.isNull())
        shot = CaptureX11(desktop);
    // Qt's own grabs only where Qt is not on X11: on an X server they read the same root window
    // through the same visual, and a failure of the root-window read (a visual it cannot convert,
    // an error while RandR changes the screen) must stay a failure rather than become black.
    if (shot.isNull() && !X11Connection())
        shot = CaptureQtScreens(desktop);
    shot.setDevicePixelRatio(1);
    Bitmap = std::move(shot);
}
