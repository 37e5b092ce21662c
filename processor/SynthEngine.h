#pragma once

// The whole synthesizer of one processor: every module instance at a fixed place inside one
// object, so that rendering reaches each module directly and nothing is allocated after set-up
// (a new sample rate re-sizes the delay and chorus lines, off the audio thread: EnginePrepare.cpp).

#include "EngineCommandRecord.h"
#include "EngineFunctionTables.h"
#include "EngineSignals.h"

#include "BodeShifter.h"
#include "Chorus.h"
#include "Delay.h"
#include "Envelope.h"
#include "EnvelopeFollower.h"
#include "Filter.h"
#include "FilterBank.h"
#include "FormantFilter.h"
#include "Lfo.h"
#include "Mixer.h"
#include "NoiseGenerator.h"
#include "Oscillator.h"
#include "PatchRouting.h"
#include "Phaser.h"
#include "RingModulator.h"
#include "SampleAndHold.h"
#include "Sequencer.h"
#include "SoundingVoices.h"
#include "TriggerDelay.h"
#include "Vca.h"
#include "VoiceWork.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Norvane::Processor {

inline constexpr int kEngineOscillators = 9;
inline constexpr int kEngineFilters = 4;
inline constexpr int kEngineEnvelopes = 8;
inline constexpr int kEngineFollowers = 4;
inline constexpr int kKeyboardFollowers = 4;
inline constexpr int kNoteMemorySize = 31;
inline constexpr int kPatchInputs = 207;
inline constexpr int kPatchSources = 159;
inline constexpr std::int64_t kLowestNote = 21;
inline constexpr std::int64_t kHighestNote = 127;

// Voice modes of the VoiceMode command.
inline constexpr std::int64_t kVoiceModeMono = 0;
inline constexpr std::int64_t kVoiceModeUnison = 1;
inline constexpr std::int64_t kVoiceModePoly = 2;

// Engine-side settings of one filter that its commands store and the renderer reads.
struct FilterControl
{
    float mResonanceRaw = 0.0f;
    float mResonance = 0.0f;
    float mCutoffTarget = 1000.0f;
    float mSmoothedCutoff = 10000.0f;
    std::int64_t mType = 6;
    float mGainDb = 0.0f;
    std::int64_t mKeyboardChoice = 0;
    std::int64_t mSequencerLink = 0;
    float mBendFactor = 1.0f;
    std::array<float, 2> mUnitFactors{1.0f, 1.0f};
};

// Engine-side settings of one oscillator.
struct OscillatorControl
{
    std::int64_t mKeyboardChoice = 1;
    float mWidth = 0.2f;
    // The two frequency factors the renderer multiplies in: range and transposition, and tune.
    float mPitchRatio = 0.4f;
    float mTuneFactor = 1.0f;
    // Passed on with every voice message.
    std::int64_t mLowRange = 0;
    std::int64_t mSyncMode = 0;
    std::int64_t mFollowsKeyboard = 1;
    std::int64_t mSequencerLink = 0;
    float mBendFactor = 1.0f;
};

// One keyboard follower: how a voice's note becomes its control value.
struct KeyboardFollower
{
    std::int64_t mThreshold = 127;
    std::int64_t mPivot = 60;
    float mSlope = 0.0f;
    std::array<float, 2> mCentreValues{64.0f, 64.0f};
    std::int64_t mSourceMode = 1; // 1 glided pitch, 0 note number
    std::int64_t mBendOn = 1;
    float mBendPolarity = 1.0f;
    std::int64_t mInterpolationOff = 0;
};

// What the commands store for one of the two amplifier chains.
struct OutputChain
{
    float mLevelDb = 0.0f;
    float mGain = 1.0f;
    std::int64_t mClip = 0;
    float mAmAmount = 0.0f;
    std::array<float, 2> mPanTarget{};
    std::array<float, 2> mPan{};
    std::int64_t mFilterBankOn = 0;
    std::int64_t mDelaySend = 0;
    float mDelayDryGain = 1.0f;
    std::int64_t mEffectSend = 0;
    // Decay-gate detector of the chain's bus.
    std::int64_t mWasLoud = 0;
    std::int64_t mGateOn = 0;
};

struct NoteMemoryEntry
{
    float mVelocity = 0.0f;
    std::int64_t mNote = -1;
};

