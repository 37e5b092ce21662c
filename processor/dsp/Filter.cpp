/*
 * Filters each sounding voice one block at a time, through a biquad, a four-stage ladder or a
 * cascade of one-pole stages, chosen by the voice's type. Update only stores settings; the block
 * call restarts voices that begin to sound, then prepares each voice's input window, cutoff
 * modulation and drifting cutoff before its filter runs. Ladder and cascade voices render at once,
 * while biquad voices are collected and rendered together at the end, so their output is complete
 * only when the block call returns. The modulation buffer is scratch space reused by each voice,
 * and the drift sequence is shared, so the order of voices affects the result. Setup must come
 * before rendering, because it allocates the buffers and fills the lookup tables.
 */
#include "Filter.h"

#include "ModuleMessages.h"
#include "PortBuffers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace Norvane::Processor {

namespace {

// The ladder family covers the ladder and the cascades. A voice remembers the family it last ran,
// and the filters compare it with their own to decide whether old state can be continued.
constexpr std::int64_t kLadderFamily = 1;
constexpr std::int64_t kMultimodeFamily = 2;
constexpr float kMinCutoff = 30.0f;
constexpr float kMaxLadderResonance = 4.0f;
// Just under the ladder's maximum of 4. Update scales the setting by 0.2, so a setting of 20 gives
// 4 and earns the starting noise, while 19 gives 3.8 and does not.
constexpr float kKickResonance = 3.99f;
constexpr float kMaxQ = 40.0f;

// NaN lands on the lower bound so that a bad value from outside cannot poison a voice's state.
float Limit(float value, float lo, float hi)
{
    if (!(value > lo))
        return lo;
    return value < hi ? value : hi;
}

bool IsLadderFamily(std::int64_t type)
{
    // Relies on the order of the enumeration: a type placed between these two is treated as ladder
    // family by Update and ProcessVoice.
    return type >= FilterLadder && type <= FilterCascadeBandReject;
}

bool HasNarrowQ(std::int64_t type)
{
    // These three types may become very wide: Update adds 0.01 instead of 0.707 to their
    // resonance, and modulation may pull it down to 0.
    return type == FilterBell || type == FilterBandPass || type == FilterNotch;
}

// tanh(i / 10) for i = 0..49: the ladder's feedback saturation.
const std::array<float, 50>& TanhTable()
{
    static const std::array<float, 50> table = [] {
        std::array<float, 50> t{};
        for (int i = 0; i < 50; ++i)
            t[i] = static_cast<float>(std::tanh(i / 10.0));
        return t;
    }();
    return table;
}

float TableTanh(float x)
{
    // The limit keeps index + 1 inside the 50 entries, so inputs beyond 4.9 stay near 0.9999. For
    // x = 0.25 the position is 2.5, halfway between tanh 0.2 and tanh 0.3, which gives about
    // 0.2444.
    const float position = std::min(std::fabs(x) * 10.0f, 48.99999f);
    const int index = SaturatingToInt(position, 0, 48);
    const float frac = position - static_cast<float>(index);
    const auto& t = TanhTable();
    const float magnitude = t[index] + (t[index + 1] - t[index]) * frac;
    return x < 0.0f ? -magnitude : magnitude;
}

void GlideCoefficients(BiquadCoefficients& current, const BiquadCoefficients& target, double amount)
{
    for (std::size_t i = 0; i < current.size(); ++i)
        current[i] += (target[i] - current[i]) * amount;
}

double InverseQ(float q)
{
    // The lower bound keeps a zero, negative or NaN Q from dividing by zero or flipping the sign
    // of the damping; the result is at most about 1000.
    return 1.0 / Limit(q, 0.001f, std::numeric_limits<float>::infinity());
}

bool Within(float current, float value, float tolerance)
{
    // The tolerance is relative to the second argument: 1000 against 1040 at 0.05 differs by 40,
    // under the allowed 52.
    return std::fabs(current - value) <= tolerance * std::fabs(value);
}

} // namespace

void Filter::Init(Filter& filter)
{
    filter = Filter{};
}

void Filter::SetSampleRate(Filter& filter, double sampleRate)
{
    // The values derived from the rate belong together. At 48 kHz the highest cutoff is 21600 Hz,
    // and the cascade glide has a time constant of 0.5 ms or 24 samples, a step of about 0.041 per
    // sample.
    filter.mSampleRate = sampleRate;
    filter.mInverseRate = 1.0 / sampleRate;
    filter.mMaxCutoff = static_cast<float>(0.45 * sampleRate);
    filter.mInverseMaxCutoff = static_cast<float>(2.2222223 / sampleRate);
    filter.mGlide = static_cast<float>(1.0 - std::exp(-1.0 / (0.0005 * sampleRate)));
}

