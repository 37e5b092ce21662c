// The first sound of a new instance: which preset file is chosen, and an instance that starts
// from the user's own default preset.

#include "MessageThreadCall.h"
#include "RealInstrumentTest.h"
#include "TempFolder.h"
#include "LogTestSupport.h"

#include "HostValues/IControllerCore.h"
#include "Preset/PresetData.h"
#include "Preset/PresetManager.h"
#include "Preset/PresetFileChecks.h"
#include "Preset/DefaultPresetPath.h"
#include "Startup/StartupTiming.h"
#include "State/StateStream.h"
#include "PresetHosting/PresetHosting.h"

#include <public.sdk/source/common/memorystream.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using Norvane::WrapperLib::FindDefaultPresetPath;
using TestSupport::OnMessageThread;

namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& path, const std::string& text = "x")
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::string Featured(std::initializer_list<const char*> paths)
{
    std::string text = "<rootnode>";
    for (const char* path : paths)
        text += std::string("<item path=\"") + path + "\"/>";
    return text + "</rootnode>";
}

TEST(DefaultPresetPathTest, TheUsersDefaultThenTheProductsFeaturedThenItsFactoryBankFolder)
{
    struct Case
    {
        const char* name;
        bool userDefault;
        std::optional<std::string> featured; // none: no list
        std::vector<const char*> factoryFiles;
        std::string bank;
        std::string expected; // "USER" for the user's file
    };
    const std::vector<Case> cases = {
        {"the user's file wins over the list", true, Featured({"Tarsel3/Factory/Bass/One"}), {}, "", "USER"},
        {"another product's item is skipped", false, Featured({"Other/Factory/Bass/One", "Tarsel3/Factory/Pad/Two"}),
         {}, "", "Tarsel3/Factory/Pad/Two"},
        {"the named bank's item is chosen", false,
         Featured({"Tarsel3/Factory/Lead/One", "Tarsel3/Factory/Keys/Two"}), {}, "Keys", "Tarsel3/Factory/Keys/Two"},
        {"an item too short for a bank does not match it", false, Featured({"Tarsel3/Factory"}), {}, "Keys", ""},
        {"no list: no factory file either", false, std::nullopt, {"A preset"}, "", ""},
        {"no match: the first visible file of the factory bank", false, Featured({"Other/Factory/Bass/One"}),
         {".hidden", "B preset", "A preset"}, "", "Tarsel3/Factory/Factory/A preset"},
        {"a malformed list chooses nothing", false, std::string("<rootnode><item path="), {"A preset"}, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSupport::TempFolder folder;
        const fs::path root = folder.Path() / "presets";
        const fs::path user = folder.Path() / "user/defaultpreset.pref";
        if (c.userDefault)
            Touch(user);
        if (c.featured)
            Touch(root / "Tarsel3/presets.featured.xml", *c.featured);
        for (const char* file : c.factoryFiles)
            Touch(root / "Tarsel3/Factory" / (c.bank.empty() ? "Factory" : c.bank) / file);
        const std::string expected = c.expected == "USER" ? user.string() : c.expected;
        EXPECT_EQ(FindDefaultPresetPath("Tarsel3", c.bank, user.string(), root.string()), expected);
    }
}

// The stand-in when nothing is chosen: the bundle's own copy of the factory bank's starting voice.
TEST(DefaultPresetPathTest, TheStartingVoiceIsTheBundlesCopyWhenItShipsOne)
{
    using namespace Norvane::WrapperLib;
    TestSupport::TempFolder folder;
    const fs::path resources = folder.Path() / "Resources";
    EXPECT_EQ(FindStartingVoicePath(resources.string()), "");
    const fs::path voice = resources / "FactoryPresets" / kStartingVoiceBank / kStartingVoiceName;
    Touch(voice);
    EXPECT_EQ(FindStartingVoicePath(resources.string()), voice.string());
    EXPECT_EQ(FindStartingVoicePath(""), "");
}

class DefaultPresetTest : public TestSupport::RealInstrumentTest
{
};

TEST_F(DefaultPresetTest, ANewInstanceStartsFromTheUsersDefaultPresetAndADamagedOneIsPassedOver)
{
    Norvane::WrapperLib::BaseController& first = MakeInstance();
    const std::string path = Norvane::JuceNorvaneLib::GetDefaultPresetPath("");
    ASSERT_FALSE(path.empty());
    struct Remove
    {
        std::string path;
        ~Remove() { fs::remove(path); }
    } remove{path};
    const auto volume = [](Norvane::WrapperLib::BaseController& instance) {
        return instance.getParamNormalized(*instance.Params().FindParamId(0, "VOLUME_VCA1"));
    };
    const double fresh = volume(first);

    auto* manager = first.PresetHost().Manager();
    ASSERT_NE(manager, nullptr);
    Norvane::JuceNorvaneLib::PresetData preset = manager->GetCurrentPresetData();
    preset.mId.mName = "My start";
    preset.mId.mBank = "User";
    preset.mId.mInstrument = 2;
    preset.mParamValues["VOLUME_VCA1"] = 0.3125f;
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PresetData::WritePresetFile(path, preset));
    Norvane::WrapperLib::BaseController& opened = MakeInstance();
    EXPECT_DOUBLE_EQ(volume(opened), 0.3125);
    // The opening sound is where the history starts: nothing to undo once its load has settled,
    // and the first edit undoes back to the opening value, not to the description's.
    Flush();
    auto& undo = opened.History().GetUndo();
    EXPECT_EQ(OnMessageThread([&] { return undo.GetTransactionCount(); }), 0u);
    const auto id = *opened.Params().FindParamId(0, "VOLUME_VCA1");
    OnMessageThread([&] {
        undo.SetEnabled(true);
        opened.Core().SetParamValue(Norvane::WrapperLib::BaseController::kOriginSingleGesture, id,
                                    Norvane::WrapperLib::ParamValue(0.8f));
    });
    Flush();
    ASSERT_EQ(OnMessageThread([&] { return undo.GetTransactionCount(); }), 1u);
    OnMessageThread([&] { undo.Undo(); });
    Flush();
    EXPECT_DOUBLE_EQ(volume(opened), 0.3125);

    // Not a preset archive: passed over; this bundle ships no starting voice, so the instance starts
    // from its description.
    // The log tells which file failed and why, in one report with the path configured and the
    // path read.
    std::ofstream(path, std::ios::trunc) << "not a preset";
    TestSupport::LogRecorder log;
    {
        TestSupport::ScopedLogCapture capture({{"init", CLog::Error}}, &log);
        EXPECT_DOUBLE_EQ(volume(MakeInstance()), fresh);
    }
    EXPECT_TRUE(log.WaitForLine("Read preset failed : "));
    EXPECT_TRUE(log.WaitForLine(" \n[LOG] ## initPresetPath = " + path + "\n[LOG] ## path = " + path));
}

