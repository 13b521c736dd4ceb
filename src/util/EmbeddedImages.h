// The program's images (icons, cursors), compiled in as ready pixels by the build.
#pragma once

#include <cstddef>
#include <cstdint>

struct TEmbeddedImage {
    const char* Name; // "icons/pick", "icons/pick@2x", "cursors/BLENDEDCROSSHAIR", ...
    int Width, Height;
    const std::uint32_t* Pixels; // premultiplied ARGB, row by row
};

extern const TEmbeddedImage EmbeddedImages[];
extern const std::size_t EmbeddedImageCount;
