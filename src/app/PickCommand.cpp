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
#include <QEventLoop>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "about/AboutForm.h"
#include "app/PickColorManaged.h"
#include "color/ColorContrastReport.h"
#include "settings/RecentColors.h"
#include "settings/Settings.h"
#include "palette/PaletteStore.h"
#include "platform/Desktop.h"
#include "util/MyCursors.h"
#include "screen/PickSession.h"
#include "screen/ScreenForm.h"
#include "util/Clipboard.h"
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
    const auto textOf = [&](TColor Picked) {
        return Command.HasTemplate ? PickedColorText(Picked, Command.Template) : PickedColorText(Picked, format());
    };

    // A warning that the picker would show in a box (a snapshot that could not be taken, say)
    // becomes the failure's line.
    QStringList warnings;
    SetMessageDlgHandler([&](const QString& Text) { warnings << Text; });
    TPickOutcome outcome = TPickOutcome::Failed;
    TColor color = 0;
    std::vector<TColor> taken; // Shift+click, Shift+Enter: the pick goes on
    {
        TFormScreen picker;
        FormScreen = &picker;
        picker.SetOnTake([&](TColor Taken) { taken.push_back(Taken); });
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
                CopyToClipboard(textOf(manage(Picked)));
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
    // The colours taken on the way, one line each in order, and into the recent colours. Escape
    // after taking some ends keeping them: the last one taken is then the pick's own line.
    if (outcome == TPickOutcome::Canceled && !taken.empty()) {
        color = taken.back();
        taken.pop_back();
        outcome = TPickOutcome::Picked;
    }
    for (const TColor c : taken) {
        TRecentColors().Add(c);
        if (!Command.Palette.isEmpty()) {
            std::string error;
            if (AddColorToPalette(PaletteFolder(), Command.Palette.toStdString(), c, error) == TPaletteAdd::Failed) {
                Report(2, QStringLiteral("picked %1, but %2").arg(textOf(c), QString::fromStdString(error)));
                return 2;
            }
        }
        PrintOutcome(0, textOf(c).toUtf8());
    }
    if (outcome != TPickOutcome::Picked) {
        Report(1, QString());
        return 1;
    }
    // The picked colour joins the recent colours (their own file; the settings stay unwritten).
    TRecentColors().Add(color);
    const QString text = textOf(color);
    if (!Command.Palette.isEmpty()) {
        std::string error;
        const TPaletteAdd added = AddColorToPalette(PaletteFolder(), Command.Palette.toStdString(), color, error);
        if (added == TPaletteAdd::Failed) {
            Report(2, QStringLiteral("picked %1, but %2").arg(text, QString::fromStdString(error)));
            return 2;
        }
    }
    if (Command.Clipboard)
        CopyToClipboard(text); // after the desktop's own picker; a text already offered stays
    Report(0, text);
    if (Command.Clipboard)
        ServeClipboard(ClipboardServeMs);
    return 0;
}

