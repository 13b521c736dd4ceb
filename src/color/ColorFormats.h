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
