// The contrast of two colours given as text, for the command line: the colour notations it reads
// and the report it prints, as lines or as JSON.
//
// A colour is read in any of the notations that the program writes: HTML "#RRGGBB" or "RRGGBB"
// (red first, either letter case), "R,G,B" (whole numbers, clamped to 0..255), "rgb(R,G,B)",
// "rgba(R,G,B,1)", and the packed value "$BBGGRR" or "0xBBGGRR" (blue first). Blanks around the
// text are ignored. Six hex digits alone are HTML.
//
// The figures never round across a level: the ratio is shown as the main window shows it (4.4999
// as 4.49:1), and Lc is cut toward zero (74.99 as 74.9).
#pragma once

#include <string>
#include <string_view>

#include "color/ColorModel.h"

// True and Color set for a text in one of the notations above; false and Color untouched otherwise.
bool TryParseColorArgument(std::string_view Text, TColor& Color) noexcept;

// The first colour as text (foreground) on the second (background). One figure per line:
//   colours: #777777 on #FFFFFF
//   contrast: 4.48:1
//   AA normal text: fail
//   AA large text: pass
//   AAA normal text: fail
//   AAA large text: pass
//   non-text: pass
//   APCA: Lc 71.1 (content text)
//   APCA reversed: Lc -76.5 (body text)
// "APCA" is the first colour as text on the second, "APCA reversed" the second on the first.
std::string ContrastReportText(TColor Foreground, TColor Background);

// The same as one JSON object on one line (keys in this order): "foreground", "background"
// ("#RRGGBB"), "ratio" (cut to four decimals), "ratioText" ("4.48:1"), "AA" and "AAA" (objects
// with "normal" and "large", true or false), "nonText", "apca" (Lc cut to two decimals),
// "apcaLevel", "apcaReversed", "apcaReversedLevel", "apcaBodyText" (|Lc| >= 75 for the first on
// the second).
std::string ContrastReportJson(TColor Foreground, TColor Background);
