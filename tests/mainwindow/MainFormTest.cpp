// The main window: its start-up state and layout, the selection hub and every way into it, the
// commit rules of the notation fields, the swatches, the base selectors, the colour dialog, the
// clipboard copy and closing.
#include <cmath>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "MainFormFixture.h"
#include "mainwindow/SettingsForm.h"

namespace {

const QStringList kWhite = {"255", "255", "255", "0", "100", "0",       "0",      "0",
                            "100", "0",   "0",   "0", "0",   "#FFFFFF", "FFFFFF", "255,255,255"};
const QStringList k123456 = {"18", "52", "86", "210", "20", "65",      "210",    "79",
                             "34", "79", "40", "0",   "66", "#123456", "563412", "18,52,86"};

// Records the keys that reach a widget (used on the window, where keys an edit ignores end up).
class KeySpy : public QObject {
public:
    QList<int> Keys;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress)
            Keys << static_cast<QKeyEvent*>(e)->key();
        return false;
    }
};

// A pointer move with the left button held (QTest's move goes through the platform cursor,
// which the offscreen platform does not turn into events).
void DragTo(QWidget* w, QPoint pos)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Start-up

TEST_F(MainFormTest, FirstRunShowsWhiteEverywhere)
{
    Create();
    EXPECT_EQ(Texts(), kWhite);
    EXPECT_EQ(SwatchA(), 0xFFFFFF);
    EXPECT_EQ(SwatchB(), 0xFFFFFF);
    EXPECT_TRUE(Form->UsingColorA);
    EXPECT_TRUE(Form->RB_Base_H->isChecked());
    EXPECT_FALSE(Form->RB_Base_S->isChecked());
    EXPECT_FALSE(Form->RB_Base_V->isChecked());
    EXPECT_FALSE(Form->CB_HideOnPick->isChecked());
    EXPECT_FALSE(Form->CB_ColorToClipboard->isChecked());
    EXPECT_EQ(Form->SpectrumPivot()->Base(), ctbH);
    EXPECT_EQ(HSVToColor(Form->SpectrumPivot()->Color()), 0xFFFFFF);
    EXPECT_EQ(Copies(), 0);
}

