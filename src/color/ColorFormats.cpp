/*
 * Converts colours to and from their text notations. For output, ColorFieldTexts first turns one
 * colour into a set of component texts, and ClipboardText joins those texts into the chosen
 * notation. NotationText covers the wider list: it passes the older formats on to ClipboardText
 * and derives the others from the fields or from the packed colour. For input, the Try functions
 * check the whole text and write their result only on success, so a caller's value survives a
 * failed read. The Notations table ties each notation to the name that NotationFromName looks up.
 */
#include "color/ColorFormats.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "color/ColorCss4.h"
#include "color/ColorNames.h"
#include "color/ColorPerceptual.h"

// Digits is a minimum, not a limit: 10 with two digits gives "0A", but 300 gives "12C". A negative
// value prints as its 32-bit pattern, so -1 gives "FFFFFFFF".
std::string IntToHex(std::int32_t Value, int Digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Eight places suffice, since a 32-bit value has at most eight hex digits.
    char buf[8];
    int n = 0;
    auto v = static_cast<std::uint32_t>(Value);
    // The body runs before the test so that 0 still yields one digit.
    do {
        buf[n++] = kDigits[v & 0xF];
        v >>= 4;
    } while (v != 0);
    std::string out;
    if (Digits > n)
        out.assign(static_cast<std::size_t>(Digits - n), '0');
    // The digits were collected lowest first, so they are read out backwards.
    while (n > 0)
        out.push_back(buf[--n]);
    return out;
}

std::string IntToStr(std::int32_t Value) { return std::to_string(Value); }