// A host's UI thread serving its run loop, which the host context hands out: once a plug-in
// attaches it, this thread is the toolkit's message thread. It waits for the registered descriptors
// (and its own wake-up pipe, written on every change and on stop) and calls their handlers.
class HostUiThread final : public Steinberg::Linux::IRunLoop
{
public:
    HostUiThread()
    {
        EXPECT_EQ(::pipe2(mWake, O_CLOEXEC | O_NONBLOCK), 0);
        mThread = std::thread([this] { Run(); });
    }
    ~HostUiThread()
    {
        {
            std::lock_guard lock(mMutex);
            mStop = true;
        }
        Wake();
        mThread.join();
        ::close(mWake[0]);
        ::close(mWake[1]);
    }

    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override
    {
        {
            std::lock_guard lock(mMutex);
            mHandlers.emplace(fd, handler);
        }
        Wake();
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override
    {
        {
            std::lock_guard lock(mMutex);
            std::erase_if(mHandlers, [handler](const auto& entry) { return entry.second == handler; });
        }
        Wake();
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler*, Steinberg::Linux::TimerInterval) override
    {
        return Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler*) override
    {
        return Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, Steinberg::FUnknown::iid, Steinberg::Linux::IRunLoop)
        QUERY_INTERFACE(iid, obj, Steinberg::Linux::IRunLoop::iid, Steinberg::Linux::IRunLoop)
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return ++mReferences; }
    Steinberg::uint32 PLUGIN_API release() override { return --mReferences; }

    std::thread::id ThreadId() const { return mThread.get_id(); }

    // Runs work on this thread as the host's own code, outside any handler, and waits for it.
    void RunHostTask(std::function<void()> work)
    {
        std::packaged_task<void()> task(std::move(work));
        std::future<void> done = task.get_future();
        {
            std::lock_guard lock(mMutex);
            mTasks.push_back(std::move(task));
        }
        Wake();
        done.get();
    }

private:
    void Wake()
    {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(mWake[1], &byte, 1);
    }
    void Run()
    {
        for (;;)
        {
            std::vector<pollfd> fds{{mWake[0], POLLIN, 0}};
            {
                std::lock_guard lock(mMutex);
                if (mStop)
                    return;
                for (const auto& [fd, handler] : mHandlers)
                    fds.push_back({fd, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), -1) <= 0)
                continue;
            char drained[64];
            while (::read(mWake[0], drained, sizeof(drained)) > 0)
            {
            }
            for (;;)
            {
                std::packaged_task<void()> task;
                {
                    std::lock_guard lock(mMutex);
                    if (mTasks.empty())
                        break;
                    task = std::move(mTasks.front());
                    mTasks.pop_front();
                }
                task();
            }
            for (std::size_t i = 1; i < fds.size(); ++i)
            {
                if ((fds[i].revents & POLLIN) == 0)
                    continue;
                Steinberg::Linux::IEventHandler* handler = nullptr;
                {
                    std::lock_guard lock(mMutex);
                    const auto found = mHandlers.find(fds[i].fd);
                    if (found != mHandlers.end())
                        handler = found->second;
                }
                if (handler != nullptr)
                    handler->onFDIsSet(fds[i].fd);
            }
        }
    }

    int mWake[2] = {-1, -1};
    std::mutex mMutex;
    std::multimap<int, Steinberg::Linux::IEventHandler*> mHandlers;
    std::deque<std::packaged_task<void()>> mTasks;
    bool mStop = false;
    std::atomic<int> mReferences{1};
    std::thread mThread;
};

// A host context that offers its UI thread's run loop.
class HostWithRunLoop final : public Steinberg::Vst::HostApplication
{
public:
    explicit HostWithRunLoop(HostUiThread& loop) : mLoop(loop) {}
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Linux::IRunLoop::iid))
        {
            mLoop.addRef();
            *obj = static_cast<Steinberg::Linux::IRunLoop*>(&mLoop);
            return Steinberg::kResultOk;
        }
        return HostApplication::queryInterface(iid, obj);
    }

