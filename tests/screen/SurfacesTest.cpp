// The picker with one surface per monitor and no pointer of its own to read or move, as on
// Wayland (offscreen platform, two 853 x 533 monitors side by side: screens-surfaces.json). The
// snapshot is a picture taken at output scale 1.5, 2559 x 799 pixels as a compositor makes it;
// pointer positions arrive as fractions of a logical pixel.
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include "PickFixture.h"

namespace {
const QSize PictureSize(2559, 799);

// A picture of the monitors at their real size, as the desktop portal hands it over.
// With OneMonitor, only the first monitor is left (one was unplugged between two picks).
class TPictureSnapshot : public ISnapshotService {
public:
    bool OneMonitor = false;

    TCaptureStatus Capture(TDesktopShot& Shot, QString&) override
    {
        QList<TScreenScale> screens;
        for (const QScreen* s : QGuiApplication::screens())
            screens.append({s->geometry(), s->devicePixelRatio()});
        const QSize size = OneMonitor ? QSize(1280, 799) : PictureSize;
        if (OneMonitor)
            screens.resize(1);
        Shot.Screens = MapScreensOntoPicture(screens, size, &Shot.Desktop);
        Shot.Image = PatternSnapshot(size);
        return TCaptureStatus::Ok;
    }
};

TColor ColorAt(const QPoint& P)
{
    const QRgb p = PatternAt(P.x(), P.y());
    return TColor(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

class SurfacesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        Form = std::make_unique<TFormScreen>();
        TPlatformServices services = WaylandPlatformServices();
        services.Snapshot = &Snapshot;
        Form->SetServices(services);
        // The pointer away from every monitor: showing a surface under it would report it
        // entering there.
        QCursor::setPos(5000, 5000);
    }

    void TearDown() override
    {
        Form.reset();
        EXPECT_EQ(MouseHook, nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    int Pick(const std::function<void()>& During)
    {
        TCaptureStatus status = TCaptureStatus::Failed;
        const int result = RunGuardedPick(*Form, During, &status);
        EXPECT_EQ(status, TCaptureStatus::Ok);
        return result;
    }

    // The surface that covers the logical point P (right and bottom edges exclusive).
    QWidget* SurfaceAt(const QPointF& P) const
    {
        auto holds = [&P](const QWidget* W) {
            const QRect g = W->geometry();
            return g.left() <= P.x() && P.x() < g.left() + g.width() && g.top() <= P.y() &&
                   P.y() < g.top() + g.height();
        };
        if (holds(Form.get()))
            return Form.get();
        for (QWidget* s : Form->Surfaces())
            if (holds(s))
                return s;
        return nullptr;
    }

    // A pointer move as the compositor reports it: a fraction of a logical pixel, to the
    // window of the surface under the pointer.
    void MoveTo(const QPointF& Global)
    {
        QWidget* surface = SurfaceAt(Global);
        ASSERT_NE(surface, nullptr);
        const QPointF local = Global - QPointF(surface->geometry().topLeft());
        QMouseEvent move(QEvent::MouseMove, local, local, Global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(surface->windowHandle(), &move);
    }

    // Waits until the readout shows the device pixel D.
    void ExpectPicked(const QPoint& D)
    {
        EXPECT_TRUE(WaitFor([&] { return Form->LabelPos->text() == PositionText(D.x(), D.y()); }))
            << "expected " << D.x() << "," << D.y() << ", readout " << Form->LabelPos->text().toStdString();
        EXPECT_EQ(Form->SelectedColor(), ColorAt(D));
    }

    TPictureSnapshot Snapshot;
    std::unique_ptr<TFormScreen> Form;
};

TEST_F(SurfacesTest, EachMonitorGetsAFullScreenSurfaceWithItsPartOfThePicture)
{
    const auto screens = QGuiApplication::screens();
    const int result = Pick([&] {
        ASSERT_EQ(Form->Surfaces().size(), 1);
        EXPECT_TRUE(Form->isVisible());
        EXPECT_TRUE(Form->Surfaces()[0]->isVisible());
        EXPECT_EQ(Form->geometry(), screens[0]->geometry());
        EXPECT_EQ(Form->Surfaces()[0]->geometry(), screens[1]->geometry());
        EXPECT_EQ(Form->Image->Source, QRect(0, 0, 1280, 799));
        EXPECT_EQ(Form->Surfaces()[0]->Image->Source, QRect(1280, 0, 1279, 799));
        EXPECT_EQ(Form->DesktopRect(), QRect(QPoint(0, 0), PictureSize));
        // The position is not known until the pointer shows up: no panel yet.
        EXPECT_FALSE(Form->PanelPickColor->isVisible());
        QTest::keyClick(Form.get(), Qt::Key_Escape);
    });
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(Form->Surfaces()[0]->isVisible());
}

TEST_F(SurfacesTest, FractionalPositionsPickTheDevicePixelUnderThem)
{
    struct Case {
        QPointF Logical;
        QPoint Device;
    };
    const Case cases[] = {
        {{100.34, 50.67}, {150, 76}},   {{852.99609375, 10}, {1279, 15}}, {{853, 10}, {1280, 15}},
        {{853.5, 532.99}, {1280, 798}}, {{1705.99, 0.5}, {2558, 0}},      {{0.2, 532.7}, {0, 798}},
    };
    const int result = Pick([&] {
        for (const Case& c : cases) {
            MoveTo(c.Logical);
            ExpectPicked(c.Device);
            // The panel is on the surface under the pointer.
            EXPECT_EQ(Form->PanelPickColor->parentWidget(), SurfaceAt(c.Logical));
            EXPECT_TRUE(Form->PanelPickColor->isVisible());
        }
        QTest::keyClick(Form.get(), Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Form->SelectedColor(), ColorAt({0, 798}));
}

TEST_F(SurfacesTest, PanelFlipsAtTheEdgeOfTheMonitorUnderThePointer)
{
    // The panel (188 x 163 logical, 282 x 245 device pixels at scale 1.5, 12 pixels off the
    // pointer) flips left where it would cross the left monitor's right edge, although the
    // right monitor would have room.
    const int result = Pick([&] {
        MoveTo({700, 100}); // device 1050: 1050 + 12 + 282 > 1280
        ExpectPicked({1050, 150});
        EXPECT_EQ(Form->PanelPickColor->parentWidget(), Form.get());
        EXPECT_LT(Form->PanelPickColor->geometry().right(), 700);
        MoveTo({900, 100}); // the right monitor, plenty of room
        ExpectPicked({1350, 150});
        EXPECT_EQ(Form->PanelPickColor->parentWidget(), Form->Surfaces()[0]);
        EXPECT_EQ(Form->PanelPickColor->pos(), QPoint(47 + 8, 100 + 8));
        QTest::keyClick(Form.get(), Qt::Key_Escape);
    });
    EXPECT_EQ(result, 2);
}

TEST_F(SurfacesTest, ArrowKeysMoveThePickedPositionByOneDevicePixel)
{
    const int result = Pick([&] {
        MoveTo({100.34, 50.67});
        ExpectPicked({150, 76});
        EXPECT_FALSE(Form->Image->ShowMarker);
        QTest::keyClick(Form.get(), Qt::Key_Right);
        ExpectPicked({151, 76});
        QTest::keyClick(Form.get(), Qt::Key_Down, Qt::ControlModifier);
        ExpectPicked({151, 86});
        QTest::keyClick(Form.get(), Qt::Key_Left, Qt::ShiftModifier);
        ExpectPicked({150, 86});
        // The crosshair is drawn where the picked position is now.
        EXPECT_TRUE(Form->Image->ShowMarker);
        EXPECT_EQ(Form->Image->Marker, QPoint(150, 86));
        // Across the monitors' edge, onto the other surface, crosshair and panel with it.
        MoveTo({852.9, 10});
        ExpectPicked({1279, 15});
        EXPECT_FALSE(Form->Image->ShowMarker);
        QTest::keyClick(Form.get(), Qt::Key_Right);
        ExpectPicked({1280, 15});
        EXPECT_FALSE(Form->Image->ShowMarker);
        EXPECT_TRUE(Form->Surfaces()[0]->Image->ShowMarker);
        EXPECT_EQ(Form->PanelPickColor->parentWidget(), Form->Surfaces()[0]);
        // The last pixel stays the last one.
        MoveTo({1705.9, 532.9});
        ExpectPicked({2558, 798});
        QTest::keyClick(Form.get(), Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(Form.get(), Qt::Key_Down);
        ExpectPicked({2558, 798});
        QTest::keyClick(Form.get(), Qt::Key_Up, Qt::ControlModifier);
        ExpectPicked({2558, 788});
        QTest::keyClick(Form.get(), Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Form->SelectedColor(), ColorAt({2558, 788}));
}

TEST_F(SurfacesTest, ArrowKeysRightAfterAPointerMoveStepFromWhereThePointerWent)
{
    // The compositor's move and the keys come in one batch: the move's message is still queued
    // when the keys arrive, and must not undo their steps afterwards.
    const int result = Pick([&] {
        MoveTo({100.34, 50.67});
        ExpectPicked({150, 76});
        MoveTo({400.5, 300.5}); // device pixel (600, 450)
        QTest::keyClick(Form.get(), Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(Form.get(), Qt::Key_Down);
        QCoreApplication::processEvents();
        QTest::keyClick(Form.get(), Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Form->SelectedColor(), ColorAt({610, 451}));

    // A click in the same batch, before the key: the click picks, and the key after it changes
    // nothing.
    const int clicked = Pick([&] {
        MoveTo({400.5, 300.5});
        QWidget* surface = SurfaceAt({400.5, 300.5});
        const QPointF local(400.5, 300.5);
        QMouseEvent press(QEvent::MouseButtonPress, local, local, QPointF(400.5, 300.5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(surface->windowHandle(), &press);
        QTest::keyClick(Form.get(), Qt::Key_Right, Qt::ControlModifier);
    });
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(Form->SelectedColor(), ColorAt({600, 450}));
}

TEST_F(SurfacesTest, NothingIsAcceptedBeforeAPositionIsRead)
{
    // A pointer that is on a monitor when the surfaces appear enters one of them: that is the
    // first position the picker learns.
    QCursor::setPos(10, 10);
    Pick([&] {
        ExpectPicked({15, 15});
        QTest::keyClick(Form.get(), Qt::Key_Return);
    });
    ASSERT_EQ(Form->SelectedColor(), ColorAt({15, 15}));
    // Without it, a colour of the earlier pick must not come back as this pick's.
    QCursor::setPos(5000, 5000);
    bool stillUp = false;
    const int result = Pick([&] {
        QTest::keyClick(Form.get(), Qt::Key_Return);
        QCoreApplication::processEvents();
        stillUp = Form->isVisible();
        // The arrow keys start from the middle of the first monitor.
        QTest::keyClick(Form.get(), Qt::Key_Right);
        ExpectPicked({640, 399});
        QTest::keyClick(Form.get(), Qt::Key_Return);
    });
    EXPECT_TRUE(stillUp);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Form->SelectedColor(), ColorAt({640, 399}));
}
TEST_F(SurfacesTest, FewerMonitorsOnTheNextPick)
{
    // The panel was last on the surface that goes away.
    Pick([&] {
        MoveTo({900, 100});
        ExpectPicked({1350, 150});
        ASSERT_EQ(Form->PanelPickColor->parentWidget(), Form->Surfaces()[0]);
        QTest::keyClick(Form.get(), Qt::Key_Escape);
    });
    Snapshot.OneMonitor = true;
    const int result = Pick([&] {
        EXPECT_TRUE(Form->Surfaces().isEmpty());
        MoveTo({10, 10});
        ExpectPicked({15, 15});
        EXPECT_EQ(Form->PanelPickColor->parentWidget(), Form.get());
        EXPECT_TRUE(Form->PanelPickColor->isVisible());
        QTest::keyClick(Form.get(), Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Form->SelectedColor(), ColorAt({15, 15}));
}

// Counts the paints of one widget.
class TPaintCounter : public QObject {
public:
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

TEST_F(SurfacesTest, AChangeOfStateRepaintsEachShownSurfaceAtOnce)
{
    // The compositor shows a new surface only after a commit that follows its configure: each
    // surface paints again, before the event returns, when its state or activation changes.
    const int result = Pick([&] {
        ASSERT_EQ(Form->Surfaces().size(), 1);
        QWidget* const surfaces[] = {Form.get(), Form->Surfaces()[0]};
        TImageView* const views[] = {Form->Image, Form->Surfaces()[0]->Image};
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(WaitFor([&] { return surfaces[i]->windowHandle()->isExposed(); }));
            TPaintCounter counter;
            views[i]->installEventFilter(&counter);
            QWindowStateChangeEvent state(Qt::WindowNoState);
            QCoreApplication::sendEvent(surfaces[i], &state);
            EXPECT_EQ(counter.Paints, 1) << "surface " << i << " after a window state change";
            QEvent activation(QEvent::ActivationChange);
            QCoreApplication::sendEvent(surfaces[i], &activation);
            EXPECT_EQ(counter.Paints, 2) << "surface " << i << " after a change of activation";
            views[i]->removeEventFilter(&counter);
        }
        QTest::keyClick(Form.get(), Qt::Key_Escape);
    });
    EXPECT_EQ(result, 2);
}
} // namespace
