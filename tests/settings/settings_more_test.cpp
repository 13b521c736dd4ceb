// The second settings dialog, reached and used by keyboard only: the lens settings appear in the
// INI while they differ from their defaults and vanish when set back; the template editor
// refuses a malformed template with its column and saves a good one to the templates' file.
#include <functional>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "mainwindow/ClipboardTemplate.h"
#include "mainwindow/ColorSelection.h"
#include "mainwindow/SettingsForm.h"
#include "mainwindow/SettingsMorePage.h"
#include "notations/TemplateEditor.h"
#include "notations/TemplateStore.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "util/MyFunctions.h"

namespace {

// The INI that saving the settings would write now.
std::string Ini() { return EncodeSettings(CurrentSettingsValues()); }

bool HasLine(const std::string& Line) { return Ini().find(Line + "\r\n") != std::string::npos; }

class SettingsMoreTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    std::unique_ptr<TFormSettings> Form;
    QStringList Warnings;

    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        SetSettingsFileNameForTests(Dir.filePath(QStringLiteral("tintora.ini")));
        ApplySettingsValues(TSettingsValues{});
        SelectedColor = 0x563412; // R 18, G 52, B 86
        SetMessageDlgHandler([this](const QString& Text) { Warnings << Text; });
        Form = std::make_unique<TFormSettings>();
    }
    void TearDown() override
    {
        SetMessageDlgHandler(nullptr);
        SetSettingsFileNameForTests(QString());
    }

    static void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier)
    {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, K, M);
    }
    static void Type(const QString& Text)
    {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClicks(w, Text);
    }
    // Waits until Window is the active window, the one that receives the keys.
    static bool Activate(QWidget* Window)
    {
        for (int i = 0; i < 500 && QApplication::activeWindow() != Window; ++i) {
            Window->activateWindow();
            QTest::qWait(10);
        }
        return QApplication::activeWindow() == Window;
    }
    // Tab until Target has the focus; fails after a full round.
    static void TabTo(QWidget* Target)
    {
        for (int i = 0; i < 60 && QApplication::focusWidget() != Target; ++i)
            Key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), Target) << Target->objectName().toStdString();
    }

    // Opens the second settings dialog (the main window's swatch menu opens it the same way, as a
    // child of its window), runs Steps in it, then closes it with Escape.
    void InMorePage(const std::function<void(TFormSettingsMore&)>& Steps)
    {
        bool ran = false;
        auto* page = Form->findChild<TFormSettingsMore*>();
        if (!page)
            page = new TFormSettingsMore(Form.get());
        QTimer::singleShot(0, page, [&] {
            ASSERT_TRUE(Activate(page));
            Steps(*page);
            ran = true;
            Key(Qt::Key_Escape);
        });
        QTimer::singleShot(10000, page, [page] { page->done(-1); });
        page->exec();
        EXPECT_TRUE(ran);
    }
};

