// The main window: the command row, the two picking options, the spectrum controls in their
// panels, the two swatches and the sixteen notation fields, kept in step by one selection model
// (TColorSelection, ColorSelection.h): the controls forward their events to it and the window
// repaints from it.
#pragma once

#include <functional>
#include <memory>

#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <vector>

#include "mainwindow/ColorSelection.h"
#include "mainwindow/MainWidgets.h"
#include "settings/RecentColors.h"
#include "color/ColorFormats.h"
#include "color/ColorModel.h"

class QCheckBox;
class QMenu;
class QColorDialog;
class QLabel;
class QPushButton;
class QRadioButton;
class THelpMenu;
class TSpectrum;
class TSpectrumBase;
class TSpectrumPivot;
class TPaletteWindow;
class TContrastPanel;

class TFormMain : public QWidget {
    Q_OBJECT
    // First, so that the members below may refer to it.
    TColorSelection FSelection;

public:
    explicit TFormMain(QWidget* Parent = nullptr);
    ~TFormMain() override;

    // The selection hub (TColorSelection::Select): stores the colour, paints the active swatch,
    // rewrites the sixteen fields, pushes the colour into the pivot when UpdateSpectrum is true
    // and copies it to the clipboard when that option is on.
    void SelectColor(const TColorRGB& RGB, bool UpdateSpectrum);
    // The other ways in; each runs the hub with UpdateSpectrum true.
    void SelectColor(TColor AColor);
    void SelectColor(const TColorHLS& HLS);
    void SelectColor(const TColorHSV& HSV);
    void SelectColor(const TColorCMYK& CMYK);
    // The pivot's colour-select handler: the hub with UpdateSpectrum false.
    void SelectColorSpectrum(const TColorHSV& HSV);
    // A cancelled screen pick: nothing changes.
    void SelectColorCanceled();

    // Places the current colour on the clipboard in the chosen format, built from the texts
    // that the selection model last wrote into the notation fields.
    void CopyColorToClipboard();
    // How many times CopyColorToClipboard has copied the colour since the window was made (a copy
    // of the text that this program already offers on the clipboard leaves the clipboard alone).
    int ClipboardWriteCount() const { return FClipboardWriteCount; }

    // The screen pick (MainFormPick.cpp).
    void PickColorFromScreen();
    void HideMainFormForPick();
    void RestoreMainFormAfterPick();

    // The selection model that the window shows.
    const TColorSelection& Selection() const { return FSelection; }
    // Which swatch is active: true for swatch A, false for swatch B (the model's).
    const bool& UsingColorA = FSelection.UsingColorARef();

    TSpectrumPivot* SpectrumPivot() const { return FSpectrumPivot.get(); }
    TSpectrum* Spectrum = nullptr;
    TSpectrumBase* SpectrumBase = nullptr;

    // Command row and options.
    QPushButton* BB_ColorScreen = nullptr;
    QPushButton* BB_ColorDialog = nullptr;
    QPushButton* BB_Settings = nullptr;
    QPushButton* BB_About = nullptr;
    QCheckBox* CB_HideOnPick = nullptr;
    QCheckBox* CB_ColorToClipboard = nullptr;

    // Spectrum hosts and swatches.
    TMainPanel* Panel_Spectrum = nullptr;
    TMainPanel* Panel_Base = nullptr;
    TMainPanel* Panel_Colors = nullptr; // the container of the two swatches
    TMainPanel* Panel_ColorA = nullptr;
    TMainPanel* Panel_ColorB = nullptr;

    // Notation fields.
    TMainEdit* Edit_RGB_R = nullptr;
    TMainEdit* Edit_RGB_G = nullptr;
    TMainEdit* Edit_RGB_B = nullptr;
    TMainEdit* Edit_HLS_H = nullptr;
    TMainEdit* Edit_HLS_L = nullptr;
    TMainEdit* Edit_HLS_S = nullptr;
    TMainEdit* Edit_HSV_H = nullptr;
    TMainEdit* Edit_HSV_S = nullptr;
    TMainEdit* Edit_HSV_V = nullptr;
    TMainEdit* Edit_CMYK_C = nullptr;
    TMainEdit* Edit_CMYK_M = nullptr;
    TMainEdit* Edit_CMYK_Y = nullptr;
    TMainEdit* Edit_CMYK_K = nullptr;
    TMainEdit* Edit_WebHex = nullptr;
    TMainEdit* Edit_Hex = nullptr;
    TMainEdit* Edit_CSS = nullptr;

    // Base selectors.
    QRadioButton* RB_Base_H = nullptr;
    QRadioButton* RB_Base_S = nullptr;
    QRadioButton* RB_Base_V = nullptr;

