// Colour text formats: the whole-number rule, the number and colour formatters, the three
// parsers, the "#" handling and the ten clipboard formats.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "color/ColorFormats.h"
#include "color/ColorModel.h"

namespace {

// Pins down how colour values turn into text and back, mostly through tables of input and expected
// output run by parameterised tests. The tests climb in layers: first the whole-number rule, then
// the number and colour formatters, then the three parsers, and last the clipboard and notation
// texts assembled from them. A TColor keeps red in its lowest byte and blue in its third, so
// 0x563412 is red 18, green 52, blue 86; that colour recurs because its three bytes differ and a
// swapped channel shows at once. Output variables are seeded with values that cannot pass for a
// result, which exposes a parser that reports success without writing, or writes on failure.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// ---------------------------------------------------------------------------------------------
// Whole-number rule

struct IntCase {
    // A plain C string ends at its first NUL, so a text with a NUL inside cannot be a row here;
    // EmbeddedNulIsRejected covers that case with explicit lengths.
    const char* text;
    std::optional<std::int32_t> expected; // nullopt: the text is rejected
};

// Three instantiations below feed this one fixture. Their tests register under prefixed names such
// as Examples/TryStrToIntTest, so the plain TESTs that use the same suite name do not clash with
// it.
class TryStrToIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(TryStrToIntTest, FollowsTheRule)
{
    const IntCase& c = GetParam();
    // No row expects 12345, so an accepted text whose value was never stored fails the comparison
    // below.
    std::int32_t value = 12345;
    const bool ok = TryStrToInt(c.text, value);
    // This must be an ASSERT: once it holds, ok implies that expected has a value, and the
    // dereferences below are valid.
    ASSERT_EQ(ok, c.expected.has_value()) << "\"" << c.text << "\"";
    if (ok) {
        EXPECT_EQ(value, *c.expected) << "\"" << c.text << "\"";
        // StrToInt is called just for accepted texts and must agree with TryStrToInt; what it does
        // with a rejected text is not tested here.
        EXPECT_EQ(StrToInt(c.text), *c.expected) << "\"" << c.text << "\"";
    }
}

// Spaces may lead but not trail. Decimal text must fit the signed range, so 2147483648 fails while
// -2147483648 passes. Hex text is read as a 32-bit pattern instead, so $FFFFFFFF is accepted as -1
// and $100000000 is one digit too long.
INSTANTIATE_TEST_SUITE_P(Examples, TryStrToIntTest,
                         ::testing::Values(IntCase{"0", 0}, IntCase{"  42", 42}, IntCase{"42 ", std::nullopt},
                                           IntCase{"+7", 7}, IntCase{"$1F", 31}, IntCase{"x1F", 31},
                                           IntCase{"0x1F", 31}, IntCase{"0X1f", 31}, IntCase{"-$10", -16},
                                           IntCase{"$FFFFFFFF", -1}, IntCase{"$100000000", std::nullopt},
                                           IntCase{"2147483648", std::nullopt}, IntCase{"-2147483648", kMin},
                                           IntCase{"-", std::nullopt}, IntCase{"$", std::nullopt},
                                           IntCase{"   ", std::nullopt}, IntCase{"-0", 0}));

// Leading zeros are free: -00002147483648 is still the minimum. The twenty-digit number exceeds 64
// bits as well, so a wider accumulator alone would not reject it. Of the blanks, just the space
// character may be skipped, not a tab or a multi-byte one. The literal with hex escapes is split
// before "1" because a hex escape swallows each hex digit that follows it.
INSTANTIATE_TEST_SUITE_P(
    Decimal, TryStrToIntTest,
    ::testing::Values(IntCase{"", std::nullopt}, IntCase{" ", std::nullopt}, IntCase{"2147483647", kMax},
                      IntCase{"+2147483647", kMax}, IntCase{"-2147483649", std::nullopt},
                      IntCase{"99999999999999999999", std::nullopt}, IntCase{"007", 7},
                      IntCase{"00000000000000000000042", 42}, IntCase{"-00002147483648", kMin}, IntCase{" -5", -5},
                      IntCase{"- 5", std::nullopt}, IntCase{"+-5", std::nullopt}, IntCase{"--5", std::nullopt},
                      IntCase{"++5", std::nullopt}, IntCase{"5-", std::nullopt}, IntCase{"1.5", std::nullopt},
                      IntCase{"1e3", std::nullopt}, IntCase{"1,000", std::nullopt}, IntCase{"\t1", std::nullopt},
                      IntCase{"1\t", std::nullopt},
                      IntCase{"\xC2\xA0"
                              "1",
                              std::nullopt},
                      IntCase{"\xEF\xBC\x91", std::nullopt}, IntCase{"+", std::nullopt}, IntCase{"1 2", std::nullopt},
                      IntCase{"12a", std::nullopt}));

// The order is spaces, one optional sign, one prefix, then at least one hex digit. A sign after
// the prefix ($-1) or a second prefix (x0x1) fails. The sign negates the pattern after it is read:
// $FFFFFFFF is -1, so -$FFFFFFFF is 1.
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, TryStrToIntTest,
    ::testing::Values(IntCase{"x", std::nullopt}, IntCase{"X", std::nullopt}, IntCase{"0x", std::nullopt},
                      IntCase{"0X", std::nullopt}, IntCase{"-0x", std::nullopt}, IntCase{"$ 1", std::nullopt},
                      IntCase{" $1", 1}, IntCase{"+$1", 1}, IntCase{"-x1", -1}, IntCase{"-0X1", -1},
                      IntCase{"$abcdef", 0xABCDEF}, IntCase{"$ABCDEF", 0xABCDEF}, IntCase{"$7FFFFFFF", kMax},
                      IntCase{"$80000000", kMin}, IntCase{"-$7FFFFFFF", -kMax}, IntCase{"-$FFFFFFFF", 1},
                      // The 32-bit pattern negated in 32 bits: -$80000000 is $80000000 again.
                      IntCase{"-$80000000", kMin},
                      // Eight significant digits at most; leading zeros do not count.
                      IntCase{"$000000001", 1}, IntCase{"$00000000FFFFFFFF", -1}, IntCase{"0x0000", 0},
                      IntCase{"$FFFFFFFF0", std::nullopt}, IntCase{"$123456789", std::nullopt},
                      IntCase{"$G", std::nullopt}, IntCase{"$1G", std::nullopt}, IntCase{"0x1g", std::nullopt},
                      IntCase{"$$1", std::nullopt}, IntCase{"0$1", std::nullopt}, IntCase{"00x1", std::nullopt},
                      IntCase{"$-1", std::nullopt}, IntCase{"x0x1", std::nullopt}, IntCase{"1x1", std::nullopt},
                      IntCase{"$1 ", std::nullopt}, IntCase{"h1", std::nullopt}, IntCase{"#1", std::nullopt}));

