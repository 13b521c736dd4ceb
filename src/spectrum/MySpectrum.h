// The spectrum: the shared HSV selection (TSpectrumPivot), the cached paint control, the base
// bar and the spectrum field.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QImage>
#include <QWidget>

#include "color/ColorModel.h"
#include "spectrum/ColorBase.h"

class QPainter;

// The owner's handler for a colour selection; carries no sender.
using TOnColorSelect = std::function<void(const TColorHSV& HSV)>;

// Root of every object that can sit in the pivot's listener list. The pivot asks each object
// for the one listener interface a notification needs (dynamic_cast); objects that implement
// neither interface are passed over.
class TListenerObject {
public:
    virtual ~TListenerObject() = default;
};

class ISpectrumBaseListener : public virtual TListenerObject {
public:
    virtual void BaseChanged() = 0;
};

class ISpectrumColorListener : public virtual TListenerObject {
public:
    virtual void ColorChanged(const TColorHSV& OldColor, const TColorHSV& NewColor) = 0;
};

// The shared selection model; a plain object without Qt.
class TSpectrumPivot {
public:
    TSpectrumPivot() = default;

    // The listeners in the order they were added; not owned.
    std::vector<TListenerObject*>& Listeners() { return FListeners; }

    const TColorHSV& Color() const { return FColor; }
    void SetColor(const TColorHSV& Value);

    TColorBase Base() const { return FBase; }
    void SetBase(TColorBase Value);

    // Assigns the colour like SetColor, passing SkipListener over in the colour notification.
    void UpdateColor(const TColorHSV& Value, TListenerObject* SkipListener);

    const TOnColorSelect& OnColorSelect() const { return FOnColorSelect; }
    void SetOnColorSelect(TOnColorSelect Handler) { FOnColorSelect = std::move(Handler); }

private:
    void NotifyColorListeners();
    void NotifyBaseListeners();
    void NotifyOwner();

    TColorHSV FColorOld{0, 0, 0};
    TColorHSV FColor{0, 0, 0};
    TColorBase FBase = ctbH;
    TListenerObject* FSkipListener = nullptr;
    std::vector<TListenerObject*> FListeners;
    TOnColorSelect FOnColorSelect;
};

// A control that draws itself from an off-screen picture. The picture is computed by PaintCache
// only after it has been declared out of date (InvalidateCache, or a move or resize); anything
// that changes more often (a marker) is drawn on top by the subclass's Paint. Qt reports a move
// or a resize only when the geometry really changes, so setting the same geometry again keeps
// the picture. Nothing is erased before a paint: the picture covers every pixel.
//
// High DPI: the picture is computed at the control's logical size (width() x height()), so the
// pixel maths and the pointer maths stay in the same units, and it is drawn scaled to the device
// pixels without smoothing (each picture pixel becomes a dpr x dpr block). Markers are drawn in
// logical coordinates on top and therefore stay sharp.
class TCachedPaintControl : public QWidget {
    Q_OBJECT
public:
    explicit TCachedPaintControl(QWidget* AOwner);
    ~TCachedPaintControl() override;

    // Declares the picture out of date and schedules a repaint.
    void InvalidateCache();
    // Schedules a repaint from the cached picture.
    void Invalidate();

    bool CacheInvalid() const { return FCacheInvalid; }
    const QImage& CacheBitmap() const { return FCacheBitmap; }

protected:
    // Rebuilds the picture when it is out of date (the bitmap is sized to the control first) and
    // copies it onto the control. When PaintCache throws, the picture stays out of date and the
    // exception leaves Paint.
    virtual void Paint(QPainter& Canvas);
    // Draws the whole picture into Bitmap (Format_RGB32, already of the control's size). It must
    // cover every pixel. Empty here.
    virtual void PaintCache(QImage& Bitmap);

    void paintEvent(QPaintEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    QImage FCacheBitmap;
    bool FCacheInvalid = true;
};

// The narrow vertical bar that shows and edits the pivot's base component; row y shows position
// y / R.
class TSpectrumBase : public TCachedPaintControl, public ISpectrumBaseListener, public ISpectrumColorListener {
    Q_OBJECT
public:
    explicit TSpectrumBase(QWidget* AOwner);

    TSpectrumPivot* Pivot() const { return FPivot; }
    void SetPivot(TSpectrumPivot* Value);

    // 0 at the top edge, 1 at the bottom edge.
    double Position() const { return FPosition; }
    void SetPosition(double Value);

    void BaseChanged() override;
    void ColorChanged(const TColorHSV& OldColor, const TColorHSV& NewColor) override;

protected:
    void Paint(QPainter& Canvas) override;
    void PaintCache(QImage& Bitmap) override;

    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

    // The pointer operations in the control's own pixel coordinates.
    virtual void MouseDown(Qt::MouseButton Button, int X, int Y);
    virtual void MouseMove(int X, int Y);
    virtual void MouseUp(Qt::MouseButton Button, int X, int Y);

private:
    void DrawMarker(QPainter& Canvas);
    void UpdatePosition();
    bool NeedsCacheRebuild(const TColorHSV& OldColor, const TColorHSV& NewColor) const;

    TSpectrumPivot* FPivot = nullptr;
    double FPosition = 0;
    bool FMouseDown = false;
};

// The square field that shows and edits the two HSV components that are not the base. Its
// picture maps column x to x / (W - 1) and row y to y / (R - 1); a field only one pixel wide
// (high) has no step in that direction and shows position 0 there, the plane's left column (top
// row). The pointer maps to x / W and y / R. The field shows the crRoundSelector cursor.
class TSpectrum : public TCachedPaintControl, public ISpectrumBaseListener, public ISpectrumColorListener {
    Q_OBJECT
public:
    explicit TSpectrum(QWidget* AOwner);

    TSpectrumPivot* Pivot() const { return FPivot; }
    void SetPivot(TSpectrumPivot* Value);

    // 0 at the left (top) edge, 1 at the right (bottom) edge.
    double PositionX() const { return FPositionX; }
    double PositionY() const { return FPositionY; }
    void SetPosition(double px, double py);

    void BaseChanged() override;
    void ColorChanged(const TColorHSV& OldColor, const TColorHSV& NewColor) override;

protected:
    void Paint(QPainter& Canvas) override;
    void PaintCache(QImage& Bitmap) override;

    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

    // The pointer operations in the control's own pixel coordinates.
    virtual void MouseDown(Qt::MouseButton Button, int X, int Y);
    virtual void MouseMove(int X, int Y);
    virtual void MouseUp(Qt::MouseButton Button, int X, int Y);

private:
    void DrawMarker(QPainter& Canvas);
    void UpdatePosition();
    bool NeedsCacheRebuild(const TColorHSV& OldColor, const TColorHSV& NewColor) const;

    TSpectrumPivot* FPivot = nullptr;
    double FPositionX = 0;
    double FPositionY = 0;
    bool FMouseDown = false;
};
