// The settings dialog: the clipboard format and whether the HTML code carries "#". Every click
// stores into the settings at once; there is no OK or Cancel. Enter, Escape and the close box
// end it alike. Beside the fixed controls, a small "More…" button opens the second settings
// dialog (SettingsMorePage.h): the lens and the user's templates.
#pragma once

#include <array>

#include <QDialog>

#include "color/ColorFormats.h"

class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QRadioButton;
class QToolButton;
class TFormSettingsMore;

class TFormSettings : public QDialog {
    Q_OBJECT
public:
    explicit TFormSettings(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TFormatButton {
        QRadioButton* Button;
        TColorFormat Code;
    };

    QGroupBox* GB_ColorFormat;
    QRadioButton* RB_ColorFormat_HTML;
    QRadioButton* RB_ColorFormat_HTML_Hash;
    QRadioButton* RB_ColorFormat_Hex_Dollar;
    QRadioButton* RB_ColorFormat_Hex_ZeroX;
    QRadioButton* RB_ColorFormat_RGB_Comma;
    QRadioButton* RB_ColorFormat_HSV_Comma;
    QRadioButton* RB_ColorFormat_HLS_Comma;
    QRadioButton* RB_ColorFormat_CMYK_Comma;
    QRadioButton* RB_ColorFormat_RGB_Bracket;
    QRadioButton* RB_ColorFormat_RGBA_Bracket;
    QCheckBox* CB_WebColorWithHash;
    // Outside the fixed layout, in the free corner left of the check box.
    QToolButton* BB_More;

    // The radio buttons in the order in which StoreToSettings looks for the checked one.
    std::array<TFormatButton, 10> FFormatButtons{};
    // True while LoadFromSettings sets the controls: their click handlers then store nothing.
    bool FLoading = false;
    // The second dialog, made on first use.
    TFormSettingsMore* FMore = nullptr;

    void FormShow();
    bool FormKeyPress(QKeyEvent* event);
    void RB_ColorFormat_Click();
    void CB_WebColorWithHashClick();
    void LoadFromSettings();
    void StoreToSettings();
    void BB_MoreClick();
};

extern TFormSettings* FormSettings;
