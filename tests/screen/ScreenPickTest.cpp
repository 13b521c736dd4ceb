// The main window's side of the screen pick (offscreen platform, three monitors): the pick ends
// in SelectColor or SelectColorCanceled, and with HideOnPick the main window is off the screen
// during the pick and back afterwards, however the pick ended; a close request during the pick
// waits for its end.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "PickFixture.h"
#include "mainwindow/MainForm.h"
#include "settings/Settings.h"
#include "util/MyFunctions.h"

namespace {
// The desktop starts left of the origin, so screen x and snapshot x differ by 1920: screen (-700,
// 650) is image pixel (1220, 650), and window-relative x in the mouse tests carries the same
// shift.
const QRect Desktop(-1920, 0, 5120, 1080);

class ScreenPickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // Redirected before the form exists, so that a save on close lands in the temporary
        // directory, where ScreenPickCloseTest reads it back.
        SetSettingsFileNameForTests(Dir.filePath(QStringLiteral("tintora.ini")));
        HideOnPick = false;
        ColorToClipboard = false;
        // A known start colour: tests of picks that must select nothing check that it is still
        // there afterwards.
        SelectedColor = 0x123456;
        Main = std::make_unique<TFormMain>();
        FormMain = Main.get();
        Picker = std::make_unique<TFormScreen>();
        // The pattern replaces the real screen content, so the expected colour of a pick can be
        // computed from its position alone.
        Picker->SetSnapshotProvider([](QImage& Image) { Image = PatternSnapshot(GetDesktopDeviceRect().size()); });
        FormScreen = Picker.get();
        Main->show();
    }

    void TearDown() override
    {
        // The global pointers are cleared before their objects are destroyed, so nothing that runs
        // during destruction can reach a half-destroyed form through them.
        FormScreen = nullptr;
        Picker.reset();
        FormMain = nullptr;
        Main.reset();
        SetSettingsFileNameForTests(QString());
        HideOnPick = false;
        SelectedColor = 0xFFFFFF;
        EXPECT_EQ(MouseHook, nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // Presses "Pick from Screen" and runs During once the picker is up.
    void PickWith(const std::function<void()>& During)
    {
        // Hiding the main window runs the event loop for a moment, so wait for the picker.
        std::function<void()> step = [&] {
            // Checks again every 5 ms until the picker is visible. Once the guard has fired, the
            // waiting stops and During still runs, with PickerShown left false.
            if (!Picker->isVisible() && !TimedOut) {
                QTimer::singleShot(5, step);
                return;
            }
            // Sampled before During, because During normally ends the pick and the main window may
            // be back by then.
            MainVisibleDuringPick = Main->isVisible();
            PickerShown = Picker->isVisible();
            During();
        };
        // Queued before the click, because mouseClick returns only when the pick is over; step
        // runs from the event loop inside that call.
        QTimer::singleShot(0, step);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] {
            TimedOut = true;
            Picker->close();
        });
        // Without this limit of 10 seconds, a pick that During fails to end would block the whole
        // test run.
        guard.start(10000);
        QTest::mouseClick(Main->BB_ColorScreen, Qt::LeftButton);
        EXPECT_FALSE(TimedOut);
    }

    QString RGBText() const { return Main->findChild<QLineEdit*>(QStringLiteral("Edit_CSS"))->text(); }

    QTemporaryDir Dir;
    std::unique_ptr<TFormMain> Main;
    std::unique_ptr<TFormScreen> Picker;
    bool MainVisibleDuringPick = false, PickerShown = false, TimedOut = false;
};

