// The block renderer: one engine block in the engine's fixed module order, the engine-level
// signals no module owns, and the per-voice control (voice state, glide, keyboard following,
// filter cutoffs). The stereo output is built by the output section (EngineOutput.cpp).

#include "SynthEngine.h"

#include "DspCommon.h"
#include "ModuleMessages.h"
#include "PortBuffers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Norvane::Processor {

namespace Messages = ModuleMessages;

namespace {

constexpr int kSemitoneLast = 2 * kSemitoneTableCentre;
constexpr float kTableCentre = static_cast<float>(kSemitoneTableCentre);
// Oscillators that ignore the keyboard run from this frequency times their factors.
constexpr float kFixedFrequency = 500.0f;
// Beyond the longest line any silence waits for (a chorus's second).
constexpr std::int64_t kMaxSilentBlocks = std::int64_t{1} << 30;
// How long the engine must be silent before its next note starts as a fresh instance's (no glide
// from the last note, the LFOs and the running oscillators at their start). A shorter gap is a
// pause in the playing: a detached note still glides and the LFOs run on through it.
constexpr double kFreshAfterSilenceSeconds = 1.0;

bool Resting(std::int64_t stage)
{
    return stage == Messages::Envelope::StageEnded || stage == Messages::Envelope::StageIdle;
}

// The slot a module with fewer voices than the engine gives the voice.
int ModuleSlot(std::int64_t moduleVoices, int voice)
{
    return static_cast<int>(std::clamp<std::int64_t>(std::min<std::int64_t>(voice, moduleVoices - 1), 0,
                                                     kMaxVoices - 1));
}

// Smooths a controller towards its target and publishes it as a constant block behind the kept
// history.
void PublishSmoothed(SingleSignal& signal, float& current, float target, float coefficient,
                     std::int64_t history, std::int64_t block)
{
    if (signal.mClaimCount == 0)
    {
        current = 0.0f;
        return;
    }
    current += (target - current) * coefficient;
    float* buffer = signal.mBuffer.get();
    if (!buffer)
        return;
    PortBuffers::ShiftHistory(buffer, history, block);
    std::fill_n(buffer + history, block, current);
}

} // namespace

// Run flags taken at the start of the block: a cable change during the block (there is none on
// this thread) could not make a module half-run.
struct SynthEngine::RunFlags
{
    std::array<bool, kEngineFilters> mFilter{};
    std::array<bool, 2> mVca{};
    bool mFormant = false;
    bool mRing = false;
    bool mShifter = false;
    std::array<bool, 2> mSampleAndHold{};
    std::array<bool, kEngineFollowers> mFollower{};
    std::array<bool, 2> mLfo{};
    std::array<bool, kEngineOscillators> mOscillator{};
    bool mNoise = false;
};

float SynthEngine::KeyFollowRatio(std::int64_t choice, int voice, float value) const
{
    if (choice < 1 || choice > kKeyboardFollowers || !mSemitones)
        return value;
    const auto k = static_cast<std::size_t>(choice - 1);
    const auto v = static_cast<std::size_t>(std::clamp(voice, 0, kMaxVoices - 1));
    // Steep slopes or far pivots can put the position outside the table: hold it at the ends.
    float position = mFollowPosition[k][v];
    if (!(position >= 0.0f))
        position = 0.0f;
    else if (position > static_cast<float>(kSemitoneLast))
        position = static_cast<float>(kSemitoneLast);
    const int i = SaturatingToInt(position, 0, kSemitoneLast);
    const float f = position - static_cast<float>(i);
    const float* table = mSemitones;
    if (f == 0.0f || i >= kSemitoneLast || mKeyboardFollowers[k].mInterpolationOff != 0)
        return value * table[i];
    return value * (table[i] + (table[i + 1] - table[i]) * f);
}

void SynthEngine::RunEnvelope(int envelope)
{
    Envelope& e = mEnvelopes[static_cast<std::size_t>(envelope)];
    if (e.mActivity.mActive)
        Envelope::Process(e);
    else
        Envelope::ClearInactive(e); // once after disconnection: outputs zeroed, stages idle
}

