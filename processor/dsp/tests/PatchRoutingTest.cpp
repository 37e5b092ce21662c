#include "AllocationCounter.h"
#include "NoiseGenerator.h"
#include "Oscillator.h"
#include "PatchRouting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Norvane::Processor;
namespace Routing = Norvane::Processor::PatchRouting;

namespace {

// Two oscillators and the noise generator plugged into a board, with a stand-in amplifier whose
// envelope is raised by its audio input.
struct RoutingRig
{
    std::unique_ptr<Routing::Board> mBoard = std::make_unique<Routing::Board>();
    std::unique_ptr<Oscillator> mOsc1 = std::make_unique<Oscillator>();
    std::unique_ptr<Oscillator> mOsc2 = std::make_unique<Oscillator>();
    std::unique_ptr<NoiseGenerator> mNoise = std::make_unique<NoiseGenerator>();

    // The constructor hands the board the addresses of several members from here on, so a rig has
    // to stay where it was built while cables are connected or removed.
    ModuleActivity mAmplifier;
    std::int64_t mAmplifierConnections = 0;
    const SignalPort* mAmplifierAudio[kMaxVoices] = {};
    ModuleActivity mEnvelope;
    SignalPort mEnvelopePorts[kMaxVoices];
    const SignalPort* mAmplifierEnvelope[kMaxVoices] = {};
    SignalPort mWheel;
    // mSamples points 9 floats in, which leaves 53 - 9 = 44 floats from there to the end.
    float mWheelSamples[53] = {};

    RoutingRig()
    {
        mWheel.mSamples = mWheelSamples + 9; // a float signal, like the engine's wheel
        Routing::Init(*mBoard);
        OscillatorSettings settings;
        // The counts in the tests are in steps of 32 and the pointer checks run to kMaxVoices
        // although 8 voices are set here: routing covers all voice slots, not just those in use.
        settings.mVoiceCount = 8;
        Oscillator::Init(*mOsc1);
        Oscillator::Init(*mOsc2);
        Oscillator::Setup(*mOsc1, settings, 2, 44100, 1);
        Oscillator::Setup(*mOsc2, settings, 2, 44100, 2);
        NoiseSettings noiseSettings;
        NoiseGenerator::Init(*mNoise);
        NoiseGenerator::Setup(*mNoise, noiseSettings, 0, 44100);
        // The slot number fixes the ids used below. Slot 0 has its ramp, pulse, sine and sync at
        // sources 0, 1, 2 and 4 and its FM inputs from input 0; slot 1 has its ramp at source 5,
        // FM inputs from 8 and sync at 15.
        Routing::PlugOscillator(*mBoard, *mOsc1, 0);
        Routing::PlugOscillator(*mBoard, *mOsc2, 1);
        Routing::PlugNoiseGenerator(*mBoard, *mNoise);

        // An amplifier input needs more than its pointer array: a cable here also counts on the
        // amplifier's own connection counter and on the envelope, and fills the envelope pointers
        // for each voice.
        Routing::Input& audio = mBoard->mInputs[Routing::kAmplifier1Input];
        Routing::RegisterInput(*mBoard, Routing::kAmplifier1Input, mAmplifierAudio);
        audio.mAmplifier = Routing::WordsOf(mAmplifier);
        audio.mAmplifierConnections = &mAmplifierConnections;
        audio.mEnvelope = Routing::WordsOf(mEnvelope);
        audio.mEnvelopeReferences = mAmplifierEnvelope;
        audio.mEnvelopePorts = mEnvelopePorts;
        // There is a single port for all voices, so a cable from source 83 gives every voice the
        // same address.
        Routing::RegisterEngineSource(*mBoard, 83, &mWheel, true);
    }
    // Free runs while the modules still exist; the unique_ptrs delete them after this body.
    ~RoutingRig()
    {
        Oscillator::Free(*mOsc1);
        Oscillator::Free(*mOsc2);
        NoiseGenerator::Free(*mNoise);
    }
};

} // namespace

