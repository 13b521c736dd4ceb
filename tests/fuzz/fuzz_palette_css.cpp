// Fuzz target: the CSS custom properties reader (fuzz_palette_common.h says what is checked).
// Besides, the written style sheet reads back with the names made identifiers, all different.
#include <cstddef>
#include <cstdint>
#include <set>

#include "fuzz_palette_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TPaletteRead r = ReadCss(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!FuzzCheckRead("css", r))
        return 0;
    const TPaletteRead back = ReadCss(WriteCss(r.Palette));
    if (!back.Ok)
        FuzzFail("css", "the written style sheet does not read back");
    FuzzSameColours("css", r.Palette, back.Palette);
    std::set<std::string> names;
    for (const TPaletteColor& c : back.Palette.Colors) {
        if (c.Name.empty() || c.Name.front() == '-' || c.Name.back() == '-' || !names.insert(c.Name).second)
            FuzzFail("css", "a written name is empty, starts or ends in '-', or is taken twice");
    }
    return 0;
}
