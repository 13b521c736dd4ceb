// The settings file beside the executable: its name, loading, saving, and saving that fails.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "BuildConfig.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t Nobody = 65534;

TSettingsValues Opposite()
{
    TSettingsValues v;
    v.HideOnPick = true;
    v.WebColorWithHash = false;
    v.ColorToClipboard = true;
    v.SelectedColor = 255;
    v.ColorToClipboardFormat = cfRGBABracket;
    return v;
}

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The outcome of SaveSettingsFile: empty when it succeeded, else the exception's text.
std::string TrySave()
{
    try {
        SaveSettingsFile();
        return {};
    } catch (const std::runtime_error& e) {
        return std::string("error: ") + e.what();
    }
}

// Runs Body in a child process and returns what it returned. With Unprivileged, the child first
// becomes an ordinary user when the tests run as root, for whom file permissions do not count.
// Returns "skip: ..." when the child cannot drop its privileges.
std::string RunInChild(bool Unprivileged, const std::function<std::string()>& Body)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "skip: no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string result;
        if (Unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
            result = "skip: cannot become an unprivileged user";
        else
            result = Body();
        const char* p = result.data();
        std::size_t left = result.size();
        while (left > 0) {
            const ssize_t n = ::write(pipeFds[1], p, left);
            if (n <= 0)
                break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string result;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child failed";
    return result;
}

#define SKIP_IF_CHILD_SKIPPED(result)                                                                                  \
    if ((result).rfind("skip: ", 0) == 0)                                                                              \
    GTEST_SKIP() << (result)

class SettingsFileTest : public ::testing::Test {
protected:
    fs::path Folder;
    fs::path File;

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tintora-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Folder = pattern;
        File = Folder / "tintora.ini";
        SetSettingsFileNameForTests(QString::fromStdString(File.string()));
        ApplySettingsValues(TSettingsValues{});
    }

    void TearDown() override
    {
        SetSettingsFileNameForTests({});
        std::error_code ec;
        fs::permissions(Folder, fs::perms::owner_all, ec);
        fs::remove_all(Folder, ec);
    }

    // Hands the folder and what is in it to the unprivileged user of RunInChild.
    void GiveToNobody()
    {
        if (::geteuid() != 0)
            return;
        for (const fs::path& p : {Folder, File}) {
            if (fs::exists(p)) {
                ASSERT_EQ(::chown(p.c_str(), Nobody, Nobody), 0) << std::strerror(errno);
            }
        }
    }

    // The names in the folder, to see that no temporary file is left behind.
    std::vector<std::string> FolderContents() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Folder))
            names.push_back(e.path().filename().string());
        return names;
    }
};

} // namespace

TEST(SettingsFileName, IsTheExecutablesPathWithTheExtensionIni)
{
    int argc = 1;
    char arg0[] = "settings_file";
    char* argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    const QString exe = QCoreApplication::applicationFilePath();
    ASSERT_TRUE(exe.endsWith(QStringLiteral("/settings_file"))) << exe.toStdString();
    const QString expected = exe.left(exe.size() - int(std::strlen("settings_file"))) + "settings_file.ini";
    EXPECT_EQ(GetSettingsFileName(), expected);
    EXPECT_EQ(GetSettingsFileName(), expected) << "the same name on every call";

    SetSettingsFileNameForTests(QStringLiteral("/elsewhere/x.ini"));
    EXPECT_EQ(GetSettingsFileName(), QStringLiteral("/elsewhere/x.ini"));
    SetSettingsFileNameForTests({});
    EXPECT_EQ(GetSettingsFileName(), expected);
}

TEST_F(SettingsFileTest, SaveWritesTheEncodedValuesAndLoadReadsThemBack)
{
    ApplySettingsValues(Opposite());
    ASSERT_EQ(TrySave(), "");
    EXPECT_EQ(ReadAll(File), EncodeSettings(Opposite()));
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"tintora.ini"}) << "no temporary file is left";

    ApplySettingsValues(TSettingsValues{});
    LoadSettingsFile();
    EXPECT_EQ(CurrentSettingsValues(), Opposite());
}

TEST_F(SettingsFileTest, SaveReplacesWhateverTheFileHeld)
{
    WriteAll(File, "\xFF\xFE[\0G\0\r\0" + std::string(100000, 'x') + "\n[Other]\nKey=1\n");
    ASSERT_EQ(TrySave(), "");
    EXPECT_EQ(ReadAll(File), EncodeSettings(TSettingsValues{}));
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"tintora.ini"});
}

