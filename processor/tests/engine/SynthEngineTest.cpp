/*
 * Pins down the state a SynthEngine is in after construction, after Setup and after Release, and
 * the small lookups and gate bookkeeping built on that state. Nearly all tests read the engine's
 * members directly, so a changed default, table layout or enum order shows up here before any
 * sound is rendered. Tests that need a working engine get their own from one helper, so they share
 * no engine and can run in any order. What engines do share is the set of function tables, which
 * is checked for its bits, for being shared and for setup on several threads.
 */
#include "SynthEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using namespace Norvane::Processor;

namespace {

// Uses EXPECT because a fatal ASSERT cannot return from a function with a result. A failed Setup
// is therefore reported, but the engine is still handed back and the calling test runs on.
std::unique_ptr<SynthEngine> SetUpEngineForSetupTests()
{
    auto engine = std::make_unique<SynthEngine>();
    EXPECT_EQ(engine->Setup(2), 0);
    return engine;
}

} // namespace

TEST(SynthEngineSetup, AConstructedEngineHasNoVoicesAndNoBuffers)
{
    auto engine = std::make_unique<SynthEngine>();
    EXPECT_EQ(engine->mVoiceCount, 0);
    EXPECT_EQ(engine->mReady, 0);
    for (const auto& family : engine->mFamilies)
        for (const auto& port : family.mPorts)
        {
            EXPECT_EQ(port.mSamples, nullptr);
            EXPECT_EQ(port.mWords, nullptr);
            EXPECT_EQ(port.mFrequency, 44100.0f);
            EXPECT_EQ(port.mPeriod, 10.0f);
        }
    EXPECT_EQ(engine->mSine, nullptr);
    // -1 marks an input without a cable; 0 cannot, since it is itself a source number.
    EXPECT_EQ(engine->mSourceOfInput[0], -1);
}

TEST(SynthEngineSetup, GeometryVoicesAndInitialState)
{
    auto engine = SetUpEngineForSetupTests();
    EXPECT_EQ(engine->mBlockLength, 44);
    EXPECT_EQ(engine->mHistoryLength, 9);
    EXPECT_EQ(engine->mDoubleBlock, 88);
    EXPECT_EQ(engine->mHistoryPlusBlock, 53);
    EXPECT_EQ(engine->mChannelCount, 2);
    EXPECT_EQ(engine->mVoiceCount, 16);
    EXPECT_EQ(engine->mConfiguredVoiceCount, 3);
    EXPECT_EQ(engine->mReleaseReuseLimit, 1);
    EXPECT_EQ(engine->mPolyphonic, 1);
    EXPECT_EQ(engine->mUnison, 0);
    EXPECT_EQ(engine->mRetriggerFlag, 1);
    EXPECT_EQ(engine->mReady, 1);
    EXPECT_FLOAT_EQ(engine->mSampleRate, 44100.0f);
    // Runs to kMaxVoices and not to mVoiceCount, so voices beyond the current count must be
    // initialised as well.
    for (int v = 0; v < kMaxVoices; ++v)
    {
        EXPECT_EQ(engine->mVoiceState[static_cast<std::size_t>(v)], VoiceFinished);
        EXPECT_EQ(engine->mVoiceNote[static_cast<std::size_t>(v)], -1);
        EXPECT_EQ(engine->mPitchJump[static_cast<std::size_t>(v)], 1);
        EXPECT_EQ(engine->mKeyHeld[static_cast<std::size_t>(v)], 0);
    }
    // The held-key memory of the monophonic modes starts empty.
    EXPECT_EQ(engine->mNoteMemoryDepth, 0);
    for (const NoteMemoryEntry& entry : engine->mNoteMemory)
        EXPECT_EQ(entry.mNote, -1);
    for (const auto& family : engine->mFamilies)
        EXPECT_EQ(family.mClaimCount, 0);
    for (const auto& single : engine->mSingles)
        EXPECT_EQ(single.mClaimCount, 0);
    // The routing is held in both directions, by input and by source, and both must start empty.
    for (auto entry : engine->mSourceOfInput)
        EXPECT_EQ(entry, -1);
    for (auto entry : engine->mInputOfSource)
        EXPECT_EQ(entry, -1);
    EXPECT_FLOAT_EQ(engine->mFilterControls[0].mCutoffTarget, 10000.0f);
    EXPECT_FLOAT_EQ(engine->mFilterControls[1].mCutoffTarget, 1000.0f);
    EXPECT_FLOAT_EQ(engine->mChains[0].mPanTarget[1], 1.0f);
    EXPECT_FLOAT_EQ(engine->mChains[1].mPanTarget[0], 0.0f);
}

