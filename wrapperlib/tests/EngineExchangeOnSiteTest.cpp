// The engine exchange on a site of its own: plain records in place of the processor manager's, so
// that each request's path (through the audio call, at once without audio, withdrawn after its
// wait, released once its fade ends) shows in which record each processor ends up.

#include "EngineHosting/EngineExchange.h"
#include "EngineHosting/IEngineExchangeSite.h"
#include "NorvaneProcessor/PlugInHandler.h"
#include "NorvaneProcessor/ProcessorInstance.h"
#include "NorvaneProcessor/SlotBusyFlag.h"
#include "NorvaneProcessor/SlotSwapState.h"

#include "CLog.h"
#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Norvane;
using namespace Norvane::WrapperLib;

// Runs an EngineExchange against RecordSite, whose arrays and counters show where each record
// went. The test's own thread plays the audio thread by serving exchanges and advancing fades,
// while a second thread makes the request, because a request made while audio runs does not return
// until a block serves it or its wait runs out. A served slot goes from requested to served, to
// releasable once its fade ends, and to idle once its outgoing record is handed back. The tests
// set the site's pending marks and audio flag before they make the request, and join the requester
// before they read the records.
constexpr std::uint32_t kSlots = EngineExchange::kSlotCount;

// The handler is there because a set mHandler is what marks a record as filled, both in
// ReturnOutgoingToEngineCache and in the expectations. The id alone would not do.
ProcessorInstance Record(std::int32_t processorId)
{
    ProcessorInstance record;
    record.mHandler = std::make_unique<PlugInHandler>("processor " + std::to_string(processorId), 0, nullptr, nullptr);
    record.mProcessorId = processorId;
    return record;
}

// The processor manager's records as plain arrays; what goes back to the engine cache is kept by
// its processor id.
class RecordSite final : public IEngineExchangeSite
{
public:
    bool HasProcessorManager() const override { return true; }
    std::uint32_t GetSlotCount() const override { return kSlots; }
    ProcessorInstance& GetPlayingRecord(std::uint32_t slot) override { return mPlaying[slot]; }
    ProcessorInstance& GetPreparedRecord(std::uint32_t slot) override { return mPrepared[slot]; }
    ProcessorInstance& GetOutgoingRecord(std::uint32_t slot) override { return mOutgoing[slot]; }
    SlotBusyFlag& GetPlayingBusy(std::uint32_t slot) override { return mPlayingBusy[slot]; }
    SlotBusyFlag& GetOutgoingBusy(std::uint32_t slot) override { return mOutgoingBusy[slot]; }
    // Only the id is read, so despite the rvalue reference nothing is moved out: the handler stays
    // in the caller's record until the caller resets it.
    void ReturnToEngineCache(ProcessorInstance&& record) override { mCached.push_back(record.mProcessorId); }
    void ReturnOutgoingToEngineCache(std::uint32_t slot) override
    {
        // Counted before the check for a handler, so a second call on an already emptied record
        // still shows here, though it would add nothing to mCached.
        ++mOutgoingReturns[slot];
        if (mOutgoing[slot].mHandler)
            ReturnToEngineCache(std::move(mOutgoing[slot]));
        // ReturnToEngineCache leaves the record filled, so without this reset a second call would
        // put the same id into mCached again.
        mOutgoing[slot].Reset();
    }
    bool HasMixer() const override { return true; }

    // The marks are set by the tests and the site never clears them. The flag picks the set:
    // requests made with true are matched with mPendingInPrepared, those with false with
    // mPendingInLive.
    bool IsEngineSwapPending(std::uint32_t slot, bool preparedSet) const override
    {
        return (preparedSet ? mPendingInPrepared : mPendingInLive)[slot];
    }
    bool IsAudioRunning() const override { return mAudioRunning; }
    void PublishMultiCoreRequest() override { ++mMultiCorePublished; }
    void StartRetiredProcessorsTimer() override { ++mTimerStarts; }

    std::array<ProcessorInstance, kSlots> mPlaying;
    std::array<ProcessorInstance, kSlots> mPrepared;
    std::array<ProcessorInstance, kSlots> mOutgoing;
    std::array<SlotBusyFlag, kSlots> mPlayingBusy;
    std::array<SlotBusyFlag, kSlots> mOutgoingBusy;
    std::array<bool, kSlots> mPendingInPrepared{};
    std::array<bool, kSlots> mPendingInLive{};
    // A plain bool will do because the tests write it before they start the requester thread, and
    // starting a thread orders the write before its reads.
    bool mAudioRunning = false;
    std::vector<std::int32_t> mCached;
    std::array<int, kSlots> mOutgoingReturns{};
    int mMultiCorePublished = 0;
    std::atomic<int> mTimerStarts{0};
};

