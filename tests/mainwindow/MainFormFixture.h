// A main window on the offscreen platform, with its settings file in a fresh temporary folder,
// the five settings values at their defaults and the warning box replaced by a recorder.
#pragma once

#include <array>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "mainwindow/MainForm.h"
#include "settings/Settings.h"
#include "mainwindow/SettingsForm.h"
#include "spectrum/MySpectrum.h"
#include "util/MyFunctions.h"

// The sixteen notation fields in the order the hub writes them.
inline const std::array<const char*, 16> kFieldNames = {
    "Edit_RGB_R", "Edit_RGB_G",  "Edit_RGB_B",  "Edit_HLS_H",  "Edit_HLS_L",  "Edit_HLS_S",  "Edit_HSV_H", "Edit_HSV_S",
    "Edit_HSV_V", "Edit_CMYK_C", "Edit_CMYK_M", "Edit_CMYK_Y", "Edit_CMYK_K", "Edit_WebHex", "Edit_Hex",   "Edit_CSS"};

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        SetSettingsFileNameForTests(Dir.filePath(QStringLiteral("tintora.ini")));
        ResetSettings();
        SetMessageDlgHandler([this](const QString& text) { Warnings << text; });
        QGuiApplication::clipboard()->clear();
    }

    void TearDown() override
    {
        Form.reset();
        FormMain = nullptr;
        FormSettings = nullptr; // a dialog a test made belonged to the window
        SetMessageDlgHandler({});
        SetSettingsFileNameForTests(QString());
        ResetSettings();
    }

    static void ResetSettings()
    {
        HideOnPick = false;
        WebColorWithHash = true;
        ColorToClipboard = false;
        SelectedColor = 0xFFFFFF;
        ColorToClipboardFormat = cfHTMLHash;
    }

    // Creates the main window (reading whatever settings file the test has prepared).
    void Create()
    {
        Form = std::make_unique<TFormMain>();
        FormMain = Form.get();
    }

    // Creates, shows and activates the window, for tests that move the focus.
    void CreateShown()
    {
        Create();
        Form->show();
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }

    QLineEdit* Field(const char* name) const
    {
        auto* edit = Form->findChild<QLineEdit*>(QLatin1String(name));
        EXPECT_NE(edit, nullptr) << name;
        return edit;
    }

    QStringList Texts() const
    {
        QStringList texts;
        for (const char* name : kFieldNames)
            texts << Field(name)->text();
        return texts;
    }

    // Replaces a field's text and presses Enter in it.
    void Commit(const char* name, const QString& text)
    {
        QLineEdit* edit = Field(name);
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    void CommitRGB(int r, int g, int b)
    {
        Field("Edit_RGB_R")->setText(QString::number(r));
        Field("Edit_RGB_G")->setText(QString::number(g));
        Commit("Edit_RGB_B", QString::number(b));
    }

    TColor SwatchA() const { return Form->Panel_ColorA->Color(); }
    TColor SwatchB() const { return Form->Panel_ColorB->Color(); }
    int Copies() const { return Form->ClipboardWriteCount(); }
    static QString ClipboardNow() { return QGuiApplication::clipboard()->text(); }

    QTemporaryDir Dir;
    std::unique_ptr<TFormMain> Form;
    QStringList Warnings;
};
