// The picker's area sample: the average over a square of snapshot pixels, the sizes that the
// wheel and the keys choose, and the outline of the sampled square in the magnifier.
#include <gtest/gtest.h>

#include <cmath>

#include "screen/Magnifier.h"

namespace {

// Black and white squares of one pixel, white where x + y is even.
QImage Checkerboard(int W, int H)
{
    QImage image(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            image.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return image;
}

// Red = x, green = y, blue = 7 * x + 3 * y (mod 256): no two neighbours alike.
QImage Ramp(int W, int H)
{
    QImage image(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (7 * x + 3 * y) & 0xFF));
    return image;
}

QImage TwoPixels(QRgb A, QRgb B)
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, A);
    image.setPixel(1, 0, B);
    return image;
}

TColor Rgb(int R, int G, int B) { return TColor(R | (G << 8) | (B << 16)); }

struct AverageCase {
    const char* Name;
    QImage Snapshot;
    QPoint Point;
    int Size;
    TColor Expected;
};

class SampleAverageTest : public ::testing::TestWithParam<AverageCase> {};

TEST_P(SampleAverageTest, AveragesThePixelsInsideTheSnapshot)
{
    const AverageCase& c = GetParam();
    EXPECT_EQ(SnapshotAverageAt(c.Snapshot, c.Point.x(), c.Point.y(), c.Size), c.Expected) << c.Name;
    // The same picture in a format without direct access to its pixels gives the same average.
    const QImage packed = c.Snapshot.convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(SnapshotAverageAt(packed, c.Point.x(), c.Point.y(), c.Size), c.Expected) << c.Name << " (RGB888)";
}

INSTANTIATE_TEST_SUITE_P(
    Images, SampleAverageTest,
    ::testing::Values(
        // 5 white of 9: 1275 / 9 = 141.67; 4 white of 9: 113.33.
        AverageCase{"checkerboard 3x3 on white", Checkerboard(8, 8), {3, 3}, 3, Rgb(142, 142, 142)},
        AverageCase{"checkerboard 3x3 on black", Checkerboard(8, 8), {4, 3}, 3, Rgb(113, 113, 113)},
        // 13 of 25 white: 132.6; 41 of 81 white: 129.07.
        AverageCase{"checkerboard 5x5", Checkerboard(12, 12), {6, 6}, 5, Rgb(133, 133, 133)},
        AverageCase{"checkerboard 9x9", Checkerboard(12, 12), {6, 6}, 9, Rgb(129, 129, 129)},
        AverageCase{"checkerboard 1x1 is the pixel", Checkerboard(8, 8), {4, 3}, 1, Rgb(0, 0, 0)},
        // Top-left corner: only the 2 x 2 pixels inside count, 2 white of 4 = 127.5, to even 128.
        AverageCase{"corner: a half goes up to even", Checkerboard(8, 8), {0, 0}, 3, Rgb(128, 128, 128)},
        // Bottom-right corner of a ramp with a 9x9 sample: the 5 x 5 pixels x 15..19, y 5..9.
        AverageCase{"corner of a ramp", Ramp(20, 10), {19, 9}, 9, Rgb(17, 7, (7 * 17 + 3 * 7) & 0xFF)},
        // Right and bottom edges: x 7..9 and y 2..4 count, 9 pixels.
        AverageCase{"edge of the snapshot", Ramp(10, 5), {9, 4}, 5, Rgb(8, 3, 7 * 8 + 3 * 3)},
        AverageCase{"middle of a ramp", Ramp(30, 30), {15, 12}, 9, Rgb(15, 12, 7 * 15 + 3 * 12)},
        // Two pixels counted: 126.5 -> 126, 127.5 -> 128, 0.5 -> 0.
        AverageCase{
            "halves round to even", TwoPixels(qRgb(126, 127, 0), qRgb(127, 128, 1)), {0, 0}, 3, Rgb(126, 128, 0)},
        AverageCase{"a single-pixel snapshot", TwoPixels(qRgb(9, 8, 7), 0).copy(0, 0, 1, 1), {0, 0}, 9, Rgb(9, 8, 7)},
        AverageCase{"square wholly outside: black", Checkerboard(8, 8), {20, -20}, 9, Rgb(0, 0, 0)},
        AverageCase{"square reaching in from outside", Checkerboard(8, 8), {-1, -1}, 3, Rgb(255, 255, 255)}),
    [](const auto& Info) { return "case" + std::to_string(Info.index); });

TEST(SampleAverage, MatchesAPlainAverageEverywhereOnARandomPicture)
{
    // Every point of a small noisy picture, edges and corners included, against the average
    // worked out in floating point and rounded to the nearest even.
    QImage image(13, 11, QImage::Format_RGB32);
    unsigned seed = 12345;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            image.setPixel(x, y, 0xFF000000u | (seed >> 8));
        }
    for (int size : SampleSizes) {
        for (int py = 0; py < image.height(); ++py) {
            for (int px = 0; px < image.width(); ++px) {
                double sum[3] = {0, 0, 0};
                int count = 0;
                for (int y = py - size / 2; y <= py + size / 2; ++y)
                    for (int x = px - size / 2; x <= px + size / 2; ++x)
                        if (image.rect().contains(x, y)) {
                            const QRgb p = image.pixel(x, y);
                            sum[0] += qRed(p);
                            sum[1] += qGreen(p);
                            sum[2] += qBlue(p);
                            ++count;
                        }
                const TColor expected = Rgb(int(std::nearbyint(sum[0] / count)), int(std::nearbyint(sum[1] / count)),
                                            int(std::nearbyint(sum[2] / count)));
                ASSERT_EQ(SnapshotAverageAt(image, px, py, size), expected) << size << " at " << px << "," << py;
            }
        }
    }
}

