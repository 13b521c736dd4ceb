// Colour records and conversions: worked examples, the scaling and rounding rules, clamps,
// packing, and the corrections the inverse conversions make to out-of-range hues.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include "color/ColorModel.h"

// Readable failure messages for the records.
static std::ostream& operator<<(std::ostream& os, const TColorRGBInt& c)
{
    return os << "RGB(" << c.R << ", " << c.G << ", " << c.B << ")";
}
static std::ostream& operator<<(std::ostream& os, const TColorHSVInt& c)
{
    return os << "HSV(" << c.H << ", " << c.S << ", " << c.V << ")";
}
static std::ostream& operator<<(std::ostream& os, const TColorHLSInt& c)
{
    // Lightness prints before saturation, the order in which the brace lists below fill this
    // record: {210, 20, 65} is hue 210, lightness 20, saturation 65.
    return os << "HLS(" << c.H << ", " << c.L << ", " << c.S << ")";
}
static std::ostream& operator<<(std::ostream& os, const TColorCMYKInt& c)
{
    return os << "CMYK(" << c.C << ", " << c.M << ", " << c.Y << ", " << c.K << ")";
}
static std::ostream& operator<<(std::ostream& os, const TColorRGB& c)
{
    return os << "RGB(" << c.R << ", " << c.G << ", " << c.B << ")";
}

namespace {

// NaN compares false with everything, so it slips past a plain range check; the rounding and the
// hue tests each feed it in.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------------------------------------
// Rounding

struct RoundCase {
    double x;
    std::int32_t expected;
};

class RoundHalfEvenTest : public ::testing::TestWithParam<RoundCase> {};

// Each x goes through RoundHalfEven once, and the result is compared as an integer, so being one
// off at a tie or at the saturation limits fails.
TEST_P(RoundHalfEvenTest, RoundsToNearestWithHalvesToEven)
{
    const RoundCase& c = GetParam();
    EXPECT_EQ(RoundHalfEven(c.x), c.expected) << "x = " << c.x;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundHalfEvenTest,
    ::testing::Values(RoundCase{12.5, 12}, RoundCase{13.5, 14}, RoundCase{0.5, 0}, RoundCase{1.5, 2}, RoundCase{2.5, 2},
                      RoundCase{127.5, 128}, RoundCase{-0.5, 0}, RoundCase{-1.5, -2}, RoundCase{-2.5, -2},
                      RoundCase{0.49999999999999994, 0}, RoundCase{12.500000000000002, 13},
                      RoundCase{12.499999999999998, 12}, RoundCase{359.76, 360}, RoundCase{-0.4, 0},
                      RoundCase{-0.6, -1}, RoundCase{2147483646.5, 2147483646}, RoundCase{-2147483647.5, -2147483648},
                      // Beyond the 32-bit range the result saturates; NaN gives 0.
                      RoundCase{2147483647.6, 2147483647}, RoundCase{1e300, 2147483647},
                      RoundCase{-1e300, -2147483647 - 1},
                      RoundCase{std::numeric_limits<double>::infinity(), 2147483647}, RoundCase{kNaN, 0}));

// ---------------------------------------------------------------------------------------------
// Worked examples: RGB bytes through RGBIntToRGB, the forward conversions and the rounding to
// whole numbers (what the main window shows), and the packed TColor.

struct ForwardCase {
    TColorRGBInt rgb;
    TColorHLSInt hls;
    TColorHSVInt hsv;
    TColorCMYKInt cmyk;
    // Packed with red in the lowest byte: {18, 52, 86} is 0x12, 0x34, 0x56 and packs to 0x563412.
    TColor color;
};

class ForwardExampleTest : public ::testing::TestWithParam<ForwardCase> {};

// All three forward conversions start from the same unrounded RGB record, so rounding happens
// once, at the end of each chain. The last three checks cover packing, unpacking and the return
// from doubles to bytes for the same row.
TEST_P(ForwardExampleTest, DisplayValuesAndPackedColour)
{
    const ForwardCase& c = GetParam();
    const TColorRGB rgb = RGBIntToRGB(c.rgb);
    EXPECT_EQ(HLSToHLSInt(RGBToHLS(rgb)), c.hls) << c.rgb;
    EXPECT_EQ(HSVToHSVInt(RGBToHSV(rgb)), c.hsv) << c.rgb;
    EXPECT_EQ(CMYKToCMYKInt(RGBToCMYK(rgb)), c.cmyk) << c.rgb;
    EXPECT_EQ(RGBIntToColor(c.rgb), c.color) << c.rgb;
    EXPECT_EQ(ColorToRGBInt(c.color), c.rgb) << c.rgb;
    EXPECT_EQ(RGBToRGBInt(rgb), c.rgb) << c.rgb;
}

// Row {18, 52, 86} traced: max 86, min 18, delta 68. The hue is (4 + (18 - 52) / 68) / 6 of a
// turn, which is 210 degrees; HSV saturation is 68 / 86 = 79%, HLS saturation 68 / 104 = 65%, and
// K is 1 - 86 / 255 = 66%. Row {255, 0, 1} has a hue of about 359.76 degrees, so its display value
// rounds up to 360 although the unrounded hue stays below a full turn.
INSTANTIATE_TEST_SUITE_P(
    Table, ForwardExampleTest,
    ::testing::Values(ForwardCase{{255, 0, 0}, {0, 50, 100}, {0, 100, 100}, {0, 100, 100, 0}, 0x0000FF},
                      ForwardCase{{0, 255, 0}, {120, 50, 100}, {120, 100, 100}, {100, 0, 100, 0}, 0x00FF00},
                      ForwardCase{{0, 0, 255}, {240, 50, 100}, {240, 100, 100}, {100, 100, 0, 0}, 0xFF0000},
                      ForwardCase{{255, 128, 0}, {30, 50, 100}, {30, 100, 100}, {0, 50, 100, 0}, 0x0080FF},
                      ForwardCase{{18, 52, 86}, {210, 20, 65}, {210, 79, 34}, {79, 40, 0, 66}, 0x563412},
                      ForwardCase{{1, 2, 3}, {210, 1, 50}, {210, 67, 1}, {67, 33, 0, 99}, 0x030201},
                      ForwardCase{{255, 0, 1}, {360, 50, 100}, {360, 100, 100}, {0, 100, 100, 0}, 0x0100FF},
                      ForwardCase{{255, 255, 255}, {0, 100, 0}, {0, 0, 100}, {0, 0, 0, 0}, 0xFFFFFF},
                      ForwardCase{{128, 128, 128}, {0, 50, 0}, {0, 0, 50}, {0, 0, 0, 50}, 0x808080},
                      ForwardCase{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0, 100}, 0x000000}));

