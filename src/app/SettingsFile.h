// The settings file codec: the five settings values to and from the bytes of the INI file.
// Pure standard C++ (no Qt, no I/O) so that it can be tested and fuzzed on its own.
//
// Writing produces exactly: the UTF-8 byte-order mark, "[General]", the five "Key=Value" lines in
// a fixed order and one empty line, every line ending in CR LF.
//
// Reading accepts files written by hand or by other versions:
// - Encoding: a UTF-8 byte-order mark selects UTF-8, FF FE selects UTF-16 little-endian, FE FF
//   UTF-16 big-endian. Without a mark the bytes are Windows-1252 (the Western 8-bit code page; its
//   five unassigned bytes 81, 8D, 8F, 90, 9D stand for the control characters of the same number).
//   Malformed sequences read as U+FFFD and never as an ASCII character.
// - Lines end at CR, LF or CR LF. Each line is stripped of leading and trailing blanks and control
//   characters (U+0000..U+0020, U+007F..U+009F). Empty lines and lines beginning with ";" are
//   skipped; there are no comments after a value.
// - "[name]" opens a section; lines before the first section are ignored. Inside "[General]", the
//   first "=" of a line divides key from value, both stripped like a line. Section and key names
//   are compared without regard to ASCII letter case; unknown sections and keys are ignored.
// - Duplicates: every "[General]" section counts, as if they were one; of a key that occurs more
//   than once, the first occurrence counts and later ones are ignored, even when the first one's
//   value does not parse.
// - Integers: a value of at least three characters beginning with "0x" or "0X" is hexadecimal
//   (the rest read as if "$" preceded it); anything else is read by the whole-number rule
//   (TryStrToInt). A value that does not parse leaves its setting unchanged.
// - Booleans are integers, any non-zero value is true; the clipboard format keeps the integer's
//   low eight bits (258 gives 2, -1 gives 255); the colour is the 32-bit integer as it is.
// - Size bound: only the first SettingsReadLimit bytes count. When the input is longer, the line
//   that the bound cuts is dropped as well, so a value is never read from a part of its line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "color/ColorFormats.h"
#include "color/ColorModel.h"

// The five settings values, with their defaults.
struct TSettingsValues {
    bool HideOnPick = false;
    bool WebColorWithHash = true;
    bool ColorToClipboard = false;
    TColor SelectedColor = 0xFFFFFF;
    TColorFormat ColorToClipboardFormat = cfHTMLHash;

    friend bool operator==(const TSettingsValues&, const TSettingsValues&) = default;
};

// How many bytes of a settings file are read at most (1 MiB; a file as written has about 120).
// Readers pass at most one byte more, so that DecodeSettings can tell a longer file.
inline constexpr std::size_t SettingsReadLimit = std::size_t{1} << 20;

// The complete file content for Values.
std::string EncodeSettings(const TSettingsValues& Values);

// Reads the settings from a file's content. Values holds the defaults on entry: a key that is
// missing or does not parse keeps its value. Any bytes are accepted.
void DecodeSettings(std::string_view Bytes, TSettingsValues& Values);
