// The screen pick's services on Wayland. A client may neither read the screen nor know or move the
// pointer outside its own windows, so:
//   - the snapshot comes from the compositor: straight from it where the session offers a direct
//     route (wlroots' screen copy, KWin's screenshot service; chosen once, at the first pick),
//     else, and whenever the direct route fails, from the desktop portal (PortalSnapshot.cpp),
//     whose PickColor is the second way;
//   - the pointer is known only from the picker's own events and cannot be warped;
//   - the picker is one full-screen surface per monitor.
#include "platform/PlatformInternal.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {
// The direct route first, then the portal. TINTORA_SNAPSHOT_ROUTE=portal leaves the direct routes
// out (to compare the routes, or where a compositor's direct route misbehaves).
class TWaylandSnapshot : public ISnapshotService {
public:
    TCaptureStatus Capture(TDesktopShot& Shot, QString& Why) override
    {
        if (DirectCapture(Shot) != TCaptureStatus::Failed)
            return FDirectStatus;
        return PortalSnapshotService().Capture(Shot, Why);
    }

    // The direct route answers at once; only the portal, where it has to take over, answers
    // later from the event loop.
    void StartCapture(TCaptureDone Done) override
    {
        TDesktopShot shot;
        if (DirectCapture(shot) != TCaptureStatus::Failed) {
            Done(FDirectStatus, shot, QString());
            return;
        }
        PortalSnapshotService().StartCapture(std::move(Done));
    }

    void AbandonCapture() override { PortalSnapshotService().AbandonCapture(); }

    TCaptureStatus PickColor(TColor& Color, QString& Why) override
    {
        return PortalSnapshotService().PickColor(Color, Why);
    }

    void StartPickColor(TPickColorDone Done) override { PortalSnapshotService().StartPickColor(std::move(Done)); }

    void AbandonPickColor() override { PortalSnapshotService().AbandonPickColor(); }

private:
    bool FChosen = false;
    ISnapshotService* FDirect = nullptr;
    TCaptureStatus FDirectStatus = TCaptureStatus::Failed;

    // The direct route's picture; Failed where there is no such route or it failed, and then the
    // portal takes over (the direct route's own reason is not the user's concern).
    TCaptureStatus DirectCapture(TDesktopShot& Shot)
    {
        if (!FChosen) {
            FChosen = true;
            FDirect = ChooseDirectRoute();
        }
        FDirectStatus = TCaptureStatus::Failed;
        if (FDirect) {
            QString directWhy;
            FDirectStatus = FDirect->Capture(Shot, directWhy);
        }
        return FDirectStatus;
    }

    static ISnapshotService* ChooseDirectRoute()
    {
        if (qgetenv("TINTORA_SNAPSHOT_ROUTE") == "portal")
            return nullptr;
        if (ISnapshotService* wlr = WlrScreencopyService())
            return wlr;
        return KWinScreenShotService();
    }
};

class TWaylandPointer : public IPointerService {
public:
    bool GetPos(QPoint&) override { return false; }
    bool CanWarp() const override { return false; }
    void SetPos(const QPoint&) override {}
};

class TWaylandPickerWindow : public IPickerWindowService {
public:
    bool SurfacePerMonitor() const override { return true; }

    // No override-redirect windows here: full-screen surfaces cover each monitor, panels and
    // bars included.
    Qt::WindowFlags SurfaceFlags() const override
    {
        return Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    }

    void ShowSurface(QWidget* Surface, QScreen* Screen, const QRect&) override
    {
        if (Screen) {
            Surface->setScreen(Screen);
            Surface->setGeometry(Screen->geometry());
        }
        Surface->showFullScreen();
    }

    void TakeInput(QWidget* Surface, const std::function<bool()>&) override
    {
        // The compositor gives the keyboard to the surface it focuses; within the program the
        // picker takes every key and pointer event.
        Surface->raise();
        Surface->activateWindow();
        Surface->grabKeyboard();
        // No pointer grab: the pointer's events must reach the surface under it, whose window
        // knows where on which monitor the pointer is.
    }

    void SurfaceStateChanged(QWidget* Surface) override
    {
        // A change of state comes with a configure event, which Qt acknowledges but commits only
        // with the next frame; until that commit the compositor holds the new surface back (up to
        // its transaction timeout, 200 ms with sway) and sends it no pointer entry. A one-pixel
        // repaint commits at once. It goes to the child at the corner: the surface paints nothing
        // under its children, so a repaint of its own would be dropped.
        const QWindow* window = Surface->windowHandle();
        if (!Surface->isVisible() || !window || !window->isExposed())
            return;
        QWidget* corner = Surface->childAt(0, 0);
        (corner ? corner : Surface)->repaint(0, 0, 1, 1);
    }
};
} // namespace

TPlatformServices& WaylandPlatformServices()
{
    static TWaylandPointer pointer;
    static TWaylandPickerWindow window;
    static TWaylandSnapshot snapshot;
    static TPlatformServices services{&snapshot, &pointer, &window, true};
    return services;
}
