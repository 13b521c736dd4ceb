// The cached paint control, the base bar and the spectrum field, each on its own.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include "SpectrumTestSupport.h"
#include "spectrum/SpectrumRender.h"

namespace {

// Drives the cached paint control, the base bar and the spectrum field with rendered shots and
// synthetic mouse input, then checks pixels, marker positions and call counts. In the shared
// fixture both controls listen to one pivot: input on one control moves its marker, repaints it
// and passes the colour to the pivot, which informs the other control and the select callback.
// Rendering a control also brings its cached picture up to date, so tests take a shot first and
// read their counters afterwards. The cursor table is filled by this environment's SetUp, before
// the first test creates a widget; GoogleTest owns and deletes the environment.
const auto* const CursorEnvironment = ::testing::AddGlobalTestEnvironment(new TCursorEnvironment);

// ---------------------------------------------------------------------------------------------
// Cached paint control
// ---------------------------------------------------------------------------------------------

class TProbeControl : public TCachedPaintControl {
public:
    using TCachedPaintControl::TCachedPaintControl;
    // Counts attempts, not successes: a call that throws is included.
    int Builds = 0;
    // The bitmap's size on entry to PaintCache, which shows whether it was resized before the
    // picture was computed.
    QSize SizeSeen;
    bool Throw = false;
    QColor Fill = QColor(10, 20, 30);

    // Opens the protected Paint to the tests, so that an exception can be caught here instead of
    // inside Qt's event delivery.
    void CallPaint(QPainter& Canvas) { Paint(Canvas); }

protected:
    void PaintCache(QImage& Bitmap) override
    {
        // Count and size are recorded before the throw, so a failed attempt leaves its trace too.
        ++Builds;
        SizeSeen = Bitmap.size();
        if (Throw)
            throw std::runtime_error("picture failed");
        Bitmap.fill(Fill);
    }
};

class CachedPaintControl : public ::testing::Test {
protected:
    // Waiting for exposure and then draining the event queue gets the window's first paints out of
    // the way, so they don't fall between a test's two readings of Builds.
    void SetUp() override
    {
        Host.resize(200, 200);
        // The parent owns the control and deletes it, so the fixture keeps only a plain pointer.
        Control = new TProbeControl(&Host);
        Control->setGeometry(10, 10, 50, 40);
        Host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host));
        QApplication::processEvents();
    }
    QWidget Host;
    TProbeControl* Control = nullptr;
};

