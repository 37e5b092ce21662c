/*
 * Runs one low-frequency oscillator shared by the voices and writes its sine, ramp, square,
 * triangle, random and gate outputs. Each Process call advances it by one block and computes one
 * value per waveform, which fills the block of each voice's buffer after scaling by that voice's
 * fade. Triggers are scanned first, then rate and width modulation is applied, then the waveforms
 * in use are stepped, and the fades move last. ApplySettings keeps the unmodulated rate and width
 * as base values, from which modulation starts afresh each block. Setup must come before the other
 * calls, as it provides buffers, ports and the sine table.
 */
#include "Lfo.h"

#include "DspCommon.h"
#include "ModuleMessages.h"
#include "PortBuffers.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Norvane::Processor {

namespace Messages = ModuleMessages::Lfo;

namespace {

// A rate from outside or from unbounded FM: below the minimum, infinite or NaN all run at the
// minimum so that the phase arithmetic stays finite.
float ClampRate(double rate)
{
    // The negated comparison also catches NaN, and the test is made on the float because a finite
    // double can become infinite when narrowed.
    if (!(rate >= Lfo::kMinRate) || !std::isfinite(static_cast<float>(rate)))
        return static_cast<float>(Lfo::kMinRate);
    return static_cast<float>(rate);
}

// The square needs a rising and a falling part: a width at or beyond 1 would stop the ramp.
float ClampWidth(double width)
{
    if (!(width >= Lfo::kMinWidth))
        return static_cast<float>(Lfo::kMinWidth);
    return static_cast<float>(std::min(width, 1.0 - Lfo::kMinWidth));
}

// Sets the slopes, in units per second, so that the rising part lasts width / rate and the falling
// part (1 - width) / rate. At rate 1 and width 0.25 the triangle rises 2 in 0.25 s at slope 8 and
// falls 2 in 0.75 s at 2.667. mFallEnd is the level the ramp reaches when the rising part ends,
// here 1 - 0.25 * 2.667 = 0.333. The width must lie strictly between 0 and 1, which ClampWidth
// ensures.
void ComputeSlopes(Lfo& l, float width)
{
    const double rate = l.mRate;
    l.mFallSlope = 2.0 * rate / (1.0 - width);
    l.mRiseSlope = 2.0 * rate / width;
    l.mRampFloor = -1.0;
    l.mFallEnd = 1.0f - width * (1.0f / l.mRate) * static_cast<float>(l.mFallSlope);
}

void SetRateAndPeriod(Lfo& l, double rate)
{
    l.mRate = ClampRate(rate);
    l.mPeriod = 1.0f / l.mRate;
}

// Keeps the logistic map inside 0..1 even when a width above 0.5 raises its gain beyond 1.
double NextRandom(double x, double gain)
{
    // A logistic map sends 1 to 0 and 0 to itself, so the random sequence would freeze if it ever
    // reached either; both ends are moved slightly inwards.
    const double next = LogisticStep(x, gain);
    if (!(next < 1.0))
        return 0.999999; // 1, above 1, or NaN
    if (!(next > 0.0))
        return 1e-6;
    return next;
}

void FillBlock(float* buffer, std::int64_t history, std::int64_t block, float value)
{
    if (!buffer)
        return;
    PortBuffers::ShiftHistory(buffer, history, block);
    std::fill(buffer + history, buffer + history + block, value);
}

void ApplySettings(Lfo& l, const LfoSettings& s)
{
    double rate = s.mFreeRate;
    if (s.mSync)
    {
        // At 120 beats per minute there are 2 beats per second: division 4 gives 8 Hz and -4 gives
        // 0.5 Hz. Division 0 gives rate 0, which ClampRate raises to the minimum.
        const double beatsPerSecond = s.mTempo / 60.0;
        if (s.mDivision > 0)
            rate = beatsPerSecond * static_cast<double>(s.mDivision);
        else if (s.mDivision < 0)
            rate = beatsPerSecond / std::fabs(static_cast<double>(s.mDivision));
        else
            rate = 0.0;
    }
    SetRateAndPeriod(l, rate);
    // Taken after clamping, so frequency modulation multiplies a finite, positive rate.
    l.mBaseRate = l.mRate;
    const float width = ClampWidth(s.mWidth);
    // New settings change the width at once, while modulation waits for the next cycle through
    // mPendingWidth.
    l.mBaseWidth = l.mWidth = width;
    l.mRandomGain = 0.5 * width + 0.749999;
    l.mRandomPeriod = 1.0f / l.mRate;
    ComputeSlopes(l, width);
    l.mDelayBlocks = SaturatingToInt(static_cast<double>(l.mBlocksPerMs) * s.mDelay, 0, INT_MAX);
    // A fade time of 0 would divide by zero; a coefficient of 1 takes the fade to full level in
    // one step.
    if (s.mFadeTime == 0.0f)
        l.mFadeCoef = 1.0f;
    else
        l.mFadeCoef = static_cast<float>(
            1.0 - std::exp2(-1442.6950417068065 / (static_cast<double>(s.mFadeTime) * l.mSampleRate)));
    l.mFmAmount = s.mFmAmount;
    l.mPwmAmount = s.mPwmAmount;
}

// A trigger on any voice restarts the one shared oscillator. A level that becomes 1 counts, and so
// does a level that stays 1 while the force word is 1.
void ScanTriggers(Lfo& l)
{
    for (int v = 0; v < kMaxVoices; ++v)
    {
        const SignalPort* trigger = l.mTriggerIn[v];
        if (!trigger || trigger->mKind != SignalGateWords || !trigger->mWords)
            continue;
        const std::int64_t g = trigger->mWords[GateLevel];
        const std::int64_t t = trigger->mWords[GateForceEdge];
        const bool rising = g != l.mLastTrigger[v] && g == 1;
        const bool forced = g == 1 && l.mLastTrigger[v] == 1 && t == 1;
        if (rising || forced)
        {
            l.mSinePhase = 0.0f;
            l.mSquareState = 0;
            l.mRandomClock = 0.0f;
            // With the square state at 0 and the ramp at its floor, the next StepCore drops below
            // -1 and starts a new cycle, where it also takes up the base width set here.
            l.mRamp = -1.0;
            l.mPendingWidth = l.mBaseWidth;
            l.mWidthChangePending = 1;
        }
        l.mLastTrigger[v] = g;
    }
}

// Sum of the first samples of voices 0 and 1 (voice 1 unless it is the shared port).
float ModulationInput(const SignalPort* const* inputs)
{
    // Both ports have to be patched and carry samples, otherwise the modulation is 0.
    if (!inputs[0] || !inputs[1] || !inputs[0]->mSamples || !inputs[1]->mSamples)
        return 0.0f;
    float sum = inputs[0]->mSamples[0];
    // A shared port carries the same signal as voice 0, so adding it would count the modulation
    // twice.
    if (!inputs[1]->mShared)
        sum += inputs[1]->mSamples[0];
    return sum;
}

float StepSine(Lfo& l, float dt)
{
    const auto size = static_cast<float>(l.mTableSize);
    // The phase counts table entries: at 1 Hz, a table of 8192 and dt of 0.001 s, a block advances
    // it by 8.192.
    l.mSinePhase += dt * size * l.mRate;
    if (l.mSinePhase > static_cast<float>(l.mTableMax))
    {
        l.mCycleFlag = 1;
        // One remainder in place of repeated subtraction: it ends for every phase value.
        float phase = std::fmod(l.mSinePhase, size);
        if (!std::isfinite(phase))
            phase = 0.0f;
        // Between the last entry and the table size the remainder is still too large. 8191.5 in a
        // table of 8192 becomes -0.5, and the interpolation below then extends the first segment
        // backwards from entry 0.
        if (phase > static_cast<float>(l.mTableMax))
            phase -= size;
        l.mSinePhase = phase;
    }
    const int i = SaturatingToInt(l.mSinePhase, 0, static_cast<int>(l.mTableMax));
    const float* t = l.mSineTable;
    // At the last index t[i + 1] reads one entry past mTableSize, so the table needs a closing
    // entry that repeats the first.
    return t[i] + (t[i + 1] - t[i]) * (l.mSinePhase - static_cast<float>(i));
}

// Moves ramp, square and triangle by one block. State 1 is the rising part of the triangle and
// state 0 the falling part, in which the triangle follows the ramp.
void StepCore(Lfo& l, double dt)
{
    l.mRamp -= l.mFallSlope * dt;
    if (l.mSquareState == 1)
    {
        l.mTriangle += l.mRiseSlope * dt;
        if (l.mRamp < l.mFallEnd)
        {
            l.mSquareState = 0;
            // Starting the fall from 1 less the overshoot keeps the period accurate: a ramp 0.1
            // below mFallEnd continues at 0.9.
            l.mRamp = l.mTriangle = 1.0 - l.mFallEnd + l.mRamp;
        }
        return;
    }
    l.mTriangle = l.mRamp;
    if (l.mRamp < -1.0)
    {
        l.mCycleFlag = 1;
        // The triangle was copied before this, so it stays at the bottom and rises from there
        // while the ramp jumps to the top.
        l.mRamp += 2.0;
        l.mSquareState = 1;
        // A new width waits for the start of a cycle, so the slopes do not change shape halfway
        // through one.
        if (l.mWidthChangePending)
        {
            ComputeSlopes(l, l.mPendingWidth);
            l.mWidth = l.mPendingWidth;
            l.mWidthChangePending = 0;
        }
    }
}

} // namespace

