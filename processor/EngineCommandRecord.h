/*
 * Defines the numbered commands the engine understands and the single flat record that carries
 * their arguments. A sender fills the fields its command reads, then dispatches only the id, as
 * ApplyChorusSettings does. Because the record persists between commands and several commands
 * share fields, a value stays until something overwrites it, and a sender that skips a field its
 * command reads passes on whatever was left there.
 */
#pragma once

#include <array>
#include <cstdint>

namespace Norvane::Processor {

// Identifiers of the engine commands; the dispatcher takes them as unsigned 64-bit numbers. Ids
// between these have no command and are ignored.
enum class EngineCommand : std::uint64_t
{
    // The numbers are what the dispatcher receives, so they are written out and have to stay fixed
    // when an entry is added. Counting on from the previous entry would go wrong at the gaps, for
    // example from 9 to 16.
    NoteEvent = 1,
    EnvelopeVca1Params = 2,
    EnvelopeVca2Params = 3,
    EnvelopeAux1Params = 4,
    EnvelopeAux2Params = 5,
    EnvelopeAux3Params = 6,
    EnvelopeAux4Params = 7,
    EnvelopeAux5Params = 8,
    EnvelopeAux6Params = 9,
    OscillatorParams = 16,
    Filter1Params = 17,
    Filter2Params = 18,
    Filter3Params = 19,
    Filter4Params = 20,
    MixerChannel = 21,
    MixerChannelAm = 22,
    MixerChannelLink = 23,
    VoiceMode = 24,
    SampleRate = 26,
    KeyboardFollow1Params = 27,
    KeyboardFollow2Params = 28,
    KeyboardFollow3Params = 29,
    KeyboardFollow4Params = 30,
    Portamento = 31,
    BendRange = 34,
    PitchWheel = 36,
    ModWheel = 37,
    PadPosition = 38,
    VoiceLimit = 39,
    Aftertouch = 41,
    Filter1Mod = 42,
    Filter2Mod = 43,
    Filter3Mod = 44,
    Filter4Mod = 45,
    OscillatorFmAmounts = 46,
    OscillatorPwmAmounts = 47,
    Vca1Am = 48,
    Vca2Am = 49,
    PanLeft = 60,
    PanRight = 61,
    FilterBank1Band = 64,
    FilterBank2Band = 65,
    Vca1Level = 66,
    Vca2Level = 67,
    TriggerDelayParams = 68,
    NoiseFilters = 70,
    Delay1Params = 73,
    // The two delays are not neighbours, 73 and 80, unlike the chorus pair 81 and 82, so the
    // second id of a pair cannot in general be had by adding one to the first.
    Delay2Params = 80,
    // Both chorus commands are sent after a single FillChorusSettings call, so handling the first
    // must leave the effect fields intact for the second. The phaser pair relies on the same.
    Chorus1Params = 81,
    Chorus2Params = 82,
    Lfo1Params = 83,
    Lfo2Params = 84,
    SequencerStep = 85,
    SequencerParams = 86,
    SequencerStart = 87,
    SequencerStop = 88,
    SequencerSetStep = 89,
    SequencerSetRow = 90,
    Filter1SequencerLink = 96,
    Filter2SequencerLink = 97,
    Filter3SequencerLink = 98,
    Filter4SequencerLink = 99,
    OscillatorSequencerLink = 100,
    VoiceCount = 101,
    OscillatorReset = 102,
    TransportGate1 = 103,
    TransportGate2 = 104,
    TuningReference = 105,
    Hold = 112,
    Follower1Params = 114,
    Follower2Params = 115,
    Follower3Params = 116,
    Follower4Params = 117,
    SampleAndHold1Params = 118,
    SampleAndHold2Params = 119,
    RingModulatorParams = 120,
    VoiceSpread = 121,
    VoiceDrift = 128,
    FormantBand = 129,
    BodeShifterParams = 130,
    Phaser1Params = 131,
    Phaser2Params = 132,
    EffectOrder = 133,
    ChorusSendVca1 = 134,
    ChorusSendVca2 = 135,
    MasterVolumeTune = 136,
    FormantVowel = 137,
};

// Note event kinds carried in mMode of a NoteEvent.
inline constexpr std::int64_t kNoteOnEvent = 3;
inline constexpr std::int64_t kNoteOffEvent = 4;

// The processor's one command record, reused by every command: a caller fills the fields its command
// reads and leaves the others as earlier commands left them.
struct EngineCommandRecord
{
    // Each field has an initialiser, so a field no command has written yet reads as zero rather
    // than as an indeterminate value.
    float mSampleRate = 0.0f;
    std::int64_t mReleaseNotes = 0;
    std::int64_t mVoiceCount = 0;
    std::int64_t mMode = 0;
    std::int64_t mNote = 0;
    std::int64_t mVelocity = 0;
    // A follower time written to the first element replaces the envelope attack, so an envelope
    // command has to set its attack again and not count on the previous one.
    std::array<float, 4> mEnvTimes{};  // attack, slope, decay, release (ms); the first is also the follower time
    // The first element is shared in the same way: a follower threshold overwrites the envelope
    // start level.
    std::array<float, 5> mEnvLevels{}; // start, peak, slope, sustain, offset; the first is also the follower threshold
    float mLevelDb = 0.0f;
    std::int64_t mEnvPerVoice = 0;
    std::int64_t mEnvLoop = 0;
    std::int64_t mEnvRetrigger = 0;
    std::int64_t mIndex = 0;
    std::int64_t mRangeCode = 0;
    std::int64_t mKeyboardChoice = 0;
    std::int64_t mSequencerLink = 0;
    std::int64_t mFollowsKeyboard = 0;
    float mWidth = 0.0f;
    float mTuneFactor = 0.0f;
    std::int64_t mChordRange = 0;
    float mFrequency = 0.0f;
    float mChord = 0.0f;
    std::int64_t mSyncMode = 0;
    std::int64_t mVoiceMode = 0;
    std::int64_t mLegato = 0;
    std::int64_t mRetrigger = 0;
    std::int64_t mFilterType = 0;
    // FillPhaserSettings also writes this field, with the stored setting unbent by any curve, so
    // another command that reads it has to set it first.
    float mResonance = 0.0f;
    float mCutoff = 0.0f;
    float mResonanceRaw = 0.0f;
    float mGainDb = 0.0f;
    std::int64_t mFollowThreshold = 0;
    std::int64_t mFollowPivot = 0;
    float mFollowSlope = 0.0f;
    std::int64_t mTriggerLow = 0;
    std::int64_t mTriggerHigh = 0;
    std::int64_t mFollowGlide = 0;
    std::int64_t mFollowBend = 0;
    float mBendOsc = 0.0f;
    float mBendFilter = 0.0f;
    float mPitchWheel = 0.0f;
    float mModWheel = 0.0f;
    float mPressure = 0.0f;
    float mTimeMs = 0.0f;
    float mBandGainDb = 0.0f;
    float mBandQuality = 0.0f;
    std::int64_t mSwitch = 0;
    std::int64_t mChannel = 0;
    float mAmount = 0.0f;
    std::int64_t mFlag = 0;
    // The empty braces zero every element; without them a default-initialised record would hold
    // indeterminate floats here.
    std::array<float, 2> mPan{};
    std::array<float, 5> mAmounts{};
    std::array<float, 2> mTriggerTimes{};
    std::int64_t mTriggerMode = 0;
    float mNoiseLowPass = 0.0f;
    float mNoiseHighPass = 0.0f;
    std::array<float, 2> mDelayTimes{};
    std::array<float, 2> mDelayLevels{};
    std::array<float, 2> mDelayCross{};
    std::int64_t mTempoSync = 0;
    float mTempo = 0.0f;
    std::array<std::int64_t, 2> mDivisions{};
    // The initial zero means 0 dB, which is unity gain and not silence.
    float mWetDb = 0.0f;
    float mDryDb = 0.0f;
    // The number's meaning depends on the command: the chorus filler stores 0 to 2, the phaser
    // filler 6 or 12.
    std::int64_t mEffectType = 0;
    // The chorus filler sets all five elements, the phaser filler all but index 3, which still
    // holds the chorus stereo rate if the chorus was filled before.
    std::array<float, 5> mEffectValues{};
    float mRate = 0.0f;
    float mLfoWidth = 0.0f;
    float mLfoDelay = 0.0f;
    float mLfoFade = 0.0f;
    std::int64_t mStep = 0;
    std::array<float, 3> mStepValues{};
    std::int64_t mStepWait = 0;
    std::int64_t mStepNext = 0;
    std::int64_t mStepTie = 0;
    std::int64_t mStepRepeat = 0;
    std::int64_t mProgression = 0;
    std::array<float, 4> mSmoothing{};
    float mSustainTime = 0.0f;
    std::int64_t mOutputType = 0;
    std::int64_t mOscillatorValue = 0;
};

} // namespace Norvane::Processor
