// The pure parts of the platform services: which Qt platform to start, exact monitor rectangles
// under fractional scaling (X11: the server's own rectangles), and the Wayland snapshot's geometry
// (logical monitor rectangles laid onto a picture of its real size; fractional pointer positions
// to the device pixel under them).
#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

#include "platform/PlatformInternal.h"
#include "platform/PlatformServices.h"

namespace {
TEST(PlatformChoice, UserChoiceWinsAndWaylandSessionsGetTheNativePlatform)
{
    struct Case {
        const char *Qpa, *Display, *Session, *Expected;
    };
    const Case cases[] = {
        {"", "", "x11", ""},                  // X11: Qt's default
        {"", "", "", ""},                     // nothing known: Qt's default
        {"", "wayland-0", "", "wayland;xcb"}, // a compositor to talk to
        {"", "", "wayland", "wayland;xcb"},   // the session says so
        {"", "wayland-1", "wayland", "wayland;xcb"},
        {"xcb", "wayland-0", "wayland", "xcb"}, // the user's choice stays
        {"offscreen", "", "", "offscreen"},
        {"wayland", "", "x11", "wayland"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseQtPlatform(c.Qpa, c.Display, c.Session, TBackEnds{true, true}), QByteArray(c.Expected))
            << c.Qpa << " / " << c.Display << " / " << c.Session;
}

// A build with one back end: a Wayland session without the Wayland back end is reached through its
// X server; without the X11 back end Qt gets no X11 fallback. When the session offers only what
// was not built, one line says which back end was built and what the session lacks; a build with
// both never says it (Qt's own message covers a session without a display).
TEST(PlatformChoice, ABuildWithOneBackEndSaysPlainlyWhenTheSessionLacksIt)
{
    const TBackEnds x11Only{true, false}, waylandOnly{false, true}, both{true, true};
    EXPECT_EQ(ChooseQtPlatform("", "wayland-0", "wayland", x11Only), QByteArray("xcb"));
    EXPECT_EQ(ChooseQtPlatform("", "wayland-0", "", waylandOnly), QByteArray("wayland"));
    EXPECT_EQ(ChooseQtPlatform("", "", "x11", waylandOnly), QByteArray(""));
    EXPECT_EQ(ChooseQtPlatform("xcb", "wayland-0", "wayland", waylandOnly), QByteArray("xcb"));

    struct Case {
        const char *Platform, *Display, *WaylandDisplay;
        TBackEnds Built;
        const char* Says; // a part of the line; nullptr: no line
    };
    const Case cases[] = {
        {"xcb", ":0", "wayland-0", x11Only, nullptr},     // Xwayland
        {"xcb", "", "wayland-0", x11Only, "no X server"}, // no Xwayland
        {"", "", "", x11Only, "no X server"},             // no display at all
        {"", ":0", "", x11Only, nullptr},                 // plain X11
        {"wayland", ":0", "wayland-0", x11Only, "asks for Wayland"},
        {"wayland", "", "wayland-0", waylandOnly, nullptr},
        {"", ":0", "", waylandOnly, "no Wayland compositor"}, // an X11 session
        {"xcb", ":0", "", waylandOnly, "asks for X11"},
        {"offscreen", "", "", waylandOnly, nullptr}, // Qt's own platforms need neither
        {"offscreen", "", "", x11Only, nullptr},
        {"", "", "", both, nullptr},
        {"xcb", "", "", both, nullptr},
    };
    for (const Case& c : cases) {
        const QString text = NoBackEndText(c.Platform, c.Display, c.WaylandDisplay, c.Built);
        const QString where = QStringLiteral("%1 / %2 / %3 / x11 %4 wayland %5")
                                  .arg(c.Platform, c.Display, c.WaylandDisplay)
                                  .arg(c.Built.X11)
                                  .arg(c.Built.Wayland);
        if (!c.Says) {
            EXPECT_TRUE(text.isEmpty()) << qPrintable(where) << ": " << qPrintable(text);
            continue;
        }
        EXPECT_TRUE(text.contains(QLatin1String(c.Says))) << qPrintable(where) << ": " << qPrintable(text);
        EXPECT_TRUE(
            text.contains(QLatin1String(c.Built.X11 ? "with the X11 back end only" : "with the Wayland back end only")))
            << qPrintable(where);
        EXPECT_FALSE(text.contains(QLatin1Char('\n'))) << qPrintable(where);
    }
}

// The request for no OpenGL buffer integration is the program's own: a choice of the user's stays,
// and programs started later (a browser for the help, say) never inherit the request.
TEST(RasterOnly, LeavesTheUsersChoiceAndNothingBehind)
{
    const char* name = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";
    qunsetenv(name);
    PreferRasterOnly();
    EXPECT_EQ(qgetenv(name), QByteArray("none"));
    SettleRasterOnly();
    EXPECT_FALSE(qEnvironmentVariableIsSet(name));

    qputenv(name, "wayland-egl");
    PreferRasterOnly();
    SettleRasterOnly();
    EXPECT_EQ(qgetenv(name), QByteArray("wayland-egl"));
    qunsetenv(name);
}

TEST(PictureScale, TheSimplestScaleThatExplainsThePicture)
{
    struct Case {
        QSize Logical, Image;
        double X, Y;
    };
    const Case cases[] = {
        {{1920, 1080}, {1920, 1080}, 1, 1},
        {{960, 540}, {1920, 1080}, 2, 2},
        // Output scale 1.5 on a 1280 x 800 mode: the logical size is rounded down and the
        // compositor's picture rounds again; neither side alone gives 1.5.
        {{853, 533}, {1280, 799}, 1.5, 1.5},
        {{1706, 533}, {2559, 799}, 1.5, 1.5},
        {{1536, 864}, {1920, 1080}, 1.25, 1.25},
        {{1707, 960}, {2560, 1440}, 1.5, 1.5},
        // A picture that no single scale explains keeps each side's own ratio.
        {{1000, 500}, {1234, 777}, 1.234, 1.554},
    };
    for (const Case& c : cases) {
        const QPointF s = PictureScale(c.Logical, c.Image);
        EXPECT_DOUBLE_EQ(s.x(), c.X) << c.Logical.width() << "x" << c.Logical.height();
        EXPECT_DOUBLE_EQ(s.y(), c.Y) << c.Logical.width() << "x" << c.Logical.height();
    }
}

TEST(MapScreensOntoPicture, MonitorsTileThePictureExactly)
{
    // Two outputs at scale 1.5 side by side, and one at scale 2 left of the origin.
    {
        QRect desktop;
        const QList<TScreenScale> m = MapScreensOntoPicture({{QRect(0, 0, 853, 533), 2}, {QRect(853, 0, 853, 533), 2}},
                                                            QSize(2559, 799), &desktop);
        ASSERT_EQ(m.size(), 2);
        EXPECT_EQ(desktop, QRect(0, 0, 2559, 799));
        EXPECT_EQ(m[0].Device, QRect(0, 0, 1280, 799));
        EXPECT_EQ(m[1].Device, QRect(1280, 0, 1279, 799));
        EXPECT_DOUBLE_EQ(m[1].RatioX, 1.5);
        EXPECT_EQ(DesktopDeviceRect(m), desktop);
    }
    {
        QRect desktop;
        const QList<TScreenScale> m = MapScreensOntoPicture(
            {{QRect(0, 0, 960, 540), 2}, {QRect(-960, 0, 960, 540), 2}, {QRect(960, 0, 640, 360), 2}},
            QSize(5120, 1080), &desktop);
        EXPECT_EQ(desktop, QRect(-1920, 0, 5120, 1080));
        EXPECT_EQ(m[0].Device, QRect(0, 0, 1920, 1080));
        EXPECT_EQ(m[1].Device, QRect(-1920, 0, 1920, 1080));
        EXPECT_EQ(m[2].Device, QRect(1920, 0, 1280, 720));
    }
    // A picture at scale 1 of monitors that Qt scales by 2: the picture's size decides.
    {
        QRect desktop;
        const QList<TScreenScale> m = MapScreensOntoPicture({{QRect(0, 0, 1280, 800), 2}}, QSize(1280, 800), &desktop);
        EXPECT_EQ(m[0].Device, QRect(0, 0, 1280, 800));
        EXPECT_EQ(LogicalToDevice(m, QPointF(1279.5, 799.5)), QPoint(1279, 799));
    }
}

TEST(MapScreensOntoPicture, EachLayoutReadingThatTilesThePictureAndNoOther)
{
    // How compositors and Qt versions report the same monitors: corners in device pixels with
    // sizes in device pixels (Qt 6.4 on a compositor that lays monitors out in device pixels),
    // corners in device pixels with sizes in logical pixels (later Qt there), or everything in
    // logical pixels. Every reading gives the same device rectangles.
    struct Case {
        const char* Name;
        QList<TScreenScale> Screens;
        QSize Image;
        QList<QRect> Device; // empty: the picture cannot be explained
    };
    const Case cases[] = {
        {"device corners and sizes, scale 2", {{QRect(0, 0, 1920, 1080), 2}}, {1920, 1080}, {QRect(0, 0, 1920, 1080)}},
        {"device corners, logical sizes, two at scale 2",
         {{QRect(0, 0, 960, 540), 2}, {QRect(1920, 0, 960, 540), 2}},
         {3840, 1080},
         {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1920, 1080)}},
        {"device corners and sizes, scale 2 beside scale 1",
         {{QRect(0, 0, 1920, 1080), 2}, {QRect(1920, 0, 1280, 1024), 1}},
         {3200, 1080},
         {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)}},
        {"logical, scale 2 beside scale 1, picture at scale 2",
         {{QRect(0, 0, 960, 540), 2}, {QRect(960, 0, 1920, 1080), 1}},
         {5760, 2160},
         {QRect(0, 0, 1920, 1080), QRect(1920, 0, 3840, 2160)}},
        {"a picture of another size",
         {{QRect(0, 0, 1920, 1080), 1}, {QRect(1920, 0, 1920, 1080), 1}},
         {3000, 1080},
         {}},
        {"a picture of one monitor alone",
         {{QRect(0, 0, 1920, 1080), 1}, {QRect(1920, 0, 1920, 1080), 1}},
         {1920, 1080},
         {}},
        {"overlapping monitors", {{QRect(0, 0, 1920, 1080), 1}, {QRect(960, 0, 1920, 1080), 1}}, {2880, 1080}, {}},
    };
    for (const Case& c : cases) {
        QRect desktop;
        const QList<TScreenScale> m = MapScreensOntoPicture(c.Screens, c.Image, &desktop);
        ASSERT_EQ(m.size(), c.Device.size()) << c.Name;
        for (qsizetype i = 0; i < m.size(); ++i)
            EXPECT_EQ(m[i].Device, c.Device[i]) << c.Name << " #" << i;
        if (c.Device.isEmpty())
            EXPECT_TRUE(desktop.isEmpty()) << c.Name;
        else
            EXPECT_EQ(desktop.size(), c.Image) << c.Name;
    }
}

