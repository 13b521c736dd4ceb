// The main window beyond its described form: fields that the focus only passes through, the
// swatches' menu ("Copy as", "Recent Colors"), the recent colours and their file, and Ctrl+P.
#include <sys/stat.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include "MainFormFixture.h"
#include "settings/RecentColors.h"
#include "screen/ScreenForm.h"

namespace {

TColor Html(const char* Text)
{
    TColor c = 0;
    EXPECT_TRUE(TryHTMLToColor(Text, c)) << Text;
    return c;
}

class MainFormMenuTest : public MainFormTest {
protected:
    QString RecentFile() const { return Dir.filePath(QStringLiteral("tintora-recent.txt")); }

    static QByteArray ReadAll(const QString& Name)
    {
        QFile f(Name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }

    // Chooses Color in the colour dialog and confirms it.
    void ChooseInDialog(TColor Color)
    {
        QColorDialog* dialog = Form->ColorDialog();
        const TColorRGBInt c = ColorToRGBInt(Color);
        QTimer::singleShot(0, dialog, [dialog, c] {
            dialog->setCurrentColor(QColor(c.R, c.G, c.B));
            dialog->accept();
        });
        Form->BB_ColorDialog->click();
    }

    // The swatch's menu, opened by a right press as a user does: through the window system's
    // way in, where the press is followed by the request for a menu.
    QMenu* OpenMenu(TMainPanel* Swatch)
    {
        static int timestamp = 0;
        QWindow* window = Form->windowHandle();
        const QPointF at = window->mapFromGlobal(QPointF(Swatch->mapToGlobal(QPoint(10, 10))));
        timestamp += 1000;
        qt_handleMouseEvent(window, at, window->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                            QEvent::MouseButtonPress, Qt::NoModifier, timestamp);
        QCoreApplication::processEvents();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(menu, nullptr) << "no menu after a right press on " << Swatch->objectName().toStdString();
        return menu;
    }

    static QMenu* Submenu(QMenu* Menu, const char* Name) { return Menu->findChild<QMenu*>(QLatin1String(Name)); }
};

// ---------------------------------------------------------------------------------------------
// Leaving a field nobody edited

TEST_F(MainFormMenuTest, FocusPassingThroughUneditedFieldsKeepsAnExactColour)
{
    CreateShown();
    ColorToClipboard = true;
    // Colours whose HLS, HSV or CMYK whole numbers do not lead back to them.
    const char* colors[] = {"#773D6F", "#123456", "#010203", "#FEFEFE", "#7F7F80", "#FF8001",
                            "#00FF01", "#3C2A1F", "#A1B2C3", "#0A0B0C", "#FFFFFF", "#000000"};
    QList<TMainEdit*> fields;
    for (const char* name : kFieldNames)
        fields << static_cast<TMainEdit*>(Field(name));
    for (const char* html : colors) {
        SCOPED_TRACE(html);
        Form->SelectColor(Html(html));
        const QStringList texts = Texts();
        const int copies = Copies();
        // A click into every field in turn, then Tab forward through the whole chain and back.
        for (TMainEdit* f : fields)
            QTest::mouseClick(f, Qt::LeftButton);
        fields.first()->setFocus(Qt::MouseFocusReason);
        for (int i = 0; i < 30; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        for (int i = 0; i < 30; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        // A digit taken back and typed again, a step up and down: the texts are the hub's again.
        const QString last = Form->Edit_HLS_S->text().right(1);
        QTest::mouseClick(Form->Edit_HLS_S, Qt::LeftButton);
        QTest::keyClick(Form->Edit_HLS_S, Qt::Key_End);
        QTest::keyClick(Form->Edit_HLS_S, Qt::Key_Backspace);
        QTest::keyClicks(Form->Edit_HLS_S, last);
        QTest::keyClick(Form->Edit_HLS_S, Qt::Key_Up);
        QTest::keyClick(Form->Edit_HLS_S, Qt::Key_Down);
        QTest::mouseClick(Form->Edit_CSS, Qt::LeftButton);
        QTest::mouseClick(Form->BB_Settings->parentWidget(), Qt::LeftButton);
        EXPECT_EQ(SelectedColor, Html(html) & 0xFFFFFF);
        EXPECT_EQ(SwatchA(), Html(html));
        EXPECT_EQ(Texts(), texts);
        EXPECT_EQ(Copies(), copies);
    }

    // Enter always commits, also in a field nobody edited: HLS 308, 35, 32 of #773D6F is
    // 117.81, 60.69, 110.19, so 118, 61, 110 (#763D6E).
    Form->SelectColor(Html("#773D6F"));
    const int copies = Copies();
    QTest::mouseClick(Form->Edit_HLS_S, Qt::LeftButton);
    QTest::keyClick(Form->Edit_HLS_S, Qt::Key_Return);
    EXPECT_EQ(SelectedColor, Html("#763D6E"));
    EXPECT_EQ(Copies(), copies + 2);

    // A changed text commits when the focus leaves it.
    Form->Edit_RGB_G->setFocus(Qt::MouseFocusReason);
    Form->Edit_RGB_G->setText(QStringLiteral("0"));
    QTest::keyClick(Form->Edit_RGB_G, Qt::Key_Tab);
    EXPECT_EQ(SelectedColor, Html("#76006E"));
}

// ---------------------------------------------------------------------------------------------
// The swatch menu: Copy as

TEST_F(MainFormMenuTest, CopyAsOffersEveryNotationAndCopiesOnlyTheChosenText)
{
    CreateShown();
    ColorToClipboardFormat = cfHSVComma;
    CommitRGB(255, 128, 0);
    QTest::mousePress(Form->Panel_ColorB, Qt::LeftButton); // B active, white
    CommitRGB(18, 52, 86);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    ColorToClipboard = true;

    // A right press on swatch A makes it active and selects its colour, as any press does, and
    // opens the menu for that colour.
    QMenu* menu = OpenMenu(Form->Panel_ColorA);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(Form->UsingColorA);
    EXPECT_EQ(ClipboardNow(), QStringLiteral("30,100,100"));
    QMenu* copyAs = Submenu(menu, "MI_CopyAs");
    ASSERT_NE(copyAs, nullptr);
    EXPECT_EQ(copyAs->title(), QStringLiteral("Copy as"));
    const QStringList want = {"FF8000",
                              "#FF8000",
                              "$0080FF",
                              "0x0080FF",
                              "rgb(255,128,0)",
                              "rgba(255,128,0,1)",
                              "255,128,0",
                              "30,100,100",
                              "30,50,100",
                              "0,50,100,0",
                              "#ff8000",
                              "hsl(30 100% 50%)",
                              "oklch(73.19% 0.1858 52.98)",
                              "oklab(73.19% 0.1119 0.1484)",
                              "lab(67.82 45.49 74.84)",
                              "lch(67.82 87.58 58.71)",
                              "hwb(30.12 0.00% 0.00%)",
                              "color(display-p3 0.9361 0.5290 0.1987)",
                              "\u2248 pumpkin orange"};
    const QList<QAction*> items = copyAs->actions();
    ASSERT_EQ(items.size(), want.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->data().toString(), want[i]);
        EXPECT_TRUE(items[i]->text().startsWith(want[i] + QLatin1Char('\t'))) << items[i]->text().toStdString();
    }

    // Choosing copies the text and changes nothing else.
    const QStringList texts = Texts();
    const int copies = Copies();
    const TColor selected = SelectedColor;
    items.last()->trigger();
    menu->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(ClipboardNow(), want.last());
    EXPECT_EQ(Texts(), texts);
    EXPECT_EQ(Copies(), copies);
    EXPECT_EQ(SelectedColor, selected);
    EXPECT_EQ(SwatchA(), Html("#FF8000"));
    EXPECT_EQ(SwatchB(), Html("#123456"));
    EXPECT_EQ(ColorToClipboardFormat, cfHSVComma);
    EXPECT_TRUE(Form->UsingColorA);
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("tintora.ini"))));

