// Fuzzes the settings file reader: any bytes decode without a crash or a hang, and what the writer
// produces reads back to the same values, also with arbitrary bytes behind it and in UTF-16.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "settings/SettingsFile.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Values that differ from V in every field, so that a decode into them must read every key.
TSettingsValues Other(const TSettingsValues& V)
{
    TSettingsValues o;
    o.HideOnPick = !V.HideOnPick;
    o.WebColorWithHash = !V.WebColorWithHash;
    o.ColorToClipboard = !V.ColorToClipboard;
    o.SelectedColor = ~V.SelectedColor;
    o.ColorToClipboardFormat = static_cast<TColorFormat>(V.ColorToClipboardFormat ^ 0xFF);
    return o;
}

// The encoded file (ASCII after its UTF-8 mark) as UTF-16 with a byte-order mark.
std::string AsUtf16(const std::string& Encoded, bool BigEndian)
{
    std::string out = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : std::string_view(Encoded).substr(3)) {
        if (BigEndian)
            out += '\0';
        out += c;
        if (!BigEndian)
            out += '\0';
    }
    return out;
}

void CheckRoundTrip(const TSettingsValues& V, std::string_view Tail)
{
    const std::string encoded = EncodeSettings(V);
    TSettingsValues w = Other(V);
    DecodeSettings(encoded, w);
    Check(w == V);

    // The first occurrence of every key counts, so nothing behind the file changes it.
    w = Other(V);
    DecodeSettings(encoded + std::string(Tail), w);
    Check(w == V);

    for (const bool bigEndian : {false, true}) {
        w = Other(V);
        DecodeSettings(AsUtf16(encoded, bigEndian), w);
        Check(w == V);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(Data), Size);

    // Any bytes: no crash, no hang, and whatever was read writes and reads back the same.
    TSettingsValues decoded;
    DecodeSettings(bytes, decoded);
    CheckRoundTrip(decoded, bytes);

    // Values taken straight from the input cover every colour and format code.
    if (Size >= 6) {
        TSettingsValues v;
        v.HideOnPick = Data[0] & 1;
        v.WebColorWithHash = Data[0] & 2;
        v.ColorToClipboard = Data[0] & 4;
        std::uint32_t color = 0;
        std::memcpy(&color, Data + 1, sizeof color);
        v.SelectedColor = static_cast<TColor>(color);
        v.ColorToClipboardFormat = static_cast<TColorFormat>(Data[5]);
        CheckRoundTrip(v, bytes.substr(6));
    }
    return 0;
}