// Makes the application object and picks, the platform's start-up failures reported in one line.
int RunPickWithNewApp(const TCommandLine& Command, int& Argc, char** Argv)
{
    PreviousHandler = qInstallMessageHandler(PickStartHandler);
    // The environment is written before the first thread starts and again only after the font
    // thread has ended; the early read connects before its thread starts.
    PreferRasterOnly();
    // The screen is read meanwhile the application starts: the picture is the screen as it was
    // when the command was given, and the picker shows that much sooner.
    StartEarlyDesktopCapture();
    // The font configuration (for the picker's readout) loads meanwhile the application object
    // connects to the display.
    TFontConfigWarmUp fonts;
    QApplication app(Argc, Argv);
    fonts.Finish();
    SettleRasterOnly();
    QApplication::setApplicationName(QStringLiteral("Tintora"));
    EndPickStart();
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

// --export-palette: the stored palette in its format on standard output.
int ExportPalette(const TCommandLine& Command)
{
    const std::string name = Command.ExportPalette.toStdString();
    const std::string folder = PaletteFolder();
    TStoredPalette stored;
    if (!FindPalette(folder, name, stored)) {
        std::fprintf(stderr, "tintora: no palette named '%s' in %s\n",
                     OneLine(Command.ExportPalette).toLocal8Bit().constData(),
                     folder.empty() ? "the palettes folder (neither XDG_DATA_HOME nor HOME is set)" : folder.c_str());
        return 2;
    }
    if (!stored.Read.Ok) {
        std::fprintf(stderr, "tintora: cannot read palette '%s': %s\n", name.c_str(), stored.Read.Error.c_str());
        return 2;
    }
    for (const std::string& note : stored.Read.Notes)
        std::fprintf(stderr, "tintora: %s: %s\n", stored.FileName.c_str(), note.c_str());
    const std::string bytes = WritePalette(stored.Read.Palette, Command.ExportFormat);
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tintora: cannot write the palette to standard output: %s\n", std::strerror(errno));
        return 2;
    }
    return 0;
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
    bool pick = false, help = false, version = false, contrast = false, hasTo = false;
    QString formatName;
    for (qsizetype i = 0; i < Arguments.size(); ++i) {
        const QString& a = Arguments[i];
        if (a == QLatin1String("--pick")) {
            pick = true;
        } else if (a == QLatin1String("--contrast")) {
            if (contrast)
                return Failure(QStringLiteral("--contrast is given twice"));
            if (i + 2 >= Arguments.size())
                return Failure(QStringLiteral("--contrast needs two colours"));
            contrast = true;
            TColor* const colors[] = {&c.Foreground, &c.Background};
            for (TColor* color : colors) {
                const QString text = Arguments[++i];
                if (!TryParseColorArgument(text.toStdString(), *color))
                    return Failure(QStringLiteral("'%1' is not a colour (#RRGGBB, RRGGBB, R,G,B, rgb(R,G,B), "
                                                  "$BBGGRR or 0xBBGGRR)")
                                       .arg(text));
            }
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
            formatName = name;
            c.HasFormat = true;
        } else if (a == QLatin1String("--template") || a.startsWith(QLatin1String("--template="))) {
            QString text;
            if (a == QLatin1String("--template")) {
                if (i + 1 >= Arguments.size())
                    return Failure(QStringLiteral("--template needs a template"));
                text = Arguments[++i];
            } else {
                text = a.mid(11);
            }
            std::string error;
            if (!ParseColorTemplate(text.toStdString(), c.Template, error))
                return Failure(QStringLiteral("template: ") + QString::fromStdString(error));
            c.HasTemplate = true;
        } else if (a == QLatin1String("--palette") || a.startsWith(QLatin1String("--palette=")) ||
                   a == QLatin1String("--export-palette") || a.startsWith(QLatin1String("--export-palette=")) ||
                   a == QLatin1String("--to") || a.startsWith(QLatin1String("--to="))) {
            const QString option = a.section(u'=', 0, 0);
            QString value;
            if (!a.contains(u'=')) {
                if (i + 1 >= Arguments.size())
                    return Failure(QStringLiteral("%1 needs a value").arg(option));
                value = Arguments[++i];
            } else {
                value = a.section(u'=', 1);
            }
            if (value.isEmpty())
                return Failure(QStringLiteral("%1 needs a value").arg(option));
            if (option == QLatin1String("--palette")) {
                c.Palette = value;
            } else if (option == QLatin1String("--export-palette")) {
                c.ExportPalette = value;
            } else {
                if (!PaletteExportFromName(value.toStdString(), c.ExportFormat))
                    return Failure(QStringLiteral("unknown palette format '%1'").arg(value));
                hasTo = true;
            }
        } else if (a.startsWith(u'-')) {
            return Failure(QStringLiteral("unknown option '%1'").arg(a));
        } else {
            return Failure(QStringLiteral("unexpected argument '%1'").arg(a));
        }
    }
    // The format names of the contrast command are its own.
    if (c.HasFormat && contrast) {
        const QString name = formatName.toLower();
        if (name != QLatin1String("json") && name != QLatin1String("text"))
            return Failure(QStringLiteral("unknown format '%1' for --contrast (text or json)").arg(formatName));
        c.ContrastJson = name == QLatin1String("json");
        c.HasFormat = false;
    } else if (c.HasFormat && !ColorFormatFromName(formatName, c.Format)) {
        return Failure(QStringLiteral("unknown format '%1'").arg(formatName));
    }
    if (contrast && (pick || c.Clipboard))
        return Failure(QStringLiteral("--contrast goes with neither --pick nor --clipboard"));
    if (contrast && c.HasTemplate)
        return Failure(QStringLiteral("--template goes with --pick"));
    if (contrast && !c.Palette.isEmpty())
        return Failure(QStringLiteral("--palette goes with --pick"));
    if (help) {
        c.Mode = TCommandLine::cmHelp;
    } else if (version) {
        c.Mode = TCommandLine::cmVersion;
    } else if (!c.ExportPalette.isEmpty()) {
        if (pick || c.HasFormat || c.Clipboard || !c.Palette.isEmpty() || contrast || c.HasTemplate)
            return Failure(QStringLiteral("--export-palette goes with --to alone"));
        if (!hasTo)
            return Failure(QStringLiteral("--export-palette needs --to FORMAT"));
        c.Mode = TCommandLine::cmExportPalette;
    } else if (hasTo) {
        return Failure(QStringLiteral("--to goes with --export-palette"));
    } else if (pick) {
        c.Mode = TCommandLine::cmPick;
    } else if (c.Space != TCommandLine::psSetting) {
        return Failure(QStringLiteral("--color-managed and --device go with --pick"));
    } else if (contrast) {
        c.Mode = TCommandLine::cmContrast;
    } else if (c.HasFormat || c.Clipboard || c.HasTemplate || !c.Palette.isEmpty()) {
        return Failure(QStringLiteral("--format, --template, --clipboard and --palette go with --pick"));
    }
    if (c.HasFormat && c.HasTemplate)
        return Failure(QStringLiteral("--format and --template exclude each other"));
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

QString ContrastCommandText(const TCommandLine& Command)
{
    const std::string text = Command.ContrastJson ? ContrastReportJson(Command.Foreground, Command.Background)
                                                  : ContrastReportText(Command.Foreground, Command.Background);
    return QString::fromStdString(text);
}

QString PickedColorText(TColor Color, const TColorTemplate& Template)
{
    const TColorFieldTexts fields = SelectedFieldTexts(Color, WebColorWithHash);
    return QString::fromStdString(FormatColorTemplate(Template, Color, fields));
}

QString CommandLineUsage()
{
    return QStringLiteral("Usage: tintora                      open the main window\n"
                          "       tintora --pick [--format NAME | --template TEXT] [--clipboard] [--palette NAME]\n"
                          "                    [--color-managed | --device]\n"
                          "       tintora --contrast COLOR COLOR [--format json]\n"
                          "       tintora --export-palette NAME --to FORMAT\n"
                          "       tintora --help | --version\n"
                          "\n"
                          "  --pick           pick one colour from the screen and print it. Exit status 0 after a\n"
                          "                   pick, 1 when cancelled (Escape or a right click), 2 on a failure.\n"
                          "  --format NAME    the printed format (default: the clipboard format chosen under\n"
                          "                   Settings), for #123456 (red 18, green 52, blue 86):\n"
                          "                     html        123456\n"
                          "                     html-hash   #123456\n"
                          "                     hex-dollar  $563412   the packed value: blue first\n"
                          "                     hex-0x      0x563412  the packed value: blue first\n"
                          "                     css-rgb     rgb(18,52,86)\n"
                          "                     css-rgba    rgba(18,52,86,1)\n"
                          "                     rgb         18,52,86\n"
                          "                     hsv         210,79,34\n"
                          "                     hls         210,20,65\n"
                          "                     cmyk        79,40,0,66\n"
                          "                     hex         #123456\n"
                          "                     css-hsl     hsl(210 65% 20%)\n"
                          "                     oklch       oklch(31.92% 0.0725 251.17)\n"
                          "                     oklab       oklab(31.92% -0.0234 -0.0686)\n"
                          "                     lab         lab(20.68 -2.28 -24.59)\n"
                          "                     lch         lch(20.68 24.70 264.71)\n"
                          "                     hwb         hwb(210.00 7.06% 66.27%)\n"
                          "                     display-p3  color(display-p3 0.1066 0.2009 0.3270)\n"
                          "                     name        \u2248 marine  a CSS keyword (teal), else \u2248 and the\n"
                          "                                 nearest name of the xkcd colour survey\n"
                          "                   The CSS Color 4 forms (oklch to display-p3) print 2 decimals (4 for\n"
                          "                   oklab and oklch axes and chroma, and for display-p3), more where a\n"
                          "                   colour needs them to read back as its own bytes; a grey's hue is none.\n"
                          "  --template TEXT  print TEXT with its placeholders filled in, for example\n"
                          "                   'Color.fromRGBO(%r, %g, %b, 1)' gives Color.fromRGBO(18, 52, 86, 1):\n"
                          "                     %r %g %b      red, green, blue 0..255        %%   a %\n"
                          "                     %xr %Xr       two hex digits (also g, b, a)  %a   alpha (255)\n"
                          "                     %.3r          a fraction 0..1 with 3 decimals (0..9; also g, b, a)\n"
                          "                     %h %s %v      HSV, %H %L %S HLS, %c %m %y %k CMYK, whole numbers\n"
                          "                     %n            the name\n"
                          "                     %{lab.l}      a component as its notation prints it: oklab.l .a .b,\n"
                          "                                   oklch.l .c .h, lab.l .a .b, lch.l .c .h, hwb.h .w .b,\n"
                          "                                   p3.r .g .b; %.2{lab.l} with 2 decimals\n"
                          "                   A malformed template is refused with its column (exit status 2).\n"
                          "                   Each format above as a template: html is %Xr%Xg%Xb, oklch is\n"
                          "                   oklch(%{oklch.l}%% %{oklch.c} %{oklch.h}).\n"
                          "  --clipboard      also put the colour on the clipboard\n"
                          "  --color-managed  convert the colour from the monitor's ICC profile to sRGB (X11: the\n"
                          "                   _ICC_PROFILE properties); a colour outside sRGB is clipped and\n"
                          "                   \"outside sRGB\" goes to standard error\n"
                          "  --device         the device values as read from the screen (the default)\n"
                          "  --contrast A B   print the contrast of colour A as text on colour B, one figure a\n"
                          "                   line: the WCAG 2 ratio, its AA and AAA verdicts for normal and\n"
                          "                   large text and for non-text (3:1), and the APCA lightness\n"
                          "                   contrast Lc of A on B and of B on A. A colour is #RRGGBB or\n"
                          "                   RRGGBB (red first), R,G,B, rgb(R,G,B), $BBGGRR or 0xBBGGRR\n"
                          "                   (blue first). --format json prints one JSON object instead.\n"
                          "  --palette NAME   also add the colour to the palette NAME (made when missing)\n"
                          "  --export-palette NAME --to FORMAT\n"
                          "                   write the palette NAME to standard output; FORMAT is gpl (GIMP\n"
                          "                   palette), ase (Adobe Swatch Exchange), css (custom properties),\n"
                          "                   json, or a --format name (one line per colour). Palettes live in\n"
                          "                   $XDG_DATA_HOME/tintora/palettes (~/.local/share/tintora/palettes).\n"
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
    case TCommandLine::cmContrast:
        std::fputs(ContrastCommandText(Command).toUtf8().constData(), stdout);
        return 0;
    case TCommandLine::cmPick:
        if (AppExists)
            return RunPick(Command);
        return Command.Clipboard ? RunPickDetached(Command, Argc, Argv) : RunPickWithNewApp(Command, Argc, Argv);
    case TCommandLine::cmExportPalette:
        return ExportPalette(Command);
    case TCommandLine::cmError:
    case TCommandLine::cmWindow:
        break;
    }
    std::fprintf(stderr, "tintora: %s\n%s", OneLine(Command.Error).toLocal8Bit().constData(),
                 CommandLineUsage().toLocal8Bit().constData());
    return 2;
}
