// Colour names. A colour that is one of the 148 CSS named colours gets that keyword; where
// several keywords name the same colour (aqua and cyan, fuchsia and magenta, the "gray" and
// "grey" spellings) the one first in alphabetical order is given: aqua, fuchsia, gray. Every
// other colour gets the name nearest to it in OKLab (the smallest Euclidean distance over L, a
// and b) from the xkcd colour survey's 949 names (public domain, CC0 1.0), written "≈ name".
// See ColorNamesData.inc for the lists' sources.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "color/ColorModel.h"

struct TNamedColor {
    const char* Name;
    std::uint32_t RGB; // 0xRRGGBB
};

// The two lists: the CSS keywords in alphabetical order, the survey's names in its order.
std::span<const TNamedColor> CssNamedColorList() noexcept;
std::span<const TNamedColor> SurveyColorList() noexcept;

struct TColorName {
    const char* Name; // never null
    bool Exact;       // a CSS keyword of exactly this colour
};

// The CSS keyword of the colour, or the nearest survey name (a tie goes to the earlier name in
// the survey's order).
TColorName ColorName(TColor Color) noexcept;

// The name as shown: "teal", or "≈ dusty blue" (U+2248 and a space in front) for a nearest name.
std::string ColorNameText(TColor Color);
