#include "Oscillator.h"

#include "DspCommon.h"
#include "ModuleMessages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

namespace Norvane::Processor {

namespace Messages = ModuleMessages::Oscillator;

// The wander's coefficient until the engine sends its own (which is the same).
constexpr float kSetUpDriftCoefficient = 2e-6f;

namespace {

constexpr std::int64_t kBlock = kModuleBlockLength;
constexpr std::int64_t kMaxHistory = 9; // N + 1 for the longest confirmation delay
constexpr std::int64_t kPortStride = kMaxHistory + kBlock;
constexpr int kSamplePorts = 4;
constexpr int kExpTableSize = 8192;

float ClampFrequency(float f)
{
    if (!(f >= kOscillatorMinFrequency)) // NaN too
        return kOscillatorMinFrequency;
    return f > kOscillatorMaxFrequency ? kOscillatorMaxFrequency : f;
}

float ClampUnit(float value, float hi)
{
    if (!(value >= 0.0f))
        return 0.0f;
    return value > hi ? hi : value;
}

double LogisticClamped(double x, double rate, double low, double lowValue)
{
    x = LogisticStep(x, rate);
    if (x < low)
        return lowValue;
    if (x > 0.9999999999999)
        return 0.999999;
    return x;
}

std::size_t RingIndex(int voice, std::int64_t slot)
{
    return static_cast<std::size_t>(voice) * kOscillatorRingLength + static_cast<std::size_t>(slot & kOscillatorRingMask);
}

float* PortBase(Oscillator& osc, int port, int voice)
{
    return osc.mPortSamples.data() + (static_cast<std::size_t>(port) * kMaxVoices + voice) * kPortStride;
}

std::int64_t* WordBase(Oscillator& osc, int port, int voice)
{
    const int wordPort = port - OscillatorSync;
    return osc.mPortWords.data() + (static_cast<std::size_t>(wordPort) * kMaxVoices + voice) * kPortStride;
}

void PointPorts(Oscillator& osc)
{
    for (int port = 0; port < kOscillatorPortCount; ++port)
        for (int v = 0; v < kMaxVoices; ++v)
        {
            SignalPort& p = osc.mPorts[port][v];
            p.mHistoryLength = osc.mHistory;
            p.mBlockLength = kBlock;
            if (port < kSamplePorts)
            {
                p.mKind = SignalSamples;
                p.mSamples = osc.mPortSamples.empty() ? nullptr : PortBase(osc, port, v) + osc.mHistory;
            }
            else
            {
                p.mKind = port == OscillatorSync ? SignalSyncMarkers : SignalGateWords;
                p.mWords = osc.mPortWords.empty() ? nullptr : WordBase(osc, port, v) + osc.mHistory;
            }
        }
}

void ClearVoicePorts(Oscillator& osc, int v)
{
    if (osc.mPortSamples.empty())
        return;
    for (int port = 0; port < kSamplePorts; ++port)
        std::fill_n(PortBase(osc, port, v), kPortStride, 0.0f);
    std::fill_n(WordBase(osc, OscillatorSync, v), kPortStride, kNoSyncMarker);
    std::fill_n(WordBase(osc, OscillatorPulseState, v), kPortStride, std::int64_t{0});
}

bool PortUsed(const Oscillator& osc, int port, int v)
{
    return osc.mPortUse[port][v] > 0;
}

// Marks the slots the lanes left without sync markers as holding none.
void PayMarkers(Oscillator& osc, int v)
{
    OscillatorVoice& s = osc.mVoices[v];
    if (s.mMarkersOwed == 0)
        return;
    std::int64_t* markers = osc.mRingMarkers.data() + RingIndex(v, 0);
    const std::int64_t first = std::min<std::int64_t>(s.mMarkersOwed, kOscillatorRingLength - s.mMarkersOwedFrom);
    std::fill_n(markers + s.mMarkersOwedFrom, first, kNoSyncMarker);
    std::fill_n(markers, s.mMarkersOwed - first, kNoSyncMarker);
    s.mMarkersOwed = 0;
}

// The lanes generated a block from the slot start without markers.
void OweMarkers(Oscillator& osc, int v, std::int64_t start)
{
    OscillatorVoice& s = osc.mVoices[v];
    start &= kOscillatorRingMask;
    if (s.mMarkersOwed >= kOscillatorRingLength)
        return;
    if (s.mMarkersOwed > 0 && ((s.mMarkersOwedFrom + s.mMarkersOwed) & kOscillatorRingMask) != start)
        PayMarkers(osc, v);
    if (s.mMarkersOwed == 0)
        s.mMarkersOwedFrom = start;
    s.mMarkersOwed = std::min<std::int64_t>(s.mMarkersOwed + kBlock, kOscillatorRingLength);
}

void ResetVoice(Oscillator& osc, int v)
{
    OscillatorVoice& s = osc.mVoices[v];
    s.mTriangleGain = 0.0f;
    s.mLeakState = 0.0f;
    s.mLowpass = 0.0f;
    ClearVoicePorts(osc, v);
    std::fill_n(osc.mRingRamp.begin() + RingIndex(v, 0), kOscillatorRingLength, 0.0f);
    std::fill_n(osc.mRingPulse.begin() + RingIndex(v, 0), kOscillatorRingLength, 0.0f);
    std::fill_n(osc.mRingTriangle.begin() + RingIndex(v, 0), kOscillatorRingLength, 0.0f);
    std::fill_n(osc.mRingSine.begin() + RingIndex(v, 0), kOscillatorRingLength, 0.0f);
    std::fill_n(osc.mRingMarkers.begin() + RingIndex(v, 0), kOscillatorRingLength, kNoSyncMarker);
    s.mMarkersOwed = 0;
    s.mFrequency = 1.0f;
    s.mInverseFrequency = 1.0f;
    s.mPulseWidth = 0.0f;
    s.mSyncCounter = 0;
    s.mWidthChangePending = false;
    s.mFrequencyChangePending = false;
    s.mSinePhase = 0.0f;
    s.mEdgeState = 0;
    s.mStart = 1;
    s.mClearPending = 0;
}

// Sums the connected inputs of one group into a buffer of history + block samples. Returns
// whether any input was connected; an empty buffer is cleared once, when it last held data.
// firstOnly: the generator reads only the block's first sum (block-rate inputs), so only that one
// is formed.
bool SumInputs(const SignalPort* const* inputs[], const float* gains, int count, int voice, std::int64_t history,
               bool firstOnly, float* sum, bool& hadData)
{
    bool any = false;
    const std::int64_t begin = firstOnly ? 0 : -history;
    const std::int64_t end = firstOnly ? 1 : kBlock;
    for (int i = 0; i < count; ++i)
    {
        const SignalPort* port = InputPortForVoice(inputs[i], voice);
        if (!port || !port->mSamples)
            continue;
        const float gain = gains[i];
        const float* in = port->mSamples;
        if (!any)
            for (std::int64_t k = begin; k < end; ++k)
                sum[history + k] = in[k] * gain;
        else
            for (std::int64_t k = begin; k < end; ++k)
                sum[history + k] += in[k] * gain;
        any = true;
    }
    if (!any && hadData)
        std::fill_n(sum, history + kBlock, 0.0f);
    hadData = any;
    return any;
}

void GatherInputs(Oscillator& osc, int v)
{
    // Most voices have nothing patched into them: their sums only have to be empty.
    bool patched = false;
    for (const auto& inputs : osc.mFmInputs)
        patched = patched || inputs[0] || inputs[v];
    for (const auto& inputs : osc.mPwmInputs)
        patched = patched || inputs[0] || inputs[v];
    if (!patched)
    {
        osc.mAllBlockRate = true;
        for (auto [sum, hadData] : {std::pair{osc.mExpSum.data(), &osc.mExpSumHasData},
                                    std::pair{osc.mLinearSum.data(), &osc.mLinearSumHasData},
                                    std::pair{osc.mPwmSum.data(), &osc.mPwmSumHasData}})
            if (std::exchange(*hadData, false))
                std::fill_n(sum, osc.mHistory + kBlock, 0.0f);
        return;
    }
    bool allBlockRate = true;
    for (int i = 0; i < kOscillatorFmInputs; ++i)
    {
        const SignalPort* port = InputPortForVoice(osc.mFmInputs[i], v);
        if (port && !port->mBlockRate)
            allBlockRate = false;
    }
    osc.mAllBlockRate = allBlockRate;

    const SignalPort* const* expInputs[] = {osc.mFmInputs[0], osc.mFmInputs[1], osc.mFmInputs[3], osc.mFmInputs[4]};
    const float expGains[] = {osc.mFmGains[0], osc.mFmGains[1], osc.mFmGains[3], osc.mFmGains[4]};
    SumInputs(expInputs, expGains, 4, v, osc.mHistory, allBlockRate, osc.mExpSum.data(), osc.mExpSumHasData);
    const SignalPort* const* linearInputs[] = {osc.mFmInputs[2]};
    SumInputs(linearInputs, &osc.mFmGains[2], 1, v, osc.mHistory, allBlockRate, osc.mLinearSum.data(),
              osc.mLinearSumHasData);
    const SignalPort* const* pwmInputs[] = {osc.mPwmInputs[0], osc.mPwmInputs[1]};
    SumInputs(pwmInputs, osc.mPwmGains, 2, v, osc.mHistory, true, osc.mPwmSum.data(), osc.mPwmSumHasData);
}

struct Usage
{
    bool mSine = false;
    bool mTriangle = false;
    bool mEdgeWork = false;
};

struct StepInsertion
{
    double mRampStep = 0.0;
    double mPulseStep = 0.0;
    std::int64_t mSubtract = 0;
    std::int64_t mTableOffset = 0;
    std::int64_t mRewind = 0;
};

// Adds term(entries[t]) to the ring's slot start + t for each t below count, as at most two runs of
// consecutive slots (up to the ring's end, then from its start), so that the additions run side by side.
template <typename Term>
void AddAlongRing(float* __restrict ring, std::int64_t start, const float* __restrict entries, std::int64_t count,
                  Term term)
{
    start &= kOscillatorRingMask;
    const std::int64_t first = std::min<std::int64_t>(count, kOscillatorRingLength - start);
    for (std::int64_t t = 0; t < first; ++t)
        ring[start + t] += term(entries[t]);
    for (std::int64_t t = first; t < count; ++t)
        ring[t - first] += term(entries[t]);
}

// Where the generator's naive values go: the voice's rings, written as the generator goes.
struct RingNaive
{
    float* mRamp;
    float* mPulse;
    std::int64_t* mMarkers;

