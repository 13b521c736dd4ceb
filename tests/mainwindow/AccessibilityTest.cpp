// What assistive technology sees of the main window: the names of its controls, the contrast of
// the two swatches in their tool tips and descriptions, the swatches' press action, and the
// spectrum controls as sliders whose values follow the colour and can be set. (Whether value
// changes reach a listener is seen over AT-SPI in the end-to-end test.)
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSet>

#include "MainFormFixture.h"

namespace {

QAccessibleInterface* Accessible(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(iface, nullptr);
    return iface;
}

QString Name(QObject* object) { return Accessible(object)->text(QAccessible::Name); }

// The two axes of the spectrum field: across, then down.
QAccessibleInterface* FieldAxis(TFormMain* form, int axis) { return Accessible(form->Spectrum)->child(axis); }

double Value(QAccessibleInterface* iface)
{
    QAccessibleValueInterface* value = iface->valueInterface();
    EXPECT_NE(value, nullptr) << iface->text(QAccessible::Name).toStdString();
    return value ? value->currentValue().toDouble() : -1;
}

void SetValue(QAccessibleInterface* iface, double v) { iface->valueInterface()->setCurrentValue(v); }

const QString kDash = QString(QChar(0x2014));

} // namespace

TEST_F(MainFormTest, EveryControlHasItsOwnName)
{
    Create();
    const std::pair<const char*, const char*> expected[] = {
        {"Edit_RGB_R", "RGB red"},
        {"Edit_RGB_G", "RGB green"},
        {"Edit_RGB_B", "RGB blue"},
        {"Edit_HLS_H", "HLS hue"},
        {"Edit_HLS_L", "HLS lightness"},
        {"Edit_HLS_S", "HLS saturation"},
        {"Edit_HSV_H", "HSV hue"},
        {"Edit_HSV_S", "HSV saturation"},
        {"Edit_HSV_V", "HSV value"},
        {"Edit_CMYK_C", "CMYK cyan"},
        {"Edit_CMYK_M", "CMYK magenta"},
        {"Edit_CMYK_Y", "CMYK yellow"},
        {"Edit_CMYK_K", "CMYK black"},
        {"Edit_WebHex", "HTML"},
        {"Edit_Hex", "Hex"},
        {"Edit_CSS", "R,G,B"},
        {"RB_Base_H", "Base hue"},
        {"RB_Base_S", "Base saturation"},
        {"RB_Base_V", "Base value"},
        {"BB_ColorScreen", "Pick from Screen"},
        {"BB_ColorDialog", "Pick from Dialog"},
        {"BB_Settings", "Settings"},
        {"BB_About", "Help"},
        {"CB_HideOnPick", "Hide this window when picking color from screen"},
        {"CB_ColorToClipboard", "Automatically place selected color into clipboard"},
        {"Panel_ColorA", "Color A"},
        {"Panel_ColorB", "Color B"},
    };
    for (const auto& [object, name] : expected) {
        auto* w = Form->findChild<QWidget*>(QLatin1String(object));
        ASSERT_NE(w, nullptr) << object;
        EXPECT_EQ(Name(w), QLatin1String(name)) << object;
    }

    // Nothing that can be typed into or pressed is left without a name, and no two share one.
    QList<QWidget*> controls;
    for (QLineEdit* e : Form->findChildren<QLineEdit*>())
        controls << e;
    for (QAbstractButton* b : Form->findChildren<QAbstractButton*>())
        controls << b;
    controls << Form->Panel_ColorA << Form->Panel_ColorB;
    QSet<QString> seen;
    for (QWidget* w : controls) {
        const QString name = Name(w);
        EXPECT_FALSE(name.isEmpty()) << w->objectName().toStdString();
        EXPECT_FALSE(seen.contains(name)) << name.toStdString();
        seen.insert(name);
    }
    EXPECT_EQ(seen.size(), 27);
}

TEST_F(MainFormTest, SwatchesShowTheContrastOfColoursAAndB)
{
    CreateShown();
    const QRect before = Form->Panel_Colors->geometry();
    // The tool tips give the contrast; each description starts with the swatch's colour and its
    // name, whether it is the active one, then the contrast; the active swatch alone is checked.
    // The names: the CSS keywords, and for #777777 the nearest name of the xkcd survey list by
    // Euclidean distance in OKLab (Ottosson's published matrices, worked in python3 by hand:
    // "medium grey", #7D7F7C).
    const auto expectContrast = [this](const char* a, const char* b, const QString& text) {
        for (TMainPanel* swatch : {Form->Panel_ColorA, Form->Panel_ColorB}) {
            const bool isA = swatch == Form->Panel_ColorA;
            const bool active = isA == Form->UsingColorA;
            const QString want = QString::fromUtf8(isA ? a : b) +
                                 (active ? ", the active swatch. " : ", not the active swatch. ") + text;
            EXPECT_EQ(swatch->toolTip(), text) << swatch->objectName().toStdString();
            EXPECT_EQ(Accessible(swatch)->text(QAccessible::Description), want);
            EXPECT_TRUE(Accessible(swatch)->state().checkable);
            EXPECT_EQ(Accessible(swatch)->state().checked, active) << swatch->objectName().toStdString();
        }
    };
    expectContrast("#FFFFFF, white", "#FFFFFF, white",
                   "Contrast A:B 1.00:1 " + kDash + " fails AA"); // both white at start

    CommitRGB(0x77, 0x77, 0x77); // A changes
    expectContrast("#777777, \u2248 medium grey", "#FFFFFF, white", "Contrast A:B 4.48:1 " + kDash + " AA large text");

    QTest::mousePress(Form->Panel_ColorB, Qt::LeftButton); // B active, still white
    expectContrast("#777777, \u2248 medium grey", "#FFFFFF, white", "Contrast A:B 4.48:1 " + kDash + " AA large text");
    CommitRGB(0, 0, 0); // B changes
    expectContrast("#777777, \u2248 medium grey", "#000000, black",
                   "Contrast A:B 4.69:1 " + kDash + " AA, AAA large text");
    QTest::mousePress(Form->Panel_ColorA, Qt::LeftButton);
    expectContrast("#777777, \u2248 medium grey", "#000000, black",
                   "Contrast A:B 4.69:1 " + kDash + " AA, AAA large text");
    CommitRGB(255, 255, 255);
    expectContrast("#FFFFFF, white", "#000000, black", "Contrast A:B 21.00:1 " + kDash + " AAA");
    EXPECT_EQ(Form->Panel_Colors->geometry(), before);
}

