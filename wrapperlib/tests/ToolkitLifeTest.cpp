// The GUI toolkit's life of a plug-in instance: the toolkit is the object's first member, so the
// format's base classes are made before it and released after it.

#include "RealInstrumentTest.h"
#include "Resources.h"
#include "VST3/BaseController.h"

#include <juce_events/juce_events.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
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
