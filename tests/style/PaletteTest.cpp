// The dark palette and the light one the program keeps otherwise (Fusion's): every text role on
// its background reaches WCAG AA for normal text (4.5:1, WCAG 2.x success criterion 1.4.3),
// disabled texts excepted as WCAG excepts inactive controls; a portal accent becomes the
// highlight exactly. The spectrum paints the same pixels under either palette. Which desktops
// style Qt themselves.
#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "about/AboutForm.h"
#include "color/ColorContrast.h"
#include "spectrum/MySpectrum.h"
#include "style/DesktopStyle.h"

namespace {

TColor ToTColor(const QColor& Color)
{
    const QRgb rgb = Color.rgb();
    return TColor(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}

struct TRolePair {
    QPalette::ColorRole Text, Background;
    const char* Name;
};
const TRolePair TextRoles[] = {
    {QPalette::Text, QPalette::Base, "text on base"},
    {QPalette::Text, QPalette::AlternateBase, "text on alternate base"},
    {QPalette::WindowText, QPalette::Window, "window text on window"},
    {QPalette::ButtonText, QPalette::Button, "button text on button"},
    {QPalette::HighlightedText, QPalette::Highlight, "highlighted text on highlight"},
    {QPalette::ToolTipText, QPalette::ToolTipBase, "tool tip text on tool tip"},
};

void ExpectReadable(const QPalette& Palette, const std::string& Which, bool WithHighlight = true)
{
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const TRolePair& pair : TextRoles) {
            if (!WithHighlight && pair.Text == QPalette::HighlightedText)
                continue;
            const double ratio = ContrastRatio(ToTColor(Palette.color(group, pair.Text)),
                                               ToTColor(Palette.color(group, pair.Background)));
            EXPECT_GE(ratio, 4.5) << Which << ", " << pair.Name << ", group " << int(group) << ": "
                                  << Palette.color(group, pair.Text).name().toStdString() << " on "
                                  << Palette.color(group, pair.Background).name().toStdString();
        }
    }
}

TEST(DarkPalette, EveryTextRoleReachesAAWithAndWithoutAccent)
{
    ExpectReadable(DarkPalette(), "dark");
    // Accents as desktops offer them, including the mid-grey #777777, for which neither black
    // (4.69:1) nor white (4.48:1) has much room, and GNOME's default blue #3584e4 (white 3.77:1,
    // black 5.57:1), worked by hand from the WCAG 2.x formulas with python3.
    for (const QColor accent : {QColor(0x35, 0x84, 0xe4), QColor(0x77, 0x77, 0x77), QColor(0x76, 0x76, 0x76),
                                QColor(Qt::red), QColor(Qt::yellow), QColor(0x1c, 0x71, 0xd8), QColor(0x26, 0xa2, 0x69),
                                QColor(Qt::white), QColor(Qt::black), QColor(0x91, 0x41, 0xac)}) {
        const QPalette p = DarkPalette(accent);
        ExpectReadable(p, "dark with accent " + accent.name().toStdString());
        EXPECT_EQ(p.color(QPalette::Active, QPalette::Highlight), accent) << "the accent is the highlight as given";
    }
    // #777777 against black is 4.69:1, against white 4.48:1: black is the readable one.
    EXPECT_EQ(DarkPalette(QColor(0x77, 0x77, 0x77)).color(QPalette::HighlightedText), QColor(Qt::black));
    EXPECT_EQ(DarkPalette(QColor(0x1c, 0x71, 0xd8)).color(QPalette::HighlightedText), QColor(Qt::white));
}

TEST(DarkPalette, IsDarkAndTheLightPaletteIsReadableToo)
{
    const QPalette dark = DarkPalette();
    EXPECT_LT(RelativeLuminance(ToTColor(dark.color(QPalette::Window))), 0.05);
    EXPECT_LT(RelativeLuminance(ToTColor(dark.color(QPalette::Base))), 0.05);
    // The light palette: Fusion's own, which the program keeps as the desktop gives it. Its
    // selection (white on #308cc6) is 3.69:1, below AA, and is the toolkit's, not changed here;
    // every other text role passes.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_TRUE(fusion);
    ExpectReadable(fusion->standardPalette(), "Fusion light", false);
}

