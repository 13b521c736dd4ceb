// The contrast panel, used with the keyboard only: every figure is in its accessible text, the
// swap and the fix's apply actions are reached with Tab and work with Space, the target and the
// colour to change are chosen with the arrow keys.
//
// Expected figures were worked separately in python3 (WCAG 2.x luminance and ratio; APCA-W3
// 0.1.9; the full-severity matrices of Machado, Oliveira and Fernandes 2009 in linear sRGB):
//   #777777 on white: 4.478:1, Lc 71.11 and -76.58 the other way;
//   #D03030 on #30A030: 1.494:1; as seen with protanopia #62582E on #A3911F 2.243:1, deuteranopia
//   #897B29 on #96883B 1.193:1, tritanopia #E50032 on #0F9B8A 1.388:1, achromatopsia #6E6E6E on
//   #8B8B8B 1.497:1.
#include <gtest/gtest.h>

#include <functional>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "color/ColorContrast.h"
#include "color/ColorFormats.h"
#include "color/ColorPerceptual.h"
#include "contrast/ContrastPanel.h"

namespace {

TColor Html(std::uint32_t Rgb) { return TColor(((Rgb & 0xFF) << 16) | (Rgb & 0xFF00) | (Rgb >> 16)); }

class ContrastPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Panel = std::make_unique<TContrastPanel>();
        Panel->SetColors(Html(0x777777), Html(0xFFFFFF));
        Panel->show();
        Panel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Panel.get()));
    }

    QPushButton* Button(const QString& Text)
    {
        for (QPushButton* b : Panel->findChildren<QPushButton*>())
            if (b->text() == Text)
                return b;
        return nullptr;
    }
    QComboBox* Combo(const QString& Name)
    {
        for (QComboBox* c : Panel->findChildren<QComboBox*>())
            if (c->accessibleName() == Name)
                return c;
        return nullptr;
    }

    // Presses Tab until Target has the focus; false if a whole round of the chain misses it.
    bool TabTo(QWidget* Target)
    {
        for (int i = 0; i < 30; ++i) {
            if (QApplication::focusWidget() == Target)
                return true;
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Panel.get(), Qt::Key_Tab);
        }
        return QApplication::focusWidget() == Target;
    }

    std::unique_ptr<TContrastPanel> Panel;
};

TEST_F(ContrastPanelTest, EveryFigureIsInTheAccessibleText)
{
    const QString text = Panel->accessibleDescription();
    EXPECT_EQ(text, Panel->Summary());
    for (const char* figure :
         {"A #777777, B #FFFFFF", "WCAG contrast 4.48:1", "AA normal text: fail", "AA large text: pass",
          "AAA normal text: fail", "AAA large text: fail", "non-text (3:1): pass", "A on B: Lc 71.1, content text",
          "fails body text", "B on A: Lc -76.5, body text", "passes body text"})
        EXPECT_TRUE(text.contains(QLatin1String(figure))) << figure << "\n" << text.toStdString();

    Panel->SetColors(Html(0xD03030), Html(0x30A030));
    const QString vision = Panel->accessibleDescription();
    for (const char* figure :
         {"WCAG contrast 1.49:1", "Protanopia (no red cones): A seen as #62582E, B as #A3911F, 2.24:1",
          "Deuteranopia (no green cones): A seen as #897B29, B as #96883B, 1.19:1",
          "Tritanopia (no blue cones): A seen as #E50032, B as #0F9B8A, 1.39:1",
          "Achromatopsia (no color): A seen as #6E6E6E, B as #8B8B8B, 1.50:1"})
        EXPECT_TRUE(vision.contains(QLatin1String(figure))) << figure << "\n" << vision.toStdString();
}