TEST(PatchRoutingTest, ParameterValuesSelectSources)
{
    // The id is value * 159 - 1, so 0 means no source and 1.0 gives 158. Negative values and NaN
    // end at -1; values that are too large end at 159, one past the last source.
    EXPECT_EQ(Routing::SourceIdFromParameter(0.0), -1);
    EXPECT_EQ(Routing::SourceIdFromParameter(1.0 / 159.0), 0);
    EXPECT_EQ(Routing::SourceIdFromParameter(1.0), 158);
    EXPECT_EQ(Routing::SourceIdFromParameter(NAN), -1);
    EXPECT_EQ(Routing::SourceIdFromParameter(-5.0), -1);
    EXPECT_EQ(Routing::SourceIdFromParameter(7.0), 159);
    // (s + 1) / 159.0 is rounded, so multiplying back may land just below a whole number. A
    // conversion that merely cut off the fraction could then return s - 1, which is why every id
    // is tried.
    for (int s = 0; s <= 158; ++s)
        ASSERT_EQ(Routing::SourceIdFromParameter((s + 1) / 159.0), s);
}

TEST(PatchRoutingTest, CableRaisesTheSourceAndPointsEveryVoice)
{
    RoutingRig rig;
    // Oscillator 1's sine (source 2) into oscillator 2's FM3 (input 8 + 2).
    EXPECT_TRUE(Routing::Connect(*rig.mBoard, 2, 10));
    // One cable adds one consumer per voice.
    EXPECT_EQ(rig.mOsc1->mActivity.mConsumerCount, 32);
    EXPECT_EQ(rig.mOsc1->mActivity.mActive, 1);
    EXPECT_EQ(rig.mOsc1->mActivity.mClearPending, 1);
    for (int v = 0; v < kMaxVoices; ++v)
    {
        EXPECT_EQ(rig.mOsc2->mFmInputs[2][v], &rig.mOsc1->mPorts[OscillatorSine][v]);
        // Use is also counted per output and voice, so the ramp stays at 0 while the sine is in
        // demand.
        EXPECT_EQ(rig.mOsc1->mPortUse[OscillatorSine][v], 1);
        EXPECT_EQ(rig.mOsc1->mPortUse[OscillatorRamp][v], 0);
    }
    EXPECT_EQ(rig.mOsc2->mActivity.mActive, 0); // nothing reads oscillator 2: it costs nothing
    EXPECT_FALSE(Routing::Connect(*rig.mBoard, 0, 10)); // already patched
    // Connect leaves an occupied input as it is; replacing a cable takes SetPatchInput.
    EXPECT_EQ(rig.mBoard->mSourceOfInput[10], 2);

    // Moving the cable releases the old source and acquires the new one.
    Routing::SetPatchInput(*rig.mBoard, 10, 88); // white noise 1
    EXPECT_EQ(rig.mOsc1->mActivity.mConsumerCount, 0);
    EXPECT_EQ(rig.mOsc1->mActivity.mActive, 0);
    EXPECT_EQ(rig.mOsc1->mPortUse[OscillatorSine][3], 0);
    EXPECT_EQ(rig.mNoise->mActivity.mConsumerCount, 32);
    // The noise generator keeps one total per output, hence 32, where an oscillator has a separate
    // count of 1 for each voice.
    EXPECT_EQ(rig.mNoise->mOutputUse[NoiseWhite1], 32);
    EXPECT_EQ(rig.mOsc2->mFmInputs[2][5], &rig.mNoise->mPorts[NoiseWhite1][5]);
    // Counting the same cable again would give 64, and removing it once would then leave the noise
    // generator active with no reader.
    Routing::SetPatchInput(*rig.mBoard, 10, 88); // same source: nothing
    EXPECT_EQ(rig.mNoise->mActivity.mConsumerCount, 32);
    Routing::SetPatchInput(*rig.mBoard, 10, -1);
    EXPECT_EQ(rig.mNoise->mActivity.mActive, 0);
    EXPECT_EQ(rig.mOsc2->mFmInputs[2][5], nullptr);
}

TEST(PatchRoutingTest, SharedSourceStaysActiveUntilItsLastCableGoes)
{
    RoutingRig rig;
    Routing::Connect(*rig.mBoard, 5, 0);  // oscillator 2's ramp into oscillator 1's FM1
    Routing::Connect(*rig.mBoard, 5, 148); // and into the noise low-pass
    // Two cables of 32 each; per voice the ramp's use is 2.
    EXPECT_EQ(rig.mOsc2->mActivity.mConsumerCount, 64);
    EXPECT_EQ(rig.mOsc2->mPortUse[OscillatorRamp][0], 2);
    Routing::Disconnect(*rig.mBoard, 0);
    EXPECT_EQ(rig.mOsc2->mActivity.mActive, 1);
    EXPECT_EQ(rig.mNoise->mLowPassInput[7], &rig.mOsc2->mPorts[OscillatorRamp][7]);
    Routing::Disconnect(*rig.mBoard, 148);
    EXPECT_EQ(rig.mOsc2->mActivity.mActive, 0);
    EXPECT_EQ(rig.mOsc2->mActivity.mConsumerCount, 0);
    EXPECT_EQ(rig.mOsc2->mActivity.mClearPending, 1); // its outputs are cleared once by its Process
}