TEST_F(ScreenPickTest, AcceptedPickGoesToTheSelectionHub)
{
    QCursor::setPos(-700, 650);
    PickWith([&] { QTest::keyClick(Picker.get(), Qt::Key_Return); });
    EXPECT_TRUE(PickerShown);
    // The picked pixel has a negative screen x, so this also covers the shift from screen to image
    // coordinates.
    EXPECT_EQ(SelectedColor, PatternColorAtScreen(Desktop, -700, 650));
    const TColorRGBInt c = ColorToRGBInt(SelectedColor);
    EXPECT_EQ(RGBText(), QStringLiteral("%1,%2,%3").arg(c.R).arg(c.G).arg(c.B));
    EXPECT_TRUE(Main->isVisible());
}

// One way to end a pick without a colour. Hide becomes HideOnPick, and Cancel runs while the
// picker is up.
struct CancelCase {
    const char* Name;
    bool Hide;
    std::function<void(TFormScreen&)> Cancel;
};

class ScreenPickCancelTest : public ScreenPickTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(ScreenPickCancelTest, CancelKeepsTheColourAndBringsTheMainWindowBack)
{
    HideOnPick = GetParam().Hide;
    const QString before = RGBText();
    QCursor::setPos(100, 100);
    PickWith([&] { GetParam().Cancel(*Picker); });
    EXPECT_TRUE(PickerShown);
    // The window has to be away exactly when hiding was asked for; the check after the pick
    // expects it visible in both cases.
    EXPECT_EQ(MainVisibleDuringPick, !GetParam().Hide);
    EXPECT_EQ(SelectedColor, 0x123456);
    EXPECT_EQ(RGBText(), before);
    EXPECT_TRUE(Main->isVisible());
}

// Tests are named by index (cancel0, cancel1 and so on), because GoogleTest allows only letters,
// digits and underscores in names and these case names contain spaces and commas.
INSTANTIATE_TEST_SUITE_P(
    Cancels, ScreenPickCancelTest,
    ::testing::Values(CancelCase{"Escape", false, [](TFormScreen& F) { QTest::keyClick(&F, Qt::Key_Escape); }},
                      CancelCase{"Escape, hidden", true, [](TFormScreen& F) { QTest::keyClick(&F, Qt::Key_Escape); }},
                      CancelCase{"right click", false,
                                 [](TFormScreen& F) {
                                     // The point is relative to the picker's window: 2020 - 1920
                                     // gives screen x 100, the place where the test put the
                                     // cursor.
                                     QTest::mouseClick(F.windowHandle(), Qt::RightButton, {}, QPoint(2020, 100));
                                 }},
                      CancelCase{"right click, hidden", true,
                                 [](TFormScreen& F) {
                                     QTest::mouseClick(F.windowHandle(), Qt::RightButton, {}, QPoint(2020, 100));
                                 }}),
    [](const auto& Info) { return "cancel" + std::to_string(Info.index); });

// The parameter is the value of HideOnPick, so closing is tested both with the main window shown
// and with it already hidden.
class ScreenPickCloseTest : public ScreenPickTest, public ::testing::WithParamInterface<bool> {};