void Lfo::Init(Lfo& lfo)
{
    lfo = Lfo{};
}

int Lfo::Setup(Lfo& l, const LfoSettings& s, std::int64_t message, int sampleRate)
{
    l.mSampleRate = static_cast<float>(sampleRate);
    // A rate of 0 gives a period of 0, so the oscillator stands still instead of stepping by
    // infinity.
    l.mSamplePeriod = sampleRate > 0 ? 1.0f / static_cast<float>(sampleRate) : 0.0f;
    l.mVoiceCount = kMaxVoices;
    l.mBlockLength = kModuleBlockLength;
    l.mHistoryLength = kModuleHistoryLength;
    l.mBlocksPerMs = 2.2727272e-5f * static_cast<float>(sampleRate);
    if (message == kSetupMessage)
    {
        l.mVoiceCount = PortBuffers::ClampVoiceCount(s.mVoiceCount);
        l.mBlockLength = PortBuffers::ClampBlockLength(s.mBlockLength);
        l.mHistoryLength = PortBuffers::ClampHistoryLength(s.mHistoryLength);
        l.mBlocksPerMs = static_cast<float>(sampleRate) / (static_cast<float>(l.mBlockLength) * 1000.0f);
    }
    l.mBufferLength = l.mBlockLength + l.mHistoryLength;

    // A table from the settings is only borrowed: the caller keeps it alive for as long as the
    // oscillator uses it. Otherwise one is computed here and owned.
    if (s.mSineTable && s.mSineTableSize > 1)
    {
        l.mSineTable = s.mSineTable;
        l.mTableSize = s.mSineTableSize;
        l.mOwnsTable = 0;
        l.mOwnTable.reset();
    }
    else
    {
        l.mOwnTable = std::make_unique<float[]>(kSineTableSize + 1);
        for (int i = 0; i < kSineTableSize; ++i)
            l.mOwnTable[i] = static_cast<float>(std::sin(i * 0.0007669903939428206));
        // The closing entry lets StepSine interpolate from the last point back to the first.
        l.mOwnTable[kSineTableSize] = l.mOwnTable[0];
        l.mSineTable = l.mOwnTable.get();
        l.mTableSize = kSineTableSize;
        l.mOwnsTable = 1;
    }
    l.mTableMax = l.mTableSize - 1;

    l.mRate = 0.1f;
    l.mRandomValue = 0.10000000149011612;
    l.mRandomGain = 0.74;
    l.mRandomPeriod = 0.1f;
    l.mSinePhase = 0.0f;
    l.mSquareState = 0;
    l.mTriangle = 0.0;
    l.mRandomClock = 0.0f;
    l.mWidthChangePending = 0;
    l.mCycleFlag = 0;
    // After Setup the oscillator is idle with no users counted, so Process writes nothing until it
    // is activated and an output is in use.
    l.mClearPending = l.mActive = 0;
    l.mConnections = l.mSineUsers = l.mRampUsers = l.mTriangleUsers = 0;
    l.mSquareUsers = l.mRandomUsers = l.mCoreUsers = l.mGateUsers = 0;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        // Ports are set up for kMaxVoices whatever the voice count, so a later VoiceCount message
        // needs no new Setup.
        PortBuffers::SetUpSamplePort(l.mRampOut[v], l.mRampBuffer[v], l.mHistoryLength, l.mBlockLength, 1);
        PortBuffers::SetUpSamplePort(l.mSquareOut[v], l.mSquareBuffer[v], l.mHistoryLength, l.mBlockLength, 1);
        PortBuffers::SetUpSamplePort(l.mTriangleOut[v], l.mTriangleBuffer[v], l.mHistoryLength, l.mBlockLength, 1);
        PortBuffers::SetUpSamplePort(l.mSineOut[v], l.mSineBuffer[v], l.mHistoryLength, l.mBlockLength, 1);
        PortBuffers::SetUpSamplePort(l.mRandomOut[v], l.mRandomBuffer[v], l.mHistoryLength, l.mBlockLength, 1);
        PortBuffers::SetUpGatePort(l.mGateOut[v], l.mGateBuffer[v], l.mHistoryLength, l.mBlockLength, 1, 1);
        // Input patches are dropped here, so they have to be connected after Setup.
        l.mFmIn[v] = l.mPwmIn[v] = l.mTriggerIn[v] = nullptr;
        l.mDelayCount[v] = 0;
        l.mFade[v] = 0.0f;
        l.mLastTrigger[v] = 0;
        l.mVoiceState[v] = VoiceFinished;
    }
    l.mFmAmount = l.mPwmAmount = 0.0f;
    return kModuleOk;
}

