// The display profiles that an X server publishes, by the ICC Profiles in X convention: the bytes
// of an ICC profile in an 8-bit property named _ICC_PROFILE, set by the desktop's colour daemon or
// a calibration tool.
// - On a RandR output: the profile of that output's monitor. It wins where set.
// - On the root window of the first screen: _ICC_PROFILE for the first monitor, _ICC_PROFILE_n
//   for the monitor with index n (1, 2, ...) in the server's order of monitors (the Xinerama
//   order, which RandR's monitor list follows).
// Reading never fails loudly: no property, no RandR or no display is simply no profile.
#pragma once

#include <QByteArray>
#include <QString>

typedef struct xcb_connection_t xcb_connection_t;

struct TX11DisplayProfile {
    QByteArray Bytes; // the property's bytes, unchecked
    QString Source;   // where they came from, e.g. "_ICC_PROFILE of output HDMI-1"
};

// The root window property's name for the monitor with index Monitor: "_ICC_PROFILE" for 0,
// "_ICC_PROFILE_1" and so on for the others.
QByteArray X11ProfileAtomName(int Monitor);

// The profile of the monitor that holds the point (X, Y) of the first screen's root window:
// the output's property where set, else the root window's for that monitor's index; false for
// none. C null: the connection of the running application on X11 (false elsewhere).
bool X11DisplayProfileAt(xcb_connection_t* C, int X, int Y, TX11DisplayProfile& Profile);
