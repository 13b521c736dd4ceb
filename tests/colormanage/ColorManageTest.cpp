// The conversion of device colours through a display profile to sRGB.
//
// References (no Little CMS involved): the Adobe RGB (1998)-compatible profile of Debian's
// icc-profiles-free was read by hand in python3 (its rXYZ/gXYZ/bXYZ colorants, already adapted to
// the D50 connection space, and its rTRC/gTRC/bTRC gamma 563/256); they agree to 1e-5 with the
// published Adobe RGB (1998) primaries (0.64, 0.33), (0.21, 0.71), (0.15, 0.06), D65 white,
// Bradford-adapted to D50. sRGB: the IEC 61966-2-1 primaries and D65 white, Bradford-adapted to
// D50 (columns 0.43604 0.22248 0.01392 / 0.38511 0.71691 0.09707 / 0.14305 0.06061 0.71391), and
// its piecewise encoding curve. Device value -> gamma -> colorant matrix -> inverse sRGB matrix ->
// sRGB encoding, unclipped values in the comments (0..255 scale).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "colormanage/ColorManage.h"

using colormanage::TConverted;
using colormanage::TDisplayTransform;
using colormanage::TRgb8;
using colormanage::TTransformCache;

namespace {

std::vector<std::uint8_t> ReadProfile(const char* Name)
{
    const std::string path = std::string(TINTORA_ICC_DIR) + "/" + Name;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        ADD_FAILURE() << path << " is missing (Debian package icc-profiles-free)";
    return bytes;
}

std::unique_ptr<TDisplayTransform> Make(const std::vector<std::uint8_t>& Bytes, bool LittleCmsOnly = false)
{
    std::string why;
    auto t = TDisplayTransform::Create(Bytes, why, LittleCmsOnly);
    EXPECT_TRUE(t) << why;
    EXPECT_TRUE(why.empty()) << why;
    return t;
}

void ExpectNear(TRgb8 Got, TRgb8 Want, const std::string& What)
{
    EXPECT_NEAR(Got.R, Want.R, 1) << What;
    EXPECT_NEAR(Got.G, Want.G, 1) << What;
    EXPECT_NEAR(Got.B, Want.B, 1) << What;
}

std::string Text(TRgb8 C)
{
    char s[32];
    std::snprintf(s, sizeof s, "(%d, %d, %d)", C.R, C.G, C.B);
    return s;
}

} // namespace

class ColorManageRoute : public testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(BothRoutes, ColorManageRoute, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& I) { return I.param ? "LittleCms" : "MatrixShaper"; });

TEST_P(ColorManageRoute, AdobeRgbDeviceColoursToSrgb)
{
    const auto t = Make(ReadProfile("compatibleWithAdobeRGB1998.icc"), GetParam());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->MatrixShaper(), !GetParam());
    EXPECT_FALSE(t->Description().empty());
    struct TCase {
        TRgb8 Device, Srgb;
        bool Outside;
    };
    const TCase cases[] = {
        {{255, 0, 0}, {255, 0, 0}, true}, // 295.337 -0.008 0.023
        {{0, 255, 0}, {0, 255, 0}, true}, // -169.303 254.999 -58.442
        {{0, 0, 255}, {0, 0, 255}, true}, // -0.053 0.036 259.754
        {{255, 255, 255}, {255, 255, 255}, false}, {{0, 0, 0}, {0, 0, 0}, false},
        {{128, 128, 128}, {129, 129, 129}, false}, // 129.031
        {{200, 100, 50}, {227, 100, 42}, false},   // 227.074 100.068 42.356
        {{10, 20, 30}, {0, 12, 24}, true},         // -1.146 12.083 24.227
        {{255, 255, 0}, {255, 255, 0}, true},      // 255.003 254.998 -58.438
        {{0, 255, 255}, {0, 255, 255}, true},      // -169.306 255.000 255.000
        {{180, 60, 200}, {208, 57, 205}, false},   // 208.403 57.424 204.847
        {{64, 192, 96}, {0, 193, 88}, true},       // -106.831 193.400 88.470
    };
    for (const TCase& c : cases) {
        const TConverted got = t->Convert(c.Device);
        ExpectNear(got.Rgb, c.Srgb, "device " + Text(c.Device) + " gave " + Text(got.Rgb));
        EXPECT_EQ(got.Outside, c.Outside) << "device " << Text(c.Device);
    }
}