TEST(SampleSize, WheelStepsStayInTheListAndKeysChooseDirectly)
{
    struct {
        int From, Steps, To;
    } steps[] = {{1, 1, 3}, {3, 1, 5},  {5, 1, 9},   {9, 1, 9}, {9, -1, 5}, {1, -1, 1},
                 {1, 2, 5}, {3, -5, 1}, {1, 100, 9}, {7, 1, 3}, {0, 0, 1}};
    for (const auto& s : steps)
        EXPECT_EQ(StepSampleSize(s.From, s.Steps), s.To) << s.From << " + " << s.Steps;

    EXPECT_EQ(SampleSizeForKey(Qt::Key_1), 1);
    EXPECT_EQ(SampleSizeForKey(Qt::Key_3), 3);
    EXPECT_EQ(SampleSizeForKey(Qt::Key_5), 5);
    EXPECT_EQ(SampleSizeForKey(Qt::Key_9), 9);
    for (int key : {Qt::Key_0, Qt::Key_2, Qt::Key_4, Qt::Key_7, Qt::Key_A, Qt::Key_Return})
        EXPECT_EQ(SampleSizeForKey(key), 0) << key;

    EXPECT_EQ(SampleSizeText(1), QString());
    EXPECT_EQ(SampleSizeText(3), QStringLiteral("3x3 avg"));
    EXPECT_EQ(SampleSizeText(9), QStringLiteral("9x9 avg"));
}

// The magnifier frames the sampled square: for a sample of S pixels the blocks 40 - 4h .. 43 + 4h
// (h = S div 2) in a black ring, with a white ring around that.
TEST(SampleOutline, FramesTheSampledSquareAndLeavesItsBlocksAsTheyAre)
{
    const QImage snapshot = Ramp(200, 150);
    for (int size : SampleSizes) {
        QImage bitmap;
        DrawMagnifier(snapshot, 100, 60, bitmap, size);
        const int h = 4 * (size / 2);
        const int black0 = 39 - h, black1 = 44 + h, white0 = 38 - h, white1 = 45 + h;
        for (int y = 0; y < 84; ++y) {
            for (int x = 0; x < 84; ++x) {
                auto on = [&](int Low, int High) {
                    return ((x == Low || x == High) && y >= Low && y <= High) ||
                           ((y == Low || y == High) && x >= Low && x <= High);
                };
                QRgb expected = snapshot.pixel(100 - 10 + x / 4, 60 - 10 + y / 4);
                if (on(black0, black1))
                    expected = 0xFF000000u;
                else if (on(white0, white1))
                    expected = 0xFFFFFFFFu;
                ASSERT_EQ(bitmap.pixel(x, y), expected) << "size " << size << " at " << x << "," << y;
            }
        }
    }
}

// Two monitors of different heights on X11 (a 1920 x 1080 one and a 1280 x 720 one right of it):
// the snapshot is the root window's 3200 x 1080, whose strip below the shorter monitor no monitor
// shows (black). A 9 x 9 average two rows above the shorter monitor's bottom edge takes in the
// monitor's own pixels only: 6 of its rows, not 3 rows of black besides (that gave
// (200 * 6 / 9, 100 * 6 / 9, 50 * 6 / 9) = (133, 67, 33)); nor does an average at the edge
// between the two monitors take in the neighbour's pixels. The magnifier shows the unseen strip
// white, as it shows the parts outside the snapshot.
TEST(SampleAverageAtAMonitorEdge, CountsOnlyThePixelsOfTheMonitorUnderThePointer)
{
    const QRect left(0, 0, 1920, 1080), shorter(1920, 0, 1280, 720);
    QImage snapshot(3200, 1080, QImage::Format_RGB32);
    snapshot.fill(qRgb(0, 0, 0));
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x)
            snapshot.setPixel(x, y, qRgb(10, 20, 30));
    for (int y = 0; y < 720; ++y)
        for (int x = 1920; x < 3200; ++x)
            snapshot.setPixel(x, y, qRgb(200, 100, 50));

    EXPECT_EQ(SnapshotAverageAt(snapshot, 2000, 718, 9, shorter), Rgb(200, 100, 50));
    EXPECT_EQ(SnapshotAverageAt(snapshot, 1921, 300, 9, shorter), Rgb(200, 100, 50));
    EXPECT_EQ(SnapshotAverageAt(snapshot, 1918, 1078, 9, left), Rgb(10, 20, 30));
    // Without a monitor given, the square is clamped to the snapshot alone, as before.
    EXPECT_EQ(SnapshotAverageAt(snapshot, 2000, 718, 9), Rgb(133, 67, 33));

    // Magnifier around (2000, 718): source rows 708..728, each a 4-pixel block; row 719 is block
    // 11 (picture rows 44..47), row 720 block 12 (rows 48..51). Column 0 is source column 1990.
    QImage bitmap;
    DrawMagnifier(snapshot, 2000, 718, bitmap, 9, {left, shorter});
    EXPECT_EQ(bitmap.pixel(0, 46), qRgb(200, 100, 50));
    EXPECT_EQ(bitmap.pixel(0, 48), qRgb(255, 255, 255));
    EXPECT_EQ(bitmap.pixel(0, 83), qRgb(255, 255, 255));
    // Near the two monitors' common edge both show their own pixels: column 1919 is block 1
    // (rows 4..7) of the magnifier around (1928, 300).
    DrawMagnifier(snapshot, 1928, 300, bitmap, 1, {left, shorter});
    EXPECT_EQ(bitmap.pixel(4, 0), qRgb(10, 20, 30));
    EXPECT_EQ(bitmap.pixel(8, 0), qRgb(200, 100, 50));
}
} // namespace
