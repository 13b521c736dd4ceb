// The recent colours' list object and its file beside the settings file (see RecentColors.h).
#include "settings/RecentColors.h"

#include "settings/Settings.h"

namespace {
// The file holds twelve short lines; anything far beyond that is not read.
constexpr std::size_t ReadLimit = 64 * 1024;
} // namespace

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
    if (AddRecentColor(colors, Color))
        SaveRecentColors(colors);
    FColors = colors;
}
