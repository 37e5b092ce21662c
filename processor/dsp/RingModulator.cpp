/*
 * Renders one voice of ring modulation per Process call: the input is multiplied by a table sine
 * or by the multiplier port, and the dry signal fills what the depth leaves. Setup must run first,
 * since it allocates the output buffers and rings and chooses the sine table. Process works out
 * frequency, depth and phase increment for its voice, then either multiplies directly or
 * interpolates to twice the rate, multiplies there and decimates. Phase, depth and filter rings
 * are kept per voice, while the frequency, depth target and phase increment are shared fields that
 * the next voice overwrites.
 */
#include "RingModulator.h"

#include "DspCommon.h"
#include "ModuleMessages.h"
#include "PortBuffers.h"
#include "SweepTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace Norvane::Processor {

// Interpolation and decimation filter; symmetric, coefficient 65 - k equals coefficient k.
const double RingModulator::kHalfband[kFilterTaps] = {
    -0.000404385841527682, -0.000726230961160342, 4.83662115820775e-05, 0.00185822333490595,
    0.00247612221839208,   0.000295580321019466,  -0.0021763898660213,  -0.00086460752295453,
    0.00299427574780429,   0.00298724661574068,   -0.00242004509072902, -0.00513120670083245,
    0.000826966198767658,  0.00728081524803676,   0.00237858278217639,  -0.00844812024045896,
    -0.00701133049168691,  0.00780981077931836,   0.0126821654423405,   -0.00440606640828357,
    -0.0184736139604669,   -0.00255584166515306,  0.0230506029365308,   0.0137314876882914,
    -0.0245846448923371,   -0.0298017110595947,   0.0204749146196215,   0.0523946745359997,
    -0.00572614119920118,  -0.0882307071001242,   -0.0374637061816171,  0.185831745443371,
    0.404464895440028,
    // mirrored half
    0.404464895440028,     0.185831745443371,     -0.0374637061816171,  -0.0882307071001242,
    -0.00572614119920118,  0.0523946745359997,    0.0204749146196215,   -0.0298017110595947,
    -0.0245846448923371,   0.0137314876882914,    0.0230506029365308,   -0.00255584166515306,
    -0.0184736139604669,   -0.00440606640828357,  0.0126821654423405,   0.00780981077931836,
    -0.00701133049168691,  -0.00844812024045896,  0.00237858278217639,  0.00728081524803676,
    0.000826966198767658,  -0.00513120670083245,  -0.00242004509072902, 0.00298724661574068,
    0.00299427574780429,   -0.00086460752295453,  -0.0021763898660213,  0.000295580321019466,
    0.00247612221839208,   0.00185822333490595,   4.83662115820775e-05, -0.000726230961160342,
    -0.000404385841527682,
};

namespace {

constexpr float kMinFrequency = 0.01f;
constexpr float kMaxFrequency = 5000.0f;

// Writes a sample at position and again one ring length higher, so that a reader starting from the
// upper copy can go back a whole ring without wrapping. At position 5 of 256 the copies are at 5
// and 261, and 33 taps read 261 down to 229.
void PushTwice(float* ring, int length, std::int64_t position, float value)
{
    ring[position] = value;
    ring[position + length] = value;
}

// The two samples at the doubled rate that follow the newest input (times 2 for the zeros
// stuffed between inputs). newest points at the newest of 33 contiguous inputs, oldest first.
void Interpolate(const float* newest, float& even, float& odd)
{
    double e = 0.0;
    double o = 0.0;
    // The 66 taps split into two phases of 33: even coefficients give the first output, odd ones
    // the second, so the stuffed zeros are never multiplied.
    for (int j = 0; j < RingModulator::kTapsPerPhase; ++j)
    {
        e += RingModulator::kHalfband[2 * j] * newest[-j];
        o += RingModulator::kHalfband[2 * j + 1] * newest[-j];
    }
    even = static_cast<float>(2.0 * e);
    odd = static_cast<float>(2.0 * o);
}

float Decimate(const float* newest)
{
    double y = 0.0;
    for (int k = 0; k < RingModulator::kFilterTaps; ++k)
        y += RingModulator::kHalfband[k] * newest[-k];
    return static_cast<float>(y);
}

// Advances the phase before reading, so a voice starting at phase 0 first reads one increment in.
// The index goes up to mTableSize - 1 and the interpolation reads one entry further, so the table
// needs mTableSize + 1 entries.
inline float NextSine(const RingModulator& ring, float& phase)
{
    phase = WrapTablePhase(phase + ring.mPhaseIncrement, static_cast<float>(ring.mTableSize));
    const int i = SaturatingToInt(phase, 0, static_cast<int>(ring.mTableSize - 1));
    const float frac = phase - static_cast<float>(i);
    return ring.mSineTable[i] + (ring.mSineTable[i + 1] - ring.mSineTable[i]) * frac;
}

} // namespace

void RingModulator::Init(RingModulator& ring)
{
    ring = RingModulator{};
}