TEST(MapScreensOntoPicture, FractionalPointerPositionsLandOnTheDevicePixelUnderThem)
{
    const QList<TScreenScale> m =
        MapScreensOntoPicture({{QRect(0, 0, 853, 533), 2}, {QRect(853, 0, 853, 533), 2}}, QSize(2559, 799), nullptr);
    struct Case {
        QPointF Logical;
        QPoint Device;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}},
        {{100.34, 50.67}, {150, 76}},
        {{100.0 + 2.0 / 3, 0.66}, {151, 0}}, // 151.0 after the multiplication, a hair below it before
        {{852.99609375, 10}, {1279, 15}},    // the last 1/256 of a logical pixel on the left output
        {{853, 10}, {1280, 15}},             // the right output starts on its own first pixel
        {{853.5, 532.99}, {1280, 798}},      // the picture is one row short of 533 x 1.5
        {{1705.99, 532.99}, {2558, 798}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogicalToDevice(m, c.Logical), c.Device) << c.Logical.x() << "," << c.Logical.y();
}

TEST(RandRRectangles, ExactMonitorRectanglesReplaceTheRoundedProduct)
{
    // 1366 x 768 at Qt scale 1.5: Qt reports 911 x 512 (910.67 rounded), whose product is 1367.
    const TScreenScale rounded{QRect(0, 0, 911, 512), 1.5};
    EXPECT_EQ(ScreenDeviceRect(rounded), QRect(0, 0, 1367, 768));
    const TScreenScale alone{QRect(0, 0, 911, 512), 1.5, QRect(0, 0, 1366, 768)};
    EXPECT_EQ(ScreenDeviceRect(alone), QRect(0, 0, 1366, 768));
    EXPECT_EQ(DesktopDeviceRect({alone}), QRect(0, 0, 1366, 768));
    // The last logical fraction stays on the monitor; positions still scale by 1.5.
    EXPECT_EQ(LogicalToDevice({alone}, QPointF(910.9, 511.9)), QPoint(1365, 767));
    EXPECT_EQ(LogicalToDevice({alone}, QPointF(1365 / 1.5, 0)), QPoint(1365, 0));

    // Two side by side: Qt keeps each corner, so the right one starts at 1366 also logically.
    const QList<TScreenScale> two{alone, {QRect(1366, 0, 911, 512), 1.5, QRect(1366, 0, 1366, 768)}};
    EXPECT_EQ(DesktopDeviceRect(two), QRect(0, 0, 2732, 768));
    EXPECT_EQ(LogicalToDevice(two, QPointF(1366 + 0.4, 3)), QPoint(1366, 4));
    EXPECT_EQ(LogicalToDevice(two, QPointF(1366 + 910.9, 3)), QPoint(2731, 4));
    EXPECT_EQ(DeviceToLogical(two, QPoint(1369, 3)), QPointF(1368, 2));
}

