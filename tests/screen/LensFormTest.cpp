// The lens in the picker window at scales 1, 1.5 and 2 (offscreen platform: screens.json,
// screens-scale15.json, screens-scale2.json; the primary monitor 1920 x 1080 device pixels at
// 0, 0, the desktop starting at -1920): the zoom keys and Ctrl+wheel, the grid, the averaged
// square's frame, the larger lens's panel at the monitor's edges, the readout's chosen lines, and
// several colours taken with Shift in one pick.
//
// Expected blocks and panel places are worked out by hand (python3; lengths times the scale
// rounded half away from zero, the panel placed beside the pointer, or on its other side at the
// monitor's edge, in device pixels and divided back by the scale) and pasted here.
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "PickFixture.h"

namespace {
class LensFormTest : public PickFixture {
protected:
    qreal Scale() const { return QGuiApplication::primaryScreen()->devicePixelRatio(); }
    QRect Desktop() const { return GetDesktopDeviceRect(); }

    // A pointer move as the window system reports it, at the device pixel D.
    // The first move into the window also brings the window's enter event, which reports the
    // cursor's own place after it: the move is repeated until nothing queued undoes it.
    void MoveToDevice(const QPoint& D)
    {
        const QPointF global = DeviceToLogical(D);
        const QPointF local = global - QPointF(Form->geometry().topLeft());
        const QString expected = PositionText(D.x(), D.y());
        for (int attempt = 0; attempt < 3; ++attempt) {
            QMouseEvent move(QEvent::MouseMove, local, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(Window(), &move);
            EXPECT_TRUE(WaitFor([&] { return Form->LabelPos->text() == expected; })) << expected.toStdString();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(Form.get());
            if (Form->LabelPos->text() == expected)
                return;
        }
        ADD_FAILURE() << "the pointer does not stay at " << expected.toStdString();
    }
    // A left press on the window, with Shift or without.
    void Press(Qt::KeyboardModifiers Modifiers)
    {
        const QPointF local(50, 50);
        QMouseEvent press(QEvent::MouseButtonPress, local, local, local + QPointF(Form->geometry().topLeft()),
                          Qt::LeftButton, Qt::LeftButton, Modifiers);
        QCoreApplication::sendEvent(Window(), &press);
    }
    // A key straight to the picker (QTest's key clicks activate the window, which on this
    // platform reports the cursor's own place as a move).
    void Key(int K, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, K, Modifiers), release(QEvent::KeyRelease, K, Modifiers);
        QCoreApplication::sendEvent(Form.get(), &press);
        QCoreApplication::sendEvent(Form.get(), &release);
    }
    void Wheel(int Delta, Qt::KeyboardModifiers Modifiers)
    {
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, Delta), Qt::NoButton, Modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Form.get(), &wheel);
    }
    QImage Lens() const { return Form->ImagePart->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRgb Shown(int X, int Y) const
    {
        const QRect d = Desktop();
        return PatternAt(X - d.left(), Y - d.top()) | 0xFF000000u;
    }
    // The device pixels of one magnified pixel at a zoom, for this run's scale.
    int BlockAt(int Zoom) const
    {
        // python3: z * s rounded half away from zero, for s in 1, 1.5, 2.
        static const std::map<int, std::array<int, 3>> blocks = {
            {2, {2, 3, 4}},     {3, {3, 5, 6}},     {4, {4, 6, 8}},     {6, {6, 9, 12}},    {8, {8, 12, 16}},
            {12, {12, 18, 24}}, {16, {16, 24, 32}}, {24, {24, 36, 48}}, {32, {32, 48, 64}},
        };
        const int column = Scale() == 1 ? 0 : (Scale() == 1.5 ? 1 : 2);
        return blocks.at(Zoom)[column];
    }
    int Ring() const { return Scale() == 1 ? 1 : 2; }

    // The centre block of the lens is Block device pixels of the picked colour, framed.
    void ExpectCentreBlock(const QImage& Lens, int Block, QRgb Picked)
    {
        const int o = (Lens.width() - Block) / 2;
        int wrong = 0;
        for (int y = o; y < o + Block; ++y)
            for (int x = o; x < o + Block; ++x)
                wrong += Lens.pixel(x, y) != Picked;
        EXPECT_EQ(wrong, 0) << "block " << Block;
        EXPECT_EQ(Lens.pixel(o - 1, o), 0xFF000000u) << "block " << Block;
        EXPECT_EQ(Lens.pixel(o + Block, o + Block - 1), 0xFF000000u) << "block " << Block;
    }
};

