// The named templates' file text: a line reader that skips what it cannot use, and the writer.
#include "color/ColorTemplateList.h"

#include "color/ColorTemplate.h"

namespace {

// Reads and writes named templates as lines of name, tab and text. Decoding passes each line
// through TemplateEntryProblem, the same check that gives a caller the reason for a refusal, and
// drops the lines that fail. Tabs and line breaks are refused in both fields because they are the
// format's separators.
bool HasBreakOrTab(const std::string& s) { return s.find_first_of("\t\r\n") != std::string::npos; }

} // namespace

std::string TemplateEntryProblem(const std::string& Name, const std::string& Text,
                                 const std::vector<TNamedTemplate>& Others)
{
    if (Name.find_first_not_of(' ') == std::string::npos)
        return "the name is empty";
    if (Name.size() > TemplateNameLimit)
        return "the name is longer than " + std::to_string(TemplateNameLimit) + " bytes";
    if (HasBreakOrTab(Name))
        return "the name holds a tab or a line break";
    if (Text.empty())
        return "the template is empty";
    if (Text.size() > TemplateTextLimit)
        return "the template is longer than " + std::to_string(TemplateTextLimit) + " bytes";
    if (HasBreakOrTab(Text))
        return "the template holds a tab or a line break";
    // An entry already in Others clashes with itself, so a caller rechecking one must leave it
    // out.
    for (const TNamedTemplate& t : Others)
        if (t.Name == Name)
            return "a template named '" + Name + "' exists already";
    // The parsed parts are discarded; only the error text matters here.
    TColorTemplate parsed;
    std::string error;
    if (!ParseColorTemplate(Text, parsed, error))
        return error;
    return {};
}

std::vector<TNamedTemplate> DecodeTemplateList(std::string_view Text)
{
    std::vector<TNamedTemplate> list;
    std::size_t at = 0;
    // Only accepted templates count towards the capacity, not skipped lines.
    while (at < Text.size() && list.size() < TemplateListCapacity) {
        std::size_t end = Text.find('\n', at);
        if (end == std::string_view::npos)
            end = Text.size();
        std::string_view line = Text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            continue;
        // The split is at the first tab; a second one lands in the text and gets the line refused.
        TNamedTemplate t{std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))};
        // Checking against the list so far makes the first of two equal names win.
        if (TemplateEntryProblem(t.Name, t.Text, list).empty())
            list.push_back(std::move(t));
    }
    return list;
}

std::string EncodeTemplateList(const std::vector<TNamedTemplate>& Templates)
{
    // Nothing is checked or escaped here, so entries must already satisfy TemplateEntryProblem to
    // read back unchanged.
    std::string s;
    for (const TNamedTemplate& t : Templates)
        s += t.Name + "\t" + t.Text + "\n";
    return s;
}
