// The recent colours as a list and as the text of their file: pure standard C++, so that the
// fuzz targets build it without Qt.
#include <algorithm>

#include "settings/RecentColors.h"
#include "color/ColorFormats.h"

std::vector<TColor> DecodeRecentColors(std::string_view Text)
{
    std::vector<TColor> colors;
    while (!Text.empty() && static_cast<int>(colors.size()) < RecentColorsCapacity) {
        const std::size_t end = Text.find('\n');
        std::string_view line = Text.substr(0, end);
        // The last line may lack a line feed; without this check, npos + 1 would wrap to 0 and the
        // loop would read the same text forever.
        Text = end == std::string_view::npos ? std::string_view() : Text.substr(end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        TColor color = 0;
        if (line.size() != 7 || !TryHTMLToColor(line, color))
            continue;
        // The first copy wins, which in a newest-first file is the most recent one.
        if (std::find(colors.begin(), colors.end(), color) == colors.end())
            colors.push_back(color);
    }
    return colors;
}

std::string EncodeRecentColors(const std::vector<TColor>& Colors)
{
    std::string text;
    for (TColor c : Colors)
        text += ColorToHTML(c, true) + "\n";
    return text;
}

bool AddRecentColor(std::vector<TColor>& Colors, TColor Color)
{
    // Bits above the low 24 would make equal colours compare as different: 0xFF123456 becomes
    // 0x123456.
    Color &= 0xFFFFFF;
    if (!Colors.empty() && Colors.front() == Color)
        return false;
    // Removing before inserting keeps a full list whole: a repeated colour goes 12, 11, 12, while
    // a new one goes 12, 13 and the cut drops the oldest.
    Colors.erase(std::remove(Colors.begin(), Colors.end(), Color), Colors.end());
    Colors.insert(Colors.begin(), Color);
    if (static_cast<int>(Colors.size()) > RecentColorsCapacity)
        Colors.resize(RecentColorsCapacity);
    return true;
}