TEST_F(LensFormTest, ScalesAreAsConfigured)
{
    ASSERT_TRUE(Scale() == 1 || Scale() == 1.5 || Scale() == 2) << Scale();
    EXPECT_EQ(Desktop().left(), -1920);
}

TEST_F(LensFormTest, ZoomKeysAndCtrlWheelStepThroughTheZoomsAtOddDevicePixels)
{
    const QPoint at(1001, 333); // odd device coordinates: no whole logical point at 1.5 and 2
    const int side = int(std::lround(84 * Scale()));
    QCursor::setPos(0, 0);
    struct Step {
        std::function<void()> Do;
        int Zoom;
    };
    const Step steps[] = {
        {[] {}, 4},
        {[this] { Key(Qt::Key_Minus); }, 3},
        {[this] { Key(Qt::Key_Minus, Qt::KeypadModifier); }, 2},
        {[this] { Key(Qt::Key_Minus); }, 2},
        {[this] { Key(Qt::Key_Plus); }, 3},
        {[this] { Key(Qt::Key_Plus, Qt::KeypadModifier); }, 4},
        {[this] { Wheel(120, Qt::ControlModifier); }, 6},
        {[this] { Wheel(60, Qt::ControlModifier); }, 6}, // half a notch: not yet
        {[this] { Wheel(60, Qt::ControlModifier); }, 8},
        {[this] { Wheel(240, Qt::ControlModifier); }, 16},
        {[this] { Key(Qt::Key_Plus); }, 24},
        {[this] { Key(Qt::Key_Plus); }, 32},
        {[this] { Key(Qt::Key_Plus); }, 32},
        {[this] { Wheel(-120, Qt::ControlModifier); }, 24},
        {[this] { Wheel(-120 * 3, Qt::ControlModifier); }, 8},
        {[this] { Key(Qt::Key_Minus); }, 6},
        {[this] { Key(Qt::Key_Minus); }, 4},
    };
    const int result = Pick([&] {
        MoveToDevice(at);
        for (const Step& s : steps) {
            s.Do();
            EXPECT_EQ(Form->LensOptions().Zoom, s.Zoom) << Form->LabelPos->text().toStdString();
            const QImage lens = Lens();
            ASSERT_EQ(lens.size(), QSize(side, side)) << s.Zoom;
            ExpectCentreBlock(lens, BlockAt(s.Zoom), Shown(at.x(), at.y()));
            // The zoom is no sample size: the picked colour stays the pixel's own.
            EXPECT_EQ(Form->SampleSize(), 1);
            EXPECT_EQ(Form->SelectedColor(), PatternColorAtScreen(Desktop(), at.x(), at.y()));
        }
        // The wheel without Ctrl keeps its meaning: the sample, not the zoom.
        Wheel(120, Qt::NoModifier);
        EXPECT_EQ(Form->SampleSize(), 3);
        EXPECT_EQ(Form->LensOptions().Zoom, 4);
        QTest::keyClick(Form.get(), Qt::Key_Escape);
    });
    EXPECT_EQ(result, 2);
    // Remembered for the next pick (the caller stores it in the settings).
    EXPECT_EQ(Form->LensOptions().Zoom, 4);
}

