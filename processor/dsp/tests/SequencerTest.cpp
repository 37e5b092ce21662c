/*
 * Drives a step sequencer block by block through a small rig and checks the step it stands on, its
 * gates, its clock and its row outputs. Settings reach the sequencer as Update messages, separate
 * ones for the clock, a step, a start and a row selection, and Process then advances it by a block
 * of 44 samples. Tests that need an exact state write the sequencer's fields directly. Order
 * matters: a field changed in the rig's settings travels with the next message, so it has to be
 * set before that call.
 */
#include "AllocationCounter.h"
#include "ModuleMessages.h"
#include "Sequencer.h"
#include "SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Norvane::Processor;
using namespace Norvane::Processor::Testing;
using TestSupport::AllocationCounter;
namespace SequencerMsg = Norvane::Processor::ModuleMessages::Sequencer;

namespace {

// Owns one sequencer of four voices and the settings it is sent. The settings persist between
// calls, so each message carries whatever earlier calls left in the other fields.
struct Rig
{
    explicit Rig(double rate = 44100.0)
    {
        Sequencer::Init(*mSeq);
        mSettings.mVoiceCount = 4;
        // EXPECT and not ASSERT, because the fatal macros return from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(Sequencer::Setup(*mSeq, mSettings, ModuleMessages::SetupTag::Sequencer, static_cast<float>(rate)), 0);
        // Steps are played only while this is set; at 0 with a clear pending, Process zeroes the
        // outputs instead.
        mSeq->mActive = 1;
    }
    ~Rig() { Sequencer::Free(*mSeq); }

    // With sync at 0 the rate is in steps per second, so 100 gives a step every 10 ms. With sync
    // at 1 the tempo and division decide: a positive division splits the beat and a negative one
    // multiplies it, so at 120 beats a minute 2 gives 250 ms and -2 gives 1000 ms.
    void Clock(float rate, std::int64_t sync = 0, float tempo = 120.0f, std::int64_t division = 0)
    {
        mSettings.mRate = rate;
        mSettings.mTempoSync = sync;
        mSettings.mTempo = tempo;
        mSettings.mDivision = division;
        Sequencer::Update(*mSeq, mSettings, SequencerMsg::Clock);
    }
    // The rows get row1, its negative and its half, so the sign or size of an output tells which
    // row was read. The default for next is -100 because -1 already means stop and 8 a random
    // step; it resolves to the following step, wrapping from 7 to 0.
    void Step(int index, float row1, std::int64_t repeats = 1, std::int64_t next = -100, std::int64_t tie = 0,
              std::int64_t gateOnRepeat = 0)
    {
        mSettings.mIndex = index;
        mSettings.mRows[0] = row1;
        mSettings.mRows[1] = -row1;
        mSettings.mRows[2] = 0.5f * row1;
        mSettings.mRepeatCount = repeats;
        mSettings.mNextStep = next == -100 ? (index + 1) % 8 : next;
        mSettings.mTie = tie;
        mSettings.mGateOnRepeat = gateOnRepeat;
        Sequencer::Update(*mSeq, mSettings, SequencerMsg::Step);
    }
    void Start() { Sequencer::Update(*mSeq, mSettings, SequencerMsg::Start); }
    std::int64_t MainGate() const { return mSeq->mPorts[0][Sequencer::kMainGatePort].mWords[GateLevel]; }

    // Steps entered, one entry per block that changed the step.
    std::vector<std::int64_t> Walk(int blocks)
    {
        std::vector<std::int64_t> steps;
        for (int b = 0; b < blocks; ++b)
        {
            // The counter is read for the step held before the block, because a repeat leaves the
            // step number unchanged and shows only there. A repeated step is therefore listed
            // again.
            const std::int64_t before = mSeq->mCurrentStep;
            const auto counter = mSeq->mRepeatCounter[before];
            Sequencer::Process(*mSeq);
            if (mSeq->mCurrentStep != before || mSeq->mRepeatCounter[before] != counter)
                steps.push_back(mSeq->mCurrentStep);
        }
        return steps;
    }

