// Contrast of two colours: luminance, ratio, levels, and the shown text, with pairs of real
// colours on both sides of each level boundary.
#include <gtest/gtest.h>

#include <string>

#include "color/ColorContrast.h"
#include "color/ColorModel.h"

namespace {

// Packs red, green and blue bytes into a TColor (0x00BBGGRR).
constexpr TColor Rgb(int r, int g, int b) { return static_cast<TColor>(r | (g << 8) | (b << 16)); }

constexpr TColor kWhite = Rgb(255, 255, 255);
constexpr TColor kBlack = Rgb(0, 0, 0);

TEST(ContrastTest, LuminanceWeighsTheLinearChannels)
{
    EXPECT_DOUBLE_EQ(RelativeLuminance(kBlack), 0.0);
    EXPECT_DOUBLE_EQ(RelativeLuminance(kWhite), 1.0);
    EXPECT_DOUBLE_EQ(RelativeLuminance(Rgb(255, 0, 0)), 0.2126);
    EXPECT_DOUBLE_EQ(RelativeLuminance(Rgb(0, 255, 0)), 0.7152);
    EXPECT_DOUBLE_EQ(RelativeLuminance(Rgb(0, 0, 255)), 0.0722);
    // Below the sRGB threshold the curve is linear; above it, the power curve.
    EXPECT_DOUBLE_EQ(RelativeLuminance(Rgb(10, 10, 10)), 10 / 255.0 / 12.92);
    EXPECT_NEAR(RelativeLuminance(Rgb(0x77, 0x77, 0x77)), 0.18447, 5e-6);
    // The high byte of a TColor is not part of the colour.
    EXPECT_DOUBLE_EQ(RelativeLuminance(0xFF000000u | Rgb(255, 0, 0)), 0.2126);
}

TEST(ContrastTest, RatioIsSymmetricAndSpansOneToTwentyOne)
{
    EXPECT_DOUBLE_EQ(ContrastRatio(kBlack, kWhite), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(kWhite, kBlack), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(Rgb(0x12, 0x34, 0x56), Rgb(0x12, 0x34, 0x56)), 1.0);
    EXPECT_NEAR(ContrastRatio(Rgb(0x77, 0x77, 0x77), kWhite), 4.4781, 1e-4);
    EXPECT_DOUBLE_EQ(ContrastRatio(Rgb(200, 30, 90), Rgb(10, 120, 240)),
                     ContrastRatio(Rgb(10, 120, 240), Rgb(200, 30, 90)));
}

// Levels and the shown ratio for bare ratios at and around the boundaries.
struct RatioCase {
    double ratio;
    int hundredths;
    const char* levels;
};

class ContrastRatioTest : public ::testing::TestWithParam<RatioCase> {};

TEST_P(ContrastRatioTest, ShownRatioAgreesWithTheLevels)
{
    const RatioCase& c = GetParam();
    const TContrastLevels levels = ContrastLevelsOf(c.ratio);
    EXPECT_EQ(ContrastHundredths(c.ratio), c.hundredths) << c.ratio;
    EXPECT_EQ(ContrastLevelsText(levels), c.levels) << c.ratio;
    // Whatever the ratio, the shown value passes a boundary exactly when the ratio does.
    const int shown = ContrastHundredths(c.ratio);
    EXPECT_EQ(shown >= 300, levels.AALarge) << c.ratio;
    EXPECT_EQ(shown >= 450, levels.AANormal) << c.ratio;
    EXPECT_EQ(shown >= 450, levels.AAALarge) << c.ratio;
    EXPECT_EQ(shown >= 700, levels.AAANormal) << c.ratio;
    EXPECT_EQ(shown >= 300, levels.NonText) << c.ratio;
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, ContrastRatioTest,
    ::testing::Values(RatioCase{1.0, 100, "fails AA"}, RatioCase{2.994, 299, "fails AA"},
                      RatioCase{2.9999, 299, "fails AA"}, RatioCase{3.0, 300, "AA large text"},
                      RatioCase{3.004, 300, "AA large text"}, RatioCase{4.4781, 448, "AA large text"},
                      RatioCase{4.495, 449, "AA large text"}, RatioCase{4.4999, 449, "AA large text"},
                      RatioCase{4.5, 450, "AA, AAA large text"}, RatioCase{4.5049, 450, "AA, AAA large text"},
                      RatioCase{6.9999, 699, "AA, AAA large text"}, RatioCase{7.0, 700, "AAA"},
                      RatioCase{7.006, 701, "AAA"},
                      // Halves of a hundredth away from a boundary go to even.
                      RatioCase{5.125, 512, "AA, AAA large text"}, RatioCase{21.0, 2100, "AAA"}));

// The whole text for pairs of colours; the pairs near the boundaries are real byte colours
// whose ratio would round onto the boundary.
struct PairCase {
    TColor a;
    TColor b;
    const char* text;
};

class ContrastTextTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(ContrastTextTest, NamesRatioAndLevels)
{
    const PairCase& c = GetParam();
    EXPECT_EQ(ContrastText(c.a, c.b), std::string("Contrast A:B ") + c.text);
    EXPECT_EQ(ContrastText(c.b, c.a), std::string("Contrast A:B ") + c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ContrastTextTest,
    ::testing::Values(PairCase{kBlack, kWhite, "21.00:1 \xE2\x80\x94 AAA"},
                      PairCase{kWhite, kWhite, "1.00:1 \xE2\x80\x94 fails AA"},
                      PairCase{Rgb(0x77, 0x77, 0x77), kWhite, "4.48:1 \xE2\x80\x94 AA large text"},
                      PairCase{Rgb(17, 173, 0), kWhite, "2.99:1 \xE2\x80\x94 fails AA"},           // 2.99946
                      PairCase{Rgb(16, 173, 0), kWhite, "3.00:1 \xE2\x80\x94 AA large text"},      // 3.00023
                      PairCase{Rgb(22, 135, 0), kBlack, "4.49:1 \xE2\x80\x94 AA large text"},      // 4.49970
                      PairCase{Rgb(40, 134, 0), kBlack, "4.50:1 \xE2\x80\x94 AA, AAA large text"}, // 4.50026
                      PairCase{Rgb(16, 173, 0), kBlack, "6.99:1 \xE2\x80\x94 AA, AAA large text"}, // 6.99946
                      PairCase{Rgb(136, 73, 0), kWhite, "7.00:1 \xE2\x80\x94 AAA"}));              // 7.00031

} // namespace