// A request to close the main window during the pick (the session ends, say) ends the pick as a
// cancel; then the window closes as asked, without coming back first, and saves the settings.
TEST_P(ScreenPickCloseTest, CloseRequestCancelsThePickThenCloses)
{
    HideOnPick = GetParam();
    QCursor::setPos(100, 100);
    int closeCalls = 0;
    PickWith([&] {
        ++closeCalls;
        Main->close();
        // Checked right after close() returns, while the pick is still running: the request must
        // be held back, and saving with it.
        EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("tintora.ini")))) << "saved before the pick ended";
    });
    EXPECT_EQ(closeCalls, 1);
    EXPECT_FALSE(Picker->isVisible());
    EXPECT_FALSE(Main->isVisible());
    EXPECT_EQ(SelectedColor, 0x123456);
    QFile ini(Dir.filePath(QStringLiteral("tintora.ini")));
    // Opened without QIODevice::Text, so the \r\n line ends reach the comparisons unchanged.
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray saved = ini.readAll();
    // 1193046 is 0x123456 in decimal. Including the line end keeps a longer number with the same
    // first digits from matching.
    EXPECT_TRUE(saved.contains("SelectedColor=1193046\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains(GetParam() ? "HideOnPick=1\r\n" : "HideOnPick=0\r\n")) << saved.toStdString();
}

INSTANTIATE_TEST_SUITE_P(HideOnPick, ScreenPickCloseTest, ::testing::Bool());

TEST_F(ScreenPickTest, HideOnPickTakesTheMainWindowAwayForThePickOnly)
{
    HideOnPick = true;
    QCursor::setPos(3000, 700);
    PickWith([&] {
        // Moves away from the starting position (3000, 700) before clicking, so a picker that kept
        // the initial colour would fail. Window x 5020 is screen x 3100.
        QTest::mouseMove(Picker->windowHandle(), QPoint(1920 + 3100, 500));
        QTest::mouseClick(Picker->windowHandle(), Qt::LeftButton, {}, QPoint(1920 + 3100, 500));
    });
    EXPECT_FALSE(MainVisibleDuringPick);
    EXPECT_EQ(SelectedColor, PatternColorAtScreen(Desktop, 3100, 500));
    EXPECT_TRUE(Main->isVisible());
}

TEST_F(ScreenPickTest, WithoutHideOnPickTheMainWindowStays)
{
    QCursor::setPos(0, 0);
    PickWith([&] { QTest::keyClick(Picker.get(), Qt::Key_Return); });
    EXPECT_TRUE(MainVisibleDuringPick);
    EXPECT_EQ(SelectedColor, PatternColorAtScreen(Desktop, 0, 0));
    EXPECT_TRUE(Main->isVisible());
}

// A snapshot service that cannot read the screen, and a colour picker of the desktop that may or
// may not help.
class TFailingSnapshot : public ISnapshotService {
public:
    TCaptureStatus CaptureResult = TCaptureStatus::Failed;
    TCaptureStatus PickResult = TCaptureStatus::Failed;
    TColor PickedColor = 0;
    int Picks = 0;

    // Gives a reason whatever the status is. In the "snapshot declined" case this proves that a
    // reason alone does not cause a warning.
    TCaptureStatus Capture(TDesktopShot& Shot, QString& Why) override
    {
        Shot = TDesktopShot();
        Why = QStringLiteral("The desktop offers no screenshot portal.");
        return CaptureResult;
    }
    // Writes the colour even when the result is not Ok, so a caller that ignores the status would
    // select 0x4080FF and fail the "picker declined" case.
    TCaptureStatus PickColor(TColor& Color, QString& Why) override
    {
        ++Picks;
        Color = PickedColor;
        Why = PickResult == TCaptureStatus::Failed ? QStringLiteral("Nor a colour picker.") : QString();
        return PickResult;
    }
};

struct FailureCase {
    const char* Name;
    TCaptureStatus Capture, Pick;
    bool Warned;     // a warning that says why
    int Picks;       // calls of the desktop's colour picker
    TColor Selected; // the main window's colour afterwards
};

class ScreenPickFailureTest : public ScreenPickTest, public ::testing::WithParamInterface<FailureCase> {
protected:
    // The handler refers to locals of the test body. Removing it here also covers an ASSERT that
    // leaves the test early, and it happens before the forms are destroyed.
    void TearDown() override
    {
        SetMessageDlgHandler({});
        ScreenPickTest::TearDown();
    }
};

TEST_P(ScreenPickFailureTest, NoColourIsSelectedThatWasNotReadFromTheScreen)
{
    const FailureCase& c = GetParam();
    TFailingSnapshot failing;
    failing.CaptureResult = c.Capture;
    failing.PickResult = c.Pick;
    failing.PickedColor = 0x4080FF;
    // Works on a copy of the current services, so only the snapshot service is exchanged.
    TPlatformServices services = Picker->Services();
    services.Snapshot = &failing;
    Picker->SetServices(services);
    // Removes the pattern provider installed by SetUp, so the picture has to come from the failing
    // service.
    Picker->SetSnapshotProvider(nullptr);
    HideOnPick = true;

    QStringList warnings;
    bool mainVisibleAtWarning = false;
    SetMessageDlgHandler([&](const QString& Text) {
        warnings.append(Text);
        // HideOnPick is on, so this records whether the window was brought back before the message
        // appeared and not merely after it.
        mainVisibleAtWarning = Main->isVisible();
    });
    bool pickerShown = false;
    QTimer watch;
    // Remembers any sighting of the picker, since a look after the click would miss one that was
    // shown briefly and closed again.
    QObject::connect(&watch, &QTimer::timeout, [&] { pickerShown = pickerShown || Picker->isVisible(); });
    watch.start(1);
    // Clicks directly, because PickWith waits for a visible picker, and here none may appear.
    QTest::mouseClick(Main->BB_ColorScreen, Qt::LeftButton);

    EXPECT_FALSE(pickerShown);
    EXPECT_EQ(failing.Picks, c.Picks);
    EXPECT_EQ(SelectedColor, c.Selected);
    EXPECT_TRUE(Main->isVisible());
    if (c.Warned) {
        ASSERT_EQ(warnings.size(), 1);
        // The text built with an empty reason serves as the common beginning; the next two checks
        // look for the reasons of both failed attempts.
        EXPECT_TRUE(warnings[0].startsWith(CannotReadScreenText(QString()))) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains(QStringLiteral("The desktop offers no screenshot portal.")));
        EXPECT_TRUE(warnings[0].contains(QStringLiteral("Nor a colour picker.")));
        EXPECT_TRUE(mainVisibleAtWarning);
    } else {
        EXPECT_TRUE(warnings.isEmpty()) << warnings.value(0).toStdString();
    }
}

