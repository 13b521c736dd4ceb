// The settings file codec (see SettingsFile.h for every rule): text decoding, the line reader
// shared by every table, and the program's own table applied to TSettingsValues.
#include "settings/SettingsFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// Stands in for input that cannot be decoded. It is no ASCII character, so a damaged byte can
// never turn into a digit, a line break, "=" or a bracket.
constexpr char32_t ReplacementChar = 0xFFFD;

// ---------------------------------------------------------------------------------------------
// Decoding bytes into code points

void DecodeUtf8(std::string_view b, std::u32string& out)
{
    const std::size_t n = b.size();
    std::size_t i = 0;
    while (i < n) {
        const auto c0 = static_cast<unsigned char>(b[i]);
        if (c0 < 0x80) {
            out.push_back(c0);
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte, which rules out overlong forms,
        // surrogates and values above U+10FFFF.
        int len = 0;
        // These bounds apply to the second byte only. E0 80 80, for instance, would spell zero in
        // three bytes, and the raised lower bound of A0 refuses it.
        unsigned char lo = 0x80, hi = 0xBF;
        char32_t cp = 0;
        // C0 and C1 are left out because they could only start two-byte spellings of values below
        // 0x80.
        if (c0 >= 0xC2 && c0 <= 0xDF) {
            len = 2;
            cp = c0 & 0x1Fu;
        } else if (c0 >= 0xE0 && c0 <= 0xEF) {
            len = 3;
            cp = c0 & 0x0Fu;
            if (c0 == 0xE0)
                lo = 0xA0;
            else if (c0 == 0xED)
                hi = 0x9F;
        } else if (c0 >= 0xF0 && c0 <= 0xF4) {
            len = 4;
            cp = c0 & 0x07u;
            if (c0 == 0xF0)
                lo = 0x90;
            else if (c0 == 0xF4)
                hi = 0x8F;
        } else {
            out.push_back(ReplacementChar);
            ++i;
            continue;
        }
        // j stops on the first byte that does not fit, or at the end of the input, and i resumes
        // there. It is at least i + 1, so the outer loop always advances.
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 1; k < len; ++k, ++j) {
            if (j >= n) {
                ok = false;
                break;
            }
            const auto c = static_cast<unsigned char>(b[j]);
            const unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
            if (c < min || c > max) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82, then
            // 0x20AC.
            cp = (cp << 6) | (c & 0x3Fu);
        }
        if (ok) {
            out.push_back(cp);
            i = j;
        } else {
            // One replacement for the well-formed part; the offending byte starts anew.
            out.push_back(ReplacementChar);
            // For E2 82 41, j rests on 41, so the output is one U+FFFD followed by "A"; skipping
            // the byte would swallow a valid character, perhaps a line break.
            i = j;
        }
    }
}

void DecodeUtf16(std::string_view b, bool bigEndian, std::u32string& out)
{
    // Rounds down, so unit() never reads past the end when the byte count is odd.
    const std::size_t units = b.size() / 2;
    auto unit = [&](std::size_t k) -> char32_t {
        const auto first = static_cast<unsigned char>(b[2 * k]);
        const auto second = static_cast<unsigned char>(b[2 * k + 1]);
        return bigEndian ? (char32_t{first} << 8) | second : (char32_t{second} << 8) | first;
    };
    for (std::size_t k = 0; k < units; ++k) {
        const char32_t u = unit(k);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
            const char32_t v = unit(k + 1);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                out.push_back(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                // Steps over the low surrogate; the loop's own step passes the high one.
                ++k;
                continue;
            }
        }
        // A surrogate that found no partner becomes one replacement, and the unit after it is
        // still read on its own.
        out.push_back(u >= 0xD800 && u <= 0xDFFF ? ReplacementChar : u);
    }
    if (b.size() % 2 != 0)
        out.push_back(ReplacementChar); // a byte left over
}

void DecodeWindows1252(std::string_view b, std::u32string& out)
{
    // 0x80..0x9F; the unassigned bytes map to the C1 control character of the same number.
    static constexpr std::array<char16_t, 32> High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (const char ch : b) {
        const auto c = static_cast<unsigned char>(ch);
        out.push_back(c >= 0x80 && c <= 0x9F ? High[c - 0x80] : char32_t{c});
    }
}

std::u32string DecodeText(std::string_view b)
{
    std::u32string text;
    // Every decoder yields at most one code point per byte, so this capacity is enough for all
    // encodings.
    text.reserve(b.size());
    // The mark is cut off before decoding. Left in, it would stand before "[General]" as U+FEFF,
    // which Strip does not remove, and the section line would not be recognised.
    if (b.starts_with("\xEF\xBB\xBF"))
        DecodeUtf8(b.substr(3), text);
    else if (b.starts_with("\xFF\xFE"))
        DecodeUtf16(b.substr(2), false, text);
    else if (b.starts_with("\xFE\xFF"))
        DecodeUtf16(b.substr(2), true, text);
    else
        DecodeWindows1252(b, text);
    return text;
}

