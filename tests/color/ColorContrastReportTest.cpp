// The colours that the contrast command reads, and its report as lines and as JSON. The figures
// were worked separately in python3 from the WCAG 2.x luminance and ratio and the APCA-W3 0.1.9
// formula: #777777 on white 4.47809:1, Lc 71.111, reversed -76.582; #FF8000 on #1A1A1A
// 6.91173:1, Lc -51.948, reversed 53.541.
#include <gtest/gtest.h>

#include "color/ColorContrastReport.h"

namespace {

// Turns 0xRRGGBB into the 0x00BBGGRR order of a TColor by swapping the outer bytes: 0xff8000
// becomes 0x0080ff. Rgb must not exceed 0xFFFFFF, since the red shift has no mask.
TColor Html(std::uint32_t Rgb) { return TColor(((Rgb & 0xFF) << 16) | (Rgb & 0xFF00) | (Rgb >> 16)); }

TEST(ContrastReport, ReadsTheProgramsNotations)
{
    // The prefix decides the byte order: after # or with no prefix red comes first, while $ and 0x
    // take the TColor value with blue first, so "$563412" and "123456" are the same colour.
    // Channels outside 0 to 255 are clamped, as 300,-5,128 becomes 255,0,128.
    const std::pair<const char*, std::uint32_t> good[] = {
        {"#FF8000", 0xff8000},        {"ff8000", 0xff8000},        {"  #ff8000\n", 0xff8000},
        {"255,128,0", 0xff8000},      {"255, 128, 0", 0xff8000},   {"300,-5,128", 0xff0080}, // clamped
        {"rgb(255,128,0)", 0xff8000}, {"RGB(18,52,86)", 0x123456}, {"rgba(18,52,86,1)", 0x123456},
        {"$0080FF", 0xff8000},        {"0x563412", 0x123456},      {"0X563412", 0x123456},
        {"$563412", 0x123456},        {"123456", 0x123456}, // six digits alone: HTML, red first
    };
    for (const auto& [text, rgb] : good) {
        // No row expects this value, so a parser that returns true without storing a colour fails
        // the comparison.
        TColor c = -1;
        EXPECT_TRUE(TryParseColorArgument(text, c)) << text;
        EXPECT_EQ(c, Html(rgb)) << text;
    }
    // Digit counts other than six are refused, as are a missing channel, a trailing comma and an
    // unbalanced bracket. An alpha of 0.5 is refused, although 1 is accepted above.
    const char* bad[] = {"",        "#",       "#FF80",         "#FF80000", "GG8000",      "red",
                         "255,128", "255,x,0", "rgb(255,128,0", "rgb()",    "rgba(1,2,3)", "rgba(1,2,3,0.5)",
                         "$0080F",  "0x",      "0x0080FFF",     "##FF8000", "255,128,0,",  "rgb(1,2,3))"};
    for (const char* text : bad) {
        TColor c = 0x123;
        EXPECT_FALSE(TryParseColorArgument(text, c)) << text;
        // A refused text must leave the caller's colour as it was.
        EXPECT_EQ(c, 0x123) << text;
    }
}

TEST(ContrastReport, LinesNameEveryFigure)
{
    // The ratio is rounded, 4.47809 to 4.48, but Lc is cut toward zero: -76.582 gives -76.5, not
    // -76.6.
    EXPECT_EQ(ContrastReportText(Html(0x777777), Html(0xffffff)), "colours: #777777 on #FFFFFF\n"
                                                                  "contrast: 4.48:1\n"
                                                                  "AA normal text: fail\n"
                                                                  "AA large text: pass\n"
                                                                  "AAA normal text: fail\n"
                                                                  "AAA large text: fail\n"
                                                                  "non-text: pass\n"
                                                                  "APCA: Lc 71.1 (content text)\n"
                                                                  "APCA reversed: Lc -76.5 (body text)\n");
}

TEST(ContrastReport, JsonOnOneLine)
{
    // Lc has two decimals here and is again cut, -51.948 to -51.94, while the ratio keeps four. At
    // 6.91 the pair misses 7 for normal AAA text but clears 4.5 for large.
    EXPECT_EQ(ContrastReportJson(Html(0xff8000), Html(0x1a1a1a)),
              "{\"foreground\":\"#FF8000\",\"background\":\"#1A1A1A\",\"ratio\":6.9117,\"ratioText\":\"6.91:1\","
              "\"AA\":{\"normal\":true,\"large\":true},\"AAA\":{\"normal\":false,\"large\":true},\"nonText\":true,"
              "\"apca\":-51.94,\"apcaLevel\":\"large text\",\"apcaReversed\":53.54,\"apcaReversedLevel\":\"large "
              "text\",\"apcaBodyText\":false}\n");
    // Black and white: the extremes, and a pass of every level.
    EXPECT_EQ(ContrastReportJson(Html(0x000000), Html(0xffffff)),
              "{\"foreground\":\"#000000\",\"background\":\"#FFFFFF\",\"ratio\":21.0000,\"ratioText\":\"21.00:1\","
              "\"AA\":{\"normal\":true,\"large\":true},\"AAA\":{\"normal\":true,\"large\":true},\"nonText\":true,"
              "\"apca\":106.04,\"apcaLevel\":\"preferred for body text\",\"apcaReversed\":-107.88,"
              "\"apcaReversedLevel\":\"preferred for body text\",\"apcaBodyText\":true}\n");
}

} // namespace
