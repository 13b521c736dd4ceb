// The main window's selection model without a window: the order of one selection (the nested pass
// through the spectrum's pivot, the double copy), the commits of each field group with their
// clamps and reverts, the swatches, and the step of a numeric field.
//
// Expected texts: #123456 is rgb(18,52,86); worked by hand from the textbook formulas: HSV hue
// 60 * (4 + (18 - 52) / (86 - 18)) = 210, saturation 68 / 86 = 79 %, value 86 / 255 = 34 %;
// HLS lightness (86 + 18) / 2 / 255 = 20 %, saturation 68 / 104 = 65 %; CMYK black
// 1 - 86 / 255 = 66 %, cyan 68 / 86 = 79 %, magenta 34 / 86 = 40 %, yellow 0. Cyan is
// rgb(0,255,255): hue 180, HLS lightness 50 %, saturation 100 %.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mainwindow/ColorSelection.h"
#include "settings/Settings.h"
#include "spectrum/MySpectrum.h"

namespace {

std::vector<std::string> All(const TColorFieldTexts& t)
{
    return {t.RGB_R, t.RGB_G,  t.RGB_B,  t.HLS_H,  t.HLS_L,  t.HLS_S,  t.HSV_H, t.HSV_S,
            t.HSV_V, t.CMYK_C, t.CMYK_M, t.CMYK_Y, t.CMYK_K, t.WebHex, t.Hex,   t.CSS};
}

const std::vector<std::string> k123456 = {"18", "52", "86", "210", "20", "65",      "210",    "79",
                                          "34", "79", "40", "0",   "66", "#123456", "563412", "18,52,86"};
const std::vector<std::string> kCyan = {"0",   "255", "255", "180", "50", "100",     "180",    "100",
                                        "100", "100", "0",   "0",   "0",  "#00FFFF", "FFFF00", "0,255,255"};

// The model as the window wires it: the real spectrum pivot, whose colour handler is the nested
// pass, and a log of what the model reports.
class ColorSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApplySettingsValues({});
        Pivot.SetOnColorSelect([this](const TColorHSV& HSV) { Model.SelectFromSpectrum(HSV); });
        Model.OnChange = [this] { Log.push_back("change " + Model.Texts().WebHex); };
        Model.OnSpectrum = [this](const TColorHSV& HSV) {
            Log.push_back("spectrum");
            Pivot.SetColor(HSV);
        };
        Model.OnCopy = [this](const std::string& Text) { Log.push_back("copy " + Text); };
    }
    void TearDown() override { ApplySettingsValues({}); }

    TSpectrumPivot Pivot;
    TColorSelection Model;
    std::vector<std::string> Log;
};

TColorFieldTexts Typed(TFieldGroup Group, std::vector<std::string> Texts)
{
    TColorFieldTexts t;
    std::vector<std::string*> fields;
    switch (Group) {
    case TFieldGroup::RGB:
        fields = {&t.RGB_R, &t.RGB_G, &t.RGB_B};
        break;
    case TFieldGroup::HLS:
        fields = {&t.HLS_H, &t.HLS_L, &t.HLS_S};
        break;
    case TFieldGroup::HSV:
        fields = {&t.HSV_H, &t.HSV_S, &t.HSV_V};
        break;
    case TFieldGroup::CMYK:
        fields = {&t.CMYK_C, &t.CMYK_M, &t.CMYK_Y, &t.CMYK_K};
        break;
    case TFieldGroup::WebHex:
        fields = {&t.WebHex};
        break;
    case TFieldGroup::Hex:
        fields = {&t.Hex};
        break;
    case TFieldGroup::CSS:
        fields = {&t.CSS};
        break;
    }
    for (std::size_t i = 0; i < fields.size() && i < Texts.size(); ++i)
        *fields[i] = Texts[i];
    return t;
}

} // namespace