// ---------------------------------------------------------------------------------------------
// Going back from whole numbers: scaling, the inverse conversion, then RGBToRGBInt.

TColorRGBInt FromHSVInt(TColorHSVInt v) { return RGBToRGBInt(HSVToRGB(HSVIntToHSV(v))); }
// The middle value is lightness and the last is saturation, unlike the HSV helper, so the same
// three numbers mean different colours in the two.
TColorRGBInt FromHLSInt(TColorHLSInt v) { return RGBToRGBInt(HLSToRGB(HLSIntToHLS(v))); }
TColorRGBInt FromCMYKInt(TColorCMYKInt v) { return RGBToRGBInt(CMYKToRGB(CMYKIntToCMYK(v))); }

TEST(GoingBackTest, WorkedExamples)
{
    // 210 degrees is 3.5 sextants, so f = 0.5 in sextant 3. With V = 0.8 and S = 0.5 the channels
    // are p = 0.4, q = 0.6 and V = 0.8, and times 255 they give 102, 153, 204.
    EXPECT_EQ(FromHSVInt({210, 50, 80}), (TColorRGBInt{102, 153, 204}));
    // L is above 0.5, so the upper level is L + S - L * S = 0.85 and the lower one 2 * L - 0.85 =
    // 0.65. A third of the way into sextant 3, green has fallen from 0.85 to 0.7833. Times 255
    // this gives 165.75, 199.75 and 216.75, which round to 166, 200 and 217.
    EXPECT_EQ(FromHLSInt({200, 75, 40}), (TColorRGBInt{166, 200, 217}));
    // Each channel is (1 - ink) * (1 - K) * 255: red is 0.8 * 0.9 * 255 = 183.6, which rounds to
    // 184.
    EXPECT_EQ(FromCMYKInt({20, 40, 60, 10}), (TColorRGBInt{184, 138, 92}));
    // A display hue of 360 scales to exactly 1, which the inverse conversions take as 0, so these
    // two rows must agree with the two zero-hue rows after them.
    EXPECT_EQ(FromHSVInt({360, 100, 100}), (TColorRGBInt{255, 0, 0}));
    EXPECT_EQ(FromHLSInt({360, 50, 100}), (TColorRGBInt{255, 0, 0}));
    EXPECT_EQ(FromHSVInt({0, 100, 100}), (TColorRGBInt{255, 0, 0}));
    EXPECT_EQ(FromHLSInt({0, 50, 100}), (TColorRGBInt{255, 0, 0}));
}

