// The settings values and their file.
//
// Where the file lives: beside the executable, named after it, when that file exists or its
// folder may be written (a portable copy); otherwise (an installed copy in a folder such as
// /usr/bin, or any copy with its installed desktop entry) in the user's configuration folder,
// $XDG_CONFIG_HOME/tintora/tintora.ini or
// ~/.config/tintora/tintora.ini, whose folders are created when it is first saved.
//
// Saving never destroys the previous file on failure: the new content goes to a temporary file in
// the same folder, which is flushed to disk and then renamed over the settings file; on any error
// the temporary file is removed and the old file stays as it was. The new file keeps the old one's
// permissions, and its owner and group where the process may set them. An existing settings file
// that this process may not write (read-only) is a failure, not something to replace. A writable
// file in a folder that may not be written is rewritten in place (see WriteInPlace), never through
// a link and never when it is no regular file. A settings file that is a link to a regular file of
// the user's stays a link: the save replaces the link's target, in the target's own folder. A link
// to anything else is replaced by a plain file. Every temporary file is locked (flock) by the
// process that writes it for as long as it exists; temporary files that no process holds were
// left behind by a save cut short, and are removed at start and at save.
#include "settings/Settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>

#include "BuildConfig.h"
#include "settings/SettingsFile.h"

// The global values, each holding its row's default.
#define TINTORA_SETTING_DEFINE(Kind, Name, Default, Min, Max, Written)                                                 \
    TSettingType<TSettingKind::Kind>::Type Name = TSettingsValues{}.Name;
TINTORA_SETTINGS(TINTORA_SETTING_DEFINE)
#undef TINTORA_SETTING_DEFINE
#define TINTORA_TEXT_SETTING_DEFINE(Name) std::string Name;
TINTORA_TEXT_SETTINGS(TINTORA_TEXT_SETTING_DEFINE)
#undef TINTORA_TEXT_SETTING_DEFINE