TEST_F(MainFormTest, SwatchIsAButtonWhosePressMakesItActive)
{
    Create();
    QAccessibleInterface* b = Accessible(Form->Panel_ColorB);
    EXPECT_EQ(b->role(), QAccessible::Button);
    ASSERT_NE(b->actionInterface(), nullptr);
    EXPECT_EQ(b->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    CommitRGB(0x12, 0x34, 0x56);
    EXPECT_EQ(Accessible(Form->Panel_ColorA)->text(QAccessible::Value), "#123456");
    b->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(Form->UsingColorA);
    EXPECT_EQ(Field("Edit_WebHex")->text(), "#FFFFFF"); // B's colour selected
    CommitRGB(1, 2, 3);
    EXPECT_EQ(b->text(QAccessible::Value), "#010203");
    EXPECT_EQ(SwatchA(), 0x563412u);
}

// The sliders of the spectrum controls for each base: names and values in the units of the
// fields, for the colour 18, 52, 86 (hue 210, saturation 79.07 %, value 33.73 %).
TEST_F(MainFormTest, SpectrumSlidersFollowTheColourAndTheBase)
{
    Create();
    CommitRGB(18, 52, 86);
    const double hue = 210, sat = 100.0 * 68 / 86, val = 100.0 * 86 / 255;
    const struct {
        QRadioButton* Button;
        const char* Bar;
        double BarValue, BarMax;
        const char* Across;
        double AcrossValue;
        const char* Down;
        double DownValue;
    } cases[] = {
        {Form->RB_Base_S, "Base bar saturation", sat, 100, "Spectrum field hue", hue, "Spectrum field value", val},
        {Form->RB_Base_V, "Base bar value", val, 100, "Spectrum field hue", hue, "Spectrum field saturation", sat},
        {Form->RB_Base_H, "Base bar hue", hue, 360, "Spectrum field saturation", sat, "Spectrum field value", val},
    };
    for (const auto& c : cases) {
        c.Button->click();
        QAccessibleInterface* bar = Accessible(Form->SpectrumBase);
        EXPECT_EQ(bar->role(), QAccessible::Slider);
        EXPECT_EQ(bar->text(QAccessible::Name), c.Bar);
        EXPECT_NEAR(Value(bar), c.BarValue, 1e-9) << c.Bar;
        EXPECT_EQ(bar->valueInterface()->maximumValue().toDouble(), c.BarMax);
        EXPECT_EQ(bar->text(QAccessible::Value),
                  QString::number(std::lround(c.BarValue)) + (c.BarMax == 360 ? QString(QChar(0x00B0)) : QString("%")));

        ASSERT_EQ(Accessible(Form->Spectrum)->childCount(), 2);
        QAccessibleInterface* across = FieldAxis(Form.get(), 0);
        QAccessibleInterface* down = FieldAxis(Form.get(), 1);
        EXPECT_EQ(across->role(), QAccessible::Slider);
        EXPECT_EQ(across->parent()->object(), Form->Spectrum);
        EXPECT_EQ(across->text(QAccessible::Name), c.Across);
        EXPECT_NEAR(Value(across), c.AcrossValue, 1e-9) << c.Across;
        EXPECT_EQ(down->text(QAccessible::Name), c.Down);
        EXPECT_NEAR(Value(down), c.DownValue, 1e-9) << c.Down;
    }
}

TEST_F(MainFormTest, SettingASliderValueSelectsTheColour)
{
    Create();
    CommitRGB(18, 52, 86);
    SetValue(Accessible(Form->SpectrumBase), 120); // hue bar
    EXPECT_EQ(Field("Edit_HSV_H")->text(), "120");
    EXPECT_EQ(Field("Edit_HSV_S")->text(), "79");
    EXPECT_EQ(Field("Edit_HSV_V")->text(), "34");

    SetValue(FieldAxis(Form.get(), 0), 50);  // saturation, across
    SetValue(FieldAxis(Form.get(), 1), 100); // value, down (full value is the top row)
    EXPECT_EQ(Field("Edit_HSV_S")->text(), "50");
    EXPECT_EQ(Field("Edit_HSV_V")->text(), "100");
    EXPECT_DOUBLE_EQ(Form->Spectrum->PositionY(), 0.0);

    // Out of range is brought to the nearest end.
    SetValue(FieldAxis(Form.get(), 1), -40);
    EXPECT_EQ(Field("Edit_HSV_V")->text(), "0");
    Form->RB_Base_V->click();
    SetValue(Accessible(Form->SpectrumBase), 250);
    EXPECT_DOUBLE_EQ(Form->SpectrumBase->Position(), 0.0);
    EXPECT_EQ(Field("Edit_HSV_V")->text(), "100");
}
