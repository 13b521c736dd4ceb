// The direct snapshot route of KDE Plasma: KWin's screenshot service (org.kde.KWin.ScreenShot2 on
// the session bus), one CaptureScreen per screen. Each answer describes a raw image (size, stride,
// QImage format) whose pixels KWin writes into a pipe that we hand over with the call: no picture
// file, no PNG, and no portal dialog. The cursor is left out, each screen comes at its native
// resolution, and the program's own windows stay in the picture (as on every other route).
//
// KWin serves this interface only to programs whose desktop entry (found by the absolute path of
// the executable) lists it under X-KDE-DBUS-Restricted-Interfaces; the installed entry does. Where
// KWin refuses (a copy of the program without that entry), the call fails and the next route, the
// portal, takes the picture.
#include "platform/PlatformInternal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
QString Tr(const char* Text) { return QCoreApplication::translate("Tintora", Text); }

const QString KWinService = QStringLiteral("org.kde.KWin.ScreenShot2");
const QString KWinPath = QStringLiteral("/org/kde/KWin/ScreenShot2");
const QString KWinInterface = QStringLiteral("org.kde.KWin.ScreenShot2");

// How long KWin may take for all screens.
constexpr int CaptureTimeoutMs = 10000;

// One screen's capture: the call, the read end of its pipe and the bytes read so far.
struct TScreenCapture {
    QDBusPendingCall Call = QDBusPendingCall::fromError(QDBusError());
    int Fd = -1;
    QByteArray Data;
    qsizetype Filled = 0;
    bool Eof = false;

    ~TScreenCapture()
    {
        if (Fd >= 0)
            close(Fd);
    }
};

uint ToUInt(const QVariant& V)
{
    bool ok = false;
    const uint u = V.toUInt(&ok);
    return ok ? u : 0;
}

class TKWinScreenShot : public ISnapshotService {
public:
    TCaptureStatus Capture(TDesktopShot& Shot, QString& Why) override
    {
        Shot = TDesktopShot();
        const auto qtScreens = QGuiApplication::screens();
        if (qtScreens.isEmpty()) {
            Why = Tr("The window system reports no monitor.");
            return TCaptureStatus::Failed;
        }
        QDBusConnection bus = QDBusConnection::sessionBus();
        std::vector<std::unique_ptr<TScreenCapture>> captures;
        QVariantMap options;
        options.insert(QStringLiteral("include-cursor"), false);
        options.insert(QStringLiteral("native-resolution"), true);
        options.insert(QStringLiteral("hide-caller-windows"), false);
        // All screens at once: KWin answers each call and then writes its pixels from a thread.
        for (const QScreen* s : qtScreens) {
            int fds[2];
            if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
                Why = Tr("No pipe for the screenshot (%1).").arg(QString::fromLocal8Bit(std::strerror(errno)));
                return TCaptureStatus::Failed;
            }
            auto c = std::make_unique<TScreenCapture>();
            c->Fd = fds[0];
            QDBusMessage call =
                QDBusMessage::createMethodCall(KWinService, KWinPath, KWinInterface, QStringLiteral("CaptureScreen"));
            call << s->name() << options << QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]));
            close(fds[1]); // the message holds its own copy
            c->Call = bus.asyncCall(call, CaptureTimeoutMs);
            captures.push_back(std::move(c));
        }

        QList<TScreenScale> screens;
        QList<QImage> images;
        for (int i = 0; i < int(captures.size()); ++i) {
            TScreenCapture& c = *captures[size_t(i)];
            c.Call.waitForFinished();
            const QDBusMessage reply = c.Call.reply();
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                Why = Tr("KWin refused the screenshot (%1).").arg(reply.errorName());
                return TCaptureStatus::Failed;
            }
            const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().first());
            const uint width = ToUInt(results.value(QStringLiteral("width")));
            const uint height = ToUInt(results.value(QStringLiteral("height")));
            const uint stride = ToUInt(results.value(QStringLiteral("stride")));
            const auto format = QImage::Format(ToUInt(results.value(QStringLiteral("format"))));
            if (results.value(QStringLiteral("type")).toString() != QLatin1String("raw") || width == 0 || height == 0 ||
                format <= QImage::Format_Invalid || format >= QImage::NImageFormats ||
                !FrameLayoutAcceptable(width, height, stride,
                                       std::uint64_t(QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8)) {
                Why = Tr("KWin described its screenshot in a way that cannot be read.");
                return TCaptureStatus::Failed;
            }
            c.Data.resize(qsizetype(stride) * height);
            if (!ReadAll(c, Why))
                return TCaptureStatus::Failed;
            QImage image(reinterpret_cast<const uchar*>(c.Data.constData()), int(width), int(height), qsizetype(stride),
                         format);
            if (image.bytesPerLine() != qsizetype(stride) || image.sizeInBytes() > c.Data.size()) {
                Why = Tr("KWin described its screenshot in a way that cannot be read.");
                return TCaptureStatus::Failed;
            }
            image = image.convertToFormat(QImage::Format_RGB32); // a copy of its own
            image.setDevicePixelRatio(1);
            c.Data = QByteArray();
            const QScreen* s = qtScreens[i];
            screens.append(TScreenScale{s->geometry(), s->devicePixelRatio(), QRect(), 0, 0});
            images.append(std::move(image));
        }
        ComposeScreens(screens, images, Shot);
        return Shot.Image.isNull() ? TCaptureStatus::Failed : TCaptureStatus::Ok;
    }

private:
    // Reads the pipe until KWin has written the whole picture (or closed the pipe early). The end
    // of the pipe is not waited for: the call's message may hold a copy of the writing end.
    static bool ReadAll(TScreenCapture& C, QString& Why)
    {
        QElapsedTimer timer;
        timer.start();
        while (!C.Eof && C.Filled < C.Data.size()) {
            const qint64 left = CaptureTimeoutMs - timer.elapsed();
            pollfd p{C.Fd, POLLIN, 0};
            const int r = left > 0 ? poll(&p, 1, int(left)) : 0;
            if (r == 0) {
                Why = Tr("KWin did not hand over its screenshot.");
                return false;
            }
            if (r < 0) {
                if (errno == EINTR)
                    continue;
                Why = Tr("The screenshot could not be read (%1).").arg(QString::fromLocal8Bit(std::strerror(errno)));
                return false;
            }
            while (C.Filled < C.Data.size()) {
                const ssize_t n = read(C.Fd, C.Data.data() + C.Filled, size_t(C.Data.size() - C.Filled));
                if (n > 0) {
                    C.Filled += n;
                    continue;
                }
                if (n == 0)
                    C.Eof = true;
                else if (errno != EAGAIN && errno != EINTR) {
                    Why =
                        Tr("The screenshot could not be read (%1).").arg(QString::fromLocal8Bit(std::strerror(errno)));
                    return false;
                }
                break;
            }
        }
        if (C.Filled < C.Data.size()) {
            Why = Tr("KWin handed over only part of its screenshot.");
            return false;
        }
        return true;
    }
};
} // namespace

ISnapshotService* KWinScreenShotService()
{
    // Offered where KWin runs its screenshot service on the session bus.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return nullptr;
    const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(KWinService);
    if (!owned.isValid() || !owned.value())
        return nullptr;
    static TKWinScreenShot service;
    return &service;
}