// A hue of 360 degrees (H = 1) is the same as 0 on the way back, in every sextant-relevant
// combination of the other components, not only for pure red.
TEST(GoingBackTest, FullTurnIsTheSameAsZeroHue)
{
    // The pair (a, b) is read as S and V for HSV but as L and S for HLS, so one grid of 21 by 21
    // serves both models.
    for (int a = 0; a <= 100; a += 5) {
        for (int b = 0; b <= 100; b += 5) {
            EXPECT_EQ(FromHSVInt({360, a, b}), FromHSVInt({0, a, b})) << "S " << a << " V " << b;
            EXPECT_EQ(FromHLSInt({360, a, b}), FromHLSInt({0, a, b})) << "L " << a << " S " << b;
        }
    }
}

TEST(GoingBackTest, GreysBlackAndWhiteWhateverTheOtherComponents)
{
    // Steps of 15 degrees hit every sextant boundary as well as points inside each sextant, and
    // 360 itself is included, so a hue that leaks into a grey would show.
    for (int h = 0; h <= 360; h += 15) {
        for (int x = 0; x <= 100; x += 10) {
            // The expected grey is rounded by the same function as the conversions, so ties agree:
            // x = 50 gives 127.5 and therefore 128.
            const std::int32_t v = RoundHalfEven(x * 0.01 * 255);
            // HSV with S = 0: the grey of value V.
            EXPECT_EQ(FromHSVInt({h, 0, x}), (TColorRGBInt{v, v, v})) << "H " << h << " V " << x;
            // HLS with L = 0: black; with L = 100: white.
            EXPECT_EQ(FromHLSInt({h, 0, x}), (TColorRGBInt{0, 0, 0})) << "H " << h << " S " << x;
            // At L = 1 the upper and lower levels are both 1 whatever S is, so no hue or
            // saturation can pull a channel below 255.
            EXPECT_EQ(FromHLSInt({h, 100, x}), (TColorRGBInt{255, 255, 255})) << "H " << h << " S " << x;
            // HLS with S = 0: the grey of value L.
            EXPECT_EQ(FromHLSInt({h, x, 0}), (TColorRGBInt{v, v, v})) << "H " << h << " L " << x;
        }
    }
    // K = 100 makes the factor 1 - K zero, which wipes out every mix of the other three inks.
    for (int c = 0; c <= 100; c += 25)
        for (int m = 0; m <= 100; m += 25)
            for (int y = 0; y <= 100; y += 25)
                EXPECT_EQ(FromCMYKInt({c, m, y, 100}), (TColorRGBInt{0, 0, 0})) << c << " " << m << " " << y;
}

// ---------------------------------------------------------------------------------------------
// Forward conversions: greys, ties for the maximum, and each sextant's hue.