TEST_F(SettingsFileTest, LoadWithoutAFileKeepsTheValues)
{
    ApplySettingsValues(Opposite());
    EXPECT_NO_THROW(LoadSettingsFile());
    EXPECT_EQ(CurrentSettingsValues(), Opposite());
}

TEST_F(SettingsFileTest, LoadReadsAHandWrittenFileOverTheCurrentValues)
{
    WriteAll(File, "; by hand\n[general]\nselectedcolor = 0x0000FF\nHideOnPick=yes\nColorToClipboard=2\n");
    ApplySettingsValues(Opposite());
    LoadSettingsFile();
    TSettingsValues expected = Opposite();
    expected.SelectedColor = 255; // HideOnPick=yes keeps the current true
    EXPECT_EQ(CurrentSettingsValues(), expected);
}

// Paths that are no readable settings file: start-up goes on with the values as they are.
TEST_F(SettingsFileTest, LoadIgnoresWhatIsNoRegularFile)
{
    ApplySettingsValues(Opposite());
    fs::create_directory(File);
    EXPECT_NO_THROW(LoadSettingsFile());
    EXPECT_EQ(CurrentSettingsValues(), Opposite());
    fs::remove(File);

    // A named pipe without a writer would block a plain open or read for ever.
    ASSERT_EQ(::mkfifo(File.c_str(), 0644), 0);
    EXPECT_NO_THROW(LoadSettingsFile());
    EXPECT_EQ(CurrentSettingsValues(), Opposite());
    fs::remove(File);

    // A link to a device that never ends.
    fs::create_symlink("/dev/zero", File);
    EXPECT_NO_THROW(LoadSettingsFile());
    EXPECT_EQ(CurrentSettingsValues(), Opposite());
}

TEST_F(SettingsFileTest, LoadOfAHugeFileReadsOnlyItsBeginning)
{
    WriteAll(File, "[General]\r\nHideOnPick=1\r\n");
    // Make it a sparse file of 4 GiB: zero bytes behind the two lines.
    ASSERT_EQ(::truncate(File.c_str(), off_t{1} << 32), 0) << std::strerror(errno);
    LoadSettingsFile();
    EXPECT_TRUE(HideOnPick);
}

TEST_F(SettingsFileTest, LoadOfAnUnreadableFileKeepsTheValues)
{
    WriteAll(File, EncodeSettings(Opposite()));
    ASSERT_EQ(::chmod(File.c_str(), 0), 0);
    GiveToNobody();
    const std::string result = RunInChild(true, [] {
        LoadSettingsFile();
        return CurrentSettingsValues() == TSettingsValues{} ? std::string("unchanged") : std::string("changed");
    });
    SKIP_IF_CHILD_SKIPPED(result);
    EXPECT_EQ(result, "unchanged");
}

// Saving that fails throws a message with the full path and the system's error text, and leaves
// the folder as it was: no settings file and no temporary file.
TEST_F(SettingsFileTest, SaveIntoAFolderWithoutWriteAccessFails)
{
    GiveToNobody();
    ASSERT_EQ(::chmod(Folder.c_str(), 0555), 0);
    ApplySettingsValues(Opposite());
    const std::string result = RunInChild(true, TrySave);
    ASSERT_EQ(::chmod(Folder.c_str(), 0700), 0);
    SKIP_IF_CHILD_SKIPPED(result);
    EXPECT_EQ(result, "error: Cannot create file \"" + File.string() + "\". Permission denied.");
    EXPECT_EQ(FolderContents(), std::vector<std::string>{});
}

