// The window-system services of the screen pick, each behind one interface with an X11 and a
// Wayland implementation. The set is chosen once, when the program starts, from the Qt platform in
// use; everything else (the picker's logic, the magnifier, the geometry functions) is shared.
//
//   snapshot        X11: the root window through the X server (CaptureDesktop).
//                   Wayland: the desktop portal's Screenshot call; the desktop's own colour picker
//                   (the portal's PickColor) as the second way.
//   pointer         X11: read and warp the pointer on the root window, in device pixels.
//                   Wayland: no global pointer; positions come only from the picker's own events.
//   picker window   X11: one override-redirect window over the whole desktop with keyboard and
//                   pointer grabs. Wayland: one full-screen surface per monitor.
#pragma once

#include <functional>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include "color/ColorModel.h"
#include "platform/Desktop.h"

class QScreen;

// The Qt platform to ask for, given the environment at start (QT_QPA_PLATFORM, WAYLAND_DISPLAY,
// XDG_SESSION_TYPE): the user's choice when there is one; in a Wayland session the native
// "wayland" platform with X11 as the fallback; otherwise nothing (Qt's default, xcb).
QByteArray ChooseQtPlatform(const QByteArray& QpaPlatform, const QByteArray& WaylandDisplay,
                            const QByteArray& SessionType);

enum class TCaptureStatus {
    Ok,        // the picture is there
    Cancelled, // the user declined (a permission dialog of the desktop, say)
    Failed     // the screen could not be read; Why says why
};

// A picture of the whole desktop: the image in device pixels, the monitors with their device
// rectangles (TScreenScale::Device filled in) and the device rectangle that the image covers.
struct TDesktopShot {
    QImage Image;
    QList<TScreenScale> Screens;
    QRect Desktop;
};

class ISnapshotService {
public:
    virtual ~ISnapshotService() = default;
    // Takes the picture. On Failed, Why is one sentence for the user.
    virtual TCaptureStatus Capture(TDesktopShot& Shot, QString& Why) = 0;
    // The desktop's own colour picker, used when no picture can be had; Failed where there is
    // none.
    virtual TCaptureStatus PickColor(TColor& Color, QString& Why);
};

class IPointerService {
public:
    virtual ~IPointerService() = default;
    // The pointer in global device pixels; false where it cannot be read.
    virtual bool GetPos(QPoint& Pos) = 0;
    // Whether SetPos moves the pointer (it reports the move as a pointer move).
    virtual bool CanWarp() const = 0;
    virtual void SetPos(const QPoint& Pos) = 0;
};

class IPickerWindowService {
public:
    virtual ~IPickerWindowService() = default;
    // One surface per monitor (true), or one window over the whole desktop.
    virtual bool SurfacePerMonitor() const = 0;
    // The window flags of a picker surface.
    virtual Qt::WindowFlags SurfaceFlags() const = 0;
    // Places and shows Surface over the device rectangle Device; Screen is the monitor it covers
    // (nullptr: the whole desktop).
    virtual void ShowSurface(QWidget* Surface, QScreen* Screen, const QRect& Device) = 0;
    // Gives the shown Surface the keyboard and the pointer; Abort ends the wait for the window
    // system early (the pick was ended meanwhile).
    virtual void TakeInput(QWidget* Surface, const std::function<bool()>& Abort) = 0;
    // Gives them back; runs on every way out of a pick. Both platforms release whatever grab
    // the surface still holds.
    virtual void ReleaseInput(QWidget* Surface);
    // The window system changed the state of the shown Surface (its window state or whether it
    // is active).
    virtual void SurfaceStateChanged(QWidget*) {}
};

struct TPlatformServices {
    ISnapshotService* Snapshot = nullptr;
    IPointerService* Pointer = nullptr;
    IPickerWindowService* PickerWindow = nullptr;
    bool Wayland = false;
};

// The services for this run, chosen on the first call from the Qt platform in use (the program
// calls it once right after creating the application object).
TPlatformServices& PlatformServices();
// The two sets themselves.
TPlatformServices& X11PlatformServices();
TPlatformServices& WaylandPlatformServices();

// The Wayland snapshot's geometry as pure functions.
//
// The scale at which a picture of a Logical-sized desktop came out Image pixels large: the
// simplest fraction (denominator up to 120) that explains both sides to within a pixel (a
// compositor rounds the picture's size), else each side's own ratio.
QPointF PictureScale(const QSize& Logical, const QSize& Image);
// The monitors of Screens (Geometry in device-independent pixels) laid onto a picture of their
// bounding rectangle that is Image pixels large: each gets its Device rectangle (edges rounded
// from the picture's scale, so that neighbours share their edge; clipped to the picture) and its
// ratio of device pixels to device-independent ones. The picture's device rectangle (Desktop)
// starts at the bounding rectangle's corner times the scale.
QList<TScreenScale> MapScreensOntoPicture(const QList<TScreenScale>& Screens, const QSize& Image, QRect* Desktop);

// The user-facing sentence that ends a pick that could not read the screen.
QString CannotReadScreenText(const QString& Why);
