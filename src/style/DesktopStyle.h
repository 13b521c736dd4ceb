// The desktop's light or dark style. The desktop portal's setting
// org.freedesktop.appearance color-scheme (0 no preference, 1 dark, 2 light) and, where given, its
// accent-color are read over the session bus without ever waiting for an answer, and followed
// while the program runs: on dark the application gets the Fusion style with a dark palette
// (the accent as the highlight), on anything else it returns to the style and palette it started
// with. Nothing is done where the desktop styles Qt itself (KDE, or a platform theme chosen
// through QT_QPA_PLATFORMTHEME) or where there is no session bus or portal.
//
// Only the palette's roles change: the spectrum, the swatches, the lens and the colour fields
// paint their colours exactly, whatever the palette.
#pragma once

#include <QColor>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QVariant>

#include <optional>

// True where the desktop already gives Qt its style: a KDE session (XDG_CURRENT_DESKTOP names KDE
// among its entries) or a platform theme set by the user (QT_QPA_PLATFORMTHEME not empty).
bool DesktopStylesQt(const QByteArray& CurrentDesktop, const QByteArray& PlatformTheme);

// The accent from the portal's accent-color value, (ddd) red, green and blue from 0 to 1; empty
// where the value is of another type or a component is out of range (the portal's "not set").
std::optional<QColor> AccentFromPortal(const QVariant& Value);

// The color-scheme value as a number (0, 1 or 2); -1 where it is of another type.
int ColorSchemeFromPortal(const QVariant& Value);

// The dark palette on Fusion's roles. With an accent, Highlight is the accent and HighlightedText
// black or white, whichever contrasts more with it.
QPalette DarkPalette(const std::optional<QColor>& Accent = std::nullopt);

class TDesktopStyle : public QObject {
    Q_OBJECT
public:
    // Asks the portal on Bus (asynchronously) and listens for its changes. Call after the
    // application object is made.
    explicit TDesktopStyle(const QDBusConnection& Bus, QObject* Parent = nullptr);
    ~TDesktopStyle() override;

    bool Dark() const { return FAppliedDark; }

signals:
    // After the application's palette changed in either direction.
    void Applied(bool Dark);

private slots:
    void OnSettingChanged(const QString& Namespace, const QString& Key, const QDBusVariant& Value);

private:
    void Read(const QString& Key);
    void Take(const QString& Key, const QVariant& Value);
    void Apply();

    QDBusConnection FBus;
    int FScheme = 0;
    std::optional<QColor> FAccent;
    bool FAppliedDark = false;
    QString FOriginalStyle;
    QPalette FOriginalPalette;
};

// The program's one follower of the desktop's style, made when the environment allows it (see
// above) and a session bus is configured; nullptr otherwise. Never waits for the bus's answers.
TDesktopStyle* FollowDesktopStyle();
