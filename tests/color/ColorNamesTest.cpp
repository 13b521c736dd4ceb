// Colour names: the CSS keywords by exact match with the alias rule, the nearest survey name for
// everything else (reference names worked separately in Python with its own OKLab from
// Ottosson's matrices and a plain scan of the 949 names), and the pruned search against a full
// scan over a spread of colours.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "color/ColorFormats.h"
#include "color/ColorNames.h"
#include "color/ColorPerceptual.h"

namespace {

// Turns 0xRRGGBB, the order used in the name lists and tables here, into a TColor with red in the
// low byte: red and blue trade places and green stays, so 0x123456 becomes 0x563412.
TColor FromRGB(std::uint32_t rgb) { return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16); }

TEST(ColorNamesTest, TheListsAreWhole)
{
    EXPECT_EQ(CssNamedColorList().size(), 148u);
    EXPECT_EQ(SurveyColorList().size(), 949u);
    // A set drops repeats, so reaching 148 entries again proves that no keyword is listed twice.
    std::set<std::string> names;
    for (const TNamedColor& n : CssNamedColorList())
        names.insert(n.Name);
    EXPECT_EQ(names.size(), 148u);
    // A few keywords with their CSS Color 4 values.
    const std::pair<const char*, std::uint32_t> known[] = {
        {"rebeccapurple", 0x663399},       {"teal", 0x008080},          {"orange", 0xFFA500},
        {"cornflowerblue", 0x6495ED},      {"darkslategrey", 0x2F4F4F}, {"transparent", 0},
        {"lightgoldenrodyellow", 0xFAFAD2}};
    for (const auto& [name, rgb] : known) {
        bool found = false;
        for (const TNamedColor& n : CssNamedColorList())
            if (std::string(n.Name) == name) {
                found = true;
                EXPECT_EQ(n.RGB, rgb) << name;
            }
        // "transparent" is the negative case: it must be missing from the list, so the 0 beside it
        // is a filler that is not compared. Every other name must have been found, otherwise its
        // colour check would be skipped unnoticed.
        EXPECT_EQ(found, std::string(name) != "transparent") << name;
    }
}

TEST(ColorNamesTest, EveryKeywordIsExactWithTheAliasRule)
{
    // The alias rule: of the keywords of one colour the alphabetically first.
    const std::pair<const char*, const char*> aliases[] = {{"cyan", "aqua"},
                                                           {"magenta", "fuchsia"},
                                                           {"grey", "gray"},
                                                           {"darkgrey", "darkgray"},
                                                           {"darkslategrey", "darkslategray"},
                                                           {"dimgrey", "dimgray"},
                                                           {"lightgrey", "lightgray"},
                                                           {"lightslategrey", "lightslategray"},
                                                           {"slategrey", "slategray"}};
    // Counts the aliases actually met in the list, so the final check fails if a row of the table
    // matches no keyword.
    int aliased = 0;
    for (const TNamedColor& n : CssNamedColorList()) {
        const TColorName got = ColorName(FromRGB(n.RGB));
        EXPECT_TRUE(got.Exact) << n.Name;
        // A keyword is expected to answer with its own name unless the table redirects it. No
        // target is itself a source in the table, so the loop can run on after a match without
        // rewriting the name twice.
        std::string want = n.Name;
        for (const auto& [from, to] : aliases)
            if (want == from) {
                want = to;
                ++aliased;
            }
        EXPECT_EQ(got.Name, want);
        // An exact match is shown as the bare name, without the sign that marks an approximate
        // one.
        EXPECT_EQ(ColorNameText(FromRGB(n.RGB)), want);
    }
    EXPECT_EQ(aliased, 9);
}

struct NearCase {
    // Written as 0xRRGGBB, so it needs FromRGB before any call that takes a TColor.
    std::uint32_t rgb;
    const char* name;
};

