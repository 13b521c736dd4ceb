// The palette file formats: a table of palettes through every format that reads back, the exact
// texts of the write-only ones, a swatch exchange file laid out by hand from the format's
// published description, files as other programs write them, and hostile input.
#include <gtest/gtest.h>

#include <string>

#include "palette/Palette.h"

namespace {

TColor Rgb(int R, int G, int B) { return RGBIntToColor({R, G, B}); }

// Names with every awkward character a name may hold on one line.
const char* const AwkwardNames[] = {
    "semi;colon",
    "\"double\" and 'single'",
    "tab\tinside",
    "\tleading tab",
    "Gr\xC3\xBCn \xE6\x97\xA5\xE6\x9C\xAC",
    "emoji \xF0\x9F\x8E\xA8",
    "back\\slash",
    "",
    "  spaces around  ",
    "#hash 1 2 3",
};

struct TTableCase {
    const char* What;
    TPalette Palette;
};

std::vector<TTableCase> PaletteTable()
{
    std::vector<TTableCase> table;
    table.push_back({"empty", TPalette{"Empty", 0, {}}});
    table.push_back({"one colour", TPalette{"One", 0, {{Rgb(18, 52, 86), "Navy"}}}});
    TPalette big{"Big", 16, {}};
    for (int i = 0; i < 256; ++i)
        big.Colors.push_back({Rgb(i, 255 - i, (i * 37) % 256), "Colour " + std::to_string(i)});
    table.push_back({"256 colours", big});
    TPalette awkward{"Awkward \xC3\xA9 names", 0, {}};
    int k = 0;
    for (const char* name : AwkwardNames) {
        awkward.Colors.push_back({Rgb(k * 20, 255 - k * 20, 128), name});
        ++k;
    }
    awkward.Colors.push_back({Rgb(0, 0, 0), "twice"});
    awkward.Colors.push_back({Rgb(0, 0, 0), "twice"}); // a duplicate on purpose stays
    table.push_back({"awkward names", awkward});
    return table;
}

TEST(PaletteRoundTrip, GplKeepsNameColumnsColoursAndNames)
{
    for (const TTableCase& c : PaletteTable()) {
        SCOPED_TRACE(c.What);
        const TPaletteRead r = ReadGpl(WriteGpl(c.Palette));
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_TRUE(r.Notes.empty());
        EXPECT_EQ(r.Palette.Name, c.Palette.Name);
        EXPECT_EQ(r.Palette.Columns, c.Palette.Columns);
        EXPECT_EQ(r.Palette.Colors, c.Palette.Colors);
    }
}

TEST(PaletteRoundTrip, AseKeepsColoursAndNames)
{
    for (const TTableCase& c : PaletteTable()) {
        SCOPED_TRACE(c.What);
        const TPaletteRead r = ReadAse(WriteAse(c.Palette));
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_TRUE(r.Notes.empty());
        EXPECT_EQ(r.Palette.Colors, c.Palette.Colors);
    }
}

TEST(PaletteRoundTrip, CssKeepsColoursAndNamesAsIdentifiers)
{
    for (const TTableCase& c : PaletteTable()) {
        SCOPED_TRACE(c.What);
        const TPaletteRead r = ReadCss(WriteCss(c.Palette));
        ASSERT_TRUE(r.Ok) << r.Error;
        ASSERT_EQ(r.Palette.Colors.size(), c.Palette.Colors.size());
        for (std::size_t i = 0; i < c.Palette.Colors.size(); ++i)
            EXPECT_EQ(r.Palette.Colors[i].Color, c.Palette.Colors[i].Color) << i;
    }
    // The awkward names as identifiers, worked by hand: every run of characters that no
    // identifier holds becomes one "-", non-ASCII stays, collisions are numbered.
    const TPaletteRead r = ReadCss(WriteCss(PaletteTable()[3].Palette));
    std::vector<std::string> names;
    for (const TPaletteColor& c : r.Palette.Colors)
        names.push_back(c.Name);
    const std::vector<std::string> expected = {"semi-colon",
                                               "double-and-single",
                                               "tab-inside",
                                               "leading-tab",
                                               "Gr\xC3\xBCn-\xE6\x97\xA5\xE6\x9C\xAC",
                                               "emoji-\xF0\x9F\x8E\xA8",
                                               "back-slash",
                                               "color",
                                               "spaces-around",
                                               "hash-1-2-3",
                                               "twice",
                                               "twice-2"};
    EXPECT_EQ(names, expected);
}

TEST(PaletteWrite, CssText)
{
    const TPalette p{
        "P", 0, {{Rgb(255, 128, 0), "Brand orange"}, {Rgb(18, 52, 86), "brand;orange"}, {Rgb(0, 0, 0), "9"}}};
    EXPECT_EQ(WriteCss(p), ":root {\n"
                           "  --Brand-orange: #ff8000;\n"
                           "  --brand-orange: #123456;\n"
                           "  --9: #000000;\n"
                           "}\n");
    const TPalette clash{"P", 0, {{Rgb(1, 2, 3), "a b"}, {Rgb(4, 5, 6), "a-b-2"}, {Rgb(7, 8, 9), "a;b"}}};
    // "a-b-2" is taken by a name of its own, so the second "a-b" becomes "a-b-3".
    EXPECT_EQ(WriteCss(clash), ":root {\n  --a-b: #010203;\n  --a-b-2: #040506;\n  --a-b-3: #070809;\n}\n");
}

TEST(PaletteWrite, JsonText)
{
    EXPECT_EQ(WriteJson(TPalette{}), "[]\n");
    const TPalette p{"P", 0, {{Rgb(255, 128, 0), "say \"hi\"\t\\ \xC3\xBC"}, {Rgb(0, 0, 1), std::string("c\x01", 2)}}};
    EXPECT_EQ(WriteJson(p),
              "[\n"
              "  {\"name\": \"say \\\"hi\\\"\\t\\\\ \xC3\xBC\", \"hex\": \"#ff8000\", \"rgb\": [255, 128, 0]},\n"
              "  {\"name\": \"c\\u0001\", \"hex\": \"#000001\", \"rgb\": [0, 0, 1]}\n"
              "]\n");
}

TEST(PaletteWrite, NotationTextIsOneLinePerColour)
{
    // Texts of the colours 18, 52, 86 and 255, 128, 0 as the program's notations give them
    // (the worked examples of the clipboard formats and of the command line's usage text).
    const TPalette p{"P", 0, {{Rgb(18, 52, 86), "a"}, {Rgb(255, 128, 0), "b"}}};
    struct {
        const char* Name;
        const char* Text;
    } const cases[] = {
        {"html-hash", "#123456\n#FF8000\n"},
        {"html", "123456\nFF8000\n"},
        {"hex-dollar", "$563412\n$0080FF\n"},
        {"hsv", "210,79,34\n30,100,100\n"},
        {"cmyk", "79,40,0,66\n0,50,100,0\n"},
        {"oklch", "oklch(31.92% 0.0725 251.17)\noklch(73.19% 0.1858 52.98)\n"},
        {"CSS-RGB", "rgb(18,52,86)\nrgb(255,128,0)\n"},
    };
    for (const auto& c : cases) {
        TPaletteExport e;
        ASSERT_TRUE(PaletteExportFromName(c.Name, e)) << c.Name;
        EXPECT_EQ(e.Format, TPaletteFormat::Notation);
        EXPECT_EQ(WritePalette(p, e), c.Text) << c.Name;
    }
    TPaletteExport e;
    for (const char* name : {"gpl", "ASE", "css", "Json"}) {
        ASSERT_TRUE(PaletteExportFromName(name, e)) << name;
        EXPECT_NE(e.Format, TPaletteFormat::Notation) << name;
    }
    for (const char* name : {"", "gimp", "json5", "html-hash "})
        EXPECT_FALSE(PaletteExportFromName(name, e)) << name;
}

TEST(PaletteGpl, WritesGimpsLayout)
{
    const TPalette p{"Brand", 4, {{Rgb(255, 0, 7), "Red"}, {Rgb(18, 52, 86), "line\nbreak"}}};
    EXPECT_EQ(WriteGpl(p), "GIMP Palette\nName: Brand\nColumns: 4\n#\n255   0   7\tRed\n 18  52  86\tline break\n");
}

TEST(PaletteGpl, ReadsOtherProgramsFilesAsTheyAre)
{
    // Blanks instead of GIMP's tab, CRLF, a byte-order mark, comments, no name, a value out of
    // range, lines that are no colour.
    const std::string text = "\xEF\xBB\xBFGIMP Palette\r\n"
                             "Columns: 3\r\n"
                             "# a comment\r\n"
                             "\r\n"
                             "  0   0 255    Blue with blanks \r\n"
                             "255\t255\t255\tWhite\r\n"
                             "1 2 3\r\n"
                             "12 34\r\n"
                             "red green blue\r\n"
                             "300 -5 20 Clamped\r\n"
                             "10 20 30x junk\r\n";
    const TPaletteRead r = ReadGpl(text);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.Palette.Name, "");
    EXPECT_EQ(r.Palette.Columns, 3);
    const std::vector<TPaletteColor> expected = {{Rgb(0, 0, 255), "Blue with blanks "},
                                                 {Rgb(255, 255, 255), "White"},
                                                 {Rgb(1, 2, 3), ""},
                                                 {Rgb(255, 0, 20), "Clamped"}};
    EXPECT_EQ(r.Palette.Colors, expected);
    ASSERT_EQ(r.Notes.size(), 4u);
    EXPECT_EQ(r.Notes[0], "line 8: \"12 34\" is no colour, skipped");
    EXPECT_EQ(r.Notes[1], "line 9: \"red green blue\" is no colour, skipped");
    EXPECT_EQ(r.Notes[2], "line 10: a value outside 0..255 was clamped");
    EXPECT_EQ(r.Notes[3], "line 11: \"10 20 30x junk\" is no colour, skipped");
}

