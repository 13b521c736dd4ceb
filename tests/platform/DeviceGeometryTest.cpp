// Device-pixel geometry of the screens: where Qt's device-independent positions land in device
// pixels and back, for scale factors 1, 1.25, 1.5, 1.75 and 2 and screens at negative origins.
#include <gtest/gtest.h>

#include "platform/Desktop.h"

namespace {
// Two monitors of 1920 x 1080 device pixels, the left one at -1920, both scaled by F.
QList<TScreenScale> SideBySide(double F)
{
    const int w = int(1920 / F), h = int(1080 / F);
    return {TScreenScale{QRect(0, 0, w, h), F}, TScreenScale{QRect(-1920, 0, w, h), F}};
}

TEST(DeviceGeometry, ScreenDeviceRectKeepsTheOriginAndScalesTheSize)
{
    EXPECT_EQ(ScreenDeviceRect({QRect(0, 0, 960, 540), 2}), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(ScreenDeviceRect({QRect(-1920, 0, 1280, 720), 1.5}), QRect(-1920, 0, 1920, 1080));
    EXPECT_EQ(ScreenDeviceRect({QRect(1920, 100, 1280, 720), 1}), QRect(1920, 100, 1280, 720));
}

TEST(DeviceGeometry, DesktopIsTheBoundingRectangleOfTheDeviceRectangles)
{
    EXPECT_EQ(DesktopDeviceRect(SideBySide(2)), QRect(-1920, 0, 3840, 1080));
    EXPECT_EQ(DesktopDeviceRect(SideBySide(1.5)), QRect(-1920, 0, 3840, 1080));
    // Different heights: the strip below the shorter monitor belongs to the desktop.
    EXPECT_EQ(DesktopDeviceRect({{QRect(0, 0, 1920, 1080), 1}, {QRect(1920, 0, 1280, 720), 1}}),
              QRect(0, 0, 3200, 1080));
    EXPECT_TRUE(DesktopDeviceRect({}).isEmpty());
}

class DeviceRoundTripTest : public ::testing::TestWithParam<double> {};

// Qt reports the device pixel n as o + (n - o) / F; every such value must come back as n, on
// both monitors, although the division and multiplication do not always give n exactly.
TEST_P(DeviceRoundTripTest, EveryDevicePixelComesBackFromItsDeviceIndependentPosition)
{
    const double f = GetParam();
    const QList<TScreenScale> screens = SideBySide(f);
    int failures = 0;
    for (int n = -1920; n < 1920; ++n) {
        const int o = n < 0 ? -1920 : 0;
        const QPointF logical(o + (n - o) / f, (n + 1920) % 1080 / f);
        const QPoint back = LogicalToDevice(screens, logical);
        if (back != QPoint(n, (n + 1920) % 1080) && ++failures < 5)
            ADD_FAILURE() << "device " << n << " came back as " << back.x() << "," << back.y();
        const QPointF there = DeviceToLogical(screens, QPoint(n, 7));
        if (LogicalToDevice(screens, there) != QPoint(n, 7) && ++failures < 5)
            ADD_FAILURE() << "device " << n << " does not survive DeviceToLogical";
    }
    EXPECT_EQ(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, DeviceRoundTripTest, ::testing::Values(1.0, 1.25, 1.5, 1.75, 2.0));

TEST(DeviceGeometry, AFractionalDevicePositionLiesInThePixelThatHoldsIt)
{
    const QList<TScreenScale> screens = SideBySide(1.5);
    // Device 1001.7 (a tablet, say) is inside pixel 1001, not 1002.
    EXPECT_EQ(LogicalToDevice(screens, QPointF(1001.7 / 1.5, 0)), QPoint(1001, 0));
    // On the left monitor, measured from its own origin.
    EXPECT_EQ(LogicalToDevice(screens, QPointF(-1920 + 919.5 / 1.5, 3)), QPoint(-1001, 4));
    EXPECT_EQ(LogicalToDevice(screens, QPointF(-0.2, 0)), QPoint(-1, 0));
}

TEST(DeviceGeometry, PointsBetweenScreensUseTheNearestScreen)
{
    // Device-independent space has a gap between the scaled monitors at scale 2:
    // the left one covers -1920 .. -960, the primary 0 .. 960.
    const QList<TScreenScale> screens = SideBySide(2);
    EXPECT_EQ(ScreenIndexAtLogical(screens, QPointF(-100, 10)), 0);
    EXPECT_EQ(ScreenIndexAtLogical(screens, QPointF(-900, 10)), 1);
    EXPECT_EQ(ScreenIndexAtLogical(screens, QPointF(-960, 10)), 1);
    EXPECT_EQ(ScreenIndexAtLogical({}, QPointF(0, 0)), -1);
    EXPECT_EQ(LogicalToDevice({}, QPointF(12.5, -3.5)), QPoint(12, -4));
}

TEST(DeviceGeometry, WindowGeometryForADeviceRectangle)
{
    EXPECT_EQ(DeviceToLogicalRect(SideBySide(2), QRect(-1920, 0, 3840, 1080)), QRect(-1920, 0, 1920, 540));
    EXPECT_EQ(DeviceToLogicalRect(SideBySide(1.5), QRect(-1920, 0, 3840, 1080)), QRect(-1920, 0, 2560, 720));
    // A size that does not divide evenly is rounded up, so that the window covers it all.
    EXPECT_EQ(DeviceToLogicalRect({{QRect(0, 0, 911, 512), 1.5}}, QRect(0, 0, 1366, 768)), QRect(0, 0, 911, 512));
    EXPECT_EQ(DeviceToLogicalRect({{QRect(0, 0, 1920, 1080), 1}}, QRect(0, 0, 1920, 1080)), QRect(0, 0, 1920, 1080));
}
} // namespace
