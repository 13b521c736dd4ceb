// A control that paints itself from a cached off-screen picture.
#include "spectrum/MySpectrum.h"

#include <QPaintEvent>
#include <QPainter>

TCachedPaintControl::TCachedPaintControl(QWidget* AOwner) : QWidget(AOwner)
{
    // The picture covers every pixel, so nothing is erased or filled before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

TCachedPaintControl::~TCachedPaintControl() = default;

void TCachedPaintControl::InvalidateCache()
{
    FCacheInvalid = true;
    Invalidate();
}

void TCachedPaintControl::Invalidate() { update(); }

void TCachedPaintControl::PaintCache(QImage&) {}

void TCachedPaintControl::Paint(QPainter& Canvas)
{
    if (FCacheInvalid) {
        // The picture has the control's logical size (see the class comment on high DPI).
        const QSize Size(width(), height());
        if (FCacheBitmap.size() != Size || FCacheBitmap.format() != QImage::Format_RGB32)
            FCacheBitmap = QImage(Size, QImage::Format_RGB32);
        PaintCache(FCacheBitmap); // on an exception the picture stays out of date
        FCacheInvalid = false;
    }
    Canvas.drawImage(QPoint(0, 0), FCacheBitmap);
}

void TCachedPaintControl::paintEvent(QPaintEvent* Event)
{
    QPainter Canvas(this);
    try {
        Paint(Canvas);
    } catch (...) {
        // Exceptions must not travel through Qt's event dispatch. The picture is still out of
        // date, so the next paint tries again; meanwhile the area shows the window colour
        // instead of whatever the opaque control left there.
        Canvas.fillRect(Event->rect(), palette().window());
    }
}

void TCachedPaintControl::moveEvent(QMoveEvent* Event)
{
    QWidget::moveEvent(Event);
    InvalidateCache();
}

void TCachedPaintControl::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    InvalidateCache();
}