    std::unique_ptr<Sequencer> mSeq = std::make_unique<Sequencer>();
    SequencerSettings mSettings;
};

} // namespace

TEST(SequencerTest, StepsAtTheTempoDivisions)
{
    // A beat is 60000 / tempo ms: 90 with division 4 gives 666.667 / 4 = 166.667 ms, and 140 with
    // -3 gives 428.571 * 3 = 1285.714 ms.
    struct Case
    {
        float tempo;
        std::int64_t division;
        double stepMs;
    } cases[] = {{120.0f, 2, 250.0}, {120.0f, -2, 1000.0}, {120.0f, 1, 500.0}, {90.0f, 4, 166.6667}, {140.0f, -3, 1285.714}};
    for (double rate : kTestSampleRates)
        for (const Case& c : cases)
        {
            Rig rig(rate);
            rig.Clock(0.0f, 1, c.tempo, c.division);
            EXPECT_NEAR(rig.mSeq->mPeriod, c.stepMs, 1e-3);
            rig.Start();
            // Record the block of each tick over 8 steps; the mean spacing is the step time.
            std::vector<int> ticks;
            const double msPerBlock = 44.0 * 1000.0 / rate;
            // Eight and a half steps hold nine ticks, at 0 to 8 steps, and the spare half keeps
            // the last one clear of the end. For 250 ms at 44100 Hz this is 2125 / 0.9977, cut to
            // 2129 blocks.
            const int blocks = static_cast<int>(8.5 * c.stepMs / msPerBlock);
            for (int b = 0; b < blocks; ++b)
            {
                const std::int64_t before = rig.mSeq->mCurrentStep;
                Sequencer::Process(*rig.mSeq);
                // The sequencer rests on step 7 before its first tick, so entering step 0 also
                // counts as a change.
                if (rig.mSeq->mCurrentStep != before)
                    ticks.push_back(b);
            }
            ASSERT_GE(ticks.size(), 8u) << rate << " " << c.division;
            EXPECT_EQ(ticks[0], 0) << "the first tick enters step 0 at once";
            // n ticks enclose n - 1 steps. A tick is located only to its block, hence the
            // tolerance of one block.
            const double spacing = (ticks.back() - ticks.front()) * msPerBlock / static_cast<double>(ticks.size() - 1);
            EXPECT_NEAR(spacing, c.stepMs, msPerBlock) << rate << " Hz, tempo " << c.tempo << ", division " << c.division;
        }
}

// The clock's LED: the flag rises at each whole step of the clock's phase and stays until the readout takes it.
TEST(SequencerTest, TheClockTickFlagRisesAtEachStepOfTheClockAndStaysUntilTaken)
{
    Rig rig;
    rig.Clock(0.0f, 1, 120.0f, 2); // 250 ms a step
    rig.Start();
    int rises = 0;
    const int blocks = static_cast<int>(4.5 * 250.0 / (44.0 * 1000.0 / 44100.0));
    for (int b = 0; b < blocks; ++b)
    {
        // The test plays the readout by taking the flag before each block, so a rise is counted
        // once.
        rig.mSeq->mClockTick = 0;
        Sequencer::Process(*rig.mSeq);
        rises += rig.mSeq->mClockTick != 0 ? 1 : 0;
    }
    EXPECT_EQ(rises, 5) << "a rise a step over four and a half steps, the start's included";
    // Not taken, it stays past the blocks after its rise.
    rig.mSeq->mClockTick = 0;
    // The bound ends the loop if the flag never rises; the assertion after it then fails.
    for (int b = 0; b < blocks && rig.mSeq->mClockTick == 0; ++b)
        Sequencer::Process(*rig.mSeq);
    ASSERT_EQ(rig.mSeq->mClockTick, 1);
    for (int b = 0; b < 10; ++b)
        Sequencer::Process(*rig.mSeq);
    EXPECT_EQ(rig.mSeq->mClockTick, 1);
}

