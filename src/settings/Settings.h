// The settings values of the program (one global per row of the table in SettingsTable.h, with the
// row's default), read once at start and written once at close; where the settings file lives.
#pragma once

#include <cstddef>
#include <string>

#include <QString>

#include "color/ColorFormats.h"
#include "color/ColorModel.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTable.h"

#define TINTORA_SETTING_GLOBAL(Kind, Name, Default, Min, Max, Written)                                                 \
    extern TSettingType<TSettingKind::Kind>::Type Name;
TINTORA_SETTINGS(TINTORA_SETTING_GLOBAL)
#undef TINTORA_SETTING_GLOBAL
#define TINTORA_TEXT_SETTING_GLOBAL(Name) extern std::string Name;
TINTORA_TEXT_SETTINGS(TINTORA_TEXT_SETTING_GLOBAL)
#undef TINTORA_TEXT_SETTING_GLOBAL

// The settings file of this run, chosen once by SettingsFileNameFor for the running executable.
QString GetSettingsFileName();

// Where the settings file of the executable ExePath lives: beside it, with its extension replaced
// by ".ini", when that file exists or its folder may be written and it is no installed copy (one
// whose desktop entry lies in the installed place relative to it); otherwise
// "<config>/tintora/tintora.ini", where <config> is XdgConfigHome when that is an absolute path,
// else Home (or the user's home folder from the password database) followed by "/.config".
QString SettingsFileNameFor(const QString& ExePath, const QString& XdgConfigHome, const QString& Home);

// Reads the settings values from the settings file; a missing or unreadable file keeps the defaults.
void LoadSettingsFile();

// Writes the settings values to the settings file, replacing it whole. Throws std::runtime_error
// whose what() (UTF-8) names the file's full path and the system's error text when it fails.
void SaveSettingsFile();

// The file of the recent colours: beside the settings file, named after it with "-recent.txt" in
// place of ".ini" (tintora-recent.txt beside tintora.ini).
QString RecentColorsFileName();

// A file of the program's own beside the settings file, read and written by the settings file's
// rules: only a regular file is read, at most Limit bytes of it (false when it is missing or
// cannot be read); writing replaces it whole through a temporary file renamed over it, or in
// place when only the file may be written, creating the settings folder where saving the
// settings would. Writing throws std::runtime_error as SaveSettingsFile does.
bool ReadFileBesideSettings(const QString& FileName, std::size_t Limit, std::string& Bytes);
void WriteFileBesideSettings(const QString& FileName, const std::string& Bytes);

// Tests only: makes GetSettingsFileName return FileName (an empty name restores the normal path);
// with CreateFolder, saving creates the missing folders on its way, as for the user's folder.
void SetSettingsFileNameForTests(const QString& FileName, bool CreateFolder = false);

// The global values as one record, and back.
TSettingsValues CurrentSettingsValues();
void ApplySettingsValues(const TSettingsValues& Values);
