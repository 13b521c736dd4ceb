// A stand-in for the desktop's opener: an "xdg-open" script in a private folder that is put first
// (and alone) on PATH. It records the arguments it was given, NUL-separated, and exits with a
// chosen status. Also keeps the tests in a fresh current directory of their own.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

class TFakeOpener {
public:
    TFakeOpener() : FOldPath(qgetenv("PATH")), FOldCwd(QDir::currentPath())
    {
        QDir(FRoot.path()).mkpath(QStringLiteral("bin"));
        QDir(FRoot.path()).mkpath(QStringLiteral("cwd"));
        QDir::setCurrent(WorkDir());
        qputenv("PATH", QFile::encodeName(BinDir()));
        Install(0);
    }
    ~TFakeOpener()
    {
        QDir::setCurrent(FOldCwd);
        qputenv("PATH", FOldPath);
    }
    TFakeOpener(const TFakeOpener&) = delete;
    TFakeOpener& operator=(const TFakeOpener&) = delete;

    QString BinDir() const { return FRoot.filePath(QStringLiteral("bin")); }
    QString WorkDir() const { return FRoot.filePath(QStringLiteral("cwd")); }
    QString ArgsFile() const { return FRoot.filePath(QStringLiteral("args")); }

    // Writes the opener script; it exits with ExitCode after an optional pause (seconds).
    void Install(int ExitCode, int PauseSeconds = 0)
    {
        QFile::remove(ArgsFile());
        QFile script(BinDir() + QStringLiteral("/xdg-open"));
        script.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray body = "#!/bin/sh\n: > '" + QFile::encodeName(ArgsFile()) + "'\n";
        body += "for a in \"$@\"; do printf '%s\\0' \"$a\" >> '" + QFile::encodeName(ArgsFile()) + "'; done\n";
        if (PauseSeconds > 0)
            body += "/bin/sleep " + QByteArray::number(PauseSeconds) + "\n";
        body += "exit " + QByteArray::number(ExitCode) + "\n";
        script.write(body);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Takes the opener away, as on a system without one.
    void Remove() { QFile::remove(BinDir() + QStringLiteral("/xdg-open")); }

    bool Ran() const { return QFile::exists(ArgsFile()); }

    // The arguments of the last run, in order.
    QStringList Arguments() const
    {
        QFile f(ArgsFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        const QByteArray data = f.readAll();
        for (const QByteArray& a : data.split('\0'))
            out << QFile::decodeName(a);
        out.removeLast(); // after the last NUL
        return out;
    }

private:
    QTemporaryDir FRoot;
    QByteArray FOldPath;
    QString FOldCwd;
};