// A file that may be written in a folder that may not: the file itself is rewritten, whether the
// old content was longer or shorter than the new, and keeps its permissions.
TEST_F(SettingsFileTest, AWritableFileInAReadOnlyFolderIsWrittenInPlace)
{
    const std::string shortOld = "[General]\r\nHideOnPick=0\r\n";
    const std::string longOld = EncodeSettings(TSettingsValues{}) + "; " + std::string(5000, 'x') + "\r\n";
    for (const std::string& old : {shortOld, longOld}) {
        SCOPED_TRACE(old.size());
        ASSERT_EQ(::chmod(Folder.c_str(), 0700), 0);
        WriteAll(File, old);
        ASSERT_EQ(::chmod(File.c_str(), 0600), 0);
        GiveToNobody();
        ASSERT_EQ(::chmod(Folder.c_str(), 0555), 0);
        ApplySettingsValues(Opposite());
        const std::string result = RunInChild(true, [this] {
            // The folder must really be closed to the child, or this shows nothing.
            if (::faccessat(AT_FDCWD, Folder.c_str(), W_OK, AT_EACCESS) == 0)
                return std::string("folder is writable");
            return TrySave();
        });
        SKIP_IF_CHILD_SKIPPED(result);
        EXPECT_EQ(result, "");
        EXPECT_EQ(ReadAll(File), EncodeSettings(Opposite()));
        EXPECT_EQ(fs::status(File).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(FolderContents(), std::vector<std::string>{"tintora.ini"});
    }
}

TEST_F(SettingsFileTest, SaveOverAReadOnlyFileFailsAndKeepsIt)
{
    const std::string old = "[General]\r\nSelectedColor=42\r\n";
    WriteAll(File, old);
    ASSERT_EQ(::chmod(File.c_str(), 0444), 0);
    GiveToNobody();
    ApplySettingsValues(Opposite());
    const std::string result = RunInChild(true, TrySave);
    SKIP_IF_CHILD_SKIPPED(result);
    EXPECT_EQ(result, "error: Cannot create file \"" + File.string() + "\". Permission denied.");
    EXPECT_EQ(ReadAll(File), old);
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"tintora.ini"});
}

TEST_F(SettingsFileTest, AWriteThatBreaksOffKeepsTheOldFile)
{
    // The system refuses to let a file grow beyond 16 bytes: the write of the new content fails
    // after the temporary file was created.
    const std::string old = EncodeSettings(TSettingsValues{});
    WriteAll(File, old);
    ApplySettingsValues(Opposite());
    const std::string result = RunInChild(false, [] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("skip: no file size limit");
        return TrySave();
    });
    SKIP_IF_CHILD_SKIPPED(result);
    EXPECT_EQ(result, "error: Cannot write file \"" + File.string() + "\". " + std::strerror(EFBIG) + ".");
    EXPECT_EQ(ReadAll(File), old);
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"tintora.ini"});
}

