// What the platform's own files share with each other and nobody else.
#pragma once

#include <QImage>
#include <QList>
#include <QRect>

#include <cstddef>
#include <cstdint>

#include "platform/PlatformServices.h"

// The Screenshot portal of the desktop, with its PickColor as the second way.
ISnapshotService& PortalSnapshotService();

// The direct snapshot routes of a Wayland session, each nullptr where the session does not offer
// it: wlroots' screen copy (WlrScreencopy.cpp) and KWin's screenshot service (KWinScreenShot.cpp).
ISnapshotService* WlrScreencopyService();
ISnapshotService* KWinScreenShotService();

// The early snapshot of the pick command, started before the application object exists: the
// root window on X11 (X11Capture.cpp), every output through wlroots' screen copy on Wayland.
void StartEarlyX11Capture();
void StartEarlyWlrCapture();

// Whether a frame that a compositor describes (Width x Height pixels of BytesPerPixel, rows Stride
// bytes apart) may be allocated: both sides 1..32768, a stride that holds a row and at most 4 KB
// of padding more, and 1 GB at most in all. A compositor's description is outside input; a
// stride of 4 GB would otherwise ask for terabytes.
bool FrameLayoutAcceptable(std::uint64_t Width, std::uint64_t Height, std::uint64_t Stride,
                           std::uint64_t BytesPerPixel);

// The picture that an output shows, from a frame of its buffer: rows put back in order where the
// compositor copied them bottom up (YInvert), then the output's transform undone. Transform is a
// wl_output transform: 0 normal, 1..3 a quarter, half or three quarter turn counter-clockwise,
// 4 flipped (mirrored left to right), 5..7 flipped and then turned as 1..3.
QImage UprightFrame(const QImage& Raw, int Transform, bool YInvert);

// The desktop's picture from one picture per screen (Images[i] shows Screens[i], upright, at the
// screen's device resolution): every screen gets its Device rectangle and ratios, placed at the
// highest scale of all screens so that none overlaps another; the gaps are black. A single screen's
// picture in Format_RGB32 becomes the desktop's picture as it is, without a copy. Shot.Image stays
// null where there is no picture.
void ComposeScreens(QList<TScreenScale>& Screens, const QList<QImage>& Images, TDesktopShot& Shot);

// Maps the whole pages of Data's Size bytes for writing in one go, where the kernel can.
void PopulateForWriting(const void* Data, std::size_t Size);
// A new RGB32 image of Size, its memory mapped for writing at once and, for a picture of some
// megabytes, in huge pages where the kernel offers them. Its pixels are undefined (zero in fact).
QImage NewScreenImage(const QSize& Size);

// The monitors as the X server lays them out on the root window (RandR 1.5 monitors): exact
// device rectangles. Empty without X11 or without the extension.
QList<QRect> X11RandRMonitors();

// What Qt alone offers, for platforms other than X11 (QtDesktop.cpp): the X11 calls fall back to
// these, and a build without the X11 back end uses them alone (WithoutX11.cpp).
//
// Each screen's own grab, unscaled, at its place in the desktop rectangle Desktop (device
// pixels); the parts that no screen shows are black. A null image when a screen gives no picture:
// a colour that was never read from the screen is never handed out.
QImage CaptureQtScreens(const QRect& Desktop);
// This program's own visible top-level windows repaint.
void QtRepaintOwnWindows();
// Whether Window is off the screen; on Wayland after the compositor's close animation.
bool QtWaitUntilUnmapped(QWidget* Window, int TimeoutMs);
// Qt's geometry of the top-level Window set to cover the device rectangle R.
void QtSetWindowDeviceGeometry(QWidget* Window, const QRect& R);
// The pointer through Qt, in device pixels (rounded by Qt under fractional scale factors).
bool QtGetDeviceCursorPos(QPoint& Pos);
void QtSetDeviceCursorPos(const QPoint& Pos);