struct KeyRange
{
    std::int64_t mLow = 0;
    std::int64_t mHigh = 0;
};

// The paths a render takes besides the shipped ones, for tests that render a patch each way and
// compare every sample: not a setting anyone else changes.
struct RenderPaths
{
    // Every module's plain model: the oscillators' and filters' voices each alone, the saturators on
    // their baseline kernel, instead of side by side in vector lanes.
    bool mPlainKernels = false;
    // Every allocated voice listed for the modules and the output chains, instead of only those the
    // voice control ran (the per-voice modules then look at each voice's own state).
    bool mEveryVoice = false;
};

// Threads: Setup, Release and Prepare run on the processor's set-up calls; everything else,
// Dispatch and Render first, on the audio thread, where nothing may allocate, lock or wait: the
// tables and buffers are all made by Setup.
class SynthEngine
{
public:
    SynthEngine();
    ~SynthEngine();
    SynthEngine(const SynthEngine&) = delete;
    SynthEngine& operator=(const SynthEngine&) = delete;

    // Allocates every table and buffer, for 44100 Hz; 0 on success, 1 when a module set-up failed
    // (everything allocated so far is released again).
    int Setup(std::int64_t channelCount);
    // Frees what Setup allocated; safe on a partly set-up engine and when run twice.
    void Release();
    // New sample rate: rate constants of every module, every voice stopped, one silent block.
    void Prepare(float sampleRate);
    // One engine command; unknown ids are ignored. Always 0. Audio thread.
    int Dispatch(EngineCommandRecord& record, std::uint64_t command);

    // Gate operations on the gate signals (index into the ten gate signals).
    void SetGate(int gate, bool on, int voice);
    static void ClearGateEdges(SignalFamily& family);

    // Voice allocation.
    void NoteOnPoly(const EngineCommandRecord& record);
    void NoteOnMono(const EngineCommandRecord& record);
    void NoteOffPoly(const EngineCommandRecord& record);
    void NoteOffMono(const EngineCommandRecord& record);
    void SetVoiceCount(std::int64_t count);
    // Stops every voice; the slow drift starts again too (RestartDrift).
    void AllVoicesOff();
    void AllNotesOffAndFlush();
    void ResetVoiceBuffers();

    // Patch routing. A cable value v selects source round(159 v - 1); values that name no source
    // (v of 0, negative, above 1 or not a number) give -1, no cable.
    // ApplyPatchCable takes the source number as a float (-1 for none); numbers past the last
    // source take the cable out.
    void ApplyPatchCable(std::int64_t input, float sourceValue);
    int ConnectInput(std::int64_t source, std::int64_t input);
    void DisconnectInput(std::int64_t input);
    static std::int64_t SourceOfCableValue(float value);

    SignalFamily& GateFamily(int gate) { return mFamilies[static_cast<std::size_t>(FamilyFirstGate + gate)]; }
    const SignalFamily& GateFamily(int gate) const
    {
        return mFamilies[static_cast<std::size_t>(FamilyFirstGate + gate)];
    }
    float VelocityValue(std::int64_t velocity) const;
    float SemitoneRatio(double position) const;

    // One engine block of 44 frames. Inputs may be null; outputs hold at least one block. Audio
    // thread.
    void Render(const float* inputLeft, const float* inputRight, float* outputLeft, float* outputRight);
    // The frequencies oscillator 1 plays as the last block set them (key, tuning, range, bend,
    // glide, spread; not its slow drift): one per note a voice sounds (held, held over by Hold or
    // in its release; unison voices of one note count once, at the lowest voice's pitch), or its
    // one fixed frequency while any voice sounds when it does not follow the keyboard. Writes at
    // most capacity values and answers how many; none while the oscillator is idle.
    int PlayedFrequencies(float* frequencies, int capacity) const;
    // value times the frequency ratio of keyboard follower `choice` (1-4) for the voice; other
    // choices give value unchanged.
    float KeyFollowRatio(std::int64_t choice, int voice, float value) const;
    // The decay-gate detector of output chain 0 or 1 over one block of its bus.
    void DetectDecay(int chain, const float* bus);
    // Rendering thread, between blocks (tests only).
    void SetRenderPaths(const RenderPaths& paths);

