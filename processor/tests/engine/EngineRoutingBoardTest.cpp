/*
 * Checks how plugging a source number into an input number rewires the engine and switches modules
 * on or off. A test builds a fresh engine, plugs cables through the same float conversion the host
 * uses, then reads the engine's public state directly: the port pointer held for each voice, the
 * two source/input tables, and the activity and claim counters. Nothing is rendered, so what is
 * tested is the bookkeeping done by ApplyPatchCable alone. The counters move in steps of 32, one
 * per voice, which is why one patched input reads 32 and two read 64.
 */
#include "SynthEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace Norvane::Processor;

namespace {

using PortOf = std::function<const SignalPort*(SynthEngine&, int voice)>;
using RunWord = std::function<std::int64_t(SynthEngine&)>;

// One cable of the table-driven test. The ports are described by functions instead of pointers
// because each case runs on an engine that does not exist yet when the table is built. The table
// fills the members by position, so their order must stay as it is: source and input have the same
// type, and swapping them would still compile.
struct CableCase
{
    std::string name;
    // Sources and inputs are numbered separately: 84 is velocity as a source but filter 1's audio
    // as an input.
    std::int64_t source;
    std::int64_t input;
    PortOf sourcePort; // what every voice of the input must read
    // The pointer the input itself holds for a voice, null while nothing is attached.
    PortOf inputReference;
    RunWord running; // non-zero while the source's producer runs or counts the claim
};

// Builds an engine that has been set up and told its sample rate, in that order, before a cable is
// plugged.
std::unique_ptr<SynthEngine> ReadyEngine()
{
    auto engine = std::make_unique<SynthEngine>();
    // A fatal ASSERT needs a function returning void, so a failed setup is reported here but does
    // not stop the test.
    EXPECT_EQ(engine->Setup(2), 0);
    EngineCommandRecord record;
    record.mSampleRate = 44100.0f;
    engine->Dispatch(record, static_cast<std::uint64_t>(EngineCommand::SampleRate));
    return engine;
}

// The cable value of a source, as the host writes it.
float CableValue(std::int64_t source)
{
    // Source 0 becomes 1/159 and source 155 becomes 156/159; the added one keeps 0.0 free to mean
    // no cable.
    return static_cast<float>(source + 1) / 159.0f;
}

// Connects a source to an input, replacing whatever was there; a negative source unplugs the
// input.
void Plug(SynthEngine& engine, std::int64_t input, std::int64_t source)
{
    // Unplugging sends 0.0, which the tests expect to come back as source -1.
    const float value = source < 0 ? 0.0f : CableValue(source);
    // The value goes through the engine's own decoding, so a rounding error in the round trip from
    // number to float and back would show up as a wrong source in the tables.
    engine.ApplyPatchCable(input, static_cast<float>(SynthEngine::SourceOfCableValue(value)));
}

// Covers the kinds of producers and inputs with one cable each. Inputs of the oscillators lie
// eight apart, so oscillator 4's PWM2 is 3 * 8 + 6 = 30. Where the running function multiplies an
// active flag by a user count, both must be non-zero for the cable to count as running, and either
// one falling to zero is enough for it to read as stopped. The sequencer, modulation wheel and
// audio input ignore the voice: all voices of the input must then point at one shared port.
const CableCase kCables[] = {
    {"oscillator 3 sine into filter 1 audio", 12, 84,
     [](SynthEngine& e, int v) { return &e.mOscillators[2].mPorts[OscillatorSine][v]; },
     [](SynthEngine& e, int v) { return e.mFilters[0].mAudioInput[static_cast<std::size_t>(v)]; },
     [](SynthEngine& e) { return e.mOscillators[2].mActivity.mActive; }},
    {"oscillator 1 triangle into oscillator 2 FM1", 3, 8,
     [](SynthEngine& e, int v) { return &e.mOscillators[0].mPorts[OscillatorTriangle][v]; },
     [](SynthEngine& e, int v) { return e.mOscillators[1].mFmInputs[0][v]; },
     [](SynthEngine& e) { return e.mOscillators[0].mActivity.mActive; }},
    {"oscillator 9 pulse state into envelope 3 trigger", 133, 138,
     [](SynthEngine& e, int v) { return &e.mOscillators[8].mPorts[OscillatorPulseState][v]; },
     [](SynthEngine& e, int v) { return e.mEnvelopes[2].mTrigger[v]; },
     [](SynthEngine& e) { return e.mOscillators[8].mActivity.mActive; }},
    {"noise pink 1 into mixer channel 5", 90, 104,
     [](SynthEngine& e, int v) { return &e.mNoise.mPorts[NoisePink1][v]; },
     [](SynthEngine& e, int v) { return e.mMixer.mInput[4][v]; },
     [](SynthEngine& e) { return e.mNoise.mActivity.mActive; }},
    {"noise high-pass into oscillator 4 PWM2", 93, 30,
     [](SynthEngine& e, int v) { return &e.mNoise.mPorts[NoiseHighPass][v]; },
     [](SynthEngine& e, int v) { return e.mOscillators[3].mPwmInputs[1][v]; },
     [](SynthEngine& e) { return e.mNoise.mActivity.mActive; }},
    {"envelope AUX2 into oscillator 2 PWM1", 52, 13,
     [](SynthEngine& e, int v) { return &e.mEnvelopes[3].mOut[v]; },
     [](SynthEngine& e, int v) { return e.mOscillators[1].mPwmInputs[0][v]; },
     [](SynthEngine& e) { return e.mEnvelopes[3].mActivity.mActive; }},
    {"LFO 1 sine into ring depth", 94, 188, [](SynthEngine& e, int v) { return &e.mLfos[0].mSineOut[v]; },
     [](SynthEngine& e, int v) { return e.mRing.mDepthIn[v]; },
     [](SynthEngine& e) { return e.mLfos[0].mActive * e.mLfos[0].mSineUsers; }},
    {"LFO 2 square into filter 2 resonance", 101, 88, [](SynthEngine& e, int v) { return &e.mLfos[1].mSquareOut[v]; },
     [](SynthEngine& e, int v) { return e.mFilters[1].mModulationInput[static_cast<std::size_t>(v)]; },
     [](SynthEngine& e) { return e.mLfos[1].mActive * e.mLfos[1].mCoreUsers; }},
    {"LFO 2 gate into sample-and-hold 1 trigger", 124, 180,
     [](SynthEngine& e, int v) { return &e.mLfos[1].mGateOut[v]; },
     [](SynthEngine& e, int v) { return e.mSampleAndHolds[0].mTriggerIn[v]; },
     [](SynthEngine& e) { return e.mLfos[1].mActive * e.mLfos[1].mGateUsers; }},
    {"mixer channel 3 into VCA2 AM", 59, 135, [](SynthEngine& e, int v) { return &e.mMixer.mOut[2][v]; },
     [](SynthEngine& e, int v) { return e.mVcas[1].mAmIn[v]; },
     [](SynthEngine& e) { return e.mMixer.mChannelActive[2]; }},
    {"filter 2 into formant audio", 46, 189,
     [](SynthEngine& e, int v) { return &e.mFilters[1].mOutput[static_cast<std::size_t>(v)]; },
     [](SynthEngine& e, int v) { return e.mFormant.mAudioInput[static_cast<std::size_t>(v)]; },
     [](SynthEngine& e) { return e.mFilters[1].mActivity.mActive; }},
    {"follower 2 gate above into LFO 2 trigger", 142, 155,
     [](SynthEngine& e, int v) { return &e.mFollowers[1].mGateAbove[v]; },
     [](SynthEngine& e, int v) { return e.mLfos[1].mTriggerIn[v]; },
     [](SynthEngine& e) { return e.mFollowers[1].mActive * e.mFollowers[1].mGateConnections; }},
    {"sample-and-hold 2 into shifter FM2", 151, 205, [](SynthEngine& e, int v) { return &e.mSampleAndHolds[1].mOut[v]; },
     [](SynthEngine& e, int v) { return e.mShifter.mFm2In[v]; },
     [](SynthEngine& e) { return e.mSampleAndHolds[1].mActivity.mActive; }},
    {"ring into formant vowel", 152, 202, [](SynthEngine& e, int v) { return &e.mRing.mOut[v]; },
     [](SynthEngine& e, int v) { return e.mFormant.mVowelModInput[static_cast<std::size_t>(v)]; },
     [](SynthEngine& e) { return e.mRing.mOutputUsers; }},
    {"formant into noise low-pass control", 153, 148,
     [](SynthEngine& e, int v) { return &e.mFormant.mOutput[static_cast<std::size_t>(v)]; },
     [](SynthEngine& e, int v) { return e.mNoise.mLowPassInput[v]; },
     [](SynthEngine& e) { return e.mFormant.mActivity.mActive; }},
    {"shifter lower sideband into mixer AM 2", 155, 117, [](SynthEngine& e, int v) { return &e.mShifter.mDownOut[v]; },
     [](SynthEngine& e, int v) { return e.mMixer.mAmIn[1][v]; },
     [](SynthEngine& e) { return e.mShifter.mActive * e.mShifter.mDownUsers; }},
    {"sequencer main gate into envelope AUX6 trigger", 108, 143,
     [](SynthEngine& e, int) { return &e.mSequencer.mPorts[0][Sequencer::kMainGatePort]; },
     [](SynthEngine& e, int v) { return e.mEnvelopes[7].mTrigger[v]; },
     [](SynthEngine& e) { return e.mSequencer.mActive; }},
    {"trigger delay 2 into LFO 1 trigger", 87, 152, [](SynthEngine& e, int v) { return &e.mTriggerDelay.mOut2[v]; },
     [](SynthEngine& e, int v) { return e.mLfos[0].mTriggerIn[v]; },
     [](SynthEngine& e) { return e.mTriggerDelay.mActivity.mActive; }},
    {"keyboard follower 2 into oscillator 1 FM3", 74, 2,
     [](SynthEngine& e, int v) { return &e.mFamilies[FamilyKeyboardFollow1 + 1].mPorts[static_cast<std::size_t>(v)]; },
     [](SynthEngine& e, int v) { return e.mOscillators[0].mFmInputs[2][v]; },
     [](SynthEngine& e) { return e.mFamilies[FamilyKeyboardFollow1 + 1].mClaimCount; }},
    {"velocity into sample-and-hold 1 signal", 84, 179,
     [](SynthEngine& e, int v) { return &e.mFamilies[FamilyVelocity].mPorts[static_cast<std::size_t>(v)]; },
     [](SynthEngine& e, int v) { return e.mSampleAndHolds[0].mSignalIn[v]; },
     [](SynthEngine& e) { return e.mFamilies[FamilyVelocity].mClaimCount; }},
    {"modulation wheel into filter 3 FM1", 83, 90,
     [](SynthEngine& e, int) { return &e.mSingles[SingleModWheel].mPort; },
     [](SynthEngine& e, int v) { return e.mFilters[2].mFm1Input[static_cast<std::size_t>(v)]; },
     [](SynthEngine& e) { return e.mSingles[SingleModWheel].mClaimCount; }},
    {"audio input right into mixer AM 16", 137, 131,
     [](SynthEngine& e, int) { return &e.mSingles[SingleAudioInRight].mPort; },
     [](SynthEngine& e, int v) { return e.mMixer.mAmIn[15][v]; },
     [](SynthEngine& e) { return e.mSingles[SingleAudioInRight].mClaimCount; }},
};

} // namespace

