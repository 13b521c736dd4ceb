#include "color/ColorFormats.h"

#include <cstdint>

std::string IntToHex(std::int32_t Value, int Digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char buf[8];
    int n = 0;
    auto v = static_cast<std::uint32_t>(Value);
    do {
        buf[n++] = kDigits[v & 0xF];
        v >>= 4;
    } while (v != 0);
    std::string out;
    if (Digits > n)
        out.assign(static_cast<std::size_t>(Digits - n), '0');
    while (n > 0)
        out.push_back(buf[--n]);
    return out;
}

std::string IntToStr(std::int32_t Value) { return std::to_string(Value); }

namespace {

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
            if (acc > 0x0FFFFFFFu)
                return false; // a ninth significant digit
            acc = (acc << 4) | static_cast<std::uint32_t>(d);
        }
        // The 32-bit pattern read as signed; a minus sign negates it (wrapping like the 32-bit machine).
        if (negative)
            acc = 0u - acc;
        Value = static_cast<std::int32_t>(acc);
        return true;
    }

    std::uint64_t acc = 0;
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    for (; i < n; ++i) {
        const char c = Text[i];
        if (c < '0' || c > '9')
            return false;
        acc = acc * 10 + static_cast<std::uint64_t>(c - '0');
        if (acc > limit)
            return false;
    }
    Value = negative ? static_cast<std::int32_t>(0ull - acc) : static_cast<std::int32_t>(acc);
    return true;
}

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

std::string ColorToHex(TColor Color) { return IntToHex(Color & 0xFFFFFF, 6); }

std::string ColorToCSS(TColor Color)
{
    const TColorRGBInt c = ColorToRGBInt(Color);
    return IntToStr(c.R) + "," + IntToStr(c.G) + "," + IntToStr(c.B);
}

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

std::string FormatHLSComma(const std::string& a, const std::string& b, const std::string& c)
{
    return a + "," + b + "," + c;
}

std::string FormatCMYKComma(const std::string& a, const std::string& b, const std::string& c, const std::string& d)
{
    return a + "," + b + "," + c + "," + d;
}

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
    const char swapped[6] = {d[4], d[5], d[2], d[3], d[0], d[1]};
    return TryHexToColor(std::string_view(swapped, 6), Color);
}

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
    ClampRGBInt(rgb);
    Color = RGBIntToColor(rgb);
    return true;
}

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
