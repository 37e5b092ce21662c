#include "SoftClipper.h"

#include "DspCommon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <utility>

namespace Norvane::Processor {

namespace {

constexpr int kTaps = 66;
constexpr int kHalf = 33;
constexpr int kLanes = SoftClipper::kGroupLanes;
constexpr int kHistory = SoftClipper::kHistory;
constexpr int kRows = SoftClipper::kRows;
constexpr int kPlane = kRows * kLanes; // one of a group's three streams of rows
constexpr std::int64_t kBlock = kModuleBlockLength;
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

constexpr std::array<float, kTaps> kTapsArray = [] {
    std::array<float, kTaps> h{};
    for (int k = 0; k < kHalf; ++k)
    {
        h[k] = static_cast<float>(kFirstHalf[k]);
        h[kTaps - 1 - k] = static_cast<float>(kFirstHalf[k]);
    }
    return h;
}();

using Floats4 = float __attribute__((vector_size(4 * sizeof(float))));
using Floats8 = float __attribute__((vector_size(8 * sizeof(float))));
using Floats16 = float __attribute__((vector_size(16 * sizeof(float))));
using Ints4 = int __attribute__((vector_size(4 * sizeof(int))));
using Ints8 = int __attribute__((vector_size(8 * sizeof(int))));
using Ints16 = int __attribute__((vector_size(16 * sizeof(int))));

template <typename F>
struct LanesOf;
template <>
struct LanesOf<Floats4>
{
    using Ints = Ints4;
};
template <>
struct LanesOf<Floats8>
{
    using Ints = Ints8;
};
template <>
struct LanesOf<Floats16>
{
    using Ints = Ints16;
};

// By reference, not by value: a wide vector passed by value changes the calling convention of the
// baseline build.
template <typename V>
[[gnu::always_inline]] inline void Load(V& v, const float* p)
{
    std::memcpy(&v, p, sizeof v);
}

template <typename V>
[[gnu::always_inline]] inline void Store(float* p, const V& v)
{
    std::memcpy(p, &v, sizeof v);
}

// The instruction sets' own operations, each a plain inline function marked with its instruction set
// (an intrinsic cannot be inlined into a template that carries no instruction set of its own); the
// kernels flatten them in.

// Every lane the value (adding it to a vector of zeros would cost an addition: -0 + 0 is +0).
inline void Broadcast(Floats4& v, float x)
{
    const __m128 b = _mm_set1_ps(x);
    std::memcpy(&v, &b, sizeof v);
}

[[gnu::target("avx2")]] inline void Broadcast(Floats8& v, float x)
{
    const __m256 b = _mm256_set1_ps(x);
    std::memcpy(&v, &b, sizeof v);
}

[[gnu::target("avx512f")]] inline void Broadcast(Floats16& v, float x)
{
    const __m512 b = _mm512_set1_ps(x);
    std::memcpy(&v, &b, sizeof v);
}

// acc + c * x rounded once.
[[gnu::target("avx2,fma")]] inline void FusedMultiplyAdd(Floats8& acc, const Floats8& c, const Floats8& x)
{
    __m256 a;
    __m256 b;
    __m256 s;
    std::memcpy(&a, &c, sizeof a);
    std::memcpy(&b, &x, sizeof b);
    std::memcpy(&s, &acc, sizeof s);
    s = _mm256_fmadd_ps(a, b, s);
    std::memcpy(&acc, &s, sizeof s);
}

[[gnu::target("avx512f")]] inline void FusedMultiplyAdd(Floats16& acc, const Floats16& c, const Floats16& x)
{
    __m512 a;
    __m512 b;
    __m512 s;
    std::memcpy(&a, &c, sizeof a);
    std::memcpy(&b, &x, sizeof b);
    std::memcpy(&s, &acc, sizeof s);
    s = _mm512_fmadd_ps(a, b, s);
    std::memcpy(&acc, &s, sizeof s);
}

// acc + c * x, rounded once (fused) or after the product and after the sum.
template <bool Fused, typename V>
[[gnu::always_inline]] inline void MultiplyAdd(V& acc, const V& c, const V& x)
{
    if constexpr (Fused)
        FusedMultiplyAdd(acc, c, x);
    else
        acc += c * x;
}

// The table's entries at each lane's index and the next one. Both come in one 8-byte read per lane,
// then the pairs are sorted into the lower and the upper entries (faster here than gathering each
// entry, as the wider instruction sets could).
[[gnu::always_inline]] inline __m128 TwoPairs(const float* table, int first, int second)
{
    const __m128d low = _mm_load_sd(reinterpret_cast<const double*>(table + first));
    return _mm_castpd_ps(_mm_loadh_pd(low, reinterpret_cast<const double*>(table + second)));
}

inline void Lookup(const float* table, const Ints4& index, Floats4& a, Floats4& b)
{
    const __m128 p01 = TwoPairs(table, index[0], index[1]);
    const __m128 p23 = TwoPairs(table, index[2], index[3]);
    const __m128 lower = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 upper = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1));
    std::memcpy(&a, &lower, sizeof a);
    std::memcpy(&b, &upper, sizeof b);
}

