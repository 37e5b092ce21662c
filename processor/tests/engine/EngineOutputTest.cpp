/*
 * Checks what SynthEngine::Render does after the amplifiers: voices are summed into a bus per
 * chain, panned, and scaled by the master volume, with the tuning tone and the gate marks handled
 * on the way. The fixture opens chains and fills the amplifier outputs by hand, so an expected
 * sample is a short product of gains. Several tests render more than once and rely on the engine
 * keeping pan, volume and gate state between blocks. The decay detector is driven directly, not
 * through Render.
 */
#include "SynthEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

using namespace Norvane::Processor;

namespace {

// Must equal the number of samples one Render call writes, since the blocks are passed as bare
// pointers without a length.
constexpr int kOutputBlock = 44;
using Block = std::array<float, kOutputBlock>;

// Reads kOutputBlock samples from the pointer, so the caller must pass a full block.
float Peak(const float* b)
{
    float peak = 0.0f;
    for (int j = 0; j < kOutputBlock; ++j)
        peak = std::max(peak, std::fabs(b[j]));
    return peak;
}

// The output section over voice outputs written by hand: the amplifiers are switched off, so their
// output buffers keep what the test writes, while the envelopes' run flags open the chains.
class EngineOutputTest : public ::testing::Test
{
protected:
    // The rate is sent once Setup has succeeded, because the glide coefficients depend on it. A
    // failed ASSERT here makes GoogleTest skip the test body.
    void SetUp() override
    {
        engine = std::make_unique<SynthEngine>();
        ASSERT_EQ(engine->Setup(2), 0);
        EngineCommandRecord record;
        record.mSampleRate = 44100.0f;
        engine->Dispatch(record, static_cast<std::uint64_t>(EngineCommand::SampleRate));
    }

    // A chain runs while its amplifier envelope does.
    void OpenChain(int chain)
    {
        // Sets the flag directly instead of plugging a cable, so a test closes the chain again by
        // writing 0.
        engine->mEnvelopes[static_cast<std::size_t>(chain)].mActivity.mActive = 1;
    }

    // The voice state has no chain index, so the voice is marked as sounding for both chains. With
    // the amplifier inactive the constant stays in the buffer, and later blocks render the same
    // input.
    void VoiceOutput(int chain, int voice, float value)
    {
        engine->mVoiceState[static_cast<std::size_t>(voice)] = VoiceSounding;
        float* out = engine->mVcaOutputs[static_cast<std::size_t>(chain)][static_cast<std::size_t>(voice)];
        std::fill_n(out, kOutputBlock, value);
    }

    std::unique_ptr<SynthEngine> engine;
    Block left{};
    Block right{};
};

} // namespace

TEST_F(EngineOutputTest, VoicesAreSummedWithTheirBusGainsAndPannedIntoBothSides)
{
    // Keep the voices sounding through the voice loop: the amplifier envelope of each is active.
    OpenChain(0);
    engine->mEnvelopes[0].mState[0] = Envelope::StageSustain;
    engine->mEnvelopes[0].mState[1] = Envelope::StageSustain;
    // An active amplifier would write its own output over the values that VoiceOutput puts in.
    engine->mVcas[0].mActive = 0;
    VoiceOutput(0, 0, 0.5f);
    VoiceOutput(0, 1, 0.25f);
    // Target and current pan are equal, so no glide enters the expected gains.
    engine->mChains[0].mPanTarget = {0.8f, 0.2f};
    engine->mChains[0].mPan = {0.8f, 0.2f};
    engine->Render(nullptr, nullptr, left.data(), right.data());
    const float bus = 0.5f * engine->mBus1Gain[0] + 0.25f * engine->mBus1Gain[1];
    EXPECT_FLOAT_EQ(left[10], bus * 0.8f);
    EXPECT_FLOAT_EQ(right[10], bus * 0.2f);
}

