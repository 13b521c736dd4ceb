// A picked colour converted from the profile of the monitor it was picked on to sRGB, for
// "tintora --pick --color-managed". The conversion itself lives in src/colormanage; this file
// finds the profile (X11: the ICC Profiles in X properties) and the picked pixels.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

#include "color/ColorModel.h"

namespace colormanage {
class TDisplayTransform;
}

struct TManagedPick {
    TColor Color = 0;       // sRGB, clipped; the device colour where nothing was converted
    bool Converted = false; // a profile was found and used
    bool Outside = false;   // the device colour lies outside sRGB (Color is clipped)
    QString ProfileName;    // the profile's description, else where it was found
};

// Converts the pick at the desktop's device point Global: the Size x Size square of Snapshot
// around (PX, PY) (the pixels that lie inside it), each pixel converted and the results averaged,
// through the profile of the monitor there. Device is the colour the picker took; it is the
// result where no profile is published (also on Wayland, for now). A profile that cannot be used
// also gives Device, and Warning one line that says so.
TManagedPick ConvertPickFromDisplayProfile(const QImage& Snapshot, int PX, int PY, int Size, TColor Device,
                                           const QPoint& Global, QString& Warning);

// The conversion itself with a transform at hand: the Size x Size square of Snapshot around
// (PX, PY), the pixels inside the snapshot each converted, then averaged (the device colour is
// averaged the same way: SnapshotAverageAt). Converted is false where no pixel lies inside.
TManagedPick ConvertPickWith(const colormanage::TDisplayTransform& Transform, const QImage& Snapshot, int PX, int PY,
                             int Size);