TEST_F(MainFormTest, StoredSettingsAreRestoredAndTheOptionsChecked)
{
    QFile ini(Dir.filePath(QStringLiteral("tintora.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\r\nHideOnPick=1\r\nWebColorWithHash=0\r\nColorToClipboard=1\r\n"
              "SelectedColor=5649426\r\nColorToClipboardFormat=7\r\n");
    ini.close();

    Create();
    // 5649426 is 0x563412: red 18, green 52, blue 86.
    QStringList expected = k123456;
    expected[13] = QStringLiteral("123456");
    EXPECT_EQ(Texts(), expected);
    EXPECT_EQ(SwatchA(), 0x563412);
    EXPECT_EQ(SwatchB(), 0xFFFFFF);
    EXPECT_EQ(HSVToColor(Form->SpectrumPivot()->Color()), 0x563412);
    EXPECT_TRUE(Form->CB_HideOnPick->isChecked());
    EXPECT_TRUE(Form->CB_ColorToClipboard->isChecked());
    // With the option stored on, the restored colour is copied while the window is made
    // (twice: the start-up selection runs the nested pass through the pivot).
    EXPECT_EQ(Copies(), 2);
    EXPECT_EQ(ClipboardNow(), QStringLiteral("18,52,86"));
}

TEST_F(MainFormTest, UnreadableSettingsStillGiveAWorkingWindow)
{
    QFile ini(Dir.filePath(QStringLiteral("tintora.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    static const char bytes[] = "\xff\xfe\x00\x01garbage\x00\x00[General\r\nSelectedColor=abc\r\n";
    ini.write(bytes, sizeof bytes - 1);
    ini.close();
    Create();
    EXPECT_EQ(Texts(), kWhite);
    CommitRGB(18, 52, 86);
    EXPECT_EQ(Texts(), k123456);
}

// ---------------------------------------------------------------------------------------------
// The window as laid out

TEST_F(MainFormTest, WindowIsFixedWithoutMaximise)
{
    Create();
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Tintora"));
    EXPECT_EQ(Form->size(), QSize(577, 393));
    EXPECT_EQ(Form->minimumSize(), QSize(577, 393));
    EXPECT_EQ(Form->maximumSize(), QSize(577, 393));
    const Qt::WindowFlags flags = Form->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(MainFormTest, ControlsSitWhereTheLayoutPutsThem)
{
    struct Place {
        const char* Name;
        QRect Geometry; // relative to the window (the swatches: to their container's client area)
        QString Caption;
    };
    const std::vector<Place> places = {
        {"BB_ColorScreen", {16, 8, 193, 25}, "Pick from Screen"},
        {"BB_ColorDialog", {224, 8, 129, 25}, "Pick from Dialog"},
        {"BB_Settings", {368, 8, 97, 25}, "Settings"},
        {"BB_About", {480, 8, 81, 25}, "Help"},
        {"CB_HideOnPick", {16, 40, 265, 17}, "Hide this window when picking color from screen"},
        {"CB_ColorToClipboard", {288, 40, 281, 17}, "Automatically place selected color into clipboard"},
        {"Panel_Spectrum", {16, 64, 313, 313}, {}},
        {"Panel_Base", {344, 64, 33, 313}, {}},
        {"Panel_ColorA", {0, 0, 81, 45}, {}},
        {"Panel_ColorB", {81, 0, 84, 45}, {}},
        {"Edit_RGB_R", {424, 137, 41, 24}, {}},
        {"Edit_RGB_G", {424, 160, 41, 24}, {}},
        {"Edit_RGB_B", {424, 183, 41, 24}, {}},
        {"Edit_CMYK_C", {504, 122, 41, 24}, {}},
        {"Edit_CMYK_M", {504, 145, 41, 24}, {}},
        {"Edit_CMYK_Y", {504, 168, 41, 24}, {}},
        {"Edit_CMYK_K", {504, 191, 41, 24}, {}},
        {"Edit_HSV_H", {424, 225, 41, 24}, {}},
        {"Edit_HSV_S", {424, 248, 41, 24}, {}},
        {"Edit_HSV_V", {424, 271, 41, 24}, {}},
        {"Edit_HLS_H", {504, 225, 41, 24}, {}},
        {"Edit_HLS_L", {504, 248, 41, 24}, {}},
        {"Edit_HLS_S", {504, 271, 41, 24}, {}},
        {"Edit_WebHex", {456, 304, 89, 24}, {}},
        {"Edit_Hex", {456, 328, 89, 24}, {}},
        {"Edit_CSS", {456, 352, 89, 24}, {}},
        {"RB_Base_H", {391, 228, 15, 17}, {}},
        {"RB_Base_S", {391, 251, 15, 17}, {}},
        {"RB_Base_V", {391, 275, 15, 17}, {}},
    };
    Create();
    for (const Place& p : places) {
        auto* w = Form->findChild<QWidget*>(QLatin1String(p.Name));
        ASSERT_NE(w, nullptr) << p.Name;
        QRect g = w->geometry();
        if (w == Form->Panel_ColorA || w == Form->Panel_ColorB)
            g.translate(-Form->Panel_Colors->contentsRect().topLeft());
        EXPECT_EQ(g, p.Geometry) << p.Name;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_EQ(b->text(), p.Caption) << p.Name;
        }
    }
    EXPECT_EQ(Form->Panel_Colors->geometry(), QRect(392, 64, 169, 49));
    EXPECT_EQ(Form->Panel_Colors->contentsRect().size(), QSize(165, 45));
    // The spectrum controls fill their panels' client areas.
    Form->show();
    QApplication::processEvents();
    EXPECT_EQ(static_cast<QWidget*>(Form->Spectrum)->geometry(), Form->Panel_Spectrum->contentsRect());
    EXPECT_EQ(static_cast<QWidget*>(Form->SpectrumBase)->geometry(), Form->Panel_Base->contentsRect());
}

TEST_F(MainFormTest, EditsHaveTheirLimitsAndCentredText)
{
    Create();
    for (const char* name : kFieldNames) {
        auto* e = Form->findChild<TMainEdit*>(QLatin1String(name));
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << name;
        const std::string n = name;
        const bool text = n == "Edit_WebHex" || n == "Edit_Hex" || n == "Edit_CSS";
        EXPECT_EQ(e->NumbersOnly(), !text) << name;
        const int maxLength = n == "Edit_WebHex" ? 7 : n == "Edit_Hex" ? 6 : n == "Edit_CSS" ? 13 : 3;
        EXPECT_EQ(e->MaxLength(), maxLength) << name;
    }
}

TEST_F(MainFormTest, TabVisitsTheControlsInOrder)
{
    CreateShown();
    const std::vector<QWidget*> order = {
        Form->BB_ColorScreen,      Form->BB_ColorDialog, Form->BB_Settings, Form->BB_About,      Form->CB_HideOnPick,
        Form->CB_ColorToClipboard, Form->Edit_RGB_R,     Form->Edit_RGB_G,  Form->Edit_RGB_B,    Form->RB_Base_H,
        Form->Edit_HSV_H,          Form->Edit_HSV_S,     Form->Edit_HSV_V,  Form->Edit_CMYK_C,   Form->Edit_CMYK_M,
        Form->Edit_CMYK_Y,         Form->Edit_CMYK_K,    Form->Edit_HLS_H,  Form->Edit_HLS_L,    Form->Edit_HLS_S,
        Form->Edit_WebHex,         Form->Edit_Hex,       Form->Edit_CSS,    Form->BB_ColorScreen};
    order.front()->setFocus(Qt::OtherFocusReason);
    for (std::size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "step " << i;
    }
}

// ---------------------------------------------------------------------------------------------
// Commits of the notation fields

TEST_F(MainFormTest, RGBCommitShowsEveryNotation)
{
    for (bool hash : {true, false}) {
        SCOPED_TRACE(hash ? "with hash" : "without hash");
        WebColorWithHash = hash;
        Create();
        CommitRGB(18, 52, 86);
        QStringList expected = k123456;
        if (!hash)
            expected[13] = QStringLiteral("123456");
        EXPECT_EQ(Texts(), expected);
        EXPECT_EQ(SelectedColor, 0x563412);
        EXPECT_EQ(SwatchA(), 0x563412);
        EXPECT_EQ(SwatchB(), 0xFFFFFF);
        // Both spectrum controls take the colour through the pivot.
        EXPECT_EQ(HSVToColor(Form->SpectrumPivot()->Color()), 0x563412);
        EXPECT_DOUBLE_EQ(Form->SpectrumBase->Position(), Form->SpectrumPivot()->Color().H);
        Form.reset();
    }
}

TEST_F(MainFormTest, GroupCommitsSelectTheClampedColour)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> Typed;
        const char* EnterIn;
        TColor Selected;
        std::vector<std::pair<const char*, const char*>> Shown;
    };
    const std::vector<Case> cases = {
        // A grey keeps no hue: the HSV fields and the spectrum's hue fall back to 0.
        {{{"Edit_HSV_H", "200"}, {"Edit_HSV_S", "0"}, {"Edit_HSV_V", "50"}},
         "Edit_HSV_V",
         0x808080,
         {{"Edit_HSV_H", "0"}, {"Edit_HSV_S", "0"}, {"Edit_HSV_V", "50"}, {"Edit_RGB_R", "128"}}},
        // A full turn is red; the hue shows as 0.
        {{{"Edit_HSV_H", "360"}, {"Edit_HSV_S", "100"}, {"Edit_HSV_V", "100"}},
         "Edit_HSV_S",
         0x0000FF,
         {{"Edit_HSV_H", "0"}, {"Edit_RGB_R", "255"}, {"Edit_RGB_G", "0"}}},
        // Out of range is clamped, not rejected.
        {{{"Edit_RGB_R", "300"}, {"Edit_RGB_G", "0"}, {"Edit_RGB_B", "0"}},
         "Edit_RGB_G",
         0x0000FF,
         {{"Edit_RGB_R", "255"}}},
        {{{"Edit_HLS_H", "400"}, {"Edit_HLS_L", "50"}, {"Edit_HLS_S", "100"}},
         "Edit_HLS_H",
         0x0000FF,
         {{"Edit_HLS_H", "0"}, {"Edit_HLS_L", "50"}}},
        {{{"Edit_CMYK_C", "0"}, {"Edit_CMYK_M", "0"}, {"Edit_CMYK_Y", "0"}, {"Edit_CMYK_K", "100"}},
         "Edit_CMYK_K",
         0x000000,
         {{"Edit_CMYK_K", "100"}, {"Edit_CSS", "0,0,0"}}},
        // Hexadecimal by the whole-number rule.
        {{{"Edit_RGB_R", "$FF"}, {"Edit_RGB_G", "x10"}, {"Edit_RGB_B", "0"}},
         "Edit_RGB_R",
         0x0010FF,
         {{"Edit_RGB_R", "255"}, {"Edit_RGB_G", "16"}}},
        {{{"Edit_CSS", "18,52,86"}}, "Edit_CSS", 0x563412, {{"Edit_WebHex", "#123456"}}},
        {{{"Edit_Hex", "563412"}}, "Edit_Hex", 0x563412, {{"Edit_CSS", "18,52,86"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.EnterIn);
        Create();
        for (const auto& [name, text] : c.Typed)
            Field(name)->setText(QString::fromLatin1(text));
        QTest::keyClick(Field(c.EnterIn), Qt::Key_Return);
        EXPECT_EQ(SelectedColor, c.Selected);
        EXPECT_EQ(SwatchA(), c.Selected);
        for (const auto& [name, text] : c.Shown)
            EXPECT_EQ(Field(name)->text(), QLatin1String(text)) << name;
        EXPECT_EQ(HSVToColor(Form->SpectrumPivot()->Color()), c.Selected);
        Form.reset();
    }
}

TEST_F(MainFormTest, GreyCommitMovesTheSpectrumHueToZero)
{
    Create();
    Form->SelectColor(TColorHSV{0.5, 1, 1}); // cyan: the spectrum holds hue 180
    Field("Edit_HSV_H")->setText("200");
    Field("Edit_HSV_S")->setText("0");
    Commit("Edit_HSV_V", "50");
    EXPECT_EQ(Form->SpectrumPivot()->Color().H, 0.0);
    EXPECT_EQ(Form->SpectrumPivot()->Color().S, 0.0);
}

TEST_F(MainFormTest, UnparsableInputRevertsEveryField)
{
    Create();
    CommitRGB(18, 52, 86);
    struct Case {
        const char* Field;
        const char* Text;
    };
    // Empty or rejected text in one field, while other fields hold uncommitted edits.
    const std::vector<Case> cases = {{"Edit_RGB_G", ""},  {"Edit_HLS_L", ""},    {"Edit_HSV_V", ""},
                                     {"Edit_CMYK_Y", ""}, {"Edit_Hex", "abc"},   {"Edit_WebHex", "#12345"},
                                     {"Edit_CSS", "1,2"}, {"Edit_Hex", "GGGGGG"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " '" + c.Text + "'");
        Field("Edit_RGB_R")->setText("99");
        Field("Edit_CSS")->setText("7,7,7");
        Commit(c.Field, QString::fromLatin1(c.Text));
        EXPECT_EQ(Texts(), k123456);
        EXPECT_EQ(SelectedColor, 0x563412);
    }
}

TEST_F(MainFormTest, EscapeRestoresAllSixteenFields)
{
    Create();
    CommitRGB(18, 52, 86);
    for (const char* name : kFieldNames) {
        SCOPED_TRACE(name);
        for (const char* other : kFieldNames)
            Field(other)->setText("1");
        QTest::keyClick(Field(name), Qt::Key_Escape);
        EXPECT_EQ(Texts(), k123456);
    }
}

TEST_F(MainFormTest, HtmlFieldAcceptsBothFormsInBothModes)
{
    for (bool hash : {true, false}) {
        for (const char* typed : {"#abcdef", "abcdef"}) {
            SCOPED_TRACE(std::string(typed) + (hash ? " with hash" : " without hash"));
            WebColorWithHash = hash;
            Create();
            Commit("Edit_WebHex", QString::fromLatin1(typed));
            EXPECT_EQ(Field("Edit_WebHex")->text(), hash ? QStringLiteral("#ABCDEF") : QStringLiteral("ABCDEF"));
            EXPECT_EQ(Field("Edit_RGB_R")->text(), QStringLiteral("171"));
            EXPECT_EQ(SelectedColor, 0xEFCDAB);
            Form.reset();
        }
    }
}

TEST_F(MainFormTest, UpAndDownStepWithoutClampingOrCommitting)
{
    Create();
    ColorToClipboard = true;
    KeySpy spy;
    Form->installEventFilter(&spy);

    QLineEdit* r = Field("Edit_RGB_R");
    QTest::keyClick(r, Qt::Key_Up);
    EXPECT_EQ(r->text(), QStringLiteral("256"));
    EXPECT_EQ(SelectedColor, 0xFFFFFF);
    EXPECT_EQ(Copies(), 0);
    QTest::keyClick(r, Qt::Key_Return);
    EXPECT_EQ(r->text(), QStringLiteral("255"));

    QLineEdit* k = Field("Edit_CMYK_K");
    QTest::keyClick(k, Qt::Key_Down);
    EXPECT_EQ(k->text(), QStringLiteral("-1"));
    QTest::keyClick(k, Qt::Key_Return);
    EXPECT_EQ(k->text(), QStringLiteral("0"));

    // A stepped value longer than the typing limit is kept whole, and typing does not make it
    // longer still.
    QLineEdit* h = Field("Edit_HSV_H");
    h->setText("999");
    QTest::keyClick(h, Qt::Key_Up);
    EXPECT_EQ(h->text(), QStringLiteral("1000"));
    QTest::keyClick(h, Qt::Key_End);
    QTest::keyClicks(h, "55");
    EXPECT_EQ(h->text(), QStringLiteral("1000"));
    QTest::keyClick(h, Qt::Key_Return);
    EXPECT_EQ(h->text(), QStringLiteral("0")); // clamped to 360, which is hue 0

    // A successful step swallows the key; none of the keys above reached the window.
    EXPECT_FALSE(spy.Keys.contains(Qt::Key_Up));
    EXPECT_FALSE(spy.Keys.contains(Qt::Key_Down));

    // A text that does not parse: nothing changes and the key goes on.
    QLineEdit* g = Field("Edit_RGB_G");
    g->setText("");
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_EQ(g->text(), QString());
    EXPECT_TRUE(spy.Keys.contains(Qt::Key_Up));
    Form->removeEventFilter(&spy);
}

TEST_F(MainFormTest, NumericFieldsAdmitOnlyDigitsUpToThree)
{
    Create();
    QLineEdit* r = Field("Edit_RGB_R");
    r->clear();
    QTest::keyClicks(r, "1a-2 b.34");
    EXPECT_EQ(r->text(), QStringLiteral("123"));
    QLineEdit* hex = Field("Edit_Hex");
    hex->clear();
    QTest::keyClicks(hex, "ab cdefgh");
    EXPECT_EQ(hex->text(), QStringLiteral("ab cde"));
}

namespace {

// How a paste reaches a field.
enum class PasteBy { CtrlV, ShiftInsert, ContextMenu };

void PasteInto(TMainEdit* Edit, PasteBy How)
{
    switch (How) {
    case PasteBy::CtrlV:
        QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case PasteBy::ShiftInsert:
        QTest::keyClick(Edit, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case PasteBy::ContextMenu: {
        // The edit's menu pops up; its "Paste" is chosen.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), Edit->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(Edit, &event);
        QMenu* menu = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
                menu = m;
        }
        ASSERT_NE(menu, nullptr);
        QAction* paste = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->text().startsWith(QLineEdit::tr("&Paste")))
                paste = a;
        }
        ASSERT_NE(paste, nullptr);
        paste->trigger();
        menu->close();
        break;
    }
    }
}

struct PasteCase {
    const char* Field;
    const char* Before; // the field's text; "|" marks the cursor, "[...]" the selection
    const char* Pasted; // the clipboard's text
    const char* After;
};

} // namespace

// Pasting takes the clipboard's first line and as much of it as the field's MaxLength leaves
// room for, in place of the selection, by every way of pasting.
TEST_F(MainFormTest, PasteTakesTheFirstLineCutToTheRoomLeft)
{
    const PasteCase cases[] = {
        {"Edit_Hex", "[FFFFFF]", "123456\n", "123456"},
        {"Edit_Hex", "[FFFFFF]", "123456\r\nsecond line", "123456"},
        {"Edit_Hex", "[FFFFFF]", "1234567890", "123456"},
        {"Edit_WebHex", "[#FFFFFF]", "#123456 ", "#123456"},
        {"Edit_WebHex", "[#FFFFFF]", "\nabc", ""},
        {"Edit_CSS", "[255,255,255]", "18,52,86\n", "18,52,86"},
        {"Edit_CSS", "255,255,255|", ",12345", "255,255,255,1"},
        {"Edit_RGB_R", "[255]", " 200\n", " 20"},
        {"Edit_RGB_R", "2[5]5", "1234", "215"},
        {"Edit_RGB_R", "255|", "7", "255"}, // no room: nothing changes
        {"Edit_RGB_G", "|255", "", "255"},
    };
    Create();
    for (PasteBy how : {PasteBy::CtrlV, PasteBy::ShiftInsert, PasteBy::ContextMenu}) {
        for (const PasteCase& c : cases) {
            SCOPED_TRACE(std::string(c.Field) + " '" + c.Before + "' + '" + c.Pasted + "' by " +
                         std::to_string(static_cast<int>(how)));
            auto* edit = Form->findChild<TMainEdit*>(QLatin1String(c.Field));
            ASSERT_NE(edit, nullptr);
            QString before = QString::fromUtf8(c.Before);
            const qsizetype open = before.indexOf(QLatin1Char('[')), cursor = before.indexOf(QLatin1Char('|'));
            before.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('|'));
            edit->setText(before);
            if (open >= 0)
                edit->setSelection(int(open), int(QString::fromUtf8(c.Before).indexOf(QLatin1Char(']')) - open - 1));
            else
                edit->setCursorPosition(int(cursor));
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.Pasted));
            PasteInto(edit, how);
            EXPECT_EQ(edit->text(), QString::fromUtf8(c.After));
        }
    }
}

// A pasted line commits by the usual rules; typing at the limit is still refused.
TEST_F(MainFormTest, PastedTextCommitsAsTyped)
{
    Create();
    Field("Edit_WebHex")->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("#123456 \n"));
    PasteInto(Form->Edit_WebHex, PasteBy::CtrlV);
    QTest::keyClick(Form->Edit_WebHex, Qt::Key_Return);
    EXPECT_EQ(SelectedColor, 0x563412);
    EXPECT_EQ(Texts(), k123456);

    // Not a number: the fields are restored, as for typed text.
    Field("Edit_RGB_B")->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("abc\n"));
    PasteInto(Form->Edit_RGB_B, PasteBy::CtrlV);
    EXPECT_EQ(Field("Edit_RGB_B")->text(), QStringLiteral("abc")); // pasting is not filtered
    QTest::keyClick(Form->Edit_RGB_B, Qt::Key_Return);
    EXPECT_EQ(Texts(), k123456);

    Field("Edit_Hex")->setCursorPosition(6);
    QTest::keyClicks(Form->Edit_Hex, "7");
    EXPECT_EQ(Field("Edit_Hex")->text(), QStringLiteral("563412"));
}

