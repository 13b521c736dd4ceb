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

TBackEnds BuiltBackEnds() { return TBackEnds{TINTORA_X11 != 0, TINTORA_WAYLAND != 0}; }

QByteArray ChooseQtPlatform(const QByteArray& QpaPlatform, const QByteArray& WaylandDisplay,
                            const QByteArray& SessionType, const TBackEnds& Built)
{
    if (!QpaPlatform.isEmpty())
        return QpaPlatform;
    if (!WaylandDisplay.isEmpty() || SessionType == "wayland") {
        if (!Built.Wayland)
            return QByteArrayLiteral("xcb"); // the session's X server (Xwayland), if it has one
        return Built.X11 ? QByteArrayLiteral("wayland;xcb") : QByteArrayLiteral("wayland");
    }
    return QByteArray();
}

QByteArray ChooseQtPlatform(const QByteArray& QpaPlatform, const QByteArray& WaylandDisplay,
                            const QByteArray& SessionType)
{
    return ChooseQtPlatform(QpaPlatform, WaylandDisplay, SessionType, BuiltBackEnds());
}

QString NoBackEndText(const QByteArray& QtPlatform, const QByteArray& Display, const QByteArray& WaylandDisplay,
                      const TBackEnds& Built)
{
    if (Built.X11 && Built.Wayland)
        return QString(); // Qt's own message covers a session that neither fits
    const QString built = Built.X11 ? QStringLiteral("Tintora was built with the X11 back end only")
                                    : QStringLiteral("Tintora was built with the Wayland back end only");
    // The first platform that Qt will try decides (QT_QPA_PLATFORM as chosen above).
    const QByteArray first = QtPlatform.split(';').front().split(':').front();
    if (first == "xcb" || (first.isEmpty() && !Built.Wayland)) {
        if (!Built.X11)
            return built +
                   QStringLiteral(", and QT_QPA_PLATFORM asks for X11 (%1).").arg(QString::fromLocal8Bit(QtPlatform));
        if (Display.isEmpty())
            return built + QStringLiteral(", and this session has no X server to reach (DISPLAY is not set).");
        return QString();
    }
    if (first == "wayland" || first.startsWith("wayland-") || first.isEmpty()) {
        if (!Built.Wayland)
            return built + QStringLiteral(", and QT_QPA_PLATFORM asks for Wayland (%1).")
                               .arg(QString::fromLocal8Bit(QtPlatform));
        if (WaylandDisplay.isEmpty())
            return built + QStringLiteral(", and this session has no Wayland compositor to reach "
                                          "(WAYLAND_DISPLAY is not set).");
        return QString();
    }
    return QString(); // another platform of Qt's (offscreen, vnc, ...): no back end of ours needed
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
#if TINTORA_WAYLAND
        if (qgetenv("TINTORA_SNAPSHOT_ROUTE") != "portal")
            StartEarlyWlrCapture();
#endif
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
#if TINTORA_WAYLAND
    static TPlatformServices& chosen =
        QGuiApplication::platformName() == QLatin1String("wayland") ? WaylandPlatformServices() : X11PlatformServices();
#else
    // Without the Wayland back end Qt runs on X11 or on a platform of its own (offscreen in tests);
    // the program does not start on Wayland (NoBackEndText).
    static TPlatformServices& chosen = X11PlatformServices();
#endif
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
