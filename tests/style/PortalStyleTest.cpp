// The desktop's colour-scheme followed through a stand-in desktop portal on a private session bus:
// the setting read at start (ReadOne, and Read where a portal has no ReadOne), a change while
// running in either direction, the accent as the highlight and its "not set" value, values of the
// wrong type ignored, and no portal on the bus leaving everything as it is.
//
// The stand-in serves org.freedesktop.portal.Settings from a thread of its own and sends
// SettingChanged as a portal does.
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QStyle>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>

#include <unistd.h>

#include "style/DesktopStyle.h"

namespace {

// A private D-Bus session for the whole run.
struct TPrivateBus {
    QByteArray Address;
    pid_t Pid = 0;
    TPrivateBus()
    {
        FILE* p = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
        if (!p)
            return;
        char line[512];
        if (std::fgets(line, sizeof line, p))
            Address = QByteArray(line).trimmed();
        if (std::fgets(line, sizeof line, p))
            Pid = pid_t(QByteArray(line).trimmed().toInt());
        ::pclose(p);
    }
    ~TPrivateBus()
    {
        if (Pid > 0)
            ::kill(Pid, SIGTERM);
    }
};
TPrivateBus PrivateBus;

struct TAccent {
    double R, G, B;
};
QDBusArgument& operator<<(QDBusArgument& Arg, const TAccent& A)
{
    Arg.beginStructure();
    Arg << A.R << A.G << A.B;
    Arg.endStructure();
    return Arg;
}
const QDBusArgument& operator>>(const QDBusArgument& Arg, TAccent& A)
{
    Arg.beginStructure();
    Arg >> A.R >> A.G >> A.B;
    Arg.endStructure();
    return Arg;
}
} // namespace
Q_DECLARE_METATYPE(TAccent)

namespace {

// What the stand-in answers. Written by the test, read in the stand-in's thread.
struct TPortalState {
    std::mutex Lock;
    QVariant Scheme = QVariant::fromValue(uint(0)); // invalid: no such setting
    QVariant Accent;                                // invalid: no such setting
    bool HasReadOne = true;
    std::atomic<int> Reads{0};
};
TPortalState State;

class TFakeSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit TFakeSettings(QDBusConnection Bus) : FBus(std::move(Bus)) {}
public slots:
    void ReadOne(const QString& Namespace, const QString& Key, const QDBusMessage& Message)
    {
        bool has;
        {
            std::lock_guard<std::mutex> l(State.Lock);
            has = State.HasReadOne;
        }
        if (!has) {
            Message.setDelayedReply(true);
            FBus.send(Message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                               QStringLiteral("no ReadOne")));
            return;
        }
        Answer(Namespace, Key, Message, false);
    }
    void Read(const QString& Namespace, const QString& Key, const QDBusMessage& Message)
    {
        Answer(Namespace, Key, Message, true);
    }

private:
    void Answer(const QString& Namespace, const QString& Key, const QDBusMessage& Message, bool Twice)
    {
        ++State.Reads;
        Message.setDelayedReply(true);
        QVariant value;
        {
            std::lock_guard<std::mutex> l(State.Lock);
            if (Namespace == QLatin1String("org.freedesktop.appearance"))
                value = Key == QLatin1String("color-scheme")   ? State.Scheme
                        : Key == QLatin1String("accent-color") ? State.Accent
                                                               : QVariant();
        }
        if (!value.isValid()) {
            FBus.send(Message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                               QStringLiteral("Requested setting not found")));
            return;
        }
        QDBusMessage reply = Message.createReply();
        QVariant v = QVariant::fromValue(QDBusVariant(value));
        if (Twice)
            v = QVariant::fromValue(QDBusVariant(v));
        reply << v;
        FBus.send(reply);
    }
    QDBusConnection FBus;
};

class TFakePortal : public QThread {
public:
    std::atomic<bool> Ready{false};

protected:
    void run() override
    {
        QDBusConnection bus =
            QDBusConnection::connectToBus(QString::fromLatin1(PrivateBus.Address), QStringLiteral("fake"));
        TFakeSettings settings(bus);
        bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &settings,
                           QDBusConnection::ExportAllSlots);
        bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
        Ready = true;
        exec();
        bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
    }
};

