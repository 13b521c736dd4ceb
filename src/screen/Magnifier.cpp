#include "screen/Magnifier.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

TMonitorRect ToMonitorRect(const QRect& R)
{
    return TMonitorRect{R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
}

TMonitorRect GetMonitorRectAt(int X, int Y, const QList<QRect>& Monitors, const QRect& Desktop)
{
    if (Monitors.size() > 1) {
        for (const QRect& m : Monitors) {
            const TMonitorRect r = ToMonitorRect(m);
            if (r.Contains(X, Y))
                return r;
        }
    }
    return ToMonitorRect(Desktop);
}

QPoint PlacePanel(int X, int Y, const TMonitorRect& M, const QPoint& WindowOrigin, const QSize& Panel, int Gap)
{
    // 64-bit arithmetic: the point comes from outside and may lie anywhere in the int range.
    const std::int64_t x = X, y = Y, w = Panel.width(), h = Panel.height(), gap = Gap;
    const std::int64_t px = x - WindowOrigin.x();
    const std::int64_t py = y - WindowOrigin.y();
    const std::int64_t left = x + gap + w > M.Right ? px - w - gap : px + gap;
    const std::int64_t top = y + gap + h > M.Bottom ? py - h - gap : py + gap;
    auto toInt = [](std::int64_t v) { return int(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v)); };
    return QPoint(toInt(left), toInt(top));
}

