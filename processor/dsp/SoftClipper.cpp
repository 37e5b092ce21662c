#include "SoftClipper.h"

#include "DspCommon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <type_traits>
#include <utility>

namespace Norvane::Processor {

namespace {

constexpr int kTaps = 66;
constexpr int kHalf = 33;
constexpr float kTableScale = 819.2f;
constexpr float kTableCentre = 8192.0f;

constexpr std::array<double, kHalf> kFirstHalf = {
    -0.000404385841527682, -0.000726230961160342, 4.83662115820775e-05,  0.00185822333490595,
    0.00247612221839208,   0.000295580321019466,  -0.0021763898660213,   -0.00086460752295453,
    0.00299427574780429,   0.00298724661574068,   -0.00242004509072902,  -0.00513120670083245,
    0.000826966198767658,  0.00728081524803676,   0.00237858278217639,   -0.00844812024045896,
    -0.00701133049168691,  0.00780981077931836,   0.0126821654423405,    -0.00440606640828357,
    -0.0184736139604669,   -0.00255584166515306,  0.0230506029365308,    0.0137314876882914,
    -0.0245846448923371,   -0.0298017110595947,   0.0204749146196215,    0.0523946745359997,
    -0.00572614119920118,  -0.0882307071001242,   -0.0374637061816171,   0.185831745443371,
    0.404464895440028,
};

constexpr std::array<double, kTaps> kTapsArray = [] {
    std::array<double, kTaps> h{};
    for (int k = 0; k < kHalf; ++k)
    {
        h[k] = kFirstHalf[k];
        h[kTaps - 1 - k] = kFirstHalf[k];
    }
    return h;
}();

// Each output's sum adds its taps one by one in the order of the taps; only how many sums advance
// side by side in one register differs between the instruction sets, so both give the same bits.
// No fused multiply-add is enabled for the wide version: it would round differently.
using Lanes2 = double __attribute__((vector_size(2 * sizeof(double))));
using Lanes4 = double __attribute__((vector_size(4 * sizeof(double))));

// By reference, not by value: a wide vector passed by value changes the calling convention of
// the baseline build.
template <typename V>
[[gnu::always_inline]] inline void LoadLanes(V& v, const double* p)
{
    std::memcpy(&v, p, sizeof v);
}

template <typename T, typename V>
[[gnu::always_inline]] inline void StoreLanes(T* p, const V& v)
{
    std::memcpy(p, &v, sizeof v);
}

// Exactly the engine's block: every kernel computes 44 sums, in lane groups sized to fit it (a
// shorter call is padded with zeros to the block).
constexpr int kChunk = static_cast<int>(kModuleBlockLength);
constexpr int kInputHistory = SoftClipper::kInputHistory; // inputs the interpolation reads before the newest one
constexpr int kUpHistory = 2 * SoftClipper::kPairHistory; // up-sampled values the decimation reads before a sample's pair

// The arctangent of each value, by the table with linear interpolation: values from 10 up give the
// table's last entry, values below -10 its first, NaN stays NaN. Every step is the scalar formula's
// own single-precision operation, done for four lanes at once and selected afterwards, so the lanes
// give the scalar bits; only the table reads remain lane by lane.
using Floats4 = float __attribute__((vector_size(4 * sizeof(float))));
using Floats2 = float __attribute__((vector_size(2 * sizeof(float))));
using Ints4 = int __attribute__((vector_size(4 * sizeof(int))));

struct AtanLookup
{
    const float* mTable;
    Floats4 mScale;
    Floats4 mHigh;
    Floats4 mLow;
};

AtanLookup MakeAtanLookup(const SoftClipper& c)
{
    return {AtanTable(), Floats4{} + c.mTableScale, Floats4{} + c.mAtanHigh, Floats4{} + c.mAtanLow};
}

// The table interval of each value's position (saturated to the table's last interval; NaN takes
// the first) and the position's fraction within it.
template <typename F, typename I>
[[gnu::always_inline]] inline void AtanInterval(const F& v, const F& scale, I& index, F& fraction)
{
    const F centre = F{} + kTableCentre;
    const F zero = F{};
    const F last = F{} + static_cast<float>(kAtanTableSize - 2);
    const F one = F{} + 1.0f;
    const F position = v * scale + centre;
    F clamped = position >= zero ? position : zero;
    clamped = clamped >= last ? last : clamped;
    index = __builtin_convertvector(clamped, I);
    // floor() by truncation: the position of a value in use is far inside the int range.
    const F truncated = __builtin_convertvector(__builtin_convertvector(position, I), F);
    const F floor = truncated > position ? truncated - one : truncated;
    fraction = position - floor;
}

// Between the interval's entries a and b, or the table's end where a value lies beyond it.
template <typename F>
[[gnu::always_inline]] inline void AtanBetween(const F& v, const F& a, const F& b, const F& fraction, const F& high,
                                               const F& low, F& result)
{
    const F upper = F{} + 10.0f;
    const F lower = F{} - 10.0f;
    const F inside = a + (b - a) * fraction;
    result = v >= upper ? high : (v < lower ? low : inside);
}

// Stores the arctangents of four values at out (by reference and pointer: a wide vector returned by
// value changes the calling convention of the baseline build).
[[gnu::always_inline]] inline void SaturateFour(const AtanLookup& atan, const Lanes4& doubled, double* out)
{
    const Floats4 v = __builtin_convertvector(2.0 * doubled, Floats4);
    Ints4 index;
    Floats4 fraction;
    AtanInterval(v, atan.mScale, index, fraction);
    // Both entries of a lane's interval come in one 8-byte read; two pairs of lanes are then
    // sorted into the lower and the upper entries.
    alignas(16) int at[4];
    std::memcpy(at, &index, sizeof at);
    const float* table = atan.mTable;
    __m128 pairs01 = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(table + at[0]));
    pairs01 = _mm_loadh_pi(pairs01, reinterpret_cast<const __m64*>(table + at[1]));
    __m128 pairs23 = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(table + at[2]));
    pairs23 = _mm_loadh_pi(pairs23, reinterpret_cast<const __m64*>(table + at[3]));
    const __m128 firsts = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 seconds = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(3, 1, 3, 1));
    Floats4 a;
    Floats4 b;
    std::memcpy(&a, &firsts, sizeof a);
    std::memcpy(&b, &seconds, sizeof b);
    Floats4 result;
    AtanBetween(v, a, b, fraction, atan.mHigh, atan.mLow, result);
    StoreLanes(out, __builtin_convertvector(result, Lanes4));
}

