#include "SynthEngine.h"

#include "DspCommon.h"
#include "ModuleMessages.h"

#include <algorithm>
#include <cmath>

namespace Norvane::Processor {

namespace Messages = ModuleMessages;

namespace {

constexpr double kDecibelToLog2 = 0.166096405;

// Octave factors of the oscillator range codes 0 to 5.
constexpr float kRangeFactors[] = {1.0f / 1024.0f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f};

// The oscillator a command names, kept inside the engine's oscillators.
std::size_t OscillatorIndex(std::int64_t index, std::int64_t count)
{
    return static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, std::clamp<std::int64_t>(count, 1, kEngineOscillators) - 1));
}

// A table index from a 0..1 value: values from restored states or hosts may lie outside it.
std::size_t RatioIndex(float value)
{
    return static_cast<std::size_t>(SaturatingToInt(24.0 * static_cast<double>(value), 0, 24));
}

float LevelGain(float dB)
{
    return static_cast<float>(std::exp2(dB * kDecibelToLog2));
}

} // namespace

void SynthEngine::DispatchEnvelope(const EngineCommandRecord& record, int envelope, bool amplifier)
{
    EnvelopeSettings& s = mEnvelopeSettings;
    s.mLoop = record.mEnvLoop;
    s.mRetrigger = record.mEnvRetrigger;
    s.mAttackTime = record.mEnvTimes[0];
    s.mSlopeTime = record.mEnvTimes[1];
    s.mDecayTime = record.mEnvTimes[2];
    s.mReleaseTime = record.mEnvTimes[3];
    s.mSlopeLevel = record.mEnvLevels[2];
    s.mSustainLevel = record.mEnvLevels[3];
    Envelope::Update(mEnvelopes[static_cast<std::size_t>(envelope)], s, Messages::Envelope::Settings);
    if (!amplifier)
        return;
    s.mInfiniteRelease = record.mMode;
    for (auto& e : mEnvelopes)
        Envelope::Update(e, s, Messages::Envelope::InfiniteRelease);
}

void SynthEngine::DispatchOscillatorParams(EngineCommandRecord& record)
{
    const std::size_t i = OscillatorIndex(record.mIndex, mOscillatorCount);
    OscillatorControl& c = mOscillatorControls[i];
    Oscillator& osc = mOscillators[i];

    c.mKeyboardChoice = record.mKeyboardChoice;
    // NaN is no width: it becomes the narrowest rather than reaching the module.
    record.mWidth = record.mWidth > 0.0f ? std::min(record.mWidth, 0.5f) : 0.0f;
    c.mWidth = record.mWidth;

    const auto& base = record.mChordRange == 0 ? mTranspositionRatios : mFrequencyRatios;
    const float baseRatio = base[RatioIndex(record.mFrequency)];
    c.mPitchRatio = baseRatio;
    if (record.mRangeCode >= 0 && record.mRangeCode <= 5)
    {
        c.mPitchRatio = mTranspositionRatios[RatioIndex(record.mChord)] * baseRatio *
                        kRangeFactors[static_cast<std::size_t>(record.mRangeCode)];
        c.mLowRange = record.mRangeCode == 0 ? 1 : 0;
        c.mTuneFactor = record.mTuneFactor;
    }

    c.mSyncMode = record.mSyncMode;
    mOscillatorSettings.mLoRange = c.mLowRange;
    Oscillator::Update(osc, mOscillatorSettings, Messages::Oscillator::LowRange);

    c.mFollowsKeyboard = record.mFollowsKeyboard;
    mOscillatorSettings.mMono = record.mFollowsKeyboard == 0 ? 1 : 0;
    Oscillator::Update(osc, mOscillatorSettings, Messages::Oscillator::FreeRunning);
}

void SynthEngine::SetSequencerLink(std::int64_t& code, std::int64_t newCode)
{
    const std::int64_t old = code;
    code = newCode;
    if (old == 0 && newCode != 0)
    {
        mSequencerInUse = {1, 1};
        ++mSequencerLinkCount;
    }
    else if (old != 0 && newCode == 0)
    {
        if (mSequencerLinkCount <= 1)
        {
            mSequencerInUse[0] = 0;
            mSequencerLinkCount = 0;
        }
        else
        {
            --mSequencerLinkCount;
        }
    }
}