TEST(TryStrToIntTest, EmbeddedNulIsRejected)
{
    std::int32_t value = 0;
    // The explicit length 3 keeps the NUL and the 2 in the view; without it the view would be just
    // "1", a valid number. The literal is split because \0 followed by 2 would be read as the
    // single octal escape \02.
    EXPECT_FALSE(TryStrToInt(std::string_view("1\0"
                                              "2",
                                              3),
                             value));
    EXPECT_FALSE(TryStrToInt(std::string_view("\0", 1), value));
}

// Every value written by IntToStr, and every 32-bit pattern written by IntToHex behind each of
// the five prefixes, reads back as the same value.
TEST(TryStrToIntTest, ReadsWhatIntToStrAndIntToHexWrite)
{
    // The counter is 64-bit so that it can step past kMax without overflow. The bound reaches one
    // stride beyond kMax, and the clamp on the next line turns that last overshoot into kMax
    // itself, so both ends of the range are tested along with about 1,600 values between them.
    for (std::int64_t v = kMin; v <= std::int64_t{kMax} + 2680037; v += 2680037) {
        const auto n = static_cast<std::int32_t>(v > kMax ? kMax : v);
        std::int32_t back = 0;
        ASSERT_TRUE(TryStrToInt(IntToStr(n), back)) << n;
        EXPECT_EQ(back, n);
        // Eight digits hold the whole 32-bit pattern, so negative numbers survive too: -1 is
        // written as FFFFFFFF and reads back as -1.
        for (const char* prefix : {"$", "x", "X", "0x", "0X"}) {
            // Cleared for each prefix, since the value left by the previous round would otherwise
            // satisfy the check without a new write.
            back = 0;
            ASSERT_TRUE(TryStrToInt(prefix + IntToHex(n, 8), back)) << prefix << IntToHex(n, 8);
            EXPECT_EQ(back, n);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Number formatting

TEST(IntToHexTest, UpperCaseZeroPaddedNeverTruncated)
{
    EXPECT_EQ(IntToHex(10, 2), "0A");
    EXPECT_EQ(IntToHex(0, 2), "00");
    // Width 0 still gives one digit, so zero never becomes an empty text.
    EXPECT_EQ(IntToHex(0, 0), "0");
    EXPECT_EQ(IntToHex(255, 6), "0000FF");
    // The width is a minimum: six significant digits stay six although two were asked for.
    EXPECT_EQ(IntToHex(0xABCDEF, 2), "ABCDEF");
    EXPECT_EQ(IntToHex(0x123, 1), "123");
    // A negative number prints as its 32-bit two's complement pattern, which has eight digits
    // whatever smaller width is asked for.
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
    EXPECT_EQ(IntToHex(kMin, 6), "80000000");
    EXPECT_EQ(IntToHex(kMax, 0), "7FFFFFFF");
    // The width may exceed the eight digits of a 32-bit value; the rest is filled with zeros.
    EXPECT_EQ(IntToHex(1, 10), "0000000001");
}

TEST(IntToStrTest, PlainDecimal)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(7), "7");
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(1234567), "1234567");
    EXPECT_EQ(IntToStr(kMax), "2147483647");
    // The magnitude of kMin, 2147483648, does not fit in 32 signed bits, so a formatter that
    // negates first and prints afterwards would break on this value.
    EXPECT_EQ(IntToStr(kMin), "-2147483648");
}

