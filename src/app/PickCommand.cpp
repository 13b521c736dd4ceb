// "tintora --pick" and the other command-line options.
//
// The clipboard on X11 is not a store: the program that last set it hands the text to whoever
// asks, for as long as it runs. A command that exited right after printing would take the picked
// colour off the clipboard with it. So with --clipboard the command splits in two before the
// window system is opened: a child process shows the picker, sets the clipboard and reports the
// outcome through a pipe; the original process prints that outcome and exits at once with its
// status, so that scripts and shortcuts go on. The child then lets go of the terminal and keeps
// serving the clipboard until another program takes the clipboard over (the next copy anywhere)
// or ClipboardServeMs pass; as it ends, Qt hands the text to a clipboard manager where the desktop
// runs one. The same holds on Wayland, where a data offer also dies with its program.
#include "app/PickCommand.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/AboutForm.h"
#include "app/PickColorManaged.h"
#include "app/RecentColors.h"
#include "app/Settings.h"
#include "platform/Desktop.h"
#include "util/MyCursors.h"
#include "screen/ScreenForm.h"
#include "util/MyFunctions.h"

namespace {

// How long the clipboard is served after a pick at most: 10 minutes.
constexpr int ClipboardServeMs = 10 * 60 * 1000;

// The toolkit's own options, written with one dash, which the application object takes out of the
// arguments when it is made: those that take the next argument as their value, those that also
// take "=value", then the flags.
constexpr const char* ToolkitValueOptions[] = {"platform",
                                               "platformpluginpath",
                                               "platformtheme",
                                               "plugin",
                                               "qwindowgeometry",
                                               "geometry",
                                               "qwindowtitle",
                                               "title",
                                               "qwindowicon",
                                               "icon",
                                               "session",
                                               "style",
                                               "stylesheet",
                                               "display",
                                               "name",
                                               "visual"};
constexpr const char* ToolkitEqualsOptions[] = {"style", "stylesheet", "qmljsdebugger"};
constexpr const char* ToolkitFlagOptions[] = {"reverse", "widgetcount", "testability", "nograb", "dograb", "sync"};

// How many arguments from Arguments[At] on are one toolkit option: 0 for none, -1 for a toolkit
// option that lacks its value.
int ToolkitOptionLength(const QStringList& Arguments, qsizetype At)
{
    const QString& a = Arguments[At];
    if (a.size() < 2 || a[0] != u'-' || a[1] == u'-')
        return 0;
    const QString name = a.mid(1).section(u'=', 0, 0);
    if (a.contains(u'=')) {
        for (const char* option : ToolkitEqualsOptions) {
            if (name == QLatin1String(option))
                return 1;
        }
        return 0;
    }
    for (const char* option : ToolkitValueOptions) {
        if (name == QLatin1String(option))
            return At + 1 < Arguments.size() ? 2 : -1;
    }
    for (const char* option : ToolkitFlagOptions) {
        if (name == QLatin1String(option))
            return 1;
    }
    return 0;
}

TCommandLine Failure(const QString& Error)
{
    TCommandLine c;
    c.Mode = TCommandLine::cmError;
    c.Error = Error;
    return c;
}

// A text on one line: line breaks and other control characters become spaces.
QString OneLine(QString Text)
{
    for (QChar& ch : Text)
        if (ch.category() == QChar::Other_Control)
            ch = u' ';
    return Text.simplified();
}

void WriteAll(int Fd, const QByteArray& Bytes)
{
    const char* p = Bytes.constData();
    qsizetype left = Bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(Fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        left -= n;
    }
}

// The outcome as the user sees it: the colour on standard output, or a failure on standard error.
void PrintOutcome(int Status, const QByteArray& Text)
{
    if (Status == 0) {
        std::fwrite(Text.constData(), 1, size_t(Text.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    } else if (Status == 2) {
        std::fprintf(stderr, "tintora: %s\n", Text.constData());
        std::fflush(stderr);
    }
}

// Where the outcome of the pick goes: printed by this process, or (in the child of a --clipboard
// pick) sent to the waiting parent as "STATUS TEXT\n".
int ReportFd = -1;

void Report(int Status, const QString& Text)
{
    const QByteArray bytes = OneLine(Text).toUtf8();
    if (ReportFd < 0) {
        PrintOutcome(Status, bytes);
        return;
    }
    WriteAll(ReportFd, QByteArray::number(Status) + ' ' + bytes + '\n');
    ::close(ReportFd);
    ReportFd = -1;
    // The parent is done with this process: let go of its terminal and its output, so that
    // nothing waits for this process any more.
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (null > 2)
            ::close(null);
    }
    ::setsid();
}

// While the application object is made, the platform's complaints are held back: when the window
// system cannot be reached, the one line of the failure names the reason instead of a screenful.
QtMessageHandler PreviousHandler = nullptr;
QList<QPair<QtMsgType, QString>> HeldMessages;
QString HeldPlatformWarning;

void PickStartHandler(QtMsgType Type, const QMessageLogContext& Context, const QString& Message)
{
    if (Type == QtFatalMsg) {
        const QString reason = HeldPlatformWarning.isEmpty() ? Message.section(u'\n', 0, 0) : HeldPlatformWarning;
        Report(2, QStringLiteral("cannot open the display: ") + reason);
        std::fflush(nullptr);
        ::_exit(2);
    }
    if (Type == QtWarningMsg && Context.category && qstrncmp(Context.category, "qt.qpa", 6) == 0)
        HeldPlatformWarning = OneLine(Message);
    HeldMessages.append({Type, Message});
}

void EndPickStart()
{
    qInstallMessageHandler(PreviousHandler);
    // The application started after all: what was held back is shown as usual.
    const QMessageLogContext context;
    for (const auto& [type, message] : std::as_const(HeldMessages)) {
        if (PreviousHandler)
            PreviousHandler(type, context, message);
        else
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
    HeldMessages.clear();
}

// Keeps the event loop running while this process owns the clipboard, ClipboardServeMs at most.
void ServeClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    QEventLoop loop;
    QObject::connect(clipboard, &QClipboard::changed, &loop, [&](QClipboard::Mode Mode) {
        if (Mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            loop.quit();
    });
    QTimer::singleShot(ClipboardServeMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// The pick itself, with the application object in place.
int RunPick(const TCommandLine& Command)
{
    QApplication::setQuitOnLastWindowClosed(false);
    LoadCustomCursors();
    // The settings (the clipboard format, the hash of the web colour) shape only the printed text:
    // they are read when the first text is made, once a colour is picked, not before the picker
    // shows. Read only: this command never writes the settings.
    bool settingsRead = false;
    const auto format = [&] {
        if (!settingsRead) {
            LoadSettingsFile();
            settingsRead = true;
        }
        return Command.HasFormat ? Command.Format : NotationOfFormat(ColorToClipboardFormat);
    };

    // A warning that the picker would show in a box (a snapshot that could not be taken, say)
    // becomes the failure's line.
    QStringList warnings;
    SetMessageDlgHandler([&](const QString& Text) { warnings << Text; });
    TPickOutcome outcome = TPickOutcome::Failed;
    TColor color = 0;
    {
        TFormScreen picker;
        FormScreen = &picker;
        QString why;
        // With --color-managed the colour is converted from the profile of the monitor it was
        // picked on, once, as soon as it is picked.
        bool managed = false;
        TColor managedColor = 0;
        const auto manage = [&](TColor Picked) {
            if (Command.Space != TCommandLine::psColorManaged)
                return Picked;
            if (managed)
                return managedColor;
            managed = true;
            const QPoint at = picker.PickPos() - picker.DesktopRect().topLeft();
            QString profileWarning;
            const TManagedPick m = ConvertPickFromDisplayProfile(picker.Snapshot(), at.x(), at.y(), picker.SampleSize(),
                                                                 Picked, picker.PickPos(), profileWarning);
            if (!profileWarning.isEmpty())
                std::fprintf(stderr, "tintora: %s\n", OneLine(profileWarning).toLocal8Bit().constData());
            if (m.Outside)
                std::fprintf(stderr, "tintora: outside sRGB (clipped), from %s\n",
                             OneLine(m.ProfileName).toLocal8Bit().constData());
            std::fflush(stderr);
            managedColor = m.Color;
            return managedColor;
        };
        // The clipboard is set while the picker still has the keyboard: some compositors let
        // only the focused program set it.
        const auto copy = [&](TColor Picked) {
            if (Command.Clipboard)
                QGuiApplication::clipboard()->setText(PickedColorText(manage(Picked), format()), QClipboard::Clipboard);
        };
        outcome = PickFromScreen(picker, color, why, {}, copy);
        if (outcome == TPickOutcome::Picked)
            color = manage(color);
        if (!why.isEmpty())
            warnings.prepend(why);
        FormScreen = nullptr;
    }
    SetMessageDlgHandler({});

    if (outcome == TPickOutcome::Failed) {
        Report(2, warnings.isEmpty() ? QStringLiteral("could not take a snapshot of the screen") : warnings.first());
        return 2;
    }
    for (const QString& w : std::as_const(warnings))
        std::fprintf(stderr, "tintora: %s\n", OneLine(w).toLocal8Bit().constData());
    if (outcome != TPickOutcome::Picked) {
        Report(1, QString());
        return 1;
    }
    // The picked colour joins the recent colours (their own file; the settings stay unwritten).
    TRecentColors().Add(color);
    const QString text = PickedColorText(color, format());
    if (Command.Clipboard && QGuiApplication::clipboard()->text(QClipboard::Clipboard) != text)
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard); // the desktop's own picker
    Report(0, text);
    if (Command.Clipboard)
        ServeClipboard();
    return 0;
}

// Makes the application object and picks, the platform's start-up failures reported in one line.
int RunPickWithNewApp(const TCommandLine& Command, int& Argc, char** Argv)
{
    PreviousHandler = qInstallMessageHandler(PickStartHandler);
    // The screen is read meanwhile the application starts: the picture is the screen as it was
    // when the command was given, and the picker shows that much sooner.
    StartEarlyDesktopCapture();
    // The font configuration (for the picker's readout) loads meanwhile the application object
    // connects to the display.
    TFontConfigWarmUp fonts;
    PreferRasterOnly();
    QApplication app(Argc, Argv);
    SettleRasterOnly();
    QApplication::setApplicationName(QStringLiteral("Tintora"));
    EndPickStart();
    fonts.Finish();
    const int status = RunPick(Command);
    if (!Command.Clipboard) {
        // The outcome is printed and the recent colours are saved: nothing of the toolkit's
        // teardown is needed any more. In a process this short its threads (the window system's
        // event readers, the session bus) may still be busy while their objects are destroyed,
        // which now and then printed the toolkit's mutex warnings on the command's standard
        // error. The command ends here instead. (With --clipboard the teardown hands the text
        // to a clipboard manager, so it stays.)
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

// --pick --clipboard: the child picks and serves the clipboard, this process waits for the outcome.
int RunPickDetached(const TCommandLine& Command, int& Argc, char** Argv)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return RunPickWithNewApp(Command, Argc, Argv); // serves in the foreground instead
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return RunPickWithNewApp(Command, Argc, Argv);
    }
    if (pid == 0) {
        // The child outlives the command: it keeps no descriptor of the caller's open but the
        // three standard ones (let go of once the outcome is sent) and holds no folder in use.
        ReportFd = fds[1];
        if (ReportFd > 3)
            ::close_range(3, unsigned(ReportFd) - 1, 0);
        ::close_range(unsigned(ReportFd) + 1, ~0U, 0);
        (void)!::chdir("/");
        std::signal(SIGPIPE, SIG_IGN);
        std::signal(SIGHUP, SIG_IGN);
        const int status = RunPickWithNewApp(Command, Argc, Argv);
        if (ReportFd >= 0) // nothing reported (cannot happen, but the parent must not wait forever)
            Report(2, QStringLiteral("the picker ended without a result"));
        return status;
    }

    ::close(fds[1]);
    QByteArray data;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data.append(buffer, n);
    }
    ::close(fds[0]);
    const qsizetype space = data.indexOf(' ');
    if (space <= 0 || !data.endsWith('\n')) {
        ::waitpid(pid, nullptr, 0);
        PrintOutcome(2, "the picker ended without a result");
        return 2;
    }
    bool ok = false;
    const int status = data.left(space).toInt(&ok);
    if (!ok || status < 0 || status > 2) {
        PrintOutcome(2, "the picker ended without a result");
        return 2;
    }
    PrintOutcome(status, data.mid(space + 1).chopped(1));
    return status;
}

} // namespace

bool ColorFormatFromName(const QString& Name, TNotation& Format)
{
    // Names are ASCII; anything else is no name.
    for (QChar ch : Name)
        if (ch.unicode() > 0x7F)
            return false;
    return NotationFromName(Name.toLatin1().toStdString(), Format);
}

TCommandLine ParseCommandLine(const QStringList& Arguments)
{
    TCommandLine c;
    bool pick = false, help = false, version = false;
    for (qsizetype i = 0; i < Arguments.size(); ++i) {
        const QString& a = Arguments[i];
        if (a == QLatin1String("--pick")) {
            pick = true;
        } else if (a == QLatin1String("--clipboard")) {
            c.Clipboard = true;
        } else if (a == QLatin1String("--color-managed") || a == QLatin1String("--device")) {
            const auto space = a == QLatin1String("--device") ? TCommandLine::psDevice : TCommandLine::psColorManaged;
            if (c.Space != TCommandLine::psSetting && c.Space != space)
                return Failure(QStringLiteral("--color-managed and --device exclude each other"));
            c.Space = space;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            help = true;
        } else if (a == QLatin1String("--version") || a == QLatin1String("-V") || a == QLatin1String("-v")) {
            version = true;
        } else if (const int taken = ToolkitOptionLength(Arguments, i); taken > 0) {
            i += taken - 1; // the toolkit's, read by the application object
        } else if (taken < 0) {
            return Failure(QStringLiteral("%1 needs a value").arg(a));
        } else if (a == QLatin1String("--format") || a.startsWith(QLatin1String("--format="))) {
            QString name;
            if (a == QLatin1String("--format")) {
                if (i + 1 >= Arguments.size())
                    return Failure(QStringLiteral("--format needs a format name"));
                name = Arguments[++i];
            } else {
                name = a.mid(9);
            }
            if (!ColorFormatFromName(name, c.Format))
                return Failure(QStringLiteral("unknown format '%1'").arg(name));
            c.HasFormat = true;
        } else if (a.startsWith(u'-')) {
            return Failure(QStringLiteral("unknown option '%1'").arg(a));
        } else {
            return Failure(QStringLiteral("unexpected argument '%1'").arg(a));
        }
    }
    if (help)
        c.Mode = TCommandLine::cmHelp;
    else if (version)
        c.Mode = TCommandLine::cmVersion;
    else if (pick)
        c.Mode = TCommandLine::cmPick;
    else if (c.Space != TCommandLine::psSetting)
        return Failure(QStringLiteral("--color-managed and --device go with --pick"));
    else if (c.HasFormat || c.Clipboard)
        return Failure(QStringLiteral("--format and --clipboard go with --pick"));
    return c;
}

QString PickedColorText(TColor Color, TNotation Format)
{
    // A screen pick runs the selection hub twice: from the colour, then, nested through the
    // spectrum, from the colour converted to HSV and back. The fields hold the second pass.
    const TColorFieldTexts fields = SelectedFieldTexts(Color, WebColorWithHash);
    return QString::fromStdString(NotationText(Format, Color, fields));
}

QString PickedColorText(TColor Color, TColorFormat Format) { return PickedColorText(Color, NotationOfFormat(Format)); }

QString CommandLineUsage()
{
    return QStringLiteral("Usage: tintora                      open the main window\n"
                          "       tintora --pick [--format NAME] [--clipboard] [--color-managed | --device]\n"
                          "       tintora --help | --version\n"
                          "\n"
                          "  --pick           pick one colour from the screen and print it. Exit status 0 after a\n"
                          "                   pick, 1 when cancelled (Escape or a right click), 2 on a failure.\n"
                          "  --format NAME    the printed format (default: the clipboard format chosen under\n"
                          "                   Settings), for orange #FF8000:\n"
                          "                     html        FF8000\n"
                          "                     html-hash   #FF8000\n"
                          "                     hex-dollar  $0080FF   the packed value: blue first\n"
                          "                     hex-0x      0x0080FF  the packed value: blue first\n"
                          "                     css-rgb     rgb(255,128,0)\n"
                          "                     css-rgba    rgba(255,128,0,1)\n"
                          "                     rgb         255,128,0\n"
                          "                     hsv         30,100,100\n"
                          "                     hls         30,50,100\n"
                          "                     cmyk        0,50,100,0\n"
                          "                     hex         #ff8000\n"
                          "                     css-hsl     hsl(30 100% 50%)\n"
                          "                     oklch       oklch(73.19% 0.1858 52.98)\n"
                          "  --clipboard      also put the colour on the clipboard\n"
                          "  --color-managed  convert the colour from the monitor's ICC profile to sRGB (X11: the\n"
                          "                   _ICC_PROFILE properties); a colour outside sRGB is clipped and\n"
                          "                   \"outside sRGB\" goes to standard error\n"
                          "  --device         the device values as read from the screen (the default)\n"
                          "  --help, -h       show this text\n"
                          "  --version, -V    show the version (also -v)\n"
                          "\n"
                          "In the picker: click or Enter picks, the arrow keys move by one pixel (ten with Ctrl),\n"
                          "the mouse wheel or the keys 1, 3, 5 and 9 average 1x1, 3x3, 5x5 or 9x9 pixels.\n");
}

int RunCommand(const TCommandLine& Command, int& Argc, char** Argv, bool AppExists)
{
    switch (Command.Mode) {
    case TCommandLine::cmHelp:
        std::fputs(CommandLineUsage().toLocal8Bit().constData(), stdout);
        return 0;
    case TCommandLine::cmVersion:
        std::printf("%s\n", AboutVersionLine().toLocal8Bit().constData());
        return 0;
    case TCommandLine::cmPick:
        if (AppExists)
            return RunPick(Command);
        return Command.Clipboard ? RunPickDetached(Command, Argc, Argv) : RunPickWithNewApp(Command, Argc, Argv);
    case TCommandLine::cmError:
    case TCommandLine::cmWindow:
        break;
    }
    std::fprintf(stderr, "tintora: %s\n%s", OneLine(Command.Error).toLocal8Bit().constData(),
                 CommandLineUsage().toLocal8Bit().constData());
    return 2;
}
