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

// The window-system back ends built into this program (the CMake options TINTORA_X11 and
// TINTORA_WAYLAND).
struct TBackEnds {
    bool X11 = true;
    bool Wayland = true;
};
TBackEnds BuiltBackEnds();
// ChooseQtPlatform for a program with the back ends Built: without the Wayland one, a Wayland
// session is reached through its X server (Xwayland); without the X11 one, Qt gets no X11 fallback.
QByteArray ChooseQtPlatform(const QByteArray& QpaPlatform, const QByteArray& WaylandDisplay,
                            const QByteArray& SessionType, const TBackEnds& Built);
// Empty when a back end that was built fits the session for the Qt platform QtPlatform (the
// result of ChooseQtPlatform; DISPLAY and WAYLAND_DISPLAY as given); else one line for the user
// that says plainly which back end was built and what the session lacks. Always empty when both
// back ends were built: then Qt's own message covers a session without any display.
QString NoBackEndText(const QByteArray& QtPlatform, const QByteArray& Display, const QByteArray& WaylandDisplay,
                      const TBackEnds& Built);

// The pick command's picker is painted with Qt's raster engine alone. On Wayland Qt would
// otherwise load its OpenGL buffer integration (EGL and the graphics driver) as the first window
// shows, which takes longer than the rest of the start together. PreferRasterOnly, before the
// application object is made, asks Qt for none unless the user chose one
// (QT_WAYLAND_CLIENT_BUFFER_INTEGRATION); SettleRasterOnly, right after, makes Qt settle that
// choice and takes the request out of the environment again, so that programs started from here
// keep the toolkit's default. Only for processes whose windows are all frameless: without a
// buffer integration Qt draws no window decorations of its own, and on a compositor that draws
// none either (GNOME) a window would have no title bar.
void PreferRasterOnly();
void SettleRasterOnly();

enum class TCaptureStatus {
    Ok,        // the picture is there
    Cancelled, // the user ended it (Escape while the desktop was asked, say)
    Failed,    // the screen could not be read; Why says why
    Refused    // the user told the desktop not to let this program read the screen; Why says
               // how to allow it again
};

// A picture of the whole desktop: the image in device pixels, the monitors with their device
// rectangles (TScreenScale::Device filled in) and the device rectangle that the image covers.
struct TDesktopShot {
    QImage Image;
    QList<TScreenScale> Screens;
    QRect Desktop;
};

// The outcome of a capture begun with StartCapture.
using TCaptureDone = std::function<void(TCaptureStatus Status, TDesktopShot& Shot, const QString& Why)>;
// The outcome of the desktop's own colour picker begun with StartPickColor.
using TPickColorDone = std::function<void(TCaptureStatus Status, TColor Color, const QString& Why)>;

class ISnapshotService {
public:
    virtual ~ISnapshotService() = default;
    // Takes the picture and returns when it is there. On Failed, Why is one sentence for the
    // user. A route that answers at once (the X server, a compositor's own capture) needs only
    // this.
    virtual TCaptureStatus Capture(TDesktopShot& Shot, QString& Why) = 0;
    // Begins taking the picture and calls Done exactly once with the outcome, unless the capture
    // is abandoned first: where the answer takes time (the desktop asks the user, say) from the
    // event loop later, else before returning. The default runs Capture.
    virtual void StartCapture(TCaptureDone Done);
    // Gives up the capture begun with StartCapture: Done is not called any more, and whatever
    // the desktop still hands over for it is cleaned away. Nothing where Done came at once.
    virtual void AbandonCapture() {}
    // The desktop's own colour picker, used when no picture can be had; Failed where there is
    // none.
    virtual TCaptureStatus PickColor(TColor& Color, QString& Why);
    // Begins the desktop's own colour picker and calls Done exactly once with the outcome, unless
    // the pick is abandoned first, as StartCapture does. The default runs PickColor.
    virtual void StartPickColor(TPickColorDone Done);
    // Gives up the pick begun with StartPickColor: Done is not called any more, and the desktop
    // is asked to end its picker. Nothing where Done came at once.
    virtual void AbandonPickColor() {}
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
//
// Two readings of Screens are tried, since compositors and Qt versions report the global layout
// differently: the corners as device pixels with each monitor Geometry.size * Dpr device pixels
// large, and the whole layout in device-independent pixels at one scale of the picture. The first
// reading under which the monitors tile the picture exactly (inside it, none overlapping, their
// bounding rectangle the picture to within a pixel) wins. Where neither explains the picture, the
// result is empty: a shifted pixel would be worse than no pick.
QList<TScreenScale> MapScreensOntoPicture(const QList<TScreenScale>& Screens, const QSize& Image, QRect* Desktop);

// The user-facing sentence that ends a pick that could not read the screen.
QString CannotReadScreenText(const QString& Why);

// One pick from the screen at a time for each user, across the program's processes: a lock on a
// file in the user's runtime folder ($XDG_RUNTIME_DIR). The kernel lets go of it when the holder
// ends in any way, so a crashed pick leaves nothing behind.
class TPickLock {
public:
    TPickLock() = default;
    ~TPickLock();
    TPickLock(const TPickLock&) = delete;
    TPickLock& operator=(const TPickLock&) = delete;
    // Takes the lock at once or not at all. False: another pick runs (Why says so). Where the
    // lock file cannot be used at all (a link, another user's file), the pick goes on unguarded.
    bool TryLock(QString& Why);
    // The lock file of this user.
    static QString LockPath();

private:
    int FFd = -1;
};