// Return and the keypad's Enter click a focused command button, as Space does; no button is a
// default button, so Enter in a field clicks none of them.
TEST_F(MainFormTest, EnterClicksTheFocusedButtonOnly)
{
    CreateShown();
    const std::vector<QPushButton*> buttons = {Form->BB_ColorScreen, Form->BB_ColorDialog, Form->BB_Settings,
                                               Form->BB_About};
    std::vector<int> clicks(buttons.size(), 0);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QObject::disconnect(buttons[i], &QPushButton::clicked, nullptr, nullptr); // count, don't act
        QObject::connect(buttons[i], &QPushButton::clicked, [&clicks, i] { ++clicks[i]; });
    }
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_Space, Qt::NoModifier}};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), buttons[i]);
        for (const auto& [key, modifiers] : keys)
            QTest::keyClick(buttons[i], key, modifiers);
        QTest::keyClick(buttons[i], Qt::Key_Return, Qt::ControlModifier); // not a plain Enter
        EXPECT_EQ(clicks[i], 3) << buttons[i]->objectName().toStdString();
        EXPECT_FALSE(buttons[i]->isDefault());
    }
    clicks.assign(buttons.size(), 0);
    Form->Edit_RGB_R->setFocus(Qt::TabFocusReason);
    Form->Edit_RGB_R->setText("18");
    QTest::keyClick(Form->Edit_RGB_R, Qt::Key_Return);
    QTest::keyClick(Form->Edit_RGB_R, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(SelectedColor, 0xFFFF12);
    EXPECT_EQ(clicks, std::vector<int>(buttons.size(), 0));
}

