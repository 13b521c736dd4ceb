/*
 * Makes up random start settings and user actions for a colour picker window, puts them into
 * words, and predicts the state they lead to. The generator fills plain event records, which the
 * descriptions read back, so both must agree on what each number in a record means. In the model,
 * edits change only the field texts until a commit or a focus change parses them. A new colour
 * then goes through the HSV pivot, which places the bar and field markers, and one common pass
 * rewrites swatches, texts and, if switched on, the clipboard. Start has to run first, because it
 * sets the options that this pass reads.
 */
#include "Monkey.h"

#include "color/ColorCss4.h"
#include "color/ColorNames.h"

#include <algorithm>

namespace monkey {

namespace {

// ---------------------------------------------------------------------------------------------
// Text for typing and pasting

// Code points a user may type; beyond ASCII: a no-break space, letters and digits of other
// scripts, full-width forms, a combining accent, a zero-width space (a format character) and
// two characters outside the basic plane.
const QStringList kHostileChars = {
    QStringLiteral("\u00A0"),         QStringLiteral("\u00E9"),        QStringLiteral("\u00DF"),
    QStringLiteral("\u0663"),         QStringLiteral("\uFF03"),        QStringLiteral("\uFF21"),
    QStringLiteral("\u0301"),         QStringLiteral("\u200B"),        QStringLiteral("\u20AC"),
    QString::fromUcs4(U"\U0001F600"), QString::fromUcs4(U"\U0001D7D8")};

const char kAsciiChars[] = "0123456789abcdefABCDEFgGxX#$,+- .;()%";

// Whole texts worth trying in the fields: every form the parsers accept, their near misses,
// the limits of a 32-bit number, and text that only looks like a number.
const QStringList kHostileTexts = {
    QStringLiteral("-1"),
    QStringLiteral("$F"),
    QStringLiteral("x1F"),
    QStringLiteral("+7"),
    QStringLiteral(" 42"),
    QStringLiteral("0x1"),
    QStringLiteral("1e3"),
    QStringLiteral("-0"),
    QStringLiteral("$"),
    QStringLiteral("-"),
    QString(),
    QStringLiteral(" "),
    QStringLiteral("12 "),
    QStringLiteral("0X7"),
    QStringLiteral("+-1"),
    QStringLiteral("- 1"),
    QStringLiteral("999"),
    QStringLiteral("000"),
    QStringLiteral("#123456"),
    QStringLiteral("123456"),
    QStringLiteral("abcdef"),
    QStringLiteral("#ABCDEF"),
    QStringLiteral("##1234"),
    QStringLiteral("#12345"),
    QStringLiteral("x123456"),
    QStringLiteral("GGGGGG"),
    QStringLiteral("FFFFFF"),
    QStringLiteral("000000"),
    QStringLiteral("1,2,3"),
    QStringLiteral("300,-4,$40"),
    QStringLiteral("+255,0x80,007"),
    QStringLiteral("1,,3"),
    QStringLiteral(",,"),
    QStringLiteral("1,2,3,4"),
    QStringLiteral("1.5,2,3"),
    QStringLiteral(" 18, 52, 86"),
    QStringLiteral("18 ,52,86"),
    QStringLiteral("-2147483648"),
    QStringLiteral("2147483647"),
    QStringLiteral("2147483648"),
    QStringLiteral("$FFFFFFFF"),
    QStringLiteral("$100000000"),
    QStringLiteral("0,0,0"),
    QStringLiteral("255,255,255"),
    QStringLiteral("\u0661\u0662\u0663"),
    QStringLiteral("\uFF11\uFF12\uFF13"),
    QString::fromUcs4(U"\U0001F600\U0001F600"),
    QStringLiteral("#\u00E9\u00E9\u00E9\u00E9\u00E9"),
};

// Splits a text into code points (a surrogate pair stays whole).
QStringList CodePoints(const QString& Text)
{
    // A surrogate without its partner still comes out as an entry of its own, so joining the list
    // gives back the text unchanged.
    QStringList out;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text.at(i).isHighSurrogate() && i + 1 < Text.size() && Text.at(i + 1).isLowSurrogate()) {
            out << Text.mid(i, 2);
            ++i;
        } else {
            out << Text.mid(i, 1);
        }
    }
    return out;
}

