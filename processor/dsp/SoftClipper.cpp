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

// Two sums side by side: one register of the baseline instruction set.
using Lanes = double __attribute__((vector_size(2 * sizeof(double))));
constexpr int kLanes = 2;

inline Lanes LoadLanes(const double* p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void StoreLanes(double* p, Lanes v)
{
    std::memcpy(p, &v, sizeof v);
}

// Every sum of a chunk is computed, also past the samples in use, so that the lane groups need no
// remainder. 48 lanes cover the engine's block of 44.
constexpr int kChunk = 48;
constexpr int kInputHistory = 32; // inputs the interpolation reads before the newest one
constexpr int kUpHistory = 64;    // up-sampled values the decimation reads before a sample's pair

// odd[n] and even[n]: the two interpolation phases of sample n, each adding its 32 taps over the
// inputs before n, newest first. A group of eight samples keeps both sums in registers (named one
// by one: an array of sums would live on the stack and every addition wait on a store).
void Interpolate(const double* x, const double* h, double* odd, double* even)
{
    for (int g = 0; g < kChunk; g += 4 * kLanes)
    {
        Lanes o0{}, o1{}, o2{}, o3{};
        Lanes e0{}, e1{}, e2{}, e3{};
        for (int m = 0; m < 32; ++m)
        {
            const double ho = h[2 * m + 1];
            const double he = h[2 * m + 2];
            const double* previous = x + kInputHistory - 1 - m + g;
            const Lanes p0 = LoadLanes(previous);
            const Lanes p1 = LoadLanes(previous + kLanes);
            const Lanes p2 = LoadLanes(previous + 2 * kLanes);
            const Lanes p3 = LoadLanes(previous + 3 * kLanes);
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
        StoreLanes(odd + g + kLanes, o1);
        StoreLanes(odd + g + 2 * kLanes, o2);
        StoreLanes(odd + g + 3 * kLanes, o3);
        StoreLanes(even + g, e0);
        StoreLanes(even + g + kLanes, e1);
        StoreLanes(even + g + 2 * kLanes, e2);
        StoreLanes(even + g + 3 * kLanes, e3);
    }
}

// sum[n]: the 66 decimation taps over the up-sampled stream, newest (pair n's second value) first.
// upEven and upOdd hold the first and second values of the pairs, 32 pairs of history first.
void Decimate(const double* upEven, const double* upOdd, const double* h, double* sum)
{
    for (int g = 0; g < kChunk; g += 8 * kLanes)
    {
        Lanes s0{}, s1{}, s2{}, s3{}, s4{}, s5{}, s6{}, s7{};
        for (int k = 0; k < kTaps; ++k)
        {
            const double hk = h[k];
            const double* source = (k % 2 == 0 ? upOdd : upEven) + kUpHistory / 2 - k / 2 + g;
            s0 += hk * LoadLanes(source);
            s1 += hk * LoadLanes(source + kLanes);
            s2 += hk * LoadLanes(source + 2 * kLanes);
            s3 += hk * LoadLanes(source + 3 * kLanes);
            s4 += hk * LoadLanes(source + 4 * kLanes);
            s5 += hk * LoadLanes(source + 5 * kLanes);
            s6 += hk * LoadLanes(source + 6 * kLanes);
            s7 += hk * LoadLanes(source + 7 * kLanes);
        }
        StoreLanes(sum + g, s0);
        StoreLanes(sum + g + kLanes, s1);
        StoreLanes(sum + g + 2 * kLanes, s2);
        StoreLanes(sum + g + 3 * kLanes, s3);
        StoreLanes(sum + g + 4 * kLanes, s4);
        StoreLanes(sum + g + 5 * kLanes, s5);
        StoreLanes(sum + g + 6 * kLanes, s6);
        StoreLanes(sum + g + 7 * kLanes, s7);
    }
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