TEST_F(ColorSelectionTest, ASelectionFromOutsideRunsTheNestedPassThenCopiesTwice)
{
    ColorToClipboard = true;
    Model.Select(TColor{0x563412});
    // Outer pass, the pivot's nested pass inside step 2, then the nested copy and the outer copy.
    EXPECT_EQ(Log, (std::vector<std::string>{"change #123456", "spectrum", "change #123456", "copy #123456",
                                             "copy #123456"}));
    EXPECT_EQ(All(Model.Texts()), k123456);
    EXPECT_EQ(SelectedColor, 0x563412);
    EXPECT_EQ(Model.SwatchA(), 0x563412);
    EXPECT_EQ(Model.SwatchB(), 0xFFFFFF);
    EXPECT_EQ(HSVToColor(Pivot.Color()), 0x563412);
}

TEST_F(ColorSelectionTest, TheNestedPassDecidesTheTextsAndTheOuterCopyTakesThem)
{
    // A spectrum that answers with another colour than it was given (cyan): what the nested pass
    // writes is what stays, and both copies carry it.
    Model.OnSpectrum = [this](const TColorHSV&) {
        Log.push_back("spectrum");
        Model.SelectFromSpectrum(TColorHSV{0.5, 1, 1});
    };
    ColorToClipboard = true;
    ColorToClipboardFormat = cfRGBComma;
    Model.Select(TColor{0x563412});
    EXPECT_EQ(Log, (std::vector<std::string>{"change #123456", "spectrum", "change #00FFFF", "copy 0,255,255",
                                             "copy 0,255,255"}));
    EXPECT_EQ(All(Model.Texts()), kCyan);
    EXPECT_EQ(SelectedColor, 0xFFFF00);
}

TEST_F(ColorSelectionTest, APassFromTheSpectrumNeitherCallsItBackNorCopiesTwice)
{
    ColorToClipboard = true;
    Model.SelectFromSpectrum(TColorHSV{0.5, 1, 1});
    EXPECT_EQ(Log, (std::vector<std::string>{"change #00FFFF", "copy #00FFFF"}));
    // Off: no copy at all.
    ColorToClipboard = false;
    Log.clear();
    Model.Select(TColor{0x563412});
    EXPECT_EQ(Log, (std::vector<std::string>{"change #123456", "spectrum", "change #123456"}));
}

