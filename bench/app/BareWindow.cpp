// The baseline of the start-up benchmark: a Qt program that shows one empty window of the main
// window's size and runs its event loop.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setFixedSize(577, 393);
    window.show();
    return QApplication::exec();
}