class EngineExchangeOnSiteTest : public ::testing::Test
{
protected:
    EngineExchangeOnSiteTest()
    {
        // Slot s plays processor 10 + s, and has processor 20 + s prepared.
        for (std::uint32_t slot = 0; slot < kSlots; ++slot)
        {
            // The ids tell slot and origin apart wherever they turn up later: 11 in mCached is
            // what slot 1 played, 22 is what slot 2 had prepared.
            mSite.mPlaying[slot] = Record(static_cast<std::int32_t>(10 + slot));
            mSite.mPrepared[slot] = Record(static_cast<std::int32_t>(20 + slot));
        }
        // A wait that never runs out unless a test says so: the audio call below may come late.
        mExchange.SetExchangeClock([] { return std::chrono::steady_clock::time_point{}; });
        // The frame counts in the fade tests are worked out for this rate; another rate changes
        // how many frames a fade lasts.
        mExchange.SetSampleRate(48000.0f);
    }

    std::int32_t SwapStateOf(std::uint32_t slot) { return mExchange.GetSwapStates()[slot].load(); }
    // Waits (for the requester, not for a time) until the slot's request is raised.
    void AwaitRequest(std::uint32_t slot)
    {
        // The raised state cannot be missed between two looks: the fixture's clock stands still,
        // so the request is not withdrawn, and it is served only by the block this same thread
        // runs afterwards.
        while (SwapStateOf(slot) != EngineExchange::kSwapRequested)
            std::this_thread::yield();
    }
    // One audio block with smooth transitions of the given kind.
    void AudioBlock(std::int32_t mode, std::int32_t frames)
    {
        // The mode has to be in place before serving, since with mode 0 a request is left waiting.
        // Fades advance after serving, so an exchange made in this block has already faded by the
        // given frames when the block ends.
        mExchange.SwapState().mode = mode;
        mExchange.ServeEngineExchanges();
        mExchange.AdvanceEngineFades(frames);
    }
    // Slot's prepared processor exchanged through one audio block while audio runs.
    void ServeThroughAudio(std::uint32_t slot)
    {
        mSite.mAudioRunning = true;
        mSite.mPendingInPrepared[slot] = true;
        // The request needs a thread of its own: made on this one it would wait for a block that
        // could never follow, and the stopped clock would never end that wait. For slot 1 the id
        // passed is 21, the same as its prepared record's.
        std::thread requester([&] { mExchange.RequestSlotEngineSwap(slot, 20 + static_cast<std::int32_t>(slot), true); });
        AwaitRequest(slot);
        AudioBlock(1, 1);
        requester.join();
    }

    TestSupport::FreshLogger mLogger;
    RecordSite mSite;
    EngineExchange mExchange{mSite};
};

TEST_F(EngineExchangeOnSiteTest, TheAudioCallSwapsThePreparedProcessorInAndFadesTheOutgoingOneOut)
{
    ServeThroughAudio(1);

    EXPECT_EQ(mSite.mPlaying[1].mProcessorId, 21);
    EXPECT_EQ(mSite.mOutgoing[1].mProcessorId, 11) << "the outgoing processor stays while it fades";
    EXPECT_FALSE(mSite.mPrepared[1].mHandler);
    const SlotSwapState& state = mExchange.SwapState();
    EXPECT_EQ(state.state[1], SlotSwapState::Crossing);
    EXPECT_EQ(state.fadeKind[1], SlotSwapState::FastFade);
    // One frame of the fade has run, so the gain must lie strictly between its two ends.
    EXPECT_GT(state.fadeGain[1], 0.0f);
    EXPECT_LT(state.fadeGain[1], 1.0f) << "the block after the exchange already fades";
    EXPECT_EQ(SwapStateOf(1), EngineExchange::kSwapServed);
    EXPECT_TRUE(mSite.mCached.empty()) << "nothing goes back while it still sounds";
    EXPECT_EQ(mSite.mTimerStarts.load(), 1) << "the fading processor is asked for again later";
    const EngineExchange::SlotEngineIds ids = mExchange.GetSlotEngineIds(1);
    EXPECT_EQ(ids.mCurrent, 21);
    // These ids come from requests, not from the records. Slot 1 had no request before this one,
    // so the previous id is 0 although processor 11 was playing.
    EXPECT_EQ(ids.mPrevious, 0);
    for (std::uint32_t other : {0u, 2u})
        EXPECT_EQ(mSite.mPlaying[other].mProcessorId, static_cast<std::int32_t>(10 + other)) << "slot " << other;
    EXPECT_EQ(mSite.mPlayingBusy[1].State(), SlotBusyFlag::kFree);
}