void SynthEngine::RenderControllerSignals(const float* inputLeft, const float* inputRight)
{
    const std::int64_t history = mHistoryLength;
    const std::int64_t block = mBlockLength;
    PublishSmoothed(mSingles[SingleModWheel], mModWheel, mModWheelTarget, mControllerCoef, history, block);

    const float* inputs[2] = {inputLeft, inputRight};
    for (int side = 0; side < 2; ++side)
    {
        SingleSignal& signal = mSingles[static_cast<std::size_t>(SingleAudioInLeft + side)];
        const float* input = inputs[side];
        float* buffer = signal.mBuffer.get();
        if (!input || signal.mClaimCount == 0 || !buffer)
            continue;
        PortBuffers::ShiftHistory(buffer, history, block);
        std::copy_n(input, block, buffer + history);
        if (input[0] != 0.0f)
            mInputActivity[static_cast<std::size_t>(side)] = 1;
    }

    for (std::size_t p = 0; p < mPads.size(); ++p)
        PublishSmoothed(mSingles[SinglePad1X + p], mPads[p], mPadTargets[p], mControllerCoef, history, block);
}

void SynthEngine::PropagateVoiceState(int v, const RunFlags& run)
{
    const std::int64_t state = mVoiceState[static_cast<std::size_t>(v)];
    for (std::size_t a = 0; a < mVcas.size(); ++a)
        if (run.mVca[a])
            mVcas[a].mVoiceState[ModuleSlot(mVcas[a].mVoiceCount, v)] = state;

    mMixerSettings.mVoiceIndex = v;
    mMixerSettings.mVoiceState = state;
    Mixer::Update(mMixer, mMixerSettings, Messages::Mixer::VoiceState);

    if (run.mNoise)
        mNoise.mVoiceState[ModuleSlot(mNoise.mVoiceCount, v)] = state;

    if (run.mFormant)
    {
        mFormantSettings.mIndex = v;
        mFormantSettings.mVoiceState = state;
        FormantFilter::Update(mFormant, mFormantSettings, Messages::FormantFilter::VoiceState);
    }
    if (run.mRing)
        mRing.mVoiceState[ModuleSlot(mRing.mVoiceCount, v)] = state;
    if (run.mShifter)
        mShifter.mVoiceState[ModuleSlot(mShifter.mVoiceCount, v)] = state;
    for (std::size_t s = 0; s < mSampleAndHolds.size(); ++s)
        if (run.mSampleAndHold[s])
            mSampleAndHolds[s].mVoiceState[ModuleSlot(mSampleAndHolds[s].mVoiceCount, v)] = state;
    for (std::size_t f = 0; f < mFollowers.size(); ++f)
        if (run.mFollower[f])
            mFollowers[f].mVoiceState[ModuleSlot(mFollowers[f].mVoiceCount, v)] = state;
    for (std::size_t l = 0; l < mLfos.size(); ++l)
    {
        if (!run.mLfo[l])
            continue;
        mLfoSettings.mVoiceIndex = v;
        mLfoSettings.mVoiceState = state;
        Lfo::Update(mLfos[l], mLfoSettings, Messages::Lfo::VoiceState);
    }
}

void SynthEngine::GlidePitch(int v)
{
    const auto k = static_cast<std::size_t>(v);
    const std::int64_t note = mVoiceNote[k];
    float& pitch = mGlidedPitch[k];
    if (mGlideRate == 1.0f || mGlideOn == 0)
    {
        if (note > 0)
            pitch = static_cast<float>(note);
        return;
    }
    if (mPitchJump[k] != 0)
    {
        mPitchJump[k] = 0;
        pitch = static_cast<float>(note);
        return;
    }
    if (note <= 0)
        return;
    const auto target = static_cast<float>(note);
    if (target <= pitch)
        pitch = std::max(pitch - mGlideRate, target);
    else
        pitch = std::min(pitch + mGlideRate, target);
}