// The arctangent of a chunk of values, four at a time.
void Saturate(const AtanLookup& atan, const double* in, double* out)
{
    static_assert(kChunk % 4 == 0);
    for (int n = 0; n < kChunk; n += 4)
    {
        Lanes4 doubled;
        LoadLanes(doubled, in + n);
        SaturateFour(atan, doubled, out + n);
    }
}

// Accumulators are a parameter pack of registers: with every index known when compiling, the sums
// stay in registers (an indexed array of sums would live on the stack and every addition wait on
// a store).
template <int... I>
using Registers = std::integer_sequence<int, I...>;

template <int Count>
using RegistersOf = std::make_integer_sequence<int, Count>;

// odd[n] and even[n], for the Count * lanes samples from g: the two interpolation phases of sample
// n, each adding its 32 taps over the inputs before n, newest first.
template <typename V, int... I>
[[gnu::always_inline]] inline void InterpolateGroup(const double* x, const double* h, double* odd, double* even, int g,
                                                    Registers<I...>)
{
    constexpr int lanes = sizeof(V) / sizeof(double);
    V o[sizeof...(I)] = {};
    V e[sizeof...(I)] = {};
    for (int m = 0; m < 32; ++m)
    {
        const double ho = h[2 * m + 1];
        const double he = h[2 * m + 2];
        const double* previous = x + kInputHistory - 1 - m + g;
        V p[sizeof...(I)];
        (LoadLanes(p[I], previous + I * lanes), ...);
        ((o[I] += ho * p[I]), ...);
        ((e[I] += he * p[I]), ...);
    }
    (StoreLanes(odd + g + I * lanes, o[I]), ...);
    (StoreLanes(even + g + I * lanes, e[I]), ...);
}

template <typename V, int Accumulators>
[[gnu::always_inline]] inline void InterpolateLanes(const double* x, const double* h, double* odd, double* even)
{
    constexpr int lanes = sizeof(V) / sizeof(double);
    constexpr int group = Accumulators * lanes;
    constexpr int whole = kChunk / group * group;
    static_assert((kChunk - whole) % lanes == 0);
    for (int g = 0; g < whole; g += group)
        InterpolateGroup<V>(x, h, odd, even, g, RegistersOf<Accumulators>{});
    if constexpr (kChunk > whole)
        InterpolateGroup<V>(x, h, odd, even, whole, RegistersOf<(kChunk - whole) / lanes>{});
}