// ---------------------------------------------------------------------------------------------
// Colour formatters

TEST(FormatterTest, EdgeCases)
{
    // HTML text puts red first, the reverse of the numeric value: in 0x0080FF the low byte FF is
    // red, 80 is green and 00 is blue, giving FF8000. ColorToHex below keeps the numeric order,
    // 0080FF.
    EXPECT_EQ(ColorToHTML(0x0080FF, true), "#FF8000");
    EXPECT_EQ(ColorToHTML(0x0080FF, false), "FF8000");
    EXPECT_EQ(ColorToHTML(0, false), "000000");
    EXPECT_EQ(ColorToHTML(0, true), "#000000");
    EXPECT_EQ(ColorToHTML(0x563412, false), "123456");
    EXPECT_EQ(ColorToHex(0x0080FF), "0080FF");
    EXPECT_EQ(ColorToHex(0xFFFFFF), "FFFFFF");
    EXPECT_EQ(ColorToHex(0), "000000");
    EXPECT_EQ(ColorToHex(0x563412), "563412");
    EXPECT_EQ(ColorToCSS(0x0080FF), "255,128,0");
    EXPECT_EQ(ColorToCSS(0xFFFFFF), "255,255,255");
    // This is the longest possible result: three numbers of three digits and two commas make 11
    // characters.
    EXPECT_EQ(ColorToCSS(0xFFFFFF).size(), 11u);
    EXPECT_EQ(ColorToCSS(0), "0,0,0");
    EXPECT_EQ(ColorToCSS(0x563412), "18,52,86");
}

TEST(FormatterTest, TopByteIsIgnored)
{
    // 0x80 and 0xFF also set the highest bit of the value. The hex text must stay at six digits
    // even then, although IntToHex would print all eight for such a number, so the formatters have
    // to drop the top byte first.
    for (std::uint32_t top : {0x01u, 0x7Fu, 0x80u, 0xFFu}) {
        // The shift is done on an unsigned value because 0xFF << 24 does not fit a signed 32-bit
        // integer.
        const auto c = static_cast<TColor>((top << 24) | 0x0080FFu);
        EXPECT_EQ(ColorToHTML(c, true), "#FF8000") << top;
        EXPECT_EQ(ColorToHex(c), "0080FF") << top;
        EXPECT_EQ(ColorToCSS(c), "255,128,0") << top;
    }
}

struct HashCase {
    const char* text;
    bool withHash;
    const char* expected;
};

// The expected text is compared in full, so each row also shows that the rest of the text passes
// through unchanged.
class SetHTMLHashTest : public ::testing::TestWithParam<HashCase> {};

TEST_P(SetHTMLHashTest, AddsOrRemovesOneLeadingHash)
{
    const HashCase& c = GetParam();
    EXPECT_EQ(SetHTMLHash(c.text, c.withHash), c.expected) << "\"" << c.text << "\" " << c.withHash;
}

// Just the first character is examined. "##1" loses one hash and keeps the other, while " #1"
// starts with a space and so counts as having none, which makes it "# #1" when a hash is wanted.
// An empty text stays empty even then, so a blank field does not turn into a lone "#".
INSTANTIATE_TEST_SUITE_P(Cases, SetHTMLHashTest,
                         ::testing::Values(HashCase{"", true, ""}, HashCase{"", false, ""},
                                           HashCase{"#123456", false, "123456"}, HashCase{"##1", false, "#1"},
                                           HashCase{"123456", true, "#123456"}, HashCase{"#123456", true, "#123456"},
                                           HashCase{"123456", false, "123456"}, HashCase{"#", false, ""},
                                           HashCase{"#", true, "#"}, HashCase{"x", true, "#x"},
                                           HashCase{" #1", false, " #1"}, HashCase{" #1", true, "# #1"},
                                           HashCase{"1#", false, "1#"}, HashCase{"\xC3\xA9", true, "#\xC3\xA9"}));