TEST(PatchRoutingTest, SyncInputsTakeOnlySyncMarkers)
{
    RoutingRig rig;
    // The cable is of the wrong kind for this input, so the voices' sync pointers have to stay
    // null.
    Routing::Connect(*rig.mBoard, 0, 15); // oscillator 1's ramp into oscillator 2's sync input
    for (int v = 0; v < kMaxVoices; ++v)
        ASSERT_EQ(rig.mOsc2->mSyncInputs[v], nullptr);
    Routing::SetPatchInput(*rig.mBoard, 15, 4); // oscillator 1's sync output
    for (int v = 0; v < kMaxVoices; ++v)
        ASSERT_EQ(rig.mOsc2->mSyncInputs[v], &rig.mOsc1->mPorts[OscillatorSync][v]);
    EXPECT_EQ(rig.mOsc1->mPortUse[OscillatorSync][9], 1);
}

TEST(PatchRoutingTest, EngineSourcesAndUnknownIds)
{
    RoutingRig rig;
    Routing::Connect(*rig.mBoard, 83, 1); // the wheel, engine-wide, into oscillator 1's FM2
    for (int v = 0; v < kMaxVoices; ++v)
        ASSERT_EQ(rig.mOsc1->mFmInputs[1][v], &rig.mWheel);
    // Engine sources are counted on the board, by source id and in a total over all of them.
    EXPECT_EQ(rig.mBoard->mCoreUseCount[83], 32);
    EXPECT_EQ(rig.mBoard->mCoreConnections, 32);
    Routing::Disconnect(*rig.mBoard, 1);
    EXPECT_EQ(rig.mBoard->mCoreUseCount[83], 0);
    EXPECT_EQ(rig.mBoard->mCoreConnections, 0);

    // A source above 158 gives no port; inputs without a jack and out-of-range ids do nothing.
    Routing::SetPatchInput(*rig.mBoard, 2, Routing::SourceIdFromParameter(3.0));
    EXPECT_EQ(rig.mOsc1->mFmInputs[2][0], nullptr);
    EXPECT_EQ(Routing::AcquireSource(*rig.mBoard, 159, 0), nullptr);
    EXPECT_EQ(Routing::AcquireSource(*rig.mBoard, 60, 0), nullptr); // nothing registered there yet
    Routing::Connect(*rig.mBoard, 0, 75);
    // Input 500 is out of range and adds nothing, so the count below is 32 from input 75 alone,
    // not 64.
    Routing::Connect(*rig.mBoard, 0, 500);
    Routing::Disconnect(*rig.mBoard, -3);
    Routing::ReleaseSource(*rig.mBoard, 300, 0);
    EXPECT_EQ(rig.mOsc1->mActivity.mConsumerCount, 32); // the cable on the jackless input 75 still counts
    Routing::Disconnect(*rig.mBoard, 75);
    EXPECT_EQ(rig.mOsc1->mActivity.mConsumerCount, 0);
}