TEST(PaletteGpl, ManyBadLinesGiveFewNotes)
{
    std::string text = "GIMP Palette\n";
    for (int i = 0; i < 1000; ++i)
        text += "bad\n";
    const TPaletteRead r = ReadGpl(text);
    ASSERT_TRUE(r.Ok);
    ASSERT_EQ(r.Notes.size(), PaletteMaxNotes + 1);
    EXPECT_EQ(r.Notes.back(), "and 980 more");
}

// An Adobe Swatch Exchange file written byte by byte from the format's published layout:
// "ASEF", version 1.0, the number of blocks, then blocks of a 16-bit type (0xC001 group start,
// 0xC002 group end, 0x0001 colour), a 32-bit length of what follows, and for a colour: the
// name's length in UTF-16 units with its terminating zero, the name (UTF-16 big-endian), the
// colour model ("RGB ", "CMYK", "Gray", "LAB "), its values as 32-bit big-endian floats and a
// 16-bit colour type. Everything big-endian.
const unsigned char AseFixture[] = {
    'A', 'S', 'E', 'F', 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, // 6 blocks
    // group start "Brand": 14 bytes
    0xC0, 0x01, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x06, 0x00, 'B', 0x00, 'r', 0x00, 'a', 0x00, 'n', 0x00, 'd', 0x00, 0x00,
    // "Red", RGB 1.0 0.0 0.0, normal: 28 bytes
    0x00, 0x01, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x04, 0x00, 'R', 0x00, 'e', 0x00, 'd', 0x00, 0x00, 'R', 'G', 'B', ' ',
    0x3F, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02,
    // "Cyan", CMYK 1 0 0 0, normal: 34 bytes
    0x00, 0x01, 0x00, 0x00, 0x00, 0x22, 0x00, 0x05, 0x00, 'C', 0x00, 'y', 0x00, 'a', 0x00, 'n', 0x00, 0x00, 'C', 'M',
    'Y', 'K', 0x3F, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x02,
    // group end
    0xC0, 0x02, 0x00, 0x00, 0x00, 0x00,
    // "Grün" (U+00FC), Gray 0.5, normal: 22 bytes
    0x00, 0x01, 0x00, 0x00, 0x00, 0x16, 0x00, 0x05, 0x00, 'G', 0x00, 'r', 0x00, 0xFC, 0x00, 'n', 0x00, 0x00, 'G', 'r',
    'a', 'y', 0x3F, 0x00, 0x00, 0x00, 0x00, 0x02,
    // "Lab", LAB 0.5 0 0: 28 bytes
    0x00, 0x01, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x04, 0x00, 'L', 0x00, 'a', 0x00, 'b', 0x00, 0x00, 'L', 'A', 'B', ' ',
    0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02};

