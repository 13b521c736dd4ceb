// Fuzz target: the named templates' file text. Whatever a file holds, every template read from
// it is one the editor could have kept (a good name and a valid template, no name twice, at most
// TemplateListCapacity), and writing the list and reading it back gives the same list. Any
// violation aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "color/ColorTemplateList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view text(reinterpret_cast<const char*>(Data), Size);
    const std::vector<TNamedTemplate> list = DecodeTemplateList(text);
    if (list.size() > TemplateListCapacity) {
        std::fprintf(stderr, "more than the capacity: %zu\n", list.size());
        std::abort();
    }
    std::vector<TNamedTemplate> before;
    for (const TNamedTemplate& t : list) {
        if (!TemplateEntryProblem(t.Name, t.Text, before).empty()) {
            std::fprintf(stderr, "kept a template the editor refuses: %s\n", t.Name.c_str());
            std::abort();
        }
        before.push_back(t);
    }
    if (DecodeTemplateList(EncodeTemplateList(list)) != list) {
        std::fprintf(stderr, "the written list reads back differently\n");
        std::abort();
    }
    return 0;
}