TEST(ForwardTest, GreysHaveHueAndSaturationZero)
{
    // With all channels equal, max - min is 0 and there is nothing to divide by, yet hue and
    // saturation must come out as plain zeros. The value itself is compared exactly, including 128
    // / 255.0, which has no exact binary form.
    for (double g : {0.0, 0.25, 0.5, 128 / 255.0, 1.0}) {
        const TColorHSV hsv = RGBToHSV({g, g, g});
        EXPECT_EQ(hsv, (TColorHSV{0, 0, g})) << g;
        const TColorHLS hls = RGBToHLS({g, g, g});
        EXPECT_EQ(hls, (TColorHLS{0, g, 0})) << g;
    }
    // For black 1 - K is 0, the divisor of the other three inks, so C, M and Y have to be set to 0
    // instead of being computed as 0 / 0.
    EXPECT_EQ(RGBToCMYK({0, 0, 0}), (TColorCMYK{0, 0, 0, 1}));
    EXPECT_EQ(RGBToCMYK({1, 1, 1}), (TColorCMYK{0, 0, 0, 0}));
}

struct HueCase {
    TColorRGB rgb;
    // A fraction of a full turn, so 1.0 / 6 stands for 60 degrees.
    double hue;
};

class HueTest : public ::testing::TestWithParam<HueCase> {};

// HSV and HLS measure hue the same way, so one expected value serves both. The comparison allows a
// few units in the last place, since sixths and twelfths are not exact in binary.
TEST_P(HueTest, SameHueInHSVAndHLS)
{
    const HueCase& c = GetParam();
    EXPECT_DOUBLE_EQ(RGBToHSV(c.rgb).H, c.hue) << c.rgb;
    EXPECT_DOUBLE_EQ(RGBToHLS(c.rgb).H, c.hue) << c.rgb;
}

// For {0.5, 0.5, 0.25} the red formula gives (0.5 - 0.25) / 0.25 = 1 and the green one 2 + (0.25 -
// 0.5) / 0.25 = 1, both a sixth of a turn. {1, 0, 0.5} starts from a negative offset, (0 - 0.5) /
// 1 = -0.5 sextants, and must wrap to 5.5 sextants, 11 / 12 of a turn.
INSTANTIATE_TEST_SUITE_P(
    Sextants, HueTest,
    ::testing::Values(
        // Two channels tied for the maximum: the earlier test wins, the hue is the same either way.
        HueCase{{1, 1, 0}, 1.0 / 6}, HueCase{{0, 1, 1}, 0.5}, HueCase{{1, 0, 1}, 5.0 / 6},
        HueCase{{0.5, 0.5, 0.25}, 1.0 / 6}, HueCase{{0.25, 0.5, 0.5}, 0.5}, HueCase{{0.5, 0.25, 0.5}, 5.0 / 6},
        // One hue in the middle of each sextant.
        HueCase{{1, 0.5, 0}, 1.0 / 12}, HueCase{{0.5, 1, 0}, 3.0 / 12}, HueCase{{0, 1, 0.5}, 5.0 / 12},
        HueCase{{0, 0.5, 1}, 7.0 / 12}, HueCase{{0.5, 0, 1}, 9.0 / 12}, HueCase{{1, 0, 0.5}, 11.0 / 12}));

TEST(ForwardTest, HLSSaturationUsesTheLightnessBranch)
{
    // L <= 0.5: S = delta / (max + min); L > 0.5: S = delta / (2 - max - min).
    EXPECT_DOUBLE_EQ(RGBToHLS({0.5, 0.25, 0.25}).S, 0.25 / 0.75);
    // Here max + min = 1.5, so L = 0.75 and the divisor is 2 - 1.5 = 0.5, giving full saturation;
    // the other formula would give only a third.
    EXPECT_DOUBLE_EQ(RGBToHLS({1, 0.5, 0.5}).S, 0.5 / 0.5);
    // L = 0.625 takes the upper branch with divisor 0.75, the mirror image of the first case,
    // which reaches the same saturation from below 0.5.
    EXPECT_DOUBLE_EQ(RGBToHLS({0.75, 0.5, 0.5}).S, 0.25 / 0.75);
    EXPECT_DOUBLE_EQ(RGBToHLS({0.25, 0, 0}).S, 1.0);
}

// ---------------------------------------------------------------------------------------------
// Inverse conversions take a hue outside [0, 1), or NaN, as 0.

class OutOfRangeHueTest : public ::testing::TestWithParam<double> {};

