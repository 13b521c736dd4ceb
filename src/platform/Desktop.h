// The window system's desktop services: the snapshot of the root window, the screens' geometry in
// device pixels, the pointer, and the few window-manager requests of the screen pick. X11 does
// them through Qt's xcb connection; other platforms fall back to what Qt offers.
#pragma once

#include <memory>
#include <vector>

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>

class QWidget;

// Copies the whole virtual desktop into Bitmap: afterwards its size is the desktop's size in
// device pixels and its pixel (x, y) is the screen pixel (x + desktop left, y + desktop top).
void CaptureDesktop(QImage& Bitmap);
// Starts reading the screen on a thread of its own, before the application object exists, for a
// process that shows the picker at once (`--pick`): on X11 the root window, which the first
// CaptureDesktop takes when it covers the whole desktop; in a Wayland session every output
// through the compositor's screen copy where it offers one, which the first snapshot takes when
// the outputs match the screens. Does nothing elsewhere.
void StartEarlyDesktopCapture();

// Maps in one go the memory of the buffer that Widget's window is painted into, so that a paint
// that covers a large window does not take a page fault for each page it writes first. Prepared
// holds the buffers prepared so far (a window system may paint into several in turn): those are
// not prepared again, so a paint of each pointer move costs nothing. Does nothing where the
// window's buffer is not an image in memory.
void PreparePaintBuffer(QWidget* Widget, std::vector<const void*>& Prepared);

// Device pixels. Every screen keeps its top-left corner where Qt reports it (on X11 that is the
// monitor's origin on the root window) and measures device pixels from there: a screen whose
// geometry is G (device-independent pixels) with device pixel ratio R covers the device rectangle
// (G.left, G.top, G.width * R, G.height * R). This is how the X server lays out the monitors when
// Qt scales its windows, so on X11 device coordinates are root-window coordinates.
//
// Where the platform knows a screen's exact device rectangle (RandR on X11; the screen's part of
// the snapshot on Wayland), Device holds it and replaces the product above, which rounds under
// fractional scale factors. RatioX and RatioY, where set, replace Dpr for positions on the screen;
// positions map from Geometry's corner onto Device's corner.
struct TScreenScale {
    QRect Geometry;         // QScreen::geometry()
    double Dpr = 1;         // QScreen::devicePixelRatio()
    QRect Device = QRect(); // exact device rectangle; empty where not known
    double RatioX = 0, RatioY = 0;
};
QRect ScreenDeviceRect(const TScreenScale& Screen);
// The screen that holds the device-independent point P (the nearest one when none holds it).
int ScreenIndexAtLogical(const QList<TScreenScale>& Screens, const QPointF& P);
// The device pixel under a global position in device-independent pixels.
QPoint LogicalToDevice(const QList<TScreenScale>& Screens, const QPointF& P);
// The global device-independent position of a device pixel's top-left corner.
QPointF DeviceToLogical(const QList<TScreenScale>& Screens, const QPoint& P);
// The bounding rectangle of all screens' device rectangles (empty without screens).
QRect DesktopDeviceRect(const QList<TScreenScale>& Screens);
// The device-independent geometry of a window that is to cover the device rectangle R: its
// top-left corner through the screen that holds R's top-left corner, its size divided by that
// screen's ratio and rounded up.
QRect DeviceToLogicalRect(const QList<TScreenScale>& Screens, const QRect& R);

// Screens with the window system's exact monitor rectangles (device pixels; RandR on X11) put in
// as their Device rectangles: each screen takes the monitor with its corner and a size that its
// geometry times its ratio explains to within the rounding. Screens without one keep theirs.
QList<TScreenScale> MatchMonitors(QList<TScreenScale> Screens, const QList<QRect>& Monitors);

// The same, for the screens of this application at this moment (QGuiApplication::screens(),
// in the platform's order).
QList<TScreenScale> CurrentScreenScales();
QList<QRect> GetMonitorDeviceRects();
QRect GetDesktopDeviceRect();
QPoint LogicalToDevice(const QPointF& P);
QPointF DeviceToLogical(const QPoint& P);

// Places the top-level Window over the device rectangle R: through Qt's geometry, and on X11
// also directly on the server once the window exists, so that fractional scale factors cannot
// shift it by a rounding.
void SetWindowDeviceGeometry(QWidget* Window, const QRect& R);

// The pointer position in global device pixels; false when it cannot be read.
bool GetDeviceCursorPos(QPoint& Pos);
// Moves the pointer to a global device pixel; the window system reports it as a pointer move.
void SetDeviceCursorPos(const QPoint& Pos);

// Asks every top-level window on the desktop to repaint, waiting at most 1000 ms. With Hidden,
// the top-level window that was just taken off the screen (WaitUntilUnmapped): on X11 the wait
// ends as soon as the screen area that it uncovered has been drawn again by the windows that lie
// there (the Damage extension reports their drawing), and lasts at most 100 ms.
void BroadcastPaint(QWidget* Hidden = nullptr);

// Waits, at most TimeoutMs, until the window system has taken the (hidden) top-level Window off
// the screen. Returns false when it was still shown at the end of the wait. On Wayland, where
// the compositor's close animation cannot be seen from here, it waits that animation's length.
bool WaitUntilUnmapped(QWidget* Window, int TimeoutMs);

// Switches the window manager's show/hide animations of one window off or back on.
void SetTransitionsDisabled(QWidget* Window, bool Disabled);

// For as long as it lives, the window system's requests to close Window reach it as close()
// also while a modal window blocks it (Qt drops them then). On X11 that is the window manager's
// WM_DELETE_WINDOW; elsewhere the watch does nothing.
class TCloseRequestWatch {
public:
    explicit TCloseRequestWatch(QWidget* Window);
    ~TCloseRequestWatch();
    TCloseRequestWatch(const TCloseRequestWatch&) = delete;
    TCloseRequestWatch& operator=(const TCloseRequestWatch&) = delete;

private:
    class TFilter;
    std::unique_ptr<TFilter> FFilter;
};
