// Opening the palettes window over a full palettes folder (50 palettes of 256 named colours,
// 12,800 swatches) next to opening the settings dialog, in the same run. "Opening" is everything
// from nothing to the first frame in the backing store: making the window (for the palettes
// window: reading and decoding the 50 files, filling both lists), showing it and painting it,
// then closing and destroying it.
//
// BM_OpenPairs opens one of each per iteration, so that changes in the machine's load affect both
// alike; its "ratio" (palettes window / settings dialog) is the figure to quote, printed at the end
// together with the palettes window's own time. Goal: a ratio of at most 1.2, or under one frame
// (16.7 ms), whichever is larger.
//
// Run: bench_palette_window (Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>

#include "settings/Settings.h"
#include "mainwindow/SettingsForm.h"
#include "palette/PaletteWindow.h"

namespace {

using Clock = std::chrono::steady_clock;
double PairsRatio = 0, PairsOursMs = 0, PairsTheirsMs = 0;
std::string Folder;

void Settle(QWidget* Window)
{
    Window->show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void MakeFolder(const std::string& Path)
{
    for (int p = 0; p < 50; ++p) {
        TStoredPalette stored;
        stored.Read.Palette.Name = "Palette " + std::to_string(p);
        for (int i = 0; i < 256; ++i)
            stored.Read.Palette.Colors.push_back(
                {RGBIntToColor({i, (i * 7 + p) % 256, (i * 13 + p * 5) % 256}), "Colour " + std::to_string(i)});
        SavePalette(Path, stored);
    }
}

bool OpenPalettes()
{
    TPaletteWindow window(Folder);
    Settle(&window);
    return window.PaletteList()->count() == 50 && window.ColorList()->count() == 256;
}

void OpenSettings()
{
    TFormSettings dialog;
    Settle(&dialog);
}

void BM_OpenPaletteWindow(benchmark::State& state)
{
    if (!OpenPalettes()) {
        state.SkipWithError("the palettes window does not show the 50 palettes");
        return;
    }
    for (auto _ : state)
        OpenPalettes();
}
BENCHMARK(BM_OpenPaletteWindow)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The part of opening that reads and decodes the 50 files.
void BM_LoadPalettesFolder(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadPalettes(Folder));
}
BENCHMARK(BM_LoadPalettesFolder)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_OpenSettingsDialog(benchmark::State& state)
{
    for (auto _ : state)
        OpenSettings();
}
BENCHMARK(BM_OpenSettingsDialog)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_OpenPairs(benchmark::State& state)
{
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        OpenPalettes();
        const auto t1 = Clock::now();
        OpenSettings();
        const auto t2 = Clock::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        ours += a;
        theirs += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(a);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["palettes_ms"] = PairsOursMs = ours / n * 1e3;
    state.counters["settings_ms"] = PairsTheirsMs = theirs / n * 1e3;
    state.counters["ratio"] = PairsRatio = ours / theirs;
}
BENCHMARK(BM_OpenPairs)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    SetSettingsFileNameForTests(dir.filePath(QStringLiteral("tintora.ini")));
    Folder = dir.filePath(QStringLiteral("palettes")).toStdString();
    MakeFolder(Folder);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (PairsRatio > 0)
        std::printf("open ratio (palettes window with 50 x 256 colours / settings dialog, interleaved): %.3f; "
                    "palettes window %.2f ms, settings dialog %.2f ms  (goal: ratio <= 1.2 or under 16.7 ms)\n",
                    PairsRatio, PairsOursMs, PairsTheirsMs);
    return 0;
}
