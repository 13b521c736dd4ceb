// HSVToColor over the pixel grid of the spectrum field (313 x 313, hue held, saturation growing to
// the right and value falling downwards), next to the same grid converted by QColor in the same run;
// the swatches' contrast text next to the three text notations of the hub.
#include <benchmark/benchmark.h>

#include <QColor>

#include <cstdint>

#include "color/ColorContrast.h"
#include "color/ColorFormats.h"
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
// The swatches' contrast text, which the hub rebuilds on every change of colour, next to the
// three text notations the hub writes on every change (HTML, Hex, "R,G,B"), in the same run.
void BM_ContrastText(benchmark::State& state)
{
    TColor a = 0x123456;
    for (auto _ : state) {
        a = (a * 2654435761u + 12345u) & 0xFFFFFF; // a new colour each time, as in a drag
        benchmark::DoNotOptimize(ContrastText(a, 0xFFFFFF));
    }
}

void BM_ThreeNotations(benchmark::State& state)
{
    TColor a = 0x123456;
    for (auto _ : state) {
        a = (a * 2654435761u + 12345u) & 0xFFFFFF;
        benchmark::DoNotOptimize(ColorToHTML(a, true));
        benchmark::DoNotOptimize(ColorToHex(a));
        benchmark::DoNotOptimize(ColorToCSS(a));
    }
}

BENCHMARK(BM_ContrastText);
BENCHMARK(BM_ThreeNotations);
BENCHMARK(BM_HSVToColor_FieldGrid)->Arg(0)->Arg(210)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QColorFromHsvF_FieldGrid)->Arg(0)->Arg(210)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
