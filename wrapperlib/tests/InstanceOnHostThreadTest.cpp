// The plug-in object made and released on a host's thread of its own, while the toolkit's message
// loop runs on the plug-in's message thread.

#include "InstrumentBundle.h"
#include "InstrumentFolders.h"
#include "Resources.h"
#include "ToolkitLoopGate.h"
#include "VST3/BaseController.h"
#include "VST3/LinuxMessageThread.h"

#include <juce_events/juce_events.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace {

using Norvane::TestSupport::ToolkitLoopGate;
using Norvane::WrapperLib::BaseController;
using Norvane::WrapperLib::LinuxMessageThread;

// Only keeps a wait that never ends from hanging the run: every wait here is for an event.
constexpr std::chrono::minutes kHangGuard{1};

// The built instrument laid out as in its bundle; the test holds the message loop itself.
class InstanceOnHostThreadTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sFolders = std::make_unique<TestSupport::InstrumentFolders>();
        sBundle = std::make_unique<TestSupport::InstrumentBundle>(TARSEL_RESOURCES_FOLDER, TARSEL_PROCESSOR_LIBRARY);
    }
    static void TearDownTestSuite()
    {
        sBundle.reset();
        sFolders.reset();
    }

    static inline std::unique_ptr<TestSupport::InstrumentFolders> sFolders;
    static inline std::unique_ptr<TestSupport::InstrumentBundle> sBundle;
};

// The loop sleeps holding its lock (for up to two seconds at a time, and more than once in a row
// when other threads wait for the lock too): an instance made, initialised, terminated and
// released meanwhile returns without waiting for that lock. The gate keeps the loop asleep until
// something comes for it (initialize's end is handed to the message thread and waited for, as it
// must be).
TEST_F(InstanceOnHostThreadTest, MadeAndReleasedWhileTheLoopSleepsWithoutWaitingForIt)
{
    const std::shared_ptr<LinuxMessageThread> loop = LinuxMessageThread::Acquire();
    ASSERT_TRUE(loop->IsOwnThreadRunning());
    CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
    {
        ToolkitLoopGate gate{ToolkitLoopGate::Sleep::UntilAnEvent};
        // Woken, the loop's next sleep is behind the gate.
        juce::MessageManager::callAsync([] {});
        ASSERT_TRUE(gate.WaitUntilAsleep());
        std::future<Steinberg::tresult> lived = std::async(std::launch::async, [] {
            Steinberg::Vst::HostApplication host;
            auto controller = Steinberg::owned(new BaseController(sBundle->ModulePath()));
            const Steinberg::tresult initialised = controller->initialize(&host);
            controller->terminate();
            return initialised;
        });
        const bool returned = lived.wait_for(kHangGuard) == std::future_status::ready;
        gate.Open();
        ASSERT_TRUE(returned) << "the instance waited for the sleeping message loop";
        EXPECT_EQ(lived.get(), Steinberg::kResultOk);
    }
    // What the instance posted runs before the loop goes.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ran = done->get_future();
    juce::MessageManager::callAsync([done] { done->set_value(); });
    EXPECT_EQ(ran.wait_for(kHangGuard), std::future_status::ready);
}

// A host on its own thread reads back the value it has just set, as a host that copies every value
// when told they changed (at the first activation) does: it reads its own value, even while the
// message thread, where the value is applied, has not come to it. Before, it read the old one, and
// such a host sent the old patch to the processor. Once applied there, the value stays the host's.
TEST_F(InstanceOnHostThreadTest, AValueTheHostSetReadsBackAtOnceWhileTheMessageThreadIsBusy)
{
    const std::shared_ptr<LinuxMessageThread> loop = LinuxMessageThread::Acquire();
    ASSERT_TRUE(loop->IsOwnThreadRunning());
    CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
    Steinberg::Vst::HostApplication host;
    const auto controller = Steinberg::owned(new BaseController(sBundle->ModulePath()));
    ASSERT_EQ(controller->initialize(&host), Steinberg::kResultOk);
    const auto volume = controller->FindParamId(0, "VOLUME_VCA1");
    ASSERT_TRUE(volume.has_value());
    const double chosen = controller->getParamNormalized(*volume) < 0.5 ? 0.875 : 0.125;
    {
        ToolkitLoopGate gate{ToolkitLoopGate::Sleep::UntilOpened};
        juce::MessageManager::callAsync([] {});
        ASSERT_TRUE(gate.WaitUntilAsleep());
        std::future<double> readBack = std::async(std::launch::async, [&] {
            controller->setParamNormalized(*volume, chosen);
            return controller->getParamNormalized(*volume);
        });
        const bool returned = readBack.wait_for(kHangGuard) == std::future_status::ready;
        gate.Open();
        ASSERT_TRUE(returned) << "setting or reading a value waited for the message thread";
        EXPECT_EQ(readBack.get(), chosen) << "read back before the message thread applied it";
    }
    auto applied = std::make_shared<std::promise<void>>();
    std::future<void> ran = applied->get_future();
    juce::MessageManager::callAsync([applied] { applied->set_value(); });
    ASSERT_EQ(ran.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(controller->getParamNormalized(*volume), chosen) << "once the message thread applied it";
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

} // namespace
