// Rebuild cost of the spectrum pictures: the fast renderers, the plain per-pixel conversion, and a
// per-pixel QColor::fromHsvF fill of the same size as the yardstick, all in one run. After the
// run the ratios against that yardstick are printed.
//
//   build/bench/spectrum/spectrum_bench [--benchmark_repetitions=5] [--benchmark_filter=...]
//
// BM_FieldFast/<base>/<kernel>: kernel 0 = the best the processor has, 1 = portable C++,
// 2 = SSE2, 3 = AVX2 (falls back to SSE2 without AVX2).
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>
#include <QImage>

#include "spectrum/MySpectrum.h"
#include "spectrum/SpectrumRender.h"

namespace {

constexpr int kFieldSize = 313; // the field of the main window
constexpr int kBarWidth = 33;
constexpr int kBarHeight = 313;
const TColorHSV kPivot{0.3, 0.7, 0.8};

const char* BaseName(int Base) { return Base == ctbH ? "H" : Base == ctbS ? "S" : "V"; }

std::uint32_t* Pixels(QImage& Image) { return reinterpret_cast<std::uint32_t*>(Image.bits()); }

// The yardstick: the same picture through QColor, one conversion per pixel, written straight
// into the scanlines.
void FillWithQColor(QImage& Image, TColorBase Base, bool Bar)
{
    const int W = Image.width(), R = Image.height();
    const double sx = FieldStep(W), sy = Bar ? BarStep(R) : FieldStep(R);
    for (int y = 0; y < R; ++y) {
        auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(y));
        for (int x = 0; x < W; ++x) {
            const TColorHSV c =
                Bar ? BarPictureHSV(Base, kPivot, y * sy) : FieldPositionToHSV(Base, kPivot, x * sx, y * sy);
            Line[x] = QColor::fromHsvF(static_cast<float>(c.H < 1 ? c.H : 0), static_cast<float>(c.S),
                                       static_cast<float>(c.V))
                          .rgb();
        }
    }
}

void BM_FieldQColor(benchmark::State& State)
{
    const auto Base = static_cast<TColorBase>(State.range(0));
    QImage Image(kFieldSize, kFieldSize, QImage::Format_RGB32);
    for (auto _ : State) {
        FillWithQColor(Image, Base, false);
        benchmark::DoNotOptimize(Image.constBits());
    }
    State.SetLabel(BaseName(Base));
}

void BM_FieldPlain(benchmark::State& State)
{
    const auto Base = static_cast<TColorBase>(State.range(0));
    QImage Image(kFieldSize, kFieldSize, QImage::Format_RGB32);
    for (auto _ : State) {
        RenderSpectrumFieldPlain(Pixels(Image), Image.bytesPerLine() / 4, kFieldSize, kFieldSize, Base, kPivot);
        benchmark::DoNotOptimize(Image.constBits());
    }
    State.SetLabel(BaseName(Base));
}

void BM_FieldFast(benchmark::State& State)
{
    const auto Base = static_cast<TColorBase>(State.range(0));
    const auto Kernel = static_cast<TSpectrumKernel>(State.range(1));
    QImage Image(kFieldSize, kFieldSize, QImage::Format_RGB32);
    for (auto _ : State) {
        RenderSpectrumField(Pixels(Image), Image.bytesPerLine() / 4, kFieldSize, kFieldSize, Base, kPivot, Kernel);
        benchmark::DoNotOptimize(Image.constBits());
    }
    State.SetLabel(BaseName(Base));
}

void BM_BarQColor(benchmark::State& State)
{
    const auto Base = static_cast<TColorBase>(State.range(0));
    QImage Image(kBarWidth, kBarHeight, QImage::Format_RGB32);
    for (auto _ : State) {
        FillWithQColor(Image, Base, true);
        benchmark::DoNotOptimize(Image.constBits());
    }
    State.SetLabel(BaseName(Base));
}

void BM_BarFast(benchmark::State& State)
{
    const auto Base = static_cast<TColorBase>(State.range(0));
    QImage Image(kBarWidth, kBarHeight, QImage::Format_RGB32);
    for (auto _ : State) {
        RenderSpectrumBar(Pixels(Image), Image.bytesPerLine() / 4, kBarWidth, kBarHeight, Base, kPivot);
        benchmark::DoNotOptimize(Image.constBits());
    }
    State.SetLabel(BaseName(Base));
}

// The whole rebuild of the field control as a drag on the bar causes it: a new colour from the
// pivot, then one paint (picture and marker) into an image.
void BM_FieldControlRebuild(benchmark::State& State)
{
    TSpectrumPivot Pivot;
    TSpectrum Field(nullptr);
    Field.resize(kFieldSize, kFieldSize);
    Field.SetPivot(&Pivot);
    Pivot.Listeners().push_back(&Field);
    Pivot.SetBase(static_cast<TColorBase>(State.range(0)));
    QImage Target(kFieldSize, kFieldSize, QImage::Format_RGB32);
    double h = 0;
    for (auto _ : State) {
        h = h < 0.9 ? h + 0.01 : 0;
        Pivot.SetColor({h, 0.5 + h / 3, 0.9 - h / 2});
        Field.render(&Target);
        benchmark::DoNotOptimize(Target.constBits());
    }
    State.SetLabel(BaseName(static_cast<int>(State.range(0))));
}

BENCHMARK(BM_FieldQColor)->DenseRange(ctbH, ctbV)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldPlain)->DenseRange(ctbH, ctbV)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldFast)
    ->ArgsProduct({{ctbH, ctbS, ctbV},
                   {int(TSpectrumKernel::Best), int(TSpectrumKernel::Portable), int(TSpectrumKernel::SSE2),
                    int(TSpectrumKernel::AVX2)}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldControlRebuild)->DenseRange(ctbH, ctbV)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarQColor)->DenseRange(ctbH, ctbV)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarFast)->DenseRange(ctbH, ctbV)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then every field and bar figure as a ratio to the QColor fill of the
// same picture measured in this run. The ratios use processor time, which other processes on a
// busy machine disturb less than wall-clock time.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        ConsoleReporter::ReportRuns(Runs);
        // One figure per benchmark: the single run, or the median when runs are repeated.
        for (const Run& R : Runs) {
            if (R.error_occurred)
                continue;
            if (R.run_type == Run::RT_Iteration && R.repetitions <= 1)
                FTimes[R.run_name.str()] = R.GetAdjustedCPUTime();
            else if (R.run_type == Run::RT_Aggregate && R.aggregate_name == "median")
                FTimes[R.run_name.str()] = R.GetAdjustedCPUTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nSpeed-up against the per-pixel QColor::fromHsvF fill of the same picture:\n");
        for (const auto& [Name, Time] : FTimes) {
            const std::string Base = Name.substr(Name.find('/') + 1, 1);
            std::string Yardstick;
            if (Name.rfind("BM_Field", 0) == 0 && Name.rfind("BM_FieldQColor", 0) != 0)
                Yardstick = "BM_FieldQColor/" + Base;
            else if (Name.rfind("BM_BarFast", 0) == 0)
                Yardstick = "BM_BarQColor/" + Base;
            const auto It = FTimes.find(Yardstick);
            if (It != FTimes.end() && Time > 0)
                std::printf("  %-34s %8.1fx\n", Name.c_str(), It->second / Time);
        }
    }

private:
    std::map<std::string, double> FTimes;
};

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    return 0;
}