[[gnu::target("avx2")]] inline void Lookup(const float* table, const Ints8& index, Floats8& a, Floats8& b)
{
    // Lanes 0, 1, 4, 5 and 2, 3, 6, 7, so that the in-lane shuffles give the lanes in order.
    const __m256 p0 = _mm256_insertf128_ps(_mm256_castps128_ps256(TwoPairs(table, index[0], index[1])),
                                           TwoPairs(table, index[4], index[5]), 1);
    const __m256 p1 = _mm256_insertf128_ps(_mm256_castps128_ps256(TwoPairs(table, index[2], index[3])),
                                           TwoPairs(table, index[6], index[7]), 1);
    const __m256 lower = _mm256_shuffle_ps(p0, p1, _MM_SHUFFLE(2, 0, 2, 0));
    const __m256 upper = _mm256_shuffle_ps(p0, p1, _MM_SHUFFLE(3, 1, 3, 1));
    std::memcpy(&a, &lower, sizeof a);
    std::memcpy(&b, &upper, sizeof b);
}

[[gnu::target("avx512f")]] inline void Lookup(const float* table, const Ints16& index, Floats16& a, Floats16& b)
{
    // Each lane's pair in one 8-byte gather element, the lower entry in the element's low half. The
    // unmasked forms start from an undefined register, which warns with this compiler.
    constexpr __mmask8 kAll = 0xFF;
    __m256i eight[2];
    std::memcpy(eight, &index, sizeof eight);
    for (int half = 0; half < 2; ++half)
    {
        const __m512i pairs =
            _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), kAll, eight[half], table, sizeof(float));
        const __m256i lower = _mm512_maskz_cvtepi64_epi32(kAll, pairs);
        const __m256i upper = _mm512_maskz_cvtepi64_epi32(kAll, _mm512_maskz_srli_epi64(kAll, pairs, 32));
        std::memcpy(reinterpret_cast<char*>(&a) + half * sizeof lower, &lower, sizeof lower);
        std::memcpy(reinterpret_cast<char*>(&b) + half * sizeof upper, &upper, sizeof upper);
    }
}

// The arctangent of each lane by the table with linear interpolation: values from 10 up give the
// table's last entry, values below -10 its first, NaN stays NaN. The plain model's single-precision
// operations, done for every lane at once.
template <typename F>
[[gnu::always_inline]] inline void Saturate(F& value, const float* table, float high, float low)
{
    using I = typename LanesOf<F>::Ints;
    const F v = value + value;
    const F position = v * kTableScale + kTableCentre;
    constexpr float kLastInterval = static_cast<float>(kAtanTableSize - 2);
    F last;
    Broadcast(last, kLastInterval);
    F clamped = position >= F{} ? position : F{};
    clamped = clamped >= kLastInterval ? last : clamped;
    const I index = __builtin_convertvector(clamped, I);
    // The position's fraction, by truncation: only positions from 0 up are used (below, values under
    // -10 take the table's first entry), and theirs are far inside the int range.
    const F fraction = position - __builtin_convertvector(__builtin_convertvector(position, I), F);
    F a;
    F b;
    Lookup(table, index, a, b);
    const F inside = a + (b - a) * fraction;
    F highs;
    F lows;
    Broadcast(highs, high);
    Broadcast(lows, low);
    value = v >= 10.0f ? highs : (v < -10.0f ? lows : inside);
}

