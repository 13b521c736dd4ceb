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
#include <vector>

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

// The three colorants of a matrix/shaper profile as the columns of a matrix (XYZ, D50).
bool ReadColorants(cmsHPROFILE Profile, double M[3][3])
{
    const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    for (int c = 0; c < 3; ++c) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(Profile, tags[c]));
        if (!xyz)
            return false;
        M[0][c] = xyz->X;
        M[1][c] = xyz->Y;
        M[2][c] = xyz->Z;
    }
    return true;
}

bool Invert(const double M[3][3], double Inv[3][3])
{
    const double det = M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) -
                       M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
                       M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
    if (!std::isfinite(det) || std::fabs(det) < 1e-9)
        return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // The cofactor of (c, r) over the determinant.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            Inv[r][c] = (M[r1][c1] * M[r2][c2] - M[r1][c2] * M[r2][c1]) / det;
        }
    return true;
}

// The matrix/shaper route for Device (see TDisplayTransform::Create): false where the profile is
// not a plain matrix/shaper one for relative colorimetric use.
bool ReadMatrixShaper(cmsHPROFILE Device, cmsHPROFILE Srgb, float Linear[3][256], float Matrix[9])
{
    // Little CMS prefers a profile's tables where it has them for the intent.
    if (!cmsIsMatrixShaper(Device) || cmsIsCLUT(Device, INTENT_RELATIVE_COLORIMETRIC, LCMS_USED_AS_INPUT))
        return false;
    const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (int c = 0; c < 3; ++c) {
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(Device, curves[c]));
        if (!curve)
            return false;
        for (int v = 0; v < 256; ++v) {
            Linear[c][v] = cmsEvalToneCurveFloat(curve, float(v) / 255.f);
            if (!std::isfinite(Linear[c][v]))
                return false;
        }
    }
    double device[3][3], srgb[3][3], toSrgb[3][3];
    if (!ReadColorants(Device, device) || !ReadColorants(Srgb, srgb) || !Invert(srgb, toSrgb))
        return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += toSrgb[r][k] * device[k][c];
            if (!std::isfinite(sum))
                return false;
            Matrix[r * 3 + c] = float(sum);
        }
    return true;
}

// sRGB's encoding (IEC 61966-2-1) of linear light, continued beyond 0..1 as Little CMS's
// floating-point transform continues it: the straight part below 0, the power part above 1.
// From 0 to 2 (a wide-gamut display's colours outside sRGB reach above 1) from a table of
// 16384 steps (64 KiB), interpolated (error below 0.002 of 1/255), since a power per
// channel would cost more than the rest of the conversion.
float EncodeSrgb(float V)
{
    constexpr int Steps = 16384;
    constexpr float Top = 2.f;
    static const std::vector<float> table = [] {
        std::vector<float> t(Steps + 1);
        for (int i = 0; i <= Steps; ++i) {
            const double v = double(i) * Top / Steps;
            t[std::size_t(i)] = float(v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055);
        }
        return t;
    }();
    if (!(V >= 0.f && V <= Top)) {
        if (std::isnan(V))
            return V;
        return V < 0.f ? 12.92f * V : float(1.055 * std::pow(double(V), 1 / 2.4) - 0.055);
    }
    const float at = V * (Steps / Top);
    const int i = std::min(int(at), Steps - 1);
    const float f = at - float(i);
    return table[std::size_t(i)] + (table[std::size_t(i) + 1] - table[std::size_t(i)]) * f;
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

std::unique_ptr<TDisplayTransform> TDisplayTransform::Create(std::span<const std::uint8_t> Bytes, std::string& Why,
                                                             bool LittleCmsOnly)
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
    t->FMemo = std::make_unique<TMemo[]>(MemoSlots);
    t->FDescription = Describe(device.Handle);
    if (!LittleCmsOnly)
        t->FMatrixShaper = ReadMatrixShaper(device.Handle, srgb.Handle, t->FLinear, t->FMatrix);
    // From here the transform owns the context; the user data pointed at a local string.
    cmsSetLogErrorHandlerTHR(context.Context, nullptr);
    context.Context = nullptr;
    return t;
}

void TDisplayTransform::ConvertMatrixShaper(const TRgb8* Device, float* Rgb, std::size_t Count) const
{
    for (std::size_t i = 0; i < Count; ++i) {
        const float r = FLinear[0][Device[i].R], g = FLinear[1][Device[i].G], b = FLinear[2][Device[i].B];
        for (int k = 0; k < 3; ++k)
            Rgb[i * 3 + std::size_t(k)] =
                EncodeSrgb(FMatrix[k * 3] * r + FMatrix[k * 3 + 1] * g + FMatrix[k * 3 + 2] * b);
    }
}

void TDisplayTransform::ConvertToFloat(const TRgb8* Device, float* Rgb, std::size_t Count) const
{
    if (FMatrixShaper) {
        ConvertMatrixShaper(Device, Rgb, Count);
        return;
    }
    static_assert(sizeof(TRgb8) == 3, "TRgb8 is packed RGB, as TYPE_RGB_8");
    // Colours seen before come from the memo; the others go through Little CMS together, a
    // batch at a time, and are remembered.
    constexpr std::size_t Batch = 81;
    TRgb8 missed[Batch];
    std::size_t missedAt[Batch];
    float converted[Batch * 3];
    std::size_t n = 0;
    const auto flush = [&] {
        if (n == 0)
            return;
        cmsDoTransform(FTransform, missed, converted, cmsUInt32Number(n));
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t key = Key(missed[i]);
            TMemo& m = FMemo[Slot(key)];
            m.Key = key;
            std::copy_n(converted + i * 3, 3, m.Rgb);
            std::copy_n(converted + i * 3, 3, Rgb + missedAt[i] * 3);
        }
        n = 0;
    };
    for (std::size_t i = 0; i < Count; ++i) {
        const std::uint32_t key = Key(Device[i]);
        const TMemo& m = FMemo[Slot(key)];
        if (m.Key == key) {
            std::copy_n(m.Rgb, 3, Rgb + i * 3);
            continue;
        }
        missed[n] = Device[i];
        missedAt[n] = i;
        if (++n == Batch)
            flush();
    }
    flush();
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
