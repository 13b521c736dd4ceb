// tintora_wlsnapshot X Y [X Y ...]: takes one snapshot through the program's own snapshot service
// (the route the session offers, as a pick takes it) and prints "size W H" (the picture's device
// size), then the "R,G,B" colour of each given device pixel of the desktop, one per line. A failed
// snapshot prints its reason on standard error and exits with 1.
#include <QApplication>
#include <QColor>

#include <cstdio>

#include "platform/PlatformServices.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TDesktopShot shot;
    QString why;
    const TCaptureStatus status = PlatformServices().Snapshot->Capture(shot, why);
    if (status != TCaptureStatus::Ok || shot.Image.isNull()) {
        std::fprintf(stderr, "no snapshot: %s\n", qPrintable(why));
        return 1;
    }
    std::printf("size %d %d\n", shot.Image.width(), shot.Image.height());
    for (int i = 1; i + 1 < argc; i += 2) {
        const QPoint p = QPoint(atoi(argv[i]), atoi(argv[i + 1])) - shot.Desktop.topLeft();
        if (!shot.Image.rect().contains(p)) {
            std::printf("outside\n");
            continue;
        }
        const QRgb c = shot.Image.pixel(p);
        std::printf("%d,%d,%d\n", qRed(c), qGreen(c), qBlue(c));
    }
    return 0;
}
