// Colour names: the CSS keywords by exact match, the nearest survey name by a search over the
// names sorted by OKLab lightness that stops once the lightness difference alone exceeds the
// best distance found.
#include "color/ColorNames.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "color/ColorPerceptual.h"

namespace {

#include "color/ColorNamesData.inc"

struct TNamePoint {
    double L, a, b;
    std::uint32_t Index; // in SurveyColors
};

TColorOKLab OKLabOf(std::uint32_t RGB) noexcept
{
    // TColor holds red in the low byte.
    const TColor c = ((RGB >> 16) & 0xFF) | (RGB & 0xFF00) | ((RGB & 0xFF) << 16);
    return ColorToOKLab(c);
}

// The survey's names as OKLab points, sorted by lightness (then by their order in the survey).
const std::vector<TNamePoint>& NamePoints()
{
    static const std::vector<TNamePoint> points = [] {
        std::vector<TNamePoint> p;
        p.reserve(std::size(SurveyColors));
        for (std::uint32_t i = 0; i < std::size(SurveyColors); ++i) {
            const TColorOKLab lab = OKLabOf(SurveyColors[i].RGB);
            p.push_back({lab.L, lab.a, lab.b, i});
        }
        std::sort(p.begin(), p.end(),
                  [](const TNamePoint& x, const TNamePoint& y) { return x.L != y.L ? x.L < y.L : x.Index < y.Index; });
        return p;
    }();
    return points;
}

} // namespace

std::span<const TNamedColor> CssNamedColorList() noexcept { return CssNamedColors; }
std::span<const TNamedColor> SurveyColorList() noexcept { return SurveyColors; }

TColorName ColorName(TColor Color) noexcept
{
    const TColorRGBInt c = ColorToRGBInt(Color);
    const auto rgb = static_cast<std::uint32_t>(c.R << 16 | c.G << 8 | c.B);
    // Alphabetical order: the first keyword of a colour is the one the alias rule gives.
    for (const TNamedColor& n : CssNamedColors)
        if (n.RGB == rgb)
            return {n.Name, true};

    const std::vector<TNamePoint>& points = NamePoints();
    const TColorOKLab lab = ColorToOKLab(Color);
    const auto start =
        std::lower_bound(points.begin(), points.end(), lab.L, [](const TNamePoint& p, double L) { return p.L < L; });
    double best = 1e300;
    std::uint32_t bestIndex = 0;
    const auto consider = [&](const TNamePoint& p) {
        const double dL = p.L - lab.L, da = p.a - lab.a, db = p.b - lab.b;
        const double d = dL * dL + da * da + db * db;
        if (d < best || (d == best && p.Index < bestIndex)) {
            best = d;
            bestIndex = p.Index;
        }
    };
    // Outwards from the colour's lightness in both directions; a side ends where the lightness
    // difference alone is beyond the best distance so far.
    auto up = start;
    auto down = start;
    bool goUp = up != points.end(), goDown = down != points.begin();
    while (goUp || goDown) {
        if (goUp) {
            const double dL = up->L - lab.L;
            if (dL * dL > best) {
                goUp = false;
            } else {
                consider(*up);
                goUp = ++up != points.end();
            }
        }
        if (goDown) {
            const double dL = lab.L - (down - 1)->L;
            if (dL * dL > best) {
                goDown = false;
            } else {
                consider(*--down);
                goDown = down != points.begin();
            }
        }
    }
    return {SurveyColors[bestIndex].Name, false};
}

std::string ColorNameText(TColor Color)
{
    const TColorName n = ColorName(Color);
    return n.Exact ? std::string(n.Name) : "\u2248 " + std::string(n.Name);
}