// One interpolation phase (taps[2m], m = 0..31, over the inputs before each sample, newest first)
// of the whole block in four-lane registers, whose sums leave through the arctangent into out.
// Both phases at once would need two registers per group of samples and so three groups per block:
// one phase at a time covers the block in eleven, loading each coefficient once per block.
template <int... I>
[[gnu::always_inline]] inline void InterpolatePhaseAndSaturate(const double* x, const double* taps, double* out,
                                                               const AtanLookup& atan, Registers<I...>)
{
    constexpr int lanes = 4;
    static_assert(sizeof...(I) * lanes == kChunk);
    Lanes4 sums[sizeof...(I)] = {};
    for (int m = 0; m < 32; ++m)
    {
        const double tap = taps[2 * m];
        const double* previous = x + kInputHistory - 1 - m;
        Lanes4 p[sizeof...(I)];
        (LoadLanes(p[I], previous + I * lanes), ...);
        ((sums[I] += tap * p[I]), ...);
    }
    (SaturateFour(atan, sums[I], out + I * lanes), ...);
}

// sum[n]: the 66 decimation taps over the up-sampled stream, newest (pair n's second value) first,
// rounded to single precision as it leaves its register.
// upEven and upOdd hold the first and second values of the pairs, 32 pairs of history first.
template <typename V, int... I>
[[gnu::always_inline]] inline void DecimateGroup(const double* upEven, const double* upOdd, const double* h, float* sum,
                                                 int g, Registers<I...>)
{
    constexpr int lanes = sizeof(V) / sizeof(double);
    V s[sizeof...(I)] = {};
    // Taps in pairs, each pair an even tap on the second values, then an odd one on the first: the
    // same order of additions without choosing the stream anew for every tap.
    static_assert(kTaps % 2 == 0);
    for (int k = 0; k < kTaps; k += 2)
    {
        const double hEven = h[k];
        const double hOdd = h[k + 1];
        const double* second = upOdd + kUpHistory / 2 - k / 2 + g;
        const double* first = upEven + kUpHistory / 2 - k / 2 + g;
        V v[sizeof...(I)];
        (LoadLanes(v[I], second + I * lanes), ...);
        ((s[I] += hEven * v[I]), ...);
        (LoadLanes(v[I], first + I * lanes), ...);
        ((s[I] += hOdd * v[I]), ...);
    }
    using Narrow = std::conditional_t<lanes == 4, Floats4, Floats2>;
    (StoreLanes(sum + g + I * lanes, __builtin_convertvector(s[I], Narrow)), ...);
}

// Groups of Accumulators registers: eight on the baseline; eleven wide ones (of sixteen) cover the
// block in one group, so each pair of taps is broadcast once per block.
template <typename V, int Accumulators>
[[gnu::always_inline]] inline void DecimateLanes(const double* upEven, const double* upOdd, const double* h, float* sum)
{
    constexpr int lanes = sizeof(V) / sizeof(double);
    constexpr int group = Accumulators * lanes;
    constexpr int whole = kChunk / group * group;
    static_assert((kChunk - whole) % lanes == 0);
    for (int g = 0; g < whole; g += group)
        DecimateGroup<V>(upEven, upOdd, h, sum, g, RegistersOf<Accumulators>{});
    if constexpr (kChunk > whole)
        DecimateGroup<V>(upEven, upOdd, h, sum, whole, RegistersOf<(kChunk - whole) / lanes>{});
}

// The two interpolation phases of every sample, then their arctangents, into saturatedOdd and
// saturatedEven.
void InterpolateAndSaturateBaseline(const double* x, const double* h, const AtanLookup& atan, double* saturatedOdd,
                                    double* saturatedEven)
{
    double odd[kChunk];
    double even[kChunk];
    InterpolateLanes<Lanes2, 4>(x, h, odd, even);
    Saturate(atan, odd, saturatedOdd);
    Saturate(atan, even, saturatedEven);
}

void DecimateBaseline(const double* upEven, const double* upOdd, const double* h, float* sum)
{
    DecimateLanes<Lanes2, 8>(upEven, upOdd, h, sum);
}

