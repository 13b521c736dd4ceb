// The screen-wide cursor table and the three cursor images; the program's compiled-in images.
#include <algorithm>
#include <vector>

#include <QCursor>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include "util/EmbeddedImages.h"
#include "util/MyCursors.h"
#include "util/MyFunctions.h"

namespace {

QImage SlotImage(int Slot) { return ScreenCursor(Slot).pixmap().toImage().convertToFormat(QImage::Format_ARGB32); }

class CursorTable : public ::testing::Test {
protected:
    void SetUp() override { LoadCustomCursors(); }
};

TEST_F(CursorTable, SlotsHoldTheirImagesAndHotSpots)
{
    const struct {
        int Slot;
        QPoint HotSpot;
    } Cases[] = {{crBlendedCrosshair, {7, 7}}, {crRoundSelector, {7, 7}}, {crColorPicker, {1, 15}}};
    for (const auto& Case : Cases) {
        const QCursor Cursor = ScreenCursor(Case.Slot);
        EXPECT_EQ(Cursor.shape(), Qt::BitmapCursor) << Case.Slot;
        EXPECT_EQ(Cursor.hotSpot(), Case.HotSpot) << Case.Slot;
        EXPECT_EQ(Cursor.pixmap().size(), QSize(32, 32)) << Case.Slot;
    }
}

TEST_F(CursorTable, OtherSlotsGiveTheArrow)
{
    for (int Slot : {0, 4, -1, 100})
        EXPECT_EQ(ScreenCursor(Slot).shape(), Qt::ArrowCursor) << Slot;
}

TEST_F(CursorTable, MissingImageLeavesOnlyItsSlotWithTheArrow)
{
    LoadCustomCursors(
        {QStringLiteral("BLENDEDCROSSHAIR"), QStringLiteral("NOSUCHCURSOR"), QStringLiteral("COLORPICKER")});
    EXPECT_EQ(ScreenCursor(crBlendedCrosshair).shape(), Qt::BitmapCursor);
    EXPECT_EQ(ScreenCursor(crRoundSelector).shape(), Qt::ArrowCursor);
    EXPECT_EQ(ScreenCursor(crColorPicker).shape(), Qt::BitmapCursor);
    LoadCustomCursors();
    EXPECT_EQ(ScreenCursor(crRoundSelector).shape(), Qt::BitmapCursor);
}

// The crosshair: four opaque grey arms around an open centre, over a faint black shadow that
// reaches one to two pixels up and left of the arms and three to four down and right.
TEST_F(CursorTable, BlendedCrosshairImage)
{
    const QImage Image = SlotImage(crBlendedCrosshair);
    ASSERT_EQ(Image.size(), QSize(32, 32));
    const int Inward[5] = {25, 90, 145, 188, 225}; // left and top arms, outer end first
    const int Outward[5] = {198, 157, 104, 41, 1}; // right and bottom arms, centre first
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(Image.pixel(1 + k, 7), qRgba(Inward[k], Inward[k], Inward[k], 255)) << "left " << k;
        EXPECT_EQ(Image.pixel(7, 1 + k), qRgba(Inward[k], Inward[k], Inward[k], 255)) << "top " << k;
        EXPECT_EQ(Image.pixel(9 + k, 7), qRgba(Outward[k], Outward[k], Outward[k], 255)) << "right " << k;
        EXPECT_EQ(Image.pixel(7, 9 + k), qRgba(Outward[k], Outward[k], Outward[k], 255)) << "bottom " << k;
    }
    for (QPoint Open : {QPoint(7, 7), QPoint(6, 7), QPoint(8, 7), QPoint(7, 6), QPoint(7, 8)})
        EXPECT_LE(qAlpha(Image.pixel(Open)), 2) << Open.x() << "," << Open.y();

    std::vector<QPoint> Arms;
    for (int k = 0; k < 5; ++k)
        Arms.insert(Arms.end(), {QPoint(1 + k, 7), QPoint(9 + k, 7), QPoint(7, 1 + k), QPoint(7, 9 + k)});
    auto IsArm = [&](int x, int y) { return std::find(Arms.begin(), Arms.end(), QPoint(x, y)) != Arms.end(); };
    // Whether (x, y) lies within two pixels above or left, or four below or right, of an arm.
    auto NearArm = [&](int x, int y) {
        return std::any_of(Arms.begin(), Arms.end(), [&](QPoint a) {
            return x >= a.x() - 2 && x <= a.x() + 4 && y >= a.y() - 2 && y <= a.y() + 4;
        });
    };
    int Shadow = 0, MaxRight = 0, MaxDown = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool Centre = std::abs(x - 7) + std::abs(y - 7) <= 1;
            const QRgb Pixel = Image.pixel(x, y);
            if (IsArm(x, y) || Centre || qAlpha(Pixel) == 0)
                continue;
            ++Shadow;
            EXPECT_EQ(qRed(Pixel) | qGreen(Pixel) | qBlue(Pixel), 0) << "shadow is black at " << x << "," << y;
            EXPECT_LE(qAlpha(Pixel), 19) << x << "," << y;
            EXPECT_TRUE(NearArm(x, y)) << "shadow too far out at " << x << "," << y;
            MaxRight = std::max(MaxRight, x);
            MaxDown = std::max(MaxDown, y);
        }
    EXPECT_GT(Shadow, 40);
    EXPECT_GE(MaxRight, 13 + 3);
    EXPECT_LE(MaxRight, 13 + 4);
    EXPECT_GE(MaxDown, 13 + 3);
    EXPECT_LE(MaxDown, 13 + 4);
    // The shadow reaches the pixel just left of the vertical arm but not three pixels left of it.
    EXPECT_GT(qAlpha(Image.pixel(6, 3)), 0);
    EXPECT_EQ(qAlpha(Image.pixel(4, 3)), 0);
    EXPECT_GT(qAlpha(Image.pixel(3, 6)), 0);
    EXPECT_EQ(qAlpha(Image.pixel(3, 4)), 0);
}