void SynthEngine::ReleaseAllVoicesMono()
{
    for (int v = 0; v < kMaxVoices; ++v)
    {
        SetGate(KeyboardGate, false, v);
        SetGate(ReleaseTrigger, true, v);
        for (int r = 0; r < 4; ++r)
            SetGate(KeyRangeTrigger1 + r, false, v);
        if (v < kNoteMemorySize)
            mNoteMemory[static_cast<std::size_t>(v)].mNote = -1;
        mVoiceNote[static_cast<std::size_t>(v)] = -1;
        mKeyHeld[static_cast<std::size_t>(v)] = 0;
    }
    mNoteMemoryDepth = 0;
}

void SynthEngine::DispatchVoiceMode(const EngineCommandRecord& record)
{
    const std::int64_t mode = record.mVoiceMode;
    if (mode == kVoiceModePoly || mode == kVoiceModeUnison || mode == kVoiceModeMono)
    {
        const bool poly = mode == kVoiceModePoly;
        SetVoiceCount(mode == kVoiceModeMono ? 1 : mConfiguredVoiceCount);
        mPolyphonic = poly ? 1 : 0;
        mUnison = mode == kVoiceModeUnison ? 1 : 0;
        mUpdateIdleVoices = poly ? 0 : 1;
        for (std::int64_t o = 0; o < mOscillatorCount; ++o)
            Oscillator::Update(mOscillators[static_cast<std::size_t>(o)], mOscillatorSettings,
                               poly ? Messages::Oscillator::ClearMonophonic : Messages::Oscillator::SetMonophonic);
        mMixerSettings.mVoiceCount = mVoiceCount;
        Mixer::Update(mMixer, mMixerSettings, poly ? Messages::Mixer::ClearMonophonic : Messages::Mixer::SetMonophonic);
        for (auto& vca : mVcas)
            vca.mAllVoices = poly ? 0 : 1;
        for (auto& filter : mFilters)
            Filter::Update(filter, mFilterSettings,
                           poly ? Messages::Filter::ClearAllVoices : Messages::Filter::SetAllVoices);
    }
    Sequencer::Update(mSequencer, mSequencerSettings, Messages::Sequencer::Stop);
    ReleaseAllVoicesMono();
}

void SynthEngine::DispatchPitchWheel(const EngineCommandRecord& record)
{
    const auto bend = [&](std::int64_t choice, float base) {
        if (choice < 1 || choice > kKeyboardFollowers)
            return 1.0f;
        const KeyboardFollower& follower = mKeyboardFollowers[static_cast<std::size_t>(choice - 1)];
        if (!follower.mBendOn)
            return 1.0f;
        return std::pow(base, record.mPitchWheel * follower.mBendPolarity);
    };
    for (auto& osc : mOscillatorControls)
        osc.mBendFactor = bend(osc.mKeyboardChoice, mOscillatorBendRatio);
    for (auto& filter : mFilterControls)
        filter.mBendFactor = bend(filter.mKeyboardChoice, mFilterBendRange);
}

void SynthEngine::DispatchAftertouch(const EngineCommandRecord& record)
{
    const auto voices = std::clamp<std::int64_t>(mVoiceCount, 0, kMaxVoices);
    for (std::int64_t v = 0; v < voices; ++v)
    {
        const auto k = static_cast<std::size_t>(v);
        const bool sounding = mVoiceState[k] == VoiceSounding;
        if (record.mNote == -1)
        {
            mPressureTarget[k] = record.mPressure;
            if (!sounding)
                mPressure[k] = record.mPressure;
        }
        else if (sounding && mVoiceNote[k] == record.mNote)
        {
            mPressureTarget[k] = record.mPressure;
        }
    }
}

void SynthEngine::DispatchHold(const EngineCommandRecord& record)
{
    if (record.mMode == mHold)
        return;
    mHold = record.mMode;
    if (mHold != 0)
        return;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        if (mKeyHeld[static_cast<std::size_t>(v)] != 0)
            continue;
        SetGate(KeyboardGate, false, v);
        SetGate(ReleaseTrigger, true, v);
        for (int r = 0; r < 4; ++r)
            SetGate(KeyRangeTrigger1 + r, false, v);
    }
}

