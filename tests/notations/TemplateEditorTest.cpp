// The template editor driven by the keyboard alone (Tab, typing, mnemonics, Space, Delete): add
// with a live preview, a fault shown with its column, change, delete; and the templates' file
// beside the settings written and read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "settings/Settings.h"
#include "notations/TemplateEditor.h"
#include "notations/TemplateStore.h"

namespace {

class TemplateEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Editor.SetPreviewColor(0x563412); // #123456
        Editor.show();
        QApplication::setActiveWindow(&Editor);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Editor));
    }
    QWidget* Focus() const { return QApplication::focusWidget(); }
    void Key(int KeyCode, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Focus() ? Focus() : &Editor, static_cast<Qt::Key>(KeyCode), Modifiers);
    }
    void Type(const QString& Text) { QTest::keyClicks(Focus(), Text); }
    // A button's Alt shortcut clicks it after the press animation.
    void Mnemonic(int KeyCode)
    {
        Key(KeyCode, Qt::AltModifier);
        QTest::qWait(250);
    }

    TTemplateEditor Editor;
};

TEST_F(TemplateEditorTest, AddChangeAndDeleteByKeyboard)
{
    QSignalSpy changed(&Editor, &TTemplateEditor::TemplatesChanged);
    // Alt+N reaches the name, Tab the template; the preview follows every key.
    Key(Qt::Key_N, Qt::AltModifier);
    ASSERT_EQ(Focus(), Editor.Edit_Name);
    Type(QStringLiteral("flutter"));
    Key(Qt::Key_Tab);
    ASSERT_EQ(Focus(), Editor.Edit_Template);
    Type(QStringLiteral("Color.fromRGBO(%r, %g, %q"));
    EXPECT_EQ(Editor.Label_Preview->text(), QStringLiteral("unknown placeholder '%q' at column 24"));
    EXPECT_FALSE(Editor.BB_Add->isEnabled());
    Key(Qt::Key_Backspace);
    Type(QStringLiteral("b, 1)"));
    EXPECT_EQ(Editor.Label_Preview->text(), QStringLiteral("Color.fromRGBO(18, 52, 86, 1)"));
    ASSERT_TRUE(Editor.BB_Add->isEnabled());
    // Tab to "Add" and press it with Space.
    Key(Qt::Key_Tab);
    ASSERT_EQ(Focus(), Editor.BB_Add);
    Key(Qt::Key_Space);
    ASSERT_EQ(Editor.Templates(), (std::vector<TNamedTemplate>{{"flutter", "Color.fromRGBO(%r, %g, %b, 1)"}}));
    EXPECT_EQ(changed.count(), 1);
    // The same name again cannot be added; a second one with Alt+A.
    EXPECT_FALSE(Editor.BB_Add->isEnabled());
    Key(Qt::Key_N, Qt::AltModifier);
    QTest::keyClick(Editor.Edit_Name, Qt::Key_A, Qt::ControlModifier);
    Type(QStringLiteral("glsl"));
    Key(Qt::Key_T, Qt::AltModifier);
    QTest::keyClick(Editor.Edit_Template, Qt::Key_A, Qt::ControlModifier);
    Type(QStringLiteral("vec3(%.3r, %.3g, %.3b)"));
    EXPECT_EQ(Editor.Label_Preview->text(), QStringLiteral("vec3(0.071, 0.204, 0.337)"));
    Mnemonic(Qt::Key_A);
    ASSERT_EQ(Editor.Templates().size(), 2u);
    EXPECT_EQ(Editor.List_Templates->currentRow(), 1);
    // Change the selected one: its text, then Alt+H.
    Key(Qt::Key_T, Qt::AltModifier);
    QTest::keyClick(Editor.Edit_Template, Qt::Key_End);
    Type(QStringLiteral(" %n"));
    EXPECT_EQ(Editor.Label_Preview->text(), QStringLiteral("vec3(0.071, 0.204, 0.337) \u2248 marine"));
    Mnemonic(Qt::Key_H);
    EXPECT_EQ(Editor.Templates()[1], (TNamedTemplate{"glsl", "vec3(%.3r, %.3g, %.3b) %n"}));
    EXPECT_EQ(changed.count(), 3);
    // In the list, Up selects the first, whose fields then show; Delete removes it.
    Editor.List_Templates->setFocus();
    Key(Qt::Key_Up);
    EXPECT_EQ(Editor.Edit_Name->text(), QStringLiteral("flutter"));
    Key(Qt::Key_Delete);
    ASSERT_EQ(Editor.Templates().size(), 1u);
    EXPECT_EQ(Editor.Templates()[0].Name, "glsl");
    EXPECT_EQ(Editor.Edit_Name->text(), QStringLiteral("glsl"));
    Mnemonic(Qt::Key_D);
    EXPECT_TRUE(Editor.Templates().empty());
    EXPECT_FALSE(Editor.BB_Delete->isEnabled());
    EXPECT_EQ(changed.count(), 5);
}

TEST(TemplateStoreTest, TheFileBesideTheSettingsIsWrittenAndReadBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetSettingsFileNameForTests(dir.filePath(QStringLiteral("tintora.ini")));
    EXPECT_EQ(TemplatesFileName(), dir.filePath(QStringLiteral("tintora-templates.txt")));
    std::vector<TNamedTemplate> list;
    EXPECT_FALSE(LoadTemplates(list)) << "no file yet";
    const std::vector<TNamedTemplate> saved = {{"css", "rgb(%r %g %b)"}, {"\u00e9t\u00e9", "%n"}};
    SaveTemplates(saved);
    ASSERT_TRUE(LoadTemplates(list));
    EXPECT_EQ(list, saved);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("tintora.ini")))) << "the settings stay unwritten";
    SetSettingsFileNameForTests(QString());
}

} // namespace
