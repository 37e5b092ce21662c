// The plug-in object made and released on a host's thread of its own, while the toolkit's message
// loop runs on the plug-in's message thread.

#include "InstrumentBundle.h"
#include "InProcessInstrumentFolders.h"
#include "Resources.h"
#include "ToolkitLoopGate.h"
#include "HostValues/IControllerCore.h"
#include "VST3/BaseController.h"
#include "MidiMapping/MidiMapping.h"
#include "EditorHost/LinuxMessageThread.h"
#include "Slots/SlotHosting.h"

#include <juce_events/juce_events.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <thread>

namespace {

using Norvane::TestSupport::ToolkitLoopGate;
// Named from the global namespace: a file built in the same batch may bring Norvane's own TestSupport
// into the global one with a using-directive, and a plain TestSupport would then be ambiguous.
using ::TestSupport::InstrumentBundle;
using ::TestSupport::InProcessInstrumentFolders;
using Norvane::WrapperLib::BaseController;
using Norvane::WrapperLib::LinuxMessageThread;

// Only keeps a wait that never ends from hanging the run: every wait here is for an event.
constexpr std::chrono::minutes kHangGuard{1};

// Waits until the message thread has served everything posted to it before.
void ServeMessageThread()
{
    auto served = std::make_shared<std::promise<void>>();
    std::future<void> ran = served->get_future();
    juce::MessageManager::callAsync([served] { served->set_value(); });
    ASSERT_EQ(ran.wait_for(kHangGuard), std::future_status::ready);
}

// Runs work on the message thread and waits until it ran.
template <typename Work>
void RunOnMessageThread(Work work)
{
    auto served = std::make_shared<std::promise<void>>();
    std::future<void> ran = served->get_future();
    juce::MessageManager::callAsync([served, work] {
        work();
        served->set_value();
    });
    ASSERT_EQ(ran.wait_for(kHangGuard), std::future_status::ready);
}

// The message thread repeats a task while this thread does its own: it runs from before the
// host's first call until the host's last has returned.
class MessageThreadBusyWith
{
public:
    template <typename Work>
    explicit MessageThreadBusyWith(Work work) : mState(std::make_shared<State>())
    {
        std::future<void> ended = mState->ended.get_future();
        mEnded = std::move(ended);
        juce::MessageManager::callAsync([state = mState, work] {
            state->started.store(true);
            // Bounded so that a host side that never ends cannot hang the message thread.
            for (int round = 0; round < 1'000'000 && !state->stop.load(); ++round)
            {
                work();
                state->rounds.fetch_add(1, std::memory_order_relaxed);
            }
            state->ended.set_value();
        });
        while (!mState->started.load())
            std::this_thread::yield();
    }
    ~MessageThreadBusyWith() { Stop(); }
    // The rounds of work done so far (read without ordering anything: the two sides stay unordered).
    int Rounds() const { return mState->rounds.load(std::memory_order_relaxed); }
    MessageThreadBusyWith(const MessageThreadBusyWith&) = delete;
    MessageThreadBusyWith& operator=(const MessageThreadBusyWith&) = delete;

    void Stop()
    {
        mState->stop.store(true);
        if (mEnded.valid())
            mEnded.wait_for(kHangGuard);
    }

private:
    struct State
    {
        std::atomic<bool> started{false};
        std::atomic<bool> stop{false};
        std::atomic<int> rounds{0};
        std::promise<void> ended;
    };
    std::shared_ptr<State> mState;
    std::future<void> mEnded;
};

// A handler that counts the host's refreshes of every value, told on any thread.
class CountingHandler : public Steinberg::Vst::IComponentHandler
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, Steinberg::FUnknown::iid, Steinberg::Vst::IComponentHandler)
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        // Counted without ordering the two threads, so that only the controller's own locks order them.
        if ((flags & Steinberg::Vst::kParamValuesChanged) != 0)
            valuesChanged.fetch_add(1, std::memory_order_relaxed);
        return Steinberg::kResultOk;
    }

    std::atomic<int> valuesChanged{0};
};