// The X server's monitors handed to the geometry: each screen takes the monitor at its corner
// whose size its geometry times its ratio explains (to within the rounding), in whatever order the
// server lists them; a monitor elsewhere or of another size is no screen's.
TEST(RandRRectangles, MonitorsHandedInAreMatchedByCornerAndSize)
{
    struct Case {
        const char* Name;
        QList<TScreenScale> Screens;
        QList<QRect> Monitors;
        QList<QRect> Device; // expected Device of each screen (empty: none matched)
    };
    const Case cases[] = {
        {"1366 x 768 at 1.5 (Qt: 911 x 512)",
         {{QRect(0, 0, 911, 512), 1.5}},
         {QRect(0, 0, 1366, 768)},
         {QRect(0, 0, 1366, 768)}},
        {"two heights, listed in the other order",
         {{QRect(0, 0, 1920, 1080), 1}, {QRect(1920, 0, 1280, 720), 1}},
         {QRect(1920, 0, 1280, 720), QRect(0, 0, 1920, 1080)},
         {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 720)}},
        {"left of the origin",
         {{QRect(-1366, 0, 911, 512), 1.5}},
         {QRect(-1366, 0, 1366, 768)},
         {QRect(-1366, 0, 1366, 768)}},
        {"another corner", {{QRect(0, 0, 1920, 1080), 1}}, {QRect(10, 0, 1920, 1080)}, {QRect()}},
        {"another size", {{QRect(0, 0, 1920, 1080), 1}}, {QRect(0, 0, 1280, 720)}, {QRect()}},
        {"no monitors (no RandR)", {{QRect(0, 0, 911, 512), 1.5}}, {}, {QRect()}},
    };
    for (const Case& c : cases) {
        const QList<TScreenScale> m = MatchMonitors(c.Screens, c.Monitors);
        ASSERT_EQ(m.size(), c.Screens.size()) << c.Name;
        for (qsizetype i = 0; i < m.size(); ++i) {
            EXPECT_EQ(m[i].Device, c.Device[i]) << c.Name << " #" << i;
            EXPECT_EQ(m[i].Geometry, c.Screens[i].Geometry) << c.Name << " #" << i;
        }
    }
}

