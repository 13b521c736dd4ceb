// The one place where the screen pick's services are chosen, from the Qt platform in use, and
// the defaults that every implementation shares.
#include "platform/PlatformServices.h"

#include <QCoreApplication>
#include <QGuiApplication>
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
