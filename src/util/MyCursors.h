// The screen-wide cursor table: slot number -> cursor.
#pragma once

#include <array>

#include <QCursor>
#include <QString>

inline constexpr int crBlendedCrosshair = 1;
inline constexpr int crRoundSelector = 2;
inline constexpr int crColorPicker = 3;

// The image names of the cursors of slots 1, 2, 3 (the program's images "cursors/NAME").
using TCursorResourceNames = std::array<QString, 3>;
extern const TCursorResourceNames CursorResourceNames;

// Enters the three custom cursors in slots 1, 2, 3. Call once, after the QApplication exists
// and before any window is created. Each slot's image is read when the slot is first asked for.
void LoadCustomCursors();

// The same from the given resource names, in slot order. A name whose image cannot be loaded
// leaves its slot empty (the default arrow); the other slots are unaffected.
void LoadCustomCursors(const TCursorResourceNames& ResourceNames);

// The cursor of a slot (its image read on the first request); a slot without a cursor, or whose
// image cannot be loaded, gives the default arrow.
QCursor ScreenCursor(int Slot);
