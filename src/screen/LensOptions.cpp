/*
 * Brings the lens choices into range, builds the readout's texts and works out the sizes that the
 * lens and its panel are drawn with. The functions keep no state: each result follows from the
 * arguments and the constant step and notation tables. Validating and stepping the zoom share one
 * nearest-step search, so both treat an unlisted value alike.
 */
#include "screen/LensOptions.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "screen/Magnifier.h"

std::uint32_t ReadoutNotationLine(TNotation Notation)
{
    // The position in Notations gives the bit: index 2 becomes 1 << 7, or 128. A notation that is
    // not listed gives 0, which selects no line.
    for (int i = 0; i < int(std::size(Notations)); ++i)
        if (Notations[i].Notation == Notation)
            return 1u << (ReadoutNotationBit + i);
    return 0;
}

namespace {
template <std::size_t N> int NearestStep(const int (&Steps)[N], int Value)
{
    // The strict comparison keeps the earlier step on a tie: zoom 5 lies 1 from both 4 and 6 and
    // becomes 4. The differences are 64-bit so that extreme values cannot overflow.
    int best = Steps[0];
    for (int s : Steps)
        if (std::llabs(std::int64_t(s) - Value) < std::llabs(std::int64_t(best) - Value))
            best = s;
    return best;
}
} // namespace

TLensOptions ValidLensOptions(TLensOptions Options)
{
    Options.Zoom = NearestStep(LensZooms, Options.Zoom);
    Options.Size = NearestStep(LensSizes, Options.Size);
    // Masking comes before the test for zero, so a value made only of unknown bits also falls back
    // to the standard lines.
    Options.Lines &= ReadoutAllLines;
    if (Options.Lines == 0)
        Options.Lines = ReadoutDefaultLines;
    return Options;
}

int StepLensZoom(int Zoom, int Steps)
{
    constexpr int count = int(std::size(LensZooms));
    // The search always succeeds, because NearestStep returns an element of the list.
    const int index = int(std::find(std::begin(LensZooms), std::end(LensZooms), NearestStep(LensZooms, Zoom)) -
                          std::begin(LensZooms));
    // Added in 64 bits, so a huge Steps ends at the first or last zoom instead of overflowing.
    return LensZooms[std::clamp<std::int64_t>(std::int64_t(index) + Steps, 0, count - 1)];
}

int ReadoutLineCount(std::uint32_t Lines) { return std::popcount(Lines & ReadoutAllLines); }

QStringList ReadoutLines(TColor Color, const TLensOptions& Options)
{
    QStringList lines;
    const TColorReadout r = ColorReadout(Color);
    if (Options.Lines & rlRGB)
        lines << r.RGB;
    if (Options.Lines & rlHLS)
        lines << r.HLS;
    if (Options.Lines & rlHSV)
        lines << r.HSV;
    if (Options.Lines & rlCMYK)
        lines << r.CMYK;
    // The field texts are needed only by the clipboard and notation lines, so they are not built
    // without one.
    if ((Options.Lines & ~ReadoutDefaultLines) == 0)
        return lines;
    // The colour picked goes through the main window's selection, whose fields the copy reads.
    const TColorFieldTexts fields = SelectedFieldTexts(Color & 0xFFFFFF, Options.WebColorWithHash);
    if (Options.Lines & rlClipboard)
        lines << QString::fromStdString(ClipboardText(Options.ClipboardFormat, fields));
    for (int i = 0; i < int(std::size(Notations)); ++i)
        if (Options.Lines & (1u << (ReadoutNotationBit + i)))
            lines << QString::fromStdString(NotationText(Notations[i].Notation, Color & 0xFFFFFF, fields));
    return lines;
}

TLensDevice LensDevice(int Size, int Zoom, double Scale)
{
    // Written as a negated comparison so that NaN is caught along with zero and negative scales.
    if (!(Scale > 0) || !std::isfinite(Scale))
        Scale = 1;
    Scale = std::clamp(Scale, 0.25, 16.0);
    TLensDevice d;
    d.Side = std::max(1, int(std::lround(Size * Scale)));
    // At scale 1.5, size 84 and zoom 4 give a side of 126 and a block of 6. Side is at least 1 by
    // now, which keeps the clamp's bounds in order.
    d.Block = std::clamp(int(std::lround(Zoom * Scale)), 1, d.Side);
    d.Ring = std::max(1, int(std::lround(Scale)));
    return d;
}

TPanelLayout PanelLayoutFor(int Size, int Rows)
{
    TPanelLayout l;
    l.LensLeft = 8 + Size + 4;
    l.RightEdge = l.LensLeft + Size;
    l.FirstRow = 8 + Size + 4;
    // Size 126 with 6 rows gives a right edge of 264 and a first row at 138, so the panel is 272 x
    // 237.
    l.Panel = QSize(l.RightEdge + 8, l.FirstRow + TPanelLayout::RowHeight * std::max(Rows, 3) + 3);
    return l;
}
