// The CSS Color 4 notations: conversions with the matrices that CSS Color 4 publishes (rational
// forms of the sRGB and display-p3 primaries, the Bradford adaptation between D65 and D50), and
// printing with as many decimals as the colour needs to come back to its bytes.
#include "color/ColorCss4.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "color/ColorPerceptual.h"

namespace {

using TMatrix = double[3][3];

void Apply(const TMatrix& M, double x, double y, double z, double& X, double& Y, double& Z) noexcept
{
    X = M[0][0] * x + M[0][1] * y + M[0][2] * z;
    Y = M[1][0] * x + M[1][1] * y + M[1][2] * z;
    Z = M[2][0] * x + M[2][1] * y + M[2][2] * z;
}

// Linear sRGB to CIE XYZ (D65), and back.
constexpr TMatrix SRGBToXYZ = {{506752.0 / 1228815, 87881.0 / 245763, 12673.0 / 70218},
                               {87098.0 / 409605, 175762.0 / 245763, 12673.0 / 175545},
                               {7918.0 / 409605, 87881.0 / 737289, 1001167.0 / 1053270}};
constexpr TMatrix XYZToSRGB = {{12831.0 / 3959, -329.0 / 214, -1974.0 / 3959},
                               {-851781.0 / 878810, 1648619.0 / 878810, 36519.0 / 878810},
                               {705.0 / 12673, -2585.0 / 12673, 705.0 / 667}};
// Linear display-p3 to CIE XYZ (D65), and back.
constexpr TMatrix P3ToXYZ = {{608311.0 / 1250200, 189793.0 / 714400, 198249.0 / 1000160},
                             {35783.0 / 156275, 247089.0 / 357200, 198249.0 / 2500400},
                             {0.0, 32229.0 / 714400, 5220557.0 / 5000800}};
constexpr TMatrix XYZToP3 = {{446124.0 / 178915, -333277.0 / 357830, -72051.0 / 178915},
                             {-14852.0 / 17905, 63121.0 / 35810, 423.0 / 17905},
                             {11844.0 / 330415, -50337.0 / 660830, 316169.0 / 330415}};
// The Bradford chromatic adaptation from the D65 white to D50, and back.
constexpr TMatrix D65ToD50 = {{1.0479297925449969, 0.022946870601609652, -0.05019226628920524},
                              {0.02962780877005599, 0.9904344267538799, -0.017073799063418826},
                              {-0.009243040646204504, 0.015055191490298152, 0.7518742814281371}};
constexpr TMatrix D50ToD65 = {{0.955473421488075, -0.02309845494876471, 0.06325924320057072},
                              {-0.0283697093338637, 1.0099953980813041, 0.021041441191917323},
                              {0.012314014864481998, -0.020507649298898964, 1.330365926242124}};
// The D50 white as XYZ with Y = 1.
constexpr double D50[3] = {0.3457 / 0.3585, 1.0, (1.0 - 0.3457 - 0.3585) / 0.3585};
constexpr double Kappa = 24389.0 / 27.0;
constexpr double Epsilon = 216.0 / 24389.0;

constexpr double kDegrees = 180.0 / std::numbers::pi;

// Fixed-point text with Decimals decimals, whatever the locale; never "-0.00".
std::string Fixed(double Value, int Decimals)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::fixed, Decimals);
    std::string s(buf, r.ptr);
    if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

double Number(const std::string& Text)
{
    double v = 0;
    std::from_chars(Text.data(), Text.data() + Text.size(), v);
    return v;
}

// A hue in degrees, 0 <= H < 360, from the two opponent axes.
double HueOf(double a, double b) noexcept
{
    double h = std::atan2(b, a) * kDegrees;
    if (h < 0)
        h += 360.0;
    return h >= 360.0 ? 0.0 : h;
}

// Whether the notation has a hue; it is the first component in hwb(), the third in the others.
bool IsPolar(TCss4Space Space) noexcept
{
    return Space == TCss4Space::OKLCH || Space == TCss4Space::LCH || Space == TCss4Space::HWB;
}
int HueIndex(TCss4Space Space) noexcept { return Space == TCss4Space::HWB ? 0 : 2; }

// The floor of decimals of each component.
std::array<int, 3> Floor(TCss4Space Space) noexcept
{
    switch (Space) {
    case TCss4Space::OKLab:
        return {2, 4, 4};
    case TCss4Space::OKLCH:
        return {2, 4, 2};
    case TCss4Space::DisplayP3:
        return {4, 4, 4};
    case TCss4Space::Lab:
    case TCss4Space::LCH:
    case TCss4Space::HWB:
        break;
    }
    return {2, 2, 2};
}