TEST(SequencerTest, RatesAreHeldAtTheirMinimum)
{
    Rig rig;
    // A tempo of 0 would mean a rate of 0 and an endless period, so the synced rate is held at
    // 1e-5, the free one at 1e-6.
    rig.Clock(0.0f, 1, 0.0f, 3);
    EXPECT_FLOAT_EQ(rig.mSeq->mRate, 1e-5f);
    rig.Clock(-2.0f);
    EXPECT_FLOAT_EQ(rig.mSeq->mRate, 1e-6f);
    // Comparisons with NaN are false, so a limit written as a plain less-than test would let it
    // through.
    rig.Clock(std::nanf(""));
    EXPECT_FLOAT_EQ(rig.mSeq->mRate, 1e-6f);
}

TEST(SequencerTest, WalksTheNextListOrBackAndForth)
{
    Rig rig;
    rig.Clock(100.0f); // a tick every 10 ms, about every tenth block
    rig.Start();
    // 1000 blocks last about 998 ms, room for some 100 ticks where 12 are compared.
    const std::vector<std::int64_t> forward = rig.Walk(100 * 10);
    ASSERT_GE(forward.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(forward[i], static_cast<std::int64_t>(i % 8));

    Rig pingPong;
    // Set before Clock, whose message carries it to the sequencer.
    pingPong.mSettings.mDirectionMode = 1;
    pingPong.Clock(100.0f);
    pingPong.Start();
    const std::vector<std::int64_t> steps = pingPong.Walk(100 * 10);
    // The end steps 7 and 0 play once at each turn, not twice.
    const std::int64_t expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2};
    ASSERT_GE(steps.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(steps[i], expected[i]) << i;
}

TEST(SequencerTest, RepeatsTiesAndTheMainGate)
{
    for (std::int64_t gateOnRepeat : {0, 1})
    {
        Rig rig;
        rig.mSettings.mGateTime = 10.0f; // about 10 blocks, shorter than a step of 23 blocks
        // A block lasts 44 / 44.1 ms, so this rate gives 23 blocks a step, and b / 23 below is the
        // number of the tick.
        rig.Clock(44.1f / 44.0f * 1000.0f / 23.0f);
        rig.Step(0, 0.2f, 3, 1, 0, gateOnRepeat);
        rig.Step(1, 0.4f, 1, 2, 1); // leaving step 1 does not retrigger
        rig.Start();
        std::vector<int> rises;
        std::int64_t last = 0;
        for (int b = 0; b < 23 * 6; ++b)
        {
            Sequencer::Process(*rig.mSeq);
            if (rig.MainGate() == 1 && last == 0)
                rises.push_back(b / 23);
            last = rig.MainGate();
        }
        // Ticks: step 0 (x3), step 1, step 2, step 3. Step 2 follows the tie of step 1.
        const std::vector<int> expected = gateOnRepeat ? std::vector<int>{0, 1, 2, 3, 5} : std::vector<int>{0, 3, 5};
        // With gateOnRepeat all three ticks on step 0 raise the gate (0, 1, 2), without it only
        // the first. Tick 4 is in neither list because the tie holds back its rise.
        EXPECT_EQ(rises, expected) << gateOnRepeat;
        EXPECT_EQ(rig.mSeq->mGateLength, 10);
    }
    Rig rig;
    rig.mSettings.mGateTime = 2.0f;
    rig.Clock(1.0f);
    // 2 ms is only about two blocks, but the length is held at 3.
    EXPECT_EQ(rig.mSeq->mGateLength, 3);
}

TEST(SequencerTest, NegativeNextStepStopsAndTheNextStartBeginsAtStepZero)
{
    Rig rig;
    rig.Clock(100.0f);
    rig.Step(2, 0.3f, 1, -1);
    rig.Start();
    std::vector<std::int64_t> steps = rig.Walk(400);
    // The second 2 is the tick that ends the run: the step stays, but its repeat counter changes.
    EXPECT_EQ(steps, (std::vector<std::int64_t>{0, 1, 2, 2}));
    EXPECT_EQ(rig.mSeq->mRunning, 0);
    rig.Start();
    steps = rig.Walk(15);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps[0], 0);
}