    // The rewind takes back what sample k, at the slot, received.
    void Undo(std::int64_t slot, std::int64_t /*k*/, float ramp, float pulse, std::int64_t marker) const
    {
        mRamp[slot] -= ramp;
        mPulse[slot] -= pulse;
        mMarkers[slot] = marker;
    }
};

// A step's additions to one voice's rings: entries of one row of the step table by phase into
// consecutive slots, before the edge's slot (the step's rise) and from it on (what is left to 1).
struct StepRun
{
    const float* mEntries = nullptr;
    std::int64_t mStart = 0;
    std::int64_t mCount = 0;
};

struct StepRuns
{
    StepRun mBefore;
    StepRun mAfter;
    float mRampStep = 0.0f;
    float mPulseStep = 0.0f;
};

// The first part of a step insertion: the voice's record takes the edge at the slot, and the runs
// that the band-limited step adds (the edge lies table-offset sub-steps before the table's step).
[[gnu::always_inline]] inline StepRuns PlanStep(const Oscillator& osc, OscillatorVoice& s, std::int64_t slot,
                                                const StepInsertion& step)
{
    const std::int64_t S = osc.mSubsteps;
    const std::int64_t L = osc.mTableLength;
    const float* byPhase = osc.mStepTableByPhase;
    const std::int64_t perPhase = osc.mStepTablePerPhase;
    StepRuns runs;
    runs.mRampStep = static_cast<float>(step.mRampStep);
    runs.mPulseStep = static_cast<float>(step.mPulseStep);

    s.mEdgePosition = slot;
    s.mPosition -= step.mSubtract;
    const std::int64_t i0 = s.mPosition + step.mTableOffset;
    // Entries j, j - S, ... down to the first above 0 into the slots before the slot; i, i + S, ...
    // up to the table's end into the slot and those after it. Each run keeps one phase, so it reads
    // along one row, and fills consecutive slots.
    if (const std::int64_t j = std::min(i0 - S, L - 1); j > 0)
    {
        const std::int64_t phase = j % S;
        const std::int64_t lowest = phase > 0 ? 0 : 1;
        const std::int64_t count = j / S - lowest + 1;
        runs.mBefore = {byPhase + phase * perPhase + lowest, slot - count, count};
    }
    if (const std::int64_t i = std::max<std::int64_t>(i0, 0); i < L)
    {
        const std::int64_t phase = i % S;
        const std::int64_t count = (L - phase + S - 1) / S - i / S;
        runs.mAfter = {byPhase + phase * perPhase + i / S, slot, count};
    }
    return runs;
}

// The runs of one voice's step into its rings, each run's slots side by side.
[[gnu::always_inline]] inline void AddStep(float* ramp, float* pulse, const StepRuns& runs)
{
    const float rampStep = runs.mRampStep;
    const float pulseStep = runs.mPulseStep;
    const StepRun& before = runs.mBefore;
    const StepRun& after = runs.mAfter;
    AddAlongRing(ramp, before.mStart, before.mEntries, before.mCount, [rampStep](float e) { return e * rampStep; });
    AddAlongRing(pulse, before.mStart, before.mEntries, before.mCount, [pulseStep](float e) { return e * pulseStep; });
    AddAlongRing(ramp, after.mStart, after.mEntries, after.mCount, [rampStep](float e) { return (e - 1.0f) * rampStep; });
    AddAlongRing(pulse, after.mStart, after.mEntries, after.mCount,
                 [pulseStep](float e) { return (e - 1.0f) * pulseStep; });
}

// The last part of a step insertion: moves the naive levels across the step and steps the
// generator back so the samples after the edge are generated again in the new state; naive.Undo
// takes back each stepped-over sample's naive values.
template <typename Naive>
[[gnu::always_inline]] inline void FinishStep(Oscillator& osc, int v, std::int64_t& slot, std::int64_t& k,
                                              const StepInsertion& step, const Naive& naive)
{
    OscillatorVoice& s = osc.mVoices[v];
    const std::int64_t S = osc.mSubsteps;
    s.mLevel += step.mRampStep;
    s.mPulseLevel += static_cast<float>(step.mPulseStep);
    s.mEdgeState = 0;

    for (std::int64_t r = 0; r < step.mRewind; ++r)
    {
        slot = (slot - 1) & kOscillatorRingMask;
        s.mPosition -= S;
        s.mLevel += s.mSlope;
        naive.Undo(slot, k - 1 - r, static_cast<float>(s.mLevel), s.mPulseLevel, s.mPosition);
    }
    k -= step.mRewind;

    if (s.mPhase == 1 && s.mWidthChangePending)
    {
        s.mWidthChangePending = false;
        s.mFrequencyChangePending = false;
        s.mPulseWidth = s.mSmoothedWidth;
        s.mInverseFrequency = 1.0f / s.mFrequency;
        Oscillator::UpdateVoice(osc, v);
    }
    if (s.mFrequencyChangePending)
    {
        s.mFrequencyChangePending = false;
        s.mInverseFrequency = 1.0f / s.mFrequency;
        Oscillator::UpdateVoice(osc, v);
    }
}

// Adds the band-limited step at the slot and finishes the insertion (FinishStep).
template <typename Naive>
[[gnu::always_inline]] inline void InsertStep(Oscillator& osc, int v, std::int64_t& slot, std::int64_t& k,
                                              const StepInsertion& step, const Naive& naive)
{
    const StepRuns runs = PlanStep(osc, osc.mVoices[v], slot, step);
    AddStep(osc.mRingRamp.data() + RingIndex(v, 0), osc.mRingPulse.data() + RingIndex(v, 0), runs);
    FinishStep(osc, v, slot, k, step, naive);
}

// Slight per-edge variation of the step heights at low pitch, as drifting analogue parts show; drift
// is the oscillator's drift state as the voice's block began.
double LowPitchFactor(const Oscillator& osc, float frequency, double drift)
{
    if (osc.mLoRange)
        return 1.0;
    double k = 0.0;
    if (frequency < 32.0f)
        k = 0.006;
    else if (frequency < 65.0f)
        k = 0.003;
    else if (frequency < 130.0f)
        k = 0.002;
    else if (frequency < 1000.0f)
        k = 0.001;
    else if (frequency < 1500.0f)
        k = 0.0005;
    return 1.0 - k * drift;
}

// Looks for a fresh cycle start of the master and fires a pending sync reset. Returns true when a
// reset is to be inserted now (filled into step).
bool SyncCheck(Oscillator& osc, int v, std::int64_t k, StepInsertion& step)
{
    OscillatorVoice& s = osc.mVoices[v];
    const SignalPort* master = InputPortForVoice(osc.mSyncInputs, v);
    if (!master || !master->mWords || k - 1 < -master->mHistoryLength)
        return false;
    const std::int64_t S = osc.mSubsteps;
    const std::int64_t N = osc.mConfirmationDelay;
    const std::int64_t m = master->mWords[k];

    if (s.mSyncCounter > 0 && s.mEdgeState != 1)
    {
        const std::int64_t counter = ++s.mSyncCounter;
        if (counter > N)
        {
            const std::int64_t offset = (m >= 0 && m <= (N + 1) * S) ? m : 0;
            s.mSyncCounter = 0;
            step.mPulseStep = s.mPhase == 0 ? 0.5 - s.mPulseLevel : 0.0;
            step.mRampStep = 0.5 - s.mSyncLevel;
            step.mSubtract = s.mPosition - offset;
            step.mTableOffset = osc.mTableLength / 2;
            step.mRewind = counter;
            s.mPhase = 1;
            return true;
        }
    }

    const std::int64_t previous = master->mWords[k - 1];
    const std::int64_t quarter =
        static_cast<std::int64_t>(static_cast<double>(master->mPeriod) * 0.25 * static_cast<double>(S) * osc.mSampleRate + 0.5);
    if (previous - m > quarter && m < quarter && m > -30 * S && s.mEdgeState != 1)
    {
        master->mWords[k - 1] = kNoSyncMarker; // consumed: a regenerated sample must not see it again
        if (s.mSyncMode != 2 || static_cast<double>(s.mPosition) > 0.75 * static_cast<double>(s.mPeriod))
        {
            s.mEdgeState = 2;
            s.mSyncCounter = 1;
            s.mSyncLevel = static_cast<double>(m) / static_cast<double>(s.mPeriod - s.mHigh) + s.mLevel;
        }
    }
    return false;
}

// A crossing of the level's threshold, one more sample of it: once it has lasted beyond the
// confirmation delay the step is due (filled into step, with the phase turned over).
[[gnu::always_inline]] inline bool ConfirmCrossing(const Oscillator& osc, OscillatorVoice& s, double drift,
                                                   StepInsertion& step)
{
    s.mEdgeState = 1;
    if (s.mSyncCounter++ < osc.mConfirmationDelay)
        return false;
    const std::int64_t L = osc.mTableLength;
    s.mSyncCounter = 0;
    step.mRewind = osc.mConfirmationDelay + 1;
    // Steps are taken toward the nominal levels, so that the small per-edge variation of their
    // heights cannot accumulate into a drifting offset.
    if (s.mPhase == 0)
    {
        s.mPhase = 1;
        step.mSubtract = s.mPeriod;
        step.mTableOffset = L / 2;
        step.mRampStep = 1.0;
        step.mPulseStep = 0.5 - s.mPulseLevel;
    }
    else
    {
        s.mPhase = 0;
        step.mSubtract = 0;
        step.mTableOffset = L / 2 - s.mHigh;
        step.mRampStep = s.mStepHeight;
        step.mPulseStep = -0.5 - s.mPulseLevel;
    }
    const double factor = LowPitchFactor(osc, s.mFrequency, drift);
    step.mRampStep *= factor;
    step.mPulseStep *= factor;
    return true;
}

using Floats4 = float __attribute__((vector_size(4 * sizeof(float))));
using Ints4 = int __attribute__((vector_size(4 * sizeof(int))));

// A stretch of a sine-only voice: the phase advances sample by sample as in the full loop (its sum
// is a chain), then the table positions and interpolations of four samples are taken side by side
// with the scalar formula's own operations, so the ring receives the same bits.
void SineRun(const float* table, int last, float size, float increment, float& phase, float* ring,
             std::int64_t& writePosition, std::int64_t count)
{
    alignas(16) float phases[kBlock + 4];
    std::fill(phases + count, phases + count + 4, 0.0f); // the last group's lanes past the stretch
    float p = phase;
    for (std::int64_t j = 0; j < count; ++j)
    {
        p += increment;
        if (!(p < size)) // wraps into [0, size): the table's last interval ends at size
            p = std::isfinite(p) ? std::fmod(p, size) : 0.0f;
        phases[j] = p;
    }
    phase = p;

    alignas(16) float values[kBlock + 4];
    const Floats4 zero = Floats4{};
    const Floats4 top = Floats4{} + static_cast<float>(last);
    for (std::int64_t j = 0; j < count; j += 4)
    {
        Floats4 x;
        std::memcpy(&x, phases + j, sizeof x);
        // The index saturates to the table's ends; NaN takes the first entry.
        Floats4 clamped = x >= zero ? x : zero;
        clamped = clamped >= top ? top : clamped;
        const Ints4 index = __builtin_convertvector(clamped, Ints4);
        const Floats4 fraction = x - __builtin_convertvector(index, Floats4);
        Floats4 a;
        Floats4 b;
        for (int l = 0; l < 4; ++l)
        {
            a[l] = table[index[l]];
            b[l] = table[index[l] + 1];
        }
        const Floats4 y = a + (b - a) * fraction;
        std::memcpy(values + j, &y, sizeof y);
    }

    std::int64_t at = writePosition;
    for (std::int64_t j = 0; j < count; ++j)
    {
        ring[at] = values[j];
        at = (at + 1) & kOscillatorRingMask;
    }
    writePosition = at;
}

// A whole block of a sine-only voice, left to the batch below.
struct SineJob
{
    OscillatorVoice* mVoice = nullptr;
    float* mRing = nullptr;
    std::int64_t mStart = 0;
};

struct SineBatch
{
    SineJob mJobs[kMaxVoices];
    int mCount = 0;
};

// A whole block of a voice's ramp and pulse, left to the lanes below: one without its sine, sync
// check or LO triangle, whose pitch and width hold over the block.
struct EdgeJob
{
    int mVoice = 0;
    std::int64_t mStart = 0; // the block's first slot
    double mDrift = 0.0;     // the drift state its edges see
};

struct EdgeBatch
{
    EdgeJob mJobs[kMaxVoices];
    int mCount = 0;
};

// Whether the voice's block can go to the lanes: besides what the caller checks, no output reads its
// sync markers (the lanes leave none), no change of width or pitch waits for an edge (the slope then
// holds over the block) and one part of its period lasts beyond the confirmation of an edge. A
// step's rewind then reaches back at most to the sample before its crossing began (a part shorter
// than the confirmation ends within the samples generated again), and the voice comes back to the
// confirming sample within the slots the rewind took back.
bool LaneEligible(const Oscillator& osc, const OscillatorVoice& s, bool markersUsed)
{
    const std::int64_t part = (osc.mConfirmationDelay + 2) * osc.mSubsteps;
    return !markersUsed && !s.mWidthChangePending && !s.mFrequencyChangePending && s.mEdgeState != 2 &&
           std::max(s.mHigh, s.mPeriod - s.mHigh) >= part;
}

// Whether every lane of a comparison's mask is set, by halving the mask with bitwise ands.
template <typename I>
[[gnu::always_inline]] inline bool AllLanes(const I& mask)
{
    constexpr int lanes = sizeof(I) / sizeof(int);
    if constexpr (lanes == 8)
        return AllLanes(__builtin_shufflevector(mask, mask, 0, 1, 2, 3) & __builtin_shufflevector(mask, mask, 4, 5, 6, 7));
    else if constexpr (lanes == 4)
        return AllLanes(__builtin_shufflevector(mask, mask, 0, 1) & __builtin_shufflevector(mask, mask, 2, 3));
    else
        return (mask[0] & mask[1]) != 0;
}

// Several sine-only voices side by side, one voice per lane: each lane's phase advances sample by
// sample with SineRun's operations, and its table positions and interpolations are SineRun's too,
// so every voice's ring receives the bits it would alone.
template <typename F, typename I>
[[gnu::always_inline]] inline void SineLanes(const float* table, int last, float size, const SineJob* jobs, int count)
{
    constexpr int lanes = sizeof(F) / sizeof(float);
    F p{};
    F increment{};
    for (int l = 0; l < count; ++l)
    {
        p[l] = jobs[l].mVoice->mSinePhase;
        increment[l] = jobs[l].mVoice->mSineIncrement;
    }
    F phases[kBlock];
    const F sizes = F{} + size;
    for (std::int64_t j = 0; j < kBlock; ++j)
    {
        p += increment;
        if (!AllLanes(p < sizes))
            for (int l = 0; l < lanes; ++l)
                if (!(p[l] < size)) // wraps into [0, size): the table's last interval ends at size
                    p[l] = std::isfinite(p[l]) ? std::fmod(p[l], size) : 0.0f;
        phases[j] = p;
    }
    for (int l = 0; l < count; ++l)
        jobs[l].mVoice->mSinePhase = p[l];

    const F zero = F{};
    const F top = F{} + static_cast<float>(last);
    for (std::int64_t j = 0; j < kBlock; ++j)
    {
        const F x = phases[j];
        F clamped = x >= zero ? x : zero;
        clamped = clamped >= top ? top : clamped;
        const I index = __builtin_convertvector(clamped, I);
        const F fraction = x - __builtin_convertvector(index, F);
        F a;
        F b;
        for (int l = 0; l < lanes; ++l)
        {
            a[l] = table[index[l]];
            b[l] = table[index[l] + 1];
        }
        const F y = a + (b - a) * fraction;
        for (int l = 0; l < count; ++l)
            jobs[l].mRing[(jobs[l].mStart + j) & kOscillatorRingMask] = y[l];
    }
}

using Floats8 = float __attribute__((vector_size(8 * sizeof(float))));
using Ints8 = int __attribute__((vector_size(8 * sizeof(int))));

void RunSinesBaseline(const float* table, int last, float size, const SineJob* jobs, int count)
{
    for (int j = 0; j < count; j += 4)
        SineLanes<Floats4, Ints4>(table, last, size, jobs + j, std::min(4, count - j));
}

[[gnu::target("avx2")]] void RunSinesWide(const float* table, int last, float size, const SineJob* jobs, int count)
{
    for (int j = 0; j < count; j += 8)
        SineLanes<Floats8, Ints8>(table, last, size, jobs + j, std::min(8, count - j));
}

using SineKernel = void (*)(const float* table, int last, float size, const SineJob* jobs, int count);

void RunSines(SineKernel kernel, const Oscillator& osc, SineBatch& batch)
{
    const float size = static_cast<float>(osc.mSineTableSize);
    const int last = static_cast<int>(osc.mSineTableSize) - 1;
    kernel(osc.mSineTable, last, size, batch.mJobs, batch.mCount);
    batch.mCount = 0;
}

// sines: where a whole block of a sine-only voice goes instead of SineRun, or null; edges: where a
// whole block of a voice's ramp and pulse goes to run in lanes beside other voices', or null.
void GenerateBlock(Oscillator& osc, int v, const Usage& use, SineBatch* sines, EdgeBatch* edges)
{
    OscillatorVoice& s = osc.mVoices[v];

    const Oscillator::DriftState drift =
        Oscillator::StepDrift({osc.mDriftA, osc.mDriftB, osc.mDrift}, osc.mDriftCoefficient);
    osc.mDriftA = drift.mA;
    osc.mDriftB = drift.mB;
    osc.mDrift = drift.mDrift;
    s.mBaseFrequency *= 1.0f + osc.mDrift * osc.mDriftAmount;

    GatherInputs(osc, v);
    const bool allBlockRate = osc.mAllBlockRate;
    const std::int64_t history = osc.mHistory;
    const std::int64_t S = osc.mSubsteps;
    float* ramp = osc.mRingRamp.data() + RingIndex(v, 0);
    float* pulse = osc.mRingPulse.data() + RingIndex(v, 0);
    float* triangle = osc.mRingTriangle.data() + RingIndex(v, 0);
    float* sine = osc.mRingSine.data() + RingIndex(v, 0);
    std::int64_t* markers = osc.mRingMarkers.data() + RingIndex(v, 0);
    const bool syncConnected = InputPortForVoice(osc.mSyncInputs, v) != nullptr;
    // A sync reset pending when its master was unpatched would otherwise block every later edge.
    if (s.mEdgeState == 2 && !(s.mSyncMode > 0 && syncConnected))
    {
        s.mEdgeState = 0;
        s.mSyncCounter = 0;
    }

    // The sample loop keeps the voice's running state in locals: written through the record, every
    // ring store could alias it and each sample would wait on its own reloads. The record is brought
    // up to date before every rarer path that reads or changes it (parameter update, sync check,
    // edge confirmation, step insertion) and the locals are taken back afterwards.
    double level = 0.0;
    std::int64_t position = 0;
    float pulseLevel = 0.0f;
    std::int64_t writePosition = 0;
    float sinePhase = 0.0f;
    std::int64_t edgePosition = 0;
    // Read-only in the common path; changed only by the rarer paths, after which load() runs.
    double lowLength = 0.0;
    double phaseOffset = 0.0;
    int phase = 0;
    double slope = 0.0;
    double threshold = 0.0;
    float sineIncrement = 0.0f;
    bool syncCheck = false;
    int edgeState = 0;
    auto store = [&] {
        s.mLevel = level;
        s.mPosition = position;
        s.mPulseLevel = pulseLevel;
        s.mWritePosition = writePosition;
        s.mSinePhase = sinePhase;
        s.mEdgePosition = edgePosition;
    };
    auto load = [&] {
        level = s.mLevel;
        position = s.mPosition;
        pulseLevel = s.mPulseLevel;
        writePosition = s.mWritePosition;
        sinePhase = s.mSinePhase;
        edgePosition = s.mEdgePosition;
        lowLength = static_cast<double>(s.mPeriod - s.mHigh);
        phase = s.mPhase;
        phaseOffset = phase == 0 ? static_cast<double>(s.mHigh) + 0.5 : 0.5;
        slope = s.mSlope;
        threshold = phase == 0 ? s.mLowThreshold : s.mHighThreshold;
        sineIncrement = s.mSineIncrement;
        syncCheck = s.mSyncMode > 0 && syncConnected;
        edgeState = s.mEdgeState;
    };
    load();
    const bool loTriangle = use.mTriangle && osc.mLoRange;
    const float* sineTable = osc.mSineTable;
    const float sineSize = static_cast<float>(osc.mSineTableSize);
    const int sineLast = static_cast<int>(osc.mSineTableSize) - 1;

    bool recompute = true;
    for (std::int64_t k = 0; k < kBlock; ++k)
    {
        if (recompute)
        {
            store();
            const std::size_t at = static_cast<std::size_t>(allBlockRate ? history : history + k);
            const float target = ClampUnit(osc.mPwmSum[static_cast<std::size_t>(history)] * 0.5f + s.mPulseWidthParameter, 0.95f);
            s.mSmoothedWidth += (target - s.mSmoothedWidth) * osc.mWidthSmoothing;
            if (s.mStart == 1 || std::fabs(target - s.mSmoothedWidth) <= 0.001f)
            {
                s.mSmoothedWidth = target;
                recompute = false;
            }
            float frequency = s.mBaseFrequency;
            if (osc.mExpSumHasData)
                frequency *= Oscillator::ExpLookup(osc, osc.mExpSum[at]);
            if (osc.mLinearSumHasData)
                frequency += 10000.0f * osc.mLinearSum[at];
            frequency = ClampFrequency(frequency);
            if (!allBlockRate)
                recompute = true;

            if (s.mEdgeState == 0)
            {
                s.mSyncMode = s.mSyncModeParameter;
                s.mWidthChangePending = false;
                if (s.mSmoothedWidth != s.mPulseWidth)
                {
                    const double shape = std::pow(6.0, 0.5 - static_cast<double>(s.mSmoothedWidth));
                    s.mTriangleTarget = static_cast<float>(4.0 * shape);
                    s.mLeak = static_cast<float>(std::pow(10.0, -shape * frequency * osc.mInverseSampleRate));
                    s.mWidthChangePending = true;
                }
                // A voice that starts always computes its period data, even at the previous frequency.
                if (frequency != s.mFrequency || s.mStart == 1)
                {
                    s.mFrequency = frequency;
                    s.mInverseFrequency = 1.0f / frequency;
                    if (s.mStart == 1)
                        s.mPulseWidth = s.mSmoothedWidth;
                    Oscillator::UpdateVoice(osc, v);
                }
            }
            else if (frequency != s.mFrequency)
            {
                s.mFrequency = frequency;
                s.mFrequencyChangePending = true;
                if (use.mSine)
                {
                    s.mInverseFrequency = 1.0f / frequency;
                    if (s.mStart == 1)
                        s.mPulseWidth = s.mSmoothedWidth;
                    s.mSineIncrement = static_cast<float>(8192.0 * frequency * osc.mInverseSampleRate);
                }
            }
            load();
        }

        // The common stretch: nothing to recompute, no sync to watch and no edge due. It runs on
        // locals only and stops before the first sample that needs the full path below, which
        // then takes that sample exactly as before.
        if (!recompute && !syncCheck && !loTriangle)
        {
            if (!use.mEdgeWork && use.mSine && edgePosition < 0)
            {
                if (sines && k == 0)
                {
                    // The batch reads the phase from the record, where store() leaves it.
                    sines->mJobs[sines->mCount++] = SineJob{&s, sine, writePosition};
                    writePosition = (writePosition + kBlock) & kOscillatorRingMask;
                    break;
                }
                SineRun(sineTable, sineLast, sineSize, sineIncrement, sinePhase, sine, writePosition, kBlock - k);
                break;
            }
            std::int64_t j = k; // k itself is handed to the step insertion by reference
            const bool edgesOnly = use.mEdgeWork && !use.mSine;
            if (edgesOnly && edges && k == 0 && LaneEligible(osc, s, PortUsed(osc, OscillatorSync, v)))
            {
                edges->mJobs[edges->mCount++] = EdgeJob{v, writePosition, osc.mDriftA};
                writePosition = (writePosition + kBlock) & kOscillatorRingMask;
                break;
            }
            if (use.mEdgeWork)
                PayMarkers(osc, v);
            if (edgesOnly)
            {
                // The same stretch for a voice without its sine: the per-sample sine tests are
                // left out, and a pending edge mark the stretch passes is cleared once after it.
                const std::int64_t from = writePosition;
                for (; j < kBlock; ++j)
                {
                    const std::int64_t at = writePosition;
                    const double next = level - slope;
                    if (next <= threshold && edgeState != 2)
                        break;
                    const std::int64_t mark =
                        static_cast<std::int64_t>(lowLength * (0.5 - level) + phaseOffset) + S;
                    level = next;
                    position = mark;
                    ramp[at] += static_cast<float>(level);
                    pulse[at] += pulseLevel;
                    markers[at] = position;
                    writePosition = (at + 1) & kOscillatorRingMask;
                }
                if (edgePosition >= 0 && ((edgePosition - from) & kOscillatorRingMask) < j - k)
                    edgePosition = -1;
            }
            for (; !edgesOnly && j < kBlock; ++j)
            {
                const std::int64_t at = writePosition;
                if (use.mEdgeWork)
                {
                    const double next = level - slope;
                    if (next <= threshold && edgeState != 2)
                        break;
                    const std::int64_t mark =
                        static_cast<std::int64_t>(lowLength * (0.5 - level) + phaseOffset) + S;
                    level = next;
                    position = mark;
                    ramp[at] += static_cast<float>(level);
                    pulse[at] += pulseLevel;
                    markers[at] = position;
                }
                if (use.mSine && (edgePosition < 0 || edgePosition == at))
                {
                    sinePhase += sineIncrement;
                    if (!(sinePhase < sineSize))
                        sinePhase = std::isfinite(sinePhase) ? std::fmod(sinePhase, sineSize) : 0.0f;
                    const int index = SaturatingToInt(sinePhase, 0, sineLast);
                    const float frac = sinePhase - static_cast<float>(index);
                    sine[at] = sineTable[index] + (sineTable[index + 1] - sineTable[index]) * frac;
                }
                if (edgePosition == at)
                    edgePosition = -1;
                writePosition = (at + 1) & kOscillatorRingMask;
            }
            k = j;
            if (k == kBlock)
                break;
        }

        std::int64_t slot = writePosition;
        position = static_cast<std::int64_t>(lowLength * (0.5 - level) + phaseOffset);

        if (use.mEdgeWork)
        {
            PayMarkers(osc, v);
            position += S;
            level -= slope;
            StepInsertion step;
            bool fire = false;
            if (syncCheck)
            {
                store();
                fire = SyncCheck(osc, v, k, step);
                load();
            }
            if (!fire && level <= threshold && edgeState != 2)
            {
                store();
                fire = ConfirmCrossing(osc, s, osc.mDriftA, step);
                load();
            }
            if (fire)
            {
                store();
                std::int64_t rewound = slot;
                InsertStep(osc, v, rewound, k, step, RingNaive{ramp, pulse, markers});
                slot = rewound;
                s.mWritePosition = slot;
                load();
            }
        }

        // Without edge work nothing clears these rings behind the read position: writing them
        // would pile up a constant that an output patched later plays back as a burst.
        if (use.mEdgeWork)
        {
            ramp[slot] += static_cast<float>(level);
            pulse[slot] += pulseLevel;
            markers[slot] = position;
        }

        if (loTriangle)
        {
            if (phase == 1)
                s.mLoTriangle += s.mLoTriangleIncrement;
            else
                s.mLoTriangle = level;
            triangle[slot] = static_cast<float>(s.mLoTriangle);
        }

        if (use.mSine && (edgePosition < 0 || edgePosition == slot))
        {
            sinePhase += sineIncrement;
            if (!(sinePhase < sineSize)) // wraps into [0, size): the table's last interval ends at size
                sinePhase = std::isfinite(sinePhase) ? std::fmod(sinePhase, sineSize) : 0.0f;
            const int index = SaturatingToInt(sinePhase, 0, sineLast);
            const float frac = sinePhase - static_cast<float>(index);
            sine[slot] = sineTable[index] + (sineTable[index + 1] - sineTable[index]) * frac;
        }
        if (edgePosition == slot)
            edgePosition = -1;

        writePosition = (slot + 1) & kOscillatorRingMask;
    }
    store();
}

// Where a lane's naive values go while its batch runs: its column of the batch's rows, one row per
// sample of the block, added to the voice's ring once the batch is done. A step's rewind takes back
// the naive values of the samples since its crossing began and the samples are generated again in
// the new state, which gives them back what the rewind took: the slots keep their first values (to
// a rounding), and only the sample that confirmed the crossing, which the lanes had not written,
// receives the new state's values. So the lanes drop what the rewind and the samples before the
// confirming one would write, and write that one.
struct LaneNaive
{
    float* mRamp;
    float* mPulse;
    int mStride;
    std::int64_t mConfirming; // the sample that left the lanes

