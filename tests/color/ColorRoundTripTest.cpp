// Properties over every one of the 16,777,216 packed colours: each conversion chain returns the
// colour it started from, and nothing the model packs has bits 24..31 set.
// Each property is one tight loop; failures are counted and the first few are reported.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "color/ColorModel.h"

namespace {

constexpr TColor kColorCount = 1 << 24;
constexpr int kShown = 8;

// Collects the failing colours of one property.
class Failures {
public:
    void Add(TColor in, TColor out)
    {
        if (count_ < kShown)
            text_ << std::hex << std::uppercase << "  " << in << " -> " << out << "\n";
        ++count_;
    }
    long Count() const { return count_; }
    std::string Text() const { return text_.str(); }

private:
    long count_ = 0;
    std::ostringstream text_;
};

bool HighBitsClear(TColor c) { return (static_cast<std::uint32_t>(c) & 0xFF000000u) == 0; }

TEST(RoundTripTest, EveryColourThroughHSV)
{
    Failures f;
    for (TColor c = 0; c < kColorCount; ++c) {
        const TColor back = HSVToColor(ColorToHSV(c));
        if (back != c || !HighBitsClear(back))
            f.Add(c, back);
    }
    EXPECT_EQ(f.Count(), 0) << f.Text();
}

TEST(RoundTripTest, EveryColourThroughHLS)
{
    Failures f;
    for (TColor c = 0; c < kColorCount; ++c) {
        const TColor back = RGBIntToColor(RGBToRGBInt(HLSToRGB(RGBToHLS(RGBIntToRGB(ColorToRGBInt(c))))));
        if (back != c || !HighBitsClear(back))
            f.Add(c, back);
    }
    EXPECT_EQ(f.Count(), 0) << f.Text();
}

TEST(RoundTripTest, EveryColourThroughCMYK)
{
    Failures f;
    for (TColor c = 0; c < kColorCount; ++c) {
        const TColor back = RGBIntToColor(RGBToRGBInt(CMYKToRGB(RGBToCMYK(RGBIntToRGB(ColorToRGBInt(c))))));
        if (back != c || !HighBitsClear(back))
            f.Add(c, back);
    }
    EXPECT_EQ(f.Count(), 0) << f.Text();
}

// The top byte of the input is ignored: a colour with garbage in bits 24..31 converts exactly as
// the same colour without it, and the result has those bits clear.
TEST(RoundTripTest, TopByteIsIgnoredAndNeverProduced)
{
    Failures f;
    for (TColor c = 0; c < kColorCount; ++c) {
        const auto dirty =
            static_cast<TColor>(static_cast<std::uint32_t>(c) | ((static_cast<std::uint32_t>(c) * 0x9Eu) << 24));
        const TColor back = HSVToColor(ColorToHSV(dirty));
        if (back != c)
            f.Add(dirty, back);
    }
    EXPECT_EQ(f.Count(), 0) << f.Text();
}

// Forward hues lie in [0, 1) and every display value within its nominal range, so the
// whole numbers the main window shows never need clamping.
TEST(RoundTripTest, EveryColourHasDisplayValuesInRange)
{
    Failures f;
    for (TColor c = 0; c < kColorCount; ++c) {
        const TColorRGB rgb = RGBIntToRGB(ColorToRGBInt(c));
        const TColorHSV hsv = RGBToHSV(rgb);
        const TColorHLS hls = RGBToHLS(rgb);
        const TColorHSVInt hi = HSVToHSVInt(hsv);
        const TColorHLSInt li = HLSToHLSInt(hls);
        const TColorCMYKInt ki = CMYKToCMYKInt(RGBToCMYK(rgb));
        const bool ok = hsv.H >= 0 && hsv.H < 1 && hls.H >= 0 && hls.H < 1 && hi.H >= 0 && hi.H <= 360 && hi.S >= 0 &&
                        hi.S <= 100 && hi.V >= 0 && hi.V <= 100 && li.H == hi.H && li.L >= 0 && li.L <= 100 &&
                        li.S >= 0 && li.S <= 100 && ki.C >= 0 && ki.C <= 100 && ki.M >= 0 && ki.M <= 100 && ki.Y >= 0 &&
                        ki.Y <= 100 && ki.K >= 0 && ki.K <= 100;
        if (!ok)
            f.Add(c, 0);
    }
    EXPECT_EQ(f.Count(), 0) << f.Text();
}

// Any HSV value in range, not only one that comes from a colour, gives bytes 0..255 and packs
// with bits 24..31 clear (hue 1 included, which is taken as 0).
TEST(RoundTripTest, HSVGridGivesBytesAndTopByteClear)
{
    Failures f;
    constexpr int n = 1024;
    for (int h = 0; h <= n; ++h)
        for (int s = 0; s <= n; ++s)
            for (int v : {0, 1, n / 3, n / 2, n - 1, n}) {
                const TColorHSV hsv{h * (1.0 / n), s * (1.0 / n), v * (1.0 / n)};
                const TColorRGBInt rgb = RGBToRGBInt(HSVToRGB(hsv));
                const TColor c = HSVToColor(hsv);
                if (rgb.R < 0 || rgb.R > 255 || rgb.G < 0 || rgb.G > 255 || rgb.B < 0 || rgb.B > 255 ||
                    !HighBitsClear(c))
                    f.Add(h << 20 | s << 10 | v, c);
            }
    EXPECT_EQ(f.Count(), 0) << f.Text();
}

} // namespace
