// Ending the program from outside (see SessionEnd.h): the signals reach the event loop through a
// pipe, and the session manager's save request, as a close of the given window.
#include "app/SessionEnd.h"

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>

namespace {

int SignalPipe[2] = {-1, -1};

volatile sig_atomic_t Interrupted = 0;

// Runs in signal context: only a write to the pipe, which wakes the event loop. A second Ctrl+C
// (SIGINT) ends the program at once, as it would have ended without this handler.
void OnTerminationSignal(int Signal)
{
    if (Signal == SIGINT) {
        if (Interrupted) {
            ::signal(SIGINT, SIG_DFL);
            ::raise(SIGINT);
            return;
        }
        Interrupted = 1;
    }
    const int savedErrno = errno;
    const char byte = 1;
    (void)!::write(SignalPipe[1], &byte, 1);
    errno = savedErrno;
}

void RequestClose(const QPointer<QWidget>& Window)
{
    if (Window)
        Window->close(); // as the window manager's close button does: the window saves and closes
    else
        QCoreApplication::quit();
}

} // namespace

void CloseOnSessionEnd(QWidget* Window)
{
    const QPointer<QWidget> target(Window);

    // The session manager asks every program to save its data before the session ends.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, Window,
                     [target](QSessionManager&) { RequestClose(target); });

    if (SignalPipe[0] >= 0)
        return; // the signal handlers are in place already
    if (::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        SignalPipe[0] = SignalPipe[1] = -1;
        return;
    }
    auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [target] {
        char buffer[64];
        while (::read(SignalPipe[0], buffer, sizeof buffer) > 0) {
        }
        RequestClose(target);
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    // Ctrl+C in a terminal; a SIGINT ignored from the start (a background job of a shell) stays so.
    struct sigaction previous {};
    if (::sigaction(SIGINT, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
        ::sigaction(SIGINT, &action, nullptr);
}
