// The command line's options, and the text that "tintora --pick" prints: for every format the
// same text that the main window puts on the clipboard after picking that colour from the screen.
#include <algorithm>
#include <fstream>
#include <iterator>

#include <QSignalSpy>

#include "MainFormFixture.h"
#include "app/PickCommand.h"
#include "app/PickColorManaged.h"
#include "colormanage/ColorManage.h"
#include "screen/Magnifier.h"

namespace {

// Rows fill the members by position, so their order is part of every row in the table below.
// Trailing members left out keep their defaults: {{"--pick"}, C::cmPick} expects no format and no
// clipboard. The HTMLHash default is only a filler, since Format is compared only where HasFormat
// is true.
struct ParseCase {
    QStringList Arguments;
    TCommandLine::TMode Mode;
    bool HasFormat = false;
    TNotation Format = TNotation::HTMLHash;
    bool Clipboard = false;
};

TEST(CommandLine, ReadsTheOptionsAndRefusesEverythingElse)
{
    using C = TCommandLine;
    // Several rows pin down precedence. Help and version win over --pick whichever comes first,
    // and of two --format options the last one counts, so "html" followed by "hex-0x" gives
    // HexZeroX. In "-name --clipboard" the second word is taken as the value of -name, so
    // Clipboard stays false. Option names are case-sensitive (--PICK is refused) while format
    // names are not (CSS-RGBA and OKLCH are accepted).
    const ParseCase cases[] = {
        {{}, C::cmWindow},
        {{"--pick"}, C::cmPick},
        {{"--pick", "--format", "hsv"}, C::cmPick, true, TNotation::HSVComma},
        {{"--format=cmyk", "--pick"}, C::cmPick, true, TNotation::CMYKComma},
        {{"--pick", "--format", "CSS-RGBA", "--clipboard"}, C::cmPick, true, TNotation::RGBABracket, true},
        {{"--pick", "--format", "html", "--format", "hex-0x"}, C::cmPick, true, TNotation::HexZeroX},
        {{"--pick", "--format=OKLCH"}, C::cmPick, true, TNotation::OKLCH},
        {{"--clipboard", "--pick"}, C::cmPick, false, TNotation::HTMLHash, true},
        {{"--help"}, C::cmHelp},
        {{"-h", "--pick"}, C::cmHelp},
        {{"--version"}, C::cmVersion},
        {{"--pick", "--version"}, C::cmVersion},
        {{"-V"}, C::cmVersion},
        {{"-v"}, C::cmVersion},
        // The toolkit's options are passed over, with their values.
        {{"-platform", "xcb", "--pick", "--clipboard"}, C::cmPick, false, TNotation::HTMLHash, true},
        {{"-display", ":1", "-reverse", "-style=fusion"}, C::cmWindow},
        {{"--pick", "-name", "--clipboard"}, C::cmPick},
        {{"-session", "id", "-h"}, C::cmHelp},
        // Errors.
        {{"--bogus"}, C::cmError},
        {{"--pick", "-x"}, C::cmError},
        {{"-p"}, C::cmError},
        {{"-f", "html"}, C::cmError},
        {{"-platform"}, C::cmError},
        {{"-platform=xcb"}, C::cmError},
        {{"-style"}, C::cmError},
        {{"--pick", "file"}, C::cmError},
        {{"--pick", "--format"}, C::cmError},
        {{"--pick", "--format", "html2"}, C::cmError},
        {{"--pick", "--format="}, C::cmError},
        {{"--format", "html"}, C::cmError},
        {{"--clipboard"}, C::cmError},
        {{"--PICK"}, C::cmError},
        {{""}, C::cmError},
    };
    for (const ParseCase& c : cases) {
        const TCommandLine r = ParseCommandLine(c.Arguments);
        // The joined arguments are added to each message, as they are the only thing that tells
        // which row of the table failed.
        const std::string args = c.Arguments.join(u' ').toStdString();
        EXPECT_EQ(r.Mode, c.Mode) << args;
        // An error row checks just the mode and that there is some message. The remaining members
        // are not compared, so nothing is required of them after a refused command line.
        if (c.Mode == C::cmError) {
            EXPECT_FALSE(r.Error.isEmpty()) << args;
            continue;
        }
        EXPECT_EQ(r.HasFormat, c.HasFormat) << args;
        // Without --format the parser's Format is left unchecked; a caller has to look at
        // HasFormat before using it.
        if (c.HasFormat) {
            EXPECT_EQ(r.Format, c.Format) << args;
        }
        EXPECT_EQ(r.Clipboard, c.Clipboard) << args;
    }
}

TEST(CommandLine, PaletteOptions)
{
    using C = TCommandLine;
    // The struct has no name, so the loop below has to take its rows with auto. Palette and Export
    // default to nothing, which lets error rows stop after the mode.
    struct {
        QStringList Arguments;
        C::TMode Mode;
        QString Palette = {}, Export = {};
        TPaletteFormat Format = TPaletteFormat::Gpl;
        TNotation Notation = TNotation::HTMLHash;
    } const cases[] = {
        {{"--pick", "--palette", "Brand"}, C::cmPick, "Brand"},
        {{"--palette=My colours", "--pick", "--format", "rgb"}, C::cmPick, "My colours"},
        {{"--export-palette", "Brand", "--to", "ase"}, C::cmExportPalette, "", "Brand", TPaletteFormat::Ase},
        {{"--to=JSON", "--export-palette=B"}, C::cmExportPalette, "", "B", TPaletteFormat::Json},
        {{"--export-palette", "B", "--to", "hsv"},
         C::cmExportPalette,
         "",
         "B",
         TPaletteFormat::Notation,
         TNotation::HSVComma},
        {{"--export-palette", "B", "--to", "gpl"}, C::cmExportPalette, "", "B", TPaletteFormat::Gpl},
        {{"--export-palette", "B", "--to", "css"}, C::cmExportPalette, "", "B", TPaletteFormat::Css},
        // Errors: a missing or empty value, an unknown format, options that do not go together.
        {{"--palette", "B"}, C::cmError},
        {{"--pick", "--palette"}, C::cmError},
        {{"--pick", "--palette="}, C::cmError},
        {{"--export-palette", "B"}, C::cmError},
        {{"--to", "gpl"}, C::cmError},
        {{"--export-palette", "B", "--to", "gimp"}, C::cmError},
        {{"--export-palette", "B", "--to"}, C::cmError},
        {{"--export-palette", "B", "--to", "gpl", "--pick"}, C::cmError},
        {{"--export-palette", "B", "--to", "gpl", "--format", "rgb"}, C::cmError},
    };
    // Both palette names are compared in each row that is not an error, so a --pick row, whose
    // Export keeps its default, also checks that no export was recorded.
    for (const auto& c : cases) {
        const TCommandLine r = ParseCommandLine(c.Arguments);
        const std::string args = c.Arguments.join(u' ').toStdString();
        EXPECT_EQ(r.Mode, c.Mode) << args;
        if (c.Mode == C::cmError) {
            EXPECT_FALSE(r.Error.isEmpty()) << args;
            continue;
        }
        EXPECT_EQ(r.Palette, c.Palette) << args;
        EXPECT_EQ(r.ExportPalette, c.Export) << args;
        // A --pick row says nothing about --to, so the export format is compared only in export
        // mode.
        if (c.Mode == C::cmExportPalette) {
            EXPECT_EQ(r.ExportFormat.Format, c.Format) << args;
            // --to accepts two kinds of name. "gpl", "css", "ase" and "json" select a palette
            // format of their own, while a colour format name such as "hsv" gives
            // TPaletteFormat::Notation plus the notation itself, here HSVComma. Only the second
            // kind gives the Notation member a meaning.
            if (c.Format == TPaletteFormat::Notation)
                EXPECT_EQ(r.ExportFormat.Notation, c.Notation) << args;
        }
    }
}

TEST(CommandLine, EveryFormatHasItsName)
{
    // The pairs are written out here rather than taken from Notations, so renaming a format or
    // giving its name to another notation fails this test. These names are what users type and put
    // in scripts.
    const std::pair<const char*, TNotation> names[] = {{"html", TNotation::HTML},
                                                       {"html-hash", TNotation::HTMLHash},
                                                       {"hex-dollar", TNotation::HexDollar},
                                                       {"hex-0x", TNotation::HexZeroX},
                                                       {"css-rgb", TNotation::RGBBracket},
                                                       {"css-rgba", TNotation::RGBABracket},
                                                       {"rgb", TNotation::RGBComma},
                                                       {"hsv", TNotation::HSVComma},
                                                       {"hls", TNotation::HLSComma},
                                                       {"cmyk", TNotation::CMYKComma},
                                                       {"hex", TNotation::HexLower},
                                                       {"css-hsl", TNotation::CSSHSL},
                                                       {"oklch", TNotation::OKLCH},
                                                       {"oklab", TNotation::OKLab},
                                                       {"lab", TNotation::Lab},
                                                       {"lch", TNotation::LCH},
                                                       {"hwb", TNotation::HWB},
                                                       {"display-p3", TNotation::DisplayP3},
                                                       {"name", TNotation::Name}};
    for (const auto& [name, format] : names) {
        // Declared inside the loop, so that a result cannot carry over from one name to the next.
        TNotation f = TNotation::HTML;
        EXPECT_TRUE(ColorFormatFromName(QLatin1String(name), f)) << name;
        EXPECT_EQ(f, format) << name;
    }
    // One variable serves all the refused names, and the check after the last of them covers those
    // calls together.
    TNotation f = TNotation::HTML;
    // The match must be on the whole name: "html " shows that blanks are not trimmed, "names" that
    // a longer word does not match "name", and "hsl" and "p3" that the end of "css-hsl" or
    // "display-p3" is not enough. A number such as "10" is no name either.
    for (const char* wrong : {"", "rgba", "html ", "10", "hsl", "p3", "names"})
        EXPECT_FALSE(ColorFormatFromName(QLatin1String(wrong), f)) << wrong;
    // U+0445 is a Cyrillic letter that looks like a Latin x. It lies outside Latin-1, so this case
    // needs a QString and cannot join the list above.
    EXPECT_FALSE(ColorFormatFromName(QStringLiteral("he\u0445"), f)) << "a look-alike letter";
    EXPECT_EQ(f, TNotation::HTML) << "a wrong name leaves the format alone";
}

TEST(CommandLine, TemplatesAreReadBeforeThePick)
{
    // A good template is kept for the pick; a malformed one is refused with its message, and a
    // template goes with --pick and without --format.
    TCommandLine r = ParseCommandLine({"--pick", "--template", "Color.fromRGBO(%r, %g, %b, 1)"});
    // ASSERT rather than EXPECT, because the template is used next and means something only after
    // a successful parse.
    ASSERT_EQ(r.Mode, TCommandLine::cmPick);
    EXPECT_TRUE(r.HasTemplate);
    EXPECT_FALSE(r.HasFormat);
    // A TColor holds red in its lowest byte, so 0x563412 is red 0x12 = 18, green 0x34 = 52 and
    // blue 0x56 = 86.
    EXPECT_EQ(PickedColorText(0x563412, r.Template), QStringLiteral("Color.fromRGBO(18, 52, 86, 1)"));
    r = ParseCommandLine({"--template=#%xr%xg%xb 100%%", "--pick", "--clipboard"});
    ASSERT_EQ(r.Mode, TCommandLine::cmPick);
    // %xr, %xg and %xb give two hex digits each, 12, 34 and 56, and %% stands for a single percent
    // sign.
    EXPECT_EQ(PickedColorText(0x563412, r.Template), QStringLiteral("#123456 100%"));
    // Columns count from 1 and in characters. In "rgb(%r,%q)" the second percent sign is the
    // eighth character. In the next row the accented letter counts as one column although it takes
    // two bytes in UTF-8, so the percent sign is at column 2 and not 3.
    const std::pair<QStringList, QString> wrong[] = {
        {{"--pick", "--template", "rgb(%r,%q)"}, "template: unknown placeholder '%q' at column 8"},
        {{"--pick", "--template=\u00e9%"},
         "template: incomplete placeholder '%' at column 2 (the end of the template)"},
        {{"--pick", "--template"}, "--template needs a template"},
        {{"--template", "%r"}, "--format, --template, --clipboard and --palette go with --pick"},
        {{"--pick", "--template", "%r", "--format", "rgb"}, "--format and --template exclude each other"},
    };
    for (const auto& [arguments, message] : wrong) {
        r = ParseCommandLine(arguments);
        EXPECT_EQ(r.Mode, TCommandLine::cmError) << arguments.join(u' ').toStdString();
        // The whole message is compared, so any change to its wording has to be made in the table
        // as well.
        EXPECT_EQ(r.Error, message) << arguments.join(u' ').toStdString();
    }
}

// Adds nothing to MainFormTest; it gives the tests that need the main window a suite name of their
// own.
class PickedTextTest : public MainFormTest {};

// Ties two separate paths together: PickedColorText(), called directly, and the text the window
// reports through ColorCopied after SelectColor(). A change to the formatting on one side alone
// fails here.
TEST_F(PickedTextTest, IsWhatTheMainWindowCopiesAfterAScreenPick)
{
    // Colours whose HLS, HSV or CMYK values lie on rounding edges, and a spread of others.
    std::vector<TColor> colors = {0x000000, 0xFFFFFF, 0x563412, 0x0080FF, 0x0100FF, 0x808080, 0x7F7F7F,
                                  0x010101, 0xFEFEFE, 0x00FF00, 0xFF0000, 0x0000FF, 0x336699, 0x010203};
    // The fixed seed gives the same 150 colours on every run, so a failure can be repeated. The
    // arithmetic is unsigned because the product overflows by design, and only unsigned overflow
    // is defined to wrap.
    unsigned seed = 2024;
    for (int i = 0; i < 150; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The lowest bits of a generator of this kind repeat after a short cycle, so the four
        // lowest are dropped before the next 24 become the colour.
        colors.push_back(TColor((seed >> 4) & 0xFFFFFF));
    }
    // The last two entries are given by number instead of by name; the two paths have to agree on
    // them as well.
    const TColorFormat formats[] = {cfHTML,       cfHTMLHash,    cfHexDollar,     cfHexZeroX,
                                    cfRGBBracket, cfRGBABracket, cfRGBComma,      cfHSVComma,
                                    cfHLSComma,   cfCMYKComma,   TColorFormat(0), TColorFormat(10)};
    ColorToClipboard = true;
    WebColorWithHash = false;
    Create();
    // Set up after Create(), since the spy needs the form object to connect to.
    QSignalSpy copied(Form.get(), &TFormMain::ColorCopied);
    for (TColorFormat format : formats) {
        // The format changes while the window is open, so the comparison holds only if the window
        // goes by the current setting at each pick and not by one it read when it was created.
        ColorToClipboardFormat = format;
        for (TColor color : colors) {
            // Emptied before each pick, so that the last entry read below belongs to this colour
            // and not to the one before.
            copied.clear();
            Form->SelectColor(color);
            // last() must not be called on an empty list, so a pick without a signal has to end
            // the test here.
            ASSERT_FALSE(copied.isEmpty());
            // With 164 colours in 12 formats there are 1968 comparisons; ASSERT stops at the first
            // mismatch and names its format and colour.
            ASSERT_EQ(PickedColorText(color, format), copied.last().at(0).toString())
                << "format " << int(format) << ", colour " << std::hex << color;
        }
    }
}

} // namespace