    // Swatch B's menu holds B's colour.
    menu = OpenMenu(Form->Panel_ColorB);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(Form->UsingColorA);
    const QList<QAction*> itemsB = Submenu(menu, "MI_CopyAs")->actions();
    ASSERT_EQ(itemsB.size(), want.size());
    EXPECT_EQ(itemsB[1]->data().toString(), QStringLiteral("#123456"));
    EXPECT_EQ(itemsB[12]->data().toString(), QStringLiteral("oklch(31.92% 0.0725 251.17)"));
    itemsB[11]->trigger();
    menu->close();
    EXPECT_EQ(ClipboardNow(), QStringLiteral("hsl(210 65% 20%)"));
}

// ---------------------------------------------------------------------------------------------
// Recent colours

TEST(RecentColorsList, NewestFirstWithoutRepeatsTwelveKept)
{
    std::vector<TColor> list;
    for (TColor c = 1; c <= 14; ++c)
        EXPECT_TRUE(AddRecentColor(list, c));
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list.front(), 14);
    EXPECT_EQ(list.back(), 3);
    EXPECT_FALSE(AddRecentColor(list, 14)) << "already on top";
    EXPECT_TRUE(AddRecentColor(list, 0x7000005)); // a repeat, bits above the colour ignored
    EXPECT_EQ(list, (std::vector<TColor>{5, 14, 13, 12, 11, 10, 9, 8, 7, 6, 4, 3}));
    EXPECT_EQ(DecodeRecentColors(EncodeRecentColors(list)), list);
    EXPECT_EQ(EncodeRecentColors({0x0080FF, 0x563412}), "#FF8000\n#123456\n");
}

