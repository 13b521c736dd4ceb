#include "notations/TemplateEditor.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "color/ColorFormats.h"
#include "color/ColorTemplate.h"

TTemplateEditor::TTemplateEditor(QWidget* Parent) : QWidget(Parent)
{
    List_Templates = new QListWidget(this);
    List_Templates->setObjectName(QStringLiteral("List_Templates"));
    List_Templates->setAccessibleName(tr("Templates"));
    Edit_Name = new QLineEdit(this);
    Edit_Name->setObjectName(QStringLiteral("Edit_Name"));
    Edit_Name->setMaxLength(static_cast<int>(TemplateNameLimit));
    Edit_Template = new QLineEdit(this);
    Edit_Template->setObjectName(QStringLiteral("Edit_Template"));
    Edit_Template->setMaxLength(static_cast<int>(TemplateTextLimit));
    Label_Preview = new QLabel(this);
    Label_Preview->setObjectName(QStringLiteral("Label_Preview"));
    Label_Preview->setTextFormat(Qt::PlainText);
    Label_Preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    BB_Add = new QPushButton(tr("&Add"), this);
    BB_Add->setObjectName(QStringLiteral("BB_Add"));
    BB_Change = new QPushButton(tr("C&hange"), this);
    BB_Change->setObjectName(QStringLiteral("BB_Change"));
    BB_Delete = new QPushButton(tr("&Delete"), this);
    BB_Delete->setObjectName(QStringLiteral("BB_Delete"));
    for (QPushButton* b : {BB_Add, BB_Change, BB_Delete})
        b->setAutoDefault(false);

    auto* form = new QFormLayout;
    auto* nameLabel = new QLabel(tr("&Name:"), this);
    nameLabel->setBuddy(Edit_Name);
    auto* templateLabel = new QLabel(tr("&Template:"), this);
    templateLabel->setBuddy(Edit_Template);
    form->addRow(nameLabel, Edit_Name);
    form->addRow(templateLabel, Edit_Template);
    form->addRow(tr("Preview:"), Label_Preview);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BB_Add);
    buttons->addWidget(BB_Change);
    buttons->addWidget(BB_Delete);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(List_Templates);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setTabOrder(List_Templates, Edit_Name);
    setTabOrder(Edit_Name, Edit_Template);
    setTabOrder(Edit_Template, BB_Add);
    setTabOrder(BB_Add, BB_Change);
    setTabOrder(BB_Change, BB_Delete);

    connect(List_Templates, &QListWidget::currentRowChanged, this, &TTemplateEditor::List_Templates_CurrentRowChanged);
    connect(Edit_Name, &QLineEdit::textChanged, this, &TTemplateEditor::UpdatePreview);
    connect(Edit_Template, &QLineEdit::textChanged, this, &TTemplateEditor::UpdatePreview);
    connect(BB_Add, &QPushButton::clicked, this, &TTemplateEditor::BB_AddClick);
    connect(BB_Change, &QPushButton::clicked, this, &TTemplateEditor::BB_ChangeClick);
    connect(BB_Delete, &QPushButton::clicked, this, &TTemplateEditor::BB_DeleteClick);
    List_Templates->installEventFilter(this);
    UpdatePreview();
}

void TTemplateEditor::SetTemplates(const std::vector<TNamedTemplate>& Templates)
{
    FTemplates = Templates;
    FillList(FTemplates.empty() ? -1 : 0);
}

void TTemplateEditor::SetPreviewColor(TColor Color)
{
    FPreviewColor = Color & 0xFFFFFF;
    UpdatePreview();
}

void TTemplateEditor::FillList(int Select)
{
    {
        const QSignalBlocker block(List_Templates);
        List_Templates->clear();
        for (const TNamedTemplate& t : FTemplates)
            List_Templates->addItem(QString::fromStdString(t.Name) + QStringLiteral("  \u2014  ") +
                                    QString::fromStdString(t.Text));
        List_Templates->setCurrentRow(Select);
    }
    List_Templates_CurrentRowChanged(Select);
}

void TTemplateEditor::List_Templates_CurrentRowChanged(int Row)
{
    if (Row >= 0 && Row < static_cast<int>(FTemplates.size())) {
        Edit_Name->setText(QString::fromStdString(FTemplates[static_cast<std::size_t>(Row)].Name));
        Edit_Template->setText(QString::fromStdString(FTemplates[static_cast<std::size_t>(Row)].Text));
    }
    UpdatePreview();
}

std::vector<TNamedTemplate> TTemplateEditor::OthersThan(int Row) const
{
    std::vector<TNamedTemplate> others;
    for (int i = 0; i < static_cast<int>(FTemplates.size()); ++i)
        if (i != Row)
            others.push_back(FTemplates[static_cast<std::size_t>(i)]);
    return others;
}

void TTemplateEditor::UpdatePreview()
{
    const std::string name = Edit_Name->text().toStdString();
    const std::string text = Edit_Template->text().toStdString();
    const int row = List_Templates->currentRow();
    TColorTemplate parsed;
    std::string error;
    QString preview;
    if (text.empty())
        preview = QString();
    else if (ParseColorTemplate(text, parsed, error))
        preview =
            QString::fromStdString(FormatColorTemplate(parsed, FPreviewColor, SelectedFieldTexts(FPreviewColor, true)));
    else
        preview = QString::fromStdString(error);
    Label_Preview->setText(preview);
    Label_Preview->setAccessibleName(tr("Preview"));
    Label_Preview->setAccessibleDescription(preview);

    const bool full = FTemplates.size() < TemplateListCapacity;
    BB_Add->setEnabled(full && TemplateEntryProblem(name, text, FTemplates).empty());
    const bool selected = row >= 0 && row < static_cast<int>(FTemplates.size());
    BB_Change->setEnabled(selected && TemplateEntryProblem(name, text, OthersThan(row)).empty() &&
                          !(FTemplates[static_cast<std::size_t>(row)] == TNamedTemplate{name, text}));
    BB_Delete->setEnabled(selected);
}

void TTemplateEditor::BB_AddClick()
{
    const TNamedTemplate t{Edit_Name->text().toStdString(), Edit_Template->text().toStdString()};
    if (FTemplates.size() >= TemplateListCapacity || !TemplateEntryProblem(t.Name, t.Text, FTemplates).empty())
        return;
    FTemplates.push_back(t);
    FillList(static_cast<int>(FTemplates.size()) - 1);
    emit TemplatesChanged();
}

void TTemplateEditor::BB_ChangeClick()
{
    const int row = List_Templates->currentRow();
    const TNamedTemplate t{Edit_Name->text().toStdString(), Edit_Template->text().toStdString()};
    if (row < 0 || row >= static_cast<int>(FTemplates.size()) ||
        !TemplateEntryProblem(t.Name, t.Text, OthersThan(row)).empty())
        return;
    FTemplates[static_cast<std::size_t>(row)] = t;
    FillList(row);
    emit TemplatesChanged();
}

void TTemplateEditor::BB_DeleteClick()
{
    const int row = List_Templates->currentRow();
    if (row < 0 || row >= static_cast<int>(FTemplates.size()))
        return;
    FTemplates.erase(FTemplates.begin() + row);
    FillList(std::min(row, static_cast<int>(FTemplates.size()) - 1));
    if (FTemplates.empty()) {
        Edit_Name->clear();
        Edit_Template->clear();
    }
    emit TemplatesChanged();
}

bool TTemplateEditor::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == List_Templates && Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Delete && BB_Delete->isEnabled()) {
        BB_DeleteClick();
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}
