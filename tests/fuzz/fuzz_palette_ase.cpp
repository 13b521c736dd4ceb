// Fuzz target: the Adobe Swatch Exchange reader (fuzz_palette_common.h says what is checked).
// Besides, every name reads back unchanged from the file written again.
#include <cstddef>
#include <cstdint>

#include "fuzz_palette_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TPaletteRead r = ReadAse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!FuzzCheckRead("ase", r))
        return 0;
    const TPaletteRead back = ReadAse(WriteAse(r.Palette));
    if (!back.Ok || !back.Notes.empty())
        FuzzFail("ase", "the written palette does not read back cleanly");
    FuzzSameColours("ase", r.Palette, back.Palette);
    for (std::size_t i = 0; i < r.Palette.Colors.size(); ++i) {
        const std::string& name = r.Palette.Colors[i].Name;
        // A name that ends in U+0000 loses it (the terminator); a name too long is cut.
        if (name.size() < 60000 && (name.empty() || name.back() != '\0') && back.Palette.Colors[i].Name != name)
            FuzzFail("ase", "a colour's name does not read back");
    }
    return 0;
}
