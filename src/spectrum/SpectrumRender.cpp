#include "spectrum/SpectrumRender.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#if defined(__x86_64__) && defined(__SSE2__)
#include <immintrin.h>
#endif

TColorHSV BarPositionToHSV(TColorBase Base, const TColorHSV& Color, double p) noexcept
{
    TColorHSV c = Color;
    switch (Base) {
    case ctbH:
        c.H = p;
        break;
    case ctbS:
        c.S = 1 - p;
        break;
    default:
        c.V = 1 - p;
        break;
    }
    return c;
}

TColorHSV BarPictureHSV(TColorBase Base, const TColorHSV& Color, double p) noexcept
{
    if (Base == ctbH)
        return {p, 1, 1};
    return BarPositionToHSV(Base, Color, p);
}

double BarColorToPosition(TColorBase Base, const TColorHSV& Color) noexcept
{
    switch (Base) {
    case ctbH:
        return Color.H;
    case ctbS:
        return 1 - Color.S;
    default:
        return 1 - Color.V;
    }
}

TColorHSV FieldPositionToHSV(TColorBase Base, const TColorHSV& Color, double px, double py) noexcept
{
    TColorHSV c = Color;
    switch (Base) {
    case ctbH:
        c.S = px;
        c.V = 1 - py;
        break;
    case ctbS:
        c.H = px;
        c.V = 1 - py;
        break;
    default:
        c.H = px;
        c.S = 1 - py;
        break;
    }
    return c;
}

void FieldColorToPosition(TColorBase Base, const TColorHSV& Color, double& px, double& py) noexcept
{
    switch (Base) {
    case ctbH:
        px = Color.S;
        py = 1 - Color.V;
        break;
    case ctbS:
        px = Color.H;
        py = 1 - Color.V;
        break;
    default:
        px = Color.H;
        py = 1 - Color.S;
        break;
    }
}

double FieldStep(int Size) noexcept { return Size > 1 ? 1.0 / (Size - 1) : 0.0; }

double BarStep(int Rows) noexcept { return Rows > 0 ? 1.0 / Rows : 0.0; }

void RenderSpectrumFieldPlain(std::uint32_t* Pixels, std::ptrdiff_t Stride, int W, int R, TColorBase Base,
                              const TColorHSV& Color) noexcept
{
    const double sx = FieldStep(W);
    const double sy = FieldStep(R);
    for (int y = 0; y < R; ++y) {
        std::uint32_t* Line = Pixels + y * Stride;
        for (int x = 0; x < W; ++x)
            Line[x] = ColorToPixel(HSVToColor(FieldPositionToHSV(Base, Color, x * sx, y * sy)));
    }
}

