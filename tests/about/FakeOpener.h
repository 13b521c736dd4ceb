// A stand-in for the desktop's opener: an "xdg-open" script in a private folder that is put first
// (and alone) on PATH. It records the arguments it was given, NUL-separated, and exits with a
// chosen status, at once or when the test lets it. Also keeps the tests in a fresh current
// directory of their own.
#pragma once

#include <cstdio>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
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

    // Writes the opener script: it records its arguments and exits with ExitCode, after waiting
    // (at most 30 s) for the file GateFile to appear when one is named.
    void Install(int ExitCode, const QString& GateFile = QString())
    {
        QFile::remove(ArgsFile());
        // Written beside and renamed into place: an earlier run may still be reading the old one.
        const QString path = BinDir() + QStringLiteral("/xdg-open");
        QFile script(path + QStringLiteral(".new"));
        script.open(QIODevice::WriteOnly | QIODevice::Truncate);
        const QByteArray args = QFile::encodeName(ArgsFile());
        // The record appears whole, by a rename, once every argument is in it.
        QByteArray body = "#!/bin/sh\n: > '" + args + ".part'\n";
        body += "for a in \"$@\"; do printf '%s\\0' \"$a\" >> '" + args + ".part'; done\n";
        body += "/bin/mv '" + args + ".part' '" + args + "'\n";
        if (!GateFile.isEmpty()) {
            body += "i=0; while [ ! -e '" + QFile::encodeName(GateFile) +
                    "' ] && [ $i -lt 600 ]; do /bin/sleep 0.05; i=$((i+1)); done\n";
        }
        body += "exit " + QByteArray::number(ExitCode) + "\n";
        script.write(body);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        std::rename(QFile::encodeName(script.fileName()).constData(), QFile::encodeName(path).constData());
    }

    // Takes the opener away, as on a system without one.
    void Remove() { QFile::remove(BinDir() + QStringLiteral("/xdg-open")); }

    // Whether the opener has recorded a run that was not taken yet.
    bool Ran() const { return QFile::exists(ArgsFile()); }

    // The arguments of the next run, in order: waits for the opener to record them (at most
    // 10 s, running the event loop meanwhile), then forgets them. Empty when nothing came.
    QStringList TakeArguments()
    {
        QElapsedTimer timer;
        timer.start();
        while (!Ran() && timer.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        QFile f(ArgsFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        const QByteArray data = f.readAll();
        f.remove();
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