TEST_F(CachedPaintControl, DrawsOpaquelyFromThePicture)
{
    // With this attribute Qt does not clear the area before a paint, so the control has to cover
    // every pixel itself. Shot fills its image with magenta first, so a corner left out would not
    // have the fill colour.
    EXPECT_TRUE(Control->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_FALSE(Control->autoFillBackground());
    const QImage Image = Shot(Control);
    EXPECT_EQ(Image.pixel(0, 0), QColor(10, 20, 30).rgb());
    EXPECT_EQ(Image.pixel(49, 39), QColor(10, 20, 30).rgb());
}

TEST(CachedPaintControlFirstPaint, FirstPaintBuildsThePicture)
{
    // The control has no window and is not shown, so the shot below is its first paint and the
    // build count is exactly 1.
    TProbeControl Control(nullptr);
    Control.resize(30, 20);
    EXPECT_TRUE(Control.CacheInvalid());
    Shot(&Control);
    EXPECT_EQ(Control.Builds, 1);
    EXPECT_FALSE(Control.CacheInvalid());
    EXPECT_EQ(Control.CacheBitmap().size(), QSize(30, 20));
}

// Which calls make the next paint compute the picture again.
TEST_F(CachedPaintControl, OnlyInvalidatingCallsRebuild)
{
    // Rebuilds tells whether the next paint has to call PaintCache. Invalidate only asks for a
    // repaint from the existing picture, while a changed position or size makes the picture stale,
    // even when a move keeps the size. Setting the same geometry changes nothing and so costs no
    // rebuild.
    const struct {
        const char* Name;
        std::function<void(TProbeControl&)> Action;
        bool Rebuilds;
    } Cases[] = {
        {"paint again", [](TProbeControl&) {}, false},
        {"Invalidate", [](TProbeControl& c) { c.Invalidate(); }, false},
        {"InvalidateCache", [](TProbeControl& c) { c.InvalidateCache(); }, true},
        {"move only", [](TProbeControl& c) { c.move(c.pos() + QPoint(3, 0)); }, true},
        {"resize", [](TProbeControl& c) { c.resize(c.width() + 1, c.height()); }, true},
        {"same geometry", [](TProbeControl& c) { c.setGeometry(c.geometry()); }, false},
    };
    for (const auto& Case : Cases) {
        // Brings the picture up to date before the baseline is read, so that the difference
        // belongs to this case's action alone.
        Shot(Control);
        const int Before = Control->Builds;
        Case.Action(*Control);
        Shot(Control);
        EXPECT_EQ(Control->Builds - Before, Case.Rebuilds ? 1 : 0) << Case.Name;
    }
}

TEST_F(CachedPaintControl, ResizedBitmapBeforeThePictureIsComputed)
{
    // From 50 x 40 one side grows and the other shrinks, so neither a bitmap that only grows nor
    // one resized after the call would pass.
    Control->resize(77, 33);
    Shot(Control);
    EXPECT_EQ(Control->SizeSeen, QSize(77, 33));
    EXPECT_EQ(Control->CacheBitmap().size(), QSize(77, 33));
}

TEST_F(CachedPaintControl, FailedPictureStaysOutOfDateAndIsTriedAgain)
{
    Control->Throw = true;
    Control->InvalidateCache();
    QImage Target(Control->size(), QImage::Format_RGB32);
    {
        QPainter Canvas(&Target);
        // The inner block ends the painter before anything else happens to Target, also when the
        // exception passes through Paint.
        EXPECT_THROW(Control->CallPaint(Canvas), std::runtime_error);
    }
    // The picture may count as current only after PaintCache has returned; cleared any earlier,
    // the flag would let later paints show a half-made picture.
    EXPECT_TRUE(Control->CacheInvalid());
    // Through Qt's paint event the failure is contained; the picture is still out of date.
    Shot(Control);
    EXPECT_TRUE(Control->CacheInvalid());

    Control->Throw = false;
    // Read after the failed attempts, which are counted as well, so the one more build below is
    // the successful one.
    const int Before = Control->Builds;
    Shot(Control);
    EXPECT_EQ(Control->Builds, Before + 1);
    EXPECT_FALSE(Control->CacheInvalid());
}

// ---------------------------------------------------------------------------------------------
// Fixture: a shown window with a base bar 33 x 313 and a field 313 x 313 on one pivot.
// ---------------------------------------------------------------------------------------------

class SpectrumControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        Host.resize(400, 340);
        Field = new TCountingField(&Host);
        Field->setGeometry(5, 5, 313, 313);
        Bar = new TCountingBar(&Host);
        Bar->setGeometry(330, 5, 33, 313);
        // Two separate links are needed: SetPivot tells a control where to send its selections,
        // and the listener list below tells the pivot whom to inform.
        Field->SetPivot(&Pivot);
        Bar->SetPivot(&Pivot);
        // Besides the colour, the paint counts at the moment of the call are kept. A test can then
        // tell whether a control had already repainted when the selection was announced.
        Pivot.SetOnColorSelect([this](const TColorHSV& HSV) {
            Selected.push_back(HSV);
            BarPaintsAtSelect = Bar->Paints;
            FieldPaintsAtSelect = Field->Paints;
        });
        Pivot.Listeners().push_back(Bar);
        Pivot.Listeners().push_back(Field);
        Host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host));
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // QTest remembers held buttons across tests; let go of them.
        for (auto* W : {static_cast<QWidget*>(Field), static_cast<QWidget*>(Bar)})
            for (Qt::MouseButton B : {Qt::LeftButton, Qt::RightButton})
                QTest::mouseRelease(W, B, {}, QPoint(1, 1));
    }
    // Sets the pivot without counting the selection, and brings both pictures up to date.
    void Start(const TColorHSV& Color, TColorBase Base)
    {
        Pivot.SetBase(Base);
        Pivot.SetColor(Color);
        Shot(Field);
        Shot(Bar);
        // Only the selections and the notification counts start again from zero. Paints and
        // CacheBuilds run on, so tests compare them with a value read after Start.
        Selected.clear();
        Field->ColorChanges = Field->BaseChanges = 0;
        Bar->ColorChanges = Bar->BaseChanges = 0;
    }
    // A move event with the left button held, delivered straight to the control.
    static void DragTo(QWidget* W, QPoint Pos) { QTest::mouseMove(W, Pos); }

    QWidget Host;
    TSpectrumPivot Pivot;
    TCountingField* Field = nullptr;
    TCountingBar* Bar = nullptr;
    // The colours announced since the last Start, in order.
    std::vector<TColorHSV> Selected;
    // No paint count is negative, so -1 means that no selection has been announced yet.
    int BarPaintsAtSelect = -1;
    int FieldPaintsAtSelect = -1;
};