// The joiners neither check, trim nor convert their arguments; blanks, empty texts and stray
// commas go straight into the result. Callers must therefore pass finished field texts in the
// right order. The final 1 in the rgba form is a fixed part of the text, not an argument.
TEST(JoinerTest, InsertArgumentsVerbatim)
{
    EXPECT_EQ(HexWithDollar("563412"), "$563412");
    EXPECT_EQ(HexWithDollar(""), "$");
    EXPECT_EQ(HexWithZeroX("563412"), "0x563412");
    EXPECT_EQ(HexWithZeroX(" a "), "0x a ");
    EXPECT_EQ(FormatRGBBracket("18", "52", "86"), "rgb(18,52,86)");
    EXPECT_EQ(FormatRGBBracket(" 1", "", "x "), "rgb( 1,,x )");
    EXPECT_EQ(FormatRGBABracket("18", "52", "86"), "rgba(18,52,86,1)");
    EXPECT_EQ(FormatRGBABracket("", "", ""), "rgba(,,,1)");
    EXPECT_EQ(FormatRGBComma("18", "52", "86"), "18,52,86");
    EXPECT_EQ(FormatHSVComma("210", "79", "34"), "210,79,34");
    EXPECT_EQ(FormatHLSComma("210", "20", "65"), "210,20,65");
    EXPECT_EQ(FormatHLSComma("a,b", " ", "-1"), "a,b, ,-1");
    EXPECT_EQ(FormatCMYKComma("79", "40", "0", "66"), "79,40,0,66");
    EXPECT_EQ(FormatCMYKComma("", "", "", ""), ",,,");
}

// ---------------------------------------------------------------------------------------------
// Parsers

struct ParseCase {
    const char* text;
    std::optional<TColor> expected; // nullopt: rejected
};

// A value that no parser can produce, to show that a rejected text leaves Color untouched.
constexpr TColor kUntouched = static_cast<TColor>(0xA5C3E1F7u);

// Shared by the three parser suites, whose functions have the same signature. It checks both
// halves of the contract: an accepted text stores exactly the expected colour, and a rejected one
// leaves the output variable as it was.
void ExpectParse(bool (*parse)(std::string_view, TColor&), const ParseCase& c)
{
    TColor color = kUntouched;
    const bool ok = parse(c.text, color);
    // This tests whether a value is present, not whether it is non-zero, so black, an expected
    // value of 0, still counts as accepted.
    if (c.expected) {
        EXPECT_TRUE(ok) << "\"" << c.text << "\"";
        EXPECT_EQ(color, *c.expected) << "\"" << c.text << "\"";
    } else {
        EXPECT_FALSE(ok) << "\"" << c.text << "\"";
        EXPECT_EQ(color, kUntouched) << "\"" << c.text << "\"";
    }
}

// Each parser has its own fixture because the same text can mean different colours: abcdef is
// 0xABCDEF here but 0xEFCDAB as HTML.
class TryHexToColorTest : public ::testing::TestWithParam<ParseCase> {};
TEST_P(TryHexToColorTest, SixHexDigitsBlueFirst) { ExpectParse(TryHexToColor, GetParam()); }
// The text must be exactly six hex digits. "0x1234", "$12345" and "-12345" are six characters long
// and valid under the whole-number rule, yet fail here, so length plus TryStrToInt is not a
// sufficient check.
INSTANTIATE_TEST_SUITE_P(Cases, TryHexToColorTest,
                         ::testing::Values(ParseCase{"abcdef", 0xABCDEF}, ParseCase{"ABCDEF", 0xABCDEF},
                                           ParseCase{"563412", 0x563412}, ParseCase{"000000", 0},
                                           ParseCase{"FFFFFF", 0xFFFFFF}, ParseCase{"0080ff", 0x0080FF},
                                           ParseCase{"12345", std::nullopt}, ParseCase{"1234567", std::nullopt},
                                           ParseCase{"12345G", std::nullopt}, ParseCase{"#12345", std::nullopt},
                                           ParseCase{"", std::nullopt}, ParseCase{"$12345", std::nullopt},
                                           ParseCase{" 12345", std::nullopt}, ParseCase{"12345 ", std::nullopt},
                                           ParseCase{"-12345", std::nullopt}, ParseCase{"+12345", std::nullopt},
                                           ParseCase{"0x1234", std::nullopt}, ParseCase{"x12345", std::nullopt},
                                           ParseCase{"#123456", std::nullopt},
                                           ParseCase{"\xEF\xBC\x91"
                                                     "2345",
                                                     std::nullopt}));

TEST(TryHexToColorTest, BlueIsTheFirstByte)
{
    TColor c = 0;
    ASSERT_TRUE(TryHexToColor("abcdef", c));
    EXPECT_EQ(ColorToRGBInt(c), (TColorRGBInt{0xEF, 0xCD, 0xAB})); // red 239, green 205, blue 171
}

