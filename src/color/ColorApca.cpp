// APCA-W3 0.1.9 (the Accessible Perceptual Contrast Algorithm, version 0.1.9 of 2022, with its
// published constants, all listed here):
//   luminance      Y = 0.2126729 R^2.4 + 0.7151522 G^2.4 + 0.0721750 B^2.4, R, G, B = byte / 255
//   near black     Y < 0.022 becomes Y + (0.022 - Y)^1.414 (the soft clamp)
//   no contrast    |Ybg - Ytxt| < 0.0005 gives Lc 0
//   dark on light  S = (Ybg^0.56 - Ytxt^0.57) * 1.14; Lc = S < 0.1 ? 0 : S - 0.027
//   light on dark  S = (Ybg^0.65 - Ytxt^0.62) * 1.14; Lc = S > -0.1 ? 0 : S + 0.027
//   Lc = 100 S'
// The 0.1 clip is the low-contrast clip: a difference that small counts as none at all.
#include "color/ColorApca.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kMainTRC = 2.4;
constexpr double kRedCoefficient = 0.2126729;
constexpr double kGreenCoefficient = 0.7151522;
constexpr double kBlueCoefficient = 0.0721750;

constexpr double kNormalBackground = 0.56;
constexpr double kNormalText = 0.57;
constexpr double kReverseText = 0.62;
constexpr double kReverseBackground = 0.65;

constexpr double kBlackThreshold = 0.022;
constexpr double kBlackClamp = 1.414;
constexpr double kScaleBlackOnWhite = 1.14;
constexpr double kScaleWhiteOnBlack = 1.14;
constexpr double kLowBlackOnWhiteOffset = 0.027;
constexpr double kLowWhiteOnBlackOffset = 0.027;
constexpr double kDeltaYMin = 0.0005;
constexpr double kLowClip = 0.1;

double Channel(std::int32_t Byte) noexcept { return std::pow(Byte / 255.0, kMainTRC); }

double SoftClamp(double Y) noexcept { return Y > kBlackThreshold ? Y : Y + std::pow(kBlackThreshold - Y, kBlackClamp); }

} // namespace

double ApcaLuminance(TColor Color) noexcept
{
    const TColorRGBInt c = ColorToRGBInt(Color);
    return kRedCoefficient * Channel(c.R) + kGreenCoefficient * Channel(c.G) + kBlueCoefficient * Channel(c.B);
}

double ApcaContrast(TColor Text, TColor Background) noexcept
{
    const double text = SoftClamp(ApcaLuminance(Text));
    const double background = SoftClamp(ApcaLuminance(Background));
    if (std::fabs(background - text) < kDeltaYMin)
        return 0.0;
    double lc = 0.0;
    if (background > text) {
        const double s = (std::pow(background, kNormalBackground) - std::pow(text, kNormalText)) * kScaleBlackOnWhite;
        lc = s < kLowClip ? 0.0 : s - kLowBlackOnWhiteOffset;
    } else {
        const double s = (std::pow(background, kReverseBackground) - std::pow(text, kReverseText)) * kScaleWhiteOnBlack;
        lc = s > -kLowClip ? 0.0 : s + kLowWhiteOnBlackOffset;
    }
    return lc * 100.0;
}

TApcaLevel ApcaLevelOf(double Lc) noexcept
{
    const double a = std::fabs(Lc);
    if (a >= 90)
        return TApcaLevel::BodyPreferred;
    if (a >= 75)
        return TApcaLevel::BodyText;
    if (a >= 60)
        return TApcaLevel::ContentText;
    if (a >= 45)
        return TApcaLevel::LargeText;
    if (a >= 30)
        return TApcaLevel::SpotText;
    if (a >= 15)
        return TApcaLevel::NonText;
    return TApcaLevel::None;
}

bool ApcaPassesBodyText(double Lc) noexcept { return std::fabs(Lc) >= ApcaBodyTextLc; }

std::string ApcaText(double Lc)
{
    // One decimal, truncated toward zero so that a value just below a level never shows as the
    // level itself (74.96 shows as 74.9, not 75.0).
    const double tenths = std::trunc(Lc * 10.0);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "Lc %.1f", tenths == 0 ? 0.0 : tenths / 10.0);
    return buffer;
}

std::string ApcaLevelText(TApcaLevel Level)
{
    switch (Level) {
    case TApcaLevel::BodyPreferred:
        return "preferred for body text";
    case TApcaLevel::BodyText:
        return "body text";
    case TApcaLevel::ContentText:
        return "content text";
    case TApcaLevel::LargeText:
        return "large text";
    case TApcaLevel::SpotText:
        return "spot text";
    case TApcaLevel::NonText:
        return "non-text only";
    case TApcaLevel::None:
        break;
    }
    return "not usable";
}
