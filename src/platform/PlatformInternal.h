// What the platform's own files share with each other and nobody else.
#pragma once

#include <QList>
#include <QRect>

#include "platform/PlatformServices.h"

// The Screenshot portal of the desktop, with its PickColor as the second way.
ISnapshotService& PortalSnapshotService();

// The monitors as the X server lays them out on the root window (RandR 1.5 monitors): exact
// device rectangles. Empty without X11 or without the extension.
QList<QRect> X11RandRMonitors();
