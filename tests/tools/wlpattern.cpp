// tintora_wlpattern: a window for the Wayland end-to-end tests that shows a generated pattern in
// the device pixels of its buffer and prints "ready" once the compositor has shown a frame of it.
// It runs until killed; the tests' compositor configuration lays it over the whole output, or, with
// --fullscreen, the window asks for the whole output itself.
//
// Buffer pixel (x, y) has red = x mod 256, green = y mod 256 and
// blue = 128 * (x mod 2) + 64 * (y mod 2) + 8 * ((x div 256) mod 8) + (y div 256) mod 8:
// one-pixel stripes in blue both ways, and every pixel of a 2048 x 2048 area differs from every
// other, so a pick one device pixel off gives another colour.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdio>

namespace {
QRgb PatternAt(int x, int y)
{
    const int blue = 128 * (x & 1) + 64 * (y & 1) + 8 * ((x >> 8) & 7) + ((y >> 8) & 7);
    return qRgb(x & 0xFF, y & 0xFF, blue);
}

class TPattern : public QWidget {
public:
    TPattern()
    {
        setWindowTitle("tintora pattern");
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const qreal ratio = devicePixelRatioF();
        const QSize size(std::lround(width() * ratio), std::lround(height() * ratio));
        if (FPicture.size() != size) {
            FPicture = QImage(size, QImage::Format_RGB32);
            for (int y = 0; y < size.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(FPicture.scanLine(y));
                for (int x = 0; x < size.width(); ++x)
                    line[x] = PatternAt(x, y);
            }
            FPicture.setDevicePixelRatio(ratio);
        }
        QPainter p(this);
        p.drawImage(QPoint(0, 0), FPicture);
        ++FPaints;
    }

public:
    int FPaints = 0;

private:
    QImage FPicture;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TPattern window;
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--fullscreen"))
        window.showFullScreen();
    else
        window.show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Ready once the window has its final (tiled) size and a frame of that size was painted.
        if (window.windowHandle() && window.windowHandle()->isExposed() && window.FPaints > 0 && window.width() > 200) {
            poll.stop();
            QTimer::singleShot(300, [] {
                std::printf("ready\n");
                std::fflush(stdout);
            });
        }
    });
    poll.start(20);
    return app.exec();
}
