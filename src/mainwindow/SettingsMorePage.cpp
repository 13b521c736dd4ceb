// The second settings dialog (see SettingsMorePage.h): the lens controls bound to their settings
// and the template editor bound to the templates' file.
#include "mainwindow/SettingsMorePage.h"

#include <stdexcept>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QShowEvent>
#include <QVBoxLayout>

#include "color/ColorFormats.h"
#include "mainwindow/ClipboardTemplate.h"
#include "notations/TemplateEditor.h"
#include "notations/TemplateStore.h"
#include "screen/LensOptions.h"
#include "settings/Settings.h"
#include "util/MyFunctions.h"

namespace {
// The readout lines' captions in the order of their bits.
QStringList ReadoutCaptions()
{
    QStringList captions{QStringLiteral("RGB"), QStringLiteral("HLS"), QStringLiteral("HSV"), QStringLiteral("CMYK"),
                         QObject::tr("The clipboard format")};
    for (const TNotationInfo& n : Notations)
        captions << QString::fromUtf8(n.Caption);
    return captions;
}

// The index of Value in Items, or of Fallback when it is not there.
template <std::size_t N> int IndexOf(const int (&Items)[N], int Value, int Fallback)
{
    for (std::size_t i = 0; i < N; ++i)
        if (Items[i] == Value)
            return static_cast<int>(i);
    return IndexOf(Items, Fallback, Items[0]);
}
} // namespace

TFormSettingsMore::TFormSettingsMore(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormSettingsMore"));
    setWindowTitle(tr("More Settings"));

    auto* lens = new QGroupBox(tr("Screen picker lens"), this);
    lens->setObjectName(QStringLiteral("GB_Lens"));
    auto* form = new QFormLayout(lens);

    CB_LensZoom = new QComboBox(lens);
    CB_LensZoom->setObjectName(QStringLiteral("CB_LensZoom"));
    for (int zoom : LensZooms)
        CB_LensZoom->addItem(QStringLiteral("%1\u00D7").arg(zoom), zoom);
    CB_LensZoom->setAccessibleName(tr("Zoom"));
    auto* zoomLabel = new QLabel(tr("&Zoom:"), lens);
    zoomLabel->setBuddy(CB_LensZoom);
    form->addRow(zoomLabel, CB_LensZoom);

    CB_LensGrid = new QCheckBox(tr("Pixel &grid"), lens);
    CB_LensGrid->setObjectName(QStringLiteral("CB_LensGrid"));
    CB_LensGrid->setAccessibleName(tr("Pixel grid"));
    form->addRow(CB_LensGrid);

    CB_LensSize = new QComboBox(lens);
    CB_LensSize->setObjectName(QStringLiteral("CB_LensSize"));
    for (int size : LensSizes)
        CB_LensSize->addItem(QString::number(size), size);
    CB_LensSize->setAccessibleName(tr("Lens size"));
    auto* sizeLabel = new QLabel(tr("Lens &size:"), lens);
    sizeLabel->setBuddy(CB_LensSize);
    form->addRow(sizeLabel, CB_LensSize);

    List_LensReadout = new QListWidget(lens);
    List_LensReadout->setObjectName(QStringLiteral("List_LensReadout"));
    List_LensReadout->setAccessibleName(tr("Readout lines"));
    for (const QString& caption : ReadoutCaptions()) {
        auto* item = new QListWidgetItem(caption, List_LensReadout);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    auto* readoutLabel = new QLabel(tr("&Readout lines:"), lens);
    readoutLabel->setBuddy(List_LensReadout);
    form->addRow(readoutLabel, List_LensReadout);

    auto* templatesBox = new QGroupBox(tr("Templates"), this);
    templatesBox->setObjectName(QStringLiteral("GB_Templates"));
    auto* templatesLayout = new QVBoxLayout(templatesBox);
    Templates = new TTemplateEditor(templatesBox);
    Templates->setObjectName(QStringLiteral("TemplateEditor"));
    templatesLayout->addWidget(Templates);
    auto* clipboardRow = new QFormLayout;
    CB_ClipboardTemplate = new QComboBox(templatesBox);
    CB_ClipboardTemplate->setObjectName(QStringLiteral("CB_ClipboardTemplate"));
    CB_ClipboardTemplate->setAccessibleName(tr("Template to copy into clipboard"));
    auto* clipboardLabel = new QLabel(tr("&Copy into clipboard as:"), templatesBox);
    clipboardLabel->setBuddy(CB_ClipboardTemplate);
    clipboardRow->addRow(clipboardLabel, CB_ClipboardTemplate);
    templatesLayout->addLayout(clipboardRow);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lens);
    layout->addWidget(templatesBox);

    connect(CB_LensZoom, &QComboBox::currentIndexChanged, this, [this] { StoreLens(); });
    connect(CB_LensSize, &QComboBox::currentIndexChanged, this, [this] { StoreLens(); });
    connect(CB_LensGrid, &QCheckBox::toggled, this, [this] { StoreLens(); });
    connect(List_LensReadout, &QListWidget::itemChanged, this, &TFormSettingsMore::ReadoutItemChanged);
    connect(Templates, &TTemplateEditor::TemplatesChanged, this, &TFormSettingsMore::SaveTemplateList);
    connect(CB_ClipboardTemplate, &QComboBox::currentIndexChanged, this, [this] { StoreClipboardTemplate(); });
}