private:
    HostUiThread& mLoop;
};

// A host whose UI thread serves the toolkit runs initialize on a worker while that UI thread waits
// for the worker: initialize returns without the message thread answering, and once the loop runs
// again the instance has opened with the starting voice, under the value the host set right after
// initialize.
TEST_F(DefaultPresetTest, InitializeOnAWorkerReturnsWhileTheHostsUiThreadWaitsForItAndTheHostsValueWins)
{
    using Norvane::WrapperLib::BaseController;
    Norvane::WrapperLib::BaseController& first = MakeInstance();
    auto* manager = first.PresetHost().Manager();
    ASSERT_NE(manager, nullptr);
    // The bundle's starting voice, told apart from the description by its filter frequency.
    Norvane::JuceNorvaneLib::PresetData voice = manager->GetCurrentPresetData();
    voice.mId.mName = Norvane::WrapperLib::kStartingVoiceName;
    voice.mId.mBank = Norvane::WrapperLib::kStartingVoiceBank;
    voice.mId.mInstrument = 2;
    voice.mParamValues["FREQ_FILTRE1"] = 0.375f;
    const fs::path voiceFile = fs::path(sBundle->ResourcesFolder()) / "FactoryPresets" /
                               Norvane::WrapperLib::kStartingVoiceBank / Norvane::WrapperLib::kStartingVoiceName;
    fs::create_directories(voiceFile.parent_path());
    struct Remove
    {
        fs::path folder;
        ~Remove() { fs::remove_all(folder); }
    } remove{voiceFile.parent_path()};
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PresetData::WritePresetFile(voiceFile.string(), voice));

    HostUiThread ui;
    HostWithRunLoop host(ui);
    // Terminated while the host's loop still serves the toolkit; the last one hands it back to a
    // thread of ours.
    std::vector<Steinberg::IPtr<BaseController>> instances;
    struct Terminate
    {
        std::vector<Steinberg::IPtr<BaseController>>& instances;
        ~Terminate()
        {
            for (auto& instance : instances)
                instance->terminate();
            instances.clear();
        }
    } terminate{instances};
    const auto make = [&] {
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
        instances.push_back(Steinberg::owned(new BaseController(sBundle->ModulePath())));
        return instances.back();
    };
    // The first instance hands the host's loop to the toolkit.
    ASSERT_EQ(make()->initialize(&host), Steinberg::kResultOk);
    Flush();
    ASSERT_EQ(OnMessageThread([] { return std::this_thread::get_id(); }), ui.ThreadId());

    Steinberg::IPtr<BaseController> controller = make();
    std::promise<Steinberg::tresult> initialised;
    std::future<Steinberg::tresult> returned = initialised.get_future();
    std::thread worker;
    bool back = false;
    std::promise<void> released;
    juce::MessageManager::callAsync([&] {
        worker = std::thread([&] { initialised.set_value(controller->initialize(&host)); });
        // The host's UI thread waits for its worker. Should the worker wait for this thread in
        // turn, the wait is given up after a minute so that the test fails instead of hanging.
        back = returned.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
        if (back)
            controller->setParamNormalized(*controller->Params().FindParamId(0, "VOLUME_VCA1"), 0.125);
        released.set_value();
    });
    released.get_future().wait();
    worker.join();
    ASSERT_TRUE(back) << "initialize waited for the message thread";
    EXPECT_EQ(returned.get(), Steinberg::kResultOk);

    Flush();
    const auto value = [&](const char* name) { return controller->getParamNormalized(*controller->Params().FindParamId(0, name)); };
    EXPECT_EQ(OnMessageThread([&] { return controller->PresetHost().Manager()->mCurrentPreset.mId.mName; }),
              Norvane::WrapperLib::kStartingVoiceName);
    EXPECT_NEAR(value("FREQ_FILTRE1"), 0.375, 1e-6);
    EXPECT_DOUBLE_EQ(value("VOLUME_VCA1"), 0.125) << "the opening load overwrote the host's value";
}

// The host's UI thread starts work on a worker and waits for it, serving nothing meanwhile, as a
// host does that hands a plug-in call to a worker. Should the worker wait for the UI thread in turn,
// the wait is given up after a minute so that the test fails instead of hanging (the worker then
// ends once the loop runs again). True when the worker ended within the wait.
bool UiThreadWaitsForAWorker(HostUiThread& ui, std::function<void()> work)
{
    bool back = false;
    std::thread worker;
    ui.RunHostTask([&] {
        std::packaged_task<void()> task(std::move(work));
        std::future<void> done = task.get_future();
        worker = std::thread(std::move(task));
        back = done.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    });
    worker.join();
    return back;
}

// Instances in a host whose UI thread serves the toolkit (once the first has attached its loop);
// those left are terminated while that loop still serves it.
struct RunLoopHost
{
    explicit RunLoopHost(const std::string& resources, const std::string& module)
        : resourcesFolder(resources), modulePath(module)
    {
    }
    ~RunLoopHost()
    {
        for (auto& instance : instances)
            instance->terminate();
        instances.clear();
    }
    Steinberg::IPtr<Norvane::WrapperLib::BaseController> Make()
    {
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(resourcesFolder);
        instances.push_back(Steinberg::owned(new Norvane::WrapperLib::BaseController(modulePath)));
        return instances.back();
    }
    // Hands the instance over to the caller, which ends it itself.
    void Forget(const Steinberg::IPtr<Norvane::WrapperLib::BaseController>& instance)
    {
        std::erase(instances, instance);
    }

