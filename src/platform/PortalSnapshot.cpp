// The desktop portal's Screenshot interface (org.freedesktop.portal.Screenshot on the session bus):
// a non-interactive screenshot written to a picture file, and the desktop's own colour picker
// (PickColor) as the second way when no picture can be had.
#include "platform/PlatformInternal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <cmath>

#include <unistd.h>

namespace {
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// How long the desktop may take to answer, permission dialog included.
constexpr int PortalCallTimeoutMs = 10000;
constexpr int PortalAnswerTimeoutMs = 120000;

QString Tr(const char* Text) { return QCoreApplication::translate("Tintora", Text); }

// One portal request: the answer arrives as the Response signal of a request object.
class TPortalRequest : public QObject {
    Q_OBJECT
public:
    bool Answered = false;
    uint Response = 2;
    QVariantMap Results;
    QEventLoop Loop;

public slots:
    void OnResponse(uint Code, const QVariantMap& Values)
    {
        if (Answered)
            return;
        Answered = true;
        Response = Code;
        Results = Values;
        Loop.quit();
    }
};

// Calls Method of the Screenshot portal with Options and waits for its answer. Ok: Results holds
// the answer; Cancelled: the user declined; Failed: Why says why.
TCaptureStatus CallScreenshotPortal(const QString& Method, QVariantMap Options, QVariantMap& Results, QString& Why)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Why = Tr("There is no session bus to reach the desktop portal.");
        return TCaptureStatus::Failed;
    }
    // The request object's path is known in advance (sender and token), so the answer cannot
    // arrive before we listen for it.
    static int counter = 0;
    const QString token = QStringLiteral("tintora_%1_%2").arg(::getpid()).arg(++counter);
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    QString requestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    Options.insert(QStringLiteral("handle_token"), token);

    TPortalRequest request;
    bus.connect(PortalService, requestPath, RequestInterface, QStringLiteral("Response"), &request,
                SLOT(OnResponse(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, ScreenshotInterface, Method);
    call << QString() << Options;
    const QDBusMessage reply = bus.call(call, QDBus::Block, PortalCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        bus.disconnect(PortalService, requestPath, RequestInterface, QStringLiteral("Response"), &request,
                       SLOT(OnResponse(uint, QVariantMap)));
        const QString name = reply.errorName();
        if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
            name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
            name == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
            name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject"))
            Why = Tr("The desktop offers no screenshot portal (%1.%2).").arg(ScreenshotInterface, Method);
        else
            Why = Tr("The desktop portal refused the request (%1.%2): %3")
                      .arg(ScreenshotInterface, Method, reply.errorMessage());
        return TCaptureStatus::Failed;
    }
    // Older portals choose the request path themselves.
    const QList<QVariant> args = reply.arguments();
    if (!args.isEmpty()) {
        const QString handle = args.first().value<QDBusObjectPath>().path();
        if (!handle.isEmpty() && handle != requestPath) {
            bus.disconnect(PortalService, requestPath, RequestInterface, QStringLiteral("Response"), &request,
                           SLOT(OnResponse(uint, QVariantMap)));
            requestPath = handle;
            bus.connect(PortalService, requestPath, RequestInterface, QStringLiteral("Response"), &request,
                        SLOT(OnResponse(uint, QVariantMap)));
        }
    }
    if (!request.Answered) {
        QTimer::singleShot(PortalAnswerTimeoutMs, &request.Loop, &QEventLoop::quit);
        // Meanwhile the program's windows take no input; a permission dialog of the desktop may.
        request.Loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    bus.disconnect(PortalService, requestPath, RequestInterface, QStringLiteral("Response"), &request,
                   SLOT(OnResponse(uint, QVariantMap)));
    if (!request.Answered) {
        Why = Tr("The desktop portal did not answer (%1.%2).").arg(ScreenshotInterface, Method);
        return TCaptureStatus::Failed;
    }
    if (request.Response == 1)
        return TCaptureStatus::Cancelled;
    if (request.Response != 0) {
        Why = Tr("The desktop portal refused the request (%1.%2).").arg(ScreenshotInterface, Method);
        return TCaptureStatus::Failed;
    }
    Results = request.Results;
    return TCaptureStatus::Ok;
}

class TPortalSnapshot : public ISnapshotService {
public:
    TCaptureStatus Capture(TDesktopShot& Shot, QString& Why) override
    {
        Shot = TDesktopShot();
        QList<TScreenScale> screens;
        const auto qtScreens = QGuiApplication::screens();
        for (const QScreen* s : qtScreens)
            screens.append(TScreenScale{s->geometry(), s->devicePixelRatio(), QRect(), 0, 0});
        if (screens.isEmpty()) {
            Why = Tr("The window system reports no monitor.");
            return TCaptureStatus::Failed;
        }

        QVariantMap results;
        QVariantMap options;
        options.insert(QStringLiteral("interactive"), false);
        options.insert(QStringLiteral("modal"), true);
        const TCaptureStatus status = CallScreenshotPortal(QStringLiteral("Screenshot"), options, results, Why);
        if (status != TCaptureStatus::Ok)
            return status;

        const QUrl uri(results.value(QStringLiteral("uri")).toString());
        if (!uri.isLocalFile()) {
            Why = Tr("The desktop portal handed over no picture file.");
            return TCaptureStatus::Failed;
        }
        const QString path = uri.toLocalFile();
        QImageReader reader(path);
        QImage image = reader.read();
        // The picture was made for this pick alone.
        QFile::remove(path);
        if (image.isNull()) {
            Why = Tr("The picture that the desktop portal saved cannot be read (%1: %2).")
                      .arg(path, reader.errorString());
            return TCaptureStatus::Failed;
        }
        image = std::move(image).convertToFormat(QImage::Format_RGB32);
        image.setDevicePixelRatio(1);
        Shot.Screens = MapScreensOntoPicture(screens, image.size(), &Shot.Desktop);
        Shot.Image = std::move(image);
        return TCaptureStatus::Ok;
    }

    TCaptureStatus PickColor(TColor& Color, QString& Why) override
    {
        QVariantMap results;
        const TCaptureStatus status = CallScreenshotPortal(QStringLiteral("PickColor"), QVariantMap(), results, Why);
        if (status != TCaptureStatus::Ok)
            return status;
        const QVariant value = results.value(QStringLiteral("color"));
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
};

} // namespace

ISnapshotService& PortalSnapshotService()
{
    static TPortalSnapshot snapshot;
    return snapshot;
}

#include "PortalSnapshot.moc"
