// The settings dialog: its layout, how a showing loads the settings and how clicks store them.
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "settings/Settings.h"
#include "mainwindow/SettingsForm.h"

namespace {

// One expected row of the layout: the object name to find the button by, its caption, its place in
// the group box and the value it stands for in ColorToClipboardFormat.
struct FormatButton {
    const char* name;
    const char* caption;
    int x, y;
    // Not the row's index: the codes run 1, 2, 3, 4, 7, 8, 9, 11, 5, 6, and 10 belongs to no
    // button.
    int code;
};

// The ten radio buttons in tab order, with their places in the group box.
const FormatButton Buttons[] = {
    {"RB_ColorFormat_HTML", "HTML", 24, 32, 1},
    {"RB_ColorFormat_HTML_Hash", "HTML with #", 24, 56, 2},
    {"RB_ColorFormat_Hex_Dollar", "HEX with $", 24, 80, 3},
    {"RB_ColorFormat_Hex_ZeroX", "HEX with 0x", 24, 104, 4},
    {"RB_ColorFormat_RGB_Comma", "R,G,B", 24, 128, 7},
    {"RB_ColorFormat_HSV_Comma", "H,S,V", 144, 32, 8},
    {"RB_ColorFormat_HLS_Comma", "H,L,S", 144, 56, 9},
    {"RB_ColorFormat_CMYK_Comma", "C,M,Y,K", 144, 80, 11},
    {"RB_ColorFormat_RGB_Bracket", "rgb(x,x,x)", 144, 104, 5},
    {"RB_ColorFormat_RGBA_Bracket", "rgba(x,x,x,1)", 144, 128, 6},
};

// Holds a parentless dialog for each test. Dialog and tests share the settings only through global
// variables, so a test prepares them before a showing and reads them back afterwards.
class SettingsDialogTest : public ::testing::Test {
protected:
    std::unique_ptr<TFormSettings> Form;

    void SetUp() override
    {
        // The globals outlive a test, so every value is set again here; otherwise the results
        // would depend on the order of the tests.
        HideOnPick = false;
        WebColorWithHash = true;
        ColorToClipboard = false;
        SelectedColor = 0xFFFFFF;
        ColorToClipboardFormat = cfHTMLHash;
        Form = std::make_unique<TFormSettings>();
    }

    // Gives null when no child has that name. Only the layout test checks for this; the others
    // dereference the result directly.
    QRadioButton* Radio(const char* name) const { return Form->findChild<QRadioButton*>(QString::fromLatin1(name)); }
    QCheckBox* HashBox() const { return Form->findChild<QCheckBox*>(QStringLiteral("CB_WebColorWithHash")); }

    // The codes of the checked radio buttons.
    std::vector<int> CheckedCodes() const
    {
        // A list rather than one code, so that no checked button, or two at once, also fails the
        // comparison.
        std::vector<int> codes;
        for (const FormatButton& b : Buttons) {
            if (Radio(b.name)->isChecked())
                codes.push_back(b.code);
        }
        return codes;
    }

    void ShowAndHide()
    {
        // show() delivers the show event before it returns, so the settings are loaded without an
        // event loop. Hiding again makes the next call a new showing.
        Form->show();
        Form->hide();
    }

    // Shows the dialog modally, runs Steps inside its modal loop and returns how it ended.
    // A dialog that does not close within five seconds is closed with the result -1.
    int Exec(const std::function<void()>& Steps)
    {
        // The timer fires once exec() runs its loop. Closing the dialog inside Steps only tells
        // that loop to end: the rest of Steps still runs before exec() returns, so Steps may
        // capture the caller's locals by reference.
        QTimer::singleShot(0, Form.get(), Steps);
        QTimer::singleShot(5000, Form.get(), [this] { Form->done(-1); });
        return Form->exec();
    }
};

} // namespace