[[gnu::target("avx2")]] void InterpolateAndSaturateAvx2(const double* x, const double* h, const AtanLookup& atan,
                                                        double* saturatedOdd, double* saturatedEven)
{
    // The odd phase's taps are h[1], h[3], ..., the even phase's h[2], h[4], ...
    InterpolatePhaseAndSaturate(x, h + 1, saturatedOdd, atan, RegistersOf<kChunk / 4>{});
    InterpolatePhaseAndSaturate(x, h + 2, saturatedEven, atan, RegistersOf<kChunk / 4>{});
}

[[gnu::target("avx2")]] void DecimateAvx2(const double* upEven, const double* upOdd, const double* h, float* sum)
{
    DecimateLanes<Lanes4, 11>(upEven, upOdd, h, sum);
}

// Eight-lane registers cover the block as 44 = 5 x 8 + 4: five of them and one four-lane register,
// so that no lane works on padding.
using Lanes8 = double __attribute__((vector_size(8 * sizeof(double))));
using Floats8 = float __attribute__((vector_size(8 * sizeof(float))));
using Ints8 = int __attribute__((vector_size(8 * sizeof(int))));
constexpr int kEights = kChunk / 8;
static_assert(kEights * 8 + 4 == kChunk);

// SaturateFour for eight lanes, whose table reads are one gather of each lane's two entries.
[[gnu::target("avx512f,avx512vl")]] [[gnu::always_inline]] inline void SaturateEight(const AtanLookup& atan,
                                                                                     const Lanes8& doubled, double* out)
{
    const Floats8 v = __builtin_convertvector(2.0 * doubled, Floats8);
    Ints8 index;
    Floats8 fraction;
    AtanInterval(v, Floats8{} + atan.mScale[0], index, fraction);
    __m256i at;
    std::memcpy(&at, &index, sizeof at);
    // Both entries of each lane's interval in one 8-byte read, the lower in the low half.
    // The unmasked intrinsics start from an undefined register, which warns with this compiler.
    constexpr __mmask8 kAll = 0xFF;
    const __m512i pairs = _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), kAll, at, atan.mTable, sizeof(float));
    const __m256i firsts = _mm512_maskz_cvtepi64_epi32(kAll, pairs);
    const __m256i seconds = _mm512_maskz_cvtepi64_epi32(kAll, _mm512_maskz_srli_epi64(kAll, pairs, 32));
    Floats8 a;
    Floats8 b;
    std::memcpy(&a, &firsts, sizeof a);
    std::memcpy(&b, &seconds, sizeof b);
    Floats8 result;
    AtanBetween(v, a, b, fraction, Floats8{} + atan.mHigh[0], Floats8{} + atan.mLow[0], result);
    __m256 narrow;
    std::memcpy(&narrow, &result, sizeof narrow);
    _mm512_storeu_pd(out, _mm512_maskz_cvtps_pd(kAll, narrow));
}

// Left to itself, the compiler folds each input read into both phases' multiplications and so reads
// every input twice.
template <typename V>
[[gnu::always_inline]] inline void KeepInRegister(V& v)
{
    asm("" : "+v"(v));
}

// Both interpolation phases of the whole block at once: each input read serves the taps of both,
// and the twelve sums with their six inputs leave most of the 32 registers free.
// (Marked for the wider instruction set itself: it takes SaturateEight's intrinsics in.)
template <int... I>
[[gnu::target("avx512f,avx512vl")]] [[gnu::always_inline]] inline void
InterpolateBothPhasesAndSaturate(const double* x, const double* h, const AtanLookup& atan, double* saturatedOdd,
                                 double* saturatedEven, Registers<I...>)
{
    static_assert(sizeof...(I) == kEights);
    Lanes8 odd[kEights] = {};
    Lanes8 even[kEights] = {};
    Lanes4 oddTail = {};
    Lanes4 evenTail = {};
    for (int m = 0; m < 32; ++m)
    {
        const double ho = h[2 * m + 1];
        const double he = h[2 * m + 2];
        const double* previous = x + kInputHistory - 1 - m;
        Lanes8 p[kEights];
        Lanes4 pTail;
        (LoadLanes(p[I], previous + I * 8), ...);
        LoadLanes(pTail, previous + kEights * 8);
        (KeepInRegister(p[I]), ...);
        KeepInRegister(pTail);
        ((odd[I] += ho * p[I]), ...);
        oddTail += ho * pTail;
        ((even[I] += he * p[I]), ...);
        evenTail += he * pTail;
    }
    (SaturateEight(atan, odd[I], saturatedOdd + I * 8), ...);
    SaturateFour(atan, oddTail, saturatedOdd + kEights * 8);
    (SaturateEight(atan, even[I], saturatedEven + I * 8), ...);
    SaturateFour(atan, evenTail, saturatedEven + kEights * 8);
}

