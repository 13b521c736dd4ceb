// The fast renderers against the plain colour conversion: every pixel, for many sizes, bases,
// pivot colours and every instruction set the processor offers.
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "spectrum/SpectrumRender.h"

namespace {

constexpr std::uint32_t kSentinel = 0x12345678u;

// The colour of a field pixel written out from the mapping of each base, independently of the
// renderer's own helpers: x / (W - 1) and y / (R - 1) as products with the reciprocal step, a
// one-pixel dimension at position 0.
std::uint32_t ExpectedFieldPixel(TColorBase Base, const TColorHSV& C, int W, int R, int x, int y)
{
    const double sx = W > 1 ? 1.0 / (W - 1) : 0.0;
    const double sy = R > 1 ? 1.0 / (R - 1) : 0.0;
    const double px = x * sx, py = y * sy;
    TColorHSV hsv;
    switch (Base) {
    case ctbH:
        hsv = {C.H, px, 1 - py};
        break;
    case ctbS:
        hsv = {px, C.S, 1 - py};
        break;
    default:
        hsv = {px, 1 - py, C.V};
        break;
    }
    const TColorRGBInt rgb = ColorToRGBInt(HSVToColor(hsv));
    return 0xFF000000u | (std::uint32_t(rgb.R) << 16) | (std::uint32_t(rgb.G) << 8) | std::uint32_t(rgb.B);
}

std::uint32_t ExpectedBarPixel(TColorBase Base, const TColorHSV& C, int R, int y)
{
    const double p = y * (1.0 / R);
    TColorHSV hsv = C;
    if (Base == ctbH)
        hsv = {p, 1, 1}; // the hue bar ignores the pivot's saturation and value
    else if (Base == ctbS)
        hsv.S = 1 - p;
    else
        hsv.V = 1 - p;
    const TColorRGBInt rgb = ColorToRGBInt(HSVToColor(hsv));
    return 0xFF000000u | (std::uint32_t(rgb.R) << 16) | (std::uint32_t(rgb.G) << 8) | std::uint32_t(rgb.B);
}

// A V whose product with 255 is exactly halfway between two integers, so the rounding's tie
// rule is exercised (the plain conversion rounds 12.5 to 12, 13.5 to 14).
double TieValue()
{
    for (int k = 10; k < 250; ++k) {
        const double v = (k + 0.5) / 255;
        if (v * 255 == k + 0.5)
            return v;
    }
    return 0.5;
}

constexpr std::size_t kFixedColours = 16;

std::vector<TColorHSV> PivotColours()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<TColorHSV> c = {
        {0, 0, 0},          // start-up colour
        {0, 1, 1},          // pure red
        {0.5, 0.5, 0.5},    //
        {1.0 / 6, 1, 1},    // a sextant boundary
        {5.0 / 6, 0.25, 1}, //
        {1, 1, 1},          // hue 1, shown as 0
        {0.9999999999, 0.999, 0.001},
        {0.3, 0, 0.7},    // grey
        {0.7, -0.0, 0.2}, // negative zero saturation
        {0.45, TieValue(), TieValue()},
        {0.2, 1.5, -0.25}, // out of range: the bytes wrap as the plain conversion wraps them
        {-0.3, 0.4, 2.0},  // hue below 0
        {nan, 0.6, 0.6},   // a hue that is not a number is taken as 0
        {0.1, nan, 0.5},   // not a number in a held component: the plain path
        {0.1, 0.5, std::numeric_limits<double>::infinity()},
        {0.1, 3e6, 0.5}, // beyond the fast path's bound: the plain path
    };
    EXPECT_EQ(c.size(), kFixedColours);
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 40; ++i)
        c.push_back({unit(rng), unit(rng), unit(rng)});
    return c;
}

std::vector<TSpectrumKernel> Kernels()
{
    std::vector<TSpectrumKernel> k = {TSpectrumKernel::Best, TSpectrumKernel::Portable};
#if defined(__x86_64__)
    k.push_back(TSpectrumKernel::SSE2);
    if (__builtin_cpu_supports("avx2"))
        k.push_back(TSpectrumKernel::AVX2);
#endif
    return k;
}

