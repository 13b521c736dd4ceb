// The command line: "tintora --pick" runs the screen picker alone and prints the picked colour,
// for desktop shortcuts and scripts; "--help" and "--version" answer and exit. Without arguments
// the program starts its main window as always.
#pragma once

#include <QString>
#include <QStringList>

#include "color/ColorFormats.h"
#include "color/ColorModel.h"

struct TCommandLine {
    enum TMode { cmWindow, cmPick, cmHelp, cmVersion, cmError };
    TMode Mode = cmWindow;
    bool HasFormat = false; // --format given; otherwise the stored clipboard format counts
    TNotation Format = TNotation::HTMLHash;
    bool Clipboard = false; // --clipboard
    // --color-managed: the picked colour converted from the monitor's profile to sRGB; --device:
    // the device values as read; neither: the device values (no setting for it yet).
    enum TSpace { psSetting, psColorManaged, psDevice };
    TSpace Space = psSetting;
    QString Error; // cmError: what was wrong, one line
};

// Reads the arguments that follow the program's name. Options: --pick, --format NAME (also
// --format=NAME), --clipboard, --color-managed, --device (not both), --help (-h), --version (-V, -v). The toolkit's own
// options
// (-platform NAME, -display NAME, -style NAME, ...) are passed over: the application object takes
// them. No other arguments: the main window. --format and --clipboard need --pick; anything else,
// any other one-dash option included, is an error.
TCommandLine ParseCommandLine(const QStringList& Arguments);

// The notation of a --format name (html, html-hash, hex-dollar, hex-0x, css-rgb, css-rgba, rgb,
// hsv, hls, cmyk, hex, css-hsl, oklch; letter case does not matter). False for any other name.
bool ColorFormatFromName(const QString& Name, TNotation& Format);

// The text that the main window puts on the clipboard in Format after picking Color from the
// screen: built from the notation fields as the selection hub leaves them.
QString PickedColorText(TColor Color, TNotation Format);
QString PickedColorText(TColor Color, TColorFormat Format);

// The usage text, ending in a newline.
QString CommandLineUsage();

// Carries out a command other than cmWindow and returns the program's exit status. AppExists
// tells whether the application object has been made already (Argc and Argv are then unused);
// otherwise the command makes one where it needs it.
//
// --pick: reads the settings (never writes them), shows the picker, prints the colour with a
// newline and returns 0; 1 when the pick is cancelled, 2 on a failure, with one line on standard
// error. --clipboard also puts the colour on the clipboard, which stays available after the
// command has returned (see PickCommand.cpp).
int RunCommand(const TCommandLine& Command, int& Argc, char** Argv, bool AppExists);
