#include "color/ColorContrast.h"

#include <cmath>

namespace {

// The boundaries of the levels, exact in binary, in hundredths and as ratios.
constexpr std::int32_t kBoundaries[] = {300, 450, 700};

// One sRGB channel byte as linear light. WCAG 2.x gives the threshold as 0.03928, the sRGB
// standard as 0.04045; no byte value lies between the two (10/255 = 0.0392, 11/255 = 0.0431).
double Linear(std::int32_t Byte) noexcept
{
    const double c = Byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double RelativeLuminance(TColor Color) noexcept
{
    const TColorRGBInt rgb = ColorToRGBInt(Color);
    return 0.2126 * Linear(rgb.R) + 0.7152 * Linear(rgb.G) + 0.0722 * Linear(rgb.B);
}

double ContrastRatio(TColor A, TColor B) noexcept
{
    const double la = RelativeLuminance(A);
    const double lb = RelativeLuminance(B);
    return la >= lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

TContrastLevels ContrastLevelsOf(double Ratio) noexcept
{
    TContrastLevels levels;
    levels.AALarge = Ratio >= 3.0;
    levels.AANormal = Ratio >= 4.5;
    levels.AAALarge = Ratio >= 4.5;
    levels.AAANormal = Ratio >= 7.0;
    levels.NonText = Ratio >= 3.0;
    return levels;
}

std::int32_t ContrastHundredths(double Ratio) noexcept
{
    std::int32_t hundredths = RoundHalfEven(Ratio * 100.0);
    // Rounding up onto a boundary would show a level as reached that the ratio misses.
    for (const std::int32_t boundary : kBoundaries) {
        if (hundredths >= boundary && Ratio < boundary / 100.0) {
            hundredths = boundary - 1;
            break;
        }
    }
    return hundredths;
}

std::string ContrastRatioText(double Ratio)
{
    const std::int32_t hundredths = ContrastHundredths(Ratio);
    const std::int32_t fraction = hundredths % 100;
    return std::to_string(hundredths / 100) + (fraction < 10 ? ".0" : ".") + std::to_string(fraction) + ":1";
}

std::string ContrastLevelsText(const TContrastLevels& Levels)
{
    if (Levels.AAANormal)
        return "AAA";
    if (Levels.AANormal)
        return Levels.AAALarge ? "AA, AAA large text" : "AA";
    if (Levels.AALarge)
        return "AA large text";
    return "fails AA";
}

std::string ContrastText(TColor A, TColor B)
{
    const double ratio = ContrastRatio(A, B);
    return "Contrast A:B " + ContrastRatioText(ratio) + " \xE2\x80\x94 " + ContrastLevelsText(ContrastLevelsOf(ratio));
}