struct Atan
{
    const float* mTable;
    float mHigh;
    float mLow;
};

// Rows of the group starting at `lane`: x the inputs, odd and even the two saturated phases.
struct Planes
{
    const float* mX;
    float* mOdd;
    float* mEven;
};

// The filter is symmetric (h[k] = h[65 - k]), and so is the pair of interpolation phases: of the
// inputs a, m + 1 samples back, and b, 32 - m samples back, the odd phase takes h[2m + 1] a +
// h[2m + 2] b and the even phase h[2m + 2] a + h[2m + 1] b. Each pair is therefore taken once as a
// sum and once as a difference: with s += (h[2m + 1] + h[2m + 2]) / 2 * (a + b) and
// d += (h[2m + 1] - h[2m + 2]) / 2 * (a - b), the odd phase is s + d and the even one s - d. Half
// the multiplications, and the additions run beside them. The pairs go from the filter's ends
// inward, m = 0 to 15.
struct InterpolationPair
{
    float mSum;        // half the two taps' sum, on a + b
    float mDifference; // half their difference, on a - b
    int mBackA;        // rows before the output's row
    int mBackB;
};

constexpr std::array<InterpolationPair, kHistory / 2> kInterpolationPairs = [] {
    std::array<InterpolationPair, kHistory / 2> pairs{};
    for (int m = 0; m < kHistory / 2; ++m)
    {
        const float a = kTapsArray[2 * m + 1]; // the odd phase's tap on a, the even one's on b
        const float b = kTapsArray[2 * m + 2]; // the even phase's tap on a, the odd one's on b
        pairs[m] = {(a + b) * 0.5f, (a - b) * 0.5f, 1 + m, kHistory - m};
    }
    return pairs;
}();

// The decimation's 66 taps in pairs k and 65 - k, from the ends inward: h[k] on the sum of the
// up-sampled values k and 65 - k back from the newest (the row's even phase).
struct DecimationPair
{
    float mTap;
    int mPlaneA; // 1: the odd phase, 2: the even one
    int mBackA;
    int mPlaneB;
    int mBackB;
};

constexpr std::array<DecimationPair, kHalf> kDecimationPairs = [] {
    std::array<DecimationPair, kHalf> pairs{};
    for (int k = 0; k < kHalf; ++k)
    {
        const int other = kTaps - 1 - k;
        pairs[k] = {kTapsArray[k], k % 2 == 0 ? 2 : 1, k / 2, other % 2 == 0 ? 2 : 1, other / 2};
    }
    return pairs;
}();

template <int... I>
using Registers = std::integer_sequence<int, I...>;

template <int I>
using Index = std::integral_constant<int, I>;

