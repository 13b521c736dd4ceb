// The palettes window: the stored palettes on the left, the colours of the chosen one on the
// right, with the actions to collect, name, arrange, generate, import and export colours.
//
// Rules: the window knows nothing of the main window. The colour that "Add" and "Generate" start
// from is handed in with SetCurrentColor; choosing a colour (Enter or a double click) emits
// ColorChosen, which the main window passes to its selection hub. Every change is saved at once
// to the palette's file (PaletteStore); a failure is shown in the window's message line and the
// palette stays as it is on screen. Nothing is written before the user changes something. Every
// action has a key: Alt+Up/Down move a colour, Delete deletes the colour or palette in focus,
// Ctrl+Z undoes the last delete, F2 goes to the name field, Enter chooses; every palette and colour
// item has an accessible name ("name, #RRGGBB" for a colour).
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "palette/PaletteStore.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TPaletteWindow : public QWidget {
    Q_OBJECT
public:
    // Folder: the palettes folder (PaletteFolder() in the program; a test's own in tests).
    explicit TPaletteWindow(const std::string& Folder, QWidget* Parent = nullptr);

    // Reads the folder again and shows its palettes.
    void Reload();

    // Tests: replaces the file dialogs. Save is true for export; the chooser returns the file's
    // path, or an empty text for a cancel.
    using TFileChooser = std::function<QString(bool Save, const QString& Filter)>;
    void SetFileChooserForTests(TFileChooser Chooser) { FFileChooser = std::move(Chooser); }

    // What the window shows, for tests and the accessibility walk.
    QListWidget* PaletteList() const { return LB_Palettes; }
    QListWidget* ColorList() const { return LB_Colors; }
    QString Message() const;
    const std::vector<TStoredPalette>& Palettes() const { return FPalettes; }

public slots:
    // The colour that "Add" adds and "Generate" starts from: the main window's selected colour.
    void SetCurrentColor(TColor Color);
    void AddCurrentColor();
    void NewPalette();
    void DeleteColor();
    void DeletePalette();
    void Undo();
    void Generate();
    void Import();
    void Export();

signals:
    void ColorChosen(TColor Color);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ShowPalettes(int Select);
    void ShowColors(int Select);
    void ShowMessage(const QString& Text);
    int CurrentPalette() const;
    int CurrentColor() const;
    bool Save(int Palette);
    int EnsurePalette();
    void MoveColor(int By);
    void RenamePalette();
    void RenameColor();
    void ColorsReordered();
    QString UniqueName(const QString& Base) const;

    std::string FFolder;
    std::vector<TStoredPalette> FPalettes;
    TColor FCurrentColor = 0xFFFFFF;
    TColor FRefusedDuplicate = -1; // the colour "Add" refused last: a second Add adds it on purpose
    TFileChooser FFileChooser;
    bool FFilling = false;

    // The last delete, for Undo.
    struct TDeleted {
        bool WholePalette = false;
        int Palette = 0, Color = 0;
        TStoredPalette Stored;
        TPaletteColor Entry;
    };
    std::optional<TDeleted> FDeleted;

    QListWidget* LB_Palettes;
    QListWidget* LB_Colors;
    QLineEdit* Edit_PaletteName;
    QLineEdit* Edit_ColorName;
    QLabel* Label_Message;
    QComboBox* CB_Generate;
    QComboBox* CB_ExportFormat;
    QPushButton* BB_Add;
    QPushButton* BB_NewPalette;
    QPushButton* BB_Delete;
    QPushButton* BB_DeletePalette;
    QPushButton* BB_Undo;
    QPushButton* BB_Generate;
    QPushButton* BB_Import;
    QPushButton* BB_Export;
};
