// The settings beyond the first page of the settings dialog, in a dialog of their own opened from
// its "More…" button: the screen picker's lens (zoom, pixel grid, size, readout lines) and the
// user's named templates. Like the first page every change is stored at once (no OK, no Cancel);
// the lens values go to their settings (written to the INI only while they differ from their
// defaults), the templates to their file beside the settings at every add, change or delete. A
// template can be chosen as the automatic copy's format (the setting ClipboardTemplate, empty for
// the format chosen on the first page).
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QListWidget;
class QListWidgetItem;
class TTemplateEditor;

class TFormSettingsMore : public QDialog {
    Q_OBJECT
public:
    explicit TFormSettingsMore(QWidget* Parent = nullptr);

    QComboBox* CB_LensZoom;
    QCheckBox* CB_LensGrid;
    QComboBox* CB_LensSize;
    QListWidget* List_LensReadout;
    TTemplateEditor* Templates;
    QComboBox* CB_ClipboardTemplate;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void LoadFromSettings();
    void StoreLens();
    void ReadoutItemChanged(QListWidgetItem* Item);
    void SaveTemplateList();
    // The choice of clipboard template: "none" and the template names, showing ClipboardTemplate.
    void FillClipboardTemplates();
    void StoreClipboardTemplate();

    // True while LoadFromSettings sets the controls: their handlers then store nothing.
    bool FLoading = false;
};
