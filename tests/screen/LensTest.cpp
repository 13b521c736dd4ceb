// The lens beyond the standard magnifier, as plain functions: every zoom step at scales 1, 1.5
// and 2 and the two outer lens sizes, the pixel grid, the frame of an average's square, the panel
// layout for each lens size, the zoom steps and the readout's lines.
//
// Expected sides and blocks are the logical size and zoom times the scale, rounded half away
// from zero, worked out by hand (python3: int(floor(v * s + 0.5))) and pasted here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "screen/LensOptions.h"
#include "screen/Magnifier.h"

namespace {
// Every pixel differs from its neighbours and from the marker's black and white: red
// 40 + (3x mod 200), green 30 + (4y mod 200), blue 100; the luma runs from dark to light.
QImage Fixture()
{
    QImage image(200, 120, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(40 + 3 * x % 200, 30 + 4 * y % 200, 100));
    return image;
}
// The picked pixel: odd coordinates, the largest lens's reach (42 pixels) inside the fixture.
constexpr int PX = 101, PY = 57;

struct ZoomCase {
    double Scale;
    int Zoom;
    int Block;   // device pixels of one magnified pixel
    int Side84;  // device pixels of the 84 lens
    int Side168; // and of the 168 lens
    int Ring;
};

// python3: for s in (1, 1.5, 2): z * s, 84 * s, 168 * s, s, each rounded half away from zero.
const ZoomCase ZoomCases[] = {
    {1, 2, 2, 84, 168, 1},      {1, 3, 3, 84, 168, 1},      {1, 4, 4, 84, 168, 1},      {1, 6, 6, 84, 168, 1},
    {1, 8, 8, 84, 168, 1},      {1, 12, 12, 84, 168, 1},    {1, 16, 16, 84, 168, 1},    {1, 24, 24, 84, 168, 1},
    {1, 32, 32, 84, 168, 1},    {1.5, 2, 3, 126, 252, 2},   {1.5, 3, 5, 126, 252, 2},   {1.5, 4, 6, 126, 252, 2},
    {1.5, 6, 9, 126, 252, 2},   {1.5, 8, 12, 126, 252, 2},  {1.5, 12, 18, 126, 252, 2}, {1.5, 16, 24, 126, 252, 2},
    {1.5, 24, 36, 126, 252, 2}, {1.5, 32, 48, 126, 252, 2}, {2, 2, 4, 168, 336, 2},     {2, 3, 6, 168, 336, 2},
    {2, 4, 8, 168, 336, 2},     {2, 6, 12, 168, 336, 2},    {2, 8, 16, 168, 336, 2},    {2, 12, 24, 168, 336, 2},
    {2, 16, 32, 168, 336, 2},   {2, 24, 48, 168, 336, 2},   {2, 32, 64, 168, 336, 2},
};

class LensZoomTest : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(LensZoomTest, CentreBlockIsZoomTimesScaleDevicePixelsOfThePickedColourInTheMiddle)
{
    const ZoomCase& c = GetParam();
    const QImage snapshot = Fixture();
    const QRgb picked = snapshot.pixel(PX, PY);
    for (const auto& [size, side] : {std::pair{84, c.Side84}, std::pair{168, c.Side168}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.Scale << " zoom " << c.Zoom << " lens " << size);
        const TLensDevice d = LensDevice(size, c.Zoom, c.Scale);
        ASSERT_EQ(d.Side, side);
        ASSERT_EQ(d.Block, c.Block);
        ASSERT_EQ(d.Ring, c.Ring);
        QImage lens;
        DrawLens(snapshot, PX, PY, lens, d.Side, d.Block, d.Ring, false);
        ASSERT_EQ(lens.size(), QSize(side, side));

        // The block: its left edge, and as much room to its right as to its left (to a pixel).
        const int o = (side - c.Block) / 2;
        const int right = side - o - c.Block;
        EXPECT_LE(std::abs(o - right), 1);
        int wrong = 0;
        for (int y = o; y < o + c.Block; ++y)
            for (int x = o; x < o + c.Block; ++x)
                wrong += lens.pixel(x, y) != picked;
        EXPECT_EQ(wrong, 0);
        // Exactly that large: the black ring touches it on all four sides, the white one outside.
        for (const auto& [x, y] : {std::pair{o - 1, o}, std::pair{o + c.Block, o}, std::pair{o, o - 1},
                                   std::pair{o, o + c.Block}, std::pair{o - c.Ring, o + c.Block - 1}})
            EXPECT_EQ(lens.pixel(x, y), 0xFF000000u) << x << "," << y;
        EXPECT_EQ(lens.pixel(o - c.Ring - 1, o), 0xFFFFFFFFu);
        EXPECT_EQ(lens.pixel(o - 2 * c.Ring, o), 0xFFFFFFFFu);
        // The neighbours' blocks begin and end on the block's grid: the pixel left of the picked
        // one fills o - Block .. o - 1, the one below o + Block .. o + 2 Block - 1 (where shown and
        // not under the rings).
        if (c.Block > 2 * c.Ring && o - c.Block - 1 >= 0) {
            EXPECT_EQ(lens.pixel(o - c.Block, o), snapshot.pixel(PX - 1, PY));
            EXPECT_EQ(lens.pixel(o - c.Block - 1, o), snapshot.pixel(PX - 2, PY));
        }
        if (c.Block > 2 * c.Ring && o + 2 * c.Block <= side) {
            EXPECT_EQ(lens.pixel(o + c.Block + 2 * c.Ring, o + 2 * c.Block - 1), snapshot.pixel(PX + 1, PY + 1));
        }
        // An odd number of pixels across: the outermost on the left is as far from the picked one
        // as the outermost on the right (a one-pixel sliver of one more, where the side and the
        // block differ in parity, stays white).
        const int n = (o + c.Block - 1) / c.Block;
        EXPECT_EQ(lens.pixel(0, o), snapshot.pixel(PX - n, PY));
        const QRgb last = lens.pixel(side - 1, o);
        if (right > n * c.Block) {
            EXPECT_EQ(last, 0xFFFFFFFFu);
        } else {
            EXPECT_EQ(last, snapshot.pixel(PX + n, PY));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StepsAndScales, LensZoomTest, ::testing::ValuesIn(ZoomCases));

TEST(Lens, TheStandardLensIsTheDefault)
{
    const TLensOptions options;
    EXPECT_EQ(options.Zoom, 4);
    EXPECT_EQ(options.Size, 84);
    EXPECT_FALSE(options.Grid);
    const TLensDevice d = LensDevice(options.Size, options.Zoom, 1);
    EXPECT_EQ(d.Side, 84);
    EXPECT_EQ(d.Block, 4);
    EXPECT_EQ(d.Ring, 1);
    // The same picture as the standard magnifier, for every sample size.
    const QImage snapshot = Fixture();
    for (int sample : {1, 3, 5, 9}) {
        QImage standard, lens;
        DrawMagnifier(snapshot, 5, 40, standard, sample);
        DrawLens(snapshot, 5, 40, lens, 84, 4, 1, false, sample);
        EXPECT_EQ(lens, standard) << sample;
    }
    const TPanelLayout l = PanelLayoutFor(84, ReadoutLineCount(options.Lines));
    EXPECT_EQ(l.Panel, QSize(PanelWidth, PanelHeight));
    EXPECT_EQ(l.LensLeft, 96);
    EXPECT_EQ(l.RightEdge, 180);
    EXPECT_EQ(l.FirstRow, 96);
}

TEST(Lens, PanelGrowsWithTheLens)
{
    // Swatch and lens side by side with the standard margins (8, 4, 8), four rows of 16 below
    // them and 3 pixels under the last: 2W + 20 by W + 79.
    struct {
        int Size, Rows;
        QSize Panel;
        int LensLeft, FirstRow;
    } cases[] = {{126, 4, {272, 205}, 138, 138},
                 {168, 4, {356, 247}, 180, 180},
                 {168, 6, {356, 279}, 180, 180},
                 {84, 1, {188, 147}, 96, 96}}; // fewer than three rows: the right column's three
    for (const auto& c : cases) {
        const TPanelLayout l = PanelLayoutFor(c.Size, c.Rows);
        EXPECT_EQ(l.Panel, c.Panel) << c.Size << " " << c.Rows;
        EXPECT_EQ(l.LensLeft, c.LensLeft);
        EXPECT_EQ(l.FirstRow, c.FirstRow);
        EXPECT_EQ(l.RightEdge, c.LensLeft + c.Size);
    }
}

TEST(Lens, GridOnlyChangesThePixelsOfItsLinesAndContrastsWithThem)
{
    const QImage snapshot = Fixture();
    for (const auto& [block, sample] : {std::pair{8, 1}, std::pair{12, 3}, std::pair{24, 1}}) {
        SCOPED_TRACE(testing::Message() << "block " << block << " sample " << sample);
        QImage plain, grid;
        DrawLens(snapshot, PX, PY, plain, 168, block, 2, false, sample);
        DrawLens(snapshot, PX, PY, grid, 168, block, 2, true, sample);
        ASSERT_EQ(grid.size(), plain.size());
        const int o = (168 - block) / 2;
        const int half = sample / 2;
        const int l = o - half * block, r = o + (half + 1) * block;
        int lines = 0, bad = 0;
        for (int y = 0; y < 168; ++y)
            for (int x = 0; x < 168; ++x) {
                const bool framed = x >= l && x < r && y >= l && y < r;
                const bool onLine = !framed && ((x - o) % block == 0 || (y - o) % block == 0);
                const QRgb a = plain.pixel(x, y), b = grid.pixel(x, y);
                if (!onLine) {
                    bad += a != b;
                    continue;
                }
                if (a == 0xFF000000u || a == 0xFFFFFFFFu)
                    continue; // the rings lie over the lines
                ++lines;
                // Light pixels (Rec. 601 luma at least 128) get a darker line, dark ones a lighter.
                const double luma = 0.299 * qRed(a) + 0.587 * qGreen(a) + 0.114 * qBlue(a);
                const int sa = qRed(a) + qGreen(a) + qBlue(a), sb = qRed(b) + qGreen(b) + qBlue(b);
                if (luma >= 128 ? !(sb < sa) : !(sb > sa))
                    ++bad;
            }
        EXPECT_EQ(bad, 0);
        EXPECT_GT(lines, 168);
    }
}

TEST(Lens, TheAveragedSquareIsFramedAtEveryZoom)
{
    const QImage snapshot = Fixture();
    for (const int sample : {3, 5, 9})
        for (const auto& [block, ring] : {std::pair{2, 1}, std::pair{4, 1}, std::pair{6, 2}, std::pair{8, 2}}) {
            SCOPED_TRACE(testing::Message() << "sample " << sample << " block " << block);
            QImage lens;
            DrawLens(snapshot, PX, PY, lens, 168, block, ring, false, sample);
            const int o = (168 - block) / 2, h = sample / 2;
            const int l = o - h * block, r = o + (h + 1) * block;
            // Black just outside the square's first and last blocks, white outside that; inside,
            // the outermost pixels of the square as they are.
            EXPECT_EQ(lens.pixel(l - 1, o), 0xFF000000u);
            EXPECT_EQ(lens.pixel(r, o), 0xFF000000u);
            EXPECT_EQ(lens.pixel(o, l - ring), 0xFF000000u);
            EXPECT_EQ(lens.pixel(o, r + ring - 1), 0xFF000000u);
            EXPECT_EQ(lens.pixel(l - ring - 1, o), 0xFFFFFFFFu);
            EXPECT_EQ(lens.pixel(l, o), snapshot.pixel(PX - h, PY));
            EXPECT_EQ(lens.pixel(r - 1, o), snapshot.pixel(PX + h, PY));
            EXPECT_EQ(lens.pixel(o - 1, o), snapshot.pixel(PX - 1, PY));
        }
    // A square larger than the lens: the rings run along the lens's edges.
    QImage lens;
    DrawLens(snapshot, PX, PY, lens, 84, 32, 1, false, 9);
    EXPECT_EQ(lens.pixel(0, 42), 0xFFFFFFFFu);
    EXPECT_EQ(lens.pixel(1, 42), 0xFF000000u);
    EXPECT_EQ(lens.pixel(83, 42), 0xFFFFFFFFu);
    EXPECT_EQ(lens.pixel(82, 42), 0xFF000000u);
    EXPECT_EQ(lens.pixel(2, 42), snapshot.pixel(PX - 1, PY));
}

TEST(LensOptions, ZoomStepsAndValuesFromOutside)
{
    struct {
        int From, Steps, To;
    } steps[] = {{4, 1, 6},      {4, -1, 3}, {4, 5, 24},          {4, 10, 32},       {4, -10, 2},
                 {32, 1, 32},    {2, -1, 2}, {5, 1, 6}, // not a step: the nearest, the smaller on a tie (4), then on
                 {1000, -1, 24}, {-7, 1, 3}, {12, INT32_MAX, 32}, {12, INT32_MIN, 2}};
    for (const auto& s : steps)
        EXPECT_EQ(StepLensZoom(s.From, s.Steps), s.To) << s.From << " " << s.Steps;

    TLensOptions o;
    o.Zoom = 0;
    o.Size = 150; // nearer 168 than 126
    o.Lines = 1u << 30;
    TLensOptions v = ValidLensOptions(o);
    EXPECT_EQ(v.Zoom, 2);
    EXPECT_EQ(v.Size, 168);
    EXPECT_EQ(v.Lines, ReadoutDefaultLines);
    o.Zoom = INT32_MAX;
    o.Size = INT32_MIN;
    o.Lines = rlClipboard | (1u << 31);
    v = ValidLensOptions(o);
    EXPECT_EQ(v.Zoom, 32);
    EXPECT_EQ(v.Size, 84);
    EXPECT_EQ(v.Lines, std::uint32_t(rlClipboard));
    // Scales from outside never give an empty or inverted lens.
    for (double scale : {0.0, -1.0, 1e300, std::nan("")}) {
        const TLensDevice d = LensDevice(168, 32, scale);
        EXPECT_GE(d.Side, 1);
        EXPECT_GE(d.Block, 1);
        EXPECT_LE(d.Block, d.Side);
    }
}

TEST(LensOptions, ReadoutShowsTheChosenLinesAsTheCopyGivesThem)
{
    // Bytes 255, 128, 0, worked by hand: hue 60 * 128 / 255 = 30.1, lightness and value from the
    // largest and smallest byte; the other notations written out from the bytes.
    const TColor color = 0x0080FF;
    TLensOptions o;
    EXPECT_EQ(ReadoutLines(color, o),
              QStringList({"RGB(255,128,0)", "HLS(30,50,100)", "HSV(30,100,100)", "CMYK(0,50,100,0)"}));
    EXPECT_EQ(ReadoutLineCount(o.Lines), 4);

    o.Lines = rlClipboard | ReadoutNotationLine(TNotation::HTML) | ReadoutNotationLine(TNotation::HexLower) |
              ReadoutNotationLine(TNotation::HexDollar);
    o.ClipboardFormat = cfRGBBracket;
    EXPECT_EQ(ReadoutLines(color, o), QStringList({"rgb(255,128,0)", "FF8000", "$0080FF", "#ff8000"}));
    EXPECT_EQ(ReadoutLineCount(o.Lines), 4);

    // The clipboard's HTML format follows the hash setting, as the copy does.
    o.Lines = rlRGB | rlClipboard;
    o.ClipboardFormat = cfHTML;
    o.WebColorWithHash = false;
    EXPECT_EQ(ReadoutLines(color, o), QStringList({"RGB(255,128,0)", "FF8000"}));
    o.ClipboardFormat = cfHTMLHash;
    EXPECT_EQ(ReadoutLines(color, o), QStringList({"RGB(255,128,0)", "#FF8000"}));
    o.ClipboardFormat = cfCMYKComma;
    EXPECT_EQ(ReadoutLines(color, o), QStringList({"RGB(255,128,0)", "0,50,100,0"}));
}
} // namespace
