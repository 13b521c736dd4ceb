// The spectrum controls on a screen with two device pixels per logical pixel: the picture is
// computed at the logical size and drawn as 2 x 2 blocks; the pointer works in logical pixels.
#include <QApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "SpectrumTestSupport.h"

namespace {

const auto* const CursorEnvironment = ::testing::AddGlobalTestEnvironment(new TCursorEnvironment);

TEST(SpectrumHighDpi, PictureAtLogicalSizeDrawnInDevicePixelBlocks)
{
    ASSERT_EQ(QApplication::primaryScreen()->devicePixelRatio(), 2.0) << "the test needs its screen file";
    QWidget Host;
    Host.resize(200, 120);
    TSpectrumPivot Pivot;
    auto* Field = new TCountingField(&Host);
    Field->setGeometry(10, 10, 100, 80);
    Field->SetPivot(&Pivot);
    Pivot.Listeners().push_back(Field);
    Pivot.SetColor({0.3, 0.9, 0.9}); // marker near the top-right corner
    Host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host));

    const QImage Device = Field->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(Device.size(), QSize(200, 160));
    const QImage& Picture = Field->CacheBitmap();
    ASSERT_EQ(Picture.size(), QSize(100, 80));
    for (int y = 20; y < 80; ++y)
        for (int x = 0; x < 70; ++x)
            for (int d = 0; d < 4; ++d)
                ASSERT_EQ(Device.pixel(2 * x + d % 2, 2 * y + d / 2), Picture.pixel(x, y)) << x << "," << y;

    QTest::mousePress(Field, Qt::LeftButton, {}, QPoint(50, 40));
    QTest::mouseRelease(Field, Qt::LeftButton, {}, QPoint(50, 40));
    EXPECT_EQ(Field->PositionX(), 0.5);
    EXPECT_EQ(Field->PositionY(), 0.5);
    EXPECT_EQ(Pivot.Color(), (TColorHSV{0.3, 0.5, 0.5}));
}

} // namespace