namespace {

TEST_F(PickedTextTest, TheUsageShowsEveryFormatFor123456AsPrinted)
{
    // Each name's line in the usage gives the text --pick prints for #123456; the two packed
    // forms say that they are blue first.
    const QStringList lines = CommandLineUsage().split(u'\n');
    for (const TNotationInfo& n : Notations) {
        const QString name = QLatin1String(n.Name);
        // Compares the first word of the trimmed line as a whole, so "html" does not stop at the
        // line for "html-hash". The first line that fits is used, so no earlier line of the usage
        // may begin with a format's name.
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&name](const QString& l) { return l.trimmed().section(u' ', 0, 0) == name; });
        // The iterator is dereferenced right after this, so a format without a line has to end the
        // test.
        ASSERT_NE(line, lines.end()) << n.Name;
        const QStringList columns = line->simplified().split(u' ');
        ASSERT_GE(columns.size(), 2) << n.Name;
        // The text may hold blanks itself (hsl, oklch): everything up to a note after two blanks.
        const QString text = line->trimmed().mid(name.size()).trimmed().section(QStringLiteral("  "), 0, 0);
        // The text in the usage is fixed to one sample colour. A change to how a notation is
        // printed therefore needs the same change in the usage.
        EXPECT_EQ(text, PickedColorText(0x563412, n.Notation)) << n.Name;
        const bool packed = n.Notation == TNotation::HexDollar || n.Notation == TNotation::HexZeroX;
        // The comparison works both ways: the two packed forms must carry the note, and the other
        // formats must not.
        EXPECT_EQ(line->contains(QStringLiteral("blue first")), packed) << n.Name;
    }
}

} // namespace

