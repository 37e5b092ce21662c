#include "SoftClipper.h"

#include "DspCommon.h"
#include "PortBuffers.h"

#include <array>
#include <cmath>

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

float Saturate(const SoftClipper& c, const float* table, float value)
{
    if (value >= 10.0f)
        return c.mAtanHigh;
    if (value < -10.0f)
        return c.mAtanLow;
    const float position = value * c.mTableScale + kTableCentre;
    const int index = SaturatingToInt(position, 0, kAtanTableSize - 2);
    const float fraction = position - std::floor(position);
    return table[index] + (table[index + 1] - table[index]) * fraction;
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
    c.mInputRingRestart = c.mUpRingRestart = kRingRestart;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        c.mInputRing[v] = std::make_unique<float[]>(kRingLength);
        c.mUpRing[v] = std::make_unique<float[]>(kRingLength);
        c.mUpWrite[v] = kRingRestart;
        c.mUpMirror[v] = 0;
        c.mInWrite[v] = kRingRestart;
        c.mInMirror[v] = 0;
    }
    const float* table = AtanTable();
    c.mAtanHigh = table[kAtanTableSize - 1];
    c.mAtanLow = table[0];
    c.mTableScale = kTableScale;
}

void SoftClipper::Process(SoftClipper& c, float* samples, std::int64_t count, int voice)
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

    for (std::int64_t n = 0; n < count; ++n)
    {
        // The interpolation reads the 32 inputs before this one; they lie contiguously below
        // the write position thanks to the mirrored writes.
        const float* previous = in + inWrite - 1;
        double odd = 0.0;
        double even = 0.0;
        for (int m = 0; m < 32; ++m)
        {
            odd += h[2 * m + 1] * previous[-m];
            even += h[2 * m + 2] * previous[-m];
        }

        in[inWrite++] = samples[n];
        in[inMirror++] = samples[n];
        if (inWrite == kRingLength)
        {
            inWrite = kRingRestart;
            inMirror = 0;
        }

        const float first = Saturate(c, table, static_cast<float>(2.0 * odd));
        const float second = Saturate(c, table, static_cast<float>(2.0 * even));
        up[upWrite] = first;
        up[upWrite + 1] = second;
        up[upMirror] = first;
        up[upMirror + 1] = second;
        const float* newest = up + upWrite + 1;
        upWrite += 2;
        upMirror += 2;
        if (upWrite == kRingLength)
        {
            upWrite = kRingRestart;
            upMirror = 0;
        }

        double sum = 0.0;
        for (int k = 0; k < kTaps; ++k)
            sum += h[k] * newest[-k];
        samples[n] = static_cast<float>(sum);
    }

    c.mInWrite[voice] = inWrite;
    c.mInMirror[voice] = inMirror;
    c.mUpWrite[voice] = upWrite;
    c.mUpMirror[voice] = upMirror;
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
