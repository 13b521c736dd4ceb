// The picker's pure logic: which monitor holds the pointer, where the panel goes, the magnified
// picture with its marker, and the readout texts.
#include <gtest/gtest.h>

#include "screen/Magnifier.h"

namespace {
const QRect Primary(0, 0, 1920, 1080);
const QSize Panel(PanelWidth, PanelHeight);

// ---------------------------------------------------------------------------------------------
// GetMonitorRectAt

struct MonitorCase {
    const char* Name;
    QList<QRect> Monitors;
    // Bounding rectangle of the whole layout. The cases expect it back when there is a single
    // monitor or none, and when the point lies on no monitor.
    QRect Desktop;
    QPoint Point;
    // Left, top, right, bottom, with right and bottom one past the last pixel: the left monitor is
    // {-1920, 0, 0, 1080}. QRect::right() is one less than that, so the two must not be mixed.
    TMonitorRect Expected;
};

class MonitorRectTest : public ::testing::TestWithParam<MonitorCase> {};

TEST_P(MonitorRectTest, FindsTheMonitorUnderThePoint)
{
    const MonitorCase& c = GetParam();
    EXPECT_EQ(GetMonitorRectAt(c.Point.x(), c.Point.y(), c.Monitors, c.Desktop), c.Expected) << c.Name;
}

const QRect LeftOfPrimary(-1920, 0, 1920, 1080);
// Spans X from -1920 up to but not including 1920, so the desktop's origin is not the primary's
// origin.
const QRect TwoSideBySide(-1920, 0, 3840, 1080);
// A 1920 x 1080 primary and a 1280 x 720 monitor to its right, top edges level.
const QRect ShortRight(1920, 0, 1280, 720);
// Width is 1920 + 1280 and height is that of the taller monitor. Y from 720 to 1079 right of X =
// 1920 is therefore inside the desktop but on no monitor.
const QRect MixedHeights(0, 0, 3200, 1080);

// The tests are named by index because gtest allows only letters, digits and underscores in such
// names. The readable Name appears in the failure message instead.
INSTANTIATE_TEST_SUITE_P(
    Layouts, MonitorRectTest,
    ::testing::Values(
        MonitorCase{"single monitor: the desktop", {Primary}, Primary, {5, 5}, {0, 0, 1920, 1080}},
        MonitorCase{
            "single monitor, point outside: still the desktop", {Primary}, Primary, {5000, 5}, {0, 0, 1920, 1080}},
        MonitorCase{
            "left monitor holds a negative X", {Primary, LeftOfPrimary}, TwoSideBySide, {-5, 500}, {-1920, 0, 0, 1080}},
        MonitorCase{"right edge is exclusive: X = 0 is the primary",
                    {LeftOfPrimary, Primary},
                    TwoSideBySide,
                    {0, 500},
                    {0, 0, 1920, 1080}},
        MonitorCase{
            "first monitor in order wins", {Primary, QRect(0, 0, 800, 600)}, Primary, {10, 10}, {0, 0, 1920, 1080}},
        MonitorCase{"shorter monitor", {Primary, ShortRight}, MixedHeights, {2000, 700}, {1920, 0, 3200, 720}},
        MonitorCase{"strip below the shorter monitor: the desktop",
                    {Primary, ShortRight},
                    MixedHeights,
                    {2000, 900},
                    {0, 0, 3200, 1080}},
        MonitorCase{"no monitors reported: the desktop", {}, Primary, {5, 5}, {0, 0, 1920, 1080}}),
    [](const auto& Info) { return "case" + std::to_string(Info.index); });

// ---------------------------------------------------------------------------------------------
// Panel placement

struct PlacementCase {
    const char* Name;
    QPoint Pointer;
    TMonitorRect Monitor;
    // Desktop position of the window that holds the panel. It is subtracted from the result, so
    // Expected is relative to the window while Pointer and Monitor are desktop coordinates.
    QPoint WindowOrigin;
    QPoint Expected;
};

class PanelPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PanelPlacementTest, PlacesThePanelBesideThePointer)
{
    const PlacementCase& c = GetParam();
    EXPECT_EQ(PlacePanel(c.Pointer.x(), c.Pointer.y(), c.Monitor, c.WindowOrigin, Panel, PanelGap), c.Expected)
        << c.Name;
}

const TMonitorRect Single{0, 0, 1920, 1080};

