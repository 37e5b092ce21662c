// The link to the host on a site of its own: the handler the host gives and what it is told, the
// values refresh on a host's own thread and through a host's run loop, who the host is, and the run
// loop it lends.

#include "HostLink/HostLink.h"
#include "HostLink/IHostLinkSite.h"
#include "HostLink/WrapperHostNames.h"
#include "NorvaneProcessor/HostApplication.h"

#include "NamedHostApplicationSupport.h"

#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Norvane::WrapperLib;
using namespace Steinberg;

namespace {

// A host's component handler: the restarts it is told, with the thread each came on.
class HostLinkRecordingHandler final : public Vst::IComponentHandler
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, FUnknown::iid, Vst::IComponentHandler)
        QUERY_INTERFACE(iid, obj, Vst::IComponentHandler::iid, Vst::IComponentHandler)
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API beginEdit(Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit(Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit(Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        mRestarts.push_back(flags);
        mThreads.push_back(std::this_thread::get_id());
        if (mOnRestart)
            mOnRestart();
        return kResultOk;
    }

    std::vector<int32> mRestarts;
    std::vector<std::thread::id> mThreads;
    // What the host does from inside the restart.
    std::function<void()> mOnRestart;
};

// A host's run loop that serves nothing: only who holds it counts.
class HostLinkStubRunLoop final : public Linux::IRunLoop
{
public:
    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler*, Linux::FileDescriptor) override { return kResultOk; }
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler*) override { return kResultOk; }
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler*, Linux::TimerInterval) override { return kResultOk; }
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler*) override { return kResultOk; }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, FUnknown::iid, Linux::IRunLoop)
        QUERY_INTERFACE(iid, obj, Linux::IRunLoop::iid, Linux::IRunLoop)
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// The instrument as the link sees it, set as each case needs and recording what it is asked.
class HostLinkRecordingSite final : public IHostLinkSite
{
public:
    Vst::IComponentHandler* GetStoredHandler() const override { return mStored; }
    tresult StoreHandler(Vst::IComponentHandler* handler) override
    {
        mStored = handler;
        return kResultTrue;
    }
    bool IsInitialized() const override { return mInitialized; }
    bool IsTerminating() const override { return mTerminating; }
    bool IsOpeningLoadPending() const override { return mOpeningLoadPending; }
    bool CanPostToMessageThread() const override { return mCanPost; }
    void PostToMessageThread(std::function<void()> work) override { mPosted.push_back(std::move(work)); }
    bool IsHostRunLoopAttached() const override { return mRunLoopAttached; }
    IPtr<Linux::IRunLoop> QueryRunLoop(FUnknown* context) const override
    {
        const auto offered = mOffered.find(context);
        return offered == mOffered.end() ? nullptr : IPtr<Linux::IRunLoop>(offered->second);
    }
    bool AttachRunLoop(Linux::IRunLoop* runLoop) override
    {
        mAttached.push_back(runLoop);
        return !mRefuseRunLoop;
    }
    void DetachRunLoop(Linux::IRunLoop* runLoop) override { mDetached.push_back(runLoop); }
    void TellHostFamily(std::int32_t family) override { mToldFamilies.push_back(family); }

    // The posted work, run as the message thread runs it.
    void RunPosted()
    {
        for (std::function<void()>& work : std::exchange(mPosted, {}))
            work();
    }

    Vst::IComponentHandler* mStored = nullptr;
    bool mInitialized = true;
    bool mTerminating = false;
    bool mOpeningLoadPending = false;
    bool mCanPost = true;
    bool mRunLoopAttached = false;
    bool mRefuseRunLoop = false;
    std::vector<std::int32_t> mToldFamilies;
    std::vector<std::function<void()>> mPosted;
    std::map<FUnknown*, Linux::IRunLoop*> mOffered;
    std::vector<Linux::IRunLoop*> mAttached;
    std::vector<Linux::IRunLoop*> mDetached;
};

// A host's own thread, which is not the message thread: it runs what it is handed, in order, while
// the caller waits for each.
class HostLinkHostThread
{
public:
    HostLinkHostThread() : mThread([this] { Serve(); }) {}
    ~HostLinkHostThread()
    {
        {
            std::lock_guard lock(mMutex);
            mStop = true;
        }
        mWake.notify_one();
        mThread.join();
    }
    HostLinkHostThread(const HostLinkHostThread&) = delete;
    HostLinkHostThread& operator=(const HostLinkHostThread&) = delete;

