// The lens choices of the screen picker beyond the standard magnifier: the zoom, the pixel grid,
// the lens size and the readout's lines. The defaults are the standard lens (84 x 84 logical
// pixels at 4x, no grid, the RGB, HLS, HSV and CMYK lines); every value from outside (the
// settings file) is brought into range here, so the picker never sees one it cannot draw.
#pragma once

#include <cstdint>
#include <iterator>

#include <QSize>
#include <QStringList>

#include "color/ColorFormats.h"
#include "color/ColorModel.h"

// The zoom steps, smallest first; the standard zoom is 4.
inline constexpr int LensZooms[] = {2, 3, 4, 6, 8, 12, 16, 24, 32};
inline constexpr int LensDefaultZoom = 4;
// The grid is drawn from this zoom up: below it the lines would hide too much of each pixel.
inline constexpr int LensGridMinZoom = 6;
// The lens sizes in logical pixels; the standard one is 84.
inline constexpr int LensSizes[] = {84, 126, 168};
inline constexpr int LensDefaultSize = 84;

// The readout's lines, one bit each, shown in this order: the standard four (in the readout's
// own form, "RGB(255,128,0)"), the text of the clipboard format, then the notations of
// Notations[] in their order (bit ReadoutNotationBit + index).
enum TReadoutLineBit : std::uint32_t {
    rlRGB = 1u << 0,
    rlHLS = 1u << 1,
    rlHSV = 1u << 2,
    rlCMYK = 1u << 3,
    rlClipboard = 1u << 4,
};
inline constexpr int ReadoutNotationBit = 5;
inline constexpr int ReadoutLineKinds = ReadoutNotationBit + int(std::size(Notations));
inline constexpr std::uint32_t ReadoutDefaultLines = rlRGB | rlHLS | rlHSV | rlCMYK;
inline constexpr std::uint32_t ReadoutAllLines = (1u << ReadoutLineKinds) - 1;
// The bit of a notation.
std::uint32_t ReadoutNotationLine(TNotation Notation);

struct TLensOptions {
    int Zoom = LensDefaultZoom;
    int Size = LensDefaultSize;
    bool Grid = false;
    std::uint32_t Lines = ReadoutDefaultLines;
    // What the clipboard line and the notations' texts are made from, as the copy makes them.
    TColorFormat ClipboardFormat = cfHTMLHash;
    bool WebColorWithHash = true;
    friend bool operator==(const TLensOptions&, const TLensOptions&) = default;
};

// The options with every value made valid: a zoom or size that is not a step becomes the nearest
// step (the smaller one on a tie), unknown line bits are dropped, and no line at all becomes the
// standard four.
TLensOptions ValidLensOptions(TLensOptions Options);

// The zoom Steps further along LensZooms from Zoom (negative: smaller), kept within the list; a
// zoom not in the list starts from the nearest step.
int StepLensZoom(int Zoom, int Steps);

// The number of readout lines the options show.
int ReadoutLineCount(std::uint32_t Lines);

// The readout's lines for a colour, in the order of the bits. The clipboard line and the
// notations are the exact texts that a copy of the colour gives (the fields as the main window
// holds them after selecting the colour).
QStringList ReadoutLines(TColor Color, const TLensOptions& Options);

// The lens in device pixels for a logical size and zoom at a scale: the picture's side and the
// side of each magnified pixel's block, both whole device pixels (the block at least 1), and the
// width of the marker's rings.
struct TLensDevice {
    int Side = 84;
    int Block = 4;
    int Ring = 1;
};
TLensDevice LensDevice(int Size, int Zoom, double Scale);

// The panel's layout for a lens size and a number of text rows (the readout lines, at least
// the three of the right column: position, sample, counter): swatch and lens side by side, the
// rows 16 pixels apart below them. For 84 and 4 rows: 188 x 163, rows from 96.
struct TPanelLayout {
    QSize Panel;
    int LensLeft = 96;   // the lens's left edge; the swatch is at 8, 8
    int RightEdge = 180; // where the right-aligned labels end
    int FirstRow = 96;   // top of the first text row
    static constexpr int RowHeight = 16;
};
TPanelLayout PanelLayoutFor(int Size, int Rows);
