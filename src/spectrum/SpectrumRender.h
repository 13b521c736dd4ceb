// The pictures of the spectrum controls as pure functions: the colour of every position, and
// the renderers that fill 32-bit pixel rows (0xFFRRGGBB, as QImage::Format_RGB32 stores them).
// No Qt and no state, so they can be tested and measured without a widget.
#pragma once

#include <cstddef>
#include <cstdint>

#include "color/ColorModel.h"
#include "spectrum/ColorBase.h"

// The pivot's colour with the bar's component set from the position p (0 top, 1 bottom):
// ctbH: H = p; ctbS: S = 1 - p; ctbV: V = 1 - p.
TColorHSV BarPositionToHSV(TColorBase Base, const TColorHSV& Color, double p) noexcept;
// The base component of Color as a bar position (the inverse of the mapping above).
double BarColorToPosition(TColorBase Base, const TColorHSV& Color) noexcept;

// The pivot's colour with the field's two plotted components set from (px, py), each 0..1:
// ctbH: S = px, V = 1 - py; ctbS: H = px, V = 1 - py; ctbV: H = px, S = 1 - py.
TColorHSV FieldPositionToHSV(TColorBase Base, const TColorHSV& Color, double px, double py) noexcept;
// The plotted components of Color as a field position (the inverse of the mapping above).
void FieldColorToPosition(TColorBase Base, const TColorHSV& Color, double& px, double& py) noexcept;

// The step between two neighbouring pixels of the field along a dimension of Size pixels:
// 1 / (Size - 1). A dimension of a single pixel has no step; it shows position 0 (the left
// column or the top row of the plane), so the step is 0 there.
double FieldStep(int Size) noexcept;
// The step between two rows of the bar: 1 / Rows (0 for no rows).
double BarStep(int Rows) noexcept;

// A packed TColor (0x00BBGGRR) as a 32-bit pixel 0xFFRRGGBB.
inline std::uint32_t ColorToPixel(TColor Color) noexcept
{
    const auto c = static_cast<std::uint32_t>(Color);
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// The instruction sets the fast field renderer can use; Best picks the widest the processor has.
// Every choice gives the same pixels (the tests compare them all).
enum class TSpectrumKernel { Best, Portable, SSE2, AVX2 };

// Fills a W x R block of pixels (Stride pixels from one row to the next) with the field's
// plane: pixel (x, y) = HSVToColor(FieldPositionToHSV(Base, Color, x * FieldStep(W),
// y * FieldStep(R))), bit for bit.
void RenderSpectrumField(std::uint32_t* Pixels, std::ptrdiff_t Stride, int W, int R, TColorBase Base,
                         const TColorHSV& Color, TSpectrumKernel Kernel = TSpectrumKernel::Best) noexcept;
// The same picture computed plainly, one HSVToColor per pixel (the yardstick for the fast one).
void RenderSpectrumFieldPlain(std::uint32_t* Pixels, std::ptrdiff_t Stride, int W, int R, TColorBase Base,
                              const TColorHSV& Color) noexcept;

// The colour the bar shows at position p: like BarPositionToHSV, except that a hue bar shows
// every hue at full saturation and value (H = p, S = 1, V = 1) whatever the pivot's colour.
TColorHSV BarPictureHSV(TColorBase Base, const TColorHSV& Color, double p) noexcept;

// Fills a W x R block with the bar's gradient: every pixel of row y =
// HSVToColor(BarPictureHSV(Base, Color, y * BarStep(R))).
void RenderSpectrumBar(std::uint32_t* Pixels, std::ptrdiff_t Stride, int W, int R, TColorBase Base,
                       const TColorHSV& Color) noexcept;