TEST_F(SettingsMoreTest, LensSettingsAreWrittenOnlyWhileTheyDifferFromTheirDefaults)
{
    const std::string plain = Ini();
    InMorePage([&](TFormSettingsMore& Page) {
        for (QWidget* w : {static_cast<QWidget*>(Page.CB_LensZoom), static_cast<QWidget*>(Page.CB_LensGrid),
                           static_cast<QWidget*>(Page.CB_LensSize), static_cast<QWidget*>(Page.List_LensReadout)})
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();

        // Zoom: the standard 4 is shown; one step up is 6, and back.
        ASSERT_EQ(QApplication::focusWidget(), Page.CB_LensZoom)
            << QApplication::focusWidget()->objectName().toStdString() << " "
            << QApplication::focusWidget()->metaObject()->className() << " "
            << QApplication::focusWidget()->window()->objectName().toStdString();
        EXPECT_EQ(Page.CB_LensZoom->currentText(), QStringLiteral("4\u00D7"));
        Key(Qt::Key_Down);
        EXPECT_EQ(LensZoom, 6);
        EXPECT_TRUE(HasLine("LensZoom=6"));
        Key(Qt::Key_Up);
        EXPECT_EQ(Ini(), plain);

        // The pixel grid.
        TabTo(Page.CB_LensGrid);
        Key(Qt::Key_Space);
        EXPECT_TRUE(HasLine("LensGrid=1"));
        Key(Qt::Key_Space);
        EXPECT_EQ(Ini(), plain);

        // The lens size: 84, 126, 168.
        TabTo(Page.CB_LensSize);
        Key(Qt::Key_Down);
        EXPECT_TRUE(HasLine("LensSize=126"));
        Key(Qt::Key_Down);
        EXPECT_TRUE(HasLine("LensSize=168"));
        Key(Qt::Key_Down); // the last size stays
        EXPECT_TRUE(HasLine("LensSize=168"));
        Key(Qt::Key_Home);
        EXPECT_EQ(Ini(), plain);

        // The readout: the four standard lines (bits 0..3, 15) are ticked; the clipboard format
        // is bit 4 (16), so ticking it gives 31.
        TabTo(Page.List_LensReadout);
        Key(Qt::Key_Home);
        for (int i = 0; i < 4; ++i)
            Key(Qt::Key_Down);
        ASSERT_EQ(Page.List_LensReadout->currentRow(), 4);
        Key(Qt::Key_Space);
        EXPECT_TRUE(HasLine("LensReadout=31"));
        Key(Qt::Key_Space);
        EXPECT_EQ(Ini(), plain);
        // Unticking RGB, HLS and HSV leaves CMYK (8); CMYK itself then stays ticked.
        Key(Qt::Key_Home);
        for (int i = 0; i < 4; ++i) {
            Key(Qt::Key_Space);
            if (i < 3)
                Key(Qt::Key_Down);
        }
        EXPECT_EQ(LensReadout, 8);
        EXPECT_EQ(Page.List_LensReadout->item(3)->checkState(), Qt::Checked);
        EXPECT_TRUE(HasLine("LensReadout=8"));
    });
    // The changes stay after the dialogs close, and a new showing shows them.
    EXPECT_EQ(LensReadout, 8);
    InMorePage([&](TFormSettingsMore& Page) {
        EXPECT_EQ(Page.List_LensReadout->item(0)->checkState(), Qt::Unchecked);
        EXPECT_EQ(Page.List_LensReadout->item(3)->checkState(), Qt::Checked);
    });
}

TEST_F(SettingsMoreTest, AMalformedTemplateIsRefusedWithItsColumnAndAGoodOneIsSaved)
{
    InMorePage([&](TFormSettingsMore& Page) {
        TTemplateEditor& editor = *Page.Templates;
        TabTo(editor.Edit_Name);
        Type(QStringLiteral("flutter"));
        TabTo(editor.Edit_Template);
        // "%q" begins at character 24 of this text (counted by hand: "Color.fromRGBO(" is 15).
        Type(QStringLiteral("Color.fromRGBO(%r, %g, %q, 1)"));
        EXPECT_EQ(editor.Label_Preview->text(), QStringLiteral("unknown placeholder '%q' at column 24"));
        EXPECT_FALSE(editor.BB_Add->isEnabled());
        // Refused: a full round of Tab never reaches "Add".
        for (int i = 0; i < 40; ++i) {
            Key(Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), editor.BB_Add);
        }
        TabTo(editor.Edit_Template);
        EXPECT_TRUE(editor.Templates().empty());
        EXPECT_FALSE(QFile::exists(TemplatesFileName()));

        // Mend it: the preview shows the selected colour 18, 52, 86.
        Key(Qt::Key_End);
        for (int i = 0; i < 4; ++i)
            Key(Qt::Key_Left);
        Key(Qt::Key_Backspace);
        Type(QStringLiteral("b"));
        EXPECT_EQ(editor.Label_Preview->text(), QStringLiteral("Color.fromRGBO(18, 52, 86, 1)"));
        ASSERT_TRUE(editor.BB_Add->isEnabled());
        TabTo(editor.BB_Add);
        Key(Qt::Key_Space);
        ASSERT_EQ(editor.Templates().size(), 1u);
    });
    std::vector<TNamedTemplate> saved;
    ASSERT_TRUE(LoadTemplates(saved));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].Name, "flutter");
    EXPECT_EQ(saved[0].Text, "Color.fromRGBO(%r, %g, %b, 1)");
    EXPECT_TRUE(Warnings.isEmpty());
}