void RingModulator::SetSampleRate(RingModulator& ring, float sampleRate)
{
    // The rate is a divisor here and in Process; zero, negative, NaN and infinite values fall back
    // to 44100.
    if (!(sampleRate > 0.0f) || !std::isfinite(sampleRate))
        sampleRate = 44100.0f;
    ring.mSampleRate = sampleRate;
    ring.mInverseRate = 1.0f / sampleRate;
    ring.mSamplesPerMs = sampleRate / 1000.0f;
    ring.mDepthSmoothing = static_cast<float>(SmoothingPerSample(3e-6, sampleRate));
}

int RingModulator::Setup(RingModulator& ring, const RingModulatorSettings& settings, std::int64_t message,
                         float sampleRate)
{
    SetSampleRate(ring, sampleRate);
    // Any other message still takes the sine table from the settings, but uses one voice and 12 +
    // 44 samples per buffer.
    const bool fromSettings = message == ModuleMessages::SetupTag::RingModulator;
    ring.mVoiceCount = fromSettings ? std::clamp<std::int64_t>(settings.mVoiceCount, 0, kMaxVoices) : 1;
    ring.mBlockLength = fromSettings ? std::max<std::int64_t>(settings.mBlockLength, 1) : 44;
    ring.mHistoryLength = fromSettings ? std::max<std::int64_t>(settings.mHistoryLength, 0) : 12;
    ring.mBufferLength = ring.mHistoryLength + ring.mBlockLength;

    // Space for kMaxVoices whatever the voice count, so any index Process accepts has a buffer and
    // rings.
    ring.mBuffers.assign(static_cast<std::size_t>(kMaxVoices * ring.mBufferLength), 0.0f);
    ring.mRings.assign(kMaxVoices, RingModulatorRings{});
    for (int v = 0; v < kMaxVoices; ++v)
    {
        InitSignalPort(ring.mOut[v]);
        // Points past the history: with 12 + 44 = 56 samples per voice, the block of voice 2
        // starts at 2 * 56 + 12 = 124.
        ring.mOut[v].mSamples = ring.mBuffers.data() + v * ring.mBufferLength + ring.mHistoryLength;
        ring.mOut[v].mHistoryLength = ring.mHistoryLength;
        ring.mOut[v].mBlockLength = ring.mBlockLength;
        ring.mAudioIn[v] = ring.mMultiplierIn[v] = ring.mFmIn[v] = ring.mDepthIn[v] = nullptr;
        ring.mRendered[v] = 1;
        ring.mVoiceState[v] = VoiceFinished;
        ring.mPhase[v] = 0.0f;
        ring.mDepthInUse[v] = 1.0f;
    }
    if (settings.mSineTable && settings.mSineTableSize > 1)
    {
        ring.mSineTable = settings.mSineTable;
        ring.mTableSize = settings.mSineTableSize;
    }
    else
    {
        ring.mSineTable = SineTable();
        ring.mTableSize = kSineTableSize;
    }
    ring.mOversampling = 0;
    ring.mCarrierFrequency = 100.0f;
    ring.mDepth = 1.0f;
    ring.mFmAmount = 1.0f;
    ring.mDepthAmount = 1.0f;
    return kModuleOk;
}

void RingModulator::ClearVoice(RingModulator& ring, int v)
{
    if (v < 0 || v >= kMaxVoices)
        return;
    if (ring.mOut[v].mSamples)
        std::fill_n(ring.mOut[v].mSamples - ring.mHistoryLength, ring.mBufferLength, 0.0f);
    ring.mRendered[v] = 0;
    ring.mPhase[v] = 0.0f;
    ring.mDepthInUse[v] = 1.0f;
    if (static_cast<std::size_t>(v) < ring.mRings.size())
        RingModulatorRings::Clear(ring.mRings[static_cast<std::size_t>(v)]);
}

void RingModulatorRings::Clear(RingModulatorRings& rings)
{
    std::fill(std::begin(rings.mInput), std::end(rings.mInput), 0.0f);
    std::fill(std::begin(rings.mMultiplier), std::end(rings.mMultiplier), 0.0f);
    std::fill(std::begin(rings.mProduct), std::end(rings.mProduct), 0.0f);
    rings.mInputPosition = kStartPosition;
    rings.mProductPosition = kStartPosition;
}

