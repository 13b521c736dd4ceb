// The desktop portal's colour-scheme and accent-color settings, read and followed asynchronously,
// and the dark palette. See DesktopStyle.h.
#include "style/DesktopStyle.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QStyle>
#include <QStyleFactory>

#include "color/ColorContrast.h"

namespace {
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString AppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString ColorSchemeKey = QStringLiteral("color-scheme");
const QString AccentColorKey = QStringLiteral("accent-color");

// A value as it came over the bus, without the variants around it (Read, the older call that
// portals before ReadOne answer, wraps the value twice).
QVariant Unwrapped(QVariant Value)
{
    // Each pass peels one variant: a Read answer holding a variant in a variant in a uint takes
    // two passes. After four the loop gives up, and what is still wrapped then fails the type
    // checks of both callers.
    for (int depth = 0; depth < 4 && Value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        Value = qvariant_cast<QDBusVariant>(Value).variant();
    return Value;
}

// Red goes into the low byte, the reverse of QRgb: (0x2f, 0x6f, 0xbf) becomes 0xBF6F2F. Alpha is
// dropped.
TColor ToTColor(const QColor& Color)
{
    const QRgb rgb = Color.rgb();
    return TColor(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}
} // namespace

// True keeps FollowDesktopStyle from creating its object. Any non-blank platform theme is enough,
// whatever it names; otherwise one whole entry of the colon-separated desktop list must be KDE in
// any case, so "ubuntu:GNOME" gives false.
bool DesktopStylesQt(const QByteArray& CurrentDesktop, const QByteArray& PlatformTheme)
{
    if (!PlatformTheme.trimmed().isEmpty())
        return true;
    for (const QByteArray& entry : CurrentDesktop.split(':'))
        if (entry.trimmed().toUpper() == "KDE")
            return true;
    return false;
}

// Yields no colour both for a value of another shape and for a component outside 0..1, which is
// how the portal says that no accent is set. Take stores that empty result, so the dark palette
// falls back to its own blue.
std::optional<QColor> AccentFromPortal(const QVariant& Value)
{
    const QVariant v = Unwrapped(Value);
    if (v.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument arg = qvariant_cast<QDBusArgument>(v);
    // The signature is checked before extraction, because the three reads below fit only a
    // structure of three doubles.
    if (arg.currentSignature() != QLatin1String("(ddd)"))
        return std::nullopt;
    double rgb[3] = {0, 0, 0};
    arg.beginStructure();
    arg >> rgb[0] >> rgb[1] >> rgb[2];
    arg.endStructure();
    for (const double c : rgb)
        if (!(c >= 0 && c <= 1)) // also NaN
            return std::nullopt;
    return QColor::fromRgbF(float(rgb[0]), float(rgb[1]), float(rgb[2])).toRgb();
}

// Keeps two failures apart: an integer outside 0..2 counts as 0, no preference, while a value that
// is no integer gives -1, on which Take leaves the current scheme alone. So 7 gives 0 and a string
// gives -1.
int ColorSchemeFromPortal(const QVariant& Value)
{
    const QVariant v = Unwrapped(Value);
    switch (v.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::Short: {
        const int scheme = v.toInt();
        return scheme >= 0 && scheme <= 2 ? scheme : 0;
    }
    default:
        return -1;
    }
}

QPalette DarkPalette(const std::optional<QColor>& Accent)
{
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x2a, 0x2a, 0x2a);
    const QColor text(0xff, 0xff, 0xff);
    const QColor disabledText(0x80, 0x80, 0x80);
    // The constructor takes, in order, window text, button, light, dark, mid, text, bright text,
    // base and window.
    QPalette p(text, window, QColor(0x60, 0x60, 0x60), QColor(0x23, 0x23, 0x23), QColor(0x2a, 0x2a, 0x2a), text,
               QColor(0xff, 0x50, 0x50), base, window);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Midlight, QColor(0x4a, 0x4a, 0x4a));
    p.setColor(QPalette::Shadow, QColor(0x14, 0x14, 0x14));
    p.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    p.setColor(QPalette::ToolTipBase, QColor(0x40, 0x40, 0x40));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0xa0));
    p.setColor(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
    p.setColor(QPalette::LinkVisited, QColor(0xc5, 0x8a, 0xf9));
    // A blue on which white text passes AA (5.06:1).
    QColor highlight(0x2f, 0x6f, 0xbf);
    QColor highlighted = text;
    if (Accent) {
        highlight = *Accent;
        const TColor h = ToTColor(highlight);
        // The accent can be of any brightness, so the text on it is whichever of black and white
        // contrasts more; a white accent gets black text. A tie goes to white.
        highlighted = ContrastRatio(h, 0x000000) > ContrastRatio(h, 0xFFFFFF) ? QColor(Qt::black) : QColor(Qt::white);
    }
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, highlighted);
    // setColor without a group writes all groups, so the disabled colours have to come after the
    // general ones or they would be overwritten.
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText, QPalette::ToolTipText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    return p;
}