class TryHTMLToColorTest : public ::testing::TestWithParam<ParseCase> {};
TEST_P(TryHTMLToColorTest, SixHexDigitsRedFirstOptionalHash) { ExpectParse(TryHTMLToColor, GetParam()); }
// One leading hash may be dropped, and exactly six hex digits must remain. "##12345" fails because
// removing one hash leaves "#12345", whose first character is no digit.
INSTANTIATE_TEST_SUITE_P(Cases, TryHTMLToColorTest,
                         ::testing::Values(ParseCase{"#abcdef", 0xEFCDAB}, ParseCase{"abcdef", 0xEFCDAB},
                                           ParseCase{"#FF8000", 0x0080FF}, ParseCase{"ff8000", 0x0080FF},
                                           ParseCase{"Ff8000", 0x0080FF}, ParseCase{"123456", 0x563412},
                                           ParseCase{"#000000", 0}, ParseCase{"FFFFFF", 0xFFFFFF},
                                           ParseCase{"#12345", std::nullopt}, ParseCase{"x123456", std::nullopt},
                                           ParseCase{"##12345", std::nullopt}, ParseCase{"", std::nullopt},
                                           ParseCase{"#", std::nullopt}, ParseCase{"12345", std::nullopt},
                                           ParseCase{"#1234567", std::nullopt}, ParseCase{"123456#", std::nullopt},
                                           ParseCase{" 123456", std::nullopt}, ParseCase{"123456 ", std::nullopt},
                                           ParseCase{"#12345G", std::nullopt}, ParseCase{"G12345", std::nullopt},
                                           ParseCase{"$123456", std::nullopt},
                                           ParseCase{"#\xEF\xBC\x91"
                                                     "2345",
                                                     std::nullopt}));

// The same six digits as in BlueIsTheFirstByte give the mirrored channels: red is 171 here and 239
// there, while green stays 205.
TEST(TryHTMLToColorTest, RedIsTheFirstByte)
{
    TColor c = 0;
    ASSERT_TRUE(TryHTMLToColor("#abcdef", c));
    EXPECT_EQ(ColorToRGBInt(c), (TColorRGBInt{171, 205, 239}));
}

class TryCSSToColorTest : public ::testing::TestWithParam<ParseCase> {};
TEST_P(TryCSSToColorTest, ThreeWholeNumbersClampedToBytes) { ExpectParse(TryCSSToColor, GetParam()); }
// Each part follows the whole-number rule and is then clamped to 0..255: "300,-4,$40" becomes 255,
// 0, 64, which is 0x4000FF. $FFFFFFFF reads as -1 and so clamps to 0, not 255. Clamping does not
// rescue a number outside 32 bits; 2147483648 rejects the whole text. A space may come before a
// number but not after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TryCSSToColorTest,
    ::testing::Values(ParseCase{"0,0,0", 0}, ParseCase{"18,52,86", 0x563412}, ParseCase{"18, 52, 86", 0x563412},
                      ParseCase{"  18,  52,86", 0x563412}, ParseCase{"300,-4,$40", 0x4000FF},
                      ParseCase{"+255,0x80,007", 0x0780FF}, ParseCase{"255,255,255", 0xFFFFFF},
                      ParseCase{"-2147483648,2147483647,$FFFFFFFF", 0x00FF00}, ParseCase{"256,0,0", 0x0000FF},
                      ParseCase{"18 ,52,86", std::nullopt}, ParseCase{"1,2", std::nullopt},
                      ParseCase{"1,2,3,4", std::nullopt}, ParseCase{"", std::nullopt}, ParseCase{",,", std::nullopt},
                      ParseCase{"1,,3", std::nullopt}, ParseCase{"1.5,2,3", std::nullopt},
                      ParseCase{"1,2,3 ", std::nullopt}, ParseCase{",2,3", std::nullopt},
                      ParseCase{"1,2,", std::nullopt}, ParseCase{"1;2;3", std::nullopt},
                      ParseCase{"1,2,3,", std::nullopt}, ParseCase{"rgb(1,2,3)", std::nullopt},
                      ParseCase{"1,2,2147483648", std::nullopt}, ParseCase{"1,2,$100000000", std::nullopt}));

// ---------------------------------------------------------------------------------------------
// Formatters and parsers agree on every colour of a coarse lattice (the fuzz targets cover the
// rest of the text space).

TEST(FormatParseTest, EachFormatterReadsBackThroughItsParser)
{
    // The stride adds to all three bytes at once (1 to blue, 15 to green, 11 to red, plus
    // carries), so 242 colours spread over the whole range with the channels varying together.
    for (TColor c = 0; c < (1 << 24); c += 0x010F0B) {
        // No colour below 1 << 24 equals -1, so a parser that returns true without storing
        // anything is caught. The seed is renewed before each parse for the same reason.
        TColor back = -1;
        ASSERT_TRUE(TryHexToColor(ColorToHex(c), back)) << c;
        EXPECT_EQ(back, c);
        back = -1;
        ASSERT_TRUE(TryHTMLToColor(ColorToHTML(c, true), back)) << c;
        EXPECT_EQ(back, c);
        back = -1;
        ASSERT_TRUE(TryHTMLToColor(ColorToHTML(c, false), back)) << c;
        EXPECT_EQ(back, c);
        back = -1;
        ASSERT_TRUE(TryCSSToColor(ColorToCSS(c), back)) << c;
        EXPECT_EQ(back, c);
    }
}

// ---------------------------------------------------------------------------------------------
// Clipboard formats

