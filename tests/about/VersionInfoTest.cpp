// The version numbers, the version text and the build date.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "BuildConfig.h"
#include "about/MyVersionInfo.h"

namespace {

struct TVersionCase {
    // Braces fill it in the order major, minor, release, build.
    TFileVersion Version;
    const char* Text;
};

class VersionStringTest : public ::testing::TestWithParam<TVersionCase> {};

TEST_P(VersionStringTest, FollowsTheRule)
{
    EXPECT_EQ(FormatVersionString(GetParam().Version).toStdString(), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(Table, VersionStringTest,
                         ::testing::Values(TVersionCase{{1, 2, 0, 0}, "1.2"}, TVersionCase{{1, 2, 3, 0}, "1.2.3"},
                                           TVersionCase{{1, 2, 0, 7}, "1.2.0.7 Beta"},
                                           TVersionCase{{2, 0, 1, 15}, "2.0.1.15 Beta"},
                                           TVersionCase{{0, 0, 0, 0}, "0.0"},
                                           TVersionCase{{65535, 65535, 65535, 65535}, "65535.65535.65535.65535 Beta"},
                                           TVersionCase{{10, 0, 0, 1}, "10.0.0.1 Beta"}));

// On Linux /proc/self/exe is a link to the running program; the canonical path gives the real file
// behind it.
QString SelfPath() { return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(); }

void ExpectVersion(const TFileVersion& V, int Major, int Minor, int Release, int Build)
{
    EXPECT_EQ(V.Major, Major);
    EXPECT_EQ(V.Minor, Minor);
    EXPECT_EQ(V.Release, Release);
    EXPECT_EQ(V.Build, Build);
}

TEST(AppVersion, ComesFromTheBuild)
{
    TFileVersion v;
    GetAppVersion(v);
    ExpectVersion(v, TINTORA_VERSION_MAJOR, TINTORA_VERSION_MINOR, TINTORA_VERSION_RELEASE, TINTORA_VERSION_BUILD);
    EXPECT_EQ(GetAppVersionString(), FormatVersionString(v));
    EXPECT_EQ(GetAppVersionString(), QStringLiteral("1.2")); // this build is 1.2.0.0
}

TEST(ReadFileVersion, KnowsTheRunningProgramUnderAnyName)
{
    TFileVersion v;
    ASSERT_TRUE(ReadFileVersion(SelfPath(), v));
    ExpectVersion(v, TINTORA_VERSION_MAJOR, TINTORA_VERSION_MINOR, TINTORA_VERSION_RELEASE, TINTORA_VERSION_BUILD);

    // Through a link, by a path with a ".." in it.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(SelfPath(), dir.filePath(QStringLiteral("linked"))));
    // Cleared, or the numbers from the first reading would make the second look right.
    v = TFileVersion{};
    // The system resolves "sub/.." only if sub exists, hence the folder made above.
    EXPECT_TRUE(ReadFileVersion(dir.filePath(QStringLiteral("sub/../linked")), v));
    EXPECT_EQ(v.Major, TINTORA_VERSION_MAJOR);
}

TEST(ReadFileVersion, OtherFilesHaveNoVersionAndGiveZeros)
{
    QTemporaryDir dir;
    QFile other(dir.filePath(QStringLiteral("other")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    // In turn an empty file, a name without a file, a folder and an empty name; each must fail and
    // still overwrite the nines.
    for (const QString& name :
         {dir.filePath(QStringLiteral("other")), dir.filePath(QStringLiteral("missing")), dir.path(), QString()}) {
        TFileVersion v{9, 9, 9, 9}; // must be cleared
        EXPECT_FALSE(ReadFileVersion(name, v)) << name.toStdString();
        ExpectVersion(v, 0, 0, 0, 0);
    }
}

TEST(BuildDate, Is20150117)
{
    EXPECT_EQ(GetAppBuildDate(), QDate(2015, 1, 17));
    EXPECT_EQ(FormatBuildDate(GetAppBuildDate()), QStringLiteral("2015-01-17"));
    // A year below 1000 is padded to four digits: 987 becomes 0987.
    EXPECT_EQ(FormatBuildDate(QDate(987, 3, 5)), QStringLiteral("0987-03-05"));
}

} // namespace
