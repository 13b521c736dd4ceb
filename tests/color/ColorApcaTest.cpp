// APCA lightness contrast against references worked separately in python3 from the APCA-W3 0.1.9
// formula and constants (the published examples #888888 on white, Lc 63.06, and white on
// #888888, Lc -68.54, among them); both polarities, the soft clamp near black and the
// low-contrast clip near white and near black.
#include <gtest/gtest.h>

#include <cmath>

#include "color/ColorApca.h"

namespace {

// A colour written as on the web, 0xRRGGBB.
TColor Html(std::uint32_t Rgb) { return TColor(((Rgb & 0xFF) << 16) | (Rgb & 0xFF00) | (Rgb >> 16)); }

struct ApcaCase {
    std::uint32_t Text, Background; // 0xRRGGBB
    double Lc;
};

constexpr ApcaCase kCases[] = {
    // The published examples.
    {0x888888, 0xffffff, 63.0565},
    {0xffffff, 0x888888, -68.5415},
    // The extremes, both polarities.
    {0x000000, 0xffffff, 106.0407},
    {0xffffff, 0x000000, -107.8847},
    {0x000000, 0xaaaaaa, 58.1463},
    {0xaaaaaa, 0x000000, -56.2411},
    {0x123456, 0xffffff, 98.5404},
    {0xffffff, 0x123456, -101.9167},
    {0xff0000, 0xffffff, 64.1262},
    {0xffffff, 0x0000ff, -90.6530},
    {0x00ff00, 0x000000, -86.4892},
    {0x5a5a5a, 0xffffff, 83.8741},
    // Near black: the soft clamp lifts the darkest luminances.
    {0x0a0a0a, 0xffffff, 105.8456},
    {0xffffff, 0x0a0a0a, -107.7399},
    {0x0a0a0a, 0xbbbbbb, 66.9854},
    {0x050505, 0x777777, 32.9341},
    {0x000000, 0x444444, 11.3340},
    {0x000000, 0x3a3a3a, 7.6205},
    {0x555555, 0x000000, -16.1152},
    {0x777777, 0x000000, -30.5611},
    // Below the low-contrast clip: no contrast at all.
    {0x000000, 0x111111, 0.0},
    {0x222222, 0x000000, 0.0},
    {0x333333, 0x000000, 0.0},
    {0x3a3a3a, 0x000000, 0.0},
    // Near white.
    {0xfafafa, 0xffffff, 0.0},
    {0xffffff, 0xf5f5f5, 0.0},
    {0xeeeeee, 0xffffff, 7.5674},
    {0xe0e0e0, 0xffffff, 15.8234},
    {0xdddddd, 0xffffff, 17.5683},
    {0xffffff, 0xdddddd, -20.1086},
    {0xf0f0f0, 0x000000, -98.0511},
};

TEST(Apca, LcMatchesTheReferenceWithinATenth)
{
    for (const ApcaCase& c : kCases) {
        const double lc = ApcaContrast(Html(c.Text), Html(c.Background));
        EXPECT_NEAR(lc, c.Lc, 0.1) << std::hex << c.Text << " on " << c.Background;
        // The clip is exact: a pair below it has no contrast, not a small one.
        if (c.Lc == 0.0) {
            EXPECT_EQ(lc, 0.0) << std::hex << c.Text << " on " << c.Background;
        }
    }
}

TEST(Apca, EqualColoursAndBitsAboveTheColourHaveNoEffect)
{
    EXPECT_EQ(ApcaContrast(Html(0x808080), Html(0x808080)), 0.0);
    EXPECT_EQ(ApcaContrast(Html(0x888888) | 0x7F000000, Html(0xffffff)), ApcaContrast(Html(0x888888), Html(0xffffff)));
}

// The bronze lookup by |Lc|, at and just below each level, for both signs.
TEST(Apca, LevelsAndTheirTexts)
{
    struct LevelCase {
        double Lc;
        TApcaLevel Level;
        const char* Text;
    };
    const LevelCase cases[] = {
        {0, TApcaLevel::None, "not usable"},
        {14.99, TApcaLevel::None, "not usable"},
        {15, TApcaLevel::NonText, "non-text only"},
        {-29.99, TApcaLevel::NonText, "non-text only"},
        {30, TApcaLevel::SpotText, "spot text"},
        {-45, TApcaLevel::LargeText, "large text"},
        {59.999, TApcaLevel::LargeText, "large text"},
        {60, TApcaLevel::ContentText, "content text"},
        {-74.99, TApcaLevel::ContentText, "content text"},
        {75, TApcaLevel::BodyText, "body text"},
        {-75, TApcaLevel::BodyText, "body text"},
        {89.99, TApcaLevel::BodyText, "body text"},
        {-90, TApcaLevel::BodyPreferred, "preferred for body text"},
        {106, TApcaLevel::BodyPreferred, "preferred for body text"},
    };
    for (const LevelCase& c : cases) {
        EXPECT_EQ(ApcaLevelOf(c.Lc), c.Level) << c.Lc;
        EXPECT_EQ(ApcaLevelText(ApcaLevelOf(c.Lc)), c.Text) << c.Lc;
        EXPECT_EQ(ApcaPassesBodyText(c.Lc), std::fabs(c.Lc) >= 75) << c.Lc;
    }
}

// The shown value never reaches a level that the value misses.
TEST(Apca, TextCutsTowardZero)
{
    EXPECT_EQ(ApcaText(63.0565), "Lc 63.0");
    EXPECT_EQ(ApcaText(-68.5415), "Lc -68.5");
    EXPECT_EQ(ApcaText(74.99), "Lc 74.9");
    EXPECT_EQ(ApcaText(-74.99), "Lc -74.9");
    EXPECT_EQ(ApcaText(75.0), "Lc 75.0");
    EXPECT_EQ(ApcaText(0.0), "Lc 0.0");
    EXPECT_EQ(ApcaText(-0.04), "Lc 0.0");
}

} // namespace
