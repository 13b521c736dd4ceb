// Benchmarks of the screen picker on X11 (Xvfb), each next to a baseline measured in the same run:
//
//   capture    one CaptureDesktop of the whole screen, against QScreen::grabWindow(0)
//              (goal: at least 5 times faster);
//   pointer    one UpdatePickAt (the whole update for a pointer move, without the window
//              system's paint), against reading one pixel per move from a snapshot pixmap
//              through QPixmap::copy(x, y, 1, 1).toImage() (goal: at least 10 times cheaper);
//   lens       one pointer move (UpdatePickAt, and then the lens's own paint) with the lens at
//              32x and 168 logical pixels, against the same with the standard lens (84 at
//              4x), both on the same screen (goal: at most 1.5 times the cost). It matters at
//              scale 2, where the large lens is 336 x 336 device pixels: without arguments it
//              runs once more on the 1920 x 1080 server with QT_SCALE_FACTOR=2;
//   latency    the time from the click on "Pick from Screen" to the first paint of the picker's
//              panel, with HideOnPick off and on (a figure, no baseline); with HideOnPick on
//              once with only the root window below the main window and once with a window
//              below it that has to repaint the uncovered area before the snapshot.
//
// The ratios are medians of paired measurements (ours, then the baseline, alternately), so a
// change in the machine's load affects both alike.
//
// Run: screen_bench                 starts a private Xvfb of 1920 x 1080 and one of 3840 x 2160
//                                   in turn and runs everything on each;
//      screen_bench --use-display   runs once on the X server in DISPLAY.
// Google Benchmark's own options (--benchmark_filter=...) pass through.
#include <QApplication>
#include <QElapsedTimer>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "mainwindow/MainForm.h"
#include "settings/Settings.h"
#include "screen/ScreenForm.h"
#include "util/MyFunctions.h"
#include "support/BenchServer.h"

namespace {
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> V)
{
    if (V.empty())
        return 0;
    std::sort(V.begin(), V.end());
    return V[V.size() / 2];
}

double Seconds(Clock::time_point From) { return std::chrono::duration<double>(Clock::now() - From).count(); }

struct TSummary {
    double CaptureRatio = 0, CaptureMs = 0, GrabMs = 0;
    double PointerRatio = 0, UpdateUs = 0, PixmapUs = 0, PixmapMagnifierUs = 0;
    double LatencyMs[3] = {0, 0, 0};
    double LensRatio = 0, LensPaintRatio = 0, LensUs = 0, StandardUs = 0, LensPaintUs = 0, StandardPaintUs = 0;
    double LensScale = 0;
} Summary;

// ---------------------------------------------------------------------------------------------
// Capture against QScreen::grabWindow(0)

