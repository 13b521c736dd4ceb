// The program's entry: the application object, the four windows in their fixed order, the
// message loop.
#include <QApplication>

#include "BuildConfig.h"
#include "app/AboutForm.h"
#include "app/MainForm.h"
#include "app/SessionEnd.h"
#include "app/SettingsForm.h"
#include "screen/MyCursors.h"
#include "screen/ScreenForm.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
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
