// The automatic copy's templates (see ClipboardTemplate.h).
#include "mainwindow/ClipboardTemplate.h"

#include <string_view>

#include "color/ColorTemplate.h"
#include "notations/TemplateStore.h"
#include "settings/Settings.h"

namespace {
struct TCache {
    bool Loaded = false;
    std::vector<TNamedTemplate> Templates;
};
// A static within a function is made on first use, so the order in which other files' globals are
// set up does not matter.
TCache& Cache()
{
    static TCache cache;
    return cache;
}
} // namespace

const std::vector<TNamedTemplate>& UserTemplates()
{
    TCache& cache = Cache();
    if (!cache.Loaded) {
        // Set before the reading, so a load that yields nothing is not tried again at every copy.
        cache.Loaded = true;
        LoadTemplates(cache.Templates);
    }
    return cache.Templates;
}

void SetUserTemplates(const std::vector<TNamedTemplate>& Templates)
{
    // Marks the list as loaded, so that a later first use does not replace it with the file's.
    Cache().Loaded = true;
    Cache().Templates = Templates;
}

bool IsChosenTemplate(const std::string& Name, const std::string& Chosen)
{
    const auto trimmed = [](const std::string& s) {
        std::size_t first = 0;
        std::size_t last = s.size();
        // The cast matters for bytes above 0x7F, as in UTF-8 names: as a signed char they are
        // negative and would be cut off as blanks.
        while (first < last && static_cast<unsigned char>(s[first]) <= 0x20)
            ++first;
        while (last > first && static_cast<unsigned char>(s[last - 1]) <= 0x20)
            --last;
        return std::string_view(s).substr(first, last - first);
    };
    return !Chosen.empty() && trimmed(Name) == trimmed(Chosen);
}

bool ClipboardTemplateText(TColor Color, const TColorFieldTexts& Fields, std::string& Text)
{
    if (ClipboardTemplate.empty())
        return false;
    for (const TNamedTemplate& t : UserTemplates()) {
        if (!IsChosenTemplate(t.Name, ClipboardTemplate))
            continue;
        TColorTemplate parsed;
        std::string error;
        // The first template with the name decides. If it does not parse, Text stays untouched and
        // the chosen format applies.
        if (!ParseColorTemplate(t.Text, parsed, error))
            return false;
        Text = FormatColorTemplate(parsed, Color, Fields);
        return true;
    }
    return false;
}