// Plugs and unplugs each cable of the table, checking both directions of the source/input tables,
// the pointers and the producer's state after each step.
TEST(EngineRoutingBoard, EveryKindOfSourceReachesItsInputAndStopsWhenUnplugged)
{
    for (const CableCase& c : kCables)
    {
        SCOPED_TRACE(c.name);
        // A new engine per case keeps claims left by one cable from hiding a missing or surplus
        // release in the next.
        auto engine = ReadyEngine();
        SynthEngine& e = *engine;
        Plug(e, c.input, c.source);
        EXPECT_EQ(e.mSourceOfInput[static_cast<std::size_t>(c.input)], c.source);
        EXPECT_EQ(e.mInputOfSource[static_cast<std::size_t>(c.source)], c.input);
        // The first, an inner and the last of the 32 voices are sampled; no voice count has been
        // chosen, so wiring must not depend on how many voices play.
        for (int v : {0, 7, 31})
            EXPECT_EQ(c.inputReference(e, v), c.sourcePort(e, v)) << "voice " << v;
        EXPECT_NE(c.running(e), 0);

        Plug(e, c.input, -1);
        EXPECT_EQ(e.mSourceOfInput[static_cast<std::size_t>(c.input)], -1);
        EXPECT_EQ(e.mInputOfSource[static_cast<std::size_t>(c.source)], -1);
        // The pointers must be cleared as well as the tables, or the input would go on reading a
        // port whose producer has stopped.
        for (int v : {0, 7, 31})
            EXPECT_EQ(c.inputReference(e, v), nullptr) << "voice " << v;
        EXPECT_EQ(c.running(e), 0) << "an unconnected module is switched off";
        EXPECT_EQ(e.mEngineClaims, 0);
    }
}

