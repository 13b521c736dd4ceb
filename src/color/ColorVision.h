// How a colour looks with a colour-vision deficiency: full-severity protanopia, deuteranopia and
// tritanopia after Machado, Oliveira and Fernandes 2009 (one 3x3 matrix each, applied to linear
// sRGB), and achromatopsia as the colour's relative luminance as a grey.
//
// The matrices are the paper's table for severity 1.0. The result is clipped to 0..1 per channel
// in linear light, then encoded with the sRGB transfer function and rounded to bytes (exact
// halves to the even neighbour).
#pragma once

#include <string>

#include "color/ColorModel.h"

enum class TColorVision { Protanopia, Deuteranopia, Tritanopia, Achromatopsia };
inline constexpr TColorVision ColorVisions[] = {TColorVision::Protanopia, TColorVision::Deuteranopia,
                                                TColorVision::Tritanopia, TColorVision::Achromatopsia};

TColor SimulateColorVision(TColor Color, TColorVision Vision) noexcept;

// "protanopia", "deuteranopia", "tritanopia", "achromatopsia".
std::string ColorVisionName(TColorVision Vision);
