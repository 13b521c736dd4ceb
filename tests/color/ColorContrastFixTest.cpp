// The suggestion for a failing pair: it reaches its target, lies on the text colour's lightness
// path on the side it is named for, and is the nearest such point, checked by a search of the
// path on a grid four times finer than the tolerance of 0.0001 in lightness. A side without
// a suggestion has no passing point at all on that grid.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "color/ColorApca.h"
#include "color/ColorContrast.h"
#include "color/ColorContrastFix.h"

namespace {

TColor Html(std::uint32_t Rgb) { return TColor(((Rgb & 0xFF) << 16) | (Rgb & 0xFF00) | (Rgb >> 16)); }

// Passing, computed here from the contrast functions rather than MeetsContrastTarget.
bool Reaches(TColor Text, TColor Background, const TContrastTarget& Target)
{
    return Target.Kind == TContrastTarget::ApcaLc ? std::fabs(ApcaContrast(Text, Background)) >= Target.Value
                                                  : ContrastRatio(Text, Background) >= Target.Value;
}

constexpr double kTolerance = 1e-4;
constexpr double kGrid = 2.5e-5;

// The first grid point of the path from L0 toward End whose colour reaches the target; -1 if none.
double FirstPassing(TColor Text, TColor Background, const TContrastTarget& Target, double End)
{
    const TColorOKLCH lch = ColorToOKLCH(Text);
    const double direction = End > lch.L ? 1.0 : -1.0;
    const int steps = int(std::fabs(End - lch.L) / kGrid) + 1;
    for (int k = 1; k <= steps; ++k) {
        const double L = k == steps ? End : lch.L + direction * k * kGrid;
        if (Reaches(ColorAtOKLCHLightness(L, lch.C, lch.H), Background, Target))
            return L;
    }
    return -1;
}

void CheckSuggestion(TColor Text, TColor Background, const TContrastTarget& Target, const std::string& Name)
{
    SCOPED_TRACE(Name);
    const TContrastFix fix = SuggestContrastFix(Text, Background, Target);
    EXPECT_EQ(fix.AlreadyMet, Reaches(Text, Background, Target));
    if (fix.AlreadyMet) {
        EXPECT_FALSE(fix.Lighter.Found);
        EXPECT_FALSE(fix.Darker.Found);
        return;
    }
    const double L0 = ColorToOKLCH(Text).L;
    for (const double end : {1.0, 0.0}) {
        const TContrastSuggestion& s = end > 0 ? fix.Lighter : fix.Darker;
        const double first = FirstPassing(Text, Background, Target, end);
        SCOPED_TRACE(end > 0 ? "lighter" : "darker");
        if (!s.Found) {
            EXPECT_EQ(first, -1) << "a passing point at L " << first << " was missed";
            continue;
        }
        EXPECT_TRUE(Reaches(s.Color, Background, Target));
        EXPECT_EQ(s.Color, ColorAtOKLCHLightness(s.Lightness, ColorToOKLCH(Text).C, ColorToOKLCH(Text).H));
        if (end > 0) {
            EXPECT_GT(s.Lightness, L0);
        } else {
            EXPECT_LT(s.Lightness, L0);
        }
        ASSERT_NE(first, -1);
        // No point of the path is nearer by more than the tolerance.
        EXPECT_LE(std::fabs(s.Lightness - L0), std::fabs(first - L0) + kTolerance)
            << "suggested L " << s.Lightness << ", passing already at " << first;
    }
}

TEST(ContrastFix, SuggestionsReachTheirTargetAndAreTheNearest)
{
    struct FixCase {
        std::uint32_t Text, Background;
        TContrastTarget Target;
    };
    const TContrastTarget apca45{TContrastTarget::ApcaLc, 45};
    const TContrastTarget apca60{TContrastTarget::ApcaLc, 60};
    const FixCase cases[] = {
        {0x777777, 0xffffff, ContrastTargetAANormal}, // darker only: no lighter text passes on white
        {0x777777, 0xffffff, ContrastTargetAAANormal},
        {0xff0000, 0xffffff, ContrastTargetAAANormal}, // saturated: chroma is reduced near black
        {0x3366cc, 0x333333, ContrastTargetAANormal},  // lighter only
        {0x00ff00, 0x808080, ContrastTargetAANormal},
        {0x6a6a6a, 0x595959, ContrastTargetAANormal},  // both sides
        {0x777777, 0x777777, ContrastTargetAAANormal}, // neither: white 4.48, black 4.69
        {0x888888, 0x000000, ContrastTargetAANormal},  // met already
        {0xff8000, 0xffffff, ContrastTargetApcaBody},
        {0xff8000, 0x202020, ContrastTargetApcaBody},
        {0x7a7a7a, 0x7a7a7a, apca45}, // both polarities of Lc
        {0x0000ff, 0x000080, apca60},
        {0xffff00, 0xffffff, apca60},
    };
    for (const FixCase& c : cases) {
        char name[64];
        std::snprintf(name, sizeof name, "%06x on %06x, %s %g", c.Text, c.Background,
                      c.Target.Kind == TContrastTarget::ApcaLc ? "Lc" : "ratio", c.Target.Value);
        CheckSuggestion(Html(c.Text), Html(c.Background), c.Target, name);
    }
}

TEST(ContrastFix, RandomPairs)
{
    std::mt19937 random(30);
    std::uniform_int_distribution<int> byte(0, 0xFFFFFF);
    const TContrastTarget targets[] = {ContrastTargetAANormal, ContrastTargetAAANormal, ContrastTargetApcaBody};
    for (int i = 0; i < 12; ++i) {
        const TColor text = byte(random), background = byte(random);
        const TContrastTarget& target = targets[i % 3];
        CheckSuggestion(text, background, target, "pair " + std::to_string(i));
    }
}

// Both sides where both exist: on #6a6a6a white reaches 5.41:1 and black 3.88:1, so a 3:1 target
// has a lighter and a darker suggestion, each past the background's own lightness.
TEST(ContrastFix, BothSidesWhereWhiteAndBlackBothPass)
{
    const TColor grey = Html(0x6a6a6a);
    const TContrastFix fix = SuggestContrastFix(grey, grey, TContrastTarget{TContrastTarget::WcagRatio, 3.0});
    ASSERT_TRUE(fix.Lighter.Found);
    ASSERT_TRUE(fix.Darker.Found);
    EXPECT_GT(RelativeLuminance(fix.Lighter.Color), RelativeLuminance(grey));
    EXPECT_LT(RelativeLuminance(fix.Darker.Color), RelativeLuminance(grey));
    // Black fails 4.5:1 on this grey; white passes.
    const TContrastFix aa = SuggestContrastFix(grey, grey, ContrastTargetAANormal);
    EXPECT_TRUE(aa.Lighter.Found);
    EXPECT_FALSE(aa.Darker.Found);
}

// The path keeps hue and chroma where sRGB holds the colour, and only lowers the chroma where not.
TEST(ContrastFix, PathKeepsHueAndChroma)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 0xFFFFFF);
    for (int i = 0; i < 500; ++i) {
        const TColor c = byte(random);
        const TColorOKLCH lch = ColorToOKLCH(c);
        const TColorRGBInt back = ColorToRGBInt(ColorAtOKLCHLightness(lch.L, lch.C, lch.H));
        const TColorRGBInt want = ColorToRGBInt(c);
        EXPECT_LE(std::abs(back.R - want.R) + std::abs(back.G - want.G) + std::abs(back.B - want.B), 1) << c;
        // Lighter and darker: the hue stays (where there is enough chroma to have one), the
        // chroma never grows.
        for (const double L : {0.15, 0.5, 0.9}) {
            const TColorOKLCH moved = ColorToOKLCH(ColorAtOKLCHLightness(L, lch.C, lch.H));
            EXPECT_NEAR(moved.L, L, 0.01) << c;
            EXPECT_LE(moved.C, lch.C + 0.005) << c;
            // The hue: the moved colour's distance from the line of the wanted hue in the a-b
            // plane, within what the rounding to bytes moves.
            const double dh = std::remainder(moved.H - lch.H, 360.0) * 3.14159265358979 / 180.0;
            EXPECT_LT(std::fabs(moved.C * std::sin(dh)), 0.004) << c << " at L " << L;
            if (moved.C > 0.01) {
                EXPECT_LT(std::fabs(dh), 1.5) << c << " at L " << L; // not the opposite hue
            }
        }
    }
}

} // namespace