namespace {

// A voice as Setup leaves it.
FilterVoice SetUpVoice()
{
    FilterVoice voice;
    voice.mVoiceState = VoiceFinished;
    // The finished state makes the first block of a multimode or cascade voice take its restart
    // path, with fresh coefficients and cleared state.
    voice.mProcessedState = VoiceFinished;
    voice.mType = voice.mPreviousType = FilterLowPass;
    voice.mFamily = voice.mPreviousFamily = kMultimodeFamily;
    voice.mResonance = 1.0f;
    voice.mCutoffSetting = voice.mDriftTarget = voice.mCurrentCutoff = 20000.0f;
    return voice;
}

// A voice that starts to sound after a silence starts as a voice Setup left, with the settings the
// engine gave it for this block: nothing of the note it played before (its input and output
// history, its recursion, its smoothed cutoff) reaches the new note. A ladder that stays a ladder
// is the exception: it keeps its state, so that one at the edge of oscillation sings on without a
// new kick.
void RestartVoice(Filter& filter, int v)
{
    const FilterVoice& played = filter.mVoices[v];
    if (played.mType == FilterLadder && played.mPreviousFamily == kLadderFamily)
        return;
    // The settings must be copied out before the assignment below, because played refers to the
    // very voice that is overwritten.
    FilterVoice voice = SetUpVoice();
    voice.mVoiceState = played.mVoiceState;
    voice.mType = played.mType;
    voice.mFamily = played.mFamily;
    voice.mCutoffSetting = played.mCutoffSetting;
    voice.mGain = played.mGain;
    voice.mResonance = played.mResonance;
    filter.mVoices[v] = voice;
    const int block = filter.mBlockLength;
    // The window still holds the tail of the earlier input, which the next block would otherwise
    // filter first.
    std::fill_n(filter.mInputWindow[v].get(), block + Filter::kInputMargin + 1, 0.0f);
    std::fill_n(filter.mOutputBuffer[v].get(), filter.mHistoryLength + block + Filter::kInputMargin, 0.0f);
}

double DriftStep(double x, double rate)
{
    // The bounds keep the sequence alive: a logistic sequence that reaches 0 stays there, and one
    // that reaches 1 falls to 0 at the next step.
    return std::clamp(LogisticStep(x, rate), 1e-6, 0.999999);
}

// The cutoff's slow wander, one voice block's step.
float WanderStep(float drift, double x, float smoothing)
{
    // Maps x from 0..1 to 1..-1 and moves the drift a small part of the way there. From a drift of
    // 0 with x = 0.1, the target is 0.8 and a smoothing of 2e-6 adds 1.6e-6.
    return drift + (1.0f - 2.0f * static_cast<float>(x) - drift) * smoothing;
}

// Setup's drift: its sequence's start, its rate and the wander's coefficient until the engine
// sends its own (which is the same).
constexpr double kSetUpDriftX = 0.1;
constexpr double kSetUpDriftRate = 1.0;
constexpr float kSetUpDriftSmoothing = 2e-6f;

struct AgedFilterDrift
{
    double mX = kSetUpDriftX;
    float mDrift = 0.0f;
};

// The drift after kDriftAge voice blocks from Setup's start, stepped once in a process.
const AgedFilterDrift& AgedDrift()
{
    static const AgedFilterDrift aged = [] {
        AgedFilterDrift state;
        for (int step = 0; step < kDriftAge; ++step)
        {
            // The sequence steps before the wander reads it, the same order as in ProcessVoice.
            state.mX = DriftStep(state.mX, kSetUpDriftRate);
            state.mDrift = WanderStep(state.mDrift, state.mX, kSetUpDriftSmoothing);
        }
        return state;
    }();
    return aged;
}

} // namespace

void Filter::RestartDrift(Filter& filter)
{
    // Uses the copies that Setup stored in the filter, so a restart neither repeats the ageing
    // steps nor touches the function's static.
    filter.mDriftX = filter.mAgedDriftX;
    filter.mDrift = filter.mAgedDrift;
}

int Filter::Setup(Filter& filter, const FilterSettings& settings, std::int64_t /*message*/, int sampleRate)
{
    SetSampleRate(filter, sampleRate);
    filter.mVoiceCount = static_cast<int>(std::clamp<std::int64_t>(settings.mVoiceCount, 0, kMaxVoices));
    filter.mBlockLength = static_cast<int>(std::clamp<std::int64_t>(settings.mBlockLength, 1, kBlockLength));
    // ProcessLadder copies a block into an array of kBlockLength samples, so the block limit just
    // above must not exceed that constant.
    filter.mHistoryLength = static_cast<int>(std::clamp<std::int64_t>(settings.mHistoryLength, 0, 1024));

    const int block = filter.mBlockLength;
    const int history = filter.mHistoryLength;
    const int bufferLength = history + block + kInputMargin;

    filter.mModulationBuffer = std::make_unique<float[]>(bufferLength);
    filter.mModulation = filter.mModulationBuffer.get() + history;
    filter.mModulationConstant = true;

    // Buffers are made for every possible voice, not just for the current count, so that Update
    // can raise the count without allocating.
    for (int v = 0; v < kMaxVoices; ++v)
    {
        filter.mOutputBuffer[v] = std::make_unique<float[]>(bufferLength);
        filter.mInputWindow[v] = std::make_unique<float[]>(block + kInputMargin + 1);
        SignalPort& port = filter.mOutput[v];
        // A filtered signal is audio: block-rate readers would take one value of it per block.
        port.mBlockRate = 0;
        port.mShared = 0;
        port.mSamples = filter.mOutputBuffer[v].get() + history;
        port.mHistoryLength = history;
        port.mBlockLength = block;
        port.mKind = SignalSamples;

        filter.mVoices[v] = SetUpVoice();
        // A cleared bit means the voice was not processed in the last block, so its first sounding
        // block goes through RestartVoice.
        filter.mProcessedVoices &= ~SoundingVoices::Bit(v);
    }

    filter.mFm1Amount = filter.mFm2Amount = filter.mFm3Amount = filter.mModulationAmount = 1.0f;
    filter.mAgedDriftX = AgedDrift().mX;
    filter.mAgedDrift = AgedDrift().mDrift;
    RestartDrift(filter);
    filter.mDriftRate = kSetUpDriftRate;
    filter.mDriftSmoothing = kSetUpDriftSmoothing;
    filter.mDriftDepth = 1.0f;

    // The tables are borrowed together or not at all: if one of them cannot be borrowed, the chain
    // stops and all four are built here instead.
    const bool borrow = settings.mSineTable.mData != nullptr && filter.mExp9.Borrow(settings.mExp9Table) &&
                        filter.mExp3.Borrow(settings.mExp3Table) && filter.mPow10.Borrow(settings.mPow10Table) &&
                        filter.mTan.Borrow(settings.mTanTable);
    if (!borrow)
    {
        // Exp9 turns modulation into a cutoff factor, Exp3 a spread into a band ratio, Pow10
        // decibels over 20 into gain, and Tan pre-warps the biquad's frequency.
        filter.mExp9.Build([](double x) { return std::exp2(9.0 * x); }, -3.0, 3.0);
        filter.mExp3.Build([](double x) { return std::exp2(3.0 * x); }, -3.0, 3.0);
        filter.mPow10.Build([](double x) { return std::pow(10.0, x); }, -3.0, 3.0);
        filter.mTan.Build([](double x) { return std::tan(x); }, 0.0, std::numbers::pi / 2.0);
    }
    return kModuleOk;
}

