#include "util/MyFunctions.h"

#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

namespace {
QString UiFamily()
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* name : {"Tahoma", "Liberation Sans", "DejaVu Sans"}) {
            if (installed.contains(QLatin1String(name), Qt::CaseInsensitive))
                return QString::fromLatin1(name);
        }
        return QString();
    }();
    return family;
}
} // namespace

QFont TintoraFont(int PixelHeight, bool Bold)
{
    QFont f;
    const QString family = UiFamily();
    if (!family.isEmpty())
        f.setFamily(family);
    f.setPixelSize(PixelHeight);
    f.setBold(Bold);
    return f;
}

// Reading the font configuration is the largest single step of a cold start (some tens of files
// parsed, the font caches mapped). Nothing of it needs the window system, so it runs on a thread
// of its own while the application object connects to the display; the library keeps one
// configuration per process and takes whichever load finishes first, so a font lookup that
// comes early is still right.
TFontConfigWarmUp::TFontConfigWarmUp() : FThread([] { FcInit(); }) {}

TFontConfigWarmUp::~TFontConfigWarmUp() { Finish(); }

void TFontConfigWarmUp::Finish()
{
    if (FThread.joinable())
        FThread.join();
}
