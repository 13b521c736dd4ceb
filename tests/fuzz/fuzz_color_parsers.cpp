// Fuzz target: the three colour parsers on arbitrary text. For each of them:
//   - a rejected text leaves Color exactly as it was;
//   - an accepted colour has bits 24..31 clear;
//   - the matching formatter writes a text that parses back to the same colour
//     (Hex: ColorToHex; HTML: ColorToHTML with and without "#"; R,G,B: ColorToCSS);
//   - the Hex and HTML formatters write the accepted digits back, upper-cased;
//   - each parser accepts exactly the texts that a plain description of its notation allows,
//     and an accepted R,G,B text gives its three numbers clamped to bytes.
// The first four bytes are also taken as a TColor with arbitrary top bits, which every
// formatter must write so that its parser reads back the three low bytes; the lower-case hex
// notation reads back through the HTML parser, and the OKLCH text has its shape (lightness
// 0.00%..100.00%, chroma with four decimals, a hue in [0, 360) or "none"; up to six more
// decimals each where a colour needs them). A notation name is
// accepted exactly when it is one of the table's names in any letter case.
// Any violation aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <cctype>
#include <regex>

#include "color/ColorFormats.h"
#include "color/ColorModel.h"

namespace {

using Parser = bool (*)(std::string_view, TColor&);

[[noreturn]] void Fail(const char* what, std::string_view text, TColor got, TColor want)
{
    std::fprintf(stderr, "%s: text \"%.*s\" (%zu bytes): got 0x%08X, expected 0x%08X\n", what,
                 static_cast<int>(text.size()), text.data(), text.size(), static_cast<unsigned>(got),
                 static_cast<unsigned>(want));
    std::abort();
}

std::string Lower(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

bool HighBitsClear(TColor c) { return (static_cast<std::uint32_t>(c) & 0xFF000000u) == 0; }

std::string Upper(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

bool AllHex(std::string_view s)
{
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// Six hex digits.
bool IsHexNotation(std::string_view s) { return s.size() == 6 && AllHex(s); }

// Six hex digits, or "#" and six hex digits.
bool IsHTMLNotation(std::string_view s)
{
    return IsHexNotation(s) || (s.size() == 7 && s[0] == '#' && AllHex(s.substr(1)));
}

int ClampByte(std::int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Exactly two commas, each of the three parts a whole number (the rule itself is checked by the
// other fuzz target); gives the colour of the three values clamped to bytes.
bool CSSReference(std::string_view s, TColor& color)
{
    std::string_view parts[3];
    std::size_t start = 0;
    int n = 0;
    for (std::size_t k = 0; k <= s.size(); k++) {
        if (k == s.size() || s[k] == ',') {
            if (n == 3)
                return false;
            parts[n++] = s.substr(start, k - start);
            start = k + 1;
        }
    }
    if (n != 3)
        return false;
    std::int32_t v[3];
    for (int k = 0; k < 3; k++)
        if (!TryStrToInt(parts[k], v[k]))
            return false;
    color = ClampByte(v[0]) | ClampByte(v[1]) << 8 | ClampByte(v[2]) << 16;
    return true;
}

// Runs one parser; returns whether it accepted and checks the rules every parser shares.
bool Parse(const char* name, Parser parse, std::string_view text, TColor sentinel, TColor& color)
{
    color = sentinel;
    const bool ok = parse(text, color);
    if (!ok && color != sentinel)
        Fail(name, text, color, sentinel); // rejected, but Color was changed
    if (ok && !HighBitsClear(color))
        Fail(name, text, color, color & 0xFFFFFF);
    return ok;
}

// The text a formatter wrote must parse back to the colour.
void ExpectReadsBack(const char* name, Parser parse, const std::string& written, TColor color)
{
    TColor back = ~color;
    if (!parse(written, back) || back != color)
        Fail(name, written, back, color);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A sentinel with the top byte set: no parser may produce it.
    const auto sentinel =
        static_cast<TColor>(0xC5000000u | ((static_cast<std::uint32_t>(size) * 0x9E3779B9u) & 0xFFFFFFu));

    TColor color = 0;
    const bool hexOk = Parse("TryHexToColor", TryHexToColor, text, sentinel, color);
    if (hexOk != IsHexNotation(text))
        Fail("TryHexToColor acceptance", text, hexOk, !hexOk);
    if (hexOk) {
        const std::string hex = ColorToHex(color);
        if (hex != Upper(text))
            Fail("ColorToHex does not write the accepted digits", text, color, color);
        ExpectReadsBack("ColorToHex -> TryHexToColor", TryHexToColor, hex, color);
    }

    const bool htmlOk = Parse("TryHTMLToColor", TryHTMLToColor, text, sentinel, color);
    if (htmlOk != IsHTMLNotation(text))
        Fail("TryHTMLToColor acceptance", text, htmlOk, !htmlOk);
    if (htmlOk) {
        const std::string withHash = ColorToHTML(color, true);
        const std::string withoutHash = ColorToHTML(color, false);
        const std::string_view digits = text.size() == 7 ? text.substr(1) : text;
        if (withoutHash != Upper(digits) || withHash != "#" + withoutHash)
            Fail("ColorToHTML does not write the accepted digits", text, color, color);
        ExpectReadsBack("ColorToHTML(#) -> TryHTMLToColor", TryHTMLToColor, withHash, color);
        ExpectReadsBack("ColorToHTML -> TryHTMLToColor", TryHTMLToColor, withoutHash, color);
        // The HTML notation is the Hex notation with its bytes in the other order.
        const std::string swapped{digits[4], digits[5], digits[2], digits[3], digits[0], digits[1]};
        ExpectReadsBack("HTML digits reversed -> TryHexToColor", TryHexToColor, swapped, color);
    }

    TColor expected = 0;
    const bool cssRef = CSSReference(text, expected);
    const bool cssOk = Parse("TryCSSToColor", TryCSSToColor, text, sentinel, color);
    if (cssOk != cssRef)
        Fail("TryCSSToColor acceptance", text, cssOk, cssRef);
    if (cssOk) {
        if (color != expected)
            Fail("TryCSSToColor value", text, color, expected);
        ExpectReadsBack("ColorToCSS -> TryCSSToColor", TryCSSToColor, ColorToCSS(color), color);
    }

    // Formatters on an arbitrary packed value, top byte included.
    if (size >= 4) {
        std::uint32_t raw;
        std::memcpy(&raw, data, 4);
        const auto any = static_cast<TColor>(raw);
        const TColor low = static_cast<TColor>(raw & 0xFFFFFFu);
        ExpectReadsBack("ColorToHex(any) -> TryHexToColor", TryHexToColor, ColorToHex(any), low);
        ExpectReadsBack("ColorToHTML(any, #) -> TryHTMLToColor", TryHTMLToColor, ColorToHTML(any, true), low);
        ExpectReadsBack("ColorToHTML(any) -> TryHTMLToColor", TryHTMLToColor, ColorToHTML(any, false), low);
        ExpectReadsBack("ColorToCSS(any) -> TryCSSToColor", TryCSSToColor, ColorToCSS(any), low);
        const std::string lower = ColorToHexLower(any);
        if (lower != "#" + Lower(ColorToHTML(any, false)))
            Fail("ColorToHexLower is not the HTML notation in lower case", lower, any, low);
        ExpectReadsBack("ColorToHexLower(any) -> TryHTMLToColor", TryHTMLToColor, lower, low);
        static const std::regex oklch(
            R"(oklch\((100\.0{2,8}|[1-9]?[0-9]\.[0-9]{2,8})% 0\.[0-9]{4,10} (none|(3[0-5][0-9]|[12]?[0-9]?[0-9])\.[0-9]{2,8})\))");
        const std::string text = ColorToOKLCHText(any);
        if (!std::regex_match(text, oklch))
            Fail("ColorToOKLCHText shape", text, any, low);
        const TColorRGBInt rgb = ColorToRGBInt(any);
        const bool grey = rgb.R == rgb.G && rgb.G == rgb.B;
        if (grey != (text.find("none") != std::string::npos))
            Fail("ColorToOKLCHText: hue none exactly for greys", text, any, low);
        const TColorFieldTexts fields = SelectedFieldTexts(any, (raw & 0x80000000u) != 0);
        for (const TNotationInfo& n : Notations)
            if (NotationText(n.Notation, any, fields).empty())
                Fail("empty notation text", n.Name, any, low);
    }

    TNotation notation = TNotation::OKLCH;
    bool named = false;
    for (const TNotationInfo& n : Notations)
        named = named || Lower(text) == n.Name;
    if (NotationFromName(text, notation) != named)
        Fail("NotationFromName acceptance", text, named, !named);
    if (!named && notation != TNotation::OKLCH)
        Fail("NotationFromName changed the notation on a rejected name", text, 0, 0);
    return 0;
}
