// The one way the program reaches the clipboard: every copy (the main window's automatic copy,
// the swatch menu, the About box, the pick command) goes through CopyToClipboard, and every paste
// reads through ClipboardText or SelectionText. The rule about equal text lives in
// CopyToClipboard; see there.
#pragma once

#include <QString>

// Puts Text on the clipboard, unless this program already offers exactly Text there, in which
// case the clipboard is left as it is. Returns whether it wrote.
bool CopyToClipboard(const QString& Text);

// The clipboard's text (empty when it holds none).
QString ClipboardText();

// Whether the window system has a primary selection (X11 has, most Wayland desktops not), and
// its text.
bool HasSelection();
QString SelectionText();

// Keeps the event loop running while this program owns the clipboard, MaxMs at most: a program
// that exits takes its clipboard text with it.
void ServeClipboard(int MaxMs);
