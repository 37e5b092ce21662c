/*
 * Builds, sets up and takes down the engine object, and keeps the gate records plus the velocity
 * and semitone lookups. Construction gives the module records their starting values and hands
 * several of them a pointer to the engine's one list of sounding voices. Setup then runs in a
 * fixed order: constants, function tables, module buffers, signal buffers, playing state. Each
 * step reads what earlier ones stored, above all the block and history lengths taken from the
 * first oscillator. A failed module set-up ends in Release, which clears mReady first; the last
 * set-up step sets it.
 */
#include "SynthEngine.h"

#include "EngineFunctionTables.h"

#include "DspCommon.h"
#include "ModuleMessages.h"
#include "PortBuffers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Norvane::Processor {

namespace {

constexpr int kTableSize = kFunctionTableSize;
constexpr float kTwoPiSingle = 6.2831855f;
constexpr float kHalfPiSingle = 1.5707964f;
constexpr int kSetupSampleRate = 44100;
constexpr std::int64_t kSetupVoiceCount = 3;

// Ties a table to the argument range its entries span. Only the pointer is kept, so the data must
// outlive the description.
EngineTable Describe(const float* data, float lower, float upper)
{
    return EngineTable{kTableSize, data, lower, upper};
}

// The two records hold the same four values in a different order, count first in EngineTable and
// data first in TableHandover, so they are matched member by member here.
TableHandover Handover(const EngineTable& table)
{
    return TableHandover{table.mData, table.mCount, table.mLower, table.mUpper};
}

// Step size of a one-pole smoother run once per sample: after ms milliseconds it has covered 1 -
// 1/e, about 63 %, of the way. At 44.1 samples per ms, 10 ms is 441 samples and gives about
// 0.00227; 0.1 ms is 4.41 samples and gives about 0.203. A time of 0 would divide by zero.
float PerSampleCoefficient(double samplesPerMs, double ms)
{
    return static_cast<float>(1.0 - std::exp(-1.0 / (samplesPerMs * ms)));
}

} // namespace

SynthEngine::SynthEngine()
{
    for (auto& osc : mOscillators)
    {
        Oscillator::Init(osc);
        // The module borrows a pointer into this engine. It stays valid because the engine can be
        // neither copied nor moved, and the module lives inside the same object.
        osc.mSounding = &mSounding;
    }
    mOscillatorSettings = OscillatorSettings{};
    for (auto& filter : mFilters)
    {
        Filter::Init(filter);
        filter.mSounding = &mSounding;
    }
    for (auto& envelope : mEnvelopes)
        Envelope::Init(envelope);
    for (auto& vca : mVcas)
    {
        Vca::Init(vca);
        vca.mSounding = &mSounding;
    }
    Mixer::Init(mMixer);
    mMixer.mSounding = &mSounding;
    TriggerDelay::Init(mTriggerDelay);
    mNoiseSettings = NoiseSettings{};
    NoiseGenerator::Init(mNoise);
    for (auto& lfo : mLfos)
        Lfo::Init(lfo);
    for (auto& follower : mFollowers)
        EnvelopeFollower::Init(follower);
    FormantFilter::Init(mFormant);
    RingModulator::Init(mRing);
    BodeShifter::Init(mShifter);
    for (auto& sh : mSampleAndHolds)
        SampleAndHold::Init(sh);
    Sequencer::Init(mSequencer);

    // Zero is a usable number for a source, an input and a note, so empty entries hold -1. A cable
    // value of 1/159, for example, selects source 0.
    mSourceOfInput.fill(-1);
    mInputOfSource.fill(-1);
    mVoiceNote.fill(-1);
    for (auto& entry : mNoteMemory)
        entry = NoteMemoryEntry{};
    for (auto& family : mFamilies)
        for (auto& port : family.mPorts)
            InitSignalPort(port);
    for (auto& single : mSingles)
        InitSignalPort(single.mPort);
    // Registration happens once per engine; SetInitialState later only resets the board.
    PlugBoard();
}