namespace {

// ---------------------------------------------------------------------------------------------
// The fast field renderer.
//
// It evaluates exactly the operations of HSVToColor (the same double operations on the same
// operands in the same order), but hoists out of the pixel loop everything that is constant for
// a row or a column:
//   * the hue's sextant i and fraction f are per image (base H) or per column (bases S and V,
//     where the hue is the column position); the columns are grouped into runs of one sextant,
//     so within a run the channel order is fixed;
//   * p = (1 - S) * V and the V channel itself are per row for bases S and V;
//   * (1 - S), (1 - S * f) and (1 - (1 - f) * S) are per column for bases H and S.
// A grey (S = 0) needs no special case: then every factor above is exactly 1 and every channel
// is exactly V, as HSVToColor gives it.
//
// Rounding: RoundHalfEven(x) is nearbyint(x); for |x| < 2^51 adding 1.5 * 2^52 rounds x to an
// integer (to nearest, ties to even, in the default rounding mode) and leaves that integer in
// the low bits of the sum, from which the low byte is taken exactly as RGBIntToColor does. The
// fast path is used only when every channel value is finite and far below 2^51 (see
// FastPathExact); otherwise the picture is computed plainly.
// ---------------------------------------------------------------------------------------------

constexpr double kRoundMagic = 6755399441055744.0; // 1.5 * 2^52

// The low byte of RoundHalfEven(x), for finite |x| < 2^51.
inline std::uint32_t MagicByte(double x) noexcept
{
    const double y = x + kRoundMagic;
    std::uint64_t Bits;
    std::memcpy(&Bits, &y, sizeof Bits);
    return static_cast<std::uint32_t>(Bits) & 0xFFu;
}

// The low byte of a channel value, exactly as RGBToRGBInt and RGBIntToColor take it.
inline std::uint32_t ChannelByte(double c) noexcept
{
    return static_cast<std::uint32_t>(RoundHalfEven(c * 255)) & 0xFFu;
}

// The sextant and fraction of a hue, as HSVToRGB computes them.
inline void HueSextant(double H, int& i, double& f) noexcept
{
    double x = H * 6;
    if (!(x >= 0) || x >= 6)
        x = 0;
    i = static_cast<int>(x);
    f = x - i;
}

// Bit positions of the channels in a 0xFFRRGGBB pixel.
constexpr int kR = 16, kG = 8, kB = 0;

// For each sextant: where V goes, where p goes, and where the varying channel (t for even
// sextants, q for odd ones) goes.
constexpr int kPosV[6] = {kR, kG, kG, kB, kB, kR};
constexpr int kPosP[6] = {kB, kB, kR, kR, kG, kG};
constexpr int kPosM[6] = {kG, kR, kB, kG, kR, kB};

// The fast path keeps every intermediate finite and below 2^51 when the held component (S for
// base S, V for base V) is finite and of moderate size; the plotted components lie in 0..1 and
// the held hue only chooses a sextant.
bool FastPathExact(TColorBase Base, const TColorHSV& Color) noexcept
{
    const double Held = Base == ctbS ? Color.S : Base == ctbV ? Color.V : 0.0;
    return std::isfinite(Held) && std::fabs(Held) <= 1e6;
}

// Row kernels. Out[x] = Const | (byte << Shift) for x in [0, N), where byte is the low byte of
//   RowScaled:  round((M[x] * V) * 255)
//   RowBlend:   round(((1 - S * G[x]) * V) * 255)
// and RowTwo writes two such channels from A and M. Each has a portable version and, on x86-64,
// SSE2 and AVX2 versions that perform the same IEEE operations lane by lane.
struct TRowKernels {
    void (*Scaled)(const double* M, int N, double V, std::uint32_t Const, int Shift, std::uint32_t* Out) noexcept;
    void (*Two)(const double* A, const double* M, int N, double V, std::uint32_t Const, int ShiftA, int ShiftM,
                std::uint32_t* Out) noexcept;
    void (*Blend)(const double* G, int N, double S, double V, std::uint32_t Const, int Shift,
                  std::uint32_t* Out) noexcept;
};

void ScaledPortable(const double* M, int N, double V, std::uint32_t Const, int Shift, std::uint32_t* Out) noexcept
{
    for (int x = 0; x < N; ++x)
        Out[x] = Const | (MagicByte((M[x] * V) * 255) << Shift);
}

void TwoPortable(const double* A, const double* M, int N, double V, std::uint32_t Const, int ShiftA, int ShiftM,
                 std::uint32_t* Out) noexcept
{
    for (int x = 0; x < N; ++x)
        Out[x] = Const | (MagicByte((A[x] * V) * 255) << ShiftA) | (MagicByte((M[x] * V) * 255) << ShiftM);
}

void BlendPortable(const double* G, int N, double S, double V, std::uint32_t Const, int Shift,
                   std::uint32_t* Out) noexcept
{
    for (int x = 0; x < N; ++x)
        Out[x] = Const | (MagicByte(((1 - S * G[x]) * V) * 255) << Shift);
}

#if defined(__x86_64__) && defined(__SSE2__) && !defined(TINTORA_NO_SIMD)
#define TINTORA_SPECTRUM_SIMD 1

// Four rounded values (two vectors of two doubles) to their low bytes in four 32-bit lanes.
inline __m128i LowBytes4(__m128d a0, __m128d a1) noexcept
{
    const __m128d Magic = _mm_set1_pd(kRoundMagic);
    a0 = _mm_add_pd(a0, Magic);
    a1 = _mm_add_pd(a1, Magic);
    const __m128 Lo = _mm_shuffle_ps(_mm_castpd_ps(a0), _mm_castpd_ps(a1), _MM_SHUFFLE(2, 0, 2, 0));
    return _mm_and_si128(_mm_castps_si128(Lo), _mm_set1_epi32(0xFF));
}

void ScaledSSE2(const double* M, int N, double V, std::uint32_t Const, int Shift, std::uint32_t* Out) noexcept
{
    const __m128d vV = _mm_set1_pd(V), v255 = _mm_set1_pd(255.0);
    const __m128i vConst = _mm_set1_epi32(static_cast<int>(Const)), vShift = _mm_cvtsi32_si128(Shift);
    int x = 0;
    for (; x + 4 <= N; x += 4) {
        const __m128d a0 = _mm_mul_pd(_mm_mul_pd(_mm_loadu_pd(M + x), vV), v255);
        const __m128d a1 = _mm_mul_pd(_mm_mul_pd(_mm_loadu_pd(M + x + 2), vV), v255);
        const __m128i b = _mm_sll_epi32(LowBytes4(a0, a1), vShift);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + x), _mm_or_si128(vConst, b));
    }
    ScaledPortable(M + x, N - x, V, Const, Shift, Out + x);
}

