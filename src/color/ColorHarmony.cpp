// Tints, shades and harmonies in OKLCH (see ColorHarmony.h). The inverse OKLab matrices are the
// published ones that go with the forward matrices in ColorPerceptual.cpp.
#include "color/ColorHarmony.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// The matrices are rounded decimals, so a colour on the very edge of sRGB can come out a hair
// outside 0..1; without this slack it would lose chroma for nothing.
constexpr double GamutEpsilon = 1e-9;

// The inner clamp takes off the overshoot that GamutEpsilon lets through. A component of 0.5 gives
// 127.5, which rounds to 128.
int ToByte(double Component) noexcept
{
    return std::clamp(RoundHalfEven(std::clamp(Component, 0.0, 1.0) * 255), 0, 255);
}
} // namespace

TColorOKLab OKLCHToOKLab(const TColorOKLCH& LCH) noexcept
{
    const double h = LCH.H * std::numbers::pi / 180.0;
    return {LCH.L, LCH.C * std::cos(h), LCH.C * std::sin(h)};
}

// Inverse of LinearRGBToOKLab: the first matrix gives the cube roots of the cone responses, cubing
// undoes the roots, and the second matrix returns to RGB. Cubing keeps the sign, so a colour
// outside sRGB shows up as a component below 0 or above 1, which OKLCHInGamut relies on.
TColorRGB OKLabToLinearRGB(const TColorOKLab& Lab) noexcept
{
    const double l_ = Lab.L + 0.3963377774 * Lab.a + 0.2158037573 * Lab.b;
    const double m_ = Lab.L - 0.1055613458 * Lab.a - 0.0638541728 * Lab.b;
    const double s_ = Lab.L - 0.0894841775 * Lab.a - 1.2914855480 * Lab.b;
    const double l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

bool OKLCHInGamut(const TColorOKLCH& LCH) noexcept
{
    const TColorRGB rgb = OKLabToLinearRGB(OKLCHToOKLab(LCH));
    // The negated test also rejects NaN, for which both comparisons are false.
    for (double c : {rgb.R, rgb.G, rgb.B})
        if (!(c >= -GamutEpsilon && c <= 1 + GamutEpsilon))
            return false;
    return true;
}

TColorOKLCH OKLCHIntoGamut(const TColorOKLCH& LCH) noexcept
{
    TColorOKLCH c{std::clamp(LCH.L, 0.0, 1.0), std::max(LCH.C, 0.0), LCH.H};
    if (OKLCHInGamut(c))
        return c;
    // Chroma 0 is a grey, always inside; bisect between it and the chroma asked for.
    double inside = 0, outside = c.C;
    // Chroma "inside" stays in gamut and "outside" stays out of it while the gap halves; a start
    // of 0.4 takes 22 rounds.
    while (outside - inside > 1e-7) {
        const double mid = (inside + outside) / 2;
        (OKLCHInGamut({c.L, mid, c.H}) ? inside : outside) = mid;
    }
    // Taking the lower end keeps the result on the gamut side of the edge.
    c.C = inside;
    return c;
}

TColor OKLCHToColor(const TColorOKLCH& LCH) noexcept
{
    const TColorRGB rgb = OKLabToLinearRGB(OKLCHToOKLab(OKLCHIntoGamut(LCH)));
    return RGBIntToColor({ToByte(LinearToSRGB(rgb.R)), ToByte(LinearToSRGB(rgb.G)), ToByte(LinearToSRGB(rgb.B))});
}

const char* HarmonyName(THarmony Harmony) noexcept
{
    switch (Harmony) {
    case THarmony::Complementary:
        return "Complementary";
    case THarmony::Analogous:
        return "Analogous";
    case THarmony::Triadic:
        return "Triadic";
    case THarmony::SplitComplementary:
        return "Split-complementary";
    case THarmony::Tetradic:
        return "Tetradic";
    }
    // Reached only by a value outside the enumeration; the result is still a valid string.
    return "";
}

std::vector<double> HarmonyHueSteps(THarmony Harmony)
{
    switch (Harmony) {
    case THarmony::Complementary:
        return {180};
    case THarmony::Analogous:
        return {-30, 30};
    case THarmony::Triadic:
        return {120, 240};
    case THarmony::SplitComplementary:
        return {150, 210};
    case THarmony::Tetradic:
        return {90, 180, 270};
    }
    return {};
}

std::vector<TColor> HarmonyColors(TColor Color, THarmony Harmony)
{
    const TColorOKLCH base = ColorToOKLCH(Color);
    // The colour itself goes in unconverted, so its bytes stay exact; the mask clears bits 24..31.
    std::vector<TColor> out{Color & 0xFFFFFF};
    for (double step : HarmonyHueSteps(Harmony)) {
        // fmod keeps the sign of its dividend, so 360 is added first: hue 10 with step -30 gives
        // 340, not -20.
        const double h = std::fmod(base.H + step + 360.0, 360.0);
        out.push_back(OKLCHToColor({base.L, base.C, h}));
    }
    return out;
}

std::vector<TColor> TintsAndShades(TColor Color, int Steps)
{
    // Zero or negative steps leave just the colour itself.
    Steps = std::clamp(Steps, 0, 64);
    const TColorOKLCH base = ColorToOKLCH(Color);
    std::vector<TColor> out;
    // With 4 steps the factors are 0.2, 0.4, 0.6 and 0.8; dividing by Steps + 1 keeps the darkest
    // shade off pure lightness 0.
    for (int k = Steps; k >= 1; --k)
        out.push_back(OKLCHToColor({base.L * (1 - double(k) / (Steps + 1)), base.C, base.H}));
    out.push_back(Color & 0xFFFFFF);
    // From lightness 0.5 with 4 steps this gives 0.6, 0.7, 0.8 and 0.9.
    for (int k = 1; k <= Steps; ++k)
        out.push_back(OKLCHToColor({base.L + (1 - base.L) * k / (Steps + 1), base.C, base.H}));
    return out;
}