TEST_F(EngineOutputTest, BothChainsAddIntoTheOutputsAndAClosedChainAddsNothing)
{
    for (int chain = 0; chain < 2; ++chain)
    {
        OpenChain(chain);
        engine->mEnvelopes[static_cast<std::size_t>(chain)].mState[0] = Envelope::StageSustain;
        engine->mVcas[static_cast<std::size_t>(chain)].mActive = 0;
        VoiceOutput(chain, 0, 1.0f);
    }
    // Panned hard to opposite sides, left carries only the first chain and right only the second,
    // so mBus1Gain and mBus2Gain can be checked separately.
    engine->mChains[0].mPanTarget = engine->mChains[0].mPan = {1.0f, 0.0f};
    engine->mChains[1].mPanTarget = engine->mChains[1].mPan = {0.0f, 1.0f};
    engine->Render(nullptr, nullptr, left.data(), right.data());
    EXPECT_FLOAT_EQ(left[0], engine->mBus1Gain[0]);
    EXPECT_FLOAT_EQ(right[0], engine->mBus2Gain[0]);

    // The second chain's buffer still holds 1.0. The exact zero on the right therefore shows that
    // a closed chain is skipped and that Render overwrites the previous block instead of adding to
    // it.
    engine->mEnvelopes[1].mActivity.mActive = 0;
    engine->Render(nullptr, nullptr, left.data(), right.data());
    EXPECT_FLOAT_EQ(left[0], engine->mBus1Gain[0]);
    EXPECT_EQ(right[0], 0.0f);
}

TEST_F(EngineOutputTest, SmallPanChangesApplyAtOnceAndLargeOnesGlide)
{
    OpenChain(0);
    engine->mEnvelopes[0].mState[0] = Envelope::StageSustain;
    engine->mVcas[0].mActive = 0;
    VoiceOutput(0, 0, 1.0f);
    const float g = engine->mBus1Gain[0];
    engine->mChains[0].mPanTarget = {0.5f, 0.5f};
    // The distance to the target is 0.00005, small enough for the pan to take the target before
    // the first sample, so the block is flat.
    engine->mChains[0].mPan = {0.50005f, 0.5f};
    engine->Render(nullptr, nullptr, left.data(), right.data());
    EXPECT_FLOAT_EQ(left[0], g * 0.5f);
    EXPECT_FLOAT_EQ(left[kOutputBlock - 1], g * 0.5f);

    // Now the distance is 0.01, and each sample covers mPanCoef of what is left. The first sample
    // already includes one step. At 44100 Hz the coefficient is about 0.0023, so 44 samples cover
    // only about a tenth of the way, hence the upper bound.
    engine->mChains[0].mPanTarget = {0.51f, 0.5f};
    engine->Render(nullptr, nullptr, left.data(), right.data());
    const float c = engine->mPanCoef;
    EXPECT_FLOAT_EQ(left[0], g * (0.5f + 0.01f * c));
    EXPECT_GT(left[kOutputBlock - 1], left[0]);
    EXPECT_LT(left[kOutputBlock - 1], g * 0.51f);

    // Switching the filter bank in doubles the chain's pan gains (a bank of wires passes the bus).
    engine->mChains[0].mPanTarget = engine->mChains[0].mPan = {0.5f, 0.5f};
    engine->mChains[0].mFilterBankOn = 1;
    // The current pan starts at the doubled target, 2 * 0.5 = 1.0, so there is no glide left to
    // wait for.
    engine->mChains[0].mPan = {1.0f, 1.0f};
    engine->Render(nullptr, nullptr, left.data(), right.data());
    EXPECT_NEAR(left[kOutputBlock - 1], g * 1.0f, 1e-6f);
}

TEST_F(EngineOutputTest, MasterVolumeComesAfterTheOutputSignalsAndSilencesExactly)
{
    OpenChain(0);
    engine->mEnvelopes[0].mState[0] = Envelope::StageSustain;
    engine->mVcas[0].mActive = 0;
    VoiceOutput(0, 0, 1.0f);
    engine->mSingles[SingleOutputLeft].mClaimCount = 1;
    engine->mMasterGain = engine->mMasterGainTarget = 0.5f;
    engine->Render(nullptr, nullptr, left.data(), right.data());
    const float mix = engine->mBus1Gain[0];
    EXPECT_FLOAT_EQ(left[3], mix * 0.5f);
    EXPECT_FLOAT_EQ(engine->mSingles[SingleOutputLeft].mPort.mSamples[3], mix) << "taken before the volume";
    EXPECT_EQ(engine->mSingles[SingleOutputRight].mPort.mSamples[3], 0.0f) << "unclaimed";

    engine->mMasterGainTarget = 0.0f;
    // This close to zero the gain takes its target at once, as a small pan change does. The sign
    // check also rules out negative zeros.
    engine->mMasterGain = 0.00005f;
    engine->Render(nullptr, nullptr, left.data(), right.data());
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float x) { return x == 0.0f && !std::signbit(x); }));
    EXPECT_EQ(engine->mMasterGain, 0.0f);

    engine->mMasterGainTarget = 1.0f;
    engine->Render(nullptr, nullptr, left.data(), right.data());
    EXPECT_GT(left[kOutputBlock - 1], left[0]) << "a large change glides";
    EXPECT_LT(left[kOutputBlock - 1], mix);
}