// Rows from.. of both interpolation phases, one row per register of the pack T (with every index
// known when compiling, the sums stay in registers and every read is at a fixed offset): the pairs
// of taps P over the inputs before each row, then the arctangent.
template <typename V, bool Fused, int... P, int... T>
[[gnu::always_inline]] inline void InterpolateTile(const Planes& p, const Atan& atan, int from, Registers<P...>,
                                                   Registers<T...>)
{
    V sum[sizeof...(T)] = {};
    V difference[sizeof...(T)] = {};
    const float* x = p.mX + from * kLanes;
    const auto pair = [&]<int M>(Index<M>) {
        constexpr int backA = kInterpolationPairs[M].mBackA;
        constexpr int backB = kInterpolationPairs[M].mBackB;
        V hs;
        V hd;
        Broadcast(hs, kInterpolationPairs[M].mSum);
        Broadcast(hd, kInterpolationPairs[M].mDifference);
        const auto row = [&]<int R>(Index<R>) {
            V a;
            V b;
            Load(a, x + (R - backA) * kLanes);
            Load(b, x + (R - backB) * kLanes);
            MultiplyAdd<Fused>(sum[R], hs, a + b);
            MultiplyAdd<Fused>(difference[R], hd, a - b);
        };
        (row(Index<T>{}), ...);
    };
    (pair(Index<P>{}), ...);
    const auto phases = [&]<int R>(Index<R>) {
        V odd = sum[R] + difference[R];
        V even = sum[R] - difference[R];
        Saturate(odd, atan.mTable, atan.mHigh, atan.mLow);
        Saturate(even, atan.mTable, atan.mHigh, atan.mLow);
        Store(p.mOdd + (from + R) * kLanes, odd);
        Store(p.mEven + (from + R) * kLanes, even);
    };
    (phases(Index<T>{}), ...);
}

// Rows from.. of the output: the 66 taps over the up-sampled stream, newest (the row's even phase)
// first, in the pairs P.
template <typename V, bool Fused, int... P, int... T>
[[gnu::always_inline]] inline void DecimateTile(const Planes& p, float* out, int from, Registers<P...>, Registers<T...>)
{
    V sum[sizeof...(T)] = {};
    const float* planes[3] = {nullptr, p.mOdd + from * kLanes, p.mEven + from * kLanes};
    const auto pair = [&]<int K>(Index<K>) {
        V h;
        Broadcast(h, kDecimationPairs[K].mTap);
        const float* a = planes[kDecimationPairs[K].mPlaneA] - kDecimationPairs[K].mBackA * kLanes;
        const float* b = planes[kDecimationPairs[K].mPlaneB] - kDecimationPairs[K].mBackB * kLanes;
        const auto row = [&]<int R>(Index<R>) {
            V u;
            V w;
            Load(u, a + R * kLanes);
            Load(w, b + R * kLanes);
            MultiplyAdd<Fused>(sum[R], h, u + w);
        };
        (row(Index<T>{}), ...);
    };
    (pair(Index<P>{}), ...);
    (Store(out + (from + T) * kLanes, sum[T]), ...);
}

// Rows first..first+count-1 in tiles of Tile rows, the rest in tiles half as tall.
template <typename V, bool Fused, int Tile>
[[gnu::always_inline]] inline void InterpolateRows(const Planes& p, const Atan& atan, int first, int count)
{
    for (; count >= Tile; first += Tile, count -= Tile)
        InterpolateTile<V, Fused>(p, atan, first, std::make_integer_sequence<int, kHistory / 2>{},
                                  std::make_integer_sequence<int, Tile>{});
    if constexpr (Tile > 1)
        if (count > 0)
            InterpolateRows<V, Fused, Tile / 2>(p, atan, first, count);
}

template <typename V, bool Fused, int Tile>
[[gnu::always_inline]] inline void DecimateRows(const Planes& p, float* out, int first, int count)
{
    for (; count >= Tile; first += Tile, count -= Tile)
        DecimateTile<V, Fused>(p, out, first, std::make_integer_sequence<int, kHalf>{},
                               std::make_integer_sequence<int, Tile>{});
    if constexpr (Tile > 1)
        if (count > 0)
            DecimateRows<V, Fused, Tile / 2>(p, out, first, count);
}