// The panel is 188 x 163 and the gap 8. At X = 1724 the right edge is 1724 + 8 + 188 = 1920, which
// still fits; at 1725 the panel flips to 1725 - 8 - 188 = 1529. Each axis flips on its own. On the
// left monitor, X = -5 flips to -201, and taking off the origin -1920 gives 1719.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, PanelPlacementTest,
    ::testing::Values(
        PlacementCase{"top-left corner: below and right", {0, 0}, Single, {0, 0}, {8, 8}},
        PlacementCase{"bottom-right corner: above and left", {1919, 1079}, Single, {0, 0}, {1723, 908}},
        PlacementCase{"X = 1724 ends exactly on the edge and stays right", {1724, 500}, Single, {0, 0}, {1732, 508}},
        PlacementCase{"X = 1725 jumps to the left", {1725, 500}, Single, {0, 0}, {1529, 508}},
        PlacementCase{"Y = 909 ends exactly on the edge and stays below", {100, 909}, Single, {0, 0}, {108, 917}},
        PlacementCase{"Y = 910 jumps above", {100, 910}, Single, {0, 0}, {108, 739}},
        PlacementCase{"left monitor at -1920: jumps left though the primary has room",
                      {-5, 500},
                      {-1920, 0, 0, 1080},
                      {-1920, 0},
                      {1719, 508}},
        PlacementCase{"short monitor: jumps above though the desktop goes on",
                      {2000, 600},
                      {1920, 0, 3200, 720},
                      {0, 0},
                      {2008, 429}}),
    [](const auto& Info) { return "case" + std::to_string(Info.index); });

TEST(PanelPlacement, ScalesWithThePanelSizeAndGapInDevicePixels)
{
    // At a scale factor of 2 the panel covers 376 x 326 device pixels and stands 16 off.
    const QSize panel2(2 * PanelWidth, 2 * PanelHeight);
    // 1528 + 16 + 376 = 1920 just fits. One pixel further the panel flips left by its width plus
    // the gap, 376 + 16 = 392.
    EXPECT_EQ(PlacePanel(1528, 0, Single, {0, 0}, panel2, 16), QPoint(1544, 16));
    EXPECT_EQ(PlacePanel(1529, 0, Single, {0, 0}, panel2, 16), QPoint(1529 - 392, 16));
}

TEST(PanelPlacement, ExtremePointsDoNotOverflow)
{
    // In X, a pointer near the maximum minus an origin at the minimum goes far past 32 bits; in Y
    // the same happens downwards. The result has to stop at the int limits instead of wrapping
    // round to the other sign.
    const QPoint p = PlacePanel(INT32_MAX, INT32_MIN, Single, {INT32_MIN, INT32_MAX}, Panel, PanelGap);
    EXPECT_EQ(p.x(), INT32_MAX);
    EXPECT_EQ(p.y(), INT32_MIN);
}

// ---------------------------------------------------------------------------------------------
// Magnifier

// A snapshot whose every pixel differs from its neighbours: red = x, green = y, blue = 77.
QImage Gradient(int W, int H)
{
    // Pixels read back from RGB32 are opaque, so they compare directly with values such as
    // 0xFFFFFFFF.
    QImage image(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, 77));
    return image;
}

// True for bitmap pixels covered by the marker, which the picture tests skip. The centre source
// pixel is the eleventh block, columns and rows 40 to 43; the black ring at 39 and 44 encloses it,
// and the white ring at 38 and 45 encloses that.
bool IsMarker(int X, int Y)
{
    auto ring = [&](int Low, int High) {
        const bool onX = (X == Low || X == High) && Y >= Low && Y <= High;
        const bool onY = (Y == Low || Y == High) && X >= Low && X <= High;
        return onX || onY;
    };
    return ring(38, 45) || ring(39, 44);
}

class MagnifierTest : public ::testing::Test {
protected:
    // Large enough that the 21 x 21 source pixels around (100, 60) lie inside it, and below 256
    // each way, so no colour repeats.
    QImage Snapshot = Gradient(200, 150);
    // Starts as a null image; DrawMagnifier has to give it its size.
    QImage Bitmap;
};