void SynthEngine::FollowKeyboard(int v)
{
    const auto k = static_cast<std::size_t>(v);
    for (std::size_t f = 0; f < mKeyboardFollowers.size(); ++f)
    {
        const KeyboardFollower& follower = mKeyboardFollowers[f];
        double n = 0.0;
        if (follower.mSourceMode != 0)
        {
            n = mGlidedPitch[k];
        }
        else
        {
            if (mVoiceNote[k] <= 0)
                continue; // a voice without a note keeps what it had
            n = static_cast<double>(mVoiceNote[k]);
        }
        float position = kTableCentre;
        float control = 0.0f;
        if (follower.mSlope != 0.0f)
        {
            const double d = std::max(n, static_cast<double>(follower.mThreshold)) -
                             static_cast<double>(follower.mPivot);
            position = static_cast<float>(kSemitoneTableCentre + follower.mSlope * d);
            // A pivot at note 0 divides by zero: infinities clamp below, and 0/0 means no offset.
            double c = d * follower.mSlope / static_cast<double>(follower.mPivot);
            if (std::isnan(c))
                c = 0.0;
            control = static_cast<float>(std::clamp(c, -1.0, 1.0));
        }
        mFollowPosition[f][k] = position;
        mFollowControl[f][k] = control;

        SignalFamily& family = mFamilies[FamilyKeyboardFollow1 + f];
        if (family.mClaimCount != 0 && family.mSamples[k])
            std::fill_n(family.mSamples[k].get(), mHistoryPlusBlock, control);
    }
}

void SynthEngine::ControlFilters(int v, const RunFlags& run)
{
    const std::int64_t state = mVoiceState[static_cast<std::size_t>(v)];
    for (std::size_t f = 0; f < mFilters.size(); ++f)
    {
        if (!run.mFilter[f])
            continue;
        if (mRestart != 0)
            for (auto& control : mFilterControls)
                control.mSmoothedCutoff = control.mCutoffTarget;
        FilterControl& c = mFilterControls[f];
        c.mSmoothedCutoff += (c.mCutoffTarget - c.mSmoothedCutoff) * mCutoffCoef;
        float value = KeyFollowRatio(c.mKeyboardChoice, v, c.mSmoothedCutoff);
        value *= SequencerRowFactor(c.mSequencerLink);
        value *= c.mBendFactor * mMasterTune;

        FilterSettings& s = mFilterSettings;
        s.mVoice = v;
        s.mCutoff = value;
        s.mResonance = c.mResonance;
        s.mSpread = c.mResonanceRaw;
        s.mType = c.mType;
        s.mGain = c.mGainDb;
        Filter::Update(mFilters[f], s, Messages::Filter::VoiceCutoff);
        s.mVoiceState = state;
        Filter::Update(mFilters[f], s, Messages::Filter::VoiceState);
    }
}

float SynthEngine::SequencerRowFactor(std::int64_t row) const
{
    return row >= 1 && row <= Sequencer::kValuePorts ? mSequencer.mSemitoneRatio[row - 1] : 1.0f;
}

void SynthEngine::ControlFixedOscillators()
{
    OscillatorSettings& s = mOscillatorSettings;
    for (std::int64_t i = 0; i < mOscillatorCount; ++i)
    {
        const OscillatorControl& c = mOscillatorControls[static_cast<std::size_t>(i)];
        if (c.mFollowsKeyboard != 0)
            continue;
        s.mVoiceIndex = 0;
        s.mBaseFrequency = c.mBendFactor * kFixedFrequency * c.mPitchRatio * c.mTuneFactor * mMasterTune;
        if (i == 0)
            mOscillatorOneFrequency[0] = s.mBaseFrequency;
        s.mVoiceState = VoiceSounding;
        s.mPulseWidth = c.mWidth;
        s.mLoFlag = c.mLowRange;
        s.mSyncMode = c.mSyncMode;
        Oscillator::Update(mOscillators[static_cast<std::size_t>(i)], s, Messages::Oscillator::Voice);
    }
}

