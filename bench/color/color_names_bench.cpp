// Nearest colour name: ColorName over a fixed spread of 4096 colours (one lookup each, the
// keyword check included), next to a full scan of the 949 survey names' precomputed OKLab points
// for the same colours in the same run. The time per colour is the figure to keep under 5 us.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "color/ColorNames.h"
#include "color/ColorPerceptual.h"

namespace {

TColor FromRGB(std::uint32_t rgb) { return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16); }

// 4096 colours spread over the cube by a multiplicative step.
std::vector<TColor> Spread()
{
    std::vector<TColor> colours;
    for (std::uint32_t i = 0; i < 4096; ++i)
        colours.push_back((i * 2654435761u) & 0xFFFFFF);
    return colours;
}

void BM_ColorName(benchmark::State& state)
{
    const std::vector<TColor> colours = Spread();
    (void)ColorName(0); // the table is built on first use
    for (auto _ : state)
        for (TColor c : colours)
            benchmark::DoNotOptimize(ColorName(c).Name);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(colours.size()));
}
BENCHMARK(BM_ColorName)->Unit(benchmark::kMicrosecond);

void BM_FullScanBaseline(benchmark::State& state)
{
    const std::vector<TColor> colours = Spread();
    std::vector<TColorOKLab> labs;
    for (const TNamedColor& n : SurveyColorList())
        labs.push_back(ColorToOKLab(FromRGB(n.RGB)));
    for (auto _ : state)
        for (TColor c : colours) {
            const TColorOKLab p = ColorToOKLab(c);
            double best = 1e300;
            std::size_t at = 0;
            for (std::size_t i = 0; i < labs.size(); ++i) {
                const double dL = p.L - labs[i].L, da = p.a - labs[i].a, db = p.b - labs[i].b;
                const double d = dL * dL + da * da + db * db;
                if (d < best) {
                    best = d;
                    at = i;
                }
            }
            benchmark::DoNotOptimize(at);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(colours.size()));
}
BENCHMARK(BM_FullScanBaseline)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
