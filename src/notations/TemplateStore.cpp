/*
 * Places the templates file beside the settings file and moves its whole text through the template
 * list codec. Loading turns every failure, exceptions included, into false, while saving lets
 * exceptions through to the caller.
 */
#include "notations/TemplateStore.h"

#include <QFileInfo>

#include "settings/Settings.h"

namespace {
// A hundred lines of at most about a kilobyte each.
constexpr std::size_t ReadLimit = 128 * 1024;
} // namespace

QString TemplatesFileName()
{
    const QString settings = GetSettingsFileName();
    if (settings.isEmpty())
        return QString();
    const QFileInfo info(settings);
    QString base = info.fileName();
    if (base.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive))
        base.chop(4);
    return info.path() + QLatin1Char('/') + base + QStringLiteral("-templates.txt");
}

bool LoadTemplates(std::vector<TNamedTemplate>& Templates)
{
    try {
        std::string bytes;
        if (!ReadFileBesideSettings(TemplatesFileName(), ReadLimit, bytes))
            return false;
        // The list is decoded in full before the assignment, so an exception thrown while decoding
        // leaves the caller's Templates as they were.
        Templates = DecodeTemplateList(bytes);
        return true;
    } catch (...) {
        return false;
    }
}

void SaveTemplates(const std::vector<TNamedTemplate>& Templates)
{
    WriteFileBesideSettings(TemplatesFileName(), EncodeTemplateList(Templates));
}
