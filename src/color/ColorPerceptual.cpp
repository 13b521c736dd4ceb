/*
 * Takes a packed colour through linear-light sRGB to OKLab and on to its polar form OKLCH, and
 * supplies the sRGB transfer curve in both directions.
 */
#include "color/ColorPerceptual.h"

#include <cmath>
#include <numbers>

double SRGBToLinear(double c) noexcept { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double LinearToSRGB(double c) noexcept
{
    // The curve works on the magnitude and restores the sign, because pow of a negative base with
    // a fractional exponent gives NaN.
    const double a = std::abs(c);
    const double v = a <= 0.0031308 ? a * 12.92 : 1.055 * std::pow(a, 1.0 / 2.4) - 0.055;
    return c < 0 ? -v : v;
}

TColorOKLab LinearRGBToOKLab(double R, double G, double B) noexcept
{
    // Linear sRGB to the cone responses (LMS).
    const double l = 0.4122214708 * R + 0.5363325363 * G + 0.0514459929 * B;
    const double m = 0.2119034982 * R + 0.6806995451 * G + 0.1073969566 * B;
    const double s = 0.0883024619 * R + 0.2817188376 * G + 0.6299787005 * B;
    // Unlike pow, cbrt accepts negative responses.
    const double l_ = std::cbrt(l);
    const double m_ = std::cbrt(m);
    const double s_ = std::cbrt(s);
    return TColorOKLab{0.2104542553 * l_ + 0.7936177850 * m_ - 0.0040720468 * s_,
                       1.9779984951 * l_ - 2.4285922050 * m_ + 0.4505937099 * s_,
                       0.0259040371 * l_ + 0.7827717662 * m_ - 0.8086757660 * s_};
}

TColorOKLab ColorToOKLab(TColor Color) noexcept
{
    const TColorRGBInt c = ColorToRGBInt(Color);
    return LinearRGBToOKLab(SRGBToLinear(c.R / 255.0), SRGBToLinear(c.G / 255.0), SRGBToLinear(c.B / 255.0));
}

TColorOKLCH OKLabToOKLCH(const TColorOKLab& Lab) noexcept
{
    double h = std::atan2(Lab.b, Lab.a) * 180.0 / std::numbers::pi;
    // atan2 covers -180..180 degrees, so -90 becomes 270.
    if (h < 0)
        h += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360; this folds it to 0.
    if (h >= 360.0)
        h -= 360.0;
    return TColorOKLCH{Lab.L, std::hypot(Lab.a, Lab.b), h};
}

TColorOKLCH ColorToOKLCH(TColor Color) noexcept { return OKLabToOKLCH(ColorToOKLab(Color)); }