// The real handler: Return on the focused "Settings" opens the settings dialog.
TEST_F(MainFormTest, ReturnOnSettingsOpensTheDialog)
{
    CreateShown();
    FormSettings = new TFormSettings(Form.get());
    bool shown = false;
    QTimer::singleShot(0, FormSettings, [&shown] {
        shown = FormSettings->isVisible();
        FormSettings->reject();
    });
    Form->BB_Settings->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Form->BB_Settings, Qt::Key_Return);
    QCoreApplication::processEvents(); // the timer's turn, had the dialog not run
    EXPECT_TRUE(shown);
    FormSettings = nullptr; // deleted with the window
}

TEST_F(MainFormTest, LeavingAFieldCommitsItButLosingActivationDoesNot)
{
    CreateShown();
    ColorToClipboard = true;
    Form->Edit_RGB_R->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), Form->Edit_RGB_R);

    // Tabbing out of a field nobody edited changes nothing: no pass, no copy.
    QTest::keyClick(Form->Edit_RGB_R, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Form->Edit_RGB_G);
    EXPECT_EQ(Copies(), 0);

    // A change committed by moving on: a full pass and its two copies.
    Form->Edit_RGB_G->setText("0");
    QTest::keyClick(Form->Edit_RGB_G, Qt::Key_Tab);
    EXPECT_EQ(SelectedColor, 0xFF00FF);
    EXPECT_EQ(Copies(), 2);

    // Another window taking the activation is not a move inside this window.
    Form->Edit_RGB_B->setText("7");
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(SelectedColor, 0xFF00FF);
    EXPECT_EQ(Form->Edit_RGB_B->text(), QStringLiteral("7"));
    EXPECT_EQ(Copies(), 2);
}