// The sixteen field texts exactly as the main window writes them for a colour.
TColorFieldTexts FieldTextsFor(TColor color, bool webColorWithHash)
{
    const TColorRGBInt rgb = ColorToRGBInt(color);
    // The models below all start from these unrounded fractions and are rounded once at the end,
    // so no model inherits another's rounding. For 18, 52, 86 the HSV saturation is (86 - 18) / 86
    // = 0.79 and the value is 86 / 255 = 0.34, giving 79 and 34.
    const TColorRGB d = RGBIntToRGB(rgb);
    const TColorHLSInt hls = HLSToHLSInt(RGBToHLS(d));
    const TColorHSVInt hsv = HSVToHSVInt(RGBToHSV(d));
    const TColorCMYKInt cmyk = CMYKToCMYKInt(RGBToCMYK(d));
    TColorFieldTexts f;
    f.RGB_R = IntToStr(rgb.R);
    f.RGB_G = IntToStr(rgb.G);
    f.RGB_B = IntToStr(rgb.B);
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
    // The flag affects this field alone; Hex and CSS carry no hash in either case.
    f.WebHex = ColorToHTML(color, webColorWithHash);
    f.Hex = ColorToHex(color);
    f.CSS = ColorToCSS(color);
    return f;
}

struct ClipCase {
    // Held as an int so that the table can list codes that have no named format, such as 0, 10 and
    // 255.
    int code;
    const char* expected;
};

class ClipboardTextTest : public ::testing::TestWithParam<ClipCase> {};

// The HTML formats normalise the field's "#" to the chosen form, so the text does not depend on
// whether the field shows it.
TEST_P(ClipboardTextTest, ForRed18Green52Blue86)
{
    const ClipCase& c = GetParam();
    const auto format = static_cast<TColorFormat>(c.code);
    for (bool withHash : {true, false})
        EXPECT_EQ(ClipboardText(format, FieldTextsFor(0x563412, withHash)), c.expected)
            << "code " << c.code << ", field with hash " << withHash;
}

// Codes 8 and 9 differ in more than the order of their parts: HSV gives 79, 34 for saturation and
// value, HLS gives 20, 65 for lightness and saturation. In CMYK, yellow is 0 because blue is the
// largest channel, and black is 1 - 86 / 255 = 0.66, printed as 66.
INSTANTIATE_TEST_SUITE_P(Codes, ClipboardTextTest,
                         ::testing::Values(ClipCase{1, "123456"}, ClipCase{2, "#123456"}, ClipCase{3, "$563412"},
                                           ClipCase{4, "0x563412"}, ClipCase{5, "rgb(18,52,86)"},
                                           ClipCase{6, "rgba(18,52,86,1)"}, ClipCase{7, "18,52,86"},
                                           ClipCase{8, "210,79,34"}, ClipCase{9, "210,20,65"},
                                           ClipCase{11, "79,40,0,66"},
                                           // Codes without a format copy as code 2.
                                           ClipCase{0, "#123456"}, ClipCase{10, "#123456"}, ClipCase{12, "#123456"},
                                           ClipCase{255, "#123456"}));

TEST(ClipboardTextTest, EveryOtherByteCopiesAsHTMLWithHash)
{
    // The field is filled without a hash, so the "#" in the result has to come from ClipboardText
    // itself.
    const TColorFieldTexts f = FieldTextsFor(0x563412, false);
    for (int code = 0; code <= 255; ++code) {
        // Skips the ten codes with a format of their own. Code 10 is a gap and stays in the check
        // with the other 245.
        if ((code >= 1 && code <= 9) || code == 11)
            continue;
        EXPECT_EQ(ClipboardText(static_cast<TColorFormat>(code), f), "#123456") << "code " << code;
    }
}

// Each format reads its own fields: give every field a distinct text and see which ones appear.
TEST(ClipboardTextTest, EachFormatReadsItsOwnFields)
{
    // None of these texts is a number, so the test also shows that the formats copy field texts as
    // they stand instead of parsing them.
    TColorFieldTexts f;
    f.RGB_R = "r";
    f.RGB_G = "g";
    f.RGB_B = "b";
    f.HLS_H = "lh";
    f.HLS_L = "ll";
    f.HLS_S = "ls";
    f.HSV_H = "vh";
    f.HSV_S = "vs";
    f.HSV_V = "vv";
    f.CMYK_C = "c";
    f.CMYK_M = "m";
    f.CMYK_Y = "y";
    f.CMYK_K = "k";
    f.WebHex = "web";
    f.Hex = "hex";
    f.CSS = "css";
    EXPECT_EQ(ClipboardText(cfHTML, f), "web");
    EXPECT_EQ(ClipboardText(cfHTMLHash, f), "#web");
    EXPECT_EQ(ClipboardText(cfHexDollar, f), "$hex");
    EXPECT_EQ(ClipboardText(cfHexZeroX, f), "0xhex");
    EXPECT_EQ(ClipboardText(cfRGBBracket, f), "rgb(r,g,b)");
    EXPECT_EQ(ClipboardText(cfRGBABracket, f), "rgba(r,g,b,1)");
    EXPECT_EQ(ClipboardText(cfRGBComma, f), "r,g,b");
    EXPECT_EQ(ClipboardText(cfHSVComma, f), "vh,vs,vv");
    EXPECT_EQ(ClipboardText(cfHLSComma, f), "lh,ll,ls");
    EXPECT_EQ(ClipboardText(cfCMYKComma, f), "c,m,y,k");
    // Run again with a hash already in the field: cfHTML must remove it, and cfHTMLHash must not
    // add a second one.
    f.WebHex = "#web";
    EXPECT_EQ(ClipboardText(cfHTML, f), "web");
    EXPECT_EQ(ClipboardText(cfHTMLHash, f), "#web");
}

