// Fuzz target: the colour template reader and formatter. Any input either reads as a template or
// fails with one line that ends in the column of the fault, a column inside the text (or just
// after it, for a placeholder cut off by the end); a failure leaves no parts. A template formats
// without fault for a colour taken from the input, and the same way twice; its literal parts
// hold no placeholder left over, and with no placeholder at all the text is the input with each
// "%%" made "%". Any violation aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "color/ColorFormats.h"
#include "color/ColorTemplate.h"

namespace {

[[noreturn]] void Fail(const char* What, std::string_view Text, const std::string& Detail)
{
    std::fprintf(stderr, "%s: template \"%.*s\": %s\n", What, static_cast<int>(Text.size()), Text.data(),
                 Detail.c_str());
    std::abort();
}

std::size_t Characters(std::string_view s)
{
    std::size_t n = 0;
    for (char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size > 4096)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(Data), Size);
    TColorTemplate t;
    std::string error;
    const bool ok = ParseColorTemplate(text, t, error);
    if (!ok) {
        if (!t.Parts.empty())
            Fail("parts left after a failure", text, error);
        if (error.find('\n') != std::string::npos || error.find('\r') != std::string::npos)
            Fail("the message is not one line", text, error);
        // The last one: the placeholder shown may hold the words itself.
        const auto at = error.rfind(" at column ");
        if (at == std::string::npos)
            Fail("the message names no column", text, error);
        const std::size_t column = std::strtoul(error.c_str() + at + 11, nullptr, 10);
        if (column < 1 || column > Characters(text) + 1)
            Fail("the column lies outside the text", text, error);
        return 0;
    }
    if (!error.empty())
        Fail("a message on success", text, error);
    TColor color = 0;
    for (std::size_t i = 0; i < Size && i < 3; ++i)
        color |= static_cast<TColor>(Data[i]) << (8 * i);
    const TColorFieldTexts fields = SelectedFieldTexts(color, true);
    const std::string once = FormatColorTemplate(t, color, fields);
    if (once != FormatColorTemplate(t, color, fields))
        Fail("two formats differ", text, once);
    bool placeholders = false;
    std::string literal;
    for (const TTemplatePart& p : t.Parts) {
        placeholders = placeholders || p.Field != 0;
        if (p.Field == 0)
            literal += p.Literal;
    }
    std::string unescaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unescaped += text[i];
        if (text[i] == '%')
            ++i; // "%%", or the start of a placeholder, whose rest is not literal
    }
    if (!placeholders && once != unescaped)
        Fail("a text without placeholders is not copied", text, once);
    if (!placeholders && literal != once)
        Fail("literal parts differ from the output", text, once);
    return 0;
}