int Filter::Update(Filter& filter, const FilterSettings& settings, std::int64_t message)
{
    // An index out of range falls on the first or last voice. Messages for the whole filter pass
    // through here too and leave this voice untouched.
    FilterVoice& voice = filter.mVoices[std::clamp<std::int64_t>(settings.mVoice, 0, kMaxVoices - 1)];
    switch (message)
    {
    case ModuleMessages::Filter::VoiceCutoff:
        voice.mType = settings.mType;
        voice.mCutoffSetting = settings.mCutoff;
        voice.mGain = settings.mGain;
        filter.mSpread = settings.mSpread;
        if (IsLadderFamily(settings.mType))
        {
            voice.mFamily = kLadderFamily;
            const float resonance = settings.mResonance * 0.2f;
            // NaN is tested by itself because std::min returns its first argument when the
            // comparison fails, which would let NaN through. A setting of 10 becomes 2, and 30
            // becomes 4.
            voice.mResonance = std::isnan(resonance) ? 0.0f : std::min(resonance, kMaxLadderResonance);
        }
        else
        {
            voice.mFamily = kMultimodeFamily;
            // A resonance setting of 0 thus gives the low-pass, high-pass and shelves a Q of
            // 0.707, with no resonant peak in the passes.
            voice.mResonance = settings.mResonance + (HasNarrowQ(settings.mType) ? 0.01f : 0.707f);
        }
        break;
    case ModuleMessages::Filter::VoiceState:
        // Only recorded here; the next block call compares it with what it processed before and
        // starts or stops the voice.
        voice.mVoiceState = settings.mVoiceState;
        break;
    case ModuleMessages::Filter::ModulationAmounts:
        filter.mFm1Amount = settings.mFm1Amount;
        filter.mFm2Amount = settings.mFm2Amount;
        filter.mFm3Amount = settings.mFm3Amount;
        filter.mModulationAmount = settings.mModulationAmount;
        break;
    case ModuleMessages::Filter::VoiceCount:
        filter.mVoiceCount = static_cast<int>(std::clamp<std::int64_t>(settings.mVoiceCount, 0, kMaxVoices));
        break;
    case ModuleMessages::Filter::SetAllVoices:
        // Voices up to the voice count now run whatever their state, and the sounding mask is
        // ignored.
        filter.mAllVoices = 1;
        break;
    case ModuleMessages::Filter::ClearAllVoices:
        filter.mAllVoices = 0;
        break;
    case ModuleMessages::Filter::Drift:
        filter.mDriftSmoothing = settings.mDriftSmoothing;
        filter.mDriftDepth = settings.mDriftDepth;
        break;
    default:
        break;
    }
    return kModuleOk;
}

// The first selector picks the group in quarters and the second the type within it; for the ladder
// and the cascade high-pass the second is not used. With select 0.1 and type 0.5, which lies
// between 3/7 and 4/7, the result is the high-pass.
std::int64_t Filter::TypeFromSelectors(float select, float type)
{
    const double t = type;
    if (select < 0.25f)
    {
        if (t < 1.0 / 7.0)
            return FilterLowPass;
        if (t < 2.0 / 7.0)
            return FilterBandPass;
        if (t < 3.0 / 7.0)
            return FilterNotch;
        if (t < 4.0 / 7.0)
            return FilterHighPass;
        if (t < 5.0 / 7.0)
            return FilterHighShelf;
        if (t < 6.0 / 7.0)
            return FilterLowShelf;
        return FilterBell;
    }
    if (select < 0.5f)
        return FilterLadder;
    if (select < 0.75f)
        return FilterCascadeHighPass;
    return type < 0.5f ? FilterCascadeBandReject : FilterCascadeBandPass;
}

// The arguments to BilinearBiquad are the analogue numerator and then the denominator, in rising
// powers of s with the cutoff at 1, followed by the pre-warped frequency. So the low-pass has its
// 1 in the first place and the high-pass in the third.
BiquadCoefficients Filter::ComputeBiquad(const Filter& filter, const FilterVoice& voice, float cutoff, float q)
{
    const double pi = std::numbers::pi;
    // The pre-warped frequency is kept at 1 Hz or more.
    const float angle = static_cast<float>(pi * cutoff * filter.mInverseRate);
    // At 48 kHz a cutoff of 1000 Hz gives an angle of 0.0654 and a k of about 0.0655. The callers
    // cap the cutoff at 0.45 of the rate, which stays below the pole of the tangent at half the
    // rate.
    const double k = std::max(static_cast<double>(filter.mTan.Lookup(angle)), pi * filter.mInverseRate);
    const double invQ = InverseQ(q);
    switch (voice.mType)
    {
    case FilterHighPass:
        return BilinearBiquad(0.0, 0.0, 1.0, 1.0, invQ, 1.0, k);
    case FilterLowPass:
        return BilinearBiquad(1.0, 0.0, 0.0, 1.0, invQ, 1.0, k);
    case FilterLowShelf:
    case FilterHighShelf:
        return ComputeShelf(filter, voice, k, q);
    default:
        return ComputeBandpassFamily(filter, voice, k, q);
    }
}

