// One drag step on the base bar through the whole main window, next to one drag step on the
// value bar of Qt's own colour dialog, in the same run.
//
// Our step: the pointer move on the base bar (hue), the spectrum field's picture rebuilt for the
// new hue, the hub writing sixteen fields and the swatch, and the paint of everything that became
// dirty. Theirs: the same pointer move on the dialog's value bar, with the dialog updating its
// spin boxes, HTML field and colour label, and the same paint. In both cases the pending paint is
// done at once (the posted update requests are delivered synchronously), so what is timed is the
// whole step up to the pixels in the window's backing store.
//
// BM_DragStepPairs makes one step in each window per iteration, so that changes in the machine's
// load during the run affect both alike; its "ratio" (ours / theirs) is the figure to quote, and
// it is printed at the end (goal: at most 1.0). The two single benchmarks are for profiling.
//
// Run: bench_app_drag (Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QColorDialog>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "mainwindow/MainForm.h"
#include "settings/Settings.h"
#include "spectrum/MySpectrum.h"

namespace {

using Clock = std::chrono::steady_clock;

double PairsRatio = 0;

void Flush()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void Settle(QWidget* window)
{
    window->show();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    Flush();
}

void Mouse(QWidget* target, QEvent::Type type, int x, int y)
{
    const QPointF local(x, y);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A drag over a bar: pressed once, then one move per Step(), sweeping the rows from top to
// bottom and back so that every step selects a new value.
class TDrag {
public:
    TDrag(QWidget* Bar, int X, int Top, int Bottom) : FBar(Bar), FX(X), FTop(Top), FBottom(Bottom), FY(Top)
    {
        Mouse(FBar, QEvent::MouseButtonPress, FX, FY);
        Flush();
    }
    ~TDrag()
    {
        Mouse(FBar, QEvent::MouseButtonRelease, FX, FY);
        Flush();
    }
    void Step()
    {
        FY += FDY;
        if (FY >= FBottom || FY <= FTop)
            FDY = -FDY;
        Mouse(FBar, QEvent::MouseMove, FX, FY);
        Flush();
    }

private:
    QWidget* FBar;
    int FX, FTop, FBottom, FY;
    int FDY = 1;
};

// The main window showing 18, 52, 86, so that a change of hue shows in every field.
class TOurs {
public:
    TOurs()
    {
        Form.SelectColor(static_cast<TColor>(0x563412));
        Settle(&Form);
    }
    // Not timed: one step does what the timed ones do (the field's picture is rebuilt and
    // painted, the hub rewrites the fields).
    bool StepDoesTheWholeJob()
    {
        QWidget* bar = Form.SpectrumBase;
        const QString hueBefore = Form.Edit_HSV_H->text();
        Mouse(bar, QEvent::MouseButtonPress, bar->width() / 2, bar->height() / 3);
        const bool rebuildPending = Form.Spectrum->CacheInvalid();
        Flush();
        Mouse(bar, QEvent::MouseButtonRelease, bar->width() / 2, bar->height() / 3);
        return rebuildPending && !Form.Spectrum->CacheInvalid() && Form.Edit_HSV_H->text() != hueBefore;
    }
    std::unique_ptr<TDrag> Drag()
    {
        QWidget* bar = Form.SpectrumBase;
        return std::make_unique<TDrag>(bar, bar->width() / 2, 2, bar->height() - 3);
    }
    TFormMain Form;
};

class TTheirs {
public:
    TTheirs()
    {
        Dialog.setOption(QColorDialog::DontUseNativeDialog);
        Dialog.setCurrentColor(QColor(18, 52, 86));
        Settle(&Dialog);
        for (QWidget* w : Dialog.findChildren<QWidget*>()) {
            if (QByteArray(w->metaObject()->className()).endsWith("QColorLuminancePicker"))
                Bar = w;
        }
    }
    std::unique_ptr<TDrag> Drag() { return std::make_unique<TDrag>(Bar, Bar->width() / 4, 4, Bar->height() - 5); }
    QColorDialog Dialog;
    QWidget* Bar = nullptr;
};

void BM_MainWindowBaseBarStep(benchmark::State& state)
{
    TOurs ours;
    if (!ours.StepDoesTheWholeJob()) {
        state.SkipWithError("a step did not rebuild the field or reach the hub");
        return;
    }
    auto drag = ours.Drag();
    for (auto _ : state)
        drag->Step();
}
BENCHMARK(BM_MainWindowBaseBarStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_QColorDialogValueBarStep(benchmark::State& state)
{
    TTheirs theirs;
    if (!theirs.Bar) {
        state.SkipWithError("the colour dialog has no value bar");
        return;
    }
    auto drag = theirs.Drag();
    for (auto _ : state)
        drag->Step();
}
BENCHMARK(BM_QColorDialogValueBarStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_DragStepPairs(benchmark::State& state)
{
    TOurs ours;
    TTheirs theirs;
    if (!ours.StepDoesTheWholeJob() || !theirs.Bar) {
        state.SkipWithError("a window is not as expected");
        return;
    }
    auto ourDrag = ours.Drag();
    auto theirDrag = theirs.Drag();
    double oursSeconds = 0, theirsSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ourDrag->Step();
        const auto t1 = Clock::now();
        theirDrag->Step();
        const auto t2 = Clock::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        oursSeconds += a;
        theirsSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(a);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = oursSeconds / n * 1e6;
    state.counters["theirs_us"] = theirsSeconds / n * 1e6;
    state.counters["ratio"] = PairsRatio = oursSeconds / theirsSeconds;
}
BENCHMARK(BM_DragStepPairs)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    SetSettingsFileNameForTests(dir.filePath(QStringLiteral("tintora.ini")));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (PairsRatio > 0)
        std::printf("drag step ratio (main window / QColorDialog, interleaved): %.3f  (goal <= 1.0)\n", PairsRatio);
    return 0;
}
