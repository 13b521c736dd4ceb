// The screen pick on a headless Wayland compositor, next to a baseline measured in the same run:
// the time from the click on "Pick from Screen" to the first paint of the picker's panel (the
// snapshot comes through the desktop portal, whose wlroots backend runs grim and writes a PNG),
// against grim itself writing a screenshot of the same output to a PNG file, the floor of this
// route. Goal: at most 1.3 times grim. Pairs alternate (a pick, then grim), and the figures are
// medians, so a change in the machine's load touches both alike. The snapshot alone (the portal's
// answer read into a picture) is measured against grim as well, to tell the portal route's cost
// from the cost of showing the picker.
//
// Run (as root): wayland_pick_bench. It starts a private headless sway session for each output
// scale (1, 2 and 1.5 on a 1920 x 1200 output; see tests/e2e/lib_wayland.sh) and runs itself
// inside it as the session's user. With WAYLAND_DISPLAY set it runs once in that session.
// Google Benchmark's own options (--benchmark_filter=...) pass through.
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
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/MainForm.h"
#include "app/Settings.h"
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

double Median(std::vector<double> V)
{
    if (V.empty())
        return 0;
    std::sort(V.begin(), V.end());
    return V[V.size() / 2];
}

struct TFigures {
    double OursMs = 0, GrimMs = 0, Ratio = 0;
    bool Done = false;
};
TFigures PickSummary, SnapshotSummary;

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

// grim writing a PNG of the whole layout to FILE, as the portal's backend runs it; seconds, or
// a negative number when it failed.
double GrimToFile(const std::string& File)
{
    const auto t = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execlp("grim", "grim", "--", File.c_str(), static_cast<char*>(nullptr));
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

    const std::string shot = dir.filePath(QStringLiteral("grim.png")).toStdString();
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

// The snapshot alone (the portal's answer read into a picture), against grim: the part of the
// pick above that the portal route costs, without showing the picker.
void BM_SnapshotAgainstGrim(benchmark::State& State)
{
    QTemporaryDir dir;
    const std::string shot = dir.filePath(QStringLiteral("grim.png")).toStdString();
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
                    "(goal <= 1.3)\n",
                    PickSummary.OursMs, PickSummary.GrimMs, PickSummary.Ratio);
    if (SnapshotSummary.Done)
        std::printf("  (the snapshot alone through the portal %.1f ms, grim to a file %.1f ms: %.2f times grim)\n",
                    SnapshotSummary.OursMs, SnapshotSummary.GrimMs, SnapshotSummary.Ratio);
    if (!PickSummary.Done && !SnapshotSummary.Done)
        return 1;
    std::fflush(stdout);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("WAYLAND_DISPLAY"))
        return RunHere(argc, argv);
    // Outside a session: the session script starts one per scale and runs this program in it.
    std::vector<std::string> args = {"bash", TINTORA_SOURCE_DIR "/bench/screen/wayland_pick_bench.sh",
                                     std::filesystem::canonical("/proc/self/exe").string()};
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    std::vector<char*> raw;
    for (auto& a : args)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    setenv("TINTORA_SOURCE", TINTORA_SOURCE_DIR, 1);
    setenv("TINTORA_TOOLS", TINTORA_TOOLS_DIR, 1);
    execvp("bash", raw.data());
    std::perror("bash");
    return 127;
}