    // The system colour dialog, made on first use.
    QColorDialog* ColorDialog();

    THelpMenu* HelpMenu = nullptr;

    // The menu of a swatch ("Copy as", "Recent Colors"), made when it is asked for and shown
    // at GlobalPos; it deletes itself when it closes.
    QMenu* ShowSwatchMenu(TMainPanel* Swatch, const QPoint& GlobalPos);
    // The recent colours, newest first.
    std::vector<TColor> RecentColors() { return FRecentColors.Colors(); }
    // A colour chosen from "Recent Colors": selected as a screen pick is, and moved to the top.
    void SelectRecentColor(TColor Color);

    // The rooms beyond the window's layout (MainFormRooms.cpp), each made on first use: the
    // palettes window (Ctrl+Shift+P) and the contrast window (Ctrl+K). Null until then.
    TPaletteWindow* PaletteWindow() const;
    QWidget* ContrastWindow() const;
    TContrastPanel* ContrastPanel() const;
    TPaletteWindow* ShowPaletteWindow();
    TContrastPanel* ShowContrastWindow();
    // The settings beyond the described dialog (the lens, the user's templates), made on first use.
    void ShowMoreSettings();
    // Adds a colour to the palettes window's current palette (the window is made if need be).
    void AddToPalette(TColor Color);

signals:
    // Emitted after each automatic clipboard write (CopyColorToClipboard), with the text written.
    void ColorCopied(const QString& Text);

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void CreateControls();
    // Ctrl+P: "Pick from Screen" from anywhere in the window, a field's edit committed first.
    void PickShortcut();
    void SetTabOrder();
    void SetAccessibleNames();
    // The contrast of the two swatches in their tool tips and accessible descriptions.
    void UpdateSwatchContrast();
    void CreateSpectrumControls();
    void LoadSettings();
    void SaveSettings();
    // The rooms' wiring (MainFormRooms.cpp): their shortcuts, their part of the swatch menu, their
    // share of each pass of the hub, a colour taken with Shift in the picker, and the contrast
    // window reopened after the first frame when it was open at the last close.
    void CreateRoomShortcuts();
    void AddRoomMenuItems(QMenu* Menu, TMainPanel* Swatch, const TColorFieldTexts& Fields);
    void UpdateRooms();
    void TakeIntoPalette(TColor Color);
    void ReopenRoomsAfterFirstFrame();
    void ContrastSwap();
    void ContrastApply(bool ToA, TColor Color);

    // Event handlers.
    void BB_ColorScreenClick();
    void BB_ColorDialogClick();
    void BB_SettingsClick();
    void CB_HideOnPickClick();
    void CB_ColorToClipboardClick();
    void RB_Base_HClick();
    void RB_Base_SClick();
    void RB_Base_VClick();
    void Panel_ColorAMouseDown();
    void Panel_ColorBMouseDown();
    // Leaving a field commits its group only when a text of the group is not what the hub last
    // wrote: a colour is never recomputed because the focus passed through.
    void Edit_RGB_Exit();
    void Edit_HLS_Exit();
    void Edit_HSV_Exit();
    void Edit_CMYK_Exit();
    void Edit_WebHexExit();
    void Edit_HexExit();
    void Edit_CSSExit();
    // The numeric groups share one key-down rule and the text fields one key-press rule;
    // Group is the field group that Enter commits.
    void NumericKeyDown(TMainEdit* Edit, int& Key, TFieldGroup Group);
    void TextKeyPress(int& Key, TFieldGroup Group);

    // Commits and their helpers.
    void RevertColor();
    bool StepEditValue(TMainEdit* Edit, bool Up);
    void UpdateWebHexHash();
    // The model's change: the active swatch, the contrast and the sixteen fields repainted.
    void ShowSelection();
    // A copy the model asks for: through the clipboard service, counted and announced.
    void CopyText(const std::string& Text);
    // The sixteen texts as they stand in the fields, typed or not.
    TColorFieldTexts TypedTexts() const;
    void Apply(TFieldGroup Group);

    std::unique_ptr<TSpectrumPivot> FSpectrumPivot;
    // From the start of a screen pick to its end; a close request meanwhile waits for the end.
    bool FPicking = false;
    bool FCloseRequested = false;
    QColorDialog* FColorDialog = nullptr;
    int FClipboardWriteCount = 0;
    TRecentColors FRecentColors;
    QPointer<TPaletteWindow> FPaletteWindow;
    QPointer<QWidget> FContrastWindow;
    QPointer<TContrastPanel> FContrastPanel;
};

extern TFormMain* FormMain;