void SynthEngine::ControlOscillators(int v, const RunFlags& run)
{
    const auto k = static_cast<std::size_t>(v);
    OscillatorSettings& s = mOscillatorSettings;
    for (std::int64_t i = 0; i < mOscillatorCount; ++i)
    {
        const auto o = static_cast<std::size_t>(i);
        const OscillatorControl& c = mOscillatorControls[o];
        if (!run.mOscillator[o] || c.mFollowsKeyboard != 1)
            continue;
        s.mVoiceIndex = v;
        s.mBaseFrequency = mBaseFrequency * KeyFollowRatio(c.mKeyboardChoice, v, 1.0f) *
                           SequencerRowFactor(c.mSequencerLink) * c.mBendFactor * c.mPitchRatio * c.mTuneFactor *
                           mDetune[k] * mMasterTune;
        if (o == 0)
            mOscillatorOneFrequency[k] = s.mBaseFrequency;
        s.mVoiceState = mVoiceState[k];
        s.mPulseWidth = c.mWidth;
        s.mLoFlag = c.mLowRange;
        s.mSyncMode = c.mSyncMode;
        Oscillator::Update(mOscillators[o], s, Messages::Oscillator::Voice);
    }
}

int SynthEngine::PlayedFrequencies(float* frequencies, int capacity) const
{
    if (mOscillatorCount < 1 || mOscillators[0].mActivity.mActive == 0 || frequencies == nullptr)
        return 0;
    const bool followsKeys = mOscillatorControls[0].mFollowsKeyboard == 1;
    const int voices = static_cast<int>(std::clamp<std::int64_t>(mVoiceCount, 0, kMaxVoices));
    // A voice is heard until its amplifier envelopes rest, whether its key is down or not: a key
    // released under Hold, or a release still ringing, keeps its pitch on the list.
    const auto sounding = [this](int v) { return mVoiceState[static_cast<std::size_t>(v)] == VoiceSounding; };
    // The unison voices of a note, or a note struck again while its last release rings, play one
    // pitch (their spread aside): the note takes one place on the list, not one per voice.
    const auto listedBefore = [&](int v) {
        for (int u = 0; u < v; ++u)
            if (sounding(u) && mVoiceNote[static_cast<std::size_t>(u)] == mVoiceNote[static_cast<std::size_t>(v)])
                return true;
        return false;
    };
    int count = 0;
    for (int v = 0; v < voices && count < capacity; ++v)
    {
        if (!sounding(v))
            continue;
        if (!followsKeys)
        {
            frequencies[count++] = mOscillatorOneFrequency[0];
            break;
        }
        if (!listedBefore(v))
            frequencies[count++] = mOscillatorOneFrequency[static_cast<std::size_t>(v)];
    }
    return count;
}

void SynthEngine::RenderVoiceControl(int v, const RunFlags& run)
{
    const auto k = static_cast<std::size_t>(v);
    const bool firstActive = !Resting(EnvelopeStage(0, v));
    const bool secondActive = !Resting(EnvelopeStage(1, v));
    if (firstActive || secondActive)
        mVoiceState[k] = VoiceSounding;

    if (!firstActive && !secondActive && mVoiceState[k] == VoiceSounding)
    {
        // Both amplifier envelopes rest: the voice has finished.
        mVoiceState[k] = VoiceFinished;
        mEnvelopeSettings.mVoiceIndex = v;
        for (auto& envelope : mEnvelopes)
            Envelope::Update(envelope, mEnvelopeSettings, Messages::Envelope::StopVoice);
    }
    else if (!firstActive && !secondActive && mUpdateIdleVoices != 1)
    {
        return;
    }

    SignalFamily& pressure = mFamilies[FamilyAftertouch];
    if (pressure.mClaimCount != 0)
    {
        mPressure[k] += (mPressureTarget[k] - mPressure[k]) * mPressureCoef;
        if (float* buffer = pressure.mSamples[k].get())
        {
            PortBuffers::ShiftHistory(buffer, mHistoryLength, mBlockLength);
            std::fill_n(buffer + mHistoryLength, mBlockLength, mPressure[k]);
        }
    }
    else
    {
        mPressure[k] = 0.0f;
    }

    PropagateVoiceState(v, run);
    GlidePitch(v);
    FollowKeyboard(v);
    ControlFilters(v, run);
    ControlOscillators(v, run);
}