// The desktop's colour picker is asked only after a failed snapshot. When the user declines the
// snapshot, the pick ends there: Picks stays 0 although that picker would have returned Ok.
INSTANTIATE_TEST_SUITE_P(
    Failures, ScreenPickFailureTest,
    ::testing::Values(
        FailureCase{"neither", TCaptureStatus::Failed, TCaptureStatus::Failed, true, 1, 0x123456},
        FailureCase{"picker", TCaptureStatus::Failed, TCaptureStatus::Ok, false, 1, 0x4080FF},
        FailureCase{"picker declined", TCaptureStatus::Failed, TCaptureStatus::Cancelled, false, 1, 0x123456},
        FailureCase{"snapshot declined", TCaptureStatus::Cancelled, TCaptureStatus::Ok, false, 0, 0x123456}),
    [](const auto& Info) { return "case" + std::to_string(Info.index); });

TEST_F(ScreenPickTest, AnEmptySnapshotEndsThePickWithAWarning)
{
    // The window system hands over nothing (an X server that does not answer, say).
    Picker->SetSnapshotProvider([](QImage& Image) { Image = QImage(); });
    QStringList warnings;
    SetMessageDlgHandler([&](const QString& Text) { warnings.append(Text); });
    QTest::mouseClick(Main->BB_ColorScreen, Qt::LeftButton);
    // Removed before the ASSERT below can leave the test, because the handler holds a reference to
    // the local list.
    SetMessageDlgHandler({});
    EXPECT_FALSE(Picker->isVisible());
    EXPECT_EQ(SelectedColor, 0x123456);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(CannotReadScreenText(QString())));
    // The next pick with a readable screen works as ever.
    Picker->SetSnapshotProvider([](QImage& Image) { Image = PatternSnapshot(GetDesktopDeviceRect().size()); });
    QCursor::setPos(-700, 650);
    PickWith([&] { QTest::keyClick(Picker.get(), Qt::Key_Return); });
    EXPECT_EQ(SelectedColor, PatternColorAtScreen(Desktop, -700, 650));
}
} // namespace
