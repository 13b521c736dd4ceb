// The magnifier and colour readout of the screen picker, as plain functions over plain data:
// the monitor under the pointer, the panel's place beside the pointer, the magnified picture with
// its marker and the readout texts.
//
// Units. Positions and the snapshot are in device pixels, so every device pixel can be reached
// and is shown as itself. The panel and everything in it (188 x 163, the 8-pixel gap, the 84 x 84
// magnifier with its 4 x 4 blocks) are measured in device-independent pixels, like the rest of
// the user interface: at a scale factor of 2 the panel covers 376 x 326 device pixels and stands
// 16 device pixels off the pointer, and each of the 21 x 21 magnified device pixels shows as an
// 8 x 8 block. The placement tests therefore use the panel's size and gap in device pixels.
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "color/ColorModel.h"

// The fixed values of the magnifier, all derived from its width.
inline constexpr int MagnifierWidth = 84;
inline constexpr int MagnifierZoom = 4;
inline constexpr int MagnifierRadius = (MagnifierWidth / 4) / 2; // 10
inline constexpr int MagnifierSource = 2 * MagnifierRadius + 1;  // 21
inline constexpr int MagnifierCentre = MagnifierWidth / 2;       // 42
inline constexpr QRgb MagnifierFill = 0xFFFFFFFF;                // white
inline constexpr QRgb MarkerInner = 0xFF000000;                  // black ring
inline constexpr QRgb MarkerOuter = 0xFFFFFFFF;                  // white ring

// The floating panel, in device-independent pixels.
inline constexpr int PanelWidth = 188;
inline constexpr int PanelHeight = 163;
inline constexpr int PanelGap = 8;

// A rectangle with exclusive right and bottom edges.
struct TMonitorRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Contains(int X, int Y) const { return Left <= X && X < Right && Top <= Y && Y < Bottom; }
    friend bool operator==(const TMonitorRect&, const TMonitorRect&) = default;
};
TMonitorRect ToMonitorRect(const QRect& R);

// The monitor that holds (X, Y): with more than one monitor, the first in the given order whose
// bounds hold the point; otherwise (one monitor, or none holds the point) the desktop rectangle.
TMonitorRect GetMonitorRectAt(int X, int Y, const QList<QRect>& Monitors, const QRect& Desktop);

// The panel's top-left corner in window coordinates for the pointer at screen point (X, Y):
// Gap below and to the right of the pointer, or on the other side of it where the panel would
// run past the right or bottom edge of the monitor M. WindowOrigin is the window's top-left corner
// on the screen.
QPoint PlacePanel(int X, int Y, const TMonitorRect& M, const QPoint& WindowOrigin, const QSize& Panel, int Gap);

// The colour of the snapshot pixel (PX, PY); black outside the snapshot.
TColor SnapshotColorAt(const QImage& Snapshot, int PX, int PY);

// The sample sizes of the picker, in device pixels on each side, smallest first. A pick starts
// with the first; the wheel steps through them, and the keys 1, 3, 5 and 9 choose one directly.
inline constexpr int SampleSizes[] = {1, 3, 5, 9};
// The sample size that Key (a digit key) chooses, or 0 when it chooses none.
int SampleSizeForKey(int Key);
// The sample size Steps places further along SampleSizes from Size (negative: smaller), kept
// within the list. A size that is not in the list counts as the smallest.
int StepSampleSize(int Size, int Steps);

// The average colour of the Size x Size square of snapshot pixels centred on (PX, PY) (Size
// odd): each channel's sum over the pixels that lie inside the snapshot, divided by their
// number and rounded to the nearest whole number, halves to the even one. Pixels outside the
// snapshot are not counted; black when none is inside. Size 1 is SnapshotColorAt.
//
// Within (snapshot coordinates), where given, is the monitor under the pointer: pixels outside it
// are not counted either. The snapshot of monitors of different sizes or scales has parts that no
// monitor shows (black), and a neighbouring monitor's pixels are not the ones under the pointer.
TColor SnapshotAverageAt(const QImage& Snapshot, int PX, int PY, int Size, const QRect& Within = QRect());

// The readout's note of the sample size: empty for a single pixel, "3x3 avg" and so on.
QString SampleSizeText(int Size);

// Redraws the 84 x 84 magnifier picture Bitmap (made RGB32 of that size if it is not) for the
// snapshot point (PX, PY): white, then the 21 x 21 square around the point, each pixel a 4 x 4
// block (pixels outside the snapshot stay white), then a black and a white ring around the
// sampled square: for SampleSize 1 the centre block alone, for 3, 5 or 9 the blocks of the
// SampleSize x SampleSize pixels around it.
// Shown (snapshot coordinates), where given, holds the monitors' rectangles: pixels that none of
// them shows stay white too, as pixels outside the snapshot do.
void DrawMagnifier(const QImage& Snapshot, int PX, int PY, QImage& Bitmap, int SampleSize = 1,
                   const QList<QRect>& Shown = {});

// The lens in general, drawn in the pixels of the screen it shows on: a Side x Side picture
// (Bitmap, made RGB32 of that size if it is not) in which every snapshot pixel fills a Block x
// Block square by plain replication, the block of (PX, PY) in the middle (its left and top edge
// at (Side - Block) / 2), so that an odd number of pixels shows across, the ones at the edges
// cut where the picture ends; pixels outside the snapshot are white. The marker is a black and
// a white ring, each Ring pixels wide, just outside the blocks of the SampleSize x SampleSize
// sampled pixels (kept inside the picture where the square reaches past it). With Grid, a
// one-pixel line runs along the first row and column of every block outside the framed square,
// each of its pixels the one beneath made darker (on a light pixel) or lighter (on a dark one),
// so that it shows against the pixels beside it. The snapshot is only read.
// Shown as for DrawMagnifier. Side 84, Block 4, Ring 1 and no grid is DrawMagnifier.
void DrawLens(const QImage& Snapshot, int PX, int PY, QImage& Bitmap, int Side, int Block, int Ring, bool Grid,
              int SampleSize = 1, const QList<QRect>& Shown = {});

// The four readout lines for a colour.
struct TColorReadout {
    QString RGB, HLS, HSV, CMYK;
};
TColorReadout ColorReadout(TColor Color);

// "[X x Y]" without spaces: "[1024x768]", "[-5x500]".
QString PositionText(int X, int Y);