TEST_P(ColorManageRoute, SrgbProfileKeepsTheColour)
{
    // The sRGB profile of the same package: device values are sRGB already.
    const auto t = Make(ReadProfile("sRGB.icc"), GetParam());
    ASSERT_TRUE(t);
    for (int v = 0; v < 256; v += 17) {
        const TRgb8 c{std::uint8_t(v), std::uint8_t(255 - v), std::uint8_t((v * 7) % 256)};
        const TConverted got = t->Convert(c);
        ExpectNear(got.Rgb, c, "device " + Text(c) + " gave " + Text(got.Rgb));
        EXPECT_FALSE(got.Outside) << Text(c);
    }
}

TEST_P(ColorManageRoute, AverageIsTheMeanOfTheConvertedPixels)
{
    const auto t = Make(ReadProfile("compatibleWithAdobeRGB1998.icc"), GetParam());
    ASSERT_TRUE(t);
    // One pixel (200, 100, 50) and three black ones: the mean of the converted pixels is
    // (56.769, 25.017, 10.589); converting the device mean (50, 25, 12.5) would give
    // (53.662, 18.006, 3.672) instead.
    const TRgb8 square[] = {{200, 100, 50}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const TConverted got = t->ConvertAverage(square);
    ExpectNear(got.Rgb, {57, 25, 11}, "gave " + Text(got.Rgb));
    EXPECT_FALSE(got.Outside);
    // A uniform 9 x 9 square is its pixel's colour, outside sRGB as the pixel is.
    const std::vector<TRgb8> uniform(81, TRgb8{64, 192, 96});
    const TConverted u = t->ConvertAverage(uniform);
    EXPECT_EQ(u.Rgb, t->Convert({64, 192, 96}).Rgb);
    EXPECT_TRUE(u.Outside);
}

TEST(ColorManage, UnusableProfilesAreRefusedWithAReason)
{
    const std::vector<std::uint8_t> adobe = ReadProfile("compatibleWithAdobeRGB1998.icc");
    ASSERT_GT(adobe.size(), 300u);
    std::vector<std::uint8_t> truncated(adobe.begin(), adobe.begin() + 300);
    std::vector<std::uint8_t> badTags = adobe; // the tag count far beyond the file
    badTags[128] = 0x7F;
    std::vector<std::uint8_t> wrongSize = adobe; // the header's size larger than the bytes
    wrongSize[0] = 0x40;
    std::vector<std::uint8_t> garbage(4096);
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = std::uint8_t(i * 131 + 7);
    const struct {
        const char* What;
        std::vector<std::uint8_t> Bytes;
    } cases[] = {
        {"empty", {}},
        {"short", std::vector<std::uint8_t>(100, 0)},
        {"truncated", truncated},
        {"bad tag count", badTags},
        {"size beyond the bytes", wrongSize},
        {"garbage", garbage},
        {"a grey profile", ReadProfile("Gray.icc")},
        {"a Lab profile", ReadProfile("LCMSLABI.ICM")},
        {"too large", std::vector<std::uint8_t>(colormanage::MaxProfileBytes + 1, 0)},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(TDisplayTransform::Create(c.Bytes, why)) << c.What;
        EXPECT_FALSE(why.empty()) << c.What;
        EXPECT_EQ(why.find('\n'), std::string::npos) << c.What;
    }
}

TEST(ColorManage, CacheBuildsOncePerProfile)
{
    const std::vector<std::uint8_t> adobe = ReadProfile("compatibleWithAdobeRGB1998.icc");
    const std::vector<std::uint8_t> srgb = ReadProfile("sRGB.icc");
    TTransformCache cache;
    std::string why;
    const TDisplayTransform* first = cache.For(adobe, why);
    ASSERT_TRUE(first) << why;
    const std::vector<std::uint8_t> copy = adobe; // equal bytes elsewhere in memory
    EXPECT_EQ(cache.For(copy, why), first);
    const TDisplayTransform* other = cache.For(srgb, why);
    ASSERT_TRUE(other) << why;
    EXPECT_EQ(other->Convert({200, 100, 50}).Rgb, (TRgb8{200, 100, 50}));
    EXPECT_EQ(cache.For(std::vector<std::uint8_t>(10, 0), why), nullptr);
    EXPECT_FALSE(why.empty()); // the reason again on the cached failure
    const TDisplayTransform* again = cache.For(adobe, why);
    ASSERT_TRUE(again);
    EXPECT_NEAR(again->Convert({200, 100, 50}).Rgb.R, 227, 1);
}

TEST(ColorManage, ClipsAndFlagsByTheRoundedValue)
{
    // Half a step beyond either end still rounds into range; further is outside.
    const struct {
        float In[3];
        TRgb8 Out;
        bool Outside;
    } cases[] = {
        {{0.f, 0.5f, 1.f}, {0, 128, 255}, false}, // 127.5 rounds to even
        {{-0.4f / 255, 1.f + 0.4f / 255, 0.f}, {0, 255, 0}, false},
        {{-0.6f / 255, 0.f, 0.f}, {0, 0, 0}, true},
        {{0.f, 1.f + 0.6f / 255, 0.f}, {0, 255, 0}, true},
        {{0.f, 0.f, __builtin_nanf("")}, {0, 0, 0}, true},
    };
    for (const auto& c : cases) {
        const TConverted got = colormanage::ClipToSrgb8(c.In);
        EXPECT_EQ(got.Rgb, c.Out) << c.In[0] << ' ' << c.In[1] << ' ' << c.In[2];
        EXPECT_EQ(got.Outside, c.Outside) << c.In[0] << ' ' << c.In[1] << ' ' << c.In[2];
    }
}

TEST(ColorManage, RememberedConversionsEqualFreshOnes)
{
    // Many more colours than the memo holds, in two different orders and batch sizes: each
    // colour comes out the same whether it was converted just now, remembered, or pushed out of
    // the memo by another colour and converted again.
    const std::vector<std::uint8_t> adobe = ReadProfile("compatibleWithAdobeRGB1998.icc");
    // Little CMS's own transform: the route that remembers its conversions.
    const auto first = Make(adobe, true);
    const auto second = Make(adobe, true);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->MatrixShaper());
    std::vector<TRgb8> colours;
    std::uint32_t seed = 7;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        colours.push_back({std::uint8_t(seed >> 24), std::uint8_t(seed >> 16), std::uint8_t(seed >> 8)});
        if (i % 3 == 0)
            colours.push_back(colours[std::size_t(i) / 2]); // repeats, near and far
    }
    std::vector<float> batch(colours.size() * 3);
    first->ConvertToFloat(colours.data(), batch.data(), colours.size());
    for (std::size_t i = colours.size(); i-- > 0;) {
        float one[3];
        second->ConvertToFloat(&colours[i], one, 1);
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(one[k], batch[i * 3 + k]) << Text(colours[i]) << " at " << i;
    }
    // And a known colour after all that, from the warm memo.
    ExpectNear(first->Convert({200, 100, 50}).Rgb, {227, 100, 42}, "after the memo was churned");
}

TEST(ColorManage, MatrixShaperRouteAgreesWithLittleCms)
{
    // The fast route against Little CMS's own floating-point transform of the same profile, on a
    // grid of device colours, unclipped: to a hundredth of an 8-bit step inside sRGB and outside.
    for (const char* name : {"compatibleWithAdobeRGB1998.icc", "sRGB.icc"}) {
        const std::vector<std::uint8_t> bytes = ReadProfile(name);
        const auto fast = Make(bytes);
        const auto lcms = Make(bytes, true);
        ASSERT_TRUE(fast && lcms);
        ASSERT_TRUE(fast->MatrixShaper()) << name;
        std::vector<TRgb8> grid;
        for (int r = 0; r < 256; r += 15)
            for (int g = 0; g < 256; g += 15)
                for (int b = 0; b < 256; b += 15)
                    grid.push_back({std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
        std::vector<float> a(grid.size() * 3), b(grid.size() * 3);
        fast->ConvertToFloat(grid.data(), a.data(), grid.size());
        lcms->ConvertToFloat(grid.data(), b.data(), grid.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_NEAR(a[i] * 255, b[i] * 255, 0.01) << name << ' ' << Text(grid[i / 3]) << " channel " << i % 3;
    }
}