// Every output transform undone: the compositor copies the output's buffer, which holds the
// upright picture mirrored (flipped transforms) and then turned counter-clockwise (the wl_output
// protocol's definition of each transform). The buffers below were worked out by hand from that
// definition for the upright picture ABC / DEF; UprightFrame must give ABC / DEF back from each.
TEST(UprightFrame, EveryOutputTransformIsUndone)
{
    const QRgb colours[] = {qRgb(10, 0, 0), qRgb(20, 0, 0), qRgb(30, 0, 0),
                            qRgb(40, 0, 0), qRgb(50, 0, 0), qRgb(60, 0, 0)}; // A..F
    auto image = [&](const QStringList& Rows) {
        QImage i(int(Rows.front().size()), int(Rows.size()), QImage::Format_RGB32);
        for (int y = 0; y < i.height(); ++y)
            for (int x = 0; x < i.width(); ++x)
                i.setPixel(x, y, colours[Rows[y][x].unicode() - 'A']);
        return i;
    };
    const QImage upright = image({"ABC", "DEF"});
    struct Case {
        const char* Name;
        int Transform;
        QStringList Buffer;
    };
    const Case cases[] = {
        {"normal", 0, {"ABC", "DEF"}},      {"90", 1, {"CF", "BE", "AD"}},
        {"180", 2, {"FED", "CBA"}},         {"270", 3, {"DA", "EB", "FC"}},
        {"flipped", 4, {"CBA", "FED"}},     {"flipped-90", 5, {"AD", "BE", "CF"}},
        {"flipped-180", 6, {"DEF", "ABC"}}, {"flipped-270", 7, {"FC", "EB", "DA"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UprightFrame(image(c.Buffer), c.Transform, false), upright) << c.Name;
        // A frame copied bottom up (the y-invert flag) has its rows reversed before the transform.
        QStringList bottomUp = c.Buffer;
        std::reverse(bottomUp.begin(), bottomUp.end());
        EXPECT_EQ(UprightFrame(image(bottomUp), c.Transform, true), upright) << c.Name << " y-inverted";
    }
}

// A compositor's description of a frame is outside input: it is allocated only when it is a
// picture at all (sides 1..32768, a stride that holds a row with at most 4 KB padding, 1 GB in
// all). Before, a stride of 4 GB with 32768 rows asked for 128 TB.
TEST(FrameLayout, OnlyFramesThatArePicturesAreAllocated)
{
    struct Case {
        std::uint64_t Width, Height, Stride, Bytes;
        bool Ok;
    };
    const Case cases[] = {
        {1920, 1080, 7680, 4, true},         {3840, 2160, 15360, 4, true},
        {1366, 768, 5504, 4, true}, // rows padded to 64 bytes
        {1920, 1080, 7680 + 4096, 4, true},  {1920, 1080, 7680 + 4097, 4, false},
        {1920, 1080, 7679, 4, false},        {0, 1080, 0, 4, false},
        {1920, 0, 7680, 4, false},           {32769, 10, 131076, 4, false},
        {1920, 1080, 4294967295u, 4, false}, {16384, 16384, 65536, 4, true}, // exactly 1 GB
        {16384, 16385, 65536, 4, false},     {1920, 1080, 15360, 8, true},   // 16 bits a channel
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameLayoutAcceptable(c.Width, c.Height, c.Stride, c.Bytes), c.Ok)
            << c.Width << " x " << c.Height << " stride " << c.Stride;
}

// The direct routes' pictures, one per monitor at its own device resolution, laid into one: with
// a scale-1 monitor left of a scale-2 one, each keeps its own pixels, and fractional pointer
// positions on either land on the device pixel under them in that monitor's own picture.
TEST(ComposeScreens, EveryMonitorKeepsItsOwnDevicePixels)
{
    auto picture = [](QSize Size, int Tag) {
        QImage image(Size, QImage::Format_RGB32);
        for (int y = 0; y < Size.height(); ++y)
            for (int x = 0; x < Size.width(); ++x)
                image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, Tag));
        return image;
    };
    // Logical: 100 x 50 at scale 1, then 50 x 25 at scale 2 (100 x 50 device pixels) to its right.
    QList<TScreenScale> screens = {{QRect(0, 0, 100, 50), 1, QRect(), 0, 0}, {QRect(100, 0, 50, 25), 2, QRect(), 0, 0}};
    const QList<QImage> images = {picture(QSize(100, 50), 1), picture(QSize(100, 50), 2)};
    TDesktopShot shot;
    ComposeScreens(screens, images, shot);
    ASSERT_FALSE(shot.Image.isNull());
    ASSERT_EQ(shot.Screens.size(), 2);
    // Laid out at the highest scale: the second monitor starts at 2 x 100, nothing overlaps.
    EXPECT_EQ(shot.Screens[0].Device, QRect(0, 0, 100, 50));
    EXPECT_EQ(shot.Screens[1].Device, QRect(200, 0, 100, 50));
    EXPECT_EQ(shot.Desktop, QRect(0, 0, 300, 50));
    EXPECT_EQ(shot.Image.size(), QSize(300, 50));
    struct Case {
        QPointF Logical;
        QPoint Device; // in the monitor's own picture
        int Tag;
    };
    const Case cases[] = {
        {{0.5, 0.5}, {0, 0}, 1},        {{99.9, 49.9}, {99, 49}, 1}, {{37.2, 11.7}, {37, 11}, 1},
        {{100.0, 0.0}, {0, 0}, 2},      {{100.5, 0.5}, {1, 1}, 2},   {{125.3, 10.2}, {50, 20}, 2},
        {{149.99, 24.99}, {99, 49}, 2},
    };
    for (const Case& c : cases) {
        const QPoint d = LogicalToDevice(shot.Screens, c.Logical);
        const QPoint inPicture = d - shot.Desktop.topLeft();
        ASSERT_TRUE(shot.Image.rect().contains(inPicture)) << c.Logical.x() << "," << c.Logical.y();
        EXPECT_EQ(shot.Image.pixel(inPicture), qRgb(c.Device.x(), c.Device.y(), c.Tag))
            << c.Logical.x() << "," << c.Logical.y();
    }
    // Fractional scales above a scale-1 monitor: 1366 x 768 at 1.25 (logical 1093 x 614 as the
    // compositor rounds it) and 2560 x 1440 at 1.75 (logical 1462 x 822). Across and down the
    // ratios differ a little (1366 / 1093 = 1.24977, 768 / 614 = 1.25081); the lower monitor must
    // start right below the upper one's last device row (768, 1440), which stays its own.
    struct Stack {
        QSize Device, Logical;
    };
    for (const Stack& st : {Stack{{1366, 768}, {1093, 614}}, Stack{{2560, 1440}, {1462, 822}}}) {
        QList<TScreenScale> stacked = {{QRect(QPoint(0, 0), st.Logical), 1.25, QRect(), 0, 0},
                                       {QRect(0, st.Logical.height(), 1920, 1080), 1, QRect(), 0, 0}};
        TDesktopShot both;
        ComposeScreens(stacked, {picture(st.Device, 1), picture(QSize(1920, 1080), 2)}, both);
        ASSERT_EQ(both.Screens.size(), 2);
        const int rows = st.Device.height();
        EXPECT_EQ(both.Screens[0].Device, QRect(QPoint(0, 0), st.Device)) << rows;
        EXPECT_EQ(both.Screens[1].Device.top(), rows) << rows;
        EXPECT_FALSE(both.Screens[0].Device.intersects(both.Screens[1].Device)) << rows;
        EXPECT_EQ(both.Image.pixel(5, rows - 1), qRgb(5, (rows - 1) & 0xFF, 1)) << rows;
        EXPECT_EQ(both.Image.pixel(5, rows), qRgb(5, 0, 2)) << rows;
    }

    // A monitor alone keeps its picture, without a copy.
    QList<TScreenScale> one = {{QRect(0, 0, 100, 50), 1, QRect(), 0, 0}};
    TDesktopShot single;
    ComposeScreens(one, {images[0]}, single);
    EXPECT_EQ(single.Image.constBits(), images[0].constBits());
}
} // namespace