// The built instrument laid out as in its bundle; the test holds the message loop itself.
class InstanceOnHostThreadTest : public ::testing::Test
{
protected:
    // An instance's controller initialised on this thread while the message loop runs on its own;
    // null when it could not be.
    static Steinberg::IPtr<BaseController> InitialisedController(Steinberg::Vst::HostApplication& host)
    {
        if (!LinuxMessageThread::Acquire()->IsOwnThreadRunning())
            return nullptr;
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
        const auto controller = Steinberg::owned(new BaseController(sBundle->ModulePath()));
        return controller->initialize(&host) == Steinberg::kResultOk ? controller : nullptr;
    }

    static void SetUpTestSuite()
    {
        sFolders = std::make_unique<InProcessInstrumentFolders>();
        sBundle = std::make_unique<InstrumentBundle>(TARSEL_RESOURCES_FOLDER, TARSEL_PROCESSOR_LIBRARY);
    }
    static void TearDownTestSuite()
    {
        sBundle.reset();
        sFolders.reset();
    }

    static inline std::unique_ptr<InProcessInstrumentFolders> sFolders;
    static inline std::unique_ptr<InstrumentBundle> sBundle;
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
    ServeMessageThread();
}

// A host on its own thread reads back the value it has just set, as a host that copies every value
// when told they changed (at the first activation) does: it reads its own value, even while the
// message thread, where the value is applied, has not come to it. Before, it read the old one, and
// such a host sent the old patch to the processor. Once applied there, the value stays the host's.
TEST_F(InstanceOnHostThreadTest, AValueTheHostSetReadsBackAtOnceWhileTheMessageThreadIsBusy)
{
    const std::shared_ptr<LinuxMessageThread> loop = LinuxMessageThread::Acquire();
    Steinberg::Vst::HostApplication host;
    const Steinberg::IPtr<BaseController> controller = InitialisedController(host);
    ASSERT_NE(controller.get(), nullptr);
    const auto volume = controller->Params().FindParamId(0, "VOLUME_VCA1");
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
    ASSERT_NO_FATAL_FAILURE(ServeMessageThread());
    EXPECT_EQ(controller->getParamNormalized(*volume), chosen) << "once the message thread applied it";
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

// A host thread sets and reads back values in a quick run while the message thread applies the
// ones it set before: every read is the value just set (an older one applied meanwhile does not
// come back over it), and once the message thread served them all the last one stays. A coarse
// tuning whose float falls short of its semitone reads back as set at once, and as the semitone
// played once applied. Built with the thread sanitizer, this reported the host-side value that the
// host's thread and the message thread both wrote.
TEST_F(InstanceOnHostThreadTest, AHostThreadsQuickSetsReadBackAsSetWhileTheMessageThreadAppliesThem)
{
    const std::shared_ptr<LinuxMessageThread> loop = LinuxMessageThread::Acquire();
    Steinberg::Vst::HostApplication host;
    const Steinberg::IPtr<BaseController> controller = InitialisedController(host);
    ASSERT_NE(controller.get(), nullptr);
    const auto volume = controller->Params().FindParamId(0, "VOLUME_VCA1");
    const auto coarse = controller->Params().FindParamId(0, "ACCORD_OSC1");
    ASSERT_TRUE(volume.has_value());
    ASSERT_TRUE(coarse.has_value());

    constexpr int kSets = 2000;
    std::future<int> hostThread = std::async(std::launch::async, [&] {
        int misread = 0;
        for (int i = 0; i < kSets; ++i)
        {
            const double value = (i % 8 + 1) / 8.0;
            controller->setParamNormalized(*volume, value);
            misread += controller->getParamNormalized(*volume) != value ? 1 : 0;
        }
        return misread;
    });
    ASSERT_EQ(hostThread.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(hostThread.get(), 0) << "reads of " << kSets << " other than the value the host had just set";
    ASSERT_NO_FATAL_FAILURE(ServeMessageThread());
    EXPECT_EQ(controller->getParamNormalized(*volume), 1.0) << "the last value set, once all were applied";

    const double shortOfSeven = 7.0 / 24.0;
    ASSERT_NE(std::floor(24.0 * static_cast<float>(shortOfSeven)), 7.0) << "the case shows nothing";
    // The message thread is held while the host thread sets and reads, so that the read is the one
    // before the value is applied (once applied, the host reads the applied value).
    auto held = std::make_shared<std::promise<void>>();
    std::future<void> holding = held->get_future();
    auto release = std::make_shared<std::promise<void>>();
    juce::MessageManager::callAsync([held, released = release->get_future().share()] {
        held->set_value();
        released.wait_for(kHangGuard);
    });
    ASSERT_EQ(holding.wait_for(kHangGuard), std::future_status::ready);
    const double readAtOnce = std::async(std::launch::async, [&] {
                                  controller->setParamNormalized(*coarse, shortOfSeven);
                                  return controller->getParamNormalized(*coarse);
                              }).get();
    release->set_value();
    EXPECT_EQ(readAtOnce, shortOfSeven);
    ASSERT_NO_FATAL_FAILURE(ServeMessageThread());
    const double applied = controller->getParamNormalized(*coarse);
    EXPECT_EQ(std::floor(24.0 * static_cast<float>(applied)), 7.0) << applied << " once applied";
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

// A host thread sets a value while the musician's gestures open and close on the message thread: a
// value of a parameter whose gesture is open is ignored, as the musician's hand holds it, and taken
// once the gesture ended. Built with the thread sanitizer, this reported the list of open gestures
// that the host's thread read while the message thread changed it.
TEST_F(InstanceOnHostThreadTest, AHostThreadsSetOfAParameterTheMusicianEditsIsIgnoredWhileGesturesOpenAndClose)
{
    const std::shared_ptr<LinuxMessageThread> loop = LinuxMessageThread::Acquire();
    Steinberg::Vst::HostApplication host;
    const Steinberg::IPtr<BaseController> controller = InitialisedController(host);
    ASSERT_NE(controller.get(), nullptr);
    const auto volume = controller->Params().FindParamId(0, "VOLUME_VCA1");
    const auto tune = controller->Params().FindParamId(0, "TUNE_OSC1");
    ASSERT_TRUE(volume.has_value());
    ASSERT_TRUE(tune.has_value());
    constexpr auto kGesture = static_cast<std::int32_t>(BaseController::kOriginSingleGesture);

    const double before = controller->getParamNormalized(*volume);
    const double chosen = before < 0.5 ? 0.875 : 0.125;
    ASSERT_NO_FATAL_FAILURE(RunOnMessageThread([&] { controller->Changes().BeginEdit(kGesture, *volume); }));
    EXPECT_EQ(controller->setParamNormalized(*volume, chosen), Steinberg::kResultOk);
    EXPECT_EQ(controller->getParamNormalized(*volume), before) << "taken while the musician held it";
    ASSERT_NO_FATAL_FAILURE(ServeMessageThread());
    EXPECT_EQ(controller->getParamNormalized(*volume), before) << "applied while the musician held it";
    ASSERT_NO_FATAL_FAILURE(RunOnMessageThread([&] { controller->Changes().EndEdit(kGesture, *volume); }));
    EXPECT_EQ(controller->setParamNormalized(*volume, chosen), Steinberg::kResultOk);
    EXPECT_EQ(controller->getParamNormalized(*volume), chosen) << "once the gesture ended";

    {
        // Another parameter's gestures open and close meanwhile: the host's values of this one go on.
        MessageThreadBusyWith gestures([&] {
            controller->Changes().BeginEdit(kGesture, *tune);
            controller->Changes().EndEdit(kGesture, *tune);
        });
        for (int i = 0; i < 2000; ++i)
            controller->setParamNormalized(*volume, (i % 8 + 1) / 8.0);
        gestures.Stop();
    }
    ASSERT_NO_FATAL_FAILURE(ServeMessageThread());
    EXPECT_EQ(controller->getParamNormalized(*volume), 1.0) << "the host's last value";
    EXPECT_EQ(controller->Changes().GetEditedParamId(), Norvane::WrapperLib::kNoParamId) << "a gesture left open";
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

// A host thread sets the helper parameter of a MIDI controller assigned to a parameter while the
// message thread changes that parameter: the host reads the helper's value back at once, and the
// controller's value reaches its parameter once the message thread served it. Built with the thread
// sanitizer, this reported the parameter's value (and the controller's assignment) that the host's
// thread read while the message thread wrote them.
TEST_F(InstanceOnHostThreadTest, AControllerValueAHostThreadSetsReachesItsParameterWhileTheMessageThreadChangesIt)
{
    const std::shared_ptr<LinuxMessageThread> loop = LinuxMessageThread::Acquire();
    Steinberg::Vst::HostApplication host;
    const Steinberg::IPtr<BaseController> controller = InitialisedController(host);
    ASSERT_NE(controller.get(), nullptr);
    const auto target = controller->Params().FindParamId(0, "FREQ_OSC1");
    const std::optional<Norvane::WrapperLib::ParamId> first = controller->Midi().GetFirstCcHelperId();
    ASSERT_TRUE(target.has_value());
    ASSERT_TRUE(first.has_value());
    constexpr int kController = 20;
    const Norvane::WrapperLib::ParamId helper = *first + kController; // channel 1
    ASSERT_NO_FATAL_FAILURE(RunOnMessageThread([&] {
        controller->Midi().GetCurrentMidiConfig(false).AddCCAssignment(kController, 0, static_cast<std::int32_t>(*target),
                                                                false, false);
        controller->Midi().NotifyMidiConfigChanged();
    }));

    int misread = 0;
    {
        MessageThreadBusyWith edits([&] {
            Norvane::WrapperLib::ParamValue value(0.25f);
            controller->Core().SetParamValue(static_cast<std::uint32_t>(BaseController::kOriginInternal), *target, value);
        });
        for (int i = 0; i < 1000; ++i)
        {
            const double value = (i % 100 + 1) / 128.0;
            controller->setParamNormalized(helper, value);
            misread += controller->getParamNormalized(helper) != value ? 1 : 0;
        }
        edits.Stop();
    }
    EXPECT_EQ(misread, 0) << "helper reads other than the value the host had just set";
    const double last = 0.75;
    EXPECT_EQ(controller->setParamNormalized(helper, last), Steinberg::kResultOk);
    EXPECT_EQ(controller->getParamNormalized(helper), last) << "read back at once";
    ASSERT_NO_FATAL_FAILURE(ServeMessageThread());
    EXPECT_EQ(controller->getParamNormalized(helper), last);
    EXPECT_FLOAT_EQ(controller->Params().GetParamFloatValue(*target), static_cast<float>(last))
        << "the controller's value reached its parameter";
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

// A host gives and takes back its handler on a thread of its own while loads on the message thread
// tell the handler the values changed: a handler set is told, none is told once taken back. (The
// thread sanitizer does not see the two sides unordered here: other shared state the calls touch
// orders them for it.)
TEST_F(InstanceOnHostThreadTest, AHandlerTheHostGivesAndTakesBackOnItsThreadIsToldOfLoadsOnTheMessageThread)
{
    const std::shared_ptr<LinuxMessageThread> loop = LinuxMessageThread::Acquire();
    Steinberg::Vst::HostApplication host;
    const Steinberg::IPtr<BaseController> controller = InitialisedController(host);
    ASSERT_NE(controller.get(), nullptr);
    CountingHandler handler;
    {
        MessageThreadBusyWith loads([&] { controller->Slots().SendSlotValuesToEngine(0); });
        // A load takes longer than many handler changes: they go on over a few of them.
        for (int i = 0; i < 200 || (loads.Rounds() < 3 && i < 1'000'000); ++i)
        {
            controller->setComponentHandler(&handler);
            controller->setComponentHandler(nullptr);
        }
        loads.Stop();
    }
    ASSERT_NO_FATAL_FAILURE(ServeMessageThread());
    const int untold = handler.valuesChanged.load();
    ASSERT_NO_FATAL_FAILURE(RunOnMessageThread([&] { controller->Slots().SendSlotValuesToEngine(0); }));
    EXPECT_EQ(handler.valuesChanged.load(), untold) << "told once taken back";
    controller->setComponentHandler(&handler);
    ASSERT_NO_FATAL_FAILURE(ServeMessageThread());
    const int told = handler.valuesChanged.load();
    ASSERT_NO_FATAL_FAILURE(RunOnMessageThread([&] { controller->Slots().SendSlotValuesToEngine(0); }));
    EXPECT_EQ(handler.valuesChanged.load(), told + 1) << "a load's refresh";
    controller->setComponentHandler(nullptr);
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

} // namespace
