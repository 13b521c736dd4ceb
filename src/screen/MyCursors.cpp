/*
 * Answers any slot number with Qt's standard arrow and keeps no state.
 */
#include "screen/MyCursors.h"

void LoadCustomCursors() {}
QCursor ScreenCursor(int) { return QCursor(Qt::ArrowCursor); }