    // 1. Engine header.
    float mSamplesPerMs = 0.0f;
    float mSampleRate = 0.0f;
    float mInverseRate = 0.0f;
    std::int64_t mBlockLength = 0;
    std::int64_t mHistoryLength = 0;
    std::int64_t mDoubleBlock = 0;
    std::int64_t mHistoryPlusBlock = 0;
    std::int64_t mChannelCount = 0;
    std::int64_t mHold = 0;
    std::array<float, 2> mDecayLevel{};
    std::array<std::unique_ptr<float[]>, 2> mBus;
    std::unique_ptr<float[]> mChain2Left;
    std::unique_ptr<float[]> mChain2Right;
    std::array<std::array<float*, kMaxVoices>, 2> mVcaOutputs{};

    // Modules and their command records, in the engine's fixed order.
    std::array<Oscillator, kEngineOscillators> mOscillators{};
    OscillatorSettings mOscillatorSettings{};
    std::array<Filter, kEngineFilters> mFilters{};
    FilterSettings mFilterSettings{};
    EnvelopeSettings mEnvelopeSettings{};
    std::array<Envelope, kEngineEnvelopes> mEnvelopes{};
    std::array<Vca, 2> mVcas{};
    VcaSettings mVcaSettings{};
    Mixer mMixer{};
    MixerSettings mMixerSettings{};
    TriggerDelay mTriggerDelay{};
    TriggerDelaySettings mTriggerDelaySettings{};
    std::array<float, 2> mTriggerDelayTimes{};
    std::array<std::int64_t, 2> mTriggerDelayWholeMs{};
    NoiseGenerator mNoise{};
    NoiseSettings mNoiseSettings{};
    std::array<Lfo, 2> mLfos{};
    LfoSettings mLfoSettings{};
    std::array<EnvelopeFollower, kEngineFollowers> mFollowers{};
    FollowerSettings mFollowerSettings{};
    FormantFilter mFormant{};
    FormantSettings mFormantSettings{};
    RingModulator mRing{};
    RingModulatorSettings mRingSettings{};
    BodeShifter mShifter{};
    ShifterSettings mShifterSettings{};
    std::array<SampleAndHold, 2> mSampleAndHolds{};
    SampleAndHoldSettings mSampleAndHoldSettings{};
    std::array<FilterBank, 2> mFilterBanks{};
    FilterBankSettings mFilterBankSettings{};
    std::array<Delay, 2> mDelays{};
    DelaySettings mDelaySettings{};
    std::array<Chorus, 2> mChoruses{};
    ChorusSettings mChorusSettings{};
    float mPhaserLevel = 1.0f;
    std::array<Phaser, 2> mPhasers{};
    PhaserSettings mPhaserSettings{};
    Sequencer mSequencer{};
    SequencerSettings mSequencerSettings{};
    std::int64_t mSequencerLinkCount = 0;
    std::array<std::int64_t, 2> mSequencerInUse{};

    // Engine-side settings that commands store and the renderer reads.
    std::array<FilterControl, kEngineFilters> mFilterControls{};
    std::array<OscillatorControl, kEngineOscillators> mOscillatorControls{};
    std::array<KeyboardFollower, kKeyboardFollowers> mKeyboardFollowers{};
    std::array<OutputChain, 2> mChains{};
    std::int64_t mOscillatorCount = 0;
    float mMasterTune = 1.0f;
    float mMasterGainTarget = 1.0f;
    float mMasterGain = 1.0f;
    std::int64_t mGlideOn = 0;
    float mGlideRate = 1.0f;
    float mOscillatorBendRatio = 1.0f;
    float mFilterBendRange = 2.0f;
    float mModWheelTarget = 0.0f;
    float mModWheel = 0.0f;
    std::array<float, 4> mPadTargets{};
    std::array<float, 4> mPads{};
    std::int64_t mEffectIsChorus = 0;
    std::int64_t mTuningReference = 0;
    float mReferencePhase = 0.0f;
    float mBaseFrequency = 261.62f;
    std::int64_t mGateVoice = 0;
    std::int64_t mAllocationField = 2;
    std::int64_t mUpdateIdleVoices = 0;
    std::int64_t mVoicesReset = 0;
    std::int64_t mReady = 0;

