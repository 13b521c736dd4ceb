// The screen pick's services on Wayland. A client may neither read the screen nor know or move the
// pointer outside its own windows, so:
//   - the snapshot comes from the desktop portal (org.freedesktop.portal.Screenshot on the session
//     bus, non-interactive), which writes a picture file; its colour picker (PickColor) is the
//     second way when no picture can be had;
//   - the pointer is known only from the picker's own events and cannot be warped;
//   - the picker is one full-screen surface per monitor.
#include "util/PlatformServices.h"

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

class TWaylandPointer : public IPointerService {
public:
    bool GetPos(QPoint&) override { return false; }
    bool CanWarp() const override { return false; }
    void SetPos(const QPoint&) override {}
};

class TWaylandPickerWindow : public IPickerWindowService {
public:
    bool SurfacePerMonitor() const override { return true; }

    // No override-redirect windows here: full-screen surfaces cover each monitor, panels and
    // bars included.
    Qt::WindowFlags SurfaceFlags() const override
    {
        return Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    }

    void ShowSurface(QWidget* Surface, QScreen* Screen, const QRect&) override
    {
        if (Screen) {
            Surface->setScreen(Screen);
            Surface->setGeometry(Screen->geometry());
        }
        Surface->showFullScreen();
    }

    void TakeInput(QWidget* Surface, const std::function<bool()>&) override
    {
        // The compositor gives the keyboard to the surface it focuses; within the program the
        // picker takes every key and pointer event.
        Surface->raise();
        Surface->activateWindow();
        Surface->grabKeyboard();
        // No pointer grab: the pointer's events must reach the surface under it, whose window
        // knows where on which monitor the pointer is.
    }

    void SurfaceStateChanged(QWidget* Surface) override
    {
        // A change of state comes with a configure event, which Qt acknowledges but commits only
        // with the next frame; until that commit the compositor holds the new surface back (up to
        // its transaction timeout, 200 ms with sway) and sends it no pointer entry. A one-pixel
        // repaint commits at once. It goes to the child at the corner: the surface paints nothing
        // under its children, so a repaint of its own would be dropped.
        const QWindow* window = Surface->windowHandle();
        if (!Surface->isVisible() || !window || !window->isExposed())
            return;
        QWidget* corner = Surface->childAt(0, 0);
        (corner ? corner : Surface)->repaint(0, 0, 1, 1);
    }
};
} // namespace

TPlatformServices& WaylandPlatformServices()
{
    static TPortalSnapshot snapshot;
    static TWaylandPointer pointer;
    static TWaylandPickerWindow window;
    static TPlatformServices services{&snapshot, &pointer, &window, true};
    return services;
}

#include "PlatformWayland.moc"
