// The desktop portal's Screenshot interface (org.freedesktop.portal.Screenshot on the session bus):
// a non-interactive screenshot written to a picture file, and the desktop's own colour picker
// (PickColor) as the second way when no picture can be had.
//
// A request never blocks the program: the call and its answer (the Response signal of the request
// object) arrive through the event loop, so the windows repaint while the desktop asks the user.
// An abandoned request is closed (Request.Close) and whatever file it still hands over is removed.
// The answer's file is read only when it is the one made for this request: a regular file of this
// user, not a link, written since the request began; it is the only file ever removed.
#include "platform/PlatformInternal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <cmath>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString PermissionStoreService = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
const QString PermissionStorePath = QStringLiteral("/org/freedesktop/impl/portal/PermissionStore");

// How long the desktop may take to answer, its permission dialog included; the request is closed
// after that. The user can end the wait at any time before (Escape).
constexpr int PortalAnswerTimeoutMs = 60000;
// A file's time stamp comes from a clock that may lag the one read when the request began.
constexpr qint64 FileClockSlackNs = 1000000000;

QString Tr(const char* Text) { return QCoreApplication::translate("Tintora", Text); }

qint64 NowNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// ---------------------------------------------------------------------------------------------
// The answered file

// Opens the file that an answer named, when it is the one made for the request begun at
// StartedNs: a regular file (not a link) of this user, modified since then. Returns the open
// descriptor, or -1 with Why set.
int OpenAnsweredFile(const QString& Path, qint64 StartedNs, struct stat& Info, QString& Why)
{
    const QByteArray path = QFile::encodeName(Path);
    if (::lstat(path.constData(), &Info) != 0) {
        Why = Tr("The picture that the desktop portal named cannot be found (%1).").arg(Path);
        return -1;
    }
    const qint64 modified = qint64(Info.st_mtim.tv_sec) * 1000000000 + Info.st_mtim.tv_nsec;
    if (!S_ISREG(Info.st_mode) || Info.st_uid != ::geteuid() || modified + FileClockSlackNs < StartedNs) {
        Why = Tr("The desktop portal named a file that is not a new picture of this user (%1); it was left alone.")
                  .arg(Path);
        return -1;
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat opened {};
    if (fd < 0 || ::fstat(fd, &opened) != 0 || opened.st_dev != Info.st_dev || opened.st_ino != Info.st_ino) {
        if (fd >= 0)
            ::close(fd);
        Why = Tr("The picture that the desktop portal named cannot be opened (%1).").arg(Path);
        return -1;
    }
    return fd;
}

// Removes Path when it is still the file described by Info.
void RemoveAnsweredFile(const QString& Path, const struct stat& Info)
{
    const QByteArray path = QFile::encodeName(Path);
    struct stat now {};
    if (::lstat(path.constData(), &now) == 0 && now.st_dev == Info.st_dev && now.st_ino == Info.st_ino)
        ::unlink(path.constData());
}

// Removes the file of an answer that nobody waits for any more, with the same checks.
void RemoveLateFile(const QVariantMap& Results, qint64 StartedNs)
{
    const QUrl uri(Results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile())
        return;
    struct stat info {};
    QString why;
    const int fd = OpenAnsweredFile(uri.toLocalFile(), StartedNs, info, why);
    if (fd < 0)
        return;
    ::close(fd);
    RemoveAnsweredFile(uri.toLocalFile(), info);
}

// ---------------------------------------------------------------------------------------------
// One request

// One call of the Screenshot portal and its answer. It lives until it is answered, abandoned and
// past its time, or timed out, and then deletes itself.
class TPortalRequest : public QObject {
    Q_OBJECT
public:
    // Answered with the portal's code (0 done, 1 cancelled, 2 other) and its results; Why is set
    // where no answer came (Code is then -1).
    using TDone = std::function<void(int Code, const QVariantMap& Results, const QString& Why, qint64 StartedNs)>;

    // The application object owns the request: one that was given up waits for a late answer (or
    // the bound) and then goes by itself; one still waiting when the program ends goes with the
    // application object.
    TPortalRequest(const QString& Method, QVariantMap Options, TDone Done)
        : QObject(QCoreApplication::instance()), FMethod(Method), FDone(std::move(Done)), FStartedNs(NowNs())
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            Finish(-1, {}, Tr("There is no session bus to reach the desktop portal."));
            return;
        }
        // The request object's path is known in advance (sender and token), so the answer cannot
        // arrive before we listen for it.
        static int counter = 0;
        const QString token = QStringLiteral("tintora_%1_%2").arg(::getpid()).arg(++counter);
        QString sender = bus.baseService().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        Listen(QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token));
        Options.insert(QStringLiteral("handle_token"), token);

        QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, ScreenshotInterface, Method);
        call << QString() << Options;
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, PortalAnswerTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, &TPortalRequest::OnCallFinished);
        FTimer.setSingleShot(true);
        connect(&FTimer, &QTimer::timeout, this, &TPortalRequest::OnTimeout);
        FTimer.start(PortalAnswerTimeoutMs);
    }

    // Nobody waits any more: the portal is asked to close the request (a dialog of the desktop
    // goes away), and an answer that still comes has its file removed.
    void Abandon()
    {
        if (FFinished)
            return;
        FDone = nullptr;
        FAbandoned = true;
        Close();
    }

