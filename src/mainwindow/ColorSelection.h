// The main window's selection model: the selected colour (the settings value SelectedColor), the
// two swatches and which one is active, and the sixteen texts of the notation fields. Plain C++,
// no widgets: the window builds its controls, forwards their events here and repaints from
// OnChange. Every colour computation is one call into src/color.
//
// One selection (Select) runs in this order, which the window's behaviour depends on:
// 1. the colour and its sixteen texts are computed from RGB (ColorFieldTexts), the colour is
//    stored and given to the active swatch, and OnChange reports the change;
// 2. unless the change came from the spectrum, OnSpectrum hands the colour (as HSV) to the
//    spectrum controls. Their pivot answers at once with SelectFromSpectrum: a nested pass, which
//    leaves the texts holding the colour as converted back from HSV;
// 3. with the ColorToClipboard option on, the clipboard text of the chosen format is built from
//    the texts as they now stand and given to OnCopy. A selection from outside the spectrum thus
//    copies twice (the nested pass, then the outer one), the same text both times.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "color/ColorFormats.h"
#include "color/ColorModel.h"

// The notation fields that are read and committed together.
enum class TFieldGroup : std::uint8_t { RGB, HLS, HSV, CMYK, WebHex, Hex, CSS };

class TColorSelection {
public:
    TColorSelection() = default;

    // The selected colour (the settings value SelectedColor).
    TColor Selected() const;
    TColor SwatchA() const { return FSwatchA; }
    TColor SwatchB() const { return FSwatchB; }
    bool UsingColorA() const { return FUsingColorA; }
    const bool& UsingColorARef() const { return FUsingColorA; }
    // The texts of the sixteen fields, as the last pass wrote them.
    const TColorFieldTexts& Texts() const { return FTexts; }

    // After each pass: the colour, the active swatch and the texts have changed.
    std::function<void()> OnChange;
    // Step 2: the colour for the spectrum controls (they may call SelectFromSpectrum at once).
    std::function<void(const TColorHSV& HSV)> OnSpectrum;
    // Step 3: a clipboard text to copy.
    std::function<void(const std::string& Text)> OnCopy;

    // The selection itself, and the ways in: each of these but SelectFromSpectrum updates the
    // spectrum controls.
    void Select(const TColorRGB& RGB, bool UpdateSpectrum);
    void Select(TColor Color);
    void Select(const TColorHLS& HLS);
    void Select(const TColorHSV& HSV);
    void Select(const TColorCMYK& CMYK);
    void SelectFromSpectrum(const TColorHSV& HSV);

    // Makes swatch A (or B) the active one and selects its colour.
    void ActivateSwatch(bool A);
    // Stores a swatch's colour without a selection (the inactive swatch set from outside, or
    // both swatches swapped before the active one is selected again). No OnChange.
    void SetSwatch(bool A, TColor Color) { (A ? FSwatchA : FSwatchB) = Color; }

    // Commits the texts of Group as typed in Typed (the other members are not read): the
    // colour they give, clamped to the ranges of its model, is selected; texts that do not
    // parse select the selected colour again (Revert).
    void Commit(TFieldGroup Group, const TColorFieldTexts& Typed);
    // Selects the selected colour again: every text as the program wrote it.
    void Revert();
    // The text of a numeric field one up or down: not clamped and not committed (the next commit
    // clamps), wrapping as 32-bit arithmetic does. False when Text is no whole number.
    static bool Step(const std::string& Text, bool Up, std::string& Stepped);

    // The HTML text with or without "#" as the option WebColorWithHash now says.
    void UpdateWebHexHash();

    // The clipboard text of the colour in the chosen format, from the texts as they stand.
    std::string ClipboardCopyText() const;

private:
    TColor FSwatchA = 0xFFFFFF;
    TColor FSwatchB = 0xFFFFFF;
    bool FUsingColorA = true;
    TColorFieldTexts FTexts;
};