// Claims add up over the outputs of one module: ramp and pulse are different sources but share
// oscillator 1's consumer count.
TEST(EngineRoutingBoard, AModuleFeedingTwoInputsRunsUntilBothAreUnplugged)
{
    auto engine = ReadyEngine();
    SynthEngine& e = *engine;
    Plug(e, 84, 0);  // oscillator 1 ramp into filter 1
    Plug(e, 100, 1); // oscillator 1 pulse into mixer channel 1
    // Two inputs times 32 voices. Unplugging the first leaves 32, so the oscillator has to keep
    // running.
    EXPECT_EQ(e.mOscillators[0].mActivity.mConsumerCount, 64);
    Plug(e, 84, -1);
    EXPECT_EQ(e.mOscillators[0].mActivity.mActive, 1);
    // The input is replugged without being emptied first, so this one call must release the
    // oscillator and claim filter 1.
    Plug(e, 100, 45); // moved to filter 1's output
    EXPECT_EQ(e.mOscillators[0].mActivity.mActive, 0);
    EXPECT_EQ(e.mOscillators[0].mActivity.mConsumerCount, 0);
    EXPECT_EQ(e.mFilters[0].mActivity.mActive, 1);
}

// A sync input checks what kind of source it is given before it attaches the pointer, while the
// table entry and the claim are made either way.
TEST(EngineRoutingBoard, OnlySyncMarkersDriveASyncInput)
{
    auto engine = ReadyEngine();
    SynthEngine& e = *engine;
    Plug(e, 7, 9); // oscillator 2's sync output into oscillator 1's sync input
    EXPECT_EQ(e.mOscillators[0].mSyncInputs[4], &e.mOscillators[1].mPorts[OscillatorSync][4]);
    Plug(e, 15, 77); // the keyboard gate into oscillator 2's sync input: recorded and claimed, not attached
    EXPECT_EQ(e.mSourceOfInput[15], 77);
    EXPECT_EQ(e.GateFamily(KeyboardGate).mClaimCount, 32);
    // The pointer stays null although the tables show a cable, so a null input does not prove that
    // the input is unplugged.
    EXPECT_EQ(e.mOscillators[1].mSyncInputs[4], nullptr);
}

