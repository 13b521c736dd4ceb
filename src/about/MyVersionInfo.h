// The program's version numbers and build date, and the version text shown to the user.
#pragma once

#include <cstdint>

#include <QDate>
#include <QString>

// The four numbers of a file version.
struct TFileVersion {
    std::uint16_t Major = 0;
    std::uint16_t Minor = 0;
    std::uint16_t Release = 0;
    std::uint16_t Build = 0;
};

// Reads the version numbers of a file. Executables on this platform carry no version resource;
// the only file whose numbers are known is the running program itself, whose numbers are fixed
// when it is built. So this returns true, with those numbers, when FileName names the running
// executable (compared after resolving links and relative parts), and false with Version all
// zeros for any other file, a missing file or an empty name.
bool ReadFileVersion(const QString& FileName, TFileVersion& Version);

// The running program's own version, read on the first call and cached until exit; all zeros
// when it could not be read.
void GetAppVersion(TFileVersion& Version);

// The version text of the given numbers: "Major.Minor", then ".Release" when the release or the
// build is not 0, then ".Build Beta" when the build is not 0 (1.2.0.0 gives "1.2", 1.2.0.7 gives
// "1.2.0.7 Beta").
QString FormatVersionString(const TFileVersion& Version);

// The version text of the running program ("0.0" when its version could not be read).
QString GetAppVersionString();

// The build date of this version: 2015-01-17.
QDate GetAppBuildDate();

// A date as "YYYY-MM-DD".
QString FormatBuildDate(const QDate& Date);
