// Text forms of a colour: the HTML, Hex and "R,G,B" notations, their parsers, the
// whole-number rule by which every integer is read from text, and the ten clipboard formats.
// Text is UTF-8 std::string; every accepted character is ASCII, so accept/reject results are
// the same as when lengths are counted in UTF-16 code units.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "color/ColorModel.h"

// Clipboard format code: one byte. Codes 1..9 and 11 are formats; any other value copies as 2.
enum TColorFormat : std::uint8_t {
    cfHTML = 1,
    cfHTMLHash = 2,
    cfHexDollar = 3,
    cfHexZeroX = 4,
    cfRGBBracket = 5,
    cfRGBABracket = 6,
    cfRGBComma = 7,
    cfHSVComma = 8,
    cfHLSComma = 9,
    cfCMYKComma = 11,
};

// The value's 32-bit pattern in upper-case hex, zero-padded to at least Digits digits.
std::string IntToHex(std::int32_t Value, int Digits);
// Decimal with a leading "-" for negative values.
std::string IntToStr(std::int32_t Value);

// The whole-number rule: leading blanks, optional sign, decimal or hex ("$", "x", "X", "0x", "0X").
bool TryStrToInt(std::string_view Text, std::int32_t& Value) noexcept;
// Same rule, for texts already known to match; a text that does not match gives 0.
std::int32_t StrToInt(std::string_view Text) noexcept;

std::string ColorToHTML(TColor Color, bool WithHash);
std::string ColorToHex(TColor Color);
std::string ColorToCSS(TColor Color);
std::string SetHTMLHash(const std::string& Text, bool WithHash);
std::string HexWithDollar(const std::string& Text);
std::string HexWithZeroX(const std::string& Text);
std::string FormatRGBBracket(const std::string& a, const std::string& b, const std::string& c);
std::string FormatRGBABracket(const std::string& a, const std::string& b, const std::string& c);
std::string FormatRGBComma(const std::string& a, const std::string& b, const std::string& c);
std::string FormatHSVComma(const std::string& a, const std::string& b, const std::string& c);
std::string FormatHLSComma(const std::string& a, const std::string& b, const std::string& c);
std::string FormatCMYKComma(const std::string& a, const std::string& b, const std::string& c, const std::string& d);

// Parsers: true and Color set on success; false and Color untouched otherwise.
bool TryHexToColor(std::string_view Text, TColor& Color) noexcept;
bool TryHTMLToColor(std::string_view Text, TColor& Color) noexcept;
bool TryCSSToColor(std::string_view Text, TColor& Color) noexcept;

// The sixteen texts of the main window's notation fields, as the clipboard copy reads them.
struct TColorFieldTexts {
    std::string RGB_R, RGB_G, RGB_B;
    std::string HLS_H, HLS_L, HLS_S;
    std::string HSV_H, HSV_S, HSV_V;
    std::string CMYK_C, CMYK_M, CMYK_Y, CMYK_K;
    std::string WebHex, Hex, CSS;
};

// The clipboard text of a format, built from the field texts as they stand.
std::string ClipboardText(TColorFormat Format, const TColorFieldTexts& Fields);

// The sixteen texts of one pass of the main window's selection for the colour RGB: the whole
// numbers of each model computed from RGB itself, the three codes from RGB as packed.
TColorFieldTexts ColorFieldTexts(const TColorRGB& RGB, bool WithHash);

// The sixteen texts that the main window's fields hold after a colour has been selected as a
// TColor: the pass from the colour itself and the nested one from the colour as converted to
// HSV and back, whose whole numbers are the ones that stay.
TColorFieldTexts SelectedFieldTexts(TColor Color, bool WithHash);

// Every text a colour can be given as: the ten clipboard formats, and three more that exist for
// the command line and the swatches' copy menu only (they are no clipboard format and are never
// stored in the settings).
enum class TNotation : std::uint8_t {
    HTML,        // 123456
    HTMLHash,    // #123456
    HexDollar,   // $563412, the packed value: blue first
    HexZeroX,    // 0x563412, the packed value: blue first
    RGBBracket,  // rgb(18,52,86)
    RGBABracket, // rgba(18,52,86,1)
    RGBComma,    // 18,52,86
    HSVComma,    // 210,79,34
    HLSComma,    // 210,20,65
    CMYKComma,   // 79,40,0,66
    HexLower,    // #123456 in lower case
    CSSHSL,      // hsl(210 65% 20%): the HLS fields' whole numbers in the space syntax
    OKLCH,       // oklch(25.68% 0.0629 250.67)
    OKLab,       // oklab(31.92% -0.0229 -0.0688)
    Lab,         // lab(...) CIE Lab D50
    LCH,         // lch(...) CIE LCh D50
    HWB,         // hwb(210 7.06% 66.27%)
    DisplayP3,   // color(display-p3 ...)
    Name,        // a CSS keyword, or "≈ " and the nearest name (see ColorNames.h)
};

struct TNotationInfo {
    TNotation Notation;
    const char* Name;    // on the command line
    const char* Caption; // in menus: the settings dialog's caption for the ten formats
};
// Every notation, the ten formats first in the order of their codes.
extern const TNotationInfo Notations[19];

// The notation of a command-line name (letter case does not matter); false for any other name.
bool NotationFromName(std::string_view Name, TNotation& Notation) noexcept;
// The notation that a clipboard format code copies as (codes without a format: HTMLHash).
TNotation NotationOfFormat(TColorFormat Format) noexcept;

// "#ff8000": the HTML notation in lower case with "#".
std::string ColorToHexLower(TColor Color);
// "hsl(H S% L%)" from the three whole-number texts, inserted verbatim.
std::string FormatCSSHSL(const std::string& H, const std::string& S, const std::string& L);
// "oklch(L% C H)": lightness in percent with two decimals, chroma with four, hue in degrees
// with two in [0, 360); "none" for the hue of a grey; more decimals where a colour needs them
// to come back to its bytes (see ColorCss4.h).
std::string ColorToOKLCHText(TColor Color);

// The text of a notation: the ten formats from the field texts as ClipboardText builds them,
// the others from the colour (hex and the CSS Color 4 ones) or the HLS fields (css-hsl).
std::string NotationText(TNotation Notation, TColor Color, const TColorFieldTexts& Fields);