// The monochrome cursors: every pixel is transparent, opaque black or opaque white.
void ExpectMonochrome(const QImage& Image, int& Black, int& White, QRect& Extent)
{
    Black = White = 0;
    Extent = QRect();
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x) {
            const QRgb Pixel = Image.pixel(x, y);
            if (qAlpha(Pixel) == 0)
                continue;
            ASSERT_EQ(qAlpha(Pixel), 255) << x << "," << y;
            ASSERT_TRUE(Pixel == qRgba(0, 0, 0, 255) || Pixel == qRgba(255, 255, 255, 255)) << x << "," << y;
            (qRed(Pixel) ? White : Black)++;
            Extent |= QRect(x, y, 1, 1);
        }
}

TEST_F(CursorTable, RoundSelectorImage)
{
    const QImage Image = SlotImage(crRoundSelector);
    int Black, White;
    QRect Extent;
    ExpectMonochrome(Image, Black, White, Extent);
    EXPECT_EQ(Extent, QRect(0, 0, 15, 15));
    // Along the middle row and column: black outline, white just inside, transparent centre.
    for (auto [Outer, Inner] : {std::pair{QPoint(0, 7), QPoint(1, 7)}, std::pair{QPoint(14, 7), QPoint(13, 7)},
                                std::pair{QPoint(7, 0), QPoint(7, 1)}, std::pair{QPoint(7, 14), QPoint(7, 13)}}) {
        EXPECT_EQ(Image.pixel(Outer), qRgba(0, 0, 0, 255));
        EXPECT_EQ(Image.pixel(Inner), qRgba(255, 255, 255, 255));
    }
    for (QPoint Inside : {QPoint(7, 7), QPoint(2, 7), QPoint(7, 12), QPoint(4, 4)})
        EXPECT_EQ(qAlpha(Image.pixel(Inside)), 0);
    EXPECT_EQ(qAlpha(Image.pixel(0, 0)), 0);
}

TEST_F(CursorTable, ColorPickerImage)
{
    const QImage Image = SlotImage(crColorPicker);
    int Black, White;
    QRect Extent;
    ExpectMonochrome(Image, Black, White, Extent);
    EXPECT_EQ(Image.pixel(1, 15), qRgba(0, 0, 0, 255)) << "the tip on the hot spot";
    EXPECT_EQ(Extent.left(), 1);
    EXPECT_EQ(Extent.bottom(), 15);
    EXPECT_EQ(Extent.top(), 0);
    EXPECT_LE(Extent.right(), 16);
    // The bulb at the top right is filled.
    for (QPoint Bulb : {QPoint(13, 2), QPoint(12, 1), QPoint(14, 3)})
        EXPECT_EQ(Image.pixel(Bulb), qRgba(0, 0, 0, 255));
    // The tube has a white core between its black outlines.
    EXPECT_GT(White, 10);
    EXPECT_EQ(Image.pixel(5, 11), qRgba(255, 255, 255, 255));
}

// Every image the build compiled in has exactly the pixels of its PNG file, and the icons of the
// main window find their double-size sibling.
TEST(ProgramImages, EachIsItsPngFile)
{
    const std::pair<const char*, const char*> Images[] = {
        {"cursors/BLENDEDCROSSHAIR", "cursors/blendedcrosshair.png"},
        {"cursors/ROUNDSELECTOR", "cursors/roundselector.png"},
        {"cursors/COLORPICKER", "cursors/colorpicker.png"},
        {"icons/pick", "icons/pick.png"},
        {"icons/pick@2x", "icons/pick@2x.png"},
        {"icons/dialog", "icons/dialog.png"},
        {"icons/dialog@2x", "icons/dialog@2x.png"},
        {"icons/settings", "icons/settings.png"},
        {"icons/settings@2x", "icons/settings@2x.png"},
        {"icons/help", "icons/help.png"},
        {"icons/help@2x", "icons/help@2x.png"},
        {"icons/tintora", "icons/tintora.png"},
        {"icons/logo", "icons/logo.png"},
        {"icons/logo@2x", "icons/logo@2x.png"},
    };
    EXPECT_EQ(EmbeddedImageCount, std::size(Images));
    for (const auto& [Name, File] : Images) {
        const QImage Png = QImage(QStringLiteral(TINTORA_RESOURCES "/") + QLatin1String(File))
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(Png.isNull()) << File;
        EXPECT_EQ(LoadResourceImage(QLatin1String(Name)), Png) << Name;
    }
    EXPECT_TRUE(LoadResourceImage(QStringLiteral("icons/none")).isNull());
    EXPECT_TRUE(LoadResourceImage(QStringLiteral("icons/pick.png")).isNull());

    const QIcon Icon = LoadResourceIcon(QStringLiteral("icons/pick"));
    const auto IconImage = [&](qreal Ratio) {
        return Icon.pixmap(QSize(16, 16), Ratio).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    EXPECT_EQ(IconImage(1.0), LoadResourceImage(QStringLiteral("icons/pick")));
    QImage Large = IconImage(2.0);
    Large.setDevicePixelRatio(1.0);
    EXPECT_EQ(Large, LoadResourceImage(QStringLiteral("icons/pick@2x")));
    EXPECT_TRUE(LoadResourceIcon(QStringLiteral("icons/none")).isNull());
}

} // namespace
