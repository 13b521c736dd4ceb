// HSVToColor over the pixel grid of the spectrum field (313 x 313, hue held, saturation growing to
// the right and value falling downwards), next to the same grid converted by QColor in the same run.
#include <benchmark/benchmark.h>

#include <QColor>

#include <cstdint>

#include "color/ColorModel.h"

namespace {

constexpr int kSize = 313;
constexpr double kStep = 1.0 / (kSize - 1);

void BM_HSVToColor_FieldGrid(benchmark::State& state)
{
    const double hue = static_cast<double>(state.range(0)) / 360;
    for (auto _ : state) {
        std::uint32_t checksum = 0;
        for (int y = 0; y < kSize; ++y) {
            const double v = 1 - y * kStep;
            for (int x = 0; x < kSize; ++x)
                checksum = checksum * 31 + static_cast<std::uint32_t>(HSVToColor({hue, x * kStep, v}));
        }
        benchmark::DoNotOptimize(checksum);
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_QColorFromHsvF_FieldGrid(benchmark::State& state)
{
    const double hue = static_cast<double>(state.range(0)) / 360;
    for (auto _ : state) {
        std::uint32_t checksum = 0;
        for (int y = 0; y < kSize; ++y) {
            const double v = 1 - y * kStep;
            for (int x = 0; x < kSize; ++x)
                checksum = checksum * 31 + QColor::fromHsvF(hue, x * kStep, v).rgb();
        }
        benchmark::DoNotOptimize(checksum);
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

// Hue in degrees: red (one sextant) and the blue of the worked examples.
BENCHMARK(BM_HSVToColor_FieldGrid)->Arg(0)->Arg(210)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QColorFromHsvF_FieldGrid)->Arg(0)->Arg(210)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
