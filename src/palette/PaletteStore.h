// The palettes on disk: one GIMP palette file (.gpl) each in the palettes folder,
// $XDG_DATA_HOME/tintora/palettes (~/.local/share/tintora/palettes without it), where GIMP,
// Inkscape and Krita users can reach them. Files other programs put there are read as they are.
//
// Rules: nothing is written until a palette is saved (so a user who never uses palettes gets no
// folder and no file); a save replaces the file whole through a temporary file in the same folder
// that is synced and renamed over it, so a crash leaves the old palette or the new one, never half
// of one. Only regular files are read, at most PaletteMaxFileBytes of them. Pure C++ and POSIX.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "palette/Palette.h"

// A palette as the folder holds it.
struct TStoredPalette {
    std::string FileName; // full path; empty for a palette not saved yet
    TPaletteRead Read;    // Read.Ok false: Read.Error says why the file could not be read
};

// The palettes folder for these values of XDG_DATA_HOME and HOME (an XDG_DATA_HOME that is no
// absolute path counts as unset, as the base directory rules say); empty when neither helps.
std::string PaletteFolderFor(const char* XdgDataHome, const char* Home);
// The palettes folder of this process's environment.
std::string PaletteFolder();

// Reads one file (a regular file, at most PaletteMaxFileBytes) and decodes it by its extension
// (.gpl, .ase, .css; any other is tried as a GIMP palette). A .gpl without a "Name:" line, and
// every .ase and .css, is named after its file.
TPaletteRead ReadPaletteFile(const std::string& FileName);

// Every *.gpl file of Folder, sorted by palette name; files that cannot be read are listed with
// their error. A missing folder gives an empty list.
std::vector<TStoredPalette> LoadPalettes(const std::string& Folder);

// The stored palette whose name (or file name without ".gpl") is Name; false when there is none.
bool FindPalette(const std::string& Folder, const std::string& Name, TStoredPalette& Found);

// Writes Palette as a .gpl file in Folder (made with its parents when missing). A palette saved
// before keeps its file; a new one gets a file named after it ("/" and other awkward characters
// replaced, numbered when taken). Sets Stored.FileName. Throws std::runtime_error naming the file
// and the system's reason when it cannot be written; the old file is then untouched.
void SavePalette(const std::string& Folder, TStoredPalette& Stored);

// A file that was read with notes (lines that are no colour) would lose those lines: before the
// first save its original is kept beside it as "<file>~".

// Adds Color to the stored palette Name (a new palette when there is none) and saves it, unless
// the colour is there already. Failed (with Error) when the file cannot be read or written.
enum class TPaletteAdd { Added, AlreadyThere, Failed };
TPaletteAdd AddColorToPalette(const std::string& Folder, const std::string& Name, TColor Color, std::string& Error);

// Removes a stored palette's file; throws std::runtime_error when it cannot.
void DeletePaletteFile(const TStoredPalette& Stored);

// Writes Bytes to FileName atomically: a temporary file beside it (mode of the old file, else
// 0666 less the umask), written, synced, renamed over it. Throws std::runtime_error.
void WriteFileAtomically(const std::string& FileName, const std::string& Bytes);