TEST(PatchRoutingTest, AmplifierInputRaisesItsEnvelopeAndUnplugCountsOnlyRecordedCables)
{
    RoutingRig rig;
    // A start value of 5 shows whether the routing adds and subtracts its own share or overwrites
    // the count.
    rig.mEnvelope.mConsumerCount = 5; // other cables read the envelope
    rig.mEnvelope.mActive = 1;
    // The amplifier has readers throughout, so its mActive below follows the audio cable alone.
    rig.mAmplifier.mConsumerCount = 32;

    // Unplugging an empty amplifier input leaves every count alone.
    Routing::SetPatchInput(*rig.mBoard, Routing::kAmplifier1Input, -1);
    // Subtracting a cable that was never there would take the envelope from 5 to -27.
    Routing::Disconnect(*rig.mBoard, Routing::kAmplifier1Input);
    EXPECT_EQ(rig.mEnvelope.mConsumerCount, 5);
    EXPECT_EQ(rig.mEnvelope.mActive, 1);
    EXPECT_EQ(rig.mAmplifierConnections, 0);

    Routing::Connect(*rig.mBoard, 1, Routing::kAmplifier1Input); // oscillator 1's pulse
    // 5 existing readers plus 32 for the new cable.
    EXPECT_EQ(rig.mEnvelope.mConsumerCount, 37);
    EXPECT_EQ(rig.mEnvelope.mClearPending, 1);
    EXPECT_EQ(rig.mAmplifierConnections, 32);
    EXPECT_EQ(rig.mAmplifier.mActive, 1);
    EXPECT_EQ(rig.mAmplifierEnvelope[31], &rig.mEnvelopePorts[31]);
    EXPECT_EQ(rig.mAmplifierAudio[4], &rig.mOsc1->mPorts[OscillatorPulse][4]);

    Routing::Disconnect(*rig.mBoard, Routing::kAmplifier1Input);
    // The second call finds no recorded cable and must not subtract 32 again.
    Routing::Disconnect(*rig.mBoard, Routing::kAmplifier1Input);
    EXPECT_EQ(rig.mEnvelope.mConsumerCount, 5);
    EXPECT_EQ(rig.mEnvelope.mActive, 1);
    EXPECT_EQ(rig.mAmplifierConnections, 0);
    // It stops although its consumer count is still 32, because it has no audio input left.
    EXPECT_EQ(rig.mAmplifier.mActive, 0);
    EXPECT_EQ(rig.mOsc1->mActivity.mActive, 0);

    // The last consumer of the envelope going stops it.
    rig.mEnvelope.mConsumerCount = 0;
    Routing::Connect(*rig.mBoard, 1, Routing::kAmplifier1Input);
    Routing::Disconnect(*rig.mBoard, Routing::kAmplifier1Input);
    EXPECT_EQ(rig.mEnvelope.mActive, 0);
}

TEST(PatchRoutingTest, PatchedOscillatorRendersAndStopsWhenUnpatched)
{
    RoutingRig rig;
    OscillatorSettings settings;
    settings.mVoiceIndex = 0;
    settings.mBaseFrequency = 1000.0f;
    settings.mPulseWidth = 0.1f;
    settings.mVoiceState = VoiceSounding;
    Oscillator::Update(*rig.mOsc1, settings, 3);
    Routing::Connect(*rig.mBoard, 2, 148); // oscillator 1's sine feeds the noise low-pass
    // Started after the rig is built, so that only the Process, Connect and Disconnect calls below
    // are counted.
    TestSupport::AllocationCounter counter;
    for (int b = 0; b < 5; ++b)
        Oscillator::Process(*rig.mOsc1);
    // Reading through the consumer's pointer proves both the routing and the rendering.
    EXPECT_NE(rig.mNoise->mLowPassInput[0]->mSamples[20], 0.0f);
    // Unplugging, plugging and unplugging again between two blocks must still end in cleared
    // outputs. The clearing is done by Process, so one more call is needed before the check.
    Routing::Disconnect(*rig.mBoard, 148);
    Routing::Connect(*rig.mBoard, 2, 148);
    Routing::Disconnect(*rig.mBoard, 148);
    Oscillator::Process(*rig.mOsc1);
    EXPECT_EQ(rig.mOsc1->mPorts[OscillatorSine][0].mSamples[20], 0.0f);
    EXPECT_EQ(counter.Count(), 0u);
}

TEST(PatchRoutingTest, SampleInputsRefusePortsWithoutSamples)
{
    RoutingRig rig;
    // Oscillator 1's pulse-state output (a gate) into oscillator 2's FM1 and into the amplifier.
    Routing::Connect(*rig.mBoard, 125, 8);
    Routing::Connect(*rig.mBoard, 125, Routing::kAmplifier1Input);
    for (int v = 0; v < kMaxVoices; ++v)
    {
        ASSERT_EQ(rig.mOsc2->mFmInputs[0][v], nullptr);
        ASSERT_EQ(rig.mAmplifierAudio[v], nullptr);
    }
    EXPECT_EQ(rig.mBoard->mSourceOfInput[8], 125) << "the cable itself is kept";
    // Refusing the port only keeps the pointers null; the board still records source 125, and
    // unplugging has to reset that to -1.
    Routing::Disconnect(*rig.mBoard, 8);
    EXPECT_EQ(rig.mBoard->mSourceOfInput[8], -1);
}
