// The random-input test of the main window, its pure half: the user events as plain data, their
// seeded generator, and a model of what the window must show after each of them, computed with
// the colour model alone (src/color) and never with the window's own code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <QPoint>
#include <QString>
#include <QStringList>

#include "color/ColorFormats.h"
#include "color/ColorModel.h"

namespace monkey {

// ---------------------------------------------------------------------------------------------
// Random numbers: SplitMix64, so that a seed gives the same events with every compiler and
// standard library.

class TRandom {
public:
    explicit TRandom(std::uint64_t Seed) : FState(Seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. N - 1.
    int Below(int N) { return N <= 1 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(N)); }
    int Between(int Lo, int Hi) { return Lo + Below(Hi - Lo + 1); }
    bool Chance(int Percent) { return Below(100) < Percent; }

private:
    std::uint64_t FState;
};

// The seed of session K of a run: session 0 uses the run's seed itself, so that one failing
// session can be run alone with its own seed.
inline std::uint64_t SessionSeed(std::uint64_t Seed, int K)
{
    if (K == 0)
        return Seed;
    TRandom r(Seed ^ (0xA5A5A5A5ull * static_cast<std::uint64_t>(K)));
    r.Next();
    return r.Next();
}

// ---------------------------------------------------------------------------------------------
// The sixteen fields, in the order the hub writes them.

constexpr int FieldCount = 16;
inline const std::array<const char*, FieldCount> FieldNames = {
    "Edit_RGB_R", "Edit_RGB_G",  "Edit_RGB_B",  "Edit_HLS_H",  "Edit_HLS_L",  "Edit_HLS_S",  "Edit_HSV_H", "Edit_HSV_S",
    "Edit_HSV_V", "Edit_CMYK_C", "Edit_CMYK_M", "Edit_CMYK_Y", "Edit_CMYK_K", "Edit_WebHex", "Edit_Hex",   "Edit_CSS"};
constexpr int FieldWebHex = 13, FieldHex = 14, FieldCSS = 15;

inline bool IsNumericField(int F) { return F < FieldWebHex; }
inline int MaxLengthOf(int F) { return F == FieldWebHex ? 7 : F == FieldHex ? 6 : F == FieldCSS ? 13 : 3; }

// The focus chain around the fields: -1 stands for a control that is not a field (a check box,
// a radio button, a push button); the three panels between Hex and R,G,B take no focus.
inline const std::array<int, 19> TabChain = {-1, 0, 1, 2, -1, 6, 7, 8, 9, 10, 11, 12, 3, 4, 5, 13, 14, 15, -1};

inline int TabNeighbour(int Field, bool Forward)
{
    for (std::size_t i = 1; i + 1 < TabChain.size(); ++i) {
        if (TabChain[i] == Field)
            return TabChain[Forward ? i + 1 : i - 1];
    }
    return -1;
}

// The settings dialog's radio buttons and the format code each stands for.
struct TFormatRadio {
    const char* Name;
    int Code;
};
inline const std::array<TFormatRadio, 10> FormatRadios = {{{"RB_ColorFormat_HTML", 1},
                                                           {"RB_ColorFormat_HTML_Hash", 2},
                                                           {"RB_ColorFormat_Hex_Dollar", 3},
                                                           {"RB_ColorFormat_Hex_ZeroX", 4},
                                                           {"RB_ColorFormat_RGB_Bracket", 5},
                                                           {"RB_ColorFormat_RGBA_Bracket", 6},
                                                           {"RB_ColorFormat_RGB_Comma", 7},
                                                           {"RB_ColorFormat_HSV_Comma", 8},
                                                           {"RB_ColorFormat_HLS_Comma", 9},
                                                           {"RB_ColorFormat_CMYK_Comma", 11}}};

// ---------------------------------------------------------------------------------------------
// Events

enum class TKind {
    Type,       // click into a field, type, then Up/Down and a last key
    Paste,      // click into a field, select all, paste one line, then Up/Down and a last key
    Field,      // press (or double click), drag and release in the spectrum field
    Bar,        // the same on the base bar
    Hover,      // pointer moves without a button over the field or the bar
    Swatch,     // a press on swatch A or B
    Base,       // a click on one of the three base radio buttons
    ToggleCopy, // a click on "Automatically place selected color into clipboard"
    ToggleHide, // a click on "Hide this window when picking color from screen"
    Settings,   // the settings dialog: some clicks, then Enter, Escape or the close box
    Pick,       // a screen pick on the injected snapshot: accepted or cancelled
    Dialog,     // the colour dialog: a colour, accepted or cancelled
    Menu,       // a right press on a swatch through the window: its menu, then a choice
};

enum class TFinish { None, Enter, Tab, Backtab, Escape };

struct TEvent {
    TKind Kind = TKind::Type;
    int Target = 0; // field, swatch (0 = A), base (0 = H), Hover: 0 field / 1 bar
    // Type and Paste.
    bool SelectAll = true; // replace the whole text; otherwise End, then Backspaces
    int Backspaces = 0;
    QStringList Keys;       // Type: one key press per entry (one code point); Paste: the one pasted line
    std::vector<int> Steps; // +1 Up, -1 Down
    TFinish Finish = TFinish::None;
    // Field, Bar, Hover, Pick: points (control coordinates; Pick: global). Field and Bar: the
    // press, the moves, then the release.
    std::vector<QPoint> Points;
    int Button = 1; // 1 left, 2 right, 4 middle
    bool DoubleClick = false;
    // Settings: indices into FormatRadios, or 10 for the "#" check box. Close: 0 Enter,
    // 1 Escape, 2 the close box. Pick: 0 Enter, 1 left click, 2 Escape, 3 right click, 4 close.
    std::vector<int> Clicks;
    int Close = 0;
    // Dialog.
    TColor Color = 0;
    bool Accept = false;
    // Menu: Choice 0 closes it with Escape, 1 chooses "Copy as" item Index, 2 "Recent Colors"
    // item Index (Escape when there is no such item).
    int Choice = 0;
    int Index = 0;
};

// The settings a session starts from.
struct TStart {
    bool HideOnPick = false;
    bool WebColorWithHash = true;
    bool ColorToClipboard = false;
    TColor SelectedColor = 0xFFFFFF;
    int Format = 2;
};

QString Describe(const TEvent& E);
QString Describe(const TStart& S);

// What the generator needs to know of the window's layout.
struct TGeometry {
    int FieldWidth = 311, FieldHeight = 311;
    int BarWidth = 31, BarHeight = 311;
    int DesktopWidth = 1280, DesktopHeight = 800;
};

TStart GenerateStart(TRandom& R);
// LastField: the field of the last typing or paste event, or -1.
TEvent GenerateEvent(TRandom& R, const TGeometry& G, int LastField);

// ---------------------------------------------------------------------------------------------
// The model

struct TModel {
    // What the window shows and holds.
    std::array<QString, FieldCount> Texts;
    TColor Selected = 0xFFFFFF;
    TColor SwatchA = 0xFFFFFF, SwatchB = 0xFFFFFF;
    bool UsingColorA = true;
    TColorHSV Pivot{0, 0, 0};
    int Base = 0; // 0 H, 1 S, 2 V
    double BarPosition = 0;
    double FieldX = 0, FieldY = 0;
    bool HideOnPick = false, WebColorWithHash = true, ColorToClipboard = false;
    int Format = 2;
    QString Clipboard;
    int Copies = 0;
    int Focus = -1; // the focused field, or -1 for any other control
    // The texts the hub last wrote: a group whose texts all still are these does not commit
    // when the focus leaves it.
    std::array<QString, FieldCount> Written;
    // The recent colours, newest first.
    std::vector<TColor> Recent;

