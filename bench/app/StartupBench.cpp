// Start-up of the program next to a bare Qt window, in the same run: the time from starting the
// process to its window being mapped on the X server, and the resident memory once it is shown;
// and the time from starting `tintora --pick` to its picker being mapped, against the same bare
// window and against a bare picker (the same program reading the screen and covering it).
//
// Both programs run on a private Xvfb that this benchmark starts (so no other client maps
// windows there); the benchmark watches the root window for MapNotify. It also reports when the
// window's first frame reaches the screen (the first drawing on the screen after the map, which the
// Damage extension reports): a window is mapped before it is painted, and a screen-sized one
// takes the server a while to draw. Both run as copies in a
// temporary folder, so Tintora finds no settings file beside it and starts as on a first run
// (it is ended with SIGKILL, so it never writes one).
//
// The private Xvfb has one screen of 1920 x 1080. Beside it the benchmark starts a session bus of its
// own, as every desktop session has one (both programs reach it: the toolkit's accessibility
// bridge connects to it); without one, each program started would launch a bus through the X
// server (`dbus-launch --autolaunch`), which no desktop session does. --no-session-bus measures
// without it.
//
// Run: bench_app_startup [--compare=PROGRAM] [--no-session-bus]. It prints the time ratios (goals: main window at most
// 1.3, picker at most 1.6) and the resident memory (goal under 40 MB) at the end. The programs are
// started in turn, pair by pair. With --compare, another build of the program (an older commit,
// say) is started in every pair as well, so that both builds are measured in the same run.
#include <benchmark/benchmark.h>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include "support/BenchServer.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <utility>
#include <vector>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

pid_t XvfbPid = 0;
xcb_connection_t* X = nullptr;
fs::path WorkDir;
bool HaveCompare = false;
// The medians of one kind of pair's ratios: ours and the build compared with, each to the window
// mapped and to its first frame on the screen (0: not measured).
struct TRatios {
    double Mapped = 0, CompareMapped = 0, Frame = 0, CompareFrame = 0;
};
struct {
    TRatios Window, Pick, BarePicker;
    double TintoraMB = 0, BareMB = 0;
} Summary;
std::uint8_t DamageNotify = 0; // the Damage extension's event code; 0 without it

bool StartXvfb()
{
    std::string display;
    XvfbPid = StartReportingServer({"Xvfb", "-displayfd", "{fd}", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"},
                                   display, true);
    if (XvfbPid < 0)
        return false;
    setenv("DISPLAY", (":" + display).c_str(), 1);
    return true;
}

pid_t BusPid = 0;

// A session bus of its own (dbus-daemon), its address in DBUS_SESSION_BUS_ADDRESS for both
// programs; false when it cannot be started.
bool StartSessionBus()
{
    std::string address;
    BusPid = StartReportingServer({"dbus-daemon", "--session", "--nofork", "--print-address={fd}"}, address, true);
    if (BusPid < 0)
        return false;
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    return true;
}

bool ConnectAndWatchRoot()
{
    X = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(X))
        return false;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(X)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(X, screen->root, XCB_CW_EVENT_MASK, &mask);
    // Drawing anywhere on the screen, windows included, as it happens.
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(X, &xcb_damage_id);
    if (damage && damage->present) {
        std::free(xcb_damage_query_version_reply(X, xcb_damage_query_version(X, 1, 1), nullptr));
        xcb_damage_create(X, xcb_generate_id(X), screen->root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        DamageNotify = std::uint8_t(damage->first_event + XCB_DAMAGE_NOTIFY);
    }
    xcb_flush(X);
    return true;
}

pid_t Spawn(const fs::path& program, const fs::path& folder, const char* argument)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        execl(program.c_str(), program.c_str(), argument, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Waits for a top-level window to be mapped (an override-redirect one, such as the picker, with
// OverrideRedirect), then for the first drawing on the screen after that; Mapped and Frame get
// those moments. False when no window was mapped within 20 s; Frame stays unset when nothing was
// drawn within 5 s of the map.
bool WaitForMapAndFrame(bool OverrideRedirect, Clock::time_point& Mapped, Clock::time_point& Frame)
{
    bool mapped = false;
    auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(X)) {
            const int type = event->response_type & 0x7F;
            const auto now = Clock::now();
            if (!mapped && type == XCB_MAP_NOTIFY &&
                bool(reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect) == OverrideRedirect) {
                mapped = true;
                Mapped = now;
                end = now + std::chrono::seconds(5);
            } else if (mapped && DamageNotify && type == DamageNotify) {
                Frame = now;
                std::free(event);
                return true;
            }
            std::free(event);
        }
        if (xcb_connection_has_error(X))
            return false;
        if (mapped && !DamageNotify)
            return true;
        usleep(200);
    }
    return mapped;
}

double ResidentMB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

void Drain()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(X))
        std::free(event);
}

