// Fuzz target: TryStrToInt against a separately written reading of the whole-number rule, and
// StrToInt against TryStrToInt on every accepted text. Any disagreement aborts.
//
// The reference scans the text in plain steps and keeps the magnitude in 64-bit arithmetic, so
// no overflow can happen while it reads; the range checks are made on the finished value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "color/ColorFormats.h"

namespace {

bool IsDec(char c) { return c >= '0' && c <= '9'; }

bool IsHex(char c) { return IsDec(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int HexValue(char c)
{
    if (IsDec(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// The rule, read step by step:
//   blanks*  [+|-]  ( digits  |  ($|x|X|0x|0X) hexdigits )  end of text
// Decimal: the signed value must lie in [-2^31, 2^31 - 1].
// Hexadecimal: at most eight significant digits (leading zeros do not count); the 32-bit pattern
// is read as a signed number; a minus sign negates it, in 32-bit arithmetic.
bool Reference(std::string_view s, std::int32_t& out)
{
    if (s.empty())
        return false;
    std::size_t pos = 0;
    while (pos < s.size() && s[pos] == ' ')
        pos++;
    int sign = 1;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        if (s[pos] == '-')
            sign = -1;
        pos++;
    }
    std::string_view rest = s.substr(pos);

    bool hex = false;
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        hex = true;
        rest.remove_prefix(1);
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        hex = true;
        rest.remove_prefix(2);
    }
    if (rest.empty())
        return false;

    if (!hex) {
        for (char c : rest)
            if (!IsDec(c))
                return false;
        // Leading zeros first, so the magnitude below has at most a handful of digits to read.
        std::size_t first = 0;
        while (first < rest.size() && rest[first] == '0')
            first++;
        if (rest.size() - first > 10)
            return false; // eleven significant digits exceed any 32-bit value
        std::int64_t magnitude = 0;
        for (std::size_t k = first; k < rest.size(); k++)
            magnitude = magnitude * 10 + (rest[k] - '0');
        const std::int64_t value = sign * magnitude;
        if (value < -2147483648LL || value > 2147483647LL)
            return false;
        out = static_cast<std::int32_t>(value);
        return true;
    }

    for (char c : rest)
        if (!IsHex(c))
            return false;
    std::size_t first = 0;
    while (first < rest.size() && rest[first] == '0')
        first++;
    if (rest.size() - first > 8)
        return false;
    std::int64_t pattern = 0;
    for (std::size_t k = first; k < rest.size(); k++)
        pattern = pattern * 16 + HexValue(rest[k]);
    // Bit 31 set: the pattern stands for pattern - 2^32.
    std::int64_t value = pattern >= 0x80000000LL ? pattern - 0x100000000LL : pattern;
    value = sign * value;
    // Negating -2^31 gives 2^31, which wraps to -2^31 in 32 bits.
    if (value > 2147483647LL)
        value -= 0x100000000LL;
    out = static_cast<std::int32_t>(value);
    return true;
}

[[noreturn]] void Fail(const char* what, std::string_view text, long long got, long long want)
{
    std::fprintf(stderr, "%s: text \"%.*s\" (%zu bytes): got %lld, expected %lld\n", what,
                 static_cast<int>(text.size()), text.data(), text.size(), got, want);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::int32_t expected = 0;
    const bool refOk = Reference(text, expected);

    std::int32_t got = 0;
    const bool ok = TryStrToInt(text, got);
    if (ok != refOk)
        Fail("acceptance differs", text, ok, refOk);
    if (ok) {
        if (got != expected)
            Fail("TryStrToInt value differs", text, got, expected);
        const std::int32_t viaStrToInt = StrToInt(text);
        if (viaStrToInt != expected)
            Fail("StrToInt value differs", text, viaStrToInt, expected);
    }
    return 0;
}
