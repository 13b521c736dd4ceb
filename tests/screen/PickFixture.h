// Shared pieces of the picker's widget tests: a snapshot whose every pixel names its own place,
// and a modal pick driven from a timer, with a guard that cancels a pick that never ends.
#pragma once

#include <functional>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "screen/ScreenForm.h"

// The snapshot pixel (x, y) of the desktop's device rectangle holds red = x mod 256,
// green = y mod 256 and blue = (x div 256) * 8 + (y div 256) (x below 8192, y below 2048).
inline QRgb PatternAt(int X, int Y) { return qRgb(X & 0xFF, Y & 0xFF, ((X >> 8) << 3) | ((Y >> 8) & 7)); }

inline QImage PatternSnapshot(const QSize& Size)
{
    QImage image(Size, QImage::Format_RGB32);
    for (int y = 0; y < Size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < Size.width(); ++x)
            line[x] = PatternAt(x, y);
    }
    return image;
}

// The colour value of the snapshot pixel under the screen device point (X, Y).
inline TColor PatternColorAtScreen(const QRect& Desktop, int X, int Y)
{
    const QRgb p = PatternAt(X - Desktop.left(), Y - Desktop.top());
    return TColor(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

// Runs the event loop until Condition holds or Ms milliseconds have passed; true when it held.
template <typename F> bool WaitFor(F Condition, int Ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!Condition()) {
        if (t.elapsed() > Ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Runs one pick of Form: PrepareForShow (its status in Status, when given), then ShowModal while
// During runs from the event loop. A pick still running after a few seconds is cancelled and the
// test fails.
inline int RunGuardedPick(TFormScreen& Form, const std::function<void()>& During, TCaptureStatus* Status = nullptr)
{
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        Form.close();
    });
    guard.start(10000);
    QTimer::singleShot(0, During);
    const TCaptureStatus status = Form.PrepareForShow();
    if (Status)
        *Status = status;
    const int result = Form.ShowModal();
    EXPECT_FALSE(timedOut) << "the pick did not end";
    return result;
}

class PickFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TFormScreen>();
        Form->SetSnapshotProvider([this](QImage& Image) {
            ++Captures;
            Image = PatternSnapshot(GetDesktopDeviceRect().size());
        });
    }

    void TearDown() override
    {
        Form.reset();
        EXPECT_EQ(MouseHook, nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // Runs one pick: PrepareForShow, then ShowModal while During runs from the event loop.
    int Pick(const std::function<void()>& During) { return RunGuardedPick(*Form, During); }

    // The picker's window in device-independent coordinates of the point P (global).
    QPoint Local(const QPoint& Global) const { return Global - Form->geometry().topLeft(); }

    QWindow* Window() const { return Form->windowHandle(); }

    std::unique_ptr<TFormScreen> Form;
    int Captures = 0;
};
