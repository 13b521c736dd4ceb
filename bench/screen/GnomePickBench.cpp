// The screen pick on headless GNOME Shell (the desktop portal with its GNOME backend), next to a
// baseline measured in the same session: a bare Screenshot call of the portal, from the call to
// its answer (the picture file written), which is the floor of this route. Measured:
//   - the click on "Pick from Screen" to the first paint of the picker's panel;
//   - "tintora --pick" started to the picture read and removed (the picker shows right after;
//     from outside the process that is the last step that can be seen).
// Pairs alternate (ours, then the bare call) and the figures are medians.
//
// Run (as root): gnome_pick_bench. It starts a private headless GNOME session (see
// tests/e2e/lib_gnome.sh) and runs itself inside it as the session's user.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <csignal>
#include <sys/inotify.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "PickBenchSupport.h"
#include "mainwindow/MainForm.h"
#include "settings/Settings.h"
#include "screen/ScreenForm.h"

#ifndef TINTORA_SOURCE_DIR
#error "TINTORA_SOURCE_DIR must name the source tree"
#endif
#ifndef TINTORA_TOOLS_DIR
#error "TINTORA_TOOLS_DIR must name the built test tools"
#endif
#ifndef TINTORA_BIN_PATH
#error "TINTORA_BIN_PATH must name the built program"
#endif

namespace {
using Clock = std::chrono::steady_clock;

struct TFigures {
    double OursMs = 0, PortalMs = 0, Ratio = 0;
    bool Done = false;
};
TFigures ClickSummary, LaunchSummary;

// A bare Screenshot call: seconds from the call to the answer, or a negative number; the
// picture file is removed.
double BarePortalCall()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    static int counter = 0;
    const QString token = QStringLiteral("bench_%1").arg(++counter);
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    QEventLoop loop;
    bus.connect(QStringLiteral("org.freedesktop.portal.Desktop"), path,
                QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), &loop, SLOT(quit()));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"));
    call << QString() << QVariantMap{{QStringLiteral("interactive"), false}, {QStringLiteral("handle_token"), token}};
    const auto t = Clock::now();
    bus.asyncCall(call);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const double s = std::chrono::duration<double>(Clock::now() - t).count();
    bus.disconnect(QStringLiteral("org.freedesktop.portal.Desktop"), path,
                   QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), &loop, SLOT(quit()));
    // The picture lands in the home folder.
    for (const QFileInfo& f : QDir::home().entryInfoList({QStringLiteral("Screenshot*.png")}, QDir::Files))
        QFile::remove(f.absoluteFilePath());
    return s >= 10 ? -1 : s;
}

class TFirstPaint : public QObject {
public:
    Clock::time_point At;
    bool Seen = false;
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint && !Seen) {
            Seen = true;
            At = Clock::now();
            QCoreApplication::postEvent(FormScreen, new TScreenMessage(WM_SCREEN_RBUTTONDOWN));
        }
        return false;
    }
};