SynthEngine::~SynthEngine()
{
    // Buffers normally went with the processor's Release; this covers an engine destroyed without.
    Release();
    // The amplifier and mixer tables are built once and read-only for the library's lifetime, so
    // engines created and destroyed on several threads share them without a count.
    Mixer::ReleaseTable();
    Vca::ReleaseTable();
}

// Replaces the whole choice: a default RenderPaths puts the modules back on the shipped paths. The
// flags are copied into the modules because each reads its own, so writing mRenderPaths alone
// would leave them unchanged.
void SynthEngine::SetRenderPaths(const RenderPaths& paths)
{
    mRenderPaths = paths;
    for (auto& envelope : mEnvelopes)
        envelope.mVisitEveryVoice = paths.mEveryVoice;
    for (auto& osc : mOscillators)
        osc.mVoicesAlone = paths.mPlainKernels;
    for (auto& filter : mFilters)
        filter.mVoicesAlone = paths.mPlainKernels;
    for (auto& vca : mVcas)
        vca.mClipper.mPlainKernel = paths.mPlainKernels;
    mMixer.mClipper.mPlainKernel = paths.mPlainKernels;
}

// Only points at constant data, so it allocates nothing and cannot fail. It has to run before
// SetUpModules, which copies these pointers and ranges into the modules' settings.
void SynthEngine::BuildTables()
{
    const EngineFunctionTables& tables = kEngineFunctionTables;
    mSine = tables.mSine.data();
    mExp9 = tables.mExp9.data();
    mExp3 = tables.mExp3.data();
    mExp6 = tables.mExp6.data();
    mPow10 = tables.mPow10.data();
    mExp4 = tables.mExp4.data();
    // This table gets no range description: SemitoneRatio reads it directly by entry number.
    mSemitones = tables.mSemitones.data();
    mTangent = tables.mTangent.data();

    mSineTable = Describe(mSine, 0.0f, kTwoPiSingle);
    mExp9Table = Describe(mExp9, -3.0f, 3.0f);
    mExp3Table = Describe(mExp3, -3.0f, 3.0f);
    mExp6Table = Describe(mExp6, -3.0f, 3.0f);
    mPow10Table = Describe(mPow10, -3.0f, 3.0f);
    mExp4Table = Describe(mExp4, -3.0f, 3.0f);
    mTangentTable = Describe(mTangent, 0.0f, kHalfPiSingle);
}

