// The palettes folder: where it is, that nothing is written before a palette is saved, that a
// save replaces the file whole (mode kept, no temporary file left, the old file untouched when
// the folder cannot be written), files of other programs read as they are, hostile files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "palette/PaletteStore.h"

namespace {

// Runs the palette store against real files and checks the bytes, modes and names left on disk.
// Each test gets its own temporary root. Folder is only a path below it that does not exist yet,
// so a test either lets a save create it or makes it by hand before putting files there. Saves
// fill in the palette's file name, which later saves and checks in the same test rely on.
class PaletteStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/tintora-palette-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        Root = pattern;
        Folder = Root + "/data/tintora/palettes";
    }
    // One test takes the write permission off the folder, and rm could not empty it without
    // getting that back. Where no folder was made, chmod just fails and is ignored.
    void TearDown() override
    {
        ::chmod(Folder.c_str(), 0700);
        (void)!std::system(("rm -rf '" + Root + "'").c_str());
    }
    // Binary mode keeps the comparison byte for byte. A file that cannot be opened gives an empty
    // string, not an error.
    static std::string Contents(const std::string& Path)
    {
        std::ifstream in(Path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Put(const std::string& Path, const std::string& Bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the caller goes on. Missing folders are not created.
        std::ofstream(Path, std::ios::binary) << Bytes;
    }
    // Names come in the order LoadPalettes gives them, with the folder and its slash cut off;
    // files that failed to read would be listed too.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const TStoredPalette& p : LoadPalettes(Folder))
            names.push_back(p.FileName.substr(Folder.size() + 1));
        return names;
    }
    std::string Root, Folder;
};

// The first argument counts only as an absolute path; null, empty or relative falls back to the
// home directory, which must be absolute as well. With neither usable the result is empty.
TEST(PaletteFolder, FollowsTheBaseDirectoryRules)
{
    EXPECT_EQ(PaletteFolderFor("/x/data", "/home/u"), "/x/data/tintora/palettes");
    EXPECT_EQ(PaletteFolderFor(nullptr, "/home/u"), "/home/u/.local/share/tintora/palettes");
    EXPECT_EQ(PaletteFolderFor("", "/home/u"), "/home/u/.local/share/tintora/palettes");
    EXPECT_EQ(PaletteFolderFor("relative/data", "/home/u"), "/home/u/.local/share/tintora/palettes");
    EXPECT_EQ(PaletteFolderFor(nullptr, nullptr), "");
    EXPECT_EQ(PaletteFolderFor("relative", "also-relative"), "");
}

TEST_F(PaletteStoreTest, NothingIsWrittenBeforeASave)
{
    EXPECT_TRUE(LoadPalettes(Folder).empty());
    TStoredPalette found;
    EXPECT_FALSE(FindPalette(Folder, "Brand", found));
    // Checks the topmost missing directory, so even a partly created path would show.
    struct stat st {};
    EXPECT_NE(::stat((Root + "/data").c_str(), &st), 0) << "the folder was made without a save";
}