TEST(SynthEngineSetup, SignalPortsAreWiredToTheirOwnBuffers)
{
    auto engine = SetUpEngineForSetupTests();
    // One set takes the buffers of every family, voice and single port. An insert that reports
    // false means two ports would write into the same memory.
    std::set<const void*> buffers;
    for (int f = 0; f < FamilyCount; ++f)
    {
        // The kind of a family follows from its place in the enum: sample families first, then
        // gates, with the shared gates from the seventh gate on. Reordering the enum breaks these
        // conditions.
        const bool gate = f >= FamilyFirstGate;
        const bool shared = f >= FamilyFirstGate + 6; // transport and decay gates
        for (int v = 0; v < kMaxVoices; ++v)
        {
            const SignalPort& port = engine->mFamilies[static_cast<std::size_t>(f)].mPorts[static_cast<std::size_t>(v)];
            SCOPED_TRACE(testing::Message() << "family " << f << " voice " << v);
            EXPECT_EQ(port.mKind, gate ? SignalGateWords : SignalSamples);
            EXPECT_EQ(port.mShared, shared ? 1 : 0);
            EXPECT_EQ(port.mBlockRate, 1);
            EXPECT_EQ(port.mHistoryLength, 9);
            EXPECT_EQ(port.mBlockLength, 44);
            const void* data = gate ? static_cast<const void*>(port.mWords) : static_cast<const void*>(port.mSamples);
            // Fatal, because a null pointer put in the set would make later null ones look like
            // shared buffers.
            ASSERT_NE(data, nullptr);
            EXPECT_TRUE(buffers.insert(data).second);
            // Only sample ports are really tested here; for a gate the left side is already null.
            EXPECT_EQ(gate ? nullptr : port.mWords, nullptr);
        }
    }
    for (int s = 0; s < SingleCount; ++s)
    {
        const SignalPort& port = engine->mSingles[static_cast<std::size_t>(s)].mPort;
        const bool audio = s >= SingleAudioInLeft && s <= SingleOutputRight;
        EXPECT_EQ(port.mBlockRate, audio ? 0 : 1) << s;
        EXPECT_EQ(port.mShared, 1) << s;
        ASSERT_NE(port.mSamples, nullptr);
        EXPECT_TRUE(buffers.insert(port.mSamples).second);
    }
    for (std::size_t a = 0; a < 2; ++a)
    {
        EXPECT_EQ(engine->mVcas[a].mOutputConnections, 32);
        for (int v = 0; v < kMaxVoices; ++v)
        {
            EXPECT_NE(engine->mVcaOutputs[a][static_cast<std::size_t>(v)], nullptr);
            // The output table repeats the pointers of the VCA ports, so both must change
            // together.
            EXPECT_EQ(engine->mVcaOutputs[a][static_cast<std::size_t>(v)], engine->mVcas[a].mOut[v].mSamples);
        }
    }
}