    void Add(std::int64_t k, float ramp, float pulse) const
    {
        if (k != mConfirming)
            return;
        mRamp[k * mStride] = ramp;
        mPulse[k * mStride] = pulse;
    }

    void Undo(std::int64_t /*slot*/, std::int64_t /*k*/, float /*ramp*/, float /*pulse*/,
              std::int64_t /*marker*/) const
    {
    }
};

// The start of a lane's sample through the generator's full path, on the voice's record: the
// level falls, and a crossing of the threshold counts towards its confirmation; the sample that
// confirms it comes back with its step (mFires).
struct LaneStep
{
    std::int64_t mSlot = 0;
    StepInsertion mStep;
    bool mFires = false;
};

[[gnu::always_inline]] inline LaneStep BeginLaneSample(Oscillator& osc, int v, double drift)
{
    OscillatorVoice& s = osc.mVoices[v];
    LaneStep out;
    out.mSlot = s.mWritePosition;
    const double threshold = s.mPhase == 0 ? s.mLowThreshold : s.mHighThreshold;
    const double level = s.mLevel;
    s.mLevel -= s.mSlope;
    // The sample's position in its period, which only the step needs (the lanes write no markers).
    const double lowLength = static_cast<double>(s.mPeriod - s.mHigh);
    const double phaseOffset = s.mPhase == 0 ? static_cast<double>(s.mHigh) + 0.5 : 0.5;
    if (s.mLevel <= threshold && ConfirmCrossing(osc, s, drift, out.mStep))
    {
        s.mPosition = static_cast<std::int64_t>(lowLength * (0.5 - level) + phaseOffset) + osc.mSubsteps;
        out.mFires = true;
    }
    return out;
}

// The end of a lane's sample: its naive values, and k on to the next sample to generate.
[[gnu::always_inline]] inline void EndLaneSample(Oscillator& osc, int v, std::int64_t slot, std::int64_t& k,
                                                 const LaneNaive& naive)
{
    OscillatorVoice& s = osc.mVoices[v];
    naive.Add(k, static_cast<float>(s.mLevel), s.mPulseLevel);
    s.mWritePosition = (slot + 1) & kOscillatorRingMask;
    ++k;
}

// Sample k of a lane's voice through the generator's full path: the sample whose level crosses
// its threshold once the crossing is confirmed, so with the step and the rewind. k comes back as
// the next sample to generate.
[[gnu::always_inline]] inline void LaneSample(Oscillator& osc, int v, double drift, std::int64_t& k,
                                              const LaneNaive& naive)
{
    LaneStep step = BeginLaneSample(osc, v, drift);
    if (step.mFires)
        InsertStep(osc, v, step.mSlot, k, step.mStep, naive);
    EndLaneSample(osc, v, step.mSlot, k, naive);
}

// The steps of up to four lanes' voices added at once, one lane per voice, the lanes that take no
// step masked out: entry t of every lane's run is read and scaled side by side, and each lane's
// sum goes to its own ring's slot. Each ring receives what AddStep would give it.
template <typename F>
[[gnu::always_inline]] inline void AddStepsInLanes(float* const* ramps, float* const* pulses, const StepRuns* runs,
                                                   const bool* steps, int lanes)
{
    static_assert(sizeof(F) == 4 * sizeof(float));
    F rampSteps{};
    F pulseSteps{};
    for (int l = 0; l < lanes; ++l)
        if (steps[l])
        {
            rampSteps[l] = runs[l].mRampStep;
            pulseSteps[l] = runs[l].mPulseStep;
        }
    const auto addRuns = [&](StepRun StepRuns::*part, float offset) {
        std::int64_t longest = 0;
        for (int l = 0; l < lanes; ++l)
            if (steps[l])
                longest = std::max(longest, (runs[l].*part).mCount);
        for (std::int64_t t = 0; t < longest; ++t)
        {
            F entries{};
            bool in[4] = {};
            for (int l = 0; l < lanes; ++l)
            {
                const StepRun& run = runs[l].*part;
                in[l] = steps[l] && t < run.mCount;
                entries[l] = in[l] ? run.mEntries[t] - offset : 0.0f;
            }
            const F ramp = entries * rampSteps;
            const F pulse = entries * pulseSteps;
            for (int l = 0; l < lanes; ++l)
                if (in[l])
                {
                    const std::int64_t slot = ((runs[l].*part).mStart + t) & kOscillatorRingMask;
                    ramps[l][slot] += ramp[l];
                    pulses[l][slot] += pulse[l];
                }
        }
    };
    addRuns(&StepRuns::mBefore, 0.0f);
    addRuns(&StepRuns::mAfter, 1.0f);
}

// Whether any lane of a comparison's mask of doubles is set, by halving the mask with bitwise ors.
template <typename M>
[[gnu::always_inline]] inline bool AnyLane(const M& mask)
{
    static_assert(sizeof(M) == 4 * sizeof(std::int64_t));
    const auto half = __builtin_shufflevector(mask, mask, 0, 1) | __builtin_shufflevector(mask, mask, 2, 3);
    return (half[0] | half[1]) != 0;
}

// Adds rows from..from+3 of four lanes' columns (one vector of a row each) into the four voices'
// rings at slot, turned so that each voice receives its four samples as one vector.
template <typename F>
[[gnu::always_inline]] inline void AddFourRows(const F* rows, int stride, float* const* rings, std::int64_t slot)
{
    static_assert(sizeof(F) == 4 * sizeof(float));
    const F r0 = rows[0];
    const F r1 = rows[stride];
    const F r2 = rows[2 * stride];
    const F r3 = rows[3 * stride];
    const F t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
    const F t1 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
    const F t2 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
    const F t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
    const F lanes[4] = {__builtin_shufflevector(t0, t2, 0, 1, 4, 5), __builtin_shufflevector(t0, t2, 2, 3, 6, 7),
                        __builtin_shufflevector(t1, t3, 0, 1, 4, 5), __builtin_shufflevector(t1, t3, 2, 3, 6, 7)};
    for (int l = 0; l < 4; ++l)
    {
        F ring;
        std::memcpy(&ring, rings[l] + slot, sizeof ring);
        ring += lanes[l];
        std::memcpy(rings[l] + slot, &ring, sizeof ring);
    }
}

// The lanes' running state of one group of voices, as the rare path takes and gives it back.
template <typename D, typename F>
struct EdgeLaneState
{
    D mLevel;
    D mSlope;
    D mThreshold;
    D mCounter;
    F mPulseLevel;
};

// The voices of a batch, one per lane, groups of four lanes side by side.
template <typename D, typename F, int Groups>
struct EdgeLaneBatch
{
    static constexpr int kWidth = sizeof(D) / sizeof(double);
    static constexpr int kLanes = kWidth * Groups;
    static_assert(kWidth == 4 && sizeof(F) == 4 * sizeof(float));
    // The naive values of every sample, one row per sample, one column per lane.
    F mRamp[kBlock][Groups];
    F mPulse[kBlock][Groups];
    EdgeLaneState<D, F> mState[Groups];

