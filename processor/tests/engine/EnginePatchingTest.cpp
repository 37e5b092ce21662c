/*
 * Checks how patch cables connect inputs to sources and what each cable switches on. A parameter
 * value becomes a source number, ApplyPatchCable points the input at that source's ports, and
 * claims on the source are counted, so a module runs while something reads it and stops when the
 * last claim goes. The fixture's tests read the tables, pointers and counts straight from the
 * engine, and one further test listens to the whole processor. Claims must balance, or a module
 * would run unread or stop while still in use.
 */
#include "SynthEngine.h"

#include "RenderPatches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using namespace Norvane::Processor;

namespace {

// Input and source numbers are separate ranges, both counted from zero, with -1 for no cable.
constexpr std::int64_t kTriggerOfEnvelope3 = 138;
constexpr std::int64_t kTriggerOfEnvelope4 = 139;
constexpr std::int64_t kVca1Audio = 132;
constexpr std::int64_t kKeyboardGateSource = 77;
constexpr std::int64_t kEnvelope3Source = 51;

class EnginePatchingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<SynthEngine>();
        ASSERT_EQ(engine->Setup(2), 0);
    }

    void Cable(std::int64_t input, float normalised)
    {
        // ApplyPatchCable expects a source number and not the 0 to 1 parameter value, so the value
        // is decoded first. No cable arrives there as -1.
        engine->ApplyPatchCable(input, static_cast<float>(SynthEngine::SourceOfCableValue(normalised)));
    }

    std::unique_ptr<SynthEngine> engine;
};

} // namespace

TEST(EnginePatchingValues, CableValuesNameTheirSources)
{
    struct Case
    {
        float value;
        std::int64_t source;
    };
    // The value times 159 is rounded and one is taken off, so 0 means no cable: 78 / 159 gives 77,
    // and so does 78.4 / 159. Values outside 0 to 1 are refused before rounding, since 1.0001 *
    // 159 is 159.016 and would otherwise round to the last source, 158.
    for (const Case& c : {Case{0.0f, -1}, Case{1.0f / 159.0f, 0}, Case{1.0f, 158}, Case{78.0f / 159.0f, 77},
                          Case{78.4f / 159.0f, 77}, Case{-0.5f, -1}, Case{1.0001f, -1}, Case{7.0f, -1},
                          Case{std::numeric_limits<float>::quiet_NaN(), -1},
                          Case{std::numeric_limits<float>::infinity(), -1}})
        EXPECT_EQ(SynthEngine::SourceOfCableValue(c.value), c.source) << c.value;
}

TEST_F(EnginePatchingTest, AKeyboardGateCableTriggersAnEnvelopeOnEveryVoice)
{
    Cable(kTriggerOfEnvelope3, 78.0f / 159.0f);
    EXPECT_EQ(engine->mSourceOfInput[kTriggerOfEnvelope3], kKeyboardGateSource);
    EXPECT_EQ(engine->mInputOfSource[kKeyboardGateSource], kTriggerOfEnvelope3);
    // Each voice reads its own port of the gate family, not one shared gate.
    for (int v = 0; v < kMaxVoices; ++v)
        EXPECT_EQ(engine->mEnvelopes[2].mTrigger[v], &engine->GateFamily(KeyboardGate).mPorts[static_cast<std::size_t>(v)]);
    // One cable counts as 32 claims here. The engine's total moves with the family's count, so
    // both must be back at zero after unplugging.
    EXPECT_EQ(engine->GateFamily(KeyboardGate).mClaimCount, 32);
    EXPECT_EQ(engine->mEngineClaims, 32);

    Cable(kTriggerOfEnvelope3, 0.0f);
    EXPECT_EQ(engine->mSourceOfInput[kTriggerOfEnvelope3], -1);
    EXPECT_EQ(engine->mInputOfSource[kKeyboardGateSource], -1);
    EXPECT_EQ(engine->mEnvelopes[2].mTrigger[5], nullptr);
    EXPECT_EQ(engine->GateFamily(KeyboardGate).mClaimCount, 0);
    EXPECT_EQ(engine->mEngineClaims, 0);
}