TEST_F(SettingsFileTest, SaveFailsWhereNoFileCanBe)
{
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& folder)> prepare;
        int error;
    };
    const Case cases[] = {
        {"missing folder", [](const fs::path& f) { return f / "missing" / "tintora.ini"; }, ENOENT},
        {"folder is a file",
         [](const fs::path& f) {
             WriteAll(f / "plain", "x");
             return f / "plain" / "tintora.ini";
         },
         ENOTDIR},
        {"file is a folder",
         [](const fs::path& f) {
             fs::create_directory(f / "dir.ini");
             WriteAll(f / "dir.ini" / "keep", "x");
             return f / "dir.ini";
         },
         EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = c.prepare(Folder);
        SetSettingsFileNameForTests(QString::fromStdString(target.string()));
        EXPECT_EQ(TrySave(), "error: Cannot create file \"" + target.string() + "\". " + std::strerror(c.error) + ".");
    }
    EXPECT_EQ(ReadAll(Folder / "dir.ini" / "keep"), "x");
    for (const auto& e : fs::recursive_directory_iterator(Folder))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(SettingsFileTest, TheMessageNamesTheFullPathOfARelativeName)
{
    const fs::path cwd = fs::current_path();
    fs::current_path(Folder);
    SetSettingsFileNameForTests(QStringLiteral("missing/tintora.ini"));
    const std::string result = TrySave();
    fs::current_path(cwd);
    EXPECT_EQ(result, "error: Cannot create file \"" + (fs::canonical(Folder) / "missing/tintora.ini").string() +
                          "\". No such file or directory.");
}

// Which file a copy of the program uses: its own beside it where that can be, else the user's.
// Run as an unprivileged user, for whom a folder without write permission is really closed.
TEST_F(SettingsFileTest, TheFileBesideTheProgramWinsWhereItCanBeKept)
{
    const fs::path open = Folder / "open", closed = Folder / "closed", kept = Folder / "kept";
    for (const fs::path& p : {open, closed, kept})
        fs::create_directory(p);
    WriteAll(kept / "tool.ini", "");
    // An installed copy in a folder it may write: the desktop entry lies where it is installed.
    const fs::path installedBin = Folder / "prefix" / "bin";
    const fs::path applications = fs::weakly_canonical(installedBin / TINTORA_DATA_FROM_BIN / "applications");
    fs::create_directories(installedBin);
    fs::create_directories(applications);
    WriteAll(applications / (TINTORA_APP_ID ".desktop"), "");
    const fs::path installedWithFile = Folder / "prefix2" / "bin";
    fs::create_directories(installedWithFile);
    fs::create_directories(fs::weakly_canonical(installedWithFile / TINTORA_DATA_FROM_BIN / "applications"));
    WriteAll(fs::weakly_canonical(installedWithFile / TINTORA_DATA_FROM_BIN / "applications") /
                 (TINTORA_APP_ID ".desktop"),
             "");
    WriteAll(installedWithFile / "tool.ini", "");
    GiveToNobody();
    for (const fs::path& p : {open, closed, kept, installedBin, installedWithFile}) {
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(p.c_str(), Nobody, Nobody), 0);
        }
    }
    ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(kept.c_str(), 0555), 0);

    struct Case {
        const char* name;
        fs::path exe;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"writable folder", open / "tool", "/cfg", "/home/u", (open / "tool.ini").string()},
        {"read-only folder with its own file", kept / "tool", "/cfg", "/home/u", (kept / "tool.ini").string()},
        {"read-only folder", closed / "tool", "/cfg", "/home/u", "/cfg/tintora/tintora.ini"},
        {"trailing slash", closed / "tool", "/cfg/", "/home/u", "/cfg/tintora/tintora.ini"},
        {"no XDG_CONFIG_HOME", closed / "tool", "", "/home/u", "/home/u/.config/tintora/tintora.ini"},
        {"relative XDG_CONFIG_HOME", closed / "tool", "cfg", "/home/u", "/home/u/.config/tintora/tintora.ini"},
        {"installed copy in a writable folder", installedBin / "tool", "/cfg", "/home/u", "/cfg/tintora/tintora.ini"},
        {"installed copy with its own file", installedWithFile / "tool", "/cfg", "/home/u",
         (installedWithFile / "tool.ini").string()},
    };
    const std::string result = RunInChild(true, [&] {
        std::string out;
        for (const Case& c : cases) {
            const QString got = SettingsFileNameFor(QString::fromStdString(c.exe.string()), QString::fromUtf8(c.xdg),
                                                    QString::fromUtf8(c.home));
            if (got.toStdString() != c.expected)
                out += std::string(c.name) + ": " + got.toStdString() + " instead of " + c.expected + "\n";
        }
        return out;
    });
    ASSERT_EQ(::chmod(closed.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(kept.c_str(), 0700), 0);
    SKIP_IF_CHILD_SKIPPED(result);
    EXPECT_EQ(result, "");
}

