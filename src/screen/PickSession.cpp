// The pick session (see PickSession.h): the lock, the snapshot and the picker, the desktop's own
// picker as the second way, and the input hold of the waits.
#include "screen/PickSession.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include "platform/PlatformServices.h"
#include "screen/ScreenForm.h"

namespace {
// While the desktop is asked for its picture, the program's windows go on painting but take no
// input, except Escape, which gives the request up.
class TWaitInputHold : public QObject {
public:
    explicit TWaitInputHold(std::function<void()> OnEscape) : FOnEscape(std::move(OnEscape))
    {
        qApp->installEventFilter(this);
    }
    ~TWaitInputHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape && FOnEscape) {
                auto escape = std::move(FOnEscape);
                FOnEscape = nullptr;
                escape();
            }
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
        }
    }

private:
    std::function<void()> FOnEscape;
};
} // namespace

bool WaitForDesktop(const std::function<void(const std::function<void()>& Answered)>& Start,
                    const std::function<void()>& Abandon, const std::function<bool()>& Stop)
{
    bool done = false, givenUp = false;
    QEventLoop loop;
    Start([&] {
        if (done)
            return;
        done = true;
        loop.quit();
    });
    if (done)
        return true;
    auto giveUp = [&] {
        if (done)
            return;
        Abandon();
        done = true;
        givenUp = true;
        loop.quit();
    };
    const TWaitInputHold hold(giveUp);
    QTimer poll;
    if (Stop) {
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (Stop())
                giveUp();
        });
        poll.start(50);
    }
    if (!done)
        loop.exec();
    return !givenUp;
}

TPickOutcome PickFromScreen(TFormScreen& Picker, TColor& Color, QString& Warning, const std::function<bool()>& Stop,
                            const std::function<void(TColor)>& OnPicked)
{
    Warning.clear();
    try {
        // One pick at a time for this user, across the program's processes.
        TPickLock lock;
        if (!lock.TryLock(Warning))
            return TPickOutcome::Failed;
        QString why;
        const TCaptureStatus status = Picker.PrepareForShow(&why, Stop);
        if (Stop && Stop())
            return TPickOutcome::Canceled;
        if (status == TCaptureStatus::Ok) {
            Picker.SetOnAccept(OnPicked);
            const int result = Picker.ShowModal();
            Picker.SetOnAccept({});
            if (result != 1)
                return TPickOutcome::Canceled;
            Color = Picker.SelectedColor();
            return TPickOutcome::Picked;
        }
        if (status == TCaptureStatus::Cancelled)
            return TPickOutcome::Canceled; // given up while the desktop was asked
        if (status == TCaptureStatus::Refused) {
            // The user's own "no": no other way round it.
            Warning = why;
            return TPickOutcome::Failed;
        }
        // No picture: the desktop's own colour picker, where it has one, is the second way. Its
        // wait is the snapshot's: the windows paint and take no input, Escape or Stop gives up.
        QString pickWhy;
        TColor picked = 0;
        TCaptureStatus pick = TCaptureStatus::Failed;
        ISnapshotService* snapshot = Picker.Services().Snapshot;
        const bool answered = WaitForDesktop(
            [&](const std::function<void()>& Answered) {
                snapshot->StartPickColor([&, Answered](TCaptureStatus S, TColor C, const QString& W) {
                    pick = S;
                    picked = C;
                    pickWhy = W;
                    Answered();
                });
            },
            [snapshot] { snapshot->AbandonPickColor(); }, Stop);
        if (!answered)
            return TPickOutcome::Canceled;
        if (pick == TCaptureStatus::Ok) {
            Color = picked;
            return TPickOutcome::Picked;
        }
        if (pick == TCaptureStatus::Cancelled)
            return TPickOutcome::Canceled;
        Warning = CannotReadScreenText(pickWhy.isEmpty() ? why : why + QLatin1Char('\n') + pickWhy);
    } catch (...) {
        // A snapshot that cannot be taken (no memory for the picture, say) ends the pick.
        Warning = CannotReadScreenText(QString());
    }
    return TPickOutcome::Failed;
}
