// Tints, shades and harmonies in OKLCH. Expected colours come from a separate implementation in
// python3 (the published OKLab matrices, sRGB's transfer function, chroma bisected at constant
// lightness and hue, bytes rounded with halves to even), run by hand; its output is pasted below.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "color/ColorHarmony.h"

namespace {

std::string Hex(TColor c)
{
    const TColorRGBInt v = ColorToRGBInt(c);
    char s[8];
    std::snprintf(s, sizeof s, "%02X%02X%02X", int(v.R), int(v.G), int(v.B));
    return s;
}

std::string Hexes(const std::vector<TColor>& Colors)
{
    std::string s;
    for (TColor c : Colors)
        s += (s.empty() ? "" : " ") + Hex(c);
    return s;
}

TColor FromHex(unsigned v) { return RGBIntToColor({int(v >> 16), int((v >> 8) & 255), int(v & 255)}); }

double HueDistance(double a, double b) { return std::abs(std::fmod(std::fmod(a - b, 360.0) + 540.0, 360.0) - 180.0); }

struct THarmonyCase {
    unsigned Base;
    const char* Complementary;
    const char* Analogous;
    const char* Triadic;
    const char* Split;
    const char* Tetradic;
    const char* Tints;
};

// python3 reference output (the base colour comes first in every list).
const THarmonyCase Cases[] = {
    {0xFF8000, "FF8000 00B7F7", "FF8000 FF7976 D69E00", "FF8000 00C4A0 AD94FF", "FF8000 00BFCB 79A6FF",
     "FF8000 54C551 00B7F7 DE7BEB", "160600 481F00 803D00 BE5D00 FF8000 FF9E5D FFB88C FFD1B5 FFE8DB"},
    {0x123456, "123456 482C00", "123456 003948 2D2D56", "123456 512129 253A0E", "123456 512413 3A3300",
     "123456 4B223D 482C00 003D27", "000103 000715 00142C 012344 123456 37597E 5D81A8 85ABD4 B1D6FF"},
    {0x3366CC, "3366CC 8C6500", "3366CC 0076A1 7253C3", "3366CC BA363D 1B8316", "3366CC A85100 6E7300",
     "3366CC B03776 8C6500 007F66", "000315 001246 00277E 1545A8 3366CC 4E83EC 72A2FF A1C2FF D0E1FF"},
    {0x00C850, "00C850 EA6DE8", "00C850 9EB300 00C1A6", "00C850 80A2FF FF7668", "00C850 B48DFF FF6BA6",
     "00C850 00B2FE EA6DE8 F58500", "000F02 003610 006324 009439 00C850 32DA62 4CED74 65FF86 C2FFC9"},
    {0xC81E78, "C81E78 008670", "C81E78 AC34B4 D21D29", "C81E78 717B00 007CAE", "C81E78 008B27 00828D",
     "C81E78 916C00 008670 3564EC", "0F0005 38001D 660039 980058 C81E78 E84393 FF6EAE FFA6C8 FFD4E3"},
};

TEST(ColorHarmony, MatchesTheIndependentReference)
{
    for (const THarmonyCase& c : Cases) {
        const TColor base = FromHex(c.Base);
        SCOPED_TRACE(Hex(base));
        EXPECT_EQ(Hexes(HarmonyColors(base, THarmony::Complementary)), c.Complementary);
        EXPECT_EQ(Hexes(HarmonyColors(base, THarmony::Analogous)), c.Analogous);
        EXPECT_EQ(Hexes(HarmonyColors(base, THarmony::Triadic)), c.Triadic);
        EXPECT_EQ(Hexes(HarmonyColors(base, THarmony::SplitComplementary)), c.Split);
        EXPECT_EQ(Hexes(HarmonyColors(base, THarmony::Tetradic)), c.Tetradic);
        EXPECT_EQ(Hexes(TintsAndShades(base)), c.Tints);
    }
}

// Over a grid of 216 colours: every generated colour's hue is its step from the base's hue within
// 0.5 degrees. Rounding to whole bytes alone moves the hue of a dark or greyish colour by up to a
// few degrees, so the check covers the colours of chroma 0.15 and more (the reference's worst case
// there over this grid: 0.42 degrees); a colour that keeps its lightness and loses only chroma in
// the gamut mapping never changes its lightness by more than the rounding.
TEST(ColorHarmony, HueStepsAndLightnessHold)
{
    int checked = 0;
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 51) {
                const TColor base = RGBIntToColor({r, g, b});
                const TColorOKLCH lch = ColorToOKLCH(base);
                for (THarmony h : Harmonies) {
                    const std::vector<TColor> out = HarmonyColors(base, h);
                    const std::vector<double> steps = HarmonyHueSteps(h);
                    ASSERT_EQ(out.size(), steps.size() + 1);
                    EXPECT_EQ(out[0], base);
                    for (std::size_t i = 0; i < steps.size(); ++i) {
                        const TColorOKLCH o = ColorToOKLCH(out[i + 1]);
                        EXPECT_NEAR(o.L, lch.L, 0.01) << Hex(base) << " " << HarmonyName(h);
                        EXPECT_LE(o.C, lch.C + 0.005) << Hex(base) << " " << HarmonyName(h);
                        if (o.C >= 0.15) {
                            EXPECT_LE(HueDistance(o.H, lch.H + steps[i]), 0.5) << Hex(base) << " " << HarmonyName(h);
                            ++checked;
                        }
                    }
                }
                const std::vector<TColor> row = TintsAndShades(base);
                ASSERT_EQ(row.size(), 9u);
                EXPECT_EQ(row[4], base);
                // Darkest to lightest (shades of black and tints of white are all the same).
                for (std::size_t i = 0; i + 1 < row.size(); ++i)
                    EXPECT_LE(ColorToOKLCH(row[i]).L, ColorToOKLCH(row[i + 1]).L) << Hex(base) << " " << i;
            }
    EXPECT_GT(checked, 300); // the hue check did run on many colours
}