TEST_F(EnginePatchingTest, OneSourceTwoCablesAndReapplyingChangesNothing)
{
    Cable(kTriggerOfEnvelope3, 78.0f / 159.0f);
    // The same source on the same input is not claimed again; a second count would leave 32 claims
    // behind when the cable is taken out.
    Cable(kTriggerOfEnvelope3, 78.0f / 159.0f);
    EXPECT_EQ(engine->GateFamily(KeyboardGate).mClaimCount, 32);
    // A second input adds its own 32 claims, which must survive when the first cable goes.
    Cable(kTriggerOfEnvelope4, 78.0f / 159.0f);
    EXPECT_EQ(engine->GateFamily(KeyboardGate).mClaimCount, 64);
    Cable(kTriggerOfEnvelope3, 0.0f);
    EXPECT_EQ(engine->GateFamily(KeyboardGate).mClaimCount, 32);
    Cable(kTriggerOfEnvelope4, 0.0f);
    EXPECT_EQ(engine->GateFamily(KeyboardGate).mClaimCount, 0);
}

TEST_F(EnginePatchingTest, PatchingAnEnvelopeRunsItAndUnpatchingStopsIt)
{
    // One is added because value 0 is kept for no cable: 52 / 159 decodes to source 51.
    Cable(kTriggerOfEnvelope4, (kEnvelope3Source + 1) / 159.0f);
    // Held as a reference, so the later checks see the activity after the cable has moved.
    const ModuleActivity& a = engine->mEnvelopes[2].mActivity;
    EXPECT_EQ(a.mActive, 1);
    EXPECT_EQ(a.mConsumerCount, 32);
    EXPECT_EQ(engine->mEnvelopes[3].mTrigger[7], &engine->mEnvelopes[2].mOut[7]);
    // Moving the cable to another source releases the first one.
    Cable(kTriggerOfEnvelope4, 78.0f / 159.0f);
    EXPECT_EQ(a.mActive, 0);
    EXPECT_EQ(a.mConsumerCount, 0);
    EXPECT_EQ(a.mClearPending, 1) << "its outputs are cleared once";
    EXPECT_EQ(engine->GateFamily(KeyboardGate).mClaimCount, 32);
}

TEST_F(EnginePatchingTest, TheAmplifierInputClaimsItsEnvelope)
{
    // The cable puts envelope 3 on the audio input, yet it also claims envelope 1, which amplifier
    // 1 reads through mEnvIn. Both stop when the cable is taken out.
    Cable(kVca1Audio, (kEnvelope3Source + 1) / 159.0f);
    EXPECT_EQ(engine->mVcas[0].mActive, 1);
    EXPECT_EQ(engine->mVcas[0].mEnvIn[3], &engine->mEnvelopes[0].mOut[3]);
    EXPECT_EQ(engine->mEnvelopes[0].mActivity.mActive, 1);
    EXPECT_EQ(engine->mEnvelopes[0].mActivity.mConsumerCount, 32);

    Cable(kVca1Audio, 0.0f);
    EXPECT_EQ(engine->mVcas[0].mActive, 0);
    EXPECT_EQ(engine->mEnvelopes[0].mActivity.mActive, 0);
    EXPECT_EQ(engine->mEnvelopes[2].mActivity.mActive, 0);

    // Envelope 1 feeding another input keeps running when the empty amplifier input is cleared.
    Cable(kTriggerOfEnvelope3, 50.0f / 159.0f);
    // The amplifier input is already empty here. Releasing envelope 1 once more would drop the 32
    // claims of the trigger cable and stop an envelope that is still read.
    Cable(kVca1Audio, 0.0f);
    EXPECT_EQ(engine->mEnvelopes[0].mActivity.mActive, 1);
    EXPECT_EQ(engine->mEnvelopes[0].mActivity.mConsumerCount, 32);
}