void RingModulator::Process(RingModulator& ring, int v)
{
    if (v < 0 || v >= kMaxVoices || !ring.mSineTable)
        return;
    const int block = static_cast<int>(ring.mBlockLength);

    float f = ring.mCarrierFrequency;
    const SignalPort* fm = InputPortForVoice(ring.mFmIn, v);
    // Six octaves at full scale: amount 1 with an input of 0.5 gives 2^3, so 100 Hz becomes 800
    // Hz. A zero product skips the exponential.
    if (fm && ring.mFmAmount * fm->mSamples[0] != 0.0f)
        f = std::exp2(6.0f * ring.mFmAmount * fm->mSamples[0]) * ring.mCarrierFrequency;
    f = f >= kMinFrequency ? std::min(f, kMaxFrequency) : kMinFrequency; // NaN too
    ring.mFrequencyInUse = f;

    float d = ring.mDepth;
    const SignalPort* depthIn = InputPortForVoice(ring.mDepthIn, v);
    // The added 0.01 lets modulation open a depth of 0: a product of 1 gives 100 * 0.01 = 1, a
    // product of 0.5 gives 10 * 0.01 = 0.1.
    if (depthIn && ring.mDepthAmount * depthIn->mSamples[0] != 0.0f)
        d = std::pow(100.0f, ring.mDepthAmount * depthIn->mSamples[0]) * (ring.mDepth + 0.01f);
    d = d > 0.0f ? std::min(d, 1.0f) : 0.0f;
    ring.mDepthTarget = d;

    // Table entries per sine read: 100 Hz at 44100 Hz with 8192 entries is about 18.6.
    // Oversampling calls NextSine twice per input sample, so the step is halved to keep the pitch.
    ring.mPhaseIncrement = f * static_cast<float>(ring.mTableSize) / ring.mSampleRate;
    if (ring.mOversampling)
        ring.mPhaseIncrement *= 0.5f;

    SignalPort& out = ring.mOut[v];
    float* start = out.mSamples - ring.mHistoryLength;
    const SignalPort* audio = InputPortForVoice(ring.mAudioIn, v);
    // With no listener or no audio input, the buffer, history included, is zeroed once after the
    // last rendered block and then left alone. Phase and smoothed depth stay where they were.
    if (ring.mOutputUsers == 0 || !audio)
    {
        if (ring.mRendered[v])
        {
            std::fill_n(start, ring.mBufferLength, 0.0f);
            ring.mRendered[v] = 0;
        }
        return;
    }
    ring.mRendered[v] = 1;
    // Must come before y is written, since the history is taken from the end of the previous
    // block, still in the buffer.
    PortBuffers::ShiftHistory(start, ring.mHistoryLength, block);

    float& depth = ring.mDepthInUse[v];
    // One smoothing step per block; within 0.0001 the depth lands on the target instead of
    // creeping towards it.
    if (std::fabs(depth - d) > 0.0001f)
        depth += (d - depth) * ring.mDepthSmoothing;
    else
        depth = d;

    const float* x = audio->mSamples;
    float* y = out.mSamples;
    float& phase = ring.mPhase[v];
    const SignalPort* mult = InputPortForVoice(ring.mMultiplierIn, v);
    const float dry = 1.0f - depth;

    if (!ring.mOversampling)
    {
        if (mult)
            for (int i = 0; i < block; ++i)
                y[i] = (mult->mSamples[i] * depth + dry) * x[i];
        else
            for (int i = 0; i < block; ++i)
                y[i] = dry * x[i] + x[i] * depth * NextSine(ring, phase);
        return;
    }

    RingModulatorRings& r = ring.mRings[static_cast<std::size_t>(v)];
    constexpr int in = RingModulatorRings::kInputRing;
    constexpr int pr = RingModulatorRings::kProductRing;
    for (int i = 0; i < block; ++i)
    {
        // Positions are one ring length up, so the 33 or 66 older samples lie contiguous below.
        const std::int64_t ip = r.mInputPosition;
        PushTwice(r.mInput, in, ip, x[i]);
        float xe, xo;
        Interpolate(r.mInput + ip + in, xe, xo);
        float pe, po;
        if (mult)
        {
            PushTwice(r.mMultiplier, in, ip, mult->mSamples[i]);
            float me, mo;
            Interpolate(r.mMultiplier + ip + in, me, mo);
            pe = xe * me * depth;
            po = xo * mo * depth;
        }
        else
        {
            pe = xe * depth * NextSine(ring, phase);
            po = xo * depth * NextSine(ring, phase);
        }
        // Ring lengths are powers of two, so the mask wraps the position: 255 + 1 becomes 0.
        r.mInputPosition = (ip + 1) & (in - 1);

        std::int64_t pp = r.mProductPosition;
        PushTwice(r.mProduct, pr, pp, pe);
        pp = (pp + 1) & (pr - 1);
        PushTwice(r.mProduct, pr, pp, po);
        // pp is at the later of the two products, the newest sample the filter reads. The dry part
        // is added at the base rate and bypasses both filters.
        y[i] = Decimate(r.mProduct + pp + pr) + dry * x[i];
        r.mProductPosition = (pp + 1) & (pr - 1);
    }
}

// Empties the buffers and clears the pointers into them; with no sine table, Process returns at
// once until the next Setup.
void RingModulator::Free(RingModulator& ring)
{
    ring.mBuffers = {};
    ring.mRings = {};
    for (SignalPort& port : ring.mOut)
        port.mSamples = nullptr;
    ring.mSineTable = nullptr;
}

} // namespace Norvane::Processor
