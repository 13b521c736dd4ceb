#include "color/ColorContrastFix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "color/ColorApca.h"
#include "color/ColorContrast.h"

namespace {

struct TLinear {
    double R, G, B;
};

// OKLab to linear sRGB: the inverses of the two published OKLab matrices, the cube between them.
TLinear OKLabToLinear(double L, double a, double b) noexcept
{
    const double l_ = L + 0.3963377774 * a + 0.2158037573 * b;
    const double m_ = L - 0.1055613458 * a - 0.0638541728 * b;
    const double s_ = L - 0.0894841775 * a - 1.2914855480 * b;
    const double l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
    return TLinear{4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
                   -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
                   -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

constexpr double kGamutSlack = 1e-7;

bool InGamut(const TLinear& c) noexcept
{
    return c.R >= -kGamutSlack && c.R <= 1 + kGamutSlack && c.G >= -kGamutSlack && c.G <= 1 + kGamutSlack &&
           c.B >= -kGamutSlack && c.B <= 1 + kGamutSlack;
}

std::int32_t Encode(double Linear) noexcept
{
    const double c = std::clamp(Linear, 0.0, 1.0);
    const double v = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    return std::clamp(RoundHalfEven(v * 255.0), 0, 255);
}

// The path's steps: a coarse scan finds the first passing step, a fine scan from a few coarse
// steps back finds the first passing point to within kFine (rounding to bytes makes the contrast
// along the path wobble near its crossing), then a bisection narrows it.
constexpr double kCoarse = 1.0 / 256;
constexpr int kBacktrack = 4;
constexpr double kFine = 1e-4;

TContrastSuggestion Search(double L0, double C, double H, TColor Background, const TContrastTarget& Target,
                           double Direction) noexcept
{
    const auto at = [&](double L) { return ColorAtOKLCHLightness(L, C, H); };
    const auto passes = [&](double L) { return MeetsContrastTarget(at(L), Background, Target); };
    const double end = Direction > 0 ? 1.0 : 0.0;
    const auto beyond = [&](double L) { return Direction > 0 ? L >= end : L <= end; };

    // The coarse scan.
    double hit = -1;
    for (int k = 1;; ++k) {
        double L = L0 + Direction * k * kCoarse;
        const bool last = beyond(L);
        if (last)
            L = end;
        if (passes(L)) {
            hit = L;
            break;
        }
        if (last)
            return {};
    }
    // The fine scan, from a few coarse steps back (never behind the start).
    double from = hit - Direction * kBacktrack * kCoarse;
    if (Direction > 0 ? from < L0 : from > L0)
        from = L0;
    double failing = from;
    for (int k = 1;; ++k) {
        const double L = from + Direction * k * kFine;
        if (Direction > 0 ? L >= hit : L <= hit)
            break;
        if (passes(L)) {
            hit = L;
            break;
        }
        failing = L;
    }
    // Bisection between the last failing and the first passing point.
    for (int i = 0; i < 20; ++i) {
        const double mid = (failing + hit) / 2;
        if (passes(mid))
            hit = mid;
        else
            failing = mid;
    }
    return TContrastSuggestion{true, at(hit), hit};
}

} // namespace

bool MeetsContrastTarget(TColor Text, TColor Background, const TContrastTarget& Target) noexcept
{
    if (Target.Kind == TContrastTarget::ApcaLc)
        return std::fabs(ApcaContrast(Text, Background)) >= Target.Value;
    return ContrastRatio(Text, Background) >= Target.Value;
}

TColor ColorAtOKLCHLightness(double L, double C, double H) noexcept
{
    L = std::clamp(L, 0.0, 1.0);
    C = std::max(C, 0.0);
    const double h = H * std::numbers::pi / 180.0;
    const double ca = std::cos(h), sb = std::sin(h);
    TLinear c = OKLabToLinear(L, C * ca, C * sb);
    if (!InGamut(c)) {
        // The largest chroma at this lightness and hue that sRGB holds (a grey always fits).
        double lo = 0, hi = C;
        for (int i = 0; i < 30; ++i) {
            const double mid = (lo + hi) / 2;
            if (InGamut(OKLabToLinear(L, mid * ca, mid * sb)))
                lo = mid;
            else
                hi = mid;
        }
        c = OKLabToLinear(L, lo * ca, lo * sb);
    }
    return RGBIntToColor(TColorRGBInt{Encode(c.R), Encode(c.G), Encode(c.B)});
}

TContrastFix SuggestContrastFix(TColor Text, TColor Background, const TContrastTarget& Target) noexcept
{
    TContrastFix fix;
    if (MeetsContrastTarget(Text, Background, Target)) {
        fix.AlreadyMet = true;
        return fix;
    }
    const TColorOKLCH lch = ColorToOKLCH(Text);
    fix.Lighter = Search(lch.L, lch.C, lch.H, Background, Target, +1);
    fix.Darker = Search(lch.L, lch.C, lch.H, Background, Target, -1);
    return fix;
}