// The components in the printed units (percent where the notation writes "%").
std::array<double, 3> Components(TCss4Space Space, const TColorRGBInt& c)
{
    const double r = c.R / 255.0, g = c.G / 255.0, b = c.B / 255.0;
    const double lr = SRGBToLinear(r), lg = SRGBToLinear(g), lb = SRGBToLinear(b);
    switch (Space) {
    case TCss4Space::OKLab:
    case TCss4Space::OKLCH: {
        const TColorOKLab ok = LinearRGBToOKLab(lr, lg, lb);
        if (Space == TCss4Space::OKLab)
            return {ok.L * 100.0, ok.a, ok.b};
        return {ok.L * 100.0, std::hypot(ok.a, ok.b), HueOf(ok.a, ok.b)};
    }
    case TCss4Space::Lab:
    case TCss4Space::LCH: {
        const TColorLab lab = LinearRGBToLab(lr, lg, lb);
        if (Space == TCss4Space::Lab)
            return {lab.L, lab.a, lab.b};
        return {lab.L, std::hypot(lab.a, lab.b), HueOf(lab.a, lab.b)};
    }
    case TCss4Space::HWB: {
        const double hue = RGBToHSV(TColorRGB{r, g, b}).H * 360.0;
        return {hue >= 360.0 ? hue - 360.0 : hue, std::min({r, g, b}) * 100.0, (1.0 - std::max({r, g, b})) * 100.0};
    }
    case TCss4Space::DisplayP3: {
        double pr, pg, pb;
        LinearRGBToLinearP3(lr, lg, lb, pr, pg, pb);
        return {LinearToSRGB(pr), LinearToSRGB(pg), LinearToSRGB(pb)};
    }
    }
    return {0, 0, 0};
}

// The sRGB components 0..1 that the printed texts stand for, as a CSS Color 4 parser reads them.
void Back(TCss4Space Space, const TCss4Components& t, double& r, double& g, double& b)
{
    const double v0 = Number(t[0]), v1 = Number(t[1]), v2 = Number(t[2]);
    double lr = 0, lg = 0, lb = 0;
    switch (Space) {
    case TCss4Space::OKLab:
        OKLabToLinearRGB(v0 / 100.0, v1, v2, lr, lg, lb);
        break;
    case TCss4Space::OKLCH: {
        const double h = t[2] == "none" ? 0.0 : v2 / kDegrees;
        OKLabToLinearRGB(v0 / 100.0, v1 * std::cos(h), v1 * std::sin(h), lr, lg, lb);
        break;
    }
    case TCss4Space::Lab:
        LabToLinearRGB(TColorLab{v0, v1, v2}, lr, lg, lb);
        break;
    case TCss4Space::LCH: {
        const double h = t[2] == "none" ? 0.0 : v2 / kDegrees;
        LabToLinearRGB(TColorLab{v0, v1 * std::cos(h), v1 * std::sin(h)}, lr, lg, lb);
        break;
    }
    case TCss4Space::HWB: {
        // hwb(): the fully saturated hsl() colour of the hue, scaled and lifted by the whiteness.
        const double w = v1 / 100.0, bl = v2 / 100.0;
        if (w + bl >= 1.0) {
            r = g = b = w / (w + bl);
            return;
        }
        const double h = t[0] == "none" ? 0.0 : v0;
        const auto f = [&](double n) {
            const double k = std::fmod(n + h / 30.0, 12.0);
            return 0.5 - 0.5 * std::max(-1.0, std::min({k - 3.0, 9.0 - k, 1.0}));
        };
        r = f(0) * (1.0 - w - bl) + w;
        g = f(8) * (1.0 - w - bl) + w;
        b = f(4) * (1.0 - w - bl) + w;
        return;
    }
    case TCss4Space::DisplayP3:
        LinearP3ToLinearRGB(SRGBToLinear(v0), SRGBToLinear(v1), SRGBToLinear(v2), lr, lg, lb);
        break;
    }
    r = LinearToSRGB(lr);
    g = LinearToSRGB(lg);
    b = LinearToSRGB(lb);
}

bool BringsBack(TCss4Space Space, const TCss4Components& t, const TColorRGBInt& c)
{
    double r, g, b;
    Back(Space, t, r, g, b);
    // Rounding to 8 bits clamps: a channel of 0 or 255 may land beyond its end (by less than a
    // step, which CSS gamut mapping clips).
    constexpr double Slack = 0.45;
    const auto near = [](double v, int byte) { return std::abs(std::clamp(v * 255.0, 0.0, 255.0) - byte) <= Slack; };
    return near(r, c.R) && near(g, c.G) && near(b, c.B);
}

} // namespace

