#include "ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <pthread.h>
#include <thread>

using namespace ManagerTest;

namespace {

// Records which thread deletes it, and in which order handlers go.
struct DeletionLog
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<std::string, std::string>> deleted; // (handler, thread name)
};

class TrackedHandler : public PlugInHandler
{
public:
    TrackedHandler(std::string name, DeletionLog& log)
        : PlugInHandler(std::move(name), 0, nullptr, nullptr)
        , mLog(log)
    {
    }
    ~TrackedHandler() override
    {
        char thread[32] = {};
        pthread_getname_np(pthread_self(), thread, sizeof(thread));
        std::lock_guard lock(mLog.mutex);
        mLog.deleted.emplace_back(GetName(), thread);
        mLog.changed.notify_all();
    }

private:
    DeletionLog& mLog;
};

ProcessorInstance Tracked(const std::string& name, std::int32_t id, DeletionLog& log)
{
    ProcessorInstance record;
    record.mHandler = std::make_unique<TrackedHandler>(name, log);
    record.mProcessorId = id;
    return record;
}

class EngineCacheTest : public ::testing::Test
{
protected:
    EngineCacheTest()
    {
        ManagerWorld::AddProcessor(TARSEL_TEST_COUNTER_ENGINE, "Main", true);
        ManagerWorld::AddProcessor(TARSEL_TEST_COUNTER_ENGINE, "Part", false);
    }
    void Start(EngineCacheSettings settings)
    {
        ASSERT_TRUE(mManager.Init(&mController, nullptr));
        mManager.SetEngineCacheSettings(std::move(settings));
        ASSERT_TRUE(mManager.LoadPlugInsFactories());
    }
    // Waits for the collector to have deleted `count` handlers.
    void WaitForDeletions(std::size_t count)
    {
        std::unique_lock lock(mDeleted.mutex);
        mDeleted.changed.wait_for(lock, std::chrono::seconds(60), [&] { return mDeleted.deleted.size() >= count; });
    }

    ManagerWorld mWorld;
    TestSupport::FreshLogger mLogger;
    TestController mController;
    DeletionLog mDeleted;
    PlugInsManager mManager;
};

TEST_F(EngineCacheTest, ReleasedProcessorsAreDeletedOnTheCollectorThread)
{
    Start({});
    for (const char* name : {"first", "second", "third"})
        EXPECT_FALSE(mManager.AddToCacheOrDestroy(Tracked(name, 1, mDeleted)));
    WaitForDeletions(3);
    std::lock_guard lock(mDeleted.mutex);
    ASSERT_EQ(mDeleted.deleted.size(), 3u);
    for (const auto& [name, thread] : mDeleted.deleted)
        EXPECT_EQ(thread, "PluginGC") << name;
}

TEST_F(EngineCacheTest, CapacityZeroStillParksTheMainProcessor)
{
    Start({});
    EXPECT_EQ(mManager.GetCache().Size(), 0u);
    EXPECT_TRUE(mManager.AddToCacheOrDestroy(Tracked("main", 0, mDeleted)));
    EXPECT_FALSE(mManager.AddToCacheOrDestroy(Tracked("part", 1, mDeleted)));
    EXPECT_EQ(mManager.GetCache().Size(), 1u);
    EXPECT_EQ(mManager.GetCache().GetEntries().front().mProcessorId, 0);
    // Capacity 0 at cache set-up deletes the parked ones at once, on the calling thread.
    mManager.InitEngineCache();
    EXPECT_EQ(mManager.GetCache().Size(), 0u);
    WaitForDeletions(2);
    std::lock_guard lock(mDeleted.mutex);
    const std::map<std::string, std::string> threads(mDeleted.deleted.begin(), mDeleted.deleted.end());
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads.at("part"), "PluginGC");
    EXPECT_NE(threads.at("main"), "PluginGC");
}

TEST_F(EngineCacheTest, TheCacheIsFilledAheadWithinCapacityAndMinimaLoweredToMaxima)
{
    EngineCacheSettings settings;
    settings.mCapacity = 3;
    settings.mCounts[1] = {5, 4};
    Start(settings);
    EXPECT_EQ(mManager.GetEngineCacheSettings().mCounts.at(1).mMinCount, 4);
    // The main processor in slot 0 takes one place of three.
    ASSERT_EQ(mManager.GetCache().Size(), 2u);
    for (const ProcessorInstance& parked : mManager.GetCache().GetEntries())
    {
        EXPECT_EQ(parked.mProcessorId, 1);
        ASSERT_TRUE(parked.mHandler);
        EXPECT_TRUE(parked.mHandler->IsInitialized());
    }

    // A slot asking for that processor takes the one parked first.
    const PlugInHandler* earliest = mManager.GetCache().GetEntries().front().mHandler.get();
    ProcessorInstance& staging = mManager.GetStagingInstances()[1];
    EXPECT_TRUE(mManager.PutProcessorInstanceInSlot(staging, 1, 0));
    EXPECT_EQ(staging.mHandler.get(), earliest);
    EXPECT_EQ(mManager.GetCache().Size(), 1u);
}

