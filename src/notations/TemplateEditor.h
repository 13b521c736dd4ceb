// The editor of the user's named templates: a list, a name and a template field with a live
// preview for one colour (or the template's fault, with its column), and the buttons "Add",
// "Change" and "Delete". Fully usable by keyboard: Alt+N and Alt+T reach the fields, Alt+A,
// Alt+H and Alt+D the buttons, Delete in the list deletes the selected template. The editor
// keeps the list only; whoever embeds it loads and saves it (TemplateStore.h).
#pragma once

#include <QWidget>

#include <vector>

#include "color/ColorModel.h"
#include "color/ColorTemplateList.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TTemplateEditor : public QWidget {
    Q_OBJECT
public:
    explicit TTemplateEditor(QWidget* Parent = nullptr);

    void SetTemplates(const std::vector<TNamedTemplate>& Templates);
    const std::vector<TNamedTemplate>& Templates() const { return FTemplates; }
    // The colour that the preview shows.
    void SetPreviewColor(TColor Color);

    QListWidget* List_Templates;
    QLineEdit* Edit_Name;
    QLineEdit* Edit_Template;
    QLabel* Label_Preview;
    QPushButton* BB_Add;
    QPushButton* BB_Change;
    QPushButton* BB_Delete;

signals:
    // After every add, change or delete.
    void TemplatesChanged();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FillList(int Select);
    void List_Templates_CurrentRowChanged(int Row);
    void UpdatePreview();
    void BB_AddClick();
    void BB_ChangeClick();
    void BB_DeleteClick();
    std::vector<TNamedTemplate> OthersThan(int Row) const;

    std::vector<TNamedTemplate> FTemplates;
    TColor FPreviewColor = 0x563412;
};
