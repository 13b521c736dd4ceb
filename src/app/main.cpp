// The program's entry: the application object, the four windows in their fixed order, the
// message loop. Command-line options (--pick, --help, --version) run instead of the windows.
#include <QApplication>
#include <QStringList>

#include "BuildConfig.h"
#include "app/AboutForm.h"
#include "app/MainForm.h"
#include "app/SessionEnd.h"
#include "app/PickCommand.h"
#include "app/SettingsForm.h"
#include "util/MyCursors.h"
#include "screen/ScreenForm.h"
#include "platform/PlatformServices.h"

int main(int argc, char** argv)
{
    // In a Wayland session the native platform (only there can the picker cover every monitor
    // and read the screen through the desktop); X11 where it is not available. A platform that
    // the user chose (QT_QPA_PLATFORM) stays.
    const QByteArray platform =
        ChooseQtPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    // Options of the program's own come first, so that --help, --version, a mistyped option and a
    // --pick that cannot reach the window system need no display. The toolkit's options
    // (-platform, -display, ...) are passed over here and taken by the application object.
    if (argc > 1) {
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        const TCommandLine command = ParseCommandLine(arguments);
        if (command.Mode != TCommandLine::cmWindow)
            return RunCommand(command, argc, argv, false);
    }
    QApplication app(argc, argv);
    // The screen pick's services for this platform, chosen once.
    PlatformServices();
    QApplication::setApplicationName(QStringLiteral("Tintora"));
    // The desktop entry's name: launchers and Wayland compositors match windows to it.
    QGuiApplication::setDesktopFileName(QStringLiteral(TINTORA_APP_ID));
    LoadCustomCursors();

    // Creating the main window reads the settings and selects the stored colour.
    FormMain = new TFormMain;
    FormScreen = new TFormScreen;
    FormAbout = new TFormAbout(FormMain);
    FormSettings = new TFormSettings(FormMain);

    CloseOnSessionEnd(FormMain);
    FormMain->show();
    const int result = QApplication::exec();

    delete FormScreen;
    FormScreen = nullptr;
    delete FormMain; // also the About box and the settings dialog, its children
    FormAbout = nullptr;
    FormSettings = nullptr;
    return result;
}
