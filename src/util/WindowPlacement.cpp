// Placing dialogs: centred on the window they belong to.
#include "util/MyFunctions.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CenterOnWindow(QWidget* Window, const QWidget* Owner)
{
    // The frame as it is known now: exact where no window manager adds one, and the window's own
    // rectangle until a window manager has reported its frame. Qt's default placement of a
    // dialog instead subtracts a guessed frame of its own.
    QRect area;
    if (Owner)
        area = Owner->window()->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (!area.isValid())
        return;
    const QSize frame = Window->frameGeometry().size();
    Window->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}