TEST_F(LensFormTest, GridIsOnlyDrawnFromZoomSixAndNeverChangesTheColourOrTheReadout)
{
    const QPoint at(-1001, 777);
    QCursor::setPos(0, 0);
    Pick([&] {
        MoveToDevice(at);
        const TColor color = Form->SelectedColor();
        auto readout = [&] {
            QStringList t;
            for (TReadoutLabel* l : Form->ReadoutLabels())
                t << l->text();
            return t << Form->PanelPickColor->accessibleDescription();
        };
        const QStringList before = readout();
        // At 4x the grid is chosen but not drawn.
        const QImage plain4 = Lens();
        Key(Qt::Key_G);
        EXPECT_TRUE(Form->LensOptions().Grid);
        EXPECT_EQ(Lens(), plain4);
        // At 8x it is drawn, and the colour, the readout and the centre block stay.
        Key(Qt::Key_G);
        Key(Qt::Key_Plus);
        Key(Qt::Key_Plus);
        ASSERT_EQ(Form->LensOptions().Zoom, 8);
        const QImage plain8 = Lens();
        Key(Qt::Key_G);
        const QImage grid8 = Lens();
        EXPECT_NE(grid8, plain8);
        ExpectCentreBlock(grid8, BlockAt(8), Shown(at.x(), at.y()));
        EXPECT_EQ(Form->SelectedColor(), color);
        EXPECT_EQ(readout(), before);
        // The line between the picked pixel's left neighbour and the one left of that.
        const int o = (grid8.width() - BlockAt(8)) / 2, x = o - BlockAt(8), y = o + BlockAt(8) / 2;
        EXPECT_EQ(plain8.pixel(x, y), Shown(at.x() - 1, at.y()));
        EXPECT_NE(grid8.pixel(x, y), plain8.pixel(x, y));
        EXPECT_EQ(grid8.pixel(x + 1, y), plain8.pixel(x + 1, y));
        Key(Qt::Key_Return);
    });
    EXPECT_EQ(Form->SelectedColor(), PatternColorAtScreen(Desktop(), at.x(), at.y()));
    EXPECT_TRUE(Form->LensOptions().Grid);
}

TEST_F(LensFormTest, TheAveragedSquareIsFramedWhenZoomed)
{
    const QPoint at(501, 301);
    QCursor::setPos(0, 0);
    Pick([&] {
        MoveToDevice(at);
        Key(Qt::Key_Plus); // 6x
        Key(Qt::Key_3);
        const QImage lens = Lens();
        const int b = BlockAt(6), o = (lens.width() - b) / 2;
        // Black just outside the 3 x 3 blocks, white outside that; inside them, the pixels.
        EXPECT_EQ(lens.pixel(o - b - 1, o), 0xFF000000u);
        EXPECT_EQ(lens.pixel(o + 2 * b, o), 0xFF000000u);
        EXPECT_EQ(lens.pixel(o - b - 2 * Ring(), o), 0xFFFFFFFFu);
        EXPECT_EQ(lens.pixel(o - b, o), Shown(at.x() - 1, at.y()));
        EXPECT_EQ(lens.pixel(o - 1, o - 1), Shown(at.x() - 1, at.y() - 1));
        EXPECT_EQ(lens.pixel(o + 2 * b - 1, o + 2 * b - 1), Shown(at.x() + 1, at.y() + 1));
        QTest::keyClick(Form.get(), Qt::Key_Escape);
    });
}

