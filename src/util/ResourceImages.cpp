/*
 * Finds images compiled into the program by exact, case-sensitive name and builds icons from them,
 * joining the normal image with a double-size one, named with "@2x", where there is one.
 */
#include "util/EmbeddedImages.h"
#include "util/MyFunctions.h"

#include <QPixmap>

QImage LoadResourceImage(const QString& Name)
{
    for (std::size_t i = 0; i < EmbeddedImageCount; ++i) {
        const TEmbeddedImage& image = EmbeddedImages[i];
        if (Name == QLatin1String(image.Name)) {
            // The pixels stay where they are: the image only reads them.
            return QImage(reinterpret_cast<const uchar*>(image.Pixels), image.Width, image.Height,
                          qsizetype(image.Width) * 4, QImage::Format_ARGB32_Premultiplied);
        }
    }
    return QImage();
}

QIcon LoadResourceIcon(const QString& Name)
{
    QIcon Icon;
    const QImage Normal = LoadResourceImage(Name);
    if (Normal.isNull())
        return Icon;
    Icon.addPixmap(QPixmap::fromImage(Normal));
    QImage Large = LoadResourceImage(Name + QStringLiteral("@2x"));
    if (!Large.isNull()) {
        // Two image pixels then count as one logical pixel: a 32 x 32 image serves as the 16 x 16
        // icon on dense screens.
        Large.setDevicePixelRatio(2.0);
        Icon.addPixmap(QPixmap::fromImage(Large));
    }
    return Icon;
}