void Lfo::SetSampleRate(Lfo& l, int sampleRate)
{
    l.mSampleRate = static_cast<float>(sampleRate);
    l.mSamplePeriod = sampleRate > 0 ? 1.0f / static_cast<float>(sampleRate) : 0.0f;
    // Uses the block length that Setup stored: 48000 Hz with blocks of 48 samples gives 1 block
    // per millisecond.
    l.mBlocksPerMs = static_cast<float>(sampleRate) / (static_cast<float>(l.mBlockLength) * 1000.0f);
}

int Lfo::Update(Lfo& l, const LfoSettings& s, std::int64_t message)
{
    // The inner maximum keeps the upper bound from falling below 0 when there are no voices.
    const auto voice = std::clamp<std::int64_t>(s.mVoiceIndex, 0, std::max<std::int64_t>(l.mVoiceCount - 1, 0));
    switch (message)
    {
    case Messages::Settings:
        ApplySettings(l, s);
        break;
    case Messages::VoiceState:
        l.mVoiceState[voice] = s.mVoiceState;
        // Clearing both makes the voice's next note wait out the delay and fade in from silence.
        if (s.mVoiceState == VoiceFinished)
        {
            l.mDelayCount[voice] = 0;
            l.mFade[voice] = 0.0f;
        }
        break;
    case Messages::VoiceCount:
        l.mVoiceCount = PortBuffers::ClampVoiceCount(s.mVoiceCount);
        break;
    // Restarts only this voice's delay and fade; the shared phases run on.
    case Messages::NoteOnRetrigger:
        l.mDelayCount[voice] = 0;
        l.mFade[voice] = 0.0f;
        break;
    default:
        break;
    }
    return kModuleOk;
}