private slots:
    void OnCallFinished(QDBusPendingCallWatcher* Watcher)
    {
        Watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *Watcher;
        if (reply.isError()) {
            if (FAbandoned) {
                deleteLater();
                return;
            }
            const QString name = reply.error().name();
            if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
                name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
                name == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
                name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject"))
                Finish(-1, {},
                       Tr("The desktop offers no screenshot portal (%1.%2).").arg(ScreenshotInterface, FMethod));
            else
                Finish(-1, {},
                       Tr("The desktop portal refused the request (%1.%2): %3")
                           .arg(ScreenshotInterface, FMethod, reply.error().message()));
            return;
        }
        FCalled = true;
        // Older portals choose the request path themselves.
        const QString handle = reply.value().path();
        if (!handle.isEmpty() && handle != FPath)
            Listen(handle);
        if (FAbandoned)
            Close();
    }

    void OnResponse(uint Code, const QVariantMap& Results)
    {
        if (FFinished)
            return;
        if (FAbandoned) {
            // Nobody waits: a picture written all the same goes away.
            RemoveLateFile(Results, FStartedNs);
            Finish(-1, {}, QString());
            return;
        }
        Finish(int(Code), Results, QString());
    }

    void OnTimeout()
    {
        if (FFinished)
            return;
        if (FAbandoned) {
            Finish(-1, {}, QString());
            return;
        }
        Close();
        Finish(-1, {},
               Tr("The desktop portal did not answer within %1 seconds (%2.%3).")
                   .arg(PortalAnswerTimeoutMs / 1000)
                   .arg(ScreenshotInterface, FMethod));
    }

private:
    void Listen(const QString& Path)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!FPath.isEmpty())
            bus.disconnect(PortalService, FPath, RequestInterface, QStringLiteral("Response"), this,
                           SLOT(OnResponse(uint, QVariantMap)));
        FPath = Path;
        bus.connect(PortalService, FPath, RequestInterface, QStringLiteral("Response"), this,
                    SLOT(OnResponse(uint, QVariantMap)));
    }

    void Close()
    {
        if (!FCalled || FPath.isEmpty() || FClosed)
            return;
        FClosed = true;
        QDBusConnection::sessionBus().asyncCall(
            QDBusMessage::createMethodCall(PortalService, FPath, RequestInterface, QStringLiteral("Close")));
    }

    void Finish(int Code, const QVariantMap& Results, const QString& Why)
    {
        FFinished = true;
        FTimer.stop();
        if (!FPath.isEmpty())
            QDBusConnection::sessionBus().disconnect(PortalService, FPath, RequestInterface, QStringLiteral("Response"),
                                                     this, SLOT(OnResponse(uint, QVariantMap)));
        TDone done = std::move(FDone);
        FDone = nullptr;
        deleteLater();
        if (done)
            done(Code, Results, Why, FStartedNs);
    }

    QString FMethod;
    QString FPath;
    TDone FDone;
    qint64 FStartedNs;
    QTimer FTimer;
    bool FCalled = false, FAbandoned = false, FClosed = false, FFinished = false;
};

// ---------------------------------------------------------------------------------------------
// The permission store

// Whether the desktop holds the user's "no" to screenshots for this program (unsandboxed
// programs are stored under the empty application id). Asked only after a refusal, so a short
// wait does no harm; no store means no stored answer.
bool ScreenshotsRefusedInStore()
{
    QDBusMessage call = QDBusMessage::createMethodCall(PermissionStoreService, PermissionStorePath,
                                                       PermissionStoreService, QStringLiteral("Lookup"));
    call << QStringLiteral("screenshot") << QStringLiteral("screenshot");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QDBusArgument arg = reply.arguments().first().value<QDBusArgument>();
    QMap<QString, QStringList> permissions;
    arg >> permissions;
    const QStringList mine = permissions.value(QString());
    return !mine.isEmpty() && mine.first() == QLatin1String("no");
}