// One group's block for the lanes of `lanes`, in vectors of V: only vectors that hold a queued lane
// are computed. out receives the block's rows.
template <typename V, bool Fused, int InterpolationTile, int DecimationTile>
[[gnu::always_inline]] inline void GroupBlock(float* group, int cursor, int count, std::uint32_t lanes,
                                              const Atan& atan, float* out)
{
    constexpr int width = sizeof(V) / sizeof(float);
    constexpr std::uint32_t vectorLanes = (std::uint64_t{1} << width) - 1;
    for (int lane = 0; lane < kLanes; lane += width)
    {
        if (((lanes >> lane) & vectorLanes) == 0)
            continue;
        const Planes p{group + cursor * kLanes + lane, group + kPlane + cursor * kLanes + lane,
                       group + 2 * kPlane + cursor * kLanes + lane};
        InterpolateRows<V, Fused, InterpolationTile>(p, atan, 0, count);
        DecimateRows<V, Fused, DecimationTile>(p, out + lane, 0, count);
    }
}

[[gnu::flatten]] void GroupBlockBaseline(float* group, int cursor, int count, std::uint32_t lanes, const Atan& atan,
                                        float* out)
{
    GroupBlock<Floats4, false, 4, 11>(group, cursor, count, lanes, atan, out);
}

[[gnu::target("avx2,fma"), gnu::flatten]] void GroupBlockAvx2(float* group, int cursor, int count,
                                                              std::uint32_t lanes, const Atan& atan, float* out)
{
    GroupBlock<Floats8, true, 4, 11>(group, cursor, count, lanes, atan, out);
}

[[gnu::target("avx512f,avx512vl"), gnu::flatten]] void GroupBlockAvx512(float* group, int cursor, int count,
                                                                        std::uint32_t lanes, const Atan& atan,
                                                                        float* out)
{
    GroupBlock<Floats16, true, 4, 11>(group, cursor, count, lanes, atan, out);
}

using GroupKernel = void (*)(float* group, int cursor, int count, std::uint32_t lanes, const Atan& atan, float* out);

// Indexed by SoftClipperKernel.
constexpr GroupKernel kGroupKernels[] = {GroupBlockBaseline, GroupBlockAvx2, GroupBlockAvx512};

// Chosen once when the library loads, so the audio thread never meets a guarded first use.
const GroupKernel kGroupKernel = kGroupKernels[static_cast<int>(WidestKernel(DspKernel::Avx512))];

// The clipper's own kernel: the chosen one, or the baseline (its plain model's bits) when told.
GroupKernel KernelOf(const SoftClipper& c)
{
    return c.mPlainKernel ? kGroupKernels[static_cast<int>(DspKernel::Baseline)] : kGroupKernel;
}

// Whether every sample is a zero of either sign, by the bits below the sign (NaN has mantissa bits,
// so it is not zero).
// The bits of every sample or'ed together: zero when every sample is +0, zero below the sign when
// every one is a zero of either sign.
std::uint32_t SampleBits(const float* samples, std::int64_t count)
{
    // Four samples' bits at a time.
    using Bits4 = std::uint32_t __attribute__((vector_size(4 * sizeof(std::uint32_t))));
    Bits4 four{};
    std::int64_t n = 0;
    for (; n + 4 <= count; n += 4)
    {
        Bits4 bits;
        std::memcpy(&bits, samples + n, sizeof bits);
        four |= bits;
    }
    std::uint32_t any = four[0] | four[1] | four[2] | four[3];
    for (; n < count; ++n)
    {
        std::uint32_t bits;
        std::memcpy(&bits, samples + n, sizeof bits);
        any |= bits;
    }
    return any;
}

float* GroupRows(SoftClipper& c, int group)
{
    return c.mRows.get() + static_cast<std::int64_t>(group) * SoftClipper::kGroupFloats;
}

// Sets one lane's history rows (those before the group's cursor) of all three planes to zero.
void ZeroHistory(float* group, int cursor, int lane)
{
    for (int plane = 0; plane < 3; ++plane)
        for (int row = cursor - kHistory; row < cursor; ++row)
            group[plane * kPlane + row * kLanes + lane] = 0.0f;
}

// Moves one lane's history by `count` rows, so that it ends before the new cursor unchanged.
void CarryHistory(float* group, int cursor, int count, int lane)
{
    for (int plane = 0; plane < 3; ++plane)
        for (int row = cursor - 1; row >= cursor - kHistory; --row)
            group[plane * kPlane + (row + count) * kLanes + lane] = group[plane * kPlane + row * kLanes + lane];
}