// The expected colour comes from the same conversion at H = 0, so this checks only how the hue is
// corrected. Exact equality is fair because a corrected hue follows the identical arithmetic.
TEST_P(OutOfRangeHueTest, TakenAsZero)
{
    const double h = GetParam();
    // The first base is pure red, and the second has no channel at 0 or 1, so a wrong sextant or a
    // wrong fraction shows in the middle levels too.
    for (const TColorHSV base : {TColorHSV{0, 1, 1}, TColorHSV{0, 0.4, 0.7}}) {
        const TColorRGB expected = HSVToRGB(base);
        EXPECT_EQ(HSVToRGB({h, base.S, base.V}), expected) << "H = " << h;
    }
    // The lightness values lie on, below and above 0.5, where the formula for the upper level
    // changes.
    for (const TColorHLS base : {TColorHLS{0, 0.5, 1}, TColorHLS{0, 0.3, 0.6}, TColorHLS{0, 0.8, 0.6}}) {
        const TColorRGB expected = HLSToRGB(base);
        EXPECT_EQ(HLSToRGB({h, base.L, base.S}), expected) << "H = " << h;
    }
}

// Hues are not wrapped: 1.5 gives the colour of hue 0, not that of 0.5. -1e-300 is negative yet so
// small that adding 1 to it gives exactly 1.0, and NaN fails every ordered comparison, so both
// must be caught before a sextant is picked.
INSTANTIATE_TEST_SUITE_P(Hues, OutOfRangeHueTest,
                         ::testing::Values(1.0, 1.5, 6.0, -0.1, -1e-300, kNaN, std::numeric_limits<double>::infinity(),
                                           -std::numeric_limits<double>::infinity()));

TEST(InverseTest, HueJustBelowOneIsInTheLastSextantNotTakenAsZero)
{
    // Sextant 5 gives (V, p, q) with q = (1 - S * f) * V; a hue taken as 0 would give blue p = 0.
    const TColorRGB rgb = HSVToRGB({0.999, 1, 1});
    // Red and green are exact because V and p pass through untouched; only blue depends on f.
    // 0.999 * 6 = 5.994, so f = 0.994 and q = 0.006, which needs a tolerance.
    EXPECT_EQ(rgb.R, 1.0);
    EXPECT_EQ(rgb.G, 0.0);
    EXPECT_NEAR(rgb.B, 0.006, 1e-9);
    // L = 0.5 with S = 1 gives levels 1 and 0, the same as the HSV colour above, so the same three
    // numbers are expected.
    const TColorRGB hls = HLSToRGB({0.999, 0.5, 1});
    EXPECT_EQ(hls.R, 1.0);
    EXPECT_EQ(hls.G, 0.0);
    EXPECT_NEAR(hls.B, 0.006, 1e-9);
}

// The tolerance absorbs last-bit differences between the decimal table entries and the computed
// products, while staying far below the gaps of 0.1 or more between different levels. The sextant
// goes into the message because the caller runs in a loop.
void ExpectNear(const TColorRGB& actual, const TColorRGB& expected, int sextant)
{
    EXPECT_NEAR(actual.R, expected.R, 1e-12) << "sextant " << sextant << ": " << actual;
    EXPECT_NEAR(actual.G, expected.G, 1e-12) << "sextant " << sextant << ": " << actual;
    EXPECT_NEAR(actual.B, expected.B, 1e-12) << "sextant " << sextant << ": " << actual;
}

TEST(InverseTest, SextantTables)
{
    // A quarter into each sextant (f = 0.25). HSV with S = 0.5, V = 0.8: p = 0.4, q = 0.7, t = 0.5.
    const TColorRGB hsv[6] = {{.8, .5, .4}, {.7, .8, .4}, {.4, .8, .5}, {.4, .7, .8}, {.5, .4, .8}, {.8, .4, .7}};
    // HLS with L = 0.4, S = 0.5: m2 = 0.6, m1 = 0.2, up = 0.3, down = 0.5.
    const TColorRGB hls[6] = {{.6, .3, .2}, {.5, .6, .2}, {.2, .6, .3}, {.2, .5, .6}, {.3, .2, .6}, {.6, .2, .5}};
    for (int i = 0; i < 6; ++i) {
        // Multiplying back by 6 gives i + 0.25, so i selects the sextant and f is the same in all
        // six. An f of 0.25 keeps the rising and the falling level apart; at 0.5 they would
        // coincide and a swap would go unseen.
        const double h = (i + 0.25) / 6;
        ExpectNear(HSVToRGB({h, 0.5, 0.8}), hsv[i], i);
        ExpectNear(HLSToRGB({h, 0.4, 0.5}), hls[i], i);
    }
}