QString RefusedText()
{
    return Tr("The desktop refused to let Tintora take screenshots, so no colour was picked.\n\n"
              "To allow it again, remove the stored answer; the desktop then asks once more at the next pick:\n"
              "gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore "
              "--object-path /org/freedesktop/impl/portal/PermissionStore "
              "--method org.freedesktop.impl.portal.PermissionStore.DeletePermission screenshot screenshot ''");
}

// ---------------------------------------------------------------------------------------------
// The service

class TPortalSnapshot : public ISnapshotService {
public:
    TCaptureStatus Capture(TDesktopShot& Shot, QString& Why) override
    {
        bool done = false;
        TCaptureStatus status = TCaptureStatus::Failed;
        QEventLoop loop;
        StartCapture([&](TCaptureStatus S, TDesktopShot& Got, const QString& W) {
            done = true;
            status = S;
            Shot = std::move(Got);
            Why = W;
            loop.quit();
        });
        if (!done)
            loop.exec();
        return status;
    }

    void StartCapture(TCaptureDone Done) override
    {
        AbandonCapture();
        QList<TScreenScale> screens;
        const auto qtScreens = QGuiApplication::screens();
        for (const QScreen* s : qtScreens)
            screens.append(TScreenScale{s->geometry(), s->devicePixelRatio(), QRect(), 0, 0});
        if (screens.isEmpty()) {
            TDesktopShot none;
            Done(TCaptureStatus::Failed, none, Tr("The window system reports no monitor."));
            return;
        }
        QVariantMap options;
        options.insert(QStringLiteral("interactive"), false);
        options.insert(QStringLiteral("modal"), true);
        FRequest = new TPortalRequest(
            QStringLiteral("Screenshot"), options,
            [this, screens, Done](int Code, const QVariantMap& Results, const QString& Why, qint64 StartedNs) {
                FRequest = nullptr;
                TDesktopShot shot;
                QString why = Why;
                const TCaptureStatus status = TakeAnswer(Code, Results, StartedNs, screens, shot, why);
                Done(status, shot, why);
            });
    }

    void AbandonCapture() override
    {
        if (FRequest)
            FRequest->Abandon();
        FRequest = nullptr;
    }

    TCaptureStatus PickColor(TColor& Color, QString& Why) override
    {
        bool done = false;
        TCaptureStatus status = TCaptureStatus::Failed;
        QEventLoop loop;
        StartPickColor([&](TCaptureStatus S, TColor C, const QString& W) {
            done = true;
            status = S;
            Color = C;
            Why = W;
            loop.quit();
        });
        if (!done)
            loop.exec();
        return status;
    }

    void StartPickColor(TPickColorDone Done) override
    {
        AbandonPickColor();
        FColorRequest =
            new TPortalRequest(QStringLiteral("PickColor"), QVariantMap(),
                               [this, Done](int Code, const QVariantMap& Results, const QString& Why, qint64) {
                                   FColorRequest = nullptr;
                                   TColor color = 0;
                                   QString why = Why;
                                   const TCaptureStatus status = TakeColor(Code, Results, color, why);
                                   Done(status, color, why);
                               });
    }

