/*
 * Checks a two-output gate delay by counting the blocks from a rise on its inputs to the rise on
 * each output. The rig wires every voice to the same two gate sources, tests write mode and delays
 * straight into the delay's fields, and each Process call advances it by one block. These delays
 * count blocks, so the expected figures are the same at every sample rate.
 */
#include "AllocationCounter.h"
#include "ControlTestPorts.h"
#include "TriggerDelay.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Norvane::Processor;
using Norvane::Processor::Testing::GateSource;

namespace {

// The delay holds pointers to the rig's own sources, so the rig must stay in place while it runs.
struct DelayRig
{
    std::unique_ptr<TriggerDelay> mT = std::make_unique<TriggerDelay>();
    GateSource mIn1;
    GateSource mIn2;

    explicit DelayRig(int rate = 44100, std::int64_t voices = 2)
    {
        TriggerDelay::Init(*mT);
        TriggerDelaySettings settings;
        settings.mVoiceCount = voices;
        EXPECT_EQ(TriggerDelay::Setup(*mT, settings, TriggerDelay::kSetupMessage, rate), 0);
        for (int v = 0; v < kMaxVoices; ++v)
        {
            mT->mIn1[v] = &mIn1.mPort;
            mT->mIn2[v] = &mIn2.mPort;
        }
        mT->mActivity.mActive = 1;
    }

    ~DelayRig() { TriggerDelay::ReleaseBuffers(*mT); }

    // Block numbers (from 0, the block in which input 1 rises) at which each output first rises.
    std::pair<int, int> FirstRises(int blocks)
    {
        // -1 means no rise within the run. Block numbers restart with each call, while the delay's
        // counters carry on from the last one.
        int first1 = -1, first2 = -1;
        for (int b = 0; b < blocks; ++b)
        {
            TriggerDelay::Process(*mT);
            if (first1 < 0 && mT->mOut1[0].mWords[GateLevel])
                first1 = b;
            if (first2 < 0 && mT->mOut2[0].mWords[GateLevel])
                first2 = b;
        }
        return {first1, first2};
    }
};

} // namespace

TEST(TriggerDelayTest, ModesDelayTheSecondOutput)
{
    struct Case
    {
        std::int64_t mode;
        std::int64_t delay1, delay2;
        bool input2High;
        int expected1, expected2;
    };
    // With delays 10 and 5 the second output rises at 10 + 5 = 15 in serial mode and at 5 in
    // parallel mode. In independent mode it follows input 2: no rise while that is low, and a rise
    // at 3 when it is high with a delay of 3.
    const Case cases[] = {
        {TriggerDelay::ModeSerial, 10, 5, false, 10, 15},
        {TriggerDelay::ModeParallel, 10, 5, false, 10, 5},
        {TriggerDelay::ModeIndependent, 10, 5, false, 10, -1},
        {TriggerDelay::ModeIndependent, 10, 3, true, 10, 3},
        {TriggerDelay::ModeSerial, 0, 0, false, 0, 0},
    };
    for (int rate : {44100, 48000, 88200, 96000})
    {
        for (const Case& tc : cases)
        {
            SCOPED_TRACE(testing::Message() << rate << " mode " << tc.mode << " " << tc.delay1 << "/" << tc.delay2);
            DelayRig rig(rate);
            rig.mT->mMode = tc.mode;
            rig.mT->mDelay1 = tc.delay1;
            rig.mT->mDelay2 = tc.delay2;
            rig.mIn1.Set(1);
            rig.mIn2.Set(tc.input2High ? 1 : 0);
            const auto [first1, first2] = rig.FirstRises(30);
            EXPECT_EQ(first1, tc.expected1);
            EXPECT_EQ(first2, tc.expected2);
        }
    }
}

TEST(TriggerDelayTest, ShortGatesNeverReachTheOutputAndReleaseClearsAtOnce)
{
    DelayRig rig;
    rig.mT->mMode = TriggerDelay::ModeSerial;
    rig.mT->mDelay1 = 10;
    rig.mT->mDelay2 = 5;
    rig.mIn1.Set(1);
    EXPECT_EQ(rig.FirstRises(5), std::make_pair(-1, -1));
    rig.mIn1.Set(0);
    // While the gate is low, its value word passes to both outputs in the same block.
    rig.mIn1.mPort.mWords[GateValue] = 42;
    TriggerDelay::Process(*rig.mT);
    EXPECT_EQ(rig.mT->mCounter1[0], 0);
    EXPECT_EQ(rig.mT->mOut1[0].mWords[GateValue], 42);
    EXPECT_EQ(rig.mT->mOut2[0].mWords[GateValue], 42);

    rig.mIn1.Set(1);
    // A counter left at 5 by the short gate would have raised the first output at block 5.
    EXPECT_EQ(rig.FirstRises(30), std::make_pair(10, 15)); // counters restarted
    rig.mIn1.Set(0);
    TriggerDelay::Process(*rig.mT);
    EXPECT_EQ(rig.mT->mOut1[0].mWords[GateLevel], 0);
    EXPECT_EQ(rig.mT->mOut2[0].mWords[GateLevel], 0);
}

TEST(TriggerDelayTest, AnyFiredWordAndInactiveCounters)
{
    DelayRig rig(44100, 3);
    GateSource voice2;
    // Only voice 2 has an input, yet the any-fired word is read on voice 0's ports, so it gathers
    // the voices.
    rig.mT->mIn1[0] = nullptr;
    rig.mT->mIn1[1] = nullptr;
    rig.mT->mIn1[2] = &voice2.mPort;
    voice2.Set(1);
    TriggerDelay::Process(*rig.mT);
    EXPECT_EQ(rig.mT->mOut1[0].mWords[GateAnyFired], 1);
    EXPECT_EQ(rig.mT->mOut2[0].mWords[GateAnyFired], 1);
    EXPECT_EQ(rig.mT->mOut1[2].mWords[GateLevel], 1);

    rig.mT->mActivity.mActive = 0;
    for (int b = 0; b < 5; ++b)
        TriggerDelay::Process(*rig.mT);
    // The counter returns to 0 although the input is still high.
    EXPECT_EQ(rig.mT->mCounter1[2], 0);
    EXPECT_EQ(rig.mT->mOut1[2].mWords[GateLevel], 1); // outputs keep their last state
}

TEST(TriggerDelayTest, ProcessDoesNotAllocate)
{
    DelayRig rig(96000, 32);
    rig.mT->mMode = TriggerDelay::ModeSerial;
    rig.mIn1.Set(1);
    // Created after the rig, so that buffers made in Setup are not counted.
    TestSupport::AllocationCounter counter;
    for (int b = 0; b < 100; ++b)
        TriggerDelay::Process(*rig.mT);
    EXPECT_EQ(counter.Count(), 0u);
}
