// The cost of converting the picked colour from the display's profile to sRGB, next to a pointer
// move's work without it in the same run: the colour under the pointer (one pixel, or the 9 x 9
// average) and the magnifier with its outline, as the picker does for every move (the part of
// UpdatePickAt that depends on the sample; the panel's labels and the window system's paint come
// on top, so the ratios here are an upper bound for a whole move). Goal: with the transform
// built once per profile, a move with conversion at most 1.2 times one without. The transform
// built anew on every move is shown for comparison.
//
// The summary's ratios are medians of paired rounds (ours, then the baseline) of the thread's
// processor time, so that a change in the machine's load affects both alike.
//
// Run: colormanage_bench (no display needed: Qt's offscreen platform). Google Benchmark's options pass through.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/PickColorManaged.h"
#include "colormanage/ColorManage.h"
#include "screen/Magnifier.h"
#include "screen/ScreenForm.h"

namespace {

const QImage& Snapshot()
{
    static const QImage image = [] {
        QImage i(1920, 1080, QImage::Format_RGB32);
        std::uint32_t seed = 1;
        for (int y = 0; y < i.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(i.scanLine(y));
            for (int x = 0; x < i.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                line[x] = 0xFF000000u | (seed >> 8);
            }
        }
        return i;
    }();
    return image;
}

const std::vector<std::uint8_t>& Profile()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::ifstream in(std::string(TINTORA_ICC_DIR) + "/compatibleWithAdobeRGB1998.icc", std::ios::binary);
        std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (b.empty()) {
            std::fprintf(stderr, "colormanage_bench: no profile in %s (icc-profiles-free)\n", TINTORA_ICC_DIR);
            std::exit(2);
        }
        return b;
    }();
    return bytes;
}

enum class TMode { Device, Cached, Rebuilt };

// A pointer move: one pixel to the right (the square shares all but one column with the last
// move's, as when the pointer glides), or a jump of (7, 3) (every pixel new, the worst case on
// a snapshot of noise).
struct TMover {
    int X = 0, Y = 0;
    int DX = 1, DY = 0;
    QImage Bitmap;
    std::unique_ptr<colormanage::TDisplayTransform> Transform;

    TMover(int Dx, int Dy) : DX(Dx), DY(Dy)
    {
        std::string why;
        Transform = colormanage::TDisplayTransform::Create(Profile(), why);
    }

    void Move(TMode Mode, int Size)
    {
        const QImage& snapshot = Snapshot();
        X = (X + DX) % snapshot.width();
        Y = (Y + DY + (X < DX ? 1 : 0)) % snapshot.height();
        TColor c = Size == 1 ? SnapshotColorAt(snapshot, X, Y) : SnapshotAverageAt(snapshot, X, Y, Size);
        DrawMagnifier(snapshot, X, Y, Bitmap, Size);
        if (Mode == TMode::Cached) {
            c = ConvertPickWith(*Transform, snapshot, X, Y, Size).Color;
        } else if (Mode == TMode::Rebuilt) {
            std::string why;
            const auto t = colormanage::TDisplayTransform::Create(Profile(), why);
            c = ConvertPickWith(*t, snapshot, X, Y, Size).Color;
        }
        benchmark::DoNotOptimize(c);
        benchmark::DoNotOptimize(Bitmap.constBits());
    }
};

void Moves(benchmark::State& State, TMode Mode, int Size)
{
    TMover mover(1, 0);
    for (auto _ : State)
        mover.Move(Mode, Size);
}

void BM_MoveDevice1(benchmark::State& S) { Moves(S, TMode::Device, 1); }
void BM_MoveConvertedCached1(benchmark::State& S) { Moves(S, TMode::Cached, 1); }
void BM_MoveConvertedRebuilt1(benchmark::State& S) { Moves(S, TMode::Rebuilt, 1); }
void BM_MoveDevice9x9(benchmark::State& S) { Moves(S, TMode::Device, 9); }
void BM_MoveConvertedCached9x9(benchmark::State& S) { Moves(S, TMode::Cached, 9); }
void BM_MoveConvertedRebuilt9x9(benchmark::State& S) { Moves(S, TMode::Rebuilt, 9); }
BENCHMARK(BM_MoveDevice1);
BENCHMARK(BM_MoveConvertedCached1);
BENCHMARK(BM_MoveConvertedRebuilt1);
BENCHMARK(BM_MoveDevice9x9);
BENCHMARK(BM_MoveConvertedCached9x9);
BENCHMARK(BM_MoveConvertedRebuilt9x9);

