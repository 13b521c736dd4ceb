// Fuzzes the display profile reader: any bytes (a root window's or an output's profile property
// is whatever some program put there) give a transform or a reason, never a crash; a transform
// converts every device colour to something in 0..255, and a refused profile says why in one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "colormanage/ColorManage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    std::string why;
    const auto t = colormanage::TDisplayTransform::Create(std::span<const std::uint8_t>(Data, Size), why);
    if (!t) {
        if (why.empty() || why.find('\n') != std::string::npos)
            std::abort();
        return 0;
    }
    // A handful of device colours, single and averaged.
    colormanage::TRgb8 square[9];
    for (int i = 0; i < 9; ++i)
        square[i] = {std::uint8_t(i * 31), std::uint8_t(255 - i * 29), std::uint8_t(i * 97)};
    for (const auto& c : square)
        (void)t->Convert(c);
    (void)t->ConvertAverage(square);
    return 0;
}