TEST_F(EngineOutputTest, ReferenceToneIsA440HzQuarterSineOnOpenChainsOnly)
{
    engine->mTuningReference = 1;
    std::array<float, 44 * 100> tone{};
    for (int b = 0; b < 100; ++b)
    {
        engine->Render(nullptr, nullptr, left.data(), right.data());
        ASSERT_EQ(Peak(left.data()), 0.0f) << "both chains closed";
    }

    OpenChain(0);
    for (int b = 0; b < 100; ++b)
    {
        engine->Render(nullptr, nullptr, left.data(), right.data());
        // Joining the blocks end to end also tests that the phase carries over between Render
        // calls; a restart in each block would change the crossing count.
        std::copy(left.begin(), left.end(), tone.begin() + b * kOutputBlock);
    }
    int crossings = 0;
    float peak = 0.0f;
    for (std::size_t j = 1; j < tone.size(); ++j)
    {
        // Zero counts as positive, so a sample exactly on zero is not counted twice.
        crossings += (tone[j - 1] < 0.0f) != (tone[j] < 0.0f);
        peak = std::max(peak, std::fabs(tone[j]));
    }
    const double seconds = static_cast<double>(tone.size()) / 44100.0;
    // 4400 samples last about 0.0998 s, so one crossing is worth about 5 Hz: 87 crossings give 436
    // Hz and 88 give 441 Hz, and both pass.
    EXPECT_NEAR(crossings / (2.0 * seconds), 440.0, 5.0);
    EXPECT_NEAR(peak, 0.25f, 0.001f);
}

TEST_F(EngineOutputTest, TheDecayGateOpensInTheBandBelowLoudAndClosesWhenQuiet)
{
    SignalFamily& gate = engine->GateFamily(DecayGate1);
    // Feeds a constant level to the detector of chain 0. A thousand blocks are about a second at
    // 44100 Hz, which gives the measured level time to settle.
    const auto feed = [&](float level, int blocks) {
        Block bus{};
        bus.fill(level);
        for (int b = 0; b < blocks; ++b)
            engine->DetectDecay(0, bus.data());
    };
    // Points into the live gate record, so each check below sees the state after the latest feed.
    const std::int64_t* gate0 = gate.Gate(0);

    // Between -70 and -60 dB from silence: nothing changes.
    feed(0.0005f, 1000);
    EXPECT_EQ(gate0[GateRecordGate], 0);
    EXPECT_EQ(engine->mChains[0].mWasLoud, 0);

    // 0.01 is -40 dB. It sets mWasLoud but leaves the gate closed, since the gate marks the decay
    // and not the loud part.
    feed(0.01f, 1000);
    EXPECT_EQ(engine->mChains[0].mWasLoud, 1);
    EXPECT_EQ(gate0[GateRecordGate], 0);
    feed(0.00025f, 1000); // settles inside the band from -75 to -70 dB
    EXPECT_EQ(gate0[GateRecordGate], 1);
    feed(0.0f, 1000);
    EXPECT_EQ(gate0[GateRecordGate], 0);
    EXPECT_EQ(gate0[GateRecordReleased], 1);
}

TEST_F(EngineOutputTest, GateEdgesOfClaimedGatesEndWithTheBlock)
{
    SignalFamily& keyboard = engine->GateFamily(KeyboardGate);
    keyboard.mClaimCount = 1;
    engine->SetGate(KeyboardGate, true, 0);
    // The second gate-on meets a gate that is already open, which sets the retrigger mark.
    engine->SetGate(KeyboardGate, true, 0);
    engine->SetGate(TransportGateSignal1, false, 0);
    ASSERT_EQ(keyboard.Gate(0)[GateRecordRetrigger], 1);
    // Render clears the edge marks of a claimed family but keeps its gate level, so a held key
    // stays held.
    engine->Render(nullptr, nullptr, left.data(), right.data());
    EXPECT_EQ(keyboard.Gate(0)[GateRecordRetrigger], 0);
    EXPECT_EQ(keyboard.Gate(0)[GateRecordGate], 1);
    EXPECT_EQ(engine->GateFamily(TransportGateSignal1).Gate(0)[GateRecordReleased], 1) << "unclaimed: kept";
}
