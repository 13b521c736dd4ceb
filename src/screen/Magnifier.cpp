#include "screen/Magnifier.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include <QCoreApplication>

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
    // "3x3 avg": the number is the C locale's in every language.
    return QCoreApplication::translate("Magnifier", "%1x%1 avg").arg(QString::number(Size));
}

namespace {
// A one-pixel square outline from (L, T) to (R, B), right and bottom exclusive, within a picture
// of Side x Side pixels.
void Outline(uchar* Bits, qsizetype BytesPerLine, int Side, int L, int T, int R, int B, QRgb Color)
{
    auto at = [&](int X, int Y) -> QRgb& { return reinterpret_cast<QRgb*>(Bits + Y * BytesPerLine)[X]; };
    const int x0 = std::max(L, 0), x1 = std::min(R, Side), y0 = std::max(T, 0), y1 = std::min(B, Side);
    for (int x = x0; x < x1; ++x) {
        if (T >= 0 && T < Side)
            at(x, T) = Color;
        if (B - 1 >= 0 && B - 1 < Side)
            at(x, B - 1) = Color;
    }
    for (int y = y0; y < y1; ++y) {
        if (L >= 0 && L < Side)
            at(L, y) = Color;
        if (R - 1 >= 0 && R - 1 < Side)
            at(R - 1, y) = Color;
    }
}

// A grid line's pixel over the pixel C: half way to black on a light pixel, half way to white
// on a dark one (light: Rec. 601 luma of at least 128).
inline QRgb GridPixel(QRgb C)
{
    const int luma = (299 * qRed(C) + 587 * qGreen(C) + 114 * qBlue(C)) / 1000;
    return luma >= 128 ? 0xFF000000u | ((C >> 1) & 0x7F7F7Fu) : 0xFF000000u | (C + ((~C >> 1) & 0x7F7F7Fu));
}
} // namespace

void DrawMagnifier(const QImage& Snapshot, int PX, int PY, QImage& Bitmap, int SampleSize, const QList<QRect>& Shown)
{
    DrawLens(Snapshot, PX, PY, Bitmap, MagnifierWidth, MagnifierZoom, 1, false, SampleSize, Shown);
}

void DrawLens(const QImage& Snapshot, int PX, int PY, QImage& Bitmap, int Side, int Block, int Ring, bool Grid,
              int SampleSize, const QList<QRect>& Shown)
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
    Side = std::max(Side, 1);
    Block = std::clamp(Block, 1, Side);
    Ring = std::max(Ring, 1);
    if (Bitmap.size() != QSize(Side, Side) || Bitmap.format() != QImage::Format_RGB32)
        Bitmap = QImage(Side, Side, QImage::Format_RGB32);
    uchar* bits = Bitmap.bits();
    const qsizetype bpl = Bitmap.bytesPerLine();

    // The centre block's left and top edge, and how many blocks (whole or cut) are shown on each
    // side of it: 40 and 10 for the standard 84 x 84 at 4x.
    // Where the side and the block differ in parity, one edge has a one-pixel sliver of one
    // more pixel: it stays white, so that as many pixels show on each side of the picked one.
    const int o = (Side - Block) / 2;
    const int before = (o + Block - 1) / Block, behind = (Side - o - 1) / Block;
    const int after = std::min(before, behind);
    const bool sliver = before != behind;
    if (sliver)
        Bitmap.fill(MagnifierFill);

    // Row by row: one magnified row of the source square (white where the square leaves the
    // snapshot), then copied into the rows of its block. Every pixel is written, so the
    // picture is white wherever nothing was copied, as if it had been filled white first.
    const bool direct = Snapshot.format() == QImage::Format_RGB32 || Snapshot.format() == QImage::Format_ARGB32;
    const uchar* source = Snapshot.constBits();
    const qsizetype sourceBpl = Snapshot.bytesPerLine();
    const int sw = Snapshot.width(), sh = Snapshot.height();
    thread_local std::vector<QRgb> rowBuffer;
    rowBuffer.resize(std::size_t(Side));
    QRgb* row = rowBuffer.data();
    for (int j = -after; j <= after; ++j) {
        const std::int64_t sy = std::int64_t(PY) + j;
        if (sy < 0 || sy >= sh) {
            std::fill(row, row + Side, MagnifierFill);
        } else {
            const auto* line = direct ? reinterpret_cast<const QRgb*>(source + sy * sourceBpl) : nullptr;
            if (sliver)
                std::fill(row, row + Side, MagnifierFill);
            for (int i = -after; i <= after; ++i) {
                const std::int64_t sx = std::int64_t(PX) + i;
                QRgb c = MagnifierFill;
                if (sx >= 0 && sx < sw && shown(sx, sy))
                    c = 0xFF000000u | (direct ? line[sx] : Snapshot.pixel(int(sx), int(sy)));
                const int x0 = std::max(o + i * Block, 0), x1 = std::min(o + (i + 1) * Block, Side);
                std::fill(row + x0, row + x1, c);
            }
        }
        const int y0 = std::max(o + j * Block, 0), y1 = std::min(o + (j + 1) * Block, Side);
        for (int y = y0; y < y1; ++y)
            std::memcpy(bits + y * bpl, row, std::size_t(Side) * sizeof(QRgb));
    }

    // The framed square: the blocks of the sampled pixels, kept inside the picture with room for
    // the rings.
    const int half = std::max(SampleSize / 2, 0);
    const int edge = std::min(2 * Ring, (Side - Block) / 2);
    const int l = std::max(o - half * Block, edge), r = std::min(o + (half + 1) * Block, Side - edge);

    if (Grid && Block > 1) {
        auto at = [&](int X, int Y) -> QRgb& { return reinterpret_cast<QRgb*>(bits + Y * bpl)[X]; };
        auto framed = [&](int X, int Y) { return X >= l && X < r && Y >= l && Y < r; };
        auto onLine = [&](int V) { return ((V - o) % Block + Block) % Block == 0; };
        for (int y = 0; y < Side; ++y) {
            if (onLine(y)) {
                for (int x = 0; x < Side; ++x)
                    if (!framed(x, y))
                        at(x, y) = GridPixel(at(x, y));
            } else {
                for (int x = (o % Block + Block) % Block; x < Side; x += Block)
                    if (!framed(x, y))
                        at(x, y) = GridPixel(at(x, y));
            }
        }
    }

    // The rings: black just outside the framed square, white outside that.
    for (int k = 1; k <= Ring; ++k) {
        Outline(bits, bpl, Side, l - k, l - k, r + k, r + k, MarkerInner);
        Outline(bits, bpl, Side, l - Ring - k, l - Ring - k, r + Ring + k, r + Ring + k, MarkerOuter);
    }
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