// ---------------------------------------------------------------------------------------------
// Swatches and the colour dialog

TEST_F(MainFormTest, SwatchesSwitchTheActiveOne)
{
    Create();
    CommitRGB(18, 52, 86);
    // Swatch B is white at start: any button selects it and makes it active.
    QTest::mousePress(Form->Panel_ColorB, Qt::RightButton);
    EXPECT_FALSE(Form->UsingColorA);
    EXPECT_EQ(SelectedColor, 0xFFFFFF);
    EXPECT_EQ(Texts(), kWhite);
    EXPECT_EQ(HSVToColor(Form->SpectrumPivot()->Color()), 0xFFFFFF);
    EXPECT_EQ(SwatchA(), 0x563412);

    // The next selection paints B and leaves A alone.
    Commit("Edit_Hex", "FF0000"); // blue first: pure blue
    EXPECT_EQ(SwatchB(), 0xFF0000);
    EXPECT_EQ(SwatchA(), 0x563412);

    // A brings back its colour.
    QTest::mousePress(Form->Panel_ColorA, Qt::LeftButton);
    EXPECT_TRUE(Form->UsingColorA);
    EXPECT_EQ(Texts(), k123456);
    EXPECT_EQ(SwatchB(), 0xFF0000);
}

TEST_F(MainFormTest, HighBitsOfATColorAreIgnored)
{
    Create();
    Form->SelectColor(static_cast<TColor>(0x7F563412));
    EXPECT_EQ(Texts(), k123456);
    EXPECT_EQ(SelectedColor, 0x563412);
    Form->SelectColor(static_cast<TColor>(-1));
    EXPECT_EQ(Texts(), kWhite);
}

