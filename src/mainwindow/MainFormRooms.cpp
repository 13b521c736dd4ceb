// The main window's wiring to the rooms that sit outside its layout: the palettes window, the
// contrast window, the user's named templates and the settings beyond the settings dialog.
// Rules: nothing here changes the window's layout, tab order or texts; each room is made on first
// use (never at start, so that the start stays as it is), reached from the swatch menu (and the
// windows by a window-wide shortcut), and every colour that comes back from a room goes through
// the selection hub as a recent colour does.
#include "mainwindow/MainForm.h"

#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "color/ColorTemplate.h"
#include "contrast/ContrastPanel.h"
#include "mainwindow/SettingsMorePage.h"
#include "notations/TemplateStore.h"
#include "palette/PaletteStore.h"
#include "palette/PaletteWindow.h"
#include "settings/Settings.h"
#include "util/Clipboard.h"

namespace {

QString Utf8(const std::string& Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

// Runs Action once, after the first paint of the watched window, then removes itself.
class TFirstFrameWatch : public QObject {
public:
    TFirstFrameWatch(QWidget* Window, std::function<void()> Action) : QObject(Window), FAction(std::move(Action))
    {
        Window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint) {
            Watched->removeEventFilter(this);
            // After the paint has reached the screen, not inside it.
            QTimer::singleShot(0, parent(), FAction);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> FAction;
};

} // namespace

TPaletteWindow* TFormMain::PaletteWindow() const { return FPaletteWindow; }
QWidget* TFormMain::ContrastWindow() const { return FContrastWindow; }
TContrastPanel* TFormMain::ContrastPanel() const { return FContrastPanel; }

void TFormMain::CreateRoomShortcuts()
{
    auto* palettes = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), this);
    palettes->setObjectName(QStringLiteral("SC_Palettes"));
    palettes->setContext(Qt::WindowShortcut);
    connect(palettes, &QShortcut::activated, this, [this] { ShowPaletteWindow(); });
    auto* contrast = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
    contrast->setObjectName(QStringLiteral("SC_Contrast"));
    contrast->setContext(Qt::WindowShortcut);
    connect(contrast, &QShortcut::activated, this, [this] { ShowContrastWindow(); });
}

void TFormMain::ReopenRoomsAfterFirstFrame()
{
    if (ContrastPanelOpen)
        new TFirstFrameWatch(this, [this] { ShowContrastWindow(); });
}

TPaletteWindow* TFormMain::ShowPaletteWindow()
{
    if (!FPaletteWindow) {
        FPaletteWindow = new TPaletteWindow(PaletteFolder(), this);
        FPaletteWindow->setWindowFlag(Qt::Window);
        FPaletteWindow->setObjectName(QStringLiteral("FormPalettes"));
        // A chosen colour is selected as a recent colour is.
        connect(FPaletteWindow, &TPaletteWindow::ColorChosen, this, [this](TColor c) { SelectColor(c); });
        FPaletteWindow->SetCurrentColor(SelectedColor);
    }
    FPaletteWindow->show();
    FPaletteWindow->raise();
    FPaletteWindow->activateWindow();
    return FPaletteWindow;
}

void TFormMain::AddToPalette(TColor Color)
{
    TPaletteWindow* window = ShowPaletteWindow();
    window->SetCurrentColor(Color);
    window->AddCurrentColor();
    // "Add" and "Generate" start from the selected colour again.
    window->SetCurrentColor(SelectedColor);
}

void TFormMain::TakeIntoPalette(TColor Color)
{
    // Only into a palette the user has open: a Shift+click never makes a palette or a window.
    if (!FPaletteWindow || FPaletteWindow->Palettes().empty() || FPaletteWindow->PaletteList()->currentRow() < 0)
        return;
    FPaletteWindow->SetCurrentColor(Color);
    FPaletteWindow->AddCurrentColor();
    FPaletteWindow->SetCurrentColor(SelectedColor);
}