TEST_F(LensFormTest, TheLargerLensGrowsThePanelWhichStillFlipsAtTheMonitorsEdges)
{
    TLensOptions options;
    options.Size = 168;
    Form->SetLensOptions(options);
    EXPECT_EQ(Form->PanelPickColor->size(), QSize(356, 247));
    EXPECT_EQ(Form->ImagePart->geometry(), QRect(180, 8, 168, 168));
    EXPECT_EQ(Form->ShapeColor->geometry(), QRect(8, 8, 168, 168));
    struct Case {
        QPoint Device;
        QPoint At[3]; // scale 1, 1.5, 2 (window coordinates, logical)
    } cases[] = {
        {{100, 100}, {{2028, 108}, {1355, 75}, {1018, 58}}},
        // Room to the right and below for the standard panel at scale 1, not for this one.
        {{1600, 900}, {{3156, 645}, {1983, 345}, {1396, 195}}},
    };
    // The last pointer X that keeps the panel to the right (its right edge on the monitor's),
    // and one more, for each scale: 1920 - gap - panel width.
    const int edge[3] = {1556, 1374, 1192};
    const QPoint edgeAt[3][2] = {{{3484, 108}, {3113, 108}}, {{2204, 75}, {1833, 75}}, {{1564, 58}, {1193, 58}}};
    const int column = Scale() == 1 ? 0 : (Scale() == 1.5 ? 1 : 2);
    QCursor::setPos(0, 0);
    Pick([&] {
        for (const Case& c : cases) {
            MoveToDevice(c.Device);
            EXPECT_EQ(Form->PanelPickColor->pos(), c.At[column]) << c.Device.x() << "," << c.Device.y();
        }
        MoveToDevice({edge[column], 100});
        EXPECT_EQ(Form->PanelPickColor->pos(), edgeAt[column][0]);
        MoveToDevice({edge[column] + 1, 100});
        EXPECT_EQ(Form->PanelPickColor->pos(), edgeAt[column][1]);
        EXPECT_EQ(Lens().size(), QSize(int(std::lround(168 * Scale())), int(std::lround(168 * Scale()))));
        ExpectCentreBlock(Lens(), BlockAt(4), Shown(edge[column] + 1, 100));
        QTest::keyClick(Form.get(), Qt::Key_Escape);
    });
}

TEST_F(LensFormTest, ReadoutShowsTheChosenLinesAndTheAccessibleDescriptionCarriesThem)
{
    // Snapshot pixel (2175, 128), screen (255, 128): bytes 127, 128, 64 (PatternAt).
    const QPoint at(255, 128);
    ASSERT_EQ(PatternColorAtScreen(Desktop(), at.x(), at.y()), TColor(0x40807F));
    QCursor::setPos(0, 0);
    QStringList standard, chosen;
    QString standardText, chosenText;
    QSize standardPanel, chosenPanel;
    Pick([&] {
        MoveToDevice(at);
        for (TReadoutLabel* l : Form->ReadoutLabels())
            if (l->isVisible())
                standard << l->text();
        standardText = Form->PanelPickColor->accessibleDescription();
        standardPanel = Form->PanelPickColor->size();
        TLensOptions options;
        options.Lines = rlRGB | rlClipboard | ReadoutNotationLine(TNotation::HTML) |
                        ReadoutNotationLine(TNotation::HexLower) | ReadoutNotationLine(TNotation::CSSHSL);
        options.ClipboardFormat = cfRGBBracket;
        Form->SetLensOptions(options);
        for (TReadoutLabel* l : Form->ReadoutLabels())
            if (l->isVisible())
                chosen << l->text();
        chosenText = Form->PanelPickColor->accessibleDescription();
        chosenPanel = Form->PanelPickColor->size();
        QTest::keyClick(Form.get(), Qt::Key_Escape);
    });
    EXPECT_EQ(standard, QStringList({"RGB(127,128,64)", "HLS(61,38,33)", "HSV(61,50,50)", "CMYK(1,0,50,50)"}));
    EXPECT_EQ(standardText, standard.join(u'\n'));
    EXPECT_EQ(standardPanel, QSize(188, 163));
    EXPECT_EQ(chosen, QStringList({"RGB(127,128,64)", "rgb(127,128,64)", "7F8040", "#7f8040", "hsl(61 33% 38%)"}));
    EXPECT_EQ(chosenText, chosen.join(u'\n'));
    EXPECT_EQ(chosenPanel.height(), 179); // five rows
    EXPECT_GE(chosenPanel.width(), 188);  // wider where the lines need it
}