TEST_F(MainFormTest, ColorDialogStartsFromSwatchAAndPaintsTheActiveSwatch)
{
    Create();
    ColorToClipboard = true;
    CommitRGB(18, 52, 86);
    QTest::mousePress(Form->Panel_ColorB, Qt::LeftButton); // B active, white
    const int before = Copies();

    QColor shown;
    QColorDialog* dialog = Form->ColorDialog();
    auto answer = [&shown, dialog](bool accept) {
        QTimer::singleShot(0, [&shown, dialog, accept] {
            shown = dialog->currentColor();
            dialog->setCurrentColor(QColor(1, 2, 3));
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
    };

    // Cancelled: nothing changes and nothing is copied.
    answer(false);
    Form->BB_ColorDialog->click();
    EXPECT_EQ(shown, QColor(18, 52, 86));
    EXPECT_EQ(Texts(), kWhite);
    EXPECT_EQ(Copies(), before);

    // Confirmed: the chosen colour goes to the active swatch, B.
    answer(true);
    Form->BB_ColorDialog->click();
    EXPECT_EQ(shown, QColor(18, 52, 86));
    EXPECT_EQ(SwatchB(), 0x030201);
    EXPECT_EQ(SwatchA(), 0x563412);
    EXPECT_EQ(Field("Edit_CSS")->text(), QStringLiteral("1,2,3"));
    EXPECT_EQ(Copies(), before + 2);
}

TEST_F(MainFormTest, CancelledScreenPickChangesNothing)
{
    Create();
    ColorToClipboard = true;
    CommitRGB(18, 52, 86);
    const int before = Copies();
    Form->SelectColorCanceled();
    EXPECT_EQ(Texts(), k123456);
    EXPECT_EQ(SelectedColor, 0x563412);
    EXPECT_EQ(Copies(), before);
}

// ---------------------------------------------------------------------------------------------
// Base selectors

TEST_F(MainFormTest, BaseChangeKeepsTheTextsAndCopiesOnceMore)
{
    Create();
    ColorToClipboard = true;
    Form->SelectColor(TColorHSV{0.5, 0, 0.5}); // a grey whose hue only the spectrum holds
    Form->SpectrumPivot()->UpdateColor(TColorHSV{0.5, 0, 0.5}, nullptr);
    const QStringList texts = Texts();
    int copies = Copies();

    for (QRadioButton* rb : {Form->RB_Base_S, Form->RB_Base_V, Form->RB_Base_H}) {
        SCOPED_TRACE(rb->objectName().toStdString());
        QTest::mouseClick(rb, Qt::LeftButton);
        ASSERT_TRUE(rb->isChecked());
        EXPECT_EQ(Texts(), texts);
        EXPECT_EQ(Copies(), copies + 1);
        EXPECT_EQ(Form->SpectrumPivot()->Color().H, 0.5); // not reset to the grey's hue 0
        copies = Copies();
    }
    EXPECT_EQ(Form->SpectrumPivot()->Base(), ctbH);

    // Clicking the base that is already chosen does nothing.
    QTest::mouseClick(Form->RB_Base_H, Qt::LeftButton);
    EXPECT_EQ(Copies(), copies);
}

TEST_F(MainFormTest, BaseButtonsStayExclusiveOnceTheSettingsDialogHasShown)
{
    // The settings dialog belongs to the window; once shown it has a checked format button,
    // which must not count as a checked button of the base group.
    Create();
    FormSettings = new TFormSettings(Form.get());
    QTimer::singleShot(0, [] { FormSettings->reject(); });
    Form->BB_Settings->click();
    const QRadioButton* bases[] = {Form->RB_Base_H, Form->RB_Base_S, Form->RB_Base_V};
    auto checked = [&bases] {
        std::string s;
        for (const QRadioButton* rb : bases)
            s += rb->isChecked() ? '1' : '0';
        return s;
    };
    auto click = [](QRadioButton* rb) { QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(7, rb->height() / 2)); };

    click(Form->RB_Base_H); // the checked one
    EXPECT_EQ(checked(), "100");
    click(Form->RB_Base_V);
    EXPECT_EQ(checked(), "001");
    EXPECT_EQ(Form->SpectrumPivot()->Base(), ctbV);
    click(Form->RB_Base_V);
    EXPECT_EQ(checked(), "001");
    FormSettings = nullptr; // deleted with the window
}

// ---------------------------------------------------------------------------------------------
// Clipboard

TEST_F(MainFormTest, ClipboardTextOfEveryFormat)
{
    const std::vector<std::pair<int, const char*>> formats = {
        {1, "123456"},           {2, "#123456"},  {3, "$563412"},   {4, "0x563412"},  {5, "rgb(18,52,86)"},
        {6, "rgba(18,52,86,1)"}, {7, "18,52,86"}, {8, "210,79,34"}, {9, "210,20,65"}, {11, "79,40,0,66"},
        {0, "#123456"},          {10, "#123456"}, {200, "#123456"}};
    for (bool hash : {true, false}) {
        for (const auto& [code, text] : formats) {
            SCOPED_TRACE("format " + std::to_string(code) + (hash ? " with hash" : " without hash"));
            ResetSettings();
            WebColorWithHash = hash;
            ColorToClipboardFormat = static_cast<TColorFormat>(code);
            Create();
            Form->CB_ColorToClipboard->setChecked(true);
            QGuiApplication::clipboard()->clear();
            CommitRGB(18, 52, 86);
            EXPECT_EQ(ClipboardNow(), QLatin1String(text));
            Form.reset();
        }
    }
}

TEST_F(MainFormTest, ClipboardWritesPerKindOfChange)
{
    Create();
    QStringList written;
    QObject::connect(Form.get(), &TFormMain::ColorCopied, [&written](const QString& t) { written << t; });

    // The option off: no selection of any kind copies.
    CommitRGB(18, 52, 86);
    QTest::mousePress(Form->Panel_ColorB, Qt::LeftButton);
    QTest::mouseClick(Form->RB_Base_V, Qt::LeftButton);
    QTest::mousePress(Form->SpectrumBase, Qt::LeftButton, {}, QPoint(5, 50));
    QTest::mouseRelease(Form->SpectrumBase, Qt::LeftButton, {}, QPoint(5, 50));
    EXPECT_EQ(Copies(), 0);
    QTest::mouseClick(Form->RB_Base_H, Qt::LeftButton);

    // Ticking the option copies nothing by itself.
    QTest::mouseClick(Form->CB_ColorToClipboard, Qt::LeftButton);
    ASSERT_TRUE(ColorToClipboard);
    EXPECT_EQ(Copies(), 0);

    // A change from outside the spectrum: the outer pass and the nested one, the same text.
    CommitRGB(18, 52, 86);
    EXPECT_EQ(written, QStringList({"#123456", "#123456"}));

    // One drag step on the base bar: one pass, one copy.
    written.clear();
    QWidget* bar = Form->SpectrumBase;
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(5, 40));
    EXPECT_EQ(written.size(), 1);
    DragTo(bar, QPoint(5, 60));
    EXPECT_EQ(written.size(), 2);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(5, 60));
    EXPECT_EQ(written.last(), Field("Edit_WebHex")->text());

    // A base change: one copy.
    written.clear();
    QTest::mouseClick(Form->RB_Base_S, Qt::LeftButton);
    EXPECT_EQ(written.size(), 1);

    // Unticked again: nothing more.
    QTest::mouseClick(Form->CB_ColorToClipboard, Qt::LeftButton);
    written.clear();
    CommitRGB(1, 2, 3);
    EXPECT_TRUE(written.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Settings dialog and closing

TEST_F(MainFormTest, ClosingTheSettingsDialogAlignsTheHtmlHash)
{
    Create();
    FormSettings = new TFormSettings(Form.get());
    CommitRGB(18, 52, 86);
    ColorToClipboard = true;
    const int copies = Copies();
    auto closeWithHash = [](bool hash) {
        QTimer::singleShot(0, [hash] {
            WebColorWithHash = hash;
            FormSettings->reject();
        });
    };

    closeWithHash(false);
    Form->BB_Settings->click();
    QStringList expected = k123456;
    expected[13] = QStringLiteral("123456");
    EXPECT_EQ(Texts(), expected);
    EXPECT_EQ(Copies(), copies);

    // An uncommitted text is adjusted as it stands.
    Field("Edit_WebHex")->setText("12");
    closeWithHash(true);
    Form->BB_Settings->click();
    EXPECT_EQ(Field("Edit_WebHex")->text(), QStringLiteral("#12"));
    EXPECT_EQ(SelectedColor, 0x563412);
    EXPECT_EQ(Copies(), copies);
    FormSettings = nullptr; // deleted with the window
}

TEST_F(MainFormTest, ClosingSavesTheSettings)
{
    CreateShown();
    CommitRGB(255, 0, 0);
    Field("Edit_RGB_G")->setText("9"); // not committed: not saved
    EXPECT_TRUE(Form->close());
    EXPECT_TRUE(Warnings.isEmpty());
    QFile ini(Dir.filePath(QStringLiteral("tintora.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("SelectedColor=255\r\n"));
}

TEST_F(MainFormTest, AFailedSaveWarnsOnceAndClosesAllTheSame)
{
    const QString path = Dir.filePath(QStringLiteral("missing/folder/tintora.ini"));
    SetSettingsFileNameForTests(path);
    CreateShown();
    EXPECT_TRUE(Form->close());
    EXPECT_FALSE(Form->isVisible());
    ASSERT_EQ(Warnings.size(), 1);
    EXPECT_TRUE(Warnings[0].contains(path)) << Warnings[0].toStdString();
}