    const std::string resourcesFolder;
    const std::string modulePath;
    HostUiThread ui;
    HostWithRunLoop host{ui};
    std::vector<Steinberg::IPtr<Norvane::WrapperLib::BaseController>> instances;
};

// The bundle's starting voice while it lives, told apart from the description by its filter
// frequency and its level.
class StartingVoiceFile
{
public:
    static constexpr float kFilter = 0.375f;
    static constexpr float kLevel = 0.625f;

    StartingVoiceFile(Norvane::WrapperLib::BaseController& from, const std::string& resources)
        : mFolder(fs::path(resources) / "FactoryPresets" / Norvane::WrapperLib::kStartingVoiceBank)
    {
        Norvane::JuceNorvaneLib::PresetData voice = from.PresetHost().Manager()->GetCurrentPresetData();
        voice.mId.mName = Norvane::WrapperLib::kStartingVoiceName;
        voice.mId.mBank = Norvane::WrapperLib::kStartingVoiceBank;
        voice.mId.mInstrument = 2;
        voice.mParamValues["FREQ_FILTRE1"] = kFilter;
        voice.mParamValues["VOLUME_VCA1"] = kLevel;
        fs::create_directories(mFolder);
        EXPECT_TRUE(Norvane::JuceNorvaneLib::PresetData::WritePresetFile(
            (mFolder / Norvane::WrapperLib::kStartingVoiceName).string(), voice));
    }
    ~StartingVoiceFile() { fs::remove_all(mFolder); }

private:
    fs::path mFolder;
};

// The bundle's starting voice in place and a host whose UI thread serves the toolkit, attached by
// a first instance: the next instance the host makes opens with that voice.
struct StartedHostWithStartingVoice
{
    StartedHostWithStartingVoice(Norvane::WrapperLib::BaseController& from, const std::string& resources,
                                 const std::string& module)
        : voice(from, resources), host(resources, module), firstStarted(host.Make()->initialize(&host.host))
    {
    }

    const StartingVoiceFile voice;
    RunLoopHost host;
    const Steinberg::tresult firstStarted;
};

// Such a host may also end an instance on a worker while its UI thread waits: terminate, and the
// release of an instance never terminated, take the toolkit's callbacks out of the way without
// waiting for the message thread, and the loop serves the instance that stays.
TEST_F(DefaultPresetTest, TerminateAndReleaseOnAWorkerReturnWhileTheHostsUiThreadWaitsForThem)
{
    using Norvane::WrapperLib::BaseController;
    RunLoopHost host(sBundle->ResourcesFolder(), sBundle->ModulePath());
    Steinberg::IPtr<BaseController> staying = host.Make();
    ASSERT_EQ(staying->initialize(&host.host), Steinberg::kResultOk);
    Flush();
    ASSERT_EQ(OnMessageThread([] { return std::this_thread::get_id(); }), host.ui.ThreadId());

    struct Case
    {
        const char* name;
        bool terminate;
    };
    for (const Case& c : {Case{"terminate, then release", true}, Case{"release without terminate", false}})
    {
        SCOPED_TRACE(c.name);
        Steinberg::IPtr<BaseController> going = host.Make();
        ASSERT_EQ(going->initialize(&host.host), Steinberg::kResultOk);
        Flush();
        if (c.terminate)
        {
            Steinberg::tresult terminated = Steinberg::kInternalError;
            EXPECT_TRUE(UiThreadWaitsForAWorker(host.ui, [&] { terminated = going->terminate(); }))
                << "terminate waited for the message thread";
            EXPECT_EQ(terminated, Steinberg::kResultOk);
        }
        host.Forget(going);
        EXPECT_TRUE(UiThreadWaitsForAWorker(host.ui, [&] { going = nullptr; }))
            << "the release waited for the message thread";
    }
    // The staying instance's loop still serves the toolkit.
    EXPECT_EQ(OnMessageThread([] { return std::this_thread::get_id(); }), host.ui.ThreadId());
}

// The instance that ends on a worker is the only one the host's loop was attached for: once the loop
// is handed back, our own thread serves the toolkit and nothing holds it. A request queued before
// the end runs only once the tear-down is over: after terminate, once the instance's presets are
// gone; after a release, once the instance no longer counts among the live ones.
TEST_F(DefaultPresetTest, ARequestQueuedBeforeTheOnlyAttachedInstanceEndsRunsOnlyAfterItsTearDown)
{
    using Norvane::WrapperLib::BaseController;
    namespace StartupTiming = Norvane::WrapperLib::StartupTiming;
    MakeInstance();
    RunLoopHost host(sBundle->ResourcesFolder(), sBundle->ModulePath());
    struct Case
    {
        const char* name;
        bool terminate;
    };
    for (const Case& c : {Case{"terminate", true}, Case{"release without terminate", false}})
    {
        SCOPED_TRACE(c.name);
        Steinberg::IPtr<BaseController> going = host.Make();
        ASSERT_EQ(going->initialize(&host.host), Steinberg::kResultOk);
        Flush();
        ASSERT_EQ(OnMessageThread([] { return std::this_thread::get_id(); }), host.ui.ThreadId());
        host.Forget(going);
        const int counted = StartupTiming::GetLiveInstanceCount();
        BaseController* const instance = going.get();
        std::promise<bool> tornDown;
        std::future<bool> ran = tornDown.get_future();
        Steinberg::tresult terminated = Steinberg::kResultOk;
        EXPECT_TRUE(UiThreadWaitsForAWorker(host.ui, [&] {
            juce::MessageManager::callAsync([&tornDown, &c, instance, counted] {
                tornDown.set_value(c.terminate ? instance->PresetHost().Manager() == nullptr
                                               : StartupTiming::GetLiveInstanceCount() < counted);
            });
            if (c.terminate)
                terminated = going->terminate();
            else
                going = nullptr;
        })) << "the end waited for the message thread";
        EXPECT_EQ(terminated, Steinberg::kResultOk);
        ASSERT_EQ(ran.wait_for(std::chrono::minutes(1)), std::future_status::ready) << "the request never ran";
        EXPECT_TRUE(ran.get()) << "the request ran while the instance was torn down";
        going = nullptr;
    }
}

