// Colour templates: text that the user writes, with placeholders that a colour fills in, for
// example "Color.fromRGBO(%r, %g, %b, 1)" or "vec3(%.3r, %.3g, %.3b)".
//
// Syntax. Everything is copied as written except "%" sequences:
//   %%            a "%"
//   %r %g %b      red, green, blue as decimal bytes 0..255
//   %a            alpha as a byte (a picked colour is opaque: 255)
//   %xr %Xr ...   a channel (r, g, b, a) as two hex digits, lower or upper case
//   %.Nr ...      a channel (r, g, b, a) as a fraction 0..1 with N decimals, N one digit 0..9
//   %h %s %v      HSV: hue in degrees, saturation and value in percent (whole numbers)
//   %H %L %S      HLS: hue in degrees, lightness and saturation in percent (whole numbers)
//   %c %m %y %k   CMYK in percent (whole numbers)
//   %n            the colour's name: a CSS keyword, or "≈ " and the nearest name
//   %{SPACE.C}    a component of a CSS Color 4 notation, printed as that notation prints it:
//                 oklab.l oklab.a oklab.b, oklch.l oklch.c oklch.h, lab.l lab.a lab.b,
//                 lch.l lch.c lch.h, hwb.h hwb.w hwb.b, p3.r p3.g p3.b (lightness, whiteness
//                 and blackness without the "%" sign; a grey's hue is "none")
//   %.N{SPACE.C}  the same component with exactly N decimals
// The whole numbers are those of the main window's fields for the colour.
//
// A malformed or unknown placeholder makes the whole template invalid, with one line that names
// the placeholder and its column (counted in characters from 1).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "color/ColorFormats.h"
#include "color/ColorModel.h"

struct TTemplatePart {
    std::string Literal;        // copied as it is (when Field is 0)
    char Field = 0;             // r g b a h s v H L S c m y k n, or '{' for a CSS Color 4 component
    char Modifier = 0;          // 0, 'x', 'X' or '.'
    int Decimals = 0;           // with '.'
    std::uint8_t Space = 0;     // with '{': a TCss4Space
    std::uint8_t Component = 0; // with '{': 0..2
};

struct TColorTemplate {
    std::vector<TTemplatePart> Parts;
};

// Reads a template. On failure returns false, leaves Template empty and sets Error to one line,
// for example "unknown placeholder '%q' at column 7".
bool ParseColorTemplate(std::string_view Text, TColorTemplate& Template, std::string& Error);

// The text of a colour through a template; Fields are the colour's field texts
// (SelectedFieldTexts) from which the whole numbers come.
std::string FormatColorTemplate(const TColorTemplate& Template, TColor Color, const TColorFieldTexts& Fields);

// Every built-in notation written as a template (used by the tests and shown in the help).
const char* NotationTemplate(TNotation Notation) noexcept;