// The lanes whose history (the kHistory rows before the cursor, of all three planes) is all zeros.
std::uint32_t ZeroLanes(const float* group, int cursor)
{
    using Bits = std::uint32_t __attribute__((vector_size(kLanes * sizeof(std::uint32_t))));
    Bits any{};
    for (int plane = 0; plane < 3; ++plane)
        for (int row = cursor - kHistory; row < cursor; ++row)
        {
            Bits bits;
            std::memcpy(&bits, group + plane * kPlane + row * kLanes, sizeof bits);
            any |= bits & 0x7fffffffu;
        }
    std::uint32_t zero = 0;
    for (int l = 0; l < kLanes; ++l)
        zero |= any[l] == 0 ? 1u << l : 0u;
    return zero;
}

void FreeLane(SoftClipper& c, int group, int lane)
{
    SoftClipper::Group& g = c.mGroups[group];
    c.mLane[g.mOwner[lane]] = -1;
    g.mOwner[lane] = -1;
}

// The lowest free lane, so that the streams in use fill as few groups as they can.
int TakeLane(SoftClipper& c, int stream)
{
    for (int group = 0; group < c.mGroupCount; ++group)
    {
        SoftClipper::Group& g = c.mGroups[group];
        for (int lane = 0; lane < kLanes; ++lane)
            if (g.mOwner[lane] < 0)
            {
                g.mOwner[lane] = static_cast<std::int16_t>(stream);
                ZeroHistory(GroupRows(c, group), g.mCursor, lane);
                c.mLane[stream] = static_cast<std::int16_t>(group * kLanes + lane);
                return group * kLanes + lane;
            }
    }
    return -1; // never: there is a lane for every stream
}

// The queued blocks into the group's rows (one row per sample, one lane per stream) and the
// decimated rows back into the blocks: four lanes whose blocks are all queued go four samples at a
// time through a transposition in registers, the others sample by sample.
void ToRows(const SoftClipper::Group& g, float* rows, int count)
{
    for (int quad = 0; quad < kLanes; quad += 4)
    {
        const float* const* in = g.mQueued + quad;
        int n = 0;
        if (in[0] && in[1] && in[2] && in[3])
            for (; n + 4 <= count; n += 4)
            {
                __m128 r0 = _mm_loadu_ps(in[0] + n);
                __m128 r1 = _mm_loadu_ps(in[1] + n);
                __m128 r2 = _mm_loadu_ps(in[2] + n);
                __m128 r3 = _mm_loadu_ps(in[3] + n);
                _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
                float* row = rows + n * kLanes + quad;
                _mm_storeu_ps(row, r0);
                _mm_storeu_ps(row + kLanes, r1);
                _mm_storeu_ps(row + 2 * kLanes, r2);
                _mm_storeu_ps(row + 3 * kLanes, r3);
            }
        for (int lane = 0; lane < 4; ++lane)
            if (const float* samples = in[lane])
                for (int k = n; k < count; ++k)
                    rows[k * kLanes + quad + lane] = samples[k];
    }
}

void FromRows(const SoftClipper::Group& g, const float* rows, int count)
{
    for (int quad = 0; quad < kLanes; quad += 4)
    {
        float* const* out = g.mQueued + quad;
        int n = 0;
        if (out[0] && out[1] && out[2] && out[3])
            for (; n + 4 <= count; n += 4)
            {
                const float* row = rows + n * kLanes + quad;
                __m128 r0 = _mm_loadu_ps(row);
                __m128 r1 = _mm_loadu_ps(row + kLanes);
                __m128 r2 = _mm_loadu_ps(row + 2 * kLanes);
                __m128 r3 = _mm_loadu_ps(row + 3 * kLanes);
                _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
                _mm_storeu_ps(out[0] + n, r0);
                _mm_storeu_ps(out[1] + n, r1);
                _mm_storeu_ps(out[2] + n, r2);
                _mm_storeu_ps(out[3] + n, r3);
            }
        for (int lane = 0; lane < 4; ++lane)
            if (float* samples = out[lane])
                for (int k = n; k < count; ++k)
                    samples[k] = rows[k * kLanes + quad + lane];
    }
}

