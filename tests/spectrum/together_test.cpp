// The pivot, the base bar and the spectrum field together in a small window laid out as the main
// window lays them out: each control fills its panel, the bar is the first listener. Pointer
// input goes through the window, as the window system delivers it, so a drag that leaves a
// control stays with that control.
#include <vector>

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include "SpectrumTestSupport.h"
#include "spectrum/SpectrumRender.h"

namespace {

const auto* const CursorEnvironment = ::testing::AddGlobalTestEnvironment(new TCursorEnvironment);

class SpectrumTogether : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* Row = new QHBoxLayout(&Window);
        Row->setContentsMargins(8, 8, 8, 8);
        auto* Panel_Spectrum = new QWidget(&Window);
        Panel_Spectrum->setObjectName("Panel_Spectrum");
        Panel_Spectrum->setFixedSize(313, 313);
        auto* Panel_Base = new QWidget(&Window);
        Panel_Base->setObjectName("Panel_Base");
        Panel_Base->setFixedSize(33, 313);
        Row->addWidget(Panel_Spectrum);
        Row->addWidget(Panel_Base);

        Pivot.SetColor({0.6, 0.5, 0.5});
        Pivot.SetBase(ctbH);
        Field = new TCountingField(Panel_Spectrum);
        (new QVBoxLayout(Panel_Spectrum))->setContentsMargins(0, 0, 0, 0);
        Panel_Spectrum->layout()->addWidget(Field);
        Bar = new TCountingBar(Panel_Base);
        (new QVBoxLayout(Panel_Base))->setContentsMargins(0, 0, 0, 0);
        Panel_Base->layout()->addWidget(Bar);
        Field->SetPivot(&Pivot);
        Bar->SetPivot(&Pivot);
        Pivot.SetOnColorSelect([this](const TColorHSV& HSV) { Selected.push_back(HSV); });
        Pivot.Listeners().push_back(Bar);
        Pivot.Listeners().push_back(Field);
        Pivot.SetColor(Pivot.Color()); // the first notification, as the main window sends it

        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
        QApplication::processEvents();
        ASSERT_EQ(Field->size(), QSize(313, 313));
        ASSERT_EQ(Bar->size(), QSize(33, 313));
        Selected.clear();
        Field->ColorChanges = Bar->ColorChanges = 0;
    }
    void TearDown() override { QTest::mouseRelease(Window.windowHandle(), Qt::LeftButton, {}, QPoint(2, 2)); }

    // A point of a control in window coordinates.
    QPoint At(QWidget* Control, QPoint Local) const { return Control->mapTo(&Window, Local); }
    QWindow* Handle() { return Window.windowHandle(); }

    QWidget Window;
    TSpectrumPivot Pivot;
    TCountingField* Field = nullptr;
    TCountingBar* Bar = nullptr;
    std::vector<TColorHSV> Selected;
};

TEST_F(SpectrumTogether, DragInTheFieldReachesTheBarAndTheOwner)
{
    Pivot.SetBase(ctbS); // the bar's gradient then depends on the hue and value the field edits
    QApplication::processEvents();
    Selected.clear();
    Field->ColorChanges = Bar->ColorChanges = 0;
    const double BarPosition = Bar->Position();
    Bar->repaint();
    const int BarBuilds = Bar->CacheBuilds;

    // Every step changes the hue or the value, so the saturation bar is recomputed each time
    // (during the field's own repaint, which paints the whole window, or at the next one).
    QTest::mousePress(Handle(), Qt::LeftButton, {}, At(Field, QPoint(100, 50)));
    ASSERT_EQ(Selected.size(), 1u);
    EXPECT_EQ(Selected.back(), (TColorHSV{100.0 / 313, 0.5, 1 - 50.0 / 313}));
    EXPECT_EQ(Bar->ColorChanges, 1);
    Bar->repaint();
    EXPECT_EQ(Bar->CacheBuilds, BarBuilds + 1);

    // Out of the field, past the bar and beyond the window's top-right corner: pinned there.
    const QPoint Steps[] = {At(Field, QPoint(200, 80)), At(Bar, QPoint(10, 80)), QPoint(Window.width() + 40, -30)};
    int Step = 1;
    for (QPoint To : Steps) {
        QTest::mouseMove(Handle(), To);
        Bar->repaint();
        EXPECT_EQ(Bar->CacheBuilds, BarBuilds + ++Step) << "step " << Step;
    }
    ASSERT_EQ(Selected.size(), 4u) << "one selection per step";
    EXPECT_EQ(Bar->ColorChanges, 4);
    EXPECT_EQ(Field->ColorChanges, 0) << "the field is passed over";
    EXPECT_EQ(Field->PositionX(), 1.0);
    EXPECT_EQ(Field->PositionY(), 0.0);
    EXPECT_EQ(Selected.back(), (TColorHSV{1, 0.5, 1}));
    EXPECT_EQ(Bar->Position(), BarPosition) << "the field never changes the bar's own component";
    EXPECT_EQ(Bar->ColorChanges, 4);

    QTest::mouseRelease(Handle(), Qt::LeftButton, {}, QPoint(Window.width() + 40, -30));
    QTest::mouseMove(Handle(), At(Field, QPoint(20, 20)));
    EXPECT_EQ(Selected.size(), 4u) << "the release ended the drag";
}