namespace {

// --contrast: its two colours in any notation the program writes, its own --format names, and
// what goes wrong.
TEST(CommandLine, ContrastReadsTwoColoursAndItsFormat)
{
    struct ContrastCase {
        QStringList Arguments;
        TColor Foreground, Background;
        bool Json;
    };
    // The same colour is reached from different notations. "255,128,0" is red first and becomes
    // 0x0080FF, whereas "$563412" and "0x0080FF" are blue first already and keep their digits.
    // "rgb(18,52,86)" gives 0x563412, the same value as "$563412". The last row also shows that
    // --format may stand before --contrast.
    const ContrastCase cases[] = {
        {{"--contrast", "#777777", "FFFFFF"}, 0x777777, 0xFFFFFF, false},
        {{"--contrast", "255,128,0", "$563412"}, 0x0080FF, 0x563412, false},
        {{"--format", "json", "--contrast", "rgb(18,52,86)", "0x0080FF"}, 0x563412, 0x0080FF, true},
    };
    for (const ContrastCase& c : cases) {
        const TCommandLine r = ParseCommandLine(c.Arguments);
        const std::string args = c.Arguments.join(u' ').toStdString();
        // Prints the parser's own message, because the colours below mean nothing if the row was
        // refused.
        ASSERT_EQ(r.Mode, TCommandLine::cmContrast) << args << ": " << r.Error.toStdString();
        EXPECT_EQ(r.Foreground, c.Foreground) << args;
        EXPECT_EQ(r.Background, c.Background) << args;
        EXPECT_EQ(r.ContrastJson, c.Json) << args;
    }
    EXPECT_EQ(ParseCommandLine({"--contrast", "#FFF000", "#000000", "--format=TEXT"}).ContrastJson, false);
    EXPECT_EQ(ParseCommandLine({"--contrast", "#FFF000", "#000000", "--help"}).Mode, TCommandLine::cmHelp);

    // Errors, each with a message that names what was wrong.
    const std::pair<QStringList, const char*> wrong[] = {
        {{"--contrast"}, "two colours"},
        {{"--contrast", "#FFFFFF"}, "two colours"},
        {{"--contrast", "#FFFFFF", "blue"}, "'blue' is not a colour"},
        {{"--contrast", "#GGGGGG", "#FFFFFF"}, "'#GGGGGG' is not a colour"},
        {{"--contrast", "#FFFFFF", "#000000", "--format", "html"}, "unknown format 'html' for --contrast"},
        {{"--contrast", "#FFFFFF", "#000000", "--pick"}, "--contrast goes with"},
        {{"--contrast", "#FFFFFF", "#000000", "--clipboard"}, "--contrast goes with"},
        {{"--contrast", "#FFFFFF", "#000000", "--contrast", "#FFFFFF", "#000000"}, "twice"},
        {{"--contrast", "#FFFFFF", "#000000", "#123456"}, "unexpected argument"},
        {{"--pick", "--format", "json"}, "unknown format 'json'"},
    };
    for (const auto& [arguments, message] : wrong) {
        const TCommandLine r = ParseCommandLine(arguments);
        const std::string args = arguments.join(u' ').toStdString();
        EXPECT_EQ(r.Mode, TCommandLine::cmError) << args;
        EXPECT_TRUE(r.Error.contains(QLatin1String(message))) << args << ": " << r.Error.toStdString();
    }
}

// The printed text, line by line; the figures were worked separately in python3 (WCAG 2.x ratio
// 4.47809, APCA-W3 0.1.9 Lc 71.111 and -76.582 for #777777 and white).
TEST(CommandLine, ContrastPrintsOneFigureALine)
{
    const TCommandLine text = ParseCommandLine({"--contrast", "777777", "255,255,255"});
    // The ratio 4.478 is above the limit of 3 for large text and non-text at AA, but below 4.5 for
    // AA normal and AAA large text and below 7 for AAA normal text. The APCA figures are cut
    // toward zero, not rounded: -76.582 is printed as -76.5. The reversed line swaps text and
    // background, and its level changes too, as 76.5 is past the 75 for body text while 71.1 is
    // not.
    EXPECT_EQ(ContrastCommandText(text), QStringLiteral("colours: #777777 on #FFFFFF\n"
                                                        "contrast: 4.48:1\n"
                                                        "AA normal text: fail\n"
                                                        "AA large text: pass\n"
                                                        "AAA normal text: fail\n"
                                                        "AAA large text: fail\n"
                                                        "non-text: pass\n"
                                                        "APCA: Lc 71.1 (content text)\n"
                                                        "APCA reversed: Lc -76.5 (body text)\n"));
    const TCommandLine json = ParseCommandLine({"--contrast", "777777", "255,255,255", "--format", "json"});
    const QString line = ContrastCommandText(json);
    // The ratio is cut to four decimals here: 4.47809 gives 4.4780, where rounding would give
    // 4.4781. The comma after it makes sure that no further digit follows.
    EXPECT_TRUE(
        line.startsWith(QStringLiteral("{\"foreground\":\"#777777\",\"background\":\"#FFFFFF\",\"ratio\":4.4780,")))
        << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("\"apca\":71.11,"))) << line.toStdString();
    // The output is a single object closed by a line break, so it forms a complete line when
    // printed.
    EXPECT_TRUE(line.endsWith(QStringLiteral("}\n"))) << line.toStdString();
}

} // namespace

