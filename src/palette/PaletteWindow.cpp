// The palettes window (see PaletteWindow.h). The palettes are held as the folder gave them
// (TStoredPalette); the two lists are views of them, rebuilt from them after each change, and
// every change goes to the palette's file before the lists show it.
#include "palette/PaletteWindow.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

#include "color/ColorHarmony.h"

namespace {

constexpr int IndexRole = Qt::UserRole; // a colour item's index in its palette
constexpr int SwatchSize = 20;

QString Hex(TColor Color) { return QString::fromStdString(ColorToHTML(Color, true)); }

QString Qs(const std::string& Text) { return QString::fromUtf8(Text.data(), qsizetype(Text.size())); }

// "name, #RRGGBB", or the code alone for a colour without a name.
QString ColorAccessibleName(const TPaletteColor& Entry)
{
    return Entry.Name.empty() ? Hex(Entry.Color) : Qs(Entry.Name) + QStringLiteral(", ") + Hex(Entry.Color);
}

QString Colours(std::size_t Count)
{
    return Count == 1 ? QStringLiteral("1 colour") : QStringLiteral("%1 colours").arg(Count);
}

QString PaletteLabel(const TStoredPalette& Stored)
{
    const QString name = Qs(Stored.Read.Palette.Name);
    if (!Stored.Read.Ok)
        return name + QStringLiteral(" (cannot be read)");
    return name + QStringLiteral(", ") + Colours(Stored.Read.Palette.Colors.size());
}

// The generator's choices: tints and shades, then the harmonies.
struct TGenerateChoice {
    // Shown in CB_Generate and used by Generate to name the new colours, as in "Triadic 1".
    const char* Caption;
    int Harmony; // -1: tints and shades
};
const TGenerateChoice GenerateChoices[] = {
    {"Tints and shades", -1},
    {"Complementary", int(THarmony::Complementary)},
    {"Analogous", int(THarmony::Analogous)},
    {"Triadic", int(THarmony::Triadic)},
    {"Split-complementary", int(THarmony::SplitComplementary)},
    {"Tetradic", int(THarmony::Tetradic)},
};

} // namespace

