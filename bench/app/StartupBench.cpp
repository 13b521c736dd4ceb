// Start-up of the program next to a bare Qt window, in the same run: the time from starting the
// process to its window being mapped on the X server, and the resident memory once it is shown.
//
// Both programs run on a private Xvfb that this benchmark starts (so no other client maps
// windows there); the benchmark watches the root window for MapNotify. Both run as copies in a
// temporary folder, so Tintora finds no settings file beside it and starts as on a first run
// (it is ended with SIGKILL, so it never writes one).
//
// Run: bench_app_startup. It prints the time ratio (goal at most 1.5) and the resident memory
// (goal under 40 MB) at the end. The two programs are started in turn, pair by pair.
#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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
struct {
    double Ratio = 0, TintoraMB = 0, BareMB = 0;
} Summary;

bool StartXvfb()
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    XvfbPid = fork();
    if (XvfbPid == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buffer[32] = {};
    ssize_t n = 0;
    std::size_t got = 0;
    while (got < sizeof buffer - 1 && (n = read(fds[0], buffer + got, sizeof buffer - 1 - got)) > 0) {
        got += static_cast<std::size_t>(n);
        if (std::memchr(buffer, '\n', got))
            break;
    }
    close(fds[0]);
    if (got == 0)
        return false;
    std::string display(":");
    display.append(buffer, std::strcspn(buffer, "\n"));
    setenv("DISPLAY", display.c_str(), 1);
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
    xcb_flush(X);
    return true;
}

pid_t Spawn(const fs::path& program, const fs::path& folder)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Waits for a top-level window to be mapped; false after 20 s.
bool WaitForMap()
{
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(X)) {
            const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                                !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
            std::free(event);
            if (mapped)
                return true;
        }
        if (xcb_connection_has_error(X))
            return false;
        usleep(200);
    }
    return false;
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
    double Seconds = 0; // process start to window mapped
    double RssMB = 0;   // resident memory half a second after that
};

// Starts the program in a fresh folder, waits for its window, measures, and ends it.
bool Launch(const fs::path& program, TLaunch& result)
{
    const fs::path folder = WorkDir / "run";
    fs::remove_all(folder);
    fs::create_directories(folder);
    Drain();
    const auto start = Clock::now();
    const pid_t pid = Spawn(program, folder);
    const bool shown = WaitForMap();
    result.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (shown) {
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

// Each iteration starts the bare window and then the program, so that a change in the machine's
// load during the run affects both alike; the ratio is the median of the per-pair ratios.
void BM_StartupTintoraVsBareWindow(benchmark::State& state)
{
    std::vector<double> ours, bare, ratios, oursRss, bareRss;
    for (auto _ : state) {
        TLaunch b, t;
        if (!Launch(WorkDir / "bare_window", b) || !Launch(WorkDir / "tintora", t)) {
            state.SkipWithError("a window did not appear");
            return;
        }
        state.SetIterationTime(t.Seconds);
        ours.push_back(t.Seconds * 1000);
        bare.push_back(b.Seconds * 1000);
        ratios.push_back(t.Seconds / b.Seconds);
        oursRss.push_back(t.RssMB);
        bareRss.push_back(b.RssMB);
    }
    state.counters["tintora_ms"] = Median(ours);
    state.counters["bare_ms"] = Median(bare);
    state.counters["ratio"] = Median(ratios);
    state.counters["tintora_MB"] = Median(oursRss);
    state.counters["bare_MB"] = Median(bareRss);
    Summary = {Median(ratios), Median(oursRss), Median(bareRss)};
}
BENCHMARK(BM_StartupTintoraVsBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!StartXvfb() || !ConnectAndWatchRoot()) {
        std::fprintf(stderr, "could not start a private Xvfb\n");
        if (XvfbPid > 0)
            kill(XvfbPid, SIGTERM);
        return 1;
    }
    char tmpl[] = "/tmp/tintora-startup-XXXXXX";
    WorkDir = mkdtemp(tmpl);
    fs::copy_file(TINTORA_BIN, WorkDir / "tintora");
    fs::copy_file(BARE_WINDOW_BIN, WorkDir / "bare_window");

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    xcb_disconnect(X);
    kill(XvfbPid, SIGTERM);
    waitpid(XvfbPid, nullptr, 0);
    fs::remove_all(WorkDir);

    if (Summary.Ratio > 0) {
        std::printf("start-up time ratio (tintora / bare window, median of pairs): %.2f  (goal <= 1.5)\n",
                    Summary.Ratio);
        std::printf("resident memory: tintora %.1f MB, bare window %.1f MB  (goal: tintora under 40 MB)\n",
                    Summary.TintoraMB, Summary.BareMB);
    }
    return 0;
}