// ---------------------------------------------------------------------------------------------
// Scaling: the unrounded product is rounded half to even, and nothing is clamped.

TEST(ScalingTest, HalvesOfTheProductGoToEven)
{
    // 0.5 * 255 = 127.5 exactly.
    EXPECT_EQ(RGBToRGBInt({0.5, -0.5, 1.5}), (TColorRGBInt{128, -128, 382}));
    // 0.0625 * 360 = 22.5, 0.1875 * 360 = 67.5; 0.125 * 100 = 12.5, 0.375 * 100 = 37.5.
    EXPECT_EQ(HSVToHSVInt({0.0625, 0.125, 0.375}), (TColorHSVInt{22, 12, 38}));
    // The products are 67.5, 62.5 and 87.5, exact in binary, so these are true ties: they go to
    // 68, 62 and 88, some up and some down.
    EXPECT_EQ(HSVToHSVInt({0.1875, 0.625, 0.875}), (TColorHSVInt{68, 62, 88}));
    EXPECT_EQ(HLSToHLSInt({0.0625, 0.125, 0.375}), (TColorHLSInt{22, 12, 38}));
    EXPECT_EQ(HLSToHLSInt({0.1875, 0.625, 0.875}), (TColorHLSInt{68, 62, 88}));
    // 12.5 and 62.5 go down, 37.5 and 87.5 go up, so neither rounding every half up nor rounding
    // every half down would pass.
    EXPECT_EQ(CMYKToCMYKInt({0.125, 0.375, 0.625, 0.875}), (TColorCMYKInt{12, 38, 62, 88}));
}

// Scaling leaves out-of-range input visible in the result, in both directions; limiting it is a
// separate step, done by the Clamp functions tested further down.
TEST(ScalingTest, OutOfRangeValuesAreNotClamped)
{
    EXPECT_EQ(RGBToRGBInt({1.2, -0.2, 2}), (TColorRGBInt{306, -51, 510}));
    EXPECT_EQ(HSVToHSVInt({1.5, -0.5, 2}), (TColorHSVInt{540, -50, 200}));
    EXPECT_EQ(HLSToHLSInt({-0.25, 1.5, -1}), (TColorHLSInt{-90, 150, -100}));
    EXPECT_EQ(CMYKToCMYKInt({-0.1, 1.1, 3, -3}), (TColorCMYKInt{-10, 110, 300, -300}));

    const TColorRGB rgb = RGBIntToRGB({510, -255, 0});
    EXPECT_DOUBLE_EQ(rgb.R, 2.0);
    EXPECT_DOUBLE_EQ(rgb.G, -1.0);
    const TColorHSV hsv = HSVIntToHSV({720, -100, 150});
    // 720 degrees stays 2 whole turns here; the correction of the hue belongs to HSVToRGB, not to
    // the scaling.
    EXPECT_DOUBLE_EQ(hsv.H, 2.0);
    EXPECT_DOUBLE_EQ(hsv.S, -1.0);
    EXPECT_DOUBLE_EQ(hsv.V, 1.5);
}

// Going through a double can land just beside the whole number: 0.29 * 100 comes out slightly
// below 29. The return trip therefore depends on rounding to nearest, and truncation would lose a
// unit.
TEST(ScalingTest, WholeNumbersRoundTripThroughTheDoubleRecords)
{
    // Every display value of the nominal range comes back unchanged.
    for (int n = 0; n <= 255; ++n)
        EXPECT_EQ(RGBToRGBInt(RGBIntToRGB({n, 255 - n, n})), (TColorRGBInt{n, 255 - n, n})) << n;
    for (int n = 0; n <= 360; ++n) {
        // There are 361 hues but only 101 percentages, so p cycles through 0..100 while the other
        // component runs the opposite way.
        const int p = n % 101;
        EXPECT_EQ(HSVToHSVInt(HSVIntToHSV({n, p, 100 - p})), (TColorHSVInt{n, p, 100 - p})) << n;
        EXPECT_EQ(HLSToHLSInt(HLSIntToHLS({n, p, 100 - p})), (TColorHLSInt{n, p, 100 - p})) << n;
    }
    for (int n = 0; n <= 100; ++n)
        EXPECT_EQ(CMYKToCMYKInt(CMYKIntToCMYK({n, 100 - n, n, 100 - n})), (TColorCMYKInt{n, 100 - n, n, 100 - n}));
}

