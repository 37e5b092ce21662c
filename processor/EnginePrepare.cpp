// Preparation for a sample rate: rate constants of every module, every voice stopped, and one
// silent block so that nothing of the previous rate is heard. The same rate again allocates
// nothing. A new rate re-sizes the delay and chorus lines, so that their longest times (3 s and
// 1 s) hold at every rate instead of shrinking to what lines sized for 44100 Hz can hold at 96 kHz;
// hosts set the rate only while they do not process (VST3 setupProcessing, VST2 while suspended),
// never on the audio thread.

#include "SynthEngine.h"

#include "DspCommon.h"
#include "ModuleMessages.h"
#include "PortBuffers.h"

#include <algorithm>
#include <cmath>

namespace Norvane::Processor {

namespace Messages = ModuleMessages;

namespace {

// Per-sample smoothing coefficient for T milliseconds.
double PerSample(double samplesPerMs, double ms)
{
    // The smoothed value covers about 63 percent of its distance in T milliseconds. For 10 ms at
    // 44100 Hz that is 441 samples and a coefficient of about 0.00226.
    return 1.0 - std::exp(-1.0 / (samplesPerMs * ms));
}

} // namespace

// Sets the rates first, then marks every voice finished in the engine and in the modules, and only
// then runs the silent block. Running it earlier would render voices that still count as sounding.
void SynthEngine::Prepare(float sampleRate)
{
    // Written as a negated test so that a rate that is no number fails it as well.
    if (!(sampleRate > 0.0f) || !std::isfinite(sampleRate))
        sampleRate = 44100.0f; // the caller replaces 0 already; keep every division finite
    const float fs = sampleRate;
    const double rate = fs;
    // For the modules that take a whole rate: at least 1, so that a rate such as 0.3 Hz does not
    // reach them as 0.
    const int wholeRate = SaturatingRoundToInt(rate, 1, 1 << 24);
    const double samplesPerMs = rate / 1000.0;

    mSamplesPerMs = fs / 1000.0f;
    mSampleRate = fs;
    mInverseRate = 1.0f / fs;

    for (auto& filter : mFilters)
        Filter::SetSampleRate(filter, rate);
    for (std::int64_t o = 0; o < mOscillatorCount; ++o)
        Oscillator::SetSampleRate(mOscillators[static_cast<std::size_t>(o)], fs);
    for (auto& envelope : mEnvelopes)
        Envelope::SetSampleRate(envelope, wholeRate);
    for (auto& vca : mVcas)
        Vca::SetSampleRate(vca, wholeRate);
    Mixer::SetSampleRate(mMixer, wholeRate);
    mTriggerDelay.mSampleRate = wholeRate;
    NoiseGenerator::SetSampleRate(mNoise, fs);
    for (auto& follower : mFollowers)
        EnvelopeFollower::SetSampleRate(follower, wholeRate);
    RingModulator::SetSampleRate(mRing, fs);
    BodeShifter::SetSampleRate(mShifter, fs);
    FormantFilter::SetSampleRate(mFormant, rate);
    for (auto& sh : mSampleAndHolds)
    {
        sh.mSampleRate = fs;
        sh.mRateKHz = fs / 1000.0f;
        sh.mSamplePeriod = 1.0f / fs;
        // A glide time of 0 would divide by zero in PerSample; a coefficient of 1 means the value
        // jumps to its target at once.
        sh.mGlideCoef = sh.mGlideTime != 0.0f ? static_cast<float>(PerSample(samplesPerMs, sh.mGlideTime)) : 1.0f;
    }
    for (auto& lfo : mLfos)
        Lfo::SetSampleRate(lfo, wholeRate);
    for (auto& bank : mFilterBanks)
        FilterBank::SetSampleRate(bank, fs);
    for (auto& delay : mDelays)
        Delay::Prepare(delay, rate);
    for (auto& chorus : mChoruses)
        Chorus::Prepare(chorus, rate);
    for (auto& phaser : mPhasers)
        Phaser::SetSampleRate(phaser, rate);
    // A block length of 0 counts as 1 here, because mBlocksPerMs divides by it.
    const auto block = static_cast<float>(std::max<std::int64_t>(mSequencer.mBlockLength, 1));
    mSequencer.mSamplesPerMs = fs / 1000.0f;
    // The two factors are reciprocals: 64 samples at 44100 Hz make about 1.45 ms per block and
    // 0.689 blocks per ms.
    mSequencer.mMsPerBlock = block * 1000.0f / fs;
    mSequencer.mBlocksPerMs = fs / (1000.0f * block);

    mControllerCoef = static_cast<float>(PerSample(samplesPerMs, 0.1));
    mPressureCoef = static_cast<float>(PerSample(samplesPerMs, 3.0));
    // Besides the panning, the glide of the master volume in RenderOutputSection uses this
    // coefficient, so changing the 10 ms changes both.
    mPanCoef = static_cast<float>(PerSample(samplesPerMs, 10.0));
    mDetectorCoef = static_cast<float>(PerSample(samplesPerMs, 100.0));
    // Unlike the four above, this is a step per block, with a time constant of 50 ms. 64 samples
    // at 44100 Hz give about 0.0286, so the value holds only for the current block length.
    mCutoffCoef = 1.0f - std::exp(-static_cast<float>(mBlockLength) / (fs * 0.05f));

    // Goes through all kMaxVoices, not just the voices in use, so that none keeps a sounding state
    // when the voice count grows later.
    for (int v = 0; v < kMaxVoices; ++v)
    {
        mEnvelopeSettings.mVoiceIndex = v;
        for (auto& envelope : mEnvelopes)
            Envelope::Update(envelope, mEnvelopeSettings, Messages::Envelope::StopVoice);
        // The state is kept several times, here and in the modules, and each copy has to be set.
        // RenderChain goes by this one.
        mVoiceState[static_cast<std::size_t>(v)] = VoiceFinished;
        for (auto& vca : mVcas)
            vca.mVoiceState[v] = VoiceFinished;
        mMixerSettings.mVoiceIndex = v;
        mMixerSettings.mVoiceState = VoiceFinished;
        Mixer::Update(mMixer, mMixerSettings, Messages::Mixer::VoiceState);
        mNoiseSettings.mVoiceIndex = v;
        mNoiseSettings.mVoiceState = VoiceFinished;
        NoiseGenerator::Update(mNoise, mNoiseSettings, NoiseGenerator::kVoiceStateMessage);
        mRing.mVoiceState[v] = VoiceFinished;
        mShifter.mVoiceState[v] = VoiceFinished;
        mFormantSettings.mIndex = v;
        mFormantSettings.mVoiceState = VoiceFinished;
        FormantFilter::Update(mFormant, mFormantSettings, Messages::FormantFilter::VoiceState);
        mSampleAndHoldSettings.mVoiceIndex = v;
        mSampleAndHoldSettings.mVoiceState = VoiceFinished;
        for (auto& sh : mSampleAndHolds)
            SampleAndHold::Update(sh, mSampleAndHoldSettings, SampleAndHold::kVoiceStateMessage);
        mFollowerSettings.mVoiceIndex = v;
        mFollowerSettings.mVoiceState = VoiceFinished;
        for (auto& follower : mFollowers)
            EnvelopeFollower::Update(follower, mFollowerSettings, EnvelopeFollower::kVoiceStateMessage);
        mLfoSettings.mVoiceIndex = v;
        mLfoSettings.mVoiceState = VoiceFinished;
        for (auto& lfo : mLfos)
            Lfo::Update(lfo, mLfoSettings, Messages::Lfo::VoiceState);
        mFilterSettings.mVoice = v;
        mFilterSettings.mVoiceState = VoiceFinished;
        for (auto& filter : mFilters)
            Filter::Update(filter, mFilterSettings, Messages::Filter::VoiceState);
        // Oscillators go through SendOscillatorVoice because a bare state message would also
        // overwrite the voice's pitch and width with whatever the shared settings last held.
        for (std::int64_t o = 0; o < mOscillatorCount; ++o)
            SendOscillatorVoice(mOscillators[static_cast<std::size_t>(o)], v, VoiceFinished);
    }

    SettleModules();
}

void SynthEngine::SendOscillatorVoice(Oscillator& osc, int voice, std::int64_t state)
{
    // The voice message carries the voice's pitch and width with its state: hand back what the
    // voice holds, from the voice the module will address, so only the state changes.
    const int v = static_cast<int>(std::clamp<std::int64_t>(voice, 0, std::max<std::int64_t>(osc.mVoiceCount - 1, 0)));
    const OscillatorVoice& current = osc.mVoices[v];
    OscillatorSettings& s = mOscillatorSettings;
    s.mVoiceIndex = v;
    s.mVoiceState = state;
    s.mBaseFrequency = current.mBaseFrequency;
    s.mPulseWidth = current.mPulseWidthParameter;
    s.mSyncMode = current.mSyncModeParameter;
    // The flag is read back from the voice's ramp port, so sending a new state does not change it.
    s.mLoFlag = osc.mPorts[OscillatorRamp][v].mBlockRate != 0 ? 1 : 0;
    Oscillator::Update(osc, s, Messages::Oscillator::Voice);
}

// Runs the modules for one block, with the trigger sources ahead of the envelopes and the
// amplifiers last. Called from Prepare with every voice finished, it lets them clear what the
// previous rate left in their buffers.
void SynthEngine::SettleModules()
{
    Sequencer::Process(mSequencer);
    TriggerDelay::Process(mTriggerDelay);
    for (auto& envelope : mEnvelopes)
    {
        // An inactive envelope is not processed, so its outputs need a separate clearing.
        if (envelope.mActivity.mActive)
            Envelope::Process(envelope);
        else
            Envelope::ClearInactive(envelope);
    }
    for (std::int64_t o = 0; o < mOscillatorCount; ++o)
        Oscillator::Process(mOscillators[static_cast<std::size_t>(o)]);
    for (auto& filter : mFilters)
        Filter::ProcessVoices(filter);
    Mixer::Process(mMixer);
    NoiseGenerator::Process(mNoise);
    for (auto& follower : mFollowers)
        EnvelopeFollower::Process(follower);
    // The count is limited to kMaxVoices because it indexes arrays with one entry per voice.
    const auto voices = static_cast<int>(std::clamp<std::int64_t>(mRing.mVoiceCount, 0, kMaxVoices));
    for (int v = 0; v < voices; ++v)
    {
        // The ring modulator is processed voice by voice, so the choice between rendering and
        // clearing is made here. After Prepare no voice is sounding, so only the clearing branch
        // can run.
        if (mRing.mOutputUsers != 0 && mRing.mVoiceState[v] == VoiceSounding)
        {
            RingModulator::Process(mRing, v);
        }
        else if (mRing.mRendered[v] && mRing.mOut[v].mSamples)
        {
            // mSamples points behind the history, so the clearing starts mHistoryLength samples
            // earlier; otherwise old sound would remain there. Resetting mRendered keeps a silent
            // voice from being cleared again in each block.
            PortBuffers::Zero(mRing.mOut[v].mSamples - mRing.mHistoryLength, mRing.mBufferLength);
            mRing.mRendered[v] = 0;
        }
    }
    BodeShifter::Process(mShifter);
    FormantFilter::Process(mFormant);
    for (auto& sh : mSampleAndHolds)
        SampleAndHold::Process(sh);
    for (auto& lfo : mLfos)
        Lfo::Process(lfo);
    for (auto& vca : mVcas)
        Vca::Process(vca);
}

} // namespace Norvane::Processor