TEST_F(EngineCacheTest, ActiveProcessorsAboveTheMaximumPushParkedOnesOut)
{
    EngineCacheSettings settings;
    settings.mCapacity = 10;
    settings.mCounts[1] = {1, 1};
    Start(settings);
    ASSERT_EQ(mManager.GetCache().Size(), 1u);
    ASSERT_TRUE(mManager.PutProcessorInstanceInSlot(mManager.GetActiveInstances()[1], 1, 0));
    ASSERT_TRUE(mManager.PutProcessorInstanceInSlot(mManager.GetActiveInstances()[2], 1, 0));
    ASSERT_EQ(mManager.GetCache().Size(), 0u);
    mManager.GetCache().Add(Tracked("spare", 1, mDeleted));
    mManager.InitEngineCache();
    EXPECT_EQ(mManager.GetCache().Size(), 0u);
    WaitForDeletions(1);
}

TEST_F(EngineCacheTest, ActiveProcessorsUsingTheWholeCapacityLeaveNoRoomForHolders)
{
    EngineCacheSettings settings;
    settings.mCapacity = 1;
    settings.mCounts[1] = {2, 2};
    Start(settings);
    EXPECT_EQ(mManager.GetCache().Size(), 0u);
}

TEST_F(EngineCacheTest, EmptyingASlotParksOrReleasesItsProcessor)
{
    EngineCacheSettings settings;
    settings.mCapacity = 2;
    settings.mCounts[1] = {0, 1};
    Start(settings);
    ProcessorInstance& slot1 = mManager.GetActiveInstances()[1];
    ASSERT_TRUE(mManager.PutProcessorInstanceInSlot(slot1, 1, 0));
    const PlugInHandler* part = slot1.mHandler.get();
    EXPECT_TRUE(mManager.PutProcessorInstanceInSlot(slot1, -1, 0));
    EXPECT_FALSE(slot1.mHandler);
    EXPECT_EQ(slot1.mProcessorId, -1);
    ASSERT_EQ(mManager.GetCache().Size(), 1u);
    EXPECT_EQ(mManager.GetCache().GetEntries().front().mHandler.get(), part);

    // Eviction takes the oldest parked processor whose kind has more alive than it keeps ready.
    mManager.GetCache().Add(Tracked("old main", 0, mDeleted));
    EXPECT_TRUE(mManager.EvictOneCachedEngine());
    ASSERT_EQ(mManager.GetCache().Size(), 1u);
    EXPECT_EQ(mManager.GetCache().GetEntries().front().mHandler->GetName(), "old main");
}

TEST_F(EngineCacheTest, RemovingARetiringProcessorWaitsForTheBlockThatUsesIt)
{
    EngineCacheSettings settings;
    settings.mCapacity = 4;
    settings.mCounts[1] = {0, 2};
    Start(settings);
    mManager.GetRetiringInstances()[1] = Tracked("retiring", 1, mDeleted);
    SlotBusyFlag& busy = mManager.GetRetiringBusy(1);
    ASSERT_TRUE(busy.TryAcquireForAudio());
    std::atomic<bool> removed{false};
    std::thread remover([&] {
        mManager.RemoveProcessorFromSlot(1);
        removed = true;
    });
    // The audio thread keeps its block; blocks after the hold byte skip the retiring engine. The
    // remover has raised the hold and waits for the block.
    while (!busy.IsHoldRaised())
        std::this_thread::yield();
    EXPECT_FALSE(removed.load());
    busy.ReleaseFromAudio();
    remover.join();
    EXPECT_TRUE(removed.load());
    EXPECT_FALSE(mManager.GetRetiringInstances()[1].mHandler);
    EXPECT_EQ(mManager.GetCache().Size(), 1u);
    EXPECT_EQ(busy.State(), SlotBusyFlag::kFree);

    // Without a retiring processor only the flag is taken and given back.
    mManager.RemoveProcessorFromSlot(2);
    EXPECT_EQ(mManager.GetRetiringBusy(2).State(), SlotBusyFlag::kFree);
}

} // namespace