// The process's very first instance, initialised by the host on a thread other than the UI thread
// that already runs the host's loop (its main thread, say): once that loop serves the toolkit, the
// first request posted to the message thread is answered there. The case runs in a process made
// for it, so that the instance is the first of its process whatever ran before.
TEST_F(DefaultPresetTest, TheProcesssFirstInstanceAttachingTheHostsLoopFromAnotherThreadHasItsFirstRequestAnswered)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool fresh = juce::MessageManager::getInstanceWithoutCreating() == nullptr;
            RunLoopHost host(sBundle->ResourcesFolder(), sBundle->ModulePath());
            const bool initialised = host.Make()->initialize(&host.host) == Steinberg::kResultOk;
            auto answer = std::make_shared<std::promise<std::thread::id>>();
            std::future<std::thread::id> answered = answer->get_future();
            const bool posted = juce::MessageManager::callAsync([answer] { answer->set_value(std::this_thread::get_id()); });
            // A bound only so that a lost request fails the case instead of hanging it.
            const bool back = posted && answered.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
            const bool onTheHostsThread = back && answered.get() == host.ui.ThreadId();
            std::fprintf(stderr, "fresh %d, initialised %d, answered %d, on the host's UI thread %d\n", fresh,
                         initialised, back, onTheHostsThread);
            // Straight out: the verdict is given, and the instance's end is not this case's subject.
            std::_Exit(fresh && initialised && onTheHostsThread ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "fresh 1, initialised 1, answered 1, on the host's UI thread 1");
}

// Waits for a request's answer: none when the request was dropped unrun (the toolkit went before it
// could run, releasing what it held). The minute only fails a request that never ends.
std::optional<bool> AnswerOf(std::future<bool>& answer)
{
    if (answer.wait_for(std::chrono::minutes(1)) != std::future_status::ready)
        return false;
    try
    {
        return answer.get();
    }
    catch (const std::future_error&)
    {
        return std::nullopt;
    }
}

// The instance that ends on a worker while the host's UI thread waits is the process's last, so the
// toolkit goes with it. A request queued just before the end runs after the tear-down or not at all,
// never into it; neither the end nor the release waits for the message thread; and a host that makes
// an instance again later gets one that starts and answers. Each case runs in a process made for it,
// so that its instance is the process's only one whatever ran before.
TEST_F(DefaultPresetTest, TheProcesssLastInstanceEndingOnAWorkerRunsNoRequestIntoItsTearDownAndANewOneStarts)
{
    using Norvane::WrapperLib::BaseController;
    namespace StartupTiming = Norvane::WrapperLib::StartupTiming;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char* name;
        bool terminate;
    };
    for (const Case& c : {Case{"terminate, then release", true}, Case{"release without terminate", false}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                std::string verdict;
                const auto check = [&verdict](bool holds, const char* what) {
                    if (!holds)
                        verdict += std::string(verdict.empty() ? "" : "; ") + what;
                };
                check(juce::MessageManager::getInstanceWithoutCreating() == nullptr, "an instance ran before");
                {
                    RunLoopHost host(sBundle->ResourcesFolder(), sBundle->ModulePath());
                    Steinberg::IPtr<BaseController> going = host.Make();
                    check(going->initialize(&host.host) == Steinberg::kResultOk, "initialize failed");
                    Flush();
                    check(OnMessageThread([] { return std::this_thread::get_id(); }) == host.ui.ThreadId(),
                          "the host's loop does not serve the toolkit");
                    host.Forget(going);
                    const int counted = StartupTiming::GetLiveInstanceCount();
                    BaseController* const instance = going.get();
                    auto tornDown = std::make_shared<std::promise<bool>>();
                    std::future<bool> answer = tornDown->get_future();
                    Steinberg::tresult terminated = Steinberg::kResultOk;
                    check(UiThreadWaitsForAWorker(host.ui,
                                                  [&] {
                                                      juce::MessageManager::callAsync([tornDown, &c, instance, counted] {
                                                          tornDown->set_value(
                                                              c.terminate ? instance->PresetHost().Manager() == nullptr
                                                                          : StartupTiming::GetLiveInstanceCount() < counted);
                                                      });
                                                      if (c.terminate)
                                                          terminated = going->terminate();
                                                      else
                                                          going = nullptr;
                                                  }),
                          "the end waited for the message thread");
                    check(terminated == Steinberg::kResultOk, "terminate failed");
                    // A terminated instance still holds the toolkit: the request runs, then the
                    // release takes the toolkit.
                    const std::optional<bool> ran = AnswerOf(answer);
                    check(ran.value_or(!c.terminate), "the request ran into the tear-down or never ran");
                    if (going)
                        check(UiThreadWaitsForAWorker(host.ui, [&] { going = nullptr; }),
                              "the release waited for the message thread");
                }
                {
                    // Later, an instance in a host that lends no loop of its own.
                    Steinberg::Vst::HostApplication plain;
                    CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
                    Steinberg::IPtr<BaseController> next = Steinberg::owned(new BaseController(sBundle->ModulePath()));
                    check(next->initialize(&plain) == Steinberg::kResultOk, "a new instance did not start");
                    auto answered = std::make_shared<std::promise<bool>>();
                    std::future<bool> answer = answered->get_future();
                    check(juce::MessageManager::callAsync([answered] { answered->set_value(true); }) &&
                              AnswerOf(answer).value_or(false),
                          "a new instance's request was not answered");
                    check(next->terminate() == Steinberg::kResultOk, "the new instance's terminate failed");
                }
                std::fprintf(stderr, "verdict: %s\n", verdict.empty() ? "sound" : verdict.c_str());
                // Straight out: the verdict is given.
                std::_Exit(verdict.empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "verdict: sound");
    }
}

