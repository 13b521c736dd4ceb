// The picker window on a desktop of three monitors (offscreen platform, see screens.json):
// a 1920 x 1080 primary at (0, 0), a 1920 x 1080 monitor to its left at (-1920, 0) and a
// 1280 x 720 one to its right at (1920, 0). The desktop rectangle is (-1920, 0, 5120, 1080).
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QThread>

#include "PickFixture.h"
#include "util/MyCursors.h"

namespace {
// Window coordinates start at this rectangle's top-left corner, so the window x is the screen x
// plus 1920 while y stays the same: screen (-5, 500) is window (1915, 500). Pointer positions
// below are mostly screen coordinates, panel positions window coordinates.
const QRect Desktop(-1920, 0, 5120, 1080);

// The text LabelPos must show for a screen position, such as "[-5x500]". Tests also wait for it as
// the sign that a move has been processed.
QString Pos(int X, int Y) { return QStringLiteral("[%1x%2]").arg(X).arg(Y); }

// The helpers feed the picker at three depths: MoveTo goes through the test library's window
// input, SendMove hands the window an event synchronously, and Post skips the mouse events and
// queues the form's own message.
class ScreenFormTest : public PickFixture {
protected:
    // Takes screen coordinates. The form may react only later, so tests that read the panel after
    // a move wait for the label first.
    void MoveTo(const QPoint& Global) { QTest::mouseMove(Window(), Local(Global)); }
    // A pointer move handed to the window directly, without running the event loop: as when Qt
    // delivers a batch of window-system events before the messages the hook posted for them.
    void SendMove(const QPoint& Global)
    {
        // The window is top-level, so its local and window positions are the same point; only the
        // third position is in screen coordinates.
        QMouseEvent move(QEvent::MouseMove, QPointF(Local(Global)), QPointF(Local(Global)), QPointF(Global),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent returns after delivery and does not take ownership, so the event can live on
        // the stack.
        QCoreApplication::sendEvent(Window(), &move);
    }
    // For a move, W and L carry the screen x and y; the button messages are posted with both left
    // at 0. Messages posted one after another are delivered in that order.
    void Post(int Message, qint64 W = 0, qint64 L = 0)
    {
        // postEvent takes ownership of the message, so it must come from the heap and not be
        // touched afterwards.
        QCoreApplication::postEvent(Form.get(), new TScreenMessage(Message, W, L));
    }
    // The expected colour comes from the test pattern, not from the form's snapshot, so a wrong
    // shift between screen and snapshot coordinates shows up as a different colour.
    TColor ColorAt(int X, int Y) const { return PatternColorAtScreen(Desktop, X, Y); }
};

TEST_F(ScreenFormTest, WindowAndPanelAreLaidOutAsDescribed)
{
    EXPECT_EQ(Form->objectName(), QStringLiteral("FormScreen"));
    EXPECT_TRUE(Form->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(Form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(Form->font().pixelSize(), 11);
    // isVisibleTo asks whether the panel would appear once the form does. Plain isVisible() is
    // false for any child of a window that is not shown, and would prove nothing here.
    EXPECT_FALSE(Form->PanelPickColor->isVisibleTo(Form.get()));
    // The width is the sum of margin, swatch, gap, magnifier and margin: 8 + 84 + 4 + 84 + 8 =
    // 188. The placement tests below depend on this size.
    EXPECT_EQ(Form->PanelPickColor->size(), QSize(188, 163));
    EXPECT_EQ(Form->ShapeColor->geometry(), QRect(8, 8, 84, 84));
    EXPECT_EQ(Form->ImagePart->geometry(), QRect(96, 8, 84, 84));
    EXPECT_EQ(Form->MagnifierBitmap().size(), QSize(84, 84));
    struct {
        TReadoutLabel* Label;
        const char* Name;
        QPoint TopLeft;
    } labels[] = {{Form->LabelRGB, "LabelRGB", {8, 96}},
                  {Form->LabelHLS, "LabelHLS", {8, 112}},
                  {Form->LabelHSV, "LabelHSV", {8, 128}},
                  {Form->LabelCMYK, "LabelCMYK", {8, 144}}};
    for (const auto& l : labels) {
        EXPECT_EQ(l.Label->objectName(), QLatin1String(l.Name));
        EXPECT_EQ(l.Label->parentWidget(), Form->PanelPickColor) << l.Name;
        EXPECT_EQ(l.Label->pos(), l.TopLeft) << l.Name;
    }
    // findChild searches the whole tree below the form, so these names must exist but may sit at
    // any depth.
    for (const char* name : {"Image", "PanelPickColor", "ShapeColor", "ImagePart", "LabelPos"})
        EXPECT_NE(Form->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
}

TEST_F(ScreenFormTest, CoversTheDesktopWithTheSnapshotPixelForPixel)
{
    QCursor::setPos(100, 200);
    QImage shown;
    QRect panel;
    const int result = Pick([&] {
        // RGB32 pixels read back with alpha 0xFF, which lets them be compared directly with the
        // pattern's QRgb values.
        shown = Form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        panel = Form->PanelPickColor->geometry();
        QTest::keyClick(Form.get(), Qt::Key_Escape);
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(Form->DesktopRect(), Desktop);
    EXPECT_EQ(Form->geometry(), Desktop);
    EXPECT_EQ(Form->Snapshot().size(), Desktop.size());
    ASSERT_EQ(shown.size(), Desktop.size());
    int mismatches = 0;
    // Every seventh row is read over its full width, 155 rows of 5120 pixels. Mismatches are
    // counted so that a shifted picture gives one failure instead of thousands.
    for (int y = 0; y < shown.height(); y += 7) {
        for (int x = 0; x < shown.width(); ++x) {
            // The panel lies over the snapshot, so its rectangle is left out of the comparison.
            if (!panel.contains(x, y) && shown.pixel(x, y) != PatternAt(x, y))
                ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(ScreenFormTest, EnterWithoutAMoveAcceptsTheColourUnderThePointerAtShowTime)
{
    QCursor::setPos(100, 200);
    // Visibility has to be read while the pick runs, because the form is hidden once it ends.
    bool panelShown = false;
    QString position;
    const int result = Pick([&] {
        panelShown = Form->PanelPickColor->isVisible();
        position = Form->LabelPos->text();
        QTest::keyClick(Form.get(), Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(panelShown);
    EXPECT_EQ(position, Pos(100, 200));
    EXPECT_EQ(Form->SelectedColor(), ColorAt(100, 200));
    EXPECT_EQ(Captures, 1);
}

TEST_F(ScreenFormTest, MovesAreHandledBeforeTheClickThatFollowsThem)
{
    QCursor::setPos(10, 10);
    const int result = Pick([&] {
        // No event processing in between: the hook's messages queue up in order.
        MoveTo({300, 400});
        MoveTo({301, 402});
        MoveTo({-700, 650});
        // A press without a release is enough to end the pick. Its message queues behind those of
        // the three moves, so the last move decides the colour.
        QTest::mousePress(Window(), Qt::LeftButton, {}, Local({-700, 650}));
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Form->SelectedColor(), ColorAt(-700, 650));
    EXPECT_EQ(Form->LabelPos->text(), Pos(-700, 650));
    EXPECT_EQ(Captures, 1) << "one capture per pick, never per move";
}

// The key goes straight to the form while the messages for both moves may still be queued. Enter
// must therefore account for them first; otherwise the colour would belong to (10, 10) or (1500,
// 33).
TEST_F(ScreenFormTest, EnterRightAfterMovesTakesTheLastMove)
{
    QCursor::setPos(10, 10);
    const int result = Pick([&] {
        SendMove({1500, 33});
        SendMove({1501, 34});
        QTest::keyClick(Form.get(), Qt::Key_Enter);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Form->SelectedColor(), ColorAt(1501, 34));
}

TEST_F(ScreenFormTest, LeftClickAcceptsTheLastProcessedMoveNotItsOwnPosition)
{
    QCursor::setPos(10, 10);
    const int result = Pick([&] {
        // Only the message moves; the real pointer stays at (10, 10) and the click message carries
        // 0, 0. The colour at (2500, 100) can thus come only from the move processed before the
        // click.
        Post(WM_SCREEN_MOUSEMOVE, 2500, 100);
        Post(WM_SCREEN_LBUTTONDOWN);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Form->SelectedColor(), ColorAt(2500, 100));
}

// Both endings are queued before either is handled. The right button's message must not turn the
// accepted result 1 into 2.
TEST_F(ScreenFormTest, TheFirstEndingWins)
{
    QCursor::setPos(10, 10);
    const int result = Pick([&] {
        Post(WM_SCREEN_LBUTTONDOWN);
        Post(WM_SCREEN_RBUTTONDOWN);
    });
    EXPECT_EQ(result, 1);
}

TEST_F(ScreenFormTest, NegativeCoordinatesOnTheLeftMonitor)
{
    QCursor::setPos(10, 10);
    QPoint panel;
    QString position;
    const int result = Pick([&] {
        MoveTo({-5, 500});
        // The panel is read only after the label shows the new position; before that it could
        // still stand where the pick began.
        EXPECT_TRUE(WaitFor([&] { return Form->LabelPos->text() == Pos(-5, 500); }));
        panel = Form->PanelPickColor->pos();
        position = Form->LabelPos->text();
        QTest::keyClick(Form.get(), Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(position, Pos(-5, 500));
    // The left monitor ends at 0, so the panel jumps to the left of the pointer.
    EXPECT_EQ(panel, QPoint(1719, 508));
    EXPECT_EQ(Form->SelectedColor(), ColorAt(-5, 500));
}

// The panel stands 8 pixels right of and below the pointer, and each axis flips on its own when
// the panel would pass the monitor's edge. At x = 1724, 1724 + 8 + 188 = 1920 still fits; at 1725
// it flips to 1725 - 196 = 1529, window x 3449. At y = 600 on the short monitor, 600 + 171 = 771
// exceeds 720, so the top becomes 600 - 171 = 429.
TEST_F(ScreenFormTest, PanelPlacementFollowsTheMonitorUnderThePointer)
{
    struct {
        QPoint Pointer;
        QPoint Panel; // window coordinates
    } cases[] = {
        {{0, 0}, {1928, 8}},         // primary's top-left corner
        {{1724, 500}, {3652, 508}},  // ends exactly on the primary's right edge
        {{1725, 500}, {3449, 508}},  // jumps left
        {{1919, 1079}, {3643, 908}}, // primary's bottom-right corner
        {{2000, 600}, {3928, 429}},  // the short monitor: above, though the desktop goes on
        {{2000, 540}, {3928, 548}},  // 540 + 171 = 711 fits the short monitor
    };
    QCursor::setPos(10, 10);
    Pick([&] {
        for (const auto& c : cases) {
            MoveTo(c.Pointer);
            // Each case has a different pointer position, so the wait cannot succeed on the text
            // left by the case before.
            EXPECT_TRUE(WaitFor([&] { return Form->LabelPos->text() == Pos(c.Pointer.x(), c.Pointer.y()); }));
            EXPECT_EQ(Form->PanelPickColor->pos(), c.Panel) << c.Pointer.x() << "," << c.Pointer.y();
        }
        QTest::keyClick(Form.get(), Qt::Key_Escape);
    });
}

// Ctrl makes the step ten pixels, also together with Shift; Shift or Alt alone leaves it at one.
// The steps build on each other: x goes 500, 510, 511, 510 and finally 500, y goes 500, 510, 509.
// Key A must move nothing.
TEST_F(ScreenFormTest, ArrowKeysMoveThePointerOneOrTenPixels)
{
    struct {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        QPoint Expected;
    } steps[] = {
        {Qt::Key_Right, Qt::ControlModifier, {510, 500}},
        {Qt::Key_Right, Qt::ShiftModifier, {511, 500}},
        {Qt::Key_Left, Qt::NoModifier, {510, 500}},
        {Qt::Key_Down, Qt::ControlModifier, {510, 510}},
        {Qt::Key_Up, Qt::AltModifier, {510, 509}},
        {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, {500, 509}},
        {Qt::Key_A, Qt::NoModifier, {500, 509}},
    };
    QCursor::setPos(500, 500);
    const int result = Pick([&] {
        for (const auto& s : steps) {
            QTest::keyClick(Form.get(), Qt::Key(s.Key), s.Modifiers);
            EXPECT_EQ(QCursor::pos(), s.Expected);
            // The warp arrives as a pointer move like any other.
            EXPECT_TRUE(WaitFor([&] { return Form->LabelPos->text() == Pos(s.Expected.x(), s.Expected.y()); }))
                << Form->LabelPos->text().toStdString();
        }
        // Ctrl is held here to show that it does not stop Enter from accepting.
        QTest::keyClick(Form.get(), Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Form->SelectedColor(), ColorAt(500, 509));
}

// Every way out: the result, and the hook and the crosshair gone afterwards.
struct Ending {
    const char* Name;
    // 1 when the colour is accepted, 2 when the pick is cancelled.
    int Expected;
    // Runs while the picker is shown and must end the pick by itself, since the test body sends
    // nothing after it.
    std::function<void(TFormScreen&)> End;
};

// ScreenFormTest is already a gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ScreenFormEndingTest : public ScreenFormTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(ScreenFormEndingTest, EndsWithTheHookRemovedAndTheCursorRestored)
{
    QCursor::setPos(700, 300);
    bool hookWhileShown = false, crosshairWhileShown = false;
    const int result = Pick([&] {
        hookWhileShown = MouseHook != nullptr;
        const QCursor* c = QApplication::overrideCursor();
        // The cursor is recognised by its picture and hot spot. The leading null check covers the
        // case where no override cursor is set.
        crosshairWhileShown = c && c->pixmap().toImage() == ScreenCursor(crBlendedCrosshair).pixmap().toImage() &&
                              c->hotSpot() == ScreenCursor(crBlendedCrosshair).hotSpot();
        GetParam().End(*Form);
    });
    EXPECT_EQ(result, GetParam().Expected) << GetParam().Name;
    EXPECT_TRUE(hookWhileShown);
    EXPECT_TRUE(crosshairWhileShown);
    EXPECT_EQ(MouseHook, nullptr);
    // A null override cursor means Qt's cursor stack is empty, so one push left without its pop
    // would fail here.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(Form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ScreenFormEndingTest,
    ::testing::Values(Ending{"Enter", 1, [](TFormScreen& F) { QTest::keyClick(&F, Qt::Key_Return); }},
                      Ending{"Escape", 2, [](TFormScreen& F) { QTest::keyClick(&F, Qt::Key_Escape); }},
                      Ending{"Ctrl+Escape", 2,
                             [](TFormScreen& F) { QTest::keyClick(&F, Qt::Key_Escape, Qt::ControlModifier); }},
                      Ending{"left click", 1,
                             [](TFormScreen& F) {
                                 // Window coordinates: 2620 - 1920 = 700, so the click lands on
                                 // the pointer's own position (700, 300).
                                 QTest::mouseClick(F.windowHandle(), Qt::LeftButton, {}, {2620, 300});
                             }},
                      Ending{"right click", 2,
                             [](TFormScreen& F) {
                                 QTest::mouseClick(F.windowHandle(), Qt::RightButton, {}, {2620, 300});
                             }},
                      Ending{"closed from outside", 2, [](TFormScreen& F) { F.close(); }}),
    [](const auto& Info) { return "ending" + std::to_string(Info.index); });

TEST_F(ScreenFormTest, OtherButtonsAndReleasesDoNotEndThePick)
{
    QCursor::setPos(700, 300);
    const int result = Pick([&] {
        QTest::mouseClick(Window(), Qt::MiddleButton, {}, Local({700, 300}));
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, Local({700, 300}));
        // The predicate is never true, so the wait runs to its limit and gives a wrongly posted
        // ending time to take effect before visibility is checked.
        WaitFor([] { return false; }, 100);
        EXPECT_TRUE(Form->isVisible());
        QTest::keyClick(Form.get(), Qt::Key_Escape);
    });
    EXPECT_EQ(result, 2);
}

TEST_F(ScreenFormTest, TheHookPassesEveryEventOn)
{
    // An application filter installed before the hook runs after it: it sees only what the
    // hook lets through.
    struct Probe : QObject {
        int Moves = 0, Presses = 0;
        bool eventFilter(QObject* O, QEvent* E) override
        {
            // Qt delivers a mouse event to the window object first and then to a widget. Counting
            // only window objects keeps one move from being counted twice.
            if (O->isWindowType() && E->type() == QEvent::MouseMove)
                ++Moves;
            if (O->isWindowType() && E->type() == QEvent::MouseButtonPress)
                ++Presses;
            // False lets the event continue, so the probe watches without changing the pick.
            return false;
        }
    } probe;
    // Qt runs the most recently installed application filter first. Installing the probe before
    // the pick puts it behind the hook, where a swallowed event would be missing from its counts.
    qApp->installEventFilter(&probe);
    QCursor::setPos(10, 10);
    Pick([&] {
        MoveTo({50, 60});
        MoveTo({51, 61});
        QTest::mousePress(Window(), Qt::LeftButton, {}, Local({51, 61}));
    });
    qApp->removeEventFilter(&probe);
    // The platform may add a move of its own (entering the window); none of ours goes missing.
    EXPECT_GE(probe.Moves, 2);
    EXPECT_EQ(probe.Presses, 1);
}

TEST_F(ScreenFormTest, MessagesQueuedAfterTheEndChangeNothing)
{
    QCursor::setPos(10, 10);
    const int result = Pick([&] {
        Post(WM_SCREEN_MOUSEMOVE, 123, 456);
        Post(WM_SCREEN_LBUTTONDOWN);
        // Queued behind the click that ends the pick, so position and colour must stay at (123,
        // 456).
        Post(WM_SCREEN_MOUSEMOVE, 900, 900);
    });
    EXPECT_EQ(result, 1);
    // Running the event loop after the pick gives any message still queued its chance to arrive;
    // without this the checks below could pass simply because nothing was delivered.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(Form->SelectedColor(), ColorAt(123, 456));
    EXPECT_FALSE(Form->PanelPickColor->isVisible());
    EXPECT_EQ(Form->LabelPos->text(), Pos(123, 456));
}

TEST_F(ScreenFormTest, EachPickTakesAFreshSnapshotAndStartsAtThePointer)
{
    QCursor::setPos(10, 10);
    Pick([&] {
        MoveTo({2000, 100});
        QTest::mousePress(Window(), Qt::LeftButton, {}, Local({2000, 100}));
    });
    ASSERT_EQ(Form->SelectedColor(), ColorAt(2000, 100));
    // The pointer is placed between the picks and the second pick makes no move, so a position
    // kept from the first one would show as (2000, 100).
    QCursor::setPos(-1000, 1000);
    QString position;
    const int result = Pick([&] {
        position = Form->LabelPos->text();
        QTest::keyClick(Form.get(), Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    // One capture for each of the two picks, so the first snapshot is not reused.
    EXPECT_EQ(Captures, 2);
    EXPECT_EQ(position, Pos(-1000, 1000));
    EXPECT_EQ(Form->SelectedColor(), ColorAt(-1000, 1000));
}

TEST_F(ScreenFormTest, ReadoutFollowsThePointer)
{
    // A snapshot of one known colour.
    Form->SetSnapshotProvider([](QImage& Image) {
        // The replacement picture has the size of the whole desktop, so every pointer position has
        // a pixel in it.
        Image = QImage(GetDesktopDeviceRect().size(), QImage::Format_RGB32);
        Image.fill(qRgb(255, 128, 0));
    });
    QCursor::setPos(10, 10);
    Pick([&] {
        EXPECT_EQ(Form->LabelRGB->text(), QStringLiteral("RGB(255,128,0)"));
        EXPECT_EQ(Form->LabelHLS->text(), QStringLiteral("HLS(30,50,100)"));
        EXPECT_EQ(Form->LabelHSV->text(), QStringLiteral("HSV(30,100,100)"));
        EXPECT_EQ(Form->LabelCMYK->text(), QStringLiteral("CMYK(0,50,100,0)"));
        // TColor keeps red in the lowest byte: 255 | 128 << 8 | 0 << 16 is 0x0080FF.
        EXPECT_EQ(Form->ShapeColor->Color(), 0x0080FF);
        // The position label grows to the left; its right edge stays level with the magnifier's.
        EXPECT_EQ(Form->LabelPos->geometry().right() + 1, 180);
        // Measured with the short text "[10x10]", to compare with the longer "[-1900x1000]" after
        // the move. QRect::right() is the last column inside, so adding 1 gives the edge, 96 + 84
        // = 180.
        const int narrow = Form->LabelPos->width();
        MoveTo({-1900, 1000});
        EXPECT_TRUE(WaitFor([&] { return Form->LabelPos->text() == Pos(-1900, 1000); }));
        EXPECT_GT(Form->LabelPos->width(), narrow);
        EXPECT_EQ(Form->LabelPos->geometry().right() + 1, 180);
        // The magnifier's centre block shows the pixel under the pointer.
        EXPECT_EQ(Form->MagnifierBitmap().pixel(41, 41), qRgb(255, 128, 0));
        QTest::keyClick(Form.get(), Qt::Key_Escape);
    });
}

// Shows the form without Pick, so no ending runs and no result is set. Destruction alone has to
// take down the hook and the override cursor, both of which outlive the form as application-wide
// state.
TEST_F(ScreenFormTest, DestroyingAShownPickerRemovesTheHookAndCursor)
{
    QCursor::setPos(10, 10);
    // PrepareForShow comes before show, the order in which the form is brought up here by hand.
    Form->PrepareForShow();
    Form->show();
    EXPECT_NE(MouseHook, nullptr);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // Form is null from here on, so the checks that follow read only global state.
    Form.reset();
    EXPECT_EQ(MouseHook, nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
} // namespace
