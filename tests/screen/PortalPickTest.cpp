// The pick through the desktop portal against a stand-in portal on a private session bus: the
// answered file is read only when it is this pick's own new picture, the user's refusal ends the
// pick with its warning, the wait (for the picture, and for the desktop's own colour picker when
// no picture can be had) takes no input but Escape, which gives the request up while the windows
// go on painting, as a request to close does; a large desktop's picture is taken, and one pick
// runs at a time.
//
// The stand-in serves org.freedesktop.portal.Screenshot, the request objects and the permission
// store from a thread of its own (the program under test waits for answers in its own thread).
// Offscreen platform with three monitors: a 4K one at 200 % beside two 1440p ones, whose picture
// at scale 2 is 14080 x 2880 pixels.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <csignal>
#include <mutex>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "PickFixture.h"
#include "screen/PickSession.h"
#include "platform/PlatformInternal.h"

namespace {

// A private D-Bus session for the whole run, made before anything asks for the session bus.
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
        if (!Address.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", Address);
    }
    ~TPrivateBus()
    {
        if (Pid > 0)
            ::kill(Pid, SIGTERM);
    }
};
TPrivateBus PrivateBus;

using TStore = QMap<QString, QStringList>;

// What the stand-in does and what it saw. Written by the test, read in the stand-in's thread.
struct TPortalScript {
    std::mutex Lock;
    int Code = 0;      // the Screenshot answer; -1: never answers
    int ColorCode = 2; // the PickColor answer; -1: never answers
    QString Uri;       // the answer's uri
    bool AnswerAfterClose = false;
    QStringList StoredScreenshot; // the permission store's entry for the empty app id; empty: none
    std::atomic<int> Screenshots{0}, PickColors{0}, Closes{0};
};
TPortalScript Script;

class TFakeRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    TFakeRequest(QDBusConnection Bus, QString Path) : FBus(std::move(Bus)), FPath(std::move(Path)) {}
public slots:
    void Close()
    {
        ++Script.Closes;
        bool answer;
        QString uri;
        {
            std::lock_guard<std::mutex> l(Script.Lock);
            answer = Script.AnswerAfterClose;
            uri = Script.Uri;
        }
        if (answer) {
            QDBusMessage m = QDBusMessage::createSignal(FPath, QStringLiteral("org.freedesktop.portal.Request"),
                                                        QStringLiteral("Response"));
            m << uint(0) << QVariantMap{{QStringLiteral("uri"), uri}};
            FBus.send(m);
        }
    }

private:
    QDBusConnection FBus;
    QString FPath;
};

class TFakeScreenshot : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    explicit TFakeScreenshot(QDBusConnection Bus) : FBus(std::move(Bus)) {}
public slots:
    QDBusObjectPath Screenshot(const QString&, const QVariantMap& Options, const QDBusMessage& Message)
    {
        ++Script.Screenshots;
        return Answer(Options, Message, false);
    }
    QDBusObjectPath PickColor(const QString&, const QVariantMap& Options, const QDBusMessage& Message)
    {
        ++Script.PickColors;
        return Answer(Options, Message, true);
    }

private:
    QDBusObjectPath Answer(const QVariantMap& Options, const QDBusMessage& Message, bool Color)
    {
        QString sender = Message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, Options.value(QStringLiteral("handle_token")).toString());
        FBus.registerObject(path, new TFakeRequest(FBus, path), QDBusConnection::ExportAllSlots);
        int code;
        QString uri;
        {
            std::lock_guard<std::mutex> l(Script.Lock);
            code = Color ? Script.ColorCode : Script.Code;
            uri = Script.Uri;
        }
        if (code >= 0) {
            QDBusMessage m = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                        QStringLiteral("Response"));
            m << uint(code) << QVariantMap{{QStringLiteral("uri"), uri}};
            FBus.send(m);
        }
        return QDBusObjectPath(path);
    }
    QDBusConnection FBus;
};

class TFakePermissionStore : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.PermissionStore")
public:
    explicit TFakePermissionStore(QDBusConnection Bus) : FBus(std::move(Bus)) {}
public slots:
    void Lookup(const QString& Table, const QString& Id, const QDBusMessage& Message)
    {
        Message.setDelayedReply(true);
        QStringList stored;
        {
            std::lock_guard<std::mutex> l(Script.Lock);
            stored = Script.StoredScreenshot;
        }
        if (Table != QLatin1String("screenshot") || Id != QLatin1String("screenshot") || stored.isEmpty()) {
            FBus.send(Message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                               QStringLiteral("none")));
            return;
        }
        QDBusMessage reply = Message.createReply();
        reply << QVariant::fromValue(TStore{{QString(), stored}}) << QVariant::fromValue(QDBusVariant(QVariant(0)));
        FBus.send(reply);
    }