TEST_F(PaletteStoreTest, SaveWritesAGimpPaletteAndFindsItAgain)
{
    TStoredPalette p;
    p.Read.Palette = TPalette{"Brand/Web", 0, {{RGBIntToColor({255, 128, 0}), "Orange"}}};
    ::umask(022);
    // The mask is pinned just before because a new file's mode depends on it: 0666 without 022 is
    // 0644.
    SavePalette(Folder, p);
    // The slash cannot stand in a file name and becomes "_", while the Name line keeps it. Zero
    // columns write no Columns line.
    EXPECT_EQ(p.FileName, Folder + "/Brand_Web.gpl");
    EXPECT_EQ(Contents(p.FileName), "GIMP Palette\nName: Brand/Web\n#\n255 128   0\tOrange\n");
    struct stat st {};
    ASSERT_EQ(::stat(p.FileName.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // Another palette whose file name would be the same gets a numbered one.
    TStoredPalette q;
    q.Read.Palette = TPalette{"Brand_Web", 0, {}};
    SavePalette(Folder, q);
    EXPECT_EQ(q.FileName, Folder + "/Brand_Web 2.gpl");

    TStoredPalette found;
    ASSERT_TRUE(FindPalette(Folder, "Brand/Web", found));
    EXPECT_EQ(found.FileName, p.FileName);
    EXPECT_EQ(found.Read.Palette.Colors, p.Read.Palette.Colors);
    // No palette bears this name; it matches only the file name without its extension.
    ASSERT_TRUE(FindPalette(Folder, "Brand_Web 2", found)); // by file name
    EXPECT_EQ(found.FileName, q.FileName);

    // A save keeps the file and its mode; no temporary file is left.
    ::chmod(p.FileName.c_str(), 0600);
    p.Read.Palette.Colors.push_back({0, "Black"});
    SavePalette(Folder, p);
    ASSERT_EQ(::stat(p.FileName.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The order follows palette names, "/" sorting before "_". By file name, "Brand_Web 2.gpl"
    // would come first, as a space sorts before a dot.
    EXPECT_EQ(Files(), (std::vector<std::string>{"Brand_Web.gpl", "Brand_Web 2.gpl"}));
    // Files() sees palettes only; ls -A also counts hidden files, so any leftover would make
    // three.
    EXPECT_EQ(std::system(("test $(ls -A '" + Folder + "' | wc -l) = 2").c_str()), 0);
}

TEST_F(PaletteStoreTest, AFolderThatCannotBeWrittenLeavesTheOldFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes anywhere";
    TStoredPalette p;
    p.Read.Palette = TPalette{"Keep", 0, {{0, "Black"}}};
    SavePalette(Folder, p);
    const std::string before = Contents(p.FileName);
    // The folder can still be read and searched, but no entry can be created or renamed in it. The
    // file itself stays writable, so a save that overwrote it in place would be caught below.
    ASSERT_EQ(::chmod(Folder.c_str(), 0500), 0);
    p.Read.Palette.Colors.clear();
    try {
        SavePalette(Folder, p);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(p.FileName), std::string::npos) << e.what();
    }
    EXPECT_EQ(Contents(p.FileName), before);
}

TEST_F(PaletteStoreTest, OtherProgramsFilesAndHostileFiles)
{
    ASSERT_EQ(std::system(("mkdir -p '" + Folder + "'").c_str()), 0);
    // Another program's palette without a name: named after its file, read as it is.
    Put(Folder + "/Theirs.gpl", "GIMP Palette\n#\n0 0 255 Blue\nnonsense\n");
    // The explicit length keeps the three zero bytes, where a plain literal would end at the
    // first.
    Put(Folder + "/junk.gpl", std::string("\x89PNG\r\n\x1A\n\0\0\0", 11));
    // Valid content under another extension: the extension alone keeps it out of the list.
    Put(Folder + "/ignored.txt", "GIMP Palette\n");
    ASSERT_EQ(::mkdir((Folder + "/folder.gpl").c_str(), 0700), 0);
    // 100 MB, sparse: refused by its size without being read.
    const int fd = ::open((Folder + "/huge.gpl").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 100 * 1024 * 1024), 0);
    ::close(fd);

    const std::vector<TStoredPalette> list = LoadPalettes(Folder);
    // Five entries less the .txt file: unreadable ones stay listed with their error. Capitals sort
    // before small letters, so "Theirs" leads.
    ASSERT_EQ(list.size(), 4u);
    // Sorted by name: "Theirs", "folder", "huge", "junk".
    EXPECT_TRUE(list[0].Read.Ok);
    EXPECT_EQ(list[0].Read.Palette.Name, "Theirs");
    EXPECT_EQ(list[0].Read.Palette.Colors, (std::vector<TPaletteColor>{{RGBIntToColor({0, 0, 255}), "Blue"}}));
    EXPECT_EQ(list[0].Read.Notes, (std::vector<std::string>{"line 4: \"nonsense\" is no colour, skipped"}));
    EXPECT_FALSE(list[1].Read.Ok);
    EXPECT_EQ(list[1].Read.Error, Folder + "/folder.gpl is not a regular file");
    EXPECT_FALSE(list[2].Read.Ok);
    EXPECT_EQ(list[2].Read.Error, Folder + "/huge.gpl is too large for a palette (100 MiB; at most 16 MiB)");
    EXPECT_FALSE(list[3].Read.Ok);
    EXPECT_EQ(list[3].Read.Error, "not a GIMP palette: the file holds binary data");
    // Nothing was changed.
    EXPECT_EQ(Contents(Folder + "/Theirs.gpl"), "GIMP Palette\n#\n0 0 255 Blue\nnonsense\n");
}

TEST_F(PaletteStoreTest, ImportsByExtension)
{
    ASSERT_EQ(std::system(("mkdir -p '" + Root + "/in'").c_str()), 0);
    Put(Root + "/in/site.css", ":root { --a: #010203; }");
    const TPaletteRead css = ReadPaletteFile(Root + "/in/site.css");
    ASSERT_TRUE(css.Ok) << css.Error;
    EXPECT_EQ(css.Palette.Name, "site");
    EXPECT_EQ(css.Palette.Colors.size(), 1u);
    // The capital extension must still select the swatch reader, and the empty palette name is
    // filled from the file's.
    Put(Root + "/in/swatches.ASE", WriteAse(TPalette{"", 0, {{5, "five"}}}));
    const TPaletteRead ase = ReadPaletteFile(Root + "/in/swatches.ASE");
    ASSERT_TRUE(ase.Ok) << ase.Error;
    EXPECT_EQ(ase.Palette.Name, "swatches");
    EXPECT_EQ(ase.Palette.Colors, (std::vector<TPaletteColor>{{5, "five"}}));
    // A file that cannot be opened comes back as a failed result, not as an exception.
    const TPaletteRead missing = ReadPaletteFile(Root + "/in/missing.gpl");
    EXPECT_FALSE(missing.Ok);
    EXPECT_EQ(missing.Error, "cannot open " + Root + "/in/missing.gpl: No such file or directory");
}

TEST_F(PaletteStoreTest, AddingAColourMakesThePaletteOnceAndKeepsOtherProgramsLines)
{
    std::string error;
    const TColor orange = RGBIntToColor({255, 128, 0});
    EXPECT_EQ(AddColorToPalette(Folder, "Picked", orange, error), TPaletteAdd::Added) << error;
    // The same colour again is reported and not written, so the file below holds two entries after
    // three calls.
    EXPECT_EQ(AddColorToPalette(Folder, "Picked", orange, error), TPaletteAdd::AlreadyThere);
    EXPECT_EQ(AddColorToPalette(Folder, "Picked", 0, error), TPaletteAdd::Added) << error;
    EXPECT_EQ(Contents(Folder + "/Picked.gpl"), "GIMP Palette\nName: Picked\n#\n255 128   0\t\n  0   0   0\t\n");

    // A file with a line this reader cannot use: the original stays as "<file>~".
    const std::string theirs = "GIMP Palette\nName: Theirs\n1 2 3 One\n% odd line\n";
    Put(Folder + "/Theirs.gpl", theirs);
    EXPECT_EQ(AddColorToPalette(Folder, "Theirs", orange, error), TPaletteAdd::Added) << error;
    EXPECT_EQ(Contents(Folder + "/Theirs.gpl~"), theirs);
    // The rewrite drops the odd line and realigns the numbers, which is why the copy above must
    // hold the original bytes.
    EXPECT_EQ(Contents(Folder + "/Theirs.gpl"), "GIMP Palette\nName: Theirs\n#\n  1   2   3\tOne\n255 128   0\t\n");

    // A palette file that cannot be read is never replaced.
    Put(Folder + "/Broken.gpl", "not a palette");
    EXPECT_EQ(AddColorToPalette(Folder, "Broken", orange, error), TPaletteAdd::Failed);
    EXPECT_EQ(error, "palette 'Broken' cannot be read: not a GIMP palette: the first line is not \"GIMP Palette\"");
    EXPECT_EQ(Contents(Folder + "/Broken.gpl"), "not a palette");
}

} // namespace
