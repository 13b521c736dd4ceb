// The main window's selection model (see ColorSelection.h): the selection's passes, the commits of
// the field groups, their revert and step.
#include "mainwindow/ColorSelection.h"

#include "mainwindow/ClipboardTemplate.h"
#include "settings/Settings.h"

TColor TColorSelection::Selected() const { return SelectedColor; }

void TColorSelection::Select(const TColorRGB& RGB, bool UpdateSpectrum)
{
    // 1. The colour, its texts, the active swatch.
    FTexts = ColorFieldTexts(RGB, WebColorWithHash);
    const TColor color = RGBIntToColor(RGBToRGBInt(RGB));
    SelectedColor = color;
    (FUsingColorA ? FSwatchA : FSwatchB) = color;
    // The colour, the texts and the active swatch already agree here, so a handler may read any of
    // them. An unset handler is skipped, which the window relies on while it is built and taken
    // apart.
    if (OnChange)
        OnChange();

    // 2. The spectrum controls, unless the change came from them: the nested pass runs before
    //    this returns.
    if (UpdateSpectrum && OnSpectrum)
        OnSpectrum(RGBToHSV(RGB));

    // 3. The clipboard, from the texts as they now stand.
    if (ColorToClipboard && OnCopy)
        OnCopy(ClipboardCopyText());
}

void TColorSelection::Select(TColor Color) { Select(RGBIntToRGB(ColorToRGBInt(Color)), true); }
void TColorSelection::Select(const TColorHLS& HLS) { Select(HLSToRGB(HLS), true); }
void TColorSelection::Select(const TColorHSV& HSV) { Select(HSVToRGB(HSV), true); }
void TColorSelection::Select(const TColorCMYK& CMYK) { Select(CMYKToRGB(CMYK), true); }
void TColorSelection::SelectFromSpectrum(const TColorHSV& HSV) { Select(HSVToRGB(HSV), false); }

void TColorSelection::ActivateSwatch(bool A)
{
    // The flag has to change first, because Select writes its colour into the swatch the flag
    // names. The other way round, activating B while A is active would put B's colour into A.
    FUsingColorA = A;
    Select(A ? FSwatchA : FSwatchB);
}

void TColorSelection::Revert() { Select(SelectedColor); }

namespace {
bool ReadInts(std::initializer_list<std::pair<const std::string*, std::int32_t*>> Fields)
{
    // Reading stops at the first text that is no whole number. Values read before it are already
    // stored, but Commit then leaves its local record unused and reverts.
    for (const auto& [text, value] : Fields)
        if (!TryStrToInt(*text, *value))
            return false;
    return true;
}
} // namespace

void TColorSelection::Commit(TFieldGroup Group, const TColorFieldTexts& T)
{
    TColor color = 0;
    switch (Group) {
    case TFieldGroup::RGB: {
        TColorRGBInt rgb{};
        if (!ReadInts({{&T.RGB_R, &rgb.R}, {&T.RGB_G, &rgb.G}, {&T.RGB_B, &rgb.B}}))
            break;
        // Clamping comes before the conversion: a typed 300 for red goes on as 255. A failed read
        // has left the switch by its break and ends in Revert below, while a good one returns from
        // its case.
        ClampRGBInt(rgb);
        Select(RGBIntToRGB(rgb), true);
        return;
    }
    case TFieldGroup::HLS: {
        TColorHLSInt hls{};
        if (!ReadInts({{&T.HLS_H, &hls.H}, {&T.HLS_L, &hls.L}, {&T.HLS_S, &hls.S}}))
            break;
        ClampHLSInt(hls);
        Select(HLSIntToHLS(hls));
        return;
    }
    case TFieldGroup::HSV: {
        TColorHSVInt hsv{};
        if (!ReadInts({{&T.HSV_H, &hsv.H}, {&T.HSV_S, &hsv.S}, {&T.HSV_V, &hsv.V}}))
            break;
        ClampHSVInt(hsv);
        Select(HSVIntToHSV(hsv));
        return;
    }
    case TFieldGroup::CMYK: {
        TColorCMYKInt cmyk{};
        if (!ReadInts({{&T.CMYK_C, &cmyk.C}, {&T.CMYK_M, &cmyk.M}, {&T.CMYK_Y, &cmyk.Y}, {&T.CMYK_K, &cmyk.K}}))
            break;
        ClampCMYKInt(cmyk);
        Select(CMYKIntToCMYK(cmyk));
        return;
    }
    case TFieldGroup::WebHex:
        if (!TryHTMLToColor(T.WebHex, color))
            break;
        Select(color);
        return;
    case TFieldGroup::Hex:
        if (!TryHexToColor(T.Hex, color))
            break;
        Select(color);
        return;
    case TFieldGroup::CSS:
        if (!TryCSSToColor(T.CSS, color))
            break;
        Select(color);
        return;
    }
    Revert();
}

bool TColorSelection::Step(const std::string& Text, bool Up, std::string& Stepped)
{
    std::int32_t value = 0;
    if (!TryStrToInt(Text, value))
        return false;
    // Unsigned arithmetic wraps where signed overflow would be undefined. Adding ~0u, which is
    // 4294967295, subtracts one modulo 2^32: 0 stepped down gives 4294967295, read back as -1, and
    // 2147483647 stepped up gives -2147483648.
    Stepped = IntToStr(static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + (Up ? 1u : ~0u)));
    return true;
}

// Changes the stored text only, with no pass and no OnChange, so the caller has to repaint the
// field itself.
void TColorSelection::UpdateWebHexHash() { FTexts.WebHex = SetHTMLHash(FTexts.WebHex, WebColorWithHash); }

std::string TColorSelection::ClipboardCopyText() const
{
    // A template chosen as the clipboard format (beyond the ten) wins while it exists.
    std::string text;
    if (ClipboardTemplateText(SelectedColor, FTexts, text))
        return text;
    return ClipboardText(ColorToClipboardFormat, FTexts);
}