void Settle(int Ms)
{
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < Ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void BM_ClickAgainstBarePortal(benchmark::State& State)
{
    QTemporaryDir dir;
    SetSettingsFileNameForTests(dir.filePath(QStringLiteral("tintora.ini")));
    HideOnPick = false;
    TFormMain main;
    FormMain = &main;
    TFormScreen picker;
    FormScreen = &picker;
    main.show();
    QElapsedTimer wait;
    wait.start();
    while (!(main.windowHandle() && main.windowHandle()->isExposed()) && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Settle(300);
    TFirstPaint probe;
    picker.PanelPickColor->installEventFilter(&probe);
    std::vector<double> ours, portal, ratios;
    for (auto _ : State) {
        probe.Seen = false;
        // Nothing reads a position on GNOME before the pointer enters a surface: a move to the
        // picker's middle shows the panel, as the first pointer event after a real click does.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (picker.isVisible() && !probe.Seen && picker.width() > 0)
                QCoreApplication::postEvent(&picker, new TScreenMessage(WM_SCREEN_MOUSEMOVE, 100, 100));
        });
        poll.start(1);
        const auto t = Clock::now();
        QTest::mouseClick(main.BB_ColorScreen, Qt::LeftButton);
        poll.stop();
        if (!probe.Seen) {
            State.SkipWithError("the picker's panel was not shown: no snapshot through the portal?");
            break;
        }
        const double a = std::chrono::duration<double>(probe.At - t).count();
        Settle(200);
        const double b = BarePortalCall();
        if (b <= 0) {
            State.SkipWithError("the bare portal call was not answered");
            break;
        }
        State.SetIterationTime(a);
        ours.push_back(a);
        portal.push_back(b);
        ratios.push_back(a / b);
        Settle(200);
    }
    picker.PanelPickColor->removeEventFilter(&probe);
    if (!ratios.empty()) {
        ClickSummary = {Median(ours) * 1e3, Median(portal) * 1e3, Median(ratios), true};
        State.counters["portal_ms"] = ClickSummary.PortalMs;
        State.counters["times_portal"] = ClickSummary.Ratio;
    }
    FormScreen = nullptr;
    FormMain = nullptr;
    SetSettingsFileNameForTests(QString());
}
BENCHMARK(BM_ClickAgainstBarePortal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// "tintora --pick" started to the picture read and removed (inotify on the home folder), then
// ended; against the bare portal call.
void BM_LaunchAgainstBarePortal(benchmark::State& State)
{
    const std::string program = std::getenv("TINTORA_PROGRAM") ? std::getenv("TINTORA_PROGRAM") : "";
    if (program.empty()) {
        State.SkipWithError("TINTORA_PROGRAM names no program");
        return;
    }
    const QByteArray home = QDir::homePath().toLocal8Bit();
    std::vector<double> ours, portal, ratios;
    for (auto _ : State) {
        const int fd = inotify_init1(IN_CLOEXEC);
        inotify_add_watch(fd, home.constData(), IN_DELETE);
        const auto t = Clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            execl(program.c_str(), program.c_str(), "--pick", static_cast<char*>(nullptr));
            _exit(127);
        }
        double a = -1;
        char buffer[4096];
        for (;;) {
            fd_set set;
            FD_ZERO(&set);
            FD_SET(fd, &set);
            timeval limit{10, 0};
            if (select(fd + 1, &set, nullptr, nullptr, &limit) <= 0)
                break;
            const ssize_t n = read(fd, buffer, sizeof buffer);
            bool seen = false;
            for (ssize_t i = 0; i < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + i);
                if (e->len && std::string(e->name).rfind("Screenshot", 0) == 0)
                    seen = true;
                i += ssize_t(sizeof(inotify_event) + e->len);
            }
            if (seen) {
                a = std::chrono::duration<double>(Clock::now() - t).count();
                break;
            }
        }
        close(fd);
        Settle(300);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        if (a <= 0) {
            State.SkipWithError("the program did not take a picture");
            break;
        }
        const double b = BarePortalCall();
        if (b <= 0) {
            State.SkipWithError("the bare portal call was not answered");
            break;
        }
        State.SetIterationTime(a);
        ours.push_back(a);
        portal.push_back(b);
        ratios.push_back(a / b);
    }
    if (!ratios.empty()) {
        LaunchSummary = {Median(ours) * 1e3, Median(portal) * 1e3, Median(ratios), true};
        State.counters["portal_ms"] = LaunchSummary.PortalMs;
        State.counters["times_portal"] = LaunchSummary.Ratio;
    }
}
BENCHMARK(BM_LaunchAgainstBarePortal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

int RunHere(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        std::fprintf(stderr, "gnome_pick_bench needs a Wayland session (QT_QPA_PLATFORM=wayland)\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ClickSummary.Done)
        std::printf("  click to picker shown with its panel %.1f ms, bare portal call %.1f ms: %.2f times the portal\n",
                    ClickSummary.OursMs, ClickSummary.PortalMs, ClickSummary.Ratio);
    if (LaunchSummary.Done)
        std::printf("  --pick started to picture read %.1f ms, bare portal call %.1f ms: %.2f times the portal\n",
                    LaunchSummary.OursMs, LaunchSummary.PortalMs, LaunchSummary.Ratio);
    std::fflush(stdout);
    return ClickSummary.Done || LaunchSummary.Done ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("WAYLAND_DISPLAY"))
        return RunHere(argc, argv);
    return ExecSessionScript("bench/screen/gnome_pick_bench.sh", argc, argv, {{"TINTORA_BIN", TINTORA_BIN_PATH}});
}