// ---------------------------------------------------------------------------------------------
// Base bar
// ---------------------------------------------------------------------------------------------

// The rows of the bar's column 1 that hold the white inner triangle's vertical edge.
std::vector<int> WhiteRowsAt(const QImage& Image, int x)
{
    // Rows are collected from top to bottom, so front() is the upper end of the edge and back()
    // the lower one.
    std::vector<int> Rows;
    for (int y = 0; y < Image.height(); ++y)
        if (Image.pixel(x, y) == kWhite)
            Rows.push_back(y);
    return Rows;
}

TEST_F(SpectrumControls, BarMarkerRowRoundsHalvesToEven)
{
    const struct {
        // The row is p * 313 rounded. 0.5 gives 156.5, which lies halfway and goes to the even
        // 156, where rounding up would give 157; 0.25 gives 78.25 and so 78.
        double p;
        int Row;
    } Cases[] = {{0.5, 156}, {156.0 / 313, 156}, {200.0 / 313, 200}, {0.25, 78}, {0.0, 0}};
    for (const auto& Case : Cases) {
        Start({Case.p, 1, 1}, ctbH); // a hue bar has no white pixel of its own
        ASSERT_EQ(Bar->Position(), Case.p);
        const QImage Image = Shot(Bar);
        // The bar has a triangle at each side, so the same rows are expected one pixel in from the
        // left and from the right edge.
        for (int x : {1, Bar->width() - 2}) {
            const auto Rows = WhiteRowsAt(Image, x);
            ASSERT_FALSE(Rows.empty()) << Case.p;
            // The inner triangle's back edge runs from Y - 3 to Y + 3 (clipped at the top).
            EXPECT_EQ(Rows.back(), Case.Row + 3) << "p = " << Case.p << ", column " << x;
            // For row 156 the edge covers 153 to 159. For row 0 it would begin at -3, and the part
            // above the bar is cut off.
            EXPECT_EQ(Rows.front(), std::max(0, Case.Row - 3)) << "p = " << Case.p << ", column " << x;
        }
        // The outer triangle's back edge, one pixel further out, from Y - 5 to Y + 5.
        EXPECT_EQ(Image.pixel(0, Case.Row + 5), kDarkGrey);
        EXPECT_EQ(Image.pixel(Bar->width() - 1, Case.Row + 5), kDarkGrey);
    }
}

