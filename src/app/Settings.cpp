// The settings values and their file beside the executable.
//
// Saving never destroys the previous file on failure: the new content goes to a temporary file in
// the same folder, which is flushed to disk and then renamed over the settings file; on any error
// the temporary file is removed and the old file stays as it was. An existing settings file that
// this process may not write (read-only) is a failure, not something to replace.
#include "app/Settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "app/SettingsFile.h"

bool HideOnPick = false;
bool WebColorWithHash = true;
bool ColorToClipboard = false;
TColor SelectedColor = 0xFFFFFF;
TColorFormat ColorToClipboardFormat = cfHTMLHash;

namespace {

QString& TestFileName()
{
    static QString name;
    return name;
}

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
    std::string message = What;
    message += " \"";
    message += QFileInfo(FileName).absoluteFilePath().toStdString();
    message += "\". ";
    message += std::strerror(Error);
    message += ".";
    throw std::runtime_error(message);
}

bool WriteAll(int Fd, const std::string& Bytes)
{
    std::size_t done = 0;
    while (done < Bytes.size()) {
        const ssize_t n = ::write(Fd, Bytes.data() + done, Bytes.size() - done);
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

// Creates a new, empty temporary file beside Path; returns its descriptor and sets TempPath.
int CreateTempFile(const std::string& Path, std::string& TempPath)
{
    const std::size_t slash = Path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? Path : Path.substr(slash + 1);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        TempPath = folder + "." + base + "." + std::to_string(::getpid()) + "." + std::to_string(++counter) + ".tmp";
        const int fd = ::open(TempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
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

} // namespace

QString GetSettingsFileName()
{
    if (!TestFileName().isEmpty())
        return TestFileName();
    static QString name;
    if (name.isEmpty()) {
        const QString exe = QCoreApplication::applicationFilePath();
        if (exe.isEmpty())
            return {}; // no application object yet: nothing to remember
        const QFileInfo info(exe);
        name = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".ini");
    }
    return name;
}

void SetSettingsFileNameForTests(const QString& FileName) { TestFileName() = FileName; }

TSettingsValues CurrentSettingsValues()
{
    TSettingsValues v;
    v.HideOnPick = HideOnPick;
    v.WebColorWithHash = WebColorWithHash;
    v.ColorToClipboard = ColorToClipboard;
    v.SelectedColor = SelectedColor;
    v.ColorToClipboardFormat = ColorToClipboardFormat;
    return v;
}

void ApplySettingsValues(const TSettingsValues& v)
{
    HideOnPick = v.HideOnPick;
    WebColorWithHash = v.WebColorWithHash;
    ColorToClipboard = v.ColorToClipboard;
    SelectedColor = v.SelectedColor;
    ColorToClipboardFormat = v.ColorToClipboardFormat;
}

void LoadSettingsFile()
{
    try {
        const QString fileName = GetSettingsFileName();
        if (fileName.isEmpty())
            return;
        std::string bytes;
        if (!ReadFileHead(NativePath(fileName), SettingsReadLimit + 1, bytes))
            return;
        TSettingsValues v = CurrentSettingsValues();
        DecodeSettings(bytes, v);
        ApplySettingsValues(v);
    } catch (...) {
        // Out of memory or the like: start-up goes on with the values as they are.
    }
}

void SaveSettingsFile()
{
    const QString fileName = GetSettingsFileName();
    const std::string path = NativePath(fileName);
    const std::string bytes = EncodeSettings(CurrentSettingsValues());

    // A settings file that is there but may not be written is not silently replaced. Opening it
    // for writing without truncation asks the system exactly that and changes nothing.
    if (path.empty())
        Fail("Cannot create file", fileName, ENOENT);
    const int probe = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (probe >= 0)
        ::close(probe);
    else if (errno != ENOENT)
        Fail("Cannot create file", fileName, errno);

    std::string tempPath;
    const int fd = CreateTempFile(path, tempPath);
    if (fd < 0)
        Fail("Cannot create file", fileName, errno);
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(tempPath.c_str());
        Fail("Cannot write file", fileName, error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        Fail("Cannot write file", fileName, error);
    }
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        Fail("Cannot create file", fileName, error);
    }
    SyncFolder(path);
}