TEST(ClipboardTextTest, FormatCodesAreTheStoredBytes)
{
    // The tests above build formats by casting plain numbers, so renumbering an enumerator would
    // silently change which format a number selects. The jump from 9 to 11 is deliberate in these
    // checks: 10 falls back to the HTML form with a hash.
    EXPECT_EQ(sizeof(TColorFormat), 1u);
    EXPECT_EQ(static_cast<int>(cfHTML), 1);
    EXPECT_EQ(static_cast<int>(cfHTMLHash), 2);
    EXPECT_EQ(static_cast<int>(cfHexDollar), 3);
    EXPECT_EQ(static_cast<int>(cfHexZeroX), 4);
    EXPECT_EQ(static_cast<int>(cfRGBBracket), 5);
    EXPECT_EQ(static_cast<int>(cfRGBABracket), 6);
    EXPECT_EQ(static_cast<int>(cfRGBComma), 7);
    EXPECT_EQ(static_cast<int>(cfHSVComma), 8);
    EXPECT_EQ(static_cast<int>(cfHLSComma), 9);
    EXPECT_EQ(static_cast<int>(cfCMYKComma), 11);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The three notations beyond the clipboard formats. Reference texts: lower-case hex and the
// CSS hsl() triple from Python's colorsys (rounded to whole numbers), OKLCH from a separate
// Python computation with the published OKLab matrices, checked against the published values
// of red (62.80% 0.2577 29.23), green, blue, the secondaries and rebeccapurple (44.03% 0.1603
// 303.37).

namespace {

TColor FromHTML(const char* Text)
{
    TColor c = 0;
    // EXPECT is used because googletest's ASSERT macros return without a value and so need a void
    // function. A bad text is therefore reported, and the test goes on with whatever c holds.
    EXPECT_TRUE(TryHTMLToColor(Text, c)) << Text;
    return c;
}

// One colour with its three expected texts. The html member is the input, and it also labels a
// failure.
struct NotationCase {
    const char* html;
    const char* hex;
    const char* hsl;
    const char* oklch;
};

class NotationTest : public ::testing::TestWithParam<NotationCase> {};

TEST_P(NotationTest, MatchesTheReference)
{
    const NotationCase& c = GetParam();
    const TColor color = FromHTML(c.html);
    // These fields hold upper-case digits, as ColorToHTML writes them, so the HexLower text has to
    // be lowered and cannot be a plain copy.
    const TColorFieldTexts fields = SelectedFieldTexts(color, true);
    EXPECT_EQ(NotationText(TNotation::HexLower, color, fields), c.hex) << c.html;
    EXPECT_EQ(NotationText(TNotation::CSSHSL, color, fields), c.hsl) << c.html;
    EXPECT_EQ(NotationText(TNotation::OKLCH, color, fields), c.oklch) << c.html;
}

// Greys differ between the notations: hsl() writes hue 0, oklch() writes none. #010101 also shows
// separate lightness scales, 0% in hsl() since 1 / 255 rounds down, but 6.72% in OKLCH. For
// #123456 the hsl() numbers are those of the HLS clipboard text, with saturation placed before
// lightness.
INSTANTIATE_TEST_SUITE_P(Colors, NotationTest,
                         ::testing::Values(
                             // Primaries and secondaries.
                             NotationCase{"#FF0000", "#ff0000", "hsl(0 100% 50%)", "oklch(62.80% 0.2577 29.23)"},
                             NotationCase{"#00FF00", "#00ff00", "hsl(120 100% 50%)", "oklch(86.64% 0.2948 142.50)"},
                             NotationCase{"#0000FF", "#0000ff", "hsl(240 100% 50%)", "oklch(45.20% 0.3132 264.05)"},
                             NotationCase{"#FFFF00", "#ffff00", "hsl(60 100% 50%)", "oklch(96.80% 0.2110 109.77)"},
                             NotationCase{"#00FFFF", "#00ffff", "hsl(180 100% 50%)", "oklch(90.54% 0.1546 194.77)"},
                             NotationCase{"#FF00FF", "#ff00ff", "hsl(300 100% 50%)", "oklch(70.17% 0.3225 328.36)"},
                             // Greys: no hue.
                             NotationCase{"#FFFFFF", "#ffffff", "hsl(0 0% 100%)", "oklch(100.00% 0.0000 none)"},
                             NotationCase{"#000000", "#000000", "hsl(0 0% 0%)", "oklch(0.00% 0.0000 none)"},
                             NotationCase{"#808080", "#808080", "hsl(0 0% 50%)", "oklch(59.99% 0.0000 none)"},
                             NotationCase{"#C0C0C0", "#c0c0c0", "hsl(0 0% 75%)", "oklch(80.78% 0.0000 none)"},
                             NotationCase{"#010101", "#010101", "hsl(0 0% 0%)", "oklch(6.72% 0.0000 none)"},
                             // Mid colours.
                             NotationCase{"#FF8000", "#ff8000", "hsl(30 100% 50%)", "oklch(73.19% 0.1858 52.98)"},
                             NotationCase{"#663399", "#663399", "hsl(270 50% 40%)", "oklch(44.03% 0.1603 303.37)"},
                             NotationCase{"#123456", "#123456", "hsl(210 65% 20%)", "oklch(31.92% 0.0725 251.17)"},
                             NotationCase{"#773D6F", "#773d6f", "hsl(308 32% 35%)", "oklch(45.14% 0.1056 332.50)"}));

} // namespace

TEST(NotationTest, OKLCHHueStaysBelowAFullTurnAndGreysHaveNone)
{
    // Over every colour of a coarse grid: a hue is "none" exactly for the greys, and otherwise
    // lies in [0, 360) as printed, with a decimal point and no comma.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) {
                // Steps of 15 reach both 0 and 255, giving 18 levels per channel and 5832 colours,
                // of which 18 are greys.
                const TColor color = RGBIntToColor(TColorRGBInt{r, g, b});
                const std::string text = ColorToOKLCHText(color);
                const std::size_t last = text.rfind(' ');
                // Takes what lies between the last space and the closing bracket. In "oklch(62.80%
                // 0.2577 29.23)" the last space is at 19 and the size is 26, so 26 - 19 - 2 = 5
                // characters remain, "29.23".
                const std::string hue = text.substr(last + 1, text.size() - last - 2);
                if (r == g && g == b) {
                    EXPECT_EQ(hue, "none") << text;
                    continue;
                }
                // This has to stop the test, because std::stod throws on a text such as "none".
                ASSERT_NE(hue, "none") << text;
                const double h = std::stod(hue);
                EXPECT_GE(h, 0.0) << text;
                // The printed text is checked, not the computed angle: a hue of 359.996 is below
                // 360 but would round to 360.00 with two decimals.
                EXPECT_LT(h, 360.0) << text;
                EXPECT_EQ(text.find(','), std::string::npos) << text;
            }
}

