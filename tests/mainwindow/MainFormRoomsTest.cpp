// The main window's rooms outside its layout: the palettes window and the contrast window opened
// from the swatch menu and their shortcuts, their colours going through the selection hub, the
// contrast window remembered open or closed, and the user's templates in "Copy as".
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>

#include "MainFormFixture.h"
#include "color/ColorNames.h"
#include "contrast/ContrastPanel.h"
#include "notations/TemplateStore.h"
#include "palette/PaletteWindow.h"

namespace {

TColor Html(const char* Text)
{
    TColor c = 0;
    EXPECT_TRUE(TryHTMLToColor(Text, c)) << Text;
    return c;
}

// The bytes a plain run leaves in the INI: the five described settings at their defaults, as the
// settings codec's own test states them.
constexpr char kPlainIni[] = "\xEF\xBB\xBF[General]\r\n"
                             "HideOnPick=0\r\n"
                             "WebColorWithHash=1\r\n"
                             "ColorToClipboard=0\r\n"
                             "SelectedColor=16777215\r\n"
                             "ColorToClipboardFormat=2\r\n"
                             "\r\n";

class MainFormRoomsTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        ContrastPanelOpen = false;
        // The palettes live in the test's own data folder.
        FOldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", Dir.filePath(QStringLiteral("data")).toUtf8());
    }

    void TearDown() override
    {
        MainFormTest::TearDown();
        ContrastPanelOpen = false;
        if (FOldDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", FOldDataHome);
    }

    // The swatch's menu as the window makes it (the same call a right press ends in).
    QMenu* Menu(TMainPanel* Swatch)
    {
        QMenu* menu = Form->ShowSwatchMenu(Swatch, Swatch->mapToGlobal(QPoint(10, 10)));
        EXPECT_NE(menu, nullptr);
        return menu;
    }

    static QAction* Item(QMenu* Menu, const char* Name)
    {
        auto* a = Menu->findChild<QAction*>(QLatin1String(Name));
        EXPECT_NE(a, nullptr) << Name;
        return a;
    }

    QByteArray Ini() const
    {
        QFile f(Dir.filePath(QStringLiteral("tintora.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QByteArray FOldDataHome;
};

TEST_F(MainFormRoomsTest, MenuEntriesAndShortcutsOpenTheRoomsOnFirstUseOnly)
{
    CreateShown();
    // Nothing is made at start.
    EXPECT_EQ(Form->PaletteWindow(), nullptr);
    EXPECT_EQ(Form->ContrastWindow(), nullptr);

    QMenu* menu = Menu(Form->Panel_ColorA);
    EXPECT_EQ(Item(menu, "MI_Palettes")->text(), QStringLiteral("Palettes\u2026"));
    EXPECT_EQ(Item(menu, "MI_Contrast")->text(), QStringLiteral("Contrast\u2026"));
    EXPECT_EQ(Item(menu, "MI_AddToPalette")->text(), QStringLiteral("Add to palette"));
    EXPECT_EQ(Item(menu, "MI_MoreSettings")->text(), QStringLiteral("More Settings\u2026"));
    // The described entries keep their places at the top.
    EXPECT_EQ(menu->actions().at(0)->menu()->objectName(), QStringLiteral("MI_CopyAs"));
    EXPECT_EQ(menu->actions().at(1)->menu()->objectName(), QStringLiteral("MI_RecentColors"));
    Item(menu, "MI_Palettes")->trigger();
    menu->close();
    ASSERT_NE(Form->PaletteWindow(), nullptr);
    EXPECT_TRUE(Form->PaletteWindow()->isVisible());
    EXPECT_TRUE(Form->PaletteWindow()->isWindow());

    menu = Menu(Form->Panel_ColorB);
    Item(menu, "MI_Contrast")->trigger();
    menu->close();
    ASSERT_NE(Form->ContrastWindow(), nullptr);
    EXPECT_TRUE(Form->ContrastWindow()->isVisible());

    // Closed, each comes back by its shortcut, the same window again.
    TPaletteWindow* palettes = Form->PaletteWindow();
    QWidget* contrast = Form->ContrastWindow();
    palettes->close();
    contrast->close();
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    QTest::keyClick(Form->Edit_RGB_R, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(palettes->isVisible());
    EXPECT_EQ(Form->PaletteWindow(), palettes);
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    QTest::keyClick(Form->Edit_RGB_R, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(contrast->isVisible());
    EXPECT_EQ(Form->ContrastWindow(), contrast);
}

TEST_F(MainFormRoomsTest, PaletteColourIsSelectedThroughTheHubAndAddToPaletteWritesTheFile)
{
    CreateShown();
    CommitRGB(255, 128, 0);
    const QStringList before = Texts();
    TPaletteWindow* palettes = Form->ShowPaletteWindow();
    emit palettes->ColorChosen(Html("#123456"));
    // Every one of the sixteen fields changes from the orange's to the blue's.
    const QStringList after = Texts();
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_NE(after[i], before[i]) << kFieldNames[size_t(i)];
    EXPECT_EQ(Field("Edit_WebHex")->text(), QStringLiteral("#123456"));
    EXPECT_EQ(Field("Edit_CMYK_C")->text(), QStringLiteral("79")); // 1 - 18/86 = 0.791
    EXPECT_EQ(SelectedColor, Html("#123456"));
    EXPECT_EQ(SwatchA(), Html("#123456"));

    // "Add to palette" on swatch B (white) puts white, not the selected colour, in a new palette,
    // and the file is there at once.
    QMenu* menu = Menu(Form->Panel_ColorB);
    Item(menu, "MI_AddToPalette")->trigger();
    menu->close();
    const QString folder = Dir.filePath(QStringLiteral("data/tintora/palettes"));
    QStringList files;
    for (QDirIterator it(folder, {QStringLiteral("*.gpl")}, QDir::Files); it.hasNext();)
        files << it.next();
    ASSERT_EQ(files.size(), 1) << folder.toStdString();
    QFile file(files.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("GIMP Palette"))) << text.toStdString();
    const QRegularExpression entry(QStringLiteral("^\\s*(\\d+)\\s+(\\d+)\\s+(\\d+)"),
                                   QRegularExpression::MultilineOption);
    QStringList entries;
    for (auto it = entry.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        entries << m.captured(1) + QLatin1Char(' ') + m.captured(2) + QLatin1Char(' ') + m.captured(3);
    }
    EXPECT_EQ(entries, QStringList{QStringLiteral("255 255 255")}) << text.toStdString();
    // Adding to a palette selects nothing: B is white, the selection stays the blue of A.
    EXPECT_EQ(SelectedColor, Html("#123456"));
    EXPECT_TRUE(Form->UsingColorA);
}

TEST_F(MainFormRoomsTest, ContrastWindowFollowsTheSwatchesAndActsThroughTheHub)
{
    CreateShown();
    CommitRGB(255, 128, 0);                                // A
    QTest::mousePress(Form->Panel_ColorB, Qt::LeftButton); // B active
    CommitRGB(18, 52, 86);
    TContrastPanel* panel = Form->ShowContrastWindow();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->ColorA(), Html("#FF8000"));
    EXPECT_EQ(panel->ColorB(), Html("#123456"));
    // Every pass of the hub keeps it in step.
    CommitRGB(0, 0, 0);
    EXPECT_EQ(panel->ColorB(), Html("#000000"));
    EXPECT_EQ(panel->ColorA(), Html("#FF8000"));

    // Swap: the swatches change places and the active one (B) is selected through the hub.
    ColorToClipboard = true;
    const int copies = Copies();
    emit panel->SwapRequested();
    EXPECT_EQ(SwatchA(), Html("#000000"));
    EXPECT_EQ(SwatchB(), Html("#FF8000"));
    EXPECT_EQ(SelectedColor, Html("#FF8000"));
    EXPECT_EQ(Field("Edit_WebHex")->text(), QStringLiteral("#FF8000"));
    EXPECT_GT(Copies(), copies);
    EXPECT_EQ(ClipboardNow(), QStringLiteral("#FF8000"));
    EXPECT_FALSE(Form->UsingColorA);
    EXPECT_EQ(panel->ColorA(), Html("#000000"));
    EXPECT_EQ(panel->ColorB(), Html("#FF8000"));

    // Apply to the inactive swatch: set and shown, the selection untouched.
    emit panel->ApplyToA(Html("#336699"));
    EXPECT_EQ(SwatchA(), Html("#336699"));
    EXPECT_EQ(SelectedColor, Html("#FF8000"));
    EXPECT_EQ(Field("Edit_WebHex")->text(), QStringLiteral("#FF8000"));
    EXPECT_EQ(panel->ColorA(), Html("#336699"));
    EXPECT_TRUE(Form->Panel_ColorA->toolTip().startsWith(QStringLiteral("Contrast A:B")));
    // Pressing A now selects the applied colour: the model holds it too.
    QTest::mousePress(Form->Panel_ColorA, Qt::LeftButton);
    EXPECT_EQ(SelectedColor, Html("#336699"));

    // Apply to the active swatch: through the hub.
    emit panel->ApplyToA(Html("#FFFF00"));
    EXPECT_EQ(SelectedColor, Html("#FFFF00"));
    EXPECT_EQ(Field("Edit_RGB_B")->text(), QStringLiteral("0"));
    EXPECT_EQ(SwatchB(), Html("#FF8000"));
    EXPECT_EQ(panel->ColorA(), Html("#FFFF00"));
}

TEST_F(MainFormRoomsTest, ContrastWindowIsRememberedAndReopenedAfterTheFirstFrame)
{
    CreateShown();
    Form->ShowContrastWindow();
    ASSERT_TRUE(Form->close());
    EXPECT_TRUE(Ini().contains("\r\nContrastPanelOpen=1\r\n")) << Ini().toStdString();
    Form.reset();

    ContrastPanelOpen = false;
    Create();
    EXPECT_TRUE(ContrastPanelOpen);             // read back
    EXPECT_EQ(Form->ContrastWindow(), nullptr); // not before the first frame
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    EXPECT_TRUE(QTest::qWaitFor([this] { return Form->ContrastWindow() && Form->ContrastWindow()->isVisible(); }));

    // Closed again, the row leaves the file: the file is the plain five lines once more.
    Form->ContrastWindow()->close();
    ASSERT_TRUE(Form->close());
    EXPECT_EQ(Ini(), QByteArray(kPlainIni));
}

TEST_F(MainFormRoomsTest, TemplatesFollowTheNotationsInCopyAs)
{
    SaveTemplates({{"Flutter", "Color.fromRGBO(%r, %g, %b, 1)"}, {"Broken", "%q"}, {"Hex & name", "%Xr%Xg%Xb %n"}});
    CreateShown();
    CommitRGB(18, 52, 86);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QMenu* menu = Menu(Form->Panel_ColorA);
    QMenu* copyAs = menu->findChild<QMenu*>(QStringLiteral("MI_CopyAs"));
    ASSERT_NE(copyAs, nullptr);
    QStringList names, texts;
    bool pastNotations = false;
    for (QAction* a : copyAs->actions()) {
        if (a->isSeparator()) {
            pastNotations = true;
            continue;
        }
        if (pastNotations) {
            names << a->objectName();
            texts << a->data().toString();
        }
    }
    // The one that does not parse is left out; the others show the swatch's colour.
    EXPECT_EQ(names, (QStringList{"MI_CopyAs_Template_0", "MI_CopyAs_Template_1"}));
    const QString name = QString::fromUtf8(ColorNameText(Html("#123456")));
    // #123456 is no CSS keyword; its nearest survey name by OKLab distance is "marine" (#042E60),
    // worked in python3 from Ottosson's matrices. The swatch's description carries it as well.
    EXPECT_EQ(name, QStringLiteral("\u2248 marine"));
    EXPECT_TRUE(SwatchDescription(Form->Panel_ColorA).startsWith(QStringLiteral("#123456, \u2248 marine, the active")));
    EXPECT_EQ(texts, (QStringList{"Color.fromRGBO(18, 52, 86, 1)", "123456 " + name}));
    EXPECT_TRUE(Item(menu, "MI_CopyAs_Template_1")->text().startsWith("123456 "));
    EXPECT_TRUE(Item(menu, "MI_CopyAs_Template_1")->text().endsWith(QStringLiteral("\tHex & name")));
    Item(menu, "MI_CopyAs_Template_0")->trigger();
    menu->close();
    EXPECT_EQ(ClipboardNow(), QStringLiteral("Color.fromRGBO(18, 52, 86, 1)"));
}

} // namespace