TEST_F(SpectrumControls, BarMarkerAtTheBottomShowsOnlyItsUpperHalf)
{
    Start({0, 1, 0}, ctbV); // V = 0: position 1, the marker sits on row R
    ASSERT_EQ(Bar->Position(), 1.0);
    const auto Rows = WhiteRowsAt(Shot(Bar), 1);
    ASSERT_FALSE(Rows.empty());
    // Position 1 gives row 313, one below the last row 312. The inner edge would cover 310 to 316,
    // of which only 310, 311 and 312 are visible.
    EXPECT_EQ(Rows.front(), 313 - 3);
    EXPECT_EQ(Rows.back(), 312);
}

TEST_F(SpectrumControls, BarSetPositionRepaintsAtOnceThenNotifies)
{
    Start({0.1, 0.5, 0.5}, ctbS);
    const int Paints = Bar->Paints;
    // A saturation bar runs from 1 at the top to 0 at the bottom, so position 0.25 means S = 0.75;
    // hue and value are kept from the pivot's colour.
    Bar->SetPosition(0.25);
    ASSERT_EQ(Selected.size(), 1u);
    EXPECT_EQ(Selected[0].S, 0.75);
    EXPECT_EQ(Selected[0].H, 0.1);
    EXPECT_EQ(Selected[0].V, 0.5);
    EXPECT_EQ(BarPaintsAtSelect, Paints + 1) << "the bar must have painted before the pivot notified";
    EXPECT_EQ(Bar->ColorChanges, 0) << "the bar is passed over";
    // A saturation bar's picture depends on hue and value only, so moving its marker leaves the
    // picture valid.
    EXPECT_FALSE(Bar->CacheInvalid());

    Bar->SetPosition(0.25); // the same value: nothing at all
    EXPECT_EQ(Selected.size(), 1u);
    EXPECT_EQ(Bar->Paints, Paints + 1);
}

struct TBarDragCase {
    // In the control's own coordinates; it may lie outside the control, as a drag can leave it.
    QPoint To;
    double Position;
};

TEST_F(SpectrumControls, BarDragFollowsTheRowAndIsClampedToTheEnds)
{
    Start({0.5, 1, 1}, ctbV);
    QTest::mousePress(Bar, Qt::LeftButton, {}, QPoint(10, 156));
    ASSERT_EQ(Selected.size(), 1u);
    EXPECT_EQ(Bar->Position(), 156.0 / 313);
    EXPECT_EQ(Pivot.Color().V, 1 - 156.0 / 313);
    // Only y counts, divided by the height and limited to 0..1. The last row inside gives 312/313,
    // so position 1 needs a pointer at y = 313 or below; x = -50 and x = 500 have no effect.
    const TBarDragCase Cases[] = {
        {QPoint(10, -40), 0.0}, {QPoint(10, 400), 1.0}, {QPoint(-50, 100), 100.0 / 313}, {QPoint(500, 313), 1.0}};
    for (const auto& Case : Cases) {
        DragTo(Bar, Case.To);
        EXPECT_EQ(Bar->Position(), Case.Position) << Case.To.x() << "," << Case.To.y();
        EXPECT_EQ(Pivot.Color().V, 1 - Case.Position);
    }
    EXPECT_EQ(Pivot.Color().V, 0.0) << "dragged out at the bottom of a value bar: black";
    QTest::mouseRelease(Bar, Qt::LeftButton, {}, QPoint(10, 400));
}

TEST_F(SpectrumControls, BarSidewaysMovesNotifyNobody)
{
    Start({0.5, 1, 1}, ctbH);
    QTest::mousePress(Bar, Qt::LeftButton, {}, QPoint(10, 100));
    ASSERT_EQ(Selected.size(), 1u);
    DragTo(Bar, QPoint(20, 100));
    DragTo(Bar, QPoint(-30, 100));
    EXPECT_EQ(Selected.size(), 1u);
    // Row -1 is limited to position 0, which differs from 100/313 and is announced. Row -90 is
    // limited to 0 as well, so nothing changed and the count stays at 2.
    DragTo(Bar, QPoint(-30, -1));
    DragTo(Bar, QPoint(-30, -90)); // both pinned to the top
    EXPECT_EQ(Selected.size(), 2u);
    QTest::mouseRelease(Bar, Qt::LeftButton, {}, QPoint(10, 100));
}