void SynthEngine::DispatchVoiceSpread(const EngineCommandRecord& record)
{
    const double a = record.mTuneFactor;
    double c = mSpreadState;
    for (int i = 0; i < kMaxVoices; ++i)
    {
        c = 4.0 * mSpreadFactor * c * (1.0 - c);
        const double side = (0.1 * a + 0.01) * c;
        mDetune[static_cast<std::size_t>(i)] = static_cast<float>(1.0 + 0.006875 * a * i + 0.0001 * c);
        mBus1Gain[static_cast<std::size_t>(i)] = static_cast<float>(0.5 + side);
        mBus2Gain[static_cast<std::size_t>(i)] = static_cast<float>(0.5 - side);
    }
    mSpreadState = c;
}

int SynthEngine::Dispatch(EngineCommandRecord& record, std::uint64_t command)
{
    using C = EngineCommand;
    switch (static_cast<C>(command))
    {
    case C::NoteEvent:
        if (record.mMode == kNoteOnEvent)
            mPolyphonic ? NoteOnPoly(record) : NoteOnMono(record);
        else
            mPolyphonic ? NoteOffPoly(record) : NoteOffMono(record);
        break;
    case C::EnvelopeVca1Params:
    case C::EnvelopeVca2Params:
        DispatchEnvelope(record, static_cast<int>(command - static_cast<std::uint64_t>(C::EnvelopeVca1Params)), true);
        break;
    case C::EnvelopeAux1Params:
    case C::EnvelopeAux2Params:
    case C::EnvelopeAux3Params:
    case C::EnvelopeAux4Params:
    case C::EnvelopeAux5Params:
    case C::EnvelopeAux6Params:
        DispatchEnvelope(record, 2 + static_cast<int>(command - static_cast<std::uint64_t>(C::EnvelopeAux1Params)),
                         false);
        break;
    case C::OscillatorParams:
        DispatchOscillatorParams(record);
        break;
    case C::OscillatorFmAmounts:
        std::copy(std::begin(record.mAmounts), std::end(record.mAmounts), std::begin(mOscillatorSettings.mGains));
        Oscillator::Update(mOscillators[OscillatorIndex(record.mIndex, mOscillatorCount)], mOscillatorSettings,
                           Messages::Oscillator::FmAmounts);
        break;
    case C::OscillatorPwmAmounts:
        mOscillatorSettings.mGains[0] = record.mAmounts[0];
        mOscillatorSettings.mGains[1] = record.mAmounts[1];
        Oscillator::Update(mOscillators[OscillatorIndex(record.mIndex, mOscillatorCount)], mOscillatorSettings,
                           Messages::Oscillator::PwmAmounts);
        break;
    case C::OscillatorSequencerLink:
        SetSequencerLink(mOscillatorControls[OscillatorIndex(record.mIndex, mOscillatorCount)].mSequencerLink,
                         record.mSequencerLink);
        break;
    case C::OscillatorReset:
        for (std::int64_t o = 0; o < mOscillatorCount; ++o)
            Oscillator::Update(mOscillators[static_cast<std::size_t>(o)], mOscillatorSettings,
                               Messages::Oscillator::ResetValue);
        break;
    case C::NoiseFilters:
        mNoiseSettings.mLowPassFrequency = record.mNoiseLowPass;
        mNoiseSettings.mHighPassFrequency = record.mNoiseHighPass;
        NoiseGenerator::Update(mNoise, mNoiseSettings, NoiseGenerator::kFiltersMessage);
        break;
    case C::Filter1Params:
    case C::Filter2Params:
    case C::Filter3Params:
    case C::Filter4Params: {
        FilterControl& f = mFilterControls[command - static_cast<std::uint64_t>(C::Filter1Params)];
        f.mResonanceRaw = record.mResonanceRaw;
        f.mResonance = record.mResonance;
        f.mCutoffTarget = record.mCutoff;
        f.mType = record.mFilterType;
        f.mGainDb = record.mGainDb;
        f.mKeyboardChoice = record.mKeyboardChoice;
        break;
    }
    case C::MixerChannel:
        mMixerSettings.mChannel = record.mChannel;
        mMixerSettings.mValue = record.mAmount;
        mMixerSettings.mNegate = record.mMode;
        mMixerSettings.mClip = record.mFlag;
        Mixer::Update(mMixer, mMixerSettings, Messages::Mixer::ChannelGain);
        break;
    case C::MixerChannelAm:
        mMixerSettings.mChannel = record.mChannel;
        mMixerSettings.mValue = record.mAmount;
        Mixer::Update(mMixer, mMixerSettings, Messages::Mixer::ChannelAm);
        break;
    case C::MixerChannelLink:
        mMixerSettings.mChannel = record.mChannel;
        mMixerSettings.mLink = record.mFlag;
        Mixer::Update(mMixer, mMixerSettings, Messages::Mixer::ChannelLink);
        break;
    case C::VoiceMode:
        DispatchVoiceMode(record);
        break;
    case C::SampleRate:
        mSampleRate = record.mSampleRate;
        if (record.mSampleRate != 0.0f)
            mInverseRate = 1.0f / record.mSampleRate;
        Prepare(record.mSampleRate);
        break;
    case C::KeyboardFollow1Params:
    case C::KeyboardFollow2Params:
    case C::KeyboardFollow3Params:
    case C::KeyboardFollow4Params: {
        const auto k = static_cast<std::size_t>(command - static_cast<std::uint64_t>(C::KeyboardFollow1Params));
        KeyboardFollower& f = mKeyboardFollowers[k];
        f.mSlope = record.mFollowSlope;
        f.mThreshold = record.mFollowThreshold;
        f.mPivot = record.mFollowPivot;
        mKeyRanges[k] = KeyRange{record.mTriggerLow, record.mTriggerHigh};
        f.mSourceMode = record.mFollowGlide != 0 ? 1 : 0;
        f.mInterpolationOff = record.mFollowGlide == 2 ? 1 : 0;
        f.mBendOn = record.mFollowBend != 0 ? 1 : 0;
        f.mBendPolarity = record.mFollowBend == 2 ? -1.0f : 1.0f;
        break;
    }
    case C::Portamento:
        mLegatoGlide = record.mLegato;
        mRetriggerFlag = record.mRetrigger;
        mGlideOn = record.mSwitch;
        mGlideRate = record.mTimeMs != 0.0f ? 12.7f / record.mTimeMs : 1.0f;
        break;
    case C::BendRange:
        mFilterBendRange = record.mBendFilter;
        // Outside values (restored states, hosts) must not leave the table.
        mOscillatorBendRatio = mBendRatios[static_cast<std::size_t>(SaturatingToInt(47.0 * record.mBendOsc, 0, 47))];
        break;
    case C::PitchWheel:
        DispatchPitchWheel(record);
        break;
    case C::ModWheel:
        mModWheelTarget = record.mModWheel;
        break;
    case C::PadPosition:
        for (std::size_t p = 0; p < mPadTargets.size(); ++p)
            mPadTargets[p] = record.mAmounts[p];
        break;
    case C::VoiceLimit:
        mReleaseReuseLimit =
            record.mReleaseNotes < 1 ? 1 : std::min<std::int64_t>(record.mReleaseNotes, mVoiceCount - 1);
        break;
    case C::Aftertouch:
        DispatchAftertouch(record);
        break;
    case C::Filter1Mod:
    case C::Filter2Mod:
    case C::Filter3Mod:
    case C::Filter4Mod:
        mFilterSettings.mFm1Amount = record.mAmounts[0];
        mFilterSettings.mFm2Amount = record.mAmounts[1];
        mFilterSettings.mFm3Amount = record.mAmounts[2];
        mFilterSettings.mModulationAmount = record.mAmounts[4];
        Filter::Update(mFilters[command - static_cast<std::uint64_t>(C::Filter1Mod)], mFilterSettings,
                       Messages::Filter::ModulationAmounts);
        break;
    case C::Vca1Am:
    case C::Vca2Am: {
        const auto a = static_cast<std::size_t>(command - static_cast<std::uint64_t>(C::Vca1Am));
        mChains[a].mAmAmount = record.mAmount;
        mVcas[a].mAmAmount = record.mAmount;
        break;
    }
    case C::PanLeft:
    case C::PanRight: {
        const auto side = static_cast<std::size_t>(command - static_cast<std::uint64_t>(C::PanLeft));
        mChains[0].mPanTarget[side] = record.mPan[0];
        mChains[1].mPanTarget[side] = record.mPan[1];
        break;
    }
    case C::FilterBank1Band:
    case C::FilterBank2Band: {
        const auto b = static_cast<std::size_t>(command - static_cast<std::uint64_t>(C::FilterBank1Band));
        mFilterBankSettings.mBandIndex = record.mIndex;
        mFilterBankSettings.mGain = record.mBandGainDb;
        mFilterBankSettings.mResonance = record.mBandQuality;
        FilterBank::Update(mFilterBanks[b], mFilterBankSettings, Messages::FilterBankBand);
        mChains[b].mFilterBankOn = record.mSwitch;
        break;
    }
    case C::Vca1Level:
    case C::Vca2Level: {
        const auto a = static_cast<std::size_t>(command - static_cast<std::uint64_t>(C::Vca1Level));
        mChains[a].mLevelDb = record.mLevelDb;
        mChains[a].mGain = LevelGain(record.mLevelDb);
        mChains[a].mClip = record.mFlag;
        Vca::SetVolume(mVcas[a], record.mLevelDb, record.mFlag);
        break;
    }
    case C::TriggerDelayParams:
        for (std::size_t t = 0; t < 2; ++t)
        {
            mTriggerDelayTimes[t] = record.mTriggerTimes[t];
            mTriggerDelayWholeMs[t] = SaturatingToInt(record.mTriggerTimes[t], 0, 1 << 30);
        }
        mTriggerDelay.mDelay1 = mTriggerDelayWholeMs[0];
        mTriggerDelay.mDelay2 = mTriggerDelayWholeMs[1];
        mTriggerDelay.mMode = record.mTriggerMode;
        break;
    case C::Delay1Params:
    case C::Delay2Params: {
        const std::size_t d = static_cast<C>(command) == C::Delay1Params ? 0 : 1;
        DelaySettings& s = mDelaySettings;
        s.mLeftTime = record.mDelayTimes[0];
        s.mRightTime = record.mDelayTimes[1];
        s.mLeftFeedback = record.mDelayLevels[0];
        s.mRightFeedback = record.mDelayLevels[1];
        s.mLeftCross = record.mDelayCross[0];
        s.mRightCross = record.mDelayCross[1];
        s.mSync = record.mTempoSync;
        s.mTempo = record.mTempo;
        s.mLeftDivisor = record.mDivisions[0];
        s.mRightDivisor = record.mDivisions[1];
        s.mWetLevel = record.mWetDb;
        s.mDryLevel = record.mDryDb;
        Delay::Update(mDelays[d], s, Messages::DelaySettings);
        mChains[d].mDelaySend = record.mSwitch;
        mChains[d].mDelayDryGain = LevelGain(record.mDryDb);
        break;
    }
    case C::Chorus1Params:
    case C::Chorus2Params: {
        ChorusSettings& s = mChorusSettings;
        s.mDepth = record.mEffectValues[0];
        s.mBaseDelay = record.mEffectValues[1];
        s.mRate = record.mEffectValues[2];
        s.mStereoRate = record.mEffectValues[3];
        s.mStereoDepth = record.mEffectValues[4];
        s.mTapCount = record.mEffectType;
        s.mWetLevel = record.mWetDb;
        s.mDryLevel = record.mDryDb;
        Chorus::Update(mChoruses[command - static_cast<std::uint64_t>(C::Chorus1Params)], s,
                       Messages::ChorusSettings);
        break;
    }
    case C::Lfo1Params:
    case C::Lfo2Params: {
        LfoSettings& s = mLfoSettings;
        s.mFreeRate = record.mRate;
        s.mWidth = record.mLfoWidth;
        s.mDelay = record.mLfoDelay;
        s.mFadeTime = record.mLfoFade;
        s.mFmAmount = record.mAmounts[0];
        s.mPwmAmount = record.mAmounts[1];
        s.mSync = record.mTempoSync;
        s.mTempo = record.mTempo;
        s.mDivision = record.mDivisions[0];
        Lfo::Update(mLfos[command - static_cast<std::uint64_t>(C::Lfo1Params)], s, Messages::Lfo::Settings);
        break;
    }
    case C::SequencerStep: {
        SequencerSettings& s = mSequencerSettings;
        s.mIndex = record.mStep;
        for (std::size_t r = 0; r < 3; ++r)
            s.mRows[r] = record.mStepValues[r];
        s.mRepeatCount = record.mStepWait;
        s.mNextStep = record.mStepNext;
        s.mTie = record.mStepTie;
        s.mGateOnRepeat = record.mStepRepeat;
        Sequencer::Update(mSequencer, s, Messages::Sequencer::Step);
        break;
    }
    case C::SequencerParams: {
        SequencerSettings& s = mSequencerSettings;
        for (std::size_t k = 0; k < 4; ++k)
            s.mSmoothingTime[k] = record.mSmoothing[k];
        s.mRate = record.mRate;
        s.mFmAmount = record.mAmounts[0];
        s.mGateTime = record.mSustainTime;
        s.mProgressionRule = record.mOutputType;
        s.mTempoSync = record.mTempoSync;
        s.mTempo = record.mTempo;
        s.mDivision = record.mDivisions[0];
        s.mDirectionMode = record.mProgression;
        Sequencer::Update(mSequencer, s, Messages::Sequencer::Clock);
        break;
    }
    case C::SequencerStart:
        Sequencer::Update(mSequencer, mSequencerSettings, Messages::Sequencer::Start);
        break;
    case C::SequencerStop:
        Sequencer::Update(mSequencer, mSequencerSettings, Messages::Sequencer::Stop);
        break;
    case C::SequencerSetStep:
        mSequencerSettings.mIndex = record.mStep;
        Sequencer::Update(mSequencer, mSequencerSettings, Messages::Sequencer::JumpToStep);
        mSequencerSettings.mIndex = record.mChannel;
        Sequencer::Update(mSequencer, mSequencerSettings, Messages::Sequencer::SelectRow);
        break;
    case C::SequencerSetRow:
        mSequencerSettings.mIndex = record.mStep;
        Sequencer::Update(mSequencer, mSequencerSettings, Messages::Sequencer::SelectRow);
        break;
    case C::Filter1SequencerLink:
    case C::Filter2SequencerLink:
    case C::Filter3SequencerLink:
    case C::Filter4SequencerLink:
        SetSequencerLink(mFilterControls[command - static_cast<std::uint64_t>(C::Filter1SequencerLink)].mSequencerLink,
                         record.mSequencerLink);
        break;
    case C::VoiceCount:
        mConfiguredVoiceCount = std::min<std::int64_t>(record.mVoiceCount, kMaxVoices);
        if (mPolyphonic || mUnison)
            SetVoiceCount(mConfiguredVoiceCount);
        break;
    case C::TransportGate1:
    case C::TransportGate2:
        SetGate(static_cast<C>(command) == C::TransportGate1 ? TransportGateSignal1 : TransportGateSignal2,
                record.mMode != 0, static_cast<int>(mGateVoice));
        break;
    case C::TuningReference:
        mTuningReference = record.mMode;
        break;
    case C::Hold:
        DispatchHold(record);
        break;
    case C::Follower1Params:
    case C::Follower2Params:
    case C::Follower3Params:
    case C::Follower4Params:
        mFollowerSettings.mTime = record.mEnvTimes[0];
        mFollowerSettings.mMode = record.mMode;
        mFollowerSettings.mThreshold = record.mEnvLevels[0];
        EnvelopeFollower::Update(mFollowers[command - static_cast<std::uint64_t>(C::Follower1Params)],
                                 mFollowerSettings, Messages::EnvelopeFollowerSettings);
        break;
    case C::SampleAndHold1Params:
    case C::SampleAndHold2Params:
        mSampleAndHoldSettings.mRate = record.mRate;
        mSampleAndHoldSettings.mTriggerMode = record.mFlag;
        mSampleAndHoldSettings.mGlideTime = record.mTimeMs;
        mSampleAndHoldSettings.mFmAmount = record.mAmounts[0];
        SampleAndHold::Update(mSampleAndHolds[command - static_cast<std::uint64_t>(C::SampleAndHold1Params)],
                              mSampleAndHoldSettings, Messages::SampleAndHoldSettings);
        break;
    case C::RingModulatorParams:
        mRing.mCarrierFrequency = record.mRate;
        mRing.mOversampling = record.mMode;
        mRing.mDepth = std::max(record.mAmount, 0.0f);
        mRing.mFmAmount = record.mAmounts[0];
        mRing.mDepthAmount = record.mAmounts[1];
        break;
    case C::VoiceSpread:
        DispatchVoiceSpread(record);
        break;
    case C::VoiceDrift:
        mOscillatorSettings.mDriftCoefficient = 2e-6f;
        mOscillatorSettings.mDriftAmount = 10.0f * record.mTuneFactor;
        for (std::int64_t o = 0; o < mOscillatorCount; ++o)
            Oscillator::Update(mOscillators[static_cast<std::size_t>(o)], mOscillatorSettings,
                               Messages::Oscillator::Drift);
        mFilterSettings.mDriftSmoothing = 2e-6f;
        mFilterSettings.mDriftDepth = 10.0f * record.mTuneFactor;
        for (int f = 0; f < 3; ++f)
            Filter::Update(mFilters[static_cast<std::size_t>(f)], mFilterSettings, Messages::Filter::Drift);
        break;
    case C::FormantBand:
        mFormantSettings.mIndex = record.mChannel;
        mFormantSettings.mFrequency = record.mCutoff;
        mFormantSettings.mGain = record.mGainDb;
        mFormantSettings.mResonance = record.mResonance;
        FormantFilter::Update(mFormant, mFormantSettings, Messages::FormantFilter::Band);
        mFormantSettings.mFmAmount = record.mAmounts[0];
        mFormantSettings.mGainModAmount = record.mAmounts[1];
        mFormantSettings.mResonanceModAmount = record.mAmounts[2];
        FormantFilter::Update(mFormant, mFormantSettings, Messages::FormantFilter::BandModulation);
        break;
    case C::BodeShifterParams:
        mShifterSettings.mFrequency = record.mRate;
        mShifterSettings.mRangeMode = record.mRangeCode;
        mShifterSettings.mDepth = record.mAmount;
        for (std::size_t k = 0; k < 3; ++k)
            mShifterSettings.mFmAmount[k] = record.mAmounts[k];
        mShifter.mFreqTarget = record.mRate;
        mShifter.mRangeMode = record.mRangeCode;
        mShifter.mDepth = record.mAmount;
        mShifter.mFm1Amount = record.mAmounts[0];
        mShifter.mFm2Amount = record.mAmounts[1];
        mShifter.mFm3Amount = record.mAmounts[2];
        break;
    case C::Phaser1Params:
    case C::Phaser2Params: {
        PhaserSettings& s = mPhaserSettings;
        s.mWetLevel = record.mWetDb;
        s.mDryLevel = record.mDryDb;
        s.mStages = record.mEffectType;
        s.mDepth = record.mEffectValues[0];
        s.mSweepFrequency = record.mEffectValues[1];
        s.mRate = record.mEffectValues[2];
        s.mStereoDepth = record.mEffectValues[4];
        s.mFeedback = record.mResonance;
        Phaser::Update(mPhasers[command - static_cast<std::uint64_t>(C::Phaser1Params)], s, Messages::PhaserSettings);
        break;
    }
    case C::EffectOrder:
        mEffectIsChorus = record.mMode != 0 ? 1 : 0;
        break;
    case C::ChorusSendVca1:
    case C::ChorusSendVca2:
        mChains[command - static_cast<std::uint64_t>(C::ChorusSendVca1)].mEffectSend = record.mSwitch;
        break;
    case C::MasterVolumeTune:
        mMasterTune = record.mTuneFactor;
        mMasterGainTarget = LevelGain(record.mAmount);
        break;
    case C::FormantVowel:
        mFormantSettings.mVowelModAmount = record.mAmounts[3];
        mFormantSettings.mVowel = record.mResonanceRaw;
        FormantFilter::Update(mFormant, mFormantSettings, Messages::FormantFilter::Vowel);
        break;
    default:
        break;
    }
    return 0;
}

} // namespace Norvane::Processor
