#include "SoftClipper.h"

#include "DspCommon.h"
#include "PortBuffers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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

// floor() without a call into the maths library on the baseline instruction set; exact for every
// value the table position can take (|x| far below 2^31).
inline float Floor(float x)
{
    const auto truncated = static_cast<float>(static_cast<int>(x));
    return truncated > x ? truncated - 1.0f : truncated;
}

inline float Saturate(const SoftClipper& c, const float* table, float value)
{
    if (value >= 10.0f)
        return c.mAtanHigh;
    if (value < -10.0f)
        return c.mAtanLow;
    const float position = value * c.mTableScale + kTableCentre;
    const int index = SaturatingToInt(position, 0, kAtanTableSize - 2);
    const float fraction = position - Floor(position);
    return table[index] + (table[index + 1] - table[index]) * fraction;
}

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

template <typename V>
[[gnu::always_inline]] inline void StoreLanes(double* p, const V& v)
{
    std::memcpy(p, &v, sizeof v);
}

// Every sum of a chunk is computed, also past the samples in use, so that the lane groups need no
// remainder. 48 lanes cover the engine's block of 44.
constexpr int kChunk = 48;
constexpr int kInputHistory = 32; // inputs the interpolation reads before the newest one
constexpr int kUpHistory = 64;    // up-sampled values the decimation reads before a sample's pair

// odd[n] and even[n]: the two interpolation phases of sample n, each adding its 32 taps over the
// inputs before n, newest first. A group of samples keeps both sums in registers (named one by
// one: an array of sums would live on the stack and every addition wait on a store).
template <typename V>
[[gnu::always_inline]] inline void InterpolateLanes(const double* x, const double* h, double* odd, double* even)
{
    constexpr int lanes = sizeof(V) / sizeof(double);
    static_assert(kChunk % (4 * lanes) == 0);
    for (int g = 0; g < kChunk; g += 4 * lanes)
    {
        V o0{}, o1{}, o2{}, o3{};
        V e0{}, e1{}, e2{}, e3{};
        for (int m = 0; m < 32; ++m)
        {
            const double ho = h[2 * m + 1];
            const double he = h[2 * m + 2];
            const double* previous = x + kInputHistory - 1 - m + g;
            V p0, p1, p2, p3;
            LoadLanes(p0, previous);
            LoadLanes(p1, previous + lanes);
            LoadLanes(p2, previous + 2 * lanes);
            LoadLanes(p3, previous + 3 * lanes);
            o0 += ho * p0;
            o1 += ho * p1;
            o2 += ho * p2;
            o3 += ho * p3;
            e0 += he * p0;
            e1 += he * p1;
            e2 += he * p2;
            e3 += he * p3;
        }
        StoreLanes(odd + g, o0);
        StoreLanes(odd + g + lanes, o1);
        StoreLanes(odd + g + 2 * lanes, o2);
        StoreLanes(odd + g + 3 * lanes, o3);
        StoreLanes(even + g, e0);
        StoreLanes(even + g + lanes, e1);
        StoreLanes(even + g + 2 * lanes, e2);
        StoreLanes(even + g + 3 * lanes, e3);
    }
}

// sum[n]: the 66 decimation taps over the up-sampled stream, newest (pair n's second value) first.
// upEven and upOdd hold the first and second values of the pairs, 32 pairs of history first.
// Groups of 48 / lanes / 2 registers: eight on the baseline, six wide ones (of sixteen).
template <typename V, int Accumulators>
[[gnu::always_inline]] inline void DecimateLanes(const double* upEven, const double* upOdd, const double* h, double* sum)
{
    constexpr int lanes = sizeof(V) / sizeof(double);
    static_assert(kChunk % (Accumulators * lanes) == 0);
    static_assert(Accumulators == 6 || Accumulators == 8);
    for (int g = 0; g < kChunk; g += Accumulators * lanes)
    {
        // Named registers again; the last two are left out of the wide version.
        V s0{}, s1{}, s2{}, s3{}, s4{}, s5{}, s6{}, s7{};
        for (int k = 0; k < kTaps; ++k)
        {
            const double hk = h[k];
            const double* source = (k % 2 == 0 ? upOdd : upEven) + kUpHistory / 2 - k / 2 + g;
            V v0, v1, v2, v3, v4, v5;
            LoadLanes(v0, source);
            LoadLanes(v1, source + lanes);
            LoadLanes(v2, source + 2 * lanes);
            LoadLanes(v3, source + 3 * lanes);
            LoadLanes(v4, source + 4 * lanes);
            LoadLanes(v5, source + 5 * lanes);
            s0 += hk * v0;
            s1 += hk * v1;
            s2 += hk * v2;
            s3 += hk * v3;
            s4 += hk * v4;
            s5 += hk * v5;
            if constexpr (Accumulators == 8)
            {
                V v6, v7;
                LoadLanes(v6, source + 6 * lanes);
                LoadLanes(v7, source + 7 * lanes);
                s6 += hk * v6;
                s7 += hk * v7;
            }
        }
        StoreLanes(sum + g, s0);
        StoreLanes(sum + g + lanes, s1);
        StoreLanes(sum + g + 2 * lanes, s2);
        StoreLanes(sum + g + 3 * lanes, s3);
        StoreLanes(sum + g + 4 * lanes, s4);
        StoreLanes(sum + g + 5 * lanes, s5);
        if constexpr (Accumulators == 8)
        {
            StoreLanes(sum + g + 6 * lanes, s6);
            StoreLanes(sum + g + 7 * lanes, s7);
        }
    }
}

void InterpolateBaseline(const double* x, const double* h, double* odd, double* even)
{
    InterpolateLanes<Lanes2>(x, h, odd, even);
}

