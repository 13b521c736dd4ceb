// The screens' geometry in device pixels: pure functions over the screens and monitors handed in.
// They map between device-independent and device pixels over a list of screens, match the window
// system's exact monitor rectangles to the screens, give the portal picture's scale and the
// monitors laid onto it, and compose per-monitor pictures into one. Nothing here asks the window
// system; DesktopScreens.cpp gathers the screens of this application and hands them in.
#include "platform/PlatformInternal.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

QRect ScreenDeviceRect(const TScreenScale& Screen)
{
    if (!Screen.Device.isEmpty())
        return Screen.Device;
    const QRect& g = Screen.Geometry;
    return QRect(g.topLeft(),
                 QSize(int(std::lround(g.width() * Screen.Dpr)), int(std::lround(g.height() * Screen.Dpr))));
}

namespace {
// Squared distance from P to the rectangle (left, top, left + width, top + height).
double DistanceSquared(const QRectF& R, const QPointF& P)
{
    const double dx = P.x() < R.left() ? R.left() - P.x() : (P.x() >= R.right() ? P.x() - R.right() : 0.0);
    const double dy = P.y() < R.top() ? R.top() - P.y() : (P.y() >= R.bottom() ? P.y() - R.bottom() : 0.0);
    return dx * dx + dy * dy;
}

// Whether R holds P, its right and bottom edges exclusive: a point on the edge between two
// screens belongs to the right or lower one.
bool Holds(const QRect& R, const QPointF& P)
{
    return R.left() <= P.x() && P.x() < double(R.left()) + R.width() && R.top() <= P.y() &&
           P.y() < double(R.top()) + R.height();
}

// The device pixel that holds a coordinate: the floor, with a little slack so that a whole
// number that went through a division and a multiplication (and came back a hair below itself)
// still lands on its own pixel.
int DevicePixelOf(double V)
{
    const double f = std::floor(V + 1e-6);
    if (!(f > double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (!(f < double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    return int(f);
}

// Device pixels per device-independent pixel on a screen, across and down.
double RatioX(const TScreenScale& S) { return S.RatioX > 0 ? S.RatioX : S.Dpr; }
double RatioY(const TScreenScale& S) { return S.RatioY > 0 ? S.RatioY : S.Dpr; }
// The device point that a screen's Geometry corner maps onto.
QPoint DeviceOrigin(const TScreenScale& S) { return S.Device.isEmpty() ? S.Geometry.topLeft() : S.Device.topLeft(); }
} // namespace

int ScreenIndexAtLogical(const QList<TScreenScale>& Screens, const QPointF& P)
{
    // The screen that holds the point; else the nearest.
    for (int i = 0; i < Screens.size(); ++i) {
        if (Holds(Screens[i].Geometry, P))
            return i;
    }
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < Screens.size(); ++i) {
        const double d = DistanceSquared(QRectF(Screens[i].Geometry), P);
        if (d == 0)
            return i;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

QPoint LogicalToDevice(const QList<TScreenScale>& Screens, const QPointF& P)
{
    const int i = ScreenIndexAtLogical(Screens, P);
    if (i < 0)
        return QPoint(DevicePixelOf(P.x()), DevicePixelOf(P.y()));
    const TScreenScale& s = Screens[i];
    const QPoint g = s.Geometry.topLeft();
    const QPoint o = DeviceOrigin(s);
    QPoint d(o.x() + DevicePixelOf((P.x() - g.x()) * RatioX(s)), o.y() + DevicePixelOf((P.y() - g.y()) * RatioY(s)));
    // A point on the screen stays on the screen's device rectangle, whose exact size may be a
    // little smaller than the logical size times the ratio.
    if (Holds(s.Geometry, P)) {
        const QRect r = ScreenDeviceRect(s);
        if (!r.isEmpty())
            d = QPoint(std::clamp(d.x(), r.left(), r.right()), std::clamp(d.y(), r.top(), r.bottom()));
    }
    return d;
}

QPointF DeviceToLogical(const QList<TScreenScale>& Screens, const QPoint& P)
{
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < Screens.size(); ++i) {
        if (Holds(ScreenDeviceRect(Screens[i]), QPointF(P))) {
            best = i;
            break;
        }
    }
    const bool held = best >= 0;
    for (int i = 0; i < Screens.size() && !held; ++i) {
        const double d = DistanceSquared(QRectF(ScreenDeviceRect(Screens[i])), QPointF(P));
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
        if (d == 0)
            break;
    }
    if (best < 0 || RatioX(Screens[best]) <= 0 || RatioY(Screens[best]) <= 0)
        return QPointF(P);
    const TScreenScale& s = Screens[best];
    const QPoint g = s.Geometry.topLeft();
    const QPoint o = DeviceOrigin(s);
    return QPointF(g.x() + (P.x() - o.x()) / RatioX(s), g.y() + (P.y() - o.y()) / RatioY(s));
}

QRect DesktopDeviceRect(const QList<TScreenScale>& Screens)
{
    QRect r;
    for (const TScreenScale& s : Screens)
        r = r.united(ScreenDeviceRect(s));
    return r;
}

QRect DeviceToLogicalRect(const QList<TScreenScale>& Screens, const QRect& R)
{
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < Screens.size(); ++i) {
        const double d = DistanceSquared(QRectF(ScreenDeviceRect(Screens[i])), QPointF(R.topLeft()));
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    if (best < 0 || RatioX(Screens[best]) <= 0 || RatioY(Screens[best]) <= 0)
        return R;
    const double rx = RatioX(Screens[best]);
    const double ry = RatioY(Screens[best]);
    const QPointF topLeft = DeviceToLogical(Screens, R.topLeft());
    return QRect(QPoint(int(std::lround(topLeft.x())), int(std::lround(topLeft.y()))),
                 QSize(int(std::ceil(R.width() / rx - 1e-6)), int(std::ceil(R.height() / ry - 1e-6))));
}

QList<TScreenScale> MatchMonitors(QList<TScreenScale> Screens, const QList<QRect>& Monitors)
{
    for (TScreenScale& scale : Screens) {
        // Qt keeps each monitor's corner and divides its size by the scale factor, rounding; the
        // server's own rectangle is the exact one. It is the monitor with the same corner and a
        // size that the rounding explains.
        for (const QRect& m : Monitors) {
            const double slack = scale.Dpr + 1;
            if (m.topLeft() == scale.Geometry.topLeft() &&
                std::abs(m.width() - scale.Geometry.width() * scale.Dpr) < slack &&
                std::abs(m.height() - scale.Geometry.height() * scale.Dpr) < slack) {
                scale.Device = m;
                break;
            }
        }
    }
    return Screens;
}

// ---------------------------------------------------------------------------------------------
// A picture of the desktop of unknown scale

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
        for (int q = 1; q <= 120; ++q) {
            const double p = std::floor(lo * q) + 1; // the smallest numerator above lo
            if (p / q < hi)
                return QPointF(p / q, p / q);
        }
    }
    return QPointF(double(Image.width()) / Logical.width(), double(Image.height()) / Logical.height());
}

namespace {
// Whether the rectangles tile a picture of size Image placed at Origin: every one inside it and
// not empty, no two overlapping, and their bounding rectangle the picture to within Slack pixels.
bool TilesPicture(const QList<QRect>& Rects, const QRect& Picture, int Slack)
{
    QRect bounds;
    for (qsizetype i = 0; i < Rects.size(); ++i) {
        const QRect& r = Rects[i];
        if (r.isEmpty() || !Picture.contains(r))
            return false;
        for (qsizetype j = 0; j < i; ++j) {
            if (Rects[j].intersects(r))
                return false;
        }
        bounds = bounds.united(r);
    }
    return !bounds.isEmpty() && std::abs(bounds.left() - Picture.left()) <= Slack &&
           std::abs(bounds.top() - Picture.top()) <= Slack && std::abs(bounds.right() - Picture.right()) <= Slack &&
           std::abs(bounds.bottom() - Picture.bottom()) <= Slack;
}

// First reading: corners in device pixels, sizes Geometry.size * Dpr.
bool MapAsDevicePixels(const QList<TScreenScale>& Screens, const QSize& Image, QList<TScreenScale>& Out, QRect& Picture)
{
    QList<QRect> rects;
    QRect bounds;
    for (const TScreenScale& s : Screens) {
        const QRect r(s.Geometry.topLeft(), QSize(int(std::lround(s.Geometry.width() * s.Dpr)),
                                                  int(std::lround(s.Geometry.height() * s.Dpr))));
        rects.append(r);
        bounds = bounds.united(r);
    }
    Picture = QRect(bounds.topLeft(), Image);
    if (bounds.size() != Image || !TilesPicture(rects, Picture, 0))
        return false;
    Out.clear();
    for (qsizetype i = 0; i < Screens.size(); ++i) {
        TScreenScale s = Screens[i];
        s.Device = rects[i];
        s.RatioX = s.Dpr;
        s.RatioY = s.Dpr;
        Out.append(s);
    }
    return true;
}

// Second reading: the whole layout in device-independent pixels, the picture at one scale of it.
bool MapAsOneScale(const QList<TScreenScale>& Screens, const QSize& Image, QList<TScreenScale>& Out, QRect& Picture)
{
    QRect logical;
    for (const TScreenScale& s : Screens)
        logical = logical.united(s.Geometry);
    const QPointF scale = PictureScale(logical.size(), Image);
    if (scale.x() != scale.y())
        return false; // no one scale explains both sides
    // A logical edge's device coordinate; both neighbours of an edge use the same one.
    auto edge = [](int V, double S) { return int(std::floor(V * S + 0.5)); };
    const QPoint origin(edge(logical.left(), scale.x()), edge(logical.top(), scale.y()));
    Picture = QRect(origin, Image);
    QList<QRect> rects;
    Out.clear();
    for (TScreenScale s : Screens) {
        const QRect& g = s.Geometry;
        const int left = std::clamp(edge(g.left(), scale.x()), Picture.left(), Picture.right() + 1);
        const int right = std::clamp(edge(g.left() + g.width(), scale.x()), Picture.left(), Picture.right() + 1);
        const int top = std::clamp(edge(g.top(), scale.y()), Picture.top(), Picture.bottom() + 1);
        const int bottom = std::clamp(edge(g.top() + g.height(), scale.y()), Picture.top(), Picture.bottom() + 1);
        s.Device = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        s.RatioX = scale.x();
        s.RatioY = scale.y();
        rects.append(s.Device);
        Out.append(s);
    }
    return TilesPicture(rects, Picture, 1);
}
} // namespace

QList<TScreenScale> MapScreensOntoPicture(const QList<TScreenScale>& Screens, const QSize& Image, QRect* Desktop)
{
    QList<TScreenScale> result;
    QRect picture;
    if (Screens.isEmpty() || Image.isEmpty() ||
        (!MapAsDevicePixels(Screens, Image, result, picture) && !MapAsOneScale(Screens, Image, result, picture))) {
        if (Desktop)
            *Desktop = QRect();
        return {};
    }
    if (Desktop)
        *Desktop = picture;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Pictures of each screen, from a compositor that copies its outputs one by one

bool FrameLayoutAcceptable(std::uint64_t Width, std::uint64_t Height, std::uint64_t Stride, std::uint64_t BytesPerPixel)
{
    constexpr std::uint64_t MaxSide = 32768, RowSlack = 4096, MaxBytes = std::uint64_t(1) << 30;
    if (Width == 0 || Height == 0 || Width > MaxSide || Height > MaxSide || BytesPerPixel == 0 || BytesPerPixel > 16)
        return false;
    const std::uint64_t row = Width * BytesPerPixel;
    return Stride >= row && Stride <= row + RowSlack && Stride * Height <= MaxBytes;
}

QImage UprightFrame(const QImage& Raw, int Transform, bool YInvert)
{
    QImage image = YInvert ? Raw.mirrored(false, true) : Raw;
    if (Transform <= 0 || Transform > 7)
        return image;
    // The output's content was mirrored (the flipped transforms) and then turned counter-clockwise
    // by a quarter turn for each step; undoing that turns it back clockwise first and mirrors it
    // after. (For a quarter turn the order matters: the other one gives the point-mirrored image.)
    const int quarterTurns = Transform & 3;
    if (quarterTurns != 0)
        image = image.transformed(QTransform().rotate(90.0 * quarterTurns), Qt::FastTransformation);
    if (Transform >= 4)
        image = image.mirrored(true, false);
    return image;
}

// The screens' pictures laid into one picture: each at its own device resolution, placed at the
// highest scale of all screens (across and down apart) so that none overlaps another, the gaps
// black.
void ComposeScreens(QList<TScreenScale>& Screens, const QList<QImage>& Images, TDesktopShot& Shot)
{
    // The highest scale across and the highest scale down, each from its own axis: under a
    // fractional scale the compositor rounds a monitor's logical width and height apart, so the
    // two ratios differ a little, and a monitor below one placed by the width's ratio alone could
    // start a row too high and cover its neighbour's last row.
    double scaleX = 0, scaleY = 0;
    for (int i = 0; i < Screens.size(); ++i) {
        scaleX = std::max(scaleX, double(Images[i].width()) / std::max(1, Screens[i].Geometry.width()));
        scaleY = std::max(scaleY, double(Images[i].height()) / std::max(1, Screens[i].Geometry.height()));
    }
    QRect desktop;
    for (int i = 0; i < Screens.size(); ++i) {
        TScreenScale& s = Screens[i];
        const QPoint origin(int(std::floor(s.Geometry.left() * scaleX + 0.5)),
                            int(std::floor(s.Geometry.top() * scaleY + 0.5)));
        s.Device = QRect(origin, Images[i].size());
        s.RatioX = double(Images[i].width()) / std::max(1, s.Geometry.width());
        s.RatioY = double(Images[i].height()) / std::max(1, s.Geometry.height());
        desktop = desktop.united(s.Device);
    }
    Shot = TDesktopShot();
    if (desktop.isEmpty())
        return;
    if (Images.size() == 1 && Images.front().format() == QImage::Format_RGB32) {
        Shot.Image = Images.front();
    } else {
        QImage picture(desktop.size(), QImage::Format_RGB32);
        if (picture.isNull())
            return;
        picture.fill(Qt::black);
        for (int i = 0; i < Screens.size(); ++i) {
            const QImage u = Images[i].convertToFormat(QImage::Format_RGB32);
            const QPoint at = Screens[i].Device.topLeft() - desktop.topLeft();
            const size_t rowBytes = size_t(u.width()) * 4;
            for (int y = 0; y < u.height(); ++y)
                std::memcpy(picture.scanLine(at.y() + y) + size_t(at.x()) * 4, u.constScanLine(y), rowBytes);
        }
        Shot.Image = std::move(picture);
    }
    Shot.Screens = Screens;
    Shot.Desktop = desktop;
}
