// The program's entry: the application object, the four windows in their fixed order, the
// message loop. Command-line options (--pick, --help, --version) run instead of the windows.
#include <QApplication>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "BuildConfig.h"
#include "about/AboutForm.h"
#include "mainwindow/MainForm.h"
#include "app/SessionEnd.h"
#include "app/PickCommand.h"
#include "mainwindow/SettingsForm.h"
#include "util/MyCursors.h"
#include "util/MyFunctions.h"
#include "screen/ScreenForm.h"
#include "platform/PlatformServices.h"
#include "style/DesktopStyle.h"
#include "language/Language.h"

namespace {
// Runs Create once the main window has painted its first frame (right after that paint, from the
// event loop), or at once when a key or button press comes before it: the windows that
// the first frame does not show are made then, so they never hold the first frame back and are
// always there when a command of the main window asks for them. A window that is never painted
// (mapped on a workspace that is not shown, say) gets them after LatestMs all the same, so that
// a command given through assistive technology finds them too.
class TAfterFirstFrame : public QObject {
public:
    static constexpr int LatestMs = 1000;
    explicit TAfterFirstFrame(std::function<void()> Create) : FCreate(std::move(Create))
    {
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(LatestMs, this, &TAfterFirstFrame::Run);
    }
    void Run()
    {
        if (!FCreate)
            return;
        QCoreApplication::instance()->removeEventFilter(this);
        const std::function<void()> create = std::move(FCreate);
        FCreate = nullptr;
        create();
    }
    bool eventFilter(QObject*, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::Paint:
            if (!FScheduled) {
                FScheduled = true;
                QTimer::singleShot(0, this, &TAfterFirstFrame::Run);
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            Run();
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> FCreate;
    bool FScheduled = false;
};
} // namespace

int main(int argc, char** argv)
{
    // In a Wayland session the native platform (only there can the picker cover every monitor
    // and read the screen through the desktop); X11 where it is not available. A platform that
    // the user chose (QT_QPA_PLATFORM) stays.
    const QByteArray platform =
        ChooseQtPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    // A program built with one window-system back end says so plainly where the session offers
    // only the other (one line, status 2), before Qt would fail to connect.
    const QString noBackEnd =
        NoBackEndText(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"), BuiltBackEnds());
    // Options of the program's own come first, so that --help, --version, a mistyped option and a
    // --pick that cannot reach the window system need no display. The toolkit's options
    // (-platform, -display, ...) are passed over here and taken by the application object.
    if (argc > 1) {
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        const TCommandLine command = ParseCommandLine(arguments);
        if (command.Mode != TCommandLine::cmWindow && (command.Mode != TCommandLine::cmPick || noBackEnd.isEmpty()))
            return RunCommand(command, argc, argv, false);
    }
    if (!noBackEnd.isEmpty()) {
        std::fprintf(stderr, "tintora: %s\n", qPrintable(noBackEnd));
        return 2;
    }
    // The font configuration loads meanwhile the application object connects to the display.
    TFontConfigWarmUp fonts;
    QApplication app(argc, argv);
    // The user's language; nothing is looked up for English or C.
    InstallTranslations();
    // The screen pick's services for this platform, chosen once.
    PlatformServices();
    // The desktop's dark style, where its portal says so; asked without waiting for the answer.
    FollowDesktopStyle();
    QApplication::setApplicationName(QStringLiteral("Tintora"));
    // The desktop entry's name: launchers and Wayland compositors match windows to it.
    QGuiApplication::setDesktopFileName(QStringLiteral(TINTORA_APP_ID));
    LoadCustomCursors();

    fonts.Finish();
    // Creating the main window reads the settings and selects the stored colour.
    FormMain = new TFormMain;
    // The picker, the About box and the settings dialog follow, in this order, right after the
    // main window's first frame.
    TAfterFirstFrame others([] {
        FormScreen = new TFormScreen;
        FormAbout = new TFormAbout(FormMain);
        FormSettings = new TFormSettings(FormMain);
    });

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
