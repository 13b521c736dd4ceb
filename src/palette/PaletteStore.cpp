// The palettes folder and its files (see PaletteStore.h).
#include "palette/PaletteStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Ends every failure the same way, with what was tried, the file and the system's text for Error.
// The code comes in as an argument because clean-up calls such as close() may overwrite errno
// before the throw.
[[noreturn]] void Fail(const std::string& What, const std::string& FileName, int Error)
{
    throw std::runtime_error(What + " " + FileName + ": " + std::strerror(Error));
}

std::string BaseName(const std::string& Path)
{
    const std::size_t slash = Path.rfind('/');
    return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

// Lower-cases ASCII letters only, whatever the locale, so "Web.GPL" and "Web.gpl" both give "gpl".
// The result has no dot and is empty when there is no extension.
std::string Extension(const std::string& Path)
{
    const std::string base = BaseName(Path);
    const std::size_t dot = base.rfind('.');
    // A dot at the very start marks a hidden file, not an extension: ".gpl" has none, while
    // "a.gpl" has "gpl".
    if (dot == std::string::npos || dot == 0)
        return {};
    std::string ext = base.substr(dot + 1);
    for (char& c : ext)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext;
}

// Cuts at the last dot only: "/p/Web.v2.gpl" gives "Web.v2". A hidden name such as ".gpl" is kept
// whole, in step with Extension.
std::string Stem(const std::string& Path)
{
    const std::string base = BaseName(Path);
    const std::size_t dot = base.rfind('.');
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// At most Limit + 1 bytes of a regular file (one more than allowed tells "too large").
bool ReadRegularFile(const std::string& FileName, std::size_t Limit, std::string& Bytes, std::string& Error)
{
    // O_NONBLOCK keeps the open from waiting when the name is a FIFO without a writer; the type
    // check below then turns it away. O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        Error = "cannot open " + FileName + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Asked of the open descriptor, not of the path, so the file checked is the file read even if
    // the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Error = FileName + " is not a regular file";
        return false;
    }
    if (std::size_t(st.st_size) > Limit) {
        ::close(fd);
        Error = FileName + " is too large for a palette (" + std::to_string(st.st_size / (1024 * 1024)) +
                " MiB; at most " + std::to_string(Limit / (1024 * 1024)) + " MiB)";
        return false;
    }
    Bytes.clear();
    char buffer[65536];
    // Reads until end of file instead of trusting st_size: files under /proc, which ProcessUmask
    // reads through here, report a size of 0. A read interrupted by a signal is simply repeated.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            Error = "cannot read " + FileName + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        Bytes.append(buffer, std::size_t(n));
        if (Bytes.size() > Limit) { // grew since fstat
            ::close(fd);
            Error = FileName + " is too large for a palette";
            return false;
        }
    }
    ::close(fd);
    return true;
}

// A file name for a palette name: "/", control characters and a leading "." replaced by "_".
std::string FileNameFor(const std::string& Name)
{
    // Counts bytes. With " 2", ".gpl", the "~" of a kept copy and the "." and ".XXXXXX" of a
    // temporary file, 200 becomes 215, within the 255 bytes usual for a file name.
    std::string s = Name.substr(0, 200);
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would otherwise be negative,
    // count as below 0x20 and be replaced. "a/b" becomes "a_b".
    for (char& c : s)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    if (s.empty())
        s = "Palette";
    // LoadPalettes skips names with a leading dot, so such a palette would be saved and then not
    // listed. The empty case must be settled first, as s[0] is replaced here.
    if (s[0] == '.')
        s[0] = '_';
    return s;
}