std::string AseBytes() { return std::string(reinterpret_cast<const char*>(AseFixture), sizeof AseFixture); }

TEST(PaletteAse, ReadsAHandWrittenFile)
{
    ASSERT_EQ(sizeof AseFixture, 174u);
    const TPaletteRead r = ReadAse(AseBytes());
    ASSERT_TRUE(r.Ok) << r.Error;
    // Grey 0.5 is 127.5 of 255: the half goes to the even 128. Cyan: (1 - C)(1 - K) per channel.
    const std::vector<TPaletteColor> expected = {
        {Rgb(255, 0, 0), "Red"}, {Rgb(0, 255, 255), "Cyan"}, {Rgb(128, 128, 128), "Gr\xC3\xBCn"}};
    EXPECT_EQ(r.Palette.Colors, expected);
    ASSERT_EQ(r.Notes.size(), 1u);
    EXPECT_EQ(r.Notes[0], "block 6: colour model \"LAB \" is not read, skipped");
}

TEST(PaletteAse, WritesThePublishedLayout)
{
    // One colour "Ab", 255 0 51: the float of 51/255 is 0.2 (0x3E4CCCCD).
    const std::string bytes = WriteAse(TPalette{"", 0, {{Rgb(255, 0, 51), "Ab"}}});
    const unsigned char expected[] = {'A',  'S',  'E',  'F',  0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x1A, 0x00, 0x03, 0x00, 'A',
                                      0x00, 'b',  0x00, 0x00, 'R',  'G',  'B',  ' ',  0x3F, 0x80, 0x00,
                                      0x00, 0x00, 0x00, 0x00, 0x00, 0x3E, 0x4C, 0xCC, 0xCD, 0x00, 0x02};
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

TEST(PaletteAse, EveryTruncationFailsWithAMessage)
{
    const std::string full = AseBytes();
    for (std::size_t n = 0; n < full.size(); ++n) {
        const TPaletteRead r = ReadAse(full.substr(0, n));
        EXPECT_FALSE(r.Ok) << n;
        EXPECT_FALSE(r.Error.empty()) << n;
        EXPECT_TRUE(r.Palette.Colors.empty()) << n;
    }
}

TEST(PaletteHostile, ReadersRefuseWithAClearMessage)
{
    std::string junk;
    for (int i = 0; i < 4096; ++i)
        junk += char((i * 7919) % 256);
    std::string hugeCount = AseBytes();
    hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = '\xFF';
    // The second block ("Red") starts at byte 32: its length at 34..37, its name's length at 38.
    std::string longBlock = AseBytes();
    longBlock[34] = '\x10';
    std::string longName = AseBytes();
    longName[38] = '\x7F'; // 0x7F04 units in a block of 28 bytes
    std::string tooManyLines = "GIMP Palette\n";
    for (std::size_t i = 0; i <= PaletteMaxColors; ++i)
        tooManyLines += "1 2 3\n";
    struct {
        const char* What;
        TPaletteRead Read;
        const char* Message;
    } const cases[] = {
        {"gpl junk", ReadGpl(junk), "not a GIMP palette: the file holds binary data"},
        {"gpl text", ReadGpl("Hello\n1 2 3\n"), "not a GIMP palette: the first line is not \"GIMP Palette\""},
        {"gpl empty", ReadGpl(""), "not a GIMP palette: the file is empty"},
        {"gpl too many", ReadGpl(tooManyLines), "the palette holds more than 65536 colours"},
        {"ase junk", ReadAse(junk), "not an Adobe Swatch Exchange file (no \"ASEF\" signature)"},
        {"ase huge count", ReadAse(hugeCount),
         "the swatch file is truncated or damaged: it announces 4294967295 blocks but has room for at most 27"},
        {"ase long block", ReadAse(longBlock), "the swatch file is truncated: block 2 runs past its end"},
        {"ase long name", ReadAse(longName), "the swatch file is damaged: the name in block 2 runs past its block"},
        {"ase version 2", ReadAse(std::string("ASEF\0\2\0\0\0\0\0\0", 12)),
         "swatch file version 2.0 is not supported (only 1.x)"},
        {"css junk", ReadCss(junk), "not a style sheet: the file holds binary data"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.Read.Ok) << c.What;
        EXPECT_EQ(c.Read.Error, c.Message) << c.What;
        EXPECT_TRUE(c.Read.Palette.Colors.empty()) << c.What;
    }
}

TEST(PaletteCss, ReadsColourPropertiesOfAStyleSheet)
{
    const std::string css = "/* --not: #fff; */\n"
                            ":root {\n"
                            "  --brand: #FF8000;\n"
                            "  --short:#0f8;\n"
                            "  --alpha: #11223344 !important;\n"
                            "  --spacing: 4px;\n"
                            "  --fn: rgb(18, 52, 86);\n"
                            "  --fn-space: rgba(100% 0% 50% / 0.5)\n"
                            "}\n"
                            "a { color: var(--brand); content: \"--fake: #000\"; }\n"
                            ".x { --esc\\;aped\\E9: #010203 }\n";
    const TPaletteRead r = ReadCss(css);
    ASSERT_TRUE(r.Ok) << r.Error;
    // 50% of 255 is 127.5: the half goes to the even 128.
    const std::vector<TPaletteColor> expected = {{Rgb(255, 128, 0), "brand"},    {Rgb(0, 255, 136), "short"},
                                                 {Rgb(17, 34, 51), "alpha"},     {Rgb(18, 52, 86), "fn"},
                                                 {Rgb(255, 0, 128), "fn-space"}, {Rgb(1, 2, 3), "esc;aped\xC3\xA9"}};
    EXPECT_EQ(r.Palette.Colors, expected);
    ASSERT_EQ(r.Notes.size(), 1u);
    EXPECT_EQ(r.Notes[0], "1 custom properties without a colour value passed over");
}

TEST(PaletteUtf8, InvalidBytesBecomeReplacementCharacters)
{
    EXPECT_EQ(ValidUtf8("a\xFF"
                        "b\xC3"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    EXPECT_EQ(ValidUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"); // a surrogate in UTF-8
    EXPECT_EQ(ValidUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");                 // overlong "/"
    const TPaletteRead r = ReadGpl("GIMP Palette\n1 2 3\tbad \xFF name\n");
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Palette.Colors.at(0).Name, "bad \xEF\xBF\xBD name");
}

} // namespace
