// The CSS Color 4 notations: reference values, rounding edges, and a round trip through an
// independent parser over a dense sample of all colours.
//
// The reference values were computed separately in Python from the CSS Color 4 definitions: the
// sRGB and display-p3 matrices derived from their primaries' chromaticities and the D65 white
// (0.3127, 0.3290), the Bradford adaptation derived from its cone matrix and the D50 white
// (0.3457, 0.3585), CIE Lab with kappa = 24389/27 and epsilon = 216/24389, OKLab with
// Ottosson's published matrices, hwb() from the HSV hue, min and 1 - max. The numbers are
// pasted below; none comes from the code under test.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "color/ColorCss4.h"
#include "color/ColorFormats.h"
#include "color/ColorModel.h"

namespace {

// One colour in one notation with its expected components. Rows with an edge also pin the exact
// printed text of one component, because a value so near a half shows whether the code rounds from
// full precision.
struct RefCase {
    TCss4Space space;
    TColor color; // 0x00BBGGRR
    // In the units and order that the notation prints: OKLab and OKLCH lightness and HWB whiteness
    // and blackness are percentages, hues are degrees, and display-p3 channels run from 0 to 1.
    double value[3];
    int edge;         // -1, or the component that lies near a rounding edge at the floor precision
    // Null when edge is -1, so it may be read only after edge has matched a component.
    const char* text; // that component as Python rounds it to the floor's decimals
};

// Floors of decimals: oklab 2/4/4, oklch 2/4/2, lab, lch and hwb 2 each, display-p3 4 each.
const RefCase kRefs[] = {
    {TCss4Space::OKLab, 0x000000, {0.0000000000, 0.0000000000, 0.0000000000}, -1, nullptr},
    {TCss4Space::OKLCH, 0x000000, {0.0000000000, 0.0000000000, 0.0000000000}, -1, nullptr},
    {TCss4Space::Lab, 0x000000, {0.0000000000, 0.0000000000, 0.0000000000}, -1, nullptr},
    {TCss4Space::LCH, 0x000000, {0.0000000000, 0.0000000000, 0.0000000000}, -1, nullptr},
    {TCss4Space::HWB, 0x000000, {0.0000000000, 0.0000000000, 100.0000000000}, -1, nullptr},
    {TCss4Space::DisplayP3, 0x000000, {0.0000000000, 0.0000000000, 0.0000000000}, -1, nullptr},
    {TCss4Space::OKLab, 0xFFFFFF, {99.9999993474, 0.0000000001, 0.0000000373}, -1, nullptr},
    {TCss4Space::OKLCH, 0xFFFFFF, {99.9999993474, 0.0000000373, 89.8755630959}, -1, nullptr},
    {TCss4Space::Lab, 0xFFFFFF, {100.0000000000, 0.0000000000, 0.0000000000}, -1, nullptr},
    {TCss4Space::LCH, 0xFFFFFF, {100.0000000000, 0.0000000000, 0.0000000000}, -1, nullptr},
    {TCss4Space::HWB, 0xFFFFFF, {0.0000000000, 100.0000000000, 0.0000000000}, -1, nullptr},
    {TCss4Space::DisplayP3, 0xFFFFFF, {1.0000000000, 1.0000000000, 1.0000000000}, -1, nullptr},
    {TCss4Space::OKLab, 0x808080, {59.9870801707, 0.0000000000, 0.0000000224}, -1, nullptr},
    {TCss4Space::OKLCH, 0x808080, {59.9870801707, 0.0000000224, 89.8755623548}, -1, nullptr},
    {TCss4Space::Lab, 0x808080, {53.5850134522, 0.0000000000, 0.0000000000}, -1, nullptr},
    {TCss4Space::LCH, 0x808080, {53.5850134522, 0.0000000000, 0.0000000000}, -1, nullptr},
    {TCss4Space::HWB, 0x808080, {0.0000000000, 50.1960784314, 49.8039215686}, -1, nullptr},
    {TCss4Space::DisplayP3, 0x808080, {0.5019607843, 0.5019607843, 0.5019607843}, -1, nullptr},
    {TCss4Space::OKLab, 0x777777, {56.9262399669, 0.0000000000, 0.0000000212}, -1, nullptr},
    {TCss4Space::OKLCH, 0x777777, {56.9262399669, 0.0000000212, 89.8755632518}, -1, nullptr},
    {TCss4Space::Lab, 0x777777, {50.0344387925, 0.0000000000, 0.0000000000}, -1, nullptr},
    {TCss4Space::LCH, 0x777777, {50.0344387925, 0.0000000000, 0.0000000000}, -1, nullptr},
    {TCss4Space::HWB, 0x777777, {0.0000000000, 46.6666666667, 53.3333333333}, -1, nullptr},
    {TCss4Space::DisplayP3, 0x777777, {0.4666666667, 0.4666666667, 0.4666666667}, -1, nullptr},
    {TCss4Space::OKLab, 0x0000FF, {62.7955360615, 0.2248630611, 0.1258462985}, -1, nullptr},
    {TCss4Space::OKLCH, 0x0000FF, {62.7955360615, 0.2576833077, 29.2338851923}, -1, nullptr},
    {TCss4Space::Lab, 0x0000FF, {54.2905414047, 80.8049281704, 69.8909647686}, -1, nullptr},
    {TCss4Space::LCH, 0x0000FF, {54.2905414047, 106.8371816032, 40.8576565050}, -1, nullptr},
    {TCss4Space::HWB, 0x0000FF, {0.0000000000, 0.0000000000, 0.0000000000}, -1, nullptr},
    {TCss4Space::DisplayP3, 0x0000FF, {0.9174875573, 0.2002868077, 0.1385605912}, -1, nullptr},
    {TCss4Space::OKLab, 0x00FF00, {86.6439611536, -0.2338875742, 0.1794984799}, -1, nullptr},
    {TCss4Space::OKLCH, 0x00FF00, {86.6439611536, 0.2948272403, 142.4953388878}, -1, nullptr},
    {TCss4Space::Lab, 0x00FF00, {87.8185343650, -79.2710607756, 80.9945814844}, -1, nullptr},
    {TCss4Space::LCH, 0x00FF00, {87.8185343650, 113.3314753558, 134.3838563618}, -1, nullptr},
    {TCss4Space::HWB, 0x00FF00, {120.0000000000, 0.0000000000, 0.0000000000}, -1, nullptr},
    {TCss4Space::DisplayP3, 0x00FF00, {0.4584015902, 0.9852645833, 0.2982947078}, -1, nullptr},
    {TCss4Space::OKLab, 0xFF0000, {45.2013718385, -0.0324569842, -0.3115281477}, -1, nullptr},
    {TCss4Space::OKLCH, 0xFF0000, {45.2013718385, 0.3132143717, 264.0520206381}, -1, nullptr},
    {TCss4Space::Lab, 0xFF0000, {29.5683019791, 68.2873646025, -112.0297095251}, -1, nullptr},
    {TCss4Space::LCH, 0xFF0000, {29.5683019791, 131.2014480890, 301.3642677331}, -1, nullptr},
    {TCss4Space::HWB, 0xFF0000, {240.0000000000, 0.0000000000, 0.0000000000}, -1, nullptr},
    {TCss4Space::DisplayP3, 0xFF0000, {0.0000000000, -0.0000000000, 0.9595880267}, -1, nullptr},
    {TCss4Space::OKLab, 0xFFFF00, {90.5399230056, -0.1494439396, -0.0393981577}, -1, nullptr},
    {TCss4Space::OKLCH, 0xFFFF00, {90.5399230056, 0.1545500111, 194.7689479320}, -1, nullptr},
    {TCss4Space::Lab, 0xFFFF00, {90.6660121761, -50.6565049146, -14.9616713407}, -1, nullptr},
    {TCss4Space::LCH, 0xFFFF00, {90.6660121761, 52.8198172987, 196.4547891551}, -1, nullptr},
    {TCss4Space::HWB, 0xFFFF00, {180.0000000000, 0.0000000000, 0.0000000000}, -1, nullptr},
    {TCss4Space::DisplayP3, 0xFFFF00, {0.4584015902, 0.9852645833, 0.9924530049}, -1, nullptr},
    {TCss4Space::OKLab, 0xFF00FF, {70.1673855872, 0.2745662943, -0.1691560593}, -1, nullptr},
    {TCss4Space::OKLCH, 0xFF00FF, {70.1673855872, 0.3224909648, 328.3634179235}, -1, nullptr},
    {TCss4Space::Lab, 0xFF00FF, {60.1689414009, 93.5395862956, -60.5008029565}, -1, nullptr},
    {TCss4Space::LCH, 0xFF00FF, {60.1689414009, 111.4001856495, 327.1054710446}, -1, nullptr},
    {TCss4Space::HWB, 0xFF00FF, {300.0000000000, 0.0000000000, 0.0000000000}, -1, nullptr},
    {TCss4Space::DisplayP3, 0xFF00FF, {0.9174875573, 0.2002868077, 0.9674763399}, -1, nullptr},
    {TCss4Space::OKLab, 0x00FFFF, {96.7982720327, -0.0713690804, 0.1985697547}, -1, nullptr},
    {TCss4Space::OKLCH, 0x00FFFF, {96.7982720327, 0.2110059077, 109.7692320765}, -1, nullptr},
    {TCss4Space::Lab, 0x00FFFF, {97.6070078645, -15.7498283978, 93.3935907060}, -1, nullptr},
    {TCss4Space::LCH, 0x00FFFF, {97.6070078645, 94.7123005713, 99.5722549672}, -1, nullptr},
    {TCss4Space::HWB, 0x00FFFF, {60.0000000000, 0.0000000000, 0.0000000000}, -1, nullptr},
    {TCss4Space::DisplayP3, 0x00FFFF, {1.0000000000, 1.0000000000, 0.3308973182}, -1, nullptr},
    {TCss4Space::OKLab, 0x563412, {31.9168420575, -0.0233873724, -0.0685761492}, -1, nullptr},
    {TCss4Space::OKLCH, 0x563412, {31.9168420575, 0.0724545197, 251.1684490534}, -1, nullptr},
    {TCss4Space::Lab, 0x563412, {20.6754694534, -2.2767926305, -24.5931487448}, -1, nullptr},
    {TCss4Space::LCH, 0x563412, {20.6754694534, 24.6983147172, 264.7107290580}, -1, nullptr},
    {TCss4Space::HWB, 0x563412, {210.0000000000, 7.0588235294, 66.2745098039}, -1, nullptr},
    {TCss4Space::DisplayP3, 0x563412, {0.1065620723, 0.2009473696, 0.3269908163}, -1, nullptr},
    {TCss4Space::OKLab, 0xF0E0D0, {89.9563353432, -0.0103921214, -0.0259010953}, -1, nullptr},
    {TCss4Space::OKLCH, 0xF0E0D0, {89.9563353432, 0.0279081158, 248.1381966420}, -1, nullptr},
    {TCss4Space::Lab, 0xF0E0D0, {88.3298691181, -3.1710881519, -9.7590833092}, -1, nullptr},
    {TCss4Space::LCH, 0xF0E0D0, {88.3298691181, 10.2613599052, 251.9990984730}, -1, nullptr},
    {TCss4Space::HWB, 0xF0E0D0, {210.0000000000, 81.5686274510, 5.8823529412}, -1, nullptr},
    {TCss4Space::DisplayP3, 0xF0E0D0, {0.8272848482, 0.8764427496, 0.9348464308}, -1, nullptr},
    {TCss4Space::OKLab, 0x0080FF, {73.1894842723, 0.1118588405, 0.1483591411}, -1, nullptr},
    {TCss4Space::OKLCH, 0x0080FF, {73.1894842723, 0.1858032156, 52.9846795940}, -1, nullptr},
    {TCss4Space::Lab, 0x0080FF, {67.8167586820, 45.4882762449, 74.8406190857}, -1, nullptr},
    {TCss4Space::LCH, 0x0080FF, {67.8167586820, 87.5802577118, 58.7086830884}, -1, nullptr},
    {TCss4Space::HWB, 0x0080FF, {30.1176470588, 0.0000000000, 0.0000000000}, -1, nullptr},
    {TCss4Space::DisplayP3, 0x0080FF, {0.9361179347, 0.5290178603, 0.1987297822}, -1, nullptr},
    {TCss4Space::OKLab, 0x000001, {4.2201498685, 0.0151118356, 0.0084574521}, -1, nullptr},
    {TCss4Space::OKLCH, 0x000001, {4.2201498685, 0.0173175077, 29.2338851923}, -1, nullptr},
    {TCss4Space::Lab, 0x000001, {0.0610020224, 0.2714785286, 0.0971986709}, -1, nullptr},
    {TCss4Space::LCH, 0x000001, {0.0610020224, 0.2883542494, 19.6991179541}, -1, nullptr},
    {TCss4Space::HWB, 0x000001, {0.0000000000, 0.0000000000, 99.6078431373}, -1, nullptr},
    {TCss4Space::DisplayP3, 0x000001, {0.0032253411, 0.0001301733, 0.0000669907}, -1, nullptr},
    {TCss4Space::OKLab, 0x010000, {3.0377408234, -0.0021812591, -0.0209361294}, -1, nullptr},
    {TCss4Space::OKLCH, 0x010000, {3.0377408234, 0.0210494515, 264.0520206381}, -1, nullptr},
    {TCss4Space::Lab, 0x010000, {0.0166204242, 0.1037093103, -0.3804626487}, -1, nullptr},
    {TCss4Space::LCH, 0x010000, {0.0166204242, 0.3943443268, 285.2476571908}, -1, nullptr},
    {TCss4Space::HWB, 0x010000, {240.0000000000, 0.0000000000, 99.6078431373}, -1, nullptr},
    {TCss4Space::DisplayP3, 0x010000, {0.0000000000, -0.0000000000, 0.0035706664}, -1, nullptr},
    {TCss4Space::OKLab, 0xFFFFFE, {99.9244334408, -0.0010120485, -0.0003121040}, -1, nullptr},
    {TCss4Space::OKLCH, 0xFFFFFE, {99.9244334408, 0.0010590803, 197.1391525525}, -1, nullptr},
    {TCss4Space::Lab, 0xFFFFFE, {99.9234001519, -0.3413522959, -0.1220578596}, -1, nullptr},
    {TCss4Space::LCH, 0xFFFFFE, {99.9234001519, 0.3625182906, 199.6756033762}, -1, nullptr},
    {TCss4Space::HWB, 0xFFFFFE, {180.0000000000, 99.6078431373, 0.0000000000}, -1, nullptr},
    {TCss4Space::DisplayP3, 0xFFFFFE, {0.9967761539, 0.9998701540, 0.9999331806}, -1, nullptr},
    {TCss4Space::OKLab, 0xC4016E, {45.1350111123, 0.1181975524, -0.2103500090}, 2, "-0.2104"},
    {TCss4Space::OKLab, 0x7960F1, {68.0196420332, 0.1743156142, 0.0394499917}, 2, "0.0394"},
    {TCss4Space::OKLab, 0x36E00A, {78.7829427209, -0.2044499923, 0.1473790867}, 1, "-0.2044"},
    {TCss4Space::OKLab, 0x0BF23C, {83.8550004812, -0.2136385310, 0.1722869340}, 0, "83.86"},
    {TCss4Space::OKLab, 0xE4E81A, {84.2849998909, -0.1384690169, -0.0308113521}, 0, "84.28"},
    {TCss4Space::OKLab, 0xC2F8C9, {93.2542243896, -0.0677500043, 0.0540159582}, 1, "-0.0678"},
    {TCss4Space::OKLCH, 0x85604C, {48.8412227097, 0.0646614615, 262.3250000067}, 2, "262.33"},
    {TCss4Space::OKLCH, 0xAE9665, {64.7285437475, 0.0636455620, 230.1550000485}, 2, "230.16"},
    {TCss4Space::OKLCH, 0xDA05B7, {57.1450009465, 0.2738299390, 318.9738789573}, 0, "57.15"},
    {TCss4Space::OKLCH, 0x741861, {37.4749997024, 0.1547130430, 318.2304210789}, 0, "37.47"},
    {TCss4Space::OKLCH, 0xC1A823, {67.5427563438, 0.1118499961, 214.2655219190}, 1, "0.1118"},
    {TCss4Space::OKLCH, 0x343F85, {45.5656743283, 0.0986499957, 30.5057425629}, 1, "0.0986"},
    {TCss4Space::Lab, 0xD8BC90, {73.8166957235, -10.0808803361, -19.1150008060}, 2, "-19.12"},
    {TCss4Space::Lab, 0x8457CF, {54.1476496964, 51.4965867016, -0.0549991323}, 2, "-0.05"},
    {TCss4Space::Lab, 0x4D563C, {34.2450002227, -11.8779755120, 1.9347447362}, 0, "34.25"},
    {TCss4Space::Lab, 0xE40832, {28.3450005583, 62.4765104597, -98.7474243805}, 0, "28.35"},
    {TCss4Space::Lab, 0x6EF7EE, {94.5881534096, -16.1650002102, 63.2136113740}, 1, "-16.17"},
    {TCss4Space::Lab, 0x6ABF75, {70.9955975956, -36.6149993461, 35.2084130528}, 1, "-36.61"},
    {TCss4Space::LCH, 0x224B57, {32.3949991106, 25.9820571988, 87.9810843787}, 0, "32.39"},
    {TCss4Space::LCH, 0xC41CB1, {44.1766925722, 87.9737871687, 322.5050005903}, 2, "322.51"},
    {TCss4Space::LCH, 0xF26FE3, {64.8585423588, 75.2016258905, 322.0350009733}, 2, "322.04"},
    {TCss4Space::LCH, 0x5250A5, {45.1286569605, 39.3850004514, 24.2273562467}, 1, "39.39"},
    {TCss4Space::LCH, 0x2B6A01, {38.7001854292, 47.2249992232, 144.9106258123}, 1, "47.22"},
    {TCss4Space::LCH, 0xA4B1FB, {79.1749999864, 32.1598339185, 34.1625458892}, 0, "79.17"},
    {TCss4Space::DisplayP3, 0xEEC855, {0.4580620287, 0.7744500099, 0.9171884421}, 1, "0.7745"},
    {TCss4Space::DisplayP3, 0x83C855, {0.4580620287, 0.7744500099, 0.5371225243}, 1, "0.7745"},
    {TCss4Space::DisplayP3, 0x3AA339, {0.3469499903, 0.6306121619, 0.2843764483}, 0, "0.3469"},
    {TCss4Space::DisplayP3, 0x2EDB47, {0.4584605697, 0.8472055341, 0.3079500096}, 2, "0.3080"},
    {TCss4Space::DisplayP3, 0x7ADA5E, {0.5026824904, 0.8442390375, 0.5167499935}, 2, "0.5167"},
    {TCss4Space::DisplayP3, 0xCAA718, {0.3057499924, 0.6452232464, 0.7772009646}, 0, "0.3057"},
};

// The fewest decimals that component i may print with. These numbers must stay in step with the
// edge texts in kRefs, which were rounded to them: a changed floor makes those texts wrong. The
// default branch takes Lab, LCH and HWB.
int Floor(TCss4Space s, int i)
{
    switch (s) {
    case TCss4Space::OKLab:
        return i == 0 ? 2 : 4;
    case TCss4Space::OKLCH:
        return i == 1 ? 4 : 2;
    case TCss4Space::DisplayP3:
        return 4;
    default:
        return 2;
    }
}

// Counts the characters after the point, so "31.92" gives 5 - 2 - 1 = 2. A text with a percent
// sign would count one too many; the components tested here come without it.
int Decimals(const std::string& t)
{
    const auto dot = t.find('.');
    return dot == std::string::npos ? 0 : static_cast<int>(t.size() - dot - 1);
}

// Reads the whole text as a number, independent of the locale.
double Num(const std::string& t)
{
    // If nothing can be read, from_chars leaves v alone, and the NaN then fails any EXPECT_NEAR
    // made with it.
    double v = NAN;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // Leftover characters, such as a unit or a second point, are reported even when the leading
    // part is a valid number.
    EXPECT_EQ(r.ptr, t.data() + t.size()) << "not a number: " << t;
    return v;
}

// Compares the three colour bytes only; the high byte of the TColor is ignored.
bool IsGrey(TColor c) { return (c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF); }

// Checks each component against the table at whatever precision the code chose to print. The
// tolerance follows the number of decimals, so a text with extra digits is held to a tighter bound
// than one at the floor.
TEST(Css4ReferenceTest, EveryComponentIsTheReferenceToThePrintedPrecision)
{
    // Counts the edge texts that were really compared. The table has 30 edge rows, so at most five
    // may print with more decimals than the floor before the final check fails.
    int edgesExact = 0;
    for (const RefCase& r : kRefs) {
        const TCss4Components t = Css4Components(r.space, r.color);
        const bool grey = IsGrey(r.color);
        for (int i = 0; i < 3; ++i) {
            const std::string& s = t[static_cast<std::size_t>(i)];
            // The hue comes first in HWB but last in OKLCH and LCH.
            const bool hue = (r.space == TCss4Space::HWB && i == 0) ||
                             ((r.space == TCss4Space::OKLCH || r.space == TCss4Space::LCH) && i == 2);
            SCOPED_TRACE(::testing::Message() << "space " << int(r.space) << ", colour " << std::hex << r.color
                                              << std::dec << ", component " << i << ": " << s);
            // A grey has no hue. The table still holds a number there, such as 89.88 for white in
            // OKLCH, which is only the angle of rounding noise, so the row's value is skipped and
            // the word is required instead.
            if (hue && grey) {
                EXPECT_EQ(s, "none");
                continue;
            }
            const int d = Decimals(s);
            EXPECT_GE(d, Floor(r.space, i));
            // A component may print more digits than its floor, but no more than six extra.
            EXPECT_LE(d, Floor(r.space, i) + 6);
            // Within half a unit of the last printed decimal (a grey's chroma and axes are 0).
            double want = r.value[i];
            // The table carries noise for greys, such as 0.0000000373 for the chroma of white,
            // where the code must give a true zero. Lightness is left alone, and so are HWB and
            // display-p3, whose later components are not zero for a grey: #808080 has a whiteness
            // of 50.2 and three equal channels.
            if (grey && i > 0 && r.space != TCss4Space::HWB && r.space != TCss4Space::DisplayP3)
                want = 0.0;
            // With two decimals the bound is 0.005. The added 1e-9 absorbs the ten-decimal cut of
            // the pasted values and floating-point error, so a value that lies almost on a half is
            // not refused by accident.
            EXPECT_NEAR(Num(s), want, 0.5 * std::pow(10.0, -d) + 1e-9);
            // "-0.0000" compares equal to zero and would pass the check above, so the sign is
            // tested on the text. Blue in display-p3 reaches this case, as its green reference is
            // -0.0.
            EXPECT_FALSE(s[0] == '-' && Num(s) == 0.0) << "negative zero";
            // The pasted text is rounded at the floor, so it can only be compared when the code
            // printed that many decimals. For example 83.8550004812 must give 83.86 and
            // 84.2849998909 must give 84.28.
            if (r.edge == i && d == Floor(r.space, i)) {
                EXPECT_EQ(s, r.text);
                ++edgesExact;
            }
        }
    }
    // Nearly every edge case prints at the floor; the check above must have run on most of them.
    EXPECT_GE(edgesExact, 25);
}

TEST(Css4ReferenceTest, WholeTextsOfTheColour123456)
{
    // #123456 in each notation, and the other texts of the same colour, as the command line
    // prints them (the components from the Python table above).
    const TColor c = 0x563412;
    // Built once from the same colour and handed to each call, since NotationText takes both the
    // colour and its field texts.
    const TColorFieldTexts f = SelectedFieldTexts(c, true);
    // The complete text fixes what the component test cannot see: the function name, the spaces
    // between arguments and the percent signs. Here lightness has a percent sign, whereas in lab()
    // and lch() below it is a bare number.
    EXPECT_EQ(NotationText(TNotation::OKLab, c, f), "oklab(31.92% -0.0234 -0.0686)");
    EXPECT_EQ(NotationText(TNotation::OKLCH, c, f), "oklch(31.92% 0.0725 251.17)");
    EXPECT_EQ(NotationText(TNotation::Lab, c, f), "lab(20.68 -2.28 -24.59)");
    EXPECT_EQ(NotationText(TNotation::LCH, c, f), "lch(20.68 24.70 264.71)");
    // Red 18 is the smallest byte and blue 86 the largest, so whiteness is 18/255 = 7.06% and
    // blackness 1 - 86/255 = 66.27%. The hue is 240 + 60 * (18 - 52) / (86 - 18) = 210.
    EXPECT_EQ(NotationText(TNotation::HWB, c, f), "hwb(210.00 7.06% 66.27%)");
    EXPECT_EQ(NotationText(TNotation::DisplayP3, c, f), "color(display-p3 0.1066 0.2009 0.3270)");
    // Greys keep a zero chroma in print and lose only the hue. Lightness 53.5850134522 lies just
    // above a half and rounds up to 53.59.
    EXPECT_EQ(NotationText(TNotation::LCH, 0x808080, SelectedFieldTexts(0x808080, true)), "lch(53.59 0.00 none)");
    EXPECT_EQ(NotationText(TNotation::HWB, 0xFFFFFF, SelectedFieldTexts(0xFFFFFF, true)), "hwb(none 100.00% 0.00%)");
}

// ---------------------------------------------------------------------------------------------
// An independent CSS Color 4 reader: splits the text, reads the numbers, and converts back to
// sRGB with matrices derived in Python from the chromaticities (not the code's rational ones),
// and OKLab through CSS Color 4's own XYZ-based OKLab matrices, as a browser does.

constexpr double kXYZToSRGB[3][3] = {{3.2409699419045226, -1.5373831775700939, -0.49861076029300344},
                                     {-0.96924363628087962, 1.8759675015077204, 0.041555057407175598},
                                     {0.055630079696993628, -0.20397695888897649, 1.0569715142428784}};
// Takes linear display-p3 channels to XYZ under D65. The middle row sums to 1, so white has a
// luminance of 1; the tiny first number of the last row is a zero with rounding noise.
constexpr double kP3ToXYZ[3][3] = {{0.48657094864821598, 0.265667693169093, 0.19821728523436249},
                                   {0.2289745640697487, 0.69173852183650619, 0.079286914093744998},
                                   {-3.9720755169334855e-17, 0.045113381858902624, 1.043944368900976}};
// CSS Lab and LCH are defined against the D50 white, while kXYZToSRGB expects D65. Without this
// step a white would come back tinted.
constexpr double kD50ToD65[3][3] = {{0.95547342148807501, -0.023098454948764696, 0.063259243200570733},
                                    {-0.028369709333863888, 1.0099953980813041, 0.021041441191917327},
                                    {0.012314014864481989, -0.020507649298898957, 1.3303659262421239}};
// Gives the cube roots of the cone responses, not the responses themselves, so the result must be
// cubed before kLMSToXYZ is applied. The column of ones adds the lightness equally to each cone.
constexpr double kOKLabToLMS[3][3] = {{1, 0.39633777737617493, 0.21580375730991361},
                                      {1, -0.1055613458156586, -0.063854172825813293},
                                      {1, -0.089484177529811901, -1.2914855480194092}};
constexpr double kLMSToXYZ[3][3] = {{1.2268798758459241, -0.55781499446021698, 0.28139104566596462},
                                    {-0.040575745214800875, 1.1122868032803173, -0.07171105806551642},
                                    {-0.076372936674660011, -0.42149333240224313, 1.5869240198367816}};
// XYZ of the D50 white scaled to Y = 1, from its chromaticity: 0.3457 / 0.3585 = 0.9643 and (1 -
// 0.3457 - 0.3585) / 0.3585 = 0.8251.
constexpr double kD50[3] = {0.96429567642956771, 1, 0.82510460251046025};

// Multiplies a column vector by m. The arrays out and v must be different, because out[0] is
// written before v[0] is read for the second row.
void Mul(const double m[3][3], const double v[3], double out[3])
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
}
// Decodes one channel to linear light. Display-p3 shares the sRGB curve, so the same function
// serves it. Values below zero take the straight branch, which keeps a negative base away from
// pow.
double Lin(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
// The inverse of Lin, mirrored around zero. Printed components are rounded, so a channel that was
// 0 can come back slightly negative; pow on that would give NaN, while the mirrored curve gives a
// small negative number that the caller can clamp.
double Gam(double c)
{
    const double a = std::abs(c);
    const double v = a <= 0.0031308 ? 12.92 * a : 1.055 * std::pow(a, 1 / 2.4) - 0.055;
    return c < 0 ? -v : v;
}
// Takes XYZ relative to D65 and returns red, green and blue on the byte scale. The results are
// neither rounded nor clamped, so the caller can measure how far each lies from its byte.
void XYZToBytes(const double xyz[3], double out[3])
{
    double lin[3];
    Mul(kXYZToSRGB, xyz, lin);
    for (int i = 0; i < 3; ++i)
        out[i] = Gam(lin[i]) * 255.0;
}

// Reads "name(a b c)" or "color(display-p3 a b c)"; false if the text is not of that shape.
bool ReadCss(const std::string& text, double bytes[3])
{
    const auto open = text.find('(');
    // The order matters: back() may not be called on an empty string, and an empty text already
    // stops at the first test.
    if (open == std::string::npos || text.back() != ')')
        return false;
    std::string fn = text.substr(0, open);
    std::vector<std::string> args;
    std::string cur;
    // The slice drops both brackets, and the added space ends the last argument, which would
    // otherwise stay in cur and be lost.
    for (char ch : text.substr(open + 1, text.size() - open - 2) + " ") {
        if (ch == ' ') {
            // Runs of spaces produce no empty arguments, so back() below always has a character to
            // look at.
            if (!cur.empty())
                args.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    // In color() the first argument names the space. It is removed so that the three numbers sit
    // at the same indices as in the other notations.
    if (fn == "color") {
        if (args.size() != 4 || args[0] != "display-p3")
            return false;
        fn = "display-p3";
        args.erase(args.begin());
    }
    if (args.size() != 3)
        return false;
    double v[3];
    // Remembers which arguments were the word none. The polar branches need this for the hue;
    // elsewhere the stored 0 is enough.
    bool none[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
        std::string a = args[static_cast<std::size_t>(i)];
        if (a == "none") {
            none[i] = true;
            v[i] = 0;
            continue;
        }
        // Only the sign is dropped and the number stays on the percent scale, so each branch below
        // divides by 100 where its formula wants a fraction.
        if (a.back() == '%')
            a.pop_back();
        const auto r = std::from_chars(a.data(), a.data() + a.size(), v[i]);
        if (r.ptr != a.data() + a.size())
            return false;
    }
    const double rad = std::acos(-1.0) / 180.0;
    if (fn == "oklab" || fn == "oklch") {
        // Lightness goes from percent to 0..1, while the two axes are used as printed.
        double lab[3] = {v[0] / 100.0, v[1], v[2]};
        if (fn == "oklch") {
            // Polar to rectangular: the hue is the angle and the chroma the radius. With no hue
            // the colour is a grey, so both axes are zero whatever the chroma says.
            lab[1] = none[2] ? 0 : v[1] * std::cos(v[2] * rad);
            lab[2] = none[2] ? 0 : v[1] * std::sin(v[2] * rad);
        }
        double lms[3], xyz[3];
        Mul(kOKLabToLMS, lab, lms);
        // Undoes the cube root. An odd power keeps the sign of a slightly negative value.
        for (double& x : lms)
            x = x * x * x;
        Mul(kLMSToXYZ, lms, xyz);
        XYZToBytes(xyz, bytes);
        return true;
    }
    if (fn == "lab" || fn == "lch") {
        double L = v[0], a = v[1], b = v[2];
        if (fn == "lch") {
            a = none[2] ? 0 : v[1] * std::cos(v[2] * rad);
            b = none[2] ? 0 : v[1] * std::sin(v[2] * rad);
        }
        // The CIE constants as exact fractions. Their product is 216 / 27 = 8, so the test on L
        // below switches between curve and straight line at lightness 8.
        const double k = 24389.0 / 27.0, e = 216.0 / 24389.0;
        // Inverts the Lab formulas, starting from lightness because both other terms build on fy.
        // For L = 20.68, fy is 36.68 / 116 = 0.3162, and its cube gives Y = 0.0316.
        const double fy = (L + 16) / 116, fx = a / 500 + fy, fz = fy - b / 200;
        const double x50[3] = {(fx * fx * fx > e ? fx * fx * fx : (116 * fx - 16) / k) * kD50[0],
                               (L > k * e ? fy * fy * fy : L / k) * kD50[1],
                               (fz * fz * fz > e ? fz * fz * fz : (116 * fz - 16) / k) * kD50[2]};
        double xyz[3];
        // Must come before XYZToBytes, whose matrix assumes the D65 white.
        Mul(kD50ToD65, x50, xyz);
        XYZToBytes(xyz, bytes);
        return true;
    }
    if (fn == "hwb") {
        // CSS Color 4: hwb = hsl(h 100% 50%) scaled by (1 - w - b), plus w; a grey when w + b >= 1.
        const double w = v[1] / 100, bl = v[2] / 100;
        // Dividing by the sum handles printed percentages that add up to slightly more than 1. A
        // grey whose sum falls just short goes on to the hue code, where the factor 1 - w - bl is
        // almost zero and the hue, read as 0, hardly matters.
        if (w + bl >= 1) {
            bytes[0] = bytes[1] = bytes[2] = 255.0 * w / (w + bl);
            return true;
        }
        // Folds a hue of 360 back to 0.
        const double h = std::fmod(v[0], 360.0);
        for (int i = 0; i < 3; ++i) {
            // The offsets 0, 8 and 4 place red, green and blue on a circle of twelve steps of 30
            // degrees. For hwb(210 7.06% 66.27%), kk is 7, 3 and 11, hsl is 0, 0.5 and 1, and the
            // channels come to about 18, 52 and 86, which is #123456.
            const double n = i == 0 ? 0 : i == 1 ? 8 : 4;
            const double kk = std::fmod(n + h / 30, 12);
            const double hsl = 0.5 - 0.5 * std::max(-1.0, std::min({kk - 3, 9 - kk, 1.0}));
            bytes[i] = 255.0 * (hsl * (1 - w - bl) + w);
        }
        return true;
    }
    if (fn == "display-p3") {
        // The channels must be made linear before the matrix. Display-p3 already uses the D65
        // white, so no adaptation follows.
        const double lin[3] = {Lin(v[0]), Lin(v[1]), Lin(v[2])};
        double xyz[3];
        Mul(kP3ToXYZ, lin, xyz);
        XYZToBytes(xyz, bytes);
        return true;
    }
    // An unknown function name counts as unreadable, so a misspelt notation shows up as a failure
    // in the round trip.
    return false;
}

// Prints each sampled colour, reads the text with ReadCss and compares the result with the
// original bytes, about 1.65 million texts in all. An error shared by the code's own two
// directions cannot hide here, because the reader uses none of its matrices.
TEST(Css4RoundTripTest, AnotherReaderGetsTheBytesBackOverADenseSample)
{
    // Every 61st colour (275 000 of them, through every byte value of each channel) and every
    // grey, in all six notations. A colour's text read back and rounded gives its bytes, each
    // channel, clamped, within 0.46 of a step (the code keeps 0.45 against its own matrices).
    std::vector<TColor> colours;
    // The step is odd, so the low byte passes through all 256 values before it repeats. The bound
    // keeps the high byte of the TColor at zero.
    for (TColor c = 0; c < 0x1000000; c += 61)
        colours.push_back(c);
    // The step above meets only five greys, 0, 61, 122, 183 and 244 in each channel, yet greys
    // print none for the hue and need their own check. Multiplying by 0x010101 copies g into all
    // three bytes.
    for (TColor g = 0; g < 256; ++g)
        colours.push_back(g * 0x010101);
    const TNotation notations[] = {TNotation::OKLab, TNotation::OKLCH, TNotation::Lab,
                                   TNotation::LCH,   TNotation::HWB,   TNotation::DisplayP3};
    // An empty set of field texts, so these six notations have to be made from the colour alone.
    const TColorFieldTexts unused{};
    long failures = 0;
    for (TColor c : colours) {
        // Red is the low byte of a TColor, which matches the red, green, blue order that ReadCss
        // fills in.
        const double want[3] = {double(c & 0xFF), double((c >> 8) & 0xFF), double((c >> 16) & 0xFF)};
        for (TNotation n : notations) {
            const std::string text = NotationText(n, c, unused);
            // Stays at -1 when the text is refused before any conversion, so the failure message
            // tells an unreadable text from a wrong colour.
            double got[3] = {-1, -1, -1};
            // Rounding to bytes clamps to 0..255 first.
            const auto near = [](double g, double w) { return std::abs(std::clamp(g, 0.0, 255.0) - w) < 0.46; };
            // ReadCss has to run first, since the comparisons use what it stores. A distance under
            // 0.46 is also under 0.5, so rounding each channel returns the original byte; a NaN
            // fails the comparison.
            const bool ok =
                ReadCss(text, got) && near(got[0], want[0]) && near(got[1], want[1]) && near(got[2], want[2]);
            // The counter rises only for a failed text, and for every one of them, but only the
            // first ten are described, so a broken matrix does not flood the output with a million
            // messages.
            if (!ok && ++failures <= 10)
                ADD_FAILURE() << std::hex << c << std::dec << ": " << text << " reads as " << got[0] << ", " << got[1]
                              << ", " << got[2];
        }
    }
    EXPECT_EQ(failures, 0);
}

} // namespace
