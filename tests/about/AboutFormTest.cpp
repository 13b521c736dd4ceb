// The Help menu and the About box, driven through Qt's offscreen platform.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "BuildConfig.h"
#include "FakeOpener.h"
#include "about/AboutForm.h"
#include "about/HelpMenu.h"
#include "util/MyFunctions.h"

namespace {

// A main window with the Help button where the main window has it, the About box and the menu.
class HelpTest : public ::testing::Test {
protected:
    // Builds the windows and the menu but shows nothing: a test that needs a window on screen
    // calls ShowMain or ShowAbout, or triggers an action.
    void SetUp() override
    {
        // Installed before anything else, so that warnings are collected as text and no box waits
        // for a click.
        SetMessageDlgHandler([this](const QString& Text) { Messages << Text; });
        Main = new QWidget;
        Main->setObjectName(QStringLiteral("FormMain"));
        Main->setGeometry(100, 100, 577, 393);
        Button = new QPushButton(QStringLiteral("Help"), Main);
        Button->setGeometry(480, 8, 81, 25);
        Menu = new THelpMenu(Main, Button);
        FormAbout = new TFormAbout(Main);
    }
    void TearDown() override
    {
        // Main goes first, and with it its child widgets, such as the button. FormAbout is not a
        // field of the fixture and would keep its old value after the test, so it is cleared.
        delete Main;
        FormAbout = nullptr;
        // The handler holds this fixture's address; left in place it would write to Messages after
        // the fixture is gone.
        SetMessageDlgHandler({});
    }

    // Waits until the window is active, since Qt matches window shortcuts against the active
    // window. A failed ASSERT in a helper leaves only the helper: the test is marked as failed but
    // its body goes on.
    void ShowMain()
    {
        Main->show();
        Main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main));
    }

    void ShowAbout()
    {
        FormAbout->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FormAbout));
    }

    QLabel* Label(const char* Name) { return FormAbout->findChild<QLabel*>(QLatin1String(Name)); }

    // A field, so its constructor runs before SetUp and its destructor after TearDown: PATH and
    // the current directory stay switched for the whole test, including the building of the
    // widgets.
    TFakeOpener Opener;
    QWidget* Main = nullptr;
    QPushButton* Button = nullptr;
    THelpMenu* Menu = nullptr;
    QStringList Messages;
};

TEST_F(HelpTest, MenuItemsInOrderWithTheirActions)
{
    const QList<QAction*> items = Menu->PM_About->actions();
    const struct {
        const char* Item;
        const char* Caption;
    } expected[] = {{"MI_Website", "Website (online)"},
                    {"MI_Forum", "Forum (online)"},
                    {nullptr, nullptr},
                    {"MI_VersionHistory", "Version History"},
                    {"MI_About", "About"}};
    // Stops the test on a wrong count, because the loop and the shortcut check index up to
    // items[4].
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(Menu->PM_About->objectName(), QStringLiteral("PM_About"));
    for (int i = 0; i < 5; ++i) {
        if (!expected[i].Item) {
            EXPECT_TRUE(items[i]->isSeparator());
            continue;
        }
        EXPECT_FALSE(items[i]->isSeparator());
        EXPECT_EQ(items[i]->objectName(), QLatin1String(expected[i].Item));
        EXPECT_EQ(items[i]->text(), QLatin1String(expected[i].Caption));
    }
    EXPECT_EQ(items[4]->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));
}

// The menu items and these actions are separate objects: MI_About and ActionAbout, for example,
// share a caption and a shortcut but have different object names.
TEST_F(HelpTest, ActionsBelongToTheMainWindow)
{
    const struct {
        QAction* Action;
        const char* Name;
        const char* Caption;
        QKeySequence Shortcut;
    } expected[] = {{Menu->ActionAbout, "ActionAbout", "About", QKeySequence(Qt::SHIFT | Qt::Key_F1)},
                    {Menu->ActionVersionHistory, "ActionVersionHistory", "Version History", QKeySequence()},
                    {Menu->ActionWebsite, "ActionWebsite", "Website (online)", QKeySequence()},
                    {Menu->ActionForum, "ActionForum", "Forum (online)", QKeySequence()}};
    for (const auto& e : expected) {
        ASSERT_NE(e.Action, nullptr);
        EXPECT_EQ(e.Action->objectName(), QLatin1String(e.Name));
        EXPECT_EQ(e.Action->text(), QLatin1String(e.Caption));
        EXPECT_EQ(e.Action->shortcut(), e.Shortcut) << e.Name;
        EXPECT_EQ(e.Action->property("Category").toString(), QStringLiteral("Help"));
        // A QAction's shortcut takes effect through the widgets it was added to, so membership in
        // Main's actions is what lets Shift+F1 work while the menu is closed.
        EXPECT_TRUE(Main->actions().contains(e.Action)) << e.Name;
    }
}

