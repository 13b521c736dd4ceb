// Colour records, their whole-number display forms, the packed TColor value and every
// conversion between RGB, HSV, HLS and CMYK. Pure functions: no allocation, no state,
// no exceptions; safe in tight loops and from any thread.
#pragma once

#include <cstdint>

// The packed colour 0x00BBGGRR: red in bits 0..7, green 8..15, blue 16..23.
// Produced values have bits 24..31 clear; on input those bits are ignored.
using TColor = std::int32_t;

// Double records, each component 0..1; a hue is the fraction of a full turn (1 == 0).
struct TColorRGB {
    double R, G, B;
};
struct TColorHLS {
    double H, L, S; // note the order: hue, lightness, saturation
};
struct TColorHSV {
    double H, S, V;
};
struct TColorCMYK {
    double C, M, Y, K;
};

// Whole-number display forms: bytes 0..255, hue in degrees 0..360, the rest in percent.
// A value typed by the user may lie outside these ranges until clamped.
struct TColorRGBInt {
    std::int32_t R, G, B;
};
struct TColorHLSInt {
    std::int32_t H, L, S;
};
struct TColorHSVInt {
    std::int32_t H, S, V;
};
struct TColorCMYKInt {
    std::int32_t C, M, Y, K;
};

inline constexpr bool operator==(const TColorRGB& a, const TColorRGB& b)
{
    return a.R == b.R && a.G == b.G && a.B == b.B;
}
inline constexpr bool operator==(const TColorHLS& a, const TColorHLS& b)
{
    return a.H == b.H && a.L == b.L && a.S == b.S;
}
inline constexpr bool operator==(const TColorHSV& a, const TColorHSV& b)
{
    return a.H == b.H && a.S == b.S && a.V == b.V;
}
inline constexpr bool operator==(const TColorCMYK& a, const TColorCMYK& b)
{
    return a.C == b.C && a.M == b.M && a.Y == b.Y && a.K == b.K;
}
inline constexpr bool operator==(const TColorRGBInt& a, const TColorRGBInt& b)
{
    return a.R == b.R && a.G == b.G && a.B == b.B;
}
inline constexpr bool operator==(const TColorHLSInt& a, const TColorHLSInt& b)
{
    return a.H == b.H && a.L == b.L && a.S == b.S;
}
inline constexpr bool operator==(const TColorHSVInt& a, const TColorHSVInt& b)
{
    return a.H == b.H && a.S == b.S && a.V == b.V;
}
inline constexpr bool operator==(const TColorCMYKInt& a, const TColorCMYKInt& b)
{
    return a.C == b.C && a.M == b.M && a.Y == b.Y && a.K == b.K;
}

// Nearest integer, exact halves to the even neighbour (12.5 -> 12, 13.5 -> 14).
// NaN gives 0; values beyond the 32-bit range saturate.
std::int32_t RoundHalfEven(double x) noexcept;

// Conversions between the double records.
TColorHSV RGBToHSV(const TColorRGB& RGB) noexcept;
TColorRGB HSVToRGB(const TColorHSV& HSV) noexcept;
TColorHLS RGBToHLS(const TColorRGB& RGB) noexcept;
TColorRGB HLSToRGB(const TColorHLS& HLS) noexcept;
TColorCMYK RGBToCMYK(const TColorRGB& RGB) noexcept;
TColorRGB CMYKToRGB(const TColorCMYK& CMYK) noexcept;

// Scaling between double records and whole numbers (rounded half to even, not clamped).
TColorRGBInt RGBToRGBInt(const TColorRGB& RGB) noexcept;
TColorRGB RGBIntToRGB(const TColorRGBInt& RGB) noexcept;
TColorHSVInt HSVToHSVInt(const TColorHSV& HSV) noexcept;
TColorHSV HSVIntToHSV(const TColorHSVInt& HSV) noexcept;
TColorHLSInt HLSToHLSInt(const TColorHLS& HLS) noexcept;
TColorHLS HLSIntToHLS(const TColorHLSInt& HLS) noexcept;
TColorCMYKInt CMYKToCMYKInt(const TColorCMYK& CMYK) noexcept;
TColorCMYK CMYKIntToCMYK(const TColorCMYKInt& CMYK) noexcept;

// Clamps, in place: below 0 gives 0, above the bound gives the bound; the hue is clamped, not wrapped.
void ClampRGBInt(TColorRGBInt& RGB) noexcept;
void ClampHSVInt(TColorHSVInt& HSV) noexcept;
void ClampHLSInt(TColorHLSInt& HLS) noexcept;
void ClampCMYKInt(TColorCMYKInt& CMYK) noexcept;

// Packing.
TColorRGBInt ColorToRGBInt(TColor Color) noexcept;
TColor RGBIntToColor(const TColorRGBInt& RGB) noexcept; // keeps the low byte of each, no clamp
TColorHSV ColorToHSV(TColor Color) noexcept;
TColor HSVToColor(const TColorHSV& HSV) noexcept;