    // The state of the field being typed into: whether its whole text is selected.
    bool Selection = false;

    TGeometry Geometry;

    void Start(const TStart& S);

    // The ways a colour changes.
    void Pass(const TColorRGB& RGB);  // one pass of the hub without writing the pivot
    void Outer(const TColorRGB& RGB); // a pass that writes the pivot (and so nests one)
    void SelectTColor(TColor C);      // SelectColor(TColor)
    void Revert() { SelectTColor(Selected); }
    void Commit(int Field);              // Enter in a field
    void Leave(int Field);               // the focus leaving a field: a commit if its group was edited
    void AddRecent(TColor C);            // a colour taken from the screen, the dialog or the recent list
    void SetPivot(const TColorHSV& HSV); // the pivot's colour with both controls notified
    void FieldAt(int X, int Y);          // a press or drag step in the field
    void BarAt(int Y);                   // a press or drag step on the bar
    void SetBase(int Base);

    // Focus: a click on a field, or on a control that takes the focus but is not a field.
    void ClickField(int Field);
    void ClickOther();

    // Editing the focused field.
    void Insert(const QString& Text);
    void Backspace();
    void Step(bool Up);
    void Finish(TFinish How);

    void Copy();
};

// The clipboard text of a format, built from the field texts.
QString ClipboardTextOf(int Format, const std::array<QString, FieldCount>& Texts);
// The texts of a swatch's "Copy as" menu for the colour C whose fields hold Texts.
QStringList CopyAsTextsOf(TColor C, const std::array<QString, FieldCount>& Texts);

} // namespace monkey
