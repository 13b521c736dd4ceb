// The user's language for the program's texts, chosen from the environment as desktop programs
// choose it: LANGUAGE (a colon-separated list of preferences) where the locale is not C or POSIX,
// else the locale of messages (LC_ALL, LC_MESSAGES, LANG, the first one set). English and C need
// no catalogue and cost nothing: no file is looked for. Otherwise the first language with a
// catalogue of ours (tintora_<lang>.qm) is loaded, with Qt's own catalogue of the same language
// for the toolkit's texts (standard buttons, the colour dialog).
//
// Only the texts a user reads are translated. Notations, the settings file, clipboard texts and
// the pick command's output never pass through a catalogue and keep the C locale's form.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The catalogue names to try, most wanted first, for the given environment values: "de_DE.UTF-8"
// gives "de_DE", "de". Empty where the first wish is English, C or POSIX, or nothing is set.
QStringList PreferredLanguages(const QByteArray& Language, const QByteArray& LcAll, const QByteArray& LcMessages,
                               const QByteArray& Lang);

// The folders searched for the program's catalogues: "translations" beside the executable (the
// build tree) and the installed share/tintora/translations.
QStringList TranslationFolders();

// Loads and installs the catalogues for the environment's language from Folders (the default
// folders where empty). Returns the language loaded ("de"), or an empty string where the texts
// stay English. Call after the application object is made, before any window.
QString InstallTranslations(const QStringList& Folders = {});

// Removes what InstallTranslations installed (for tests that switch languages).
void RemoveTranslations();