TContrastPanel* TFormMain::ShowContrastWindow()
{
    if (!FContrastWindow) {
        auto* window = new QWidget(this, Qt::Window);
        window->setObjectName(QStringLiteral("FormContrast"));
        window->setWindowTitle(QStringLiteral("Contrast"));
        auto* layout = new QVBoxLayout(window);
        FContrastPanel = new TContrastPanel(window);
        FContrastPanel->setObjectName(QStringLiteral("ContrastPanel"));
        layout->addWidget(FContrastPanel);
        FContrastWindow = window;
        connect(FContrastPanel, &TContrastPanel::SwapRequested, this, &TFormMain::ContrastSwap);
        connect(FContrastPanel, &TContrastPanel::ApplyToA, this, [this](TColor c) { ContrastApply(true, c); });
        connect(FContrastPanel, &TContrastPanel::ApplyToB, this, [this](TColor c) { ContrastApply(false, c); });
        FContrastPanel->SetColors(FSelection.SwatchA(), FSelection.SwatchB());
    }
    FContrastWindow->show();
    FContrastWindow->raise();
    FContrastWindow->activateWindow();
    return FContrastPanel;
}

void TFormMain::ContrastSwap()
{
    const TColor a = FSelection.SwatchA();
    const TColor b = FSelection.SwatchB();
    FSelection.SetSwatch(true, b);
    FSelection.SetSwatch(false, a);
    // The inactive swatch is painted here; the hub paints the active one and refreshes the rest.
    (UsingColorA ? Panel_ColorB : Panel_ColorA)->SetColor(UsingColorA ? a : b);
    SelectColor(UsingColorA ? b : a);
}

void TFormMain::ContrastApply(bool ToA, TColor Color)
{
    if (ToA == UsingColorA) {
        SelectColor(Color);
        return;
    }
    FSelection.SetSwatch(ToA, Color);
    (ToA ? Panel_ColorA : Panel_ColorB)->SetColor(Color);
    UpdateSwatchContrast();
    UpdateRooms();
}

void TFormMain::UpdateRooms()
{
    if (FPaletteWindow)
        FPaletteWindow->SetCurrentColor(SelectedColor);
    if (FContrastPanel)
        FContrastPanel->SetColors(FSelection.SwatchA(), FSelection.SwatchB());
}

void TFormMain::AddRoomMenuItems(QMenu* Menu, TMainPanel* Swatch, const TColorFieldTexts& Fields)
{
    const TColor color = Swatch->Color();
    // The user's templates follow the notations in "Copy as"; one that no longer parses is left out.
    if (auto* copyAs = Menu->findChild<QMenu*>(QStringLiteral("MI_CopyAs"))) {
        std::vector<TNamedTemplate> templates;
        if (LoadTemplates(templates) && !templates.empty()) {
            copyAs->addSeparator();
            int index = 0;
            for (const TNamedTemplate& t : templates) {
                TColorTemplate parsed;
                std::string error;
                if (!ParseColorTemplate(t.Text, parsed, error))
                    continue;
                const QString text = Utf8(FormatColorTemplate(parsed, color, Fields));
                QString label = text;
                label.replace(QLatin1Char('&'), QStringLiteral("&&"));
                QAction* item = copyAs->addAction(label + QLatin1Char('\t') + Utf8(t.Name));
                item->setObjectName(QStringLiteral("MI_CopyAs_Template_%1").arg(index++));
                item->setData(text);
                connect(item, &QAction::triggered, this, [text] { CopyToClipboard(text); });
            }
        }
    }

    Menu->addSeparator();
    QAction* palettes = Menu->addAction(QStringLiteral("Palettes\u2026"));
    palettes->setObjectName(QStringLiteral("MI_Palettes"));
    palettes->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    connect(palettes, &QAction::triggered, this, [this] { ShowPaletteWindow(); });
    QAction* add = Menu->addAction(QStringLiteral("Add to palette"));
    add->setObjectName(QStringLiteral("MI_AddToPalette"));
    connect(add, &QAction::triggered, this, [this, color] { AddToPalette(color); });
    QAction* contrast = Menu->addAction(QStringLiteral("Contrast\u2026"));
    contrast->setObjectName(QStringLiteral("MI_Contrast"));
    contrast->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    connect(contrast, &QAction::triggered, this, [this] { ShowContrastWindow(); });
    QAction* more = Menu->addAction(QStringLiteral("More Settings\u2026"));
    more->setObjectName(QStringLiteral("MI_MoreSettings"));
    connect(more, &QAction::triggered, this, [this] { ShowMoreSettings(); });
}

void TFormMain::ShowMoreSettings()
{
    auto* page = findChild<TFormSettingsMore*>(QString(), Qt::FindDirectChildrenOnly);
    if (!page)
        page = new TFormSettingsMore(this);
    page->exec();
}