TEST_F(SettingsMoreTest, ATemplateThatCannotBeSavedShowsTheWarningWithTheMessage)
{
    // The templates' file cannot be written: its name is taken by a folder.
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QFileInfo(TemplatesFileName()).fileName()));
    InMorePage([&](TFormSettingsMore& Page) {
        TTemplateEditor& editor = *Page.Templates;
        TabTo(editor.Edit_Name);
        Type(QStringLiteral("plain"));
        TabTo(editor.Edit_Template);
        Type(QStringLiteral("%r %g %b"));
        TabTo(editor.BB_Add);
        Key(Qt::Key_Space);
    });
    ASSERT_EQ(Warnings.size(), 1);
    EXPECT_TRUE(Warnings[0].contains(QFileInfo(TemplatesFileName()).fileName())) << Warnings[0].toStdString();
}

TEST_F(SettingsMoreTest, AChosenTemplateIsWhatTheAutomaticCopyPlacesIntoTheClipboard)
{
    // The hub as the main window wires it: each copy goes to the clipboard.
    TColorSelection hub;
    hub.OnCopy = [](const std::string& Text) { QGuiApplication::clipboard()->setText(QString::fromStdString(Text)); };
    ColorToClipboard = true;
    const std::string plain = Ini();

    InMorePage([&](TFormSettingsMore& Page) {
        TTemplateEditor& editor = *Page.Templates;
        TabTo(editor.Edit_Name);
        Type(QStringLiteral("flutter"));
        TabTo(editor.Edit_Template);
        Type(QStringLiteral("Color.fromRGBO(%r, %g, %b, 1)"));
        TabTo(editor.BB_Add);
        Key(Qt::Key_Space);
        TabTo(Page.CB_ClipboardTemplate);
        EXPECT_FALSE(Page.CB_ClipboardTemplate->accessibleName().isEmpty());
        EXPECT_EQ(Page.CB_ClipboardTemplate->currentIndex(), 0);
        Key(Qt::Key_Down);
        EXPECT_EQ(ClipboardTemplate, "flutter");
        EXPECT_TRUE(HasLine("ClipboardTemplate=flutter"));
    });
    // 255, 128, 0 is 0x0080FF as a TColor (blue in the high byte).
    hub.Select(TColor{0x0080FF});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Color.fromRGBO(255, 128, 0, 1)"));
    hub.Select(TColor{0x563412});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Color.fromRGBO(18, 52, 86, 1)"));

    // The settings file strips the blanks around a value: a name with blanks around it is still
    // found after the file was read back.
    {
        const TSettingsValues saved = CurrentSettingsValues();
        SetUserTemplates({{" spaced ", "%r/%g/%b"}});
        ClipboardTemplate = " spaced ";
        TSettingsValues read;
        DecodeSettings(Ini(), read);
        EXPECT_EQ(read.ClipboardTemplate, "spaced");
        ClipboardTemplate = read.ClipboardTemplate;
        hub.Select(TColor{0x0080FF});
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("255/128/0"));
        ApplySettingsValues(saved);
        std::vector<TNamedTemplate> onFile;
        ASSERT_TRUE(LoadTemplates(onFile));
        SetUserTemplates(onFile);
    }

    // Deleting the chosen template gives the chosen format back ("HTML with #") and drops the row.
    InMorePage([&](TFormSettingsMore& Page) {
        TTemplateEditor& editor = *Page.Templates;
        EXPECT_EQ(Page.CB_ClipboardTemplate->currentText(), QStringLiteral("flutter"));
        TabTo(editor.List_Templates);
        Key(Qt::Key_Home);
        Key(Qt::Key_Delete);
        EXPECT_TRUE(editor.Templates().empty());
    });
    EXPECT_EQ(ClipboardTemplate, "");
    EXPECT_EQ(Ini(), plain);
    hub.Select(TColor{0x0080FF});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("#FF8000"));
}

} // namespace
