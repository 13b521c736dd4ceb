// The About box: product name, version, build date, author, support links and translation credit.
// Created once at start-up and hidden, not destroyed, when closed.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QWidget;

// The version line that a right click on the header copies: "Tintora 1.2 (2015-01-17)".
QString AboutVersionLine();

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);

    QWidget* Panel_Header = nullptr;
    QWidget* Bevel = nullptr;
    QLabel* Image = nullptr;
    QLabel* Label_Title = nullptr;
    QLabel* Label_Version = nullptr;
    QLabel* Label_Date = nullptr;
    QLabel* Label_Author2 = nullptr;
    QLabel* Label_Author = nullptr;
    QLabel* Label_Email2 = nullptr;
    QLabel* Label_Email = nullptr;
    QLabel* Label_Website2 = nullptr;
    QLabel* Label_Website = nullptr;
    QLabel* Label_Translator2 = nullptr;
    QLabel* Label_Translator = nullptr;

protected:
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    bool FPicturesLoaded = false;
    void FormCreate();
    void UpdateLinkColors();
    void FormKeyPress(QKeyEvent* Event);
    void LabelLinkMouseEnter(QLabel* Sender);
    void LabelLinkMouseLeave(QLabel* Sender);
    void Label_EmailClick();
    void Label_WebsiteClick();
    void Panel_HeaderMouseUp(Qt::MouseButton Button);
};

extern TFormAbout* FormAbout;