// Builds the widgets, then the layouts, then the connections, and loads the folder last, because
// filling the lists touches nearly all of them. The folder itself is not created here; SavePalette
// does that.
TPaletteWindow::TPaletteWindow(const std::string& Folder, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FFolder(Folder)
{
    setWindowTitle(QStringLiteral("Palettes"));
    setObjectName(QStringLiteral("PaletteWindow"));

    LB_Palettes = new QListWidget(this);
    LB_Palettes->setObjectName(QStringLiteral("LB_Palettes"));
    LB_Palettes->setAccessibleName(QStringLiteral("Palettes"));
    LB_Palettes->setUniformItemSizes(true);
    LB_Colors = new QListWidget(this);
    LB_Colors->setObjectName(QStringLiteral("LB_Colors"));
    LB_Colors->setAccessibleName(QStringLiteral("Colours"));
    LB_Colors->setUniformItemSizes(true);
    LB_Colors->setIconSize(QSize(SwatchSize, SwatchSize));
    LB_Colors->setDragDropMode(QAbstractItemView::InternalMove);
    LB_Colors->setDefaultDropAction(Qt::MoveAction);

    Edit_PaletteName = new QLineEdit(this);
    Edit_PaletteName->setObjectName(QStringLiteral("Edit_PaletteName"));
    Edit_PaletteName->setAccessibleName(QStringLiteral("Palette name"));
    Edit_ColorName = new QLineEdit(this);
    Edit_ColorName->setObjectName(QStringLiteral("Edit_ColorName"));
    Edit_ColorName->setAccessibleName(QStringLiteral("Colour name"));
    Label_Message = new QLabel(this);
    Label_Message->setObjectName(QStringLiteral("Label_Message"));
    Label_Message->setWordWrap(true);
    Label_Message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    CB_Generate = new QComboBox(this);
    CB_Generate->setObjectName(QStringLiteral("CB_Generate"));
    CB_Generate->setAccessibleName(QStringLiteral("Colours to generate"));
    // The harmony number travels as item data, so Generate does not depend on the order of the
    // entries.
    for (const TGenerateChoice& c : GenerateChoices)
        CB_Generate->addItem(QString::fromLatin1(c.Caption), c.Harmony);
    CB_ExportFormat = new QComboBox(this);
    CB_ExportFormat->setObjectName(QStringLiteral("CB_ExportFormat"));
    CB_ExportFormat->setAccessibleName(QStringLiteral("Export format"));
    // The item data is the format name that Export hands to PaletteExportFromName; for these four
    // it is also the file suffix.
    CB_ExportFormat->addItem(QStringLiteral("GIMP palette (.gpl)"), QStringLiteral("gpl"));
    CB_ExportFormat->addItem(QStringLiteral("Adobe Swatch Exchange (.ase)"), QStringLiteral("ase"));
    CB_ExportFormat->addItem(QStringLiteral("CSS custom properties (.css)"), QStringLiteral("css"));
    CB_ExportFormat->addItem(QStringLiteral("JSON (.json)"), QStringLiteral("json"));
    for (const TNotationInfo& n : Notations)
        CB_ExportFormat->addItem(QStringLiteral("Text: %1").arg(QString::fromLatin1(n.Caption)),
                                 QString::fromLatin1(n.Name));

    const auto button = [this](const QString& Text, const char* Name) {
        auto* b = new QPushButton(Text, this);
        b->setObjectName(QString::fromLatin1(Name));
        b->setAutoDefault(false);
        return b;
    };
    BB_Add = button(QStringLiteral("&Add colour"), "BB_Add");
    BB_NewPalette = button(QStringLiteral("&New palette"), "BB_NewPalette");
    BB_Delete = button(QStringLiteral("&Delete colour"), "BB_Delete");
    BB_DeletePalette = button(QStringLiteral("De&lete palette"), "BB_DeletePalette");
    BB_Undo = button(QStringLiteral("&Undo"), "BB_Undo");
    BB_Generate = button(QStringLiteral("&Generate"), "BB_Generate");
    BB_Import = button(QStringLiteral("&Import..."), "BB_Import");
    BB_Export = button(QStringLiteral("E&xport..."), "BB_Export");
    // Enabled by the two delete methods and disabled again when Undo succeeds, in step with
    // FDeleted.
    BB_Undo->setEnabled(false);

    auto* left = new QVBoxLayout;
    auto* paletteLabel = new QLabel(QStringLiteral("&Palettes"), this);
    paletteLabel->setBuddy(LB_Palettes);
    left->addWidget(paletteLabel);
    left->addWidget(LB_Palettes, 1);
    auto* paletteNameLabel = new QLabel(QStringLiteral("Palette nam&e"), this);
    paletteNameLabel->setBuddy(Edit_PaletteName);
    left->addWidget(paletteNameLabel);
    left->addWidget(Edit_PaletteName);
    auto* paletteButtons = new QHBoxLayout;
    paletteButtons->addWidget(BB_NewPalette);
    paletteButtons->addWidget(BB_DeletePalette);
    paletteButtons->addWidget(BB_Import);
    left->addLayout(paletteButtons);
    auto* exportRow = new QHBoxLayout;
    exportRow->addWidget(CB_ExportFormat, 1);
    exportRow->addWidget(BB_Export);
    left->addLayout(exportRow);

    auto* right = new QVBoxLayout;
    auto* colorLabel = new QLabel(QStringLiteral("&Colours"), this);
    colorLabel->setBuddy(LB_Colors);
    right->addWidget(colorLabel);
    right->addWidget(LB_Colors, 1);
    auto* colorNameLabel = new QLabel(QStringLiteral("Colour na&me"), this);
    colorNameLabel->setBuddy(Edit_ColorName);
    right->addWidget(colorNameLabel);
    right->addWidget(Edit_ColorName);
    auto* colorButtons = new QHBoxLayout;
    colorButtons->addWidget(BB_Add);
    colorButtons->addWidget(BB_Delete);
    colorButtons->addWidget(BB_Undo);
    right->addLayout(colorButtons);
    auto* generateRow = new QHBoxLayout;
    generateRow->addWidget(CB_Generate, 1);
    generateRow->addWidget(BB_Generate);
    right->addLayout(generateRow);

    auto* grid = new QGridLayout(this);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addWidget(Label_Message, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    connect(BB_Add, &QPushButton::clicked, this, &TPaletteWindow::AddCurrentColor);
    connect(BB_NewPalette, &QPushButton::clicked, this, &TPaletteWindow::NewPalette);
    connect(BB_Delete, &QPushButton::clicked, this, &TPaletteWindow::DeleteColor);
    connect(BB_DeletePalette, &QPushButton::clicked, this, &TPaletteWindow::DeletePalette);
    connect(BB_Undo, &QPushButton::clicked, this, &TPaletteWindow::Undo);
    connect(BB_Generate, &QPushButton::clicked, this, &TPaletteWindow::Generate);
    connect(BB_Import, &QPushButton::clicked, this, &TPaletteWindow::Import);
    connect(BB_Export, &QPushButton::clicked, this, &TPaletteWindow::Export);
    // ShowPalettes changes the current row while it fills the list; FFilling holds this back so
    // that the colours are rebuilt once, at its end.
    connect(LB_Palettes, &QListWidget::currentRowChanged, this, [this](int) {
        if (!FFilling)
            ShowColors(0);
    });
    // Runs during refills too, when the rows may still be those of another palette, so Row is
    // checked against the current palette before it is used as an index.
    connect(LB_Colors, &QListWidget::currentRowChanged, this, [this](int Row) {
        const int p = CurrentPalette();
        const bool has = p >= 0 && Row >= 0 && Row < int(FPalettes[size_t(p)].Read.Palette.Colors.size());
        Edit_ColorName->setText(has ? Qs(FPalettes[size_t(p)].Read.Palette.Colors[size_t(Row)].Name) : QString());
    });
    // Goes by the index stored in the item rather than by its row, since the two differ after a
    // drag until the list is rebuilt.
    connect(LB_Colors, &QListWidget::itemActivated, this, [this](QListWidgetItem* Item) {
        const int p = CurrentPalette();
        const int i = Item ? Item->data(IndexRole).toInt() : -1;
        if (p >= 0 && i >= 0 && i < int(FPalettes[size_t(p)].Read.Palette.Colors.size()))
            emit ColorChosen(FPalettes[size_t(p)].Read.Palette.Colors[size_t(i)].Color);
    });
    // After a drag the view still works with its items once the model has moved the row: the
    // palette follows, and the list is rebuilt, once that is over.
    connect(
        LB_Colors->model(), &QAbstractItemModel::rowsMoved, this,
        [this] {
            if (!FFilling)
                ColorsReordered();
        },
        Qt::QueuedConnection);
    connect(Edit_PaletteName, &QLineEdit::returnPressed, this, &TPaletteWindow::RenamePalette);
    connect(Edit_ColorName, &QLineEdit::returnPressed, this, &TPaletteWindow::RenameColor);

    auto* undo = new QShortcut(QKeySequence::Undo, this);
    connect(undo, &QShortcut::activated, this, &TPaletteWindow::Undo);
    // Both lists send their key presses through eventFilter, which adds Delete, F2 and, for
    // colours, Alt with the arrows.
    LB_Palettes->installEventFilter(this);
    LB_Colors->installEventFilter(this);

    // Without this Tab would follow the order of creation, in which both lists come first. It goes
    // down the left column, then down the right.
    setTabOrder(LB_Palettes, Edit_PaletteName);
    setTabOrder(Edit_PaletteName, BB_NewPalette);
    setTabOrder(BB_NewPalette, BB_DeletePalette);
    setTabOrder(BB_DeletePalette, BB_Import);
    setTabOrder(BB_Import, CB_ExportFormat);
    setTabOrder(CB_ExportFormat, BB_Export);
    setTabOrder(BB_Export, LB_Colors);
    setTabOrder(LB_Colors, Edit_ColorName);
    setTabOrder(Edit_ColorName, BB_Add);
    setTabOrder(BB_Add, BB_Delete);
    setTabOrder(BB_Delete, BB_Undo);
    setTabOrder(BB_Undo, CB_Generate);
    setTabOrder(CB_Generate, BB_Generate);

    // Must stay last: it ends in ShowPalettes and ShowColors, which use the widgets made above.
    Reload();
}

// Replaces everything held in memory by what the folder has now, so a palette that EnsurePalette
// made and nobody saved is dropped. The selection goes to the first palette.
void TPaletteWindow::Reload()
{
    FPalettes = LoadPalettes(FFolder);
    ShowPalettes(0);
}

QString TPaletteWindow::Message() const { return Label_Message->text(); }

void TPaletteWindow::ShowMessage(const QString& Text) { Label_Message->setText(Text); }

// Rows of LB_Palettes match indices in FPalettes, because ShowPalettes adds them in order. The
// upper bound counts while the two differ, as when DeletePalette has erased an entry and the list
// is not yet refilled. -1 means no palette.
int TPaletteWindow::CurrentPalette() const
{
    const int row = LB_Palettes->currentRow();
    return row >= 0 && row < int(FPalettes.size()) ? row : -1;
}

// The index into the palette's Colors, taken from the item, or -1 without a current item.
// ShowColors sets it from the vector, so it is in range as long as the list is rebuilt after each
// change.
int TPaletteWindow::CurrentColor() const
{
    const QListWidgetItem* item = LB_Colors->currentItem();
    return item ? item->data(IndexRole).toInt() : -1;
}

// Rebuilds the list from FPalettes, selects a row and then fills the colours. It resets the colour
// selection and the message through ShowColors, so callers that want another colour or a message
// of their own set them afterwards.
void TPaletteWindow::ShowPalettes(int Select)
{
    FFilling = true;
    LB_Palettes->clear();
    for (const TStoredPalette& p : FPalettes) {
        auto* item = new QListWidgetItem(PaletteLabel(p), LB_Palettes);
        item->setData(Qt::AccessibleTextRole, PaletteLabel(p));
    }
    // Clamping lets callers pass the old position after a deletion: with rows 0 to 2 and the last
    // one deleted, 2 becomes 1. The check for empty comes first, as clamp needs a lower bound no
    // greater than the upper one.
    if (!FPalettes.empty())
        LB_Palettes->setCurrentRow(std::clamp(Select, 0, int(FPalettes.size()) - 1));
    FFilling = false;
    ShowColors(0);
}

// Rebuilds the colour list and both name fields for the current palette and selects the row
// nearest to Select. It ends by replacing the message with the palette's read error, its skipped
// lines or nothing, so a message shown before this call is lost.
void TPaletteWindow::ShowColors(int Select)
{
    FFilling = true;
    LB_Colors->clear();
    const int p = CurrentPalette();
    Edit_PaletteName->setText(p >= 0 ? Qs(FPalettes[size_t(p)].Read.Palette.Name) : QString());
    QString message;
    if (p >= 0) {
        const TStoredPalette& stored = FPalettes[size_t(p)];
        // No items are added for an unreadable palette. CurrentColor is then -1, which is what
        // stops MoveColor and DeleteColor from changing it.
        if (!stored.Read.Ok) {
            message = Qs(stored.Read.Error);
        } else {
            const auto& colors = stored.Read.Palette.Colors;
            for (int i = 0; i < int(colors.size()); ++i) {
                const TPaletteColor& c = colors[size_t(i)];
                const QString name = Qs(c.Name);
                auto* item =
                    new QListWidgetItem(name.isEmpty() ? Hex(c.Color) : Hex(c.Color) + QStringLiteral("  ") + name);
                // A colour as decoration is painted as a swatch by the view itself: no picture
                // is made for each of the colours.
                const TColorRGBInt rgb = ColorToRGBInt(c.Color);
                item->setData(Qt::DecorationRole, QColor(rgb.R, rgb.G, rgb.B));
                // Remembers the place in the palette at the time of filling. ColorsReordered
                // relies on it to learn the new order after a drag.
                item->setData(IndexRole, i);
                item->setData(Qt::AccessibleTextRole, ColorAccessibleName(c));
                // Without the drop flag a colour can be dropped between two others but not onto
                // one, which would replace it.
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
                LB_Colors->addItem(item);
            }
            // SavePalette clears the notes, so this message goes away after the first save that
            // succeeds.
            QStringList notes;
            for (const std::string& n : stored.Read.Notes)
                notes << Qs(n);
            if (!notes.isEmpty())
                message = QStringLiteral("Some lines of %1 were skipped: %2")
                              .arg(Qs(stored.FileName), notes.join(QStringLiteral("; ")));
        }
    }
    if (LB_Colors->count() > 0)
        LB_Colors->setCurrentRow(std::clamp(Select, 0, LB_Colors->count() - 1));
    else
        Edit_ColorName->clear();
    FFilling = false;
    const int row = LB_Colors->currentRow();
    // A row exists only if the palette was valid and readable, so p needs no check of its own
    // here.
    Edit_ColorName->setText(row >= 0 ? Qs(FPalettes[size_t(p)].Read.Palette.Colors[size_t(row)].Name) : QString());
    ShowMessage(message);
}

// Writes one palette and turns an exception into a message and false. The entry in FPalettes has
// already been changed by then, so each caller takes its own change back when this fails;
// otherwise memory and file would differ.
bool TPaletteWindow::Save(int Palette)
{
    try {
        SavePalette(FFolder, FPalettes[size_t(Palette)]);
        return true;
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("The palette could not be saved: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
}

// Numbers from 2 up until no palette in memory has the name: with "Palette" and "Palette 2"
// present the result is "Palette 3". The comparison is exact, so "palette" does not clash with
// "Palette".
QString TPaletteWindow::UniqueName(const QString& Base) const
{
    const auto taken = [this](const QString& Name) {
        for (const TStoredPalette& p : FPalettes)
            if (Qs(p.Read.Palette.Name) == Name)
                return true;
        return false;
    };
    QString name = Base;
    for (int k = 2; taken(name); ++k)
        name = QStringLiteral("%1 %2").arg(Base).arg(k);
    return name;
}

// The palette being worked on, made (unsaved until it gets a colour) when there is none.
int TPaletteWindow::EnsurePalette()
{
    int p = CurrentPalette();
    if (p >= 0 && FPalettes[size_t(p)].Read.Ok)
        return p;
    if (p >= 0) {
        ShowMessage(QStringLiteral("This palette cannot be read, so it is left as it is."));
        return -1;
    }
    TStoredPalette stored;
    stored.Read.Ok = true;
    stored.Read.Palette.Name = UniqueName(QStringLiteral("Palette")).toStdString();
    FPalettes.push_back(std::move(stored));
    // Selects the new entry, so that CurrentPalette gives the same index as the one returned.
    ShowPalettes(int(FPalettes.size()) - 1);
    return int(FPalettes.size()) - 1;
}

// Drops everything above the 24 colour bits, so that the value can be compared with those in the
// palettes. This also keeps it apart from the -1 that FRefusedDuplicate uses for "none".
void TPaletteWindow::SetCurrentColor(TColor Color) { FCurrentColor = Color & 0xFFFFFF; }

// Adding a colour that is present takes two presses. The first notes it in FRefusedDuplicate,
// selects the existing entry and stops; on the second the test below no longer holds for that
// colour, and it is added again.
void TPaletteWindow::AddCurrentColor()
{
    const int p = EnsurePalette();
    if (p < 0)
        return;
    auto& colors = FPalettes[size_t(p)].Read.Palette.Colors;
    for (int i = 0; i < int(colors.size()); ++i) {
        if (colors[size_t(i)].Color == FCurrentColor && FRefusedDuplicate != FCurrentColor) {
            FRefusedDuplicate = FCurrentColor;
            ShowColors(i);
            // After ShowColors, which would otherwise clear it.
            ShowMessage(QStringLiteral("%1 is in this palette already; Add again to add it a second time.")
                            .arg(Hex(FCurrentColor)));
            return;
        }
    }
    // Forgets the refusal, so the next duplicate is asked about again.
    FRefusedDuplicate = -1;
    if (colors.size() >= PaletteMaxColors) {
        ShowMessage(QStringLiteral("This palette is full."));
        return;
    }
    colors.push_back({FCurrentColor, ""});
    // Returning without a rebuild keeps Save's message on screen, and the lists are still right
    // because the colour has been taken out again.
    if (!Save(p)) {
        colors.pop_back();
        return;
    }
    // Only the count in this palette's label has changed, so its item is updated in place instead
    // of refilling the whole list.
    LB_Palettes->item(p)->setText(PaletteLabel(FPalettes[size_t(p)]));
    LB_Palettes->item(p)->setData(Qt::AccessibleTextRole, PaletteLabel(FPalettes[size_t(p)]));
    ShowColors(int(colors.size()) - 1);
}

// Unlike EnsurePalette, this saves at once, so an empty palette gets its file. The name field is
// then focused with its text selected: typing replaces the name and Enter runs RenamePalette.
void TPaletteWindow::NewPalette()
{
    TStoredPalette stored;
    stored.Read.Ok = true;
    stored.Read.Palette.Name = UniqueName(QStringLiteral("Palette")).toStdString();
    FPalettes.push_back(std::move(stored));
    if (!Save(int(FPalettes.size()) - 1)) {
        FPalettes.pop_back();
        return;
    }
    ShowPalettes(int(FPalettes.size()) - 1);
    Edit_PaletteName->setFocus();
    Edit_PaletteName->selectAll();
}

// Changes the name stored inside the file; the file itself keeps its own name, since SavePalette
// picks one only when there is none. Blank names are ignored, and the list is not sorted again
// until the next Reload.
void TPaletteWindow::RenamePalette()
{
    const int p = CurrentPalette();
    const QString name = Edit_PaletteName->text().trimmed();
    if (p < 0 || !FPalettes[size_t(p)].Read.Ok || name.isEmpty())
        return;
    TStoredPalette& stored = FPalettes[size_t(p)];
    const std::string old = stored.Read.Palette.Name;
    stored.Read.Palette.Name = name.toStdString();
    if (!Save(p)) {
        stored.Read.Palette.Name = old;
        return;
    }
    ShowPalettes(p);
}

// An empty text is allowed and removes the name, after which the list shows the code alone.
void TPaletteWindow::RenameColor()
{
    const int p = CurrentPalette();
    const int i = CurrentColor();
    if (p < 0 || i < 0 || !FPalettes[size_t(p)].Read.Ok)
        return;
    TPaletteColor& c = FPalettes[size_t(p)].Read.Palette.Colors[size_t(i)];
    const std::string old = c.Name;
    c.Name = Edit_ColorName->text().toStdString();
    if (!Save(p)) {
        c.Name = old;
        return;
    }
    ShowColors(i);
    LB_Colors->setFocus();
}

// Swaps the current colour with the one By places away. At either end nothing happens; the move
// does not wrap round. If the save fails, the same swap puts both back.
void TPaletteWindow::MoveColor(int By)
{
    const int p = CurrentPalette();
    const int i = CurrentColor();
    if (p < 0 || i < 0)
        return;
    auto& colors = FPalettes[size_t(p)].Read.Palette.Colors;
    const int j = i + By;
    if (j < 0 || j >= int(colors.size()))
        return;
    std::swap(colors[size_t(i)], colors[size_t(j)]);
    if (!Save(p)) {
        std::swap(colors[size_t(i)], colors[size_t(j)]);
        return;
    }
    ShowColors(j);
}

// Runs after a drag, when the rows are in the new order but each item still holds its old index.
// With A, B, C and C dragged to the top the items hold 2, 0, 1, so the new order is C, A, B.
void TPaletteWindow::ColorsReordered()
{
    const int p = CurrentPalette();
    if (p < 0)
        return;
    auto& colors = FPalettes[size_t(p)].Read.Palette.Colors;
    std::vector<TPaletteColor> order;
    for (int row = 0; row < LB_Colors->count(); ++row) {
        const int i = LB_Colors->item(row)->data(IndexRole).toInt();
        if (i >= 0 && i < int(colors.size()))
            order.push_back(colors[size_t(i)]);
    }
    // The rows must stand for as many colours as the palette has; if not, saving the collected
    // order would drop some, so the palette is left alone.
    if (order.size() != colors.size())
        return;
    const int selected = LB_Colors->currentRow();
    const std::vector<TPaletteColor> old = colors;
    colors = order;
    if (!Save(p))
        colors = old;
    // The rebuild numbers the items afresh; with their old indices the next edit would hit the
    // wrong colour.
    ShowColors(selected);
}

void TPaletteWindow::DeleteColor()
{
    const int p = CurrentPalette();
    const int i = CurrentColor();
    if (p < 0 || i < 0)
        return;
    auto& colors = FPalettes[size_t(p)].Read.Palette.Colors;
    // A copy, because it is needed after the erase: to put the colour back if the save fails, and
    // for Undo.
    const TPaletteColor entry = colors[size_t(i)];
    colors.erase(colors.begin() + i);
    if (!Save(p)) {
        colors.insert(colors.begin() + i, entry);
        return;
    }
    // Set only once the file has been saved. There is a single slot, so a new deletion replaces
    // the one remembered before.
    FDeleted = TDeleted{false, p, i, {}, entry};
    BB_Undo->setEnabled(true);
    // Refreshes the count in the palette's label but selects the first colour, hence the second
    // call. That selects the colour that moved into the gap, or the last one if there is none. The
    // message has to follow both.
    ShowPalettes(p);
    ShowColors(i);
    LB_Colors->setFocus();
    ShowMessage(QStringLiteral("Deleted %1; Ctrl+Z brings it back.").arg(ColorAccessibleName(entry)));
}

// Removes the file first and the entry in memory only when that worked. Unreadable palettes can be
// deleted as well, since Read.Ok is not asked for.
void TPaletteWindow::DeletePalette()
{
    const int p = CurrentPalette();
    if (p < 0)
        return;
    try {
        DeletePaletteFile(FPalettes[size_t(p)]);
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("The palette could not be deleted: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    // Copied before the erase, file name included, so that Undo can write the palette back to the
    // same file.
    FDeleted = TDeleted{true, p, 0, FPalettes[size_t(p)], {}};
    FPalettes.erase(FPalettes.begin() + p);
    BB_Undo->setEnabled(true);
    ShowPalettes(p);
    LB_Palettes->setFocus();
    ShowMessage(
        QStringLiteral("Deleted palette %1; Ctrl+Z brings it back.").arg(Qs(FDeleted->Stored.Read.Palette.Name)));
}

void TPaletteWindow::Undo()
{
    // The shortcut gets here even while BB_Undo is disabled, so the button's state is not enough.
    if (!FDeleted)
        return;
    TDeleted d = *FDeleted;
    if (d.WholePalette) {
        // The upper limit is the size itself, not the last index: a palette deleted from the end
        // goes back behind all the others.
        const int at = std::clamp(d.Palette, 0, int(FPalettes.size()));
        FPalettes.insert(FPalettes.begin() + at, d.Stored);
        if (FPalettes[size_t(at)].Read.Ok) {
            FPalettes[size_t(at)].Read.Notes.clear(); // the file is gone: nothing left to keep a copy of
            // If this fails the entry is taken out again and FDeleted stays set, so Undo can be
            // tried once more.
            if (!Save(at)) {
                FPalettes.erase(FPalettes.begin() + at);
                return;
            }
        }
        ShowPalettes(at);
    } else {
        if (d.Palette >= int(FPalettes.size()))
            return;
        auto& colors = FPalettes[size_t(d.Palette)].Read.Palette.Colors;
        // Puts the colour back where it was, or at the end if the palette has become shorter
        // since.
        const int at = std::clamp(d.Color, 0, int(colors.size()));
        colors.insert(colors.begin() + at, d.Entry);
        if (!Save(d.Palette)) {
            colors.erase(colors.begin() + at);
            return;
        }
        ShowPalettes(d.Palette);
        ShowColors(at);
        LB_Colors->setFocus();
    }
    // Reached only after a successful restore, so the same deletion cannot be brought back twice.
    FDeleted.reset();
    BB_Undo->setEnabled(false);
}

void TPaletteWindow::Generate()
{
    const int harmony = CB_Generate->currentData().toInt();
    const std::vector<TColor> generated =
        harmony < 0 ? TintsAndShades(FCurrentColor) : HarmonyColors(FCurrentColor, THarmony(harmony));
    const int p = EnsurePalette();
    if (p < 0)
        return;
    auto& colors = FPalettes[size_t(p)].Read.Palette.Colors;
    // The old size does three jobs: it cuts the new colours off if the save fails, it is the row
    // of the first new colour, and it gives the number added.
    const std::size_t before = colors.size();
    const std::string caption = CB_Generate->currentText().toStdString();
    int k = 0;
    for (TColor c : generated) {
        // Counts every generated colour, including those skipped below, so a number tells the
        // place in the generated series: if the second of three is present already, the new names
        // end in 1 and 3.
        ++k;
        // Looks at the colours added by this loop as well, so a colour generated twice goes in
        // once. Once the palette is full, the rest are left out and the count in the message shows
        // how many went in.
        const bool present =
            std::any_of(colors.begin(), colors.end(), [c](const TPaletteColor& e) { return e.Color == c; });
        if (!present && colors.size() < PaletteMaxColors)
            colors.push_back({c, caption + " " + std::to_string(k)});
    }
    if (!Save(p)) {
        colors.resize(before);
        return;
    }
    ShowPalettes(p);
    // Selects the first new colour; if none was added, the clamp in ShowColors makes it the last
    // one.
    ShowColors(int(before));
    ShowMessage(QStringLiteral("Added %1.").arg(Colours(colors.size() - before)));
}

void TPaletteWindow::Import()
{
    const QString filter = QStringLiteral("Palettes (*.gpl *.ase *.css);;All files (*)");
    // FFileChooser, when set, stands in for the dialog; its first argument is false for opening
    // and true for saving. An empty result means nothing was chosen.
    const QString file = FFileChooser
                             ? FFileChooser(false, filter)
                             : QFileDialog::getOpenFileName(this, QStringLiteral("Import palette"), {}, filter);
    if (file.isEmpty())
        return;
    TPaletteRead read = ReadPaletteFile(file.toStdString());
    if (!read.Ok) {
        ShowMessage(QStringLiteral("Nothing was imported: %1").arg(Qs(read.Error)));
        return;
    }
    TStoredPalette stored;
    // The file may carry a name that is already in the list, so it is numbered if necessary.
    // FileName stays empty, and SavePalette makes a new file in the palettes folder; the imported
    // one is not written to.
    read.Palette.Name = UniqueName(Qs(read.Palette.Name)).toStdString();
    // Kept aside for the message at the end, as the palette's own notes are cleared before the
    // save.
    const std::vector<std::string> notes = read.Notes;
    read.Notes.clear(); // the imported file is not ours: no copy of it is kept
    stored.Read = std::move(read);
    FPalettes.push_back(std::move(stored));
    if (!Save(int(FPalettes.size()) - 1)) {
        FPalettes.pop_back();
        return;
    }
    ShowPalettes(int(FPalettes.size()) - 1);
    QStringList text;
    for (const std::string& n : notes)
        text << Qs(n);
    ShowMessage(QStringLiteral("Imported %1.").arg(Colours(FPalettes.back().Read.Palette.Colors.size())) +
                (text.isEmpty() ? QString() : QStringLiteral(" Skipped: ") + text.join(QStringLiteral("; "))));
}

// Writes a copy in the chosen format; the stored palette and its own file stay as they are, and
// the data comes from memory.
void TPaletteWindow::Export()
{
    const int p = CurrentPalette();
    if (p < 0 || !FPalettes[size_t(p)].Read.Ok)
        return;
    TPaletteExport format;
    const QString name = CB_ExportFormat->currentData().toString();
    if (!PaletteExportFromName(name.toStdString(), format))
        return;
    // For the text notations the format's name is not a file suffix, so they use "txt".
    const QString suffix = format.Format == TPaletteFormat::Notation ? QStringLiteral("txt") : name;
    const QString filter = QStringLiteral("%1 (*.%2)").arg(CB_ExportFormat->currentText(), suffix);
    QString file =
        FFileChooser ? FFileChooser(true, filter)
                     : QFileDialog::getSaveFileName(this, QStringLiteral("Export palette"),
                                                    Qs(FPalettes[size_t(p)].Read.Palette.Name) + u'.' + suffix, filter);
    if (file.isEmpty())
        return;
    try {
        // The text is made before the call, so if WritePalette throws, the target has not been
        // touched. A file that exists is replaced whole and keeps its permissions.
        WriteFileAtomically(file.toStdString(), WritePalette(FPalettes[size_t(p)].Read.Palette, format));
        ShowMessage(QStringLiteral("Exported to %1.").arg(file));
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("The palette could not be exported: %1").arg(QString::fromUtf8(e.what())));
    }
}

// Installed on the two lists only, so a watched object that is not LB_Palettes is LB_Colors.
// Returning true ends the event there; otherwise the list would also act on the key.
bool TPaletteWindow::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        // Keys on the numeric pad carry KeypadModifier, which would make the exact comparisons
        // below fail for its arrows and Delete.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (Watched == LB_Colors && mods == Qt::AltModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            MoveColor(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
        if (mods == Qt::NoModifier && key->key() == Qt::Key_Delete) {
            if (Watched == LB_Palettes)
                DeletePalette();
            else
                DeleteColor();
            return true;
        }
        // F2 starts renaming in the field that belongs to the list; the change is made when Enter
        // is pressed there.
        if (mods == Qt::NoModifier && key->key() == Qt::Key_F2) {
            QLineEdit* edit = Watched == LB_Palettes ? Edit_PaletteName : Edit_ColorName;
            edit->setFocus();
            edit->selectAll();
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