// Returns how many module set-ups failed, 0 when all succeeded. A failure does not stop the
// sequence; the caller releases everything afterwards. Each settings record is filled before the
// first Setup that takes it, and the voice count is whatever mVoiceCount holds on entry.
int SynthEngine::SetUpModules()
{
    namespace Tag = ModuleMessages::SetupTag;
    int failures = 0;
    const std::int64_t voices = mVoiceCount;

    // The oscillators come first: the engine's block and history are theirs, the history being
    // what their band-limited steps reach back at the set-up rate. Their record has room for the
    // sine table and one exponential table, the 2^(4x) one of their frequency modulation (in
    // octaves), and none for the 10^x table. Their one power of ten, the leak of the triangle's
    // integrator, 10^(-6^(0.5 - width) x frequency / rate), is computed in double with std::pow
    // at set-up and when the smoothed pulse width moves, never looked up.
    mOscillatorSettings.mVoiceCount = voices;
    mOscillatorSettings.mSineTable = mSineTable.mData;
    mOscillatorSettings.mSineTableSize = mSineTable.mCount;
    mOscillatorSettings.mExpTable = mExp4Table.mData;
    mOscillatorSettings.mExpTableSize = mExp4Table.mCount;
    mOscillatorSettings.mExpTableLow = mExp4Table.mLower;
    mOscillatorSettings.mExpTableHigh = mExp4Table.mUpper;
    for (std::int64_t o = 0; o < mOscillatorCount; ++o)
        failures += Oscillator::Setup(mOscillators[static_cast<std::size_t>(o)], mOscillatorSettings, Tag::Oscillator,
                                      kSetupSampleRate, o + 1) != kModuleOk;
    const Oscillator& first = mOscillators[0];
    // The block length comes from the first oscillator's port, with kBlockLength standing in if
    // that port reports none. Everything below sizes its buffers from these two lengths, so no
    // other module may be set up before this point.
    mBlockLength = first.mPorts[0][0].mBlockLength > 0 ? first.mPorts[0][0].mBlockLength : kBlockLength;
    mHistoryLength = first.mHistory;
    mDoubleBlock = 2 * mBlockLength;
    mHistoryPlusBlock = mHistoryLength + mBlockLength;

    mFilterSettings.mVoiceCount = voices;
    mFilterSettings.mBlockLength = mBlockLength;
    mFilterSettings.mHistoryLength = mHistoryLength;
    mFilterSettings.mExp9Table = Handover(mExp9Table);
    mFilterSettings.mExp3Table = Handover(mExp3Table);
    mFilterSettings.mPow10Table = Handover(mPow10Table);
    mFilterSettings.mTanTable = Handover(mTangentTable);
    mFilterSettings.mSineTable = Handover(mSineTable);
    for (auto& filter : mFilters)
        failures += Filter::Setup(filter, mFilterSettings, Tag::Filter, kSetupSampleRate) != kModuleOk;

    mEnvelopeSettings.mVoiceCount = voices;
    mEnvelopeSettings.mBlockLength = mBlockLength;
    mEnvelopeSettings.mHistoryLength = mHistoryLength;
    // All eight envelopes share one settings record. The first two are set up as amplifier
    // envelopes, then the kind is switched for the other six, so the kind must be written before
    // each loop.
    mEnvelopeSettings.mKind = Envelope::kKindAmplifier;
    for (int e = 0; e < 2; ++e)
        failures += Envelope::Setup(mEnvelopes[static_cast<std::size_t>(e)], mEnvelopeSettings, Tag::Envelope,
                                    kSetupSampleRate) != kModuleOk;

    for (auto& bus : mBus)
        bus = std::make_unique<float[]>(static_cast<std::size_t>(mBlockLength));
    mChain2Left = std::make_unique<float[]>(static_cast<std::size_t>(mBlockLength));
    mChain2Right = std::make_unique<float[]>(static_cast<std::size_t>(mBlockLength));

    mVcaSettings.mVoiceCount = voices;
    mVcaSettings.mBlockLength = mBlockLength;
    mVcaSettings.mHistoryLength = mHistoryLength;
    for (std::size_t a = 0; a < mVcas.size(); ++a)
    {
        failures += Vca::Setup(mVcas[a], mVcaSettings, Tag::Vca, kSetupSampleRate) != kModuleOk;
        // Caches the address of each voice's output samples, for all 32 voices whatever the
        // current count. The buffers belong to the amplifier, so Release clears these copies once
        // it has freed them.
        for (int v = 0; v < kMaxVoices; ++v)
            mVcaOutputs[a][static_cast<std::size_t>(v)] = mVcas[a].mOut[v].mSamples;
        // The engine itself reads the amplifier outputs, so they are counted as connected even
        // when no patch cable uses them.
        mVcas[a].mOutputConnections += kMaxVoices;
    }

    mEnvelopeSettings.mKind = Envelope::kKindAuxiliary;
    for (int e = 2; e < kEngineEnvelopes; ++e)
        failures += Envelope::Setup(mEnvelopes[static_cast<std::size_t>(e)], mEnvelopeSettings, Tag::Envelope,
                                    kSetupSampleRate) != kModuleOk;

    // Filter banks have no set-up call here; assigning a fresh record drops the state of an
    // earlier run.
    for (auto& bank : mFilterBanks)
        bank = FilterBank{};

    for (auto& delay : mDelays)
        failures += Delay::Setup(delay, kSetupSampleRate) != kModuleOk;
    for (auto& chorus : mChoruses)
        failures += Chorus::Setup(chorus, kSetupSampleRate) != kModuleOk;
    mPhaserSettings.mSampleRate = static_cast<float>(kSetupSampleRate);
    mPhaserSettings.mBlockLength = mBlockLength;
    for (auto& phaser : mPhasers)
        failures += Phaser::Setup(phaser, mPhaserSettings) != kModuleOk;

    mMixerSettings.mVoiceCount = voices;
    mMixerSettings.mBlockLength = mBlockLength;
    mMixerSettings.mHistoryLength = mHistoryLength;
    failures += Mixer::Setup(mMixer, mMixerSettings, Tag::Mixer, kSetupSampleRate) != kModuleOk;

    mTriggerDelaySettings.mVoiceCount = voices;
    mTriggerDelaySettings.mBlockLength = mBlockLength;
    mTriggerDelaySettings.mHistoryLength = mHistoryLength;
    failures += TriggerDelay::Setup(mTriggerDelay, mTriggerDelaySettings, Tag::TriggerDelay, kSetupSampleRate) !=
                kModuleOk;

    mNoiseSettings.mVoiceCount = voices;
    mNoiseSettings.mBlockLength = mBlockLength;
    mNoiseSettings.mHistoryLength = mHistoryLength;
    failures += NoiseGenerator::Setup(mNoise, mNoiseSettings, Tag::NoiseGenerator, kSetupSampleRate) != kModuleOk;

    mRingSettings.mVoiceCount = voices;
    mRingSettings.mBlockLength = mBlockLength;
    mRingSettings.mHistoryLength = mHistoryLength;
    mRingSettings.mSineTable = mSineTable.mData;
    mRingSettings.mSineTableSize = mSineTable.mCount;
    failures += RingModulator::Setup(mRing, mRingSettings, Tag::RingModulator, 44100.0f) != kModuleOk;

    mShifterSettings.mVoiceCount = voices;
    mShifterSettings.mBlockLength = mBlockLength;
    mShifterSettings.mHistoryLength = mHistoryLength;
    mShifterSettings.mSineTable = mSineTable.mData;
    mShifterSettings.mSineTableSize = mSineTable.mCount;
    failures += BodeShifter::Setup(mShifter, mShifterSettings, Tag::BodeShifter, 44100.0f) != kModuleOk;

    mFormantSettings.mVoiceCount = voices;
    mFormantSettings.mBlockLength = mBlockLength;
    mFormantSettings.mHistoryLength = mHistoryLength;
    // The formant filter borrows the 2^(9x) and tangent tables; it designs its band gains from
    // decibels in double precision, so it has no use for the 10^x table.
    mFormantSettings.mExpTable = Handover(mExp9Table);
    mFormantSettings.mTanTable = Handover(mTangentTable);
    failures += FormantFilter::Setup(mFormant, mFormantSettings, Tag::FormantFilter, kSetupSampleRate) != kModuleOk;

    mSampleAndHoldSettings.mVoiceCount = voices;
    mSampleAndHoldSettings.mBlockLength = mBlockLength;
    mSampleAndHoldSettings.mHistoryLength = mHistoryLength;
    mSampleAndHoldSettings.mRateTable = mExp6Table.mData;
    mSampleAndHoldSettings.mRateTableSize = mExp6Table.mCount;
    mSampleAndHoldSettings.mRateTableLo = mExp6Table.mLower;
    mSampleAndHoldSettings.mRateTableHi = mExp6Table.mUpper;
    for (auto& sh : mSampleAndHolds)
        failures += SampleAndHold::Setup(sh, mSampleAndHoldSettings, Tag::SampleAndHold, kSetupSampleRate) !=
                    kModuleOk;

    mFollowerSettings.mVoiceCount = voices;
    mFollowerSettings.mBlockLength = mBlockLength;
    mFollowerSettings.mHistoryLength = mHistoryLength;
    for (auto& follower : mFollowers)
        failures += EnvelopeFollower::Setup(follower, mFollowerSettings, Tag::EnvelopeFollower, kSetupSampleRate) !=
                    kModuleOk;

    mLfoSettings.mVoiceCount = voices;
    mLfoSettings.mBlockLength = mBlockLength;
    mLfoSettings.mHistoryLength = mHistoryLength;
    mLfoSettings.mSineTable = mSineTable.mData;
    mLfoSettings.mSineTableSize = mSineTable.mCount;
    for (auto& lfo : mLfos)
        failures += Lfo::Setup(lfo, mLfoSettings, Tag::Lfo, kSetupSampleRate) != kModuleOk;

    // The sequencer is given a fixed 16 here, not the voice count the other modules receive.
    mSequencerSettings.mVoiceCount = 16;
    mSequencerSettings.mBlockLength = mBlockLength;
    mSequencerSettings.mHistoryLength = mHistoryLength;
    failures += Sequencer::Setup(mSequencer, mSequencerSettings, Tag::Sequencer, 44100.0f) != kModuleOk;

    return failures;
}

