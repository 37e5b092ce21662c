/*
 * Applies engine commands to the synth: a command id picks a handler from a table built at compile
 * time, and the handler copies values from the command record into controls, settings structs or
 * modules. Runs of consecutive ids share one handler, which gets its place in the run as an index.
 * Many handlers fill a settings struct that the engine shares between modules of one kind, then
 * call the module's Update with a message naming what changed, so the fields must be written
 * before that call. Voice mode, hold, envelope and similar commands go on to Dispatch methods that
 * also touch gates and per-voice state.
 */
#include "SynthEngine.h"

#include "DspCommon.h"
#include "ModuleMessages.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Norvane::Processor {

namespace Messages = ModuleMessages;

namespace {

// This is log2(10) / 20, so 2 raised to dB times this factor equals 10 raised to dB / 20.
constexpr double kDecibelToLog2 = 0.166096405;

// Octave factors of the oscillator range codes 0 to 5.
constexpr float kRangeFactors[] = {1.0f / 1024.0f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f};

// The oscillator a command names, kept inside the engine's oscillators.
std::size_t OscillatorIndex(std::int64_t index, std::int64_t count)
{
    // The inner clamp keeps the count between 1 and kEngineOscillators, so the upper limit is at
    // least 0 even when the count is 0. With a count of 3, index 7 becomes 2 and index -1 becomes
    // 0.
    return static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, std::clamp<std::int64_t>(count, 1, kEngineOscillators) - 1));
}

// A table index from a 0..1 value: values from restored states or hosts may lie outside it.
std::size_t RatioIndex(float value)
{
    // A value of 0.5 gives index 12 and 1.0 gives 24, so the ratio tables read through this index
    // need 25 entries. The limits 0 and 24 must change together with the table size.
    return static_cast<std::size_t>(SaturatingToInt(24.0 * static_cast<double>(value), 0, 24));
}

float LevelGain(float dB)
{
    return static_cast<float>(std::exp2(dB * kDecibelToLog2));
}

using CommandHandler = void (*)(SynthEngine& e, EngineCommandRecord& record, std::size_t index);

// One slot of the dispatch table: the function to run and the index handed to it, which tells
// apart the commands that share a handler.
struct CommandEntry
{
    // Null marks an id without a handler; Dispatch tests for this before calling.
    CommandHandler mHandler = nullptr;
    std::size_t mIndex = 0;
};

// The table is sized by FormantVowel, so that must stay the highest id used in kRuns. A run
// reaching past it would index outside the array while the table is evaluated at compile time,
// which stops the build.
constexpr std::size_t kCommandTableSize = static_cast<std::size_t>(EngineCommand::FormantVowel) + 1;

} // namespace

// Loads the shared envelope settings from the record and sends them to the one envelope named by
// the index. For an amplifier envelope it also passes the infinite release switch to every
// envelope, auxiliary ones included.
void SynthEngine::DispatchEnvelope(const EngineCommandRecord& record, int envelope, bool amplifier)
{
    EnvelopeSettings& s = mEnvelopeSettings;
    s.mLoop = record.mEnvLoop;
    s.mRetrigger = record.mEnvRetrigger;
    s.mAttackTime = record.mEnvTimes[0];
    s.mSlopeTime = record.mEnvTimes[1];
    s.mDecayTime = record.mEnvTimes[2];
    s.mReleaseTime = record.mEnvTimes[3];
    // Of the record's levels, entries 2 and 3 are used here, as slope and sustain level.
    s.mSlopeLevel = record.mEnvLevels[2];
    s.mSustainLevel = record.mEnvLevels[3];
    Envelope::Update(mEnvelopes[static_cast<std::size_t>(envelope)], s, Messages::Envelope::Settings);
    // Auxiliary envelope commands stop here, so their mMode has no effect on infinite release.
    if (!amplifier)
        return;
    // The switch is set after the Settings update and sent with its own message. As it goes to the
    // whole array, the latest command for either amplifier envelope decides it for both.
    s.mInfiniteRelease = record.mMode;
    for (auto& e : mEnvelopes)
        Envelope::Update(e, s, Messages::Envelope::InfiniteRelease);
}

// Updates one oscillator's control block, from which the pitch wheel and sequencer link code also
// work, and then sends the module two separate messages. The record isn't const because the pulse
// width is corrected in place.
void SynthEngine::DispatchOscillatorParams(EngineCommandRecord& record)
{
    const std::size_t i = OscillatorIndex(record.mIndex, mOscillatorCount);
    OscillatorControl& c = mOscillatorControls[i];
    Oscillator& osc = mOscillators[i];

    c.mKeyboardChoice = record.mKeyboardChoice;
    // NaN is no width: it becomes the narrowest rather than reaching the module.
    record.mWidth = record.mWidth > 0.0f ? std::min(record.mWidth, 0.5f) : 0.0f;
    // After the correction the width lies between 0 and 0.5: 0.7 becomes 0.5, while a negative
    // value or NaN fails the comparison and becomes 0.
    c.mWidth = record.mWidth;

    // mChordRange chooses the table that mFrequency indexes: 0 takes the transposition ratios,
    // other values the frequency ratios. The chord below is looked up in the transposition table
    // in both cases.
    const auto& base = record.mChordRange == 0 ? mTranspositionRatios : mFrequencyRatios;
    const float baseRatio = base[RatioIndex(record.mFrequency)];
    c.mPitchRatio = baseRatio;
    // A range code outside 0 to 5 leaves the pitch at the plain table ratio, without chord or
    // octave factor, and keeps the low range flag and tune factor from the previous command. The
    // test also guards the index into kRangeFactors.
    if (record.mRangeCode >= 0 && record.mRangeCode <= 5)
    {
        // The three ratios multiply. With a chord ratio of 1.5, a base ratio of 1.0 and range code
        // 4, whose factor is 2.0, the pitch ratio is 3.0.
        c.mPitchRatio = mTranspositionRatios[RatioIndex(record.mChord)] * baseRatio *
                        kRangeFactors[static_cast<std::size_t>(record.mRangeCode)];
        c.mLowRange = record.mRangeCode == 0 ? 1 : 0;
        c.mTuneFactor = record.mTuneFactor;
    }

    c.mSyncMode = record.mSyncMode;
    // Taken from the control rather than the record, so after an unknown range code the module is
    // sent the flag that was already stored.
    mOscillatorSettings.mLoRange = c.mLowRange;
    Oscillator::Update(osc, mOscillatorSettings, Messages::Oscillator::LowRange);

    c.mFollowsKeyboard = record.mFollowsKeyboard;
    // The module's flag is the inverse of the record's: an oscillator that doesn't follow the
    // keyboard gets mMono = 1.
    mOscillatorSettings.mMono = record.mFollowsKeyboard == 0 ? 1 : 0;
    Oscillator::Update(osc, mOscillatorSettings, Messages::Oscillator::FreeRunning);
}

