// Fuzz target: the contrast command's colour reader on arbitrary text, and its reports.
//   - a rejected text leaves Color exactly as it was;
//   - an accepted colour has bits 24..31 clear, and its HTML text reads back to the same colour;
//   - the reports for the first eight bytes taken as two colours (any top bits) are one JSON
//     line and nine text lines, and name the two colours.
// Any violation aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "color/ColorContrastReport.h"
#include "color/ColorFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view text(reinterpret_cast<const char*>(Data), Size);
    TColor color = 0x5A5A5A5A;
    if (TryParseColorArgument(text, color)) {
        if (color & 0xFF000000)
            std::abort();
        TColor back = -1;
        if (!TryParseColorArgument(ColorToHTML(color, true), back) || back != color)
            std::abort();
    } else if (color != 0x5A5A5A5A) {
        std::abort();
    }
    if (Size >= 8) {
        TColor a, b;
        std::memcpy(&a, Data, 4);
        std::memcpy(&b, Data + 4, 4);
        const std::string lines = ContrastReportText(a, b);
        const std::string json = ContrastReportJson(a, b);
        std::size_t n = 0;
        for (char c : lines)
            n += c == '\n';
        if (n != 9 || json.find('\n') != json.size() - 1 || json.front() != '{')
            std::abort();
        if (lines.find(ColorToHTML(a & 0xFFFFFF, true)) == std::string::npos ||
            json.find(ColorToHTML(b & 0xFFFFFF, true)) == std::string::npos)
            std::abort();
    }
    return 0;
}