namespace {

struct TTestLocation {
    QString FileName;
    bool CreateFolder = false;
};

TTestLocation& TestLocation()
{
    static TTestLocation location;
    return location;
}

// The file chosen for this run and whether its folder is created at save; filled on first use.
struct TLocation {
    QString FileName;
    bool CreateFolder = false;
};

TLocation& ChosenLocation()
{
    static TLocation location;
    return location;
}

const QString ConfigFolderName = QStringLiteral("tintora");
const QString ConfigFileName = QStringLiteral("tintora.ini");

std::string NativePath(const QString& FileName)
{
    const QByteArray b = QFile::encodeName(FileName);
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// Reads at most Limit bytes of a regular file. False when the file is missing, not a regular
// file (a folder, a pipe, a device: nothing that could block or never end) or cannot be read.
bool ReadFileHead(const std::string& Path, std::size_t Limit, std::string& Bytes)
{
    const int fd = ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    Bytes.clear();
    char buffer[65536];
    while (ok && Bytes.size() < Limit) {
        const std::size_t want = std::min(sizeof buffer, Limit - Bytes.size());
        const ssize_t got = ::read(fd, buffer, want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
        } else if (got == 0) {
            break;
        } else {
            Bytes.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return ok;
}

[[noreturn]] void Fail(const char* What, const QString& FileName, int Error)
{
    // What is "Cannot create file" or "Cannot write file"; the message names the full path.
    std::string message = QCoreApplication::translate("Settings", What).toStdString();
    message += " \"";
    message += QFileInfo(FileName).absoluteFilePath().toStdString();
    message += "\". ";
    message += std::strerror(Error);
    message += ".";
    throw std::runtime_error(message);
}

// Writes all of Bytes from the start of the file, going on after short writes and interruptions.
bool WriteAll(int Fd, const std::string& Bytes)
{
    std::size_t done = 0;
    while (done < Bytes.size()) {
        const ssize_t n = ::pwrite(Fd, Bytes.data() + done, Bytes.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void SplitPath(const std::string& Path, std::string& Folder, std::string& Base)
{
    const std::size_t slash = Path.rfind('/');
    Folder = slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
    Base = slash == std::string::npos ? Path : Path.substr(slash + 1);
}

// Temporary files are named ".<file name>.<process id>.<counter>.tmp" beside the settings file
// and held with an exclusive flock from before they have their name until they are renamed or
// removed (the lock goes with the process, so a file nobody holds is a leftover). The process id
// only makes names unlikely to meet; in another PID namespace the same id can be in use.
// Creates a new, empty, locked one beside Path; returns its descriptor and sets TempPath.
int CreateTempFile(const std::string& Path, std::string& TempPath)
{
    std::string folder, base;
    SplitPath(Path, folder, base);
    static unsigned counter = 0;
    // A file without a name first, locked, then linked under its name: nobody ever sees it unlocked.
    int unnamed = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (unnamed >= 0 && ::flock(unnamed, LOCK_EX | LOCK_NB) != 0) {
        ::close(unnamed);
        unnamed = -1;
    }
    if (unnamed < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ENOENT || errno == ENOTDIR))
        return -1; // the folder is closed to us (or missing): no other way will do better
    const std::string procPath = unnamed >= 0 ? "/proc/self/fd/" + std::to_string(unnamed) : std::string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        TempPath = folder + "." + base + "." + std::to_string(::getpid()) + "." + std::to_string(++counter) + ".tmp";
        if (unnamed >= 0) {
            if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, TempPath.c_str(), AT_SYMLINK_FOLLOW) == 0)
                return unnamed;
            if (errno == EEXIST)
                continue;
            // No /proc, or a file system that cannot link it: a named file as below.
            ::close(unnamed);
            unnamed = -1;
        }
        const int fd = ::open(TempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Taken by a clean-up that came between: whatever it does, this name is not ours.
            ::close(fd);
            continue;
        }
        return fd;
    }
    if (unnamed >= 0)
        ::close(unnamed);
    errno = EEXIST;
    return -1;
}

// Whether Name is the name of one of our temporary files for the settings file Base.
bool IsTempFileName(const std::string& Name, const std::string& Base)
{
    const std::string prefix = "." + Base + ".";
    const std::string suffix = ".tmp";
    if (Name.size() <= prefix.size() + suffix.size() || Name.compare(0, prefix.size(), prefix) != 0 ||
        Name.compare(Name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string middle = Name.substr(prefix.size(), Name.size() - prefix.size() - suffix.size());
    const std::size_t dot = middle.find('.');
    if (dot == 0 || dot == std::string::npos || dot + 1 == middle.size() || dot > 9)
        return false;
    for (std::size_t i = 0; i < middle.size(); ++i) {
        if (i != dot && (middle[i] < '0' || middle[i] > '9'))
            return false;
    }
    return true;
}

// Removes the temporary files that a save of an earlier process left beside Path when it was cut
// short (killed between writing and renaming). A file that a process holds locked belongs to a
// save in progress, in whatever PID namespace that process runs, and stays. Best effort: what
// cannot be removed stays.
void RemoveLeftoverTempFiles(const std::string& Path)
{
    std::string folder, base;
    SplitPath(Path, folder, base);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsTempFileName(name, base))
            continue;
        const int fd = ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat st {};
        struct stat now {};
        // Held by nobody, a regular file, and still the file of that name: a leftover.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            ::fstatat(::dirfd(dir), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
            now.st_dev == st.st_dev)
            ::unlinkat(::dirfd(dir), name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Creates the missing folders on the way to the file Path, each readable by its owner only.
bool MakeParentFolders(const std::string& Path)
{
    std::size_t pos = 1;
    for (;;) {
        const std::size_t slash = Path.find('/', pos);
        if (slash == std::string::npos)
            return true;
        const std::string folder = Path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        pos = slash + 1;
    }
}

// Rewrites the open settings file Fd in place, for a file that may be written in a folder that may
// not (no temporary file can be made there). The file never holds less than a whole settings
// content: the new content is written over the start of the old one in one write, padded with
// empty lines to the old length, and only then is the file cut to the new length. Space for a
// longer content is reserved first, so that a full disk fails before anything changes. A process
// killed between the write and the cut leaves the new content followed by empty lines.
bool WriteInPlace(int Fd, const std::string& Bytes, off_t OldSize)
{
    const std::size_t oldSize = static_cast<std::size_t>(std::max<off_t>(OldSize, 0));
    if (Bytes.size() > oldSize && ::fallocate(Fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(Bytes.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    std::string block = Bytes;
    // Only the beginning of a file is ever read, so a longer old file needs no more padding.
    block.resize(std::max(Bytes.size(), std::min(oldSize, SettingsReadLimit + 1)), '\n');
    return WriteAll(Fd, block) && ::ftruncate(Fd, static_cast<off_t>(Bytes.size())) == 0 && ::fsync(Fd) == 0;
}

// Gives the new file Fd the owner, group and permissions of the old file. The owner can only be
// set by a privileged process, the group only to one of the process's groups; what cannot be set
// stays as it was made.
void CopyOwnerAndMode(int Fd, const struct stat& Old)
{
    if (::fchown(Fd, Old.st_uid, Old.st_gid) != 0)
        (void)!::fchown(Fd, static_cast<uid_t>(-1), Old.st_gid);
    ::fchmod(Fd, Old.st_mode & 07777);
}

void SyncFolder(const std::string& Path)
{
    const std::size_t slash = Path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : Path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // best effort: the rename is done either way
        ::close(fd);
    }
}

// For a settings file Path that is a symbolic link: true when it leads to a regular file that
// the process's user owns, whose full path (no links left) is then Target.
bool OwnRegularLinkTarget(const std::string& Path, std::string& Target)
{
    char* resolved = ::realpath(Path.c_str(), nullptr);
    if (!resolved)
        return false; // a missing target, a loop, a folder on the way that may not be searched
    const std::string full = resolved;
    std::free(resolved);
    struct stat st {};
    if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    Target = full;
    return true;
}

// For a process of the superuser: whether Folder (the configuration folder, or the home folder it
// comes from) is root's own. The folder, or the nearest folder above it that exists, and what
// exists of the settings folder below it, all belong to root; a folder of another user's (sudo
// keeping the user's HOME) never gets files or folders of root's.
bool BelongsToRoot(const QString& Folder, const QStringList& Below)
{
    QString path = QDir::cleanPath(Folder);
    struct stat st {};
    while (::lstat(NativePath(path).c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return false;
        const QString up = QFileInfo(path).path();
        if (up == path)
            return false;
        path = up;
    }
    if (st.st_uid != 0)
        return false;
    QString below = QDir::cleanPath(Folder);
    for (const QString& part : Below) {
        below += QLatin1Char('/') + part;
        if (::lstat(NativePath(below).c_str(), &st) == 0 && st.st_uid != 0)
            return false;
    }
    return true;
}

} // namespace

QString SettingsFileNameFor(const QString& ExePath, const QString& XdgConfigHome, const QString& Home)
{
    const QFileInfo exe(ExePath);
    const QString folder = exe.absolutePath();
    const QString beside = folder + QLatin1Char('/') + exe.completeBaseName() + QStringLiteral(".ini");
    // A copy installed by the install rules (its desktop entry beside it in the shared data
    // folder) is no portable copy, even where its folder may be written (by root, or under a
    // prefix of the user's): it keeps a file beside it only when one is there already.
    const bool installed = QFileInfo::exists(
        folder + QStringLiteral("/" TINTORA_DATA_FROM_BIN "/applications/" TINTORA_APP_ID ".desktop"));
    struct stat st {};
    if (::lstat(NativePath(beside).c_str(), &st) == 0 ||
        (!installed && ::faccessat(AT_FDCWD, NativePath(folder).c_str(), W_OK, AT_EACCESS) == 0))
        return beside;

    // The configuration folder: XDG_CONFIG_HOME when it is an absolute path (a relative one is
    // to be ignored), else ~/.config. The superuser takes neither from another user's folders
    // (as sudo may leave them) but its own home from the password database.
    const bool root = ::geteuid() == 0;
    const QStringList settingsParts = {ConfigFolderName, ConfigFileName};
    QString config = QDir::isAbsolutePath(XdgConfigHome) ? XdgConfigHome : QString();
    if (root && !config.isEmpty() && !BelongsToRoot(config, settingsParts))
        config.clear();
    if (config.isEmpty()) {
        QString home = QDir::isAbsolutePath(Home) ? Home : QString();
        if (root && !home.isEmpty() && !BelongsToRoot(home, QStringList{QStringLiteral(".config")} + settingsParts))
            home.clear();
        if (home.isEmpty()) {
            if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
                home = QFile::decodeName(pw->pw_dir);
        }
        if (home.isEmpty())
            return beside; // nowhere else to go: saving there will say why it fails
        config = home + QStringLiteral("/.config");
    }
    return QDir::cleanPath(config) + QLatin1Char('/') + ConfigFolderName + QLatin1Char('/') + ConfigFileName;
}

QString GetSettingsFileName()
{
    if (!TestLocation().FileName.isEmpty())
        return TestLocation().FileName;
    TLocation& chosen = ChosenLocation();
    if (chosen.FileName.isEmpty()) {
        const QString exe = QCoreApplication::applicationFilePath();
        if (exe.isEmpty())
            return {}; // no application object yet: nothing to remember
        chosen.FileName =
            SettingsFileNameFor(exe, qEnvironmentVariable("XDG_CONFIG_HOME"), qEnvironmentVariable("HOME"));
        const QFileInfo info(exe);
        chosen.CreateFolder = chosen.FileName !=
                              info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".ini");
    }
    return chosen.FileName;
}

void SetSettingsFileNameForTests(const QString& FileName, bool CreateFolder)
{
    TestLocation() = TTestLocation{FileName, CreateFolder};
}

QString RecentColorsFileName()
{
    const QString settings = GetSettingsFileName();
    if (settings.isEmpty())
        return QString();
    const QFileInfo info(settings);
    QString base = info.fileName();
    if (base.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive))
        base.chop(4);
    return info.path() + QLatin1Char('/') + base + QStringLiteral("-recent.txt");
}

TSettingsValues CurrentSettingsValues()
{
    TSettingsValues v;
#define TINTORA_SETTING_GET(Kind, Name, Default, Min, Max, Written) v.Name = ::Name;
    TINTORA_SETTINGS(TINTORA_SETTING_GET)
#undef TINTORA_SETTING_GET
#define TINTORA_TEXT_SETTING_GET(Name) v.Name = ::Name;
    TINTORA_TEXT_SETTINGS(TINTORA_TEXT_SETTING_GET)
#undef TINTORA_TEXT_SETTING_GET
    return v;
}

void ApplySettingsValues(const TSettingsValues& v)
{
#define TINTORA_SETTING_SET(Kind, Name, Default, Min, Max, Written) ::Name = v.Name;
    TINTORA_SETTINGS(TINTORA_SETTING_SET)
#undef TINTORA_SETTING_SET
#define TINTORA_TEXT_SETTING_SET(Name) ::Name = v.Name;
    TINTORA_TEXT_SETTINGS(TINTORA_TEXT_SETTING_SET)
#undef TINTORA_TEXT_SETTING_SET
}

void LoadSettingsFile()
{
    try {
        const QString fileName = GetSettingsFileName();
        if (fileName.isEmpty())
            return;
        const std::string path = NativePath(fileName);
        std::string target = path;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            OwnRegularLinkTarget(path, target); // its saves leave their temporary files there
        RemoveLeftoverTempFiles(target);
        std::string bytes;
        if (!ReadFileHead(path, SettingsReadLimit + 1, bytes))
            return;
        TSettingsValues v = CurrentSettingsValues();
        DecodeSettings(bytes, v);
        ApplySettingsValues(v);
    } catch (...) {
        // Out of memory or the like: start-up goes on with the values as they are.
    }
}

void SaveSettingsFile() { WriteFileBesideSettings(GetSettingsFileName(), EncodeSettings(CurrentSettingsValues())); }

bool ReadFileBesideSettings(const QString& FileName, std::size_t Limit, std::string& Bytes)
{
    const std::string path = NativePath(FileName);
    if (path.empty())
        return false;
    RemoveLeftoverTempFiles(path);
    return ReadFileHead(path, Limit, Bytes);
}

void WriteFileBesideSettings(const QString& fileName, const std::string& bytes)
{
    const std::string path = NativePath(fileName);
    if (path.empty())
        Fail(QT_TRANSLATE_NOOP("Settings", "Cannot create file"), fileName, ENOENT);
    const bool createFolder =
        TestLocation().FileName.isEmpty() ? ChosenLocation().CreateFolder : TestLocation().CreateFolder;
    if (createFolder && !MakeParentFolders(path))
        Fail(QT_TRANSLATE_NOOP("Settings", "Cannot create file"), fileName, errno);

    // The file that is written: the settings file, or the target of a link to a regular file of
    // the user's. Any other link is replaced by a plain file and its target never opened.
    std::string target = path;
    bool replaceLink = false;
    struct stat linkStat {};
    if (::lstat(path.c_str(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode))
        replaceLink = !OwnRegularLinkTarget(path, target);
    RemoveLeftoverTempFiles(target);

    // A settings file that is there but may not be written is not silently replaced. Opening it
    // for writing without truncation asks the system exactly that and changes nothing. Only a
    // regular file is opened, and never through a link (one made since the look above fails).
    int old = -1;
    struct stat oldStat {};
    if (!replaceLink && ::lstat(target.c_str(), &oldStat) == 0 && S_ISREG(oldStat.st_mode)) {
        old = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (old < 0)
            Fail(QT_TRANSLATE_NOOP("Settings", "Cannot create file"), fileName, errno);
    }
    const bool oldIsFile = old >= 0 && ::fstat(old, &oldStat) == 0 && S_ISREG(oldStat.st_mode);
    const auto closeOld = [old] {
        if (old >= 0)
            ::close(old);
    };

    std::string tempPath;
    const int fd = CreateTempFile(target, tempPath);
    if (fd < 0) {
        const int error = errno;
        if (oldIsFile && (error == EACCES || error == EPERM)) {
            // The folder is closed to us but the file is not: write the file itself.
            const bool written = WriteInPlace(old, bytes, oldStat.st_size);
            const int writeError = errno;
            closeOld();
            if (!written)
                Fail(QT_TRANSLATE_NOOP("Settings", "Cannot write file"), fileName, writeError);
            return;
        }
        closeOld();
        Fail(QT_TRANSLATE_NOOP("Settings", "Cannot create file"), fileName, error);
    }
    if (oldIsFile)
        CopyOwnerAndMode(fd, oldStat);
    closeOld();
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        ::close(fd);
        Fail(QT_TRANSLATE_NOOP("Settings", "Cannot write file"), fileName, error);
    }
    // The name changes while the lock is held; closing lets it go.
    if (::rename(tempPath.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        ::close(fd);
        Fail(QT_TRANSLATE_NOOP("Settings", "Cannot create file"), fileName, error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        Fail(QT_TRANSLATE_NOOP("Settings", "Cannot write file"), fileName, error);
    }
    SyncFolder(target);
}