TEST(RecentColorsList, AHandEditedFileGivesWhatCanBeRead)
{
    std::string many;
    for (int i = 0; i < 20; ++i)
        many += ColorToHTML(RGBIntToColor({i, i, i}), true) + "\n";
    const std::string binary("\xff\xfe#00FF00\n#FF\0\x30"
                             "000\n\x80\x81\x82",
                             22);
    const struct {
        std::string Text;
        std::vector<TColor> Colors;
    } cases[] = {
        {"", {}},
        {"\n\n   \n", {}},
        {"#FF8000\r\n#ff8000\n  #123456\t \nnot a colour\n#12345\n#1234567\n123456\n#12345G\n", {0x0080FF, 0x563412}},
        {binary + "\n#00ff00", {0x00FF00}},
        {many,
         {0, 0x010101, 0x020202, 0x030303, 0x040404, 0x050505, 0x060606, 0x070707, 0x080808, 0x090909, 0x0A0A0A,
          0x0B0B0B}},
        {std::string(100000, 'x') + "\n#000001", {0x010000}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeRecentColors(c.Text), c.Colors) << c.Text.substr(0, 80);
}

TEST_F(MainFormMenuTest, RecentColorsFromTheDialogAreListedChosenAndKept)
{
    Create();
    ColorToClipboard = true;
    std::vector<TColor> chosen;
    for (int i = 1; i <= 13; ++i)
        chosen.push_back(RGBIntToColor({i * 16, 255 - i, i}));
    chosen.push_back(chosen[4]); // a repeat moves to the top
    for (TColor c : chosen)
        ChooseInDialog(c);
    std::vector<TColor> want = {chosen[4]};
    for (int i = 12; i >= 1; --i)
        if (i != 4)
            want.push_back(chosen[static_cast<std::size_t>(i)]);
    ASSERT_EQ(want.size(), 12u);
    EXPECT_EQ(Form->RecentColors(), want);
    EXPECT_EQ(ReadAll(RecentFile()).toStdString(), EncodeRecentColors(want));

    // The menu lists them with their colour as icon and "#RRGGBB".
    QMenu* menu = Form->ShowSwatchMenu(Form->Panel_ColorA, Form->Panel_ColorA->mapToGlobal(QPoint(5, 5)));
    QMenu* recent = Submenu(menu, "MI_RecentColors");
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->title(), QStringLiteral("Recent Colors"));
    const QList<QAction*> items = recent->actions();
    ASSERT_EQ(items.size(), 12);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TColor c = want[static_cast<std::size_t>(i)];
        EXPECT_EQ(items[i]->text(), QString::fromStdString(ColorToHTML(c, true)));
        const TColorRGBInt rgb = ColorToRGBInt(c);
        EXPECT_EQ(items[i]->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(rgb.R, rgb.G, rgb.B));
    }

    // Choosing one selects it as a screen pick does, into the active swatch, copied, and moves
    // it to the top.
    QTest::mousePress(Form->Panel_ColorB, Qt::LeftButton);
    const int copies = Copies();
    items[5]->trigger();
    menu->close();
    EXPECT_EQ(SelectedColor, want[5]);
    EXPECT_EQ(SwatchB(), want[5]);
    EXPECT_EQ(ClipboardNow(), QString::fromStdString(ColorToHTML(want[5], true)));
    EXPECT_EQ(Copies(), copies + 2);
    std::vector<TColor> moved = want;
    moved.erase(moved.begin() + 5);
    moved.insert(moved.begin(), want[5]);
    EXPECT_EQ(Form->RecentColors(), moved);

    // A new run reads them back; the settings file was never written by them.
    Form.reset();
    FormMain = nullptr;
    Create();
    EXPECT_EQ(Form->RecentColors(), moved);
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("tintora.ini"))));
}