void Lfo::Process(Lfo& l)
{
    const std::int64_t history = l.mHistoryLength;
    const std::int64_t block = l.mBlockLength;
    if (!l.mActive)
    {
        // Clears the buffers once after deactivation, so readers do not keep seeing the last
        // value.
        if (l.mClearPending)
        {
            l.mClearPending = 0;
            for (int v = 0; v < l.mVoiceCount; ++v)
            {
                for (auto* buffers : {l.mRampBuffer, l.mSquareBuffer, l.mTriangleBuffer, l.mSineBuffer, l.mRandomBuffer})
                    PortBuffers::Zero(buffers[v].get(), l.mBufferLength);
                PortBuffers::Zero(l.mGateBuffer[v].get(), l.mBufferLength);
            }
        }
        return;
    }

    // Done before any stepping, so a trigger takes effect within this block.
    ScanTriggers(l);

    const float a = ModulationInput(l.mFmIn) * l.mFmAmount;
    const float b = ModulationInput(l.mPwmIn) * l.mPwmAmount;
    if (a != 0.0f)
    {
        // The exponent spans six octaves: a = 0.5 multiplies the base rate by 8, a = 1 by 64.
        // Starting from mBaseRate stops the modulation from building up block by block.
        SetRateAndPeriod(l, static_cast<double>(l.mBaseRate) * std::exp2(6.0 * a));
        // Uses the width in force, not the pending one, so a waiting width change still comes at
        // the cycle start.
        ComputeSlopes(l, l.mWidth);
        l.mRandomGain = 0.5 * l.mWidth + 0.749999;
        l.mRandomPeriod = l.mPeriod;
    }
    if (b != 0.0f)
    {
        // A base width of 0.5 with b = 0.4 gives 0.7. This replaces the base width a trigger may
        // have left pending in this same block.
        l.mPendingWidth = ClampWidth(0.5 * b + l.mBaseWidth);
        l.mWidthChangePending = 1;
        l.mRandomGain = 0.5 * l.mBaseWidth + 0.749999;
        l.mRandomPeriod = l.mPeriod;
    }

    const float dt = static_cast<float>(block) * l.mSamplePeriod;

    // A waveform nobody uses is not stepped, so its phase stands still until it has a user again.
    if (l.mSineUsers)
    {
        const float s = StepSine(l, dt);
        for (int v = 0; v < l.mVoiceCount; ++v)
            FillBlock(l.mSineBuffer[v].get(), history, block, l.mFade[v] * s);
    }

    if (l.mRandomUsers)
    {
        l.mRandomClock += dt;
        // Sample and hold: the value changes only when a period has passed and is repeated in the
        // blocks between.
        if (l.mRandomClock > l.mRandomPeriod)
        {
            l.mCycleFlag = 1;
            l.mRandomClock = 0.0f;
            l.mRandomValue = NextRandom(l.mRandomValue, l.mRandomGain);
        }
        for (int v = 0; v < l.mVoiceCount; ++v)
            FillBlock(l.mRandomBuffer[v].get(), history, block, static_cast<float>(l.mFade[v] * l.mRandomValue));
    }

    // Ramp, square and triangle come from one step, so mCoreUsers decides whether it runs and the
    // separate counters only which buffers are filled.
    if (l.mCoreUsers)
    {
        StepCore(l, dt);
        for (int v = 0; v < l.mVoiceCount; ++v)
        {
            const double fade = l.mFade[v];
            if (l.mRampUsers)
                FillBlock(l.mRampBuffer[v].get(), history, block, static_cast<float>(fade * l.mRamp));
            if (l.mSquareUsers)
                FillBlock(l.mSquareBuffer[v].get(), history, block,
                          static_cast<float>(fade * static_cast<double>(l.mSquareState)));
            if (l.mTriangleUsers)
                FillBlock(l.mTriangleBuffer[v].get(), history, block, static_cast<float>(fade * l.mTriangle));
        }
    }

    // Reads the square state after StepCore has moved it. The level word is 1 in state 0, the
    // falling part, and the fired word on voice 0's port is 1 in state 1.
    if (l.mGateUsers)
    {
        const auto gateVoice = std::clamp<std::int64_t>(l.mGateVoice, 0, kMaxVoices - 1);
        if (std::int64_t* words = l.mGateOut[gateVoice].mWords)
            words[GateLevel] = l.mSquareState == 0 ? 1 : 0;
        if (std::int64_t* words = l.mGateOut[0].mWords)
        {
            words[GateRefired] = 0;
            words[GateAnyFired] = l.mSquareState == 1 ? 1 : 0;
        }
    }

    // Runs after the outputs are written, so a new note's first block still has fade 0.
    for (int v = 0; v < l.mVoiceCount; ++v)
    {
        if (l.mVoiceState[v] != VoiceSounding)
            continue;
        // The count is compared before it is raised, so a delay of 3 skips three sounding blocks.
        // After that a coefficient of 0.1 takes the fade from 0 to 0.1, then 0.19, closing in on
        // 1.
        if (l.mDelayCount[v]++ >= l.mDelayBlocks)
            l.mFade[v] = (1.0f - l.mFadeCoef) * l.mFade[v] + l.mFadeCoef;
    }
}

