// The CSS Color 4 notations of an sRGB colour: oklab(), oklch(), lab(), lch(), hwb() and
// color(display-p3 ...). lab() and lch() are CIE Lab with the D50 white, reached from linear
// sRGB through CIE XYZ (D65) and the Bradford adaptation that CSS uses; oklab() and oklch() use
// Ottosson's matrices straight from linear sRGB; hwb() comes from HSV; display-p3 goes through
// linear light and XYZ to the P3 primaries with the D65 white.
//
// Every number is printed with a fixed count of decimals per notation (the floor below, the
// precision that browsers serialise these values with) and with more decimals only where the
// floor would not bring the colour back: the text, read by a CSS Color 4 parser and rounded to
// 8-bit sRGB, gives the colour's own bytes (each channel, clamped to 0..255, lands within 0.45
// of a step of its byte, which leaves room for a parser whose matrices differ in the last digits). A grey
// (red = green = blue) has the hue "none" in the polar notations and the chroma 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "color/ColorModel.h"

enum class TCss4Space : std::uint8_t {
    OKLab,     // oklab(L% a b): L in percent with 2 decimals, a and b with 4
    OKLCH,     // oklch(L% C H): L in percent with 2 decimals, C with 4, H in degrees with 2
    Lab,       // lab(L a b): 2 decimals each (L 0..100)
    LCH,       // lch(L C H): 2 decimals each
    HWB,       // hwb(H W% B%): 2 decimals each
    DisplayP3, // color(display-p3 R G B): 4 decimals each (0..1)
};

// CIE Lab with the D50 white (L 0..100).
struct TColorLab {
    double L, a, b;
};
// Linear sRGB 0..1 to CIE Lab D50, and back (the back way unclamped).
TColorLab LinearRGBToLab(double R, double G, double B) noexcept;
void LabToLinearRGB(const TColorLab& Lab, double& R, double& G, double& B) noexcept;
// Linear sRGB to linear display-p3 and back (unclamped).
void LinearRGBToLinearP3(double R, double G, double B, double& PR, double& PG, double& PB) noexcept;
void LinearP3ToLinearRGB(double PR, double PG, double PB, double& R, double& G, double& B) noexcept;
// OKLab back to linear sRGB (unclamped).
void OKLabToLinearRGB(double L, double a, double b, double& R, double& G, double& B) noexcept;

// The three printed component texts of a colour in a space, without units ("31.92", not
// "31.92%"); a grey's hue is "none".
using TCss4Components = std::array<std::string, 3>;
TCss4Components Css4Components(TCss4Space Space, TColor Color);

// The whole notation, for example "lab(23.49 -1.00 -25.87)".
std::string ColorToCss4Text(TCss4Space Space, TColor Color);
