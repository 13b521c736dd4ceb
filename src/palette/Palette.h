// A palette (named colours in order) and the file formats it travels in: the GIMP palette
// (.gpl, read and written: the palettes' own storage), Adobe Swatch Exchange (.ase, read and
// written), CSS custom properties (read and written), JSON and plain text in any notation
// (written). Pure standard C++: no Qt, no files; the readers take the file's bytes.
//
// Rules of every reader: outside input is never trusted. A reader either succeeds, with the
// colours it could read and a note for each part it passed over, or fails with one clear message
// and no palette; it never throws, never reads past the bytes it is given and never holds more
// than PaletteMaxColors colours. Names are kept as valid UTF-8 (invalid bytes become U+FFFD).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "color/ColorFormats.h"
#include "color/ColorModel.h"

struct TPaletteColor {
    TColor Color = 0;
    std::string Name; // UTF-8, may be empty
    bool operator==(const TPaletteColor&) const = default;
};

struct TPalette {
    std::string Name; // UTF-8
    int Columns = 0;  // the .gpl "Columns:" hint, 0 when none
    std::vector<TPaletteColor> Colors;
};

// No palette file is read beyond this size, and no palette holds more colours than this.
constexpr std::size_t PaletteMaxFileBytes = 16 * 1024 * 1024;
constexpr std::size_t PaletteMaxColors = 65536;
// A reader keeps at most this many notes; one more says how many were left out.
constexpr std::size_t PaletteMaxNotes = 20;

// What a reader found: Ok with the palette and its notes ("line 7: ... skipped"), or not Ok with
// Error (one line, no palette).
struct TPaletteRead {
    bool Ok = false;
    TPalette Palette;
    std::vector<std::string> Notes;
    std::string Error;
};

// The formats a palette is written in. Notation: one line per colour, in any TNotation.
enum class TPaletteFormat { Gpl, Ase, Css, Json, Notation };

struct TPaletteExport {
    TPaletteFormat Format = TPaletteFormat::Gpl;
    TNotation Notation = TNotation::HTMLHash; // for TPaletteFormat::Notation
};

// "gpl", "ase", "css", "json", or any notation name that NotationFromName takes (letter case does
// not matter). False for any other name.
bool PaletteExportFromName(std::string_view Name, TPaletteExport& Export) noexcept;
// The palette's bytes in Export's format.
std::string WritePalette(const TPalette& Palette, const TPaletteExport& Export);

// GIMP palette: "GIMP Palette", optional "Name:" and "Columns:" lines, "#" comments, then one
// "R G B<TAB>name" line per colour (blanks around the numbers as other programs write them).
// A line that is no colour is skipped with a note; a first line that is not the header fails.
TPaletteRead ReadGpl(std::string_view Bytes);
std::string WriteGpl(const TPalette& Palette);

// Adobe Swatch Exchange, version 1: big-endian, UTF-16 names. RGB, CMYK and grey entries are read
// (Lab entries are skipped with a note), groups are flattened; the palette's name is left empty
// (the caller names it after the file). Written as RGB floats, one "normal" entry per colour.
TPaletteRead ReadAse(std::string_view Bytes);
std::string WriteAse(const TPalette& Palette);

// CSS custom properties whose value is a colour: "--name: #rgb | #rrggbb | #rrggbbaa | rgb(...)".
// Other properties are passed over. Written as ":root {" with one "--name: #rrggbb;" a line,
// names made into identifiers (CssIdentifierFor), collisions numbered ("-2", "-3", ...).
TPaletteRead ReadCss(std::string_view Bytes);
std::string WriteCss(const TPalette& Palette);
// A colour's name as the identifier after "--": letters, digits, "-", "_" and every non-ASCII
// character kept, any run of other characters one "-", no "-" at either end; "color" when
// nothing is left.
std::string CssIdentifierFor(std::string_view Name);

// [{"name": "...", "hex": "#rrggbb", "rgb": [r, g, b]}, ...], one object a line.
std::string WriteJson(const TPalette& Palette);

// One line per colour: the colour in Notation, as the main window's copy would give it.
std::string WriteNotationText(const TPalette& Palette, TNotation Notation);

// Text as valid UTF-8: each byte that starts no valid sequence becomes U+FFFD.
std::string ValidUtf8(std::string_view Text);