private:
    QDBusConnection FBus;
};

// The stand-in's thread.
class TFakePortal : public QThread {
protected:
    void run() override
    {
        QDBusConnection bus =
            QDBusConnection::connectToBus(QString::fromLatin1(PrivateBus.Address), QStringLiteral("fake"));
        TFakeScreenshot screenshot(bus);
        TFakePermissionStore store(bus);
        bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &screenshot,
                           QDBusConnection::ExportAllSlots);
        bus.registerObject(QStringLiteral("/org/freedesktop/impl/portal/PermissionStore"), &store,
                           QDBusConnection::ExportAllSlots);
        bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
        bus.registerService(QStringLiteral("org.freedesktop.impl.portal.PermissionStore"));
        Ready = true;
        exec();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
    }

public:
    std::atomic<bool> Ready{false};
};

// A window that counts its paints and the keys and clicks it is given.
class TPaintCounter : public QWidget {
public:
    int Paints = 0;
    int Inputs = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++Paints;
        QPainter(this).fillRect(rect(), Qt::gray);
    }
    void keyPressEvent(QKeyEvent*) override { ++Inputs; }
    void mousePressEvent(QMouseEvent*) override { ++Inputs; }
};

class PortalPickTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qDBusRegisterMetaType<TStore>();
        Portal = new TFakePortal;
        Portal->start();
        WaitFor([] { return Portal->Ready.load(); });
    }
    static void TearDownTestSuite()
    {
        Portal->quit();
        Portal->wait();
        delete Portal;
    }

    void SetUp() override
    {
        ASSERT_FALSE(PrivateBus.Address.isEmpty()) << "no private session bus";
        ASSERT_TRUE(Dir.isValid());
        qputenv("XDG_RUNTIME_DIR", Dir.path().toLocal8Bit());
        std::lock_guard<std::mutex> l(Script.Lock);
        Script.Code = 0;
        Script.ColorCode = 2;
        Script.Uri.clear();
        Script.AnswerAfterClose = false;
        Script.StoredScreenshot.clear();
        Script.Screenshots = 0;
        Script.PickColors = 0;
        Script.Closes = 0;
        Form = std::make_unique<TFormScreen>();
        const TPlatformServices& x11 = X11PlatformServices();
        Form->SetServices({&PortalSnapshotService(), x11.Pointer, x11.PickerWindow, false});
    }

    void Answer(int Code, const QString& Path)
    {
        std::lock_guard<std::mutex> l(Script.Lock);
        Script.Code = Code;
        Script.Uri = Path.isEmpty() ? QString() : QUrl::fromLocalFile(Path).toString();
    }

    // A small picture file, new unless AgeS is given.
    QString WritePicture(const QString& Name, int AgeS = 0)
    {
        const QString path = Dir.filePath(Name);
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path, "PNG");
        if (AgeS > 0) {
            const timeval old[2] = {{::time(nullptr) - AgeS, 0}, {::time(nullptr) - AgeS, 0}};
            ::utimes(QFile::encodeName(path).constData(), old);
        }
        return path;
    }

    static TFakePortal* Portal;
    QTemporaryDir Dir;
    std::unique_ptr<TFormScreen> Form;
};
TFakePortal* PortalPickTest::Portal = nullptr;

TEST_F(PortalPickTest, OnlyThisPicksOwnNewPictureIsReadAndRemoved)
{
    const QString target = WritePicture(QStringLiteral("target.png"));
    struct Case {
        const char* Name;
        std::function<QString()> Make; // the answered path
        bool Kept;                     // the file is left where it is
    };
    const Case cases[] = {
        {"a link to a picture",
         [&] {
             const QString link = Dir.filePath(QStringLiteral("link.png"));
             QFile::link(target, link);
             return link;
         },
         true},
        {"an hour old", [&] { return WritePicture(QStringLiteral("old.png"), 3600); }, true},
        {"a folder",
         [&] {
             QDir(Dir.path()).mkdir(QStringLiteral("folder.png"));
             return Dir.filePath(QStringLiteral("folder.png"));
         },
         true},
        {"another user's",
         [&]() -> QString {
             const QString path = WritePicture(QStringLiteral("theirs.png"));
             return ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0 ? path : QString();
         },
         true},
    };
    for (const Case& c : cases) {
        const QString path = c.Make();
        if (path.isEmpty()) {
            std::printf("skipped: %s (cannot be made here)\n", c.Name);
            continue;
        }
        Answer(0, path);
        QString why;
        EXPECT_EQ(Form->PrepareForShow(&why), TCaptureStatus::Failed) << c.Name;
        EXPECT_TRUE(QFileInfo::exists(path) || QFileInfo(path).isSymLink()) << c.Name << ": removed";
        EXPECT_TRUE(QFileInfo::exists(target)) << c.Name << ": the link's target removed";
    }
    // A picture that does not fit the monitors is a failure with the reason, and goes away.
    const QString small = WritePicture(QStringLiteral("small.png"));
    Answer(0, small);
    QString why;
    EXPECT_EQ(Form->PrepareForShow(&why), TCaptureStatus::Failed);
    EXPECT_TRUE(why.contains(QStringLiteral("does not fit the monitors"))) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(small));
}

