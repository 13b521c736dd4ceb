// Small helpers shared by the main window and the screen picker: dialog placement, the
// desktop's opener, the warning box, the user-interface font and resource images. The window
// system's own services live in platform/.
#pragma once

#include <functional>
#include <thread>

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QString>

class QWidget;

// Centres the top-level Window on Owner's window (frame on frame), or on the primary screen's
// available area when Owner is null. Dialogs call it each time they are shown.
void CenterOnWindow(QWidget* Window, const QWidget* Owner);

// Opens a document, folder or link with the desktop's opener, without waiting for it. Returns
// true when the opener was started; otherwise (a missing local document, no opener) shows the
// warning box and returns false. An opener that fails later brings the warning box from the
// event loop when it ends.
bool ShellOpen(const QString& Path);

// A modal warning box with the given text and one OK button.
void MessageDlgWarning(const QString& Text);

// Tests replace the warning box with their own handler (an empty function restores the box).
void SetMessageDlgHandler(std::function<void(const QString&)> Handler);

// The program's user-interface font: Tahoma where installed, otherwise the closest sans face with
// similar metrics (Liberation Sans, then DejaVu Sans), at the given height in pixels.
QFont TintoraFont(int PixelHeight, bool Bold = false);

// Loads the font configuration on a thread of its own from construction until Finish (or the
// destructor), so that it overlaps with the connection to the window system. Start it after any
// fork and before the application object; finish it before the first text is laid out.
class TFontConfigWarmUp {
public:
    TFontConfigWarmUp();
    ~TFontConfigWarmUp();
    TFontConfigWarmUp(const TFontConfigWarmUp&) = delete;
    TFontConfigWarmUp& operator=(const TFontConfigWarmUp&) = delete;
    void Finish();

private:
    std::thread FThread;
};

// One of the program's images by name ("icons/pick", "cursors/BLENDEDCROSSHAIR"). They are
// compiled in as ready pixels (the build decodes the PNG files under resources/), so reading one
// costs nothing at start-up: no file, no decoder, no image-format plugin. An unknown name gives a
// null image.
QImage LoadResourceImage(const QString& Name);

// An icon from one of the program's images and, where present, its double-size "@2x" sibling;
// an unknown name gives an empty icon.
QIcon LoadResourceIcon(const QString& Name);
