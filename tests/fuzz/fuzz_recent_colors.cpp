// Fuzz target: the text of the recent colours' file. Whatever the bytes:
//   - at most twelve colours, each a 24-bit value, none twice;
//   - every colour read is one of the file's lines that is exactly "#RRGGBB" once blanks, tabs
//     and a carriage return around it are removed;
//   - writing the list and reading it back gives the same list;
//   - adding any colour puts it first, keeps the others in order without it, at most twelve.
// Any violation aborts.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "settings/RecentColors.h"
#include "color/ColorFormats.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "recent colours: %s\n", what);
    std::abort();
}

// The "#RRGGBB" lines of the text as colours, in order, by a plain reading of the rule.
std::vector<TColor> ColourLines(std::string_view text)
{
    std::vector<TColor> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(start, end - start));
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        line = first == std::string::npos ? std::string() : line.substr(first);
        bool hex = line.size() == 7 && line[0] == '#';
        for (std::size_t i = 1; hex && i < 7; ++i)
            hex = std::isxdigit(static_cast<unsigned char>(line[i])) != 0;
        if (hex) {
            const unsigned long v = std::strtoul(line.c_str() + 1, nullptr, 16);
            out.push_back(static_cast<TColor>(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF)));
        }
        start = end + 1;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<TColor> colors = DecodeRecentColors(text);
    if (colors.size() > static_cast<std::size_t>(RecentColorsCapacity))
        Fail("more than twelve colours");
    // The first distinct colour lines, twelve at most.
    std::vector<TColor> want;
    for (TColor c : ColourLines(text))
        if (want.size() < static_cast<std::size_t>(RecentColorsCapacity) &&
            std::find(want.begin(), want.end(), c) == want.end())
            want.push_back(c);
    if (colors != want)
        Fail("the colours read are not the file's first distinct #RRGGBB lines");
    for (TColor c : colors)
        if ((static_cast<std::uint32_t>(c) & 0xFF000000u) != 0)
            Fail("a colour with bits above 24");
    if (DecodeRecentColors(EncodeRecentColors(colors)) != colors)
        Fail("the written list does not read back");

    if (size >= 4) {
        std::uint32_t raw;
        std::memcpy(&raw, data, 4);
        const auto added = static_cast<TColor>(raw & 0xFFFFFFu);
        std::vector<TColor> list = colors;
        AddRecentColor(list, static_cast<TColor>(raw));
        std::vector<TColor> rest = colors;
        rest.erase(std::remove(rest.begin(), rest.end(), added), rest.end());
        rest.insert(rest.begin(), added);
        if (rest.size() > static_cast<std::size_t>(RecentColorsCapacity))
            rest.resize(RecentColorsCapacity);
        if (list != rest)
            Fail("adding a colour does not put it first and keep the rest in order");
    }
    return 0;
}
