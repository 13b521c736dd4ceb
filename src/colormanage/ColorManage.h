// Colour management of picked colours: the conversion of device values read from a monitor into
// sRGB through the monitor's ICC profile (Little CMS 2). Pure C++ over lcms2, no Qt.
//
// Rules:
// - A transform is built once per profile (from the profile's bytes) and reused for every pixel;
//   relative colorimetric intent, no black point compensation; 8-bit RGB device values in.
// - The result is computed in floating point without clipping, so that a device colour outside
//   sRGB is seen as such; only then is it clipped to 8 bits, and Outside says that it was.
// - A profile that cannot be read or used gives no transform and one sentence saying why; it
//   never throws or aborts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace colormanage {

// 8-bit RGB.
struct TRgb8 {
    std::uint8_t R = 0, G = 0, B = 0;
    friend bool operator==(const TRgb8&, const TRgb8&) = default;
};

// A colour converted to sRGB: clipped and rounded to 8 bits, and whether the clipping changed
// it (the device colour lies outside sRGB, by more than half a step of 8 bits).
struct TConverted {
    TRgb8 Rgb;
    bool Outside = false;
};

// The largest profile accepted (a display profile with tables is some kilobytes; a few megabytes
// at most with large tables).
inline constexpr std::size_t MaxProfileBytes = 16u << 20;

class TDisplayTransform {
public:
    ~TDisplayTransform();
    TDisplayTransform(const TDisplayTransform&) = delete;
    TDisplayTransform& operator=(const TDisplayTransform&) = delete;

    // The transform from the RGB display profile in Bytes to sRGB; null with Why set (one
    // sentence) where the bytes are no profile, not an RGB profile, or cannot be transformed.
    //
    // A matrix/shaper profile (tone curves and colorants, no tables for this intent; most
    // display profiles) is converted by its curves sampled at the 256 device values, one matrix
    // and sRGB's encoding, which is what Little CMS computes for such a profile, some ten times
    // faster; other profiles go through Little CMS's own floating-point transform.
    // LittleCmsOnly = true takes Little CMS's transform for every profile (tests, benchmark).
    static std::unique_ptr<TDisplayTransform> Create(std::span<const std::uint8_t> Bytes, std::string& Why,
                                                     bool LittleCmsOnly = false);
    // Whether this transform takes the matrix/shaper route.
    bool MatrixShaper() const { return FMatrixShaper; }

    // The profile's description (its 'desc' tag), empty where it has none.
    const std::string& Description() const { return FDescription; }

    // One device pixel in sRGB. The conversions are remembered (a small memo), so a transform
    // is used by one thread at a time.
    TConverted Convert(TRgb8 Device) const;
    // The unclipped sRGB values (0..1 inside sRGB) of Count device pixels.
    void ConvertToFloat(const TRgb8* Device, float* Rgb, std::size_t Count) const;
    // The average of a square of device pixels in sRGB: each pixel is converted first, and the
    // converted values are averaged (see ColorManage.cpp for why), then clipped.
    TConverted ConvertAverage(std::span<const TRgb8> Device) const;

private:
    TDisplayTransform() = default;
    // The last conversions, one slot per hash of the device colour: a pointer move's square
    // shares most of its pixels with the last move's, and a screen has far fewer colours than
    // pixels. Not safe to share between threads.
    struct TMemo {
        std::uint32_t Key = 0; // 0x01RRGGBB; 0 is an empty slot
        float Rgb[3] = {};
    };
    static constexpr std::size_t MemoSlots = 4096;
    static std::uint32_t Key(TRgb8 C) { return 0x1000000u | std::uint32_t(C.R) << 16 | std::uint32_t(C.G) << 8 | C.B; }
    static std::size_t Slot(std::uint32_t Key) { return ((Key * 2654435761u) >> 20) & (MemoSlots - 1); }
    void* FTransform = nullptr; // cmsHTRANSFORM
    // The matrix/shaper route: device value -> linear light per channel, then the matrix from
    // the profile's colorants to sRGB's linear light (row-major).
    bool FMatrixShaper = false;
    float FLinear[3][256] = {};
    float FMatrix[9] = {};
    void ConvertMatrixShaper(const TRgb8* Device, float* Rgb, std::size_t Count) const;
    std::unique_ptr<TMemo[]> FMemo;
    std::string FDescription;
};

// The unclipped sRGB value (0..1 inside) of each channel clipped and rounded to 8 bits, with the
// flag set where a channel lay outside 0..255 after rounding.
TConverted ClipToSrgb8(const float Rgb[3]);

// Keeps the transform of the last profile used: building one costs far more than converting a
// pixel, and the profile of a monitor changes rarely.
class TTransformCache {
public:
    // The transform for Bytes: the cached one where the bytes are the same as last time, else a
    // new one. Null (Why set on the first failure of these bytes) for an unusable profile.
    const TDisplayTransform* For(std::span<const std::uint8_t> Bytes, std::string& Why);

private:
    std::vector<std::uint8_t> FBytes;
    bool FHave = false;
    std::unique_ptr<TDisplayTransform> FTransform;
    std::string FWhy;
};

} // namespace colormanage