TEST_F(LensFormTest, LongChosenLinesNeverRunIntoThePosition)
{
    TLensOptions options;
    options.Lines = ReadoutNotationLine(TNotation::OKLCH) | ReadoutNotationLine(TNotation::RGBABracket) |
                    ReadoutNotationLine(TNotation::CSSHSL);
    Form->SetLensOptions(options);
    const QPoint points[] = {{-1920, 1079}, {1919, 0}, {-1001, 777}};
    QCursor::setPos(0, 0);
    Pick([&] {
        for (const QPoint& p : points) {
            MoveToDevice(p);
            Key(Qt::Key_9);
            // The lines beside the position and the sample (rows 1 and 2) end left of them.
            const auto& lines = Form->ReadoutLabels();
            ASSERT_GE(lines.size(), 3u);
            EXPECT_LT(lines[0]->geometry().right(), Form->LabelPos->geometry().left())
                << lines[0]->text().toStdString();
            EXPECT_LT(lines[1]->geometry().right(), Form->LabelSample->geometry().left())
                << lines[1]->text().toStdString();
            EXPECT_LE(Form->LabelPos->geometry().right(), Form->PanelPickColor->width() - 8);
            EXPECT_EQ(lines[0]->geometry().top(), Form->LabelPos->geometry().top());
        }
        QTest::keyClick(Form.get(), Qt::Key_Escape);
    });
}

TEST_F(LensFormTest, ShiftClickAndShiftEnterTakeSeveralColoursInOnePick)
{
    const QPoint a(1, 1), b(-1001, 777), c(1919, 1079), d(3, 5);
    std::vector<TColor> taken;
    Form->SetOnTake([&](TColor Color) { taken.push_back(Color); });
    QCursor::setPos(0, 0);
    QString counter;
    const int result = Pick([&] {
        MoveToDevice(a);
        Press(Qt::ShiftModifier);
        MoveToDevice(b);
        Key(Qt::Key_Return, Qt::ShiftModifier);
        MoveToDevice(c);
        Press(Qt::ShiftModifier);
        EXPECT_TRUE(WaitFor([&] { return taken.size() == 3; }));
        EXPECT_TRUE(Form->isVisible());
        counter = Form->LabelTaken->isVisible() ? Form->LabelTaken->text() : QString();
        MoveToDevice(d);
        Press(Qt::NoModifier);
    });
    EXPECT_EQ(result, 1);
    const QRect desktop = Desktop();
    EXPECT_EQ(taken, (std::vector<TColor>{PatternColorAtScreen(desktop, a.x(), a.y()),
                                          PatternColorAtScreen(desktop, b.x(), b.y()),
                                          PatternColorAtScreen(desktop, c.x(), c.y())}));
    EXPECT_EQ(counter, QStringLiteral("3 taken"));
    EXPECT_EQ(Form->TakenCount(), 3);
    EXPECT_EQ(Form->SelectedColor(), PatternColorAtScreen(desktop, d.x(), d.y()));

    // Escape ends the next pick keeping what was taken; the counter starts again.
    taken.clear();
    const int cancelled = Pick([&] {
        MoveToDevice(b);
        EXPECT_FALSE(Form->LabelTaken->isVisible());
        Press(Qt::ShiftModifier);
        EXPECT_TRUE(WaitFor([&] { return taken.size() == 1; }));
        QTest::keyClick(Form.get(), Qt::Key_Escape);
    });
    EXPECT_EQ(cancelled, 2);
    EXPECT_EQ(taken, std::vector<TColor>{PatternColorAtScreen(desktop, b.x(), b.y())});
    EXPECT_EQ(Form->TakenCount(), 1);
}
} // namespace
