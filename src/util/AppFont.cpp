#include "util/MyFunctions.h"

#include <QFontDatabase>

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