// One device colour converted, by each route (colours of a noise snapshot, many outside sRGB).
void ConvertPixels(benchmark::State& State, bool LittleCmsOnly)
{
    std::string why;
    const auto t = colormanage::TDisplayTransform::Create(Profile(), why, LittleCmsOnly);
    std::vector<colormanage::TRgb8> colours;
    std::uint32_t seed = 3;
    for (int i = 0; i < 65536; ++i) {
        seed = seed * 1664525u + 1013904223u;
        colours.push_back({std::uint8_t(seed >> 24), std::uint8_t(seed >> 16), std::uint8_t(seed >> 8)});
    }
    std::size_t i = 0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(t->Convert(colours[i]));
        i = (i + 1) & 65535;
    }
}
void BM_ConvertPixelMatrixShaper(benchmark::State& S) { ConvertPixels(S, false); }
void BM_ConvertPixelLittleCms(benchmark::State& S) { ConvertPixels(S, true); }
BENCHMARK(BM_ConvertPixelMatrixShaper);
BENCHMARK(BM_ConvertPixelLittleCms);

// The thread's processor time in seconds: the machine that runs the benchmarks is shared, and
// wall time there measures the other processes as much as this one.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Seconds per move of Mode, over Count moves.
double PerMove(TMover& Mover, TMode Mode, int Size, int Count)
{
    const double from = CpuSeconds();
    for (int i = 0; i < Count; ++i)
        Mover.Move(Mode, Size);
    return (CpuSeconds() - from) / Count;
}

double Median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    return V[V.size() / 2];
}

void Summary(const char* What, int Dx, int Dy)
{
    TMover mover(Dx, Dy);
    for (const int size : {1, 9}) {
        std::vector<double> cached, rebuilt;
        double device = 0;
        for (int round = 0; round < 31; ++round) {
            const double c = PerMove(mover, TMode::Cached, size, 2000);
            const double d = PerMove(mover, TMode::Device, size, 2000);
            const double r = PerMove(mover, TMode::Rebuilt, size, 20);
            cached.push_back(c / d);
            rebuilt.push_back(r / d);
            device += d;
        }
        std::printf("  %s, %dx%d: move %.2f us; with conversion, transform cached: %.3fx (goal <= 1.2), "
                    "transform built per move: %.1fx\n",
                    What, size, size, device / 31 * 1e6, Median(cached), Median(rebuilt));
    }
}

// The whole update of a pointer move (UpdatePickAt, as the picker runs it, on Qt's offscreen
// platform over a snapshot of noise, without the window system's paint) along a path of random
// points, with and without the conversion of the picked square: paired rounds.
void SummaryWholeMove()
{
    TFormScreen form;
    form.SetSnapshotProvider([](QImage& Image) {
        const QImage& noise = Snapshot();
        Image = noise.copy(0, 0, std::min(noise.width(), 1920), std::min(noise.height(), 1080));
    });
    if (form.PrepareForShow() != TCaptureStatus::Ok) {
        std::printf("  whole move: the picker did not start\n");
        return;
    }
    std::string why;
    const auto transform = colormanage::TDisplayTransform::Create(Profile(), why);
    const QRect desktop = form.DesktopRect();
    std::vector<QPoint> path;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 1009; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = desktop.left() + int((seed >> 8) % std::uint32_t(desktop.width()));
        seed = seed * 1103515245u + 12345u;
        path.emplace_back(x, desktop.top() + int((seed >> 8) % std::uint32_t(desktop.height())));
    }
    for (const int size : {1, 9}) {
        form.SetSampleSize(size);
        std::vector<double> ratios;
        double plain = 0;
        std::size_t k = 0;
        for (int round = 0; round < 21; ++round) {
            double t[2];
            for (int converted = 1; converted >= 0; --converted) {
                const double from = CpuSeconds();
                for (int i = 0; i < 200; ++i) {
                    const QPoint& p = path[(k + std::size_t(i)) % path.size()];
                    form.UpdatePickAt(p.x(), p.y());
                    if (converted)
                        benchmark::DoNotOptimize(ConvertPickWith(*transform, form.Snapshot(), p.x() - desktop.left(),
                                                                 p.y() - desktop.top(), size)
                                                     .Color);
                }
                t[converted] = (CpuSeconds() - from) / 200;
            }
            k += 200;
            ratios.push_back(t[1] / t[0]);
            plain += t[0];
        }
        std::printf("  whole move (UpdatePickAt, random jumps), %dx%d: %.2f us; with conversion, transform cached: "
                    "%.3fx (goal <= 1.2)\n",
                    size, size, plain / 21 * 1e6, Median(ratios));
    }
}

} // namespace

int main(int Argc, char** Argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(Argc, Argv);
    benchmark::Initialize(&Argc, Argv);
    if (benchmark::ReportUnrecognizedArguments(Argc, Argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("Summary (medians of paired rounds):\n");
    Summary("glide (1 px per move)", 1, 0);
    Summary("jump (7, 3 px per move)", 7, 3);
    SummaryWholeMove();
    return 0;
}