void RunGroup(GroupKernel kernel, SoftClipper& c, int group)
{
    SoftClipper::Group& g = c.mGroups[group];
    float* rows = GroupRows(c, group);
    const int count = static_cast<int>(c.mQueuedCount);
    int cursor = g.mCursor;
    if (cursor + count > kRows)
    {
        for (int plane = 0; plane < 3; ++plane)
            std::memmove(rows + plane * kPlane, rows + plane * kPlane + (cursor - kHistory) * kLanes,
                         sizeof(float) * kHistory * kLanes);
        cursor = kHistory;
    }
    // Lanes without a block keep what their rows held, finite samples: they are computed beside the
    // others and their results dropped (a waiting stream's history is carried past them below).
    ToRows(g, rows + cursor * kLanes, count);
    float* out = c.mOut.get();
    kernel(rows, cursor, count, g.mQueuedLanes, Atan{AtanTable(), c.mAtanHigh, c.mAtanLow}, out);
    FromRows(g, out, count);
    for (int lane = 0; lane < kLanes; ++lane)
        if (!g.mQueued[lane] && g.mOwner[lane] >= 0)
            CarryHistory(rows, cursor, count, lane);
    cursor += count;
    // A stream settles once silence has filled its whole history: a zero of either sign acts as +0
    // in every later sum.
    if (g.mSilentLanes != 0)
    {
        const std::uint32_t settled = g.mSilentLanes & ZeroLanes(rows, cursor);
        for (int lane = 0; lane < kLanes; ++lane)
            if ((settled >> lane) & 1u)
                FreeLane(c, group, lane);
    }
    g.mCursor = cursor;
    std::fill(std::begin(g.mQueued), std::end(g.mQueued), nullptr);
    g.mQueuedLanes = 0;
    g.mSilentLanes = 0;
}

void RunWithKernel(GroupKernel kernel, SoftClipper& c)
{
    for (int i = 0; i < c.mRunGroupCount; ++i)
        RunGroup(kernel, c, c.mRunGroups[i]);
    c.mRunGroupCount = 0;
    c.mQueuedCount = 0;
}

