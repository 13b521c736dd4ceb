// Colour-vision simulation against references worked separately in python3: the full-severity
// matrices of Machado, Oliveira and Fernandes 2009 (protanomaly, deuteranomaly and tritanomaly at
// severity 1.0, from the paper's table) applied to linear sRGB, clipped, encoded with the sRGB
// transfer function and rounded; achromatopsia as the grey of the WCAG relative luminance.
#include <gtest/gtest.h>

#include <cstdlib>

#include "color/ColorContrast.h"
#include "color/ColorVision.h"

namespace {

TColor Html(std::uint32_t Rgb) { return TColor(((Rgb & 0xFF) << 16) | (Rgb & 0xFF00) | (Rgb >> 16)); }

struct VisionCase {
    std::uint32_t Color, Protan, Deutan, Tritan, Achromat; // 0xRRGGBB
};

constexpr VisionCase kCases[] = {
    {0xff0000, 0x6d5f00, 0xa39000, 0xff000f, 0x7f7f7f}, {0x00ff00, 0xffe500, 0xefd63a, 0x00f7d9, 0xdcdcdc},
    {0x0000ff, 0x0059ff, 0x003dfb, 0x006b96, 0x4c4c4c}, {0x00ffff, 0xedf2ff, 0xd0ddff, 0x00fffe, 0xe5e5e5},
    {0xff00ff, 0x007fff, 0x689bfa, 0xff4a97, 0x919191}, {0xffff00, 0xfff400, 0xfffa31, 0xffeed9, 0xf7f7f7},
    {0x000000, 0x000000, 0x000000, 0x000000, 0x000000}, {0x808080, 0x808080, 0x808080, 0x808080, 0x808080},
    {0xffffff, 0xffffff, 0xffffff, 0xffffff, 0xffffff}, {0xff8000, 0xa69100, 0xc4ae00, 0xff626d, 0xa3a3a3},
};

// Each channel within one level of the reference.
::testing::AssertionResult WithinOneLevel(TColor Got, std::uint32_t Want)
{
    const TColorRGBInt g = ColorToRGBInt(Got);
    const TColorRGBInt w = ColorToRGBInt(Html(Want));
    if (std::abs(g.R - w.R) <= 1 && std::abs(g.G - w.G) <= 1 && std::abs(g.B - w.B) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << g.R << "," << g.G << "," << g.B << " want " << w.R << "," << w.G
                                         << "," << w.B;
}

TEST(ColorVision, PrimariesSecondariesAndGreysMatchThePaper)
{
    for (const VisionCase& c : kCases) {
        const TColor color = Html(c.Color);
        EXPECT_TRUE(WithinOneLevel(SimulateColorVision(color, TColorVision::Protanopia), c.Protan))
            << std::hex << c.Color;
        EXPECT_TRUE(WithinOneLevel(SimulateColorVision(color, TColorVision::Deuteranopia), c.Deutan))
            << std::hex << c.Color;
        EXPECT_TRUE(WithinOneLevel(SimulateColorVision(color, TColorVision::Tritanopia), c.Tritan))
            << std::hex << c.Color;
        EXPECT_TRUE(WithinOneLevel(SimulateColorVision(color, TColorVision::Achromatopsia), c.Achromat))
            << std::hex << c.Color;
    }
}

// Every simulation keeps greys grey, and achromatopsia keeps the luminance, so the WCAG ratio of
// a pair seen without colour is that of the pair itself (to the rounding of the grey to bytes,
// coarse in the dark: within 1 %).
TEST(ColorVision, GreysStayAndAchromatopsiaKeepsTheContrast)
{
    for (int v = 0; v <= 255; v += 15) {
        const TColor grey = RGBIntToColor({v, v, v});
        for (TColorVision vision : ColorVisions)
            EXPECT_TRUE(WithinOneLevel(SimulateColorVision(grey, vision), std::uint32_t(v * 0x010101)))
                << ColorVisionName(vision) << " " << v;
    }
    const TColor pairs[][2] = {{Html(0xff0000), Html(0x00ff00)}, {Html(0x123456), Html(0xffcc00)}};
    for (const auto& p : pairs) {
        const double seen = ContrastRatio(SimulateColorVision(p[0], TColorVision::Achromatopsia),
                                          SimulateColorVision(p[1], TColorVision::Achromatopsia));
        EXPECT_NEAR(seen / ContrastRatio(p[0], p[1]), 1.0, 0.01);
    }
}

} // namespace
