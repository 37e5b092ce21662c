/*
 * Holds one input value per voice and glides the output towards it with a one-pole. Process drives
 * each block: in trigger mode 0 a sample counter decides when to take a new value, otherwise a
 * gate port does. Both paths end in the same per-sample glide, whose coefficient comes from the
 * settings message. mRendered is 0 while a voice's whole buffer is known to be zero, which lets
 * silent voices skip clearing it. Setup must come first, as it allocates the buffers, picks the
 * rate table and resets the voices.
 */
#include "SampleAndHold.h"

#include "DspCommon.h"
#include "PortBuffers.h"

#include <algorithm>
#include <cmath>

namespace Norvane::Processor {

namespace {

void ZeroOnce(SampleAndHold& s, int v)
{
    if (s.mRendered[v])
    {
        PortBuffers::Zero(s.mOutBuffer[v].get(), s.mBufferLength);
        s.mRendered[v] = 0;
    }
}

void Silence(SampleAndHold& s, int v)
{
    ZeroOnce(s, v);
    s.mHeld[v] = 0.0f;
    s.mGlide[v] = 0.0f;
}

// For blocks in which the held value cannot change. With held 1, glide 0 and coefficient 0.5 the
// samples run 0.5, 0.75, 0.875; a coefficient of 1 jumps at once.
void GlideBlock(SampleAndHold& s, int v, float* out)
{
    float y = s.mGlide[v];
    for (std::int64_t j = 0; j < s.mBlockLength; ++j)
    {
        y += (s.mHeld[v] - y) * s.mGlideCoef;
        out[j] = y;
    }
    s.mGlide[v] = y;
    s.mRendered[v] = 1;
}

void ClockVoice(SampleAndHold& s, int v)
{
    if (!s.mOutputUsers)
    {
        s.mCounter[v] = 0.0f;
        Silence(s, v);
        return;
    }
    float rate = s.mRate;
    if (s.mFmIn[v])
    {
        const float fm = InputPortForVoice(s.mFmIn, v)->mSamples[0];
        if (fm != 0.0f)
            rate = s.mRate * SampleAndHold::RateFactor(s, s.mFmAmount * fm);
    }
    // Written so that a NaN rate takes the minimum as well; the period below divides by the
    // result.
    if (!(rate >= SampleAndHold::kMinRate))
        rate = SampleAndHold::kMinRate;
    s.mEffectiveRate = rate;
    SignalPort& port = s.mOut[v];
    port.mBlockRate = rate <= SampleAndHold::kBlockRateLimitHz ? 1 : 0;
    const float period = s.mSampleRate / rate;
    float* buffer = s.mOutBuffer[v].get();
    PortBuffers::ShiftHistory(buffer, s.mHistoryLength, s.mBlockLength);
    float* out = port.mSamples;
    const auto block = static_cast<float>(s.mBlockLength);
    // No capture can fall in this block, so the counter moves in one step. At 44100 Hz and rate
    // 100 the period is 441: a counter of 390 plus a block of 44 stays short of it, while 400
    // takes the loop below, captures at j = 40 and ends at 3.
    if (s.mCounter[v] < period - block)
    {
        s.mCounter[v] += block;
        GlideBlock(s, v, out);
        return;
    }
    const SignalPort* input = s.mSignalIn[v] ? InputPortForVoice(s.mSignalIn, v) : nullptr;
    float counter = s.mCounter[v];
    float y = s.mGlide[v];
    for (std::int64_t j = 0; j < s.mBlockLength; ++j)
    {
        counter += 1.0f;
        if (counter >= period)
        {
            // Keeps what lies past the period, so a period that is not a whole number does not
            // drift.
            counter -= period;
            s.mHeld[v] = input ? input->mSamples[j] : 0.0f;
        }
        y += (s.mHeld[v] - y) * s.mGlideCoef;
        out[j] = y;
    }
    s.mCounter[v] = counter;
    s.mGlide[v] = y;
    s.mRendered[v] = 1;
}

void TriggerVoice(SampleAndHold& s, int v)
{
    s.mCounter[v] = 0.0f;
    if (s.mTriggerIn[v])
    {
        const SignalPort* trigger = InputPortForVoice(s.mTriggerIn, v);
        if (trigger->mKind == SignalGateWords && trigger->mWords)
        {
            const std::int64_t t = trigger->mWords[GateLevel];
            const std::int64_t p = s.mLastTrigger[v];
            // A 1 after any other word captures; a 1 after a 1 captures only with the force-edge
            // word set to 1. Words 0, 1, 1 thus capture once, in the second block. The value is
            // the input's first sample of the block, and Process has already checked that an input
            // is connected.
            if ((t != p && t == 1) || (t == 1 && p == 1 && trigger->mWords[GateForceEdge] == 1))
                s.mHeld[v] = InputPortForVoice(s.mSignalIn, v)->mSamples[0];
            s.mLastTrigger[v] = t;
        }
    }
    // Unlike in clock mode, the held value survives here and triggers are still followed, so a
    // later listener gets a glide from 0 to the latest capture.
    if (!s.mOutputUsers)
    {
        ZeroOnce(s, v);
        s.mGlide[v] = 0.0f;
        return;
    }
    s.mOut[v].mBlockRate = 1;
    PortBuffers::ShiftHistory(s.mOutBuffer[v].get(), s.mHistoryLength, s.mBlockLength);
    GlideBlock(s, v, s.mOut[v].mSamples);
}

} // namespace

void SampleAndHold::Init(SampleAndHold& sh)
{
    sh = SampleAndHold{};
}

int SampleAndHold::Setup(SampleAndHold& s, const SampleAndHoldSettings& settings, std::int64_t message,
                         int sampleRate)
{
    if (message == kSetupMessage)
    {
        s.mVoiceCount = PortBuffers::ClampVoiceCount(settings.mVoiceCount);
        s.mBlockLength = PortBuffers::ClampBlockLength(settings.mBlockLength);
        s.mHistoryLength = PortBuffers::ClampHistoryLength(settings.mHistoryLength);
    }
    else
    {
        s.mVoiceCount = 1;
        s.mBlockLength = kModuleBlockLength;
        s.mHistoryLength = kModuleHistoryLength;
    }
    s.mBufferLength = s.mBlockLength + s.mHistoryLength;
    s.mSampleRate = static_cast<float>(sampleRate);
    s.mRateKHz = s.mSampleRate / 1000.0f;
    s.mSamplePeriod = sampleRate > 0 ? 1.0f / s.mSampleRate : 0.0f;

    // RateFactor interpolates between neighbours and divides by the range, so a given table needs
    // two entries and a range above zero. It is borrowed, not copied, and must outlive its use
    // here.
    if (settings.mRateTable && settings.mRateTableSize > 1 && settings.mRateTableHi > settings.mRateTableLo)
    {
        s.mRateTable = settings.mRateTable;
        s.mRateTableSize = settings.mRateTableSize;
        s.mRateTableLo = settings.mRateTableLo;
        s.mRateTableHi = settings.mRateTableHi;
        s.mOwnRateTable.reset();
    }
    else
    {
        s.mOwnRateTable = std::make_unique<float[]>(kOwnTableSize);
        for (int i = 0; i < kOwnTableSize; ++i)
            s.mOwnRateTable[i] = static_cast<float>(std::exp2(i * 36.0 / kOwnTableSize - 18.0));
        s.mRateTable = s.mOwnRateTable.get();
        s.mRateTableSize = kOwnTableSize;
        s.mRateTableLo = -3.0f;
        s.mRateTableHi = 3.0f;
    }

    // All kMaxVoices get buffers, so a voice-count message can raise the count without allocating.
    for (int v = 0; v < kMaxVoices; ++v)
    {
        PortBuffers::SetUpSamplePort(s.mOut[v], s.mOutBuffer[v], s.mHistoryLength, s.mBlockLength, 1);
        PortBuffers::SetUpGatePort(s.mGateOut[v], s.mGateBuffer[v], s.mHistoryLength, s.mBlockLength, 0, 0);
        s.mSignalIn[v] = s.mFmIn[v] = s.mTriggerIn[v] = nullptr;
        s.mVoiceState[v] = VoiceFinished;
        s.mRendered[v] = 0;
        s.mHeld[v] = s.mGlide[v] = s.mCounter[v] = 0.0f;
        s.mLastTrigger[v] = 0;
    }
    s.mRate = s.mEffectiveRate = 1.0f;
    s.mGlideTime = 0.01f;
    s.mGlideCoef = 0.0f;
    s.mTriggerMode = 0;
    s.mFmAmount = 0.0f;
    s.mOutputUsers = 0;
    s.mActivity = ModuleActivity{};
    return kModuleOk;
}

int SampleAndHold::Update(SampleAndHold& s, const SampleAndHoldSettings& settings, std::int64_t message)
{
    switch (message)
    {
    case kVoiceCountMessage:
        s.mVoiceCount = PortBuffers::ClampVoiceCount(settings.mVoiceCount);
        break;
    case kVoiceStateMessage: {
        // The inner maximum keeps the bounds of the clamp in order when the voice count is 0;
        // index 0 is written then.
        const auto voice =
            std::clamp<std::int64_t>(settings.mVoiceIndex, 0, std::max<std::int64_t>(s.mVoiceCount - 1, 0));
        s.mVoiceState[voice] = settings.mVoiceState;
        break;
    }
    case kSettingsMessage:
        s.mRate = settings.mRate;
        s.mGlideTime = settings.mGlideTime;
        s.mTriggerMode = settings.mTriggerMode;
        s.mFmAmount = settings.mFmAmount;
        // One-pole coefficient with the time in milliseconds: 10 ms at 44100 Hz is 441 samples,
        // giving 1 - exp(-1 / 441), about 0.00227. A time of 0 would divide by zero, so it becomes
        // 1, an immediate jump.
        s.mGlideCoef = settings.mGlideTime != 0.0f
                           ? static_cast<float>(1.0 - std::exp(-1.0 / (settings.mGlideTime * s.mSampleRate / 1000.0)))
                           : 1.0f;
        break;
    default:
        break;
    }
    return kModuleOk;
}

float SampleAndHold::RateFactor(const SampleAndHold& s, float x)
{
    const std::int64_t n = s.mRateTableSize;
    if (!(x > s.mRateTableLo)) // NaN too
        return s.mRateTable[0];
    if (x >= s.mRateTableHi)
        return s.mRateTable[n - 1];
    const float half = static_cast<float>(n) * 0.5f;
    const float position = x * half / (s.mRateTableHi - s.mRateTableLo) + half;
    // At most n - 2, so that index + 1 is still an entry.
    const int index = SaturatingToInt(position, 0, static_cast<int>(n) - 2);
    const float fraction = position - static_cast<float>(index);
    return s.mRateTable[index] + (s.mRateTable[index + 1] - s.mRateTable[index]) * fraction;
}

void SampleAndHold::Process(SampleAndHold& s)
{
    if (!s.mActivity.mActive)
    {
        // One clear on request; later inactive blocks return without touching a buffer.
        if (s.mActivity.mClearPending)
        {
            s.mActivity.mClearPending = 0;
            for (int v = 0; v < s.mVoiceCount; ++v)
            {
                PortBuffers::Zero(s.mOutBuffer[v].get(), s.mBufferLength);
                s.mRendered[v] = 0;
                s.mHeld[v] = s.mGlide[v] = 0.0f;
            }
        }
        return;
    }
    // With a shared source only voice 0 can be rendered, and its port is marked shared too; the
    // other voices are silenced.
    const bool sharedSource = s.mSignalIn[0] && s.mSignalIn[0]->mShared;
    s.mOut[0].mShared = sharedSource ? 1 : 0;
    for (int v = 0; v < s.mVoiceCount; ++v)
    {
        if (sharedSource)
        {
            s.mOut[v].mBlockRate = s.mSignalIn[0]->mBlockRate;
            if (v > 0)
            {
                Silence(s, v);
                continue;
            }
        }
        if (s.mVoiceState[v] != VoiceSounding || !s.mSignalIn[v])
        {
            Silence(s, v);
            continue;
        }
        if (s.mTriggerMode == 0)
            ClockVoice(s, v);
        else
            TriggerVoice(s, v);
    }
}

// Frees the buffers and clears the pointers that led into them; Setup must run before another
// voice is rendered.
void SampleAndHold::ReleaseBuffers(SampleAndHold& s)
{
    for (int v = 0; v < kMaxVoices; ++v)
    {
        s.mOutBuffer[v].reset();
        s.mGateBuffer[v].reset();
        s.mOut[v].mSamples = nullptr;
        s.mGateOut[v].mWords = nullptr;
    }
    s.mOwnRateTable.reset();
    s.mRateTable = nullptr;
}

} // namespace Norvane::Processor
