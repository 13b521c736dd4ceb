// Small platform services shared by the main window and the screen picker.
#pragma once

#include <functional>

#include <QFont>
#include <QImage>
#include <QString>

class QWidget;

// Copies the whole virtual desktop into Bitmap: afterwards its size is the desktop's size in
// device pixels and its pixel (x, y) is the screen pixel (x + desktop left, y + desktop top).
void CaptureDesktop(QImage& Bitmap);

// Asks every top-level window on the desktop to repaint, waiting at most 1000 ms.
void BroadcastPaint();

// Switches the window manager's show/hide animations of one window off or back on.
void SetTransitionsDisabled(QWidget* Window, bool Disabled);

// Opens a document, folder or link with the desktop's opener. Returns true when it was
// accepted; otherwise shows the warning box and returns false.
bool ShellOpen(const QString& Path);

// A modal warning box with the given text and one OK button.
void MessageDlgWarning(const QString& Text);

// Tests replace the warning box with their own handler (an empty function restores the box).
void SetMessageDlgHandler(std::function<void(const QString&)> Handler);

// The program's user-interface font: Tahoma where installed, otherwise the closest sans face with
// similar metrics (Liberation Sans, then DejaVu Sans), at the given height in pixels.
QFont TintoraFont(int PixelHeight, bool Bold = false);
