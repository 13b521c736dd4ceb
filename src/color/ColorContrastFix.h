// The nearest colour that fixes a failing pair: the text colour moved along its OKLCH lightness
// until the pair reaches a target contrast (a WCAG ratio or an APCA Lc), once toward white and
// once toward black.
//
// The path: lightness L changes, hue and chroma stay; where that colour lies outside sRGB, the
// chroma is reduced at the same L and hue until it fits. Every point of the path is rounded to
// bytes, and the contrast is that of the rounded colour against the background, unrounded, so a
// suggestion reaches its target exactly as it is shown. The suggestion is the first point of the
// path, seen from the text colour's own lightness, whose colour reaches the target (to within
// 0.0001 in L).
#pragma once

#include "color/ColorModel.h"
#include "color/ColorPerceptual.h"

struct TContrastTarget {
    enum TKind { WcagRatio, ApcaLc };
    TKind Kind = WcagRatio;
    double Value = 4.5; // the ratio (4.5, 7), or the |Lc| to reach (75 for body text)
};
inline constexpr TContrastTarget ContrastTargetAANormal{TContrastTarget::WcagRatio, 4.5};
inline constexpr TContrastTarget ContrastTargetAAANormal{TContrastTarget::WcagRatio, 7.0};
inline constexpr TContrastTarget ContrastTargetApcaBody{TContrastTarget::ApcaLc, 75.0};

// True when Text on Background reaches Target: the WCAG ratio >= Value, or |APCA Lc| >= Value.
bool MeetsContrastTarget(TColor Text, TColor Background, const TContrastTarget& Target) noexcept;

// The colour of the path at lightness L (0..1, clamped) for a colour of hue H and chroma C.
TColor ColorAtOKLCHLightness(double L, double C, double H) noexcept;

struct TContrastSuggestion {
    bool Found = false;
    TColor Color = 0;
    double Lightness = 0; // L of the path point (the colour's own OKLCH L differs by its rounding)
};
struct TContrastFix {
    bool AlreadyMet = false; // the pair reaches the target as it is: no suggestion is searched
    TContrastSuggestion Lighter, Darker;
};
TContrastFix SuggestContrastFix(TColor Text, TColor Background, const TContrastTarget& Target) noexcept;