// Gives every engine signal its buffers for all 32 voices, not just those in use, so a later
// change of voice count needs no allocation here. The block and history lengths must already be
// known. Claim counts start at zero.
void SynthEngine::SetUpSignals()
{
    const auto history = mHistoryLength;
    const auto block = mBlockLength;
    for (int k = 0; k < kMaxVoices; ++k)
    {
        const auto v = static_cast<std::size_t>(k);
        for (int f = 0; f < FamilyCount; ++f)
        {
            SignalFamily& family = mFamilies[static_cast<std::size_t>(f)];
            SignalPort& port = family.mPorts[v];
            if (f < FamilyFirstGate)
            {
                PortBuffers::SetUpSamplePort(port, family.mSamples[v], history, block, 1);
            }
            else
            {
                // Subtracting FamilyFirstGate turns the family index into a gate number. Gates
                // from TransportGateSignal1 upwards are marked shared, since one transport gate
                // serves all voices; the gates before them stay separate per voice.
                const bool shared = f - FamilyFirstGate >= static_cast<int>(TransportGateSignal1);
                PortBuffers::SetUpGatePort(port, family.mWords[v], history, block, 1, shared ? 1 : 0);
            }
        }
        mPressure[v] = 0.0f;
    }
    for (int s = 0; s < SingleCount; ++s)
    {
        SingleSignal& single = mSingles[static_cast<std::size_t>(s)];
        const bool audio = s >= SingleAudioInLeft && s <= SingleOutputRight;
        PortBuffers::SetUpSamplePort(single.mPort, single.mBuffer, history, block, audio ? 0 : 1);
        // A single signal has one port for all voices. With this mark, InputPortForVoice returns
        // voice 0's port for any voice instead of looking up that voice's own reference.
        single.mPort.mShared = 1;
        single.mClaimCount = 0;
    }
    for (auto& family : mFamilies)
        family.mClaimCount = 0;
}

