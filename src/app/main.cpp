// The program's entry: the application object, the four windows in their fixed order, the
// message loop.
#include <QApplication>

#include "app/AboutForm.h"
#include "app/MainForm.h"
#include "app/SettingsForm.h"
#include "screen/MyCursors.h"
#include "screen/ScreenForm.h"
#include "util/PlatformServices.h"

int main(int argc, char** argv)
{
    // In a Wayland session the native platform (only there can the picker cover every monitor
    // and read the screen through the desktop); X11 where it is not available. A platform that
    // the user chose (QT_QPA_PLATFORM) stays.
    const QByteArray platform =
        ChooseQtPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    QApplication app(argc, argv);
    // The screen pick's services for this platform, chosen once.
    PlatformServices();
    QApplication::setApplicationName(QStringLiteral("Tintora"));
    LoadCustomCursors();

    // Creating the main window reads the settings and selects the stored colour.
    FormMain = new TFormMain;
    FormScreen = new TFormScreen;
    FormAbout = new TFormAbout(FormMain);
    FormSettings = new TFormSettings(FormMain);

    FormMain->show();
    const int result = QApplication::exec();

    delete FormScreen;
    FormScreen = nullptr;
    delete FormMain; // also the About box and the settings dialog, its children
    FormAbout = nullptr;
    FormSettings = nullptr;
    return result;
}