// Makes each missing parent in turn. The search starts after the first character, so for "/a/b" it
// makes "/a", then "/a/b", and the root is not tried.
bool MakeFolders(const std::string& Folder)
{
    std::string path;
    std::size_t at = 0;
    while (at != std::string::npos) {
        at = Folder.find('/', at + 1);
        path = Folder.substr(0, at);
        if (path.empty())
            continue;
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    // mkdir also reports EEXIST when the name belongs to a plain file, so the final stat decides
    // whether there really is a folder.
    struct stat st {};
    return ::stat(Folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// write() may take fewer bytes than offered, so the loop goes on from where it stopped; an
// interrupted call is repeated.
bool WriteAll(int Fd, const std::string& Bytes)
{
    const char* p = Bytes.data();
    std::size_t left = Bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(Fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= std::size_t(n);
    }
    return true;
}

// The umask, read without changing it (umask() would change it for every thread for a moment).
mode_t ProcessUmask()
{
    std::string status, error;
    if (ReadRegularFile("/proc/self/status", 1 << 20, status, error)) {
        // The leading newline ties the match to the start of a line. The offset 8 passes the seven
        // characters matched and the tab after them, and the number is octal: "0022" gives 022,
        // which turns 0666 into 0644.
        const std::size_t at = status.find("\nUmask:");
        if (at != std::string::npos)
            return mode_t(std::strtoul(status.c_str() + at + 8, nullptr, 8)) & 0777;
    }
    return 022;
}

} // namespace

std::string PaletteFolderFor(const char* XdgDataHome, const char* Home)
{
    if (XdgDataHome && XdgDataHome[0] == '/')
        return std::string(XdgDataHome) + "/tintora/palettes";
    if (Home && Home[0] == '/')
        return std::string(Home) + "/.local/share/tintora/palettes";
    return {};
}

std::string PaletteFolder() { return PaletteFolderFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

TPaletteRead ReadPaletteFile(const std::string& FileName)
{
    std::string bytes, error;
    // On failure only Error is filled in and Ok keeps its initial value, so callers look at Ok
    // before using the palette.
    if (!ReadRegularFile(FileName, PaletteMaxFileBytes, bytes, error)) {
        TPaletteRead r;
        r.Error = error;
        return r;
    }
    const std::string ext = Extension(FileName);
    TPaletteRead r = ext == "ase" ? ReadAse(bytes) : ext == "css" ? ReadCss(bytes) : ReadGpl(bytes);
    // The name comes from the file system, where any bytes are possible, hence the pass through
    // ValidUtf8.
    if (r.Ok && r.Palette.Name.empty())
        r.Palette.Name = ValidUtf8(Stem(FileName));
    return r;
}

std::vector<TStoredPalette> LoadPalettes(const std::string& Folder)
{
    std::vector<TStoredPalette> list;
    DIR* dir = Folder.empty() ? nullptr : ::opendir(Folder.c_str());
    if (!dir)
        return list;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // Five characters are the least a name can have: one letter and ".gpl". The dot test also
        // hides the temporary files of WriteFileAtomically, and a kept "x.gpl~" fails on its
        // extension.
        if (name.size() < 5 || name[0] == '.' || Extension(name) != "gpl")
            continue;
        TStoredPalette p;
        p.FileName = Folder + "/" + name;
        p.Read = ReadPaletteFile(p.FileName);
        // Unreadable files still need a name, to be sorted, shown and found by.
        if (!p.Read.Ok)
            p.Read.Palette.Name = ValidUtf8(Stem(name));
        list.push_back(std::move(p));
    }
    ::closedir(dir);
    // readdir gives no useful order. Names compare byte by byte, so "Web" comes before "art";
    // equal names fall back on the file name, which keeps the order the same from one load to the
    // next.
    std::sort(list.begin(), list.end(), [](const TStoredPalette& a, const TStoredPalette& b) {
        return a.Read.Palette.Name != b.Read.Palette.Name ? a.Read.Palette.Name < b.Read.Palette.Name
                                                          : a.FileName < b.FileName;
    });
    return list;
}

// Palette names win over file names: if "a.gpl" is named "Web" and "Web.gpl" is named "Site",
// asking for "Web" finds "a.gpl". The result may be an unreadable palette, so callers check
// Read.Ok.
bool FindPalette(const std::string& Folder, const std::string& Name, TStoredPalette& Found)
{
    std::vector<TStoredPalette> list = LoadPalettes(Folder);
    for (int pass = 0; pass < 2; ++pass) {
        for (TStoredPalette& p : list) {
            if (pass == 0 ? p.Read.Palette.Name == Name : Stem(p.FileName) == Name) {
                Found = std::move(p);
                return true;
            }
        }
    }
    return false;
}

void SavePalette(const std::string& Folder, TStoredPalette& Stored)
{
    if (Folder.empty())
        throw std::runtime_error("no folder for palettes: neither XDG_DATA_HOME nor HOME is set");
    if (!MakeFolders(Folder))
        Fail("Cannot create folder", Folder, errno);
    if (Stored.FileName.empty()) {
        const std::string base = Folder + "/" + FileNameFor(Stored.Read.Palette.Name);
        std::string name = base + ".gpl";
        struct stat st {};
        // With "Web.gpl" taken the next tries are "Web 2.gpl" and "Web 3.gpl". lstat does not
        // follow links, so a dangling link counts as taken too.
        for (int k = 2; ::lstat(name.c_str(), &st) == 0; ++k)
            name = base + " " + std::to_string(k) + ".gpl";
        Stored.FileName = name;
    }
    if (!Stored.Read.Notes.empty()) {
        // Lines this reader passed over are kept in a copy of the original, once.
        std::string original, error;
        const std::string backup = Stored.FileName + "~";
        struct stat st {};
        // An existing copy is left alone, so the first original survives later saves. The copy is
        // written before the palette: if that throws, the file with the skipped lines has not been
        // replaced yet.
        if (::lstat(backup.c_str(), &st) != 0 && ReadRegularFile(Stored.FileName, PaletteMaxFileBytes, original, error))
            WriteFileAtomically(backup, original);
    }
    WriteFileAtomically(Stored.FileName, WriteGpl(Stored.Read.Palette));
    // The file now holds exactly what is in memory, so the old error and notes no longer apply,
    // and the next save makes no copy.
    Stored.Read.Ok = true;
    Stored.Read.Error.clear();
    Stored.Read.Notes.clear();
}

TPaletteAdd AddColorToPalette(const std::string& Folder, const std::string& Name, TColor Color, std::string& Error)
{
    TStoredPalette stored;
    if (FindPalette(Folder, Name, stored)) {
        // A file that cannot be read is left as it is; saving over it would replace its contents
        // with a palette of one colour.
        if (!stored.Read.Ok) {
            Error = "palette '" + Name + "' cannot be read: " + stored.Read.Error;
            return TPaletteAdd::Failed;
        }
    } else {
        // FileName stays empty here, which makes SavePalette pick a new file.
        stored.Read.Ok = true;
        stored.Read.Palette.Name = Name;
    }
    // Only the 24 colour bits are kept, so that the comparison below is not upset by anything
    // above them.
    Color &= 0xFFFFFF;
    for (const TPaletteColor& c : stored.Read.Palette.Colors)
        if (c.Color == Color)
            return TPaletteAdd::AlreadyThere;
    if (stored.Read.Palette.Colors.size() >= PaletteMaxColors) {
        Error = "palette '" + Name + "' is full";
        return TPaletteAdd::Failed;
    }
    stored.Read.Palette.Colors.push_back({Color, ""});
    try {
        SavePalette(Folder, stored);
    } catch (const std::exception& e) {
        Error = e.what();
        return TPaletteAdd::Failed;
    }
    return TPaletteAdd::Added;
}

// A palette without a file, or whose file is already gone, counts as deleted. A kept "~" copy
// stays.
void DeletePaletteFile(const TStoredPalette& Stored)
{
    if (!Stored.FileName.empty() && ::unlink(Stored.FileName.c_str()) != 0 && errno != ENOENT)
        Fail("Cannot delete", Stored.FileName, errno);
}

void WriteFileAtomically(const std::string& FileName, const std::string& Bytes)
{
    const std::size_t slash = FileName.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : FileName.substr(0, slash);
    // The temporary file shares the target's folder because rename works only within one file
    // system. "/p/Web.gpl" is written as "/p/.Web.gpl." plus six characters chosen by mkostemp.
    std::string temp = folder + "/." + BaseName(FileName) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        Fail("Cannot create file", FileName, errno);
    // The old file's permissions, else what a new file would get under the umask.
    struct stat old {};
    mode_t mode;
    if (::stat(FileName.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & 07777;
    } else {
        mode = 0666 & ~ProcessUmask();
    }
    // mkostemp makes the file private to its owner, so the mode has to be set. The sync comes
    // before the rename, so the final name does not come to stand for data that has not reached
    // the disk.
    if (::fchmod(fd, mode) != 0 || !WriteAll(fd, Bytes) || ::fsync(fd) != 0) {
        // Saved first, since close and unlink may change errno and the message would then give the
        // wrong reason.
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        Fail("Cannot write file", FileName, error);
    }
    ::close(fd);
    if (::rename(temp.c_str(), FileName.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        Fail("Cannot write file", FileName, error);
    }
}