// Puts controls, voices and cables at their starting values. It needs the sample rate,
// mSamplesPerMs, mSemitoneStep and the block length, so it runs after the constants and the module
// set-up.
void SynthEngine::SetInitialState()
{
    for (int v = 0; v < kMaxVoices; ++v)
    {
        const auto k = static_cast<std::size_t>(v);
        mVoiceState[k] = VoiceFinished;
        mVoiceNote[k] = -1;
        mKeyHeld[k] = 0;
        mVoiceVelocity[k] = 0.0f;
        mGlidedPitch[k] = 64.0f;
        mPitchJump[k] = 1;
        for (auto& positions : mFollowPosition)
            positions[k] = static_cast<float>(kSemitoneTableCentre);
    }
    // The held-key memory of the monophonic modes is the second per-voice list that starts at -1
    // (an empty entry holds note -1). It has 31 entries, not 32: at the deepest place a push
    // overwrites the last entry, and nothing is ever read beyond it.
    for (auto& entry : mNoteMemory)
        entry = NoteMemoryEntry{};
    mNoteMemoryDepth = 0;

    mFilterControls = {};
    // Filter 1 starts with its target equal to the default smoothed cutoff of 10000, so it has
    // nothing to glide. The other three keep the default target of 1000 and start their glide from
    // 10000.
    mFilterControls[0].mCutoffTarget = 10000.0f;
    mOscillatorControls = {};
    mKeyboardFollowers = {};
    mChains = {};
    // Only the first chain starts audible on both sides; the second starts with both pan gains at
    // zero. The targets are written after the reset of mChains, which would otherwise wipe them.
    mChains[0].mPanTarget = {1.0f, 1.0f};
    mChains[1].mPanTarget = {0.0f, 0.0f};
    for (auto& chain : mChains)
        chain.mPan = chain.mPanTarget; // nothing to glide from before the first block

    // The modules were set up while this count was 3; from here on the engine starts with 16
    // voices. mConfiguredVoiceCount is left as Setup wrote it.
    mVoiceCount = 16;
    mPolyphonic = 1;
    mUnison = 0;
    mLegatoGlide = 0;
    mRetriggerFlag = 1;
    mGlideRate = 1.0f;
    mModWheel = mModWheelTarget = 0.0f;
    // One semitone up, a factor of about 1.0595.
    mOscillatorBendRatio = static_cast<float>(mSemitoneStep);
    mFilterBendRange = 2.0f;
    mPads = {};
    mPadTargets = {};
    mGateVoice = 0;
    mAllocationField = 2;
    mEffectIsChorus = 0;
    mReferencePhase = 0.0f;
    mTuningReference = 0;
    mBaseFrequency = 261.62f;
    mSourceOfInput.fill(-1);
    mInputOfSource.fill(-1);
    mEngineClaims = 0;
    ResetBoard();

    const double k = mSamplesPerMs;
    mControllerCoef = PerSampleCoefficient(k, 0.1);
    mPressureCoef = PerSampleCoefficient(k, 3.0);
    mPanCoef = PerSampleCoefficient(k, 10.0);
    // Unlike its neighbours this coefficient is for one step per block, with a time constant of 50
    // ms. With 44 frames at 44100 Hz the exponent is 44 / 2205, about 0.01995, which gives about
    // 0.0198.
    mCutoffCoef = 1.0f - std::exp(-static_cast<float>(mBlockLength) / (mSampleRate * 0.05f));
    mDetectorCoef = PerSampleCoefficient(k, 100.0);
    // Read as amplitudes these are -60, -70 and -75 dB.
    mDecayThresholds = {0.001f, 0.00031622776f, 0.00017782794f};
    mDecayLevel = {};

    for (int j = 0; j < 127; ++j)
        mVelocityScale[static_cast<std::size_t>(j)] = static_cast<float>(j + 1) / 127.0f;
    // Twelve semitones either way: entry 0 is 0.5, entry 12 is 1 and entry 24 is 2. A
    // transposition k is therefore looked up at k + 12.
    for (int k2 = -12; k2 <= 12; ++k2)
        mTranspositionRatios[static_cast<std::size_t>(k2 + 12)] = static_cast<float>(std::pow(mSemitoneStep, k2));
    // The ratios rise from 1/64 to 64 with 1 in the middle at index 12. Powers of two alternate
    // with ratios that have a factor of three in the denominator, as in 1, 4/3, 2, 8/3, 4.
    static constexpr std::array<double, 25> kFrequencyRatios = {
        1.0 / 64, 1.0 / 48, 1.0 / 32, 1.0 / 24, 1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 6, 1.0 / 4,
        1.0 / 3,  1.0 / 2,  2.0 / 3,  1.0,      4.0 / 3,  2.0,      8.0 / 3, 4.0,     16.0 / 3,
        8.0,      32.0 / 3, 16.0,     64.0 / 3, 32.0,     128.0 / 3, 64.0};
    for (std::size_t i = 0; i < kFrequencyRatios.size(); ++i)
        mFrequencyRatios[i] = static_cast<float>(kFrequencyRatios[i]);
    // Whole semitones upwards with no entry for zero, so n semitones sit at index n - 1: index 11
    // holds the octave, 2.
    for (int k2 = 1; k2 <= 48; ++k2)
        mBendRatios[static_cast<std::size_t>(k2 - 1)] = static_cast<float>(std::pow(mSemitoneStep, k2));

    // A fixed start value makes the spread repeatable: every engine gets the same small
    // differences between its voices.
    double x = 0.1;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        // A logistic map whose factor just under 4 keeps x between 0 and 1. The first step gives x
        // = 0.36 and d = 0.36 * 0.046 = 0.01656, so voice 0 gets a detune of 1.000036 and bus
        // gains of 0.51656 and 0.48344. The two gains always add up to 1 before rounding, and the
        // detune stays within 0.01 % above pitch.
        x = 3.9999996 * x * (1.0 - x);
        const double d = x * (0.01 + 0.1 * x);
        mDetune[static_cast<std::size_t>(v)] = static_cast<float>(1.0 + 0.0001 * x);
        mBus1Gain[static_cast<std::size_t>(v)] = static_cast<float>(0.5 + d);
        mBus2Gain[static_cast<std::size_t>(v)] = static_cast<float>(0.5 - d);
    }
    mSpreadState = x;
    // A quarter of the map's factor above: 4 * 0.9999999 = 3.9999996.
    mSpreadFactor = 0.9999999;

    mVoicesReset = 0;
    mUpdateIdleVoices = 0;
    // Set last, when buffers, tables and controls are all in place.
    mReady = 1;
}

