// The settings file codec: the exact bytes written and every rule of reading.
#include <climits>
#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "settings/SettingsFile.h"

namespace {

const std::string Bom = "\xEF\xBB\xBF";

// The values that differ from the defaults in every field.
TSettingsValues Opposite()
{
    TSettingsValues v;
    v.HideOnPick = true;
    v.WebColorWithHash = false;
    v.ColorToClipboard = true;
    v.SelectedColor = 0x123456;
    v.ColorToClipboardFormat = cfCMYKComma;
    return v;
}

TSettingsValues Decode(std::string_view bytes, TSettingsValues start = {})
{
    DecodeSettings(bytes, start);
    return start;
}

std::string Utf16(std::u16string_view text, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t u : text) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Writing

TEST(SettingsEncode, DefaultsGiveExactlyTheDocumentedBytes)
{
    EXPECT_EQ(EncodeSettings({}), "\xEF\xBB\xBF[General]\r\n"
                                  "HideOnPick=0\r\n"
                                  "WebColorWithHash=1\r\n"
                                  "ColorToClipboard=0\r\n"
                                  "SelectedColor=16777215\r\n"
                                  "ColorToClipboardFormat=2\r\n"
                                  "\r\n");
}

TEST(SettingsEncode, ValuesAreWrittenAsSignedAndUnsignedDecimals)
{
    struct Case {
        TSettingsValues values;
        std::string body;
    };
    TSettingsValues red = Opposite(), blue, negative, extremes;
    red.SelectedColor = 255;
    blue.SelectedColor = 16711680;
    negative.SelectedColor = -1;
    negative.ColorToClipboardFormat = static_cast<TColorFormat>(10);
    extremes.SelectedColor = INT32_MIN;
    extremes.ColorToClipboardFormat = static_cast<TColorFormat>(255);
    const Case cases[] = {
        {red, "HideOnPick=1\r\nWebColorWithHash=0\r\nColorToClipboard=1\r\nSelectedColor=255\r\n"
              "ColorToClipboardFormat=11\r\n"},
        {blue, "HideOnPick=0\r\nWebColorWithHash=1\r\nColorToClipboard=0\r\nSelectedColor=16711680\r\n"
               "ColorToClipboardFormat=2\r\n"},
        {negative, "HideOnPick=0\r\nWebColorWithHash=1\r\nColorToClipboard=0\r\nSelectedColor=-1\r\n"
                   "ColorToClipboardFormat=10\r\n"},
        {extremes, "HideOnPick=0\r\nWebColorWithHash=1\r\nColorToClipboard=0\r\nSelectedColor=-2147483648\r\n"
                   "ColorToClipboardFormat=255\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeSettings(c.values), Bom + "[General]\r\n" + c.body + "\r\n");
}

TEST(SettingsEncode, DecodingWhatWasWrittenGivesTheSameValues)
{
    std::mt19937 rng(20240611);
    for (int i = 0; i < 2000; ++i) {
        TSettingsValues v;
        v.HideOnPick = rng() & 1;
        v.WebColorWithHash = rng() & 1;
        v.ColorToClipboard = rng() & 1;
        v.SelectedColor = static_cast<TColor>(rng());
        v.ColorToClipboardFormat = static_cast<TColorFormat>(rng() & 0xFF);
        // Start from other values, so that every key must be read.
        TSettingsValues start = v;
        start.HideOnPick = !v.HideOnPick;
        start.WebColorWithHash = !v.WebColorWithHash;
        start.ColorToClipboard = !v.ColorToClipboard;
        start.SelectedColor = ~v.SelectedColor;
        start.ColorToClipboardFormat = static_cast<TColorFormat>(v.ColorToClipboardFormat ^ 0xFF);
        ASSERT_EQ(Decode(EncodeSettings(v), start), v) << EncodeSettings(v);
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

TEST(SettingsDecode, MissingContentKeepsEveryValue)
{
    for (const char* text : {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", "[General]", "[General]\r\n\r\n"}) {
        EXPECT_EQ(Decode(text), TSettingsValues{}) << text;
        EXPECT_EQ(Decode(text, Opposite()), Opposite()) << text;
    }
}

// One setting read from "[General]\r\n<line>\r\n"; the others must stay at their defaults.
struct LineCase {
    const char* line;
    TSettingsValues expected;
};

TSettingsValues With(void (*change)(TSettingsValues&))
{
    TSettingsValues v;
    change(v);
    return v;
}

TEST(SettingsDecode, IntegerValuesFollowTheWholeNumberRuleAndTheHexPrefix)
{
    auto color = [](TColor c) {
        TSettingsValues v;
        v.SelectedColor = c;
        return v;
    };
    const TSettingsValues white = color(0xFFFFFF);
    const LineCase cases[] = {
        {"SelectedColor=0", color(0)},
        {"SelectedColor=255", color(255)},
        {"SelectedColor=16711680", color(16711680)},
        {"SelectedColor=+7", color(7)},
        {"SelectedColor=-0", color(0)},
        {"SelectedColor=-1", color(-1)},
        {"SelectedColor=-2147483648", color(INT32_MIN)},
        {"SelectedColor=2147483647", color(INT32_MAX)},
        {"SelectedColor=$1F", color(31)},
        {"SelectedColor=x1F", color(31)},
        {"SelectedColor=X1f", color(31)},
        {"SelectedColor=-$10", color(-16)},
        {"SelectedColor=$FFFFFFFF", color(-1)},
        {"SelectedColor=0x0000FF", color(255)},
        {"SelectedColor=0X1f", color(31)},
        {"SelectedColor=0x1", color(1)},
        {"SelectedColor=0xFFFFFFFF", color(-1)},
        {"SelectedColor=0x7FFFFFFF", color(INT32_MAX)},
        // Values that do not parse keep the default.
        {"SelectedColor=abc", white},
        {"SelectedColor=", white},
        {"SelectedColor=0x", white},
        {"SelectedColor=0X", white},
        {"SelectedColor=$", white},
        {"SelectedColor=-", white},
        {"SelectedColor=0x-5", white},
        {"SelectedColor=0x+5", white},
        {"SelectedColor=0x$5", white},
        {"SelectedColor=0x 5", white},
        {"SelectedColor=0x100000000", white},
        {"SelectedColor=$100000000", white},
        {"SelectedColor=2147483648", white},
        {"SelectedColor=-2147483649", white},
        {"SelectedColor=1.5", white},
        {"SelectedColor=1 2", white},
        {"SelectedColor=- 1", white},
        {"SelectedColor=++1", white},
        {"SelectedColor=12 ; a comment", white},
        {"SelectedColor==5", white},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(Decode(std::string("[General]\r\n") + c.line + "\r\n"), c.expected) << c.line;
}

TEST(SettingsDecode, BooleansAreIntegersAndFormatsKeepTheLowByte)
{
    const TSettingsValues defaults;
    const LineCase cases[] = {
        {"HideOnPick=1", With([](TSettingsValues& v) { v.HideOnPick = true; })},
        {"HideOnPick=2", With([](TSettingsValues& v) { v.HideOnPick = true; })},
        {"HideOnPick=-1", With([](TSettingsValues& v) { v.HideOnPick = true; })},
        {"HideOnPick=$100", With([](TSettingsValues& v) { v.HideOnPick = true; })},
        {"HideOnPick=0", defaults},
        {"HideOnPick=yes", defaults},
        {"HideOnPick=true", defaults},
        {"WebColorWithHash=0", With([](TSettingsValues& v) { v.WebColorWithHash = false; })},
        {"WebColorWithHash=0x0", With([](TSettingsValues& v) { v.WebColorWithHash = false; })},
        {"WebColorWithHash=no", defaults},
        {"ColorToClipboard=1", With([](TSettingsValues& v) { v.ColorToClipboard = true; })},
        {"ColorToClipboard=", defaults},
        {"ColorToClipboardFormat=9", With([](TSettingsValues& v) { v.ColorToClipboardFormat = cfHLSComma; })},
        {"ColorToClipboardFormat=10",
         With([](TSettingsValues& v) { v.ColorToClipboardFormat = static_cast<TColorFormat>(10); })},
        {"ColorToClipboardFormat=0",
         With([](TSettingsValues& v) { v.ColorToClipboardFormat = static_cast<TColorFormat>(0); })},
        {"ColorToClipboardFormat=258", With([](TSettingsValues& v) { v.ColorToClipboardFormat = cfHTMLHash; })},
        {"ColorToClipboardFormat=-1",
         With([](TSettingsValues& v) { v.ColorToClipboardFormat = static_cast<TColorFormat>(255); })},
        {"ColorToClipboardFormat=0x10B", With([](TSettingsValues& v) { v.ColorToClipboardFormat = cfCMYKComma; })},
        {"ColorToClipboardFormat=-2147483648",
         With([](TSettingsValues& v) { v.ColorToClipboardFormat = static_cast<TColorFormat>(0); })},
        {"ColorToClipboardFormat=rgb", defaults},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(Decode(std::string("[General]\r\n") + c.line + "\r\n"), c.expected) << c.line;

    // An unparsable Boolean keeps a true default as well as a false one.
    EXPECT_EQ(Decode("[General]\r\nHideOnPick=yes\r\n", Opposite()), Opposite());
}

TEST(SettingsDecode, LinesAreStrippedAndSectionsAndKeysIgnoreCase)
{
    const TSettingsValues hide = With([](TSettingsValues& v) { v.HideOnPick = true; });
    const TSettingsValues defaults;
    struct Case {
        const char* text;
        TSettingsValues expected;
    };
    const Case cases[] = {
        {"[general]\r\nselectedcolor = 0x0000FF\r\n", With([](TSettingsValues& v) { v.SelectedColor = 255; })},
        {"[GENERAL]\r\nHIDEONPICK=1\r\n", hide},
        {"  [ General ]  \r\n\t HideOnPick \t=\t 1 \t\r\n", hide},
        {"\x01[General]\x1F\r\n\x7FHideOnPick=1\x02\x03\r\n", hide},
        {"[General]\nHideOnPick=1\n", hide},
        {"[General]\rHideOnPick=1\r", hide},
        {"[General]\r\n\r\n\r\n   \r\nHideOnPick=1", hide}, // last line without a break
        // Comments, lines outside the section and lines without "=".
        {"[General]\r\n;HideOnPick=1\r\n", defaults},
        {"[General]\r\n  ; HideOnPick=1\r\n", defaults},
        {"[General]\r\n#HideOnPick=1\r\n", defaults},
        {"HideOnPick=1\r\n[General]\r\n", defaults},
        {"[Other]\r\nHideOnPick=1\r\n", defaults},
        {"[General]\r\n[Other]\r\nHideOnPick=1\r\n", defaults},
        {"[General]\r\n[]\r\nHideOnPick=1\r\n", defaults},
        {"[General\r\nHideOnPick=1\r\n", defaults},
        {"General]\r\nHideOnPick=1\r\n", defaults},
        {"[General]x\r\nHideOnPick=1\r\n", defaults},
        {"[Gen eral]\r\nHideOnPick=1\r\n", defaults},
        {"[General]\r\nHideOnPick\r\n", defaults},
        {"[General]\r\nHideOnPick 1\r\n", defaults},
        {"[General]\r\nHide On Pick=1\r\n", defaults},
        {"[General]\r\nHideOnPicks=1\r\n", defaults},
        {"[General]\r\n=1\r\n", defaults},
        // Unknown sections and keys around the known ones.
        {"[Window]\r\nLeft=10\r\n[General]\r\nExtra=5\r\nHideOnPick=1\r\n[More]\r\nX=1\r\n", hide},
        // A section closed by another one and opened again.
        {"[Other]\r\n[General]\r\nHideOnPick=1\r\n", hide},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode(c.text), c.expected) << c.text;
}

TEST(SettingsDecode, TheFirstOccurrenceOfAKeyCountsAndEverySectionGeneralIsRead)
{
    struct Case {
        const char* text;
        TSettingsValues expected;
    };
    const Case cases[] = {
        {"[General]\r\nSelectedColor=1\r\nSelectedColor=2\r\n", With([](TSettingsValues& v) { v.SelectedColor = 1; })},
        {"[General]\r\nSelectedColor=1\r\nselectedcolor=2\r\n", With([](TSettingsValues& v) { v.SelectedColor = 1; })},
        // The first occurrence counts even when its value does not parse.
        {"[General]\r\nSelectedColor=abc\r\nSelectedColor=2\r\n", TSettingsValues{}},
        // Two sections "[General]" read as one, in file order.
        {"[General]\r\nHideOnPick=1\r\n[Other]\r\nColorToClipboard=1\r\n[general]\r\nHideOnPick=0\r\n"
         "ColorToClipboard=1\r\n",
         With([](TSettingsValues& v) {
             v.HideOnPick = true;
             v.ColorToClipboard = true;
         })},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode(c.text), c.expected) << c.text;
}

// The description's example file written in each encoding.
TEST(SettingsDecode, ByteOrderMarksSelectTheEncoding)
{
    const std::string text = "[General]\r\nHideOnPick=1\r\nSelectedColor=0x0000FF\r\nColorToClipboardFormat=9\r\n";
    TSettingsValues expected;
    expected.HideOnPick = true;
    expected.SelectedColor = 255;
    expected.ColorToClipboardFormat = cfHLSComma;

    EXPECT_EQ(Decode(text), expected);
    EXPECT_EQ(Decode(Bom + text), expected);
    EXPECT_EQ(Decode(Utf16(Widen(text), false)), expected);
    EXPECT_EQ(Decode(Utf16(Widen(text), true)), expected);
    // UTF-16 with characters beyond ASCII in comments and unknown keys, a pair of surrogates and
    // lone surrogates.
    const std::u16string rich = u"; Einstellungen \u00FC\u20AC \xD83D\xDE00 \xDC00\r\n[General]\r\n"
                                u"K\u00E4se=1\r\n\xD800HideOnPick=0\r\nHideOnPick=1\r\n";
    TSettingsValues hide;
    hide.HideOnPick = true;
    EXPECT_EQ(Decode(Utf16(rich, false)), hide);
    EXPECT_EQ(Decode(Utf16(rich, true)), hide);
    // A byte left over at the end of UTF-16 is malformed: like any malformed input in a value,
    // it spoils that value.
    EXPECT_EQ(Decode(Utf16(u"[General]\r\nHideOnPick=1\r\nSelectedColor=5", false) + "7"),
              With([](TSettingsValues& v) { v.HideOnPick = true; }));
}

TEST(SettingsDecode, OnlyRealCharactersDivideLinesAndKeys)
{
    const TSettingsValues defaults;
    const std::string utf16Head = "[General]\r\nHideOnPick";
    struct Case {
        std::string name;
        std::string bytes;
    };
    const Case cases[] = {
        // U+013D and U+0A0D carry the bytes of "=" and CR inside one UTF-16 unit.
        {"utf16 le =", Utf16(Widen(utf16Head) + u"\u013D1", false)},
        {"utf16 be =", Utf16(Widen(utf16Head) + u"\u3D001", true)},
        {"utf16 le cr", Utf16(u"[General]\u0A0DHideOnPick=1", false)},
        // Overlong and malformed UTF-8 forms of "=", "[" and a line break.
        {"utf8 overlong =", Bom + "[General]\r\nHideOnPick\xC0\xBD"
                                  "1\r\n"},
        {"utf8 overlong lf", Bom + "[General]\xC0\x8AHideOnPick=1\r\n"},
        {"utf8 3-byte overlong =", Bom + "[General]\r\nHideOnPick\xE0\x80\xBD"
                                         "1\r\n"},
        {"utf8 overlong [", Bom + "\xC1\x9BGeneral]\r\nHideOnPick=1\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode(c.bytes), defaults) << c.name;

    // Malformed UTF-8 elsewhere does not disturb the lines around it.
    EXPECT_EQ(
        Decode(Bom + "; \xFF\xFE\xC3 \xE2\x82 \xF4\x90\x80\x80 \xED\xA0\x80\r\n[General]\r\nHideOnPick=1\r\n\xC3"),
        With([](TSettingsValues& v) { v.HideOnPick = true; }));
    // A malformed byte is not dropped from a value: it spoils it.
    EXPECT_EQ(Decode(Bom + "[General]\r\nSelectedColor=1\xC3"), defaults);
}

// Without a byte-order mark the bytes are Windows-1252: 85 is an ellipsis (not stripped), while
// its unassigned 81 is a control character (stripped). With UTF-8, U+0085 is a control character.
TEST(SettingsDecode, EightBitFilesAreWindows1252)
{
    const TSettingsValues hide = With([](TSettingsValues& v) { v.HideOnPick = true; });
    const TSettingsValues defaults;
    struct Case {
        std::string bytes;
        TSettingsValues expected;
    };
    const Case cases[] = {
        {"[General]\r\nHideOnPick=1\x85\r\n", defaults},
        {"[General]\r\nHideOnPick=1\x81\x8D\x8F\x90\x9D\r\n", hide},
        {"[General]\r\nHideOnPick=1\xA0\r\n", defaults}, // no-break space is not a blank
        {"; \xE4\xF6\xFC \x80\r\n[General]\r\nHideOnPick=1\r\n", hide},
        {"[General]\r\nHideOnPick\xE4=1\r\n", defaults},
        {Bom + "[General]\r\nHideOnPick=1\xC2\x85\r\n", hide},
        {Bom + "[General]\r\nHideOnPick=1\xE2\x80\xA6\r\n", defaults},
        {Bom + "[General]\r\nHideOnPick=\xEF\xBC\x91\r\n", defaults}, // a full-width digit one
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode(c.bytes), c.expected) << c.bytes;
}

TEST(SettingsDecode, BinaryContentIsHarmless)
{
    // Random bytes hold no settings.
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        std::string bytes(static_cast<std::size_t>(rng() % 4096), '\0');
        for (char& b : bytes)
            b = static_cast<char>(rng());
        EXPECT_EQ(Decode(bytes, Opposite()), Opposite());
    }
    // Settings lines among zero bytes and binary junk are read.
    const std::string mixed = std::string("\0\0\xFF\x01\n", 5) + "[General]\n" + std::string("\0\x07\x1B", 3) +
                              "HideOnPick=1\n" + std::string("\0\0\0", 3) + "\n\x89PNG\r\n\x1A\n";
    EXPECT_EQ(Decode(mixed), With([](TSettingsValues& v) { v.HideOnPick = true; }));
    // A zero byte inside a value spoils it.
    const char zeroInValue[] = "[General]\nSelectedColor=1\0"
                               "2\n";
    EXPECT_EQ(Decode(std::string(zeroInValue, sizeof zeroInValue - 1)), TSettingsValues{});
}

TEST(SettingsDecode, OnlyTheFirstMebibyteIsReadAndACutLineIsDropped)
{
    const std::string head = "[General]\r\nHideOnPick=1\r\n";
    const TSettingsValues hide = With([](TSettingsValues& v) { v.HideOnPick = true; });

    // A huge comment behind the settings.
    std::string huge = head + ";" + std::string(8 * SettingsReadLimit, 'x') + "\r\nColorToClipboard=1\r\n";
    EXPECT_EQ(Decode(huge), hide) << "a key beyond the bound is not read";

    // A key whose line is cut by the bound: "SelectedColor=12" | "3456".
    const std::string key = "SelectedColor=12";
    std::string cut = head + ";" + std::string(SettingsReadLimit - head.size() - 1 - 2 - key.size(), 'y') + "\r\n";
    cut += key;
    ASSERT_EQ(cut.size(), SettingsReadLimit);
    EXPECT_EQ(Decode(cut), With([](TSettingsValues& v) {
                  v.HideOnPick = true;
                  v.SelectedColor = 12;
              }))
        << "within the bound the last line counts";
    EXPECT_EQ(Decode(cut + "3456\r\n"), hide) << "a value is never read from a part of its line";

    // The same in UTF-16: the bound counts bytes.
    const std::u16string head16 = Widen(head);
    // The bound falls between "SelectedColor=9" and its second "9".
    std::u16string text16 = head16 + u";" + std::u16string(SettingsReadLimit / 2 - 16 - head16.size() - 3, u'z');
    text16 += u"\r\nSelectedColor=99\r\n";
    ASSERT_EQ(Utf16(text16, false).substr(0, SettingsReadLimit).substr(SettingsReadLimit - 4), std::string("=\0"
                                                                                                           "9\0",
                                                                                                           4));
    EXPECT_EQ(Decode(Utf16(text16, false)), hide);
    EXPECT_EQ(Decode(Utf16(text16, true)), hide);

    // One line longer than the bound: nothing is read.
    EXPECT_EQ(Decode("[General]" + std::string(2 * SettingsReadLimit, ' ') + "\r\nHideOnPick=1\r\n"),
              TSettingsValues{});
}

// ---------------------------------------------------------------------------------------------
// A setting added after the five: a made-up row appended to the program's table, as the next
// setting would be. It is written only while it differs from its default, so that a file of a
// plain run keeps the original five lines byte for byte.

namespace {

// clang-format off
#define EXTENDED_SETTINGS(X) TINTORA_SETTINGS(X) X(Int, ExtraLevel, 3, 1, 9, IfChanged)
// clang-format on

struct TExtendedValues {
    EXTENDED_SETTINGS(TINTORA_SETTING_MEMBER)
};

#define TINTORA_SETTINGS_RECORD TExtendedValues
constexpr TSettingRow<TExtendedValues> ExtendedRows[] = {EXTENDED_SETTINGS(TINTORA_SETTING_ROW)};
#undef TINTORA_SETTINGS_RECORD

const std::string FiveDefaultLines = "\xEF\xBB\xBF[General]\r\n"
                                     "HideOnPick=0\r\n"
                                     "WebColorWithHash=1\r\n"
                                     "ColorToClipboard=0\r\n"
                                     "SelectedColor=16777215\r\n"
                                     "ColorToClipboardFormat=2\r\n";

std::string EncodeExtended(const TExtendedValues& v) { return EncodeSettingsWith<TExtendedValues>(ExtendedRows, v); }

TExtendedValues DecodeExtended(std::string_view bytes)
{
    TExtendedValues v;
    DecodeSettingsWith<TExtendedValues>(ExtendedRows, bytes, v);
    return v;
}

} // namespace

TEST(SettingsAddedRow, IsWrittenOnlyWhileItDiffersFromItsDefault)
{
    TExtendedValues v;
    EXPECT_EQ(EncodeExtended(v), FiveDefaultLines + "\r\n");
    v.ExtraLevel = 7;
    EXPECT_EQ(EncodeExtended(v), FiveDefaultLines + "ExtraLevel=7\r\n\r\n");
    v.ExtraLevel = 3; // back to the default: the line goes again
    v.HideOnPick = true;
    EXPECT_EQ(EncodeExtended(v), "\xEF\xBB\xBF[General]\r\n"
                                 "HideOnPick=1\r\n"
                                 "WebColorWithHash=1\r\n"
                                 "ColorToClipboard=0\r\n"
                                 "SelectedColor=16777215\r\n"
                                 "ColorToClipboardFormat=2\r\n"
                                 "\r\n");
    // The five stay written even at their defaults, exactly as the program's own table writes them.
    EXPECT_EQ(EncodeExtended({}), EncodeSettings({}));
}

TEST(SettingsAddedRow, IsReadWithinItsRangeAndOldAndNewFilesReadEachOther)
{
    const struct {
        const char* Line;
        std::int32_t Expected;
    } cases[] = {
        {"ExtraLevel=7", 7},     {"extralevel = 0x9", 9},
        {"ExtraLevel=1", 1},     {"ExtraLevel=0", 3}, // below the range: ignored
        {"ExtraLevel=10", 3},    {"ExtraLevel=-1", 3},
        {"ExtraLevel=seven", 3}, {"", 3},
    };
    for (const auto& c : cases) {
        const TExtendedValues v = DecodeExtended(std::string("[General]\r\n") + c.Line + "\r\nHideOnPick=1\r\n");
        EXPECT_EQ(v.ExtraLevel, c.Expected) << c.Line;
        EXPECT_TRUE(v.HideOnPick) << c.Line;
    }
    // A file of the program without the row reads with the row at its default...
    EXPECT_EQ(DecodeExtended(EncodeSettings(Opposite())).ExtraLevel, 3);
    EXPECT_EQ(DecodeExtended(EncodeSettings(Opposite())).SelectedColor, 0x123456);
    // ... and a file with the row reads in the program without it, the unknown key ignored.
    TExtendedValues changed;
    changed.ExtraLevel = 8;
    changed.ColorToClipboardFormat = cfCMYKComma;
    TSettingsValues expected;
    expected.ColorToClipboardFormat = cfCMYKComma;
    EXPECT_EQ(Decode(EncodeExtended(changed)), expected);
    EXPECT_EQ(DecodeExtended(EncodeExtended(changed)).ExtraLevel, 8);
}

// The text settings (the automatic copy's template name): absent from a file while empty,
// written after the integer rows when set, read back as written, also beyond ASCII; read from a
// UTF-16 file too, and stripped like every value.
TEST(SettingsTextRow, IsWrittenOnlyWhenSetAndRoundTrips)
{
    TSettingsValues v;
    const std::string plain = EncodeSettings(v);
    EXPECT_EQ(plain.find("ClipboardTemplate"), std::string::npos);

    const std::string names[] = {"flutter", "vec3 = shader", "Farbe \xC3\xA4\xE2\x82\xAC", "a=b=c"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        v.ClipboardTemplate = name;
        const std::string bytes = EncodeSettings(v);
        // The plain file with one line more before the closing empty line.
        EXPECT_EQ(bytes, plain.substr(0, plain.size() - 2) + "ClipboardTemplate=" + name + "\r\n\r\n");
        TSettingsValues back;
        DecodeSettings(bytes, back);
        EXPECT_EQ(back, v);
    }
    v.ClipboardTemplate.clear();
    EXPECT_EQ(EncodeSettings(v), plain);

    // "[General]\r\n  clipboardtemplate =  Flutter  \r\n" in UTF-16 little-endian, written by hand.
    const std::string ascii = "[General]\r\n  clipboardtemplate =  Flutter  \r\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : ascii) {
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    TSettingsValues read;
    DecodeSettings(utf16, read);
    EXPECT_EQ(read.ClipboardTemplate, "Flutter");
}
