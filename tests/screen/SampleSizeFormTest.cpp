// The area sample in the picker window (offscreen platform, the three monitors of screens.json):
// the keys and the wheel choose it, the swatch, the readout and the accepted colour follow it, the
// magnifier frames it, and every pick starts again at a single pixel.
#include <QTest>
#include <QWheelEvent>

#include <cmath>

#include "PickFixture.h"

namespace {
const QRect Desktop(-1920, 0, 5120, 1080);

// The average of the Size x Size pattern pixels around the screen point (X, Y), worked out in
// floating point (all of them lie inside the snapshot here).
TColor PatternAverage(int X, int Y, int Size)
{
    double r = 0, g = 0, b = 0;
    const int h = Size / 2;
    for (int y = Y - h; y <= Y + h; ++y)
        for (int x = X - h; x <= X + h; ++x) {
            const QRgb p = PatternAt(x - Desktop.left(), y - Desktop.top());
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
        }
    const double n = Size * Size;
    return TColor(int(std::nearbyint(r / n)) | (int(std::nearbyint(g / n)) << 8) | (int(std::nearbyint(b / n)) << 16));
}

// The same over the pixels of the square that lie on Monitor (screen device pixels).
TColor PatternAverageOn(int X, int Y, int Size, const QRect& Monitor)
{
    double r = 0, g = 0, b = 0, n = 0;
    const int h = Size / 2;
    for (int y = Y - h; y <= Y + h; ++y)
        for (int x = X - h; x <= X + h; ++x) {
            if (!Monitor.contains(x, y))
                continue;
            const QRgb p = PatternAt(x - Desktop.left(), y - Desktop.top());
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++n;
        }
    return TColor(int(std::nearbyint(r / n)) | (int(std::nearbyint(g / n)) << 8) | (int(std::nearbyint(b / n)) << 16));
}

// Snapshot pixel (256, 256): red and green wrap from 255 to 0 there, so every sample size gives a
// different colour, and none of them is the pixel's own.
const QPoint Seam(256 + Desktop.left(), 256);

class SampleSizeFormTest : public PickFixture {
protected:
    void Wheel(int Delta)
    {
        QWheelEvent wheel(QPointF(10, 10), QPointF(Seam), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Form.get(), &wheel);
    }
    // What the panel shows, in one line for comparing.
    std::string Shown() const
    {
        const TColorReadout r = ColorReadout(Form->ShapeColor->Color());
        EXPECT_EQ(Form->LabelRGB->text(), r.RGB);
        EXPECT_EQ(Form->LabelHSV->text(), r.HSV);
        return (Form->LabelSample->isVisible() ? Form->LabelSample->text() : QStringLiteral("-")).toStdString();
    }
};

TEST_F(SampleSizeFormTest, KeysAndWheelChooseTheSampleThatTheSwatchReadoutAndPickUse)
{
    ASSERT_NE(PatternAverage(Seam.x(), Seam.y(), 3), PatternColorAtScreen(Desktop, Seam.x(), Seam.y()));
    QCursor::setPos(Seam);
    struct Step {
        std::function<void()> Do;
        int Size;
        const char* Label;
    };
    const Step steps[] = {
        {[] {}, 1, "-"},
        {[this] { QTest::keyClick(Form.get(), Qt::Key_3); }, 3, "3x3 avg"},
        {[this] { QTest::keyClick(Form.get(), Qt::Key_9); }, 9, "9x9 avg"},
        {[this] { Wheel(-120); }, 5, "5x5 avg"},
        {[this] { QTest::keyClick(Form.get(), Qt::Key_2); }, 5, "5x5 avg"}, // not a size
        {[this] { Wheel(60); }, 5, "5x5 avg"},                              // half a notch: nothing yet
        {[this] { Wheel(60); }, 9, "9x9 avg"},                              // the other half
        {[this] { Wheel(240); }, 9, "9x9 avg"},                             // already the largest
        {[this] { QTest::keyClick(Form.get(), Qt::Key_1); }, 1, "-"},
        {[this] { Wheel(120); }, 3, "3x3 avg"},
    };
    const int result = Pick([&] {
        for (const Step& s : steps) {
            s.Do();
            EXPECT_EQ(Form->SampleSize(), s.Size);
            EXPECT_EQ(Form->ShapeColor->Color(), PatternAverage(Seam.x(), Seam.y(), s.Size)) << s.Size;
            EXPECT_EQ(Shown(), s.Label);
            // The magnifier's black ring runs through the column just left of the sample.
            const int ring = 39 - 4 * (s.Size / 2);
            EXPECT_EQ(Form->MagnifierBitmap().pixel(ring, 42), 0xFF000000u) << s.Size;
            EXPECT_NE(Form->MagnifierBitmap().pixel(ring - 2, 42), 0xFF000000u) << s.Size;
        }
        QTest::keyClick(Form.get(), Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Form->SelectedColor(), PatternAverage(Seam.x(), Seam.y(), 3));
}

TEST_F(SampleSizeFormTest, FollowsThePointerAndEveryPickStartsAtOnePixel)
{
    QCursor::setPos(Seam);
    Pick([&] {
        QTest::keyClick(Form.get(), Qt::Key_5);
        // A move keeps the size and samples around the new place.
        QTest::mouseMove(Window(), Local(Seam + QPoint(1, 1)));
        EXPECT_TRUE(
            WaitFor([&] { return Form->ShapeColor->Color() == PatternAverage(Seam.x() + 1, Seam.y() + 1, 5); }));
        QTest::keyClick(Form.get(), Qt::Key_Escape);
    });
    EXPECT_EQ(Form->SampleSize(), 5);

    QCursor::setPos(Seam);
    TColor atShow = 0;
    QString sample = QStringLiteral("unread");
    const int result = Pick([&] {
        atShow = Form->ShapeColor->Color();
        sample = Form->LabelSample->isVisible() ? Form->LabelSample->text() : QString();
        QTest::keyClick(Form.get(), Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Form->SampleSize(), 1);
    EXPECT_EQ(sample, QString());
    EXPECT_EQ(atShow, PatternColorAtScreen(Desktop, Seam.x(), Seam.y()));
    EXPECT_EQ(Form->SelectedColor(), atShow);
}

// The sampled square is clamped to the monitor under the pointer: near the bottom of the short
// monitor it leaves out the strip below it that no monitor shows, and at its left edge the
// primary monitor's pixels; the magnifier shows that strip white.
TEST_F(SampleSizeFormTest, TheSampleStaysOnTheMonitorUnderThePointer)
{
    const QRect shorter(1920, 0, 1280, 720);
    for (const QPoint at : {QPoint(2000, 718), QPoint(1921, 300), QPoint(1922, 717)}) {
        ASSERT_NE(PatternAverageOn(at.x(), at.y(), 9, shorter), PatternAverage(at.x(), at.y(), 9));
        QCursor::setPos(at);
        const int result = Pick([&] {
            QTest::keyClick(Form.get(), Qt::Key_9);
            QTest::mouseMove(Window(), Local(at));
            WaitFor([&] { return Form->ShapeColor->Color() == PatternAverageOn(at.x(), at.y(), 9, shorter); });
            EXPECT_EQ(Form->ShapeColor->Color(), PatternAverageOn(at.x(), at.y(), 9, shorter))
                << at.x() << "," << at.y();
            if (at.y() == 718) {
                // Source rows 708..728 in 4-pixel blocks: row 720 (below the monitor) is block 12.
                EXPECT_EQ(Form->MagnifierBitmap().pixel(0, 48), qRgb(255, 255, 255));
                EXPECT_NE(Form->MagnifierBitmap().pixel(0, 44), qRgb(255, 255, 255));
            }
            QTest::keyClick(Form.get(), Qt::Key_Return);
        });
        EXPECT_EQ(result, 1);
    }
}
} // namespace