void BM_CaptureVsGrabWindow(benchmark::State& State)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    std::vector<double> ours, theirs, ratios;
    QImage shot;
    for (auto _ : State) {
        auto t = Clock::now();
        CaptureDesktop(shot);
        benchmark::DoNotOptimize(shot.constBits());
        const double a = Seconds(t);
        t = Clock::now();
        QPixmap grabbed = screen->grabWindow(0);
        benchmark::DoNotOptimize(grabbed.cacheKey());
        const double b = Seconds(t);
        State.SetIterationTime(a);
        ours.push_back(a);
        theirs.push_back(b);
        ratios.push_back(b / a);
    }
    Summary.CaptureRatio = Median(ratios);
    Summary.CaptureMs = Median(ours) * 1e3;
    Summary.GrabMs = Median(theirs) * 1e3;
    State.counters["grabWindow_ms"] = Summary.GrabMs;
    State.counters["times_faster"] = Summary.CaptureRatio;
    State.SetLabel(std::to_string(shot.width()) + "x" + std::to_string(shot.height()));
}
BENCHMARK(BM_CaptureVsGrabWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// ---------------------------------------------------------------------------------------------
// One pointer move: UpdatePickAt against one pixel through QPixmap::copy(...).toImage()

std::vector<QPoint> PointerPath(const QRect& Desktop)
{
    std::vector<QPoint> points;
    unsigned seed = 12345;
    for (int i = 0; i < 1009; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = Desktop.left() + int((seed >> 8) % unsigned(Desktop.width()));
        seed = seed * 1103515245u + 12345u;
        const int y = Desktop.top() + int((seed >> 8) % unsigned(Desktop.height()));
        points.emplace_back(x, y);
    }
    return points;
}

void BM_UpdatePickAtVsPixmapPixel(benchmark::State& State)
{
    TFormScreen form;
    form.PrepareForShow();
    form.show();
    QElapsedTimer wait;
    wait.start();
    while (!(form.windowHandle() && form.windowHandle()->isExposed()) && wait.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();

    const QRect desktop = form.DesktopRect();
    const QPixmap pixmap = QPixmap::fromImage(form.Snapshot());
    const std::vector<QPoint> path = PointerPath(desktop);
    constexpr int Batch = 200;
    std::vector<double> ours, theirs, ratios, magnifier;
    std::size_t k = 0;
    for (auto _ : State) {
        auto t = Clock::now();
        for (int i = 0; i < Batch; ++i) {
            const QPoint& p = path[(k + i) % path.size()];
            form.UpdatePickAt(p.x(), p.y());
        }
        benchmark::DoNotOptimize(form.SelectedColor());
        const double a = Seconds(t) / Batch;
        t = Clock::now();
        QRgb sum = 0;
        for (int i = 0; i < Batch; ++i) {
            const QPoint& p = path[(k + i) % path.size()];
            sum += pixmap.copy(p.x() - desktop.left(), p.y() - desktop.top(), 1, 1).toImage().pixel(0, 0);
        }
        benchmark::DoNotOptimize(sum);
        const double b = Seconds(t) / Batch;
        // For comparison, a magnifier built the same way: the 21 x 21 square through
        // QPixmap::copy(...).toImage(), scaled 4 times.
        t = Clock::now();
        for (int i = 0; i < Batch; ++i) {
            const QPoint& p = path[(k + i) % path.size()];
            const QImage square =
                pixmap.copy(p.x() - desktop.left() - 10, p.y() - desktop.top() - 10, 21, 21).toImage().scaled(84, 84);
            sum += square.pixel(42, 42);
        }
        benchmark::DoNotOptimize(sum);
        magnifier.push_back(Seconds(t) / Batch);
        k += Batch;
        State.SetIterationTime(a);
        ours.push_back(a);
        theirs.push_back(b);
        ratios.push_back(b / a);
    }
    form.hide();
    Summary.PointerRatio = Median(ratios);
    Summary.UpdateUs = Median(ours) * 1e6;
    Summary.PixmapUs = Median(theirs) * 1e6;
    Summary.PixmapMagnifierUs = Median(magnifier) * 1e6;
    State.counters["pixmap_pixel_us"] = Summary.PixmapUs;
    State.counters["pixmap_magnifier_us"] = Summary.PixmapMagnifierUs;
    State.counters["times_cheaper"] = Summary.PointerRatio;
}
BENCHMARK(BM_UpdatePickAtVsPixmapPixel)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(60);

// ---------------------------------------------------------------------------------------------
// One pointer move with the large lens at 32x against one with the standard lens

void ShowForBench(TFormScreen& Form)
{
    Form.PrepareForShow();
    Form.show();
    QElapsedTimer wait;
    wait.start();
    while (!(Form.windowHandle() && Form.windowHandle()->isExposed()) && wait.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

void BM_LargeLensVsStandardLens(benchmark::State& State)
{
    TFormScreen standard, large;
    TLensOptions options;
    options.Zoom = 32;
    options.Size = 168;
    large.SetLensOptions(options);
    ShowForBench(standard);
    ShowForBench(large);
    const std::vector<QPoint> path = PointerPath(standard.DesktopRect());
    constexpr int Batch = 200;
    std::vector<double> lens, base, ratios, lensPaint, basePaint, paintRatios;
    std::size_t k = 0;
    // The moves alone, then the moves each followed by the lens's paint (into the window's
    // buffer, as the next frame does).
    auto moves = [&](TFormScreen& Form, bool Paint) {
        const auto t = Clock::now();
        for (int i = 0; i < Batch; ++i) {
            const QPoint& p = path[(k + i) % path.size()];
            Form.UpdatePickAt(p.x(), p.y());
            if (Paint)
                Form.ImagePart->repaint();
        }
        benchmark::DoNotOptimize(Form.SelectedColor());
        return Seconds(t) / Batch;
    };
    bool largeFirst = true;
    for (auto _ : State) {
        // In turn first and second, so that neither gains from the other's warm caches.
        double a = 0, b = 0, c = 0, d = 0;
        if (largeFirst) {
            a = moves(large, false);
            b = moves(standard, false);
            c = moves(large, true);
            d = moves(standard, true);
        } else {
            b = moves(standard, false);
            a = moves(large, false);
            d = moves(standard, true);
            c = moves(large, true);
        }
        largeFirst = !largeFirst;
        k += Batch;
        State.SetIterationTime(a);
        lens.push_back(a);
        base.push_back(b);
        ratios.push_back(a / b);
        lensPaint.push_back(c);
        basePaint.push_back(d);
        paintRatios.push_back(c / d);
    }
    large.hide();
    standard.hide();
    Summary.LensScale = large.ImagePart->devicePixelRatioF();
    Summary.LensRatio = Median(ratios);
    Summary.LensPaintRatio = Median(paintRatios);
    Summary.LensUs = Median(lens) * 1e6;
    Summary.StandardUs = Median(base) * 1e6;
    Summary.LensPaintUs = Median(lensPaint) * 1e6;
    Summary.StandardPaintUs = Median(basePaint) * 1e6;
    State.counters["standard_us"] = Summary.StandardUs;
    State.counters["times_the_cost"] = Summary.LensRatio;
    State.counters["with_paint_times"] = Summary.LensPaintRatio;
    State.SetLabel("scale " + std::to_string(Summary.LensScale));
}
BENCHMARK(BM_LargeLensVsStandardLens)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);

// ---------------------------------------------------------------------------------------------
// Click on "Pick from Screen" to the picker shown with its panel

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

void BM_ClickToPanelShown(benchmark::State& State)
{
    QTemporaryDir dir;
    SetSettingsFileNameForTests(dir.filePath(QStringLiteral("tintora.ini")));
    HideOnPick = State.range(0) != 0;
    // Arg 2: a window covers the desktop below the main window and repaints what it uncovers.
    QWidget below(nullptr, Qt::FramelessWindowHint);
    if (State.range(0) == 2) {
        below.setAutoFillBackground(true);
        QPalette palette = below.palette();
        palette.setColor(QPalette::Window, QColor(0x33, 0x66, 0x99));
        below.setPalette(palette);
        below.setGeometry(QGuiApplication::primaryScreen()->geometry());
        below.show();
    }
    TFormMain main;
    FormMain = &main;
    TFormScreen picker;
    FormScreen = &picker;
    main.show();
    QElapsedTimer wait;
    wait.start();
    while (!(main.windowHandle() && main.windowHandle()->isExposed()) && wait.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    TFirstPaint probe;
    picker.PanelPickColor->installEventFilter(&probe);
    std::vector<double> times;
    for (auto _ : State) {
        probe.Seen = false;
        const auto t = Clock::now();
        QTest::mouseClick(main.BB_ColorScreen, Qt::LeftButton);
        const double s = probe.Seen ? std::chrono::duration<double>(probe.At - t).count() : 0;
        State.SetIterationTime(s);
        times.push_back(s);
        // Let the main window come back and settle before the next click.
        wait.restart();
        while (wait.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    picker.PanelPickColor->removeEventFilter(&probe);
    Summary.LatencyMs[State.range(0)] = Median(times) * 1e3;
    FormScreen = nullptr;
    FormMain = nullptr;
    HideOnPick = false;
    SetSettingsFileNameForTests(QString());
}
BENCHMARK(BM_ClickToPanelShown)
    ->ArgName("HideOnPick")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

int RunHere(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "screen_bench needs an X server\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const QSize size = GetDesktopDeviceRect().size();
    std::printf("\nscreen %dx%d\n", size.width(), size.height());
    if (Summary.CaptureRatio > 0)
        std::printf(
            "  capture: CaptureDesktop %.2f ms, QScreen::grabWindow(0) %.2f ms: %.1f times faster (goal >= 5)\n",
            Summary.CaptureMs, Summary.GrabMs, Summary.CaptureRatio);
    if (Summary.PointerRatio > 0)
        std::printf("  pointer move: UpdatePickAt %.2f us, QPixmap::copy(...).toImage() pixel %.2f us: "
                    "%.2f times cheaper (goal >= 10)\n",
                    Summary.UpdateUs, Summary.PixmapUs, Summary.PointerRatio);
    if (Summary.PixmapMagnifierUs > 0)
        std::printf("  (a 21 x 21 square through QPixmap::copy(...).toImage().scaled(84, 84): %.2f us)\n",
                    Summary.PixmapMagnifierUs);
    if (Summary.LensRatio > 0)
        std::printf("  lens at scale %.2g: a move with 168 at 32x %.2f us, with the standard 84 at 4x %.2f us: "
                    "%.2f times the cost (goal <= 1.5); with the lens's paint %.2f us against %.2f us: %.2f times\n",
                    Summary.LensScale, Summary.LensUs, Summary.StandardUs, Summary.LensRatio, Summary.LensPaintUs,
                    Summary.StandardPaintUs, Summary.LensPaintRatio);
    if (Summary.LatencyMs[0] > 0 || Summary.LatencyMs[1] > 0)
        std::printf("  click to picker shown with its panel: %.1f ms (HideOnPick off), %.1f ms (HideOnPick on), "
                    "%.1f ms (HideOnPick on, a window below that repaints; goal <= 40 at 1920x1080)\n",
                    Summary.LatencyMs[0], Summary.LatencyMs[1], Summary.LatencyMs[2]);
    std::fflush(stdout);
    return 0;
}

// Starts Xvfb with one screen of the given size; returns its pid and sets DISPLAY.
pid_t StartXvfb(const char* Size)
{
    std::string number;
    const pid_t pid = StartReportingServer(
        {"Xvfb", "-displayfd", "{fd}", "-screen", "0", std::string(Size) + "x24", "-nolisten", "tcp", "-noreset"},
        number, false);
    if (pid > 0)
        setenv("DISPLAY", (":" + number).c_str(), 1);
    return pid;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    const auto own = std::find_if(args.begin(), args.end(), [](char* a) { return std::string(a) == "--use-display"; });
    if (own != args.end()) {
        args.erase(own);
        int n = int(args.size());
        args.push_back(nullptr);
        return RunHere(n, args.data());
    }
    int status = 0;
    // The sizes, then the lens once more at scale 2.
    for (const char* size : {"1920x1080", "3840x2160", "1920x1080 scale 2"}) {
        const bool scaled = std::string(size).ends_with(" scale 2");
        const pid_t xvfb = StartXvfb(scaled ? "1920x1080" : size);
        if (xvfb <= 0) {
            std::fprintf(stderr, "could not start Xvfb %s\n", size);
            return 1;
        }
        std::printf("=== Xvfb %s on %s\n", size, std::getenv("DISPLAY"));
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            std::vector<char*> childArgs = args;
            childArgs.insert(childArgs.begin() + 1, const_cast<char*>("--use-display"));
            if (scaled) {
                setenv("QT_SCALE_FACTOR", "2", 1);
                childArgs.push_back(const_cast<char*>("--benchmark_filter=BM_LargeLensVsStandardLens"));
            }
            childArgs.push_back(nullptr);
            execv("/proc/self/exe", childArgs.data());
            _exit(127);
        }
        int childStatus = 0;
        waitpid(child, &childStatus, 0);
        if (!WIFEXITED(childStatus) || WEXITSTATUS(childStatus) != 0)
            status = 1;
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    return status;
}
