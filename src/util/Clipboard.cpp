// The clipboard service (see Clipboard.h): the ownership-and-equal-text rule and the serving loop.
#include "util/Clipboard.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

bool CopyToClipboard(const QString& Text)
{
    // The same text can be copied twice in one input event (a selection of the main window copies
    // on its outer and its nested pass). The second write would replace the clipboard's content
    // within that event: mutter ignores a selection whose input serial is not newer than the one
    // it holds, while Qt destroys the first one as it sets the second, and the clipboard ends up
    // empty. The text that this program already offers is therefore left as it is.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsClipboard() && clipboard->text(QClipboard::Clipboard) == Text)
        return false;
    clipboard->setText(Text, QClipboard::Clipboard);
    return true;
}

QString ClipboardText() { return QGuiApplication::clipboard()->text(QClipboard::Clipboard); }

bool HasSelection() { return QGuiApplication::clipboard()->supportsSelection(); }

QString SelectionText() { return QGuiApplication::clipboard()->text(QClipboard::Selection); }

void ServeClipboard(int MaxMs)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    QEventLoop loop;
    QObject::connect(clipboard, &QClipboard::changed, &loop, [&](QClipboard::Mode Mode) {
        if (Mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            loop.quit();
    });
    QTimer::singleShot(MaxMs, &loop, &QEventLoop::quit);
    loop.exec();
}
