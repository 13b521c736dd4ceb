/*
 * Keeps a list of distinct colours, newest first, and stores it as text with one colour per line.
 * Adding a colour reads the file again, moves the colour to the front and writes the file back, so
 * entries another process has saved meanwhile are kept. File errors and exceptions become a false
 * result, and the list in memory then serves instead.
 */
#include "app/RecentColors.h"

#include <algorithm>

#include "app/Settings.h"
#include "color/ColorFormats.h"

namespace {
// The file holds twelve short lines; anything far beyond that is not read.
constexpr std::size_t ReadLimit = 64 * 1024;
} // namespace

std::vector<TColor> DecodeRecentColors(std::string_view Text)
{
    std::vector<TColor> colors;
    // Counts only the colours kept, so malformed and repeated lines use up no places.
    while (!Text.empty() && static_cast<int>(colors.size()) < RecentColorsCapacity) {
        const std::size_t end = Text.find('\n');
        std::string_view line = Text.substr(0, end);
        Text = end == std::string_view::npos ? std::string_view() : Text.substr(end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        TColor color = 0;
        if (line.size() != 7 || !TryHTMLToColor(line, color))
            continue;
        // The first occurrence wins, which keeps a repeated colour at its newest position.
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
    // Drops the bits above the low 24, so 0xFF123456 and 0x123456 count as one colour.
    Color &= 0xFFFFFF;
    if (!Colors.empty() && Colors.front() == Color)
        return false;
    // Removing before inserting makes this a move: adding C to A, B, C gives C, A, B.
    Colors.erase(std::remove(Colors.begin(), Colors.end(), Color), Colors.end());
    Colors.insert(Colors.begin(), Color);
    if (static_cast<int>(Colors.size()) > RecentColorsCapacity)
        Colors.resize(RecentColorsCapacity);
    return true;
}

bool LoadRecentColors(std::vector<TColor>& Colors)
{
    try {
        std::string bytes;
        if (!ReadFileBesideSettings(RecentColorsFileName(), ReadLimit, bytes))
            return false;
        Colors = DecodeRecentColors(bytes);
        return true;
    } catch (...) {
        return false;
    }
}

bool SaveRecentColors(const std::vector<TColor>& Colors)
{
    try {
        const QString fileName = RecentColorsFileName();
        if (fileName.isEmpty())
            return false;
        WriteFileBesideSettings(fileName, EncodeRecentColors(Colors));
        return true;
    } catch (...) {
        return false;
    }
}

std::vector<TColor> TRecentColors::Colors()
{
    std::vector<TColor> fromFile;
    if (LoadRecentColors(fromFile))
        FColors = fromFile;
    return FColors;
}

void TRecentColors::Add(TColor Color)
{
    std::vector<TColor> colors = Colors();
    // False means the colour already leads the list, so no write is needed.
    if (AddRecentColor(colors, Color))
        SaveRecentColors(colors);
    FColors = colors;
}
