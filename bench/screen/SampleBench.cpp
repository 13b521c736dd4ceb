// The picker's per-move work on the snapshot with the largest area sample, next to the same work
// for one pixel in the same run: the colour under the pointer (SnapshotAverageAt over 9 x 9
// pixels against SnapshotColorAt) and the magnifier with its outline. The sample must not make a
// pointer move noticeably dearer: goal at most 1.2 times the single-pixel time.
//
// Run: screen_sample_bench (no display needed).
#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdint>

#include "screen/Magnifier.h"

namespace {

// A 1920 x 1080 snapshot of noise, and a walk over it of one pixel per move.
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

void PickMoves(benchmark::State& State, int Size)
{
    const QImage& snapshot = Snapshot();
    QImage bitmap;
    int x = 0, y = 0;
    for (auto _ : State) {
        x = (x + 7) % snapshot.width();
        y = (y + 3) % snapshot.height();
        const TColor c = Size == 1 ? SnapshotColorAt(snapshot, x, y) : SnapshotAverageAt(snapshot, x, y, Size);
        DrawMagnifier(snapshot, x, y, bitmap, Size);
        benchmark::DoNotOptimize(c);
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}

void BM_MoveOnePixel(benchmark::State& State) { PickMoves(State, 1); }
void BM_MoveAverage9x9(benchmark::State& State) { PickMoves(State, 9); }

BENCHMARK(BM_MoveOnePixel);
BENCHMARK(BM_MoveAverage9x9);

} // namespace

BENCHMARK_MAIN();