// With Numeric set, rolls 0 to 74 give a digit, 75 to 91 a character of the ASCII set and 92 to 99
// a hostile one. Otherwise the digits stop at 34 and the ASCII set takes 35 to 91. That set has
// digits too, so their real share is a little higher.
QString RandomCodePoint(TRandom& R, bool Numeric)
{
    const int roll = R.Below(100);
    if (roll < (Numeric ? 75 : 35))
        return QString(QChar('0' + R.Below(10)));
    // The array ends with a zero byte that sizeof counts; the minus one keeps it from being drawn.
    if (roll < 92)
        return QString(QChar(kAsciiChars[R.Below(int(sizeof kAsciiChars) - 1)]));
    return kHostileChars[R.Below(int(kHostileChars.size()))];
}

// Beyond is how many pixels a point may lie outside the control. With a Size of 256 and a Beyond
// of 60, case 2 gives a negative coordinate down to -60 and case 3 one from 256 on. With a Beyond
// of 0 both cases fall back to the edge pixels 0 and 255, so the point stays inside.
QPoint RandomPoint(TRandom& R, int W, int H, int Beyond)
{
    // Edges and corners come up more often than their share of the area.
    auto coord = [&R, Beyond](int Size) {
        switch (R.Below(8)) {
        case 0:
            return 0;
        case 1:
            return Size - 1;
        case 2:
            return Beyond ? R.Between(-Beyond, -1) : 0;
        case 3:
            return Beyond ? R.Between(Size, Size + Beyond) : Size - 1;
        default:
            return R.Below(Size);
        }
    };
    return QPoint(coord(W), coord(H));
}

// Adds the keys that follow typing or pasting: in a quarter of the cases one to three arrow steps,
// then the finishing key. Three times in ten that key is None, which leaves the edit uncommitted,
// so the next event meets a field with pending text.
void RandomFinish(TRandom& R, TEvent& E)
{
    if (R.Chance(25)) {
        const int n = R.Between(1, 3);
        for (int i = 0; i < n; ++i)
            E.Steps.push_back(R.Chance(50) ? 1 : -1);
    }
    const int roll = R.Below(100);
    E.Finish = roll < 40   ? TFinish::Enter
               : roll < 55 ? TFinish::Tab
               : roll < 60 ? TFinish::Backtab
               : roll < 70 ? TFinish::Escape
                           : TFinish::None;
}

QString Quote(const QString& Text)
{
    QString out = QStringLiteral("\"");
    for (const uint c : Text.toUcs4()) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
            out += QChar(c);
        else
            out += QStringLiteral("\\u{%1}").arg(c, 0, 16);
    }
    return out + QStringLiteral("\"");
}

const char* FinishName(TFinish F)
{
    switch (F) {
    case TFinish::Enter:
        return "Enter";
    case TFinish::Tab:
        return "Tab";
    case TFinish::Backtab:
        return "Shift+Tab";
    case TFinish::Escape:
        return "Escape";
    default:
        return "no key";
    }
}

// The generator uses the button codes 1, 2 and 4; whatever is neither 1 nor 2 is named middle.
QString ButtonName(int Button) { return Button == 1 ? "left" : Button == 2 ? "right" : "middle"; }

// Takes the half-open range from From up to but not including To, cut off at the end of the list.
// An empty range gives an empty text, as for a drag without moves.
QString Points(const std::vector<QPoint>& P, std::size_t From, std::size_t To)
{
    QStringList parts;
    for (std::size_t i = From; i < To && i < P.size(); ++i)
        parts << QStringLiteral("(%1,%2)").arg(P[i].x()).arg(P[i].y());
    return parts.join(' ');
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Generator

TStart GenerateStart(TRandom& R)
{
    TStart s;
    s.HideOnPick = R.Chance(30);
    s.WebColorWithHash = R.Chance(60);
    s.ColorToClipboard = R.Chance(50);
    s.SelectedColor = R.Chance(30) ? 0xFFFFFF : static_cast<TColor>(R.Next() & 0xFFFFFF);
    // Now and then a stored code that has no format of its own.
    static const int codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 0, 10, 200};
    // Nine draws in ten look only at the first ten codes. The tenth looks at all 13, so one of the
    // last three turns up in about 2 of 100 starts.
    s.Format = codes[R.Below(R.Chance(90) ? 10 : 13)];
    return s;
}

