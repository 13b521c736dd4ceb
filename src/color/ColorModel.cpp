/*
 * Converts colours between RGB, HSV, HLS and CMYK, with RGB as the hub: no function here goes
 * straight from one of the other models to another. The double records carry the arithmetic, the
 * whole-number records are scaled and rounded from them, and the packed value is reached through
 * whole-number RGB. HSV and HLS share HueFromRGB on the way in and Sextant on the way back.
 * Scaling and packing do not clamp, so out-of-range numbers must go through the Clamp functions
 * first.
 */
#include "color/ColorModel.h"

#include <cmath>
#include <cstdint>

std::int32_t RoundHalfEven(double x) noexcept
{
    // nearbyint rounds to nearest with ties to even in the default floating-point environment.
    if (!(x == x))
        return 0;
    // Converting a double beyond the integer range is undefined in C++, so both ends are cut off
    // before the cast.
    if (x >= 2147483647.0)
        return INT32_MAX;
    if (x <= -2147483648.0)
        return INT32_MIN;
    return static_cast<std::int32_t>(std::nearbyint(x));
}

namespace {

constexpr double kOneSixth = 1.0 / 6.0;
constexpr double kInv255 = 1.0 / 255.0;
constexpr double kInv360 = 1.0 / 360.0;

// Returns one of its arguments unchanged, so HueFromRGB can find the largest channel with an exact
// comparison.
inline double Max3(double a, double b, double c) noexcept
{
    double m = a;
    if (b > m)
        m = b;
    if (c > m)
        m = c;
    return m;
}

inline double Min3(double a, double b, double c) noexcept
{
    double m = a;
    if (b < m)
        m = b;
    if (c < m)
        m = c;
    return m;
}

// Hue of a colour with delta > 0; the first matching maximum decides.
inline double HueFromRGB(const TColorRGB& c, double max, double delta) noexcept
{
    // The hue is first measured in sixths of a turn: red sits at 0, green at 2, blue at 4, and the
    // other two channels shift it by at most 1. For bytes 18, 52, 86 blue leads: (18 - 52) / 68 +
    // 4 = 3.5, or 210 degrees.
    double h;
    if (max == c.R)
        h = (c.G - c.B) / delta;
    else if (max == c.G)
        h = (c.B - c.R) / delta + 2;
    else
        h = (c.R - c.G) / delta + 4;
    double H = h * kOneSixth;
    // Only the red branch goes negative, when blue exceeds green; adding a turn brings the hue
    // back into range.
    if (H < 0)
        H = H + 1;
    return H;
}

// Sextant and fraction of a hue; a hue outside [0, 1) or NaN is taken as 0.
inline void Sextant(double H, int& i, double& f) noexcept
{
    double x = H * 6;
    // Testing after the multiplication also catches a product that rounds up to 6, so i stays
    // within 0..5 and f below 1.
    if (!(x >= 0) || x >= 6)
        x = 0;
    i = static_cast<int>(x);
    f = x - i;
}

inline std::int32_t Clamp(std::int32_t v, std::int32_t hi) noexcept
{
    if (v < 0)
        return 0;
    if (v > hi)
        return hi;
    return v;
}

} // namespace

TColorHSV RGBToHSV(const TColorRGB& RGB) noexcept
{
    // Greys leave here with hue 0, which also keeps black from dividing by a zero max or delta
    // below.
    if (RGB.R == RGB.G && RGB.R == RGB.B)
        return {0, 0, RGB.R};
    const double max = Max3(RGB.R, RGB.G, RGB.B);
    const double min = Min3(RGB.R, RGB.G, RGB.B);
    const double delta = max - min;
    TColorHSV r;
    r.V = max;
    r.S = delta / max;
    r.H = HueFromRGB(RGB, max, delta);
    return r;
}