// ---------------------------------------------------------------------------------------------
// Lines, keys and values

bool IsBlankOrControl(char32_t c) { return c <= 0x20 || (c >= 0x7F && c <= 0x9F); }

// Returns a view into the caller's text, empty when nothing but blanks was there. U+00A0 is not
// stripped.
std::u32string_view Strip(std::u32string_view s)
{
    while (!s.empty() && IsBlankOrControl(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlankOrControl(s.back()))
        s.remove_suffix(1);
    return s;
}

char32_t AsciiLower(char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Compares code point against byte, which is sound because the names passed as b are plain ASCII.
// Only A to Z are folded, so the result does not depend on a locale.
bool SameName(std::u32string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// An INI integer: "0x"/"0X" followed by at least one character is hexadecimal, anything else
// follows the whole-number rule.
bool TryReadInteger(std::u32string_view value, std::int32_t& result)
{
    std::string text;
    text.reserve(value.size() + 1);
    for (const char32_t c : value)
        text.push_back(c < 0x80 ? static_cast<char>(c) : '?'); // never part of a number
    // "0x1F" becomes "$1F". A bare "0x" is too short and "-0x1F" does not begin with "0", so both
    // go to TryStrToInt as they stand.
    if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.replace(0, 2, "$");
    return TryStrToInt(text, result);
}

} // namespace

std::string EncodeSettings(const TSettingsValues& Values)
{
    // This result always ends with the empty line's CR LF. Those two bytes are taken off below and
    // put back after the text settings, so that the empty line stays last.
    std::string bytes = EncodeSettingsWith<TSettingsValues>(SettingsRows, Values);
    // The text settings go before the closing empty line, each only while it is not empty.
    bytes.resize(bytes.size() - 2);
    // Text goes out unescaped. A line break inside it would end the value early on reading, and
    // blanks at its ends would be stripped.
    const auto append = [&bytes](std::string_view Key, const std::string& Text) {
        if (Text.empty())
            return;
        bytes += Key;
        bytes += '=';
        bytes += Text;
        bytes += "\r\n";
    };
#define TINTORA_TEXT_SETTING_WRITE(Name) append(#Name, Values.Name);
    TINTORA_TEXT_SETTINGS(TINTORA_TEXT_SETTING_WRITE)
#undef TINTORA_TEXT_SETTING_WRITE
    bytes += "\r\n";
    return bytes;
}

void DecodeSettings(std::string_view Bytes, TSettingsValues& Values)
{
    // Bytes is decoded and scanned twice, here for the integer rows and below for the texts. Each
    // pass passes over the other's keys as unknown.
    DecodeSettingsWith<TSettingsValues>(SettingsRows, Bytes, Values);
#define TINTORA_TEXT_SETTING_KEY(Name) #Name,
    static constexpr std::string_view textKeys[] = {TINTORA_TEXT_SETTINGS(TINTORA_TEXT_SETTING_KEY)};
#undef TINTORA_TEXT_SETTING_KEY
#define TINTORA_TEXT_SETTING_MEMBER_PTR(Name) &TSettingsValues::Name,
    // Built from the same list as textKeys, so index k names the same setting in both. Being
    // static, it can be used by the lambda below without a capture, which the conversion to a
    // plain function pointer requires.
    static constexpr std::string TSettingsValues::*textMembers[] = {
        TINTORA_TEXT_SETTINGS(TINTORA_TEXT_SETTING_MEMBER_PTR)};
#undef TINTORA_TEXT_SETTING_MEMBER_PTR
    ReadTextSettingLines(
        Bytes, textKeys,
        [](void* c, std::size_t k, const std::string& Text) {
            static_cast<TSettingsValues*>(c)->*textMembers[k] = Text;
        },
        &Values);
}

void AppendSettingLine(std::string& Bytes, std::string_view Key, std::int32_t Value)
{
    Bytes += Key;
    Bytes += '=';
    Bytes += IntToStr(Value);
    Bytes += "\r\n";
}

// Adjusts Value in place. Min and Max matter for Int alone.
bool FitSettingValue(TSettingKind Kind, std::int32_t Min, std::int32_t Max, std::int32_t& Value)
{
    switch (Kind) {
    case TSettingKind::Bool:
        Value = Value != 0 ? 1 : 0;
        return true;
    case TSettingKind::Format:
        // The detour through unsigned makes the masking of negative numbers independent of sign:
        // -1 is 0xFFFFFFFF, which leaves 255.
        Value = static_cast<std::int32_t>(static_cast<std::uint32_t>(Value) & 0xFFu);
        return true;
    case TSettingKind::Color:
        return true;
    case TSettingKind::Int:
        // An outlying value is refused, not clamped: with a range of 2 to 32, 64 leaves the
        // setting as it was instead of making it 32.
        return Value >= Min && Value <= Max;
    }
    return false;
}

namespace {
// Calls Visit(k, value) for the first occurrence in Bytes of each key Keys[k], with its stripped
// value, by the reading rules of SettingsFile.h.
void VisitSettingLines(std::string_view Bytes, std::span<const std::string_view> Keys,
                       const std::function<void(std::size_t, std::u32string_view)>& Visit)
{
    // Must be noted before Bytes is shortened, as the length no longer tells afterwards.
    const bool cut = Bytes.size() > SettingsReadLimit;
    if (cut)
        Bytes = Bytes.substr(0, SettingsReadLimit);
    // The bound may split a multi-byte character. Its replacement then falls in the last, partial
    // line, which is dropped next.
    std::u32string text = DecodeText(Bytes);
    if (cut) {
        // Drop the line that the bound cuts through.
        const std::size_t lastBreak = text.find_last_of(U"\r\n");
        text.resize(lastBreak == std::u32string::npos ? 0 : lastBreak);
    }

    // Kept across the whole text and not reset at a section line, which makes repeated "[General]"
    // sections act as one.
    std::vector<bool> seen(Keys.size(), false);
    bool inGeneral = false;
    // Every view below points into text, so text must not be changed from here on.
    const std::u32string_view all = text;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find_first_of(U"\r\n", start);
        if (end == std::u32string_view::npos)
            end = all.size();
        const std::u32string_view line = Strip(all.substr(start, end - start));
        // Moved on before any of the skips below, which would otherwise loop forever. After a CR,
        // the LF of a CR LF pair forms an empty line of its own and is skipped.
        start = end + 1;

        if (line.empty() || line.front() == U';')
            continue;
        if (line.size() >= 2 && line.front() == U'[' && line.back() == U']') {
            // Any other section name switches reading off until the next "[General]". Inner blanks
            // are allowed, as in "[ general ]".
            inGeneral = SameName(Strip(line.substr(1, line.size() - 2)), "General");
            continue;
        }
        if (!inGeneral)
            continue;
        // Later equals signs belong to the value: "ClipboardTemplate=a=b" gives "a=b".
        const std::size_t eq = line.find(U'=');
        if (eq == std::u32string_view::npos)
            continue;
        const std::u32string_view name = Strip(line.substr(0, eq));
        for (std::size_t k = 0; k < Keys.size(); ++k) {
            if (!SameName(name, Keys[k]))
                continue;
            if (!seen[k]) {
                // Set whatever Visit makes of the value, so an unreadable first occurrence still
                // shuts out later ones.
                seen[k] = true;
                // The view passed on lives only as long as this call's text; a visitor must copy
                // what it keeps.
                Visit(k, Strip(line.substr(eq + 1)));
            }
            break;
        }
    }
}

// C must be a valid code point and no surrogate, which the caller ensures. The lead byte takes the
// top bits and each further byte six: 0x20AC gives E2 82 AC.
void AppendUtf8(std::string& Out, char32_t C)
{
    if (C < 0x80) {
        Out.push_back(static_cast<char>(C));
    } else if (C < 0x800) {
        Out.push_back(static_cast<char>(0xC0 | (C >> 6)));
        Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
    } else if (C < 0x10000) {
        Out.push_back(static_cast<char>(0xE0 | (C >> 12)));
        Out.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
    } else {
        Out.push_back(static_cast<char>(0xF0 | (C >> 18)));
        Out.push_back(static_cast<char>(0x80 | ((C >> 12) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
    }
}
} // namespace

void ReadSettingLines(std::string_view Bytes, std::span<const std::string_view> Keys,
                      void (*Store)(void* Context, std::size_t Key, std::int32_t Value), void* Context)
{
    VisitSettingLines(Bytes, Keys, [&](std::size_t k, std::u32string_view value) {
        std::int32_t v = 0;
        // On failure Store is not called, which is how a setting keeps its earlier value.
        if (TryReadInteger(value, v))
            Store(Context, k, v);
    });
}

void ReadTextSettingLines(std::string_view Bytes, std::span<const std::string_view> Keys,
                          void (*Store)(void* Context, std::size_t Key, const std::string& Text), void* Context)
{
    VisitSettingLines(Bytes, Keys, [&](std::size_t k, std::u32string_view value) {
        std::string text;
        for (const char32_t c : value)
            AppendUtf8(text, c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? ReplacementChar : c);
        // Called for an empty value too, so "ClipboardTemplate=" sets an empty text. The string
        // ends with this call, so Store has to copy it.
        Store(Context, k, text);
    });
}