TDesktopStyle::TDesktopStyle(const QDBusConnection& Bus, QObject* Parent) : QObject(Parent), FBus(Bus)
{
    // No service name: Qt would otherwise ask the bus for the name's owner and wait for it.
    // The slot's argument type must be known by name before Qt D-Bus accepts the connection.
    qRegisterMetaType<QDBusVariant>();
    FBus.connect(QString(), PortalPath, SettingsInterface, QStringLiteral("SettingChanged"), this,
                 SLOT(OnSettingChanged(QString, QString, QDBusVariant)));
    // Reading starts after subscribing, so a change made in between is still signalled. The accent
    // is asked for first: if its answer also arrives first, it is only stored, and the scheme's
    // answer then applies the palette once with the accent in it. The other order ends in the same
    // palette, applied twice.
    Read(AccentColorKey);
    Read(ColorSchemeKey);
}

TDesktopStyle::~TDesktopStyle()
{
    FBus.disconnect(QString(), PortalPath, SettingsInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(OnSettingChanged(QString, QString, QDBusVariant)));
}

// Returns at once; the answer reaches Take later from the event loop. Any failure other than an
// unknown method leaves the held settings as they are. The watchers are children of this object,
// so none outlives it.
void TDesktopStyle::Read(const QString& Key)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(PortalService, PortalPath, SettingsInterface, QStringLiteral("ReadOne"));
    call << AppearanceNamespace << Key;
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, Key](QDBusPendingCallWatcher* W) {
        // The watcher is the sender of the running signal, so its deletion waits for the event
        // loop and its reply can still be read here.
        W->deleteLater();
        const QDBusMessage reply = W->reply();
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            Take(Key, reply.arguments().constFirst());
            return;
        }
        // Portals older than ReadOne have Read only.
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
            return;
        QDBusMessage old =
            QDBusMessage::createMethodCall(PortalService, PortalPath, SettingsInterface, QStringLiteral("Read"));
        old << AppearanceNamespace << Key;
        auto* second = new QDBusPendingCallWatcher(FBus.asyncCall(old), this);
        connect(second, &QDBusPendingCallWatcher::finished, this, [this, Key](QDBusPendingCallWatcher* S) {
            S->deleteLater();
            const QDBusMessage answer = S->reply();
            if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty())
                Take(Key, answer.arguments().constFirst());
        });
    });
}

void TDesktopStyle::OnSettingChanged(const QString& Namespace, const QString& Key, const QDBusVariant& Value)
{
    // The subscription has no filter on the namespace, so changes to unrelated settings arrive
    // here too.
    if (Namespace == AppearanceNamespace)
        Take(Key, Value.variant());
}

void TDesktopStyle::Take(const QString& Key, const QVariant& Value)
{
    if (Key == ColorSchemeKey) {
        const int scheme = ColorSchemeFromPortal(Value);
        if (scheme < 0)
            return;
        FScheme = scheme;
    } else if (Key == AccentColorKey) {
        FAccent = AccentFromPortal(Value);
        // Only the dark palette uses the accent; while the light look is on, storing it is enough.
        if (!FAppliedDark)
            return;
    } else {
        return;
    }
    Apply();
}

void TDesktopStyle::Apply()
{
    if (!qApp)
        return;
    // Of the portal's values only 1 asks for dark; 0 and 2 both lead to the original look.
    const bool dark = FScheme == 1;
    if (dark) {
        // The original look is saved only on the step from light to dark. An accent change while
        // dark comes through here again, and saving then would record the dark palette as the
        // original.
        if (!FAppliedDark) {
            FOriginalStyle = QApplication::style()->name();
            FOriginalPalette = QApplication::palette();
            if (FOriginalStyle.compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
                QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        }
        FAppliedDark = true;
        QApplication::setPalette(DarkPalette(FAccent));
        emit Applied(true);
    } else if (FAppliedDark) {
        FAppliedDark = false;
        if (FOriginalStyle.compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
            // The factory returns null for a style name it does not know; Fusion then stays, and
            // only the palette goes back.
            if (QStyle* style = QStyleFactory::create(FOriginalStyle))
                QApplication::setStyle(style);
        }
        QApplication::setPalette(FOriginalPalette);
        emit Applied(false);
    }
}

// Null means that the look is left alone, so callers must expect it. Otherwise the application
// object owns the result, and must therefore exist before the call.
TDesktopStyle* FollowDesktopStyle()
{
    if (DesktopStylesQt(qgetenv("XDG_CURRENT_DESKTOP"), qgetenv("QT_QPA_PLATFORMTHEME")))
        return nullptr;
    // Only a bus that is there: without an address libdbus could try to start one.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus")))
            return nullptr;
    }
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return nullptr;
    return new TDesktopStyle(bus, qApp);
}