TColor SnapshotColorAt(const QImage& Snapshot, int PX, int PY)
{
    if (PX < 0 || PY < 0 || PX >= Snapshot.width() || PY >= Snapshot.height())
        return 0;
    const QRgb p = Snapshot.pixel(PX, PY);
    return TColor(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

int SampleSizeForKey(int Key)
{
    switch (Key) {
    case Qt::Key_1:
        return 1;
    case Qt::Key_3:
        return 3;
    case Qt::Key_5:
        return 5;
    case Qt::Key_9:
        return 9;
    default:
        return 0;
    }
}

int StepSampleSize(int Size, int Steps)
{
    constexpr int count = int(std::size(SampleSizes));
    const auto* found = std::find(std::begin(SampleSizes), std::end(SampleSizes), Size);
    const int index = found == std::end(SampleSizes) ? 0 : int(found - std::begin(SampleSizes));
    const std::int64_t next = std::clamp<std::int64_t>(std::int64_t(index) + Steps, 0, count - 1);
    return SampleSizes[next];
}

namespace {
// Sum / Count rounded to the nearest whole number, an exact half to the even one.
int RoundedQuotient(std::uint32_t Sum, std::uint32_t Count)
{
    const std::uint32_t q = Sum / Count, r = Sum % Count;
    return int(2 * r > Count || (2 * r == Count && (q & 1)) ? q + 1 : q);
}
} // namespace

TColor SnapshotAverageAt(const QImage& Snapshot, int PX, int PY, int Size, const QRect& Within)
{
    if (Size <= 1)
        return SnapshotColorAt(Snapshot, PX, PY);
    const std::int64_t half = Size / 2;
    std::int64_t x0 = std::max<std::int64_t>(std::int64_t(PX) - half, 0);
    std::int64_t y0 = std::max<std::int64_t>(std::int64_t(PY) - half, 0);
    std::int64_t x1 = std::min<std::int64_t>(std::int64_t(PX) + half + 1, Snapshot.width());
    std::int64_t y1 = std::min<std::int64_t>(std::int64_t(PY) + half + 1, Snapshot.height());
    if (!Within.isEmpty()) {
        x0 = std::max<std::int64_t>(x0, Within.left());
        y0 = std::max<std::int64_t>(y0, Within.top());
        x1 = std::min<std::int64_t>(x1, std::int64_t(Within.left()) + Within.width());
        y1 = std::min<std::int64_t>(y1, std::int64_t(Within.top()) + Within.height());
    }
    if (x0 >= x1 || y0 >= y1)
        return 0;
    const bool direct = Snapshot.format() == QImage::Format_RGB32 || Snapshot.format() == QImage::Format_ARGB32;
    std::uint32_t r = 0, g = 0, b = 0;
    for (std::int64_t y = y0; y < y1; ++y) {
        const auto* line = direct ? reinterpret_cast<const QRgb*>(Snapshot.constScanLine(int(y))) : nullptr;
        for (std::int64_t x = x0; x < x1; ++x) {
            const QRgb p = direct ? line[x] : Snapshot.pixel(int(x), int(y));
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
        }
    }
    const auto count = std::uint32_t((x1 - x0) * (y1 - y0));
    return TColor(RoundedQuotient(r, count) | (RoundedQuotient(g, count) << 8) | (RoundedQuotient(b, count) << 16));
}

QString SampleSizeText(int Size)
{
    if (Size <= 1)
        return QString();
    return QString::number(Size) + u'x' + QString::number(Size) + QStringLiteral(" avg");
}

namespace {
// A one-pixel square outline from (L, T) to (R, B), right and bottom exclusive.
void Outline(uchar* Bits, qsizetype BytesPerLine, int L, int T, int R, int B, QRgb Color)
{
    auto at = [&](int X, int Y) -> QRgb& { return reinterpret_cast<QRgb*>(Bits + Y * BytesPerLine)[X]; };
    for (int x = L; x < R; ++x) {
        at(x, T) = Color;
        at(x, B - 1) = Color;
    }
    for (int y = T; y < B; ++y) {
        at(L, y) = Color;
        at(R - 1, y) = Color;
    }
}
} // namespace

void DrawMagnifier(const QImage& Snapshot, int PX, int PY, QImage& Bitmap, int SampleSize, const QList<QRect>& Shown)
{
    auto shown = [&Shown](std::int64_t X, std::int64_t Y) {
        if (Shown.isEmpty())
            return true;
        for (const QRect& r : Shown) {
            if (r.left() <= X && X < std::int64_t(r.left()) + r.width() && r.top() <= Y &&
                Y < std::int64_t(r.top()) + r.height())
                return true;
        }
        return false;
    };
    if (Bitmap.size() != QSize(MagnifierWidth, MagnifierWidth) || Bitmap.format() != QImage::Format_RGB32)
        Bitmap = QImage(MagnifierWidth, MagnifierWidth, QImage::Format_RGB32);
    uchar* bits = Bitmap.bits();
    const qsizetype bpl = Bitmap.bytesPerLine();

    // Row by row: one magnified row of the source square (white where the square leaves the
    // snapshot), then copied into its four rows of the picture. Every pixel is written, so the
    // picture is white wherever nothing was copied, as if it had been filled white first.
    const bool direct = Snapshot.format() == QImage::Format_RGB32 || Snapshot.format() == QImage::Format_ARGB32;
    const uchar* source = Snapshot.constBits();
    const qsizetype sourceBpl = Snapshot.bytesPerLine();
    const int sw = Snapshot.width(), sh = Snapshot.height();
    const std::int64_t sx0 = std::int64_t(PX) - MagnifierRadius;
    const std::int64_t sy0 = std::int64_t(PY) - MagnifierRadius;
    static_assert(MagnifierZoom == 4 && MagnifierWidth == MagnifierZoom * MagnifierSource);
    QRgb row[MagnifierWidth];
    for (int j = 0; j < MagnifierSource; ++j) {
        const std::int64_t sy = sy0 + j;
        if (sy < 0 || sy >= sh) {
            std::fill(row, row + MagnifierWidth, MagnifierFill);
        } else {
            const auto* line = direct ? reinterpret_cast<const QRgb*>(source + sy * sourceBpl) : nullptr;
            for (int i = 0; i < MagnifierSource; ++i) {
                const std::int64_t sx = sx0 + i;
                QRgb c = MagnifierFill;
                if (sx >= 0 && sx < sw && shown(sx, sy))
                    c = 0xFF000000u | (direct ? line[sx] : Snapshot.pixel(int(sx), int(sy)));
                QRgb* out = row + MagnifierZoom * i;
                out[0] = out[1] = out[2] = out[3] = c;
            }
        }
        for (int dy = 0; dy < MagnifierZoom; ++dy)
            std::memcpy(bits + (MagnifierZoom * j + dy) * bpl, row, sizeof row);
    }

    // The rings frame the blocks of the sampled pixels: the centre block 40..43, widened by one
    // block on every side for each pixel of the sample's half-size.
    const int c = MagnifierCentre;
    const int reach = MagnifierZoom * std::clamp(SampleSize / 2, 0, MagnifierRadius - 1);
    Outline(bits, bpl, c - 3 - reach, c - 3 - reach, c + 3 + reach, c + 3 + reach, MarkerInner);
    Outline(bits, bpl, c - 4 - reach, c - 4 - reach, c + 4 + reach, c + 4 + reach, MarkerOuter);
}

TColorReadout ColorReadout(TColor Color)
{
    const TColorRGBInt bytes = ColorToRGBInt(Color);
    const TColorRGB rgb = RGBIntToRGB(bytes);
    const TColorHLSInt hls = HLSToHLSInt(RGBToHLS(rgb));
    const TColorHSVInt hsv = HSVToHSVInt(RGBToHSV(rgb));
    const TColorCMYKInt cmyk = CMYKToCMYKInt(RGBToCMYK(rgb));
    auto n = [](std::int32_t v) { return QString::number(v); };
    TColorReadout r;
    r.RGB = QStringLiteral("RGB(") + n(bytes.R) + u',' + n(bytes.G) + u',' + n(bytes.B) + u')';
    r.HLS = QStringLiteral("HLS(") + n(hls.H) + u',' + n(hls.L) + u',' + n(hls.S) + u')';
    r.HSV = QStringLiteral("HSV(") + n(hsv.H) + u',' + n(hsv.S) + u',' + n(hsv.V) + u')';
    r.CMYK = QStringLiteral("CMYK(") + n(cmyk.C) + u',' + n(cmyk.M) + u',' + n(cmyk.Y) + u',' + n(cmyk.K) + u')';
    return r;
}

QString PositionText(int X, int Y) { return u'[' + QString::number(X) + u'x' + QString::number(Y) + u']'; }
