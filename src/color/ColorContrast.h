// Contrast between two colours as WCAG 2.x defines it: the relative luminance of an sRGB colour,
// the contrast ratio of two colours, the levels a ratio reaches and the text the swatches show.
//
// A ratio is compared with a level's boundary unrounded: 4.4999 fails AA for normal text. The
// ratio is shown with two decimals, rounded to the nearest hundredth (halves to even), except
// that a ratio just below a boundary (3, 4.5 or 7) never shows as the boundary itself: 4.4999
// shows as 4.49, not 4.50. So a shown ratio reads as passing a level exactly when it passes.
#pragma once

#include <cstdint>
#include <string>

#include "color/ColorModel.h"

// 0 for black, 1 for white: 0.2126 R + 0.7152 G + 0.0722 B of the linearised sRGB channels.
double RelativeLuminance(TColor Color) noexcept;

// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black and white; the order of
// the two colours does not matter.
double ContrastRatio(TColor A, TColor B) noexcept;

// The levels a ratio reaches. Large text is at least 18 point, or 14 point bold.
struct TContrastLevels {
    bool AALarge = false;   // ratio >= 3
    bool AANormal = false;  // ratio >= 4.5
    bool AAALarge = false;  // ratio >= 4.5
    bool AAANormal = false; // ratio >= 7
    bool NonText = false;   // ratio >= 3: user-interface components and graphics
};
TContrastLevels ContrastLevelsOf(double Ratio) noexcept;

// The ratio in hundredths as it is shown (see above); 448 for 4.4781.
std::int32_t ContrastHundredths(double Ratio) noexcept;

// "4.48:1".
std::string ContrastRatioText(double Ratio);
// The levels reached: "AAA" (every level), "AA, AAA large text", "AA large text" or "fails AA".
std::string ContrastLevelsText(const TContrastLevels& Levels);
// "Contrast A:B 4.48:1 — AA large text" (UTF-8), for colour A against colour B.
std::string ContrastText(TColor A, TColor B);