TEST_F(PortalPickTest, APictureOfALargeDesktopIsTakenAndShown)
{
    // 14080 x 2880: above Qt's default limit for one picture.
    const QString path = Dir.filePath(QStringLiteral("large.png"));
    {
        QImage image(14080, 2880, QImage::Format_RGB32);
        image.fill(QColor(0x12, 0x34, 0x56));
        image.setPixel(14079, 2879, qRgb(1, 2, 3));
        ASSERT_TRUE(image.save(path, "PNG"));
    }
    ::utimes(QFile::encodeName(path).constData(), nullptr);
    Answer(0, path);
    // The picker ends itself once it is shown (the wait for the picture runs the event loop
    // too, so this watches rather than waits).
    bool shown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!Form->isVisible())
            return;
        shown = true;
        watch.stop();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(Form.get(), &escape);
    });
    watch.start(20);
    TCaptureStatus status = TCaptureStatus::Failed;
    const int result = RunGuardedPick(
        *Form, [] {}, &status);
    EXPECT_EQ(status, TCaptureStatus::Ok);
    EXPECT_EQ(Form->Snapshot().size(), QSize(14080, 2880));
    EXPECT_EQ(Form->Snapshot().pixel(14079, 2879), qRgb(1, 2, 3));
    EXPECT_TRUE(shown);
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(QFileInfo::exists(path)) << "the picture stays behind";
}

TEST_F(PortalPickTest, AnswersOtherThanAPictureEndAsTheUserMeantThem)
{
    struct Case {
        const char* Name;
        int Code;
        QStringList Stored;
        TPickOutcome Outcome;
        int PickColors; // the desktop's own picker asked
        const char* WarningPart;
    };
    const Case cases[] = {
        {"the user's no, now or before", 2, {QStringLiteral("no")}, TPickOutcome::Failed, 0, "refused"},
        {"a failure of the desktop", 2, {}, TPickOutcome::Failed, 1, "cannot read the screen"},
        {"allowed, yet a failure", 2, {QStringLiteral("yes")}, TPickOutcome::Failed, 1, "cannot read the screen"},
        {"cancelled without a dialog", 1, {}, TPickOutcome::Failed, 1, "answered 1"},
    };
    for (const Case& c : cases) {
        {
            std::lock_guard<std::mutex> l(Script.Lock);
            Script.StoredScreenshot = c.Stored;
        }
        Answer(c.Code, QString());
        Script.PickColors = 0;
        TColor color = 0x123456;
        QString warning;
        EXPECT_EQ(PickFromScreen(*Form, color, warning), c.Outcome) << c.Name;
        EXPECT_EQ(Script.PickColors.load(), c.PickColors) << c.Name;
        EXPECT_EQ(color, TColor(0x123456)) << c.Name;
        EXPECT_TRUE(warning.contains(QLatin1String(c.WarningPart))) << c.Name << ": " << warning.toStdString();
        if (c.PickColors == 0) {
            EXPECT_TRUE(warning.contains(QLatin1String("DeletePermission"))) << "says how to allow it again";
        }
    }
}