// Some inputs change the state of the module they belong to, not just that of the source. The
// follower here runs without anyone reading its outputs.
TEST(EngineRoutingBoard, FollowerAndSequencerInputsCountThemselves)
{
    auto engine = ReadyEngine();
    SynthEngine& e = *engine;
    Plug(e, 173, 0); // follower 2 audio
    EXPECT_EQ(e.mFollowers[1].mActive, 1) << "a follower with a patched audio input runs";
    Plug(e, 174, 1); // follower 2 control
    EXPECT_EQ(e.mFollowers[1].mControlConnections, 32);
    Plug(e, 165, 77); // step-set trigger 3
    // One trigger cable counts once per voice. The same keyboard gate is then plugged into the
    // start trigger too, as a source may feed several inputs, and the count must stay at 32.
    EXPECT_EQ(e.mSequencer.mConnectedTriggers, 32);
    Plug(e, 157, 77); // start trigger: not among the counted ones
    EXPECT_EQ(e.mSequencer.mConnectedTriggers, 32);

    Plug(e, 165, -1);
    // Without this guard the second unplug would subtract another 32 and leave the count at -32.
    Plug(e, 165, -1); // unplugging an empty input changes no count
    EXPECT_EQ(e.mSequencer.mConnectedTriggers, 0);
    Plug(e, 174, -1);
    EXPECT_EQ(e.mFollowers[1].mControlConnections, 0);
    Plug(e, 173, -1);
    EXPECT_EQ(e.mFollowers[1].mActive, 0);
}

