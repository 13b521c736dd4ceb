// The settings file codec: the settings values (the table of SettingsTable.h) to and from the
// bytes of the INI file. Pure standard C++ (no Qt, no I/O) so that it can be tested and fuzzed on
// its own. The codec reads and writes whatever rows its table has; the program's table is
// SettingsRows.
//
// Writing produces exactly: the UTF-8 byte-order mark, "[General]", one "Key=Value" line per
// setting in the table's order and one empty line, every line ending in CR LF. The five settings
// of the original file are always written; a setting added later is written only while it
// differs from its default, so that a file of a plain run keeps the five lines and nothing else.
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
//   low eight bits (258 gives 2, -1 gives 255); the colour is the 32-bit integer as it is; a plain
//   integer setting outside its row's range leaves its setting unchanged.
// - Size bound: only the first SettingsReadLimit bytes count. When the input is longer, the line
//   that the bound cuts is dropped as well, so a value is never read from a part of its line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/SettingsTable.h"

// How many bytes of a settings file are read at most (1 MiB; a file as written has about 120).
// Readers pass at most one byte more, so that DecodeSettings can tell a longer file.
inline constexpr std::size_t SettingsReadLimit = std::size_t{1} << 20;

// The complete file content for Values.
std::string EncodeSettings(const TSettingsValues& Values);

// Reads the settings from a file's content. Values holds the defaults on entry: a key that is
// missing or does not parse keeps its value. Any bytes are accepted.
void DecodeSettings(std::string_view Bytes, TSettingsValues& Values);

// ---------------------------------------------------------------------------------------------
// The codec over any table (EncodeSettings and DecodeSettings use the program's).

// The first line of every file: the byte-order mark and the section.
inline constexpr std::string_view SettingsFileHead = "\xEF\xBB\xBF[General]\r\n";

// Calls Store(k, value) for the first occurrence in Bytes of each key Keys[k] whose value reads
// as an integer (by the rules above).
void ReadSettingLines(std::string_view Bytes, std::span<const std::string_view> Keys,
                      void (*Store)(void* Context, std::size_t Key, std::int32_t Value), void* Context);
// Calls Store(k, text) for the first occurrence in Bytes of each key Keys[k], with its stripped
// value in UTF-8 (characters that cannot be told read as U+FFFD).
void ReadTextSettingLines(std::string_view Bytes, std::span<const std::string_view> Keys,
                          void (*Store)(void* Context, std::size_t Key, const std::string& Text), void* Context);

// Value as its kind keeps it (booleans 0 or 1, a format its low eight bits); false when it lies
// outside the row's range and so leaves its setting unchanged.
bool FitSettingValue(TSettingKind Kind, std::int32_t Min, std::int32_t Max, std::int32_t& Value);

// "Key=Value" and CR LF.
void AppendSettingLine(std::string& Bytes, std::string_view Key, std::int32_t Value);

template <class Record> std::string EncodeSettingsWith(std::span<const TSettingRow<Record>> Rows, const Record& Values)
{
    std::string bytes(SettingsFileHead);
    for (const TSettingRow<Record>& row : Rows) {
        const std::int32_t value = row.Get(Values);
        if (row.Written == TSettingWritten::Always || value != row.Default)
            AppendSettingLine(bytes, row.Key, value);
    }
    bytes += "\r\n";
    return bytes;
}

template <class Record>
void DecodeSettingsWith(std::span<const TSettingRow<Record>> Rows, std::string_view Bytes, Record& Values)
{
    std::vector<std::string_view> keys;
    keys.reserve(Rows.size());
    for (const TSettingRow<Record>& row : Rows)
        keys.push_back(row.Key);
    struct TContext {
        std::span<const TSettingRow<Record>> Rows;
        Record& Values;
    } context{Rows, Values};
    ReadSettingLines(
        Bytes, keys,
        [](void* c, std::size_t k, std::int32_t value) {
            auto& ctx = *static_cast<TContext*>(c);
            const TSettingRow<Record>& row = ctx.Rows[k];
            if (FitSettingValue(row.Kind, row.Min, row.Max, value))
                row.Set(ctx.Values, value);
        },
        &context);
}
