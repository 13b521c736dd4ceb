// The named templates' file text: what a hand-edited file keeps and skips, and the writer read
// back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "color/ColorTemplateList.h"

namespace {

// A bad line is dropped and reading goes on, so one slip in a hand-edited file does not cost the
// entries after it. Of two lines with the same name the first wins.
TEST(TemplateListTest, ReadsGoodLinesAndSkipsTheRest)
{
    // This line ends in CR LF; the expected text below has no CR, so the decoder must strip it.
    const std::string text = "flutter\tColor.fromRGBO(%r, %g, %b, 1)\r\n"
                             "no tab here\n"
                             "\tnameless\n"
                             "empty text\t\n"
                             "bad\trgb(%q)\n"
                             "flutter\t%r\n" // a name seen already
                             "glsl\tvec3(%.3r, %.3g, %.3b)\n"
                             "tabs\ta\tb\n" // a tab in the text
                             "last\t%n";    // no line feed at the end
    const std::vector<TNamedTemplate> want = {
        {"flutter", "Color.fromRGBO(%r, %g, %b, 1)"}, {"glsl", "vec3(%.3r, %.3g, %.3b)"}, {"last", "%n"}};
    EXPECT_EQ(DecodeTemplateList(text), want);
    // The writer ends the last entry with a line feed too, although the reader accepts a final
    // line without one.
    EXPECT_EQ(EncodeTemplateList(want),
              "flutter\tColor.fromRGBO(%r, %g, %b, 1)\nglsl\tvec3(%.3r, %.3g, %.3b)\nlast\t%n\n");
    EXPECT_EQ(DecodeTemplateList(EncodeTemplateList(want)), want);
    EXPECT_TRUE(DecodeTemplateList("").empty());
    // The explicit length 5 keeps the leading NUL; built from the bare literal, the string would
    // end there and be empty.
    EXPECT_TRUE(DecodeTemplateList(std::string("\0\t%r\n", 5)).size() == 1); // a NUL is a character
}

TEST(TemplateListTest, LimitsAndProblems)
{
    std::string many;
    // Names run from t0 to t149. With t99 last, the first 100 lines are kept in file order and the
    // other 50 dropped.
    for (int i = 0; i < 150; ++i)
        many += "t" + std::to_string(i) + "\t%r\n";
    const auto list = DecodeTemplateList(many);
    ASSERT_EQ(list.size(), TemplateListCapacity);
    EXPECT_EQ(list.back().Name, "t99");
    // A name of 65 characters loses its whole line rather than being cut to 64.
    EXPECT_TRUE(DecodeTemplateList(std::string(65, 'n') + "\t%r\n").empty());
    EXPECT_EQ(DecodeTemplateList(std::string(64, 'n') + "\t%r\n").size(), 1u);
    EXPECT_TRUE(DecodeTemplateList("n\t" + std::string(1001, 'x') + "\n").empty());

    const std::vector<TNamedTemplate> others = {{"css", "rgb(%r,%g,%b)"}};
    // An empty message means the entry is acceptable. Columns count from 1: in "rgb(%r,%q)" the
    // second '%' is the eighth character.
    const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
        {{"glsl", "vec3(%.3r)"}, ""},
        {{"", "%r"}, "the name is empty"},
        {{"  ", "%r"}, "the name is empty"},
        {{"css", "%r"}, "a template named 'css' exists already"},
        {{"x", ""}, "the template is empty"},
        {{"x", "a\tb"}, "the template holds a tab or a line break"},
        {{"x\ny", "%r"}, "the name holds a tab or a line break"},
        {{"x", "rgb(%r,%q)"}, "unknown placeholder '%q' at column 8"},
    };
    for (const auto& [entry, want] : cases)
        EXPECT_EQ(TemplateEntryProblem(entry.first, entry.second, others), want)
            << entry.first << " / " << entry.second;
}

} // namespace