void ProcessWithKernel(GroupKernel kernel, SoftClipper& c, float* samples, std::int64_t count, int stream)
{
    RunWithKernel(kernel, c);
    for (std::int64_t done = 0; done < count;)
    {
        const std::int64_t length = std::min(count - done, kBlock);
        SoftClipper::Queue(c, samples + done, length, stream);
        RunWithKernel(kernel, c);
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

const float* SoftClipper::Coefficients()
{
    return kTapsArray.data();
}

void SoftClipper::Setup(SoftClipper& c, int streams)
{
    c.mFirLength = kTaps;
    c.mFactor = 2;
    c.mTapsPerPhase = kHalf;
    c.mStreams = std::clamp(streams, 0, 0x7fff);
    c.mGroupCount = (c.mStreams + kLanes - 1) / kLanes;
    c.mRows = std::make_unique<float[]>(static_cast<std::size_t>(c.mGroupCount) * kGroupFloats);
    c.mGroups = std::make_unique<Group[]>(static_cast<std::size_t>(c.mGroupCount));
    for (int g = 0; g < c.mGroupCount; ++g)
        std::fill(std::begin(c.mGroups[g].mOwner), std::end(c.mGroups[g].mOwner), std::int16_t{-1});
    c.mLane = std::make_unique<std::int16_t[]>(static_cast<std::size_t>(c.mStreams));
    std::fill_n(c.mLane.get(), c.mStreams, std::int16_t{-1});
    c.mRunGroups = std::make_unique<std::int16_t[]>(static_cast<std::size_t>(c.mGroupCount));
    c.mRunGroupCount = 0;
    c.mQueuedCount = 0;
    c.mOut = std::make_unique<float[]>(static_cast<std::size_t>(kBlock) * kLanes);
    const float* table = AtanTable();
    c.mAtanHigh = table[kAtanTableSize - 1];
    c.mAtanLow = table[0];
    c.mTableScale = kTableScale;
}

void SoftClipper::Queue(SoftClipper& c, float* samples, std::int64_t count, int stream)
{
    if (!c.mRows || stream < 0 || stream >= c.mStreams || count <= 0)
        return;
    if (count > kBlock)
    {
        ProcessWithKernel(KernelOf(c), c, samples, count, stream);
        return;
    }
    const std::uint32_t bits = SampleBits(samples, count);
    const bool silent = (bits & 0x7fffffffu) == 0;
    int lane = c.mLane[stream];
    if (lane < 0)
    {
        // Silence into a history of zeros: every sum starts at +0 and adds only zero products,
        // which leaves it +0 whatever their signs, the arctangent of +0 is +0, and the history
        // stays all zeros; the full computation would give exactly these samples.
        if (silent)
        {
            if (bits != 0) // negative zeros come out as +0, as the filters would give them
                std::fill_n(samples, count, 0.0f);
            return;
        }
        if (c.mRunGroupCount > 0 && count != c.mQueuedCount)
            RunWithKernel(KernelOf(c), c);
        lane = TakeLane(c, stream);
    }
    const int group = lane / kLanes;
    const int l = lane % kLanes;
    Group& g = c.mGroups[group];
    if ((c.mRunGroupCount > 0 && count != c.mQueuedCount) || g.mQueued[l])
        RunWithKernel(KernelOf(c), c);
    c.mQueuedCount = count;
    if (g.mQueuedLanes == 0)
        c.mRunGroups[c.mRunGroupCount++] = static_cast<std::int16_t>(group);
    g.mQueued[l] = samples;
    g.mQueuedLanes |= 1u << l;
    if (silent)
        g.mSilentLanes |= 1u << l;
}

void SoftClipper::Run(SoftClipper& c)
{
    RunWithKernel(KernelOf(c), c);
}

void SoftClipper::RunWith(SoftClipperKernel kernel, SoftClipper& c)
{
    RunWithKernel(kGroupKernels[static_cast<int>(kernel)], c);
}

void SoftClipper::Process(SoftClipper& c, float* samples, std::int64_t count, int stream)
{
    ProcessWithKernel(KernelOf(c), c, samples, count, stream);
}

void SoftClipper::ProcessWith(SoftClipperKernel kernel, SoftClipper& c, float* samples, std::int64_t count, int stream)
{
    ProcessWithKernel(kGroupKernels[static_cast<int>(kernel)], c, samples, count, stream);
}

bool SoftClipper::Supports(SoftClipperKernel kernel)
{
    return ProcessorRuns(kernel);
}

bool SoftClipper::Settled(const SoftClipper& c, int stream)
{
    return !c.mLane || stream < 0 || stream >= c.mStreams || c.mLane[stream] < 0;
}

void SoftClipper::ClearVoice(SoftClipper& c, int stream)
{
    if (Settled(c, stream))
        return;
    const int lane = c.mLane[stream];
    const int group = lane / kLanes;
    Group& g = c.mGroups[group];
    if (g.mQueued[lane % kLanes])
        RunWithKernel(KernelOf(c), c);
    FreeLane(c, group, lane % kLanes);
}

void SoftClipper::Free(SoftClipper& c)
{
    c.mRows.reset();
    c.mGroups.reset();
    c.mLane.reset();
    c.mRunGroups.reset();
    c.mOut.reset();
    c.mStreams = 0;
    c.mGroupCount = 0;
    c.mRunGroupCount = 0;
    c.mQueuedCount = 0;
}

} // namespace Norvane::Processor