TEST(ColorNamesTest, OtherColoursGetTheNearestSurveyName)
{
    // Several cases lie one step from a keyword: 0x008081 is beside teal, yet the answer is
    // "bluegreen", because anything but an exact hit is named from the survey list. That list
    // shares words with CSS, so "white" or "orange" can appear here as an approximate name.
    const NearCase cases[] = {
        {0x123456, "marine"},
        {0x008081, "bluegreen"},
        {0xFF0001, "fire engine red"},
        {0xFFFFFE, "white"},
        {0x010101, "black"},
        {0x7F7F7F, "medium grey"},
        {0xD0E0F0, "light grey"},
        {0xFF8000, "pumpkin orange"},
        {0x8A4810, "milk chocolate"},
        {0x0C2F79, "marine blue"},
        {0x8A10C0, "purple"},
        {0x76B5CF, "light grey blue"},
        {0x29FFC9, "bright teal"},
        {0x6FC85D, "apple"},
        {0xC623EB, "hot purple"},
        {0x316FC2, "medium blue"},
        {0x4CFC5A, "light neon green"},
        {0x156C94, "ocean blue"},
        {0x6D4CBE, "iris"},
        {0x9D95F6, "periwinkle blue"},
        {0xFE690D, "orange"},
        {0x9624E5, "violet"},
        {0xBC6D38, "adobe"},
        {0x722085, "darkish purple"},
        {0x5F84EC, "soft blue"},
        {0x368274, "blue green"},
        {0xFD4B3F, "light red"},
        {0x8AFD27, "acid green"},
        {0xDB9344, "dull orange"},
        {0xEAB19F, "pale salmon"},
        {0x1BF2D6, "aqua"},
        {0x497E74, "blue green"},
        {0xF923A2, "shocking pink"},
        {0x5F9B60, "moss"},
        {0xD5C185, "very light brown"},
        {0x495E1F, "army green"},
        {0xB7613C, "copper"},
        {0xD5A6F6, "lilac"},
        {0x9D0C83, "barney purple"},
        {0x9044D7, "purpley"},
    };
    for (const NearCase& c : cases) {
        const TColorName got = ColorName(FromRGB(c.rgb));
        EXPECT_FALSE(got.Exact) << std::hex << c.rgb;
        EXPECT_STREQ(got.Name, c.name) << std::hex << c.rgb;
        // The prefix is the almost-equal sign and a space, which sets a nearest name apart from an
        // exact one.
        EXPECT_EQ(ColorNameText(FromRGB(c.rgb)), std::string("\u2248 ") + c.name);
    }
    const TColor c = FromRGB(0x123456);
    // The notation route must produce the same marked text as ColorNameText.
    EXPECT_EQ(NotationText(TNotation::Name, c, SelectedFieldTexts(c, true)), "\u2248 marine");
}

TEST(ColorNamesTest, TheSearchFindsWhatAFullScanFinds)
{
    // Every 997th colour: the pruned search against a scan of all 949 names (ties to the first).
    const auto survey = SurveyColorList();
    // Kept parallel to the survey list: labs[i] belongs to survey[i], which lets the index found
    // by the scan lead back to a name.
    std::vector<TColorOKLab> labs;
    for (const TNamedColor& n : survey)
        labs.push_back(ColorToOKLab(FromRGB(n.RGB)));
    // Keyword colours are left out below, because ColorName answers them by exact match and not by
    // distance.
    std::set<std::uint32_t> keywords;
    for (const TNamedColor& n : CssNamedColorList())
        keywords.insert(n.RGB);
    int checked = 0;
    // The step is odd, so the low byte runs through all its values instead of repeating a few, and
    // the samples spread over the whole cube.
    for (std::uint32_t rgb = 0; rgb < 0x1000000; rgb += 997) {
        if (keywords.count(rgb))
            continue;
        const TColorOKLab p = ColorToOKLab(FromRGB(rgb));
        double best = 1e300;
        std::size_t at = 0;
        for (std::size_t i = 0; i < labs.size(); ++i) {
            // The squared distance is enough, since taking the root would not change which name is
            // nearest.
            const double d = (p.L - labs[i].L) * (p.L - labs[i].L) + (p.a - labs[i].a) * (p.a - labs[i].a) +
                             (p.b - labs[i].b) * (p.b - labs[i].b);
            // The strict comparison keeps the earlier entry on a tie, and the pruned search has to
            // settle ties the same way to match.
            if (d < best) {
                best = d;
                at = i;
            }
        }
        // Stops at the first mismatch, since a fault in the search could otherwise report
        // thousands of colours.
        ASSERT_STREQ(ColorName(FromRGB(rgb)).Name, survey[at].Name) << std::hex << rgb;
        ++checked;
    }
    // The loop visits 16,828 colours and skips at most the 148 keywords, so a lower count means
    // that the comparison hardly ran.
    EXPECT_GT(checked, 16000);
}

} // namespace
