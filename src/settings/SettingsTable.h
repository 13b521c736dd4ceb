// The one table of the program's settings: each setting is declared here once, by one row, and
// the settings record (TSettingsValues), the program's global values, their defaults, and the INI
// file's reader and writer all come from this table. Pure standard C++ (no Qt).
//
// A row is X(Kind, Name, Default, Min, Max, Written):
// - Kind: Bool (read as any integer, non-zero is true; written "1" or "0"), Color (a TColor, the
//   32-bit integer as it is), Format (a TColorFormat, the integer's low eight bits) or Int (a
//   std::int32_t; a value outside [Min, Max] is ignored like one that does not parse).
// - Name: the member of TSettingsValues, the global value and the INI key, all the same word.
// - Default: the value of a fresh start and of a key that is missing from the file.
// - Written: Always (the five settings of the original file: always written, in the table's order,
//   so that the file keeps its exact bytes) or IfChanged (every setting added later: written only
//   while it differs from its default, so that a file of a plain run stays byte for byte the same).
//
// Adding a setting: one row at the end of TINTORA_SETTINGS with Written = IfChanged; then its
// control in the settings dialog (SettingsForm) or the main window, bound to the global value.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "color/ColorFormats.h"
#include "color/ColorModel.h"

// clang-format off
#define TINTORA_SETTINGS(X)                                                                     \
    X(Bool,   HideOnPick,             false,      0,         1,         Always)                  \
    X(Bool,   WebColorWithHash,       true,       0,         1,         Always)                  \
    X(Bool,   ColorToClipboard,       false,      0,         1,         Always)                  \
    X(Color,  SelectedColor,          0xFFFFFF,   INT32_MIN, INT32_MAX, Always)                  \
    X(Format, ColorToClipboardFormat, cfHTMLHash, 0,         255,       Always)                  \
    X(Int,    LensZoom,               4,          2,         32,        IfChanged)               \
    X(Bool,   LensGrid,               false,      0,         1,         IfChanged)               \
    X(Int,    LensSize,               84,         84,        168,       IfChanged)               \
    X(Int,    LensReadout,            15,         1,         16777215,  IfChanged)               \
    X(Bool,   ContrastPanelOpen,      false,      0,         1,         IfChanged)

// The settings whose value is a text (UTF-8), one X(Name) each, all added later: written after
// the rows above as "Name=text" only while the text is not empty (their default); read as the
// text after the first "=", stripped like every value. A text holds no line break.
#define TINTORA_TEXT_SETTINGS(X)                                                                \
    X(ClipboardTemplate)
// clang-format on

enum class TSettingKind : std::uint8_t { Bool, Color, Format, Int };
enum class TSettingWritten : std::uint8_t { Always, IfChanged };

// The C++ type of each kind.
template <TSettingKind K> struct TSettingType;
template <> struct TSettingType<TSettingKind::Bool> {
    using Type = bool;
};
template <> struct TSettingType<TSettingKind::Color> {
    using Type = TColor;
};
template <> struct TSettingType<TSettingKind::Format> {
    using Type = TColorFormat;
};
template <> struct TSettingType<TSettingKind::Int> {
    using Type = std::int32_t;
};

// One row of a settings table over the record Record, its value read and stored as the integer
// of the file.
template <class Record> struct TSettingRow {
    std::string_view Key;
    TSettingKind Kind;
    std::int32_t Default;
    std::int32_t Min;
    std::int32_t Max;
    TSettingWritten Written;
    std::int32_t (*Get)(const Record&);
    void (*Set)(Record&, std::int32_t);
};

// The record of a table: one member per row, holding its default.
#define TINTORA_SETTING_MEMBER(Kind, Name, Default, Min, Max, Written)                                                 \
    TSettingType<TSettingKind::Kind>::Type Name = static_cast<TSettingType<TSettingKind::Kind>::Type>(Default);

// The rows of a table over the record Record, for the codec.
#define TINTORA_SETTING_ROW(Kind, Name, Default, Min, Max, Written)                                                    \
    TSettingRow<TINTORA_SETTINGS_RECORD>{                                                                              \
        #Name,                                                                                                         \
        TSettingKind::Kind,                                                                                            \
        static_cast<std::int32_t>(Default),                                                                            \
        static_cast<std::int32_t>(Min),                                                                                \
        static_cast<std::int32_t>(Max),                                                                                \
        TSettingWritten::Written,                                                                                      \
        [](const TINTORA_SETTINGS_RECORD& r) { return static_cast<std::int32_t>(r.Name); },                            \
        [](TINTORA_SETTINGS_RECORD& r, std::int32_t v) { r.Name = static_cast<decltype(r.Name)>(v); }},

// The program's settings, with their defaults.
struct TSettingsValues {
    TINTORA_SETTINGS(TINTORA_SETTING_MEMBER)
#define TINTORA_TEXT_SETTING_MEMBER(Name) std::string Name;
    TINTORA_TEXT_SETTINGS(TINTORA_TEXT_SETTING_MEMBER)
#undef TINTORA_TEXT_SETTING_MEMBER

    friend bool operator==(const TSettingsValues&, const TSettingsValues&) = default;
};

#define TINTORA_SETTINGS_RECORD TSettingsValues
inline constexpr TSettingRow<TSettingsValues> SettingsRows[] = {TINTORA_SETTINGS(TINTORA_SETTING_ROW)};
#undef TINTORA_SETTINGS_RECORD