TEST_F(SettingsDialogTest, LayoutFollowsTheFormDescription)
{
    EXPECT_EQ(Form->objectName(), "FormSettings");
    EXPECT_EQ(Form->windowTitle(), "Settings");
    EXPECT_EQ(Form->size(), QSize(305, 225));
    EXPECT_EQ(Form->minimumSize(), Form->maximumSize()) << "fixed size";
    EXPECT_TRUE(Form->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    EXPECT_FALSE(Form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // pixelSize() is -1 for a font set in points, so this also requires a size given in pixels.
    EXPECT_EQ(Form->font().pixelSize(), 11);

    auto* group = Form->findChild<QGroupBox*>(QStringLiteral("GB_ColorFormat"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->geometry(), QRect(16, 16, 273, 161));
    EXPECT_EQ(group->title(), "Color format to copy into clipboard:");

    // Null in the first pass, which has no predecessor to check. After the loop it holds the last
    // button, whose successor must be the check box.
    QWidget* previous = nullptr;
    for (const FormatButton& b : Buttons) {
        SCOPED_TRACE(b.name);
        QRadioButton* r = Radio(b.name);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->parentWidget(), group);
        // Relative to the group box, hence the parent check before it. The left column ends at 24
        // + 120 = 144, where the right one starts.
        EXPECT_EQ(r->geometry(), QRect(b.x, b.y, 120, 17));
        EXPECT_EQ(r->text(), b.caption);
        // SetUp has already stored cfHTMLHash, yet nothing is checked: the values are loaded by
        // showing, not by the constructor.
        EXPECT_FALSE(r->isChecked());
        if (previous) {
            EXPECT_EQ(previous->nextInFocusChain(), r) << "tab order";
        }
        previous = r;
    }
    QCheckBox* box = HashBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->geometry(), QRect(40, 192, 265, 17));
    EXPECT_EQ(box->text(), "Display HTML color with hash symbol (#)");
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(previous->nextInFocusChain(), box) << "tab order";
}

TEST_F(SettingsDialogTest, ShowingCentresTheDialogOnItsMainWindowEachTime)
{
    QWidget main;
    main.setGeometry(100, 120, 577, 393);
    main.show();
    // Declared after its parent and so destroyed first; the other way round, the parent would
    // delete a child that lives on the stack.
    TFormSettings form(&main);
    // Both places keep the dialog inside the offscreen screen, which would otherwise clamp it.
    for (const QPoint topLeft : {QPoint(10, 20), QPoint(200, 150)}) {
        main.move(topLeft);
        form.show();
        // Without frames, a main window at (10, 20) has its centre at (298, 216), which puts the
        // 305 x 225 dialog at (146, 104).
        EXPECT_EQ(form.frameGeometry().center(), main.frameGeometry().center());
        form.hide();
    }
}

TEST_F(SettingsDialogTest, ShowingReflectsTheStoredValuesAndChangesNothing)
{
    for (const FormatButton& b : Buttons) {
        // The value alternates from one showing to the next, so each load has to flip the box.
        for (const bool hash : {true, false}) {
            SCOPED_TRACE(std::string(b.name) + (hash ? " with #" : " without #"));
            ColorToClipboardFormat = static_cast<TColorFormat>(b.code);
            WebColorWithHash = hash;
            ShowAndHide();
            EXPECT_EQ(CheckedCodes(), std::vector<int>{b.code});
            EXPECT_EQ(HashBox()->isChecked(), hash);
            // Setting a button or box from code emits toggled() too; a load that stored its
            // half-finished state would show up here.
            EXPECT_EQ(ColorToClipboardFormat, b.code);
            EXPECT_EQ(WebColorWithHash, hash);
        }
    }
    EXPECT_FALSE(HideOnPick);
    EXPECT_FALSE(ColorToClipboard);
    EXPECT_EQ(SelectedColor, 0xFFFFFF);
}

TEST_F(SettingsDialogTest, CodesWithoutAButtonShowHtmlWithHashAndAreStoredAsIt)
{
    // 0, 10 and 12 border on the codes in use, 1 to 9 and 11; 128 and 255 lie far outside.
    for (const int code : {0, 10, 12, 128, 255}) {
        SCOPED_TRACE(code);
        // Start each time from another button, so that the load has to change it.
        ColorToClipboardFormat = cfHLSComma;
        ShowAndHide();
        ColorToClipboardFormat = static_cast<TColorFormat>(code);
        ShowAndHide();
        EXPECT_EQ(CheckedCodes(), std::vector<int>{2});
        // Here the showing does write: the unknown code is replaced, while a known one stays as it
        // was.
        EXPECT_EQ(ColorToClipboardFormat, cfHTMLHash);
    }
    // Also on the first showing, when no button was checked before.
    Form = std::make_unique<TFormSettings>();
    ColorToClipboardFormat = static_cast<TColorFormat>(10);
    ShowAndHide();
    EXPECT_EQ(CheckedCodes(), std::vector<int>{2});
    EXPECT_EQ(ColorToClipboardFormat, cfHTMLHash);
}

TEST_F(SettingsDialogTest, ClickingARadioButtonStoresItsCodeAtOnce)
{
    Form->show();
    for (const FormatButton& b : Buttons) {
        SCOPED_TRACE(b.name);
        QRadioButton* r = Radio(b.name);
        // Near the left edge, on the indicator: a style may accept clicks only on indicator and
        // caption, and a short caption can end before the middle of the button.
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(5, r->height() / 2));
        EXPECT_EQ(ColorToClipboardFormat, b.code);
        EXPECT_EQ(CheckedCodes(), std::vector<int>{b.code});
        EXPECT_TRUE(WebColorWithHash);
    }
}

