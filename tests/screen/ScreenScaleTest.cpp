// The picker under Qt's high-DPI scaling (offscreen platform, two 1920 x 1080 monitors, the left
// one at -1920, scaled by 2 or by 1.5: screens-scale2.json, screens-scale15.json). Positions and
// the snapshot stay in device pixels: every device pixel is reached and shown as itself.
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QThread>

#include "PickFixture.h"

namespace {
const QRect Desktop(-1920, 0, 3840, 1080);

class ScreenScaleTest : public PickFixture {
protected:
    qreal Scale() const { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

    // A pointer move as the window system reports it: at the device pixel D, given to Qt's
    // window in device-independent coordinates (fractional under a fractional scale).
    void MoveToDevice(const QPoint& D)
    {
        const QPointF global = DeviceToLogical(D);
        const QPointF local = global - QPointF(Form->geometry().topLeft());
        QMouseEvent move(QEvent::MouseMove, local, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Window(), &move);
    }
};

TEST_F(ScreenScaleTest, TheScreensAreScaled)
{
    ASSERT_TRUE(Scale() == 2 || Scale() == 1.5) << Scale();
    EXPECT_EQ(GetDesktopDeviceRect(), Desktop);
}

TEST_F(ScreenScaleTest, SnapshotIsShownOneImagePixelPerDevicePixel)
{
    QCursor::setPos(0, 0);
    QImage shown;
    QRect panel;
    Pick([&] {
        const QPixmap grabbed = Form->grab();
        shown = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
        const QRect p = Form->PanelPickColor->geometry();
        panel = QRect(QPoint(int(p.left() * Scale()) - 2, int(p.top() * Scale()) - 2),
                      QSize(int(p.width() * Scale()) + 4, int(p.height() * Scale()) + 4));
        QTest::keyClick(Form.get(), Qt::Key_Escape);
    });
    EXPECT_EQ(Form->geometry().topLeft(), Desktop.topLeft());
    ASSERT_EQ(shown.size(), Desktop.size());
    int mismatches = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); x += (y % 5 == 0 ? 1 : 13)) {
            if (!panel.contains(x, y) && shown.pixel(x, y) != PatternAt(x, y))
                ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(ScreenScaleTest, EveryDevicePixelUnderThePointerIsPicked)
{
    // Odd device pixels have no whole device-independent coordinate; Qt reports them with a
    // fraction, and the hook turns them back into the exact device pixel.
    const QPoint points[] = {{1001, 333}, {1, 1}, {1919, 1079}, {-1, 0}, {-1001, 777}, {-1920, 1079}, {0, 539}};
    QCursor::setPos(0, 0);
    const int result = Pick([&] {
        for (const QPoint& d : points) {
            MoveToDevice(d);
            const QString expected = PositionText(d.x(), d.y());
            EXPECT_TRUE(WaitFor([&] { return Form->LabelPos->text() == expected; }))
                << expected.toStdString() << " got " << Form->LabelPos->text().toStdString();
            EXPECT_EQ(Form->SelectedColor(), PatternColorAtScreen(Desktop, d.x(), d.y())) << expected.toStdString();
        }
        QTest::keyClick(Form.get(), Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Form->SelectedColor(), PatternColorAtScreen(Desktop, 0, 539));
}

TEST_F(ScreenScaleTest, MagnifierShowsDevicePixelsInScaledBlocks)
{
    QCursor::setPos(0, 0);
    QImage magnifier;
    Pick([&] {
        MoveToDevice({501, 301});
        EXPECT_TRUE(WaitFor([&] { return Form->LabelPos->text() == QStringLiteral("[501x301]"); }));
        magnifier = Form->ImagePart->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QTest::keyClick(Form.get(), Qt::Key_Escape);
    });
    // The magnifier is 84 device-independent pixels wide; each of the 21 x 21 device pixels
    // around the pointer fills a block of 4 of them.
    const int side = int(std::lround(84 * Scale()));
    ASSERT_EQ(magnifier.size(), QSize(side, side));
    const qreal block = 4 * Scale();
    for (int j = 0; j < 21; j += 4) {
        for (int i = 0; i < 21; i += 4) {
            if (i == 10 && j == 10)
                continue; // the marker
            const int x = int(i * block + block / 2), y = int(j * block + block / 2);
            EXPECT_EQ(magnifier.pixel(x, y), PatternAt(501 - 10 + i + 1920, 301 - 10 + j)) << i << "," << j;
        }
    }
}

TEST_F(ScreenScaleTest, PanelSizeAndGapScaleWithTheUserInterface)
{
    // Panel 188 x 163 and gap 8 in device-independent pixels; the placement works in device
    // pixels. Expected window coordinates (device-independent) for each scale.
    struct Case {
        QPoint Device;
        QPoint At2, At15;
    } cases[] = {
        // 1724 + 16 + 376 > 1920 at scale 2: left; 1724 + 12 + 282 > 1920 at 1.5: left.
        {{1724, 500}, {(3644 - 376 - 16) / 2, (500 + 16) / 2}, {2233, 341}},
        // Room on both sides at the top-left of the primary monitor.
        {{100, 100}, {(2020 + 16) / 2, (100 + 16) / 2}, {1355, 75}},
        // Near the bottom: above the pointer.
        {{100, 1000}, {1018, (1000 - 326 - 16) / 2}, {1355, 495}},
    };
    QCursor::setPos(0, 0);
    Pick([&] {
        EXPECT_EQ(Form->PanelPickColor->size(), QSize(188, 163));
        for (const Case& c : cases) {
            MoveToDevice(c.Device);
            const QString expected = PositionText(c.Device.x(), c.Device.y());
            EXPECT_TRUE(WaitFor([&] { return Form->LabelPos->text() == expected; }));
            EXPECT_EQ(Form->PanelPickColor->pos(), Scale() == 2 ? c.At2 : c.At15) << expected.toStdString();
        }
        QTest::keyClick(Form.get(), Qt::Key_Escape);
    });
}
} // namespace