TColorRGB HSVToRGB(const TColorHSV& HSV) noexcept
{
    const double V = HSV.V;
    if (HSV.S == 0)
        return {V, V, V};
    int i;
    double f;
    Sextant(HSV.H, i, f);
    const double S = HSV.S;
    // Within a sextant one channel stays at V, one at the minimum p, and the third falls (q) or
    // rises (t) with f. Hue 210 degrees gives sextant 3 and f = 0.5, hence {p, q, V}.
    const double p = (1 - S) * V;
    const double q = (1 - S * f) * V;
    const double t = (1 - (1 - f) * S) * V;
    switch (i) {
    case 0:
        return {V, t, p};
    case 1:
        return {q, V, p};
    case 2:
        return {p, V, t};
    case 3:
        return {p, q, V};
    case 4:
        return {t, p, V};
    default:
        return {V, p, q};
    }
}

TColorHLS RGBToHLS(const TColorRGB& RGB) noexcept
{
    const double max = Max3(RGB.R, RGB.G, RGB.B);
    const double min = Min3(RGB.R, RGB.G, RGB.B);
    TColorHLS r;
    r.L = (max + min) * 0.5;
    if (max == min) {
        r.H = 0;
        r.S = 0;
        return r;
    }
    const double delta = max - min;
    // The divisor is the widest spread possible at this lightness, which keeps S within 0..1.
    // Bytes 18, 52, 86 take the other branch: 68 / 104, about 65 percent. White would make this
    // divisor zero, but it has already returned as a grey.
    if (r.L > 0.5)
        r.S = delta / (2 - max - min);
    else
        r.S = delta / (max + min);
    r.H = HueFromRGB(RGB, max, delta);
    return r;
}

TColorRGB HLSToRGB(const TColorHLS& HLS) noexcept
{
    const double L = HLS.L;
    const double S = HLS.S;
    // m2 is the largest channel and m1 the smallest, placed evenly around L.
    double m2;
    if (L <= 0.5)
        m2 = L * (1 + S);
    else
        m2 = (L + S) - L * S;
    // Black ends here, before the division by m2.
    if (m2 <= 0)
        return {0, 0, 0};
    const double m1 = L + L - m2;
    const double sv = (m2 - m1) / m2;
    int i;
    double f;
    Sextant(HLS.H, i, f);
    // This equals (m2 - m1) * f, the distance the moving channel has covered in its sextant. With
    // S at 0 it is 0, so greys need no case of their own.
    const double v = m2 * sv * f;
    const double up = m1 + v;
    const double down = m2 - v;
    switch (i) {
    case 0:
        return {m2, up, m1};
    case 1:
        return {down, m2, m1};
    case 2:
        return {m1, m2, up};
    case 3:
        return {m1, down, m2};
    case 4:
        return {up, m1, m2};
    default:
        return {m2, m1, down};
    }
}

TColorCMYK RGBToCMYK(const TColorRGB& RGB) noexcept
{
    // Black has K = 1, which would make 1 / (1 - K) divide by zero.
    if (RGB.R == 0 && RGB.G == 0 && RGB.B == 0)
        return {0, 0, 0, 1};
    const double c = 1 - RGB.R;
    const double m = 1 - RGB.G;
    const double y = 1 - RGB.B;
    // K takes the darkness common to all three channels, so at least one of C, M and Y becomes 0.
    // Bytes 18, 52, 86 give 79, 40, 0 and 66 percent.
    const double K = Min3(c, m, y);
    const double k = 1 / (1 - K);
    return {(c - K) * k, (m - K) * k, (y - K) * k, K};
}

TColorRGB CMYKToRGB(const TColorCMYK& CMYK) noexcept
{
    const double K = CMYK.K;
    return {1 - (CMYK.C * (1 - K) + K), 1 - (CMYK.M * (1 - K) + K), 1 - (CMYK.Y * (1 - K) + K)};
}

TColorRGBInt RGBToRGBInt(const TColorRGB& RGB) noexcept
{
    return {RoundHalfEven(RGB.R * 255), RoundHalfEven(RGB.G * 255), RoundHalfEven(RGB.B * 255)};
}

TColorRGB RGBIntToRGB(const TColorRGBInt& RGB) noexcept { return {RGB.R * kInv255, RGB.G * kInv255, RGB.B * kInv255}; }