TEST(SynthEngineSetup, TablesHoldTheirFunctions)
{
    auto engine = SetUpEngineForSetupTests();
    // Index 508 is the unison and twelve steps make an octave: 520 gives 2 and 496 gives 0.5.
    EXPECT_EQ(engine->SemitoneRatio(508), 1.0f);
    EXPECT_EQ(engine->SemitoneRatio(520), 2.0f);
    EXPECT_EQ(engine->SemitoneRatio(496), 0.5f);
    // The entry after the last step repeats the first, so a period is 8192 steps and entry 2048, a
    // quarter of it, is the peak.
    EXPECT_EQ(engine->mSine[8192], engine->mSine[0]);
    EXPECT_NEAR(engine->mSine[2048], 1.0f, 1e-6f);
    // Every exponential table is 1 at x = 0 (entry 4096) and spans its exponent at the ends.
    struct ExpCase
    {
        const float* table;
        // The power of two reached at x = -3, which is entry 0. For mExp9 that is 9 * -3 = -27;
        // for mPow10 it is -3 * log2(10).
        double exponentAtMinusThree;
    };
    const std::vector<ExpCase> cases = {{engine->mExp9, -27.0}, {engine->mExp3, -9.0},
                                        {engine->mExp6, -18.0}, {engine->mPow10, -9.965784284662087},
                                        {engine->mExp4, -12.0}};
    for (const auto& c : cases)
    {
        EXPECT_NEAR(c.table[4096], 1.0f, 1e-6f);
        EXPECT_FLOAT_EQ(c.table[0], static_cast<float>(std::exp2(c.exponentAtMinusThree)));
    }
    // 4096 entries cover 3 units of x, so x = 1 falls at 1365.33. Entry 1365 holds about 9.994,
    // hence the wide tolerance.
    EXPECT_NEAR(engine->mPow10[4096 + 1365], 10.0f, 0.01f); // x = 1
    EXPECT_NEAR(engine->mTangent[4096], 1.0f, 1e-6f);
    EXPECT_EQ(engine->mSineTable.mCount, 8192);
    EXPECT_FLOAT_EQ(engine->mTangentTable.mUpper, 1.5707964f);
    EXPECT_FLOAT_EQ(engine->mTranspositionRatios[24], 2.0f);
    EXPECT_FLOAT_EQ(engine->mTranspositionRatios[0], 0.5f);
    EXPECT_FLOAT_EQ(engine->mFrequencyRatios[0], 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(engine->mFrequencyRatios[12], 1.0f);
    EXPECT_FLOAT_EQ(engine->mFrequencyRatios[24], 64.0f);
    // Entry i fits a bend of i + 1 semitones: 12 semitones give 2, 48 give 16.
    EXPECT_FLOAT_EQ(engine->mBendRatios[11], 2.0f);
    EXPECT_FLOAT_EQ(engine->mBendRatios[47], 16.0f);
}

TEST(SynthEngineSetup, VelocityValuesAndSemitoneLookupsStayInTheirTables)
{
    auto engine = SetUpEngineForSetupTests();
    struct Case
    {
        std::int64_t velocity;
        float value;
    };
    // The value is (velocity + 1) / 127 held between 1/127 and 1. Velocity 126 already reaches 1,
    // and 127 would exceed it without the limit.
    for (const Case& c : {Case{1, 2.0f / 127.0f}, Case{127, 1.0f}, Case{126, 1.0f}, Case{0, 1.0f / 127.0f},
                          Case{-40, 1.0f / 127.0f}, Case{1000, 1.0f}})
        EXPECT_FLOAT_EQ(engine->VelocityValue(c.velocity), c.value) << c.velocity;
    // NaN reads entry 0, and far-off indices stop at the ends, 0 and 1016, instead of reading
    // outside the table.
    EXPECT_EQ(engine->SemitoneRatio(std::nan("")), engine->SemitoneRatio(0));
    EXPECT_EQ(engine->SemitoneRatio(1e9), engine->SemitoneRatio(1016));
    EXPECT_EQ(engine->SemitoneRatio(-1e9), engine->SemitoneRatio(0));
}

TEST(SynthEngineSetup, VoiceSpreadStartsFromTheLogisticSequence)
{
    auto engine = SetUpEngineForSetupTests();
    EXPECT_NEAR(engine->mDetune[0], 1.000036f, 1e-6f);
    // The two bus gains of a voice are complementary here: 0.51656 + 0.48344 = 1.
    EXPECT_NEAR(engine->mBus1Gain[0], 0.51656f, 1e-5f);
    EXPECT_NEAR(engine->mBus2Gain[0], 0.48344f, 1e-5f);
    EXPECT_DOUBLE_EQ(engine->mSpreadFactor, 0.9999999);
}

TEST(SynthEngineSetup, GateEdgesFollowOnOnOff)
{
    auto engine = SetUpEngineForSetupTests();
    const std::int64_t* cell = engine->GateFamily(KeyboardGate).Gate(3);
    // Voice 0's record also carries the flags for the whole family. Voice 0 is never gated in this
    // test, so whatever its "any" flags show comes from voices 3 and 5.
    const std::int64_t* first = engine->GateFamily(KeyboardGate).Gate(0);
    engine->SetGate(KeyboardGate, true, 5);
    engine->SetGate(KeyboardGate, true, 3);
    EXPECT_EQ(cell[GateRecordRetrigger], 0);
    EXPECT_EQ(first[GateRecordAnyRetrigger], 1); // voice 5 was already gated
    engine->SetGate(KeyboardGate, true, 3);
    EXPECT_EQ(cell[GateRecordRetrigger], 1);
    engine->SetGate(KeyboardGate, false, 3);
    EXPECT_EQ(cell[GateRecordGate], 0);
    EXPECT_EQ(cell[GateRecordRetrigger], 0);
    EXPECT_EQ(cell[GateRecordReleased], 1);
    EXPECT_EQ(first[GateRecordAnyGate], 1); // voice 5 still on

    // Clearing drops the edges, released and retrigger, but keeps the gate levels, so voice 5
    // stays on.
    SynthEngine::ClearGateEdges(engine->GateFamily(KeyboardGate));
    EXPECT_EQ(cell[GateRecordReleased], 0);
    EXPECT_EQ(first[GateRecordAnyRetrigger], 0);
    EXPECT_EQ(first[GateRecordAnyGate], 1);
    EXPECT_EQ(engine->GateFamily(KeyboardGate).Gate(5)[GateRecordGate], 1);

    engine->SetGate(KeyboardGate, false, 5);
    EXPECT_EQ(first[GateRecordAnyGate], 0);
    // Unlike voice 3's first gate-on, this one counts as a retrigger, because no ClearGateEdges
    // ran since the gate-off.
    engine->SetGate(KeyboardGate, true, 5); // after a gate-off in the same block
    EXPECT_EQ(engine->GateFamily(KeyboardGate).Gate(5)[GateRecordRetrigger], 1);
}

// The tables the build wrote hold, bit for bit, what the computation gives where the engine runs:
// a writer built with other floating-point settings would change the sound. Every engine shares them.
TEST(SynthEngineSetup, WrittenFunctionTablesEqualAFreshComputationAndAreShared)
{
    const auto fresh = std::make_unique<EngineFunctionTables>();
    ComputeEngineFunctionTables(*fresh);
    // Compares bytes, so even a zero of the other sign fails, which a float comparison would let
    // pass.
    EXPECT_EQ(std::memcmp(fresh.get(), &kEngineFunctionTables, sizeof(EngineFunctionTables)), 0);

    auto first = SetUpEngineForSetupTests();
    auto second = SetUpEngineForSetupTests();
    // The engine points into the common tables and holds no copy, so an engine must never write to
    // or free them.
    EXPECT_EQ(first->mSine, kEngineFunctionTables.mSine.data());
    EXPECT_EQ(second->mTangent, first->mTangent);
    EXPECT_EQ(second->mSemitones, first->mSemitones);
}

TEST(SynthEngineSetup, ReleaseTwiceFreesEverythingOnce)
{
    auto engine = SetUpEngineForSetupTests();
    engine->Release();
    EXPECT_EQ(engine->mReady, 0);
    EXPECT_EQ(engine->mSine, nullptr);
    EXPECT_EQ(engine->mFamilies[0].mPorts[0].mSamples, nullptr);
    // This is a second pointer to a VCA buffer; left set, it would dangle after the release.
    EXPECT_EQ(engine->mVcaOutputs[0][0], nullptr);
    EXPECT_EQ(engine->mEnvelopes[0].mOut[0].mSamples, nullptr);
    engine->Release(); // and the destructor runs it a third time
}

TEST(SynthEngineSetup, EnginesComeAndGoOnSeveralThreadsAtOnce)
{
    // Shared module tables are built once and read-only, so nothing is counted across engines.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 3; ++i)
            {
                auto engine = std::make_unique<SynthEngine>();
                // A failure returns from the lambda only: that thread stops while the others
                // finish.
                ASSERT_EQ(engine->Setup(2), 0);
                engine->Release();
            }
        });
    // Every thread must be joined before the vector goes, since destroying a joinable std::thread
    // ends the program.
    for (auto& thread : threads)
        thread.join();
    // An engine set up after all the others are gone shows that their release left the shared
    // tables usable.
    auto engine = SetUpEngineForSetupTests();
    EXPECT_EQ(engine->mReady, 1);
}