TEST_F(SpectrumTogether, DragOnTheBarRebuildsTheFieldAtEveryStep)
{
    Field->repaint();
    const int FieldBuilds = Field->CacheBuilds;
    const double px = Field->PositionX(), py = Field->PositionY();
    QTest::mousePress(Handle(), Qt::LeftButton, {}, At(Bar, QPoint(16, 20)));
    const QPoint Steps[] = {At(Bar, QPoint(16, 60)), At(Bar, QPoint(16, 200)), At(Field, QPoint(5, 100)),
                            At(Bar, QPoint(16, 400))};
    int Step = 0;
    Field->repaint();
    EXPECT_EQ(Field->CacheBuilds, FieldBuilds + 1) << "the press";
    for (QPoint To : Steps) {
        QTest::mouseMove(Handle(), To);
        ++Step;
        Field->repaint();
        EXPECT_EQ(Field->CacheBuilds, FieldBuilds + 1 + Step) << "step " << Step;
    }
    EXPECT_EQ(Selected.size(), 5u);
    EXPECT_EQ(Bar->ColorChanges, 0) << "the bar is passed over";
    EXPECT_EQ(Field->ColorChanges, 5);
    EXPECT_EQ(Bar->Position(), 1.0) << "dragged below the bar";
    EXPECT_EQ(Pivot.Color().H, 1.0);
    EXPECT_EQ(Field->PositionX(), px) << "the field's own components are unchanged";
    EXPECT_EQ(Field->PositionY(), py);
    // Hue 1 is drawn as hue 0: the field's top-right pixel is pure red again.
    EXPECT_EQ(Field->CacheBitmap().pixel(312, 0), 0xFFFF0000u);
}

TEST_F(SpectrumTogether, ColourFromElsewhereReachesBothAndTheOwner)
{
    const TColorHSV Colour{0.125, 0.25, 0.75};
    Pivot.SetColor(Colour);
    EXPECT_EQ(Bar->ColorChanges, 1);
    EXPECT_EQ(Field->ColorChanges, 1);
    ASSERT_EQ(Selected.size(), 1u);
    EXPECT_EQ(Selected[0], Colour);
    EXPECT_EQ(Bar->Position(), 0.125);
    EXPECT_EQ(Field->PositionX(), 0.25);
    EXPECT_EQ(Field->PositionY(), 0.25);
    EXPECT_TRUE(Field->CacheInvalid()) << "the hue, held by the field, changed";
    EXPECT_FALSE(Bar->CacheInvalid()) << "the hue bar never depends on the colour";
}

TEST_F(SpectrumTogether, BaseChangeRebuildsBothAndSelectsTheSameColour)
{
    Field->repaint();
    Bar->repaint();
    const TColorHSV Colour = Pivot.Color();
    Pivot.SetBase(ctbV);
    EXPECT_EQ(Bar->BaseChanges, 1);
    EXPECT_EQ(Field->BaseChanges, 1);
    EXPECT_TRUE(Bar->CacheInvalid());
    EXPECT_TRUE(Field->CacheInvalid());
    ASSERT_EQ(Selected.size(), 1u);
    EXPECT_EQ(Selected[0], Colour);
    EXPECT_EQ(Bar->Position(), 1 - Colour.V);
    EXPECT_EQ(Field->PositionX(), Colour.H);
    EXPECT_EQ(Field->PositionY(), 1 - Colour.S);
}

// Through the window a double click arrives as a press, a release, a double click and a
// release: each click selects once.
TEST_F(SpectrumTogether, DoubleClickSelectsOncePerClick)
{
    QTest::mouseDClick(Handle(), Qt::LeftButton, {}, At(Field, QPoint(40, 40)));
    EXPECT_EQ(Selected.size(), 2u);
    EXPECT_EQ(Field->PositionX(), 40.0 / 313);
}

} // namespace