TEST(SequencerTest, RandomStepTakesTheSelectedRow)
{
    Rig rig;
    rig.mSettings.mProgressionRule = 11; // selector moves only when told
    rig.Clock(100.0f);
    for (int k = 0; k < 8; ++k)
        rig.Step(k, 0.1f * static_cast<float>(k), 1, 8);
    // mIndex serves both step and row messages, and the loop left it at 7. Row 1 is the negated
    // one, so step 3 must hold -0.3.
    rig.mSettings.mIndex = 1;
    rig.Start();
    Sequencer::Update(*rig.mSeq, rig.mSettings, SequencerMsg::SelectRow);
    std::vector<std::int64_t> seen;
    for (int b = 0; b < 2000; ++b)
    {
        Sequencer::Process(*rig.mSeq);
        const std::int64_t step = rig.mSeq->mCurrentStep;
        ASSERT_FLOAT_EQ(rig.mSeq->mHeld[3], -0.1f * static_cast<float>(step));
        seen.push_back(step);
    }
    // About 200 ticks fall in 2000 blocks, ample for a random pick to reach both ends of the
    // range.
    EXPECT_GT(std::count(seen.begin(), seen.end(), 0), 0);
    EXPECT_GT(std::count(seen.begin(), seen.end(), 7), 0);
}

TEST(SequencerTest, ProgressRules)
{
    // Each entry is one call of Progress from a given step and selector. The step matters: rule 0
    // wraps 2 to 0 at step 0 but leaves 1 alone at step 3. Rules 11 and 42 keep the selector.
    struct Case
    {
        std::int64_t rule, step, before, after;
    } cases[] = {
        {0, 0, 2, 0}, {0, 3, 1, 1}, {1, 0, 0, 2}, {2, 0, 0, 1}, {2, 0, 2, 0}, {3, 0, 0, 2},
        {4, 0, 1, 2}, {4, 0, 0, 1}, {5, 4, 1, 2}, {6, 4, 1, 0}, {7, 4, 1, 0}, {8, 4, 0, 2},
        {9, 4, 2, 1}, {11, 0, 1, 1}, {42, 0, 1, 1},
    };
    for (const Case& c : cases)
    {
        Rig rig;
        rig.mSeq->mProgressionRule = c.rule;
        rig.mSeq->mCurrentStep = c.step;
        rig.mSeq->mRowSelector = c.before;
        Sequencer::Progress(*rig.mSeq);
        EXPECT_EQ(rig.mSeq->mRowSelector, c.after) << "rule " << c.rule;
    }
}

TEST(SequencerTest, SemitoneIndexStaysInsideItsTable)
{
    // The ratio is 2 to the power of the row value, held to an octave either way: 0.5 gives 1.414,
    // 7 is held to 2 and -9 to 0.5. NaN takes the low end.
    struct Case
    {
        float row;
        float ratio;
    } cases[] = {{0.0f, 1.0f}, {1.0f, 2.0f}, {-1.0f, 0.5f}, {0.5f, std::exp2(0.5f)}, {7.0f, 2.0f}, {-9.0f, 0.5f},
                 {std::nanf(""), 0.5f}};
    for (const Case& c : cases)
    {
        Rig rig;
        // Step 7 is the resting step, so a single block without a start already reads this row.
        rig.Step(7, c.row);
        Sequencer::Process(*rig.mSeq);
        EXPECT_FLOAT_EQ(rig.mSeq->mSemitoneRatio[0], c.ratio) << c.row;
    }
}