BiquadCoefficients Filter::ComputeShelf(const Filter& filter, const FilterVoice& voice, double k, float q)
{
    // A shelf without gain changes nothing, so the table lookup and its rounding are skipped.
    if (voice.mGain == 0.0f)
        return kBiquadWire;
    const double invQ = InverseQ(q);
    const double gain = filter.mPow10.Lookup(voice.mGain / 20.0f);
    const bool cut = gain < 1.0;
    // The shelf is designed as a boost, and a cut swaps numerator and denominator so that it
    // mirrors the boost of equal size. For a low shelf at -6 dB, g is 1.995 and sits in the
    // denominator, leaving 1 / 1.995 = 0.501 at low frequencies.
    const double g = cut ? 1.0 / gain : gain;
    const double root = std::sqrt(g);
    double n0 = 1.0, n2 = 1.0;
    if (voice.mType == FilterLowShelf)
        n0 = g;
    else
        n2 = g;
    if (cut)
        return BilinearBiquad(1.0, invQ, 1.0, n0, root * invQ, n2, k);
    return BilinearBiquad(n0, root * invQ, n2, 1.0, invQ, 1.0, k);
}

BiquadCoefficients Filter::ComputeBandpassFamily(const Filter& filter, const FilterVoice& voice, double k, float q)
{
    const double invQ = InverseQ(q);
    switch (voice.mType)
    {
    case FilterBandPass:
        // The numerator repeats the damping term, so the gain at the centre is 1 whatever the Q.
        return BilinearBiquad(0.0, invQ, 0.0, 1.0, invQ, 1.0, k);
    case FilterNotch:
        return BilinearBiquad(1.0, 0.0, 1.0, 1.0, invQ, 1.0, k);
    case FilterBell: {
        if (voice.mGain == 0.0f)
            return kBiquadWire;
        const double gain = filter.mPow10.Lookup(voice.mGain / 20.0f);
        // At the centre only the middle terms remain, so their ratio is the gain. A cut divides
        // the denominator's term instead of shrinking the numerator's, which makes it the mirror
        // image of a boost.
        if (gain < 1.0)
            return BilinearBiquad(1.0, invQ, 1.0, 1.0, invQ / gain, 1.0, k);
        return BilinearBiquad(1.0, gain * invQ, 1.0, 1.0, invQ, 1.0, k);
    }
    default:
        return kBiquadWire;
    }
}

