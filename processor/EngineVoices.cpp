// Voice allocation and note handling of the engine: which voice sounds a note, what a released
// key does, the held-key memory of the monophonic modes, and silencing at once.

#include "SynthEngine.h"

#include "ModuleMessages.h"

#include <algorithm>

namespace Norvane::Processor {

namespace Messages = ModuleMessages;

namespace {

// Ended counts as releasing here but idle does not, so a voice whose envelope has never run is not
// taken for one in its release.
bool IsReleasingStage(std::int64_t stage)
{
    return stage == Messages::Envelope::StageRelease || stage == Messages::Envelope::StageEnded;
}

// Note-on stores the clamped note and note-off clamps before comparing, so a key outside the range
// still finds its voice.
std::int64_t ClampNote(std::int64_t note)
{
    return std::clamp(note, kLowestNote, kHighestNote);
}

} // namespace

// A range whose low end lies above its high end wraps round: low 100 and high 20 accept 110 and 5
// but refuse 60. Both ends are included.
bool SynthEngine::KeyInRange(int range, std::int64_t note) const
{
    const KeyRange& r = mKeyRanges[static_cast<std::size_t>(range)];
    if (r.mLow <= r.mHigh)
        return r.mLow <= note && note <= r.mHigh;
    return note >= r.mLow || note <= r.mHigh;
}

// Velocity is constant over a note, so history and block are filled together and a module reading
// back in time sees the new value at once. Without a cable nothing is written; the value itself
// stays in mVoiceVelocity.
void SynthEngine::FillVelocityBuffer(int voice, float value)
{
    SignalFamily& family = mFamilies[FamilyVelocity];
    if (family.mClaimCount == 0)
        return;
    float* buffer = family.mSamples[static_cast<std::size_t>(voice)].get();
    if (buffer)
        std::fill(buffer, buffer + mHistoryPlusBlock, value);
}

// Gate on for the voice's note: keyboard gate on, release trigger off, matching key ranges on,
// the LFOs' per-voice fade restarted and the key marked held.
void SynthEngine::GateOnVoice(int voice, std::int64_t note)
{
    SetGate(KeyboardGate, true, voice);
    SetGate(ReleaseTrigger, false, voice);
    // Ranges that do not match are left as they are; ReleaseVoice is what switches them off.
    for (int r = 0; r < 4; ++r)
        if (KeyInRange(r, note))
            SetGate(KeyRangeTrigger1 + r, true, voice);
    // The settings record is shared by both LFOs and by the per-block control code, so the voice
    // index has to be set just before the updates.
    mLfoSettings.mVoiceIndex = voice;
    for (auto& lfo : mLfos)
        Lfo::Update(lfo, mLfoSettings, Messages::Lfo::NoteOnRetrigger);
    mKeyHeld[static_cast<std::size_t>(voice)] = 1;
}

// Key up of a voice: keyboard gate off, release trigger on, key ranges off.
void SynthEngine::ReleaseVoice(int voice)
{
    SetGate(KeyboardGate, false, voice);
    SetGate(ReleaseTrigger, true, voice);
    // All four ranges go off without testing the note, because a legato change may have given the
    // voice another note since its gates went on.
    for (int r = 0; r < 4; ++r)
        SetGate(KeyRangeTrigger1 + r, false, voice);
}

// Picks one voice and starts the note on it. When enough voices are releasing, one of those is
// reused, preferably one that last played this note. Otherwise the order is a silent voice, a
// releasing voice, then the voice whose gate went on longest ago.
void SynthEngine::NoteOnPoly(const EngineCommandRecord& record)
{
    const std::int64_t n = record.mNote;
    const auto voices = static_cast<int>(std::clamp<std::int64_t>(mVoiceCount, 0, kMaxVoices));
    const SignalFamily& keyboard = GateFamily(KeyboardGate);
    // The second amplifier envelope has a say in whether a voice is releasing only while the
    // second VCA runs.
    const bool secondAmplifier = mVcas[1].mActive != 0;

    int candidates = 0;
    int sameNote = -1;
    int overall = -1;
    std::int64_t sameNoteAge = 0;
    std::int64_t overallAge = 0;
    for (int v = 0; v < voices; ++v)
    {
        const auto k = static_cast<std::size_t>(v);
        // Only voices with their key up that are still heard can be reuse candidates; silent ones
        // are looked for separately below.
        if (keyboard.Gate(v)[GateRecordGate] != 0 || mVoiceState[k] != VoiceSounding)
            continue;
        if (!IsReleasingStage(EnvelopeStage(0, v)))
            continue;
        if (secondAmplifier && !IsReleasingStage(EnvelopeStage(1, v)))
            continue;
        ++candidates;
        const std::int64_t age = mEnvelopes[0].mReleaseBlocks[v];
        // Ages start at 0 and must be exceeded, so a voice released within the current block
        // counts as a candidate but is not picked by age. Of several, the longest released wins.
        if (mVoiceNote[k] == n && age > sameNoteAge)
        {
            sameNote = v;
            sameNoteAge = age;
        }
        if (age > overallAge)
        {
            overall = v;
            overallAge = age;
        }
    }

    int chosen = -1;
    // SetVoiceCount puts the limit at one below the voice count. With 8 voices and a limit of 7,
    // all 8 must be releasing before this branch is taken; with fewer, a silent voice is tried
    // first.
    if (candidates > mReleaseReuseLimit)
    {
        chosen = sameNote >= 0 ? sameNote : overall;
    }
    else
    {
        // The lowest-numbered silent voice wins.
        for (int v = 0; v < voices && chosen < 0; ++v)
            if (keyboard.Gate(v)[GateRecordGate] == 0 && mVoiceState[static_cast<std::size_t>(v)] != VoiceSounding)
                chosen = v;
        if (chosen < 0)
            chosen = sameNote >= 0 ? sameNote : overall;
        if (chosen < 0)
        {
            // Starting at -1 lets a voice gated on in this very block, with age 0, still be taken.
            std::int64_t oldest = -1;
            for (int v = 0; v < voices; ++v)
            {
                const std::int64_t age = Envelope::BlocksSinceGateOn(mEnvelopes[0], v);
                if (age > oldest)
                {
                    oldest = age;
                    chosen = v;
                }
            }
        }
    }
    // Reached when there are no voices to search, or when the releasing voices all have age 0.
    if (chosen < 0)
        chosen = 0;

    const auto h = static_cast<std::size_t>(chosen);
    mVoiceVelocity[h] = VelocityValue(record.mVelocity);
    FillVelocityBuffer(chosen, mVoiceVelocity[h]);
    mVoiceNote[h] = ClampNote(n);
    GateOnVoice(chosen, mVoiceNote[h]);
    mPitchJump[0] = 1;
    // A note after a long silence starts on its own pitch, as on a fresh voice: a glide from the
    // note this voice played last would make it a function of what was played long before. After
    // a short pause it glides, as detached playing does.
    if (mLongSilent)
        mPitchJump[h] = 1;
}

// Voice 0 carries the note, and in unison the other voices copy it. A key struck while another is
// held and sounding is legato: the replaced note goes into the note memory, so that NoteOffMono
// can return to it.
void SynthEngine::NoteOnMono(const EngineCommandRecord& record)
{
    constexpr int m = 0;
    // An amplifier that is not running counts as finished, so it cannot make a note legato by
    // itself.
    const bool firstFinished = !mVcas[0].mActive || IsReleasingStage(EnvelopeStage(0, m));
    const bool secondFinished = !mVcas[1].mActive || IsReleasingStage(EnvelopeStage(1, m));
    bool legato = false;
    if (!(firstFinished && secondFinished) && GateFamily(KeyboardGate).Gate(m)[GateRecordGate] == 1)
    {
        legato = true;
        const auto slot = static_cast<std::size_t>(std::min<std::int64_t>(mNoteMemoryDepth, kNoteMemorySize - 1));
        // This saves the note being replaced, not the new one, so it must come before voice 0 is
        // overwritten below.
        mNoteMemory[slot] = NoteMemoryEntry{mVoiceVelocity[m], mVoiceNote[m]};
        // Under hold the depth stays put, so the entry just written is not counted as remembered.
        if (!mHold)
            mNoteMemoryDepth = std::min<std::int64_t>(mNoteMemoryDepth + 1, kNoteMemorySize - 1);
    }

    mVoiceVelocity[m] = VelocityValue(record.mVelocity);
    mVoiceNote[m] = ClampNote(record.mNote);
    const std::int64_t note = mVoiceNote[m];
    const auto voices = static_cast<int>(std::clamp<std::int64_t>(mVoiceCount, 0, kMaxVoices));

    if (!legato)
    {
        // A note after a long silence starts on its own pitch: a glide from the last note played
        // would make it a function of what was played long before, which a fresh instance does not
        // know. A short pause keeps the glide of detached playing.
        const bool jump = mLegatoGlide == 0 || mLongSilent;
        if (jump)
            mPitchJump[m] = 1;
        GateOnVoice(m, note);
        if (mUnison)
        {
            for (int i = 1; i < voices; ++i)
            {
                const auto k = static_cast<std::size_t>(i);
                if (jump)
                    mPitchJump[k] = 1;
                mVoiceVelocity[k] = mVoiceVelocity[m];
                mVoiceNote[k] = note;
                GateOnVoice(i, note);
            }
        }
    }
    else
    {
        if (mUnison)
        {
            // Only note and velocity change here; with the gates untouched the envelopes run on
            // and the pitch glides from where it is.
            for (int i = 1; i < voices; ++i)
            {
                mVoiceVelocity[static_cast<std::size_t>(i)] = mVoiceVelocity[m];
                mVoiceNote[static_cast<std::size_t>(i)] = note;
            }
        }
        // A zero flag means a legato note also strikes the gates again, which the gate record
        // reports as a retrigger.
        if (mRetriggerFlag == 0)
        {
            GateOnVoice(m, note);
            if (mUnison)
                for (int i = 1; i < voices; ++i)
                    GateOnVoice(i, note);
        }
    }

    FillVelocityBuffer(m, mVoiceVelocity[m]);
    if (mUnison)
        for (int i = 1; i < voices; ++i)
            FillVelocityBuffer(i, mVoiceVelocity[m]);
}

void SynthEngine::NoteOffPoly(const EngineCommandRecord& record)
{
    if (record.mNote < 0)
    {
        // Runs over all slots rather than the current voice count, so voices left gated by a
        // larger count are released too.
        for (int v = 0; v < kMaxVoices; ++v)
        {
            if (!mHold)
                ReleaseVoice(v);
            mKeyHeld[static_cast<std::size_t>(v)] = 0;
        }
        return;
    }

    const auto voices = static_cast<int>(std::clamp<std::int64_t>(mVoiceCount, 0, kMaxVoices));
    // Counted before any gate closes, and only as far as two, since the question is whether this
    // is the last gated voice. With two voices gated, the first key up sends no release trigger;
    // the second finds one gated and sends it.
    int gated = 0;
    for (int v = 0; v < voices && gated < 2; ++v)
        if (GateFamily(KeyboardGate).Gate(v)[GateRecordGate] == 1)
            ++gated;

    const std::int64_t note = ClampNote(record.mNote);
    // Several voices can hold the same note, for instance after it was struck again, and all of
    // them are released. The note number stays in the voice, so its release keeps its pitch.
    for (int v = 0; v < kMaxVoices; ++v)
    {
        const auto k = static_cast<std::size_t>(v);
        if (mVoiceNote[k] != note)
            continue;
        mKeyHeld[k] = 0;
        if (mHold)
            continue;
        SetGate(KeyboardGate, false, v);
        if (gated < 2)
            SetGate(ReleaseTrigger, true, v);
        for (int r = 0; r < 4; ++r)
            SetGate(KeyRangeTrigger1 + r, false, v);
    }
    // Pressure is dropped only once the last key is up; until then the remaining notes keep
    // theirs.
    if (std::none_of(mKeyHeld.begin(), mKeyHeld.end(), [](std::int64_t held) { return held != 0; }))
    {
        mPressure.fill(0.0f);
        mPressureTarget.fill(0.0f);
    }
}

namespace {

// Removes the emptied entries of the note memory, keeping the order of the others.
void CompactNoteMemory(std::array<NoteMemoryEntry, kNoteMemorySize>& memory, std::int64_t& depth)
{
    std::int64_t kept = 0;
    const std::int64_t used = std::clamp<std::int64_t>(depth, 0, kNoteMemorySize);
    // Entries move down in place, which works because the write position never passes the read
    // position. Notes 60, -1, 64 at depth 3 become 60, 64 at depth 2.
    for (std::int64_t i = 0; i < used; ++i)
        if (memory[static_cast<std::size_t>(i)].mNote != -1)
            memory[static_cast<std::size_t>(kept++)] = memory[static_cast<std::size_t>(i)];
    for (std::int64_t i = kept; i < used; ++i)
        memory[static_cast<std::size_t>(i)] = NoteMemoryEntry{};
    depth = kept;
}

} // namespace

// Releasing the sounding key falls back to the latest remembered note, or ends the sound if there
// is none. Releasing another key only removes it from the memory.
void SynthEngine::NoteOffMono(const EngineCommandRecord& record)
{
    constexpr int m = 0;
    const auto voices = static_cast<int>(std::clamp<std::int64_t>(mVoiceCount, 0, kMaxVoices));
    if (record.mNote < 0 || GateFamily(KeyboardGate).Gate(m)[GateRecordGate] == 0)
    {
        ReleaseAllVoicesMono();
        return;
    }

    const std::int64_t note = ClampNote(record.mNote);
    if (note != mVoiceNote[m])
    {
        for (auto& entry : mNoteMemory)
            if (entry.mNote == note)
                entry.mNote = -1;
        CompactNoteMemory(mNoteMemory, mNoteMemoryDepth);
        return;
    }

    // No gate is touched on the way back, so the envelopes carry on. With 60, 64 and 67 held in
    // that order, letting go of 67 sounds 64 and leaves 60 in the memory.
    if (mNoteMemoryDepth > 0)
    {
        NoteMemoryEntry& recent = mNoteMemory[static_cast<std::size_t>(mNoteMemoryDepth - 1)];
        if (recent.mNote != note)
        {
            mVoiceNote[m] = recent.mNote;
            mVoiceVelocity[m] = recent.mVelocity;
            FillVelocityBuffer(m, mVoiceVelocity[m]);
            if (mUnison)
            {
                for (int i = 1; i < voices; ++i)
                {
                    mVoiceNote[static_cast<std::size_t>(i)] = mVoiceNote[m];
                    mVoiceVelocity[static_cast<std::size_t>(i)] = mVoiceVelocity[m];
                    FillVelocityBuffer(i, mVoiceVelocity[m]);
                }
            }
        }
        recent.mNote = -1;
        CompactNoteMemory(mNoteMemory, mNoteMemoryDepth);
        return;
    }

    mKeyHeld[m] = 0;
    if (!mHold)
    {
        ReleaseVoice(m);
        // With no note set, GlidePitch leaves the pitch alone, so the release rings on at its last
        // pitch. The note is cleared only when the gate closes; under hold both stay.
        mVoiceNote[m] = -1;
    }
    if (mUnison && voices >= 2)
    {
        for (int i = 1; i < voices; ++i)
        {
            const auto k = static_cast<std::size_t>(i);
            mKeyHeld[k] = 0;
            if (mHold)
                continue;
            ReleaseVoice(i);
            mVoiceNote[k] = -1;
        }
    }
}

// Passes the new count to every module that works per voice. It releases nothing itself: voices
// above a lowered count keep their gates and state.
void SynthEngine::SetVoiceCount(std::int64_t count)
{
    mVoiceCount = count;
    mReleaseReuseLimit = count - 1;
    // Modules whose count field is written directly get this clamped value, since no update call
    // stands between the field and their per-voice arrays.
    const std::int64_t modules = std::clamp<std::int64_t>(count, 0, kMaxVoices);

    mFilterSettings.mVoiceCount = count;
    for (auto& filter : mFilters)
        Filter::Update(filter, mFilterSettings, Messages::Filter::VoiceCount);
    mOscillatorSettings.mVoiceCount = count;
    for (std::int64_t o = 0; o < mOscillatorCount; ++o)
        Oscillator::Update(mOscillators[static_cast<std::size_t>(o)], mOscillatorSettings,
                           Messages::Oscillator::VoiceCount);
    mEnvelopeSettings.mVoiceCount = count;
    for (auto& envelope : mEnvelopes)
        Envelope::Update(envelope, mEnvelopeSettings, Messages::Envelope::VoiceCount);
    for (auto& vca : mVcas)
        vca.mVoiceCount = modules;
    mMixerSettings.mVoiceCount = count;
    Mixer::Update(mMixer, mMixerSettings, Messages::Mixer::VoiceCount);
    mTriggerDelay.mVoiceCount = modules;
    mNoiseSettings.mVoiceCount = modules;
    NoiseGenerator::Update(mNoise, mNoiseSettings, NoiseGenerator::kSetupMessage);
    mFollowerSettings.mVoiceCount = modules;
    for (auto& follower : mFollowers)
        EnvelopeFollower::Update(follower, mFollowerSettings, EnvelopeFollower::kVoiceCountMessage);
    mSampleAndHoldSettings.mVoiceCount = modules;
    for (auto& sh : mSampleAndHolds)
        SampleAndHold::Update(sh, mSampleAndHoldSettings, SampleAndHold::kVoiceCountMessage);
    mRing.mVoiceCount = modules;
    mShifter.mVoiceCount = modules;
    mFormantSettings.mVoiceCount = count;
    FormantFilter::Update(mFormant, mFormantSettings, Messages::FormantFilter::VoiceCount);
    mLfoSettings.mVoiceCount = count;
    for (auto& lfo : mLfos)
        Lfo::Update(lfo, mLfoSettings, Messages::Lfo::VoiceCount);
    mSequencerSettings.mVoiceCount = count;
    Sequencer::Update(mSequencer, mSequencerSettings, Messages::Sequencer::VoiceCount);
}

// Silences at once instead of releasing: envelopes stop, effect lines are emptied and smoothed
// values jump to their targets, so nothing of the old sound or an unfinished glide carries on. The
// keyboard gates are not changed here.
void SynthEngine::AllVoicesOff()
{
    RestartDrift();
    for (int v = 0; v < kMaxVoices; ++v)
    {
        mEnvelopeSettings.mVoiceIndex = v;
        for (auto& envelope : mEnvelopes)
            Envelope::Update(envelope, mEnvelopeSettings, Messages::Envelope::StopVoice);
    }
    for (auto& chorus : mChoruses)
    {
        DelayLine::Clear(chorus.mLeft);
        DelayLine::Clear(chorus.mRight);
        chorus.mWet = chorus.mWetTarget;
        chorus.mDry = chorus.mDryTarget;
        chorus.mDepth = chorus.mDepthTarget;
        chorus.mBaseDelay = chorus.mBaseDelayTarget;
        chorus.mStereoDepth = chorus.mStereoDepthTarget;
    }
    for (auto& delay : mDelays)
    {
        DelayLine::Clear(delay.mLeft);
        DelayLine::Clear(delay.mRight);
        // The targets are copied after this update, so the current values match whatever it leaves
        // in them.
        Delay::Update(delay, mDelaySettings, Messages::DelaySettings);
        delay.mWet = delay.mWetTarget;
        delay.mDry = delay.mDryTarget;
        delay.mLeftFeedback = delay.mLeftFeedbackTarget;
        delay.mRightFeedback = delay.mRightFeedbackTarget;
        delay.mCrossIntoLeft = delay.mCrossIntoLeftTarget;
        delay.mCrossIntoRight = delay.mCrossIntoRightTarget;
        delay.mLeftTime = delay.mLeftTimeTarget;
        delay.mRightTime = delay.mRightTimeTarget;
    }
    for (auto& phaser : mPhasers)
    {
        phaser.mLeft = PhaserChannel{};
        phaser.mRight = PhaserChannel{};
        // A phaser that has no positive rate yet is set up for 44100.
        Phaser::SetSampleRate(phaser, phaser.mSampleRate > 0.0f ? phaser.mSampleRate : 44100.0);
    }
    for (auto& vca : mVcas)
        vca.mVolume = vca.mVolumeTarget;
}

// Key-up handling comes first, while the voices still have their state, and then everything is
// silenced.
void SynthEngine::AllNotesOffAndFlush()
{
    EngineCommandRecord record{};
    record.mMode = kNoteOffEvent;
    // A negative note asks either note-off handler for all voices rather than one key.
    record.mNote = -1;
    mPolyphonic ? NoteOffPoly(record) : NoteOffMono(record);
    AllVoicesOff();
}

void SynthEngine::ResetVoiceBuffers()
{
    // While this flag is set, ControlFilters puts the smoothed cutoffs straight on their targets
    // instead of gliding there.
    mRestart = 1;
    mDecayLevel = {};
    for (auto& chain : mChains)
        chain.mPan = chain.mPanTarget;
    for (auto& outputs : mVcaOutputs)
        for (float* out : outputs)
            if (out)
                std::fill(out, out + mBlockLength, 0.0f);
}

} // namespace Norvane::Processor
