// tintora_blocks X Y W H [RRGGBB]: shows a borderless window over the screen rectangle
// (X, Y, W, H), in device pixels, and prints "ready" once it is on the screen. It runs until
// killed.
//
// Without a colour the window shows a pattern from which every pixel's screen position can be
// read back: the pixel at screen point (x, y) has red = x mod 256, green = y mod 256 and
// blue = (x div 256) * 16 + (y div 256) (for x and y below 4096). With RRGGBB it is one solid
// colour.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace {
class TBlocks : public QWidget {
public:
    TBlocks(const QRect& R, const QImage& Picture) : FPicture(Picture)
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(R);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(QPoint(0, 0), FPicture);
    }

private:
    QImage FPicture;
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: %s X Y W H [RRGGBB]\n", argv[0]);
        return 2;
    }
    // The pattern is laid out in device pixels: no scaling for this program.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    QApplication app(argc, argv);
    const QRect r(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    if (r.isEmpty() || r.width() > 4096 || r.height() > 4096)
        return 2;

    QImage picture(r.size(), QImage::Format_RGB32);
    if (argc == 6) {
        picture.fill(QColor::fromRgb(QRgb(std::strtoul(argv[5], nullptr, 16))));
    } else {
        for (int y = 0; y < r.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < r.width(); ++x) {
                const int sx = r.x() + x, sy = r.y() + y;
                line[x] = qRgb(sx & 0xFF, sy & 0xFF, ((sx >> 8) & 0xF) * 16 + ((sy >> 8) & 0xF));
            }
        }
    }

    TBlocks window(r, picture);
    window.show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (window.windowHandle() && window.windowHandle()->isExposed()) {
            poll.stop();
            // One more round of the event loop so that the first paint has gone out.
            QTimer::singleShot(50, [] {
                std::printf("ready\n");
                std::fflush(stdout);
            });
        }
    });
    poll.start(10);
    return QApplication::exec();
}