// DecimateGroup's order of taps over the whole block, in eight-lane registers.
template <int... I>
[[gnu::always_inline]] inline void DecimateEights(const double* upEven, const double* upOdd, const double* h,
                                                  float* sum, Registers<I...>)
{
    static_assert(sizeof...(I) == kEights);
    Lanes8 s[kEights] = {};
    Lanes4 tail = {};
    for (int k = 0; k < kTaps; k += 2)
    {
        const double hEven = h[k];
        const double hOdd = h[k + 1];
        const double* second = upOdd + kUpHistory / 2 - k / 2;
        const double* first = upEven + kUpHistory / 2 - k / 2;
        Lanes8 v[kEights];
        Lanes4 t;
        (LoadLanes(v[I], second + I * 8), ...);
        LoadLanes(t, second + kEights * 8);
        ((s[I] += hEven * v[I]), ...);
        tail += hEven * t;
        (LoadLanes(v[I], first + I * 8), ...);
        LoadLanes(t, first + kEights * 8);
        ((s[I] += hOdd * v[I]), ...);
        tail += hOdd * t;
    }
    (StoreLanes(sum + I * 8, __builtin_convertvector(s[I], Floats8)), ...);
    StoreLanes(sum + kEights * 8, __builtin_convertvector(tail, Floats4));
}

[[gnu::target("avx512f,avx512vl")]] void InterpolateAndSaturateAvx512(const double* x, const double* h,
                                                                       const AtanLookup& atan, double* saturatedOdd,
                                                                       double* saturatedEven)
{
    InterpolateBothPhasesAndSaturate(x, h, atan, saturatedOdd, saturatedEven, RegistersOf<kEights>{});
}

[[gnu::target("avx512f,avx512vl")]] void DecimateAvx512(const double* upEven, const double* upOdd, const double* h,
                                                         float* sum)
{
    DecimateEights(upEven, upOdd, h, sum, RegistersOf<kEights>{});
}

struct ClipperKernels
{
    void (*mInterpolateAndSaturate)(const double* x, const double* h, const AtanLookup& atan, double* saturatedOdd,
                                    double* saturatedEven);
    void (*mDecimate)(const double* upEven, const double* upOdd, const double* h, float* sum);
};

// Indexed by SoftClipperKernel.
constexpr ClipperKernels kClipperKernels[] = {
    {InterpolateAndSaturateBaseline, DecimateBaseline},
    {InterpolateAndSaturateAvx2, DecimateAvx2},
    {InterpolateAndSaturateAvx512, DecimateAvx512},
};

// Chosen once when the library loads, so the audio thread never meets a guarded first use.
const ClipperKernels& kClipperKernel = kClipperKernels[static_cast<int>(WidestKernel(DspKernel::Avx512))];

// Whether every value is a zero of either sign, by the bits below the sign: one pass without
// branches that the compiler widens (NaN has mantissa bits, so it is not zero).
template <typename T, typename Bits>
bool AllZero(const T* values, std::int64_t count)
{
    static_assert(sizeof(T) == sizeof(Bits));
    constexpr Bits magnitude = ~Bits{0} >> 1;
    Bits any = 0;
    for (std::int64_t n = 0; n < count; ++n)
    {
        Bits bits;
        std::memcpy(&bits, values + n, sizeof bits);
        any |= bits & magnitude;
    }
    return any == 0;
}

bool IsSilent(const float* samples, std::int64_t count)
{
    return AllZero<float, std::uint32_t>(samples, count);
}

bool IsZero(const double* values, std::int64_t count)
{
    return AllZero<double, std::uint64_t>(values, count);
}