    void AbandonPickColor() override
    {
        if (FColorRequest)
            FColorRequest->Abandon();
        FColorRequest = nullptr;
    }

private:
    // Turns a Screenshot answer into the picture.
    static TCaptureStatus TakeAnswer(int Code, const QVariantMap& Results, qint64 StartedNs,
                                     const QList<TScreenScale>& Screens, TDesktopShot& Shot, QString& Why)
    {
        if (Code < 0)
            return TCaptureStatus::Failed;
        if (Code == 2 && ScreenshotsRefusedInStore()) {
            // The user said no in the desktop's dialog, now or before.
            Why = RefusedText();
            return TCaptureStatus::Refused;
        }
        if (Code != 0) {
            // No dialog is shown for a request that is not interactive, so "cancelled" (1) is a
            // failure of the desktop too, not the user's choice.
            Why = Tr("The desktop portal took no screenshot (%1.Screenshot answered %2).")
                      .arg(ScreenshotInterface)
                      .arg(Code);
            return TCaptureStatus::Failed;
        }
        const QUrl uri(Results.value(QStringLiteral("uri")).toString());
        if (!uri.isLocalFile()) {
            Why = Tr("The desktop portal handed over no picture file.");
            return TCaptureStatus::Failed;
        }
        const QString path = uri.toLocalFile();
        struct stat info {};
        const int fd = OpenAnsweredFile(path, StartedNs, info, Why);
        if (fd < 0)
            return TCaptureStatus::Failed;
        QImage image;
        QString readError;
        {
            QFile file;
            file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
            QImageReader reader(&file);
            // Qt refuses pictures above a fixed size by default; a desktop of several large
            // monitors needs more. The limit follows the desktop: every monitor at the largest
            // scale, four bytes a pixel, twice over for a compositor's rounding.
            const int oldLimit = QImageReader::allocationLimit();
            QImageReader::setAllocationLimit(std::max(oldLimit, PictureLimitMb(Screens)));
            image = reader.read();
            QImageReader::setAllocationLimit(oldLimit);
            readError = reader.errorString();
        }
        // The picture was made for this pick alone.
        RemoveAnsweredFile(path, info);
        if (image.isNull()) {
            Why = Tr("The picture that the desktop portal saved cannot be read (%1: %2).").arg(path, readError);
            return TCaptureStatus::Failed;
        }
        image = std::move(image).convertToFormat(QImage::Format_RGB32);
        image.setDevicePixelRatio(1);
        Shot.Screens = MapScreensOntoPicture(Screens, image.size(), &Shot.Desktop);
        if (Shot.Screens.isEmpty()) {
            QStringList monitors;
            for (const TScreenScale& s : Screens)
                monitors << QStringLiteral("%1x%2%3%4%5%6 at %7")
                                .arg(s.Geometry.width())
                                .arg(s.Geometry.height())
                                .arg(s.Geometry.left() < 0 ? QString() : QStringLiteral("+"))
                                .arg(s.Geometry.left())
                                .arg(s.Geometry.top() < 0 ? QString() : QStringLiteral("+"))
                                .arg(s.Geometry.top())
                                .arg(s.Dpr);
            Why = Tr("The desktop's picture (%1 x %2 pixels) does not fit the monitors (%3).")
                      .arg(image.width())
                      .arg(image.height())
                      .arg(monitors.join(QStringLiteral(", ")));
            Shot = TDesktopShot();
            return TCaptureStatus::Failed;
        }
        Shot.Image = std::move(image);
        return TCaptureStatus::Ok;
    }

    // Turns a PickColor answer into the colour.
    static TCaptureStatus TakeColor(int Code, const QVariantMap& Results, TColor& Color, QString& Why)
    {
        if (Code < 0)
            return TCaptureStatus::Failed;
        if (Code == 1)
            return TCaptureStatus::Cancelled; // the user ended the desktop's picker
        if (Code != 0) {
            Why = Tr("The desktop's colour picker did not pick (%1.PickColor answered %2).")
                      .arg(ScreenshotInterface)
                      .arg(Code);
            return TCaptureStatus::Failed;
        }
        const QVariant value = Results.value(QStringLiteral("color"));
        double rgb[3] = {-1, -1, -1};
        if (value.canConvert<QDBusArgument>()) {
            const QDBusArgument arg = value.value<QDBusArgument>();
            arg.beginStructure();
            arg >> rgb[0] >> rgb[1] >> rgb[2];
            arg.endStructure();
        }
        int bytes[3];
        for (int i = 0; i < 3; ++i) {
            if (!(rgb[i] >= 0 && rgb[i] <= 1)) {
                Why = Tr("The desktop's colour picker handed over no colour.");
                return TCaptureStatus::Failed;
            }
            bytes[i] = int(std::lround(rgb[i] * 255));
        }
        Color = TColor(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16));
        return TCaptureStatus::Ok;
    }

    static int PictureLimitMb(const QList<TScreenScale>& Screens)
    {
        double scale = 1, area = 0;
        for (const TScreenScale& s : Screens) {
            scale = std::max(scale, s.Dpr);
            area += double(s.Geometry.width()) * s.Geometry.height();
        }
        QRect bounds;
        for (const TScreenScale& s : Screens)
            bounds = bounds.united(s.Geometry);
        area = std::max(area, double(bounds.width()) * bounds.height());
        const double mb = area * scale * scale * 4 * 2 / (1024.0 * 1024.0);
        return int(std::min(mb + 1, 65536.0));
    }

    QPointer<TPortalRequest> FRequest;
    QPointer<TPortalRequest> FColorRequest;
};

} // namespace

ISnapshotService& PortalSnapshotService()
{
    static TPortalSnapshot snapshot;
    return snapshot;
}

#include "PortalSnapshot.moc"
