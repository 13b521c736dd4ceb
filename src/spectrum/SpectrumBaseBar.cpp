// The base bar: the gradient of the pivot's base component with a pair of triangle markers.
#include "spectrum/MySpectrum.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "spectrum/SpectrumAccessible.h"
#include "spectrum/SpectrumRender.h"

namespace {

// A pointer position in whole logical pixels of the control (the pixel that holds the point;
// on a high-DPI screen the position may fall between logical pixels).
QPoint PointerPixel(const QMouseEvent* Event)
{
    const QPointF p = Event->position();
    return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

} // namespace

TSpectrumBase::TSpectrumBase(QWidget* AOwner) : TCachedPaintControl(AOwner) { InstallSpectrumAccessibility(); }

void TSpectrumBase::SetPivot(TSpectrumPivot* Value)
{
    if (Value == FPivot)
        return;
    FPivot = Value;
    InvalidateCache();
}

void TSpectrumBase::SetPosition(double Value)
{
    if (Value == FPosition)
        return;
    const TColorHSV Current = FPivot ? FPivot->Color() : TColorHSV{0, 0, 0};
    const TColorBase Base = FPivot ? FPivot->Base() : ctbH;
    FPosition = Value;
    const TColorHSV Copy = BarPositionToHSV(Base, Current, Value);
    // Only the marker moves: the bar's gradient never depends on its own component.
    repaint();
    SpectrumAccessibleValueChanged(this);
    if (FPivot)
        FPivot->UpdateColor(Copy, this);
}

void TSpectrumBase::BaseChanged()
{
    UpdatePosition();
    InvalidateCache();
    SpectrumAccessibleBaseChanged(this);
}

void TSpectrumBase::ColorChanged(const TColorHSV& OldColor, const TColorHSV& NewColor)
{
    UpdatePosition();
    if (NeedsCacheRebuild(OldColor, NewColor))
        InvalidateCache();
    else
        Invalidate();
}

void TSpectrumBase::UpdatePosition()
{
    if (FPivot)
        FPosition = BarColorToPosition(FPivot->Base(), FPivot->Color());
    SpectrumAccessibleValueChanged(this);
}

bool TSpectrumBase::NeedsCacheRebuild(const TColorHSV& OldColor, const TColorHSV& NewColor) const
{
    switch (FPivot ? FPivot->Base() : ctbH) {
    case ctbH:
        return false; // the hue gradient does not depend on the colour
    case ctbS:
        return OldColor.H != NewColor.H || OldColor.V != NewColor.V;
    default:
        return OldColor.H != NewColor.H || OldColor.S != NewColor.S;
    }
}

void TSpectrumBase::PaintCache(QImage& Bitmap)
{
    if (Bitmap.isNull())
        return;
    const TColorHSV Color = FPivot ? FPivot->Color() : TColorHSV{0, 0, 0};
    const TColorBase Base = FPivot ? FPivot->Base() : ctbH;
    RenderSpectrumBar(reinterpret_cast<std::uint32_t*>(Bitmap.bits()), Bitmap.bytesPerLine() / 4, Bitmap.width(),
                      Bitmap.height(), Base, Color);
}

void TSpectrumBase::Paint(QPainter& Canvas)
{
    TCachedPaintControl::Paint(Canvas);
    DrawMarker(Canvas);
}

void TSpectrumBase::DrawMarker(QPainter& Canvas)
{
    const int W = width();
    const int Y = RoundHalfEven(height() * FPosition);
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    Canvas.setBrush(Qt::NoBrush);
    // Each triangle is drawn as three separate lines: Qt's polygon outline leaves out the end
    // pixel of its closing edge, which would lose a corner of the mirrored triangle.
    auto Triangle = [&](const QColor& Color, int TipX, int BackX, int Half) {
        Canvas.setPen(QPen(Color, 1, Qt::SolidLine));
        for (const bool Mirror : {false, true}) {
            const int Tip = Mirror ? W - 1 - TipX : TipX;
            const int Back = Mirror ? W - 1 - BackX : BackX;
            const QLine Edges[3] = {QLine(Tip, Y, Back, Y - Half), QLine(Back, Y - Half, Back, Y + Half),
                                    QLine(Back, Y + Half, Tip, Y)};
            Canvas.drawLines(Edges, 3);
        }
    };
    Triangle(QColor(255, 255, 255), 9, 1, 3);
    Triangle(QColor(96, 96, 96), 11, 0, 5);
}

void TSpectrumBase::mousePressEvent(QMouseEvent* Event)
{
    const QPoint p = PointerPixel(Event);
    MouseDown(Event->button(), p.x(), p.y());
}

void TSpectrumBase::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // A double click counts as a press. Qt delivers the second click of a double click only as
    // this event (press, release, double click, release), so each click selects once.
    const QPoint p = PointerPixel(Event);
    MouseDown(Event->button(), p.x(), p.y());
}

void TSpectrumBase::mouseMoveEvent(QMouseEvent* Event)
{
    const QPoint p = PointerPixel(Event);
    MouseMove(p.x(), p.y());
}

void TSpectrumBase::mouseReleaseEvent(QMouseEvent* Event)
{
    const QPoint p = PointerPixel(Event);
    MouseUp(Event->button(), p.x(), p.y());
}

void TSpectrumBase::MouseDown(Qt::MouseButton Button, int X, int Y)
{
    if (Button == Qt::LeftButton) {
        FMouseDown = true;
        MouseMove(X, Y); // a click alone selects
    }
}

void TSpectrumBase::MouseMove(int /*X*/, int Y)
{
    // While the left button is held Qt delivers every move to this control, also from outside
    // it; the clamp pins the position to the ends.
    const int R = height();
    if (!FMouseDown || R <= 0)
        return;
    if (Y < 0)
        Y = 0;
    if (Y > R)
        Y = R;
    SetPosition(static_cast<double>(Y) / R);
}

void TSpectrumBase::MouseUp(Qt::MouseButton Button, int, int)
{
    if (Button == Qt::LeftButton)
        FMouseDown = false;
}