// Each voice keeps its three streams as doubles in the order the filters read them, history first
// and room for a chunk behind it: a chunk is written straight after its history and the kernels
// read it in place, so only the history for the next chunk moves afterwards.
void ProcessChunk(const ClipperKernels& kernels, SoftClipper& c, float* samples, std::int64_t count, int voice)
{
    if (!c.mHistory)
        return;
    // Silence into a history of zeros: every sum of the two filters starts at +0 and adds only
    // zero products, which leaves it +0 whatever their signs (a sum is -0 only when all its terms
    // and its start are), the arctangent of +0 is +0, and the history stays all zeros. The full
    // computation would give exactly these +0 samples.
    bool& settled = c.mSettled[voice];
    if (settled && IsSilent(samples, count))
    {
        std::fill(samples, samples + count, 0.0f);
        return;
    }
    double* x = c.mHistory.get() + static_cast<std::size_t>(voice) * SoftClipper::kVoiceHistory;
    double* upEven = x + SoftClipper::kInputSpan;
    double* upOdd = upEven + SoftClipper::kPairSpan;
    const double* h = kTapsArray.data();

    std::copy(samples, samples + count, x + kInputHistory);
    std::fill(x + kInputHistory + count, x + kInputHistory + kChunk, 0.0);
    // The pairs' first values are the saturated odd phase, their second the saturated even one.
    kernels.mInterpolateAndSaturate(x, h, MakeAtanLookup(c), upEven + kUpHistory / 2, upOdd + kUpHistory / 2);

    if (count == kChunk)
        kernels.mDecimate(upEven, upOdd, h, samples);
    else
    {
        float out[kChunk];
        kernels.mDecimate(upEven, upOdd, h, out);
        std::copy(out, out + count, samples);
    }

    std::copy(x + count, x + count + kInputHistory, x);
    std::copy(upEven + count, upEven + count + kUpHistory / 2, upEven);
    std::copy(upOdd + count, upOdd + count + kUpHistory / 2, upOdd);
    // A zero of either sign in the history acts as +0 in every later sum, so a history of zeros
    // counts as settled even where a negative zero came in.
    settled = IsZero(x, kInputHistory) && IsZero(upEven, kUpHistory / 2) && IsZero(upOdd, kUpHistory / 2);
}

void ProcessWithKernels(const ClipperKernels& kernels, SoftClipper& c, float* samples, std::int64_t count, int voice)
{
    // The two filters are run sample-major: each output's sum still adds its taps one by one in
    // the order of the taps, but the sums of a whole chunk advance side by side, so that they fill
    // the vector lanes instead of waiting on one long chain of additions per sample.
    for (std::int64_t done = 0; done < count;)
    {
        const std::int64_t length = std::min<std::int64_t>(count - done, kChunk);
        ProcessChunk(kernels, c, samples + done, length, voice);
        done += length;
    }
}

} // namespace

const float* AtanTable()
{
    static const std::array<float, kAtanTableSize> table = [] {
        std::array<float, kAtanTableSize> t{};
        for (int i = 0; i < kAtanTableSize; ++i)
            t[i] = static_cast<float>(std::atan(i * 0.001220703125 - 10.0));
        return t;
    }();
    return table.data();
}

const double* SoftClipper::Coefficients()
{
    return kTapsArray.data();
}

void SoftClipper::Setup(SoftClipper& c, int /*sampleRate*/)
{
    c.mFirLength = kTaps;
    c.mFactor = 2;
    c.mTapsPerPhase = kHalf;
    c.mHistory = std::make_unique<double[]>(static_cast<std::size_t>(kMaxVoices) * SoftClipper::kVoiceHistory);
    std::fill(std::begin(c.mSettled), std::end(c.mSettled), true);
    const float* table = AtanTable();
    c.mAtanHigh = table[kAtanTableSize - 1];
    c.mAtanLow = table[0];
    c.mTableScale = kTableScale;
}

void SoftClipper::Process(SoftClipper& c, float* samples, std::int64_t count, int voice)
{
    ProcessWithKernels(kClipperKernel, c, samples, count, voice);
}

void SoftClipper::ProcessWith(SoftClipperKernel kernel, SoftClipper& c, float* samples, std::int64_t count, int voice)
{
    ProcessWithKernels(kClipperKernels[static_cast<int>(kernel)], c, samples, count, voice);
}

bool SoftClipper::Supports(SoftClipperKernel kernel)
{
    return ProcessorRuns(kernel);
}

void SoftClipper::ClearVoice(SoftClipper& c, int voice)
{
    if (c.mHistory)
    {
        std::fill_n(c.mHistory.get() + static_cast<std::size_t>(voice) * kVoiceHistory, kVoiceHistory, 0.0);
        c.mSettled[voice] = true;
    }
}

void SoftClipper::Free(SoftClipper& c)
{
    c.mHistory.reset();
}

} // namespace Norvane::Processor