TEST_F(ColorSelectionTest, GroupCommitsSelectTheClampedColourOrRevert)
{
    struct Case {
        TFieldGroup Group;
        std::vector<std::string> Typed;
        TColor Selected;
        std::vector<std::pair<int, std::string>> Shown; // index in All(), text
    };
    const Case cases[] = {
        {TFieldGroup::RGB, {"18", "52", "86"}, 0x563412, {{3, "210"}, {7, "79"}, {12, "66"}, {13, "#123456"}}},
        // Out of range is clamped, not rejected; hexadecimal by the whole-number rule.
        {TFieldGroup::RGB, {"300", "0", "0"}, 0x0000FF, {{0, "255"}}},
        {TFieldGroup::RGB, {"$FF", "x10", "0"}, 0x0010FF, {{0, "255"}, {1, "16"}}},
        // A grey keeps no hue; a full turn is red, shown as 0.
        {TFieldGroup::HSV, {"200", "0", "50"}, 0x808080, {{6, "0"}, {7, "0"}, {8, "50"}, {0, "128"}}},
        {TFieldGroup::HSV, {"360", "100", "100"}, 0x0000FF, {{6, "0"}, {0, "255"}, {1, "0"}}},
        {TFieldGroup::HLS, {"400", "50", "100"}, 0x0000FF, {{3, "0"}, {4, "50"}}},
        {TFieldGroup::CMYK, {"0", "0", "0", "100"}, 0x000000, {{12, "100"}, {15, "0,0,0"}}},
        {TFieldGroup::CSS, {"18,52,86"}, 0x563412, {{13, "#123456"}}},
        {TFieldGroup::Hex, {"563412"}, 0x563412, {{15, "18,52,86"}}},
        {TFieldGroup::WebHex, {"123456"}, 0x563412, {{13, "#123456"}}},
        // Texts that do not parse: the selected colour (white at the start) again, everywhere.
        {TFieldGroup::RGB, {"18", "", "86"}, 0xFFFFFF, {{0, "255"}, {13, "#FFFFFF"}}},
        {TFieldGroup::CMYK, {"0", "0", "0"}, 0xFFFFFF, {{12, "0"}}},
        {TFieldGroup::WebHex, {"#12345"}, 0xFFFFFF, {{13, "#FFFFFF"}}},
        {TFieldGroup::CSS, {"1,2"}, 0xFFFFFF, {{15, "255,255,255"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed.front());
        ApplySettingsValues({});
        TColorSelection model;
        TSpectrumPivot pivot;
        pivot.SetOnColorSelect([&](const TColorHSV& HSV) { model.SelectFromSpectrum(HSV); });
        model.OnSpectrum = [&](const TColorHSV& HSV) { pivot.SetColor(HSV); };
        int changes = 0;
        model.OnChange = [&] { ++changes; };
        model.Commit(c.Group, Typed(c.Group, c.Typed));
        EXPECT_EQ(SelectedColor, c.Selected);
        EXPECT_EQ(model.SwatchA(), c.Selected);
        EXPECT_EQ(HSVToColor(pivot.Color()), c.Selected);
        EXPECT_EQ(changes, 2); // the outer pass and the nested one, also for a revert
        const std::vector<std::string> all = All(model.Texts());
        for (const auto& [index, text] : c.Shown)
            EXPECT_EQ(all[static_cast<std::size_t>(index)], text) << "field " << index;
    }
}

TEST_F(ColorSelectionTest, GreyCommitMovesTheSpectrumHueToZero)
{
    Model.Select(TColorHSV{0.5, 1, 1}); // cyan: the pivot holds hue 180
    Model.Commit(TFieldGroup::HSV, Typed(TFieldGroup::HSV, {"200", "0", "50"}));
    EXPECT_EQ(Pivot.Color().H, 0.0);
}

TEST_F(ColorSelectionTest, SwatchesKeepTheirColoursAndTheActiveOneIsSelected)
{
    Model.Select(TColor{0x563412});
    Model.ActivateSwatch(false);
    EXPECT_FALSE(Model.UsingColorA());
    EXPECT_EQ(SelectedColor, 0xFFFFFF); // B's colour
    Model.Commit(TFieldGroup::WebHex, Typed(TFieldGroup::WebHex, {"#00FFFF"}));
    EXPECT_EQ(Model.SwatchB(), 0xFFFF00);
    EXPECT_EQ(Model.SwatchA(), 0x563412);
    Model.ActivateSwatch(true);
    EXPECT_EQ(SelectedColor, 0x563412);
    EXPECT_EQ(All(Model.Texts()), k123456);
    // A revert selects the selected colour again: the active swatch's.
    Model.Revert();
    EXPECT_EQ(Model.SwatchA(), 0x563412);
    EXPECT_EQ(Model.SwatchB(), 0xFFFF00);
}

TEST_F(ColorSelectionTest, TheHtmlTextFollowsTheHashOption)
{
    WebColorWithHash = false;
    Model.Select(TColor{0x563412});
    EXPECT_EQ(Model.Texts().WebHex, "123456");
    WebColorWithHash = true;
    Model.UpdateWebHexHash();
    EXPECT_EQ(Model.Texts().WebHex, "#123456");
    WebColorWithHash = false;
    Model.UpdateWebHexHash();
    EXPECT_EQ(Model.Texts().WebHex, "123456");
}

TEST(ColorSelectionStep, StepsWithoutClampingAndWrapsLike32BitArithmetic)
{
    const struct {
        const char* Text;
        bool Up;
        const char* Stepped; // nullptr: no whole number, nothing stepped
    } cases[] = {
        {"255", true, "256"},
        {"0", false, "-1"},
        {"2147483647", true, "-2147483648"},
        {"-2147483648", false, "2147483647"},
        {"$FF", true, "256"},
        {"abc", true, nullptr},
        {"", false, nullptr},
    };
    for (const auto& c : cases) {
        std::string stepped = "unchanged";
        const bool ok = TColorSelection::Step(c.Text, c.Up, stepped);
        EXPECT_EQ(ok, c.Stepped != nullptr) << c.Text;
        EXPECT_EQ(stepped, c.Stepped ? c.Stepped : "unchanged") << c.Text;
    }
}