namespace {

TEST(CommandLine, ColorManagedAndDeviceGoWithPickAndExcludeEachOther)
{
    using C = TCommandLine;
    // psSetting is the result when neither option is given. Repeating --device is harmless, but
    // the two options together are refused in either order, and --color-managed takes no value.
    // With --help the option is accepted even without --pick, and Space still records it. In the
    // error rows Space is a filler that is not compared.
    const struct {
        QStringList Arguments;
        TCommandLine::TMode Mode;
        TCommandLine::TSpace Space;
    } cases[] = {
        {{"--pick"}, C::cmPick, C::psSetting},
        {{"--pick", "--color-managed"}, C::cmPick, C::psColorManaged},
        {{"--color-managed", "--pick", "--format", "rgb"}, C::cmPick, C::psColorManaged},
        {{"--pick", "--device"}, C::cmPick, C::psDevice},
        {{"--pick", "--device", "--device"}, C::cmPick, C::psDevice},
        {{"--pick", "--color-managed", "--device"}, C::cmError, C::psSetting},
        {{"--device", "--pick", "--color-managed"}, C::cmError, C::psSetting},
        {{"--color-managed"}, C::cmError, C::psSetting},
        {{"--device"}, C::cmError, C::psSetting},
        {{"--pick", "--color-managed=1"}, C::cmError, C::psSetting},
        {{"--help", "--device"}, C::cmHelp, C::psDevice},
    };
    for (const auto& c : cases) {
        const TCommandLine r = ParseCommandLine(c.Arguments);
        const std::string args = c.Arguments.join(u' ').toStdString();
        EXPECT_EQ(r.Mode, c.Mode) << args;
        if (c.Mode == C::cmError)
            EXPECT_FALSE(r.Error.isEmpty()) << args;
        else
            EXPECT_EQ(r.Space, c.Space) << args;
    }
}

} // namespace