TEST_F(MainFormMenuTest, AHostileRecentFileNeverStopsTheWindow)
{
    // Junk, a folder and a pipe where the file should be: the window starts, its menu opens,
    // and new colours are still listed (in memory where the file cannot be written).
    const auto junk = [this] {
        QFile f(RecentFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(30000, '\xff') + QByteArray(3, '\0') + "\n#00ff00\n");
    };
    const auto folder = [this] { ASSERT_TRUE(QDir().mkpath(RecentFile() + "/inside")); };
    const auto pipe = [this] { ASSERT_EQ(::mkfifo(QFile::encodeName(RecentFile()).constData(), 0600), 0); };
    const struct {
        const char* Name;
        std::function<void()> Make;
        std::vector<TColor> Before;
    } cases[] = {{"junk", junk, {0x00FF00}}, {"folder", folder, {}}, {"pipe", pipe, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Make();
        Create();
        EXPECT_EQ(Form->RecentColors(), c.Before);
        QMenu* menu = Form->ShowSwatchMenu(Form->Panel_ColorA, QPoint(5, 5));
        EXPECT_EQ(Submenu(menu, "MI_RecentColors")->actions().size(), qsizetype(c.Before.size()));
        menu->close();
        ChooseInDialog(0x010203);
        EXPECT_EQ(Form->RecentColors().front(), 0x010203);
        EXPECT_EQ(SelectedColor, 0x010203);
        Form.reset();
        FormMain = nullptr;
        QFile::remove(RecentFile());
        QDir(RecentFile()).removeRecursively();
    }
    EXPECT_TRUE(Warnings.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Ctrl+P

TEST_F(MainFormMenuTest, CtrlPCommitsTheFieldBeingEditedThenPicks)
{
    TFormScreen picker;
    picker.SetSnapshotProvider([](QImage& Image) {
        Image = QImage(GetDesktopDeviceRect().size(), QImage::Format_RGB32);
        Image.fill(QColor(9, 8, 7));
    });
    FormScreen = &picker;
    CreateShown();
    ColorToClipboard = true;
    EXPECT_TRUE(Form->BB_ColorScreen->toolTip().contains(QStringLiteral("Ctrl+P")));

    // Starts a pick with Ctrl+P typed into Target; notes the colour when the picker shows and
    // then takes the pixel under the crosshair.
    const auto pickWithKey = [&](QWidget* Target) {
        Form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        bool shown = false;
        TColor atStart = 0;
        std::function<void()> step = [&] {
            if (!picker.isVisible()) {
                QTimer::singleShot(5, step);
                return;
            }
            shown = true;
            atStart = SelectedColor;
            QTest::keyClick(&picker, Qt::Key_Return);
        };
        QTimer::singleShot(0, step);
        QTimer::singleShot(5000, &picker, [&picker] { picker.close(); });
        QTest::keyClick(Target, Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(shown) << "Ctrl+P started no pick";
        return atStart;
    };

    CommitRGB(255, 255, 255);
    Form->Edit_RGB_G->setFocus(Qt::MouseFocusReason);
    Form->Edit_RGB_G->setText(QStringLiteral("7")); // typed, not committed
    const int copies = Copies();
    EXPECT_EQ(pickWithKey(Form->Edit_RGB_G), Html("#FF07FF")) << "the edit was committed before the pick";
    EXPECT_EQ(Copies(), copies + 4); // the commit's pass and the pick's
    EXPECT_EQ(SelectedColor, Html("#090807"));
    EXPECT_EQ(Form->RecentColors().front(), Html("#090807"));

    // From a field nobody edited (and from elsewhere in the window) the pick starts alike, and
    // the colour is not touched first.
    Form->SelectColor(Html("#773D6F"));
    Form->Edit_HLS_S->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(pickWithKey(Form->Edit_HLS_S), Html("#773D6F"));
    EXPECT_EQ(pickWithKey(Form->CB_HideOnPick), Html("#090807"));
    FormScreen = nullptr;
}

} // namespace
