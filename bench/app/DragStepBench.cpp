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
// Run: bench_app_drag (it uses Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise).
// It prints the ratio of our step to theirs at the end; the goal is at most 1.0.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include <QApplication>
#include <QColorDialog>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "app/MainForm.h"
#include "app/Settings.h"
#include "spectrum/MySpectrum.h"

namespace {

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

// Drags over the target: press once, then one move per iteration, sweeping the rows from Top to
// Bottom and back so that every step selects a new value.
void DragSweep(benchmark::State& state, QWidget* target, int x, int top, int bottom)
{
    Mouse(target, QEvent::MouseButtonPress, x, top);
    Flush();
    int y = top;
    int dy = 1;
    for (auto _ : state) {
        y += dy;
        if (y >= bottom || y <= top)
            dy = -dy;
        Mouse(target, QEvent::MouseMove, x, y);
        Flush();
    }
    Mouse(target, QEvent::MouseButtonRelease, x, y);
    Flush();
}

void BM_MainWindowBaseBarStep(benchmark::State& state)
{
    TFormMain form;
    form.SelectColor(static_cast<TColor>(0x563412)); // 18, 52, 86: a hue change shows in every field
    Settle(&form);
    QWidget* bar = form.SpectrumBase;

    // Not timed: one step does what the timed ones do (the field's picture is rebuilt and
    // painted, the hub rewrites the fields).
    const QString hueBefore = form.Edit_HSV_H->text();
    Mouse(bar, QEvent::MouseButtonPress, bar->width() / 2, bar->height() / 3);
    const bool rebuildPending = form.Spectrum->CacheInvalid();
    Flush();
    Mouse(bar, QEvent::MouseButtonRelease, bar->width() / 2, bar->height() / 3);
    if (!rebuildPending || form.Spectrum->CacheInvalid() || form.Edit_HSV_H->text() == hueBefore) {
        state.SkipWithError("a step did not rebuild the field or reach the hub");
        return;
    }
    DragSweep(state, bar, bar->width() / 2, 2, bar->height() - 3);
}
BENCHMARK(BM_MainWindowBaseBarStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_QColorDialogValueBarStep(benchmark::State& state)
{
    QColorDialog dialog;
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setCurrentColor(QColor(18, 52, 86));
    Settle(&dialog);
    QWidget* bar = nullptr;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (QByteArray(w->metaObject()->className()).endsWith("QColorLuminancePicker"))
            bar = w;
    }
    if (!bar) {
        state.SkipWithError("the colour dialog has no value bar");
        return;
    }
    DragSweep(state, bar, bar->width() / 4, 4, bar->height() - 5);
}
BENCHMARK(BM_QColorDialogValueBarStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Prints as usual and keeps each benchmark's time per iteration for the ratio.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> Times;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                Times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    SetSettingsFileNameForTests(dir.filePath(QStringLiteral("tintora.ini")));

    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto ours = reporter.Times.find("BM_MainWindowBaseBarStep");
    const auto theirs = reporter.Times.find("BM_QColorDialogValueBarStep");
    if (ours != reporter.Times.end() && theirs != reporter.Times.end() && theirs->second > 0)
        std::printf("drag step ratio (main window / QColorDialog): %.3f  (goal <= 1.0)\n",
                    ours->second / theirs->second);
    return 0;
}