TEST_F(ContrastPanelTest, SwapByKeyboard)
{
    QSignalSpy swap(Panel.get(), &TContrastPanel::SwapRequested);
    QPushButton* button = Button(QStringLiteral("&Swap A and B"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(TabTo(button));
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(swap.count(), 1);
    // The owner swaps and passes the pair back; the figures follow.
    Panel->SetColors(Html(0xFFFFFF), Html(0x777777));
    EXPECT_TRUE(Panel->accessibleDescription().contains(QLatin1String("A on B: Lc -76.5")));
}

TEST_F(ContrastPanelTest, FixByKeyboard)
{
    QSignalSpy toA(Panel.get(), &TContrastPanel::ApplyToA);
    QSignalSpy toB(Panel.get(), &TContrastPanel::ApplyToB);
    QComboBox* target = Combo(QStringLiteral("Target"));
    QComboBox* change = Combo(QStringLiteral("Color to change"));
    QPushButton* lighter = Button(QStringLiteral("Apply &lighter"));
    QPushButton* darker = Button(QStringLiteral("Apply &darker"));
    ASSERT_TRUE(target && change && lighter && darker);

    // AAA (7:1) for #777777 on white: only a darker grey reaches it.
    ASSERT_TRUE(TabTo(target));
    QTest::keyClick(target, Qt::Key_Down);
    EXPECT_EQ(target->currentIndex(), 1);
    EXPECT_FALSE(lighter->isEnabled());
    EXPECT_TRUE(Panel->accessibleDescription().contains(QLatin1String("Lighter: none reaches it")));
    ASSERT_TRUE(TabTo(darker));
    QTest::keyClick(darker, Qt::Key_Space);
    ASSERT_EQ(toA.count(), 1);
    EXPECT_EQ(toB.count(), 0);
    const TColor a = toA.first().at(0).value<TColor>();
    EXPECT_GE(ContrastRatio(a, Html(0xFFFFFF)), 7.0);
    EXPECT_LT(ColorToOKLCH(a).L, ColorToOKLCH(Html(0x777777)).L);
    EXPECT_TRUE(Panel->accessibleDescription().contains(QLatin1String(ColorToHTML(a, true).c_str())));

    // Change B instead (white, as text on #777777): black fails 7:1 there, a lighter one does not
    // exist either (white is 4.48:1), so nothing is offered.
    ASSERT_TRUE(TabTo(change));
    QTest::keyClick(change, Qt::Key_Down);
    EXPECT_EQ(change->currentIndex(), 1);
    EXPECT_FALSE(lighter->isEnabled());
    EXPECT_FALSE(darker->isEnabled());
    // Back to AA (4.5:1): on #777777 only a darker text reaches it (black is 4.69:1).
    ASSERT_TRUE(TabTo(target));
    QTest::keyClick(target, Qt::Key_Up);
    EXPECT_EQ(target->currentIndex(), 0);
    ASSERT_TRUE(darker->isEnabled());
    ASSERT_TRUE(TabTo(darker));
    QTest::keyClick(darker, Qt::Key_Space);
    ASSERT_EQ(toB.count(), 1);
    EXPECT_GE(ContrastRatio(toB.first().at(0).value<TColor>(), Html(0x777777)), 4.5);
    EXPECT_EQ(toA.count(), 1);
}

// What assistive technology reads (Qt's accessibility layer, which the AT-SPI bridge serves): the
// panel's description holds the figures, and no button, combo box or sample in it is unnamed.
TEST_F(ContrastPanelTest, AssistiveTechnologyFindsEveryControlNamed)
{
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(Panel.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(QAccessible::Name), QStringLiteral("Contrast"));
    EXPECT_TRUE(panel->text(QAccessible::Description).contains(QLatin1String("WCAG contrast 4.48:1")));
    int controls = 0;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            if (!child)
                continue;
            const QAccessible::Role role = child->role();
            if (role == QAccessible::PushButton || role == QAccessible::ComboBox) {
                ++controls;
                EXPECT_FALSE(child->text(QAccessible::Name).isEmpty()) << int(role);
            }
            walk(child);
        }
    };
    walk(panel);
    EXPECT_EQ(controls, 5); // swap, target, the swatch to change, apply lighter, apply darker
    // The samples are named after the colours they show.
    int samples = 0;
    for (QWidget* w : Panel->findChildren<QWidget*>())
        if (w->accessibleName().startsWith(QLatin1String("Sample, ")) ||
            w->accessibleName().contains(QLatin1String(" seen as ")))
            ++samples;
    EXPECT_EQ(samples, 6);
}

// A pair that reaches the target already gets no suggestion, and says so.
TEST_F(ContrastPanelTest, APassingPairOffersNothing)
{
    Panel->SetColors(Html(0x000000), Html(0xFFFFFF));
    EXPECT_TRUE(
        Panel->accessibleDescription().contains(QLatin1String("A already reaches AA normal text (4.5:1) (21.00:1)")))
        << Panel->accessibleDescription().toStdString();
    EXPECT_FALSE(Button(QStringLiteral("Apply &lighter"))->isEnabled());
    EXPECT_FALSE(Button(QStringLiteral("Apply &darker"))->isEnabled());
}

} // namespace