// The portal's signal, sent from the stand-in's connection.
void SendChanged(const QString& Key, const QVariant& Value)
{
    QDBusMessage m =
        QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                   QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
    m << QStringLiteral("org.freedesktop.appearance") << Key << QVariant::fromValue(QDBusVariant(Value));
    QDBusConnection(QStringLiteral("fake")).send(m);
}

QVariant AccentValue(double R, double G, double B) { return QVariant::fromValue(TAccent{R, G, B}); }

QColor Window() { return QApplication::palette().color(QPalette::Window); }

class PortalStyleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qDBusRegisterMetaType<TAccent>();
        ASSERT_FALSE(PrivateBus.Address.isEmpty()) << "no private session bus";
        Bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromLatin1(PrivateBus.Address), QStringLiteral("app")));
    }
    static void TearDownTestSuite()
    {
        StopPortal();
        Bus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("app"));
    }
    static void StartPortal()
    {
        if (Portal)
            return;
        Portal = new TFakePortal;
        Portal->start();
        ASSERT_TRUE(QTest::qWaitFor([] { return Portal->Ready.load(); }));
    }
    static void StopPortal()
    {
        if (!Portal)
            return;
        Portal->quit();
        Portal->wait();
        delete Portal;
        Portal = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(Bus && Bus->isConnected());
        OriginalWindow = Window();
        OriginalStyle = QApplication::style()->name();
        std::lock_guard<std::mutex> l(State.Lock);
        State.Scheme = QVariant::fromValue(uint(0));
        State.Accent = QVariant();
        State.HasReadOne = true;
        State.Reads = 0;
    }
    void TearDown() override
    {
        Style.reset();
        // Back to the light palette for the next test, should one have failed half-way.
        EXPECT_EQ(Window(), OriginalWindow);
    }
    void SetScheme(uint Scheme, QVariant Accent = QVariant())
    {
        std::lock_guard<std::mutex> l(State.Lock);
        State.Scheme = QVariant::fromValue(Scheme);
        State.Accent = std::move(Accent);
    }
    // Follows the stand-in until both settings have been answered.
    void Follow()
    {
        Style = std::make_unique<TDesktopStyle>(*Bus);
        ASSERT_TRUE(QTest::qWaitFor([] { return State.Reads.load() >= 2; }));
        QTest::qWait(50);
    }

    static inline std::unique_ptr<QDBusConnection> Bus;
    static inline TFakePortal* Portal = nullptr;
    std::unique_ptr<TDesktopStyle> Style;
    QColor OriginalWindow;
    QString OriginalStyle;
};

const QColor DarkWindow(0x35, 0x35, 0x35);

TEST_F(PortalStyleTest, DarkAtStartFollowsEveryChangeWhileRunning)
{
    StartPortal();
    ASSERT_NE(OriginalWindow, DarkWindow);
    SetScheme(1);
    Follow();
    EXPECT_TRUE(Style->Dark());
    EXPECT_EQ(Window(), DarkWindow);
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), DarkPalette().color(QPalette::Highlight))
        << "no accent given: the palette's own";

    // The user picks the light style: the palette the program started with comes back.
    SendChanged(QStringLiteral("color-scheme"), QVariant::fromValue(uint(2)));
    ASSERT_TRUE(QTest::qWaitFor([] { return Window() != DarkWindow; }));
    EXPECT_FALSE(Style->Dark());
    EXPECT_EQ(Window(), OriginalWindow);
    EXPECT_EQ(QApplication::style()->name(), OriginalStyle);

    // An accent while light changes nothing; dark again then takes it as the highlight.
    // 0.2, 0.4, 0.8 of 255 are 51, 102, 204.
    SendChanged(QStringLiteral("accent-color"), AccentValue(0.2, 0.4, 0.8));
    QTest::qWait(100);
    EXPECT_EQ(Window(), OriginalWindow);
    SendChanged(QStringLiteral("color-scheme"), QVariant::fromValue(uint(1)));
    ASSERT_TRUE(QTest::qWaitFor([] { return Window() == DarkWindow; }));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(51, 102, 204));

    // The portal's "no accent" (components out of range): the palette's own highlight again.
    SendChanged(QStringLiteral("accent-color"), AccentValue(-1, -1, -1));
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return QApplication::palette().color(QPalette::Highlight) == DarkPalette().color(QPalette::Highlight); }));

    // Values of another type and other namespaces' keys are passed over.
    SendChanged(QStringLiteral("color-scheme"), QVariant::fromValue(QStringLiteral("light")));
    QTest::qWait(100);
    EXPECT_EQ(Window(), DarkWindow);

    // "No preference" is light.
    SendChanged(QStringLiteral("color-scheme"), QVariant::fromValue(uint(0)));
    ASSERT_TRUE(QTest::qWaitFor([] { return Window() != DarkWindow; }));
    EXPECT_EQ(Window(), OriginalWindow);
}