namespace {

struct BlockView
{
    const float* input;
    float* output;
    const float* modulation;
    // When true, only modulation[0] has been written for this voice and later elements are stale.
    bool modulationConstant;
    int length;
};

// The sample loops of the multimode voices of one block, collected while the voices are prepared
// one by one and then run side by side: each lane does one voice's own glide and recursion, so the
// outputs keep their bits while the recursions' latencies overlap.
struct MultimodeJob
{
    // The pointers lead into the filter's own voices and buffers, so nothing may reset or free
    // those between collecting the job and running it.
    FilterVoice* voice;
    const float* input;
    float* output;
};

struct MultimodeBatch
{
    // Holds one job per voice at most, so a voice must not be added twice in a block. Entries from
    // count on are unset.
    std::array<MultimodeJob, kMaxVoices> jobs;
    int count = 0;
    int length = 0;
};

// Applied per sample: after 1000 samples, about 21 ms at 48 kHz, roughly 63 percent of a
// coefficient change has been made.
constexpr double kCoefficientGlide = 0.001;

void RunMultimodeScalar(const MultimodeJob& job, int length)
{
    FilterVoice& voice = *job.voice;
    for (int n = 0; n < length; ++n)
    {
        // The glide comes before the step, so each sample already uses moved coefficients; the
        // lane version keeps the same order.
        GlideCoefficients(voice.mCoefficients, voice.mTargets, kCoefficientGlide);
        job.output[n] = static_cast<float>(voice.mBiquad.Step(voice.mCoefficients, job.input[n]));
    }
}

using Doubles2 = double __attribute__((vector_size(2 * sizeof(double))));
using Doubles4 = double __attribute__((vector_size(4 * sizeof(double))));

// The same glide and recursion as GlideCoefficients and BiquadHistory::Step, term by term in the
// same order. No fused multiply-add is enabled for the wide version: it would round differently.
template <typename V>
[[gnu::always_inline]] inline void RunMultimodeLanes(const MultimodeJob* jobs, int length)
{
    constexpr int lanes = sizeof(V) / sizeof(double);
    // Gathered as plain numbers first: lanes written one by one into vectors read as unset.
    double start[14][lanes];
    // Rows 0 to 4 hold the coefficients, 5 to 9 their targets and 10 to 13 the recursion history,
    // with one column per voice.
    for (int l = 0; l < lanes; ++l)
    {
        const FilterVoice& voice = *jobs[l].voice;
        for (int i = 0; i < 5; ++i)
        {
            start[i][l] = voice.mCoefficients[static_cast<std::size_t>(i)];
            start[5 + i][l] = voice.mTargets[static_cast<std::size_t>(i)];
        }
        start[10][l] = voice.mBiquad.mX1;
        start[11][l] = voice.mBiquad.mX2;
        start[12][l] = voice.mBiquad.mY1;
        start[13][l] = voice.mBiquad.mY2;
    }
    V c[5];
    V t[5];
    V x1, x2, y1, y2;
    for (int i = 0; i < 5; ++i)
    {
        std::memcpy(&c[i], start[i], sizeof(V));
        std::memcpy(&t[i], start[5 + i], sizeof(V));
    }
    std::memcpy(&x1, start[10], sizeof(V));
    std::memcpy(&x2, start[11], sizeof(V));
    std::memcpy(&y1, start[12], sizeof(V));
    std::memcpy(&y2, start[13], sizeof(V));
    for (int n = 0; n < length; ++n)
    {
        for (int i = 0; i < 5; ++i)
            c[i] += (t[i] - c[i]) * kCoefficientGlide;
        // Built in registers: lanes stored one by one and read back as a vector would stall
        // every sample on the failed store forwarding.
        V x;
        if constexpr (lanes == 2)
            x = V{jobs[0].input[n], jobs[1].input[n]};
        else
            x = V{jobs[0].input[n], jobs[1].input[n], jobs[2].input[n], jobs[3].input[n]};
        // The feedback uses y in double precision; the rounding to float below affects only the
        // output sample. Here c[3] and c[4] are the denominator's terms, hence the minus signs.
        const V y = c[0] * x + c[1] * x1 + c[2] * x2 - c[3] * y1 - c[4] * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        for (int l = 0; l < lanes; ++l)
            jobs[l].output[n] = static_cast<float>(y[l]);
    }
    // The glided coefficients and history go back to the voices so that the next block continues
    // from them, whichever lane or loop it runs in. Targets are only read and need no copy.
    for (int l = 0; l < lanes; ++l)
    {
        FilterVoice& voice = *jobs[l].voice;
        for (int i = 0; i < 5; ++i)
            voice.mCoefficients[static_cast<std::size_t>(i)] = c[i][l];
        voice.mBiquad.mX1 = x1[l];
        voice.mBiquad.mX2 = x2[l];
        voice.mBiquad.mY1 = y1[l];
        voice.mBiquad.mY2 = y2[l];
    }
}

void RunMultimodePairs(const MultimodeJob* jobs, int length)
{
    RunMultimodeLanes<Doubles2>(jobs, length);
}

// Only this function is built with AVX2 instructions, so it may be called only when the processor
// runs that kernel.
[[gnu::target("avx2")]] void RunMultimodeQuads(const MultimodeJob* jobs, int length)
{
    RunMultimodeLanes<Doubles4>(jobs, length);
}

// Chosen once when the library loads, so the audio thread never meets a guarded first use.
const DspKernel kChosenKernel = WidestKernel(DspKernel::Avx2);

// Baseline: pairs of voices; Avx2: quads, then pairs; a voice left over runs alone. Returns the
// voices that ran in lanes.
int RunMultimodeBatch(DspKernel kernel, const MultimodeBatch& batch)
{
    // With 7 voices Avx2 runs a quad, a pair and one voice alone, and the baseline three pairs and
    // one alone; both return 6.
    int j = 0;
    if (kernel >= DspKernel::Avx2)
        for (; j + 4 <= batch.count; j += 4)
            RunMultimodeQuads(batch.jobs.data() + j, batch.length);
    for (; j + 2 <= batch.count; j += 2)
        RunMultimodePairs(batch.jobs.data() + j, batch.length);
    const int inLanes = j;
    for (; j < batch.count; ++j)
        RunMultimodeScalar(batch.jobs[static_cast<std::size_t>(j)], batch.length);
    return inLanes;
}

float ModulationFactor(const Filter& filter, float m)
{
    // Without modulation the factor is exactly 1, free of table error. Otherwise it is 2^(9m), so
    // m = 1/9 doubles the cutoff.
    return m == 0.0f ? 1.0f : filter.mExp9.Lookup(m);
}

void AdvanceDrift(Filter& filter)
{
    // One sequence serves all voices and also supplies the ladder's starting noise, so each call
    // shifts what later voices see.
    filter.mDriftX = DriftStep(filter.mDriftX, filter.mDriftRate);
}

void FormModulation(Filter& filter, int voice)
{
    const SignalPort* ports[3] = {InputPortForVoice(filter.mFm1Input.data(), voice),
                                  InputPortForVoice(filter.mFm2Input.data(), voice),
                                  InputPortForVoice(filter.mFm3Input.data(), voice)};
    const float amounts[3] = {filter.mFm1Amount, filter.mFm2Amount, filter.mFm3Amount};
    // An unpatched input counts as constant. One audio-rate cable is enough to form the sum for
    // the whole block, and a block-rate cable is then read over its whole block too.
    bool constant = true;
    for (const SignalPort* port : ports)
        if (port && !port->mBlockRate)
            constant = false;

    const int length = constant ? 1 : filter.mBlockLength;
    float* m = filter.mModulation;
    std::fill(m, m + length, 0.0f);
    for (int i = 0; i < 3; ++i)
    {
        if (!ports[i])
            continue;
        const float* samples = ports[i]->mSamples;
        for (int n = 0; n < length; ++n)
            m[n] += samples[n] * amounts[i];
    }
    filter.mModulationConstant = constant;
}

void ProcessMultimode(Filter& filter, FilterVoice& voice, const SignalPort* modulationInput, const BlockView& block,
                      MultimodeBatch* batch)
{
    // Cutoff and Q are taken from the block's first modulation value only; the per-sample
    // coefficient glide smooths the steps between blocks.
    const float factor = ModulationFactor(filter, block.modulation[0]);
    float q = voice.mResonance;
    if (modulationInput)
    {
        const float lower = HasNarrowQ(voice.mType) ? 0.0f : 0.707f;
        // An input of 0.5 at full amount adds 20 to the Q. The lower limit matches the offset
        // Update gives the wide types, so modulation cannot push those below 0.707.
        q = Limit(q + modulationInput->mSamples[0] * 40.0f * filter.mModulationAmount, lower, kMaxQ);
    }
    voice.mResonanceInUse = q;

    if (voice.mPreviousFamily == kLadderFamily || voice.mProcessedState == VoiceFinished)
    {
        voice.mDriftTarget = voice.mCutoffSetting;
        // The first block's cutoff lies halfway between the last smoothed value and the setting:
        // 2000 and 1000 give 1500. Later blocks work from the drift target instead.
        voice.mSmoothedCutoff += (voice.mCutoffSetting - voice.mSmoothedCutoff) * 0.5f;
        const float cutoff = Limit(voice.mSmoothedCutoff * factor, kMinCutoff, filter.mMaxCutoff);
        voice.mTargets = Filter::ComputeBiquad(filter, voice, cutoff, q);
        // On a restart the coefficients jump to their targets and the history is cleared, since
        // gliding from another filter's or an earlier note's values would be heard.
        voice.mCoefficients = voice.mTargets;
        voice.mBiquad = BiquadHistory{};
        voice.mPreviousFamily = voice.mFamily;
    }
    else
    {
        const float cutoff = Limit(voice.mDriftTarget * factor, kMinCutoff, filter.mMaxCutoff);
        voice.mSmoothedCutoff += (cutoff - voice.mSmoothedCutoff) * 0.01f;
        voice.mTargets = Filter::ComputeBiquad(filter, voice, cutoff, q);
    }

    const MultimodeJob job{&voice, block.input, block.output};
    if (batch)
    {
        // The cutoff and targets are already stored in the voice, so the deferred loop does not
        // need the modulation buffer, which the next voice overwrites.
        batch->jobs[static_cast<std::size_t>(batch->count++)] = job;
        batch->length = block.length;
    }
    else
    {
        RunMultimodeScalar(job, block.length);
    }
}

float LadderStep(Filter& filter, FilterVoice& voice, float x, float modulationFactor)
{
    voice.mSmoothedCutoff += (voice.mDriftTarget - voice.mSmoothedCutoff) * 0.08f;
    // The cutoff is halved because ProcessLadder takes two steps per sample, so the ladder runs at
    // twice the rate. The limits are halved for the same reason: 15 Hz here is kMinCutoff.
    const float f = Limit(voice.mSmoothedCutoff * modulationFactor * 0.5f, 15.0f, 0.5f * filter.mMaxCutoff);
    voice.mLadderFeedbackGain += (2.0f * voice.mResonanceInUse - voice.mLadderFeedbackGain) * 0.1f;
    // Lowers the feedback slightly at high frequencies. The two parts meet at 5000, where 0.546 -
    // 0.026 is 0.52, so a sweep across that point makes no jump.
    const float compensation = f > 5000.0f ? 0.546f - 5.2e-6f * f : 0.52f;
    float in = x - compensation * voice.mLadderFeedbackGain * voice.mLadderFeedback;

    const float w = static_cast<float>(2.0 * std::numbers::pi * f * filter.mInverseRate);
    // A polynomial turns the angular frequency into the stage gain. A cutoff of 1000 Hz at 48 kHz
    // gives f = 500, w = 0.0654 and g of about 0.063.
    const float g = w * (0.9892f + w * (-0.4342f + w * (0.1381f - 0.0202f * w)));
    for (std::size_t s = 0; s < voice.mLadderStage.size(); ++s)
    {
        // The two weights sum to 1, so each stage passes a steady signal unchanged. The previous
        // input must be read before the next line replaces it.
        const float v = 0.23076923f * voice.mLadderStageInput[s] + 0.7692308f * in;
        voice.mLadderStageInput[s] = in;
        voice.mLadderStage[s] += (v - voice.mLadderStage[s]) * g;
        in = voice.mLadderStage[s];
    }
    // The saturation keeps the feedback between -1 and 1, so that high resonance oscillates at a
    // bounded level instead of growing.
    voice.mLadderFeedback = TableTanh(in);
    return 2.0f * in;
}

void ProcessCascadeSample(FilterVoice& voice, float x, float& y)
{
    auto lowPass = [&](int stage, float in) {
        float& s = voice.mCascadeStage[stage];
        s = in + (s - in) * voice.mLowPassPole;
        return s;
    };
    auto highPass = [&](int stage, float in) {
        float& s = voice.mCascadeStage[stage];
        // Works on the change of the input, so a steady signal decays to 0. The stored input is
        // replaced only after the difference is taken.
        s = voice.mHighPassPole * s + (in - voice.mCascadePreviousInput[stage]) * voice.mHighPassGain;
        voice.mCascadePreviousInput[stage] = in;
        return s;
    };
    switch (voice.mType)
    {
    case FilterCascadeHighPass:
        for (int s = 0; s < 4; ++s)
            x = highPass(s, x);
        y = x;
        break;
    case FilterCascadeBandPass:
        // Low-pass stages use the even slots and high-pass stages the odd ones, while the
        // band-reject below uses slots 0 to 3 and 4 to 7. The layouts differ, so a change of type
        // must clear the state, which ProcessCascade does on a restart.
        for (int s = 0; s < 4; ++s)
            x = highPass(2 * s + 1, lowPass(2 * s, x));
        y = x;
        break;
    default: {
        float low = x;
        float high = x;
        for (int s = 0; s < 4; ++s)
        {
            low = lowPass(s, low);
            high = highPass(4 + s, high);
        }
        y = low + high;
        break;
    }
    }
}

void ComputeCascade(const Filter& filter, FilterVoice& voice)
{
    const float twoOverRate = static_cast<float>(2.0 * filter.mInverseRate);
    auto highPass = [&](float raw) {
        float f = raw;
        float h = 1.0f;
        // Beyond the limit the pole stays put and h fades the signal instead. At the limit h is 1,
        // so there is no jump; at twice the limit it is about 0.063.
        if (raw >= filter.mMaxCutoff)
        {
            // 2^(3.9863 (1 - raw / max)) read from the 2^(3x) table
            f = filter.mMaxCutoff;
            h = filter.mExp3.Lookup(3.986313713864835f / 3.0f * (1.0f - raw * filter.mInverseMaxCutoff));
        }
        const float p = twoOverRate * f - 1.0f;
        voice.mHighPassPole = p * p * h;
        voice.mHighPassGain = h / (2.0f - voice.mHighPassPole);
    };
    auto lowPass = [&](float f) {
        // At 48 kHz a cutoff of 1000 Hz gives p = -0.958 and a pole of 0.918; at the limit of
        // 21600 Hz the pole is only 0.01.
        const float p = twoOverRate * f - 1.0f;
        voice.mLowPassPole = p * p;
    };
    switch (voice.mType)
    {
    case FilterCascadeHighPass:
        highPass(voice.mCurrentCutoff);
        break;
    case FilterCascadeBandPass:
        // The low-pass sits at the upper edge and the high-pass at the lower one, so the band
        // between them passes. The band-reject swaps the edges and adds both paths.
        lowPass(voice.mUpperCutoff);
        highPass(voice.mLowerCutoff);
        break;
    default:
        lowPass(voice.mLowerCutoff);
        highPass(voice.mUpperCutoff);
        break;
    }
}

void ProcessCascade(Filter& filter, FilterVoice& voice, const SignalPort* modulationInput, const BlockView& block)
{
    // ProcessVoice marks the voice finished when its type changes, so a switch between two
    // cascades restarts here as well, although the family stays the same.
    const bool restart = voice.mPreviousFamily != kLadderFamily || voice.mProcessedState == VoiceFinished;
    if (restart)
    {
        voice.mDriftTarget = voice.mCutoffSetting;
        voice.mCascadeStage.fill(0.0f);
        voice.mCascadePreviousInput.fill(0.0f);
        voice.mPreviousFamily = kLadderFamily;
    }

    const bool banded = voice.mType != FilterCascadeHighPass;
    const float spread =
        filter.mSpread + (modulationInput ? modulationInput->mSamples[0] * filter.mModulationAmount : 0.0f);
    // The edges lie the same distance above and below the cutoff in octaves: a spread of 1/3
    // around 1000 Hz gives 500 and 2000 Hz.
    const float up = filter.mExp3.Lookup(spread);
    const float down = filter.mExp3.Lookup(-spread);
    // The main cutoff is not limited above: the high-pass tames values past the limit itself.
    constexpr float kUnlimited = std::numeric_limits<float>::infinity();
    auto cutoffFor = [&](float m) {
        return Limit(voice.mDriftTarget * ModulationFactor(filter, m), kMinCutoff, kUnlimited);
    };

    float cutoff = cutoffFor(block.modulation[0]);
    // The starting high-pass cutoff is capped a little lower as resonance rises: a resonance of 4
    // gives 0.9375 of the limit, 20250 Hz at 48 kHz.
    if (restart && !banded)
        cutoff = Limit(cutoff, kMinCutoff, (1.0f - voice.mResonance / 64.0f) * filter.mMaxCutoff);
    const float lower = Limit(cutoff * down, kMinCutoff, filter.mMaxCutoff);
    const float upper = Limit(cutoff * up, kMinCutoff, filter.mMaxCutoff);

    const float upperTolerance = modulationInput ? 0.05f : 0.01f;
    // Steady modulation with cutoffs already close to their goals needs no per-sample glide. The
    // voice then jumps the small remaining distance and computes its coefficients once for the
    // block.
    const bool settled = block.modulationConstant && Within(voice.mCurrentCutoff, cutoff, 0.05f) &&
                         (!banded || (Within(voice.mLowerCutoff, lower, 0.05f) &&
                                      Within(voice.mUpperCutoff, upper, upperTolerance)));
    if (restart || settled)
    {
        voice.mCurrentCutoff = cutoff;
        voice.mLowerCutoff = lower;
        voice.mUpperCutoff = upper;
        ComputeCascade(filter, voice);
        for (int n = 0; n < block.length; ++n)
            ProcessCascadeSample(voice, block.input[n], block.output[n]);
        return;
    }

    const float glide = filter.mGlide;
    for (int n = 0; n < block.length; ++n)
    {
        // The edges glide towards limits derived from each sample's target, and the coefficients
        // follow them every sample, which makes this path the costly one.
        const float target = cutoffFor(block.modulationConstant ? block.modulation[0] : block.modulation[n]);
        voice.mCurrentCutoff += (target - voice.mCurrentCutoff) * glide;
        if (banded)
        {
            voice.mLowerCutoff += (Limit(target * down, kMinCutoff, filter.mMaxCutoff) - voice.mLowerCutoff) * glide;
            voice.mUpperCutoff += (Limit(target * up, kMinCutoff, filter.mMaxCutoff) - voice.mUpperCutoff) * glide;
        }
        ComputeCascade(filter, voice);
        ProcessCascadeSample(voice, block.input[n], block.output[n]);
    }
}

} // namespace

