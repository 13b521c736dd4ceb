// Helpers for the spectrum widget tests: controls that count what they do, pixel access, and a
// global environment that fills the cursor table before any window exists.
#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include "util/MyCursors.h"
#include "spectrum/MySpectrum.h"

// A spectrum control that counts picture rebuilds, paints and notifications.
template <class TControl> class TCounting : public TControl {
public:
    using TControl::TControl;

    int CacheBuilds = 0;
    int Paints = 0;
    int ColorChanges = 0;
    int BaseChanges = 0;

    void ColorChanged(const TColorHSV& OldColor, const TColorHSV& NewColor) override
    {
        ++ColorChanges;
        TControl::ColorChanged(OldColor, NewColor);
    }
    void BaseChanged() override
    {
        ++BaseChanges;
        TControl::BaseChanged();
    }

protected:
    void PaintCache(QImage& Bitmap) override
    {
        ++CacheBuilds;
        TControl::PaintCache(Bitmap);
    }
    void Paint(QPainter& Canvas) override
    {
        ++Paints;
        TControl::Paint(Canvas);
    }
};

using TCountingField = TCounting<TSpectrum>;
using TCountingBar = TCounting<TSpectrumBase>;

// What the control shows, picture and marker, at its logical size (one pixel per logical pixel).
inline QImage Shot(QWidget* W)
{
    QImage Image(W->size(), QImage::Format_RGB32);
    Image.fill(Qt::magenta);
    W->render(&Image);
    return Image;
}

inline constexpr QRgb kWhite = 0xFFFFFFFFu;
inline constexpr QRgb kDarkGrey = 0xFF606060u;

class TCursorEnvironment : public ::testing::Environment {
public:
    void SetUp() override { LoadCustomCursors(); }
};