int SynthEngine::Setup(std::int64_t channelCount)
{
    mChannelCount = channelCount;
    mSamplesPerMs = 44.1f;
    mSampleRate = 44100.0f;
    mInverseRate = 1.0f / 44100.0f;
    mMasterTune = 1.0f;
    mMasterGainTarget = mMasterGain = 1.0f;
    mVoiceCount = kSetupVoiceCount;
    mConfiguredVoiceCount = kSetupVoiceCount;
    mOscillatorCount = kEngineOscillators;
    mReleaseReuseLimit = 1;
    mSemitoneStep = std::exp2(1.0 / 12.0);

    BuildTables();
    // Modules that did succeed hold buffers by now, so a single failure releases the whole set.
    // SetInitialState is not reached and mReady stays 0.
    if (SetUpModules() != 0)
    {
        Release();
        return 1;
    }
    SetUpSignals();
    SetInitialState();
    return 0;
}

// Frees the buffers and also clears the pointers that refer to them, so nothing keeps an address
// into freed memory. Controls, voice state and cable lists are left alone; the next Setup resets
// them through SetInitialState.
void SynthEngine::Release()
{
    mReady = 0;
    for (auto& filter : mFilters)
        Filter::Free(filter);
    // All nine, whatever the count: Free is harmless on one that was never set up.
    for (auto& osc : mOscillators)
        Oscillator::Free(osc);
    for (auto& envelope : mEnvelopes)
        Envelope::Free(envelope);
    for (auto& vca : mVcas)
        Vca::Free(vca);
    for (auto& outputs : mVcaOutputs)
        outputs.fill(nullptr);
    Mixer::Free(mMixer);
    TriggerDelay::ReleaseBuffers(mTriggerDelay);
    RingModulator::Free(mRing);
    BodeShifter::Free(mShifter);
    FormantFilter::Free(mFormant);
    for (auto& sh : mSampleAndHolds)
        SampleAndHold::ReleaseBuffers(sh);
    for (auto& follower : mFollowers)
        EnvelopeFollower::ReleaseBuffers(follower);
    NoiseGenerator::Free(mNoise);
    for (auto& lfo : mLfos)
        Lfo::Free(lfo);
    for (auto& delay : mDelays)
        Delay::ReleaseLines(delay);
    for (auto& chorus : mChoruses)
        Chorus::Free(chorus);
    for (auto& phaser : mPhasers)
        phaser = Phaser{}; // holds no buffer of its own
    Sequencer::Free(mSequencer);

    for (auto& bus : mBus)
        bus.reset();
    mChain2Left.reset();
    mChain2Right.reset();
    for (auto& single : mSingles)
    {
        single.mBuffer.reset();
        single.mPort.mSamples = nullptr;
    }
    for (auto& family : mFamilies)
    {
        for (auto& buffer : family.mSamples)
            buffer.reset();
        for (auto& buffer : family.mWords)
            buffer.reset();
        for (auto& port : family.mPorts)
        {
            port.mSamples = nullptr;
            port.mWords = nullptr;
        }
    }
    // The table data is not owned, so it is only let go. With mSemitones null, SemitoneRatio
    // answers 1.
    for (auto* table : {&mSine, &mExp9, &mExp3, &mExp6, &mPow10, &mExp4, &mSemitones, &mTangent})
        *table = nullptr;
    for (auto* table : {&mSineTable, &mExp9Table, &mExp3Table, &mExp6Table, &mPow10Table, &mExp4Table, &mTangentTable})
        *table = EngineTable{};
}

