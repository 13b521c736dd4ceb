// The one place where the screen pick's services are chosen, from the Qt platform in use, and
// the defaults that every implementation shares.
#include "platform/Desktop.h"
#include "platform/PlatformInternal.h"
#include "platform/PlatformServices.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QWidget>

#include <algorithm>
#include <cmath>

QByteArray ChooseQtPlatform(const QByteArray& QpaPlatform, const QByteArray& WaylandDisplay,
                            const QByteArray& SessionType)
{
    if (!QpaPlatform.isEmpty())
        return QpaPlatform;
    if (!WaylandDisplay.isEmpty() || SessionType == "wayland")
        return QByteArrayLiteral("wayland;xcb");
    return QByteArray();
}

namespace {
const char RasterOnlyVariable[] = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";
bool RasterOnlyAsked = false;
QtMessageHandler HandlerBeforeSettle = nullptr;

// Qt reports the buffer integration that it was asked not to load as one it could not find.
void SettleMessageHandler(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
    if (Context.category && qstrcmp(Context.category, "qt.qpa.wayland") == 0 && Type == QtWarningMsg &&
        Text.contains(QLatin1String("client buffer integration")))
        return;
    if (HandlerBeforeSettle)
        HandlerBeforeSettle(Type, Context, Text);
}
} // namespace

void PreferRasterOnly()
{
    if (!qEnvironmentVariableIsSet(RasterOnlyVariable)) {
        qputenv(RasterOnlyVariable, "none");
        RasterOnlyAsked = true;
    }
}

void SettleRasterOnly()
{
    if (!RasterOnlyAsked)
        return;
    RasterOnlyAsked = false;
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        // Qt reads the variable once, the first time that anything asks about OpenGL.
        HandlerBeforeSettle = qInstallMessageHandler(SettleMessageHandler);
        QOpenGLContext::supportsThreadedOpenGL();
        qInstallMessageHandler(HandlerBeforeSettle);
        HandlerBeforeSettle = nullptr;
    }
    qunsetenv(RasterOnlyVariable);
}

void ISnapshotService::StartCapture(TCaptureDone Done)
{
    TDesktopShot shot;
    QString why;
    const TCaptureStatus status = Capture(shot, why);
    Done(status, shot, why);
}

TCaptureStatus ISnapshotService::PickColor(TColor&, QString& Why)
{
    Why.clear();
    return TCaptureStatus::Failed;
}

void StartEarlyDesktopCapture()
{
    // Before the application object exists: the platform that it will take is in the environment
    // (the program sets it before this is called).
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qgetenv("QT_QPA_PLATFORM").startsWith("wayland")) {
        if (qgetenv("TINTORA_SNAPSHOT_ROUTE") != "portal")
            StartEarlyWlrCapture();
        return;
    }
    StartEarlyX11Capture();
}

void ISnapshotService::StartPickColor(TPickColorDone Done)
{
    TColor color = 0;
    QString why;
    const TCaptureStatus status = PickColor(color, why);
    Done(status, color, why);
}

TPlatformServices& PlatformServices()
{
    static TPlatformServices& chosen =
        QGuiApplication::platformName() == QLatin1String("wayland") ? WaylandPlatformServices() : X11PlatformServices();
    return chosen;
}

QString CannotReadScreenText(const QString& Why)
{
    QString text = QCoreApplication::translate("Tintora", "Tintora cannot read the screen, so no colour was picked.");
    if (!Why.isEmpty())
        text += QLatin1String("\n\n") + Why;
    return text;
}

void IPickerWindowService::ReleaseInput(QWidget* Surface)
{
    if (QWidget::mouseGrabber() == Surface)
        Surface->releaseMouse();
    if (QWidget::keyboardGrabber() == Surface)
        Surface->releaseKeyboard();
}
