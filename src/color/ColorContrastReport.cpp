/*
 * Turns colour text from the command line into a packed colour, and a pair of colours into a
 * contrast report as lines or JSON. The parser trims the text, picks one notation by its opening
 * characters or by a comma, and hands the bare digits or numbers to the readers in ColorFormats.
 * Both reports take their verdicts from the full-precision figures and shorten numbers only while
 * printing, so a verdict never depends on the printed decimals.
 */
#include "color/ColorContrastReport.h"

#include <cmath>
#include <cstdio>

#include "color/ColorApca.h"
#include "color/ColorContrast.h"
#include "color/ColorFormats.h"

namespace {

// The result is a view into the caller's characters, so it lives no longer than the text passed
// in. Text made of blanks alone comes back empty.
std::string_view Trim(std::string_view Text) noexcept
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!Text.empty() && blank(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && blank(Text.back()))
        Text.remove_suffix(1);
    return Text;
}

// Lowers only Text, so Prefix must be given in lower case: "RGB(1,2,3)" matches the prefix "rgb(",
// but a prefix written "RGB(" would match nothing.
bool StartsWithNoCase(std::string_view Text, std::string_view Prefix) noexcept
{
    if (Text.size() < Prefix.size())
        return false;
    for (std::size_t i = 0; i < Prefix.size(); ++i) {
        char c = Text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != Prefix[i])
            return false;
    }
    return true;
}

// "rgb(" INNER ")": the inner text, or false.
bool Inside(std::string_view Text, std::string_view Open, std::string_view& Inner) noexcept
{
    // The one extra character in the length test is the closing bracket; it keeps the subtraction
    // in the substr below from wrapping. "rgb()" passes with an empty Inner, which TryCSSToColor
    // then refuses for want of commas.
    if (!StartsWithNoCase(Text, Open) || Text.size() < Open.size() + 1 || Text.back() != ')')
        return false;
    Inner = Text.substr(Open.size(), Text.size() - Open.size() - 1);
    return true;
}

std::string Html(TColor Color) { return ColorToHTML(Color, true); }

const char* PassFail(bool Pass) { return Pass ? "pass" : "fail"; }
const char* TrueFalse(bool Value) { return Value ? "true" : "false"; }

// Cut toward zero to Digits decimals, so that a value below a level never prints as the level.
std::string Cut(double Value, int Digits)
{
    // With Digits 4, 4.47809 is scaled to 44780.9, cut to 44780 and printed as 4.4780, where
    // rounding would give 4.4781.
    const double scale = std::pow(10.0, Digits);
    double v = std::trunc(Value * scale) / scale;
    // At two digits -0.004 is cut to negative zero, which compares equal to 0 and so is replaced
    // by the positive one.
    if (v == 0)
        v = 0; // no "-0.00"
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*f", Digits, v);
    return buffer;
}

std::string Apca(double Lc) { return ApcaText(Lc) + " (" + ApcaLevelText(ApcaLevelOf(Lc)) + ")"; }

} // namespace

// Once an opening matches, the answer of its reader is final and no other notation is tried. The
// prefix decides the byte order: "$0000FF" is red, "#0000FF" is blue. An unclosed "rgb(1,2,3"
// falls through to the comma case and fails there, because "rgb(1" is not a number.
bool TryParseColorArgument(std::string_view Text, TColor& Color) noexcept
{
    Text = Trim(Text);
    std::string_view inner;
    if (Inside(Text, "rgb(", inner))
        return TryCSSToColor(inner, Color);
    if (Inside(Text, "rgba(", inner)) {
        // As the program writes it: fully opaque only, alpha "1".
        const std::size_t last = inner.rfind(',');
        // Alpha is compared as text, so "1.0" is refused. "rgba(255,0,1)" gets past this test, but
        // the remaining "255,0" has one comma too few for TryCSSToColor.
        if (last == std::string_view::npos || Trim(inner.substr(last + 1)) != "1")
            return false;
        return TryCSSToColor(inner.substr(0, last), Color);
    }
    if (!Text.empty() && Text.front() == '$')
        return TryHexToColor(Text.substr(1), Color);
    if (StartsWithNoCase(Text, "0x"))
        return TryHexToColor(Text.substr(2), Color);
    if (Text.find(',') != std::string_view::npos)
        return TryCSSToColor(Text, Color);
    return TryHTMLToColor(Text, Color);
}

// One ratio serves all the AA, AAA and non-text lines, while Lc is computed twice because it
// depends on which colour is the text.
std::string ContrastReportText(TColor Foreground, TColor Background)
{
    const double ratio = ContrastRatio(Foreground, Background);
    const TContrastLevels levels = ContrastLevelsOf(ratio);
    std::string s;
    s += "colours: " + Html(Foreground) + " on " + Html(Background) + "\n";
    s += "contrast: " + ContrastRatioText(ratio) + "\n";
    s += std::string("AA normal text: ") + PassFail(levels.AANormal) + "\n";
    s += std::string("AA large text: ") + PassFail(levels.AALarge) + "\n";
    s += std::string("AAA normal text: ") + PassFail(levels.AAANormal) + "\n";
    s += std::string("AAA large text: ") + PassFail(levels.AAALarge) + "\n";
    s += std::string("non-text: ") + PassFail(levels.NonText) + "\n";
    s += "APCA: " + Apca(ApcaContrast(Foreground, Background)) + "\n";
    s += "APCA reversed: " + Apca(ApcaContrast(Background, Foreground)) + "\n";
    return s;
}

// Texts go between the quotes unescaped, so a level name holding a quote or a backslash would
// break the object.
std::string ContrastReportJson(TColor Foreground, TColor Background)
{
    const double ratio = ContrastRatio(Foreground, Background);
    const TContrastLevels levels = ContrastLevelsOf(ratio);
    const double lc = ApcaContrast(Foreground, Background);
    const double reversed = ApcaContrast(Background, Foreground);
    std::string s = "{";
    s += "\"foreground\":\"" + Html(Foreground) + "\",";
    s += "\"background\":\"" + Html(Background) + "\",";
    s += "\"ratio\":" + Cut(ratio, 4) + ",";
    s += "\"ratioText\":\"" + ContrastRatioText(ratio) + "\",";
    s += std::string("\"AA\":{\"normal\":") + TrueFalse(levels.AANormal) + ",\"large\":" + TrueFalse(levels.AALarge) +
         "},";
    s += std::string("\"AAA\":{\"normal\":") + TrueFalse(levels.AAANormal) +
         ",\"large\":" + TrueFalse(levels.AAALarge) + "},";
    s += std::string("\"nonText\":") + TrueFalse(levels.NonText) + ",";
    s += "\"apca\":" + Cut(lc, 2) + ",";
    s += "\"apcaLevel\":\"" + ApcaLevelText(ApcaLevelOf(lc)) + "\",";
    s += "\"apcaReversed\":" + Cut(reversed, 2) + ",";
    s += "\"apcaReversedLevel\":\"" + ApcaLevelText(ApcaLevelOf(reversed)) + "\",";
    // Tested on the uncut Lc: 74.999 prints as 74.99 and gives false, so number and verdict agree.
    s += std::string("\"apcaBodyText\":") + TrueFalse(ApcaPassesBodyText(lc));
    s += "}\n";
    return s;
}