// Patching audio into VCA1 also brings in its envelope, with no cable for it: each voice of the
// amplifier reads the same voice of envelope 1, and that claim is what makes the envelope run.
TEST(EngineRoutingBoard, AnOscillatorThroughVca1WithTheGateOnItsEnvelope)
{
    auto engine = ReadyEngine();
    SynthEngine& e = *engine;
    Plug(e, 132, 0);  // oscillator 1 ramp into VCA1
    Plug(e, 136, 77); // keyboard gate into VCA1's envelope trigger
    // References, so the checks after the unplugging below see the current state.
    const Vca& vca = e.mVcas[0];
    const Envelope& env = e.mEnvelopes[0];
    for (int v = 0; v < kMaxVoices; ++v)
    {
        EXPECT_EQ(vca.mAudioIn[v], &e.mOscillators[0].mPorts[OscillatorRamp][v]);
        EXPECT_EQ(vca.mEnvIn[v], &env.mOut[v]);
        EXPECT_EQ(env.mTrigger[v], &e.GateFamily(KeyboardGate).mPorts[static_cast<std::size_t>(v)]);
    }
    EXPECT_EQ(vca.mActive, 1);
    EXPECT_EQ(vca.mAudioConnections, 32);
    EXPECT_EQ(env.mActivity.mActive, 1);
    // The 32 consumers are the amplifier's voices; the cable on the envelope's trigger is an input
    // and adds none.
    EXPECT_EQ(env.mActivity.mConsumerCount, 32);
    EXPECT_EQ(e.mOscillators[0].mActivity.mActive, 1);
    EXPECT_EQ(e.GateFamily(KeyboardGate).mClaimCount, 32);
    EXPECT_EQ(e.mEngineClaims, 32);

    // Removing the audio cable stops amplifier, oscillator and envelope together. The envelope
    // stops although its trigger is still patched, since nobody consumes its output.
    Plug(e, 132, -1);
    EXPECT_EQ(vca.mActive, 0);
    EXPECT_EQ(env.mActivity.mActive, 0);
    EXPECT_EQ(e.mOscillators[0].mActivity.mActive, 0);
    EXPECT_EQ(e.GateFamily(KeyboardGate).mClaimCount, 32) << "the trigger cable stays";
}