const char* KernelName(TSpectrumKernel k)
{
    switch (k) {
    case TSpectrumKernel::Best:
        return "best";
    case TSpectrumKernel::Portable:
        return "portable";
    case TSpectrumKernel::SSE2:
        return "sse2";
    default:
        return "avx2";
    }
}

struct TSize {
    int W, R;
};

// 313 is the field of the main window; the small and odd widths reach every tail of the
// vector loops; 1 x N and N x 1 are the sizes without a step.
const TSize kFieldSizes[] = {{313, 313}, {1, 1},   {1, 9},  {9, 1},  {2, 2},    {3, 5},  {7, 7},
                             {8, 3},     {13, 11}, {16, 4}, {31, 2}, {100, 37}, {257, 6}};

// Stride of the test buffers: wider than W, so that writing outside the block is noticed.
constexpr int kPad = 5;

} // namespace

TEST(SpectrumFieldRender, EveryPixelEqualsThePlainConversion)
{
    const auto Colours = PivotColours();
    std::uint64_t Compared = 0;
    for (TSpectrumKernel Kernel : Kernels())
        for (const TSize& Size : kFieldSizes)
            for (TColorBase Base : {ctbH, ctbS, ctbV})
                for (std::size_t Ci = 0; Ci < Colours.size(); ++Ci) {
                    // The full-size field takes the hand-picked colours and a few random ones.
                    if (Size.W * Size.R > 10000 && Ci >= kFixedColours + 4)
                        break;
                    const TColorHSV& C = Colours[Ci];
                    const int Stride = Size.W + kPad;
                    std::vector<std::uint32_t> Buf(std::size_t(Stride) * Size.R, kSentinel);
                    RenderSpectrumField(Buf.data(), Stride, Size.W, Size.R, Base, C, Kernel);
                    int Mismatches = 0;
                    for (int y = 0; y < Size.R; ++y) {
                        for (int x = 0; x < Stride; ++x) {
                            const std::uint32_t Got = Buf[std::size_t(y) * Stride + x];
                            const std::uint32_t Want =
                                x < Size.W ? ExpectedFieldPixel(Base, C, Size.W, Size.R, x, y) : kSentinel;
                            if (Got != Want && ++Mismatches <= 3)
                                ADD_FAILURE()
                                    << KernelName(Kernel) << " " << Size.W << "x" << Size.R << " base " << int(Base)
                                    << " colour (" << C.H << ", " << C.S << ", " << C.V << ") pixel (" << x << ", " << y
                                    << "): got " << std::hex << Got << ", want " << Want;
                            Compared += x < Size.W;
                        }
                    }
                }
    RecordProperty("ComparedPixels", std::to_string(Compared));
    std::printf("compared %llu field pixels\n", static_cast<unsigned long long>(Compared));
}

TEST(SpectrumFieldRender, EmptySizesWriteNothing)
{
    std::vector<std::uint32_t> Buf(16, kSentinel);
    for (const TSize& Size : {TSize{0, 4}, TSize{4, 0}, TSize{0, 0}, TSize{-1, 3}}) {
        RenderSpectrumField(Buf.data(), 4, Size.W, Size.R, ctbS, {0.2, 0.5, 0.5});
        RenderSpectrumBar(Buf.data(), 4, Size.W, Size.R, ctbS, {0.2, 0.5, 0.5});
    }
    for (std::uint32_t Pixel : Buf)
        EXPECT_EQ(Pixel, kSentinel);
}

// The corners the user sees first: with base H and hue 0 the top-left is white, the top-right
// pure red and the bottom row black.
TEST(SpectrumFieldRender, CornersOfTheHuePlane)
{
    const int W = 313, R = 313;
    std::vector<std::uint32_t> Buf(std::size_t(W) * R);
    RenderSpectrumField(Buf.data(), W, W, R, ctbH, {0, 0.3, 0.8});
    EXPECT_EQ(Buf[0], 0xFFFFFFFFu);
    EXPECT_EQ(Buf[W - 1], 0xFFFF0000u);
    for (int x = 0; x < W; ++x)
        ASSERT_EQ(Buf[std::size_t(R - 1) * W + x], 0xFF000000u) << x;
}

