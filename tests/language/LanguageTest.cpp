// The language chosen from the environment as gettext chooses it (LANGUAGE only where a locale
// other than C is set; English and C need no catalogue), and the German catalogue on the About
// box, the Help menu and the settings dialog: every translatable text there is German, the
// notations stay as they are, and without a catalogue every text is the English one; the same for
// every shipped catalogue, whose texts fit their controls.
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

// Every text of the About box and the settings dialog fits its room: a check box's or radio
// button's text with its indicator within the control, a group box's title within the box, the
// About box's captions before the values they name (x = 112) and the header's within the box.
void ExpectTextsFit(const std::string& Language)
{
    auto main = std::make_unique<QWidget>();
    auto about = std::make_unique<TFormAbout>(main.get());
    about->show();
    QApplication::processEvents();
    auto settings = std::make_unique<TFormSettings>(main.get());
    for (QAbstractButton* b : settings->findChildren<QAbstractButton*>()) {
        ASSERT_GE(b->fontMetrics().horizontalAdvance(b->text()), 4 * b->text().size()) << "no font to measure with";
        EXPECT_LE(b->sizeHint().width(), b->width()) << Language << ": " << b->text().toStdString();
    }
    for (QGroupBox* g : settings->findChildren<QGroupBox*>())
        EXPECT_LE(g->fontMetrics().horizontalAdvance(g->title()) + 16, g->width())
            << Language << ": " << g->title().toStdString();
    for (QLabel* l : {about->Label_Author2, about->Label_Email2, about->Label_Website2, about->Label_Translator2})
        EXPECT_LE(l->x() + l->sizeHint().width(), 112) << Language << ": " << l->text().toStdString();
    for (QLabel* l : {about->Label_Version, about->Label_Date, about->Label_Translator})
        EXPECT_LE(l->x() + l->sizeHint().width(), about->width()) << Language << ": " << l->text().toStdString();
    about->hide();
}

class LanguageTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        RemoveTranslations();
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            qunsetenv(name);
    }
};

// The English texts as the dialogs show them (the described texts).
const std::map<QString, QString>& Described()
{
    static const std::map<QString, QString> texts = {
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
    return texts;
}

TEST_F(LanguageTest, EachCatalogueTranslatesTheDialogsAndKeepsTheNotations)
{
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        qunsetenv(name);
    qputenv("LANG", "C.UTF-8");
    ASSERT_EQ(InstallTranslations({QStringLiteral(TINTORA_QM_DIR)}), QString()) << "C: no catalogue";
    const std::map<QString, QString> english = VisibleTexts();
    for (const auto& [name, text] : Described()) {
        ASSERT_TRUE(english.count(name)) << name.toStdString();
        EXPECT_EQ(english.at(name), text) << name.toStdString();
    }
    ExpectTextsFit("en");

    // Each shipped language, wished for on an English system; the texts that are the same words
    // in that language, and two texts by their translation as the catalogue has them.
    const struct {
        const char* Language;
        QStringList Same;
        const char* Settings;
        const char* SampleSize;
    } languages[] = {
        {"de", {QStringLiteral("Forum (online)"), QStringLiteral("Version:")}, "Einstellungen", "3x3 Ø"},
        {"fr", {}, "Paramètres", "3x3 moy."},
        {"es", {}, "Configuración", "3x3 prom."},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.Language);
        RemoveTranslations();
        qputenv("LANG", "en_US.UTF-8");
        qputenv("LANGUAGE", l.Language);
        ASSERT_EQ(InstallTranslations({QStringLiteral(TINTORA_QM_DIR)}), QLatin1String(l.Language));
        const std::map<QString, QString> translated = VisibleTexts();
        ASSERT_EQ(translated.size(), english.size());
        for (const auto& [name, text] : Described()) {
            if (l.Same.contains(text))
                continue;
            EXPECT_NE(translated.at(name), text) << name.toStdString() << " is still English";
            EXPECT_FALSE(translated.at(name).isEmpty()) << name.toStdString();
        }
        EXPECT_EQ(translated.at(QStringLiteral("FormSettings.title")), QString::fromUtf8(l.Settings));
        EXPECT_EQ(translated.at(QStringLiteral("Magnifier.SampleSize")), QString::fromUtf8(l.SampleSize));
        // Notations and data are the same bytes in every language.
        for (const char* name : {"FormSettings.RB_ColorFormat_HTML", "FormSettings.RB_ColorFormat_RGB_Comma",
                                 "FormSettings.RB_ColorFormat_HSV_Comma", "FormSettings.RB_ColorFormat_HLS_Comma",
                                 "FormSettings.RB_ColorFormat_CMYK_Comma", "FormSettings.RB_ColorFormat_RGB_Bracket",
                                 "FormSettings.RB_ColorFormat_RGBA_Bracket", "FormAbout.Label_Title",
                                 "FormAbout.Label_Author", "FormAbout.Label_Email", "FormAbout.Label_Website"}) {
            ASSERT_TRUE(english.count(QLatin1String(name))) << name;
            EXPECT_EQ(translated.at(QLatin1String(name)), english.at(QLatin1String(name))) << name;
        }
        ExpectTextsFit(l.Language);
    }

    // Back to English: the described texts again.
    RemoveTranslations();
    EXPECT_EQ(VisibleTexts(), english);
}

} // namespace
