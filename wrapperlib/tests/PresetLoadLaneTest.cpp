// The lane preset loads run in, on its own: the ring of worker requests, and when the load under
// way gives way or keeps its second step.

#include "Preset/PresetLoadLane.h"
#include "Preset/PresetLoadRequest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Norvane::WrapperLib::PresetLoadLane;
using Norvane::WrapperLib::PresetLoadRequest;

PresetLoadRequest LaneRequest(const std::string& path)
{
    PresetLoadRequest request;
    request.mPath = path;
    request.mAsync = 1;
    return request;
}

// A queued request taken by the worker and begun, as a load under way is.
void BeginQueuedLoad(PresetLoadLane& lane)
{
    ASSERT_TRUE(lane.Enqueue(LaneRequest("queued")));
    PresetLoadRequest taken;
    ASSERT_TRUE(lane.TakeNewest(taken));
    lane.BeginLoad(taken);
}

// The answer of `question` asked on a thread that is the loader's worker.
bool OnLaneWorker(const std::function<bool()>& question)
{
    bool answer = false;
    std::thread worker([&] {
        PresetLoadLane::MarkWorkerThread();
        answer = question();
    });
    worker.join();
    return answer;
}

TEST(PresetLoadLaneTest, TheNewestRequestSupersedesTheQueuedOnesAndAFullRingDropsTheRest)
{
    PresetLoadLane lane;
    for (std::size_t index = 0; index + 1 < PresetLoadLane::kRingPlaces; ++index)
        ASSERT_TRUE(lane.Enqueue(LaneRequest("p" + std::to_string(index))));
    EXPECT_FALSE(lane.Enqueue(LaneRequest("dropped")));
    EXPECT_EQ(lane.GetQueuedCount(), PresetLoadLane::kRingPlaces - 1);

    PresetLoadRequest taken;
    ASSERT_TRUE(lane.TakeNewest(taken));
    EXPECT_EQ(taken.mPath, "p9");
    EXPECT_EQ(lane.GetQueuedCount(), 0u);
    // Nothing waits any more, but the worker's load is under way until it ends.
    EXPECT_TRUE(lane.HasLoadUnderWay());
    lane.EndWorkerLoad();
    EXPECT_FALSE(lane.HasLoadUnderWay());
    EXPECT_FALSE(lane.TakeNewest(taken));
}

// A worker's load gives way to whatever took its place since it was taken; a synchronous load,
// made on another thread, gives way only to the loader stopping.
TEST(PresetLoadLaneTest, AWorkersLoadGivesWayToANewerRequestATakeOverARestoredStateOrTheStop)
{
    struct Case
    {
        const char* what;
        std::function<void(PresetLoadLane&)> meanwhile;
        bool workerGivesWay;
        bool synchronousGivesWay;
    };
    const std::vector<Case> cases = {
        {"nothing", [](PresetLoadLane&) {}, false, false},
        {"a newer request", [](PresetLoadLane& lane) { lane.Enqueue(LaneRequest("newer")); }, true, false},
        {"a synchronous load's take-over", [](PresetLoadLane& lane) { lane.BeginTakeOver(); }, true, false},
        {"a state restored", [](PresetLoadLane& lane) { lane.ResetForStateRestore(); }, true, false},
        {"the loader's stop", [](PresetLoadLane& lane) { lane.Stop(); }, true, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        PresetLoadLane lane;
        ASSERT_NO_FATAL_FAILURE(BeginQueuedLoad(lane));
        test.meanwhile(lane);
        EXPECT_EQ(OnLaneWorker([&] { return lane.IsSuperseded(); }), test.workerGivesWay);
        EXPECT_EQ(lane.IsSuperseded(), test.synchronousGivesWay);
    }
}

// The second step is the load's once, and not after a state restored since the request was
// queued, also one restored before the step was set pending; the restore drops the load.
TEST(PresetLoadLaneTest, ASecondStepIsTakenOnceAndNotAfterARestoredState)
{
    struct Case
    {
        const char* what;
        bool restoreBeforePending;
        bool restoreAfterPending;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"no restore", false, false, true},
        {"a restore while the file was read", true, false, false},
        {"a restore while the values were written", false, true, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        PresetLoadLane lane;
        ASSERT_NO_FATAL_FAILURE(BeginQueuedLoad(lane));
        EXPECT_TRUE(lane.IsLoadInProgress());
        if (test.restoreBeforePending)
            lane.ResetForStateRestore();
        lane.MarkSecondStepPending();
        if (test.restoreAfterPending)
            lane.ResetForStateRestore();
        EXPECT_EQ(lane.GetPendingStep(), test.restoreAfterPending ? 1 : 2);
        EXPECT_EQ(lane.TakeSecondStep(), test.taken);
        EXPECT_FALSE(lane.TakeSecondStep());
        EXPECT_EQ(lane.GetPendingStep(), 1);
        EXPECT_EQ(lane.WasDroppedByStateRestore(), test.restoreBeforePending || test.restoreAfterPending);
    }
}

} // namespace