struct TLaunch {
    double Seconds = 0;      // process start to window mapped
    double FrameSeconds = 0; // process start to its first frame on the screen; 0 when not seen
    double RssMB = 0;        // resident memory half a second after the map
};

// Starts the program in a fresh folder, waits for its window, measures, and ends it. With
// Argument, the program is started as `PROGRAM ARGUMENT` (`--pick`, `--picker`) and a picker (a
// window that the window manager does not handle) is waited for.
bool Launch(const fs::path& program, TLaunch& result, const char* Argument = nullptr)
{
    const bool Pick = Argument != nullptr;
    const fs::path folder = WorkDir / "run";
    fs::remove_all(folder);
    fs::create_directories(folder);
    Drain();
    const auto start = Clock::now();
    const pid_t pid = Spawn(program, folder, Argument);
    Clock::time_point mapped = start, frame = start;
    const bool shown = WaitForMapAndFrame(Pick, mapped, frame);
    result.Seconds = std::chrono::duration<double>(mapped - start).count();
    result.FrameSeconds = std::chrono::duration<double>(frame - start).count();
    if (shown && !Pick) {
        usleep(500 * 1000); // let it paint its first frame before looking at its memory
        result.RssMB = ResidentMB(pid);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return shown;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The first-frame ratio of one pair, when both frames were seen.
void AddFrameRatio(std::vector<double>& Ratios, const TLaunch& Ours, const TLaunch& Base)
{
    if (Ours.FrameSeconds > 0 && Base.FrameSeconds > 0)
        Ratios.push_back(Ours.FrameSeconds / Base.FrameSeconds);
}

// Each iteration starts the baseline (the bare window's program with BaselineArgument) and then
// the program with Argument (and the build to compare with), so that a change in the machine's
// load affects all alike; the ratios are the medians of the per-pair ratios, and go to Out.
// Returns the medians of both programs' resident memory (measured for main windows only).
std::pair<double, double> Pairs(benchmark::State& state, const char* BaselineArgument, const char* Argument,
                                const char* OursCounter, const char* BaselineCounter, TRatios& Out)
{
    std::vector<double> ours, bare, ratios, oursRss, bareRss, compareRatios, frameRatios, compareFrameRatios;
    for (auto _ : state) {
        TLaunch b, t, c;
        if (!Launch(WorkDir / "bare_window", b, BaselineArgument) || !Launch(WorkDir / "tintora", t, Argument) ||
            (HaveCompare && !Launch(WorkDir / "compare", c, Argument))) {
            state.SkipWithError("a window did not appear");
            return {0, 0};
        }
        state.SetIterationTime(t.Seconds);
        ours.push_back(t.Seconds * 1000);
        bare.push_back(b.Seconds * 1000);
        ratios.push_back(t.Seconds / b.Seconds);
        oursRss.push_back(t.RssMB);
        bareRss.push_back(b.RssMB);
        AddFrameRatio(frameRatios, t, b);
        if (HaveCompare) {
            compareRatios.push_back(c.Seconds / b.Seconds);
            AddFrameRatio(compareFrameRatios, c, b);
        }
    }
    state.counters[OursCounter] = Median(ours);
    state.counters[BaselineCounter] = Median(bare);
    state.counters["ratio"] = Out.Mapped = Median(ratios);
    state.counters["frame_ratio"] = Out.Frame = Median(frameRatios);
    if (HaveCompare) {
        state.counters["compare_ratio"] = Out.CompareMapped = Median(compareRatios);
        state.counters["compare_frame_ratio"] = Out.CompareFrame = Median(compareFrameRatios);
    }
    return {Median(oursRss), Median(bareRss)};
}

// The main window against the bare window, and both programs' resident memory.
void BM_StartupTintoraVsBareWindow(benchmark::State& state)
{
    std::tie(Summary.TintoraMB, Summary.BareMB) =
        Pairs(state, nullptr, nullptr, "tintora_ms", "bare_ms", Summary.Window);
    state.counters["tintora_MB"] = Summary.TintoraMB;
    state.counters["bare_MB"] = Summary.BareMB;
}
BENCHMARK(BM_StartupTintoraVsBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// `tintora --pick` against the bare window.
void BM_PickCommandVsBareWindow(benchmark::State& state)
{
    Pairs(state, nullptr, "--pick", "pick_ms", "bare_ms", Summary.Pick);
}
BENCHMARK(BM_PickCommandVsBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// `tintora --pick` against the bare picker (the bare window's program with --picker: the screen
// read the toolkit's way and shown in a window above all others): how close the pick command
// comes to what a picker cannot avoid.
void BM_PickCommandVsBarePicker(benchmark::State& state)
{
    Pairs(state, "--picker", "--pick", "pick_ms", "bare_picker_ms", Summary.BarePicker);
}
BENCHMARK(BM_PickCommandVsBarePicker)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// One kind of pair's figures: Title with the ratio to the window mapped (and Goal, where there is
// one), the build compared with, and the ratio to the first frame.
void PrintRatios(const char* Title, const char* Goal, const TRatios& R)
{
    if (R.Mapped <= 0)
        return;
    std::printf("%s, median of pairs: %.2f%s\n", Title, R.Mapped, Goal);
    if (HaveCompare)
        std::printf("  the build compared with: %.2f\n", R.CompareMapped);
    if (R.Frame <= 0) {
        std::printf("  to the first frame: not seen (no Damage extension, or nothing drawn)\n");
        return;
    }
    std::printf("  to the first frame on the screen: %.2f", R.Frame);
    if (HaveCompare)
        std::printf("  (the build compared with: %.2f)", R.CompareFrame);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    // --compare=PROGRAM: another build, started in every pair too. --no-session-bus: no bus.
    std::string compare;
    bool sessionBus = true;
    for (int i = 1; i < argc;) {
        const bool isCompare = std::strncmp(argv[i], "--compare=", 10) == 0;
        const bool isNoBus = std::strcmp(argv[i], "--no-session-bus") == 0;
        if (!isCompare && !isNoBus) {
            ++i;
            continue;
        }
        if (isCompare)
            compare = argv[i] + 10;
        else
            sessionBus = false;
        for (int j = i; j < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
    }
    benchmark::Initialize(&argc, argv);
    if (sessionBus && !StartSessionBus())
        std::fprintf(stderr, "could not start a session bus (dbus-daemon): measuring without one\n");
    else if (!sessionBus)
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!StartXvfb() || !ConnectAndWatchRoot()) {
        std::fprintf(stderr, "could not start a private Xvfb\n");
        if (XvfbPid > 0)
            kill(XvfbPid, SIGTERM);
        if (BusPid > 0)
            kill(BusPid, SIGTERM);
        return 1;
    }
    char tmpl[] = "/tmp/tintora-startup-XXXXXX";
    WorkDir = mkdtemp(tmpl);
    fs::copy_file(TINTORA_BIN, WorkDir / "tintora");
    fs::copy_file(BARE_WINDOW_BIN, WorkDir / "bare_window");
    if (!compare.empty()) {
        fs::copy_file(compare, WorkDir / "compare");
        HaveCompare = true;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    xcb_disconnect(X);
    kill(XvfbPid, SIGTERM);
    waitpid(XvfbPid, nullptr, 0);
    if (BusPid > 0) {
        kill(BusPid, SIGTERM);
        waitpid(BusPid, nullptr, 0);
    }
    fs::remove_all(WorkDir);

    PrintRatios("start-up time ratio (tintora / bare window)", "  (goal <= 1.3)", Summary.Window);
    if (Summary.Window.Mapped > 0)
        std::printf("resident memory: tintora %.1f MB, bare window %.1f MB  (goal: tintora under 40 MB)\n",
                    Summary.TintoraMB, Summary.BareMB);
    PrintRatios("tintora --pick to picker mapped / bare window", "  (goal <= 1.6)", Summary.Pick);
    PrintRatios("tintora --pick / bare picker (screen read the toolkit's way)", "", Summary.BarePicker);
    return 0;
}