// ---------------------------------------------------------------------------------------------
// Clamps

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
// With kMin, this shows that clamping and packing hold at the ends of the 32-bit range and not
// just close to the nominal bounds.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// One input with its three expected results, because the same number is limited differently as a
// byte, a percentage or a hue.
struct ClampCase {
    std::int32_t in;
    std::int32_t byteBound;    // clamped to 0..255
    std::int32_t percentBound; // clamped to 0..100
    std::int32_t hueBound;     // clamped to 0..360
};

class ClampTest : public ::testing::TestWithParam<ClampCase> {};

// The same number goes into every component of all four records, and each clamp changes its record
// in place. A component given the wrong bound shows up as soon as the input passes 100, where the
// bounds part.
TEST_P(ClampTest, EachComponentToItsBounds)
{
    const ClampCase& c = GetParam();
    const std::int32_t v = c.in;

    TColorRGBInt rgb{v, v, v};
    ClampRGBInt(rgb);
    EXPECT_EQ(rgb, (TColorRGBInt{c.byteBound, c.byteBound, c.byteBound})) << v;

    TColorHSVInt hsv{v, v, v};
    ClampHSVInt(hsv);
    EXPECT_EQ(hsv, (TColorHSVInt{c.hueBound, c.percentBound, c.percentBound})) << v;

    TColorHLSInt hls{v, v, v};
    ClampHLSInt(hls);
    EXPECT_EQ(hls, (TColorHLSInt{c.hueBound, c.percentBound, c.percentBound})) << v;

    TColorCMYKInt cmyk{v, v, v, v};
    ClampCMYKInt(cmyk);
    EXPECT_EQ(cmyk, (TColorCMYKInt{c.percentBound, c.percentBound, c.percentBound, c.percentBound})) << v;
}

// The inputs sit on both sides of each limit: -1 and 0, 100 and 101, 255 and 256, 360 and 361. For
// 256 the three results all differ: 255 as a byte, 100 as a percentage and 256 as a hue.
INSTANTIATE_TEST_SUITE_P(Bounds, ClampTest,
                         ::testing::Values(ClampCase{kMin, 0, 0, 0}, ClampCase{-20, 0, 0, 0}, ClampCase{-1, 0, 0, 0},
                                           ClampCase{0, 0, 0, 0}, ClampCase{1, 1, 1, 1}, ClampCase{50, 50, 50, 50},
                                           ClampCase{100, 100, 100, 100}, ClampCase{101, 101, 100, 101},
                                           ClampCase{255, 255, 100, 255}, ClampCase{256, 255, 100, 256},
                                           ClampCase{360, 255, 100, 360}, ClampCase{361, 255, 100, 360},
                                           ClampCase{400, 255, 100, 360}, ClampCase{kMax, 255, 100, 360}));

// Each record mixes a component that is too low, one that is too high and, in most cases, one
// already in range, so a bound applied to the wrong neighbour is seen. Sharing the suite name with
// the fixture is no clash, since the parameterised tests are registered as Bounds/ClampTest.
TEST(ClampTest, ComponentsAreIndependent)
{
    TColorHSVInt hsv{400, -5, 101};
    ClampHSVInt(hsv);
    EXPECT_EQ(hsv, (TColorHSVInt{360, 0, 100}));

    TColorRGBInt rgb{256, -1, 17};
    ClampRGBInt(rgb);
    EXPECT_EQ(rgb, (TColorRGBInt{255, 0, 17}));

    TColorHLSInt hls{-20, 150, 42};
    ClampHLSInt(hls);
    EXPECT_EQ(hls, (TColorHLSInt{0, 100, 42}));

    TColorCMYKInt cmyk{-1, 101, 0, 100};
    ClampCMYKInt(cmyk);
    EXPECT_EQ(cmyk, (TColorCMYKInt{0, 100, 0, 100}));
}