// A single roll picks the kind, and the width of each range is its share in percent: 30 for
// typing, 6 for pasting, 14 for the field, 12 for the bar. Only the members which that kind needs
// are filled in, and the meaning of Target, Index and Close depends on the kind. A negative
// LastField means that there is no field to go on with.
TEvent GenerateEvent(TRandom& R, const TGeometry& G, int LastField)
{
    // A user often goes on editing the field just edited.
    auto field = [&R, LastField] { return LastField >= 0 && R.Chance(35) ? LastField : R.Below(FieldCount); };
    TEvent e;
    const int roll = R.Below(100);
    if (roll < 30) {
        e.Kind = TKind::Type;
        e.Target = field();
        // Going on in the same field mostly means typing on at its end.
        const bool same = e.Target == LastField;
        e.SelectAll = R.Chance(same ? 30 : 70);
        if (!e.SelectAll)
            e.Backspaces = R.Below(same ? 2 : 4);
        if (IsNumericField(e.Target) && R.Chance(15)) {
            // The ends of the ranges, and one beyond, to be stepped past them.
            static const char* const bounds[] = {"0", "1", "99", "100", "101", "255", "256", "360", "361", "999"};
            // Each entry of Keys is one key press, so the text is split into code points and an
            // emoji is typed as a whole.
            e.Keys = CodePoints(QString::fromLatin1(bounds[R.Below(10)]));
        } else if (R.Chance(12)) {
            e.Keys = CodePoints(kHostileTexts[R.Below(int(kHostileTexts.size()))]);
        } else {
            // The count may be 0; the event then only selects or deletes and presses the finishing
            // keys.
            const int n = R.Below(IsNumericField(e.Target) ? 5 : 10);
            for (int i = 0; i < n; ++i)
                e.Keys << RandomCodePoint(R, IsNumericField(e.Target));
        }
        RandomFinish(R, e);
    } else if (roll < 36) {
        e.Kind = TKind::Paste;
        e.Target = field();
        // One line that fits the field: what is pasted then is the same however a longer
        // paste would be cut.
        QString text;
        // Draws again until the text fits. The size counts UTF-16 units, so a random text with
        // characters outside the basic plane can be too long although its number of code points is
        // within the limit. The loop comes to an end because the list of whole texts holds an
        // empty one.
        do {
            if (R.Chance(70)) {
                text = kHostileTexts[R.Below(int(kHostileTexts.size()))];
            } else {
                text.clear();
                const int n = R.Below(MaxLengthOf(e.Target) + 1);
                for (int i = 0; i < n; ++i)
                    text += RandomCodePoint(R, false);
            }
        } while (text.size() > MaxLengthOf(e.Target));
        // Unlike typing, a paste is one entry with the whole text, and Describe reads just that
        // first entry.
        e.Keys = QStringList{text};
        RandomFinish(R, e);
    } else if (roll < 62) {
        const bool field = roll < 50;
        e.Kind = field ? TKind::Field : TKind::Bar;
        const int w = field ? G.FieldWidth : G.BarWidth;
        const int h = field ? G.FieldHeight : G.BarHeight;
        e.Button = R.Chance(90) ? 1 : R.Chance(50) ? 2 : 4;
        e.DoubleClick = R.Chance(10);
        e.Points.push_back(RandomPoint(R, w, h, 0)); // a press lies inside the control
        const int moves = R.Below(7);
        for (int i = 0; i < moves; ++i)
            e.Points.push_back(RandomPoint(R, w, h, 60));
        // The last point is the release, mostly where the drag ended. The list thus has at least
        // two points: with no moves, the press and its release; with three moves, the press at
        // index 0, the moves at 1 to 3 and the release at 4.
        e.Points.push_back(R.Chance(70) ? e.Points.back() : RandomPoint(R, w, h, 60));
    } else if (roll < 64) {
        e.Kind = TKind::Hover;
        e.Target = R.Below(2);
        const int n = R.Between(1, 3);
        for (int i = 0; i < n; ++i)
            e.Points.push_back(e.Target == 0 ? RandomPoint(R, G.FieldWidth, G.FieldHeight, 0)
                                             : RandomPoint(R, G.BarWidth, G.BarHeight, 0));
    } else if (roll < 70) {
        e.Kind = TKind::Swatch;
        e.Target = R.Below(2);
        e.Button = R.Chance(70) ? 1 : R.Chance(50) ? 2 : 4;
    } else if (roll < 72) {
        e.Kind = TKind::Menu;
        e.Target = R.Below(2);
        e.Choice = R.Below(3);
        // AddRecent keeps at most 12 colours, so an index into them ends at 11. It can still lie
        // past the colours collected so far.
        e.Index = R.Below(e.Choice == 2 ? 12 : 13);
    } else if (roll < 78) {
        e.Kind = TKind::Base;
        e.Target = R.Below(3);
    } else if (roll < 82) {
        e.Kind = TKind::ToggleCopy;
    } else if (roll < 84) {
        e.Kind = TKind::ToggleHide;
    } else if (roll < 90) {
        e.Kind = TKind::Settings;
        const int n = R.Below(4);
        // Numbers 0 to 9 stand for the format radio buttons and 10 for the hash check box; the
        // same one may come up more than once.
        for (int i = 0; i < n; ++i)
            e.Clicks.push_back(R.Below(11));
        e.Close = R.Below(3);
    } else if (roll < 96) {
        e.Kind = TKind::Pick;
        const int n = R.Between(1, 3);
        // The first point is where the pointer starts, the others are its moves.
        for (int i = 0; i < n; ++i)
            e.Points.push_back(RandomPoint(R, G.DesktopWidth, G.DesktopHeight, 0));
        e.Close = R.Below(5);
    } else {
        e.Kind = TKind::Dialog;
        e.Color = static_cast<TColor>(R.Next() & 0xFFFFFF);
        e.Accept = R.Chance(70);
    }
    return e;
}