TEST(DesktopStylesQt, KdeOrAChosenPlatformThemeStyleQtThemselves)
{
    struct TCase {
        const char* Desktop;
        const char* Theme;
        bool Styles;
    } cases[] = {
        {"", "", false},
        {"GNOME", "", false},
        {"ubuntu:GNOME", "", false},
        {"KDE", "", true},
        {"kde", "", true},
        {"X-Cinnamon:KDE", "", true},
        {"KDEX", "", false}, // a desktop whose name merely
                             // starts so
        {"GNOME", "gtk3", true},
        {"GNOME", "  ", false},
        {"sway", "qt6ct", true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DesktopStylesQt(c.Desktop, c.Theme), c.Styles) << c.Desktop << " / " << c.Theme;
}

// The spectrum field and bar show exact colours: under the dark palette they paint the very
// pixels they paint under the light one.
TEST(DarkPalette, LeavesTheSpectrumUntinted)
{
    QWidget host;
    host.resize(200, 140);
    auto* field = new TSpectrum(&host);
    field->setGeometry(0, 0, 128, 128);
    auto* bar = new TSpectrumBase(&host);
    bar->setGeometry(140, 0, 20, 128);
    TSpectrumPivot pivot;
    field->SetPivot(&pivot);
    bar->SetPivot(&pivot);
    pivot.Listeners().push_back(bar);
    pivot.Listeners().push_back(field);
    pivot.SetColor(TColorHSV{0.3, 0.7, 0.6});
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const QPalette light = QApplication::palette();
    const QImage fieldLight = field->grab().toImage();
    const QImage barLight = bar->grab().toImage();
    QApplication::setPalette(DarkPalette(QColor(Qt::red)));
    QApplication::processEvents();
    ASSERT_NE(field->palette().color(QPalette::Window), light.color(QPalette::Window)) << "the palette reached it";
    EXPECT_EQ(field->grab().toImage(), fieldLight);
    EXPECT_EQ(bar->grab().toImage(), barLight);
    QApplication::setPalette(light);
}

// The About box's own colours stay readable when the palette turns dark while it exists: the
// header's black on white, the links blue on a light window and the palette's link colour on a
// dark one.
TEST(DarkPalette, KeepsTheAboutBoxReadable)
{
    const QPalette light = QApplication::palette();
    TFormAbout about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    auto ratio = [](QWidget* W, QPalette::ColorRole Text, QWidget* Background) {
        return ContrastRatio(ToTColor(W->palette().color(Text)),
                             ToTColor(Background->palette().color(QPalette::Window)));
    };
    EXPECT_EQ(about.Label_Email->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QApplication::setPalette(DarkPalette());
    QApplication::processEvents();
    for (QWidget* header : {static_cast<QWidget*>(about.Label_Title), static_cast<QWidget*>(about.Label_Version),
                            static_cast<QWidget*>(about.Label_Date)})
        EXPECT_GE(ratio(header, QPalette::WindowText, about.Panel_Header), 4.5) << header->objectName().toStdString();
    for (QWidget* w : {static_cast<QWidget*>(about.Label_Email), static_cast<QWidget*>(about.Label_Website),
                       static_cast<QWidget*>(about.Label_Author2), static_cast<QWidget*>(about.Label_Author)})
        EXPECT_GE(ratio(w, QPalette::WindowText, &about), 4.5) << w->objectName().toStdString();
    QApplication::setPalette(light);
    QApplication::processEvents();
    EXPECT_EQ(about.Label_Email->palette().color(QPalette::WindowText), QColor(0, 0, 255)) << "blue again";
}

} // namespace