// Terminated before its opening load could run (the host's UI thread waited for the worker all the
// while), then initialised again on the message thread: the instance opens with the starting voice,
// and what the host set in its first life is not set again over it.
TEST_F(DefaultPresetTest, AnInstanceTerminatedBeforeItsOpeningLoadOpensAfreshWhenInitialisedAgain)
{
    using Norvane::WrapperLib::BaseController;
    StartedHostWithStartingVoice started(MakeInstance(), sBundle->ResourcesFolder(), sBundle->ModulePath());
    ASSERT_EQ(started.firstStarted, Steinberg::kResultOk);
    Flush();
    RunLoopHost& host = started.host;

    Steinberg::IPtr<BaseController> controller = host.Make();
    ASSERT_TRUE(UiThreadWaitsForAWorker(host.ui, [&] {
        ASSERT_EQ(controller->initialize(&host.host), Steinberg::kResultOk);
        controller->setParamNormalized(*controller->Params().FindParamId(0, "VOLUME_VCA1"), 0.125);
        ASSERT_EQ(controller->terminate(), Steinberg::kResultOk);
    }));
    Flush();

    ASSERT_EQ(OnMessageThread([&] { return controller->initialize(&host.host); }), Steinberg::kResultOk);
    Flush();
    const auto value = [&](const char* name) { return controller->getParamNormalized(*controller->Params().FindParamId(0, name)); };
    EXPECT_EQ(OnMessageThread([&] { return controller->PresetHost().Manager()->mCurrentPreset.mId.mName; }),
              Norvane::WrapperLib::kStartingVoiceName);
    EXPECT_NEAR(value("FREQ_FILTRE1"), StartingVoiceFile::kFilter, 1e-6);
    EXPECT_NEAR(value("VOLUME_VCA1"), StartingVoiceFile::kLevel, 1e-6)
        << "a host value of the instance's first life was set over its opening sound";
}

// The host's UI thread asks for the state as soon as initialize returned on its worker, before its
// loop could run the end of initialize: the state holds the opening sound, that end does not run a
// second time, and what the host set after the state stays.
TEST_F(DefaultPresetTest, AStateSavedOnTheHostsUiThreadRightAfterAWorkersInitializeHoldsTheOpeningSound)
{
    using Norvane::WrapperLib::BaseController;
    StartedHostWithStartingVoice started(MakeInstance(), sBundle->ResourcesFolder(), sBundle->ModulePath());
    ASSERT_EQ(started.firstStarted, Steinberg::kResultOk);
    Flush();
    RunLoopHost& host = started.host;

    Steinberg::IPtr<BaseController> controller = host.Make();
    Steinberg::MemoryStream stream;
    Steinberg::tresult saved = Steinberg::kInternalError;
    bool back = false;
    host.ui.RunHostTask([&] {
        std::promise<Steinberg::tresult> initialised;
        std::future<Steinberg::tresult> returned = initialised.get_future();
        std::thread worker([&] { initialised.set_value(controller->initialize(&host.host)); });
        // Given up after a minute, should initialize wait for this thread, so that the test fails
        // instead of hanging.
        back = returned.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
        if (back)
        {
            saved = controller->getState(&stream);
            controller->setParamNormalized(*controller->Params().FindParamId(0, "VOLUME_VCA1"), 0.125);
        }
        worker.join();
    });
    ASSERT_TRUE(back) << "initialize waited for the message thread";
    ASSERT_EQ(saved, Steinberg::kResultOk);

    stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    Norvane::JuceNorvaneLib::PresetData record;
    ASSERT_EQ(Norvane::WrapperLib::ReadHostState(&stream, record), Norvane::WrapperLib::kStateRead);
    EXPECT_EQ(record.mId.mName, Norvane::WrapperLib::kStartingVoiceName);
    ASSERT_TRUE(record.mParamValues.contains("FREQ_FILTRE1"));
    EXPECT_NEAR(record.mParamValues.at("FREQ_FILTRE1"), StartingVoiceFile::kFilter, 1e-6);

    Flush();
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(*controller->Params().FindParamId(0, "VOLUME_VCA1")), 0.125)
        << "the end of initialize ran again over the host's value";
}