    void Take(const Oscillator& osc, const EdgeJob& job, int l)
    {
        const OscillatorVoice& s = osc.mVoices[job.mVoice];
        EdgeLaneState<D, F>& state = mState[l / kWidth];
        const int i = l % kWidth;
        state.mLevel[i] = s.mLevel;
        state.mSlope[i] = s.mSlope;
        state.mThreshold[i] = s.mPhase == 0 ? s.mLowThreshold : s.mHighThreshold;
        state.mCounter[i] = static_cast<double>(s.mSyncCounter);
        state.mPulseLevel[i] = s.mPulseLevel;
    }

    void Give(Oscillator& osc, const EdgeJob& job, int l) const
    {
        OscillatorVoice& s = osc.mVoices[job.mVoice];
        const EdgeLaneState<D, F>& state = mState[l / kWidth];
        const int i = l % kWidth;
        s.mLevel = state.mLevel[i];
        s.mSyncCounter = static_cast<std::int64_t>(state.mCounter[i]);
        s.mEdgeState = s.mSyncCounter > 0 ? 1 : 0;
        s.mPulseLevel = state.mPulseLevel[i];
    }

    // The lanes whose sample k confirms a crossing, their steps added four lanes at a time with the
    // others masked out; then each voice alone rewinds and generates again up to sample k.
    // Out of line, as Confirm: the rare path stays out of the lanes' loop.
    [[gnu::noinline]] void ConfirmInLanes(Oscillator& osc, const EdgeJob* jobs, int count, std::int64_t k,
                                          const bool* fires)
    {
        LaneStep steps[kLanes];
        StepRuns runs[kLanes];
        bool inserts[kLanes] = {};
        for (int l = 0; l < count; ++l)
        {
            if (!fires[l])
                continue;
            const EdgeJob& job = jobs[l];
            Give(osc, job, l);
            OscillatorVoice& s = osc.mVoices[job.mVoice];
            s.mWritePosition = (job.mStart + k) & kOscillatorRingMask;
            steps[l] = BeginLaneSample(osc, job.mVoice, job.mDrift);
            inserts[l] = steps[l].mFires;
            if (inserts[l])
                runs[l] = PlanStep(osc, s, steps[l].mSlot, steps[l].mStep);
        }
        for (int g = 0; g * kWidth < count; ++g)
        {
            float* ramps[kWidth];
            float* pulses[kWidth];
            const int lanes = std::min(kWidth, count - g * kWidth);
            for (int i = 0; i < lanes; ++i)
            {
                const int voice = jobs[g * kWidth + i].mVoice;
                ramps[i] = osc.mRingRamp.data() + RingIndex(voice, 0);
                pulses[i] = osc.mRingPulse.data() + RingIndex(voice, 0);
            }
            AddStepsInLanes<F>(ramps, pulses, runs + g * kWidth, inserts + g * kWidth, lanes);
        }
        for (int l = 0; l < count; ++l)
        {
            if (!fires[l])
                continue;
            const EdgeJob& job = jobs[l];
            float* ramp = reinterpret_cast<float*>(&mRamp[0][0]) + l;
            float* pulse = reinterpret_cast<float*>(&mPulse[0][0]) + l;
            const LaneNaive naive{ramp, pulse, kLanes, k};
            std::int64_t at = k;
            std::int64_t slot = steps[l].mSlot;
            if (inserts[l])
                FinishStep(osc, job.mVoice, slot, at, steps[l].mStep, naive);
            EndLaneSample(osc, job.mVoice, slot, at, naive);
            while (at <= k)
                LaneSample(osc, job.mVoice, job.mDrift, at, naive);
            Take(osc, job, l);
        }
    }

