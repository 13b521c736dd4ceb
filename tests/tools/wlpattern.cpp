// tintora_wlpattern: a window for the Wayland end-to-end tests that shows a generated pattern in
// the device pixels of its buffer and prints "ready" once the compositor has shown a frame of it.
// It runs until killed; the tests' compositor configuration lays it over the whole output, or
// it asks for that itself (--fullscreen).
//
// Buffer pixel (x, y) has red = x mod 256, green = y mod 256 and
// blue = 128 * (x mod 2) + 64 * (y mod 2) + 8 * ((x div 256) mod 8) + (y div 256) mod 8:
// one-pixel stripes in blue both ways, and every pixel of a 2048 x 2048 area differs from every
// other, so a pick one device pixel off gives another colour.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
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
                    line[x] = PatternAt(x + Offset, y);
            }
            FPicture.setDevicePixelRatio(ratio);
        }
        QPainter p(this);
        p.drawImage(QPoint(0, 0), FPicture);
        ++FPaints;
    }

public:
    int FPaints = 0;
    int Offset = 0; // added to x: windows on different monitors show different colours

private:
    QImage FPicture;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TPattern window;
    // --fullscreen: over the whole output, where no compositor configuration places it.
    // --screen N: on the Nth screen of the application (with --fullscreen).
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--screen"));
    if (at > 0 && at + 1 < args.size()) {
        const auto screens = QGuiApplication::screens();
        const int n = args[at + 1].toInt();
        if (n >= 0 && n < screens.size()) {
            window.setScreen(screens[n]);
            window.move(screens[n]->geometry().topLeft());
        }
    }
    // --offset N: the pattern as if the window began N device pixels further right.
    const qsizetype offset = args.indexOf(QStringLiteral("--offset"));
    if (offset > 0 && offset + 1 < args.size())
        window.Offset = args[offset + 1].toInt();
    if (args.contains(QStringLiteral("--fullscreen")))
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
