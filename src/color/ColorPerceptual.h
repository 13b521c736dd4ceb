// The perceptual colour spaces OKLab and OKLCH, reached from an sRGB colour: the sRGB transfer
// function is removed first, then the linear light goes through the two published OKLab
// matrices with a cube root between them.
#pragma once

#include "color/ColorModel.h"

// Lightness 0..1 (1 for white), and the two opponent axes a (green to red) and b (blue to yellow).
struct TColorOKLab {
    double L, a, b;
};

// Lightness as OKLab's, chroma (0 for a grey, about 0.32 at most for sRGB) and hue in degrees,
// 0 <= H < 360 (0 for a grey whose a and b are both exactly 0).
struct TColorOKLCH {
    double L, C, H;
};

// The sRGB transfer function removed: a component 0..1 as linear light 0..1.
double SRGBToLinear(double Component) noexcept;
// The sRGB (and display-p3) transfer function: linear light to a component 0..1, odd about zero
// so that out-of-gamut values keep their sign.
double LinearToSRGB(double Linear) noexcept;

TColorOKLab LinearRGBToOKLab(double R, double G, double B) noexcept;
TColorOKLab ColorToOKLab(TColor Color) noexcept; // the three low bytes as sRGB
TColorOKLCH OKLabToOKLCH(const TColorOKLab& Lab) noexcept;
TColorOKLCH ColorToOKLCH(TColor Color) noexcept;