TEST(NotationTest, NamesAndFormats)
{
    // The ten formats keep their texts; each name is found in any letter case.
    const TColor color = FromHTML("#123456");
    const TColorFieldTexts fields = SelectedFieldTexts(color, false);
    // The order matters: entry i must belong to row i of Notations, so the first ten rows there
    // have to stay in this sequence.
    const TColorFormat codes[] = {cfHTML,        cfHTMLHash, cfHexDollar, cfHexZeroX, cfRGBBracket,
                                  cfRGBABracket, cfRGBComma, cfHSVComma,  cfHLSComma, cfCMYKComma};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Notations[i].Notation, NotationOfFormat(codes[i]));
        // Both calls get the same fields, so the notation route has to give exactly the clipboard
        // text for each of the ten formats.
        EXPECT_EQ(NotationText(Notations[i].Notation, color, fields), ClipboardText(codes[i], fields));
    }
    // Codes without a format map to the same fallback that ClipboardText uses, so both routes
    // agree on them.
    EXPECT_EQ(NotationOfFormat(TColorFormat(0)), TNotation::HTMLHash);
    EXPECT_EQ(NotationOfFormat(TColorFormat(12)), TNotation::HTMLHash);
    // Unlike the loop above, this covers every row of the table, including notations that have no
    // clipboard code.
    for (const TNotationInfo& n : Notations) {
        TNotation found = TNotation::HTML;
        std::string upper = n.Name;
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values, which a plain char may hold.
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(NotationFromName(upper, found)) << n.Name;
        EXPECT_EQ(found, n.Notation) << n.Name;
    }
    // One variable serves all the failed lookups and is checked after the last, so a write by any
    // of them that leaves another value behind shows up. The names include an empty one and one
    // with a trailing space, so the lookup may neither trim nor accept a near match.
    TNotation unchanged = TNotation::CMYKComma;
    for (const char* wrong : {"", "hex ", "oklab2", "hsl", "css-hsla", "hex-0X1"})
        EXPECT_FALSE(NotationFromName(wrong, unchanged)) << wrong;
    EXPECT_EQ(unchanged, TNotation::CMYKComma);
}