void Filter::ProcessLadder(Filter& filter, FilterVoice& voice, const float* input, float* output)
{
    const int length = filter.mBlockLength;
    float x[kBlockLength];
    // The starting noise is added to a copy, because the window's last samples are filtered again
    // as the start of the next block's view.
    std::copy(input, input + length, x);
    voice.mResonanceInUse = voice.mResonance;

    // Only the family is checked, not the finished state, so a ladder that resumes after a silence
    // keeps its state and gets no second burst of noise.
    if (voice.mPreviousFamily != kLadderFamily)
    {
        voice.mDriftTarget = voice.mCutoffSetting;
        voice.mCascadeStage.fill(0.0f);
        voice.mCascadePreviousInput.fill(0.0f);
        voice.mPreviousFamily = kLadderFamily;
        // Without input a ladder at the edge of oscillation would stay silent: one block of noise starts it.
        if (voice.mResonance > kKickResonance)
        {
            for (int n = 0; n < length; ++n)
            {
                AdvanceDrift(filter);
                // Maps the drift sequence from 0..1 to -2..2. It also advances the shared sequence
                // by a whole block of extra steps.
                x[n] += static_cast<float>(2.0 * (2.0 * filter.mDriftX - 1.0));
            }
        }
    }

    const float* m = filter.mModulation;
    float previous = voice.mLadderPreviousInput;
    for (int n = 0; n < length; ++n)
    {
        const float factor = ModulationFactor(filter, filter.mModulationConstant ? m[0] : m[n]);
        // The first step takes the midpoint between two input samples and gives the output; the
        // second takes the sample itself and only advances the state. With inputs 0.2 and 0.4 the
        // ladder sees 0.3, then 0.4.
        output[n] = LadderStep(filter, voice, 0.5f * (x[n] + previous), factor);
        LadderStep(filter, voice, x[n], factor);
        previous = x[n];
    }
    // Kept so that the next block's first midpoint joins on to this block's last sample.
    voice.mLadderPreviousInput = previous;
}