    // The lanes whose sample k confirms a crossing: each voice alone takes the sample with its step
    // and rewind and generates again up to sample k.
    [[gnu::noinline]] void Confirm(Oscillator& osc, const EdgeJob* jobs, int count, std::int64_t k, const bool* fires)
    {
        for (int l = 0; l < count; ++l)
        {
            if (!fires[l])
                continue;
            const EdgeJob& job = jobs[l];
            Give(osc, job, l);
            osc.mVoices[job.mVoice].mWritePosition = (job.mStart + k) & kOscillatorRingMask;
            float* ramp = reinterpret_cast<float*>(&mRamp[0][0]) + l;
            float* pulse = reinterpret_cast<float*>(&mPulse[0][0]) + l;
            const LaneNaive naive{ramp, pulse, kLanes, k};
            for (std::int64_t at = k; at <= k;)
                LaneSample(osc, job.mVoice, job.mDrift, at, naive);
            Take(osc, job, l);
        }
    }

    // Back into the records, and the naive values into the rings.
    void Finish(Oscillator& osc, const EdgeJob* jobs, int count)
    {
        for (int l = 0; l < count; ++l)
        {
            const EdgeJob& job = jobs[l];
            Give(osc, job, l);
            OscillatorVoice& s = osc.mVoices[job.mVoice];
            const double lowLength = static_cast<double>(s.mPeriod - s.mHigh);
            const double phaseOffset = s.mPhase == 0 ? static_cast<double>(s.mHigh) + 0.5 : 0.5;
            s.mPosition = static_cast<std::int64_t>(lowLength * (0.5 - (s.mLevel + s.mSlope)) + phaseOffset) +
                          osc.mSubsteps;
            s.mWritePosition = (job.mStart + kBlock) & kOscillatorRingMask;
            s.mEdgePosition = -1;
            // The lanes leave no sync markers (no output reads them): none where the block was,
            // once something looks.
            OweMarkers(osc, job.mVoice, job.mStart);
        }
        // Four lanes at a time, four samples at a time; a block starts on a multiple of four slots,
        // as the ring's length is one, so no four slots wrap.
        for (int g = 0; g * kWidth < count; ++g)
        {
            float* ramps[kWidth];
            float* pulses[kWidth];
            std::int64_t start = 0;
            bool aligned = true;
            for (int i = 0; i < kWidth; ++i)
            {
                const EdgeJob& job = jobs[std::min(g * kWidth + i, count - 1)];
                // A lane past the batch adds its zeros to the batch's last voice's ring.
                ramps[i] = osc.mRingRamp.data() + RingIndex(job.mVoice, 0);
                pulses[i] = osc.mRingPulse.data() + RingIndex(job.mVoice, 0);
                aligned = aligned && (job.mStart & 3) == 0 && (i == 0 || job.mStart == start);
                start = job.mStart;
            }
            if (aligned)
                for (std::int64_t k = 0; k < kBlock; k += 4)
                {
                    const std::int64_t slot = (start + k) & kOscillatorRingMask;
                    AddFourRows(&mRamp[k][g], Groups, ramps, slot);
                    AddFourRows(&mPulse[k][g], Groups, pulses, slot);
                }
            else
                for (int i = 0; i < kWidth && g * kWidth + i < count; ++i)
                {
                    const std::int64_t first = jobs[g * kWidth + i].mStart;
                    for (std::int64_t k = 0; k < kBlock; ++k)
                    {
                        const std::int64_t slot = (first + k) & kOscillatorRingMask;
                        ramps[i][slot] += mRamp[k][g][i];
                        pulses[i][slot] += mPulse[k][g][i];
                    }
                }
        }
    }
};

// The ramps and pulses of four voices side by side, one voice per lane, each lane with the
// generator's own operations: the level falls by its slope every sample, and a crossing of the
// threshold counts its confirmation. The sample that confirms a crossing leaves the lanes: that
// voice alone takes its step, rewinds and generates again up to the lanes' sample, then rejoins
// them. The naive values gather in the batch's rows and are added to the rings at the end.
template <typename D, typename F>
[[gnu::always_inline]] inline void EdgeLanes(Oscillator& osc, const EdgeJob* jobs, int count)
{
    using Batch = EdgeLaneBatch<D, F, 1>;
    using M = decltype(D{} < D{});
    using FloatMask = decltype(F{} < F{});
    Batch batch;
    EdgeLaneState<D, F>& held = batch.mState[0];
    for (int l = 0; l < Batch::kLanes; ++l)
    {
        if (l < count)
            batch.Take(osc, jobs[l], l);
        else
        {
            held.mLevel[l] = held.mSlope[l] = held.mCounter[l] = 0.0;
            held.mPulseLevel[l] = 0.0f;
            held.mThreshold[l] = -HUGE_VAL; // a lane past the batch never crosses
        }
    }
    const D confirmation = D{} + static_cast<double>(osc.mConfirmationDelay);
    // The running state in registers; the rare path goes through the batch.
    D level = held.mLevel;
    D slope = held.mSlope;
    D threshold = held.mThreshold;
    D counter = held.mCounter;
    F pulseLevel = held.mPulseLevel;
    for (std::int64_t k = 0; k < kBlock; ++k)
    {
        const D next = level - slope;
        const M cross = next <= threshold;
        const M fire = cross & (counter >= confirmation);
        const M running = ~fire;
        const FloatMask adds = __builtin_convertvector(running, FloatMask);
        F ramp = __builtin_convertvector(next, F);
        F pulse = pulseLevel;
        if (AnyLane(fire)) [[unlikely]]
        {
            held = {level, slope, threshold, counter, pulseLevel};
            bool fires[Batch::kLanes];
            for (int l = 0; l < Batch::kLanes; ++l)
                fires[l] = fire[l] != 0;
            if (osc.mEdgeSteps == EdgeStepInsertion::MaskedLanes)
                batch.ConfirmInLanes(osc, jobs, count, k, fires);
            else
                batch.Confirm(osc, jobs, count, k, fires);
            level = held.mLevel;
            slope = held.mSlope;
            threshold = held.mThreshold;
            counter = held.mCounter;
            pulseLevel = held.mPulseLevel;
            // A confirming lane's values of this sample are the ones it wrote.
            ramp = adds != 0 ? ramp : batch.mRamp[k][0];
            pulse = adds != 0 ? pulse : batch.mPulse[k][0];
        }
        counter = (cross & running) != 0 ? counter + 1.0 : counter;
        level = running != 0 ? next : level;
        batch.mRamp[k][0] = ramp;
        batch.mPulse[k][0] = pulse;
    }
    held = {level, slope, threshold, counter, pulseLevel};
    batch.Finish(osc, jobs, count);
}

using Doubles4 = double __attribute__((vector_size(4 * sizeof(double))));

void RunEdgesBaseline(Oscillator& osc, const EdgeJob* jobs, int count)
{
    for (int j = 0; j < count; j += 4)
        EdgeLanes<Doubles4, Floats4>(osc, jobs + j, std::min(4, count - j));
}

[[gnu::target("avx2")]] void RunEdgesWide(Oscillator& osc, const EdgeJob* jobs, int count)
{
    for (int j = 0; j < count; j += 4)
        EdgeLanes<Doubles4, Floats4>(osc, jobs + j, std::min(4, count - j));
}

using EdgeKernel = void (*)(Oscillator& osc, const EdgeJob* jobs, int count);

// A block's span of a ring is at most two contiguous pieces; copied or cleared piecewise, the
// loops need no index masking per sample.
// Most blocks lie in one piece, copied with the block's known length, which the compiler writes out
// in place instead of calling the library.
template <typename T>
void CopyFromRing(const T* __restrict ring, std::int64_t start, T* __restrict out)
{
    start &= kOscillatorRingMask;
    if (start + kBlock <= kOscillatorRingLength)
    {
        std::copy_n(ring + start, kBlock, out);
        return;
    }
    const std::int64_t first = kOscillatorRingLength - start;
    for (std::int64_t k = 0; k < first; ++k)
        out[k] = ring[start + k];
    for (std::int64_t k = first; k < kBlock; ++k)
        out[k] = ring[k - first];
}

void ClearRing(float* ring, std::int64_t start)
{
    start &= kOscillatorRingMask;
    if (start + kBlock <= kOscillatorRingLength)
    {
        std::fill_n(ring + start, kBlock, 0.0f);
        return;
    }
    const std::int64_t first = kOscillatorRingLength - start;
    for (std::int64_t k = 0; k < first; ++k)
        ring[start + k] = 0.0f;
    for (std::int64_t k = first; k < kBlock; ++k)
        ring[k - first] = 0.0f;
}

// Triangle outputs left to be computed side by side once every voice's block is out.
struct TriangleBatch
{
    int mVoices[kMaxVoices] = {};
    int mCount = 0;
};

// The triangle's gain smoothing, low-pass and leak of several voices side by side, one voice per
// lane, each lane with the scalar loop's operations in its order.
template <typename F, typename I>
[[gnu::always_inline]] inline void TriangleLanes(Oscillator& osc, const int* voices, int count)
{
    constexpr int lanes = sizeof(F) / sizeof(float);
    F gain{};
    F target{};
    F lowpass{};
    F coefficient{};
    F leak{};
    F leakState{};
    const float* rings[lanes];
    float* outs[lanes];
    for (int l = 0; l < lanes; ++l)
    {
        const int v = voices[l < count ? l : 0]; // lanes past the batch repeat its first voice, unstored
        const OscillatorVoice& s = osc.mVoices[v];
        gain[l] = s.mTriangleGain;
        target[l] = s.mTriangleTarget;
        lowpass[l] = s.mLowpass;
        coefficient[l] = s.mLowpassCoefficient;
        leak[l] = s.mLeak;
        leakState[l] = s.mLeakState;
        rings[l] = osc.mRingPulse.data() + RingIndex(v, 0);
        outs[l] = osc.mPorts[OscillatorTriangle][v].mSamples;
    }
    const F smoothing = F{} + osc.mTriangleSmoothing;
    const F close = F{} + 0.0001f;
    const I magnitude = I{} + 0x7fffffff;
    const std::int64_t read = osc.mReadPosition;
    for (std::int64_t k = 0; k < kBlock; ++k)
    {
        const std::int64_t at = (read + k) & kOscillatorRingMask;
        F pulse;
        for (int l = 0; l < lanes; ++l)
            pulse[l] = rings[l][at];
        const F difference = target - gain;
        I bits;
        std::memcpy(&bits, &difference, sizeof bits);
        bits &= magnitude; // fabs: the sign bit cleared
        F distance;
        std::memcpy(&distance, &bits, sizeof distance);
        gain = distance <= close ? target : gain + difference * smoothing;
        const F x = pulse * gain;
        lowpass = (lowpass - x) * coefficient + x;
        const F e = (leakState - lowpass) * leak;
        leakState = e + lowpass;
        const F y = -e;
        for (int l = 0; l < count; ++l)
            outs[l][k] = y[l];
    }
    for (int l = 0; l < count; ++l)
    {
        OscillatorVoice& s = osc.mVoices[voices[l]];
        s.mTriangleGain = gain[l];
        s.mLowpass = lowpass[l];
        s.mLeakState = leakState[l];
    }
}

void RunTrianglesBaseline(Oscillator& osc, const TriangleBatch& batch)
{
    for (int j = 0; j < batch.mCount; j += 4)
        TriangleLanes<Floats4, Ints4>(osc, batch.mVoices + j, std::min(4, batch.mCount - j));
}

[[gnu::target("avx2")]] void RunTrianglesWide(Oscillator& osc, const TriangleBatch& batch)
{
    for (int j = 0; j < batch.mCount; j += 8)
        TriangleLanes<Floats8, Ints8>(osc, batch.mVoices + j, std::min(8, batch.mCount - j));
}

using TriangleKernel = void (*)(Oscillator& osc, const TriangleBatch& batch);

void RunTriangles(TriangleKernel kernel, Oscillator& osc, TriangleBatch& batch)
{
    kernel(osc, batch);
    batch.mCount = 0;
}

struct LaneKernels
{
    SineKernel mSines;
    TriangleKernel mTriangles;
    EdgeKernel mEdges;
};

// Indexed by DspKernel; no kernel is wider than eight lanes.
constexpr LaneKernels kLaneKernels[] = {
    {RunSinesBaseline, RunTrianglesBaseline, RunEdgesBaseline},
    {RunSinesWide, RunTrianglesWide, RunEdgesWide},
};

// Chosen once when the library loads, so the audio thread never meets a guarded first use.
const LaneKernels& kChosenLanes = kLaneKernels[static_cast<int>(WidestKernel(DspKernel::Avx2))];

// triangles: where a voice's triangle goes to be computed beside the others', or null.
void CopyOut(Oscillator& osc, int v, const Usage& use, TriangleBatch* triangles)
{
    OscillatorVoice& s = osc.mVoices[v];
    const std::int64_t read = osc.mReadPosition;
    const std::int64_t history = osc.mHistory;
    const std::size_t ring = RingIndex(v, 0);
    auto shiftHistory = [history](auto* block) { std::copy(block + kBlock - history, block + kBlock, block - history); };

    const bool pulseUsed = PortUsed(osc, OscillatorPulse, v);
    const bool rampUsed = PortUsed(osc, OscillatorRamp, v);
    const bool sineUsed = PortUsed(osc, OscillatorSine, v);
    const bool triangleUsed = PortUsed(osc, OscillatorTriangle, v);

    if (pulseUsed)
    {
        float* out = osc.mPorts[OscillatorPulse][v].mSamples;
        shiftHistory(out);
        CopyFromRing(osc.mRingPulse.data() + ring, read, out);
    }
    if (rampUsed)
    {
        float* out = osc.mPorts[OscillatorRamp][v].mSamples;
        shiftHistory(out);
        CopyFromRing(osc.mRingRamp.data() + ring, read, out);
    }
    if (sineUsed)
    {
        float* out = osc.mPorts[OscillatorSine][v].mSamples;
        shiftHistory(out);
        CopyFromRing(osc.mRingSine.data() + ring, read, out);
        ClearRing(osc.mRingSine.data() + ring, read - kOscillatorLookAhead);
    }
    if (triangleUsed)
    {
        float* out = osc.mPorts[OscillatorTriangle][v].mSamples;
        shiftHistory(out);
        if (osc.mLoRange)
        {
            for (std::int64_t k = 0; k < kBlock; ++k)
            {
                if (std::fabs(1.0f - s.mTriangleGain) <= 0.0001f)
                    s.mTriangleGain = 1.0f;
                else
                    s.mTriangleGain += (1.0f - s.mTriangleGain) * osc.mLoTriangleSmoothing;
                out[k] = osc.mRingTriangle[ring + ((read + k) & kOscillatorRingMask)] * s.mTriangleGain;
                osc.mRingTriangle[ring + ((read + k - kOscillatorLookAhead) & kOscillatorRingMask)] = 0.0f;
            }
        }
        else if (triangles)
            triangles->mVoices[triangles->mCount++] = v;
        else
        {
            for (std::int64_t k = 0; k < kBlock; ++k)
            {
                if (std::fabs(s.mTriangleTarget - s.mTriangleGain) <= 0.0001f)
                    s.mTriangleGain = s.mTriangleTarget;
                else
                    s.mTriangleGain += (s.mTriangleTarget - s.mTriangleGain) * osc.mTriangleSmoothing;
                const float x = osc.mRingPulse[ring + ((read + k) & kOscillatorRingMask)] * s.mTriangleGain;
                s.mLowpass = (s.mLowpass - x) * s.mLowpassCoefficient + x;
                const float e = (s.mLeakState - s.mLowpass) * s.mLeak;
                s.mLeakState = e + s.mLowpass;
                out[k] = -e;
            }
        }
    }
    if (PortUsed(osc, OscillatorSync, v))
    {
        SignalPort& port = osc.mPorts[OscillatorSync][v];
        port.mFrequency = s.mFrequency;
        port.mPeriod = s.mInverseFrequency;
        shiftHistory(port.mWords);
        PayMarkers(osc, v);
        CopyFromRing(osc.mRingMarkers.data() + ring, read, port.mWords);
    }
    if (PortUsed(osc, OscillatorPulseState, v))
    {
        bool positive = false;
        for (std::int64_t k = 0; k < kBlock; ++k)
            positive = positive || osc.mRingPulse[ring + ((read + k) & kOscillatorRingMask)] > 0.0f;
        osc.mPorts[OscillatorPulseState][v].mWords[GateLevel] = positive && osc.mAllBlockRate ? 1 : 0;
    }

    // Rings A and B accumulate, so they are cleared behind the read position whenever the
    // generator wrote them, whether or not their output is patched right now: an output patched
    // later must not read what built up meanwhile.
    if (use.mEdgeWork)
    {
        ClearRing(osc.mRingRamp.data() + ring, read - kOscillatorLookAhead);
        ClearRing(osc.mRingPulse.data() + ring, read - kOscillatorLookAhead);
    }
}

void ComputeRates(Oscillator& osc, float sampleRate)
{
    if (!(sampleRate > 0.0f) || !std::isfinite(sampleRate))
        sampleRate = 44100.0f;
    osc.mSampleRate = sampleRate;
    osc.mInverseSampleRate = 1.0 / sampleRate;
    const BandLimitedStepTable& table = BandLimitedStepTableForRate(sampleRate);
    osc.mSubsteps = table.mSubsteps;
    osc.mStepTable = table.mValues;
    osc.mStepTableByPhase = table.mByPhase;
    osc.mStepTablePerPhase = table.mPerPhase;
    osc.mTableLength = table.mLength;
    osc.mConfirmationDelay = table.mConfirmationDelay;
    osc.mHistory = table.mConfirmationDelay + 1;
    osc.mSubstepsTimesRate = static_cast<double>(table.mSubsteps) * sampleRate;
    osc.mWidthSmoothing = static_cast<float>(SmoothingPerSample(0.001, sampleRate));
    osc.mTriangleSmoothing = static_cast<float>(SmoothingPerSample(0.0003, sampleRate));
    osc.mLoTriangleSmoothing = static_cast<float>(SmoothingPerSample(0.002, sampleRate));
    PointPorts(osc);
}

} // namespace

float Oscillator::ExpLookup(const Oscillator& osc, float x)
{
    const float* table = osc.mExpTable;
    const std::int64_t n = osc.mExpTableSize;
    const float lo = osc.mExpTableLow;
    const float hi = osc.mExpTableHigh;
    if (!(x > lo))
        return table[0];
    if (x >= hi)
        return table[n - 1];
    const float span = hi - lo;
    const float position = x * static_cast<float>(n) / span - static_cast<float>(n) * lo / span;
    const int index = SaturatingToInt(position, 0, static_cast<int>(n) - 2);
    const float frac = position - static_cast<float>(index);
    return table[index] + (table[index + 1] - table[index]) * frac;
}

void Oscillator::Init(Oscillator& osc)
{
    osc = Oscillator{};
    for (auto& ports : osc.mPorts)
        for (auto& port : ports)
            InitSignalPort(port);
}

int Oscillator::Setup(Oscillator& osc, const OscillatorSettings& settings, std::int64_t /*message*/, int sampleRate,
                      std::int64_t seed)
{
    osc.mSeed = seed;
    osc.mVoiceCount = std::clamp<std::int64_t>(settings.mVoiceCount, 0, kMaxVoices - 1);

    if (settings.mSineTable && settings.mSineTableSize > 1)
    {
        osc.mSineTable = settings.mSineTable;
        osc.mSineTableSize = settings.mSineTableSize;
    }
    else
    {
        osc.mSineTable = SineTable();
        osc.mSineTableSize = kSineTableSize;
    }
    if (settings.mExpTable && settings.mExpTableSize > 1 && settings.mExpTableHigh > settings.mExpTableLow)
    {
        osc.mExpTable = settings.mExpTable;
        osc.mExpTableSize = settings.mExpTableSize;
        osc.mExpTableLow = settings.mExpTableLow;
        osc.mExpTableHigh = settings.mExpTableHigh;
    }
    else
    {
        osc.mOwnExpTable.resize(kExpTableSize);
        for (int i = 0; i < kExpTableSize; ++i)
            osc.mOwnExpTable[static_cast<std::size_t>(i)] = static_cast<float>(std::exp2(i * 24.0 / kExpTableSize - 12.0));
        osc.mExpTable = osc.mOwnExpTable.data();
        osc.mExpTableSize = kExpTableSize;
        osc.mExpTableLow = -3.0f;
        osc.mExpTableHigh = 3.0f;
    }

    const std::size_t rings = static_cast<std::size_t>(kMaxVoices) * kOscillatorRingLength;
    osc.mRingRamp.assign(rings, 0.0f);
    osc.mRingPulse.assign(rings, 0.0f);
    osc.mRingTriangle.assign(rings, 0.0f);
    osc.mRingSine.assign(rings, 0.0f);
    osc.mRingMarkers.assign(rings, kNoSyncMarker);
    osc.mPortSamples.assign(static_cast<std::size_t>(kSamplePorts) * kMaxVoices * kPortStride, 0.0f);
    osc.mPortWords.assign(static_cast<std::size_t>(2) * kMaxVoices * kPortStride, 0);
    osc.mExpSum.assign(kPortStride, 0.0f);
    osc.mLinearSum.assign(kPortStride, 0.0f);
    osc.mPwmSum.assign(kPortStride, 0.0f);
    osc.mExpSumHasData = osc.mLinearSumHasData = osc.mPwmSumHasData = false;

    ComputeRates(osc, static_cast<float>(sampleRate));
    for (int v = 0; v < kMaxVoices; ++v)
    {
        std::fill_n(WordBase(osc, OscillatorSync, v), kPortStride, kNoSyncMarker);
        SignalPort& sync = osc.mPorts[OscillatorSync][v];
        sync.mFrequency = 10.0f;
        sync.mPeriod = 0.1f;
        osc.mVoices[v] = OscillatorVoice{};
        const double shape = std::pow(6.0, 0.5 - 0.1);
        osc.mVoices[v].mTriangleTarget = static_cast<float>(4.0 * shape);
        osc.mVoices[v].mLeak = static_cast<float>(std::pow(10.0, -shape * osc.mInverseSampleRate));
        for (auto& use : osc.mPortUse)
            use[v] = 0;
    }
    std::fill(std::begin(osc.mFmGains), std::end(osc.mFmGains), 1.0f);
    std::fill(std::begin(osc.mPwmGains), std::end(osc.mPwmGains), 1.0f);

    osc.mRandomPhaseStart = static_cast<double>(seed) * 0.1;
    const DriftState aged = AgedDrift(seed);
    osc.mAgedDriftA = aged.mA;
    osc.mAgedDriftB = aged.mB;
    osc.mAgedDrift = aged.mDrift;
    RestartDrift(osc);
    osc.mDriftCoefficient = kSetUpDriftCoefficient;
    osc.mDriftAmount = 1.0f;
    osc.mReadPosition = 0;
    osc.mAlwaysRun = 0;
    osc.mLoRange = 0;
    osc.mActivity = ModuleActivity{};
    return kModuleOk;
}

void Oscillator::RestartDrift(Oscillator& osc)
{
    osc.mDriftA = osc.mAgedDriftA;
    osc.mDriftB = osc.mAgedDriftB;
    osc.mDrift = osc.mAgedDrift;
    osc.mRandomPhase = osc.mRandomPhaseStart;
}

Oscillator::DriftState Oscillator::StepDrift(DriftState state, float coefficient)
{
    state.mA = LogisticClamped(state.mA, 0.98, 1e-11, 1e-6);
    state.mB = LogisticClamped(state.mB, 1.0, 1e-12, 1e-6);
    state.mDrift += (1.0f - 2.0f * static_cast<float>(state.mB) - state.mDrift) * coefficient;
    return state;
}

Oscillator::DriftState Oscillator::AgedDrift(std::int64_t seed)
{
    const auto age = [seed] {
        DriftState state{static_cast<double>(seed) * 0.01, static_cast<double>(seed) * 0.2, 0.0f};
        for (int step = 0; step < kDriftAge; ++step)
            state = StepDrift(state, kSetUpDriftCoefficient);
        return state;
    };
    // The engine's seeds are its oscillators' numbers; any other is stepped at each call.
    constexpr std::int64_t kKeptSeeds = 16;
    if (seed < 1 || seed > kKeptSeeds)
        return age();
    static std::array<std::once_flag, kKeptSeeds> stepped;
    static std::array<DriftState, kKeptSeeds> kept;
    const auto slot = static_cast<std::size_t>(seed - 1);
    std::call_once(stepped[slot], [&] { kept[slot] = age(); });
    return kept[slot];
}

void Oscillator::SetSampleRate(Oscillator& osc, float sampleRate)
{
    ComputeRates(osc, sampleRate);
}

void Oscillator::UpdateVoice(Oscillator& osc, int voice)
{
    OscillatorVoice& s = osc.mVoices[voice];
    const std::int64_t S = osc.mSubsteps;
    // The period data is computed whatever is patched right now, so that an output patched
    // later finds it current.
    std::int64_t P = static_cast<std::int64_t>(static_cast<double>(s.mInverseFrequency) * osc.mSubstepsTimesRate + 0.5);
    P = std::max<std::int64_t>(P, 4);
    std::int64_t H = 0;
    if (s.mPulseWidth != 0.5f)
    {
        H = static_cast<std::int64_t>(static_cast<double>(s.mPulseWidth) * static_cast<double>(P) + 0.5);
        H = std::clamp<std::int64_t>(H, 0, P - 1);
        s.mInverseLow = 1.0 / static_cast<double>(P - H);
        s.mSlope = static_cast<double>(S) * s.mInverseLow;
        s.mLowThreshold = s.mSlope / 2.0 - 0.5;
        s.mStepHeight = static_cast<double>(H) * s.mInverseLow;
        s.mHighThreshold = 0.5 - s.mStepHeight + s.mSlope / 2.0;
    }
    else
    {
        H = P / 2;
        P = 2 * H;
        s.mInverseLow = 1.0 / static_cast<double>(H);
        s.mSlope = static_cast<double>(S) / static_cast<double>(H);
        s.mLowThreshold = s.mSlope / 2.0 - 0.5;
        s.mHighThreshold = s.mLowThreshold;
        s.mStepHeight = 1.0;
    }
    s.mPeriod = P;
    s.mHigh = H;
    const double lp = static_cast<double>(s.mFrequency) * 0.5 * osc.mInverseSampleRate - 1.0;
    s.mLowpassCoefficient = static_cast<float>(lp * lp);
    s.mSineIncrement = static_cast<float>(8192.0 * s.mFrequency * osc.mInverseSampleRate);
    s.mLoTriangleIncrement = H > 0 ? static_cast<double>(S) / static_cast<double>(H) : 0.0;

    if (s.mStart == 1)
    {
        s.mClearPending = 1;
        s.mStart = 0;
        double r = LogisticStep(osc.mRandomPhase, 0.999);
        if (r == 0.0)
            r = 1e-6;
        else if (r == 1.0)
            r = 0.999999;
        osc.mRandomPhase = r;
        s.mLevel = 0.5 - r;
        const double lowLength = static_cast<double>(P - H);
        if (s.mLevel >= s.mHighThreshold)
        {
            s.mPhase = 1;
            s.mPulseLevel = 0.5f;
            s.mPosition = static_cast<std::int64_t>(lowLength * r + 0.5);
            s.mLoTriangle = (1.0 / static_cast<double>(S)) * s.mLoTriangleIncrement * static_cast<double>(s.mPosition) - 0.5;
        }
        else
        {
            s.mPhase = 0;
            s.mPulseLevel = -0.5f;
            s.mPosition = static_cast<std::int64_t>(static_cast<double>(H) + 0.5 + lowLength * r);
            s.mLoTriangle = s.mLevel;
        }
        s.mSinePhase = 0.0f;
        s.mEdgePosition = -1;
    }
}

namespace {

// The voices this block visits: every voice while they all run or while the oscillator runs
// alone; else the engine's voices, those that ran and still have to be reset, and voice 0, which a
// fixed-frequency or free-running oscillator plays whatever the keyboard does.
SoundingVoices::Mask VoicesToVisit(const Oscillator& osc)
{
    const SoundingVoices::Mask all = SoundingVoices::FirstVoices(osc.mVoiceCount);
    if (osc.mAlwaysRun != 0 || !osc.mSounding)
        return all;
    return (osc.mSounding->Voices() | osc.mRanVoices | SoundingVoices::Bit(0)) & all;
}

// With batch off, every voice runs alone: the plain model the lanes are held to.
void ProcessWithLanes(const LaneKernels& lanes, Oscillator& osc, bool batch = true)
{
    if (osc.mPortSamples.empty())
        return;
    if (!osc.mActivity.mActive)
    {
        if (osc.mActivity.mClearPending)
        {
            osc.mActivity.mClearPending = 0;
            for (int v = 0; v < osc.mVoiceCount; ++v)
                ClearVoicePorts(osc, v);
        }
        return;
    }

    struct Deferred
    {
        int mVoice;
        Usage mUse;
        bool mAllBlockRate;
    };
    SineBatch sines;
    EdgeBatch edges;
    TriangleBatch triangles;
    Deferred deferred[kMaxVoices];
    int deferredCount = 0;
    // Only a voice whose oscillator reads no other voice's outputs can wait for the batch: a
    // shared (monophonic) port is read by every voice.
    const bool batchable = batch && !osc.mPorts[OscillatorSine][0].mShared;
    SoundingVoices::ForEach(VoicesToVisit(osc), [&](int v) {
        ++osc.mWork.mVisits;
        OscillatorVoice& s = osc.mVoices[v];
        bool runs = osc.mAlwaysRun != 0 && !osc.mResting;
        if (s.mState == VoiceSounding && !osc.mResting)
            for (int port = 0; port < kOscillatorPortCount && !runs; ++port)
                runs = PortUsed(osc, port, v);
        if (!runs)
        {
            if (s.mClearPending)
                ResetVoice(osc, v);
            osc.mRanVoices &= ~SoundingVoices::Bit(v);
            return;
        }
        osc.mRanVoices |= SoundingVoices::Bit(v);
        if (s.mStart == 1)
            s.mWritePosition = osc.mReadPosition;

        Usage use;
        use.mSine = PortUsed(osc, OscillatorSine, v);
        use.mTriangle = PortUsed(osc, OscillatorTriangle, v);
        use.mEdgeWork = use.mTriangle || PortUsed(osc, OscillatorRamp, v) || PortUsed(osc, OscillatorPulse, v) ||
                        PortUsed(osc, OscillatorSync, v) || PortUsed(osc, OscillatorPulseState, v);

        // A sine-only voice's block goes to the batch when it is the voice's last one here; its
        // output is copied once the batch has run. Voices share nothing but the oscillator's drift,
        // which every voice still advances in voice order.
        while (((s.mWritePosition - osc.mReadPosition) & kOscillatorRingMask) < kOscillatorLookAhead)
        {
            const bool last = ((s.mWritePosition + kBlock - osc.mReadPosition) & kOscillatorRingMask) >= kOscillatorLookAhead;
            GenerateBlock(osc, v, use, last && batchable ? &sines : nullptr, last && batchable ? &edges : nullptr);
        }
        if ((sines.mCount > 0 && sines.mJobs[sines.mCount - 1].mVoice == &s) ||
            (edges.mCount > 0 && edges.mJobs[edges.mCount - 1].mVoice == v))
        {
            deferred[deferredCount++] = Deferred{v, use, osc.mAllBlockRate};
            return;
        }
        CopyOut(osc, v, use, batchable ? &triangles : nullptr);
    });
    if (sines.mCount > 0)
        RunSines(lanes.mSines, osc, sines);
    if (edges.mCount > 0)
    {
        lanes.mEdges(osc, edges.mJobs, edges.mCount);
        osc.mWork.mLaneBlocks += static_cast<std::uint64_t>(edges.mCount);
    }
    for (int d = 0; d < deferredCount; ++d)
    {
        osc.mAllBlockRate = deferred[d].mAllBlockRate;
        CopyOut(osc, deferred[d].mVoice, deferred[d].mUse, &triangles);
    }
    // Each voice's triangle reads only its own ring and state, which no later voice touches.
    if (triangles.mCount > 0)
        RunTriangles(lanes.mTriangles, osc, triangles);
    osc.mReadPosition = (osc.mReadPosition + kBlock) & kOscillatorRingMask;
}

} // namespace

void Oscillator::Process(Oscillator& osc)
{
    ProcessWithLanes(kChosenLanes, osc, !osc.mVoicesAlone);
}

void Oscillator::ProcessWith(DspKernel kernel, Oscillator& osc)
{
    ProcessWithLanes(kLaneKernels[static_cast<int>(kernel)], osc);
}

void Oscillator::ProcessAlone(Oscillator& osc)
{
    ProcessWithLanes(kChosenLanes, osc, false);
}

bool Oscillator::Supports(DspKernel kernel)
{
    return kernel <= DspKernel::Avx2 && ProcessorRuns(kernel);
}

int Oscillator::Update(Oscillator& osc, const OscillatorSettings& settings, std::int64_t messageId)
{
    const auto voiceIndex = [&osc](std::int64_t index) {
        return static_cast<int>(std::clamp<std::int64_t>(index, 0, std::max<std::int64_t>(osc.mVoiceCount - 1, 0)));
    };
    switch (messageId)
    {
    case Messages::Voice:
    {
        const int v = voiceIndex(settings.mVoiceIndex);
        OscillatorVoice& s = osc.mVoices[v];
        s.mState = settings.mVoiceState;
        s.mBaseFrequency = settings.mBaseFrequency;
        s.mPulseWidthParameter = ClampUnit(settings.mPulseWidth, 0.5f);
        s.mSyncModeParameter = std::clamp<std::int64_t>(settings.mSyncMode, 0, 2);
        for (int port = OscillatorRamp; port <= OscillatorSine; ++port)
            osc.mPorts[port][v].mBlockRate = settings.mLoFlag == 1 ? 1 : 0;
        break;
    }
    case Messages::LowRange:
    {
        const std::int64_t lo = settings.mLoRange ? 1 : 0;
        if (lo != osc.mLoRange)
            for (auto& s : osc.mVoices)
                s.mTriangleGain = 0.0f;
        osc.mLoRange = lo;
        break;
    }
    case Messages::Drift:
        osc.mDriftCoefficient = settings.mDriftCoefficient;
        osc.mDriftAmount = settings.mDriftAmount;
        break;
    case Messages::FmAmounts:
        std::copy(std::begin(settings.mGains), std::end(settings.mGains), std::begin(osc.mFmGains));
        break;
    case Messages::PwmAmounts:
        osc.mPwmGains[0] = settings.mGains[0];
        osc.mPwmGains[1] = settings.mGains[1];
        break;
    case Messages::FreeRunning:
        for (int v = 0; v < osc.mVoiceCount; ++v)
        {
            if (settings.mMono == 1)
                osc.mVoices[v].mState = VoiceFinished;
            for (auto& ports : osc.mPorts)
                ports[v].mShared = settings.mMono == 1 ? 1 : 0;
        }
        osc.mVoices[0].mState = settings.mMono == 1 ? VoiceSounding : VoiceFinished;
        break;
    case Messages::VoiceCount:
        osc.mVoiceCount = std::clamp<std::int64_t>(settings.mVoiceCount, 0, kMaxVoices);
        break;
    case Messages::SetMonophonic:
        osc.mAlwaysRun = 1;
        break;
    case Messages::ClearMonophonic:
        osc.mAlwaysRun = 0;
        break;
    default:
        break;
    }
    return kModuleOk;
}

void Oscillator::Free(Oscillator& osc)
{
    std::vector<float>().swap(osc.mRingRamp);
    std::vector<float>().swap(osc.mRingPulse);
    std::vector<float>().swap(osc.mRingTriangle);
    std::vector<float>().swap(osc.mRingSine);
    std::vector<std::int64_t>().swap(osc.mRingMarkers);
    std::vector<float>().swap(osc.mPortSamples);
    std::vector<std::int64_t>().swap(osc.mPortWords);
    std::vector<float>().swap(osc.mExpSum);
    std::vector<float>().swap(osc.mLinearSum);
    std::vector<float>().swap(osc.mPwmSum);
    std::vector<float>().swap(osc.mOwnExpTable);
    osc.mExpTable = nullptr;
    osc.mSineTable = nullptr;
    PointPorts(osc);
}

} // namespace Norvane::Processor
