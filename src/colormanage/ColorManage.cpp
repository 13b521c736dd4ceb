// The conversion of picked device colours to sRGB through Little CMS 2 (see ColorManage.h).
//
// An averaged square is converted pixel by pixel, and the converted values are averaged in sRGB's
// encoding. The average then is the mean of the colours that a pick of each of the pixels alone
// gives, by the same rule as the device average (a plain mean of the encoded values): a uniform
// square gives exactly its pixel's colour either way, and a mixed square gives the mean of its
// converted pixels. Converting the device average instead would average in the display's own
// tone curve and then bend the result through it, so the mean of two picked colours would not
// be the average of those two colours wherever that curve differs from sRGB's. The cost is one
// conversion per pixel of the square (81 at most), which the cached transform does in far less
// than a pointer move's time.
#include "colormanage/ColorManage.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace colormanage {
namespace {

// Collects Little CMS's first complaint for the one sentence of a failure; the library stays
// quiet otherwise (its default handler prints nothing either).
void LogError(cmsContext Context, cmsUInt32Number, const char* Text)
{
    auto* why = static_cast<std::string*>(cmsGetContextUserData(Context));
    if (why && why->empty() && Text)
        *why = Text;
}

struct TContext {
    cmsContext Context = nullptr;
    explicit TContext(std::string* Why) : Context(cmsCreateContext(nullptr, Why))
    {
        if (Context)
            cmsSetLogErrorHandlerTHR(Context, LogError);
    }
    ~TContext()
    {
        if (Context)
            cmsDeleteContext(Context);
    }
};

struct TProfile {
    cmsHPROFILE Handle = nullptr;
    ~TProfile()
    {
        if (Handle)
            cmsCloseProfile(Handle);
    }
};

std::string Describe(cmsHPROFILE Profile)
{
    char text[256] = {};
    const cmsUInt32Number n = cmsGetProfileInfoASCII(Profile, cmsInfoDescription, "en", "US", text, sizeof text);
    if (n == 0)
        return {};
    std::string s(text, strnlen(text, sizeof text));
    // One line of printable text.
    for (char& ch : s)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            ch = ' ';
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

} // namespace

TConverted ClipToSrgb8(const float Rgb[3])
{
    TConverted c;
    std::uint8_t* out[3] = {&c.Rgb.R, &c.Rgb.G, &c.Rgb.B};
    for (int i = 0; i < 3; ++i) {
        const double v = std::nearbyint(double(Rgb[i]) * 255.0); // halves to even
        if (!(v >= 0.0 && v <= 255.0))                           // also NaN
            c.Outside = true;
        *out[i] = std::uint8_t(std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 255.0));
    }
    return c;
}

TDisplayTransform::~TDisplayTransform()
{
    if (FTransform) {
        const cmsContext context = cmsGetTransformContextID(FTransform);
        cmsDeleteTransform(FTransform);
        if (context)
            cmsDeleteContext(context);
    }
}

std::unique_ptr<TDisplayTransform> TDisplayTransform::Create(std::span<const std::uint8_t> Bytes, std::string& Why)
{
    Why.clear();
    if (Bytes.size() < 132) {
        Why = "the profile is too short to be an ICC profile";
        return nullptr;
    }
    if (Bytes.size() > MaxProfileBytes) {
        Why = "the profile is larger than 16 MiB";
        return nullptr;
    }
    // A property or file cut short: the header's own size says so.
    const std::uint32_t declared = std::uint32_t(Bytes[0]) << 24 | std::uint32_t(Bytes[1]) << 16 |
                                   std::uint32_t(Bytes[2]) << 8 | std::uint32_t(Bytes[3]);
    if (declared > Bytes.size()) {
        Why = "the profile is shorter than its header says";
        return nullptr;
    }
    std::string lcmsWhy;
    // The context is handed over to the transform, which keeps its address; it goes with it.
    TContext context(&lcmsWhy);
    if (!context.Context) {
        Why = "out of memory";
        return nullptr;
    }
    const auto fail = [&](const char* What) {
        Why = What;
        if (!lcmsWhy.empty())
            Why += " (" + lcmsWhy + ")";
        return nullptr;
    };
    TProfile device, srgb;
    device.Handle = cmsOpenProfileFromMemTHR(context.Context, Bytes.data(), cmsUInt32Number(Bytes.size()));
    if (!device.Handle)
        return fail("the profile cannot be read");
    if (cmsGetColorSpace(device.Handle) != cmsSigRgbData)
        return fail("the profile is not one of an RGB device");
    const cmsProfileClassSignature cls = cmsGetDeviceClass(device.Handle);
    if (cls == cmsSigLinkClass || cls == cmsSigAbstractClass || cls == cmsSigNamedColorClass)
        return fail("the profile is no device profile");
    srgb.Handle = cmsCreate_sRGBProfileTHR(context.Context);
    if (!srgb.Handle)
        return fail("the sRGB profile cannot be made");
    // Float out: Little CMS keeps matrix-shaper transforms unbounded in floating point, so that
    // a colour outside sRGB comes out below 0 or above 1 instead of clipped.
    cmsHTRANSFORM transform = cmsCreateTransformTHR(context.Context, device.Handle, TYPE_RGB_8, srgb.Handle,
                                                    TYPE_RGB_FLT, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    if (!transform)
        return fail("the profile cannot be used for a conversion to sRGB");
    std::unique_ptr<TDisplayTransform> t(new TDisplayTransform);
    t->FTransform = transform;
    t->FDescription = Describe(device.Handle);
    // From here the transform owns the context; the user data pointed at a local string.
    cmsSetLogErrorHandlerTHR(context.Context, nullptr);
    context.Context = nullptr;
    return t;
}

void TDisplayTransform::ConvertToFloat(const TRgb8* Device, float* Rgb, std::size_t Count) const
{
    static_assert(sizeof(TRgb8) == 3, "TRgb8 is packed RGB, as TYPE_RGB_8");
    if (Count > 0)
        cmsDoTransform(FTransform, Device, Rgb, cmsUInt32Number(Count));
}

TConverted TDisplayTransform::Convert(TRgb8 Device) const
{
    float rgb[3];
    ConvertToFloat(&Device, rgb, 1);
    return ClipToSrgb8(rgb);
}

TConverted TDisplayTransform::ConvertAverage(std::span<const TRgb8> Device) const
{
    if (Device.empty())
        return {};
    // The largest square is 9 x 9; larger ones go through in chunks.
    constexpr std::size_t Chunk = 81;
    float rgb[Chunk * 3];
    double sum[3] = {0, 0, 0};
    for (std::size_t at = 0; at < Device.size(); at += Chunk) {
        const std::size_t n = std::min(Chunk, Device.size() - at);
        ConvertToFloat(Device.data() + at, rgb, n);
        for (std::size_t i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k)
                sum[k] += rgb[i * 3 + k];
    }
    const float mean[3] = {float(sum[0] / double(Device.size())), float(sum[1] / double(Device.size())),
                           float(sum[2] / double(Device.size()))};
    return ClipToSrgb8(mean);
}

const TDisplayTransform* TTransformCache::For(std::span<const std::uint8_t> Bytes, std::string& Why)
{
    Why.clear();
    if (FHave && FBytes.size() == Bytes.size() && std::equal(Bytes.begin(), Bytes.end(), FBytes.begin())) {
        Why = FWhy;
        return FTransform.get();
    }
    FBytes.assign(Bytes.begin(), Bytes.end());
    FHave = true;
    FTransform = TDisplayTransform::Create(Bytes, FWhy);
    Why = FWhy;
    return FTransform.get();
}

} // namespace colormanage
