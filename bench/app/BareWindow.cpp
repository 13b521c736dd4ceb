// The baselines of the start-up benchmark: a Qt program that shows one empty window of the main
// window's size and runs its event loop; with --picker, what any screen picker has to do before
// its picker shows: read the whole screen (the toolkit's own way) and show that picture in a
// borderless window above all others that covers the screen.
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstring>

namespace {
class TShotWindow : public QWidget {
public:
    explicit TShotWindow(QPixmap Shot)
        : QWidget(nullptr,
                  Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint),
          FShot(std::move(Shot))
    {
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, FShot); }

private:
    QPixmap FShot;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--picker") == 0) {
        QScreen* screen = QGuiApplication::primaryScreen();
        TShotWindow picker(screen->grabWindow(0));
        picker.setGeometry(screen->geometry());
        picker.show();
        return QApplication::exec();
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setFixedSize(577, 393);
    window.show();
    return QApplication::exec();
}