SoundingVoices::Mask SynthEngine::VoicesUnderControl(int voices) const
{
    const SoundingVoices::Mask allocated = SoundingVoices::FirstVoices(voices);
    if (mUpdateIdleVoices == 1 || mRenderPaths.mEveryVoice)
        return allocated;
    // The amplifier envelopes have just run: their voices that do not rest, and the voices still
    // marked sounding, which may have just come to rest.
    SoundingVoices::Mask voicesToRun = 0;
    for (std::size_t e = 0; e < 2; ++e)
        if (mEnvelopes[e].mActivity.mActive)
            voicesToRun |= mEnvelopes[e].mMoving;
    for (int v = 0; v < voices; ++v)
        voicesToRun |= mVoiceState[static_cast<std::size_t>(v)] == VoiceSounding ? SoundingVoices::Bit(v) : 0;
    return voicesToRun & allocated;
}

void SynthEngine::RenderModules(const RunFlags& run)
{
    for (std::int64_t i = 0; i < mOscillatorCount; ++i)
    {
        Oscillator& osc = mOscillators[static_cast<std::size_t>(i)];
        if (run.mOscillator[static_cast<std::size_t>(i)] || osc.mActivity.mClearPending)
            Oscillator::Process(osc);
    }

    for (auto& filter : mFilters)
        Filter::ProcessVoices(filter); // skips silent voices unless it plays all of them

    Mixer::Process(mMixer);

    if (run.mNoise || mNoise.mActivity.mClearPending)
        NoiseGenerator::Process(mNoise);
    if (run.mFormant || mFormant.mActivity.mClearPending)
        FormantFilter::Process(mFormant);

    if (run.mRing)
    {
        const int voices = static_cast<int>(std::clamp<std::int64_t>(mRing.mVoiceCount, 0, kMaxVoices));
        for (int u = 0; u < voices; ++u)
        {
            if (mRing.mVoiceState[u] == VoiceSounding)
            {
                RingModulator::Process(mRing, u);
            }
            else if (mRing.mRendered[u])
            {
                RingModulator::ClearVoice(mRing, u);
            }
        }
    }

    // The remaining modules clear their outputs once by themselves when they find their run flag
    // down, so they are called while connected or while that clearing is still due.
    if (run.mShifter || mShifter.mClearPending)
        BodeShifter::Process(mShifter);
    for (std::size_t s = 0; s < mSampleAndHolds.size(); ++s)
        if (run.mSampleAndHold[s] || mSampleAndHolds[s].mActivity.mClearPending)
            SampleAndHold::Process(mSampleAndHolds[s]);
    for (std::size_t f = 0; f < mFollowers.size(); ++f)
        if (run.mFollower[f] || mFollowers[f].mClearPending)
            EnvelopeFollower::Process(mFollowers[f]);

    for (auto& vca : mVcas)
        Vca::Process(vca);
}

void SynthEngine::Render(const float* inputLeft, const float* inputRight, float* outputLeft, float* outputRight)
{
    if (mReady == 0 || !outputLeft || !outputRight)
        return;

    RunFlags run;
    for (std::size_t o = 0; o < mOscillators.size(); ++o)
        run.mOscillator[o] = mOscillators[o].mActivity.mActive != 0;
    run.mNoise = mNoise.mActivity.mActive != 0;
    for (std::size_t f = 0; f < mFilters.size(); ++f)
        run.mFilter[f] = mFilters[f].mActivity.mActive != 0;
    for (std::size_t a = 0; a < mVcas.size(); ++a)
        run.mVca[a] = mVcas[a].mActive != 0;
    run.mFormant = mFormant.mActivity.mActive != 0;
    run.mRing = mRing.mOutputUsers != 0;
    run.mShifter = mShifter.mActive != 0;
    for (std::size_t s = 0; s < mSampleAndHolds.size(); ++s)
        run.mSampleAndHold[s] = mSampleAndHolds[s].mActivity.mActive != 0;
    for (std::size_t f = 0; f < mFollowers.size(); ++f)
        run.mFollower[f] = mFollowers[f].mActive != 0;
    for (std::size_t l = 0; l < mLfos.size(); ++l)
        run.mLfo[l] = mLfos[l].mActive != 0;

    for (int gate = 0; gate < GateSignalCount; ++gate)
    {
        SignalFamily& family = GateFamily(gate);
        family.mGateWritesForBlock = std::exchange(family.mGateWrites, 0);
    }

    for (auto& lfo : mLfos)
        Lfo::Process(lfo);
    Sequencer::Process(mSequencer);
    TriggerDelay::Process(mTriggerDelay);
    RunEnvelope(0);
    RunEnvelope(1);

    RenderControllerSignals(inputLeft, inputRight);

    ControlFixedOscillators();

    // A voice whose amplifier envelopes rest and which has finished changes nothing here (unless
    // idle voices are kept up to date): it is passed over without a call.
    const int voices = static_cast<int>(std::clamp<std::int64_t>(mVoiceCount, 0, kMaxVoices));
    mSounding.Clear();
    SoundingVoices::ForEach(VoicesUnderControl(voices), [&](int v) {
        ++mVoiceControlWork.mVisits;
        RenderVoiceControl(v, run);
        mSounding.Add(v);
    });

    for (int e = 2; e < kEngineEnvelopes; ++e)
        RunEnvelope(e);

    // Once the instrument has been silent a second the oscillators rest (see SettleWhileSilent)
    // until a voice sounds again.
    if (AnyVoiceSounding())
    {
        mSilentBlocks = 0;
        mLongSilent = false;
        for (auto& osc : mOscillators)
            osc.mResting = false;
    }

    RenderModules(run);
    RenderOutputSection(outputLeft, outputRight);
    if (!AnyVoiceSounding())
        SettleWhileSilent();
}

