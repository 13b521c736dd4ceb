// The desktop services as far as Qt alone offers them: the snapshot from Qt's per-screen grabs, the
// pointer through QCursor, window placement through Qt's geometry. The X11 back end falls back to
// these where Qt runs on another platform (Qt's offscreen one in tests, Wayland for the calls that
// have no Wayland counterpart); a build without the X11 back end uses them alone.
#include "platform/PlatformInternal.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {
// How long a Wayland compositor may go on showing a window that was taken away (its close
// animation and the frame after it).
constexpr int WaylandCloseAnimationMs = 250;
} // namespace

QImage CaptureQtScreens(const QRect& Desktop)
{
    QImage image(Desktop.size(), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const auto screens = QGuiApplication::screens();
    for (QScreen* s : screens) {
        QImage shot = s->grabWindow(0).toImage();
        if (shot.isNull())
            return QImage(); // a monitor that gives no picture: no colour of it may be handed out
        shot.setDevicePixelRatio(1);
        const QRect target = ScreenDeviceRect(TScreenScale{s->geometry(), s->devicePixelRatio(), QRect(), 0, 0});
        painter.drawImage(target.topLeft() - Desktop.topLeft(), shot, QRect(QPoint(0, 0), target.size()));
    }
    return image;
}

void QtRepaintOwnWindows()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->isVisible())
            w->update();
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool QtWaitUntilUnmapped(QWidget* Window, int TimeoutMs)
{
    // Wayland: the surface goes at once, but the compositor may still show it fading out (GNOME
    // Shell for 150 ms, KWin's close effects about as long), and a snapshot taken meanwhile shows
    // it. No protocol reports the end of that animation, so the wait covers it.
    if (!Window->isVisible() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        const int ms = std::min(TimeoutMs, WaylandCloseAnimationMs);
        if (ms > 0) {
            QEventLoop loop;
            QTimer::singleShot(ms, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    return !Window->isVisible();
}

void QtSetWindowDeviceGeometry(QWidget* Window, const QRect& R)
{
    const QRect logical = DeviceToLogicalRect(CurrentScreenScales(), R);
    if (Window->geometry() != logical)
        Window->setGeometry(logical);
}

bool QtGetDeviceCursorPos(QPoint& Pos)
{
    if (!qGuiApp || QGuiApplication::screens().isEmpty())
        return false;
    Pos = LogicalToDevice(QPointF(QCursor::pos()));
    return true;
}

void QtSetDeviceCursorPos(const QPoint& Pos)
{
    const QPointF logical = DeviceToLogical(Pos);
    QCursor::setPos(qRound(logical.x()), qRound(logical.y()));
}
