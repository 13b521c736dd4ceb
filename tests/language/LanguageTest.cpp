// The language chosen from the environment as gettext chooses it (LANGUAGE only where a locale
// other than C is set; English and C need no catalogue), and the German catalogue on the About
// box, the Help menu and the settings dialog: every translatable text there is German, the
// notations stay as they are, and without a catalogue every text is the English one.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "about/AboutForm.h"
#include "about/HelpMenu.h"
#include "language/Language.h"
#include "mainwindow/SettingsForm.h"
#include "screen/Magnifier.h"

namespace {

TEST(PreferredLanguages, FollowsTheEnvironmentAsGettextDoes)
{
    struct TCase {
        const char *Language, *LcAll, *LcMessages, *Lang;
        QStringList Expected;
    } cases[] = {
        {"", "", "", "", {}},
        {"", "", "", "C", {}},
        {"", "", "", "C.UTF-8", {}},
        {"", "", "", "POSIX", {}},
        {"", "", "", "en_US.UTF-8", {}},
        {"", "", "", "de_DE.UTF-8", {"de_DE", "de"}},
        {"", "", "", "de_AT.UTF-8@euro", {"de_AT", "de"}},
        {"", "", "fr_FR.UTF-8", "de_DE.UTF-8", {"fr_FR", "fr"}},            // LC_MESSAGES before LANG
        {"", "pt_BR.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", {"pt_BR", "pt"}}, // LC_ALL first
        {"de", "", "", "en_US.UTF-8", {"de"}},                              // LANGUAGE over an English locale
        {"de", "", "", "C", {}},                                            // ... but not over C
        {"de", "", "", "", {}},                                             // nor where no locale is set
        {"fr:de_CH", "", "", "en_GB.UTF-8", {"fr", "de_CH", "de"}},
        {"en:de", "", "", "de_DE.UTF-8", {}}, // English wanted first: the source texts
        {"de:en:fr", "", "", "de_DE.UTF-8", {"de"}},
        {"::de", "", "", "de_DE.UTF-8", {"de"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PreferredLanguages(c.Language, c.LcAll, c.LcMessages, c.Lang), c.Expected)
            << c.Language << " / " << c.LcAll << " / " << c.LcMessages << " / " << c.Lang;
}

// Every text a user sees in the About box, the Help menu and the settings dialog, by object name.
std::map<QString, QString> VisibleTexts()
{
    std::map<QString, QString> texts;
    auto main = std::make_unique<QWidget>();
    main->setObjectName(QStringLiteral("FormMain"));
    auto* button = new QPushButton(QStringLiteral("Help"), main.get());
    auto* menu = new THelpMenu(main.get(), button);
    FormAbout = new TFormAbout(main.get());
    FormAbout->show(); // FormCreate's texts (version, date) are there once shown
    QApplication::processEvents();
    auto settings = std::make_unique<TFormSettings>(main.get());
    texts[QStringLiteral("FormAbout.title")] = FormAbout->windowTitle();
    texts[QStringLiteral("FormSettings.title")] = settings->windowTitle();
    for (QLabel* l : FormAbout->findChildren<QLabel*>())
        if (!l->text().isEmpty())
            texts[QStringLiteral("FormAbout.") + l->objectName()] = l->text();
    for (QAbstractButton* b : settings->findChildren<QAbstractButton*>())
        texts[QStringLiteral("FormSettings.") + b->objectName()] = b->text();
    for (QGroupBox* g : settings->findChildren<QGroupBox*>())
        texts[QStringLiteral("FormSettings.") + g->objectName()] = g->title();
    for (QAction* a : menu->PM_About->actions())
        if (!a->isSeparator())
            texts[QStringLiteral("PM_About.") + a->objectName()] = a->text();
    texts[QStringLiteral("Magnifier.SampleSize")] = SampleSizeText(3);
    FormAbout->hide();
    FormAbout = nullptr;
    return texts;
}

class GermanTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        RemoveTranslations();
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            qunsetenv(name);
    }
};

TEST_F(GermanTest, TheDialogsSpeakGermanAndKeepTheNotations)
{
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        qunsetenv(name);
    qputenv("LANG", "C.UTF-8");
    ASSERT_EQ(InstallTranslations({QStringLiteral(TINTORA_QM_DIR)}), QString()) << "C: no catalogue";
    const std::map<QString, QString> english = VisibleTexts();

    // The English texts as the dialogs show them (the described texts).
    const std::map<QString, QString> described = {
        {QStringLiteral("FormAbout.title"), QStringLiteral("About")},
        {QStringLiteral("FormSettings.title"), QStringLiteral("Settings")},
        {QStringLiteral("FormSettings.GB_ColorFormat"), QStringLiteral("Color format to copy into clipboard:")},
        {QStringLiteral("FormSettings.RB_ColorFormat_HTML_Hash"), QStringLiteral("HTML with #")},
        {QStringLiteral("FormSettings.RB_ColorFormat_Hex_Dollar"), QStringLiteral("HEX with $")},
        {QStringLiteral("FormSettings.RB_ColorFormat_Hex_ZeroX"), QStringLiteral("HEX with 0x")},
        {QStringLiteral("FormSettings.CB_WebColorWithHash"), QStringLiteral("Display HTML color with hash symbol (#)")},
        {QStringLiteral("FormAbout.Label_Author2"), QStringLiteral("Author:")},
        {QStringLiteral("FormAbout.Label_Email2"), QStringLiteral("Email:")},
        {QStringLiteral("FormAbout.Label_Website2"), QStringLiteral("Website:")},
        {QStringLiteral("FormAbout.Label_Translator2"), QStringLiteral("Translation:")},
        {QStringLiteral("PM_About.MI_About"), QStringLiteral("About")},
        {QStringLiteral("PM_About.MI_VersionHistory"), QStringLiteral("Version History")},
        {QStringLiteral("PM_About.MI_Website"), QStringLiteral("Website (online)")},
        {QStringLiteral("PM_About.MI_Forum"), QStringLiteral("Forum (online)")},
        {QStringLiteral("Magnifier.SampleSize"), QStringLiteral("3x3 avg")},
    };
    for (const auto& [name, text] : described) {
        ASSERT_TRUE(english.count(name)) << name.toStdString();
        EXPECT_EQ(english.at(name), text) << name.toStdString();
    }

    // German wished for on an English system.
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LANGUAGE", "de");
    ASSERT_EQ(InstallTranslations({QStringLiteral(TINTORA_QM_DIR)}), QStringLiteral("de"));
    const std::map<QString, QString> german = VisibleTexts();
    ASSERT_EQ(german.size(), english.size());
    // Texts that are the same words in German.
    const QStringList sameInGerman = {QStringLiteral("Forum (online)"), QStringLiteral("Version:")};
    for (const auto& [name, text] : described) {
        if (sameInGerman.contains(text))
            continue;
        EXPECT_NE(german.at(name), text) << name.toStdString() << " is still English";
        EXPECT_FALSE(german.at(name).isEmpty()) << name.toStdString();
    }
    // A few by their German text, as the catalogue has them.
    EXPECT_EQ(german.at(QStringLiteral("FormSettings.title")), QStringLiteral("Einstellungen"));
    EXPECT_EQ(german.at(QStringLiteral("FormAbout.Label_Translator2")), QString::fromUtf8("Übersetzung:"));
    EXPECT_EQ(german.at(QStringLiteral("Magnifier.SampleSize")), QString::fromUtf8("3x3 Ø"));
    // Notations and data are the same bytes in every language.
    for (const char* name : {"FormSettings.RB_ColorFormat_HTML", "FormSettings.RB_ColorFormat_RGB_Comma",
                             "FormSettings.RB_ColorFormat_HSV_Comma", "FormSettings.RB_ColorFormat_HLS_Comma",
                             "FormSettings.RB_ColorFormat_CMYK_Comma", "FormSettings.RB_ColorFormat_RGB_Bracket",
                             "FormSettings.RB_ColorFormat_RGBA_Bracket", "FormAbout.Label_Title",
                             "FormAbout.Label_Author", "FormAbout.Label_Email", "FormAbout.Label_Website"}) {
        ASSERT_TRUE(english.count(QLatin1String(name))) << name;
        EXPECT_EQ(german.at(QLatin1String(name)), english.at(QLatin1String(name))) << name;
    }

    // Back to English: the described texts again.
    RemoveTranslations();
    EXPECT_EQ(VisibleTexts(), english);
}

} // namespace