TEST_F(HelpTest, ShiftF1InTheMainWindowShowsTheAboutBox)
{
    ShowMain();
    // Plain F1 comes first: it must not match, which also shows that the box was hidden before
    // Shift+F1 opened it.
    QTest::keyClick(Main, Qt::Key_F1);
    EXPECT_FALSE(FormAbout->isVisible());
    QTest::keyClick(Main, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(FormAbout->isVisible());
    EXPECT_FALSE(FormAbout->isModal());
}

// Where the version history of a copy of the program is found.
TEST(VersionHistory, BelongsToTheProgramsOwnCopy)
{
    // Lays out three kinds of program folder: portable has History.txt beside the program, bin has
    // it only in the documentation folder, bare has none. Later steps add copies for bin one at a
    // time, so the order of search shows: the program's own folder, then the data folder, then the
    // documentation folder.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.path());
    const QString portable = dir.filePath(QStringLiteral("portable"));
    const QString bin = dir.filePath(QStringLiteral("usr/bin"));
    // The macro is a path relative to the program's folder; cleanPath folds its ".." parts, since
    // the results are compared as text. For example, "usr/bin/../share" would become "usr/share".
    const QString doc = QDir::cleanPath(bin + QStringLiteral("/" TINTORA_DOC_FROM_BIN));
    const QString bare = dir.filePath(QStringLiteral("bare"));
    for (const QString& p : {portable, bin, doc, bare})
        ASSERT_TRUE(dir.mkpath(p));
    const auto touch = [](const QString& File) {
        QFile f(File);
        return f.open(QIODevice::WriteOnly);
    };
    ASSERT_TRUE(touch(portable + QStringLiteral("/History.txt")));
    ASSERT_TRUE(touch(doc + QStringLiteral("/History.txt")));
    ASSERT_FALSE(doc.startsWith(bin)) << "the documentation folder lies outside the program's folder";

    EXPECT_EQ(VersionHistoryFileName(portable), portable + QStringLiteral("/History.txt"));
    EXPECT_EQ(VersionHistoryFileName(bin), doc + QStringLiteral("/History.txt"));
    // With no copy anywhere the name beside the program is still returned, so a caller has a file
    // name to put in its warning.
    EXPECT_EQ(VersionHistoryFileName(bare), bare + QStringLiteral("/History.txt"));
    // The copy with the program's data wins over the documentation folder's, which a system may
    // leave out.
    const QString data = QDir::cleanPath(bin + QStringLiteral("/" TINTORA_DATA_FROM_BIN "/tintora"));
    ASSERT_TRUE(dir.mkpath(data));
    ASSERT_TRUE(touch(data + QStringLiteral("/History.txt")));
    EXPECT_EQ(VersionHistoryFileName(bin), data + QStringLiteral("/History.txt"));
    ASSERT_TRUE(QFile::remove(doc + QStringLiteral("/History.txt")));
    EXPECT_EQ(VersionHistoryFileName(bin), data + QStringLiteral("/History.txt"));
    // A copy beside the installed program wins over the installed one.
    ASSERT_TRUE(touch(bin + QStringLiteral("/History.txt")));
    EXPECT_EQ(VersionHistoryFileName(bin), bin + QStringLiteral("/History.txt"));
}

TEST_F(HelpTest, MenuItemsRunTheirActions)
{
    // "Version History" opens the program's own History.txt, never one in the current directory.
    // The test program has none beside it: the warning names the missing file, nothing else.
    QFile history(Opener.WorkDir() + QStringLiteral("/History.txt"));
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    history.close();
    Menu->PM_About->findChild<QAction*>(QStringLiteral("MI_VersionHistory"))->trigger();
    ASSERT_EQ(Messages.size(), 1);
    // The text has the shape Fail in ShellOpen.cpp gives it: each carriage return of the format
    // turned into a line feed, with the path, the system's message and the number filled in, here
    // ENOENT, which is 2 on Linux.
    EXPECT_EQ(Messages[0], QStringLiteral("Could not open the following file:\n\n") +
                               QCoreApplication::applicationDirPath() +
                               QStringLiteral("/History.txt\n\nError: No such file or directory (2)."));
    EXPECT_FALSE(Opener.Ran());
    EXPECT_FALSE(FormAbout->isVisible());

    Menu->PM_About->findChild<QAction*>(QStringLiteral("MI_Website"))->trigger();
    // Waits for the script's record and deletes it, so the next call can only see the forum's run.
    EXPECT_EQ(Opener.TakeArguments(), QStringList{QStringLiteral(TINTORA_WEBSITE)});
    Menu->PM_About->findChild<QAction*>(QStringLiteral("MI_Forum"))->trigger();
    EXPECT_EQ(Opener.TakeArguments(), QStringList{QStringLiteral(TINTORA_FORUM)});
    EXPECT_EQ(Messages.size(), 1);

    Menu->PM_About->findChild<QAction*>(QStringLiteral("MI_About"))->trigger();
    EXPECT_TRUE(FormAbout->isVisible());
}

TEST_F(HelpTest, MenuPopsUpAtTheButtonsBottomLeftCorner)
{
    ShowMain();
    Menu->BB_AboutClick();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Menu->PM_About));
    EXPECT_EQ(Menu->PM_About->pos(), Button->mapToGlobal(QPoint(0, Button->height())));
    // The same corner in numbers from SetUp: the button starts at (480, 8) and is 25 high, so its
    // lower edge is at 8 + 25 = 33.
    EXPECT_EQ(Menu->PM_About->pos(), Main->mapToGlobal(QPoint(480, 33)));
    Menu->PM_About->close();
}