void DecimateBaseline(const double* upEven, const double* upOdd, const double* h, double* sum)
{
    DecimateLanes<Lanes2, 8>(upEven, upOdd, h, sum);
}

[[gnu::target("avx2")]] void InterpolateWide(const double* x, const double* h, double* odd, double* even)
{
    InterpolateLanes<Lanes4>(x, h, odd, even);
}

[[gnu::target("avx2")]] void DecimateWide(const double* upEven, const double* upOdd, const double* h, double* sum)
{
    DecimateLanes<Lanes4, 6>(upEven, upOdd, h, sum);
}

// Chosen once when the library loads, so the audio thread never meets a guarded first use.
const bool kWide = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

void Interpolate(const double* x, const double* h, double* odd, double* even)
{
    if (kWide)
        InterpolateWide(x, h, odd, even);
    else
        InterpolateBaseline(x, h, odd, even);
}

void Decimate(const double* upEven, const double* upOdd, const double* h, double* sum)
{
    if (kWide)
        DecimateWide(upEven, upOdd, h, sum);
    else
        DecimateBaseline(upEven, upOdd, h, sum);
}

void ProcessChunk(SoftClipper& c, float* samples, std::int64_t count, int voice)
{
    float* in = c.mInputRing[voice].get();
    float* up = c.mUpRing[voice].get();
    if (!in || !up)
        return;
    const float* table = AtanTable();
    const double* h = kTapsArray.data();
    std::int64_t inWrite = c.mInWrite[voice];
    std::int64_t inMirror = c.mInMirror[voice];
    std::int64_t upWrite = c.mUpWrite[voice];
    std::int64_t upMirror = c.mUpMirror[voice];

    // The inputs in time order: the history below the write position (contiguous thanks to the
    // mirrored writes), then this chunk.
    double x[kInputHistory + kChunk] = {};
    std::copy(in + inWrite - kInputHistory, in + inWrite, x);
    std::copy(samples, samples + count, x + kInputHistory);
    for (std::int64_t n = 0; n < count; ++n)
    {
        in[inWrite++] = samples[n];
        in[inMirror++] = samples[n];
        if (inWrite == SoftClipper::kRingLength)
        {
            inWrite = SoftClipper::kRingRestart;
            inMirror = 0;
        }
    }

    double odd[kChunk];
    double even[kChunk];
    Interpolate(x, h, odd, even);

    double upEven[kUpHistory / 2 + kChunk] = {};
    double upOdd[kUpHistory / 2 + kChunk] = {};
    for (int i = 0; i < kUpHistory / 2; ++i)
    {
        upEven[i] = up[upWrite - kUpHistory + 2 * i];
        upOdd[i] = up[upWrite - kUpHistory + 2 * i + 1];
    }
    for (std::int64_t n = 0; n < count; ++n)
    {
        const float first = Saturate(c, table, static_cast<float>(2.0 * odd[n]));
        const float second = Saturate(c, table, static_cast<float>(2.0 * even[n]));
        upEven[kUpHistory / 2 + n] = first;
        upOdd[kUpHistory / 2 + n] = second;
        up[upWrite] = first;
        up[upWrite + 1] = second;
        up[upMirror] = first;
        up[upMirror + 1] = second;
        upWrite += 2;
        upMirror += 2;
        if (upWrite == SoftClipper::kRingLength)
        {
            upWrite = SoftClipper::kRingRestart;
            upMirror = 0;
        }
    }

    double sum[kChunk];
    Decimate(upEven, upOdd, h, sum);
    for (std::int64_t n = 0; n < count; ++n)
        samples[n] = static_cast<float>(sum[n]);

    c.mInWrite[voice] = inWrite;
    c.mInMirror[voice] = inMirror;
    c.mUpWrite[voice] = upWrite;
    c.mUpMirror[voice] = upMirror;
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
    c.mInputRingEnd = c.mUpRingEnd = kRingLength;
    c.mInputRingRestart = c.mUpRingRestart = SoftClipper::kRingRestart;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        c.mInputRing[v] = std::make_unique<float[]>(kRingLength);
        c.mUpRing[v] = std::make_unique<float[]>(kRingLength);
        c.mUpWrite[v] = SoftClipper::kRingRestart;
        c.mUpMirror[v] = 0;
        c.mInWrite[v] = SoftClipper::kRingRestart;
        c.mInMirror[v] = 0;
    }
    const float* table = AtanTable();
    c.mAtanHigh = table[kAtanTableSize - 1];
    c.mAtanLow = table[0];
    c.mTableScale = kTableScale;
}

void SoftClipper::Process(SoftClipper& c, float* samples, std::int64_t count, int voice)
{
    // The two filters are run sample-major: each output's sum still adds its taps one by one in
    // the order of the taps, but the sums of a whole chunk advance side by side, so that they fill
    // the vector lanes instead of waiting on one long chain of additions per sample.
    for (std::int64_t done = 0; done < count;)
    {
        const std::int64_t length = std::min<std::int64_t>(count - done, kChunk);
        ProcessChunk(c, samples + done, length, voice);
        done += length;
    }
}

void SoftClipper::ClearVoice(SoftClipper& c, int voice)
{
    PortBuffers::Zero(c.mInputRing[voice].get(), kRingLength);
    PortBuffers::Zero(c.mUpRing[voice].get(), kRingLength);
}

void SoftClipper::Free(SoftClipper& c)
{
    for (int v = 0; v < kMaxVoices; ++v)
    {
        c.mInputRing[v].reset();
        c.mUpRing[v].reset();
    }
}

} // namespace Norvane::Processor
