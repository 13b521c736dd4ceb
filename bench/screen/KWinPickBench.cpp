// The screen pick on headless KWin: the direct route (KWin's screenshot service, raw pixels through
// a pipe) against the portal's route (the desktop portal with KDE's backend, which writes a PNG
// file that we read and remove), both measured in the same session, pair by pair:
//   - "tintora --pick" from its launch (fork and exec) to the first paint of the picker's panel,
//     the second of each pair with TINTORA_SNAPSHOT_ROUTE=portal;
//   - the snapshot alone, through each route's service.
// Pairs alternate (direct, then portal) and the figures are medians, so a change in the machine's
// load touches both alike.
//
// Run (as root): kwin_pick_bench. It starts a private headless KWin session for each output size
// (1920 x 1200 and 3840 x 2160 at scale 1; KW_BENCH_SIZES) with KDE's portal backend (see
// bench/screen/kwin_pick_bench.sh), and runs a copy of itself there whose desktop entry lets it use
// KWin's screenshot service. With WAYLAND_DISPLAY set it runs once in that session. Google
// Benchmark's own options (--benchmark_filter=...) pass through.
#include <QApplication>
#include <QEvent>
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
#include "app/PickCommand.h"
#include "platform/PlatformInternal.h"

#ifndef TINTORA_SOURCE_DIR
#error "TINTORA_SOURCE_DIR must name the source tree"
#endif
#ifndef TINTORA_TOOLS_DIR
#error "TINTORA_TOOLS_DIR must name the built test tools"
#endif

namespace {
using Clock = std::chrono::steady_clock;

struct TFigures {
    double DirectMs = 0, PortalMs = 0, Ratio = 0;
    bool Done = false;
};
TFigures LaunchSummary, SnapshotSummary;

void Summarize(benchmark::State& State, TFigures& Figures, const std::vector<double>& Direct,
               const std::vector<double>& Portal, const std::vector<double>& Ratios)
{
    if (Ratios.empty())
        return;
    Figures = {Median(Direct) * 1e3, Median(Portal) * 1e3, Median(Ratios), true};
    State.counters["portal_ms"] = Figures.PortalMs;
    State.counters["times_portal"] = Figures.Ratio;
}

// "tintora --pick" (this program again with --launch-probe, which runs the command's own code)
// from fork and exec to the first paint of the picker's panel, the route chosen by ROUTE
// (TINTORA_SNAPSHOT_ROUTE, empty for the session's own choice); seconds, or a negative number.
double LaunchToPicker(const char* Route)
{
    return LaunchProbeSeconds("--launch-probe", {{"TINTORA_SNAPSHOT_ROUTE", Route}});
}

void BM_LaunchDirectAgainstPortal(benchmark::State& State)
{
    std::vector<double> direct, portal, ratios;
    for (auto _ : State) {
        const double a = LaunchToPicker("");
        const double b = a > 0 ? LaunchToPicker("portal") : -1;
        if (a <= 0 || b <= 0) {
            State.SkipWithError(a <= 0 ? "the picker of the launched command was not shown (direct route)"
                                       : "the picker of the launched command was not shown (portal)");
            break;
        }
        State.SetIterationTime(a);
        direct.push_back(a);
        portal.push_back(b);
        ratios.push_back(a / b);
    }
    Summarize(State, LaunchSummary, direct, portal, ratios);
}
BENCHMARK(BM_LaunchDirectAgainstPortal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// One snapshot through SERVICE, read into a picture; seconds, or a negative number with WHY.
double SnapshotThrough(ISnapshotService& Service, QString& Why)
{
    TDesktopShot picture;
    const auto t = Clock::now();
    if (Service.Capture(picture, Why) != TCaptureStatus::Ok || picture.Image.isNull())
        return -1;
    const double s = std::chrono::duration<double>(Clock::now() - t).count();
    benchmark::DoNotOptimize(picture.Image.constBits());
    return s;
}

void BM_SnapshotDirectAgainstPortal(benchmark::State& State)
{
    ISnapshotService* kwin = KWinScreenShotService();
    if (!kwin) {
        State.SkipWithError("KWin's screenshot service is not on the session bus");
        return;
    }
    std::vector<double> direct, portal, ratios;
    for (auto _ : State) {
        QString why;
        const double a = SnapshotThrough(*kwin, why);
        const double b = a > 0 ? SnapshotThrough(PortalSnapshotService(), why) : -1;
        if (a <= 0 || b <= 0) {
            State.SkipWithError(
                ((a <= 0 ? "no snapshot from KWin: " : "no snapshot from the portal: ") + why.toStdString()).c_str());
            break;
        }
        State.SetIterationTime(a);
        direct.push_back(a);
        portal.push_back(b);
        ratios.push_back(a / b);
    }
    Summarize(State, SnapshotSummary, direct, portal, ratios);
}
BENCHMARK(BM_SnapshotDirectAgainstPortal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

int RunHere(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        std::fprintf(stderr, "kwin_pick_bench needs a Wayland session (QT_QPA_PLATFORM=wayland)\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (LaunchSummary.Done)
        std::printf("  tintora --pick launch to picker shown: direct %.1f ms, portal %.1f ms: %.2f times the portal\n",
                    LaunchSummary.DirectMs, LaunchSummary.PortalMs, LaunchSummary.Ratio);
    if (SnapshotSummary.Done)
        std::printf("  the snapshot alone: direct %.1f ms, portal %.1f ms: %.2f times the portal\n",
                    SnapshotSummary.DirectMs, SnapshotSummary.PortalMs, SnapshotSummary.Ratio);
    std::fflush(stdout);
    return LaunchSummary.Done || SnapshotSummary.Done ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--launch-probe") == 0)
        return RunLaunchProbe(argv[0]);
    if (std::getenv("WAYLAND_DISPLAY"))
        return RunHere(argc, argv);
    // Outside a session: the session script starts one per output size and runs this program there.
    return ExecSessionScript("bench/screen/kwin_pick_bench.sh", argc, argv);
}