void TFormSettingsMore::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (Event->spontaneous())
        return;
    CenterOnWindow(this, parentWidget());
    LoadFromSettings();
    CB_LensZoom->setFocus(Qt::OtherFocusReason);
}

void TFormSettingsMore::LoadFromSettings()
{
    FLoading = true;
    CB_LensZoom->setCurrentIndex(IndexOf(LensZooms, LensZoom, LensDefaultZoom));
    CB_LensSize->setCurrentIndex(IndexOf(LensSizes, LensSize, LensDefaultSize));
    CB_LensGrid->setChecked(LensGrid);
    std::uint32_t lines = static_cast<std::uint32_t>(LensReadout) & ReadoutAllLines;
    if (lines == 0)
        lines = ReadoutDefaultLines;
    for (int i = 0; i < List_LensReadout->count(); ++i)
        List_LensReadout->item(i)->setCheckState((lines >> i) & 1u ? Qt::Checked : Qt::Unchecked);
    std::vector<TNamedTemplate> templates;
    LoadTemplates(templates);
    SetUserTemplates(templates);
    Templates->SetTemplates(templates);
    Templates->SetPreviewColor(SelectedColor);
    FillClipboardTemplates();
    FLoading = false;
}

void TFormSettingsMore::StoreLens()
{
    if (FLoading)
        return;
    LensZoom = CB_LensZoom->currentData().toInt();
    LensSize = CB_LensSize->currentData().toInt();
    LensGrid = CB_LensGrid->isChecked();
    std::uint32_t lines = 0;
    for (int i = 0; i < List_LensReadout->count(); ++i)
        if (List_LensReadout->item(i)->checkState() == Qt::Checked)
            lines |= 1u << i;
    LensReadout = static_cast<std::int32_t>(lines);
}

// At least one line stays: unticking the last one ticks it again.
void TFormSettingsMore::ReadoutItemChanged(QListWidgetItem* Item)
{
    if (FLoading)
        return;
    if (Item->checkState() != Qt::Checked) {
        bool any = false;
        for (int i = 0; i < List_LensReadout->count(); ++i)
            any = any || List_LensReadout->item(i)->checkState() == Qt::Checked;
        if (!any) {
            Item->setCheckState(Qt::Checked);
            return;
        }
    }
    StoreLens();
}

void TFormSettingsMore::SaveTemplateList()
{
    // The copy follows the editor's list at once, saved or not, as the dialog shows it.
    SetUserTemplates(Templates->Templates());
    const bool loading = FLoading;
    FLoading = true;
    FillClipboardTemplates();
    FLoading = loading;
    // A chosen template that was deleted or renamed is chosen no more.
    if (CB_ClipboardTemplate->currentIndex() == 0)
        StoreClipboardTemplate();
    try {
        SaveTemplates(Templates->Templates());
    } catch (const std::runtime_error& e) {
        MessageDlgWarning(QString::fromUtf8(e.what()));
    }
}

void TFormSettingsMore::FillClipboardTemplates()
{
    CB_ClipboardTemplate->clear();
    CB_ClipboardTemplate->addItem(tr("The format chosen on the first page"), QString());
    int current = 0;
    for (const TNamedTemplate& t : Templates->Templates()) {
        const QString name = QString::fromStdString(t.Name);
        CB_ClipboardTemplate->addItem(name, name);
        if (current == 0 && IsChosenTemplate(t.Name, ClipboardTemplate))
            current = CB_ClipboardTemplate->count() - 1;
    }
    CB_ClipboardTemplate->setCurrentIndex(current);
}

void TFormSettingsMore::StoreClipboardTemplate()
{
    if (FLoading)
        return;
    ClipboardTemplate = CB_ClipboardTemplate->currentData().toString().toStdString();
}