// ---------------------------------------------------------------------------------------------
// Packing

struct PackCase {
    TColorRGBInt rgb;
    TColor color;
};

class RGBIntToColorTest : public ::testing::TestWithParam<PackCase> {};

// Out-of-range components wrap modulo 256; they are neither clamped nor allowed to spill into a
// neighbouring channel.
TEST_P(RGBIntToColorTest, KeepsTheLowByteOfEachComponent)
{
    const PackCase& c = GetParam();
    const TColor packed = RGBIntToColor(c.rgb);
    EXPECT_EQ(packed, c.color) << c.rgb;
    // A negative component has all its upper bits set, so without a mask a red of -1 would fill
    // the whole word instead of just 0x0000FF. The cast keeps the test of the top byte in unsigned
    // arithmetic.
    EXPECT_EQ(static_cast<std::uint32_t>(packed) & 0xFF000000u, 0u) << c.rgb;
}

// {257, 258, 259} is 0x101, 0x102, 0x103, whose low bytes give 0x030201. In {kMin, kMax, -256} the
// low bytes are 00, FF and 00, leaving only green.
INSTANTIATE_TEST_SUITE_P(Cases, RGBIntToColorTest,
                         ::testing::Values(PackCase{{18, 52, 86}, 0x563412}, PackCase{{255, 255, 255}, 0xFFFFFF},
                                           PackCase{{256, 0, 0}, 0x000000}, PackCase{{0, 256, 0}, 0x000000},
                                           PackCase{{0, 0, 256}, 0x000000}, PackCase{{257, 258, 259}, 0x030201},
                                           PackCase{{-1, 0, 0}, 0x0000FF}, PackCase{{0, 0, -1}, 0xFF0000},
                                           PackCase{{kMin, kMax, -256}, 0x00FF00},
                                           PackCase{{0x1FF, 0x7FFFFF80, 0x100}, 0x0080FF}));

TEST(PackingTest, ColorToRGBIntIgnoresTheTopByte)
{
    for (std::uint32_t top : {0x00u, 0x01u, 0x80u, 0xFFu}) {
        // The word is assembled unsigned because a top byte of 0x80 or 0xFF reaches bit 31; only
        // the finished pattern is turned into a TColor.
        const auto color = static_cast<TColor>((top << 24) | 0x563412u);
        EXPECT_EQ(ColorToRGBInt(color), (TColorRGBInt{18, 52, 86})) << std::hex << color;
        EXPECT_EQ(ColorToHSV(color), ColorToHSV(0x563412)) << std::hex << color;
    }
    // -1 has every bit set, so the three channels read 255; kMin has only bit 31 set, which lies
    // in the ignored byte, so they read 0.
    EXPECT_EQ(ColorToRGBInt(-1), (TColorRGBInt{255, 255, 255}));
    EXPECT_EQ(ColorToRGBInt(kMin), (TColorRGBInt{0, 0, 0}));
}

TEST(PackingTest, CompositeConversions)
{
    // ColorToHSV = RGBToHSV(RGBIntToRGB(ColorToRGBInt(c))); HSVToColor = RGBIntToColor(RGBToRGBInt(HSVToRGB(v))).
    EXPECT_EQ(HSVToHSVInt(ColorToHSV(0x563412)), (TColorHSVInt{210, 79, 34}));
    // The colour worked out above, 102, 153, 204, is 0x66, 0x99, 0xCC, and with red lowest it
    // packs to 0xCC9966.
    EXPECT_EQ(HSVToColor(HSVIntToHSV({210, 50, 80})), 0xCC9966);
    EXPECT_EQ(HSVToColor({1, 1, 1}), 0x0000FF);
    // S = 0 leaves the grey 0.5 * 255 = 127.5, a tie that goes to 128, or 0x80 in each channel.
    EXPECT_EQ(HSVToColor({0.5, 0, 0.5}), 0x808080);
    EXPECT_EQ(HSVToColor({0, 0, 0}), 0);
}

} // namespace
