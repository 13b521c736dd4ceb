// The screens of this application at this moment: Qt's screens in the platform's order, with the
// exact monitor rectangles that the window system's back end reads (RandR on X11) handed to the
// geometry (MatchMonitors). The geometry itself is pure (ScreenGeometry.cpp); the back ends only
// read, so no two files call each other in a circle.
#include "platform/PlatformInternal.h"

#include <QGuiApplication>
#include <QScreen>

QList<TScreenScale> CurrentScreenScales()
{
    QList<TScreenScale> screens;
    const auto qtScreens = QGuiApplication::screens();
    for (const QScreen* s : qtScreens)
        screens.append(TScreenScale{s->geometry(), s->devicePixelRatio(), QRect(), 0, 0});
    return MatchMonitors(std::move(screens), X11RandRMonitors());
}

QList<QRect> GetMonitorDeviceRects()
{
    QList<QRect> result;
    for (const TScreenScale& s : CurrentScreenScales())
        result.append(ScreenDeviceRect(s));
    return result;
}

QRect GetDesktopDeviceRect() { return DesktopDeviceRect(CurrentScreenScales()); }
QPoint LogicalToDevice(const QPointF& P) { return LogicalToDevice(CurrentScreenScales(), P); }
QPointF DeviceToLogical(const QPoint& P) { return DeviceToLogical(CurrentScreenScales(), P); }