void TwoSSE2(const double* A, const double* M, int N, double V, std::uint32_t Const, int ShiftA, int ShiftM,
             std::uint32_t* Out) noexcept
{
    const __m128d vV = _mm_set1_pd(V), v255 = _mm_set1_pd(255.0);
    const __m128i vConst = _mm_set1_epi32(static_cast<int>(Const));
    const __m128i vShiftA = _mm_cvtsi32_si128(ShiftA), vShiftM = _mm_cvtsi32_si128(ShiftM);
    int x = 0;
    for (; x + 4 <= N; x += 4) {
        const __m128d a0 = _mm_mul_pd(_mm_mul_pd(_mm_loadu_pd(A + x), vV), v255);
        const __m128d a1 = _mm_mul_pd(_mm_mul_pd(_mm_loadu_pd(A + x + 2), vV), v255);
        const __m128d m0 = _mm_mul_pd(_mm_mul_pd(_mm_loadu_pd(M + x), vV), v255);
        const __m128d m1 = _mm_mul_pd(_mm_mul_pd(_mm_loadu_pd(M + x + 2), vV), v255);
        const __m128i ba = _mm_sll_epi32(LowBytes4(a0, a1), vShiftA);
        const __m128i bm = _mm_sll_epi32(LowBytes4(m0, m1), vShiftM);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + x), _mm_or_si128(vConst, _mm_or_si128(ba, bm)));
    }
    TwoPortable(A + x, M + x, N - x, V, Const, ShiftA, ShiftM, Out + x);
}

void BlendSSE2(const double* G, int N, double S, double V, std::uint32_t Const, int Shift, std::uint32_t* Out) noexcept
{
    const __m128d vS = _mm_set1_pd(S), vV = _mm_set1_pd(V), v255 = _mm_set1_pd(255.0), One = _mm_set1_pd(1.0);
    const __m128i vConst = _mm_set1_epi32(static_cast<int>(Const)), vShift = _mm_cvtsi32_si128(Shift);
    int x = 0;
    for (; x + 4 <= N; x += 4) {
        const __m128d g0 = _mm_sub_pd(One, _mm_mul_pd(vS, _mm_loadu_pd(G + x)));
        const __m128d g1 = _mm_sub_pd(One, _mm_mul_pd(vS, _mm_loadu_pd(G + x + 2)));
        const __m128d a0 = _mm_mul_pd(_mm_mul_pd(g0, vV), v255);
        const __m128d a1 = _mm_mul_pd(_mm_mul_pd(g1, vV), v255);
        const __m128i b = _mm_sll_epi32(LowBytes4(a0, a1), vShift);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + x), _mm_or_si128(vConst, b));
    }
    BlendPortable(G + x, N - x, S, V, Const, Shift, Out + x);
}

// Eight rounded values (two vectors of four doubles) to their low bytes in eight 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i LowBytes8(__m256d a0, __m256d a1) noexcept
{
    const __m256d Magic = _mm256_set1_pd(kRoundMagic);
    a0 = _mm256_add_pd(a0, Magic);
    a1 = _mm256_add_pd(a1, Magic);
    // Per 128-bit half: a0 low dwords, then a1 low dwords; then the 64-bit blocks in order.
    const __m256 Lo = _mm256_shuffle_ps(_mm256_castpd_ps(a0), _mm256_castpd_ps(a1), _MM_SHUFFLE(2, 0, 2, 0));
    const __m256i Ordered = _mm256_permute4x64_epi64(_mm256_castps_si256(Lo), _MM_SHUFFLE(3, 1, 2, 0));
    return _mm256_and_si256(Ordered, _mm256_set1_epi32(0xFF));
}

