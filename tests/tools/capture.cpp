// tintora_capture [--early] pattern X Y W H | pixel X Y | uniform: takes one desktop snapshot with
// the program's own CaptureDesktop and checks it. With --early the screen is read before the
// application object exists, as the pick command reads it (StartEarlyDesktopCapture).
//   pattern: the screen rectangle (X, Y, W, H) must hold the coordinate pattern that
//            tintora_blocks shows, pixel for pixel; prints "ok WxH" (the snapshot's size).
//   pixel:   prints the colour of screen point (X, Y) as RRGGBB.
//   uniform: the whole snapshot must be one colour; prints "uniform RRGGBB", or the first row
//            where another colour begins and fails.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/Desktop.h"

int main(int argc, char** argv)
{
    const bool early = argc > 1 && QByteArray(argv[1]) == "--early";
    if (early) {
        for (int i = 1; i < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
    }
    const bool pattern = argc == 6 && QByteArray(argv[1]) == "pattern";
    const bool pixel = argc == 4 && QByteArray(argv[1]) == "pixel";
    const bool uniform = argc == 2 && QByteArray(argv[1]) == "uniform";
    if (!pattern && !pixel && !uniform) {
        std::fprintf(stderr, "usage: %s [--early] pattern X Y W H | pixel X Y | uniform\n", argv[0]);
        return 2;
    }
    if (early)
        StartEarlyDesktopCapture();
    QApplication app(argc, argv);
    const QRect desktop = GetDesktopDeviceRect();
    QImage shot;
    CaptureDesktop(shot);
    if (shot.size() != desktop.size()) {
        std::fprintf(stderr, "snapshot is %dx%d, desktop %dx%d\n", shot.width(), shot.height(), desktop.width(),
                     desktop.height());
        return 1;
    }
    if (uniform) {
        const QRgb first = shot.pixel(0, 0);
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if (shot.pixel(x, y) != first) {
                    std::printf("row %d shows %06X, row 0 %06X\n", y, shot.pixel(x, y) & 0xFFFFFF, first & 0xFFFFFF);
                    return 1;
                }
            }
        }
        std::printf("uniform %06X\n", first & 0xFFFFFF);
        return 0;
    }
    if (pixel) {
        const QPoint p(std::atoi(argv[2]) - desktop.left(), std::atoi(argv[3]) - desktop.top());
        if (!shot.rect().contains(p))
            return 1;
        std::printf("%06X\n", shot.pixel(p) & 0xFFFFFF);
        return 0;
    }
    const QRect r(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    long bad = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb expected = qRgb(x & 0xFF, y & 0xFF, ((x >> 8) & 0xF) * 16 + ((y >> 8) & 0xF));
            const QRgb got = shot.pixel(x - desktop.left(), y - desktop.top());
            if (got != expected) {
                if (bad < 5)
                    std::fprintf(stderr, "(%d,%d): %08X, expected %08X\n", x, y, got, expected);
                ++bad;
            }
        }
    }
    if (bad) {
        std::fprintf(stderr, "%ld pixels differ\n", bad);
        return 1;
    }
    std::printf("ok %dx%d\n", shot.width(), shot.height());
    return 0;
}
