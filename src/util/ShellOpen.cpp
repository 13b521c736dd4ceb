// Opening documents, folders and links with the desktop's opener (xdg-open).
//
// The path is handed to the opener as one argument of its own, without a shell in between, so
// nothing in it is ever interpreted as a command. Local paths are made absolute first, so a name
// beginning with "-" reaches the opener as "/current/dir/-name" and cannot be taken for an option;
// a link always begins with its scheme.
//
// Failures are found out rather than assumed away: a local document that does not exist is
// reported before anything is started (system error 2), and a missing opener gives the error of
// the failed start, both at once. The opener itself is not waited for: it may take a while (it
// starts a browser, or waits for the program that shows the document), and the user interface
// goes on meanwhile. When it ends, whenever that is, an opener that gave up (no program for the
// document, a failed action) is reported with an error number that matches its exit status.
#include "util/MyFunctions.h"

#include <cerrno>
#include <cstring>

#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

extern char** environ;

namespace {

// The system's message text for an error number.
QString SysErrorMessage(int Code) { return QString::fromLocal8Bit(std::strerror(Code)); }

// Fills the three placeholders of the warning text, %s, %s and %d in this order ("%%" is a
// percent sign). The values are inserted as they are: a "%" inside the path stays a "%".
QString FormatWarning(const QString& Format, const QString& Path, const QString& Text, int Code)
{
    const QString values[] = {Path, Text, QString::number(Code)};
    QString out;
    int next = 0;
    for (qsizetype i = 0; i < Format.size(); ++i) {
        const QChar c = Format.at(i);
        if (c == QLatin1Char('%') && i + 1 < Format.size()) {
            const QChar spec = Format.at(i + 1);
            if (spec == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
            if ((spec == QLatin1Char('s') || spec == QLatin1Char('d')) && next < 3) {
                out += values[next++];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool Fail(const QString& Path, int Code)
{
    // The carriage returns of the text break it into blocks; on this platform a line break is "\n".
    QString format =
        QCoreApplication::translate("MyFunctions", "Could not open the following file:\r\r%s\r\rError: %s (%d).");
    format.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    MessageDlgWarning(FormatWarning(format, Path, SysErrorMessage(Code), Code));
    return false;
}

// A link names its scheme first: letters, digits, "+", "-" and "." after a leading letter, then
// a colon. One letter is not enough, so "C:" style names stay file names.
bool IsLink(const QString& Path)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+:"));
    return scheme.match(Path).hasMatch();
}

// The error number that stands for an exit status of xdg-open.
int OpenerExitError(int Status)
{
    switch (Status) {
    case 1: // error in the command line
        return EINVAL;
    case 2: // a file named on the command line does not exist
        return ENOENT;
    case 3: // no program found to open it
        return EOPNOTSUPP;
    default: // 4: the action failed; anything else likewise
        return EIO;
    }
}

// Watches one opener that is running, without blocking: the opener's end makes its process
// descriptor readable (a timer looks instead where the system has no process descriptors).
// Reports a failure when the opener ends with one, and goes away when it has ended.
class TOpenerWatch : public QObject {
public:
    TOpenerWatch(pid_t Pid, const QString& Path) : QObject(QCoreApplication::instance()), FPid(Pid), FPath(Path)
    {
        FPidFd = static_cast<int>(syscall(SYS_pidfd_open, Pid, 0));
        if (FPidFd >= 0) {
            FNotifier = new QSocketNotifier(FPidFd, QSocketNotifier::Read, this);
            connect(FNotifier, &QSocketNotifier::activated, this, &TOpenerWatch::Check);
        } else {
            FTimer = new QTimer(this);
            connect(FTimer, &QTimer::timeout, this, &TOpenerWatch::Check);
            FTimer->start(PollMs);
        }
    }
    ~TOpenerWatch() override
    {
        if (FPidFd >= 0)
            ::close(FPidFd);
    }
    TOpenerWatch(const TOpenerWatch&) = delete;
    TOpenerWatch& operator=(const TOpenerWatch&) = delete;

private:
    static constexpr int PollMs = 100;

    void Check()
    {
        int status = 0;
        pid_t done = waitpid(FPid, &status, WNOHANG);
        while (done < 0 && errno == EINTR)
            done = waitpid(FPid, &status, WNOHANG);
        if (done == 0)
            return; // still running
        // Ended (or reaped elsewhere, which says nothing about how it ended). Nothing more comes
        // from here, also while a warning box runs its own event loop below.
        if (FNotifier)
            FNotifier->setEnabled(false);
        if (FTimer)
            FTimer->stop();
        deleteLater();
        int error = 0;
        if (done == FPid) {
            if (WIFEXITED(status))
                error = WEXITSTATUS(status) == 0 ? 0 : OpenerExitError(WEXITSTATUS(status));
            else
                error = EIO; // killed by a signal
        }
        if (error != 0)
            Fail(FPath, error);
    }

    const pid_t FPid;
    const QString FPath;
    int FPidFd = -1;
    QSocketNotifier* FNotifier = nullptr;
    QTimer* FTimer = nullptr;
};

// Starts the opener with one argument. Returns 0 when it started, otherwise an error number; a
// started opener is watched until it ends and reports its own failure then, as Path.
int StartOpener(const QByteArray& Argument, const QString& Path)
{
    char program[] = "xdg-open";
    QByteArray argument = Argument;
    char* argv[] = {program, argument.data(), nullptr};

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    short flags = POSIX_SPAWN_SETSIGMASK;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID; // the opened program does not belong to our terminal session
#endif
    posix_spawnattr_setflags(&attr, flags);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program, nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (spawned != 0)
        return spawned;
    // Owned by the application object; it deletes itself when the opener has ended. Without an
    // application object there is no event loop to watch from, and the opener is left alone.
    if (QCoreApplication::instance())
        new TOpenerWatch(pid, Path);
    return 0;
}

} // namespace

bool ShellOpen(const QString& Path)
{
    QString target;
    if (IsLink(Path)) {
        const QUrl url(Path);
        if (!url.isValid())
            return Fail(Path, EINVAL);
        if (url.isLocalFile()) {
            target = QDir::cleanPath(url.toLocalFile());
            if (target.isEmpty() || !QFileInfo::exists(target))
                return Fail(Path, ENOENT);
        } else {
            target = url.toString(QUrl::FullyEncoded);
        }
    } else {
        // A file or folder name, resolved against the current directory as the shell would.
        if (Path.isEmpty())
            return Fail(Path, ENOENT);
        target = QDir::cleanPath(QDir::current().absoluteFilePath(Path));
        if (!QFileInfo::exists(target))
            return Fail(Path, ENOENT);
    }
    const int error = StartOpener(QFile::encodeName(target), Path);
    if (error != 0)
        return Fail(Path, error);
    return true;
}