TEST_F(SettingsFileTest, SaveInTheUsersFolderCreatesItsFolders)
{
    const fs::path file = Folder / "config" / "tintora" / "tintora.ini";
    SetSettingsFileNameForTests(QString::fromStdString(file.string()), true);
    ApplySettingsValues(Opposite());
    ASSERT_EQ(TrySave(), "");
    EXPECT_EQ(ReadAll(file), EncodeSettings(Opposite()));
    EXPECT_EQ(fs::status(Folder / "config").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(file.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
}

// The replaced file keeps its permissions and, where the process may set it, its owner.
TEST_F(SettingsFileTest, SaveKeepsTheFilesModeAndOwner)
{
    for (const ::mode_t mode : {0600, 0640, 0664}) {
        SCOPED_TRACE(mode);
        WriteAll(File, "old");
        ASSERT_EQ(::chmod(File.c_str(), mode), 0);
        const bool privileged = ::geteuid() == 0;
        if (privileged) {
            ASSERT_EQ(::chown(File.c_str(), Nobody, Nobody), 0);
        }
        ASSERT_EQ(TrySave(), "");
        struct stat st {};
        ASSERT_EQ(::stat(File.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        if (privileged) {
            EXPECT_EQ(st.st_uid, Nobody);
            EXPECT_EQ(st.st_gid, Nobody);
        }
        EXPECT_EQ(ReadAll(File), EncodeSettings(TSettingsValues{}));
    }
}

// A save cut short between writing and renaming leaves a temporary file that no process holds
// locked; the next start or save removes it. Nothing else is touched: not a file that a process
// holds (whatever process id its name gives), not names that only look alike.
TEST_F(SettingsFileTest, LeftoversOfAnEndedSaveAreRemoved)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child), alive = std::to_string(::getpid());
    ASSERT_NE(::kill(child, 0), 0);

    // Unlocked, named after a live process (this one) or a process that has ended: leftovers.
    const std::vector<std::string> removed = {".tintora.ini." + dead + ".1.tmp", ".tintora.ini." + dead + ".27.tmp",
                                              ".tintora.ini." + alive + ".3.tmp"};
    // Locked by a live process, named after one that has ended (as a save in another PID
    // namespace looks from here); and names that are no temporary file of ours.
    const std::string held = ".tintora.ini." + dead + ".2.tmp";
    const std::vector<std::string> kept = {held,
                                           ".other.ini." + dead + ".1.tmp",
                                           ".tintora.ini.x" + dead + ".1.tmp",
                                           ".tintora.ini." + dead + ".tmp",
                                           "tintora.ini." + dead + ".1.tmp",
                                           ".tintora.ini." + dead + ".1.tmp.keep"};
    for (const bool atSave : {false, true}) {
        SCOPED_TRACE(atSave ? "save" : "start");
        for (const auto& names : {removed, kept})
            for (const std::string& name : names)
                WriteAll(Folder / name, "[General]\r\nSelectedColor=1\r\n");
        // The holder: a child process with its own descriptor, as another instance would be.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t holder = ::fork();
        if (holder == 0) {
            const int fd = ::open((Folder / held).c_str(), O_RDONLY);
            const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 1 : 0;
            (void)!::write(ready[1], &ok, 1);
            ::pause();
            ::_exit(0);
        }
        char ok = 0;
        ASSERT_EQ(::read(ready[0], &ok, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        ASSERT_EQ(ok, 1);

        WriteAll(File, EncodeSettings(Opposite()));
        if (atSave) {
            EXPECT_EQ(TrySave(), "");
        } else {
            LoadSettingsFile();
            EXPECT_EQ(CurrentSettingsValues(), Opposite());
        }
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        for (const std::string& name : removed)
            EXPECT_FALSE(fs::exists(Folder / name)) << name;
        for (const std::string& name : kept)
            EXPECT_TRUE(fs::exists(Folder / name)) << name;
        for (const std::string& name : kept)
            fs::remove(Folder / name);
    }
}

// A settings file that is a link: to a regular file of the user's, the link stays and its target
// is replaced in its own folder, keeping mode and owner (also in place, where that folder may not
// be written); to anything else, the link is replaced by a plain file and its target left alone.
// Run as an unprivileged user, the owner of the folders.
TEST_F(SettingsFileTest, ALinkToTheUsersOwnFileStaysALink)
{
    const fs::path dots = Folder / "dotfiles", closedDots = Folder / "closed", other = Folder / "other";
    for (const fs::path& p : {dots, closedDots, other})
        fs::create_directory(p);
    WriteAll(dots / "tintora.ini", "old");
    WriteAll(closedDots / "tintora.ini", "old");
    WriteAll(other / "tintora.ini", "other");
    ::chmod((dots / "tintora.ini").c_str(), 0640);
    ::chmod((closedDots / "tintora.ini").c_str(), 0600);
    ::chmod((other / "tintora.ini").c_str(), 0666); // writable by anyone, but not the user's
    GiveToNobody();
    if (::geteuid() == 0) {
        for (const fs::path& p : {dots, closedDots, dots / "tintora.ini", closedDots / "tintora.ini"})
            ASSERT_EQ(::chown(p.c_str(), Nobody, Nobody), 0);
    }
    ::chmod(closedDots.c_str(), 0555);
    ApplySettingsValues(Opposite());
    const std::string want = EncodeSettings(Opposite());

    struct Case {
        const char* name;
        fs::path target;     // what the link points to
        bool keptAsLink;     // the link stays and the target gets the settings
        std::string oldText; // the target's text afterwards when the link is replaced
    };
    const Case cases[] = {
        {"own file", dots / "tintora.ini", true, ""},
        {"own file in a read-only folder", closedDots / "tintora.ini", true, ""},
        {"another user's file", other / "tintora.ini", false, "other"},
        {"a device", "/dev/null", false, ""},
        {"a missing file", dots / "missing.ini", false, ""},
    };
    const std::string result = RunInChild(true, [&] {
        std::string out;
        for (const Case& c : cases) {
            std::error_code ec;
            fs::remove(File, ec);
            fs::create_symlink(c.target, File);
            const std::string saved = TrySave();
            struct stat st {};
            const bool link = ::lstat(File.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
            std::string got;
            if (!saved.empty())
                got = saved;
            else if (link != c.keptAsLink)
                got = link ? "still a link" : "the link was replaced";
            else if (ReadAll(c.keptAsLink ? c.target : File) != want)
                got = "the settings are not where they belong";
            else if (!c.keptAsLink && fs::exists(c.target) && c.target != "/dev/null" && ReadAll(c.target) != c.oldText)
                got = "the link's target was written";
            else if (c.keptAsLink && fs::read_symlink(File) != c.target)
                got = "the link points elsewhere";
            if (!got.empty())
                out += std::string(c.name) + ": " + got + "\n";
        }
        return out;
    });
    ::chmod(closedDots.c_str(), 0755);
    SKIP_IF_CHILD_SKIPPED(result);
    EXPECT_EQ(result, "");
    struct stat st {};
    ASSERT_EQ(::stat((dots / "tintora.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat((closedDots / "tintora.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    for (const fs::path& p : {dots, closedDots, Folder})
        for (const auto& e : fs::directory_iterator(p))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// In a folder the user may not write, a settings file that is a link to a file the user may write
// but does not own is not written through: the save fails and the link's target stays as it was.
TEST_F(SettingsFileTest, TheInPlaceWriteNeverFollowsALink)
{
    const fs::path other = Folder / "other.ini";
    WriteAll(other, "other");
    ::chmod(other.c_str(), 0666);
    fs::create_symlink(other, File);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(Folder.c_str(), Nobody, Nobody), 0); // the target stays root's
    }
    ::chmod(Folder.c_str(), 0555);
    const std::string result = RunInChild(true, [] { return TrySave(); });
    ::chmod(Folder.c_str(), 0755);
    SKIP_IF_CHILD_SKIPPED(result);
    EXPECT_EQ(result.rfind("error: Cannot create file", 0), 0u) << result;
    EXPECT_EQ(ReadAll(other), "other");
    EXPECT_TRUE(fs::is_symlink(File));
}

// The superuser never takes another user's folders for its settings (sudo may keep HOME and
// XDG_CONFIG_HOME): it falls back to root's own home from the password database.
TEST(SettingsFileName, RootKeepsOutOfAnotherUsersFolders)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    std::string pattern = (fs::temp_directory_path() / "tintora-home-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path base = pattern;
    const fs::path user = base / "user", rootOwned = base / "root";
    fs::create_directories(user / ".config");
    fs::create_directories(rootOwned);
    ASSERT_EQ(::chown(user.c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(::chown((user / ".config").c_str(), Nobody, Nobody), 0);
    // A root-owned folder left in the user's home by an earlier run counts as the user's too.
    const fs::path mixed = base / "mixed";
    fs::create_directories(mixed / "cfg" / "tintora");
    ASSERT_EQ(::chown((mixed / "cfg" / "tintora").c_str(), Nobody, Nobody), 0);
    const passwd* pw = ::getpwuid(0);
    ASSERT_NE(pw, nullptr);
    const std::string rootConfig =
        QDir::cleanPath(QString::fromUtf8(pw->pw_dir)).toStdString() + "/.config/tintora/tintora.ini";
    const QString exe = QStringLiteral("/usr/bin/tintora-not-here/tintora"); // a folder that does not exist

    struct Case {
        const char* name;
        std::string xdg, home, expected;
    };
    const Case cases[] = {
        {"another user's HOME", "", user.string(), rootConfig},
        {"another user's XDG_CONFIG_HOME", (user / ".config").string(), rootOwned.string(),
         (rootOwned / ".config/tintora/tintora.ini").string()},
        {"missing folder below another user's", (user / "new").string(), user.string(), rootConfig},
        {"another user's settings folder", (mixed / "cfg").string(), "", rootConfig},
        {"root's own folders", (rootOwned / "cfg").string(), user.string(),
         (rootOwned / "cfg/tintora/tintora.ini").string()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsFileNameFor(exe, QString::fromStdString(c.xdg), QString::fromStdString(c.home)).toStdString(),
                  c.expected)
            << c.name;
    }
    fs::remove_all(base);
}
