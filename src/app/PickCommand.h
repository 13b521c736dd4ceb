// The command line: "tintora --pick" runs the screen picker alone and prints the picked colour,
// for desktop shortcuts and scripts; "--contrast A B" prints the contrast of two colours; "--help"
// and "--version" answer and exit. Without arguments
// the program starts its main window as always.
#pragma once

#include <QString>
#include <QStringList>

#include "color/ColorFormats.h"
#include "color/ColorModel.h"
#include "color/ColorTemplate.h"
#include "palette/Palette.h"

struct TCommandLine {
    enum TMode { cmWindow, cmPick, cmHelp, cmVersion, cmError, cmContrast, cmExportPalette };
    TMode Mode = cmWindow;
    bool HasFormat = false; // --format given; otherwise the stored clipboard format counts
    TNotation Format = TNotation::HTMLHash;
    bool Clipboard = false;   // --clipboard
    bool HasTemplate = false; // --template given: it makes the text instead of a format
    TColorTemplate Template;
    // --color-managed: the picked colour converted from the monitor's profile to sRGB; --device:
    // the device values as read; neither: the device values (no setting for it yet).
    enum TSpace { psSetting, psColorManaged, psDevice };
    TSpace Space = psSetting;
    QString Error;         // cmError: what was wrong, one line
    TColor Foreground = 0; // cmContrast: the first colour, as text on the second
    TColor Background = 0;
    bool ContrastJson = false;   // cmContrast with --format json
    QString Palette;             // --pick --palette NAME: the palette the picked colour joins
    QString ExportPalette;       // --export-palette NAME
    TPaletteExport ExportFormat; // --to FORMAT
};

// Reads the arguments that follow the program's name. Options: --pick, --format NAME (also
// --format=NAME), --template TEXT (also --template=TEXT; read here, so that a malformed one is
// refused before any picker shows), --clipboard, --palette NAME, --export-palette NAME with --to
// FORMAT (gpl, ase, css, json or a --format name), --contrast COLOR COLOR, --color-managed, --device (not both),
// --help (-h), --version
// (-V, -v). The toolkit's own options
// (-platform NAME, -display NAME, -style NAME, ...) are passed over: the application object takes
// them. No other arguments: the main window. --format and --clipboard need --pick; anything else,
// any other one-dash option included, is an error.
// --contrast COLOR COLOR takes the next two arguments as colours (the notations of
// TryParseColorArgument); with it --format names "text" (the default) or "json", and --pick and
// --clipboard are errors. A colour that does not read is an error that names it.
TCommandLine ParseCommandLine(const QStringList& Arguments);

// The notation of a --format name (html, html-hash, hex-dollar, hex-0x, css-rgb, css-rgba, rgb,
// hsv, hls, cmyk, hex, css-hsl, oklch; letter case does not matter). False for any other name.
bool ColorFormatFromName(const QString& Name, TNotation& Format);

// The text that the main window puts on the clipboard in Format after picking Color from the
// screen: built from the notation fields as the selection hub leaves them. With a template, the
// template's text from the same fields.
QString PickedColorText(TColor Color, TNotation Format);
QString PickedColorText(TColor Color, TColorFormat Format);
QString PickedColorText(TColor Color, const TColorTemplate& Template);

// What --contrast prints: the report's lines, or its JSON line.
QString ContrastCommandText(const TCommandLine& Command);

// The usage text, ending in a newline.
QString CommandLineUsage();

// Carries out a command other than cmWindow and returns the program's exit status. AppExists
// tells whether the application object has been made already (Argc and Argv are then unused);
// otherwise the command makes one where it needs it.
//
// --contrast: prints the report and returns 0; it needs no display and reads no settings.
//
// --export-palette: writes the stored palette to standard output in its format; 0, or 2 with one
// line on standard error when the palette is unknown or cannot be read.
//
// --pick: reads the settings (never writes them), shows the picker, prints the colour with a
// newline and returns 0; 1 when the pick is cancelled, 2 on a failure, with one line on standard
// error. --palette adds the colour to that stored palette (made when missing; a colour already
// there is not added twice); a palette that cannot be read or written is a failure. --clipboard also puts the colour on
// the clipboard, which stays available after the command has returned (see PickCommand.cpp).
int RunCommand(const TCommandLine& Command, int& Argc, char** Argv, bool AppExists);