// Stores a new link code and keeps count of how many links are non-zero, so that the sequencer
// stays in use while at least one remains. Oscillators and filters share this count, so link codes
// must be changed through this method or the count drifts from the stored codes.
void SynthEngine::SetSequencerLink(std::int64_t& code, std::int64_t newCode)
{
    const std::int64_t old = code;
    code = newCode;
    // Only a change between zero and non-zero moves the count. Going from code 2 to code 3, or
    // repeating the same code, just stores the value.
    if (old == 0 && newCode != 0)
    {
        mSequencerInUse = {1, 1};
        ++mSequencerLinkCount;
    }
    else if (old != 0 && newCode == 0)
    {
        // With two links, removing one takes the count from 2 to 1 and the flags stay set;
        // removing the other clears the first flag and sets the count to 0. Testing for 1 or less
        // also keeps the count from going negative.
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

// Releases every voice slot and forgets the notes and held keys behind it. It runs over kMaxVoices
// rather than the current voice count, so voices left sounding by a larger earlier count are
// released too.
void SynthEngine::ReleaseAllVoicesMono()
{
    for (int v = 0; v < kMaxVoices; ++v)
    {
        // Closing the keyboard gate goes together with raising the release trigger and clearing
        // the four key range triggers. The loop adds 0 to 3 to KeyRangeTrigger1, so those four
        // signals must stay consecutive in their enum.
        SetGate(KeyboardGate, false, v);
        SetGate(ReleaseTrigger, true, v);
        for (int r = 0; r < 4; ++r)
            SetGate(KeyRangeTrigger1 + r, false, v);
        if (v < kNoteMemorySize)
            mNoteMemory[static_cast<std::size_t>(v)].mNote = -1;
        // A note of -1 means the voice has none, so a later match against a real note number finds
        // nothing here.
        mVoiceNote[static_cast<std::size_t>(v)] = -1;
        mKeyHeld[static_cast<std::size_t>(v)] = 0;
    }
    // The depth is reset along with the entries, so the note memory counts as empty even if it has
    // more slots than there are voices.
    mNoteMemoryDepth = 0;
}

// Switches between polyphonic, unison and mono playing and brings the oscillators, mixer,
// amplifiers and filters into line. An unknown mode value skips that setup, but the sequencer is
// still stopped and the voices released.
void SynthEngine::DispatchVoiceMode(const EngineCommandRecord& record)
{
    const std::int64_t mode = record.mVoiceMode;
    if (mode == kVoiceModePoly || mode == kVoiceModeUnison || mode == kVoiceModeMono)
    {
        const bool poly = mode == kVoiceModePoly;
        // Mono runs on one voice; the other two modes go back to the configured count, which is
        // kept apart so that a spell in mono doesn't lose it.
        SetVoiceCount(mode == kVoiceModeMono ? 1 : mConfiguredVoiceCount);
        mPolyphonic = poly ? 1 : 0;
        mUnison = mode == kVoiceModeUnison ? 1 : 0;
        // Unison and mono are treated alike from here on: both set the monophonic or all-voices
        // variant in each module, and poly clears it.
        mUpdateIdleVoices = poly ? 0 : 1;
        for (std::int64_t o = 0; o < mOscillatorCount; ++o)
            Oscillator::Update(mOscillators[static_cast<std::size_t>(o)], mOscillatorSettings,
                               poly ? Messages::Oscillator::ClearMonophonic : Messages::Oscillator::SetMonophonic);
        // Read after SetVoiceCount above, so the order matters: the mixer must get the count that
        // belongs to the new mode.
        mMixerSettings.mVoiceCount = mVoiceCount;
        Mixer::Update(mMixer, mMixerSettings, poly ? Messages::Mixer::ClearMonophonic : Messages::Mixer::SetMonophonic);
        for (auto& vca : mVcas)
            vca.mAllVoices = poly ? 0 : 1;
        for (auto& filter : mFilters)
            Filter::Update(filter, mFilterSettings,
                           poly ? Messages::Filter::ClearAllVoices : Messages::Filter::SetAllVoices);
    }
    // Runs for every mode command, even one that repeats the current mode, so that no note started
    // under the old voice layout is left hanging.
    Sequencer::Update(mSequencer, mSequencerSettings, Messages::Sequencer::Stop);
    ReleaseAllVoicesMono();
}

// Recomputes the bend factor of each oscillator and filter from the wheel position. A module takes
// its bend switch and direction from the keyboard follower it has chosen, as set by
// KeyboardFollow.
void SynthEngine::DispatchPitchWheel(const EngineCommandRecord& record)
{
    const auto bend = [&](std::int64_t choice, float base) {
        // Choices count from 1. A choice of 0 or one beyond the followers means no follower, and
        // the neutral factor 1.0 leaves the pitch or cutoff unbent.
        if (choice < 1 || choice > kKeyboardFollowers)
            return 1.0f;
        const KeyboardFollower& follower = mKeyboardFollowers[static_cast<std::size_t>(choice - 1)];
        if (!follower.mBendOn)
            return 1.0f;
        // The base is the factor at full wheel, and the wheel acts as an exponent, so the bend is
        // even in pitch. With a base of 2, a wheel at 0.5 gives about 1.414, the same wheel with
        // polarity -1 gives about 0.707, and a centred wheel gives 1.
        return std::pow(base, record.mPitchWheel * follower.mBendPolarity);
    };
    for (auto& osc : mOscillatorControls)
        osc.mBendFactor = bend(osc.mKeyboardChoice, mOscillatorBendRatio);
    for (auto& filter : mFilterControls)
        filter.mBendFactor = bend(filter.mKeyboardChoice, mFilterBendRange);
}

// Handles both kinds of pressure: note -1 addresses all active voice slots, another note number
// only the voices sounding that note.
void SynthEngine::DispatchAftertouch(const EngineCommandRecord& record)
{
    const auto voices = std::clamp<std::int64_t>(mVoiceCount, 0, kMaxVoices);
    for (std::int64_t v = 0; v < voices; ++v)
    {
        const auto k = static_cast<std::size_t>(v);
        const bool sounding = mVoiceState[k] == VoiceSounding;
        if (record.mNote == -1)
        {
            // A sounding voice gets just a new target, while the current pressure of a silent one
            // is set at once. Its next note then starts at the present pressure instead of moving
            // there from an old one.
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

// Changes the hold state. Switching hold on just stores it; switching it off releases the voices
// whose keys are no longer down.
void SynthEngine::DispatchHold(const EngineCommandRecord& record)
{
    // A repeated value must not run the release pass again, as that would raise the release
    // trigger on voices already let go.
    if (record.mMode == mHold)
        return;
    mHold = record.mMode;
    if (mHold != 0)
        return;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        // Keys still pressed keep their voices sounding after hold ends; their own note-off will
        // end them.
        if (mKeyHeld[static_cast<std::size_t>(v)] != 0)
            continue;
        SetGate(KeyboardGate, false, v);
        SetGate(ReleaseTrigger, true, v);
        for (int r = 0; r < 4; ++r)
            SetGate(KeyRangeTrigger1 + r, false, v);
    }
}

// Spreads the voices in tuning and between two buses, using a logistic map as a repeatable source
// of irregular numbers. The amount arrives in mTuneFactor.
void SynthEngine::DispatchVoiceSpread(const EngineCommandRecord& record)
{
    const double a = record.mTuneFactor;
    // The map starts from a local copy and mSpreadState isn't written back, so the same amount
    // gives the same spread each time while the state and factor stay unchanged.
    double c = mSpreadState;
    for (int i = 0; i < kMaxVoices; ++i)
    {
        // With the spread factor and the start value both within 0 to 1, the result stays within 0
        // to 1 as well, which bounds the offsets below.
        c = 4.0 * mSpreadFactor * c * (1.0 - c);
        // With an amount of 1 and a map value of 0.5 this is 0.11 * 0.5 = 0.055, giving bus gains
        // of 0.555 and 0.445. The two gains of a voice add up to 1, so spreading moves a voice
        // without changing that sum.
        const double side = (0.1 * a + 0.01) * c;
        // The detuning grows with the voice number: at amount 1 and map value 0.5, voice 2 gets 1
        // + 0.01375 + 0.00005 = 1.0138. Even voice 0, or an amount of 0, keeps the tiny map term.
        mDetune[static_cast<std::size_t>(i)] = static_cast<float>(1.0 + 0.006875 * a * i + 0.0001 * c);
        mBus1Gain[static_cast<std::size_t>(i)] = static_cast<float>(0.5 + side);
        mBus2Gain[static_cast<std::size_t>(i)] = static_cast<float>(0.5 - side);
    }
}

// The command handlers, one per command or per run of numbered commands; index is the command's
// place in its run (the filter, chain or voice it names). A nested type, so that the handlers reach
// the engine's private steps.
struct SynthEngine::CommandHandlers
{
    using Handler = CommandHandler;

    // Shared by the two delay commands. The number selects both the delay and the chain it belongs
    // to, so the send switch and dry gain stay paired with the right delay.
    static void DelayParams(SynthEngine& e, const EngineCommandRecord& record, std::size_t d)
    {
        DelaySettings& s = e.mDelaySettings;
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
        Delay::Update(e.mDelays[d], s, Messages::DelaySettings);
        e.mChains[d].mDelaySend = record.mSwitch;
        // The chain holds the dry level as a linear gain, while the delay's settings receive the
        // same level in decibels.
        e.mChains[d].mDelayDryGain = LevelGain(record.mDryDb);
    }


    // Any mode other than kNoteOnEvent counts as a note-off. The polyphonic flag set by
    // DispatchVoiceMode picks the note logic, and unison takes the mono path because it clears
    // that flag.
    static void NoteEvent(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        if (record.mMode == kNoteOnEvent)
            e.mPolyphonic ? e.NoteOnPoly(record) : e.NoteOnMono(record);
        else
            e.mPolyphonic ? e.NoteOffPoly(record) : e.NoteOffMono(record);
    }

    static void AmplifierEnvelope(SynthEngine& e, EngineCommandRecord& record, std::size_t index)
    {
        e.DispatchEnvelope(record, static_cast<int>(index), true);
    }

    // The amplifier envelopes occupy slots 0 and 1, so the six auxiliary ones land in slots 2 to
    // 7.
    static void AuxiliaryEnvelope(SynthEngine& e, EngineCommandRecord& record, std::size_t index)
    {
        e.DispatchEnvelope(record, 2 + static_cast<int>(index), false);
    }

    static void OscillatorParams(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.DispatchOscillatorParams(record);
    }

    // Copies the record's whole amount array, so mGains must be at least as long as mAmounts.
    static void OscillatorFmAmounts(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        std::copy(std::begin(record.mAmounts), std::end(record.mAmounts), std::begin(e.mOscillatorSettings.mGains));
        Oscillator::Update(e.mOscillators[OscillatorIndex(record.mIndex, e.mOscillatorCount)], e.mOscillatorSettings,
                           Messages::Oscillator::FmAmounts);
    }

    // Reuses the first two gains of the array that the FM command fills. The message tells the
    // module which meaning applies, so the gains have to be set right before the update.
    static void OscillatorPwmAmounts(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mOscillatorSettings.mGains[0] = record.mAmounts[0];
        e.mOscillatorSettings.mGains[1] = record.mAmounts[1];
        Oscillator::Update(e.mOscillators[OscillatorIndex(record.mIndex, e.mOscillatorCount)], e.mOscillatorSettings,
                           Messages::Oscillator::PwmAmounts);
    }

    static void OscillatorSequencerLink(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.SetSequencerLink(e.mOscillatorControls[OscillatorIndex(record.mIndex, e.mOscillatorCount)].mSequencerLink,
                         record.mSequencerLink);
    }

    // Reaches all oscillators in use; the record's index plays no part.
    static void OscillatorReset(SynthEngine& e, EngineCommandRecord& /*record*/, std::size_t /*index*/)
    {
        for (std::int64_t o = 0; o < e.mOscillatorCount; ++o)
            Oscillator::Update(e.mOscillators[static_cast<std::size_t>(o)], e.mOscillatorSettings,
                               Messages::Oscillator::ResetValue);
    }

    static void NoiseFilters(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mNoiseSettings.mLowPassFrequency = record.mNoiseLowPass;
        e.mNoiseSettings.mHighPassFrequency = record.mNoiseHighPass;
        NoiseGenerator::Update(e.mNoise, e.mNoiseSettings, NoiseGenerator::kFiltersMessage);
    }

    // Writes only the engine's control block and sends the filter no message. The keyboard choice
    // stored here is the one DispatchPitchWheel reads to bend the cutoff.
    static void FilterParams(SynthEngine& e, EngineCommandRecord& record, std::size_t index)
    {
        FilterControl& f = e.mFilterControls[index];
        f.mResonanceRaw = record.mResonanceRaw;
        f.mResonance = record.mResonance;
        f.mCutoffTarget = record.mCutoff;
        f.mType = record.mFilterType;
        f.mGainDb = record.mGainDb;
        f.mKeyboardChoice = record.mKeyboardChoice;
    }

    static void MixerChannel(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mMixerSettings.mChannel = record.mChannel;
        e.mMixerSettings.mValue = record.mAmount;
        e.mMixerSettings.mNegate = record.mMode;
        e.mMixerSettings.mClip = record.mFlag;
        Mixer::Update(e.mMixer, e.mMixerSettings, Messages::Mixer::ChannelGain);
    }

    static void MixerChannelAm(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mMixerSettings.mChannel = record.mChannel;
        e.mMixerSettings.mValue = record.mAmount;
        Mixer::Update(e.mMixer, e.mMixerSettings, Messages::Mixer::ChannelAm);
    }

    static void MixerChannelLink(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mMixerSettings.mChannel = record.mChannel;
        e.mMixerSettings.mLink = record.mFlag;
        Mixer::Update(e.mMixer, e.mMixerSettings, Messages::Mixer::ChannelLink);
    }

    static void VoiceMode(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.DispatchVoiceMode(record);
    }

    // A rate of 0 is kept out of the division, so the inverse rate holds its earlier value. It is
    // set before Prepare is called, which gets the new rate either way.
    static void SampleRate(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mSampleRate = record.mSampleRate;
        if (record.mSampleRate != 0.0f)
            e.mInverseRate = 1.0f / record.mSampleRate;
        e.Prepare(record.mSampleRate);
    }

    static void KeyboardFollow(SynthEngine& e, EngineCommandRecord& record, std::size_t index)
    {
        KeyboardFollower& f = e.mKeyboardFollowers[index];
        f.mSlope = record.mFollowSlope;
        f.mThreshold = record.mFollowThreshold;
        f.mPivot = record.mFollowPivot;
        e.mKeyRanges[index] = KeyRange{record.mTriggerLow, record.mTriggerHigh};
        // One three-way value becomes two flags: 0 gives source mode 0, 1 gives source mode 1 with
        // interpolation, and 2 gives source mode 1 with interpolation off.
        f.mSourceMode = record.mFollowGlide != 0 ? 1 : 0;
        f.mInterpolationOff = record.mFollowGlide == 2 ? 1 : 0;
        // Bend is three-way too: 0 is off, 1 bends with the wheel and 2 bends against it. The
        // polarity becomes the sign of the exponent in DispatchPitchWheel.
        f.mBendOn = record.mFollowBend != 0 ? 1 : 0;
        f.mBendPolarity = record.mFollowBend == 2 ? -1.0f : 1.0f;
    }

    static void Portamento(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mLegatoGlide = record.mLegato;
        e.mRetriggerFlag = record.mRetrigger;
        e.mGlideOn = record.mSwitch;
        // Longer times give a slower rate: 100 ms gives 0.127. A time of 0 would divide by zero,
        // so it gets the rate 1.0 instead.
        e.mGlideRate = record.mTimeMs != 0.0f ? 12.7f / record.mTimeMs : 1.0f;
    }

    // Stores the bases that DispatchPitchWheel raises to the wheel position; the bend factors
    // themselves are worked out when a wheel command arrives.
    static void BendRange(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mFilterBendRange = record.mBendFilter;
        // Outside values (restored states, hosts) must not leave the table.
        const auto bend = static_cast<std::size_t>(SaturatingToInt(47.0 * record.mBendOsc, 0, 47));
        // The index runs from 0 to 47, so the ratio table needs 48 entries.
        e.mOscillatorBendRatio = e.mBendRatios[bend];
    }

    static void PitchWheel(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.DispatchPitchWheel(record);
    }

    static void ModWheel(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mModWheelTarget = record.mModWheel;
    }

    // The loop follows the number of pad targets, so the record must carry at least that many
    // amounts.
    static void PadPosition(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        for (std::size_t p = 0; p < e.mPadTargets.size(); ++p)
            e.mPadTargets[p] = record.mAmounts[p];
    }

    static void VoiceLimit(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mReleaseReuseLimit =
            record.mReleaseNotes < 1 ? 1 : std::min<std::int64_t>(record.mReleaseNotes, e.mVoiceCount - 1);
    }

    static void Aftertouch(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.DispatchAftertouch(record);
    }

    static void FilterModulation(SynthEngine& e, EngineCommandRecord& record, std::size_t index)
    {
        e.mFilterSettings.mFm1Amount = record.mAmounts[0];
        e.mFilterSettings.mFm2Amount = record.mAmounts[1];
        e.mFilterSettings.mFm3Amount = record.mAmounts[2];
        e.mFilterSettings.mModulationAmount = record.mAmounts[4];
        Filter::Update(e.mFilters[index], e.mFilterSettings, Messages::Filter::ModulationAmounts);
    }

    // The amount is kept in both the chain and its amplifier; change them together or the two
    // copies disagree.
    static void AmplifierAm(SynthEngine& e, EngineCommandRecord& record, std::size_t index)
    {
        e.mChains[index].mAmAmount = record.mAmount;
        e.mVcas[index].mAmAmount = record.mAmount;
    }

    // Here the index is the place within the pan target, not the chain: one command sets the same
    // slot on both chains, with the record holding one value per chain.
    static void Pan(SynthEngine& e, EngineCommandRecord& record, std::size_t index)
    {
        e.mChains[0].mPanTarget[index] = record.mPan[0];
        e.mChains[1].mPanTarget[index] = record.mPan[1];
    }

    // The index picks the filter bank and the record's own index the band. The on switch travels
    // with each band command, so the latest one decides for the whole bank.
    static void FilterBankBand(SynthEngine& e, EngineCommandRecord& record, std::size_t index)
    {
        e.mFilterBankSettings.mBandIndex = record.mIndex;
        e.mFilterBankSettings.mGain = record.mBandGainDb;
        e.mFilterBankSettings.mResonance = record.mBandQuality;
        FilterBank::Update(e.mFilterBanks[index], e.mFilterBankSettings, Messages::FilterBankBand);
        e.mChains[index].mFilterBankOn = record.mSwitch;
    }

    // Sets a chain's level and its amplifier's volume, then moves the matching envelope's end
    // threshold to suit. Amplifier and envelope share the index, since slots 0 and 1 of the
    // envelopes are the amplifier ones.
    static void AmplifierLevel(SynthEngine& e, EngineCommandRecord& record, std::size_t index)
    {
        e.mChains[index].mLevelDb = record.mLevelDb;
        e.mChains[index].mGain = LevelGain(record.mLevelDb);
        e.mChains[index].mClip = record.mFlag;
        Vca::SetVolume(e.mVcas[index], record.mLevelDb, record.mFlag);
        // An amplifier turned down ends its voices' releases where what they can still put out
        // stands as far below full scale as at full volume: ended at the envelope's own level,
        // a quiet voice would release unheard for seconds, taking the next note's voice and
        // keeping what its last note left.
        constexpr float kEndAtFullVolume = 1e-4f;
        // Caps the threshold, so that a nearly or fully silent amplifier doesn't cut releases off
        // at an ever higher envelope level.
        constexpr float kHighestEnd = 1e-2f;
        // Must be read after SetVolume, so that the threshold follows the new volume and not the
        // previous one.
        const float gain = e.mVcas[index].mVolumeTarget;
        // Between the limits, threshold times gain stays at 1e-4: a gain of 0.1 ends the release
        // at 1e-3. A gain of 1 or more uses 1e-4, and one of 0.01 or less uses 1e-2, which also
        // keeps a gain of 0 out of the division.
        const float end = gain >= 1.0f ? kEndAtFullVolume
                          : gain > kEndAtFullVolume / kHighestEnd ? kEndAtFullVolume / gain : kHighestEnd;
        Envelope::SetEndThreshold(e.mEnvelopes[index], end);
    }

    static void TriggerDelayParams(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        for (std::size_t t = 0; t < 2; ++t)
        {
            e.mTriggerDelayTimes[t] = record.mTriggerTimes[t];
            // Keeps a whole-number copy beside the exact time, limited to 0 up to 2 to the power
            // 30 so that it fits an int. The trigger delay below works from these whole values.
            e.mTriggerDelayWholeMs[t] = SaturatingToInt(record.mTriggerTimes[t], 0, 1 << 30);
        }
        e.mTriggerDelay.mDelay1 = e.mTriggerDelayWholeMs[0];
        e.mTriggerDelay.mDelay2 = e.mTriggerDelayWholeMs[1];
        e.mTriggerDelay.mMode = record.mTriggerMode;
    }

    static void Delay1Params(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        DelayParams(e, record, 0);
    }

    static void Delay2Params(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        DelayParams(e, record, 1);
    }

    static void ChorusParams(SynthEngine& e, EngineCommandRecord& record, std::size_t index)
    {
        ChorusSettings& s = e.mChorusSettings;
        s.mDepth = record.mEffectValues[0];
        s.mBaseDelay = record.mEffectValues[1];
        s.mRate = record.mEffectValues[2];
        s.mStereoRate = record.mEffectValues[3];
        s.mStereoDepth = record.mEffectValues[4];
        s.mTapCount = record.mEffectType;
        s.mWetLevel = record.mWetDb;
        s.mDryLevel = record.mDryDb;
        Chorus::Update(e.mChoruses[index], s, Messages::ChorusSettings);
    }

    // Both LFOs share one settings struct, so every field the Settings message covers is rewritten
    // here rather than left over from the other LFO.
    static void LfoParams(SynthEngine& e, EngineCommandRecord& record, std::size_t index)
    {
        LfoSettings& s = e.mLfoSettings;
        s.mFreeRate = record.mRate;
        s.mWidth = record.mLfoWidth;
        s.mDelay = record.mLfoDelay;
        s.mFadeTime = record.mLfoFade;
        s.mFmAmount = record.mAmounts[0];
        s.mPwmAmount = record.mAmounts[1];
        s.mSync = record.mTempoSync;
        s.mTempo = record.mTempo;
        s.mDivision = record.mDivisions[0];
        Lfo::Update(e.mLfos[index], s, Messages::Lfo::Settings);
    }

    // Writes one step of the pattern. The settings' mIndex is a step number here, but the row for
    // a SelectRow message, so it has to be set anew before each update that uses it.
    static void SequencerStep(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        SequencerSettings& s = e.mSequencerSettings;
        s.mIndex = record.mStep;
        for (std::size_t r = 0; r < 3; ++r)
            s.mRows[r] = record.mStepValues[r];
        s.mRepeatCount = record.mStepWait;
        s.mNextStep = record.mStepNext;
        s.mTie = record.mStepTie;
        s.mGateOnRepeat = record.mStepRepeat;
        Sequencer::Update(e.mSequencer, s, Messages::Sequencer::Step);
    }

    static void SequencerParams(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        SequencerSettings& s = e.mSequencerSettings;
        for (std::size_t k = 0; k < 4; ++k)
            s.mSmoothingTime[k] = record.mSmoothing[k];
        s.mRate = record.mRate;
        s.mFmAmount = record.mAmounts[0];
        s.mGateTime = record.mSustainTime;
        // The names cross here: the record's mOutputType feeds the progression rule, while its
        // mProgression sets the direction mode further down.
        s.mProgressionRule = record.mOutputType;
        s.mTempoSync = record.mTempoSync;
        s.mTempo = record.mTempo;
        s.mDivision = record.mDivisions[0];
        s.mDirectionMode = record.mProgression;
        Sequencer::Update(e.mSequencer, s, Messages::Sequencer::Clock);
    }

    static void SequencerStart(SynthEngine& e, EngineCommandRecord& /*record*/, std::size_t /*index*/)
    {
        Sequencer::Update(e.mSequencer, e.mSequencerSettings, Messages::Sequencer::Start);
    }

    static void SequencerStop(SynthEngine& e, EngineCommandRecord& /*record*/, std::size_t /*index*/)
    {
        Sequencer::Update(e.mSequencer, e.mSequencerSettings, Messages::Sequencer::Stop);
    }

    // Sends two messages through the same mIndex field: first the step to jump to, then the row
    // taken from mChannel. The first update has to run before the field is overwritten.
    static void SequencerSetStep(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mSequencerSettings.mIndex = record.mStep;
        Sequencer::Update(e.mSequencer, e.mSequencerSettings, Messages::Sequencer::JumpToStep);
        e.mSequencerSettings.mIndex = record.mChannel;
        Sequencer::Update(e.mSequencer, e.mSequencerSettings, Messages::Sequencer::SelectRow);
    }

    // Unlike SequencerSetStep, this takes the row from mStep.
    static void SequencerSetRow(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mSequencerSettings.mIndex = record.mStep;
        Sequencer::Update(e.mSequencer, e.mSequencerSettings, Messages::Sequencer::SelectRow);
    }

    static void FilterSequencerLink(SynthEngine& e, EngineCommandRecord& record, std::size_t index)
    {
        e.SetSequencerLink(e.mFilterControls[index].mSequencerLink, record.mSequencerLink);
    }

    // In mono the new count is just stored, and DispatchVoiceMode applies it on leaving that mode.
    // In poly and unison it takes effect at once.
    static void VoiceCount(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mConfiguredVoiceCount = std::min<std::int64_t>(record.mVoiceCount, kMaxVoices);
        if (e.mPolyphonic || e.mUnison)
            e.SetVoiceCount(e.mConfiguredVoiceCount);
    }

    // The two commands of the run differ only in the signal they drive. Both set it on the voice
    // in mGateVoice, and any non-zero mode opens the gate.
    static void TransportGate(SynthEngine& e, EngineCommandRecord& record, std::size_t index)
    {
        e.SetGate(index == 0 ? TransportGateSignal1 : TransportGateSignal2, record.mMode != 0,
                  static_cast<int>(e.mGateVoice));
    }

    static void TuningReference(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mTuningReference = record.mMode;
    }

    static void Hold(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.DispatchHold(record);
    }

    static void FollowerParams(SynthEngine& e, EngineCommandRecord& record, std::size_t index)
    {
        e.mFollowerSettings.mTime = record.mEnvTimes[0];
        e.mFollowerSettings.mMode = record.mMode;
        e.mFollowerSettings.mThreshold = record.mEnvLevels[0];
        EnvelopeFollower::Update(e.mFollowers[index], e.mFollowerSettings, Messages::EnvelopeFollowerSettings);
    }

    static void SampleAndHoldParams(SynthEngine& e, EngineCommandRecord& record, std::size_t index)
    {
        e.mSampleAndHoldSettings.mRate = record.mRate;
        e.mSampleAndHoldSettings.mTriggerMode = record.mFlag;
        e.mSampleAndHoldSettings.mGlideTime = record.mTimeMs;
        e.mSampleAndHoldSettings.mFmAmount = record.mAmounts[0];
        SampleAndHold::Update(e.mSampleAndHolds[index], e.mSampleAndHoldSettings, Messages::SampleAndHoldSettings);
    }

    static void RingModulatorParams(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mRing.mCarrierFrequency = record.mRate;
        e.mRing.mOversampling = record.mMode;
        e.mRing.mDepth = std::max(record.mAmount, 0.0f);
        e.mRing.mFmAmount = record.mAmounts[0];
        e.mRing.mDepthAmount = record.mAmounts[1];
    }

    static void VoiceSpread(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.DispatchVoiceSpread(record);
    }

    // Derives oscillator and filter drift from one amount, scaled alike by 10, so that a single
    // control moves both: an amount of 0.1 gives a drift of 1.0 in each.
    static void VoiceDrift(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mOscillatorSettings.mDriftCoefficient = 2e-6f;
        e.mOscillatorSettings.mDriftAmount = 10.0f * record.mTuneFactor;
        for (std::int64_t o = 0; o < e.mOscillatorCount; ++o)
            Oscillator::Update(e.mOscillators[static_cast<std::size_t>(o)], e.mOscillatorSettings,
                               Messages::Oscillator::Drift);
        e.mFilterSettings.mDriftSmoothing = 2e-6f;
        e.mFilterSettings.mDriftDepth = 10.0f * record.mTuneFactor;
        for (int f = 0; f < 3; ++f)
            Filter::Update(e.mFilters[static_cast<std::size_t>(f)], e.mFilterSettings, Messages::Filter::Drift);
    }

    // Sends the band in two steps, its base values and then its modulation amounts. The band
    // number is set once and must stay unchanged between the updates, or the amounts would reach
    // another band.
    static void FormantBand(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mFormantSettings.mIndex = record.mChannel;
        e.mFormantSettings.mFrequency = record.mCutoff;
        e.mFormantSettings.mGain = record.mGainDb;
        e.mFormantSettings.mResonance = record.mResonance;
        FormantFilter::Update(e.mFormant, e.mFormantSettings, Messages::FormantFilter::Band);
        e.mFormantSettings.mFmAmount = record.mAmounts[0];
        e.mFormantSettings.mGainModAmount = record.mAmounts[1];
        e.mFormantSettings.mResonanceModAmount = record.mAmounts[2];
        FormantFilter::Update(e.mFormant, e.mFormantSettings, Messages::FormantFilter::BandModulation);
    }

    // Stores the values in the settings and writes them straight into the shifter as well, with no
    // update message. A new field therefore needs both assignments.
    static void BodeShifterParams(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mShifterSettings.mFrequency = record.mRate;
        e.mShifterSettings.mRangeMode = record.mRangeCode;
        e.mShifterSettings.mDepth = record.mAmount;
        for (std::size_t k = 0; k < 3; ++k)
            e.mShifterSettings.mFmAmount[k] = record.mAmounts[k];
        e.mShifter.mFreqTarget = record.mRate;
        e.mShifter.mRangeMode = record.mRangeCode;
        e.mShifter.mDepth = record.mAmount;
        e.mShifter.mFm1Amount = record.mAmounts[0];
        e.mShifter.mFm2Amount = record.mAmounts[1];
        e.mShifter.mFm3Amount = record.mAmounts[2];
    }

    // Borrows general record fields: the stage count comes from mEffectType and the feedback from
    // mResonance.
    static void PhaserParams(SynthEngine& e, EngineCommandRecord& record, std::size_t index)
    {
        PhaserSettings& s = e.mPhaserSettings;
        s.mWetLevel = record.mWetDb;
        s.mDryLevel = record.mDryDb;
        s.mStages = record.mEffectType;
        s.mDepth = record.mEffectValues[0];
        s.mSweepFrequency = record.mEffectValues[1];
        s.mRate = record.mEffectValues[2];
        s.mStereoDepth = record.mEffectValues[4];
        s.mFeedback = record.mResonance;
        Phaser::Update(e.mPhasers[index], s, Messages::PhaserSettings);
    }

    static void EffectOrder(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mEffectIsChorus = record.mMode != 0 ? 1 : 0;
    }

    static void ChorusSend(SynthEngine& e, EngineCommandRecord& record, std::size_t index)
    {
        e.mChains[index].mEffectSend = record.mSwitch;
    }

    // The volume arrives in decibels in mAmount and is stored as a linear target, so 0 dB sets the
    // target to 1.0.
    static void MasterVolumeTune(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mMasterTune = record.mTuneFactor;
        e.mMasterGainTarget = LevelGain(record.mAmount);
    }

    // Uses the amount in slot 3, next to the three that FormantBand reads, and takes the vowel
    // from mResonanceRaw.
    static void FormantVowel(SynthEngine& e, EngineCommandRecord& record, std::size_t /*index*/)
    {
        e.mFormantSettings.mVowelModAmount = record.mAmounts[3];
        e.mFormantSettings.mVowel = record.mResonanceRaw;
        FormantFilter::Update(e.mFormant, e.mFormantSettings, Messages::FormantFilter::Vowel);
    }

    // A block of consecutive command ids served by one handler. The handler receives 0 to mCount -
    // 1, so the count also bounds the arrays it indexes.
    struct Run
    {
        EngineCommand mFirst;
        std::size_t mCount;
        Handler mHandler;
    };

    // Each run relies on its ids being consecutive in EngineCommand: the six from
    // EnvelopeAux1Params reach AuxiliaryEnvelope with indices 0 to 5. Runs must not overlap, since
    // a later one would silently replace the earlier one's entries. A new command takes effect
    // only once it has a row here.
    static constexpr Run kRuns[] = {
        {EngineCommand::NoteEvent, 1, NoteEvent},
        {EngineCommand::EnvelopeVca1Params, 2, AmplifierEnvelope},
        {EngineCommand::EnvelopeAux1Params, 6, AuxiliaryEnvelope},
        {EngineCommand::OscillatorParams, 1, OscillatorParams},
        {EngineCommand::OscillatorFmAmounts, 1, OscillatorFmAmounts},
        {EngineCommand::OscillatorPwmAmounts, 1, OscillatorPwmAmounts},
        {EngineCommand::OscillatorSequencerLink, 1, OscillatorSequencerLink},
        {EngineCommand::OscillatorReset, 1, OscillatorReset},
        {EngineCommand::NoiseFilters, 1, NoiseFilters},
        {EngineCommand::Filter1Params, 4, FilterParams},
        {EngineCommand::MixerChannel, 1, MixerChannel},
        {EngineCommand::MixerChannelAm, 1, MixerChannelAm},
        {EngineCommand::MixerChannelLink, 1, MixerChannelLink},
        {EngineCommand::VoiceMode, 1, VoiceMode},
        {EngineCommand::SampleRate, 1, SampleRate},
        {EngineCommand::KeyboardFollow1Params, 4, KeyboardFollow},
        {EngineCommand::Portamento, 1, Portamento},
        {EngineCommand::BendRange, 1, BendRange},
        {EngineCommand::PitchWheel, 1, PitchWheel},
        {EngineCommand::ModWheel, 1, ModWheel},
        {EngineCommand::PadPosition, 1, PadPosition},
        {EngineCommand::VoiceLimit, 1, VoiceLimit},
        {EngineCommand::Aftertouch, 1, Aftertouch},
        {EngineCommand::Filter1Mod, 4, FilterModulation},
        {EngineCommand::Vca1Am, 2, AmplifierAm},
        {EngineCommand::PanLeft, 2, Pan},
        {EngineCommand::FilterBank1Band, 2, FilterBankBand},
        {EngineCommand::Vca1Level, 2, AmplifierLevel},
        {EngineCommand::TriggerDelayParams, 1, TriggerDelayParams},
        {EngineCommand::Delay1Params, 1, Delay1Params},
        {EngineCommand::Delay2Params, 1, Delay2Params},
        {EngineCommand::Chorus1Params, 2, ChorusParams},
        {EngineCommand::Lfo1Params, 2, LfoParams},
        {EngineCommand::SequencerStep, 1, SequencerStep},
        {EngineCommand::SequencerParams, 1, SequencerParams},
        {EngineCommand::SequencerStart, 1, SequencerStart},
        {EngineCommand::SequencerStop, 1, SequencerStop},
        {EngineCommand::SequencerSetStep, 1, SequencerSetStep},
        {EngineCommand::SequencerSetRow, 1, SequencerSetRow},
        {EngineCommand::Filter1SequencerLink, 4, FilterSequencerLink},
        {EngineCommand::VoiceCount, 1, VoiceCount},
        {EngineCommand::TransportGate1, 2, TransportGate},
        {EngineCommand::TuningReference, 1, TuningReference},
        {EngineCommand::Hold, 1, Hold},
        {EngineCommand::Follower1Params, 4, FollowerParams},
        {EngineCommand::SampleAndHold1Params, 2, SampleAndHoldParams},
        {EngineCommand::RingModulatorParams, 1, RingModulatorParams},
        {EngineCommand::VoiceSpread, 1, VoiceSpread},
        {EngineCommand::VoiceDrift, 1, VoiceDrift},
        {EngineCommand::FormantBand, 1, FormantBand},
        {EngineCommand::BodeShifterParams, 1, BodeShifterParams},
        {EngineCommand::Phaser1Params, 2, PhaserParams},
        {EngineCommand::EffectOrder, 1, EffectOrder},
        {EngineCommand::ChorusSendVca1, 2, ChorusSend},
        {EngineCommand::MasterVolumeTune, 1, MasterVolumeTune},
        {EngineCommand::FormantVowel, 1, FormantVowel},
    };

    // Indexed by command id; ids no run names stay empty and are ignored.
    static const std::array<CommandEntry, kCommandTableSize> kTable;
};

// constinit makes the build fail unless the table can be computed at compile time, so it is
// complete before any code runs and a dispatch needs no set-up check.
constinit const std::array<CommandEntry, kCommandTableSize> SynthEngine::CommandHandlers::kTable = [] {
    std::array<CommandEntry, kCommandTableSize> table{};
    // Spreads each run over its ids: Filter1Params with a count of 4 fills four neighbouring slots
    // with the same handler and the indices 0, 1, 2 and 3.
    for (const Run& run : kRuns)
        for (std::size_t i = 0; i < run.mCount; ++i)
            table[static_cast<std::size_t>(run.mFirst) + i] = CommandEntry{run.mHandler, i};
    return table;
}();

// Entry point for a command: looks up the id and runs its handler at once on this engine. An id
// beyond the table or without a handler does nothing, and the result is 0 in every case, so the
// caller can't tell the two apart. The record may come back changed, as the oscillator command
// corrects its width.
int SynthEngine::Dispatch(EngineCommandRecord& record, std::uint64_t command)
{
    const auto& table = CommandHandlers::kTable;
    // The id is unsigned, so a negative number converted to it becomes huge and fails this test
    // along with other unknown ids.
    if (command < table.size())
        if (const auto& entry = table[static_cast<std::size_t>(command)]; entry.mHandler)
            entry.mHandler(*this, record, entry.mIndex);
    return 0;
}

} // namespace Norvane::Processor