namespace {

// One voice's block; a multimode voice's sample loop goes into the batch when one is given.
void ProcessVoice(Filter& filter, int voiceIndex, MultimodeBatch* batch)
{
    constexpr int kInputMargin = Filter::kInputMargin;
    // The modulation pointer is null before Setup and after Free, and then there are no buffers to
    // render into.
    if (voiceIndex < 0 || voiceIndex >= kMaxVoices || !filter.mModulation)
        return;
    FilterVoice& voice = filter.mVoices[voiceIndex];
    const int block = filter.mBlockLength;
    const int history = filter.mHistoryLength;

    // The window keeps the margin of the previous block in front of the new one.
    float* window = filter.mInputWindow[voiceIndex].get();
    PortBuffers::ShiftHistory(window, kInputMargin + 1, block);
    if (const SignalPort* in = InputPortForVoice(filter.mAudioInput.data(), voiceIndex))
        std::copy(in->mSamples, in->mSamples + block, window + kInputMargin + 1);
    else
        std::fill(window + kInputMargin + 1, window + kInputMargin + 1 + block, 0.0f);

    float* buffer = filter.mOutputBuffer[voiceIndex].get();
    PortBuffers::ShiftHistory(buffer, history + kInputMargin, block);

    // Must run for this voice before its filter, because the buffer still holds the previous
    // voice's modulation.
    FormModulation(filter, voiceIndex);

    // The drift moves once per processed voice, not once per block, so it wanders faster when more
    // voices sound.
    AdvanceDrift(filter);
    filter.mDrift = WanderStep(filter.mDrift, filter.mDriftX, filter.mDriftSmoothing);
    // The cutoff covers 5 percent of the remaining distance per block: without drift, a change of
    // the setting from 1000 to 2000 gives 1050 after one block. A restart in the filter replaces
    // this with the setting itself.
    voice.mDriftTarget +=
        ((filter.mDrift * filter.mDriftDepth + 1.0f) * voice.mCutoffSetting - voice.mDriftTarget) * 0.05f;

    if (voice.mType != voice.mPreviousType)
    {
        voice.mPreviousType = voice.mType;
        voice.mProcessedState = VoiceFinished;
    }

    // The view starts kInputMargin samples before the newest input, so the output lags by that
    // many samples and the last ones of each block are filtered in the next.
    const BlockView view{window + 1, buffer + history, filter.mModulation, filter.mModulationConstant, block};
    const SignalPort* modulationInput = InputPortForVoice(filter.mModulationInput.data(), voiceIndex);
    if (voice.mType == FilterLadder)
        Filter::ProcessLadder(filter, voice, view.input, view.output);
    else if (IsLadderFamily(voice.mType))
        ProcessCascade(filter, voice, modulationInput, view);
    else
        ProcessMultimode(filter, voice, modulationInput, view, batch);
}

} // namespace

