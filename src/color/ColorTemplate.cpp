// Colour templates: a one-pass reader into literal and placeholder parts, and the formatter.
#include "color/ColorTemplate.h"

#include <array>
#include <charconv>
#include <cstring>
#include <optional>

#include "color/ColorCss4.h"
#include "color/ColorNames.h"

namespace {

// Turns a template's text into a list of parts, then fills that list in for one colour.
// ParseColorTemplate does all the checking, so FormatColorTemplate walks the parts in order and
// has no error path; a template without parts formats to an empty string. Byte and whole-number
// placeholders draw on the caller's field texts, while the name and the %{...} components are
// computed from the colour, so both arguments must describe the same colour.
constexpr std::string_view kFieldLetters = "rgbahsvHLScmykn";
// The letters that accept a modifier (x, X or .N). Each must be in kFieldLetters too, which is
// tested first.
constexpr std::string_view kChannelLetters = "rgba";

// Component indexes what Css4Components returns for Space. Space also indexes the six-slot cache
// in FormatColorTemplate, so its value must stay below that array's size.
struct TComponentName {
    const char* Name;
    TCss4Space Space;
    std::uint8_t Component;
};
// Names are matched whole and by exact case: "%{OKLCH.L}" is an unknown placeholder.
constexpr TComponentName kComponents[] = {
    {"oklab.l", TCss4Space::OKLab, 0},  {"oklab.a", TCss4Space::OKLab, 1},  {"oklab.b", TCss4Space::OKLab, 2},
    {"oklch.l", TCss4Space::OKLCH, 0},  {"oklch.c", TCss4Space::OKLCH, 1},  {"oklch.h", TCss4Space::OKLCH, 2},
    {"lab.l", TCss4Space::Lab, 0},      {"lab.a", TCss4Space::Lab, 1},      {"lab.b", TCss4Space::Lab, 2},
    {"lch.l", TCss4Space::LCH, 0},      {"lch.c", TCss4Space::LCH, 1},      {"lch.h", TCss4Space::LCH, 2},
    {"hwb.h", TCss4Space::HWB, 0},      {"hwb.w", TCss4Space::HWB, 1},      {"hwb.b", TCss4Space::HWB, 2},
    {"p3.r", TCss4Space::DisplayP3, 0}, {"p3.g", TCss4Space::DisplayP3, 1}, {"p3.b", TCss4Space::DisplayP3, 2},
};

// The column (from 1, in characters) of the byte at Offset of a UTF-8 text.
std::size_t ColumnOf(std::string_view Text, std::size_t Offset)
{
    // Continuation bytes (10xxxxxx) are not counted. In "≈%q" the "%" is at byte offset 3 but in
    // column 2.
    std::size_t column = 1;
    for (std::size_t i = 0; i < Offset && i < Text.size(); ++i)
        if ((static_cast<unsigned char>(Text[i]) & 0xC0) != 0x80)
            ++column;
    return column;
}

// The placeholder as written, for a message: from its "%" up to End (at most 24 characters, and
// never a broken character at the end).
std::string Shown(std::string_view Text, std::size_t Start, std::size_t End)
{
    End = std::min(End, Text.size());
    std::string s(Text.substr(Start, End - Start));
    if (s.size() > 24) {
        std::size_t cut = 24;
        // s[cut] is the first byte dropped; while it continues a character, the cut moves back to
        // that character's start. A three-byte character at bytes 23 to 25 gives a cut at 23.
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
            --cut;
        s = s.substr(0, cut) + "...";
    }
    // Control characters would break the one line.
    for (char& ch : s)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            ch = '?';
    return s;
}

// The end of the UTF-8 character that starts at Offset.
std::size_t CharEnd(std::string_view Text, std::size_t Offset)
{
    // Starting one past Offset means the result moves on by at least one byte, even in malformed
    // UTF-8.
    std::size_t i = Offset + 1;
    while (i < Text.size() && (static_cast<unsigned char>(Text[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

std::string Fixed(double Value, int Decimals)
{
    char buf[64];
    // to_chars ignores the locale, so the decimal separator is a point everywhere.
    const auto r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::fixed, Decimals);
    std::string s(buf, r.ptr);
    // A small negative value can round to zero and keep its sign: -0.0004 with 2 decimals prints
    // "-0.00", which becomes "0.00". "-0.01" holds another digit and keeps its minus.
    if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

} // namespace

bool ParseColorTemplate(std::string_view Text, TColorTemplate& Template, std::string& Error)
{
    // Parts are gathered in a local and handed over only at the end, so a failure never leaves a
    // half-read template.
    TColorTemplate t;
    std::string literal;
    // The column reported is that of the placeholder's "%", not of the character that is wrong.
    const auto fail = [&](const std::string& What, std::size_t Start, const char* After = "") {
        Error = What + " at column " + std::to_string(ColumnOf(Text, Start)) + After;
        Template = TColorTemplate{};
        return false;
    };
    std::size_t i = 0;
    while (i < Text.size()) {
        if (Text[i] != '%') {
            literal += Text[i++];
            continue;
        }
        const std::size_t start = i++;
        if (i >= Text.size())
            return fail("incomplete placeholder '%'", start, " (the end of the template)");
        // "%%" joins the current literal run rather than starting a part: "5%% x" is the single
        // literal "5% x".
        if (Text[i] == '%') {
            literal += '%';
            ++i;
            continue;
        }
        TTemplatePart part;
        // At most one modifier is read. In "%x.2r" the "." is then taken as the field letter and
        // refused.
        if (Text[i] == 'x' || Text[i] == 'X') {
            part.Modifier = Text[i++];
        } else if (Text[i] == '.') {
            part.Modifier = '.';
            ++i;
            if (i >= Text.size() || Text[i] < '0' || Text[i] > '9')
                return fail("'" + Shown(Text, start, i < Text.size() ? CharEnd(Text, i) : i) +
                                "' needs one digit 0-9 after the '.'",
                            start);
            // Exactly one digit is taken: "%.12r" reads 1 as the decimals, then fails on "2" as an
            // unknown placeholder '%.12'.
            part.Decimals = Text[i++] - '0';
        }
        if (i >= Text.size())
            return fail("incomplete placeholder '" + Shown(Text, start, i) + "'", start, " (the end of the template)");
        if (Text[i] == '{') {
            // The search runs to the end of the text, so an unclosed brace takes the next "}" of a
            // later placeholder, and the name between them is then unknown.
            const std::size_t close = Text.find('}', i);
            if (close == std::string_view::npos)
                return fail("unclosed '" + Shown(Text, start, i + 1) + "'", start);
            const std::string_view name = Text.substr(i + 1, close - i - 1);
            const TComponentName* found = nullptr;
            for (const TComponentName& c : kComponents)
                if (name == c.Name)
                    found = &c;
            if (!found)
                return fail("unknown placeholder '" + Shown(Text, start, close + 1) + "'", start);
            if (part.Modifier == 'x' || part.Modifier == 'X')
                return fail("'" + Shown(Text, start, close + 1) + "': hex applies to %r, %g, %b and %a only", start);
            part.Field = '{';
            part.Space = static_cast<std::uint8_t>(found->Space);
            part.Component = found->Component;
            i = close + 1;
        } else {
            const char f = Text[i];
            const std::size_t end = CharEnd(Text, i);
            if (kFieldLetters.find(f) == std::string_view::npos || (f & 0x80) != 0)
                return fail("unknown placeholder '" + Shown(Text, start, end) + "'", start);
            if (part.Modifier != 0 && kChannelLetters.find(f) == std::string_view::npos)
                return fail("'" + Shown(Text, start, end) + "': " +
                                (part.Modifier == '.' ? "decimals apply to %r, %g, %b, %a and %{...} only"
                                                      : "hex applies to %r, %g, %b and %a only"),
                            start);
            part.Field = f;
            i = end;
        }
        // The pending literal must go in before the placeholder to keep the text's order. Empty
        // runs are not stored, so "%r%g" gives two parts.
        if (!literal.empty()) {
            TTemplatePart lit;
            lit.Literal = std::move(literal);
            t.Parts.push_back(std::move(lit));
            // A moved-from string has an unspecified value; clearing it makes the next run start
            // empty.
            literal.clear();
        }
        t.Parts.push_back(part);
    }
    if (!literal.empty()) {
        TTemplatePart lit;
        lit.Literal = std::move(literal);
        t.Parts.push_back(std::move(lit));
    }
    Template = std::move(t);
    Error.clear();
    return true;
}

std::string FormatColorTemplate(const TColorTemplate& Template, TColor Color, const TColorFieldTexts& f)
{
    // Each space is converted at most once per call, on first use: the three components of an
    // oklch(...) template share one Css4Components result.
    std::array<std::optional<TCss4Components>, 6> css;
    std::string out;
    for (const TTemplatePart& p : Template.Parts) {
        switch (p.Field) {
        case 0:
            out += p.Literal;
            break;
        case 'r':
        case 'g':
        case 'b':
        case 'a': {
            const std::int32_t v = p.Field == 'r'   ? StrToInt(f.RGB_R)
                                   : p.Field == 'g' ? StrToInt(f.RGB_G)
                                   : p.Field == 'b' ? StrToInt(f.RGB_B)
                                                    : 255;
            if (p.Modifier == 'x' || p.Modifier == 'X') {
                std::string hex = IntToHex(v, 2);
                if (p.Modifier == 'x')
                    for (char& ch : hex)
                        ch = static_cast<char>(ch >= 'A' && ch <= 'F' ? ch - 'A' + 'a' : ch);
                out += hex;
            } else if (p.Modifier == '.') {
                // Byte 128 with 3 decimals gives 128 / 255 = "0.502".
                out += Fixed(v / 255.0, p.Decimals);
            } else {
                out += IntToStr(v);
            }
            break;
        }
        case 'h':
            out += f.HSV_H;
            break;
        case 's':
            out += f.HSV_S;
            break;
        case 'v':
            out += f.HSV_V;
            break;
        case 'H':
            out += f.HLS_H;
            break;
        case 'L':
            out += f.HLS_L;
            break;
        case 'S':
            out += f.HLS_S;
            break;
        case 'c':
            out += f.CMYK_C;
            break;
        case 'm':
            out += f.CMYK_M;
            break;
        case 'y':
            out += f.CMYK_Y;
            break;
        case 'k':
            out += f.CMYK_K;
            break;
        case 'n':
            out += ColorNameText(Color);
            break;
        case '{': {
            auto& c = css[p.Space];
            if (!c)
                c = Css4Components(static_cast<TCss4Space>(p.Space), Color);
            const std::string& text = (*c)[p.Component];
            // "none" is no number and is copied as it stands, even when decimals are asked for.
            if (p.Modifier == '.' && text != "none") {
                double v = 0;
                // The decimals are applied to the printed text, not to an unrounded value, so
                // extra ones only add zeros: "0.5" with 3 decimals becomes "0.500".
                std::from_chars(text.data(), text.data() + text.size(), v);
                out += Fixed(v, p.Decimals);
            } else {
                out += text;
            }
            break;
        }
        default:
            break;
        }
    }
    return out;
}

// Returns string literals, so the caller frees nothing and may keep the pointer. Each text has to
// stay valid for ParseColorTemplate, which is why a literal percent sign is doubled.
const char* NotationTemplate(TNotation Notation) noexcept
{
    switch (Notation) {
    case TNotation::HTML:
        return "%Xr%Xg%Xb";
    case TNotation::HTMLHash:
        return "#%Xr%Xg%Xb";
    case TNotation::HexDollar:
        // Blue comes first here and in the 0x form: pure red gives "$0000FF".
        return "$%Xb%Xg%Xr";
    case TNotation::HexZeroX:
        return "0x%Xb%Xg%Xr";
    case TNotation::RGBBracket:
        return "rgb(%r,%g,%b)";
    case TNotation::RGBABracket:
        // Alpha is a literal 1, since %a would print the byte 255.
        return "rgba(%r,%g,%b,1)";
    case TNotation::RGBComma:
        return "%r,%g,%b";
    case TNotation::HSVComma:
        return "%h,%s,%v";
    case TNotation::HLSComma:
        return "%H,%L,%S";
    case TNotation::CMYKComma:
        return "%c,%m,%y,%k";
    case TNotation::HexLower:
        return "#%xr%xg%xb";
    case TNotation::CSSHSL:
        // Saturation precedes lightness here, the reverse of the HLS order above.
        return "hsl(%H %S%% %L%%)";
    case TNotation::OKLCH:
        return "oklch(%{oklch.l}%% %{oklch.c} %{oklch.h})";
    case TNotation::OKLab:
        return "oklab(%{oklab.l}%% %{oklab.a} %{oklab.b})";
    case TNotation::Lab:
        return "lab(%{lab.l} %{lab.a} %{lab.b})";
    case TNotation::LCH:
        return "lch(%{lch.l} %{lch.c} %{lch.h})";
    case TNotation::HWB:
        return "hwb(%{hwb.h} %{hwb.w}%% %{hwb.b}%%)";
    case TNotation::DisplayP3:
        return "color(display-p3 %{p3.r} %{p3.g} %{p3.b})";
    case TNotation::Name:
        return "%n";
    }
    return "";
}
