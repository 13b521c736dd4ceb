// The palette file formats (see Palette.h). Every reader works on a string_view with explicit
// bounds checks; counts read from a file are checked against the bytes that are actually there
// before anything is reserved, so a hostile count costs nothing.
#include "palette/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>

namespace {

// Returns a view into the caller's bytes, so the result lives only as long as they do. Only spaces
// and tabs count as blanks; line breaks stay, and the readers deal with those themselves.
std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A short, printable quote of a line for a note.
std::string Quote(std::string_view s)
{
    // The cut at 40 bytes may split a multi-byte character. ValidUtf8 runs after the cut, so the
    // broken tail becomes U+FFFD and the note stays valid UTF-8.
    std::string q = ValidUtf8(s.substr(0, 40));
    for (char& ch : q)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            ch = ' ';
    return "\"" + q + (s.size() > 40 ? "...\"" : "\"");
}

// Count goes up for every note, even those no longer stored once PaletteMaxNotes is reached;
// EndNotes needs the difference. Both must therefore be given the same counter.
void AddNote(TPaletteRead& Read, std::size_t& Count, std::string Note)
{
    ++Count;
    if (Read.Notes.size() < PaletteMaxNotes)
        Read.Notes.push_back(std::move(Note));
}

// Call it once, after the last AddNote. With 25 notes counted and 20 stored it appends "and 5
// more", so Notes can end up with 21 entries.
void EndNotes(TPaletteRead& Read, std::size_t Count)
{
    if (Count > Read.Notes.size())
        Read.Notes.push_back("and " + std::to_string(Count - Read.Notes.size()) + " more");
}

// Builds a fresh result with Ok false, so a reader that fails halfway drops the colours it had
// gathered instead of handing out part of a palette.
TPaletteRead Failed(std::string Error)
{
    TPaletteRead r;
    r.Error = std::move(Error);
    return r;
}

// Clamps each component before packing it, so callers may pass values straight from a file: 300
// becomes 255 and -5 becomes 0.
TColor RGBBytes(int R, int G, int B)
{
    return RGBIntToColor({std::clamp(R, 0, 255), std::clamp(G, 0, 255), std::clamp(B, 0, 255)});
}

// A component 0..1 as a byte; anything out of range (NaN too) clamped.
int UnitToByte(double x)
{
    // Written as a negated comparison because every comparison with NaN is false: NaN fails x > 0
    // and leaves here as 0, never reaching the rounding below.
    if (!(x > 0))
        return 0;
    if (x >= 1)
        return 255;
    return RoundHalfEven(x * 255);
}

// Takes the components apart with ColorToRGBInt instead of printing the number itself, so the
// digits come in the order red, green, blue whatever the layout of TColor. A component of 51 gives
// "33".
std::string HexLower(TColor Color)
{
    static const char digits[] = "0123456789abcdef";
    const TColorRGBInt c = ColorToRGBInt(Color);
    std::string s = "#";
    for (int v : {c.R, c.G, c.B}) {
        s += digits[(v >> 4) & 15];
        s += digits[v & 15];
    }
    return s;
}

// A name on one line: line breaks (and other C0 controls but the tab) become spaces.
std::string OneLineName(std::string_view Name)
{
    // A line break left in a name would start a new line in the .gpl file, which ReadGpl would
    // then take for a colour or skip with a note. The tab can stay, since only the first one after
    // the numbers separates.
    std::string s(Name);
    for (char& ch : s)
        if ((static_cast<unsigned char>(ch) < 0x20 && ch != '\t') || ch == 0x7F)
            ch = ' ';
    return s;
}

// The text formats hold no NUL byte, so one is enough to tell binary data. ASCII text saved as
// UTF-16 is turned away by this too, as every second byte of it is zero.
bool HasNul(std::string_view Bytes) { return Bytes.find('\0') != std::string_view::npos; }

// Expects a real code point: surrogates and values above 0x10FFFF are not checked here, so callers
// replace them with U+FFFD first. Example: U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& Out, std::uint32_t cp)
{
    if (cp < 0x80) {
        Out += char(cp);
    } else if (cp < 0x800) {
        Out += char(0xC0 | (cp >> 6));
        Out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        Out += char(0xE0 | (cp >> 12));
        Out += char(0x80 | ((cp >> 6) & 0x3F));
        Out += char(0x80 | (cp & 0x3F));
    } else {
        Out += char(0xF0 | (cp >> 18));
        Out += char(0x80 | ((cp >> 12) & 0x3F));
        Out += char(0x80 | ((cp >> 6) & 0x3F));
        Out += char(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when it is not valid.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, std::uint32_t& cp)
{
    // The index i must lie inside s. On a return of 0, cp may be unset or half built, so callers
    // look at the length before they use it.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n;
    // The smallest code point that needs a sequence of this length. It rejects overlong forms: C0
    // 80 would decode to 0, which is below 0x80.
    std::uint32_t min;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        n = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, and this test comes before the loop so
    // that no byte past the end is read.
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// An invalid byte becomes one U+FFFD and the scan moves on by a single byte, so it finds its
// footing again at the next valid character.
std::vector<std::uint16_t> Utf8ToUtf16(std::string_view s)
{
    std::vector<std::uint16_t> out;
    for (std::size_t i = 0; i < s.size();) {
        std::uint32_t cp;
        std::size_t n = DecodeUtf8(s, i, cp);
        if (n == 0)
            cp = 0xFFFD, n = 1;
        i += n;
        // Code points beyond 16 bits become a surrogate pair. U+1F600 less 0x10000 is 0xF600; its
        // upper ten bits give D83D and its lower ten DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(std::uint16_t(0xD800 + (cp >> 10)));
            out.push_back(std::uint16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(std::uint16_t(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::vector<std::uint16_t>& u)
{
    std::string out;
    for (std::size_t i = 0; i < u.size(); ++i) {
        std::uint32_t cp = u[i];
        // Only a high unit directly followed by a low one forms a pair: D83D DE00 gives back
        // U+1F600, and the extra ++i steps over the second unit. A surrogate without its partner
        // becomes U+FFFD below.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// ---- GIMP palette -------------------------------------------------------------------------------

// Reads a whole number of at most six digits (an optional "-" before it) at s[i], blanks before it
// skipped. False when there is none.
bool ReadGplNumber(std::string_view s, std::size_t& i, int& Value)
{
    // On success i stands just behind the last digit, so calls can be chained and the caller can
    // look at what follows. Value is written only on success.
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && s[i] == '-')
        negative = true, ++i;
    const std::size_t start = i;
    long v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 6)
        v = v * 10 + (s[i++] - '0');
    // A digit still waiting after six means the number is too long, and it is refused instead of
    // being split in two. The six-digit limit also keeps v far inside the range of long and int.
    if (i == start || (i < s.size() && s[i] >= '0' && s[i] <= '9'))
        return false;
    Value = int(negative ? -v : v);
    return true;
}

// ---- Adobe Swatch Exchange ------------------------------------------------------------------------

struct TBigEndian {
    // A cursor over bytes it does not own. U16, U32 and F32 do no checks of their own: the caller
    // must have made sure, with Has or a size test, that the bytes are there.
    std::string_view Bytes;
    std::size_t Pos = 0;
    // Pos never passes the end as long as reads are checked, so the subtraction cannot wrap.
    // Adding n to Pos instead could overflow for a huge length taken from a file.
    bool Has(std::size_t n) const { return n <= Bytes.size() - Pos; }
    std::uint16_t U16()
    {
        const auto* p = reinterpret_cast<const unsigned char*>(Bytes.data() + Pos);
        Pos += 2;
        return std::uint16_t((p[0] << 8) | p[1]);
    }
    std::uint32_t U32()
    {
        // The high half is read in a statement of its own, because C++ does not fix which operand
        // of "|" is evaluated first and both calls move Pos.
        const std::uint32_t hi = U16();
        return (hi << 16) | U16();
    }
    float F32()
    {
        const std::uint32_t bits = U32();
        float f;
        // Copies the bits instead of casting the pointer, which would break the aliasing rules.
        // PutF32 does the same in the other direction.
        std::memcpy(&f, &bits, 4);
        return f;
    }
};

// High byte first, whatever the byte order of the machine. PutU32 and PutF32 are built on it, so
// the order is settled here alone.
void PutU16(std::string& Out, std::uint16_t v)
{
    Out += char(v >> 8);
    Out += char(v & 0xFF);
}
void PutU32(std::string& Out, std::uint32_t v)
{
    PutU16(Out, std::uint16_t(v >> 16));
    PutU16(Out, std::uint16_t(v & 0xFFFF));
}
void PutF32(std::string& Out, float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutU32(Out, bits);
}

constexpr std::uint16_t AseGroupStart = 0xC001, AseGroupEnd = 0xC002, AseColorEntry = 0x0001;
constexpr std::size_t AseBlockHeader = 6; // type and length

// ---- CSS ----------------------------------------------------------------------------------------

bool IsIdentChar(unsigned char c)
{
    // Bytes from 0x80 up are parts of multi-byte UTF-8 characters, so a non-ASCII name passes
    // whole though it is tested byte by byte. The parameter is unsigned because a plain char may
    // be negative there.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c >= 0x80;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A CSS colour value: #rgb, #rgba, #rrggbb, #rrggbbaa, rgb()/rgba() with numbers or percentages,
// separated by commas or blanks. Alpha is dropped.
bool ParseCssColor(std::string_view v, TColor& Color)
{
    // Color is written only when the result is true. Line breaks around the value must be gone
    // already, as Trimmed does not remove them.
    v = Trimmed(v);
    if (v.size() > 10 && v.substr(v.size() - 10) == "!important")
        v = Trimmed(v.substr(0, v.size() - 10));
    if (!v.empty() && v[0] == '#') {
        const std::string_view h = v.substr(1);
        for (char c : h)
            if (HexDigit(c) < 0)
                return false;
        if (h.size() == 3 || h.size() == 4) {
            // Multiplying by 17 doubles the digit, as the short form means: "f" is 15 * 17 = 255,
            // and "3" is 51, the same as "33". A fourth digit is the alpha and is ignored.
            Color = RGBBytes(HexDigit(h[0]) * 17, HexDigit(h[1]) * 17, HexDigit(h[2]) * 17);
            return true;
        }
        if (h.size() == 6 || h.size() == 8) {
            Color = RGBBytes(HexDigit(h[0]) * 16 + HexDigit(h[1]), HexDigit(h[2]) * 16 + HexDigit(h[3]),
                             HexDigit(h[4]) * 16 + HexDigit(h[5]));
            return true;
        }
        return false;
    }
    // CSS function names ignore letter case, so "RGB(" must match as well. The view s points into
    // this string, which therefore has to outlive the parsing below.
    std::string lower;
    for (char c : v)
        lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::string_view s = lower;
    if (s.starts_with("rgba("))
        s.remove_prefix(5);
    else if (s.starts_with("rgb("))
        s.remove_prefix(4);
    else
        return false;
    if (s.empty() || s.back() != ')')
        return false;
    s.remove_suffix(1);
    int values[3];
    std::size_t i = 0;
    for (int k = 0; k < 3; ++k) {
        // Commas are skipped only from the second value on, so "rgb(,1,2,3)" fails because no
        // number starts at the comma.
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || (k > 0 && s[i] == ',')))
            ++i;
        const std::size_t start = i;
        // The digits are gathered as one whole number, and scale tells where the point was: 0
        // means no point yet, then 1, then ten times more per digit. "12.5" gives x = 125 and
        // scale = 10, hence 12.5. A second point fails.
        double x = 0, scale = 0;
        while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) {
            if (s[i] == '.') {
                if (scale != 0)
                    return false;
                scale = 1;
            } else {
                x = x * 10 + (s[i] - '0');
                if (scale != 0)
                    scale *= 10;
            }
            // Bounds the length of a number, so that x stays a modest finite value however many
            // digits the file holds.
            if (i - start > 12)
                return false;
            ++i;
        }
        if (i == start)
            return false;
        if (scale != 0)
            x /= scale;
        // A percentage is first brought to the scale 0..255, so both spellings share the next
        // line: 50% becomes 127.5, then 0.5 of the full range.
        if (i < s.size() && s[i] == '%')
            x = x * 255 / 100, ++i;
        values[k] = UnitToByte(x / 255);
    }
    // What may follow: an alpha after "," or "/", nothing else of substance.
    std::string_view rest = Trimmed(s.substr(i));
    // Only the sign that introduces the alpha is checked, not the alpha itself. A unit, as in
    // "rgb(1 2 3px)", leaves "px" here and the value is refused.
    if (!rest.empty() && rest[0] != ',' && rest[0] != '/')
        return false;
    Color = RGBBytes(values[0], values[1], values[2]);
    return true;
}

} // namespace

std::string ValidUtf8(std::string_view Text)
{
    // Most names are plain ASCII: nothing to check beyond that.
    if (std::all_of(Text.begin(), Text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(Text);
    // Only the first guess at the size: each invalid byte grows to the three bytes of U+FFFD, so
    // the result can be longer than Text.
    std::string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size();) {
        std::uint32_t cp;
        const std::size_t n = DecodeUtf8(Text, i, cp);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(Text.substr(i, n));
            i += n;
        }
    }
    return out;
}

TPaletteRead ReadGpl(std::string_view Bytes)
{
    if (Bytes.size() > PaletteMaxFileBytes)
        return Failed("the file is too large for a palette (more than 16 MiB)");
    // The UTF-8 byte order mark must go before the first line is compared, or a good header would
    // not match.
    if (Bytes.starts_with("\xEF\xBB\xBF"))
        Bytes.remove_prefix(3);
    if (HasNul(Bytes))
        return Failed("not a GIMP palette: the file holds binary data");
    TPaletteRead r;
    std::size_t notes = 0;
    std::size_t lineNo = 0;
    bool header = false;
    while (!Bytes.empty()) {
        // When no line feed is left, find gives npos: substr then takes all the remaining bytes
        // and remove_prefix empties the view, so a last line without an ending is read and the
        // loop stops.
        const std::size_t end = Bytes.find('\n');
        std::string_view line = Bytes.substr(0, end);
        Bytes.remove_prefix(end == std::string_view::npos ? Bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Counted before any test can leave the loop body, so that blank lines and comments are
        // included and the notes give the line number an editor shows.
        ++lineNo;
        if (!header) {
            if (Trimmed(line) != "GIMP Palette")
                return Failed("not a GIMP palette: the first line is not \"GIMP Palette\"");
            header = true;
            continue;
        }
        const std::string_view t = Trimmed(line);
        if (t.empty() || t[0] == '#')
            continue;
        if (line.starts_with("Name:")) {
            r.Palette.Name = ValidUtf8(Trimmed(line.substr(5)));
            continue;
        }
        if (line.starts_with("Columns:")) {
            // Starts just behind the eight characters of "Columns:". Blanks before the number are
            // skipped by ReadGplNumber, and anything but blanks after it makes the line invalid.
            std::size_t i = 5 + 3;
            int columns = 0;
            if (ReadGplNumber(line, i, columns) && Trimmed(line.substr(i)).empty() && columns >= 0 && columns <= 256)
                r.Palette.Columns = columns;
            else
                AddNote(r, notes,
                        "line " + std::to_string(lineNo) + ": " + Quote(line) + " is no column count, skipped");
            continue;
        }
        std::size_t i = 0;
        int rgb[3];
        bool ok = true;
        // After the first failure "&&" keeps ReadGplNumber from being called again, so later
        // elements of rgb stay unset. They are not read, because a line that is not ok is left
        // below.
        for (int& v : rgb)
            ok = ok && ReadGplNumber(line, i, v);
        // The third number must end at a blank or at the end of the line; "12 34 56abc" is not
        // taken as a colour named "abc".
        if (ok && i < line.size() && line[i] != ' ' && line[i] != '\t')
            ok = false;
        if (!ok) {
            AddNote(r, notes, "line " + std::to_string(lineNo) + ": " + Quote(line) + " is no colour, skipped");
            continue;
        }
        // The colour is kept all the same; RGBBytes does the clamping. "300 0 0" gives a note and
        // the colour 255, 0, 0.
        if (std::any_of(std::begin(rgb), std::end(rgb), [](int v) { return v < 0 || v > 255; }))
            AddNote(r, notes, "line " + std::to_string(lineNo) + ": a value outside 0..255 was clamped");
        std::string_view name;
        if (i < line.size()) {
            if (line[i] == '\t') {
                name = line.substr(i + 1); // GIMP's own separator: the rest is the name as it is
            } else {
                name = line.substr(i);
                while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
                    name.remove_prefix(1);
            }
        }
        // Tested before the push, so the limit itself is still allowed. One colour more fails the
        // whole file instead of quietly cutting the palette short.
        if (r.Palette.Colors.size() >= PaletteMaxColors)
            return Failed("the palette holds more than " + std::to_string(PaletteMaxColors) + " colours");
        r.Palette.Colors.push_back({RGBBytes(rgb[0], rgb[1], rgb[2]), ValidUtf8(name)});
    }
    // Any first line either sets header or fails at once, so this is reached only when there was
    // no line at all, for instance in a file holding just a byte order mark.
    if (!header)
        return Failed("not a GIMP palette: the file is empty");
    EndNotes(r, notes);
    r.Ok = true;
    return r;
}

std::string WriteGpl(const TPalette& Palette)
{
    std::string out = "GIMP Palette\nName: " + OneLineName(Palette.Name) + "\n";
    if (Palette.Columns > 0)
        out += "Columns: " + std::to_string(Palette.Columns) + "\n";
    out += "#\n";
    char numbers[32];
    for (const TPaletteColor& c : Palette.Colors) {
        const TColorRGBInt v = ColorToRGBInt(c.Color);
        // The tab after the numbers matters: ReadGpl takes everything behind it as the name, so
        // blanks at the start of a name survive writing and reading.
        std::snprintf(numbers, sizeof numbers, "%3d %3d %3d\t", int(v.R), int(v.G), int(v.B));
        out += numbers;
        out += OneLineName(c.Name);
        out += '\n';
    }
    return out;
}

TPaletteRead ReadAse(std::string_view Bytes)
{
    if (Bytes.size() > PaletteMaxFileBytes)
        return Failed("the file is too large for a palette (more than 16 MiB)");
    if (Bytes.size() < 4 || Bytes.substr(0, 4) != "ASEF")
        return Failed("not an Adobe Swatch Exchange file (no \"ASEF\" signature)");
    // Twelve bytes are the signature (4), the two version numbers (2 each) and the block count
    // (4). This one test covers the unchecked reads below.
    if (Bytes.size() < 12)
        return Failed("the swatch file is truncated: its header is incomplete");
    TBigEndian in{Bytes, 4};
    const std::uint16_t major = in.U16();
    const std::uint16_t minor = in.U16();
    if (major != 1)
        return Failed("swatch file version " + std::to_string(major) + "." + std::to_string(minor) +
                      " is not supported (only 1.x)");
    const std::uint32_t count = in.U32();
    // Each block takes at least its six-byte header, so 30 bytes have room for (30 - 12) / 6 = 3
    // blocks. A larger count is refused before the loop starts.
    const std::size_t room = (Bytes.size() - 12) / AseBlockHeader;
    if (count > room)
        return Failed("the swatch file is truncated or damaged: it announces " + std::to_string(count) +
                      " blocks but has room for at most " + std::to_string(room));
    TPaletteRead r;
    std::size_t notes = 0;
    for (std::uint32_t b = 1; b <= count; ++b) {
        if (!in.Has(AseBlockHeader))
            return Failed("the swatch file is truncated at block " + std::to_string(b));
        const std::uint16_t type = in.U16();
        const std::uint32_t length = in.U32();
        if (!in.Has(length))
            return Failed("the swatch file is truncated: block " + std::to_string(b) + " runs past its end");
        // Each block is read through a cursor limited to its own bytes, so a wrong name length
        // cannot reach into the next block. Moving in.Pos at once lets every "continue" below land
        // on the next block, whatever was left unread.
        TBigEndian block{Bytes.substr(in.Pos, length), 0};
        in.Pos += length;
        if (type == AseGroupStart || type == AseGroupEnd)
            continue; // groups are flattened
        if (type != AseColorEntry) {
            AddNote(r, notes, "block " + std::to_string(b) + ": an unknown kind of block, skipped");
            continue;
        }
        if (!block.Has(2))
            return Failed("the swatch file is damaged: colour block " + std::to_string(b) + " is too short");
        const std::uint16_t units = block.U16();
        // Room for the name, two bytes a unit, and the four-byte colour model behind it. It is
        // checked before the vector is sized and covers both reads.
        if (!block.Has(std::size_t(units) * 2 + 4))
            return Failed("the swatch file is damaged: the name in block " + std::to_string(b) +
                          " runs past its block");
        std::vector<std::uint16_t> name(units);
        for (std::uint16_t& u : name)
            u = block.U16();
        // The stored length includes the closing zero that WriteAse also writes; without this step
        // it would end up inside the name.
        while (!name.empty() && name.back() == 0)
            name.pop_back();
        const std::string_view model = block.Bytes.substr(block.Pos, 4);
        block.Pos += 4;
        // Model names fill four bytes, hence the blank in "RGB ". The result is the number of
        // floats that follow, and 0 stands for a model that is not read.
        const std::size_t components = model == "RGB " ? 3 : model == "CMYK" ? 4 : model == "Gray" ? 1 : 0;
        if (components == 0) {
            AddNote(r, notes,
                    "block " + std::to_string(b) + ": colour model " + Quote(model) + " is not read, skipped");
            continue;
        }
        if (!block.Has(components * 4))
            return Failed("the swatch file is damaged: the values of block " + std::to_string(b) +
                          " run past its block");
        double v[4] = {0, 0, 0, 0};
        for (std::size_t k = 0; k < components; ++k)
            v[k] = block.F32();
        // Clamped here so that CMYKToRGB gets values within 0..1 only. The test is negated so that
        // NaN takes the first branch.
        for (double& x : v)
            if (!(x >= 0))
                x = 0; // NaN and negatives
            else if (x > 1)
                x = 1;
        TColor color;
        if (components == 3) {
            color = RGBBytes(UnitToByte(v[0]), UnitToByte(v[1]), UnitToByte(v[2]));
        } else if (components == 4) {
            const TColorRGB rgb = CMYKToRGB({v[0], v[1], v[2], v[3]});
            color = RGBBytes(UnitToByte(rgb.R), UnitToByte(rgb.G), UnitToByte(rgb.B));
        } else {
            color = RGBBytes(UnitToByte(v[0]), UnitToByte(v[0]), UnitToByte(v[0]));
        }
        if (r.Palette.Colors.size() >= PaletteMaxColors)
            return Failed("the palette holds more than " + std::to_string(PaletteMaxColors) + " colours");
        r.Palette.Colors.push_back({color, Utf16ToUtf8(name)});
    }
    EndNotes(r, notes);
    r.Ok = true;
    return r;
}

std::string WriteAse(const TPalette& Palette)
{
    std::string out = "ASEF";
    PutU16(out, 1);
    PutU16(out, 0);
    PutU32(out, std::uint32_t(Palette.Colors.size()));
    for (const TPaletteColor& c : Palette.Colors) {
        std::vector<std::uint16_t> name = Utf8ToUtf16(c.Name);
        // The length field has 16 bits and counts the closing zero too: 0xFFFE units plus that
        // zero make 0xFFFF, the largest value it can hold.
        if (name.size() > 0xFFFE)
            name.resize(0xFFFE);
        name.push_back(0);
        PutU16(out, AseColorEntry);
        // Name length (2), name, model (4), three floats (12) and colour type (2), without the
        // block header. "Red" has 4 units with its zero, so 2 + 8 + 4 + 12 + 2 = 28. ReadAse finds
        // the next block by this number.
        PutU32(out, std::uint32_t(2 + name.size() * 2 + 4 + 3 * 4 + 2));
        PutU16(out, std::uint16_t(name.size()));
        for (std::uint16_t u : name)
            PutU16(out, u);
        out += "RGB ";
        const TColorRGBInt v = ColorToRGBInt(c.Color);
        for (int x : {v.R, v.G, v.B})
            PutF32(out, float(x) / 255.0f);
        PutU16(out, 2); // a normal (process) colour
    }
    return out;
}

TPaletteRead ReadCss(std::string_view Bytes)
{
    if (Bytes.size() > PaletteMaxFileBytes)
        return Failed("the file is too large for a palette (more than 16 MiB)");
    if (HasNul(Bytes))
        return Failed("not a style sheet: the file holds binary data");
    TPaletteRead r;
    std::size_t notes = 0;
    std::size_t passedOver = 0;
    std::size_t i = 0;
    const std::size_t n = Bytes.size();
    while (i < n) {
        // Comments are skipped before anything else is looked at, so a "--name: value" inside one
        // is not read. A comment that never closes takes the rest of the file with it.
        if (Bytes.substr(i, 2) == "/*") {
            const std::size_t end = Bytes.find("*/", i + 2);
            i = end == std::string_view::npos ? n : end + 2;
            continue;
        }
        if (Bytes[i] == '"' || Bytes[i] == '\'') { // a string: passed over whole
            const char quote = Bytes[i++];
            // A backslash takes the next character along, so an escaped quote does not end the
            // string. At the end of the file this can step past n, which the std::min below
            // corrects.
            while (i < n && Bytes[i] != quote)
                i += Bytes[i] == '\\' ? 2 : 1;
            i = std::min(i + 1, n);
            continue;
        }
        // A property name counts only at the start of a declaration. In "color: var(--x)" the
        // dashes follow "(", so that use of a property is not taken for its definition.
        const bool atStart = i == 0 || Bytes[i - 1] == '{' || Bytes[i - 1] == ';' || Bytes[i - 1] == ' ' ||
                             Bytes[i - 1] == '\t' || Bytes[i - 1] == '\n' || Bytes[i - 1] == '\r';
        if (!(atStart && Bytes.substr(i, 2) == "--")) {
            ++i;
            continue;
        }
        // A custom property: its name (escapes undone), ":", the value up to ";" or "}".
        i += 2;
        std::string name;
        while (i < n) {
            const auto c = static_cast<unsigned char>(Bytes[i]);
            if (c == '\\' && i + 1 < n && Bytes[i + 1] != '\n') {
                ++i;
                if (HexDigit(Bytes[i]) >= 0) {
                    std::uint32_t cp = 0;
                    // An escape has at most six hex digits, and one blank after them belongs to
                    // it. "\31 0" is therefore the character "1" followed by "0", which gives the
                    // name "10".
                    for (int k = 0; k < 6 && i < n && HexDigit(Bytes[i]) >= 0; ++k)
                        cp = cp * 16 + std::uint32_t(HexDigit(Bytes[i++]));
                    if (i < n && (Bytes[i] == ' ' || Bytes[i] == '\t' || Bytes[i] == '\n'))
                        ++i;
                    // AppendUtf8 does not check its argument, so zero, surrogates and numbers
                    // beyond Unicode are replaced here.
                    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                        cp = 0xFFFD;
                    AppendUtf8(name, cp);
                } else {
                    name += Bytes[i++];
                }
            } else if (IsIdentChar(c)) {
                name += char(c);
                ++i;
            } else {
                break;
            }
        }
        while (i < n && (Bytes[i] == ' ' || Bytes[i] == '\t' || Bytes[i] == '\n' || Bytes[i] == '\r'))
            ++i;
        // Without a colon this is no declaration. Scanning goes on from i, which has already moved
        // past the dashes, so the loop always advances.
        if (i >= n || Bytes[i] != ':')
            continue;
        ++i;
        const std::size_t valueEnd = std::min(Bytes.find_first_of(";}", i), n);
        const std::string_view value = Bytes.substr(i, valueEnd - i);
        // Stops on the ";" or "}" instead of behind it: in "--a:#fff;--b:#000" the atStart test
        // for "--b" needs to see that ";" as the byte before.
        i = valueEnd;
        TColor color;
        std::string_view v = value;
        while (!v.empty() && (v.front() == '\n' || v.front() == '\r'))
            v.remove_prefix(1);
        while (!v.empty() && (v.back() == '\n' || v.back() == '\r'))
            v.remove_suffix(1);
        if (!ParseCssColor(v, color)) {
            ++passedOver;
            continue;
        }
        if (r.Palette.Colors.size() >= PaletteMaxColors)
            return Failed("the style sheet holds more than " + std::to_string(PaletteMaxColors) + " colours");
        r.Palette.Colors.push_back({color, ValidUtf8(name)});
    }
    // One note with the total instead of one per property, since a style sheet may well define
    // many sizes and fonts beside its colours.
    if (passedOver > 0)
        AddNote(r, notes, std::to_string(passedOver) + " custom properties without a colour value passed over");
    // A style sheet without colours is still a successful read, with an empty palette; callers
    // that need a colour must check for that.
    if (r.Palette.Colors.empty())
        AddNote(r, notes, "no custom property with a colour value");
    EndNotes(r, notes);
    r.Ok = true;
    return r;
}

std::string CssIdentifierFor(std::string_view Name)
{
    std::string id;
    // Remembers that a separator is due, and it is written only when another kept character
    // follows. "  Sky / Blue!" thus becomes "Sky-Blue", with no dash at either end. A "-" in the
    // name is treated the same way, so a run of them shrinks to one.
    bool dash = false;
    const std::string valid = ValidUtf8(Name);
    for (char ch : valid) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsIdentChar(c) && c != '-') {
            if (dash && !id.empty())
                id += '-';
            dash = false;
            id += ch;
        } else {
            dash = true;
        }
    }
    return id.empty() ? "color" : id;
}

std::string WriteCss(const TPalette& Palette)
{
    std::string out = ":root {\n";
    std::set<std::string> used;
    for (const TPaletteColor& c : Palette.Colors) {
        const std::string base = CssIdentifierFor(c.Name);
        std::string id = base;
        // Tries numbers until the name is free, and checks numbered names against real ones too:
        // "Red", "Red", "Red-2" become "Red", "Red-2" and "Red-2-2". A repeated name would
        // override the earlier property in CSS.
        for (int k = 2; used.count(id) != 0; ++k)
            id = base + "-" + std::to_string(k);
        used.insert(id);
        out += "  --" + id + ": " + HexLower(c.Color) + ";\n";
    }
    out += "}\n";
    return out;
}

std::string WriteJson(const TPalette& Palette)
{
    if (Palette.Colors.empty())
        return "[]\n";
    std::string out = "[\n";
    for (std::size_t k = 0; k < Palette.Colors.size(); ++k) {
        const TPaletteColor& c = Palette.Colors[k];
        out += "  {\"name\": \"";
        for (char ch : ValidUtf8(c.Name)) {
            // Compared as unsigned, because a plain char may be negative for bytes from 0x80 up
            // and would then look like a control character. Non-ASCII text goes out as UTF-8,
            // unescaped.
            const auto u = static_cast<unsigned char>(ch);
            if (ch == '"' || ch == '\\') {
                out += '\\';
                out += ch;
            } else if (ch == '\n') {
                out += "\\n";
            } else if (ch == '\t') {
                out += "\\t";
            } else if (ch == '\r') {
                out += "\\r";
            } else if (u < 0x20 || u == 0x7F) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", unsigned(u));
                out += esc;
            } else {
                out += ch;
            }
        }
        const TColorRGBInt v = ColorToRGBInt(c.Color);
        out += "\", \"hex\": \"" + HexLower(c.Color) + "\", \"rgb\": [" + std::to_string(v.R) + ", " +
               std::to_string(v.G) + ", " + std::to_string(v.B) + "]}";
        // JSON allows no comma after the last element, so the last object gets only the line
        // break.
        out += k + 1 < Palette.Colors.size() ? ",\n" : "\n";
    }
    out += "]\n";
    return out;
}

// Names are not written, and an empty palette gives an empty string. Every line, the last one too,
// ends with a line feed.
std::string WriteNotationText(const TPalette& Palette, TNotation Notation)
{
    std::string out;
    for (const TPaletteColor& c : Palette.Colors) {
        out += NotationText(Notation, c.Color, SelectedFieldTexts(c.Color, true));
        out += '\n';
    }
    return out;
}

bool PaletteExportFromName(std::string_view Name, TPaletteExport& Export) noexcept
{
    std::string lower;
    for (char c : Name)
        lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    static constexpr std::pair<const char*, TPaletteFormat> files[] = {{"gpl", TPaletteFormat::Gpl},
                                                                       {"ase", TPaletteFormat::Ase},
                                                                       {"css", TPaletteFormat::Css},
                                                                       {"json", TPaletteFormat::Json}};
    // The file formats are tried before the notations, so their four names win over a notation of
    // the same name. Export is assigned only on success and keeps its old value when the result is
    // false.
    for (const auto& [name, format] : files) {
        if (lower == name) {
            Export = {format, TNotation::HTMLHash};
            return true;
        }
    }
    TNotation notation;
    if (!NotationFromName(Name, notation))
        return false;
    Export = {TPaletteFormat::Notation, notation};
    return true;
}

std::string WritePalette(const TPalette& Palette, const TPaletteExport& Export)
{
    switch (Export.Format) {
    case TPaletteFormat::Gpl:
        return WriteGpl(Palette);
    case TPaletteFormat::Ase:
        return WriteAse(Palette);
    case TPaletteFormat::Css:
        return WriteCss(Palette);
    case TPaletteFormat::Json:
        return WriteJson(Palette);
    // Leaves the switch for the return below, so every path gives a value. With no default label,
    // compilers can warn when a new format has no case here.
    case TPaletteFormat::Notation:
        break;
    }
    return WriteNotationText(Palette, Export.Notation);
}
