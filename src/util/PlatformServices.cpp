// The choice of the platform services and the pure geometry of a picture of the desktop.
#include "util/PlatformServices.h"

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
    // Qt tries the listed plugins in order, so xcb is used when the Wayland one cannot start.
    if (!WaylandDisplay.isEmpty() || SessionType == "wayland")
        return QByteArrayLiteral("wayland;xcb");
    return QByteArray();
}

TCaptureStatus ISnapshotService::PickColor(TColor&, QString& Why)
{
    // The default offers no picker: it fails with an empty reason.
    Why.clear();
    return TCaptureStatus::Failed;
}

TPlatformServices& PlatformServices()
{
    // Chosen on the first call and then kept. The platform name is empty until the application
    // object exists, so an earlier call would fix X11 for good.
    static TPlatformServices& chosen =
        QGuiApplication::platformName() == QLatin1String("wayland") ? WaylandPlatformServices() : X11PlatformServices();
    return chosen;
}

QPointF PictureScale(const QSize& Logical, const QSize& Image)
{
    if (Logical.isEmpty() || Image.isEmpty())
        return QPointF(1, 1);
    // Every scale s with |Logical * s - Image| < 1 on both sides explains the picture.
    const double lo =
        std::max(double(Image.width() - 1) / Logical.width(), double(Image.height() - 1) / Logical.height());
    const double hi =
        std::min(double(Image.width() + 1) / Logical.width(), double(Image.height() + 1) / Logical.height());
    if (lo < hi) {
        // Takes the fraction with the smallest denominator strictly between the bounds. For
        // 1536x864 shown as 1920x1080 they are about 1.2493 and 1.2507: 2/1, 3/2 and 4/3 are too
        // large, 5/4 fits, giving 1.25.
        for (int q = 1; q <= 120; ++q) {
            const double p = std::floor(lo * q) + 1; // the smallest numerator above lo
            if (p / q < hi)
                return QPointF(p / q, p / q);
        }
    }
    // No single simple scale fits both sides, so each axis gets its own ratio.
    return QPointF(double(Image.width()) / Logical.width(), double(Image.height()) / Logical.height());
}

QList<TScreenScale> MapScreensOntoPicture(const QList<TScreenScale>& Screens, const QSize& Image, QRect* Desktop)
{
    QRect logical;
    for (const TScreenScale& s : Screens)
        logical = logical.united(s.Geometry);
    const QPointF scale = PictureScale(logical.size(), Image);
    // A logical edge's device coordinate; both neighbours of an edge use the same one.
    auto edge = [](int V, double S) { return int(std::floor(V * S + 0.5)); };
    // Monitors left of or above the primary make this origin negative: -1536 at 1.25 gives -1920.
    const QPoint origin(edge(logical.left(), scale.x()), edge(logical.top(), scale.y()));
    const QRect picture(origin, Image);
    if (Desktop)
        *Desktop = picture;

    QList<TScreenScale> result;
    for (TScreenScale s : Screens) {
        const QRect& g = s.Geometry;
        // Edges are exclusive at the far side, hence right() + 1; clamping keeps a rounded edge
        // from passing the picture's last pixel.
        const int left = std::clamp(edge(g.left(), scale.x()), picture.left(), picture.right() + 1);
        const int right = std::clamp(edge(g.left() + g.width(), scale.x()), picture.left(), picture.right() + 1);
        const int top = std::clamp(edge(g.top(), scale.y()), picture.top(), picture.bottom() + 1);
        const int bottom = std::clamp(edge(g.top() + g.height(), scale.y()), picture.top(), picture.bottom() + 1);
        // QRect's corner constructor takes an inclusive bottom right, hence the - 1; a monitor
        // clamped to nothing gets an empty rectangle.
        s.Device = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        s.RatioX = scale.x();
        s.RatioY = scale.y();
        result.append(s);
    }
    return result;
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
    // Qt has one grabber per device, so a grab held by another widget is left alone.
    if (QWidget::mouseGrabber() == Surface)
        Surface->releaseMouse();
    if (QWidget::keyboardGrabber() == Surface)
        Surface->releaseKeyboard();
}