TEST(ColorHarmony, GamutMappingLowersChromaOnly)
{
    // Each hue at several lightnesses, with a chroma no sRGB colour reaches.
    for (double L : {0.05, 0.3, 0.5, 0.7, 0.9, 0.99})
        for (double H = 0; H < 360; H += 7.5) {
            const TColorOKLCH in{L, 0.4, H};
            ASSERT_FALSE(OKLCHInGamut(in));
            const TColorOKLCH out = OKLCHIntoGamut(in);
            EXPECT_EQ(out.L, L);
            EXPECT_EQ(out.H, H);
            EXPECT_LT(out.C, 0.4);
            const TColorRGB rgb = OKLabToLinearRGB(OKLCHToOKLab(out));
            for (double c : {rgb.R, rgb.G, rgb.B}) {
                EXPECT_GE(c, -1e-9);
                EXPECT_LE(c, 1 + 1e-9);
            }
            // The largest such chroma: a little more leaves sRGB.
            EXPECT_FALSE(OKLCHInGamut({L, out.C + 1e-5, H})) << L << " " << H;
        }
    // Inside already: unchanged. Out of range lightness: clamped to black and white.
    const TColorOKLCH inside{0.6, 0.05, 200};
    const TColorOKLCH same = OKLCHIntoGamut(inside);
    EXPECT_EQ(same.L, inside.L);
    EXPECT_EQ(same.C, inside.C);
    EXPECT_EQ(OKLCHToColor({1.2, 0.3, 40}), FromHex(0xFFFFFF));
    EXPECT_EQ(OKLCHToColor({-0.1, 0.3, 40}), FromHex(0x000000));
}

TEST(ColorHarmony, BackToTheSameBytes)
{
    // OKLCH of every 17th byte combination back to the very same colour.
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 17) {
                const TColor c = RGBIntToColor({r, g, b});
                EXPECT_EQ(OKLCHToColor(ColorToOKLCH(c)), c) << Hex(c);
            }
}

} // namespace