// Switches one voice's gate and keeps the any-voice words in voice 0's record in step. An unknown
// gate number is ignored, while a voice outside 0 to 31 is clamped: 40 writes slot 31. Without
// buffers the call does nothing.
void SynthEngine::SetGate(int gate, bool on, int voice)
{
    if (gate < 0 || gate >= GateSignalCount)
        return;
    SignalFamily& family = GateFamily(gate);
    const int slot = std::clamp(voice, 0, kMaxVoices - 1);
    std::int64_t* r = family.Gate(slot);
    std::int64_t* r0 = family.Gate(0);
    if (!r || !r0)
        return;
    family.mGateWrites |= SoundingVoices::Bit(slot);
    if (on)
    {
        // Must be worked out before the gate word is set, or every start would count as a
        // retrigger. The released word covers a gate that fell and rose again before the edges
        // were cleared: on, off, on ends with the gate at 1 and retrigger at 1, so the gap is not
        // lost.
        r[GateRecordRetrigger] = (r[GateRecordGate] == 1 || r[GateRecordReleased] == 1) ? 1 : 0;
        r[GateRecordGate] = 1;
        // Any-voice words follow the same order, test then set. If voice 0 is held and voice 2
        // starts, voice 2 sees a plain rise in its own record, while the shared pair reports a
        // retrigger.
        if (r0[GateRecordAnyGate] == 1)
            r0[GateRecordAnyRetrigger] = 1;
        r0[GateRecordAnyGate] = 1;
        return;
    }
    // Turning off also cancels a retrigger still pending, and leaves the released mark for a
    // following start to find.
    r[GateRecordGate] = 0;
    r[GateRecordRetrigger] = 0;
    r[GateRecordReleased] = 1;
    const auto voices = std::clamp<std::int64_t>(mVoiceCount, 0, kMaxVoices);
    // The any-voice gate falls only with the last gate among the voices in use; one still open
    // leaves both shared words as they are.
    for (std::int64_t v = 0; v < voices; ++v)
        if (family.Gate(static_cast<int>(v))[GateRecordGate] != 0)
            return;
    r0[GateRecordAnyGate] = 0;
    r0[GateRecordAnyRetrigger] = 0;
}

