// Colour-vision simulation. Machado, Oliveira and Fernandes, "A Physiologically-based Model for
// Simulation of Color Vision Deficiency", IEEE TVCG 15(6), 2009: its matrices for severity 1.0
// model dichromacy as one linear map of linear RGB, tritanopia included (the earlier single-matrix
// model of Vienot, Brettel and Mollon 1999 covers only the red-green deficiencies).
#include "color/ColorVision.h"

#include <algorithm>
#include <cmath>

#include "color/ColorPerceptual.h"

namespace {

using TMatrix = double[3][3];

constexpr TMatrix kProtanopia = {
    {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
constexpr TMatrix kDeuteranopia = {
    {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
constexpr TMatrix kTritanopia = {
    {1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}};

std::int32_t Encode(double Linear) noexcept
{
    const double c = std::clamp(Linear, 0.0, 1.0);
    const double v = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    return std::clamp(RoundHalfEven(v * 255.0), 0, 255);
}

} // namespace

TColor SimulateColorVision(TColor Color, TColorVision Vision) noexcept
{
    const TColorRGBInt c = ColorToRGBInt(Color);
    const double rgb[3] = {SRGBToLinear(c.R / 255.0), SRGBToLinear(c.G / 255.0), SRGBToLinear(c.B / 255.0)};
    double out[3];
    if (Vision == TColorVision::Achromatopsia) {
        const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
        out[0] = out[1] = out[2] = y;
    } else {
        const TMatrix& m = Vision == TColorVision::Protanopia     ? kProtanopia
                           : Vision == TColorVision::Deuteranopia ? kDeuteranopia
                                                                  : kTritanopia;
        for (int i = 0; i < 3; ++i)
            out[i] = m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2];
    }
    return RGBIntToColor(TColorRGBInt{Encode(out[0]), Encode(out[1]), Encode(out[2])});
}

std::string ColorVisionName(TColorVision Vision)
{
    switch (Vision) {
    case TColorVision::Protanopia:
        return "protanopia";
    case TColorVision::Deuteranopia:
        return "deuteranopia";
    case TColorVision::Tritanopia:
        return "tritanopia";
    case TColorVision::Achromatopsia:
        break;
    }
    return "achromatopsia";
}