// ---------------------------------------------------------------------------------------------
// Descriptions

QString Describe(const TStart& S)
{
    return QStringLiteral("start: SelectedColor=0x%1 WebColorWithHash=%2 ColorToClipboard=%3 HideOnPick=%4 "
                          "ColorToClipboardFormat=%5")
        .arg(S.SelectedColor, 6, 16, QChar('0'))
        .arg(int(S.WebColorWithHash))
        .arg(int(S.ColorToClipboard))
        .arg(int(S.HideOnPick))
        .arg(S.Format);
}

QString Describe(const TEvent& E)
{
    // Spells out the arrow steps in order and then the finishing key, which is named even when
    // there is none.
    auto keysAfter = [&E] {
        QStringList k;
        for (int s : E.Steps)
            k << (s > 0 ? "Up" : "Down");
        k << FinishName(E.Finish);
        return k.join(", ");
    };
    switch (E.Kind) {
    case TKind::Type: {
        QStringList typed;
        for (const QString& k : E.Keys)
            typed << Quote(k);
        const QString how =
            E.SelectAll ? QStringLiteral("select all") : QStringLiteral("End, %1 x Backspace").arg(E.Backspaces);
        return QStringLiteral("type into %1 (%2): [%3], then %4")
            .arg(FieldNames[E.Target], how, typed.join(' '), keysAfter());
    }
    case TKind::Paste:
        // One arg call puts in all three texts at once. The pasted text may contain a percent sign
        // followed by a digit, which a chain of arg calls would take for the next place marker.
        return QStringLiteral("paste %1 over all of %2, then %3")
            .arg(Quote(E.Keys.value(0)), FieldNames[E.Target], keysAfter());
    case TKind::Field:
    case TKind::Bar: {
        // Splits the list into press, drag and release, and so relies on the press and the release
        // both being there.
        const std::size_t n = E.Points.size();
        return QStringLiteral("%1 %2 %3 at %4, drag %5, release at %6")
            .arg(ButtonName(E.Button), E.DoubleClick ? "double click" : "press",
                 E.Kind == TKind::Field ? "in the field" : "on the bar", Points(E.Points, 0, 1),
                 Points(E.Points, 1, n - 1), Points(E.Points, n - 1, n));
    }
    case TKind::Hover:
        return QStringLiteral("move over the %1 without a button: %2")
            .arg(E.Target == 0 ? "field" : "bar", Points(E.Points, 0, E.Points.size()));
    case TKind::Swatch:
        return QStringLiteral("%1 press on swatch %2").arg(ButtonName(E.Button), E.Target == 0 ? "A" : "B");
    case TKind::Base:
        return QStringLiteral("click RB_Base_%1").arg(QChar("HSV"[E.Target]));
    case TKind::ToggleCopy:
        return QStringLiteral("click CB_ColorToClipboard");
    case TKind::ToggleHide:
        return QStringLiteral("click CB_HideOnPick");
    case TKind::Settings: {
        QStringList clicks;
        for (int c : E.Clicks)
            clicks << (c < 10 ? QString::fromLatin1(FormatRadios[c].Name) : QStringLiteral("CB_WebColorWithHash"));
        static const char* closes[] = {"Enter", "Escape", "the close box"};
        return QStringLiteral("Settings: click [%1], close with %2").arg(clicks.join(", "), closes[E.Close]);
    }
    case TKind::Pick: {
        static const char* ends[] = {"Enter", "left click", "Escape", "right click", "closing the picker"};
        return QStringLiteral("Pick from Screen: pointer at %1, moves %2, end with %3")
            .arg(Points(E.Points, 0, 1), Points(E.Points, 1, E.Points.size()), ends[E.Close]);
    }
    case TKind::Dialog:
        return QStringLiteral("Pick from Dialog: choose 0x%1 (TColor), %2")
            .arg(E.Color, 6, 16, QChar('0'))
            .arg(E.Accept ? "OK" : "Cancel");
    case TKind::Menu: {
        const QString what = E.Choice == 0   ? QStringLiteral("close it with Escape")
                             : E.Choice == 1 ? QStringLiteral("choose \"Copy as\" item %1").arg(E.Index)
                                             : QStringLiteral("choose \"Recent Colors\" item %1").arg(E.Index);
        return QStringLiteral("right press on swatch %1 for its menu, %2").arg(E.Target == 0 ? "A" : "B", what);
    }
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// The model

namespace {

// Turns a bar position from 0 to 1 into the component that Base selects, leaving the other two as
// they are in C. Hue grows with P, while saturation and value run the other way: with Base 2, a P
// of 0.25 gives a V of 0.75.
TColorHSV PositionToHSVOnBar(int Base, const TColorHSV& C, double P)
{
    TColorHSV hsv = C;
    if (Base == 0)
        hsv.H = P;
    else if (Base == 1)
        hsv.S = 1 - P;
    else
        hsv.V = 1 - P;
    return hsv;
}

// Inverse of PositionToHSVOnBar; the two must change together, or the bar marker would leave the
// place that was clicked.
double BarPositionOf(int Base, const TColorHSV& C) { return Base == 0 ? C.H : Base == 1 ? 1 - C.S : 1 - C.V; }

// The field covers the two components that the bar does not, so the one chosen by Base comes
// through from C untouched. Y counts downwards, hence the 1 - Y.
TColorHSV PositionToHSVInField(int Base, const TColorHSV& C, double X, double Y)
{
    TColorHSV hsv = C;
    if (Base == 0) {
        hsv.S = X;
        hsv.V = 1 - Y;
    } else if (Base == 1) {
        hsv.H = X;
        hsv.V = 1 - Y;
    } else {
        hsv.H = X;
        hsv.S = 1 - Y;
    }
    return hsv;
}

// Inverse of PositionToHSVInField.
void FieldPositionOf(int Base, const TColorHSV& C, double& X, double& Y)
{
    if (Base == 0) {
        X = C.S;
        Y = 1 - C.V;
    } else if (Base == 1) {
        X = C.H;
        Y = 1 - C.V;
    } else {
        X = C.H;
        Y = 1 - C.S;
    }
}

// Pads to two digits, so 10 becomes 0A; the six-digit codes in Pass depend on that.
QString Hex2(int V) { return QStringLiteral("%1").arg(V, 2, 16, QChar('0')).toUpper(); }

bool ReadInt(const QString& Text, std::int32_t& Value) { return TryStrToInt(Text.toUtf8().toStdString(), Value); }

} // namespace

// Works from the texts in the fields, not from a colour, so whatever stands in T is what gets
// copied. Code 2 and the codes without a case, such as 0, 10 and 200, all end in the web code with
// a hash.
QString ClipboardTextOf(int Format, const std::array<QString, FieldCount>& T)
{
    const QString& web = T[FieldWebHex];
    const QString noHash = web.startsWith('#') ? web.mid(1) : web;
    // An empty web field stays empty instead of turning into a lone hash.
    const QString withHash = web.isEmpty() || web.startsWith('#') ? web : QStringLiteral("#") + web;
    auto join = [&T](std::initializer_list<int> Fields) {
        QStringList parts;
        for (int f : Fields)
            parts << T[f];
        return parts.join(',');
    };
    switch (Format) {
    case 1:
        return noHash;
    case 3:
        return QStringLiteral("$") + T[FieldHex];
    case 4:
        return QStringLiteral("0x") + T[FieldHex];
    case 5:
        return QStringLiteral("rgb(%1)").arg(join({0, 1, 2}));
    case 6:
        return QStringLiteral("rgba(%1,1)").arg(join({0, 1, 2}));
    case 7:
        return join({0, 1, 2});
    case 8:
        return join({6, 7, 8});
    case 9:
        return join({3, 4, 5});
    case 11:
        return join({9, 10, 11, 12});
    default:
        return withHash;
    }
}

// The options are taken over before the colour is selected, because Outer may already copy and
// then needs Format and the hash option.
void TModel::Start(const TStart& S)
{
    HideOnPick = S.HideOnPick;
    WebColorWithHash = S.WebColorWithHash;
    ColorToClipboard = S.ColorToClipboard;
    Selected = S.SelectedColor;
    Format = S.Format;
    // The window stores the start colour in the pivot before anything listens, then selects the
    // pivot's colour through the hub.
    Pivot = ColorToHSV(Selected);
    Outer(HSVToRGB(Pivot));
}

// Every colour change ends here. All the number groups are derived from the same RGB value, not
// from one another, so rounding in one does not carry over to the next. The pivot is left alone,
// which lets it keep a hue that a grey RGB value cannot express. Text typed but not yet committed
// is overwritten.
void TModel::Pass(const TColorRGB& RGB)
{
    const TColorRGBInt rgb = RGBToRGBInt(RGB);
    const TColorHLSInt hls = HLSToHLSInt(RGBToHLS(RGB));
    const TColorHSVInt hsv = HSVToHSVInt(RGBToHSV(RGB));
    const TColorCMYKInt cmyk = CMYKToCMYKInt(RGBToCMYK(RGB));
    const TColor color = RGBIntToColor(rgb);
    Selected = color;
    (UsingColorA ? SwatchA : SwatchB) = color;
    // The order must match the field indexes 0 to 12. Lightness comes before saturation, so field
    // 4 is L and field 5 is S.
    const int numbers[] = {rgb.R, rgb.G, rgb.B,  hls.H,  hls.L,  hls.S, hsv.H,
                           hsv.S, hsv.V, cmyk.C, cmyk.M, cmyk.Y, cmyk.K};
    for (int i = 0; i < 13; ++i)
        Texts[i] = QString::number(numbers[i]);
    // The web code starts with red, the hex field with blue. For R 18, G 52, B 86 the three texts
    // are #123456 (with the hash option on), 563412 and 18,52,86.
    Texts[FieldWebHex] = (WebColorWithHash ? QStringLiteral("#") : QString()) + Hex2(rgb.R) + Hex2(rgb.G) + Hex2(rgb.B);
    Texts[FieldHex] = Hex2(rgb.B) + Hex2(rgb.G) + Hex2(rgb.R);
    Texts[FieldCSS] = QStringLiteral("%1,%2,%3").arg(rgb.R).arg(rgb.G).arg(rgb.B);
    // From here on the fields count as unedited; Leave compares against this copy.
    Written = Texts;
    Selection = false;
    // Copying comes last because it reads the texts just written.
    if (ColorToClipboard)
        Copy();
}

// Path for colours that do not come from the markers: the pivot is rebuilt from RGB. With copying
// switched on, the clipboard is written twice, once in the nested pass and once here, so Copies
// goes up by 2, whereas a marker move adds 1.
void TModel::Outer(const TColorRGB& RGB)
{
    SetPivot(RGBToHSV(RGB)); // the nested pass
    if (ColorToClipboard)
        Copy();
}

void TModel::SelectTColor(TColor C) { Outer(RGBIntToRGB(ColorToRGBInt(C))); }

// Moves both markers to the new pivot before the pass. BarAt later compares with this BarPosition,
// so it has to be up to date.
void TModel::SetPivot(const TColorHSV& HSV)
{
    Pivot = HSV;
    BarPosition = BarPositionOf(Base, Pivot);
    FieldPositionOf(Base, Pivot, FieldX, FieldY);
    Pass(HSVToRGB(Pivot));
}

void TModel::FieldAt(int X, int Y)
{
    const int w = Geometry.FieldWidth, h = Geometry.FieldHeight;
    // The upper limit is the width itself, not the last pixel, so a drag beyond the edge reaches
    // exactly 1. With a width of 256, an X of 300 becomes 256 and gives 1.0, while 255 gives about
    // 0.996.
    X = std::clamp(X, 0, w);
    Y = std::clamp(Y, 0, h);
    FieldX = static_cast<double>(X) / w;
    FieldY = static_cast<double>(Y) / h;
    // Works on the pivot directly instead of going back through RGB, so the component on the bar
    // is kept even when the drag crosses black or grey.
    Pivot = PositionToHSVInField(Base, Pivot, FieldX, FieldY);
    BarPosition = BarPositionOf(Base, Pivot);
    Pass(HSVToRGB(Pivot));
}

void TModel::BarAt(int Y)
{
    const int h = Geometry.BarHeight;
    const double p = static_cast<double>(std::clamp(Y, 0, h)) / h;
    // Staying at the same position, also by dragging on beyond an end, causes no pass: nothing is
    // copied and pending text remains. FieldAt has no such check and runs a pass for each point.
    if (p == BarPosition)
        return;
    BarPosition = p;
    Pivot = PositionToHSVOnBar(Base, Pivot, p);
    FieldPositionOf(Base, Pivot, FieldX, FieldY);
    Pass(HSVToRGB(Pivot));
}

void TModel::SetBase(int B)
{
    if (B == Base)
        return;
    // The pivot does not change, but the markers now stand for other components. The pass still
    // runs, so the texts are rewritten and a copy is made if that is switched on; choosing the
    // current base again does neither.
    Base = B;
    BarPosition = BarPositionOf(Base, Pivot);
    FieldPositionOf(Base, Pivot, FieldX, FieldY);
    Pass(HSVToRGB(Pivot));
}

// Parses the edited text and selects the colour, or reverts if it cannot be read. The three text
// fields stand alone, while a number field is always read with its whole group.
void TModel::Commit(int Field)
{
    if (Field >= FieldWebHex) {
        TColor c = 0;
        const std::string text = Texts[Field].toUtf8().toStdString();
        const bool ok = Field == FieldWebHex ? TryHTMLToColor(text, c)
                        : Field == FieldHex  ? TryHexToColor(text, c)
                                             : TryCSSToColor(text, c);
        if (ok)
            SelectTColor(c);
        else
            Revert();
        return;
    }
    // A numeric group: its fields in order, stopping at the first that cannot be read.
    int first = 0, count = 3;
    // Finds the group of the field: for field 11, first is 9 and count is 4, so fields 9 to 12 are
    // read.
    if (Field >= 9) {
        first = 9;
        count = 4;
    } else if (Field >= 6) {
        first = 6;
    } else if (Field >= 3) {
        first = 3;
    }
    std::int32_t v[4] = {};
    for (int i = 0; i < count; ++i) {
        // One unreadable field rejects the whole group, even if the others were edited correctly.
        if (!ReadInt(Texts[first + i], v[i])) {
            Revert();
            return;
        }
    }
    // Each group goes through its own clamp before the conversion, since typing and stepping can
    // leave numbers outside the range, such as 256 or -1.
    switch (first) {
    case 0: {
        TColorRGBInt rgb{v[0], v[1], v[2]};
        ClampRGBInt(rgb);
        Outer(RGBIntToRGB(rgb));
        break;
    }
    case 3: {
        TColorHLSInt hls{v[0], v[1], v[2]};
        ClampHLSInt(hls);
        Outer(HLSToRGB(HLSIntToHLS(hls)));
        break;
    }
    case 6: {
        TColorHSVInt hsv{v[0], v[1], v[2]};
        ClampHSVInt(hsv);
        Outer(HSVToRGB(HSVIntToHSV(hsv)));
        break;
    }
    default: {
        TColorCMYKInt cmyk{v[0], v[1], v[2], v[3]};
        ClampCMYKInt(cmyk);
        Outer(CMYKToRGB(CMYKIntToCMYK(cmyk)));
        break;
    }
    }
}

// Commits only if some text in the field's group differs from what the last pass wrote. For field
// 4 that means fields 3 to 5. An edit that was taken back by hand therefore changes nothing,
// unlike Enter, which commits in any case.
void TModel::Leave(int Field)
{
    int first = Field, count = 1;
    if (Field < 3) {
        first = 0;
        count = 3;
    } else if (Field < 6) {
        first = 3;
        count = 3;
    } else if (Field < 9) {
        first = 6;
        count = 3;
    } else if (Field < 13) {
        first = 9;
        count = 4;
    }
    for (int i = first; i < first + count; ++i) {
        if (Texts[i] != Written[i]) {
            Commit(Field);
            return;
        }
    }
}

void TModel::AddRecent(TColor C)
{
    // Only the 24 colour bits count, so values that differ only above them are the same entry.
    C &= 0xFFFFFF;
    // Taking out an equal colour first moves it to the front instead of listing it twice: adding B
    // to A, B, C gives B, A, C. Beyond 12 entries the oldest drops out.
    Recent.erase(std::remove(Recent.begin(), Recent.end(), C), Recent.end());
    Recent.insert(Recent.begin(), C);
    if (Recent.size() > 12)
        Recent.resize(12);
}

void TModel::ClickField(int Field)
{
    // The old field is left before the focus moves, and its commit may rewrite all texts. A click
    // into the field that already has the focus commits nothing.
    if (Focus != Field && Focus >= 0)
        Leave(Focus);
    Focus = Field;
    Selection = false;
}

void TModel::ClickOther()
{
    // A Focus of -1 means that no text field is being edited; typing, stepping and finishing then
    // do nothing.
    if (Focus >= 0)
        Leave(Focus);
    Focus = -1;
}

void TModel::Insert(const QString& Text)
{
    if (Focus < 0 || Text.isEmpty())
        return;
    const QChar first = Text.at(0);
    if (IsNumericField(Focus) && (first < QChar('0') || first > QChar('9')))
        return; // a number field refuses every printable character but a digit
    // A selection is replaced as a whole; otherwise the text goes to the end. If the result is too
    // long, the whole insertion is refused, not cut: with a limit of 3, typing 1 after 255 leaves
    // 255.
    const QString next = Selection ? Text : Texts[Focus] + Text;
    if (next.size() > MaxLengthOf(Focus))
        return; // typing stops at the field's limit
    Texts[Focus] = next;
    Selection = false;
}

void TModel::Backspace()
{
    if (Focus < 0)
        return;
    QString& t = Texts[Focus];
    if (Selection) {
        t.clear();
    } else if (!t.isEmpty()) {
        // A character outside the basic plane takes two units, and both go at once so that no half
        // of a pair stays behind.
        const bool pair = t.size() >= 2 && t.back().isLowSurrogate() && t.at(t.size() - 2).isHighSurrogate();
        t.chop(pair ? 2 : 1);
    }
    Selection = false;
}

void TModel::Step(bool Up)
{
    if (Focus < 0 || !IsNumericField(Focus))
        return;
    std::int32_t v = 0;
    if (!ReadInt(Texts[Focus], v))
        return;
    // Counts in unsigned arithmetic, where adding 0xFFFFFFFF is the same as subtracting 1, so the
    // ends wrap round without signed overflow: 2147483647 steps up to -2147483648. There is no
    // clamping here, so 0 steps down to -1. Written stays as it was, which makes the step an edit
    // still to be committed.
    const auto stepped = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + (Up ? 1u : 0xFFFFFFFFu));
    Texts[Focus] = QString::number(stepped);
    Selection = false;
}

void TModel::Finish(TFinish How)
{
    if (Focus < 0)
        return;
    const int field = Focus;
    // Enter and Escape keep the focus. Tab has to leave the field first and move on afterwards,
    // and None keeps the edit pending.
    switch (How) {
    case TFinish::Enter:
        Commit(field);
        break;
    case TFinish::Escape:
        Revert();
        break;
    case TFinish::Tab:
    case TFinish::Backtab:
        Leave(field);
        Focus = TabNeighbour(field, How == TFinish::Tab);
        break;
    case TFinish::None:
        break;
    }
}

void TModel::Copy()
{
    Clipboard = ClipboardTextOf(Format, Texts);
    // Counts each write, even if the text is the same as before, so that repeated copies show up.
    ++Copies;
}

// The order of the list is fixed, with the ten format codes first and the further notations after
// them. Some entries come from Texts and others from C, so both must describe the same colour.
QStringList CopyAsTextsOf(TColor C, const std::array<QString, FieldCount>& Texts)
{
    QStringList texts;
    for (int format : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11})
        texts << ClipboardTextOf(format, Texts);
    texts << QString::fromStdString(ColorToHexLower(C));
    // CSS wants hue, saturation, lightness, but the fields hold H, L, S; hence the indexes 3, 5,
    // 4.
    texts << QStringLiteral("hsl(%1 %2% %3%)").arg(Texts[3], Texts[5], Texts[4]);
    texts << QString::fromStdString(ColorToOKLCHText(C));
    for (TCss4Space space :
         {TCss4Space::OKLab, TCss4Space::Lab, TCss4Space::LCH, TCss4Space::HWB, TCss4Space::DisplayP3})
        texts << QString::fromStdString(ColorToCss4Text(space, C));
    texts << QString::fromStdString(ColorNameText(C));
    return texts;
}

} // namespace monkey
