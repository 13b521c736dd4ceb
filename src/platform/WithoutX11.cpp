// The X11 back end's calls in a build without it (TINTORA_X11=OFF): what Qt alone offers
// (QtDesktop.cpp), no early root-window read, no RandR monitors, no close-request watch.
#include "platform/PlatformInternal.h"
#include "platform/X11Profiles.h"

#include <QWidget>

void CaptureDesktop(QImage& Bitmap)
{
    Bitmap = QImage();
    const QRect desktop = GetDesktopDeviceRect();
    if (desktop.isEmpty())
        return;
    Bitmap = CaptureQtScreens(desktop);
    Bitmap.setDevicePixelRatio(1);
}

void StartEarlyX11Capture() {}

QList<QRect> X11RandRMonitors() { return {}; }

// No display profiles without the X11 properties that publish them.
QByteArray X11ProfileAtomName(int Monitor)
{
    return Monitor == 0 ? QByteArrayLiteral("_ICC_PROFILE") : "_ICC_PROFILE_" + QByteArray::number(Monitor);
}

bool X11DisplayProfileAt(xcb_connection_t*, int, int, TX11DisplayProfile&) { return false; }

void BroadcastPaint(QWidget*) { QtRepaintOwnWindows(); }

void SetTransitionsDisabled(QWidget*, bool) {}

bool WaitUntilUnmapped(QWidget* Window, int TimeoutMs) { return !Window || QtWaitUntilUnmapped(Window, TimeoutMs); }

void SetWindowDeviceGeometry(QWidget* Window, const QRect& R)
{
    if (Window && Window->isWindow())
        QtSetWindowDeviceGeometry(Window, R);
}

bool GetDeviceCursorPos(QPoint& Pos) { return QtGetDeviceCursorPos(Pos); }

void SetDeviceCursorPos(const QPoint& Pos) { QtSetDeviceCursorPos(Pos); }

class TCloseRequestWatch::TFilter {};

TCloseRequestWatch::TCloseRequestWatch(QWidget*) {}

TCloseRequestWatch::~TCloseRequestWatch() = default;
