// The five settings values of the program, read once at start and written once at close.
#pragma once

#include <QString>

#include "color/ColorFormats.h"
#include "color/ColorModel.h"
#include "app/SettingsFile.h"

extern bool HideOnPick;                     // default false
extern bool WebColorWithHash;               // default true
extern bool ColorToClipboard;               // default false
extern TColor SelectedColor;                // default 0xFFFFFF (white)
extern TColorFormat ColorToClipboardFormat; // default cfHTMLHash (2)

// The executable's path with its extension replaced by ".ini"; computed once.
QString GetSettingsFileName();

// Reads the five values from the settings file; a missing or unreadable file keeps the defaults.
void LoadSettingsFile();

// Writes the five values to the settings file, replacing it whole. Throws std::runtime_error
// whose what() (UTF-8) names the file's full path and the system's error text when it fails.
void SaveSettingsFile();

// Tests only: makes GetSettingsFileName return FileName (an empty name restores the normal path).
void SetSettingsFileNameForTests(const QString& FileName);

// The five values as one record, and back.
TSettingsValues CurrentSettingsValues();
void ApplySettingsValues(const TSettingsValues& Values);