TColorLab LinearRGBToLab(double R, double G, double B) noexcept
{
    double x, y, z, X, Y, Z;
    Apply(SRGBToXYZ, R, G, B, x, y, z);
    Apply(D65ToD50, x, y, z, X, Y, Z);
    const auto f = [](double t) { return t > Epsilon ? std::cbrt(t) : (Kappa * t + 16.0) / 116.0; };
    const double fx = f(X / D50[0]), fy = f(Y / D50[1]), fz = f(Z / D50[2]);
    return TColorLab{116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

void LabToLinearRGB(const TColorLab& Lab, double& R, double& G, double& B) noexcept
{
    const double fy = (Lab.L + 16.0) / 116.0;
    const double fx = Lab.a / 500.0 + fy;
    const double fz = fy - Lab.b / 200.0;
    const double xr = fx * fx * fx > Epsilon ? fx * fx * fx : (116.0 * fx - 16.0) / Kappa;
    const double yr = Lab.L > Kappa * Epsilon ? fy * fy * fy : Lab.L / Kappa;
    const double zr = fz * fz * fz > Epsilon ? fz * fz * fz : (116.0 * fz - 16.0) / Kappa;
    double x, y, z;
    Apply(D50ToD65, xr * D50[0], yr * D50[1], zr * D50[2], x, y, z);
    Apply(XYZToSRGB, x, y, z, R, G, B);
}

void LinearRGBToLinearP3(double R, double G, double B, double& PR, double& PG, double& PB) noexcept
{
    double x, y, z;
    Apply(SRGBToXYZ, R, G, B, x, y, z);
    Apply(XYZToP3, x, y, z, PR, PG, PB);
}

void LinearP3ToLinearRGB(double PR, double PG, double PB, double& R, double& G, double& B) noexcept
{
    double x, y, z;
    Apply(P3ToXYZ, PR, PG, PB, x, y, z);
    Apply(XYZToSRGB, x, y, z, R, G, B);
}

void OKLabToLinearRGB(double L, double a, double b, double& R, double& G, double& B) noexcept
{
    const double l_ = L + 0.3963377774 * a + 0.2158037573 * b;
    const double m_ = L - 0.1055613458 * a - 0.0638541728 * b;
    const double s_ = L - 0.0894841775 * a - 1.2914855480 * b;
    const double l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
    R = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
    G = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
    B = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;
}

TCss4Components Css4Components(TCss4Space Space, TColor Color)
{
    const TColorRGBInt c = ColorToRGBInt(Color);
    std::array<double, 3> v = Components(Space, c);
    const bool grey = c.R == c.G && c.G == c.B;
    const std::array<int, 3> floor = Floor(Space);
    if (grey) {
        // No hue, and exactly no chroma: the opponent axes (or the chroma) are 0.
        if (Space == TCss4Space::OKLab || Space == TCss4Space::Lab) {
            v[1] = v[2] = 0.0;
        } else if (Space == TCss4Space::OKLCH || Space == TCss4Space::LCH) {
            v[1] = 0.0;
        }
    }
    TCss4Components t;
    for (int extra = 0; extra <= 6; ++extra) {
        for (int i = 0; i < 3; ++i)
            t[static_cast<std::size_t>(i)] =
                Fixed(v[static_cast<std::size_t>(i)], floor[static_cast<std::size_t>(i)] + extra);
        if (IsPolar(Space)) {
            const auto h = static_cast<std::size_t>(HueIndex(Space));
            if (grey)
                t[h] = "none";
            else if (Number(t[h]) >= 360.0) // a hue just below a full turn that rounds up to it
                t[h] = Fixed(0.0, floor[h] + extra);
        }
        if (BringsBack(Space, t, c))
            break;
    }
    return t;
}

std::string ColorToCss4Text(TCss4Space Space, TColor Color)
{
    const TCss4Components t = Css4Components(Space, Color);
    switch (Space) {
    case TCss4Space::OKLab:
        return "oklab(" + t[0] + "% " + t[1] + " " + t[2] + ")";
    case TCss4Space::OKLCH:
        return "oklch(" + t[0] + "% " + t[1] + " " + t[2] + ")";
    case TCss4Space::Lab:
        return "lab(" + t[0] + " " + t[1] + " " + t[2] + ")";
    case TCss4Space::LCH:
        return "lch(" + t[0] + " " + t[1] + " " + t[2] + ")";
    case TCss4Space::HWB:
        return "hwb(" + t[0] + " " + t[1] + "% " + t[2] + "%)";
    case TCss4Space::DisplayP3:
        return "color(display-p3 " + t[0] + " " + t[1] + " " + t[2] + ")";
    }
    return {};
}