TEST(PickColorManaged, TheSquareTakesThePixelsInsideTheSnapshotAsTheDeviceAverageDoes)
{
    // Through the sRGB profile (device values are sRGB already) the converted square must be the
    // device average of the same pixels (SnapshotAverageAt), to within 1: also at the corners and
    // edges, where only part of the square lies inside the snapshot.
    std::ifstream in("/usr/share/color/icc/sRGB.icc", std::ios::binary); // Debian's icc-profiles-free
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a vector. If the file cannot be opened, the vector is simply
    // empty.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    const auto transform = colormanage::TDisplayTransform::Create(bytes, why);
    // The transform is dereferenced in the loops below, so the test has to stop here with the
    // reason if there is none.
    ASSERT_TRUE(transform) << why;
    // Width and height differ, so mixing up x and y shows at the edges.
    QImage snapshot(7, 5, QImage::Format_RGB32);
    // Red grows with x and green with y, so each pixel has its own colour and a square shifted by
    // a column or a row gives another average.
    for (int y = 0; y < snapshot.height(); ++y)
        for (int x = 0; x < snapshot.width(); ++x)
            snapshot.setPixel(x, y, qRgb(x * 40, y * 60, (x * 7 + y * 13) % 256));
    const QImage other = snapshot.convertToFormat(QImage::Format_RGB888); // the slow path of pixel()
    // Both images hold the same pixels in different formats. The points include two corners and
    // two positions just outside, (-1, 2) and (7, 0). Size 9 around (3, 2) reaches from -1 to 7
    // and from -2 to 6, which covers the whole snapshot.
    for (const QImage* image : {static_cast<const QImage*>(&snapshot), &other})
        for (const int size : {1, 3, 5, 9})
            for (const QPoint p :
                 {QPoint(0, 0), QPoint(6, 4), QPoint(3, 2), QPoint(-1, 2), QPoint(7, 0), QPoint(2, 4)}) {
                const TManagedPick m = ConvertPickWith(*transform, *image, p.x(), p.y(), size);
                // The sizes are odd, so the square reaches equally far on each side of its centre.
                const int half = size / 2;
                // True when the square misses the snapshot completely. At (7, 0) size 1 covers
                // only column 7, which is outside a width of 7; size 3 starts at column 6 and
                // still has pixels to average.
                if (p.x() + half < 0 || p.x() - half >= image->width() || p.y() + half < 0 ||
                    p.y() - half >= image->height()) {
                    EXPECT_FALSE(m.Converted) << p.x() << ',' << p.y() << ' ' << size; // no pixel inside
                    continue;
                }
                const TColor device = SnapshotAverageAt(*image, p.x(), p.y(), size);
                ASSERT_TRUE(m.Converted) << p.x() << ',' << p.y() << ' ' << size;
                // The shifts select the red, green and blue bytes in turn. They are compared one
                // by one, because a difference of 1 in a higher byte would be a large one in the
                // whole number.
                for (int shift : {0, 8, 16})
                    EXPECT_NEAR((m.Color >> shift) & 0xFF, (device >> shift) & 0xFF, 1)
                        << p.x() << ',' << p.y() << " size " << size << " channel " << shift / 8;
                EXPECT_FALSE(m.Outside);
            }
    // No pixel inside: nothing converted.
    EXPECT_FALSE(ConvertPickWith(*transform, snapshot, -5, -5, 3).Converted);
    // The centre may lie far outside: the square starts at column 100 - 4 = 96, well past the last
    // column, 6.
    EXPECT_FALSE(ConvertPickWith(*transform, snapshot, 100, 2, 9).Converted);
    // A null image has width and height 0, so even the pixel at (0, 0) is outside it.
    EXPECT_FALSE(ConvertPickWith(*transform, QImage(), 0, 0, 1).Converted);
}
