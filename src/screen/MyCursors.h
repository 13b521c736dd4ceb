// The screen-wide cursor table: slot number -> cursor.
#pragma once

#include <QCursor>

inline constexpr int crBlendedCrosshair = 1;
inline constexpr int crRoundSelector = 2;
inline constexpr int crColorPicker = 3;

// Enters the three custom cursors in slots 1, 2, 3. Call once, after the QApplication exists
// and before any window is created.
void LoadCustomCursors();

// The cursor of a slot; a slot without a cursor gives the default arrow.
QCursor ScreenCursor(int Slot);