// Puts the shared phases back to their fixed start values, so that a restart gives the same
// waveform each time. Rate, delays and fades are left as they are.
void Lfo::Restart(Lfo& l)
{
    l.mSinePhase = kStartSinePhase;
    l.mSquareState = kStartSquareState;
    l.mRamp = kStartRamp;
    l.mTriangle = kStartTriangle;
    l.mRandomClock = kStartRandomClock;
    l.mRandomValue = kStartRandomValue;
    l.mCycleFlag = 0;
    l.mWidthChangePending = 0;
    // Width modulation may have left another width in use; the slopes have to follow it back to
    // the base.
    if (l.mWidth != l.mBaseWidth)
    {
        l.mWidth = l.mBaseWidth;
        ComputeSlopes(l, l.mWidth);
    }
}

void Lfo::Free(Lfo& l)
{
    l.mOwnTable.reset();
    // Covers a borrowed table too, which is only let go, not deleted. StepSine needs a table, so
    // Setup has to run again before the sine is used.
    l.mSineTable = nullptr;
    l.mOwnsTable = 0;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        l.mRampBuffer[v].reset();
        l.mSquareBuffer[v].reset();
        l.mTriangleBuffer[v].reset();
        l.mSineBuffer[v].reset();
        l.mRandomBuffer[v].reset();
        l.mGateBuffer[v].reset();
        for (SignalPort* port : {&l.mRampOut[v], &l.mSquareOut[v], &l.mTriangleOut[v], &l.mSineOut[v],
                                 &l.mRandomOut[v], &l.mGateOut[v]})
        {
            // The ports pointed into the buffers released above, so they are nulled along with
            // them.
            port->mSamples = nullptr;
            port->mWords = nullptr;
        }
    }
}

} // namespace Norvane::Processor
