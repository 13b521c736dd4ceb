// The palettes window driven by the keyboard alone (offscreen platform): every palette and colour
// item's accessible name, Alt+Up/Down, F2 and Enter to rename, Delete and Ctrl+Z, Add with the
// note on a colour already there, Generate, Enter to choose, import (also of a hostile file) and
// export through the file chooser; after each step the palette's file says what the window shows.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QKeyEvent>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "palette/PaletteWindow.h"

namespace {

TColor Rgb(int R, int G, int B) { return RGBIntToColor({R, G, B}); }

std::string Contents(const std::string& Path)
{
    std::ifstream in(Path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PaletteWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tintora-palette-window-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        Folder = pattern;
        // As when a screen reader listens: the lists' accessible children follow every change.
        QAccessible::setActive(true);
        TStoredPalette brand;
        brand.Read.Palette =
            TPalette{"Brand", 0, {{Rgb(255, 0, 0), "Red"}, {Rgb(0, 255, 0), "Green"}, {Rgb(0, 0, 255), ""}}};
        SavePalette(Folder, brand);
        std::ofstream(Folder + "/Theirs.gpl") << "GIMP Palette\n1 2 3 One\nthis is no colour\n";
        Window = std::make_unique<TPaletteWindow>(Folder);
        Window->show();
        QApplication::setActiveWindow(Window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    void TearDown() override
    {
        Window.reset();
        (void)!std::system(("rm -rf '" + Folder + "'").c_str());
    }
    // A key to whatever has the focus, as the keyboard would send it.
    static void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, K, M);
        // A button's mnemonic presses it as a click does, shown for a moment (Qt's animateClick):
        // the click comes when that is over.
        if (M & Qt::AltModifier)
            QTest::qWait(150);
    }
    // Typed text, one key event per character (also for characters beyond ASCII).
    static void Type(const QString& Text)
    {
        for (QChar ch : Text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(QApplication::focusWidget(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(QApplication::focusWidget(), &release);
        }
    }
    // The accessible names of a list's items, as assistive technology reads them.
    static QStringList AccessibleNames(QListWidget* List)
    {
        QStringList names;
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(List);
        for (int i = 0; list && i < list->childCount(); ++i)
            if (QAccessibleInterface* child = list->child(i))
                names << child->text(QAccessible::Name);
        // Without a bridge on this platform Qt does not tell the cached interface of the list
        // that its rows changed (a listening bridge makes it follow); drop it, so that the next
        // look asks the list afresh.
        if (list)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(list));
        return names;
    }
    std::string BrandFile() const { return Contents(Folder + "/Brand.gpl"); }
    std::string Folder;
    std::unique_ptr<TPaletteWindow> Window;
};

TEST_F(PaletteWindowTest, EverythingByKeyboard)
{
    QListWidget* palettes = Window->PaletteList();
    QListWidget* colors = Window->ColorList();
    EXPECT_EQ(AccessibleNames(palettes), (QStringList{"Brand, 3 colours", "Theirs, 1 colour"}));
    EXPECT_EQ(AccessibleNames(colors), (QStringList{"Red, #FF0000", "Green, #00FF00", "#0000FF"}));

    // Alt+C: the colours; Alt+Down moves the first one down, into the file at once.
    Key(Qt::Key_C, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), colors);
    EXPECT_EQ(colors->currentRow(), 0);
    Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(AccessibleNames(colors), (QStringList{"Green, #00FF00", "Red, #FF0000", "#0000FF"}));
    EXPECT_EQ(colors->currentRow(), 1);
    EXPECT_EQ(BrandFile(), "GIMP Palette\nName: Brand\n#\n  0 255   0\tGreen\n255   0   0\tRed\n  0   0 255\t\n");
    Key(Qt::Key_Up, Qt::AltModifier);
    Key(Qt::Key_Up, Qt::AltModifier); // already first: nothing moves
    EXPECT_EQ(AccessibleNames(colors), (QStringList{"Red, #FF0000", "Green, #00FF00", "#0000FF"}));

    // F2 renames the colour in focus; Enter commits and goes back to the list.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "Edit_ColorName");
    Type(QStringLiteral("Deep; \"blue\" ü"));
    Key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), colors);
    EXPECT_EQ(AccessibleNames(colors).at(2), QStringLiteral("Deep; \"blue\" ü, #0000FF"));

    // Delete, then Ctrl+Z.
    Key(Qt::Key_Up);
    Key(Qt::Key_Delete);
    EXPECT_EQ(AccessibleNames(colors), (QStringList{"Red, #FF0000", QStringLiteral("Deep; \"blue\" ü, #0000FF")}));
    EXPECT_EQ(AccessibleNames(palettes).at(0), "Brand, 2 colours");
    EXPECT_EQ(BrandFile().find("Green"), std::string::npos);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(AccessibleNames(colors).at(1), "Green, #00FF00");
    EXPECT_EQ(
        BrandFile(),
        "GIMP Palette\nName: Brand\n#\n255   0   0\tRed\n  0 255   0\tGreen\n  0   0 255\tDeep; \"blue\" \xC3\xBC\n");

    // Add (Alt+A) the colour handed in; a second Add selects it with a note, a third adds it again.
    Window->SetCurrentColor(Rgb(18, 52, 86));
    Key(Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(colors->count(), 4);
    EXPECT_EQ(AccessibleNames(colors).at(3), "#123456");
    Key(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(colors->count(), 4);
    EXPECT_EQ(colors->currentRow(), 3);
    EXPECT_TRUE(Window->Message().contains("#123456 is in this palette already")) << Window->Message().toStdString();
    Key(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(colors->count(), 5);

    // Enter on a colour chooses it.
    QSignalSpy chosen(Window.get(), &TPaletteWindow::ColorChosen);
    Key(Qt::Key_C, Qt::AltModifier);
    colors->setCurrentRow(1);
    Key(Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<TColor>(), Rgb(0, 255, 0));

    // Generate: the complementary colour of 18, 52, 86 (482C00, computed apart in python3).
    auto* generate = Window->findChild<QComboBox*>("CB_Generate");
    generate->setFocus();
    Key(Qt::Key_Down);
    ASSERT_EQ(generate->currentText(), "Complementary");
    Key(Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(AccessibleNames(colors).back(), "Complementary 2, #482C00");

    // The palettes: Delete removes the palette and its file, Ctrl+Z brings both back.
    Key(Qt::Key_P, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), palettes);
    const std::string before = BrandFile();
    Key(Qt::Key_Delete);
    EXPECT_EQ(AccessibleNames(palettes), (QStringList{"Theirs, 1 colour"}));
    EXPECT_EQ(BrandFile(), "");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(AccessibleNames(palettes).at(0), "Brand, 6 colours");
    EXPECT_EQ(BrandFile(), before);

    // Another program's palette: its skipped line is noted, its file untouched until it changes.
    Key(Qt::Key_P, Qt::AltModifier);
    Key(Qt::Key_Down);
    EXPECT_TRUE(Window->Message().contains("line 3: \"this is no colour\" is no colour, skipped"))
        << Window->Message().toStdString();
    EXPECT_EQ(Contents(Folder + "/Theirs.gpl"), "GIMP Palette\n1 2 3 One\nthis is no colour\n");

    // Renaming a palette: F2, the name, Enter.
    Key(Qt::Key_F2);
    QApplication::focusWidget()->setProperty("text", QString());
    Type("Mine");
    Key(Qt::Key_Return);
    EXPECT_EQ(AccessibleNames(palettes), (QStringList{"Brand, 6 colours", "Mine, 1 colour"}));
    EXPECT_EQ(Contents(Folder + "/Theirs.gpl"), "GIMP Palette\nName: Mine\n#\n  1   2   3\tOne\n");
    EXPECT_EQ(Contents(Folder + "/Theirs.gpl~"), "GIMP Palette\n1 2 3 One\nthis is no colour\n");
}

// A drag within the list ends in the model moving the row; the palette file follows.
TEST_F(PaletteWindowTest, DraggingAColourReordersThePalette)
{
    QListWidget* colors = Window->ColorList();
    ASSERT_TRUE(colors->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
    QCoreApplication::processEvents();
    EXPECT_EQ(AccessibleNames(colors), (QStringList{"Green, #00FF00", "#0000FF", "Red, #FF0000"}));
    EXPECT_EQ(BrandFile(), "GIMP Palette\nName: Brand\n#\n  0 255   0\tGreen\n  0   0 255\t\n255   0   0\tRed\n");
}

TEST_F(PaletteWindowTest, ImportAndExportThroughTheChooser)
{
    const std::string in = Folder + "/in.ase";
    std::ofstream(in, std::ios::binary) << WriteAse(TPalette{"", 0, {{Rgb(1, 2, 3), "Ünïcode"}}});
    std::ofstream(Folder + "/junk.ase", std::ios::binary) << std::string("ASEF\0\1\0\0\xFF\xFF\xFF\xFF", 12);
    QString chosen;
    Window->SetFileChooserForTests([&](bool, const QString&) { return chosen; });

    // A hostile file: a clear message, nothing changes.
    chosen = QString::fromStdString(Folder + "/junk.ase");
    Key(Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(Window->Message().startsWith("Nothing was imported: the swatch file is truncated or damaged"))
        << Window->Message().toStdString();
    EXPECT_EQ(Window->Palettes().size(), 2u);

    chosen = QString::fromStdString(in);
    Key(Qt::Key_I, Qt::AltModifier);
    ASSERT_EQ(Window->Palettes().size(), 3u);
    EXPECT_EQ(AccessibleNames(Window->PaletteList()).at(2), "in, 1 colour");
    EXPECT_EQ(AccessibleNames(Window->ColorList()),
              (QStringList{QStringLiteral("Ünïcode, #123456").replace("#123456", "#010203")}));
    EXPECT_EQ(Contents(Folder + "/in.gpl"), "GIMP Palette\nName: in\n#\n  1   2   3\t\xC3\x9Cn\xC3\xAF"
                                            "code\n");

    // Export as JSON (the format chosen by keyboard in the list of formats).
    auto* format = Window->findChild<QComboBox*>("CB_ExportFormat");
    format->setFocus();
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    ASSERT_EQ(format->currentData().toString(), "json");
    chosen = QString::fromStdString(Folder + "/out.json");
    Key(Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(Contents(Folder + "/out.json"), "[\n  {\"name\": \"\xC3\x9Cn\xC3\xAF"
                                              "code\", \"hex\": \"#010203\", \"rgb\": [1, 2, 3]}\n]\n");
}

TEST(PaletteWindowEmpty, NothingIsWrittenUntilAColourIsAdded)
{
    char pattern[] = "/tmp/tintora-palette-empty-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const std::string folder = root + "/palettes";
    {
        TPaletteWindow window(folder);
        window.show();
        EXPECT_EQ(window.PaletteList()->count(), 0);
        QFile probe(QString::fromStdString(folder));
        EXPECT_FALSE(probe.exists());
        window.SetCurrentColor(Rgb(255, 128, 0));
        window.AddCurrentColor();
        EXPECT_EQ(Contents(folder + "/Palette.gpl"), "GIMP Palette\nName: Palette\n#\n255 128   0\t\n");
    }
    (void)!std::system(("rm -rf '" + root + "'").c_str());
}

} // namespace
