// The cost of converting the picked colour from the display's profile to sRGB, next to a pointer
// move's work without it in the same run: the colour under the pointer (one pixel, or the 9 x 9
// average) and the magnifier with its outline, as the picker does for every move (the part of
// UpdatePickAt that depends on the sample; the panel's labels and the window system's paint come
// on top, so the ratios here are an upper bound for a whole move). Goal: with the transform
// built once per profile, a move with conversion at most 1.2 times one without. The transform
// built anew on every move is shown for comparison.
//
// The summary's ratios are medians of paired rounds (ours, then the baseline), so that a change
// in the machine's load affects both alike.
//
// Run: colormanage_bench (no display needed). Google Benchmark's options pass through.
#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <chrono>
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

struct TMover {
    int X = 0, Y = 0;
    QImage Bitmap;
    std::unique_ptr<colormanage::TDisplayTransform> Transform;

    TMover()
    {
        std::string why;
        Transform = colormanage::TDisplayTransform::Create(Profile(), why);
    }

    void Move(TMode Mode, int Size)
    {
        const QImage& snapshot = Snapshot();
        X = (X + 7) % snapshot.width();
        Y = (Y + 3) % snapshot.height();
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
    TMover mover;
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

// Seconds per move of Mode, over Count moves.
double PerMove(TMover& Mover, TMode Mode, int Size, int Count)
{
    const auto from = std::chrono::steady_clock::now();
    for (int i = 0; i < Count; ++i)
        Mover.Move(Mode, Size);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count() / Count;
}

double Median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    return V[V.size() / 2];
}

void Summary()
{
    TMover mover;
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
        std::printf("  %dx%d: move %.2f us; with conversion, transform cached: %.3fx (goal <= 1.2), "
                    "transform built per move: %.1fx\n",
                    size, size, device / 31 * 1e6, Median(cached), Median(rebuilt));
    }
}

} // namespace

int main(int Argc, char** Argv)
{
    benchmark::Initialize(&Argc, Argv);
    if (benchmark::ReportUnrecognizedArguments(Argc, Argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("Summary (medians of paired rounds):\n");
    Summary();
    return 0;
}