TEST(SequencerTest, TriggerEdgesJumpStepsWithoutAMainGatePulse)
{
    Rig rig;
    TestGatePort set5;
    TestGatePort next;
    rig.mSeq->mTriggerIn[Sequencer::StepTrigger1 + 4][0] = &set5.mPort;
    rig.mSeq->mTriggerIn[Sequencer::NextTrigger][0] = &next.mPort;
    // The ports are wired by hand, so the count that DisconnectInput lowers is set by hand too.
    rig.mSeq->mConnectedTriggers = 1;
    rig.mSeq->mWriteAll = 1;
    rig.Clock(0.0f); // never ticks on its own
    rig.mSettings.mGateTime = 100.0f;
    Sequencer::Process(*rig.mSeq);

    set5.mPort.mWords[GateAnyFired] = 1;
    for (int b = 0; b < 5; ++b) // held high: one edge
        Sequencer::Process(*rig.mSeq);
    EXPECT_EQ(rig.mSeq->mCurrentStep, 4);
    EXPECT_EQ(rig.MainGate(), 0);
    // Step gates follow the main gate and count from 1, so step index 4 has port kMainGatePort +
    // 5.
    EXPECT_EQ(rig.mSeq->mPorts[0][Sequencer::kMainGatePort + 5].mWords[GateLevel], 1);
    EXPECT_EQ(rig.mSeq->mPorts[3][Sequencer::kMainGatePort + 5].mWords[GateLevel], 1);

    // The next trigger ticks even while stopped; the re-set flag gives another edge while high.
    next.mPort.mWords[GateAnyFired] = 1;
    Sequencer::Process(*rig.mSeq);
    EXPECT_EQ(rig.mSeq->mCurrentStep, 5);
    EXPECT_EQ(rig.MainGate(), 1);
    next.mPort.mWords[GateRefired] = 1;
    Sequencer::Process(*rig.mSeq);
    EXPECT_EQ(rig.mSeq->mCurrentStep, 6);
    EXPECT_EQ(rig.mSeq->mPorts[0][Sequencer::kMainGatePort + 6].mWords[GateLevel], 0)
        << "the previous step's gate is cleared";

    Sequencer::DisconnectInput(*rig.mSeq, 39, 0); // step-set trigger 5
    EXPECT_EQ(rig.mSeq->mTriggerIn[Sequencer::StepTrigger1 + 4][0], nullptr);
    EXPECT_EQ(rig.mSeq->mConnectedTriggers, 0);
    // The count is already 0, and a further disconnect must not take it below.
    Sequencer::DisconnectInput(*rig.mSeq, 49, 0);
    EXPECT_EQ(rig.mSeq->mConnectedTriggers, 0);
}

TEST(SequencerTest, InactiveWithResetRequestClearsOnce)
{
    Rig rig;
    rig.Step(7, 0.8f);
    Sequencer::Process(*rig.mSeq);
    EXPECT_FLOAT_EQ(rig.mSeq->mPorts[0][0].mSamples[43], 0.8f);
    // Voice 5 lies beyond the four in use, and its port is marked shared.
    EXPECT_EQ(rig.mSeq->mPorts[5][0].mShared, 1);
    rig.mSeq->mActive = 0;
    rig.mSeq->mClearPending = 1;
    Sequencer::Process(*rig.mSeq);
    EXPECT_EQ(rig.mSeq->mClearPending, 0);
    // The clear must also cover the 12 history samples before the block, or a reader looking back
    // would still find 0.8.
    for (int i = -12; i < 44; ++i)
        ASSERT_EQ(rig.mSeq->mPorts[0][0].mSamples[i], 0.0f);
}

TEST(SequencerTest, NothingAllocatesAfterSetup)
{
    Rig rig(96000.0);
    TestSourcePort rate;
    rate.Fill(0.2f);
    rig.mSeq->mRateIn[0] = &rate.mPort;
    // Counting starts after the rig and the source port have made their buffers, so only messages
    // and blocks are measured.
    AllocationCounter counter;
    rig.Clock(20.0f);
    rig.Step(3, 0.5f, 2, 8, 0, 1);
    rig.Start();
    for (int b = 0; b < 200; ++b)
        Sequencer::Process(*rig.mSeq);
    EXPECT_EQ(counter.Count(), 0u);
}