TEST_F(MagnifierTest, EachSourcePixelFillsAFourByFourBlock)
{
    DrawMagnifier(Snapshot, 100, 60, Bitmap);
    // 21 source pixels of 4 each. A wrong size ends the test here, before the loops read pixels
    // that do not exist.
    ASSERT_EQ(Bitmap.size(), QSize(84, 84));
    for (int y = 0; y < 84; ++y) {
        for (int x = 0; x < 84; ++x) {
            if (IsMarker(x, y))
                continue;
            // Integer division maps four neighbouring columns to one source column: x = 0 to 3
            // read column 90, x = 40 to 43 the centre column 100, and x = 80 to 83 column 110.
            const QRgb expected = Snapshot.pixel(100 - 10 + x / 4, 60 - 10 + y / 4);
            ASSERT_EQ(Bitmap.pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(MagnifierTest, MarkerIsABlackRingInsideAWhiteRingAroundTheCentreBlock)
{
    DrawMagnifier(Snapshot, 100, 60, Bitmap);
    const QRgb centre = Snapshot.pixel(100, 60);
    for (int i = 38; i <= 45; ++i) {
        EXPECT_EQ(Bitmap.pixel(i, 38), 0xFFFFFFFFu) << i;
        EXPECT_EQ(Bitmap.pixel(i, 45), 0xFFFFFFFFu) << i;
        EXPECT_EQ(Bitmap.pixel(38, i), 0xFFFFFFFFu) << i;
        EXPECT_EQ(Bitmap.pixel(45, i), 0xFFFFFFFFu) << i;
    }
    for (int i = 39; i <= 44; ++i) {
        EXPECT_EQ(Bitmap.pixel(i, 39), 0xFF000000u) << i;
        EXPECT_EQ(Bitmap.pixel(i, 44), 0xFF000000u) << i;
        EXPECT_EQ(Bitmap.pixel(39, i), 0xFF000000u) << i;
        EXPECT_EQ(Bitmap.pixel(44, i), 0xFF000000u) << i;
    }
    // Inside the rings the centre pixel's block is left as it is.
    for (int y = 40; y <= 43; ++y)
        for (int x = 40; x <= 43; ++x)
            EXPECT_EQ(Bitmap.pixel(x, y), centre) << x << "," << y;
    // Just outside the white ring the picture goes on.
    EXPECT_EQ(Bitmap.pixel(37, 42), Snapshot.pixel(99, 60));
    // Column 46 is in block 11, so it shows source column 90 + 11 = 101; row 42 is in block 10,
    // the centre row 60.
    EXPECT_EQ(Bitmap.pixel(46, 42), Snapshot.pixel(101, 60));
}

struct CornerCase {
    const char* Name;
    QPoint Point;
    // Counted in bitmap pixels, four for each source column or row beyond the snapshot. At X = 1
    // the source starts at -9, so nine columns are missing and 36 bitmap columns stay white.
    int WhiteLeft, WhiteTop, WhiteRight, WhiteBottom; // white columns/rows at each edge
};

class MagnifierCornerTest : public ::testing::TestWithParam<CornerCase> {};

TEST_P(MagnifierCornerTest, PixelsOutsideTheSnapshotStayWhite)
{
    const CornerCase& c = GetParam();
    // Black snapshot, so that every white pixel outside the marker comes from the fill.
    QImage snapshot(1920, 1080, QImage::Format_RGB32);
    snapshot.fill(Qt::black);
    QImage bitmap;
    DrawMagnifier(snapshot, c.Point.x(), c.Point.y(), bitmap);
    for (int y = 0; y < 84; ++y) {
        for (int x = 0; x < 84; ++x) {
            if (IsMarker(x, y))
                continue;
            // With 84 at each edge, as for the point far outside, this holds for the whole bitmap.
            const bool outside = x < c.WhiteLeft || y < c.WhiteTop || x >= 84 - c.WhiteRight || y >= 84 - c.WhiteBottom;
            ASSERT_EQ(bitmap.pixel(x, y), outside ? 0xFFFFFFFFu : 0xFF000000u) << c.Name << " " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corners, MagnifierCornerTest,
                         ::testing::Values(CornerCase{"top-left", {0, 0}, 40, 40, 0, 0},
                                           CornerCase{"bottom-right", {1919, 1079}, 0, 0, 40, 40},
                                           CornerCase{"one pixel in from the left", {1, 500}, 36, 0, 0, 0},
                                           CornerCase{"far outside", {5000, -5000}, 84, 84, 84, 84}));

TEST_F(MagnifierTest, MovingOnePixelShiftsThePictureByOneBlockAndKeepsTheMarker)
{
    QImage next;
    DrawMagnifier(Snapshot, 100, 60, Bitmap);
    DrawMagnifier(Snapshot, 101, 60, next);
    for (int y = 0; y < 84; ++y) {
        for (int x = 0; x + 4 < 84; ++x) {
            // The marker stays put while the picture moves, so a pixel is skipped when the marker
            // covers it in either picture: at x in the new one, or at x + 4 in the old one.
            if (IsMarker(x, y) || IsMarker(x + 4, y))
                continue;
            // Both sides show source column 91 + x / 4: the new picture starts at column 91, and
            // the old one starts at 90 but is read one block further on.
            ASSERT_EQ(next.pixel(x, y), Bitmap.pixel(x + 4, y)) << x << "," << y;
        }
    }
    for (int i = 38; i <= 45; ++i)
        EXPECT_EQ(next.pixel(i, 38), Bitmap.pixel(i, 38));
}

TEST_F(MagnifierTest, RedrawsCompletelyEachTime)
{
    DrawMagnifier(Snapshot, 100, 60, Bitmap);
    // Reuses the bitmap that already holds a picture with no white border, so anything left
    // undrawn would show up.
    DrawMagnifier(Snapshot, 0, 0, Bitmap);
    // The top-left corner is white again, not left over from the first picture.
    EXPECT_EQ(Bitmap.pixel(0, 0), 0xFFFFFFFFu);
    // Column 38 is in block 9, which stands for source column -1, the last one outside the
    // snapshot. Row 0 is clear of the marker.
    EXPECT_EQ(Bitmap.pixel(39 - 1, 0), 0xFFFFFFFFu);
}

TEST(SnapshotColor, ReadsTheBytesIntoTheColourValue)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::black);
    image.setPixel(2, 1, qRgb(0x12, 0x34, 0x56));
    // Red goes into the low byte and blue into the third, the reverse of QRgb: 0x12, 0x34, 0x56
    // becomes 0x563412.
    EXPECT_EQ(SnapshotColorAt(image, 2, 1), 0x563412);
    // X = 3 is one past the last column. Points outside the image give 0, the same value as black.
    EXPECT_EQ(SnapshotColorAt(image, 3, 1), 0);
    EXPECT_EQ(SnapshotColorAt(image, -1, 0), 0);
}

// ---------------------------------------------------------------------------------------------
// Readout

struct ReadoutCase {
    int R, G, B;
    // Expected texts. HLS lists hue, lightness, saturation in that order; hue is in degrees and
    // the other HLS, HSV and CMYK figures are percentages.
    const char *RGB, *HLS, *HSV, *CMYK;
};

class ReadoutTest : public ::testing::TestWithParam<ReadoutCase> {};

TEST_P(ReadoutTest, WritesTheFourLines)
{
    const ReadoutCase& c = GetParam();
    const TColorReadout r = ColorReadout(RGBIntToColor({c.R, c.G, c.B}));
    EXPECT_EQ(r.RGB.toStdString(), c.RGB);
    EXPECT_EQ(r.HLS.toStdString(), c.HLS);
    EXPECT_EQ(r.HSV.toStdString(), c.HSV);
    EXPECT_EQ(r.CMYK.toStdString(), c.CMYK);
}

// Greys have hue and saturation 0, and black has only K. For 255, 0, 1 the hue is about 359.8,
// which rounds to 360 and is not wrapped to 0. For 18, 52, 86 the lightness is 104 / 510, or 20,
// and the HLS saturation 68 / 104, or 65.
INSTANTIATE_TEST_SUITE_P(
    Colours, ReadoutTest,
    ::testing::Values(
        ReadoutCase{255, 128, 0, "RGB(255,128,0)", "HLS(30,50,100)", "HSV(30,100,100)", "CMYK(0,50,100,0)"},
        ReadoutCase{0, 0, 0, "RGB(0,0,0)", "HLS(0,0,0)", "HSV(0,0,0)", "CMYK(0,0,0,100)"},
        ReadoutCase{255, 255, 255, "RGB(255,255,255)", "HLS(0,100,0)", "HSV(0,0,100)", "CMYK(0,0,0,0)"},
        ReadoutCase{255, 0, 1, "RGB(255,0,1)", "HLS(360,50,100)", "HSV(360,100,100)", "CMYK(0,100,100,0)"},
        ReadoutCase{18, 52, 86, "RGB(18,52,86)", "HLS(210,20,65)", "HSV(210,79,34)", "CMYK(79,40,0,66)"}));

TEST(Readout, IgnoresTheTopByteOfTheColourValue)
{
    // The low three bytes, lowest first, are 0xFF, 0x80 and 0x00: red 255, green 128, blue 0. The
    // 0x7F above them must not reach the text.
    EXPECT_EQ(ColorReadout(TColor(0x7F0080FF)).RGB.toStdString(), "RGB(255,128,0)");
}

TEST(PositionText, WritesBothCoordinatesWithoutPadding)
{
    EXPECT_EQ(PositionText(0, 0).toStdString(), "[0x0]");
    EXPECT_EQ(PositionText(1024, 768).toStdString(), "[1024x768]");
    // A minus sign is kept as part of its number, as on monitors left of or above the primary.
    EXPECT_EQ(PositionText(-5, 500).toStdString(), "[-5x500]");
    EXPECT_EQ(PositionText(-1920, -7).toStdString(), "[-1920x-7]");
}
} // namespace