// ---------------------------------------------------------------------------------------------
// Both controls: buttons other than the left one, double clicks and the end of a drag.
// ---------------------------------------------------------------------------------------------

TEST_F(SpectrumControls, RightButtonNeitherSelectsNorDrags)
{
    for (QWidget* W : {static_cast<QWidget*>(Bar), static_cast<QWidget*>(Field)}) {
        Start({0.5, 0.5, 0.5}, ctbH);
        QTest::mousePress(W, Qt::RightButton, {}, QPoint(20, 50));
        QTest::mouseMove(W, QPoint(25, 60));
        QTest::mouseRelease(W, Qt::RightButton, {}, QPoint(25, 60));
        EXPECT_TRUE(Selected.empty()) << W->metaObject()->className();
        EXPECT_EQ(Pivot.Color(), (TColorHSV{0.5, 0.5, 0.5}));
    }
    // With the hue base the bar shows H and the field's x shows S, both 0.5 from Start, so neither
    // marker moved.
    EXPECT_EQ(Bar->Position(), 0.5);
    EXPECT_EQ(Field->PositionX(), 0.5);
}

TEST_F(SpectrumControls, DoubleClickCountsAsAPress)
{
    Start({0.5, 0.5, 0.5}, ctbH);
    // Qt reports the second press of a quick pair as a double click instead of a press, so a
    // control that ignored it would lose every second fast click.
    QTest::mouseDClick(Field, Qt::LeftButton, {}, QPoint(31, 62));
    ASSERT_EQ(Selected.size(), 1u);
    EXPECT_EQ(Field->PositionX(), 31.0 / 313);
    QTest::mouseDClick(Bar, Qt::LeftButton, {}, QPoint(3, 62));
    ASSERT_EQ(Selected.size(), 2u);
    EXPECT_EQ(Bar->Position(), 62.0 / 313);
}

