// The program's version numbers and build date (see MyVersionInfo.h), from the build's settings.
#include "about/MyVersionInfo.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "BuildConfig.h"

namespace {

// The numbers this executable was built with.
constexpr TFileVersion BuiltVersion{TINTORA_VERSION_MAJOR, TINTORA_VERSION_MINOR, TINTORA_VERSION_RELEASE,
                                    TINTORA_VERSION_BUILD};

// The running executable, resolved through links; empty if the system does not say.
QString RunningExecutable() { return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(); }

struct TVersionCache {
    bool Read = false;
    TFileVersion Version;
};

TVersionCache& VersionCache()
{
    static TVersionCache cache;
    return cache;
}

} // namespace

bool ReadFileVersion(const QString& FileName, TFileVersion& Version)
{
    Version = TFileVersion{};
    if (FileName.isEmpty())
        return false;
    const QString file = QFileInfo(FileName).canonicalFilePath(); // empty when it does not exist
    const QString self = RunningExecutable();
    if (file.isEmpty() || self.isEmpty() || file != self)
        return false;
    Version = BuiltVersion;
    return true;
}

void GetAppVersion(TFileVersion& Version)
{
    TVersionCache& cache = VersionCache();
    if (!cache.Read) {
        ReadFileVersion(RunningExecutable(), cache.Version);
        cache.Read = true;
    }
    Version = cache.Version;
}

QString FormatVersionString(const TFileVersion& Version)
{
    QString text = QString::number(Version.Major) + QLatin1Char('.') + QString::number(Version.Minor);
    if (Version.Release != 0 || Version.Build != 0)
        text += QLatin1Char('.') + QString::number(Version.Release);
    if (Version.Build != 0)
        text += QLatin1Char('.') + QString::number(Version.Build) + QLatin1Char(' ') +
                QCoreApplication::translate("MyVersionInfo", "Beta");
    return text;
}

QString GetAppVersionString()
{
    TFileVersion version;
    GetAppVersion(version);
    return FormatVersionString(version);
}

QDate GetAppBuildDate() { return QDate(2015, 1, 17); }

QString FormatBuildDate(const QDate& Date) { return Date.toString(QStringLiteral("yyyy-MM-dd")); }
