// The screen pick on a headless Wayland compositor, next to a baseline measured in the same run:
// grim writing a screenshot of the same output to a file (PPM: no PNG on either side). Measured:
//   - the click on "Pick from Screen" to the first paint of the picker's panel;
//   - "tintora --pick" from its launch (fork and exec) to the first paint of the picker's panel,
//     and, in the same pairs, a bare Qt window from its launch to its first paint: the floor that
//     any Qt program's start sets on this machine;
//   - the snapshot alone, to tell the snapshot's cost from the cost of showing the picker.
// The snapshot takes the session's route: the compositor's screen copy, or the portal with
// TINTORA_SNAPSHOT_ROUTE=portal. Goal on the direct route: at most 0.6 times grim. Pairs
// alternate (ours, then grim), and the figures are medians, so a change in the machine's load
// touches both alike.
//
// Run (as root): wayland_pick_bench. It starts a private headless sway session for each output
// (1920 x 1200 and 3840 x 2160 at scale 1 by default; WL_BENCH_MODES, WL_BENCH_SCALES; see
// bench/screen/wayland_pick_bench.sh) and runs itself inside it as the session's user. With
// WAYLAND_DISPLAY set it runs once in that session. Google Benchmark's own options
// (--benchmark_filter=...) pass through.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "PickBenchSupport.h"
#include "mainwindow/MainForm.h"
#include "app/PickCommand.h"
#include "settings/Settings.h"
#include "screen/ScreenForm.h"
#include "platform/PlatformServices.h"

#ifndef TINTORA_SOURCE_DIR
#error "TINTORA_SOURCE_DIR must name the source tree"
#endif
#ifndef TINTORA_TOOLS_DIR
#error "TINTORA_TOOLS_DIR must name the built test tools"
#endif

namespace {
using Clock = std::chrono::steady_clock;

struct TFigures {
    double OursMs = 0, GrimMs = 0, Ratio = 0;
    bool Done = false;
};
TFigures PickSummary, LaunchSummary, SnapshotSummary, BareSummary;

// In a child started with --bare-probe: a bare Qt window of the main window's size; the clock at
// its first paint goes to standard output, and the child ends at once.
class TBareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        PrintMonotonicNow();
        _exit(0);
    }
};
int RunBareProbe(int argc, char** argv)
{
    QApplication app(argc, argv);
    TBareWindow window;
    window.setFixedSize(577, 393);
    window.show();
    return QApplication::exec();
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
            // End the pick once this paint is done.
            QCoreApplication::postEvent(FormScreen, new TScreenMessage(WM_SCREEN_RBUTTONDOWN));
        }
        return false;
    }
};