    // Voice allocator.
    std::int64_t mVoiceCount = 0;
    std::int64_t mConfiguredVoiceCount = 0;
    std::int64_t mReleaseReuseLimit = 0;
    std::int64_t mPolyphonic = 0;
    std::int64_t mUnison = 0;
    std::int64_t mLegatoGlide = 0;
    std::int64_t mRetriggerFlag = 0;
    std::array<float, kMaxVoices> mVoiceVelocity{};
    std::array<std::int64_t, kMaxVoices> mVoiceState{};
    std::array<std::int64_t, kMaxVoices> mVoiceNote{};
    std::array<std::int64_t, kMaxVoices> mKeyHeld{};
    std::array<std::int64_t, kMaxVoices> mPitchJump{};
    std::array<float, kMaxVoices> mGlidedPitch{};
    // Oscillator 1's frequency per voice as the last block set it (PlayedFrequencies).
    std::array<float, kMaxVoices> mOscillatorOneFrequency{};
    std::array<std::array<float, kMaxVoices>, kKeyboardFollowers> mFollowPosition{};
    std::array<NoteMemoryEntry, kNoteMemorySize> mNoteMemory{};
    std::int64_t mNoteMemoryDepth = 0;
    std::array<KeyRange, 4> mKeyRanges{};
    std::array<float, kMaxVoices> mPressure{};
    std::array<float, kMaxVoices> mPressureTarget{};
    // The voices the voice control ran this block (sounding, or falling silent in it): built once a
    // block before the modules render; the per-voice modules and the output chains read it.
    SoundingVoices mSounding{};
    RenderPaths mRenderPaths{};
    // Visits: the voices the output chains looked at (each chain counts its own), and those the
    // voice control ran.
    VoiceWork mChainWork{};
    VoiceWork mVoiceControlWork{};

    // Engine signals.
    std::array<SignalFamily, FamilyCount> mFamilies{};
    std::array<SingleSignal, SingleCount> mSingles{};

    // Tables, smoothing constants and per-voice spread.
    // The function tables are the library's constant data; an engine only points at them (null
    // before Setup and after Release).
    const float* mSine = nullptr;
    const float* mExp9 = nullptr;
    const float* mExp3 = nullptr;
    const float* mExp6 = nullptr;
    const float* mPow10 = nullptr;
    const float* mExp4 = nullptr;
    const float* mSemitones = nullptr;
    const float* mTangent = nullptr;
    EngineTable mSineTable{};
    EngineTable mExp9Table{};
    EngineTable mExp3Table{};
    EngineTable mExp6Table{};
    EngineTable mPow10Table{};
    EngineTable mExp4Table{};
    EngineTable mTangentTable{};
    std::array<float, 127> mVelocityScale{};
    std::array<float, 25> mTranspositionRatios{};
    std::array<float, 25> mFrequencyRatios{};
    std::array<float, 48> mBendRatios{};
    double mSemitoneStep = 0.0; // 2^(1/12)
    float mControllerCoef = 0.0f;
    float mPressureCoef = 0.0f;
    float mPanCoef = 0.0f;
    float mCutoffCoef = 0.0f;
    float mDetectorCoef = 0.0f;
    std::array<float, 3> mDecayThresholds{};
    std::array<float, kMaxVoices> mDetune{};
    std::array<float, kMaxVoices> mBus1Gain{};
    std::array<float, kMaxVoices> mBus2Gain{};
    // Where every voice spread starts its sequence: the state the set-up leaves. A spread never moves
    // it, so the voices' detune and bus gains follow from the amount alone, not from how many
    // spreads an instance has seen: a restored state sounds as the instance that saved it.
    double mSpreadState = 0.0;
    double mSpreadFactor = 0.0;

    // Patch routing.
    std::array<std::int64_t, kPatchInputs> mSourceOfInput{};
    std::array<std::int64_t, kPatchSources> mInputOfSource{};
    std::int64_t mEngineClaims = 0;
    // Every family's sources and inputs, registered once at construction; the counts the mixer
    // channels and the frequency shifter do not keep themselves are kept here.
    PatchRouting::Board mBoard{};
    std::array<std::int64_t, kMixerChannels> mMixerChannelClaims{};
    std::int64_t mShifterClaims = 0;