TEST_F(SettingsDialogTest, TheHashBoxStoresItsStateAndTheShownFormat)
{
    // Differs from the value in SetUp, so a box that stored a default format instead of the shown
    // one would fail.
    ColorToClipboardFormat = cfHexZeroX;
    Form->show();
    QTest::mouseClick(HashBox(), Qt::LeftButton, {}, QPoint(5, HashBox()->height() / 2));
    EXPECT_FALSE(WebColorWithHash);
    EXPECT_EQ(ColorToClipboardFormat, cfHexZeroX);
    QTest::keyClick(HashBox(), Qt::Key_Space);
    EXPECT_TRUE(WebColorWithHash);
}

TEST_F(SettingsDialogTest, EnterAndEscapeCloseWithTheChangesKept)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int result;
    };
    const Case cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, QDialog::Rejected},
        {Qt::Key_Return, Qt::NoModifier, QDialog::Accepted},
        {Qt::Key_Enter, Qt::KeypadModifier, QDialog::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Without this reset the second case would start with the box unchecked, and its click
        // would check it again.
        ColorToClipboardFormat = cfHTMLHash;
        WebColorWithHash = true;
        bool openAfterOtherKeys = false;
        const int result = Exec([&] {
            QRadioButton* hls = Radio("RB_ColorFormat_HLS_Comma");
            QTest::mouseClick(hls, Qt::LeftButton, {}, QPoint(5, hls->height() / 2));
            QTest::mouseClick(HashBox(), Qt::LeftButton, {}, QPoint(5, HashBox()->height() / 2));
            // The key goes to a control first; the dialog sees it before that control does.
            QTest::keyClick(hls, Qt::Key_A);
            // QDialog accepts Return only without modifiers, so this must leave the dialog open.
            QTest::keyClick(hls, Qt::Key_Return, Qt::ControlModifier);
            // Recorded here because the dialog is already hidden when Exec returns.
            openAfterOtherKeys = Form->isVisible();
            QTest::keyClick(hls, c.key, c.modifiers);
        });
        // A key that does not close the dialog ends in the timeout's -1, which matches neither
        // expected result.
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(openAfterOtherKeys);
        EXPECT_FALSE(Form->isVisible());
        EXPECT_EQ(ColorToClipboardFormat, cfHLSComma);
        EXPECT_FALSE(WebColorWithHash);
    }
}

TEST_F(SettingsDialogTest, TheCloseBoxKeepsTheChangesAndTheNextShowingShowsThem)
{
    const int result = Exec([&] {
        QRadioButton* r = Radio("RB_ColorFormat_RGBA_Bracket");
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(5, r->height() / 2));
        // QDialog turns the closing of a visible dialog into reject(), hence the result below.
        Form->close();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(ColorToClipboardFormat, cfRGBABracket);

    // Meanwhile the values change elsewhere; the next showing follows them.
    ColorToClipboardFormat = cfHTML;
    WebColorWithHash = false;
    ShowAndHide();
    EXPECT_EQ(CheckedCodes(), std::vector<int>{1});
    EXPECT_FALSE(HashBox()->isChecked());
    EXPECT_EQ(ColorToClipboardFormat, cfHTML);
    EXPECT_FALSE(WebColorWithHash);
}

TEST_F(SettingsDialogTest, OpensWithTheFocusOnTheCheckedFormat)
{
    // Every format in turn, a code without a button (shown as "HTML with #") last; Space on the
    // focused button then changes nothing.
    std::vector<std::pair<int, const char*>> cases;
    for (const FormatButton& b : Buttons)
        cases.emplace_back(b.code, b.name);
    cases.emplace_back(10, "RB_ColorFormat_HTML_Hash");
    for (const auto& [code, name] : cases) {
        SCOPED_TRACE(name);
        ColorToClipboardFormat = static_cast<TColorFormat>(code);
        QWidget* focused = nullptr;
        Exec([&] {
            // The application has no focus widget of this dialog until its window is active. If
            // that never happens, focused stays null and the comparison after Exec fails without a
            // crash.
            if (QTest::qWaitForWindowActive(Form.get()))
                focused = QApplication::focusWidget();
            if (focused)
                QTest::keyClick(focused, Qt::Key_Space);
            Form->reject();
        });
        EXPECT_EQ(focused, Radio(name));
        // Compares the widgets found, as comparing the names would only compare pointers. Code 10
        // and code 2 both expect 2; Space on a wrongly focused button would have moved the check
        // mark.
        EXPECT_EQ(CheckedCodes(), std::vector<int>{Radio(name) == Radio("RB_ColorFormat_HTML_Hash") ? 2 : code});
    }
}