// Clears the event words and keeps the gate levels, so a held voice stays held. After this, a
// start on a closed gate is a plain rise again rather than a retrigger. Voices without a buffer
// are skipped.
void SynthEngine::ClearGateEdges(SignalFamily& family)
{
    for (int v = 0; v < kMaxVoices; ++v)
    {
        std::int64_t* r = family.Gate(v);
        if (!r)
            continue;
        r[GateRecordRetrigger] = 0;
        r[GateRecordAnyRetrigger] = 0;
        r[GateRecordReleased] = 0;
    }
}

// Entry v holds (v + 1) / 127, so velocity 0 still gives 1/127 and 126 gives 1. Larger values are
// clamped to 126 and negative ones to 0, which keeps the index inside the 127 entries.
float SynthEngine::VelocityValue(std::int64_t velocity) const
{
    return mVelocityScale[static_cast<std::size_t>(std::clamp<std::int64_t>(velocity, 0, 126))];
}

// Reads a single entry without interpolating, with the position held inside the table. Before
// Setup and after Release there is no table, and the neutral ratio 1 leaves a frequency unchanged.
float SynthEngine::SemitoneRatio(double position) const
{
    if (!mSemitones)
        return 1.0f;
    return mSemitones[static_cast<std::size_t>(SaturatingToInt(position, 0, kSemitoneEntries - 1))];
}

} // namespace Norvane::Processor