void Filter::Process(Filter& filter, int voiceIndex)
{
    // Renders this one voice at once, without looking at its sounding state or updating the record
    // of processed voices.
    ProcessVoice(filter, voiceIndex, nullptr);
}

void Filter::ProcessVoices(Filter& filter)
{
    ProcessVoicesWith(kChosenKernel, filter);
}

bool Filter::Supports(DspKernel kernel)
{
    // Avx2 is the widest loop provided here, so a wider kernel is refused even where the processor
    // could run it.
    return kernel <= DspKernel::Avx2 && ProcessorRuns(kernel);
}

void Filter::ProcessVoicesWith(DspKernel kernel, Filter& filter)
{
    if (!filter.mActivity.mActive)
    {
        // The output buffers are zeroed once after the filter goes inactive; later inactive blocks
        // return without touching them.
        if (filter.mActivity.mClearPending)
        {
            const int length = filter.mHistoryLength + filter.mBlockLength + kInputMargin;
            for (auto& buffer : filter.mOutputBuffer)
                if (buffer)
                    std::fill(buffer.get(), buffer.get() + length, 0.0f);
            filter.mActivity.mClearPending = 0;
        }
        return;
    }
    MultimodeBatch batch;
    const SoundingVoices::Mask all = SoundingVoices::FirstVoices(filter.mVoiceCount);
    // Voices processed in the last block are visited even if they no longer sound, so that their
    // finished state gets recorded. Without a sounding mask, every voice up to the count is
    // visited.
    const SoundingVoices::Mask voices =
        filter.mSounding && !filter.mAllVoices ? (filter.mSounding->Voices() | filter.mProcessedVoices) & all : all;
    MultimodeBatch* lanes = filter.mVoicesAlone ? nullptr : &batch;
    SoundingVoices::ForEach(voices, [&](int v) {
        ++filter.mWork.mVisits;
        FilterVoice& voice = filter.mVoices[v];
        if (filter.mAllVoices || voice.mVoiceState == VoiceSounding)
        {
            // A clear bit means the voice was silent in the last block, so old state is removed
            // before the filter reads it.
            if ((filter.mProcessedVoices & SoundingVoices::Bit(v)) == 0)
                RestartVoice(filter, v);
            ProcessVoice(filter, v, lanes);
            // Set only after rendering, because the filters read the previous block's state to
            // decide on a restart.
            voice.mProcessedState = VoiceSounding;
            filter.mProcessedVoices |= SoundingVoices::Bit(v);
        }
        else
        {
            voice.mProcessedState = VoiceFinished;
            filter.mProcessedVoices &= ~SoundingVoices::Bit(v);
        }
    });
    // Runs after all voices are prepared. An empty batch, as when voices run alone, does nothing
    // and counts 0 lanes.
    filter.mWork.mLaneBlocks += static_cast<std::uint64_t>(RunMultimodeBatch(kernel, batch));
}

void Filter::Free(Filter& filter)
{
    filter.mModulationBuffer.reset();
    // The cleared pointer makes ProcessVoice return early until Setup allocates again.
    filter.mModulation = nullptr;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        filter.mOutputBuffer[v].reset();
        filter.mInputWindow[v].reset();
        filter.mOutput[v].mSamples = nullptr;
    }
    filter.mExp9.Release();
    filter.mExp3.Release();
    filter.mPow10.Release();
    filter.mTan.Release();
}

} // namespace Norvane::Processor
