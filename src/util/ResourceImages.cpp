#include "util/MyFunctions.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>

QImage LoadResourcePng(const QString& Path)
{
    // Only what exists is read: a reader given a missing file complains on standard error.
    if (!QFile::exists(Path))
        return QImage();
    QImageReader Reader(Path, "png");
    Reader.setAutoDetectImageFormat(false);
    return Reader.read();
}

QIcon LoadResourceIcon(const QString& Path)
{
    QIcon Icon;
    const QImage Normal = LoadResourcePng(Path);
    if (Normal.isNull())
        return Icon;
    Icon.addPixmap(QPixmap::fromImage(Normal));
    QString Double = Path;
    const qsizetype Dot = Double.lastIndexOf(QLatin1Char('.'));
    Double.insert(Dot < 0 ? Double.size() : Dot, QStringLiteral("@2x"));
    QImage Large = LoadResourcePng(Double);
    if (!Large.isNull()) {
        Large.setDevicePixelRatio(2.0);
        Icon.addPixmap(QPixmap::fromImage(Large));
    }
    return Icon;
}
