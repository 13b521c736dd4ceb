// The user's named templates as a small text file holds them: one template a line, its name, a
// tab and the template text, in UTF-8 with a line feed after each. Reading never fails: a line
// without a tab, with an empty or over-long name or text, a text that is no valid template, a
// name already seen, and every line after the first TemplateListCapacity templates are skipped;
// a carriage return before the line feed is ignored. Names and texts hold no tab and no line
// break (the editor refuses them).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct TNamedTemplate {
    std::string Name;
    std::string Text;
    bool operator==(const TNamedTemplate&) const = default;
};

constexpr std::size_t TemplateListCapacity = 100;
constexpr std::size_t TemplateNameLimit = 64;   // bytes
constexpr std::size_t TemplateTextLimit = 1000; // bytes

std::vector<TNamedTemplate> DecodeTemplateList(std::string_view Text);
std::string EncodeTemplateList(const std::vector<TNamedTemplate>& Templates);

// Why a name and text cannot be kept as a template (one line), or "" when they can. Names are
// compared as written; Others are the templates it must not share a name with.
std::string TemplateEntryProblem(const std::string& Name, const std::string& Text,
                                 const std::vector<TNamedTemplate>& Others);