TEST_F(PortalPickTest, EscapeGivesUpAnUnansweredRequestWhileTheWindowsPaint)
{
    Answer(-1, QString());
    {
        std::lock_guard<std::mutex> l(Script.Lock);
        Script.AnswerAfterClose = true; // a portal that still answers, with a file
        Script.Uri = QUrl::fromLocalFile(WritePicture(QStringLiteral("late.png"))).toString();
    }
    const QString late = Dir.filePath(QStringLiteral("late.png"));
    TPaintCounter window;
    window.resize(200, 100);
    window.show();
    WaitFor([&] { return window.Paints > 0; });
    int paintsBefore = -1, paintsAfter = -1;
    QTimer::singleShot(100, [&] {
        paintsBefore = window.Paints;
        window.update();
    });
    QTimer::singleShot(400, [&] {
        paintsAfter = window.Paints;
        QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        QApplication::sendEvent(&window, &other); // taken by no one
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&window, &escape);
    });
    QElapsedTimer t;
    t.start();
    QString why;
    const TCaptureStatus status = Form->PrepareForShow(&why);
    const qint64 ms = t.elapsed();
    EXPECT_EQ(status, TCaptureStatus::Cancelled);
    EXPECT_LT(ms, 2000);
    EXPECT_GT(paintsAfter, paintsBefore) << "no repaint while the desktop was asked";
    EXPECT_TRUE(WaitFor([] { return Script.Closes.load() == 1; })) << "the request was not closed";
    EXPECT_TRUE(WaitFor([&] { return !QFileInfo::exists(late); })) << "the late answer's picture stays behind";
    EXPECT_FALSE(Form->isVisible());
}

TEST_F(PortalPickTest, TheDesktopsOwnPickerUnansweredIsGivenUpWhileTheWindowsPaint)
{
    // No picture (a failure of the desktop), so its own colour picker is asked, and that never
    // answers: the wait runs from the event loop, the windows paint but take no input, and Escape
    // or a request to close ends the pick at once, its request closed.
    struct Case {
        const char* Name;
        bool Escape; // else the close request (Stop)
    };
    const Case cases[] = {{"Escape", true}, {"a request to close", false}};
    for (const Case& c : cases) {
        Answer(2, QString());
        {
            std::lock_guard<std::mutex> l(Script.Lock);
            Script.ColorCode = -1;
        }
        Script.PickColors = 0;
        Script.Closes = 0;
        TPaintCounter window;
        window.resize(200, 100);
        window.show();
        WaitFor([&] { return window.Paints > 0; });
        // Once the desktop's picker is asked: a repaint, then input, then the way out.
        bool stop = false;
        int paintsBefore = -1, paintsAfter = -1, inputs = -1;
        QElapsedTimer asked;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (Script.PickColors.load() == 0)
                return;
            if (!asked.isValid()) {
                asked.start();
                paintsBefore = window.Paints;
                window.update();
                return;
            }
            if (asked.elapsed() < 300)
                return;
            watch.stop();
            paintsAfter = window.Paints;
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
            QApplication::sendEvent(&window, &key);
            QTest::mouseClick(&window, Qt::LeftButton);
            inputs = window.Inputs;
            if (c.Escape) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&window, &escape);
            } else {
                stop = true;
            }
        });
        watch.start(20);
        QElapsedTimer t;
        t.start();
        TColor color = 0x123456;
        QString warning;
        const TPickOutcome outcome = PickFromScreen(*Form, color, warning, [&] { return stop; });
        const qint64 ms = t.elapsed();
        EXPECT_EQ(outcome, TPickOutcome::Canceled) << c.Name;
        EXPECT_EQ(Script.PickColors.load(), 1) << c.Name;
        EXPECT_LT(ms, 3000) << c.Name;
        EXPECT_GT(paintsAfter, paintsBefore) << c.Name << ": no repaint while the desktop's picker was asked";
        EXPECT_EQ(inputs, 0) << c.Name << ": the window took input meanwhile";
        EXPECT_EQ(color, TColor(0x123456)) << c.Name;
        EXPECT_TRUE(warning.isEmpty()) << c.Name << ": " << warning.toStdString();
        EXPECT_TRUE(WaitFor([] { return Script.Closes.load() == 1; })) << c.Name << ": the request was not closed";
        // The window takes input again.
        QTest::mouseClick(&window, Qt::LeftButton);
        EXPECT_EQ(window.Inputs, 1) << c.Name;
    }
}

TEST_F(PortalPickTest, ASecondPickWhileOneRunsIsRefusedAtOnce)
{
    auto first = std::make_unique<TPickLock>();
    QString why;
    ASSERT_TRUE(first->TryLock(why));
    TColor color = 0x123456;
    QString warning;
    EXPECT_EQ(PickFromScreen(*Form, color, warning), TPickOutcome::Failed);
    EXPECT_TRUE(warning.contains(QStringLiteral("Another pick"))) << warning.toStdString();
    EXPECT_EQ(Script.Screenshots.load(), 0) << "the desktop was asked all the same";
    // The lock goes with its holder.
    {
        TPickLock gone;
        EXPECT_FALSE(gone.TryLock(why));
    }
    first.reset();
    TPickLock next;
    EXPECT_TRUE(next.TryLock(why));
}

} // namespace

#include "PortalPickTest.moc"
