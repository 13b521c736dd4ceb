// The APCA lightness contrast Lc of a text colour on a background colour (the APCA-W3 0.1.9
// constants, listed in ColorApca.cpp), and the level it reaches in the "bronze" lookup.
//
// Lc is signed: positive for dark text on a light background, negative for light text on a dark
// background, about -108 to 106 at the extremes. Unlike the WCAG ratio it depends on which colour
// is the text: #888888 on white is Lc 63.06, white on #888888 is Lc -68.54.
#pragma once

#include <string>

#include "color/ColorModel.h"

// The screen luminance that APCA uses: the three low bytes with a simple 2.4 power, weighted by
// the sRGB coefficients; 0 for black, 1 for white (before the soft clamp near black).
double ApcaLuminance(TColor Color) noexcept;

// Lc of Text on Background, unrounded; 0 where the difference is below the low-contrast clip.
double ApcaContrast(TColor Text, TColor Background) noexcept;

// The bronze lookup's uses of a text, by |Lc|: what a contrast is good for at the least.
enum class TApcaLevel {
    None,         // |Lc| < 15: not even for non-text decoration
    NonText,      // |Lc| >= 15: non-text elements only (dividers, large blocks)
    SpotText,     // |Lc| >= 30: the minimum for any text (placeholders, disabled text, copyright)
    LargeText,    // |Lc| >= 45: large text and headlines (36 px normal, 24 px bold and up)
    ContentText,  // |Lc| >= 60: content text that is not body text (about 4.5:1)
    BodyText,     // |Lc| >= 75: the minimum for body text (columns of text)
    BodyPreferred // |Lc| >= 90: preferred for body text
};
TApcaLevel ApcaLevelOf(double Lc) noexcept;
// The bronze minimum for body text: |Lc| >= 75.
inline constexpr double ApcaBodyTextLc = 75.0;
bool ApcaPassesBodyText(double Lc) noexcept;

// "Lc 63.0" for 63.06, "Lc -68.5" for -68.54: one decimal, cut toward zero so that a value
// just below a level never shows as the level; sign kept; "Lc 0.0" for no contrast.
std::string ApcaText(double Lc);
// "body text", "preferred for body text", "content text", "large text", "spot text",
// "non-text only" or "not usable".
std::string ApcaLevelText(TApcaLevel Level);