TEST_F(EnginePatchingTest, SourceNumbersOutsideTheTableTakeTheCableOut)
{
    Cable(kTriggerOfEnvelope3, 78.0f / 159.0f);
    // 159 is the first number past the last source, 158. Infinity and NaN must be caught before
    // any conversion, as casting them to an integer is undefined in C++.
    for (float pre : {159.0f, 1e9f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        engine->ApplyPatchCable(kTriggerOfEnvelope3, 17.0f); // a cable in place
        engine->ApplyPatchCable(kTriggerOfEnvelope3, pre);
        EXPECT_EQ(engine->mSourceOfInput[kTriggerOfEnvelope3], -1) << pre;
    }
    // The reverse table must be empty too: neither the keyboard gate nor source 17 may keep an
    // entry for a removed cable.
    for (auto entry : engine->mInputOfSource)
        EXPECT_EQ(entry, -1);
    // Inputs outside the numbering are ignored.
    engine->ApplyPatchCable(-3, 77.0f);
    engine->ApplyPatchCable(207, 77.0f);
    EXPECT_EQ(engine->GateFamily(KeyboardGate).mClaimCount, 0);
}

// A held note through amp 1, whose envelope also triggers envelope 3 (so the output chain keeps
// running): the amp's input unplugged, the note falls silent within a block, not held at its
// last level; plugged back, it sounds again.
TEST(EnginePatchingAudio, UnpluggingTheAmplifiersInputSilencesAHeldNoteAndPluggingItBackSoundsIt)
{
    namespace Patches = RenderPatches;
    const std::unique_ptr<TarselProcessor> processor = Patches::MinimumPatch(44100.0f);
    Patches::Cable(*processor, static_cast<int>(kTriggerOfEnvelope3), 49); // envelope 1's output
    // Returns the highest level on either side over the given blocks. The processor moves on with
    // each call, so the order of the calls is the order in time.
    const auto peakOf = [&](int blocks) {
        float peak = 0.0f;
        Patches::RenderBlocks(*processor, blocks, [&](float left, float right) {
            peak = std::max({peak, std::fabs(left), std::fabs(right)});
        });
        return peak;
    };
    ASSERT_GT(peakOf(100), 0.05f) << "the held note sounds";
    processor->SetParameter(Param::INPUT_VCA1, 0.0f);
    // The peak of these two blocks is dropped, so what remains of the old level is not measured.
    peakOf(2);
    EXPECT_LT(peakOf(20), 1e-4f) << "unplugged";
    processor->SetParameter(Param::INPUT_VCA1, Patches::CableValue(Patches::OscillatorSine(0)));
    EXPECT_GT(peakOf(20), 0.05f) << "plugged back";
}

// The LFOs take their rate and width modulation from voices 0 and 1 alone: a cable from an
// oscillator's ramp into them claims the ramp of those voices only, so the oscillator generates no
// ramp for the voices nobody reads; the LFO still follows the ramp, and unplugging gives the claims
// back.
TEST_F(EnginePatchingTest, AnLfoModulationCableClaimsOnlyTheVoicesTheLfoReads)
{
    constexpr std::int64_t kLfo1Fm = 150;
    constexpr std::int64_t kLfo2Pwm = 154;
    Oscillator& osc = engine->mOscillators[0];
    for (const std::int64_t input : {kLfo1Fm, kLfo2Pwm})
        Cable(input, 1.0f / 159.0f); // oscillator 1's ramp
    // The voices that are read carry two claims, one from the rate input of LFO 1 and one from the
    // width input of LFO 2.
    for (int v = 0; v < kMaxVoices; ++v)
        EXPECT_EQ(osc.mPortUse[OscillatorRamp][v], v < Lfo::kModulationVoices ? 2 : 0) << "voice " << v;
    EXPECT_NE(osc.mActivity.mActive, 0);
    EXPECT_EQ(engine->mLfos[0].mFmIn[0], &osc.mPorts[OscillatorRamp][0]);
    EXPECT_EQ(engine->mLfos[0].mFmIn[1], &osc.mPorts[OscillatorRamp][1]);
    // A voice the LFO does not read gets no pointer, matching its port without a claim.
    EXPECT_EQ(engine->mLfos[0].mFmIn[2], nullptr);

    // Both cables have to go before the use counts reach zero and the oscillator stops.
    for (const std::int64_t input : {kLfo1Fm, kLfo2Pwm})
        Cable(input, 0.0f);
    for (int v = 0; v < kMaxVoices; ++v)
        EXPECT_EQ(osc.mPortUse[OscillatorRamp][v], 0) << "voice " << v;
    EXPECT_EQ(osc.mActivity.mActive, 0);
    EXPECT_EQ(engine->mLfos[0].mFmIn[0], nullptr);
}
