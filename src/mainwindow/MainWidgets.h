// The main window's widget kit: the edit of a notation field (TMainEdit), the command button
// (TMainButton), the panel that is a swatch, the swatches' container or a spectrum's host
// (TMainPanel), and what assistive technology reads of a swatch. The widgets know nothing of
// colours beyond the one a panel shows; the window wires them to its selection model.
#pragma once

#include <functional>

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "color/ColorModel.h"

// An edit of the main window. Besides QLineEdit's own behaviour it offers:
// - NumbersOnly: typed characters other than the digits 0..9 are refused (pasting is not
//   filtered, and text set by the program is never filtered);
// - MaxLength: limits what the user types or pastes, never text set by the program (so a
//   stepped value such as "1000" is shown whole). A key typed at the limit is refused; pasted
//   text (Ctrl+V, Shift+Insert, the context menu, the middle button) is cut to its first line
//   and then to the room that MaxLength leaves, as a single-line edit of the platform does;
// - three hooks: OnExit when the focus moves to another control of the window, OnKeyDown with
//   the key code before the edit sees the key (setting it to 0 swallows the key), OnKeyPress
//   with the typed character (13 for Enter, 27 for Escape; setting it to 0 swallows it).
class TMainEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMainEdit(QWidget* Parent);

    void SetNumbersOnly(bool Value) { FNumbersOnly = Value; }
    bool NumbersOnly() const { return FNumbersOnly; }
    void SetMaxLength(int Value);
    int MaxLength() const { return FMaxLength; }

    std::function<void()> OnExit;
    std::function<void(int& Key)> OnKeyDown;
    std::function<void(int& Key)> OnKeyPress;
    // The characters OnKeyPress reports for Enter and Escape.
    static constexpr int KeyEnter = 13;
    static constexpr int KeyEscape = 27;

    // Inserts text as pasted: its first line, as much of it as fits, in place of the selection.
    void PasteText(const QString& Text);

    // Sets the text as the program's own: Edited stays false until the text differs from it.
    void SetProgramText(const QString& Text);
    bool Edited() const { return text() != FProgramText; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    bool FNumbersOnly = false;
    int FMaxLength = 32767;
    QString FProgramText;
};

// A panel of the main window: a plain area in one colour, optionally framed, that reports
// mouse presses. Used for the two swatches, their container and the spectrum hosts. A panel
// that reports presses (a swatch) is a button to assistive technology, whose press action is a
// left-button press, and its accessible value is its colour ("#RRGGBB").
class TMainPanel : public QFrame {
    Q_OBJECT
public:
    explicit TMainPanel(QWidget* Parent);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    // A flat two-pixel bevel around the client area (the swatch container).
    void SetFlatBevel(bool Value);

    // The active swatch: checked to assistive technology.
    bool Active() const { return FActive; }
    void SetActive(bool Value);

    std::function<void(Qt::MouseButton Button)> OnMouseDown;
    // A request for the panel's menu (the right button, the menu key), at a global position.
    std::function<void(const QPoint& GlobalPos)> OnContextMenu;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    TColor FColor = 0xFFFFFF;
    bool FFlatBevel = false;
    bool FActive = false;
};

// A command button. Besides Space it clicks on Return and on the keypad's Enter while it has the
// focus, and it never becomes a default button: Enter typed in a field stays the field's.
class TMainButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
};

// What assistive technology reads as a swatch's description: its colour and the colour's name
// (the CSS keyword or "≈ " and the nearest name), whether it is the active swatch, then the
// contrast of the two swatches (its tool tip).
QString SwatchDescription(const TMainPanel* Panel);

// Makes every swatch (a TMainPanel that reports presses) a button with a value, a checked state
// and a press action to assistive technology; once per process.
void InstallSwatchAccessibility();