// A hue just under a full turn can round to 360. Percent steps are coarser than bytes, so
// converting back may give a slightly different colour.
TColorHSVInt HSVToHSVInt(const TColorHSV& HSV) noexcept
{
    return {RoundHalfEven(HSV.H * 360), RoundHalfEven(HSV.S * 100), RoundHalfEven(HSV.V * 100)};
}

// A hue of 360 becomes a full turn, which Sextant treats as 0, so both ends of the scale are red.
TColorHSV HSVIntToHSV(const TColorHSVInt& HSV) noexcept { return {HSV.H * kInv360, HSV.S * 0.01, HSV.V * 0.01}; }

TColorHLSInt HLSToHLSInt(const TColorHLS& HLS) noexcept
{
    return {RoundHalfEven(HLS.H * 360), RoundHalfEven(HLS.L * 100), RoundHalfEven(HLS.S * 100)};
}

TColorHLS HLSIntToHLS(const TColorHLSInt& HLS) noexcept { return {HLS.H * kInv360, HLS.L * 0.01, HLS.S * 0.01}; }

TColorCMYKInt CMYKToCMYKInt(const TColorCMYK& CMYK) noexcept
{
    return {RoundHalfEven(CMYK.C * 100), RoundHalfEven(CMYK.M * 100), RoundHalfEven(CMYK.Y * 100),
            RoundHalfEven(CMYK.K * 100)};
}

TColorCMYK CMYKIntToCMYK(const TColorCMYKInt& CMYK) noexcept
{
    return {CMYK.C * 0.01, CMYK.M * 0.01, CMYK.Y * 0.01, CMYK.K * 0.01};
}

// Needed before RGBIntToColor for numbers that may be out of range: 300 becomes 255 here, while
// packing alone would keep its low byte, 44.
void ClampRGBInt(TColorRGBInt& RGB) noexcept
{
    RGB.R = Clamp(RGB.R, 255);
    RGB.G = Clamp(RGB.G, 255);
    RGB.B = Clamp(RGB.B, 255);
}

void ClampHSVInt(TColorHSVInt& HSV) noexcept
{
    HSV.H = Clamp(HSV.H, 360);
    HSV.S = Clamp(HSV.S, 100);
    HSV.V = Clamp(HSV.V, 100);
}

void ClampHLSInt(TColorHLSInt& HLS) noexcept
{
    HLS.H = Clamp(HLS.H, 360);
    HLS.L = Clamp(HLS.L, 100);
    HLS.S = Clamp(HLS.S, 100);
}

void ClampCMYKInt(TColorCMYKInt& CMYK) noexcept
{
    CMYK.C = Clamp(CMYK.C, 100);
    CMYK.M = Clamp(CMYK.M, 100);
    CMYK.Y = Clamp(CMYK.Y, 100);
    CMYK.K = Clamp(CMYK.K, 100);
}

TColorRGBInt ColorToRGBInt(TColor Color) noexcept
{
    // Unsigned, so the shifts do not depend on the sign; 0x563412 unpacks to 18, 52, 86.
    const auto c = static_cast<std::uint32_t>(Color);
    return {static_cast<std::int32_t>(c & 0xFF), static_cast<std::int32_t>((c >> 8) & 0xFF),
            static_cast<std::int32_t>((c >> 16) & 0xFF)};
}

TColor RGBIntToColor(const TColorRGBInt& RGB) noexcept
{
    const std::uint32_t r = static_cast<std::uint32_t>(RGB.R) & 0xFF;
    const std::uint32_t g = static_cast<std::uint32_t>(RGB.G) & 0xFF;
    const std::uint32_t b = static_cast<std::uint32_t>(RGB.B) & 0xFF;
    return static_cast<TColor>(r | (g << 8) | (b << 16));
}

TColorHSV ColorToHSV(TColor Color) noexcept { return RGBToHSV(RGBIntToRGB(ColorToRGBInt(Color))); }

// Components must lie within 0..1: a V of 1.01 scales to 258, and packing would wrap it to 2.
TColor HSVToColor(const TColorHSV& HSV) noexcept { return RGBIntToColor(RGBToRGBInt(HSVToRGB(HSV))); }
