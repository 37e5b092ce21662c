// The GUI toolkit's life of a plug-in instance: the toolkit is the object's first member, so the
// format's base classes are made before it and released after it. The life on its own first, as the
// instances of a host's process make and end it one after another and side by side.

#include "EditorHost/ToolkitLife.h"
#include "RealInstrumentTest.h"
#include "Resources.h"
#include "VST3/BaseController.h"

#include <juce_events/juce_events.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace {

using Norvane::WrapperLib::BaseController;

// Only keeps a wait that never ends from hanging the run: every wait here is for an event.
constexpr std::chrono::minutes kToolkitLifeHangGuard{1};

// The thread the toolkit's message loop serves a posted call on; empty when none served it.
std::thread::id ThreadServingPostedCalls()
{
    auto served = std::make_shared<std::promise<std::thread::id>>();
    std::future<std::thread::id> ran = served->get_future();
    juce::MessageManager::callAsync([served] { served->set_value(std::this_thread::get_id()); });
    if (ran.wait_for(kToolkitLifeHangGuard) != std::future_status::ready)
        return {};
    return ran.get();
}

// Where a posted call ran: on which thread, and whether the toolkit took it for its message thread.
struct PostedCallServed
{
    std::thread::id mThread;
    bool mOnMessageThread = false;
};

std::optional<PostedCallServed> ServePostedCall()
{
    auto served = std::make_shared<std::promise<PostedCallServed>>();
    std::future<PostedCallServed> ran = served->get_future();
    juce::MessageManager::callAsync([served] {
        served->set_value({std::this_thread::get_id(), juce::MessageManager::getInstance()->isThisTheMessageThread()});
    });
    if (ran.wait_for(kToolkitLifeHangGuard) != std::future_status::ready)
        return std::nullopt;
    return ran.get();
}

bool ToolkitExists()
{
    return juce::MessageManager::getInstanceWithoutCreating() != nullptr;
}

using Norvane::WrapperLib::ToolkitLife;

// The toolkit's life made and ended without an instrument; its tests need the process's toolkit to
// themselves, so that they see it start and end.
class ToolkitLifeAloneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (ToolkitExists())
            GTEST_SKIP() << "the toolkit is held elsewhere in this process";
    }
};

// Hosts make and end instances on threads of their own: each life, made and dropped on whichever
// thread, starts the toolkit with a loop on a thread of its own that serves posted calls as the
// message thread, and ends the toolkit with it, so the next life after it starts it anew.
TEST_F(ToolkitLifeAloneTest, EachLifeInTurnRunsTheToolkitsLoopWhileItLivesAndEndsTheToolkitWithIt)
{
    struct Case
    {
        const char* what;
        bool madeElsewhere;
        bool droppedElsewhere;
    };
    const Case cases[] = {
        {"made and dropped on the test's thread", false, false},
        {"made on a thread of its own, dropped on the test's", true, false},
        {"made on the test's thread, dropped on a thread of its own", false, true},
        {"made and dropped on the test's thread once more", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::optional<ToolkitLife> life;
        if (c.madeElsewhere)
            std::thread([&life] { life.emplace(); }).join();
        else
            life.emplace();
        ASSERT_TRUE(ToolkitExists());
        const std::optional<PostedCallServed> served = ServePostedCall();
        ASSERT_TRUE(served.has_value()) << "no message loop served the life";
        EXPECT_NE(served->mThread, std::this_thread::get_id());
        EXPECT_TRUE(served->mOnMessageThread);
        if (c.droppedElsewhere)
            std::thread([&life] { life.reset(); }).join();
        else
            life.reset();
        EXPECT_FALSE(ToolkitExists()) << "the toolkit outlived its only life";
    }
}

// Two instances side by side share the process's toolkit and its one loop: the first to go leaves
// the loop serving the other on the same thread, and the toolkit ends with the last.
TEST_F(ToolkitLifeAloneTest, TwoLivesAtOnceShareOneLoopThatServesUntilTheLaterGoes)
{
    std::optional<ToolkitLife> first(std::in_place);
    std::optional<ToolkitLife> second(std::in_place);
    const std::optional<PostedCallServed> both = ServePostedCall();
    ASSERT_TRUE(both.has_value()) << "no message loop served the two lives";

    first.reset();

    ASSERT_TRUE(ToolkitExists()) << "the toolkit ended while a life held it";
    const std::optional<PostedCallServed> later = ServePostedCall();
    ASSERT_TRUE(later.has_value()) << "the loop stopped with the first life";
    EXPECT_EQ(later->mThread, both->mThread);
    EXPECT_TRUE(later->mOnMessageThread);

    second.reset();

    EXPECT_FALSE(ToolkitExists()) << "the toolkit outlived its last life";
}

// The instrument laid out as in its bundle; the test makes and releases its instance itself.
class ToolkitLifeTest : public ::TestSupport::RealInstrumentTest
{
};

// An instance that is the process's only user of the toolkit runs its message loop while it lives
// and, once released, leaves no toolkit behind, whether the host terminated it first or not: what
// the format's bases still hold when they go after the toolkit (the parameters' container, units,
// program lists, the host's context) neither needs the toolkit nor brings it back.
TEST_F(ToolkitLifeTest, AnInstanceAsTheToolkitsOnlyUserRunsItsLoopWhileItLivesAndLeavesNoToolkitBehind)
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        GTEST_SKIP() << "the toolkit is held elsewhere in this process";
    CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
    for (const bool terminated : {true, false})
    {
        SCOPED_TRACE(terminated ? "terminated, then released" : "released without terminate");
        {
            Steinberg::Vst::HostApplication host;
            const auto instance = Steinberg::owned(new BaseController(sBundle->ModulePath()));
            ASSERT_NE(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
            ASSERT_EQ(instance->initialize(&host), Steinberg::kResultOk);
            const std::thread::id loop = ThreadServingPostedCalls();
            EXPECT_NE(loop, std::thread::id{}) << "no message loop served the instance";
            EXPECT_NE(loop, std::this_thread::get_id());
            if (terminated)
            {
                EXPECT_EQ(instance->terminate(), Steinberg::kResultOk);
            }
        }
        EXPECT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr)
            << "the toolkit outlived the instance that was its only user";
    }
}

} // namespace