__attribute__((target("avx2"))) void ScaledAVX2(const double* M, int N, double V, std::uint32_t Const, int Shift,
                                                std::uint32_t* Out) noexcept
{
    const __m256d vV = _mm256_set1_pd(V), v255 = _mm256_set1_pd(255.0);
    const __m256i vConst = _mm256_set1_epi32(static_cast<int>(Const));
    const __m128i vShift = _mm_cvtsi32_si128(Shift);
    int x = 0;
    for (; x + 8 <= N; x += 8) {
        const __m256d a0 = _mm256_mul_pd(_mm256_mul_pd(_mm256_loadu_pd(M + x), vV), v255);
        const __m256d a1 = _mm256_mul_pd(_mm256_mul_pd(_mm256_loadu_pd(M + x + 4), vV), v255);
        const __m256i b = _mm256_sll_epi32(LowBytes8(a0, a1), vShift);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + x), _mm256_or_si256(vConst, b));
    }
    _mm256_zeroupper(); // the legacy-encoded SSE code that follows must not pay for dirty upper halves
    ScaledSSE2(M + x, N - x, V, Const, Shift, Out + x);
}

__attribute__((target("avx2"))) void TwoAVX2(const double* A, const double* M, int N, double V, std::uint32_t Const,
                                             int ShiftA, int ShiftM, std::uint32_t* Out) noexcept
{
    const __m256d vV = _mm256_set1_pd(V), v255 = _mm256_set1_pd(255.0);
    const __m256i vConst = _mm256_set1_epi32(static_cast<int>(Const));
    const __m128i vShiftA = _mm_cvtsi32_si128(ShiftA), vShiftM = _mm_cvtsi32_si128(ShiftM);
    int x = 0;
    for (; x + 8 <= N; x += 8) {
        const __m256d a0 = _mm256_mul_pd(_mm256_mul_pd(_mm256_loadu_pd(A + x), vV), v255);
        const __m256d a1 = _mm256_mul_pd(_mm256_mul_pd(_mm256_loadu_pd(A + x + 4), vV), v255);
        const __m256d m0 = _mm256_mul_pd(_mm256_mul_pd(_mm256_loadu_pd(M + x), vV), v255);
        const __m256d m1 = _mm256_mul_pd(_mm256_mul_pd(_mm256_loadu_pd(M + x + 4), vV), v255);
        const __m256i ba = _mm256_sll_epi32(LowBytes8(a0, a1), vShiftA);
        const __m256i bm = _mm256_sll_epi32(LowBytes8(m0, m1), vShiftM);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + x), _mm256_or_si256(vConst, _mm256_or_si256(ba, bm)));
    }
    _mm256_zeroupper(); // the legacy-encoded SSE code that follows must not pay for dirty upper halves
    TwoSSE2(A + x, M + x, N - x, V, Const, ShiftA, ShiftM, Out + x);
}

__attribute__((target("avx2"))) void BlendAVX2(const double* G, int N, double S, double V, std::uint32_t Const,
                                               int Shift, std::uint32_t* Out) noexcept
{
    const __m256d vS = _mm256_set1_pd(S), vV = _mm256_set1_pd(V), v255 = _mm256_set1_pd(255.0);
    const __m256d One = _mm256_set1_pd(1.0);
    const __m256i vConst = _mm256_set1_epi32(static_cast<int>(Const));
    const __m128i vShift = _mm_cvtsi32_si128(Shift);
    int x = 0;
    for (; x + 8 <= N; x += 8) {
        const __m256d g0 = _mm256_sub_pd(One, _mm256_mul_pd(vS, _mm256_loadu_pd(G + x)));
        const __m256d g1 = _mm256_sub_pd(One, _mm256_mul_pd(vS, _mm256_loadu_pd(G + x + 4)));
        const __m256d a0 = _mm256_mul_pd(_mm256_mul_pd(g0, vV), v255);
        const __m256d a1 = _mm256_mul_pd(_mm256_mul_pd(g1, vV), v255);
        const __m256i b = _mm256_sll_epi32(LowBytes8(a0, a1), vShift);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + x), _mm256_or_si256(vConst, b));
    }
    _mm256_zeroupper(); // the legacy-encoded SSE code that follows must not pay for dirty upper halves
    BlendSSE2(G + x, N - x, S, V, Const, Shift, Out + x);
}
#endif

TRowKernels PickKernels(TSpectrumKernel Kernel) noexcept
{
#ifdef TINTORA_SPECTRUM_SIMD
    if (Kernel == TSpectrumKernel::Best)
        Kernel = __builtin_cpu_supports("avx2") ? TSpectrumKernel::AVX2 : TSpectrumKernel::SSE2;
    if (Kernel == TSpectrumKernel::AVX2 && __builtin_cpu_supports("avx2"))
        return {ScaledAVX2, TwoAVX2, BlendAVX2};
    if (Kernel != TSpectrumKernel::Portable)
        return {ScaledSSE2, TwoSSE2, BlendSSE2};
#else
    (void)Kernel;
#endif
    return {ScaledPortable, TwoPortable, BlendPortable};
}