    // Restart marker for the renderer.
    std::int64_t mRestart = 0;
    // Set when an audio input carried signal; read and cleared by the output readouts.
    std::array<std::int64_t, 2> mInputActivity{};
    // Control value (-1..1) of each keyboard follower per voice, beside its table position.
    std::array<std::array<float, kMaxVoices>, kKeyboardFollowers> mFollowControl{};

private:
    // The routing board: registration of every family, and the counts the engine derives from it.
    void PlugBoard();
    void ResetBoard();
    void AfterCableChange(std::int64_t input, std::int64_t source, bool connected);
    void SendOscillatorVoice(Oscillator& osc, int voice, std::int64_t state);
    int SetUpModules();
    void BuildTables();
    void SetInitialState();
    void SetUpSignals();
    void ReleaseVoice(int voice);
    void GateOnVoice(int voice, std::int64_t note);
    void FillVelocityBuffer(int voice, float value);
    bool KeyInRange(int range, std::int64_t note) const;
    // The envelope's stage for the voice; idle while the envelope is disconnected.
    std::int64_t EnvelopeStage(int envelope, int voice) const
    {
        const Envelope& e = mEnvelopes[static_cast<std::size_t>(envelope)];
        return e.mActivity.mActive ? e.mState[voice] : std::int64_t{Envelope::StageIdle};
    }
    void SetSequencerLink(std::int64_t& code, std::int64_t newCode);
    struct CommandHandlers;
    void DispatchEnvelope(const EngineCommandRecord& record, int envelope, bool amplifier);
    void DispatchOscillatorParams(EngineCommandRecord& record);
    void DispatchVoiceMode(const EngineCommandRecord& record);
    void DispatchPitchWheel(const EngineCommandRecord& record);
    void DispatchAftertouch(const EngineCommandRecord& record);
    void DispatchHold(const EngineCommandRecord& record);
    void DispatchVoiceSpread(const EngineCommandRecord& record);
    void ReleaseAllVoicesMono();
    void SettleModules();

    // The block renderer's steps.
    struct RunFlags;
    void RunEnvelope(int envelope);
    void RenderControllerSignals(const float* inputLeft, const float* inputRight);
    // The voices the voice control runs in this block, of the first `voices`.
    SoundingVoices::Mask VoicesUnderControl(int voices) const;
    void RenderVoiceControl(int voice, const RunFlags& run);
    void PropagateVoiceState(int voice, const RunFlags& run);
    void GlidePitch(int voice);
    void FollowKeyboard(int voice);
    void ControlFilters(int voice, const RunFlags& run);
    void ControlFixedOscillators();
    // The sequencer row output a row choice of 1-4 names; 1 for any other choice.
    float SequencerRowFactor(std::int64_t row) const;
    void ControlOscillators(int voice, const RunFlags& run);
    void RenderModules(const RunFlags& run);
    // The oscillators' and filters' slow drift back to its start. Between blocks while no voice
    // sounds, where nobody hears it: a note played from silence then drifts as it would in a
    // fresh engine, however long this one played before.
    void RestartDrift();
    bool AnyVoiceSounding() const;
    // After a block in which no voice sounds: what only moves while voices run takes the place a
    // fresh engine would give it (the drift, the filters' cutoff glides, the noise's sequences);
    // where only the keys start the voices and the silence has lasted about a second, the
    // oscillators rest until a voice sounds again and the LFOs wait at their start; the choruses'
    // sweeps wait once their line has gone silent.
    void SettleWhileSilent();
    // Whether only the engine's own gates (the keys, the transport) can start the amplifier
    // envelopes: a patch that triggers them from an LFO or an oscillator plays from what those
    // run through in silence, which SettleWhileSilent must then leave running.
    bool OnlyEngineGatesStartTheVoices() const;
    // The blocks since the last one in which a voice sounded (held at its ceiling).
    std::int64_t mSilentBlocks = 0;
    // The blocks of silence after which the next note starts as a fresh instance's (about a second
    // at the engine's rate and block length).
    std::int64_t LongSilenceBlocks() const;
    // Silent that long, or never sounded: the next note does not glide from the last one, and the
    // LFOs and running oscillators wait at their start.
    bool mLongSilent = true;
    void RenderOutputSection(float* outputLeft, float* outputRight);
    void RenderChain(int chain, float* left, float* right);
};

} // namespace Norvane::Processor
