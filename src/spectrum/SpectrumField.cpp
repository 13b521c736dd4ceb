// The spectrum field: the plane of the two components that are not the base, with a ring marker.
#include "spectrum/MySpectrum.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "util/MyCursors.h"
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

TSpectrum::TSpectrum(QWidget* AOwner) : TCachedPaintControl(AOwner)
{
    setCursor(ScreenCursor(crRoundSelector));
    InstallSpectrumAccessibility();
}

void TSpectrum::SetPivot(TSpectrumPivot* Value)
{
    if (Value == FPivot)
        return;
    FPivot = Value;
    InvalidateCache();
}

void TSpectrum::SetPosition(double px, double py)
{
    // No comparison with the previous position: every call notifies the pivot.
    FPositionX = px;
    FPositionY = py;
    const TColorHSV Current = FPivot ? FPivot->Color() : TColorHSV{0, 0, 0};
    const TColorBase Base = FPivot ? FPivot->Base() : ctbH;
    const TColorHSV Copy = FieldPositionToHSV(Base, Current, px, py);
    // Only the marker moves: the base component, and so the picture, is unchanged.
    repaint();
    SpectrumAccessibleValueChanged(this);
    if (FPivot)
        FPivot->UpdateColor(Copy, this);
}

void TSpectrum::BaseChanged()
{
    UpdatePosition();
    InvalidateCache();
    SpectrumAccessibleBaseChanged(this);
}

void TSpectrum::ColorChanged(const TColorHSV& OldColor, const TColorHSV& NewColor)
{
    UpdatePosition();
    if (NeedsCacheRebuild(OldColor, NewColor))
        InvalidateCache();
    else
        Invalidate();
}

void TSpectrum::UpdatePosition()
{
    if (FPivot)
        FieldColorToPosition(FPivot->Base(), FPivot->Color(), FPositionX, FPositionY);
    SpectrumAccessibleValueChanged(this);
}

bool TSpectrum::NeedsCacheRebuild(const TColorHSV& OldColor, const TColorHSV& NewColor) const
{
    switch (FPivot ? FPivot->Base() : ctbH) {
    case ctbH:
        return OldColor.H != NewColor.H;
    case ctbS:
        return OldColor.S != NewColor.S;
    default:
        return OldColor.V != NewColor.V;
    }
}

void TSpectrum::PaintCache(QImage& Bitmap)
{
    if (Bitmap.isNull())
        return;
    const TColorHSV Color = FPivot ? FPivot->Color() : TColorHSV{0, 0, 0};
    const TColorBase Base = FPivot ? FPivot->Base() : ctbH;
    RenderSpectrumField(reinterpret_cast<std::uint32_t*>(Bitmap.bits()), Bitmap.bytesPerLine() / 4, Bitmap.width(),
                        Bitmap.height(), Base, Color);
}

void TSpectrum::Paint(QPainter& Canvas)
{
    TCachedPaintControl::Paint(Canvas);
    DrawMarker(Canvas);
}

void TSpectrum::DrawMarker(QPainter& Canvas)
{
    const int CX = RoundHalfEven(width() * FPositionX);
    const int CY = RoundHalfEven(height() * FPositionY);
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    Canvas.setBrush(Qt::NoBrush);
    // An aliased one-pixel outline of QRect(x, y, w, h) covers columns x..x+w, so a box of
    // CX - 5 .. CX + 5 inclusive (11 pixels across) is QRect(CX - 5, CY - 5, 10, 10).
    Canvas.setPen(QPen(QColor(255, 255, 255), 1, Qt::SolidLine));
    Canvas.drawEllipse(QRect(CX - 5, CY - 5, 10, 10));
    Canvas.setPen(QPen(QColor(96, 96, 96), 1, Qt::SolidLine));
    Canvas.drawEllipse(QRect(CX - 6, CY - 6, 12, 12));
}

void TSpectrum::mousePressEvent(QMouseEvent* Event)
{
    const QPoint p = PointerPixel(Event);
    MouseDown(Event->button(), p.x(), p.y());
}

void TSpectrum::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // A double click counts as a press. Qt delivers the second click of a double click only as
    // this event (press, release, double click, release), so each click selects once.
    const QPoint p = PointerPixel(Event);
    MouseDown(Event->button(), p.x(), p.y());
}

void TSpectrum::mouseMoveEvent(QMouseEvent* Event)
{
    const QPoint p = PointerPixel(Event);
    MouseMove(p.x(), p.y());
}

void TSpectrum::mouseReleaseEvent(QMouseEvent* Event)
{
    const QPoint p = PointerPixel(Event);
    MouseUp(Event->button(), p.x(), p.y());
}

void TSpectrum::MouseDown(Qt::MouseButton Button, int X, int Y)
{
    if (Button == Qt::LeftButton) {
        FMouseDown = true;
        MouseMove(X, Y); // a click alone selects
    }
}

void TSpectrum::MouseMove(int X, int Y)
{
    // While the left button is held Qt delivers every move to this control, also from outside
    // it; the clamp pins the point to the nearest edge or corner.
    const int W = width();
    const int R = height();
    if (!FMouseDown || W <= 0 || R <= 0)
        return;
    if (X < 0)
        X = 0;
    if (X > W)
        X = W;
    if (Y < 0)
        Y = 0;
    if (Y > R)
        Y = R;
    SetPosition(static_cast<double>(X) / W, static_cast<double>(Y) / R);
}

void TSpectrum::MouseUp(Qt::MouseButton Button, int, int)
{
    if (Button == Qt::LeftButton)
        FMouseDown = false;
}