void SynthEngine::SettleWhileSilent()
{
    RestartDrift();
    // The filters' cutoffs glide only while voices run: one set while all was silent (a state
    // restored into a new instance) would otherwise sweep in the next note from where it was.
    for (auto& control : mFilterControls)
        control.mSmoothedCutoff = control.mCutoffTarget;
    NoiseGenerator::Restart(mNoise);
    mSilentBlocks = std::min<std::int64_t>(mSilentBlocks + 1, kMaxSilentBlocks);
    if (mSilentBlocks >= LongSilenceBlocks())
        mLongSilent = true;
    if (!OnlyEngineGatesStartTheVoices())
        return;
    // Mono and unison voices would otherwise run on at the last note's pitch, their phases set
    // by the notes played; the LFOs where the time since their sound was loaded left them.
    if (mLongSilent)
    {
        for (auto& osc : mOscillators)
            osc.mResting = true;
        for (auto& lfo : mLfos)
            Lfo::Restart(lfo);
    }
    // A chorus still sounds its line after the voices: its sweeps wait until the line has gone
    // silent, and its line is emptied once then.
    for (auto& chorus : mChoruses)
    {
        const std::int64_t lineBlocks = mBlockLength > 0 ? chorus.mLeft.mLength / mBlockLength + 1 : 0;
        if (mSilentBlocks > lineBlocks)
            Chorus::Rest(chorus, mSilentBlocks == lineBlocks + 1);
    }
}

std::int64_t SynthEngine::LongSilenceBlocks() const
{
    if (mBlockLength <= 0 || mSampleRate <= 0.0f)
        return 1;
    const double blocks = std::ceil(kFreshAfterSilenceSeconds * mSampleRate / static_cast<double>(mBlockLength));
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(blocks), 1, kMaxSilentBlocks);
}

bool SynthEngine::OnlyEngineGatesStartTheVoices() const
{
    for (std::size_t e = 0; e < 2; ++e)
        if (mEnvelopes[e].mActivity.mActive && mEnvelopes[e].mTriggerWrites == nullptr)
            return false;
    return true;
}

bool SynthEngine::AnyVoiceSounding() const
{
    const int voices = static_cast<int>(std::clamp<std::int64_t>(mVoiceCount, 0, kMaxVoices));
    for (int v = 0; v < voices; ++v)
        if (mVoiceState[static_cast<std::size_t>(v)] == VoiceSounding)
            return true;
    return false;
}

void SynthEngine::RestartDrift()
{
    for (auto& osc : mOscillators)
        Oscillator::RestartDrift(osc);
    for (auto& filter : mFilters)
        Filter::RestartDrift(filter);
}

} // namespace Norvane::Processor
