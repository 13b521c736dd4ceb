// A picked colour converted from the display's profile to sRGB (see PickColorManaged.h).
#include "app/PickColorManaged.h"

#include <QGuiApplication>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "colormanage/ColorManage.h"
#include "platform/X11Profiles.h"

// The result starts as Device with Converted false, so each early return hands back the colour the
// picker took. Global chooses the monitor, while PX and PY index into Snapshot.
TManagedPick ConvertPickFromDisplayProfile(const QImage& Snapshot, int PX, int PY, int Size, TColor Device,
                                           const QPoint& Global, QString& Warning)
{
    TManagedPick pick;
    pick.Color = Device;
    if (QGuiApplication::platformName() != QLatin1String("xcb") || Snapshot.isNull())
        return pick;
    TX11DisplayProfile profile;
    if (!X11DisplayProfileAt(nullptr, Global.x(), Global.y(), profile))
        return pick;
    // One pick per process: the cache holds the transform for the next conversion of a session.
    static colormanage::TTransformCache cache;
    std::string why;
    const colormanage::TDisplayTransform* transform = cache.For(
        std::span(reinterpret_cast<const std::uint8_t*>(profile.Bytes.constData()), std::size_t(profile.Bytes.size())),
        why);
    if (!transform) {
        Warning =
            QStringLiteral("the display profile (%1) is ignored: %2").arg(profile.Source, QString::fromStdString(why));
        return pick;
    }
    // ConvertPickWith starts a fresh result whose Color is 0, so the device colour is kept aside
    // and put back when the square misses the snapshot; otherwise the pick would turn black.
    const TColor device = pick.Color;
    pick = ConvertPickWith(*transform, Snapshot, PX, PY, Size);
    if (!pick.Converted) {
        pick.Color = device;
        return pick;
    }
    pick.ProfileName =
        transform->Description().empty() ? profile.Source : QString::fromStdString(transform->Description());
    return pick;
}

TManagedPick ConvertPickWith(const colormanage::TDisplayTransform& Transform, const QImage& Snapshot, int PX, int PY,
                             int Size)
{
    TManagedPick pick;
    // A Size below 1 counts as 1. Size 5 gives half 2, so the square runs from PX - 2 to PX + 2.
    const int half = std::max(Size, 1) / 2;
    colormanage::TRgb8 pixels[81];
    std::vector<colormanage::TRgb8> more; // squares beyond 9 x 9
    std::size_t n = 0;
    const auto add = [&](QRgb P) {
        const colormanage::TRgb8 c{std::uint8_t(qRed(P)), std::uint8_t(qGreen(P)), std::uint8_t(qBlue(P))};
        if (n < std::size(pixels))
            pixels[n] = c;
        else
            more.push_back(c);
        ++n;
    };
    // The sums are 64-bit so that a PX near the int limits cannot overflow. The end bounds are
    // exclusive: PX 0 with Size 5 leaves columns 0 to 2.
    const std::int64_t x0 = std::max<std::int64_t>(std::int64_t(PX) - half, 0);
    const std::int64_t y0 = std::max<std::int64_t>(std::int64_t(PY) - half, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t(PX) + half + 1, Snapshot.width());
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t(PY) + half + 1, Snapshot.height());
    // Only these two formats store a row as plain QRgb values; for others pixel() does the
    // conversion.
    const bool direct = Snapshot.format() == QImage::Format_RGB32 || Snapshot.format() == QImage::Format_ARGB32;
    for (std::int64_t y = y0; y < y1; ++y) {
        const auto* line = direct ? reinterpret_cast<const QRgb*>(Snapshot.constScanLine(int(y))) : nullptr;
        for (std::int64_t x = x0; x < x1; ++x)
            add(direct ? line[x] : Snapshot.pixel(int(x), int(y)));
    }
    if (n == 0)
        return pick;
    colormanage::TConverted c;
    if (more.empty()) {
        c = Transform.ConvertAverage(std::span(pixels, n));
    } else {
        // Pixels spill into the vector only once the array is full, so all 81 entries are valid
        // here and go in front to form one contiguous run.
        more.insert(more.begin(), std::begin(pixels), std::end(pixels));
        c = Transform.ConvertAverage(more);
    }
    // Red sits in the lowest byte: 0x12, 0x34, 0x56 becomes 0x563412.
    pick.Color = TColor(c.Rgb.R | (c.Rgb.G << 8) | (c.Rgb.B << 16));
    pick.Converted = true;
    pick.Outside = c.Outside;
    return pick;
}
