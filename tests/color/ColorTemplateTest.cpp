// Colour templates: every built-in notation written as a template gives the notation's own text
// over a table of colours; worked examples of each placeholder; one clear line for each kind of
// malformed template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "color/ColorFormats.h"
#include "color/ColorTemplate.h"

namespace {

// A template that fails to parse is reported without stopping the test, so the caller's comparison
// still runs and may fail as well.
std::string Apply(const std::string& text, TColor c)
{
    TColorTemplate t;
    std::string error;
    EXPECT_TRUE(ParseColorTemplate(text, t, error)) << text << ": " << error;
    EXPECT_EQ(error, "");
    return FormatColorTemplate(t, c, SelectedFieldTexts(c, false));
}

// Each notation is formatted twice from the same field texts, once through its template and once
// by NotationText, so a difference can only come from the template route.
TEST(ColorTemplateTest, EveryBuiltInNotationIsATemplate)
{
    // Primaries, secondaries, greys, and 3000 colours spread over the cube.
    std::vector<TColor> colours = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00,
                                   0xFF00FF, 0x00FFFF, 0x808080, 0x563412, 0x0080FF, 0x010101};
    // The unsigned product wraps and the mask keeps its low 24 bits. The multiplier is odd, so the
    // 3000 values differ from one another, and they are the same on each run.
    for (std::uint32_t i = 0; i < 3000; ++i)
        colours.push_back((i * 2654435761u) & 0xFFFFFF);
    for (const TNotationInfo& n : Notations) {
        const std::string text = NotationTemplate(n.Notation);
        ASSERT_FALSE(text.empty()) << n.Name;
        TColorTemplate t;
        std::string error;
        ASSERT_TRUE(ParseColorTemplate(text, t, error)) << n.Name << ": " << error;
        for (TColor c : colours) {
            // The low byte is red, so colours with odd red pass true and the others false, which
            // covers both settings of the flag.
            const TColorFieldTexts fields = SelectedFieldTexts(c, c & 1);
            ASSERT_EQ(FormatColorTemplate(t, c, fields), NotationText(n.Notation, c, fields))
                << n.Name << ", colour " << std::hex << c;
        }
    }
}

TEST(ColorTemplateTest, Placeholders)
{
    // #123456: red 18, green 52, blue 86; 18/255 = 0.0706, 52/255 = 0.2039, 86/255 = 0.3373.
    const TColor c = 0x563412;
    // Without decimals a channel prints as 0 to 255, with decimals as a fraction of 1, so %.0r
    // gives 0 for 18/255. For HSV, saturation is (86-18)/86 = 79 % and value 86/255 = 34 %; for
    // HLS, lightness is (86+18)/510 = 20 % and saturation 68/104 = 65 %.
    const std::pair<const char*, const char*> cases[] = {
        {"Color.fromRGBO(%r, %g, %b, 1)", "Color.fromRGBO(18, 52, 86, 1)"},
        {"vec3(%.3r, %.3g, %.3b)", "vec3(0.071, 0.204, 0.337)"},
        {"RGB(%r,%g,%b)", "RGB(18,52,86)"},
        {"%xr%xg%xb%xa / %Xr%Xg%Xb%Xa", "123456ff / 123456FF"},
        {"%a %.0a %.2a %.0r %.9b", "255 1 1.00 0 0.337254902"},
        {"hsv %h %s %v, hls %H %L %S, cmyk %c %m %y %k", "hsv 210 79 34, hls 210 20 65, cmyk 79 40 0 66"},
        {"100%% %n", "100% \u2248 marine"},
        {"%.1{lab.l} %.0{lch.c} %{p3.r}", "20.7 25 0.1066"},
        {"", ""},
        {"plain text, no colour", "plain text, no colour"},
        {"\u00e9%r\u00e9", "\u00e918\u00e9"},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(Apply(text, c), want) << text;
    // A grey's hue stays "none" whatever the decimals; a keyword colour has its plain name.
    EXPECT_EQ(Apply("%.3{lch.h} %{hwb.h} %n", 0x808080), "none none gray");
    // Blue is the high byte, so 0x808000 has blue and green at 128 and no red: teal, where an
    // RRGGBB reading would give olive.
    EXPECT_EQ(Apply("%n", 0x808000), "teal");
}

TEST(ColorTemplateTest, MalformedTemplatesSayWhatAndWhere)
{
    // Columns count characters, not bytes: the '%' after two é is at column 3, though each é takes
    // two bytes in UTF-8. In "%%%" the first two form an escaped percent sign, which leaves the
    // third incomplete. A line feed after '%' is shown as '?', so the message stays on one line.
    const std::pair<const char*, const char*> cases[] = {
        {"rgb(%q)", "unknown placeholder '%q' at column 5"},
        {"50%", "incomplete placeholder '%' at column 3 (the end of the template)"},
        {"%x", "incomplete placeholder '%x' at column 1 (the end of the template)"},
        {"%.r", "'%.r' needs one digit 0-9 after the '.' at column 1"},
        {"%.", "'%.' needs one digit 0-9 after the '.' at column 1"},
        {"%.12r", "unknown placeholder '%.12' at column 1"},
        {"a%{lab.q}", "unknown placeholder '%{lab.q}' at column 2"},
        {"ab %{lab.l", "unclosed '%{' at column 4"},
        {"%xh", "'%xh': hex applies to %r, %g, %b and %a only at column 1"},
        {"%r %.2h", "'%.2h': decimals apply to %r, %g, %b, %a and %{...} only at column 4"},
        {"%X{lab.l}", "'%X{lab.l}': hex applies to %r, %g, %b and %a only at column 1"},
        {"\u00e9\u00e9%\u00e9", "unknown placeholder '%\u00e9' at column 3"},
        {"%%%", "incomplete placeholder '%' at column 3 (the end of the template)"},
        {"x%\n", "unknown placeholder '%?' at column 2"},
    };
    for (const auto& [text, want] : cases) {
        TColorTemplate t;
        // The leftover part makes the emptiness check below mean something: a failed parse must
        // clear what the template held before.
        t.Parts.push_back(TTemplatePart{"old"});
        std::string error;
        EXPECT_FALSE(ParseColorTemplate(text, t, error)) << text;
        EXPECT_EQ(error, want) << text;
        EXPECT_TRUE(t.Parts.empty()) << text;
    }
}

} // namespace