TEST_F(PortalStyleTest, AccentGivenAtStartAndAnOlderPortalWithReadOnly)
{
    StartPortal();
    {
        std::lock_guard<std::mutex> l(State.Lock);
        State.HasReadOne = false;
    }
    // 1.0, 0.5, 0.0: 255, 128 (127.5 rounded by Qt), 0.
    SetScheme(1, AccentValue(1.0, 0.5, 0.0));
    Follow();
    ASSERT_TRUE(QTest::qWaitFor([] { return Window() == DarkWindow; }));
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    EXPECT_EQ(highlight.red(), 255);
    EXPECT_NEAR(highlight.green(), 128, 1);
    EXPECT_EQ(highlight.blue(), 0);
    SendChanged(QStringLiteral("color-scheme"), QVariant::fromValue(uint(2)));
    ASSERT_TRUE(QTest::qWaitFor([] { return Window() != DarkWindow; }));
}

TEST_F(PortalStyleTest, LightAtStartAndNoPortalLeaveThePaletteAlone)
{
    StartPortal();
    SetScheme(2);
    Follow();
    EXPECT_FALSE(Style->Dark());
    EXPECT_EQ(Window(), OriginalWindow);
    Style.reset();

    // No one owns the portal's name: the calls fail at once and nothing changes.
    StopPortal();
    Style = std::make_unique<TDesktopStyle>(*Bus);
    QTest::qWait(200);
    EXPECT_FALSE(Style->Dark());
    EXPECT_EQ(Window(), OriginalWindow);
}

// The program's entry point to all this: nothing under KDE or a chosen platform theme, nor
// without a session bus; otherwise the session bus's portal followed.
TEST_F(PortalStyleTest, FollowDesktopStyleAsksOnlyWhereTheDesktopLeavesQtAlone)
{
    StartPortal();
    SetScheme(1);
    qputenv("DBUS_SESSION_BUS_ADDRESS", PrivateBus.Address);
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    EXPECT_EQ(FollowDesktopStyle(), nullptr);
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    qputenv("QT_QPA_PLATFORMTHEME", "gtk3");
    EXPECT_EQ(FollowDesktopStyle(), nullptr);
    qunsetenv("QT_QPA_PLATFORMTHEME");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", "/nonexistent");
    EXPECT_EQ(FollowDesktopStyle(), nullptr) << "no session bus";
    QTest::qWait(100);
    EXPECT_EQ(Window(), OriginalWindow);

    qputenv("DBUS_SESSION_BUS_ADDRESS", PrivateBus.Address);
    std::unique_ptr<TDesktopStyle> follower(FollowDesktopStyle());
    ASSERT_NE(follower, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([] { return Window() == DarkWindow; }));
    follower.reset();
    // The follower is gone: the palette stays as it left it; set it back for the other tests.
    QApplication::setPalette(QPalette());
    QTest::qWait(10);
}

} // namespace

#include "PortalStyleTest.moc"