// grim writing a PPM picture of the whole layout to FILE; seconds, or a negative number when it
// failed.
double GrimToFile(const std::string& File)
{
    const auto t = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execlp("grim", "grim", "-t", "ppm", "--", File.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    const double s = std::chrono::duration<double>(Clock::now() - t).count();
    std::filesystem::remove(File);
    return s;
}

void Settle(int Ms)
{
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < Ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void BM_PickAgainstGrim(benchmark::State& State)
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

    const std::string shot = dir.filePath(QStringLiteral("grim.ppm")).toStdString();
    TFirstPaint probe;
    picker.PanelPickColor->installEventFilter(&probe);
    std::vector<double> ours, grim, ratios;
    for (auto _ : State) {
        probe.Seen = false;
        const auto t = Clock::now();
        QTest::mouseClick(main.BB_ColorScreen, Qt::LeftButton);
        if (!probe.Seen) {
            State.SkipWithError("the picker's panel was not shown: no snapshot through the portal?");
            break;
        }
        const double a = std::chrono::duration<double>(probe.At - t).count();
        Settle(100);
        const double b = GrimToFile(shot);
        if (b <= 0) {
            State.SkipWithError("grim could not take a screenshot");
            break;
        }
        State.SetIterationTime(a);
        ours.push_back(a);
        grim.push_back(b);
        ratios.push_back(a / b);
        Settle(100);
    }
    picker.PanelPickColor->removeEventFilter(&probe);
    if (!ratios.empty()) {
        PickSummary = {Median(ours) * 1e3, Median(grim) * 1e3, Median(ratios), true};
        State.counters["grim_ms"] = PickSummary.GrimMs;
        State.counters["times_grim"] = PickSummary.Ratio;
    }
    FormScreen = nullptr;
    FormMain = nullptr;
    SetSettingsFileNameForTests(QString());
}
BENCHMARK(BM_PickAgainstGrim)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

// "tintora --pick" from fork and exec to the first paint of the picker's panel (this program
// started again with --launch-probe runs the command's own code), against grim.
void BM_LaunchAgainstGrim(benchmark::State& State)
{
    QTemporaryDir dir;
    const std::string shot = dir.filePath(QStringLiteral("grim.ppm")).toStdString();
    std::vector<double> ours, grim, ratios, bare, bareRatios;
    for (auto _ : State) {
        const double a = LaunchProbeSeconds("--launch-probe");
        if (a <= 0) {
            State.SkipWithError("the picker of the launched command was not shown");
            break;
        }
        Settle(100);
        const double c = LaunchProbeSeconds("--bare-probe");
        if (c <= 0) {
            State.SkipWithError("the bare window was not shown");
            break;
        }
        Settle(100);
        const double b = GrimToFile(shot);
        if (b <= 0) {
            State.SkipWithError("grim could not take a screenshot");
            break;
        }
        State.SetIterationTime(a);
        ours.push_back(a);
        grim.push_back(b);
        ratios.push_back(a / b);
        bare.push_back(c);
        bareRatios.push_back(c / b);
    }
    if (!ratios.empty()) {
        LaunchSummary = {Median(ours) * 1e3, Median(grim) * 1e3, Median(ratios), true};
        BareSummary = {Median(bare) * 1e3, Median(grim) * 1e3, Median(bareRatios), true};
        State.counters["grim_ms"] = LaunchSummary.GrimMs;
        State.counters["times_grim"] = LaunchSummary.Ratio;
        State.counters["bare_ms"] = BareSummary.OursMs;
        State.counters["bare_times_grim"] = BareSummary.Ratio;
    }
}
BENCHMARK(BM_LaunchAgainstGrim)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// The snapshot alone (the route's answer read into a picture), against grim: the part of the pick
// above that the route costs, without showing the picker.
void BM_SnapshotAgainstGrim(benchmark::State& State)
{
    QTemporaryDir dir;
    const std::string shot = dir.filePath(QStringLiteral("grim.ppm")).toStdString();
    std::vector<double> ours, grim, ratios;
    for (auto _ : State) {
        TDesktopShot picture;
        QString why;
        const auto t = Clock::now();
        if (PlatformServices().Snapshot->Capture(picture, why) != TCaptureStatus::Ok || picture.Image.isNull()) {
            State.SkipWithError(("no snapshot: " + why.toStdString()).c_str());
            break;
        }
        const double a = std::chrono::duration<double>(Clock::now() - t).count();
        benchmark::DoNotOptimize(picture.Image.constBits());
        const double b = GrimToFile(shot);
        if (b <= 0) {
            State.SkipWithError("grim could not take a screenshot");
            break;
        }
        State.SetIterationTime(a);
        ours.push_back(a);
        grim.push_back(b);
        ratios.push_back(a / b);
    }
    if (!ratios.empty()) {
        SnapshotSummary = {Median(ours) * 1e3, Median(grim) * 1e3, Median(ratios), true};
        State.counters["grim_ms"] = SnapshotSummary.GrimMs;
        State.counters["times_grim"] = SnapshotSummary.Ratio;
    }
}
BENCHMARK(BM_SnapshotAgainstGrim)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

int RunHere(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        std::fprintf(stderr, "wayland_pick_bench needs a Wayland session (QT_QPA_PLATFORM=wayland)\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (PickSummary.Done)
        std::printf("  click to picker shown with its panel %.1f ms, grim to a file %.1f ms: %.2f times grim "
                    "(goal <= 0.6)\n",
                    PickSummary.OursMs, PickSummary.GrimMs, PickSummary.Ratio);
    if (LaunchSummary.Done)
        std::printf("  tintora --pick launch to picker shown %.1f ms, grim to a file %.1f ms: %.2f times grim "
                    "(goal <= 0.6)\n",
                    LaunchSummary.OursMs, LaunchSummary.GrimMs, LaunchSummary.Ratio);
    if (BareSummary.Done)
        std::printf("  (a bare Qt window, launch to first paint %.1f ms: %.2f times grim, the floor of any Qt "
                    "program's start)\n",
                    BareSummary.OursMs, BareSummary.Ratio);
    if (SnapshotSummary.Done)
        std::printf("  (the snapshot alone %.1f ms, grim to a file %.1f ms: %.2f times grim)\n", SnapshotSummary.OursMs,
                    SnapshotSummary.GrimMs, SnapshotSummary.Ratio);
    if (!PickSummary.Done && !LaunchSummary.Done && !SnapshotSummary.Done)
        return 1;
    std::fflush(stdout);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--launch-probe") == 0)
        return RunLaunchProbe(argv[0]);
    if (argc == 2 && std::strcmp(argv[1], "--bare-probe") == 0)
        return RunBareProbe(argc, argv);
    if (std::getenv("WAYLAND_DISPLAY"))
        return RunHere(argc, argv);
    // Outside a session: the session script starts one per scale and runs this program in it.
    return ExecSessionScript("bench/screen/wayland_pick_bench.sh", argc, argv);
}
