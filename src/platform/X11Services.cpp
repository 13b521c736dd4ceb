// The screen pick's services on X11 (and on platforms without a window system of their own, such
// as Qt's offscreen one, through the same calls): the root window as the snapshot, the pointer
// read and warped on the root window, one override-redirect window over the whole desktop.
#include "platform/PlatformServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>

namespace {
class TX11Snapshot : public ISnapshotService {
public:
    TCaptureStatus Capture(TDesktopShot& Shot, QString& Why) override
    {
        Shot.Image = QImage();
        Shot.Screens = CurrentScreenScales();
        Shot.Desktop = DesktopDeviceRect(Shot.Screens);
        if (Shot.Desktop.isEmpty()) {
            Why = QCoreApplication::translate("Tintora", "The window system reports no monitor.");
            return TCaptureStatus::Failed;
        }
        CaptureDesktop(Shot.Image);
        if (Shot.Image.isNull() || Shot.Image.size() != Shot.Desktop.size()) {
            Why = QCoreApplication::translate("Tintora", "The X server did not hand over the contents of the screen.");
            Shot.Image = QImage();
            return TCaptureStatus::Failed;
        }
        return TCaptureStatus::Ok;
    }
};

class TX11Pointer : public IPointerService {
public:
    bool GetPos(QPoint& Pos) override { return GetDeviceCursorPos(Pos); }
    bool CanWarp() const override { return true; }
    void SetPos(const QPoint& Pos) override { SetDeviceCursorPos(Pos); }
};

class TX11PickerWindow : public IPickerWindowService {
public:
    bool SurfacePerMonitor() const override { return false; }

    // Borderless, above ordinary windows, and placed by this program alone: the window manager
    // neither moves it nor frames it. Such a window gets no focus from the window manager, so
    // showing it also grabs the keyboard (TakeInput).
    Qt::WindowFlags SurfaceFlags() const override
    {
        return Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint;
    }

    void ShowSurface(QWidget* Surface, QScreen*, const QRect& Device) override
    {
        SetWindowDeviceGeometry(Surface, Device);
        Surface->show();
        // Exact placement on the server now that the window exists.
        SetWindowDeviceGeometry(Surface, Device);
    }

    void TakeInput(QWidget* Surface, const std::function<bool()>& Abort) override
    {
        Surface->raise();
        Surface->activateWindow();
        QWindow* window = Surface->windowHandle();
        QElapsedTimer timer;
        timer.start();
        while (window && !window->isExposed() && !Abort() && timer.elapsed() < 1000) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (!window->isExposed())
                QThread::msleep(1);
        }
        if (!Surface->isVisible() || Abort())
            return;

        Surface->grabMouse();
        Surface->grabKeyboard();
        // On X11 a grab fails while another program holds one (a menu that is just closing,
        // say); try again for a short while.
        if (window && QGuiApplication::platformName() == QLatin1String("xcb")) {
            bool keyboard = window->setKeyboardGrabEnabled(true);
            bool mouse = window->setMouseGrabEnabled(true);
            while ((!keyboard || !mouse) && timer.elapsed() < 1500) {
                QThread::msleep(10);
                if (!keyboard)
                    keyboard = window->setKeyboardGrabEnabled(true);
                if (!mouse)
                    mouse = window->setMouseGrabEnabled(true);
            }
        }
    }
};
} // namespace

TPlatformServices& X11PlatformServices()
{
    static TX11Snapshot snapshot;
    static TX11Pointer pointer;
    static TX11PickerWindow window;
    static TPlatformServices services{&snapshot, &pointer, &window, false};
    return services;
}
