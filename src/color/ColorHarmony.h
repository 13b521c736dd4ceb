// Colours generated from one colour: a row of tints and shades and the classic harmonies
// (complementary, analogous, triadic, split-complementary, tetradic), all worked in OKLCH so that
// equal steps of lightness or hue look equal. A colour that falls outside sRGB is brought back by
// lowering its chroma at the same lightness and hue (never by clipping the channels, which would
// shift the hue), then rounded to whole bytes. Pure functions.
#pragma once

#include <vector>

#include "color/ColorModel.h"
#include "color/ColorPerceptual.h"

// OKLCH back to OKLab, and OKLab to linear-light sRGB (components may lie outside 0..1).
TColorOKLab OKLCHToOKLab(const TColorOKLCH& LCH) noexcept;
TColorRGB OKLabToLinearRGB(const TColorOKLab& Lab) noexcept;

// True when the colour lies inside sRGB (each linear component within 0..1, give or take 1e-9).
bool OKLCHInGamut(const TColorOKLCH& LCH) noexcept;
// The colour with its chroma lowered, at its lightness (clamped to 0..1) and hue, to the largest
// chroma within sRGB (within 1e-6); a colour already inside is returned unchanged.
TColorOKLCH OKLCHIntoGamut(const TColorOKLCH& LCH) noexcept;
// The colour brought into gamut and rounded to bytes (halves to even).
TColor OKLCHToColor(const TColorOKLCH& LCH) noexcept;

enum class THarmony { Complementary, Analogous, Triadic, SplitComplementary, Tetradic };
constexpr THarmony Harmonies[] = {THarmony::Complementary, THarmony::Analogous, THarmony::Triadic,
                                  THarmony::SplitComplementary, THarmony::Tetradic};
// "Complementary", "Analogous", ...
const char* HarmonyName(THarmony Harmony) noexcept;
// The hue steps of a harmony in degrees: complementary 180; analogous -30, +30; triadic 120, 240;
// split-complementary 150, 210; tetradic (a square) 90, 180, 270.
std::vector<double> HarmonyHueSteps(THarmony Harmony);
// Color first, then one colour per hue step, at Color's lightness and chroma.
std::vector<TColor> HarmonyColors(TColor Color, THarmony Harmony);

// Shades, Color, tints: Steps shades darkest first (lightness L * (1 - k / (Steps + 1)) for
// k = Steps .. 1), Color itself, then Steps tints (L + (1 - L) * k / (Steps + 1) for k = 1 ..
// Steps), at Color's chroma and hue. 2 * Steps + 1 colours.
std::vector<TColor> TintsAndShades(TColor Color, int Steps = 4);