// One run of neighbouring columns that share a sextant.
struct TRun {
    int Sextant, X0, X1;
};

void RenderFieldFast(std::uint32_t* Pixels, std::ptrdiff_t Stride, int W, int R, TColorBase Base,
                     const TColorHSV& Color, const TRowKernels& K)
{
    const double sx = FieldStep(W);
    const double sy = FieldStep(R);
    std::vector<double> ColA(W), ColM(W);
    std::vector<TRun> Runs;

    if (Base == ctbH) {
        // Hue held: one sextant for the whole picture; S = px varies by column, V = 1 - py by row.
        int i;
        double f;
        HueSextant(Color.H, i, f);
        const bool Odd = (i & 1) != 0;
        for (int x = 0; x < W; ++x) {
            const double S = x * sx;
            ColA[x] = 1 - S;                             // p = (1 - S) * V
            ColM[x] = Odd ? 1 - S * f : 1 - (1 - f) * S; // q or t, over V
        }
        for (int y = 0; y < R; ++y) {
            const double V = 1 - y * sy;
            const std::uint32_t Const = 0xFF000000u | (ChannelByte(V) << kPosV[i]);
            K.Two(ColA.data(), ColM.data(), W, V, Const, kPosP[i], kPosM[i], Pixels + y * Stride);
        }
        return;
    }

    // Bases S and V: the hue is the column position; group the columns by sextant.
    for (int x = 0; x < W; ++x) {
        int i;
        double f;
        HueSextant(x * sx, i, f);
        const bool Odd = (i & 1) != 0;
        if (Base == ctbS)
            ColM[x] = Odd ? 1 - Color.S * f : 1 - (1 - f) * Color.S; // q or t, over V
        else
            ColM[x] = Odd ? f : 1 - f; // q = (1 - S * f) V, t = (1 - (1 - f) S) V
        if (Runs.empty() || Runs.back().Sextant != i)
            Runs.push_back({i, x, x + 1});
        else
            Runs.back().X1 = x + 1;
    }
    for (int y = 0; y < R; ++y) {
        std::uint32_t* Line = Pixels + y * Stride;
        const double S = Base == ctbS ? Color.S : 1 - y * sy;
        const double V = Base == ctbS ? 1 - y * sy : Color.V;
        const std::uint32_t ByteV = ChannelByte(V);
        const std::uint32_t ByteP = ChannelByte((1 - S) * V);
        for (const TRun& Run : Runs) {
            const int s = Run.Sextant;
            const std::uint32_t Const = 0xFF000000u | (ByteV << kPosV[s]) | (ByteP << kPosP[s]);
            const int N = Run.X1 - Run.X0;
            if (Base == ctbS)
                K.Scaled(ColM.data() + Run.X0, N, V, Const, kPosM[s], Line + Run.X0);
            else
                K.Blend(ColM.data() + Run.X0, N, S, V, Const, kPosM[s], Line + Run.X0);
        }
    }
}

} // namespace

void RenderSpectrumField(std::uint32_t* Pixels, std::ptrdiff_t Stride, int W, int R, TColorBase Base,
                         const TColorHSV& Color, TSpectrumKernel Kernel) noexcept
{
    if (W <= 0 || R <= 0)
        return;
    if (!FastPathExact(Base, Color)) {
        RenderSpectrumFieldPlain(Pixels, Stride, W, R, Base, Color);
        return;
    }
    try {
        RenderFieldFast(Pixels, Stride, W, R, Base, Color, PickKernels(Kernel));
    } catch (const std::bad_alloc&) {
        RenderSpectrumFieldPlain(Pixels, Stride, W, R, Base, Color);
    }
}

void RenderSpectrumBar(std::uint32_t* Pixels, std::ptrdiff_t Stride, int W, int R, TColorBase Base,
                       const TColorHSV& Color) noexcept
{
    const double step = BarStep(R);
    for (int y = 0; y < R; ++y) {
        const std::uint32_t Pixel = ColorToPixel(HSVToColor(BarPictureHSV(Base, Color, y * step)));
        std::uint32_t* Line = Pixels + y * Stride;
        for (int x = 0; x < W; ++x)
            Line[x] = Pixel;
    }
}
