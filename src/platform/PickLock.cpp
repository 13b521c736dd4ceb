// One pick from the screen at a time for each user: an advisory lock (flock) on a file in the
// user's runtime folder. Two pickers at once would fight over the keyboard and the pointer (X11)
// or over the desktop portal's files and dialogs (Wayland). The kernel drops the lock with the
// last descriptor, so a pick that crashed leaves nothing to clean up.
#include "platform/PlatformServices.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QString TPickLock::LockPath()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return QFile::decodeName(runtime) + QStringLiteral("/tintora-pick.lock");
    // No runtime folder: a name of this user's own in the shared temporary folder.
    return QStringLiteral("/tmp/tintora-pick-%1.lock").arg(::geteuid());
}

TPickLock::~TPickLock()
{
    if (FFd >= 0)
        ::close(FFd);
}

bool TPickLock::TryLock(QString& Why)
{
    if (FFd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(LockPath());
    // Never through a link, never another user's file (the fallback folder is shared).
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        // A lock that cannot be had at all does not stop the pick.
        if (fd >= 0)
            ::close(fd);
        return true;
    }
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        Why =
            QCoreApplication::translate("Tintora", "Another pick from the screen is running, so no colour was picked. "
                                                   "Finish that one first.");
        return false;
    }
    FFd = fd;
    return true;
}