// A project's state given before initialize, or on the host's UI thread while the end of initialize
// is still queued there, is the instance's first sound: the opening preset (here the starting voice)
// is neither read nor loaded over it.
TEST_F(DefaultPresetTest, AStateGivenBeforeTheEndOfInitializeIsTheFirstSoundWithNoOpeningPresetOverIt)
{
    using Norvane::WrapperLib::BaseController;
    BaseController& project = MakeInstance();
    constexpr double kProjectFilter = 0.8125;
    const Steinberg::Vst::ParamID filter = *project.Params().FindParamId(0, "FREQ_FILTRE1");
    project.setParamNormalized(filter, kProjectFilter);
    Flush();
    Steinberg::MemoryStream state;
    ASSERT_EQ(project.getState(&state), Steinberg::kResultOk);

    StartedHostWithStartingVoice started(project, sBundle->ResourcesFolder(), sBundle->ModulePath());
    ASSERT_EQ(started.firstStarted, Steinberg::kResultOk);
    Flush();
    RunLoopHost& host = started.host;
    const auto giveState = [&state](BaseController& controller) {
        state.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        return controller.setState(&state);
    };
    struct Case
    {
        const char* what;
        bool beforeInitialize;
    };
    for (const Case& c : {Case{"given before initialize", true}, Case{"given while the end of initialize is queued", false}})
    {
        SCOPED_TRACE(c.what);
        Steinberg::IPtr<BaseController> controller = host.Make();
        if (c.beforeInitialize)
        {
            ASSERT_EQ(giveState(*controller), Steinberg::kResultOk);
            ASSERT_EQ(OnMessageThread([&] { return controller->initialize(&host.host); }), Steinberg::kResultOk);
        }
        else
        {
            // The host's UI thread waits for its worker's initialize, then gives the state before its
            // loop runs the end of initialize posted meanwhile.
            Steinberg::tresult initialised = Steinberg::kInternalError;
            Steinberg::tresult given = Steinberg::kInternalError;
            bool back = false;
            host.ui.RunHostTask([&] {
                std::packaged_task<Steinberg::tresult()> task([&] { return controller->initialize(&host.host); });
                std::future<Steinberg::tresult> returned = task.get_future();
                std::thread worker(std::move(task));
                back = returned.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
                if (back)
                {
                    initialised = returned.get();
                    given = giveState(*controller);
                }
                worker.join();
            });
            ASSERT_TRUE(back) << "initialize waited for the message thread";
            ASSERT_EQ(initialised, Steinberg::kResultOk);
            ASSERT_EQ(given, Steinberg::kResultOk);
        }
        Flush();
        EXPECT_NE(OnMessageThread([&] { return controller->PresetHost().Manager()->mCurrentPreset.mId.mName; }),
                  Norvane::WrapperLib::kStartingVoiceName);
        EXPECT_NEAR(controller->getParamNormalized(filter), kProjectFilter, 1e-6);
    }
}

Norvane::JuceNorvaneLib::PresetData ReadSavedState(Steinberg::MemoryStream& stream)
{
    stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    Norvane::JuceNorvaneLib::PresetData record;
    EXPECT_EQ(Norvane::WrapperLib::ReadHostState(&stream, record), Norvane::WrapperLib::kStateRead);
    return record;
}

Norvane::JuceNorvaneLib::PresetData SaveOnMessageThread(Norvane::WrapperLib::BaseController& controller)
{
    Steinberg::MemoryStream stream;
    EXPECT_EQ(OnMessageThread([&] { return controller.getState(&stream); }), Steinberg::kResultOk);
    return ReadSavedState(stream);
}

// The names whose values differ between two saved states, or that only one of them holds.
std::vector<std::string> DifferingValues(const Norvane::JuceNorvaneLib::PresetData& a,
                                         const Norvane::JuceNorvaneLib::PresetData& b)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : a.mParamValues)
        if (!b.mParamValues.contains(name) || std::abs(b.mParamValues.at(name) - value) > 1e-6f)
            names.push_back(name);
    for (const auto& [name, value] : b.mParamValues)
        if (!a.mParamValues.contains(name))
            names.push_back(name);
    return names;
}