// A field a single pixel wide or high shows position 0 of that direction: the left column or the
// top row of the plane.
TEST(SpectrumFieldRender, OnePixelDimensionShowsPositionZero)
{
    const TColorHSV C{0, 0.5, 0.5};
    std::vector<std::uint32_t> Column(5), Row(5);
    RenderSpectrumField(Column.data(), 1, 1, 5, ctbH, C); // S = 0 all the way down: greys
    RenderSpectrumField(Row.data(), 5, 5, 1, ctbH, C);    // V = 1 all the way across
    EXPECT_EQ(Column[0], 0xFFFFFFFFu);
    EXPECT_EQ(Column[4], 0xFF000000u);
    EXPECT_EQ(Row[0], 0xFFFFFFFFu);
    EXPECT_EQ(Row[4], 0xFFFF0000u);
}

TEST(SpectrumBarRender, EveryPixelEqualsThePlainConversion)
{
    const auto Colours = PivotColours();
    for (const TSize& Size : {TSize{33, 313}, TSize{1, 1}, TSize{1, 7}, TSize{7, 1}, TSize{5, 256}})
        for (TColorBase Base : {ctbH, ctbS, ctbV})
            for (const TColorHSV& C : Colours) {
                const int Stride = Size.W + kPad;
                std::vector<std::uint32_t> Buf(std::size_t(Stride) * Size.R, kSentinel);
                RenderSpectrumBar(Buf.data(), Stride, Size.W, Size.R, Base, C);
                for (int y = 0; y < Size.R; ++y)
                    for (int x = 0; x < Stride; ++x)
                        ASSERT_EQ(Buf[std::size_t(y) * Stride + x],
                                  x < Size.W ? ExpectedBarPixel(Base, C, Size.R, y) : kSentinel)
                            << Size.W << "x" << Size.R << " base " << int(Base) << " (" << x << ", " << y << ")";
            }
}

// The step divides by the number of rows: the last row of a value bar is not quite black, and
// the last row of a hue bar is not quite red again.
TEST(SpectrumBarRender, LastRowStopsShortOfTheEnd)
{
    const int R = 313;
    std::vector<std::uint32_t> Buf(R);
    RenderSpectrumBar(Buf.data(), 1, 1, R, ctbV, {0, 0, 1});
    EXPECT_EQ(Buf[0], 0xFFFFFFFFu);
    EXPECT_NE(Buf[R - 1], 0xFF000000u);
    RenderSpectrumBar(Buf.data(), 1, 1, R, ctbH, {0.5, 0.5, 0.5});
    EXPECT_EQ(Buf[0], 0xFFFF0000u);
    EXPECT_NE(Buf[R - 1], 0xFFFF0000u);
}

struct TMappingCase {
    TColorBase Base;
    double px, py;
    TColorHSV Want;
};

// The colour of a field position keeps the base component and sets the other two; the inverse
// gives the position back.
TEST(SpectrumMapping, FieldPositionsAndBack)
{
    const TColorHSV Pivot{0.25, 0.5, 0.75};
    const TMappingCase Cases[] = {
        {ctbH, 0.2, 0.1, {0.25, 0.2, 0.9}},
        {ctbS, 0.2, 0.1, {0.2, 0.5, 0.9}},
        {ctbV, 0.2, 0.1, {0.2, 0.9, 0.75}},
    };
    for (const auto& c : Cases) {
        const TColorHSV Got = FieldPositionToHSV(c.Base, Pivot, c.px, c.py);
        EXPECT_EQ(Got, c.Want) << int(c.Base);
        double px = -1, py = -1;
        FieldColorToPosition(c.Base, Got, px, py);
        EXPECT_DOUBLE_EQ(px, c.px);
        EXPECT_DOUBLE_EQ(py, c.py);
    }
}

TEST(SpectrumMapping, BarPositionsAndBack)
{
    const TColorHSV Pivot{0.25, 0.5, 0.75};
    const struct {
        TColorBase Base;
        TColorHSV Want;
    } Cases[] = {{ctbH, {0.125, 0.5, 0.75}}, {ctbS, {0.25, 0.875, 0.75}}, {ctbV, {0.25, 0.5, 0.875}}};
    for (const auto& c : Cases) {
        const TColorHSV Got = BarPositionToHSV(c.Base, Pivot, 0.125);
        EXPECT_EQ(Got, c.Want) << int(c.Base);
        EXPECT_EQ(BarColorToPosition(c.Base, Got), 0.125);
    }
}