namespace {

// Gives -1 for a character that is no hex digit; callers must test for it before shifting the
// result into a number.
inline int HexDigit(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

// Accepts leading spaces, one sign, then decimal digits or hex digits after "$", "x" or "0x". The
// whole text must be used up, so "12 " with a trailing space fails.
bool TryStrToInt(std::string_view Text, std::int32_t& Value) noexcept
{
    std::size_t i = 0;
    const std::size_t n = Text.size();
    if (n == 0)
        return false;
    while (i < n && Text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (Text[i] == '+' || Text[i] == '-')) {
        negative = Text[i] == '-';
        ++i;
    }
    if (i >= n)
        return false;

    bool hex = false;
    if (Text[i] == '$' || Text[i] == 'x' || Text[i] == 'X') {
        hex = true;
        ++i;
    } else if (Text[i] == '0' && i + 1 < n && (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return false; // a prefix (or sign) without digits

    if (hex) {
        std::uint32_t acc = 0;
        for (; i < n; ++i) {
            const int d = HexDigit(Text[i]);
            if (d < 0)
                return false;
            // Tested before the shift, which would otherwise push the top digit out of the 32
            // bits. Leading zeros do not count against the limit: "$000000001" reads as 1.
            if (acc > 0x0FFFFFFFu)
                return false; // a ninth significant digit
            acc = (acc << 4) | static_cast<std::uint32_t>(d);
        }
        // The 32-bit pattern read as signed; a minus sign negates it (wrapping like the 32-bit machine).
        if (negative)
            acc = 0u - acc;
        // "$FFFFFFFF" gives -1, and "-$FFFFFFFF" gives 1.
        Value = static_cast<std::int32_t>(acc);
        return true;
    }

    std::uint64_t acc = 0;
    // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is refused.
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    for (; i < n; ++i) {
        const char c = Text[i];
        if (c < '0' || c > '9')
            return false;
        acc = acc * 10 + static_cast<std::uint64_t>(c - '0');
        // Checking after each digit keeps acc small enough that the next multiplication by ten
        // cannot overflow 64 bits, however long the text is.
        if (acc > limit)
            return false;
    }
    // Negating in unsigned 64 bits and keeping the low 32 also works for -2147483648, whose
    // positive counterpart does not fit in an int32_t.
    Value = negative ? static_cast<std::int32_t>(0ull - acc) : static_cast<std::int32_t>(acc);
    return true;
}

// Unreadable text gives 0, the same as "0"; use TryStrToInt where the two must be told apart.
std::int32_t StrToInt(std::string_view Text) noexcept
{
    std::int32_t v = 0;
    if (!TryStrToInt(Text, v))
        return 0;
    return v;
}

std::string ColorToHTML(TColor Color, bool WithHash)
{
    const TColorRGBInt c = ColorToRGBInt(Color);
    std::string s = WithHash ? "#" : "";
    s += IntToHex(c.R, 2);
    s += IntToHex(c.G, 2);
    s += IntToHex(c.B, 2);
    return s;
}

// The mask drops anything above the 24 colour bits, so the result has exactly six digits even for
// a negative value. The order is blue first, unlike ColorToHTML.
std::string ColorToHex(TColor Color) { return IntToHex(Color & 0xFFFFFF, 6); }

std::string ColorToCSS(TColor Color)
{
    const TColorRGBInt c = ColorToRGBInt(Color);
    return IntToStr(c.R) + "," + IntToStr(c.G) + "," + IntToStr(c.B);
}

// Can be applied repeatedly without stacking hashes, since one is added only if absent. Empty text
// stays empty instead of becoming a lone "#", and the early return also guards the Text[0] reads.
std::string SetHTMLHash(const std::string& Text, bool WithHash)
{
    if (Text.empty())
        return Text;
    if (WithHash)
        return Text[0] == '#' ? Text : "#" + Text;
    return Text[0] == '#' ? Text.substr(1) : Text;
}

std::string HexWithDollar(const std::string& Text) { return "$" + Text; }
std::string HexWithZeroX(const std::string& Text) { return "0x" + Text; }

std::string FormatRGBBracket(const std::string& a, const std::string& b, const std::string& c)
{
    return "rgb(" + a + "," + b + "," + c + ")";
}

// The alpha is a fixed 1, the one value that TryParseColorArgument takes back.
std::string FormatRGBABracket(const std::string& a, const std::string& b, const std::string& c)
{
    return "rgba(" + a + "," + b + "," + c + ",1)";
}

std::string FormatRGBComma(const std::string& a, const std::string& b, const std::string& c)
{
    return a + "," + b + "," + c;
}

std::string FormatHSVComma(const std::string& a, const std::string& b, const std::string& c)
{
    return a + "," + b + "," + c;
}

// Lightness comes before saturation here, whereas FormatCSSHSL takes saturation first; all the
// parameters are strings, so the compiler will not catch a swap.
std::string FormatHLSComma(const std::string& a, const std::string& b, const std::string& c)
{
    return a + "," + b + "," + c;
}

std::string FormatCMYKComma(const std::string& a, const std::string& b, const std::string& c, const std::string& d)
{
    return a + "," + b + "," + c + "," + d;
}

// Takes bare digits only; callers strip "$", "0x" or "#" first. Exactly six digits keep the value
// within 0xFFFFFF.
bool TryHexToColor(std::string_view Text, TColor& Color) noexcept
{
    if (Text.size() != 6)
        return false;
    std::uint32_t v = 0;
    for (char ch : Text) {
        const int d = HexDigit(ch);
        if (d < 0)
            return false;
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    Color = static_cast<TColor>(v);
    return true;
}

bool TryHTMLToColor(std::string_view Text, TColor& Color) noexcept
{
    const std::size_t n = Text.size();
    if (n != 6 && n != 7)
        return false;
    std::string_view d = Text;
    if (n == 7) {
        if (Text[0] != '#')
            return false;
        d = Text.substr(1);
    }
    // Swaps the red and blue pairs so that the packed reader can be used: "#336699" becomes
    // "996633", read as 0x996633. The array outlives the view, which is used only during the call.
    const char swapped[6] = {d[4], d[5], d[2], d[3], d[0], d[1]};
    return TryHexToColor(std::string_view(swapped, 6), Color);
}

// Splits at the first two commas, so the extra comma of "1,2,3,4" lands in the third part and
// fails as a number. Spaces may stand before a number but not after it.
bool TryCSSToColor(std::string_view Text, TColor& Color) noexcept
{
    const std::size_t a = Text.find(',');
    if (a == std::string_view::npos)
        return false;
    const std::size_t b = Text.find(',', a + 1);
    if (b == std::string_view::npos)
        return false;
    TColorRGBInt rgb{};
    if (!TryStrToInt(Text.substr(0, a), rgb.R))
        return false;
    if (!TryStrToInt(Text.substr(a + 1, b - a - 1), rgb.G))
        return false;
    if (!TryStrToInt(Text.substr(b + 1), rgb.B))
        return false;
    // Out-of-range channels are pulled in, not refused: "300,-5,0" becomes 255,0,0. A number
    // beyond 32 bits has already failed above.
    ClampRGBInt(rgb);
    Color = RGBIntToColor(rgb);
    return true;
}

// Works purely on the texts in f. WebHex may come with or without its hash, so both HTML cases go
// through SetHTMLHash. A format value outside the list gives HTML with the hash.
std::string ClipboardText(TColorFormat Format, const TColorFieldTexts& f)
{
    switch (Format) {
    case cfHTML:
        return SetHTMLHash(f.WebHex, false);
    case cfHexDollar:
        return HexWithDollar(f.Hex);
    case cfHexZeroX:
        return HexWithZeroX(f.Hex);
    case cfRGBBracket:
        return FormatRGBBracket(f.RGB_R, f.RGB_G, f.RGB_B);
    case cfRGBABracket:
        return FormatRGBABracket(f.RGB_R, f.RGB_G, f.RGB_B);
    case cfRGBComma:
        return FormatRGBComma(f.RGB_R, f.RGB_G, f.RGB_B);
    case cfHSVComma:
        return FormatHSVComma(f.HSV_H, f.HSV_S, f.HSV_V);
    case cfHLSComma:
        return FormatHLSComma(f.HLS_H, f.HLS_L, f.HLS_S);
    case cfCMYKComma:
        return FormatCMYKComma(f.CMYK_C, f.CMYK_M, f.CMYK_Y, f.CMYK_K);
    case cfHTMLHash:
    default:
        return SetHTMLHash(f.WebHex, true);
    }
}

// HLS, HSV and CMYK are derived from the unrounded RGB, so they do not inherit the rounding to
// bytes. The hex, HTML and comma texts all come from the rounded bytes and therefore agree with
// the RGB fields.
TColorFieldTexts ColorFieldTexts(const TColorRGB& RGB, bool WithHash)
{
    const TColorRGBInt rgbInt = RGBToRGBInt(RGB);
    const TColorHLSInt hls = HLSToHLSInt(RGBToHLS(RGB));
    const TColorHSVInt hsv = HSVToHSVInt(RGBToHSV(RGB));
    const TColorCMYKInt cmyk = CMYKToCMYKInt(RGBToCMYK(RGB));
    const TColor color = RGBIntToColor(rgbInt);
    TColorFieldTexts f;
    f.RGB_R = IntToStr(rgbInt.R);
    f.RGB_G = IntToStr(rgbInt.G);
    f.RGB_B = IntToStr(rgbInt.B);
    f.HLS_H = IntToStr(hls.H);
    f.HLS_L = IntToStr(hls.L);
    f.HLS_S = IntToStr(hls.S);
    f.HSV_H = IntToStr(hsv.H);
    f.HSV_S = IntToStr(hsv.S);
    f.HSV_V = IntToStr(hsv.V);
    f.CMYK_C = IntToStr(cmyk.C);
    f.CMYK_M = IntToStr(cmyk.M);
    f.CMYK_Y = IntToStr(cmyk.Y);
    f.CMYK_K = IntToStr(cmyk.K);
    f.WebHex = ColorToHTML(color, WithHash);
    f.Hex = ColorToHex(color);
    f.CSS = ColorToCSS(color);
    return f;
}

// Takes the colour through HSV and back before making the texts, so every field reflects that
// round trip. Calling ColorFieldTexts directly on the same colour skips it and may differ where a
// value lies on a rounding edge.
TColorFieldTexts SelectedFieldTexts(TColor Color, bool WithHash)
{
    return ColorFieldTexts(HSVToRGB(RGBToHSV(RGBIntToRGB(ColorToRGBInt(Color)))), WithHash);
}

// Names must be in lower case, because NotationFromName lowers only its input, and unique, because
// the first match wins. The bound has to grow with the rows. Note that "rgb" is the bare comma
// form and "css-rgb" the bracketed one.
const TNotationInfo Notations[19] = {
    {TNotation::HTML, "html", "HTML"},
    {TNotation::HTMLHash, "html-hash", "HTML with #"},
    {TNotation::HexDollar, "hex-dollar", "HEX with $"},
    {TNotation::HexZeroX, "hex-0x", "HEX with 0x"},
    {TNotation::RGBBracket, "css-rgb", "rgb(x,x,x)"},
    {TNotation::RGBABracket, "css-rgba", "rgba(x,x,x,1)"},
    {TNotation::RGBComma, "rgb", "R,G,B"},
    {TNotation::HSVComma, "hsv", "H,S,V"},
    {TNotation::HLSComma, "hls", "H,L,S"},
    {TNotation::CMYKComma, "cmyk", "C,M,Y,K"},
    {TNotation::HexLower, "hex", "hex"},
    {TNotation::CSSHSL, "css-hsl", "hsl()"},
    {TNotation::OKLCH, "oklch", "oklch()"},
    {TNotation::OKLab, "oklab", "oklab()"},
    {TNotation::Lab, "lab", "lab()"},
    {TNotation::LCH, "lch", "lch()"},
    {TNotation::HWB, "hwb", "hwb()"},
    {TNotation::DisplayP3, "display-p3", "color(display-p3)"},
    {TNotation::Name, "name", "name"},
};

// Ignores letter case, so "OKLCH" finds "oklch", but there is no trimming or prefix matching.
// Notation is left alone when nothing matches.
bool NotationFromName(std::string_view Name, TNotation& Notation) noexcept
{
    for (const TNotationInfo& n : Notations) {
        const std::string_view want = n.Name;
        // Equal lengths make it valid to index Name with positions of want below.
        if (want.size() != Name.size())
            continue;
        bool same = true;
        // The cast matters: tolower is undefined for a negative char other than EOF, which a
        // non-ASCII byte could be.
        for (std::size_t i = 0; i < want.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(Name[i])) == want[i];
        if (same) {
            Notation = n.Notation;
            return true;
        }
    }
    return false;
}

// Falls back to HTML with the hash just as ClipboardText does, so both treat an unknown format
// alike.
TNotation NotationOfFormat(TColorFormat Format) noexcept
{
    switch (Format) {
    case cfHTML:
        return TNotation::HTML;
    case cfHexDollar:
        return TNotation::HexDollar;
    case cfHexZeroX:
        return TNotation::HexZeroX;
    case cfRGBBracket:
        return TNotation::RGBBracket;
    case cfRGBABracket:
        return TNotation::RGBABracket;
    case cfRGBComma:
        return TNotation::RGBComma;
    case cfHSVComma:
        return TNotation::HSVComma;
    case cfHLSComma:
        return TNotation::HLSComma;
    case cfCMYKComma:
        return TNotation::CMYKComma;
    case cfHTMLHash:
    default:
        return TNotation::HTMLHash;
    }
}

// Always carries the hash, which tolower leaves unchanged: pure red gives "#ff0000".
std::string ColorToHexLower(TColor Color)
{
    std::string s = ColorToHTML(Color, true);
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string FormatCSSHSL(const std::string& H, const std::string& S, const std::string& L)
{
    return "hsl(" + H + " " + S + "% " + L + "%)";
}

std::string ColorToOKLCHText(TColor Color) { return ColorToCss4Text(TCss4Space::OKLCH, Color); }

// Color and f must describe the same colour, because some notations read only one and some only
// the other; a mismatch would go unnoticed.
std::string NotationText(TNotation Notation, TColor Color, const TColorFieldTexts& f)
{
    switch (Notation) {
    case TNotation::HTML:
        return ClipboardText(cfHTML, f);
    case TNotation::HTMLHash:
        return ClipboardText(cfHTMLHash, f);
    case TNotation::HexDollar:
        return ClipboardText(cfHexDollar, f);
    case TNotation::HexZeroX:
        return ClipboardText(cfHexZeroX, f);
    case TNotation::RGBBracket:
        return ClipboardText(cfRGBBracket, f);
    case TNotation::RGBABracket:
        return ClipboardText(cfRGBABracket, f);
    case TNotation::RGBComma:
        return ClipboardText(cfRGBComma, f);
    case TNotation::HSVComma:
        return ClipboardText(cfHSVComma, f);
    case TNotation::HLSComma:
        return ClipboardText(cfHLSComma, f);
    case TNotation::CMYKComma:
        return ClipboardText(cfCMYKComma, f);
    case TNotation::HexLower:
        return ColorToHexLower(Color);
    case TNotation::CSSHSL:
        // The fields are stored as H, L, S but passed as H, S, L: pure red, with 0, 50 and 100,
        // gives "hsl(0 100% 50%)".
        return FormatCSSHSL(f.HLS_H, f.HLS_S, f.HLS_L);
    case TNotation::OKLCH:
        return ColorToOKLCHText(Color);
    case TNotation::OKLab:
        return ColorToCss4Text(TCss4Space::OKLab, Color);
    case TNotation::Lab:
        return ColorToCss4Text(TCss4Space::Lab, Color);
    case TNotation::LCH:
        return ColorToCss4Text(TCss4Space::LCH, Color);
    case TNotation::HWB:
        return ColorToCss4Text(TCss4Space::HWB, Color);
    case TNotation::DisplayP3:
        return ColorToCss4Text(TCss4Space::DisplayP3, Color);
    case TNotation::Name:
        return ColorNameText(Color);
    }
    // Reached only by a value outside the enumeration. With no default in the switch, compilers
    // can warn when a new notation lacks its case.
    return ClipboardText(cfHTMLHash, f);
}
