// The count and the pending changes of the requests posted to the message thread, on their own:
// which requests show as pending changes until they ran, and a waiter woken by the last to run.

#include "Messages/ApplyStateRequest.h"
#include "Messages/ControllerCallbacks.h"
#include "Messages/MessageRequestKind.h"
#include "Messages/PostedRequests.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamValue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <vector>

namespace {

using namespace Norvane::WrapperLib;
using namespace std::chrono_literals;

TEST(PostedRequestsTest, OnlyTheValuesAppliedFromAnOriginThatWritesShowAsPendingUntilTheyRan)
{
    // Kind and origin decide together: eSetParamValue is pending when it comes from the host but
    // not as a takeover position.
    struct Case
    {
        const char* mName;
        std::int32_t mKind;
        std::int32_t mOrigin;
        bool mPending;
    };
    const std::vector<Case> cases{
        {"a value", eSetParamValue, kOriginHost, true},
        {"a value from any thread", eSetParamValueFromAnyThread, kOriginMidiController, true},
        {"a takeover position, shown only", eSetParamValue, kOriginMidiTakeover, false},
        {"another request", eUpdateSlots, kOriginHost, false},
    };
    for (const Case& c : cases)
    {
        PostedRequests requests;
        // The values are keyed by parameter number, here 12. 0.25 is exact in binary, so the float
        // comparison below may use equality.
        const PostMessageToMessageQueue request(c.mKind, c.mOrigin, 12, ParamValue(0.25f));
        requests.Posted(request);
        const PostedChanges::Pending pending = requests.GetPendingChanges();
        ASSERT_EQ(pending.values.count(12), c.mPending ? 1u : 0u) << c.mName;
        if (c.mPending)
        {
            EXPECT_EQ(pending.values.at(12).origin, static_cast<std::uint32_t>(c.mOrigin)) << c.mName;
            EXPECT_EQ(pending.values.at(12).value.GetFloat(), 0.25f) << c.mName;
        }
        // A zero timeout turns the wait into a poll. It must fail even for the requests that do
        // not show as pending.
        EXPECT_FALSE(requests.WaitForAllRun(0ms)) << c.mName << ": every request is counted until it ran";
        requests.Ran(request);
        EXPECT_TRUE(requests.GetPendingChanges().values.empty()) << c.mName;
        EXPECT_TRUE(requests.WaitForAllRun(0ms)) << c.mName;
    }
}

TEST(PostedRequestsTest, AStateShowsAsPendingUntilItRanAndHidesTheValuesPostedBeforeIt)
{
    PostedRequests requests;
    const PostMessageToMessageQueue before(eSetParamValue, kOriginHost, 3, ParamValue(0.5f));
    const ApplyStateRequest state{Norvane::JuceNorvaneLib::PresetData()};
    const PostMessageToMessageQueue after(eSetParamValue, kOriginHost, 4, ParamValue(0.75f));
    // The order of posting is what counts: value 3 lies before the state and is hidden, value 4
    // comes after it and stays visible.
    requests.Posted(before);
    requests.Posted(state);
    requests.Posted(after);

    PostedChanges::Pending pending = requests.GetPendingChanges();
    EXPECT_TRUE(pending.state.has_value());
    EXPECT_EQ(pending.values.count(3), 0u) << "the state replaces the sound the earlier value was for";
    EXPECT_EQ(pending.values.count(4), 1u);

    // Run in the order posted. Once the state has run, value 4 is still pending and keeps the
    // count above zero.
    requests.Ran(before);
    requests.Ran(state);
    pending = requests.GetPendingChanges();
    EXPECT_FALSE(pending.state.has_value());
    EXPECT_EQ(pending.values.count(4), 1u);
    EXPECT_FALSE(requests.WaitForAllRun(0ms));
    requests.Ran(after);
    EXPECT_TRUE(requests.WaitForAllRun(0ms));
}

TEST(PostedRequestsTest, AWaiterIsWokenByTheLastRequestToRunAndNotBefore)
{
    PostedRequests requests;
    const PostMessageToMessageQueue first(eUpdateSlots, 0, 0, ParamValue(0.0f));
    const PostMessageToMessageQueue second(eUpdateSlots, 0, 0, ParamValue(0.0f));
    requests.Posted(first);
    requests.Posted(second);

    auto started = std::make_shared<std::promise<void>>();
    // The thread uses requests by reference. The future is declared later, so its destructor,
    // which waits for the task, runs before requests is destroyed.
    std::future<bool> woken = std::async(std::launch::async, [&requests, started] {
        started->set_value();
        return requests.WaitForAllRun(60s);
    });
    // Shows only that the thread has started, not that it is already waiting. Should both requests
    // run first, its wait finds nothing left and returns true as well.
    started->get_future().wait();
    requests.Ran(first);
    EXPECT_FALSE(requests.WaitForAllRun(0ms)) << "one request is still to run";
    requests.Ran(second);
    // Bounded, so that a lost wake-up fails the test here or through the false result below
    // instead of hanging it.
    ASSERT_EQ(woken.wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(woken.get()) << "the waiter timed out instead of being woken";
}

} // namespace