    void Run(std::function<void()> work)
    {
        std::packaged_task<void()> task(std::move(work));
        std::future<void> done = task.get_future();
        {
            std::lock_guard lock(mMutex);
            mTasks.push_back(std::move(task));
        }
        mWake.notify_one();
        done.get();
    }
    std::thread::id Id() const { return mThread.get_id(); }

private:
    void Serve()
    {
        std::unique_lock lock(mMutex);
        for (;;)
        {
            mWake.wait(lock, [this] { return mStop || !mTasks.empty(); });
            if (mTasks.empty())
                return;
            std::packaged_task<void()> task = std::move(mTasks.front());
            mTasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<std::packaged_task<void()>> mTasks;
    bool mStop = false;
    std::thread mThread;
};

const std::vector<int32> kNoRestart;
const std::vector<int32> kOneRefresh{Vst::kParamValuesChanged};

} // namespace

// Restarts go to the handler the host gave last, none once it took it back; the values refresh stops
// with the instance's tear-down, the other restarts do not.
TEST(HostLinkTest, RestartsReachTheHandlerGivenLastAndNoneOnceItIsTakenBack)
{
    HostLinkRecordingSite site;
    site.mInitialized = false;
    HostLink link(site);
    HostLinkRecordingHandler first;
    HostLinkRecordingHandler second;

    EXPECT_EQ(link.SetComponentHandler(&first), kResultTrue) << "the controller's answer";
    EXPECT_EQ(site.mStored, &first) << "the edits go to it too";
    link.RestartComponent(Vst::kLatencyChanged);
    link.TellValuesChanged();
    EXPECT_EQ(first.mRestarts, (std::vector<int32>{Vst::kLatencyChanged, Vst::kParamValuesChanged}));

    link.SetComponentHandler(&second);
    link.RestartComponent(Vst::kParamTitlesChanged);
    EXPECT_EQ(first.mRestarts.size(), 2u);
    EXPECT_EQ(second.mRestarts, std::vector<int32>{Vst::kParamTitlesChanged});

    link.SetComponentHandler(nullptr);
    EXPECT_EQ(site.mStored, nullptr);
    link.RestartComponent(Vst::kLatencyChanged);
    link.TellValuesChanged();
    EXPECT_EQ(first.mRestarts.size(), 2u);
    EXPECT_EQ(second.mRestarts.size(), 1u);

    // Given back to a terminating instance: no values refresh, the other restarts still.
    link.SetComponentHandler(&second);
    site.mTerminating = true;
    link.TellValuesChanged();
    link.RestartComponent(Vst::kLatencyChanged);
    EXPECT_EQ(second.mRestarts, (std::vector<int32>{Vst::kParamTitlesChanged, Vst::kLatencyChanged}));
}

// The handler is called outside the link's lock: a host may take it back from inside the restart,
// or wait there for its own thread while that thread gives another, and the call returns; the
// handler taken back hears nothing more.
TEST(HostLinkTest, AHandlerTakenBackOrReplacedFromInsideARestartMeetsNoLockAndHearsNothingMore)
{
    HostLinkRecordingSite site;
    site.mInitialized = false;
    HostLink link(site);
    HostLinkRecordingHandler handler;
    handler.mOnRestart = [&] { link.SetComponentHandler(nullptr); };
    link.SetComponentHandler(&handler);
    link.RestartComponent(Vst::kLatencyChanged);
    EXPECT_EQ(site.mStored, nullptr);
    link.RestartComponent(Vst::kLatencyChanged);
    link.TellValuesChanged();
    EXPECT_EQ(handler.mRestarts, std::vector<int32>{Vst::kLatencyChanged});

    HostLinkRecordingHandler replacing;
    HostLinkRecordingHandler replaced;
    replaced.mOnRestart = [&] {
        std::thread hostThread([&] { link.SetComponentHandler(&replacing); });
        hostThread.join();
    };
    link.SetComponentHandler(&replaced);
    link.RestartComponent(Vst::kMidiCCAssignmentChanged);
    EXPECT_EQ(site.mStored, &replacing);
    link.RestartComponent(Vst::kLatencyChanged);
    EXPECT_EQ(replaced.mRestarts, std::vector<int32>{Vst::kMidiCCAssignmentChanged});
    EXPECT_EQ(replacing.mRestarts, std::vector<int32>{Vst::kLatencyChanged});
}

// A host whose own thread is not the message thread is told the values on that thread when it gives
// the handler, and once more when it first activates the instance there: never for an activation on
// another thread, never a second time.
TEST(HostLinkTest, OnAHostsOwnThreadTheValuesAreToldWithTheHandlerAndOnceMoreAtTheFirstActivationThere)
{
    HostLinkRecordingSite site;
    HostLink link(site);
    HostLinkRecordingHandler handler;
    HostLinkHostThread host;

    host.Run([&] { link.SetComponentHandler(&handler); });
    EXPECT_EQ(handler.mRestarts, kOneRefresh);
    link.TellValuesOwedAtActivation();
    EXPECT_EQ(handler.mRestarts, kOneRefresh) << "an activation on another thread";
    host.Run([&] { link.TellValuesOwedAtActivation(); });
    host.Run([&] { link.TellValuesOwedAtActivation(); });
    host.Run([&] { link.SetComponentHandler(&handler); });
    EXPECT_EQ(handler.mRestarts, (std::vector<int32>{Vst::kParamValuesChanged, Vst::kParamValuesChanged}))
        << "the first activation once, an unchanged handler never";
    EXPECT_EQ(handler.mThreads, (std::vector<std::thread::id>{host.Id(), host.Id()}));
    EXPECT_TRUE(site.mPosted.empty());
}

// While a host's run loop serves the message thread, the refresh is posted there and reaches the
// handler it then holds; nothing is owed at activation.
TEST(HostLinkTest, WhileAHostsRunLoopServesTheMessageThreadTheRefreshIsPostedThereAndNothingIsOwed)
{
    HostLinkRecordingSite site;
    site.mRunLoopAttached = true;
    HostLink link(site);
    HostLinkRecordingHandler handler;

    link.SetComponentHandler(&handler);
    EXPECT_EQ(handler.mRestarts, kNoRestart) << "not on the giving thread";
    ASSERT_EQ(site.mPosted.size(), 1u);
    site.RunPosted();
    EXPECT_EQ(handler.mRestarts, kOneRefresh);
    link.TellValuesOwedAtActivation();
    EXPECT_EQ(handler.mRestarts, kOneRefresh);

    HostLinkRecordingHandler takenBack;
    link.SetComponentHandler(&takenBack);
    link.SetComponentHandler(nullptr);
    site.RunPosted();
    EXPECT_EQ(takenBack.mRestarts, kNoRestart) << "taken back before the posted refresh ran";
}

// Where the host needs no refresh, or hears of the values otherwise, a new handler is told nothing,
// now, later or at activation.
TEST(HostLinkTest, ANewHandlerIsToldNothingWhereTheHostNeedsNoRefreshOrIsToldOtherwise)
{
    struct Case
    {
        const char* what;
        std::function<void(HostLinkRecordingSite&, HostLink&)> arrange;
    };
    HostLinkRecordingHandler given;
    const std::vector<Case> cases{
        {"before initialize", [](HostLinkRecordingSite& site, HostLink&) { site.mInitialized = false; }},
        {"before the message queue exists", [](HostLinkRecordingSite& site, HostLink&) { site.mCanPost = false; }},
        {"an opening load still to come",
         [](HostLinkRecordingSite& site, HostLink&) {
             site.mOpeningLoadPending = true;
             site.mRunLoopAttached = true;
         }},
        {"the VST2 wrapper, whose host reads every value",
         [](HostLinkRecordingSite&, HostLink& link) {
             TestSupport::NamedHostApplication wrapper(u"VST2 Wrapper");
             link.ReadHostName(&wrapper);
         }},
        {"the handler it already holds",
         [&given](HostLinkRecordingSite& site, HostLink& link) {
             site.mInitialized = false;
             link.SetComponentHandler(&given);
             site.mInitialized = true;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HostLinkRecordingSite site;
        HostLink link(site);
        given.mRestarts.clear();
        c.arrange(site, link);
        link.SetComponentHandler(&given);
        link.TellValuesOwedAtActivation();
        site.RunPosted();
        EXPECT_EQ(given.mRestarts, kNoRestart);
        EXPECT_EQ(site.mStored, &given) << "the edits go to it all the same";
    }
}

// The controllers' assignments are told to every host but one family told directly, which reloads
// the whole plug-in when told; through one of the maker's wrappers that family is told too.
TEST(HostLinkTest, TheAssignmentsChangeIsToldToEveryHostButTheFamilyThatReloadsWhenToldDirectly)
{
    struct Case
    {
        const char* what;
        std::u16string name;
        std::int32_t family;
        bool told;
    };
    const Case cases[] = {
        {"that family, directly", u"A host", 1, false},
        {"that family, under no name", u"", 1, false},
        {"that family through the VST2 wrapper", u"VST2 Wrapper", 1, true},
        {"that family through the audio-unit wrapper", u"VST3-AU Wrapper", 1, true},
        {"that family in the standalone application", u"Standalone Norvane", 1, true},
        {"another family, directly", u"A host", 2, true},
        {"no family, directly", u"A host", 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HostLinkRecordingSite site;
        HostLink link(site);
        TestSupport::NamedHostApplication application(c.name);
        link.ReadHostName(&application);
        HostLinkRecordingHandler handler;
        link.SetComponentHandler(&handler);
        site.RunPosted();
        handler.mRestarts.clear();

        link.TellMidiAssignmentsChanged(c.family);
        EXPECT_EQ(handler.mRestarts, c.told ? std::vector<int32>{Vst::kMidiCCAssignmentChanged} : kNoRestart);
    }
}

// The maker's wrapper hosts are told by the exact name the host's application gives; a context
// without one leaves no name from before.
TEST(HostLinkTest, TheMakersWrapperHostsAreRecognisedByTheNameTheHostGives)
{
    struct Case
    {
        std::u16string name;
        std::string read;
        bool wrapper;
        bool standalone;
        bool aax;
    };
    const Case cases[] = {
        {u"VST2 Wrapper", kVst2WrapperName, true, false, false},
        {u"VST3-AU Wrapper", kVst3AuWrapperName, true, false, false},
        {u"Standalone Norvane", kStandaloneName, true, true, false},
        {u"Norvane AAX Wrapper", kAaxWrapperName, true, false, true},
        {u"vst2 wrapper", "vst2 wrapper", false, false, false},
        {u"Standalone Norvane ", "Standalone Norvane ", false, false, false},
        {u"Liv\u00e9", "Liv\xc3\xa9", false, false, false},
        {u"", "", false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.read);
        HostLinkRecordingSite site;
        HostLink link(site);
        TestSupport::NamedHostApplication application(c.name);
        link.ReadHostName(&application);
        EXPECT_EQ(link.GetHostName(), c.read);
        EXPECT_EQ(link.IsWrapperHost(), c.wrapper);
        EXPECT_EQ(link.IsStandalone(), c.standalone);
        EXPECT_EQ(link.IsAAXWrapper(), c.aax);

        HostLinkStubRunLoop notAnApplication;
        link.ReadHostName(&notAnApplication);
        EXPECT_EQ(link.GetHostName(), "");
        EXPECT_FALSE(link.IsWrapperHost());
        link.ReadHostName(nullptr);
        EXPECT_EQ(link.GetHostName(), "");
    }
}

// The host application is the one detected when initialize asked, not whatever the detection says
// later.
TEST(HostLinkTest, TheHostApplicationIsTheOneDetectedWhenAsked)
{
    HostLinkRecordingSite site;
    HostLink link(site);
    EXPECT_EQ(link.GetHostApplication(), kHostUnknown);
    SetDetectedHostApplication(kHostProTools);
    link.DetectHostApplication();
    SetDetectedHostApplication(kHostLogic);
    EXPECT_EQ(link.GetHostApplication(), kHostProTools);
    SetDetectedHostApplication(kHostUnknown);
}

// The family the road of changes is told is the one of the application detected when initialize asked, told
// as it is detected, and none before it asked.
TEST(HostLinkTest, TheHostFamilyIsTheDetectedApplicationsFamily)
{
    HostLinkRecordingSite site;
    HostLink link(site);
    EXPECT_EQ(link.GetHostFamily(), 0);
    EXPECT_TRUE(site.mToldFamilies.empty()) << "nothing told before the detection";
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {kHostLogic, 2}, {kHostProTools, 7}, {kHostDigitalPerformer, 11}, {kHostStudioOne, 6}, {kHostUnknown, 0}};
    for (const auto& [application, family] : cases)
    {
        site.mToldFamilies.clear();
        SetDetectedHostApplication(application);
        link.DetectHostApplication();
        SetDetectedHostApplication(kHostLogic);
        EXPECT_EQ(link.GetHostFamily(), family) << application;
        EXPECT_EQ(site.mToldFamilies, std::vector<std::int32_t>{family}) << application << ": told once, at once";
    }
    SetDetectedHostApplication(kHostUnknown);
}

// The run loop a host offers is attached once however often it is offered, replaced by another,
// kept through a context that offers none, and handed back once; a loop refused is not held.
TEST(HostLinkTest, TheHostsRunLoopIsAttachedOnceReplacedByAnotherAndHandedBackOnce)
{
    HostLinkRecordingSite site;
    HostLink link(site);
    HostLinkStubRunLoop first;
    HostLinkStubRunLoop second;
    HostLinkStubRunLoop offersNone;
    site.mOffered = {{&first, &first}, {&second, &second}};

    link.AttachRunLoop(&first);
    link.AttachRunLoop(&first);
    EXPECT_EQ(site.mAttached, std::vector<Linux::IRunLoop*>{&first});
    link.AttachRunLoop(&second);
    link.AttachRunLoop(&offersNone);
    link.AttachRunLoop(nullptr);
    EXPECT_EQ(site.mAttached, (std::vector<Linux::IRunLoop*>{&first, &second}));
    EXPECT_EQ(site.mDetached, std::vector<Linux::IRunLoop*>{&first});
    link.DetachRunLoop();
    link.DetachRunLoop();
    EXPECT_EQ(site.mDetached, (std::vector<Linux::IRunLoop*>{&first, &second}));

    site.mRefuseRunLoop = true;
    link.AttachRunLoop(&first);
    link.DetachRunLoop();
    EXPECT_EQ(site.mAttached.size(), 3u);
    EXPECT_EQ(site.mDetached.size(), 2u) << "a refused loop is not handed back";
}