TEST_F(HelpTest, AboutBoxLayoutAndCaptions)
{
    EXPECT_EQ(FormAbout->objectName(), QStringLiteral("FormAbout"));
    EXPECT_EQ(FormAbout->windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(FormAbout->size(), QSize(337, 208));
    EXPECT_TRUE(FormAbout->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(FormAbout->Panel_Header->geometry(), QRect(0, 0, 337, 89));
    EXPECT_EQ(FormAbout->Image->geometry(), QRect(16, 8, 81, 73));
    FormAbout->show(); // the logo is decoded when the box is first shown
    EXPECT_FALSE(FormAbout->Image->pixmap().isNull());
    EXPECT_FALSE(FormAbout->windowIcon().isNull());
    FormAbout->hide();

    const struct {
        const char* Name;
        int X, Y;
        QString Caption;
        bool Bold;
    } labels[] = {
        {"Label_Title", 120, 8, QStringLiteral("Tintora"), false},
        {"Label_Version", 120, 48, QStringLiteral("Version: 1.2"), false},
        {"Label_Date", 120, 64, QStringLiteral("Date: 2015-01-17"), false},
        {"Label_Author2", 32, 104, QStringLiteral("Author:"), true},
        {"Label_Author", 112, 104, QStringLiteral(TINTORA_AUTHOR), false},
        {"Label_Email2", 32, 128, QStringLiteral("Email:"), true},
        {"Label_Email", 112, 128, QStringLiteral(TINTORA_SUPPORT_EMAIL), false},
        {"Label_Website2", 32, 152, QStringLiteral("Website:"), true},
        {"Label_Website", 112, 152, QStringLiteral(TINTORA_WEBSITE_SHORT), false},
        {"Label_Translator2", 32, 176, QStringLiteral("Translation:"), true},
        {"Label_Translator", 112, 176, QStringLiteral("---"), false},
    };
    for (const auto& l : labels) {
        QLabel* label = Label(l.Name);
        ASSERT_NE(label, nullptr) << l.Name;
        EXPECT_EQ(label->text(), l.Caption) << l.Name;
        EXPECT_EQ(label->pos(), QPoint(l.X, l.Y)) << l.Name;
        EXPECT_EQ(label->font().bold(), l.Bold) << l.Name;
        EXPECT_GE(label->width(), label->sizeHint().width()) << l.Name << ": caption cut off";
        if (label != FormAbout->Label_Title) {
            EXPECT_EQ(label->font().pixelSize(), 11) << l.Name;
        }
    }
    EXPECT_EQ(FormAbout->Label_Title->font().pixelSize(), 32);
    // QFontInfo tells the family really used after font matching, while QFont would only repeat
    // the one asked for. Which of the three it is depends on the fonts installed.
    const QString face = QFontInfo(FormAbout->Label_Title->font()).family();
    EXPECT_TRUE(QStringList({"Times New Roman", "Liberation Serif", "DejaVu Serif"}).contains(face))
        << face.toStdString();
    EXPECT_EQ(FormAbout->Label_Email->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(FormAbout->Label_Website->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(HelpTest, EscapeHidesAndTheBoxComesBackUnchanged)
{
    ShowMain();
    Menu->ActionAbout->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FormAbout));
    const QString version = FormAbout->Label_Version->text();
    QTest::keyClick(FormAbout, Qt::Key_A);
    EXPECT_TRUE(FormAbout->isVisible());
    // The checks that follow read the same box again, so Escape may hide it but must not delete
    // it.
    QTest::keyClick(FormAbout, Qt::Key_Escape);
    EXPECT_FALSE(FormAbout->isVisible());
    Menu->ActionAbout->trigger();
    EXPECT_TRUE(FormAbout->isVisible());
    EXPECT_EQ(FormAbout->Label_Version->text(), version);
}

TEST_F(HelpTest, AboutBoxIsCentredOnTheMainWindow)
{
    ShowMain();
    // Moved after it is shown, so the box has to follow the window's current place and not the one
    // from SetUp.
    Main->move(40, 60);
    Menu->ActionAbout->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FormAbout));
    const QPoint offset = FormAbout->frameGeometry().center() - Main->frameGeometry().center();
    // Whole-pixel halves make a small offset normal. By CenterOnWindow's arithmetic, without
    // frames, the main window's centre is (328, 256); a box of 337 x 208 goes to (160, 152), and
    // its own centre is (328, 255), one pixel off.
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

// A right click on the bare header copies the version line; any other click there, and a right
// click on the logo or a header label, leaves the clipboard alone.
TEST_F(HelpTest, RightClickOnTheHeaderCopiesTheVersionLine)
{
    ShowAbout();
    QWidget* header = FormAbout->Panel_Header;
    const QPoint bare(320, 30);
    const QPoint onBevel(200, 86);
    // Makes sure that no label or image covers the point, so the click really lands on the header
    // itself.
    ASSERT_EQ(header->childAt(bare), nullptr);
    // Qt passes a mouse event that a child ignores on to its parent, so the rows for the title,
    // the version and the logo check that their clicks do not reach the header's copying.
    // Label_Author, at y 104, is below the header's 89 rows.
    const struct {
        QWidget* Target;
        QPoint Pos;
        Qt::MouseButton Button;
        bool Copies;
    } clicks[] = {
        {header, bare, Qt::RightButton, true},
        {header, onBevel, Qt::RightButton, true},
        {header, bare, Qt::LeftButton, false},
        {header, bare, Qt::MiddleButton, false},
        {FormAbout->Label_Title, FormAbout->Label_Title->rect().center(), Qt::RightButton, false},
        {FormAbout->Label_Version, FormAbout->Label_Version->rect().center(), Qt::RightButton, false},
        {FormAbout->Image, FormAbout->Image->rect().center(), Qt::RightButton, false},
        {FormAbout->Label_Author, FormAbout->Label_Author->rect().center(), Qt::RightButton, false},
    };
    for (const auto& c : clicks) {
        // Reset for each row, or a text copied by the row before would pass for a new copy.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(c.Target, c.Button, Qt::NoModifier, c.Pos);
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  c.Copies ? QStringLiteral("Tintora 1.2 (2015-01-17)") : QStringLiteral("before"))
            << c.Target->objectName().toStdString() << " button " << c.Button;
    }
}

TEST_F(HelpTest, LinksUnderlineWhileHovered)
{
    ShowAbout();
    for (QLabel* link : {FormAbout->Label_Email, FormAbout->Label_Website}) {
        EXPECT_FALSE(link->font().underline());
        QTest::mouseMove(link, link->rect().center());
        EXPECT_TRUE(link->font().underline()) << link->objectName().toStdString();
        // Hovering may change only the underline: a font set up afresh would lose the 11 pixel
        // size.
        EXPECT_EQ(link->font().pixelSize(), 11);
        EXPECT_FALSE(link->font().bold());
        QTest::mouseMove(FormAbout, QPoint(5, 200));
        EXPECT_FALSE(link->font().underline()) << link->objectName().toStdString();
    }
    EXPECT_FALSE(FormAbout->Label_Author->font().underline());
}

TEST_F(HelpTest, LinksOpenMailAndWebsite)
{
    ShowAbout();
    QTest::mouseClick(FormAbout->Label_Email, Qt::LeftButton, Qt::NoModifier, FormAbout->Label_Email->rect().center());
    EXPECT_EQ(Opener.TakeArguments(), QStringList{QStringLiteral("mailto:" TINTORA_SUPPORT_EMAIL "?subject=Tintora")});
    QTest::mouseClick(FormAbout->Label_Website, Qt::LeftButton, Qt::NoModifier,
                      FormAbout->Label_Website->rect().center());
    EXPECT_EQ(Opener.TakeArguments(), QStringList{QStringLiteral(TINTORA_WEBSITE)});

    // A right click on a link opens nothing.
    Opener.Install(0);
    QTest::mouseClick(FormAbout->Label_Website, Qt::RightButton, Qt::NoModifier,
                      FormAbout->Label_Website->rect().center());
    // Install has just deleted any recorded arguments, so a record found here could only come from
    // this click.
    EXPECT_FALSE(Opener.Ran());
    EXPECT_TRUE(Messages.isEmpty());
}

} // namespace
