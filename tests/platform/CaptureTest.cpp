// The snapshot and pointer services off X11 (offscreen platform, screens.json): a 1920 x 1080
// primary at (0, 0), a 1920 x 1080 monitor at (-1920, 0) and a 1280 x 720 one at (1920, 0).
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/Desktop.h"
#include "platform/PlatformInternal.h"

namespace {
const QRect Desktop(-1920, 0, 5120, 1080);

TEST(Capture, SnapshotCoversTheWholeDesktopInDevicePixels)
{
    EXPECT_EQ(GetDesktopDeviceRect(), Desktop);
    QImage shot(10, 10, QImage::Format_ARGB32);
    shot.fill(Qt::red);
    CaptureDesktop(shot);
    EXPECT_EQ(shot.size(), Desktop.size());
    EXPECT_EQ(shot.devicePixelRatio(), 1.0);
    EXPECT_FALSE(shot.hasAlphaChannel());
    // Nothing of the earlier picture is left: the strip below the short monitor, which no
    // monitor shows, is black.
    EXPECT_EQ(shot.pixel(5119, 1079), qRgb(0, 0, 0));
}

// Screen-sized pictures get memory of their own (huge pages where the kernel offers them), yet
// behave as any image: exact size and stride, writable, a copy keeps its pixels when the original
// is written, and the memory goes with the last copy (the sanitizer build sees a leak or a double
// unmap). Below the huge page size, and at a size that is no multiple of it.
TEST(Capture, ScreenImagesBehaveAsOrdinaryImages)
{
    for (const QSize size : {QSize(300, 200), QSize(1920, 1080), QSize(3841, 2161)}) {
        QImage image = NewScreenImage(size);
        ASSERT_EQ(image.size(), size);
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_EQ(image.bytesPerLine(), size.width() * 4);
        const QPoint last(size.width() - 1, size.height() - 1);
        image.fill(qRgb(1, 2, 3));
        image.setPixel(last, qRgb(9, 8, 7));
        QImage copy = image;
        image.setPixel(0, 0, qRgb(4, 5, 6));
        EXPECT_EQ(image.pixel(0, 0), qRgb(4, 5, 6));
        EXPECT_EQ(copy.pixel(0, 0), qRgb(1, 2, 3)) << size.width();
        EXPECT_EQ(copy.pixel(last), qRgb(9, 8, 7)) << size.width();
        image = QImage();
        EXPECT_EQ(copy.pixel(last), qRgb(9, 8, 7)) << size.width();
    }
    EXPECT_TRUE(NewScreenImage(QSize(0, 10)).isNull());
}

TEST(Capture, MonitorsInDevicePixels)
{
    const QList<QRect> monitors = GetMonitorDeviceRects();
    ASSERT_EQ(monitors.size(), 3);
    EXPECT_TRUE(monitors.contains(QRect(0, 0, 1920, 1080)));
    EXPECT_TRUE(monitors.contains(QRect(-1920, 0, 1920, 1080)));
    EXPECT_TRUE(monitors.contains(QRect(1920, 0, 1280, 720)));
}

TEST(Pointer, SetAndReadInDevicePixelsAtNegativeCoordinates)
{
    for (const QPoint p : {QPoint(-5, 500), QPoint(-1920, 0), QPoint(3199, 719), QPoint(0, 0)}) {
        SetDeviceCursorPos(p);
        QPoint back;
        ASSERT_TRUE(GetDeviceCursorPos(back));
        EXPECT_EQ(back, p);
    }
}

TEST(WindowServices, PlacesAWindowOverADeviceRectangle)
{
    QWidget w;
    SetWindowDeviceGeometry(&w, Desktop);
    EXPECT_EQ(w.geometry(), Desktop);
    w.show();
    SetWindowDeviceGeometry(&w, QRect(-1000, 20, 300, 200));
    EXPECT_EQ(w.geometry(), QRect(-1000, 20, 300, 200));
}

TEST(WindowServices, UnmappedOnlyOnceHidden)
{
    QWidget w;
    w.show();
    EXPECT_FALSE(WaitUntilUnmapped(&w, 0));
    w.hide();
    EXPECT_TRUE(WaitUntilUnmapped(&w, 1000));
    EXPECT_TRUE(WaitUntilUnmapped(nullptr, 0));
    // Neither call may touch a window that is not a top-level one, nor fail without X11.
    SetTransitionsDisabled(&w, true);
    SetTransitionsDisabled(nullptr, false);
    BroadcastPaint();
    BroadcastPaint(&w);
}
} // namespace