TEST_F(EngineExchangeOnSiteTest, ASlot0RequestGoesLiveWholeInOneBlock)
{
    mSite.mAudioRunning = true;
    mSite.mPendingInPrepared = {true, false, true};
    std::thread requester([&] { mExchange.RequestSlot0EngineSwap({20, 21, 22}, true); });
    // Both marked slots are awaited so that the block cannot fall between the two requests being
    // raised and serve just one. Slot 1 is not awaited: without its mark it stays idle and the
    // wait would not end.
    AwaitRequest(0);
    AwaitRequest(2);
    AudioBlock(1, 1);
    requester.join();

    EXPECT_EQ(mSite.mPlaying[0].mProcessorId, 20);
    EXPECT_EQ(mSite.mPlaying[1].mProcessorId, 11) << "a slot without its mark takes no part";
    EXPECT_EQ(mSite.mPlaying[2].mProcessorId, 22);
    EXPECT_EQ(SwapStateOf(1), EngineExchange::kSwapIdle);
}

// The block's settings are in the swap state the mixer reads before the exchanges are served: the
// transition kind decides whether a request is served by this block at all.
TEST_F(EngineExchangeOnSiteTest, EachBlocksSettingsReachTheSwapStateBeforeItsExchangesAreServed)
{
    mSite.mAudioRunning = true;
    mSite.mPendingInPrepared[1] = true;
    std::thread requester([&] { mExchange.RequestSlotEngineSwap(1, 21, true); });
    AwaitRequest(1);
    struct Case
    {
        const char* name;
        EngineExchange::BlockSettings settings;
        std::int32_t swapState;
    };
    // The order matters, as one request runs through both rows: the first must leave it raised for
    // the second to serve. Every setting differs between the rows, so a value left over from the
    // first block would show in the second.
    const Case cases[] = {
        {"no smooth transition: the request waits", {0, true, 3, true}, EngineExchange::kSwapRequested},
        {"a transition: the request is served", {1, false, 5, false}, EngineExchange::kSwapServed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mExchange.ServeEngineExchanges(c.settings);
        const SlotSwapState& state = mExchange.SwapState();
        EXPECT_EQ(state.mode, c.settings.mTransitionKind);
        EXPECT_EQ(state.waitForLoad, c.settings.mWaitForLoad);
        EXPECT_EQ(state.hostKind, c.settings.mHostKind);
        EXPECT_EQ(state.multiCore, c.settings.mMultiCore);
        EXPECT_EQ(SwapStateOf(1), c.swapState);
    }
    // The requester can be joined only here, since the first row's block leaves it waiting.
    requester.join();
    EXPECT_EQ(mSite.mPlaying[1].mProcessorId, 21);
}

TEST_F(EngineExchangeOnSiteTest, TheAudioCallLeavesARequestItCannotServeForALaterBlock)
{
    struct Case
    {
        const char* name;
        std::int32_t mode;
        bool playingHeld;
    };
    for (const Case& c : {Case{"no smooth transitions", 0, false}, Case{"playing slot held", 1, true}})
    {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh site and exchange, because serving the request uses up the
        // prepared record.
        RecordSite site;
        site.mPlaying[0] = Record(10);
        site.mPrepared[0] = Record(20);
        site.mAudioRunning = true;
        site.mPendingInPrepared[0] = true;
        EngineExchange exchange{site};
        exchange.SetExchangeClock([] { return std::chrono::steady_clock::time_point{}; });
        std::thread requester([&] { exchange.RequestSlotEngineSwap(0, 20, true); });
        while (exchange.GetSwapStates()[0].load() != EngineExchange::kSwapRequested)
            std::this_thread::yield();
        // The flag is held by this same thread until after the block, so the block has to pass the
        // slot by; if it waited for the flag, the test would hang.
        if (c.playingHeld)
            site.mPlayingBusy[0].AcquireForOtherThread();
        exchange.SwapState().mode = c.mode;
        exchange.ServeEngineExchanges();
        EXPECT_EQ(site.mPlaying[0].mProcessorId, 10);
        EXPECT_EQ(exchange.GetSwapStates()[0].load(), EngineExchange::kSwapRequested);

        // The next block that can serve it does.
        if (c.playingHeld)
            site.mPlayingBusy[0].ReleaseFromOtherThread();
        exchange.SwapState().mode = 1;
        exchange.ServeEngineExchanges();
        requester.join();
        EXPECT_EQ(site.mPlaying[0].mProcessorId, 20);
        EXPECT_EQ(exchange.GetSwapStates()[0].load(), EngineExchange::kSwapServed);
    }
}

TEST_F(EngineExchangeOnSiteTest, WithoutAudioTheExchangeHappensAtOnceAndTheOutgoingProcessorGoesBack)
{
    mSite.mPendingInLive = {true, false, true};
    // No second thread is needed, as the call returns without a block. The ids differ from the
    // prepared records' on purpose: slot 0 ends up playing record 20 while its current id reads
    // 30, which shows that the id is taken from the request.
    mExchange.RequestSlot0EngineSwap({30, 31, 32}, false);

    EXPECT_EQ(mSite.mPlaying[0].mProcessorId, 20);
    EXPECT_EQ(mSite.mPlaying[1].mProcessorId, 11);
    EXPECT_EQ(mSite.mPlaying[2].mProcessorId, 22);
    std::vector<std::int32_t> cached = mSite.mCached;
    // Sorted so that the test does not depend on the order in which the slots are handed back.
    std::sort(cached.begin(), cached.end());
    EXPECT_EQ(cached, (std::vector<std::int32_t>{10, 12})) << "no fade runs without audio";
    EXPECT_FALSE(mSite.mOutgoing[0].mHandler);
    EXPECT_EQ(mSite.mTimerStarts.load(), 0);
    EXPECT_EQ(mExchange.GetSlotEngineIds(0).mCurrent, 30);
    EXPECT_EQ(mExchange.GetSlotEngineIds(2).mCurrent, 32);
    // Id 31 was passed for slot 1, but without a mark it is not taken over.
    EXPECT_EQ(mExchange.GetSlotEngineIds(1).mCurrent, 0);
    for (std::uint32_t slot = 0; slot < kSlots; ++slot)
    {
        EXPECT_EQ(SwapStateOf(slot), EngineExchange::kSwapIdle) << "slot " << slot;
        EXPECT_EQ(mSite.mPlayingBusy[slot].State(), SlotBusyFlag::kFree) << "slot " << slot;
        EXPECT_EQ(mSite.mOutgoingBusy[slot].State(), SlotBusyFlag::kFree) << "slot " << slot;
    }
}

TEST_F(EngineExchangeOnSiteTest, ARequestNoAudioCallServesIsWithdrawnWhenItsWaitRunsOut)
{
    // Each look at the clock is a tenth of a second later: the wait runs out after a few looks.
    auto looks = std::make_shared<std::atomic<int>>(0);
    // The counter is shared because the fixture's exchange keeps this clock after the test body's
    // locals are gone. The first look reads 0 ms, the second 100 ms, the third 200 ms.
    mExchange.SetExchangeClock(
        [looks] { return std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(100) * looks->fetch_add(1); });
    mSite.mAudioRunning = true;
    mSite.mPendingInPrepared[1] = true;
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogging logging({{"internal", CLog::Error}}, &recorder);

    // Called on the test's own thread, so no block can run meanwhile; that the call returns at all
    // shows the wait has an end.
    mExchange.RequestSlotEngineSwap(1, 21, true);

    EXPECT_EQ(SwapStateOf(1), EngineExchange::kSwapIdle) << "withdrawn";
    EXPECT_TRUE(std::any_of(recorder.lines.begin(), recorder.lines.end(), [](const std::string& line) {
        return line.find("Timeout before end of engine swap") != std::string::npos;
    }));
    // A block that comes afterwards swaps nothing in: the prepared processor goes back instead.
    AudioBlock(1, 1);
    EXPECT_EQ(mSite.mPlaying[1].mProcessorId, 11);
    EXPECT_EQ(mExchange.GetSlotEngineIds(1).mCurrent, 0);
    EXPECT_EQ(mSite.mTimerStarts.load(), 0) << "nothing fades";
    mExchange.ReleasePreparedProcessors();
    std::vector<std::int32_t> cached = mSite.mCached;
    std::sort(cached.begin(), cached.end());
    // All three prepared records go back, not just that of slot 1, whose request was withdrawn.
    EXPECT_EQ(cached, (std::vector<std::int32_t>{20, 21, 22}));
}

TEST_F(EngineExchangeOnSiteTest, AnOutgoingProcessorGoesBackOnceItsFadeHasEndedAndOnlyOnce)
{
    ServeThroughAudio(2);
    ASSERT_EQ(mSite.mOutgoing[2].mProcessorId, 12);

    // The fast fade lasts 5 ms: 240 frames at 48 kHz, one of which the serving block ran.
    AudioBlock(1, 200);
    EXPECT_FALSE(mExchange.ReleaseRetiredProcessors()) << "still fading";
    EXPECT_EQ(mSite.mOutgoingReturns[2], 0);

    // Another 200 frames pass the 240. The block only marks the slot releasable; handing the
    // record back is left to ReleaseRetiredProcessors.
    AudioBlock(1, 200);
    EXPECT_EQ(mExchange.SwapState().state[2], SlotSwapState::Steady);
    EXPECT_EQ(SwapStateOf(2), EngineExchange::kSwapReleasable);
    EXPECT_TRUE(mExchange.ReleaseRetiredProcessors());
    // With nothing left to release the answer is still true: it tells that no fade is outstanding,
    // not that something was returned by this call.
    EXPECT_TRUE(mExchange.ReleaseRetiredProcessors());
    EXPECT_EQ(mSite.mOutgoingReturns[2], 1);
    EXPECT_EQ(mSite.mCached, std::vector<std::int32_t>{12});
    EXPECT_EQ(SwapStateOf(2), EngineExchange::kSwapIdle);
}

TEST_F(EngineExchangeOnSiteTest, StoppingTheAudioEndsEveryFadeAndLetsTheOutgoingProcessorsGo)
{
    ServeThroughAudio(0);
    // The fade is one frame in at this point, and no further block runs: the reset alone has to
    // end it and make the outgoing record releasable.
    mExchange.ResetEngineExchanges();
    const SlotSwapState& state = mExchange.SwapState();
    EXPECT_EQ(state.state[0], SlotSwapState::Steady);
    EXPECT_EQ(state.fadeKind[0], SlotSwapState::NoFade);
    EXPECT_TRUE(mExchange.ReleaseRetiredProcessors());
    EXPECT_EQ(mSite.mCached, std::vector<std::int32_t>{10});
}

TEST_F(EngineExchangeOnSiteTest, GivingSlot0sLocksBackTakesEverySlotAndPublishesTheMultiCoreRequest)
{
    mExchange.SetSlotProcessingLocks(true, 0);
    for (std::uint32_t slot = 0; slot < kSlots; ++slot)
        EXPECT_EQ(mSite.mPlayingBusy[slot].State(), SlotBusyFlag::kOther) << "slot " << slot;
    // Taking the locks publishes nothing; the request goes out when they are given back, once for
    // the call and not once for each slot.
    EXPECT_EQ(mSite.mMultiCorePublished, 0);
    mExchange.SetSlotProcessingLocks(false, 0);
    for (std::uint32_t slot = 0; slot < kSlots; ++slot)
        EXPECT_EQ(mSite.mPlayingBusy[slot].State(), SlotBusyFlag::kFree) << "slot " << slot;
    EXPECT_EQ(mSite.mMultiCorePublished, 1);

    // Any slot but 0 stands for itself alone, so slot 1 stays free while slot 2 is held.
    mExchange.SetSlotProcessingLocks(true, 2);
    EXPECT_EQ(mSite.mPlayingBusy[1].State(), SlotBusyFlag::kFree);
    EXPECT_EQ(mSite.mPlayingBusy[2].State(), SlotBusyFlag::kOther);
    mExchange.SetSlotProcessingLocks(false, 2);
    EXPECT_EQ(mSite.mMultiCorePublished, 1) << "only slot 0 stands for the whole processing";
}

} // namespace
