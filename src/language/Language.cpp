// The environment's language and the catalogues loaded for it. See Language.h.
#include "language/Language.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

#include "BuildConfig.h"

namespace {
// Qt keeps only a pointer to an installed translator, so these own the objects for as long as they
// are installed. QtCatalogue can be null while OwnCatalogue is set.
std::unique_ptr<QTranslator> OwnCatalogue;
std::unique_ptr<QTranslator> QtCatalogue;

// "de_DE.UTF-8@euro" -> "de_DE".
QString Bare(const QByteArray& Entry)
{
    QByteArray e = Entry.trimmed();
    // Both marks are looked for, because a modifier can stand without a charset: "de_DE@euro"
    // passes the first cut whole and is shortened by the second.
    for (const char cut : {'.', '@'}) {
        const int at = e.indexOf(cut);
        if (at >= 0)
            e.truncate(at);
    }
    return QString::fromLatin1(e);
}

// Expects a name that has been through Bare, so that "C.UTF-8" counts as C too.
bool IsCLocale(const QString& Name)
{
    return Name.isEmpty() || Name == QLatin1String("C") || Name == QLatin1String("POSIX");
}

// The underscore keeps out longer codes that merely begin with "en".
bool IsEnglish(const QString& Name) { return Name == QLatin1String("en") || Name.startsWith(QLatin1String("en_")); }
} // namespace

QStringList PreferredLanguages(const QByteArray& Language, const QByteArray& LcAll, const QByteArray& LcMessages,
                               const QByteArray& Lang)
{
    // A variable that is set but empty counts as not set, and the next one is asked.
    QByteArray locale = LcAll;
    if (locale.isEmpty())
        locale = LcMessages;
    if (locale.isEmpty())
        locale = Lang;
    const QString localeName = Bare(locale);
    // LANGUAGE counts only where a locale other than C is set.
    QList<QByteArray> wishes;
    if (!IsCLocale(localeName) && !Language.trimmed().isEmpty())
        wishes = Language.split(':');
    else
        wishes = {locale};
    QStringList names;
    for (const QByteArray& wish : wishes) {
        const QString name = Bare(wish);
        // Skips gaps as in "de::fr". This has to come before the test for C, which takes an empty
        // name for C and would end the search.
        if (name.isEmpty())
            continue;
        // The program's own texts are English: the first wish for English or C ends the search.
        if (IsCLocale(name) || IsEnglish(name))
            break;
        if (!names.contains(name))
            names << name;
        // The plain language follows its regional form at once: "de_AT:de_DE" gives de_AT, de,
        // de_DE, and "fr:en:de" gives only fr.
        const int underscore = name.indexOf(QLatin1Char('_'));
        if (underscore > 0 && !names.contains(name.left(underscore)))
            names << name.left(underscore);
    }
    return names;
}

// Both paths start at the executable's folder, which Qt knows only once the application object
// exists.
QStringList TranslationFolders()
{
    const QString bin = QCoreApplication::applicationDirPath();
    return {bin + QStringLiteral("/translations"),
            bin + QLatin1Char('/') + QStringLiteral(TINTORA_DATA_FROM_BIN) + QStringLiteral("/tintora/translations")};
}

QString InstallTranslations(const QStringList& Folders)
{
    const QStringList languages =
        PreferredLanguages(qgetenv("LANGUAGE"), qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG"));
    if (languages.isEmpty())
        return QString();
    const QStringList folders = Folders.isEmpty() ? TranslationFolders() : Folders;
    // Languages form the outer loop, so a more wanted language in the last folder beats a less
    // wanted one in the first.
    for (const QString& language : languages) {
        for (const QString& folder : folders) {
            const QString file = folder + QStringLiteral("/tintora_") + language + QStringLiteral(".qm");
            if (!QFileInfo::exists(file))
                continue;
            auto own = std::make_unique<QTranslator>();
            if (!own->load(file))
                continue;
            // Done only after the new file has loaded, so an unreadable catalogue does not remove
            // the installed ones.
            RemoveTranslations();
            // Qt's own texts in the same language, where the system has them.
            auto qt = std::make_unique<QTranslator>();
            if (qt->load(QStringLiteral("qt_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                QCoreApplication::installTranslator(qt.get()), QtCatalogue = std::move(qt);
            // Qt asks the translator installed last first, so ours wins where both have a text.
            QCoreApplication::installTranslator(own.get());
            OwnCatalogue = std::move(own);
            return language;
        }
    }
    return QString();
}

void RemoveTranslations()
{
    // Empty owners are skipped, so a call with nothing installed does nothing.
    for (std::unique_ptr<QTranslator>* t : {&OwnCatalogue, &QtCatalogue}) {
        if (*t) {
            QCoreApplication::removeTranslator(t->get());
            t->reset();
        }
    }
}
