// The recent colours: the last twelve colours taken from the screen picker (the main window's
// and "tintora --pick") or from the colour dialog, newest first, without repeats. They are kept
// in a small text file of their own beside the settings file (RecentColorsFileName), one
// "#RRGGBB" a line, rewritten whole whenever the list changes. A missing, unreadable or
// hand-edited file never stops the program: lines that are no colour are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "color/ColorModel.h"

constexpr int RecentColorsCapacity = 12;

// The colours of a file's text, in order: each line's "#RRGGBB" (blanks around it and a
// carriage return are ignored, hex digits of either case), repeats and other lines skipped, at
// most RecentColorsCapacity.
std::vector<TColor> DecodeRecentColors(std::string_view Text);
// One "#RRGGBB" and a line feed per colour.
std::string EncodeRecentColors(const std::vector<TColor>& Colors);
// Color put first, an earlier copy of it removed, the list cut to RecentColorsCapacity.
// True when the list changed.
bool AddRecentColor(std::vector<TColor>& Colors, TColor Color);

// The list as the file holds it; false (and Colors untouched) when the file is missing or cannot
// be read.
bool LoadRecentColors(std::vector<TColor>& Colors);
// Writes the list to the file; false when it cannot be written (nothing is shown).
bool SaveRecentColors(const std::vector<TColor>& Colors);

// The list of one process, kept in step with the file that other processes also write: each
// change reads the file first, so that a colour another process added is kept.
class TRecentColors {
public:
    // The list now: the file's when it can be read, else this process's own.
    std::vector<TColor> Colors();
    // Adds a colour (or moves it to the top) and writes the file when the list changed.
    void Add(TColor Color);

private:
    std::vector<TColor> FColors;
};