// A host saves the state on a worker while its UI thread waits for that worker, so the message
// thread runs nothing meanwhile: the call returns with the state the instance is about to have, the
// opening sound or a state the host gave just before, with the values the host set after it, and
// equal to the one saved once the queued work ran.
TEST_F(DefaultPresetTest, AStateSavedOnAWorkerWhileTheHostsUiThreadWaitsHoldsTheWorkStillQueued)
{
    using Norvane::WrapperLib::BaseController;
    StartedHostWithStartingVoice started(MakeInstance(), sBundle->ResourcesFolder(), sBundle->ModulePath());
    ASSERT_EQ(started.firstStarted, Steinberg::kResultOk);
    Flush();
    RunLoopHost& host = started.host;
    Steinberg::IPtr<BaseController> controller = host.Make();
    const auto id = [&](const char* name) { return *controller->Params().FindParamId(0, name); };

    // The end of initialize, with its opening load, is still queued.
    Steinberg::MemoryStream opening;
    Steinberg::tresult saved = Steinberg::kInternalError;
    ASSERT_TRUE(UiThreadWaitsForAWorker(host.ui, [&] {
        ASSERT_EQ(controller->initialize(&host.host), Steinberg::kResultOk);
        controller->setParamNormalized(id("VOLUME_VCA1"), 0.125);
        saved = controller->getState(&opening);
    }));
    ASSERT_EQ(saved, Steinberg::kResultOk);
    const Norvane::JuceNorvaneLib::PresetData early = ReadSavedState(opening);
    Flush();
    EXPECT_EQ(early.mId.mName, Norvane::WrapperLib::kStartingVoiceName);
    ASSERT_TRUE(early.mParamValues.contains("FREQ_FILTRE1") && early.mParamValues.contains("VOLUME_VCA1"));
    EXPECT_NEAR(early.mParamValues.at("FREQ_FILTRE1"), StartingVoiceFile::kFilter, 1e-6);
    EXPECT_NEAR(early.mParamValues.at("VOLUME_VCA1"), 0.125, 1e-6);
    const Norvane::JuceNorvaneLib::PresetData settled = SaveOnMessageThread(*controller);
    EXPECT_EQ(early.mId.mName, settled.mId.mName);
    // Only the mark the opening load's own macro mappings leave is not foreseen.
    EXPECT_EQ(DifferingValues(early, settled), std::vector<std::string>{"HardwareMappingChanged"});

    // A state the host gave on the worker is still queued, and a value it set after it.
    Steinberg::MemoryStream given;
    OnMessageThread([&] {
        controller->setParamNormalized(id("FREQ_FILTRE1"), 0.8);
        EXPECT_EQ(controller->getState(&given), Steinberg::kResultOk);
        controller->setParamNormalized(id("FREQ_FILTRE1"), 0.25);
        controller->setParamNormalized(id("VOLUME_VCA1"), 0.75);
        return 0;
    });
    Steinberg::MemoryStream queued;
    ASSERT_TRUE(UiThreadWaitsForAWorker(host.ui, [&] {
        given.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        ASSERT_EQ(controller->setState(&given), Steinberg::kResultOk);
        controller->setParamNormalized(id("WIDTH_OSC1"), 0.0625);
        saved = controller->getState(&queued);
    }));
    ASSERT_EQ(saved, Steinberg::kResultOk);
    const Norvane::JuceNorvaneLib::PresetData late = ReadSavedState(queued);
    Flush();
    ASSERT_TRUE(late.mParamValues.contains("FREQ_FILTRE1") && late.mParamValues.contains("WIDTH_OSC1"));
    EXPECT_NEAR(late.mParamValues.at("FREQ_FILTRE1"), 0.8, 1e-6) << "the state given was left out";
    EXPECT_NEAR(late.mParamValues.at("VOLUME_VCA1"), 0.125, 1e-6) << "a value the state replaces was kept";
    EXPECT_NEAR(late.mParamValues.at("WIDTH_OSC1"), 0.0625, 1e-6) << "the value set after the state was left out";
    EXPECT_EQ(DifferingValues(late, SaveOnMessageThread(*controller)), std::vector<std::string>{});
}

} // namespace

namespace {

// Placed in the user's configuration folder before a start: a FIFO as the default preset, which a
// plain open waits on for ever, and preferences nested 70,000 levels deep, which overflow the
// stack of a recursive parser. The instance starts from its description and its defaults, the FIFO
// stays, and the preferences' bytes are kept aside.
TEST_F(DefaultPresetTest, AFifoDefaultPresetAndDeeplyNestedPreferencesNeitherHangNorCrashAStart)
{
    Norvane::WrapperLib::BaseController& first = MakeInstance();
    const double fresh = first.getParamNormalized(*first.Params().FindParamId(0, "VOLUME_VCA1"));
    const fs::path fifo = Norvane::JuceNorvaneLib::GetDefaultPresetPath("");
    const fs::path preferences = fs::path(CSingleton<Norvane::Resources>::GetInstance().GetUserTmpFolder()) /
                                 "plugin.pref.xml";
    ASSERT_EQ(fifo.parent_path(), preferences.parent_path());
    fs::create_directories(fifo.parent_path());
    struct Remove
    {
        fs::path folder;
        ~Remove()
        {
            for (const char* name : {"defaultpreset.pref", "plugin.pref.xml"})
                fs::remove(folder / name);
            std::error_code ignored;
            for (const auto& entry : fs::directory_iterator(folder, ignored))
                if (entry.path().filename().string().rfind("plugin.pref.xml.corrupt-", 0) == 0)
                    fs::remove(entry.path(), ignored);
        }
    } remove{fifo.parent_path()};
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string deep = "<rootnode>";
    for (int i = 0; i < 70000; ++i)
        deep += "<a>";
    for (int i = 0; i < 70000; ++i)
        deep += "</a>";
    deep += "</rootnode>";
    std::ofstream(preferences, std::ios::binary | std::ios::trunc) << deep;

    Norvane::WrapperLib::BaseController& instance = MakeInstance();
    EXPECT_DOUBLE_EQ(instance.getParamNormalized(*instance.Params().FindParamId(0, "VOLUME_VCA1")), fresh);
    EXPECT_TRUE(fs::is_fifo(fifo));
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(preferences.parent_path()))
        if (entry.path().filename().string().rfind("plugin.pref.xml.corrupt-", 0) == 0)
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    std::ifstream in(kept[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), deep);
}

} // namespace