TEST_F(SpectrumControls, ReleaseEndsTheDrag)
{
    for (QWidget* W : {static_cast<QWidget*>(Bar), static_cast<QWidget*>(Field)}) {
        Start({0.5, 0.5, 0.5}, ctbS);
        QTest::mousePress(W, Qt::LeftButton, {}, QPoint(20, 50));
        QTest::mouseRelease(W, Qt::LeftButton, {}, QPoint(20, 50));
        ASSERT_EQ(Selected.size(), 1u);
        // A stray move that still claims the left button (a release seen elsewhere).
        QMouseEvent Move(QEvent::MouseMove, QPointF(25, 90), W->mapToGlobal(QPointF(25, 90)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        // Sent directly, so QTest's own record of held buttons plays no part. The event says the
        // left button is down, so the control must go by its own drag state, which the release
        // ended.
        QApplication::sendEvent(W, &Move);
        EXPECT_EQ(Selected.size(), 1u) << W->metaObject()->className();
    }
}

// ---------------------------------------------------------------------------------------------
// Spectrum field
// ---------------------------------------------------------------------------------------------

TEST_F(SpectrumControls, FieldShowsTheRoundSelectorCursor)
{
    // A bitmap shape means that the custom cursor was found. The hot spot is the pixel of the
    // cursor image that counts as the pointer's position, so it decides which colour a click
    // picks.
    EXPECT_EQ(Field->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(Field->cursor().hotSpot(), QPoint(7, 7));
    EXPECT_EQ(Bar->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SpectrumControls, FieldCornersOfTheHuePlane)
{
    Start({0, 0.25, 0.75}, ctbH);
    // The cached picture has no marker in it, so each of its pixels can be checked. S grows to the
    // right and V falls downwards: at hue 0 the top row runs from white to red and the bottom row
    // is black throughout.
    const QImage& Picture = Field->CacheBitmap();
    ASSERT_EQ(Picture.size(), QSize(313, 313));
    EXPECT_EQ(Picture.pixel(0, 0), kWhite);
    EXPECT_EQ(Picture.pixel(312, 0), 0xFFFF0000u);
    for (int x = 0; x < 313; ++x)
        ASSERT_EQ(Picture.pixel(x, 312), 0xFF000000u) << x;
}

struct TFieldDragCase {
    QPoint To;
    double px, py;
};

TEST_F(SpectrumControls, FieldDragIsPinnedToEdgesAndCorners)
{
    Start({0.6, 0.5, 0.5}, ctbH);
    QTest::mousePress(Field, Qt::LeftButton, {}, QPoint(100, 200));
    ASSERT_EQ(Selected.size(), 1u);
    EXPECT_EQ(Field->PositionX(), 100.0 / 313);
    EXPECT_EQ(Field->PositionY(), 200.0 / 313);
    // With the hue base x is S and y is 1 - V, each limited on its own, so (-3, 200) is pinned at
    // the left and still follows the row. (313, 1) lies one column past the last and gives exactly
    // 1 and 1/313.
    const TFieldDragCase Cases[] = {
        {QPoint(-50, -50), 0, 0},          {QPoint(400, 400), 1, 1},           {QPoint(400, -5), 1, 0},
        {QPoint(-3, 200), 0, 200.0 / 313}, {QPoint(156, 313), 156.0 / 313, 1}, {QPoint(313, 1), 1, 1.0 / 313},
    };
    for (const auto& Case : Cases) {
        DragTo(Field, Case.To);
        EXPECT_EQ(Field->PositionX(), Case.px) << Case.To.x() << "," << Case.To.y();
        EXPECT_EQ(Field->PositionY(), Case.py) << Case.To.x() << "," << Case.To.y();
        EXPECT_EQ(Pivot.Color(), (TColorHSV{0.6, Case.px, 1 - Case.py}));
    }
    EXPECT_EQ(Selected.size(), 1u + std::size(Cases));
    QTest::mouseRelease(Field, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST_F(SpectrumControls, FieldDragBeyondACornerNotifiesAtEveryStep)
{
    Start({0.6, 0.5, 0.5}, ctbV);
    QTest::mousePress(Field, Qt::LeftButton, {}, QPoint(100, 200));
    const int Builds = Field->CacheBuilds;
    // With the value base x is H and y is 1 - S, so all three points are pinned to the top left
    // corner, H = 0 and S = 1. Unlike the bar, the field announces a step even when its pinned
    // position stays the same, which makes 1 + 3 selections.
    for (QPoint To : {QPoint(-10, -10), QPoint(-20, -5), QPoint(-7, -70)})
        DragTo(Field, To);
    ASSERT_EQ(Selected.size(), 4u);
    for (std::size_t i = 1; i < Selected.size(); ++i)
        EXPECT_EQ(Selected[i], (TColorHSV{0, 1, 0.5}));
    EXPECT_EQ(Field->ColorChanges, 0) << "the field is passed over";
    EXPECT_EQ(Bar->ColorChanges, 3 + 1) << "one for the press, one per step";
    EXPECT_EQ(FieldPaintsAtSelect, Field->Paints) << "the field paints before the pivot notifies";
    // With the value base the field's picture depends on V alone, and a drag in it changes only H
    // and S.
    EXPECT_EQ(Field->CacheBuilds, Builds) << "a drag in the field never recomputes its picture";
    QTest::mouseRelease(Field, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST_F(SpectrumControls, FieldMarkerStaysInsideItsBoxes)
{
    const struct {
        double S, V;
        // The centre is the rounded position: S = 0.9 gives 281.7 and so 282, V = 0.2 gives 0.8 *
        // 313 = 250.4 and so 250.
        int CX, CY;
    } Cases[] = {{0.5, 0.5, 156, 156}, {100.0 / 313, 1 - 40.0 / 313, 100, 40}, {0.9, 0.2, 282, 250}};
    for (const auto& Case : Cases) {
        Start({0.6, Case.S, Case.V}, ctbH);
        const QImage Image = Shot(Field);
        const QImage& Picture = Field->CacheBitmap();
        int Changed = 0;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x) {
                // The shot has the marker and the cached picture does not, so a differing pixel
                // belongs to the marker. Marker pixels that happen to match the picture are passed
                // over.
                if (Image.pixel(x, y) == Picture.pixel(x, y))
                    continue;
                ++Changed;
                const int dx = std::abs(x - Case.CX), dy = std::abs(y - Case.CY);
                EXPECT_TRUE(dx <= 6 && dy <= 6) << "(" << x << ", " << y << ") around " << Case.CX << "," << Case.CY;
                if (Image.pixel(x, y) == kWhite) {
                    EXPECT_TRUE(dx <= 5 && dy <= 5) << "(" << x << ", " << y << ")";
                }
            }
        // Without a lower limit the box checks above would also pass for a marker that was not
        // drawn at all.
        EXPECT_GT(Changed, 40);
        // The white ring is 11 pixels across and the grey one 13, both centred on the marker.
        EXPECT_EQ(Image.pixel(Case.CX - 5, Case.CY), kWhite);
        EXPECT_EQ(Image.pixel(Case.CX + 5, Case.CY), kWhite);
        EXPECT_EQ(Image.pixel(Case.CX, Case.CY - 5), kWhite);
        EXPECT_EQ(Image.pixel(Case.CX, Case.CY + 5), kWhite);
        EXPECT_EQ(Image.pixel(Case.CX - 6, Case.CY), kDarkGrey);
        EXPECT_EQ(Image.pixel(Case.CX + 6, Case.CY), kDarkGrey);
    }
}

// ---------------------------------------------------------------------------------------------
// Which colour changes rebuild which picture, and which only move the marker.
// ---------------------------------------------------------------------------------------------

struct TRebuildCase {
    TColorBase Base;
    TColorHSV To;
    // Whether the picture goes out of date; the marker may move either way.
    bool BarRebuilds, FieldRebuilds;
};

TEST_F(SpectrumControls, ColourChangesRebuildOnlyWhatTheyAlter)
{
    const TColorHSV From{0.25, 0.5, 0.75};
    // The field's picture depends only on the base component, which it holds fixed. The bar's
    // picture depends on the other two, except for the hue bar, whose picture is the same for
    // every colour.
    const TRebuildCase Cases[] = {
        {ctbH, {0.30, 0.5, 0.75}, false, true},  // hue: the field's held component
        {ctbH, {0.25, 0.6, 0.75}, false, false}, //
        {ctbH, {0.25, 0.5, 0.80}, false, false}, //
        {ctbH, {0.25, 0.5, 0.75}, false, false}, // the same colour again
        {ctbS, {0.30, 0.5, 0.75}, true, false},  //
        {ctbS, {0.25, 0.6, 0.75}, false, true},  //
        {ctbS, {0.25, 0.5, 0.80}, true, false},  //
        {ctbV, {0.30, 0.5, 0.75}, true, false},  //
        {ctbV, {0.25, 0.6, 0.75}, true, false},  //
        {ctbV, {0.25, 0.5, 0.80}, false, true},  //
    };
    for (const auto& Case : Cases) {
        Start(From, Case.Base);
        const int BarBuilds = Bar->CacheBuilds, FieldBuilds = Field->CacheBuilds;
        Pivot.SetColor(Case.To);
        // Has to be read before the shots, because painting brings the picture up to date and
        // clears the flag. The build counts then confirm that the flag led to exactly one rebuild
        // or none.
        EXPECT_EQ(Bar->CacheInvalid(), Case.BarRebuilds) << int(Case.Base);
        EXPECT_EQ(Field->CacheInvalid(), Case.FieldRebuilds) << int(Case.Base);
        Shot(Bar);
        Shot(Field);
        EXPECT_EQ(Bar->CacheBuilds - BarBuilds, Case.BarRebuilds ? 1 : 0) << int(Case.Base);
        EXPECT_EQ(Field->CacheBuilds - FieldBuilds, Case.FieldRebuilds ? 1 : 0) << int(Case.Base);
        // The markers follow the colour in every case.
        EXPECT_EQ(Bar->Position(), BarColorToPosition(Case.Base, Case.To));
        double px, py;
        FieldColorToPosition(Case.Base, Case.To, px, py);
        EXPECT_EQ(Field->PositionX(), px);
        EXPECT_EQ(Field->PositionY(), py);
    }
}

TEST_F(SpectrumControls, BaseChangeRebuildsBothAndMovesTheMarkers)
{
    Start({0.25, 0.5, 0.75}, ctbH);
    const int BarBuilds = Bar->CacheBuilds, FieldBuilds = Field->CacheBuilds;
    Pivot.SetBase(ctbV);
    EXPECT_TRUE(Bar->CacheInvalid());
    EXPECT_TRUE(Field->CacheInvalid());
    Shot(Bar);
    Shot(Field);
    EXPECT_EQ(Bar->CacheBuilds, BarBuilds + 1);
    EXPECT_EQ(Field->CacheBuilds, FieldBuilds + 1);
    // With V as the base the bar shows 1 - V = 0.25, and the field shows H = 0.25 across and 1 - S
    // = 0.5 down.
    EXPECT_EQ(Bar->Position(), 0.25);
    EXPECT_EQ(Field->PositionX(), 0.25);
    EXPECT_EQ(Field->PositionY(), 0.5);
}

TEST_F(SpectrumControls, NewPivotRebuildsTheSameOneDoesNot)
{
    Start({0.25, 0.5, 0.75}, ctbH);
    // Setting the pivot a control already has must leave its picture valid; only a different pivot
    // makes it stale.
    Field->SetPivot(&Pivot);
    Bar->SetPivot(&Pivot);
    EXPECT_FALSE(Field->CacheInvalid());
    EXPECT_FALSE(Bar->CacheInvalid());
    TSpectrumPivot Other;
    Field->SetPivot(&Other);
    Bar->SetPivot(&Other);
    EXPECT_TRUE(Field->CacheInvalid());
    EXPECT_TRUE(Bar->CacheInvalid());
    EXPECT_EQ(Field->PositionX(), 0.5) << "the position follows only the next notification";
    // Other is destroyed when this test body ends, while TearDown still sends mouse releases to
    // both controls, so they must be back on the fixture's pivot by then.
    Field->SetPivot(&Pivot);
    Bar->SetPivot(&Pivot);
}

// Without a pivot the controls still paint and take pointer input without failing.
TEST(SpectrumControlsWithoutPivot, PaintAndPointerAreHarmless)
{
    QWidget Host;
    Host.resize(100, 100);
    auto* Field = new TSpectrum(&Host);
    Field->setGeometry(0, 0, 60, 60);
    auto* Bar = new TSpectrumBase(&Host);
    Bar->setGeometry(70, 0, 20, 60);
    Host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host));
    Shot(Field);
    Shot(Bar);
    QTest::mousePress(Field, Qt::LeftButton, {}, QPoint(10, 20));
    QTest::mouseRelease(Field, Qt::LeftButton, {}, QPoint(10, 20));
    QTest::mousePress(Bar, Qt::LeftButton, {}, QPoint(10, 20));
    QTest::mouseRelease(Bar, Qt::LeftButton, {}, QPoint(10, 20));
    // The marker follows the pointer even with no pivot to inform: x = 10 of 60 columns here, y =
    // 20 of 60 rows for the bar.
    EXPECT_EQ(Field->PositionX(), 10.0 / 60);
    EXPECT_EQ(Bar->Position(), 20.0 / 60);
}

} // namespace
