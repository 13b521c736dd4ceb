#include "spectrum/SpectrumRender.h"

TColorHSV BarPositionToHSV(TColorBase Base, const TColorHSV& Color, double p) noexcept
{
    TColorHSV c = Color;
    switch (Base) {
    case ctbH:
        c.H = p;
        break;
    case ctbS:
        c.S = 1 - p;
        break;
    default:
        c.V = 1 - p;
        break;
    }
    return c;
}

double BarColorToPosition(TColorBase Base, const TColorHSV& Color) noexcept
{
    switch (Base) {
    case ctbH:
        return Color.H;
    case ctbS:
        return 1 - Color.S;
    default:
        return 1 - Color.V;
    }
}

TColorHSV FieldPositionToHSV(TColorBase Base, const TColorHSV& Color, double px, double py) noexcept
{
    TColorHSV c = Color;
    switch (Base) {
    case ctbH:
        c.S = px;
        c.V = 1 - py;
        break;
    case ctbS:
        c.H = px;
        c.V = 1 - py;
        break;
    default:
        c.H = px;
        c.S = 1 - py;
        break;
    }
    return c;
}

void FieldColorToPosition(TColorBase Base, const TColorHSV& Color, double& px, double& py) noexcept
{
    switch (Base) {
    case ctbH:
        px = Color.S;
        py = 1 - Color.V;
        break;
    case ctbS:
        px = Color.H;
        py = 1 - Color.V;
        break;
    default:
        px = Color.H;
        py = 1 - Color.S;
        break;
    }
}

double FieldStep(int Size) noexcept { return Size > 1 ? 1.0 / (Size - 1) : 0.0; }

double BarStep(int Rows) noexcept { return Rows > 0 ? 1.0 / Rows : 0.0; }

void RenderSpectrumFieldPlain(std::uint32_t* Pixels, std::ptrdiff_t Stride, int W, int R, TColorBase Base,
                              const TColorHSV& Color) noexcept
{
    const double sx = FieldStep(W);
    const double sy = FieldStep(R);
    for (int y = 0; y < R; ++y) {
        std::uint32_t* Line = Pixels + y * Stride;
        for (int x = 0; x < W; ++x)
            Line[x] = ColorToPixel(HSVToColor(FieldPositionToHSV(Base, Color, x * sx, y * sy)));
    }
}

void RenderSpectrumField(std::uint32_t* Pixels, std::ptrdiff_t Stride, int W, int R, TColorBase Base,
                         const TColorHSV& Color) noexcept
{
    RenderSpectrumFieldPlain(Pixels, Stride, W, R, Base, Color);
}

void RenderSpectrumBar(std::uint32_t* Pixels, std::ptrdiff_t Stride, int W, int R, TColorBase Base,
                       const TColorHSV& Color) noexcept
{
    const double step = BarStep(R);
    for (int y = 0; y < R; ++y) {
        const std::uint32_t Pixel = ColorToPixel(HSVToColor(BarPositionToHSV(Base, Color, y * step)));
        std::uint32_t* Line = Pixels + y * Stride;
        for (int x = 0; x < W; ++x)
            Line[x] = Pixel;
    }
}
