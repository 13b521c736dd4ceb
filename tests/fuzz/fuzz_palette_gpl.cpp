// Fuzz target: the GIMP palette reader (fuzz_palette_common.h says what is checked). Besides,
// names and the palette's name without control characters read back unchanged.
#include <cstddef>
#include <cstdint>

#include "fuzz_palette_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TPaletteRead r = ReadGpl(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!FuzzCheckRead("gpl", r))
        return 0;
    const TPaletteRead back = ReadGpl(WriteGpl(r.Palette));
    if (!back.Ok || !back.Notes.empty())
        FuzzFail("gpl", "the written palette does not read back cleanly");
    FuzzSameColours("gpl", r.Palette, back.Palette);
    if (back.Palette.Columns != r.Palette.Columns)
        FuzzFail("gpl", "the column count does not read back");
    if (FuzzPlainName(r.Palette.Name) && back.Palette.Name != r.Palette.Name)
        FuzzFail("gpl", "the palette's name does not read back");
    for (std::size_t i = 0; i < r.Palette.Colors.size(); ++i)
        if (FuzzPlainName(r.Palette.Colors[i].Name) && back.Palette.Colors[i].Name != r.Palette.Colors[i].Name)
            FuzzFail("gpl", "a colour's name does not read back");
    return 0;
}
