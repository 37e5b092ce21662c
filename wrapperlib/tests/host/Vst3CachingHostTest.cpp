// The bundle's VST3 face in a host that keeps its own copy of the parameter values, as some
// hosts do: the copy starts from the defaults the parameter infos give, the component handler is set
// after initialize, and the copy is read again from the controller only when the plug-in says its
// values changed (restartComponent with kParamValuesChanged) or edits one (performEdit). The host
// offers no run loop in its context and one in its plug frame, serving it from its own thread.
// What such a host shows must be what the instance holds, and an editor that opens or closes must
// edit nothing.
//
// A third host keeps the values it sets as its own: it gives each to the controller and to the
// processor, and takes no edit of them back.
//
// A second host makes its copy only after it gave the handler, keeps a second copy for what it
// saves that starts from the defaults once the instance is in its session, and takes a refresh
// only on its own thread: that second copy follows the instance only when a refresh finds values
// that differ from the first.

#include "HostBlockSupport.h"
#include "InstrumentFolders.h"
#include "SineFrequency.h"
#include "WindowManagerAtoms.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Steinberg;

const std::string kModule = std::string(TARSEL_BUNDLE) + "/Contents/x86_64-linux/Tarsel3.so";

// Far longer than what the plug-in's own threads take on a busy machine; past it, it is not coming.
constexpr std::chrono::seconds kEventBound{60};

// The instances of this program keep their preferences and presets in folders of their own.
class FoldersOfOurOwn final : public ::testing::Environment
{
public:
    void SetUp() override { mFolders = std::make_unique<TestSupport::InstrumentFolders>(); }
    void TearDown() override { mFolders.reset(); }

private:
    std::unique_ptr<TestSupport::InstrumentFolders> mFolders;
};
[[maybe_unused]] ::testing::Environment* const gFolders = ::testing::AddGlobalTestEnvironment(new FoldersOfOurOwn);

// The test's objects outlive every plug-in object that holds them: counting is left out.
#define CACHING_HOST_UNKNOWN(Interface)                                                                   \
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override                                \
    {                                                                                                     \
        if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, Interface::iid)) \
        {                                                                                                 \
            *obj = static_cast<Interface*>(this);                                                         \
            return kResultOk;                                                                             \
        }                                                                                                 \
        return QueryMore(iid, obj);                                                                       \
    }                                                                                                     \
    uint32 PLUGIN_API addRef() override { return 1; }                                                     \
    uint32 PLUGIN_API release() override { return 1; }

// The host's context: its name, and no run loop.
class HostContext final : public Vst::IHostApplication
{
public:
    CACHING_HOST_UNKNOWN(Vst::IHostApplication)
    tresult PLUGIN_API getName(Vst::String128 name) override
    {
        const char* text = "Caching Host";
        for (std::size_t i = 0; i <= std::strlen(text); ++i)
            name[i] = static_cast<Vst::TChar>(text[i]);
        return kResultOk;
    }
    tresult PLUGIN_API createInstance(TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kNotImplemented;
    }

private:
    tresult QueryMore(const TUID, void** obj)
    {
        *obj = nullptr;
        return kNoInterface;
    }
};

// The host's copy of the values, and every edit the plug-in announced. The plug-in calls from the
// host's thread and from its own.
class CachingHandler final : public Vst::IComponentHandler
{
public:
    CACHING_HOST_UNKNOWN(Vst::IComponentHandler)

    // Seeds the copy from the parameter infos' defaults.
    void Seed(Vst::IEditController& controller)
    {
        std::lock_guard lock(mMutex);
        mController = &controller;
        for (int32 i = 0; i < controller.getParameterCount(); ++i)
        {
            Vst::ParameterInfo info{};
            if (controller.getParameterInfo(i, info) == kResultOk)
            {
                mCache[info.id] = info.defaultNormalizedValue;
                mTitles[info.id] = Ascii(info.title);
            }
        }
    }

    tresult PLUGIN_API beginEdit(Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue value) override
    {
        std::lock_guard lock(mMutex);
        mCache[id] = value;
        mEdits.push_back(mTitles[id] + " " + std::to_string(value));
        mChanged.notify_all();
        return kResultOk;
    }
    tresult PLUGIN_API endEdit(Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        std::lock_guard lock(mMutex);
        if ((flags & Vst::kParamValuesChanged) != 0 && mController != nullptr)
        {
            for (auto& [id, value] : mCache)
                value = mController->getParamNormalized(id);
            ++mRefreshes;
        }
        mChanged.notify_all();
        return kResultOk;
    }

    int Refreshes()
    {
        std::lock_guard lock(mMutex);
        return mRefreshes;
    }
    bool WaitForRefreshes(int count)
    {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, kEventBound, [&] { return mRefreshes >= count; });
    }
    std::vector<std::string> TakeEdits()
    {
        std::lock_guard lock(mMutex);
        return std::exchange(mEdits, {});
    }
    // The parameters whose copy differs from the controller's value, with both values.
    std::vector<std::string> Stale()
    {
        std::lock_guard lock(mMutex);
        std::vector<std::string> stale;
        for (const auto& [id, value] : mCache)
            if (const Vst::ParamValue actual = mController->getParamNormalized(id); actual != value)
                stale.push_back(mTitles[id] + ": host " + std::to_string(value) + ", instance " +
                                std::to_string(actual));
        return stale;
    }
    Vst::ParamValue Cached(Vst::ParamID id)
    {
        std::lock_guard lock(mMutex);
        return mCache[id];
    }
    std::optional<Vst::ParamID> IdOf(const std::string& title)
    {
        std::lock_guard lock(mMutex);
        for (const auto& [id, name] : mTitles)
            if (name == title)
                return id;
        return std::nullopt;
    }

private:
    static std::string Ascii(const Vst::TChar* text)
    {
        std::string out;
        for (; *text != 0; ++text)
            out += static_cast<char>(*text);
        return out;
    }
    tresult QueryMore(const TUID, void** obj)
    {
        *obj = nullptr;
        return kNoInterface;
    }

    std::mutex mMutex;
    std::condition_variable mChanged;
    Vst::IEditController* mController = nullptr;
    std::map<Vst::ParamID, Vst::ParamValue> mCache;
    std::map<Vst::ParamID, std::string> mTitles;
    std::vector<std::string> mEdits;
    int mRefreshes = 0;
};

// The editor's frame, with the host's run loop: descriptors and timers served by Serve on the
// test's thread.
class HostFrame final : public IPlugFrame, public Linux::IRunLoop
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPlugFrame::iid))
            *obj = static_cast<IPlugFrame*>(this);
        else if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid))
            *obj = static_cast<Linux::IRunLoop*>(this);
        else
        {
            *obj = nullptr;
            return kNoInterface;
        }
        return kResultOk;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* size) override
    {
        return view != nullptr && size != nullptr ? view->onSize(size) : kInvalidArgument;
    }
    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        mHandlers.push_back({handler, fd});
        return kResultOk;
    }
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override
    {
        std::erase_if(mHandlers, [&](const auto& entry) { return entry.first == handler; });
        return kResultOk;
    }
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
    {
        mTimers.push_back({handler, ms, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)});
        return kResultOk;
    }
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override
    {
        std::erase_if(mTimers, [&](const Timer& timer) { return timer.handler == handler; });
        return kResultOk;
    }

    // Serves what is ready, waiting for it up to the next timer; true while something was served.
    bool Serve()
    {
        const auto now = std::chrono::steady_clock::now();
        auto next = now + std::chrono::milliseconds(50);
        for (const Timer& timer : mTimers)
            next = std::min(next, timer.due);
        std::vector<pollfd> fds;
        for (const auto& [handler, fd] : mHandlers)
            fds.push_back({fd, POLLIN, 0});
        const int wait = static_cast<int>(
            std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()));
        bool served = false;
        if (poll(fds.data(), fds.size(), wait) > 0)
        {
            const auto handlers = mHandlers;
            for (std::size_t i = 0; i < fds.size(); ++i)
                if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                {
                    handlers[i].first->onFDIsSet(handlers[i].second);
                    served = true;
                }
        }
        const auto later = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < mTimers.size(); ++i)
            if (mTimers[i].due <= later)
            {
                mTimers[i].due = later + std::chrono::milliseconds(mTimers[i].interval);
                Linux::ITimerHandler* handler = mTimers[i].handler;
                handler->onTimer();
                served = true;
            }
        return served;
    }
    // Serves until the condition holds, within the bound.
    bool ServeUntil(const std::function<bool()>& done)
    {
        const auto until = std::chrono::steady_clock::now() + kEventBound;
        while (!done())
        {
            if (std::chrono::steady_clock::now() > until)
                return false;
            Serve();
        }
        return true;
    }

private:
    struct Timer
    {
        Linux::ITimerHandler* handler;
        Linux::TimerInterval interval;
        std::chrono::steady_clock::time_point due;
    };
    std::vector<std::pair<Linux::IEventHandler*, Linux::FileDescriptor>> mHandlers;
    std::vector<Timer> mTimers;
};

// The host that copies late. Its first copy is seeded from the defaults after the handler is set,
// its saved copy when the instance joins its session (Join), both from the project when it reopens
// one (Restore); a refresh reads every value, and only those that differ from the first copy reach
// the saved one. A call on any thread but the host's
// own is counted and not acted on: the host's tables are not for another thread.
class LateCopyHandler final : public Vst::IComponentHandler
{
public:
    CACHING_HOST_UNKNOWN(Vst::IComponentHandler)

    void Seed(Vst::IEditController& controller)
    {
        mController = &controller;
        for (int32 i = 0; i < controller.getParameterCount(); ++i)
        {
            Vst::ParameterInfo info{};
            if (controller.getParameterInfo(i, info) == kResultOk)
            {
                mCopy[info.id] = info.defaultNormalizedValue;
                mDefaults[info.id] = info.defaultNormalizedValue;
                mTitles[info.id] = Ascii(info.title);
            }
        }
    }
    void Join() { mSaved = mDefaults; }
    // A project's values, as the host restores its copies before it sets the project's state.
    void Restore(const std::map<Vst::ParamID, Vst::ParamValue>& project)
    {
        for (const auto& [id, value] : project)
            if (mCopy.contains(id))
                mCopy[id] = mSaved[id] = value;
    }
    // The values the project kept beside the state, which the host sets into its first copy alone
    // just before it sets the state.
    void RestoreFirstCopy(const std::map<Vst::ParamID, Vst::ParamValue>& project)
    {
        for (const auto& [id, value] : project)
            if (mCopy.contains(id))
                mCopy[id] = value;
    }
    // The host's own reading of the values, as after it set a state.
    void Refresh()
    {
        for (auto& [id, value] : mCopy)
            if (const Vst::ParamValue actual = mController->getParamNormalized(id); actual != value)
            {
                value = actual;
                if (const auto saved = mSaved.find(id); saved != mSaved.end())
                    saved->second = actual;
            }
    }

    tresult PLUGIN_API beginEdit(Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue value) override
    {
        if (!OnHostThread())
            return kResultOk;
        mCopy[id] = value;
        mSaved[id] = value;
        return kResultOk;
    }
    tresult PLUGIN_API endEdit(Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        if (OnHostThread() && (flags & Vst::kParamValuesChanged) != 0 && mController != nullptr)
            Refresh();
        return kResultOk;
    }

    int CallsFromOtherThreads() const { return mOtherThreadCalls.load(); }
    // The saved values that differ from the instance's, with both values.
    std::vector<std::string> StaleSaved() const
    {
        std::vector<std::string> stale;
        for (const auto& [id, value] : mSaved)
            if (const Vst::ParamValue actual = mController->getParamNormalized(id); actual != value)
                stale.push_back(mTitles.at(id) + ": saved " + std::to_string(value) + ", instance " +
                                std::to_string(actual));
        return stale;
    }
    std::optional<Vst::ParamID> IdOf(const std::string& title) const
    {
        for (const auto& [id, name] : mTitles)
            if (name == title)
                return id;
        return std::nullopt;
    }
    Vst::ParamValue Saved(Vst::ParamID id) const { return mSaved.at(id); }

private:
    static std::string Ascii(const Vst::TChar* text)
    {
        std::string out;
        for (; *text != 0; ++text)
            out += static_cast<char>(*text);
        return out;
    }
    bool OnHostThread()
    {
        if (std::this_thread::get_id() == mHostThread)
            return true;
        ++mOtherThreadCalls;
        return false;
    }
    tresult QueryMore(const TUID, void** obj)
    {
        *obj = nullptr;
        return kNoInterface;
    }

    const std::thread::id mHostThread = std::this_thread::get_id();
    std::atomic<int> mOtherThreadCalls{0};
    Vst::IEditController* mController = nullptr;
    std::map<Vst::ParamID, Vst::ParamValue> mCopy;
    std::map<Vst::ParamID, Vst::ParamValue> mDefaults;
    std::map<Vst::ParamID, Vst::ParamValue> mSaved;
    std::map<Vst::ParamID, std::string> mTitles;
};

// The host that keeps the values it sets: what it hears of them is written down, with whether it
// came while the host was inside one of its own calls.
class KeepingHandler final : public Vst::IComponentHandler
{
public:
    CACHING_HOST_UNKNOWN(Vst::IComponentHandler)

    tresult PLUGIN_API beginEdit(Vst::ParamID id) override { return Note("begin", id); }
    tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue) override { return Note("perform", id); }
    tresult PLUGIN_API endEdit(Vst::ParamID id) override { return Note("end", id); }
    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        if ((flags & Vst::kParamValuesChanged) != 0)
            Note("restart", 0);
        return kResultOk;
    }
    // The instance's opening sound is in place once it told its values.
    bool WaitForRestart()
    {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, kEventBound, [&] {
            return std::any_of(mHeard.begin(), mHeard.end(), [](const auto& h) { return h.first.starts_with("restart"); });
        });
    }

    // The host's call, with what the instance told it meanwhile marked as told inside it.
    template <typename Call>
    auto Inside(Call&& call)
    {
        mInside.store(true);
        auto result = call();
        mInside.store(false);
        return result;
    }
    void Forget()
    {
        std::lock_guard lock(mMutex);
        mHeard.clear();
    }
    std::vector<std::string> Heard(Vst::ParamID id)
    {
        std::lock_guard lock(mMutex);
        std::vector<std::string> heard;
        for (const auto& [what, about] : mHeard)
            if (about == id || what.starts_with("restart"))
                heard.push_back(what);
        return heard;
    }

private:
    tresult Note(const char* what, Vst::ParamID id)
    {
        std::lock_guard lock(mMutex);
        mHeard.emplace_back(std::string(what) + (mInside.load() ? " inside the host's call" : ""), id);
        mChanged.notify_all();
        return kResultOk;
    }
    tresult QueryMore(const TUID, void** obj)
    {
        *obj = nullptr;
        return kNoInterface;
    }

    std::atomic<bool> mInside{false};
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::pair<std::string, Vst::ParamID>> mHeard;
};

#undef CACHING_HOST_UNKNOWN

// The module, entered once for the program's instances and left at its end.
class Module
{
public:
    Module() : mHandle(dlopen(kModule.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (mHandle == nullptr)
            return;
        auto* entry = reinterpret_cast<bool (*)(void*)>(dlsym(mHandle, "ModuleEntry"));
        auto* factory = reinterpret_cast<IPluginFactory* (*)()>(dlsym(mHandle, "GetPluginFactory"));
        if (entry != nullptr && factory != nullptr && entry(mHandle))
            mFactory = factory();
    }
    ~Module()
    {
        if (mFactory != nullptr)
        {
            mFactory->release();
            if (auto* exit = reinterpret_cast<bool (*)()>(dlsym(mHandle, "ModuleExit")))
                exit();
        }
        if (mHandle != nullptr)
            dlclose(mHandle);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    IPluginFactory* Factory() const { return mFactory; }

private:
    void* mHandle;
    IPluginFactory* mFactory = nullptr;
};

// As a host makes an instance whose component is also its controller and processor: created and
// initialised with the host's context; false when any of the three is missing.
bool MakeInstance(IPluginFactory& factory, Vst::IHostApplication& context, Vst::IComponent*& component,
                  Vst::IEditController*& controller, Vst::IAudioProcessor*& processor)
{
    PClassInfo info{};
    if (factory.getClassInfo(0, &info) != kResultOk ||
        factory.createInstance(info.cid, Vst::IComponent::iid, reinterpret_cast<void**>(&component)) != kResultOk ||
        component == nullptr || component->initialize(&context) != kResultOk)
        return false;
    component->queryInterface(Vst::IEditController::iid, reinterpret_cast<void**>(&controller));
    component->queryInterface(Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
    return controller != nullptr && processor != nullptr;
}

// As a host starts processing with an instance: set up, activated, processing.
bool StartProcessing(Vst::IComponent& component, Vst::IAudioProcessor& processor, const Vst::ProcessSetup& setup)
{
    Vst::ProcessSetup copy = setup;
    if (processor.setupProcessing(copy) != kResultOk || component.setActive(true) != kResultOk)
        return false;
    processor.setProcessing(true);
    return true;
}

// As a host lets go of an instance: the handler taken back, the controller released, the
// component terminated and released.
void ReleaseInstance(Vst::IComponent* component, Vst::IEditController* controller)
{
    if (controller != nullptr)
    {
        controller->setComponentHandler(nullptr);
        controller->release();
    }
    if (component != nullptr)
    {
        component->terminate();
        component->release();
    }
}

// As a host lets go of an instance it may have activated: processing stopped and deactivated first.
void ReleaseInstance(bool active, Vst::IAudioProcessor* processor, Vst::IComponent* component,
                     Vst::IEditController* controller)
{
    if (active)
    {
        processor->setProcessing(false);
        component->setActive(false);
    }
    if (processor != nullptr)
        processor->release();
    ReleaseInstance(component, controller);
}

// One instance as the host makes it: created, initialised with the host's context, its values
// copied from the defaults, then given the handler.
class CachedInstance
{
public:
    explicit CachedInstance(IPluginFactory& factory)
    {
        PClassInfo info{};
        if (factory.getClassInfo(0, &info) != kResultOk ||
            factory.createInstance(info.cid, Vst::IComponent::iid, reinterpret_cast<void**>(&mComponent)) !=
                kResultOk ||
            mComponent == nullptr)
            return;
        if (mComponent->initialize(&mContext) != kResultOk)
            return;
        mComponent->queryInterface(Vst::IEditController::iid, reinterpret_cast<void**>(&mController));
        if (mController == nullptr)
            return;
        mHandler.Seed(*mController);
        mController->setComponentHandler(&mHandler);
    }
    ~CachedInstance()
    {
        CloseEditor();
        ReleaseInstance(mComponent, mController);
    }
    CachedInstance(const CachedInstance&) = delete;
    CachedInstance& operator=(const CachedInstance&) = delete;

    bool IsMade() const { return mController != nullptr; }
    Vst::IComponent& Component() const { return *mComponent; }
    Vst::IEditController& Controller() const { return *mController; }
    CachingHandler& Host() { return mHandler; }
    HostFrame& Frame() { return mFrame; }

    // The editor in a window of the host's own, served until its view's window is in it.
    ::testing::AssertionResult OpenEditor(Display* display)
    {
        mDisplay = display;
        mView = mController->createView(Vst::ViewType::kEditor);
        if (mView == nullptr)
            return ::testing::AssertionFailure() << "no view";
        mView->setFrame(&mFrame);
        ViewRect size;
        mView->getSize(&size);
        mWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                      static_cast<unsigned>(std::max(1, size.getWidth())),
                                      static_cast<unsigned>(std::max(1, size.getHeight())), 0, 0, 0);
        XMapWindow(display, mWindow);
        XSync(display, False);
        if (mView->attached(reinterpret_cast<void*>(mWindow), kPlatformTypeX11EmbedWindowID) != kResultOk)
            return ::testing::AssertionFailure() << "the view did not attach";
        if (!mFrame.ServeUntil([&] { return HasChild(); }))
            return ::testing::AssertionFailure() << "the view's window never came";
        // What the opening posted to the loop is served.
        while (mFrame.Serve())
        {
        }
        return ::testing::AssertionSuccess();
    }
    void CloseEditor()
    {
        if (mView == nullptr)
            return;
        mView->removed();
        mView->setFrame(nullptr);
        mView->release();
        mView = nullptr;
        while (mFrame.Serve())
        {
        }
        XDestroyWindow(mDisplay, mWindow);
        XSync(mDisplay, False);
    }

private:
    bool HasChild() const
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XSync(mDisplay, False);
        if (XQueryTree(mDisplay, mWindow, &root, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree(children);
        return count > 0;
    }

    HostContext mContext;
    CachingHandler mHandler;
    HostFrame mFrame;
    Vst::IComponent* mComponent = nullptr;
    Vst::IEditController* mController = nullptr;
    IPlugView* mView = nullptr;
    Display* mDisplay = nullptr;
    Window mWindow = 0;
};

// One instance as the late-copying host makes it, on the test's thread: created, initialised
// (component and controller, the same object), given the handler, its values copied, the
// controller given the component's state, then joined to the session; activated, given a state and
// saved when asked.
class LateCopyInstance
{
public:
    explicit LateCopyInstance(IPluginFactory& factory)
    {
        if (!MakeInstance(factory, mContext, mComponent, mController, mProcessor))
            return;
        mController->initialize(&mContext);
        mController->setComponentHandler(&mHandler);
        mHandler.Seed(*mController);
        MemoryStream* state = new MemoryStream();
        if (mComponent->getState(state) == kResultOk)
        {
            state->seek(0, IBStream::kIBSeekSet, nullptr);
            mController->setComponentState(state);
        }
        state->release();
        mHandler.Join();
        mMade = true;
    }
    ~LateCopyInstance() { ReleaseInstance(mActive, mProcessor, mComponent, mController); }
    LateCopyInstance(const LateCopyInstance&) = delete;
    LateCopyInstance& operator=(const LateCopyInstance&) = delete;

    bool IsMade() const { return mMade; }
    Vst::IComponent& Component() const { return *mComponent; }
    Vst::IEditController& Controller() const { return *mController; }
    LateCopyHandler& Host() { return mHandler; }

    // As the host sets a state it saved: the component's, the controller's copy of it, then its own
    // reading of the values.
    void SetState(IBStream& saved)
    {
        saved.seek(0, IBStream::kIBSeekSet, nullptr);
        mComponent->setState(&saved);
        saved.seek(0, IBStream::kIBSeekSet, nullptr);
        mController->setComponentState(&saved);
        mHandler.Refresh();
    }
    // The host saves its project: the instance's state, then its saved copy beside it.
    bool Save()
    {
        MemoryStream* state = new MemoryStream();
        const bool saved = mComponent->getState(state) == kResultOk;
        state->release();
        return saved;
    }
    bool Activate()
    {
        mActive = StartProcessing(*mComponent, *mProcessor, {Vst::kRealtime, Vst::kSample32, 1024, 48000.0});
        return mActive;
    }

private:
    HostContext mContext;
    LateCopyHandler mHandler;
    Vst::IComponent* mComponent = nullptr;
    Vst::IEditController* mController = nullptr;
    Vst::IAudioProcessor* mProcessor = nullptr;
    bool mMade = false;
    bool mActive = false;
};

// One instance of the host that keeps its values, processing on the test's thread: each value the
// host sets goes to the controller (inside the host's call) and in the next block to the processor.
class KeepingInstance
{
public:
    static constexpr int kBlock = 256;

    explicit KeepingInstance(IPluginFactory& factory)
    {
        if (!MakeInstance(factory, mContext, mComponent, mController, mProcessor))
            return;
        mController->setComponentHandler(&mHandler);
        mActive = StartProcessing(*mComponent, *mProcessor, {Vst::kRealtime, Vst::kSample32, kBlock, mBlock.mContext.sampleRate});
    }
    ~KeepingInstance() { ReleaseInstance(mActive, mProcessor, mComponent, mController); }
    KeepingInstance(const KeepingInstance&) = delete;
    KeepingInstance& operator=(const KeepingInstance&) = delete;

    bool IsActive() const { return mActive; }
    Vst::IEditController& Controller() const { return *mController; }
    KeepingHandler& Host() { return mHandler; }

    Vst::ParamID IdOf(const std::string& title) const
    {
        for (int32 i = 0; i < mController->getParameterCount(); ++i)
            if (Vst::ParameterInfo info{}; mController->getParameterInfo(i, info) == kResultOk &&
                                          std::u16string(reinterpret_cast<const char16_t*>(info.title)) ==
                                              std::u16string(title.begin(), title.end()))
                return info.id;
        ADD_FAILURE() << "no parameter " << title;
        return Vst::kNoParamId;
    }
    void Set(Vst::ParamID id, double value)
    {
        mHandler.Inside([&] { return mController->setParamNormalized(id, value); });
        mBlock.mChanges.Add(id, {{0, value}});
    }
    void StrikeKey(int pitch) { mBlock.mInputEvents.NoteOn(0, pitch, 0.8f); }
    // The output's first channel over the next blocks.
    std::vector<float> Render(int blocks)
    {
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            for (auto& channel : mBlock.mOutputStorage)
                std::fill(channel.begin(), channel.end(), 0.0f);
            mProcessor->process(mBlock.mData);
            mBlock.ClearEvents();
            out.insert(out.end(), mBlock.mOutputStorage[0].begin(), mBlock.mOutputStorage[0].begin() + kBlock);
        }
        return out;
    }
    double SampleRate() const { return mBlock.mContext.sampleRate; }

private:
    HostContext mContext;
    KeepingHandler mHandler;
    TestSupport::HostBlock mBlock{kBlock};
    Vst::IComponent* mComponent = nullptr;
    Vst::IEditController* mController = nullptr;
    Vst::IAudioProcessor* mProcessor = nullptr;
    bool mActive = false;
};

std::string Lines(const std::vector<std::string>& lines)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < lines.size() && i < 25; ++i)
        out << "\n  " << lines[i];
    if (lines.size() > 25)
        out << "\n  ... " << lines.size() - 25 << " more";
    return out.str();
}

class Vst3CachingHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mDisplay = XOpenDisplay(nullptr);
        if (mDisplay == nullptr)
            GTEST_SKIP() << "no display";
        // The display has no window manager.
        UiTest::MakeWindowManagerAtoms();
        ASSERT_NE(mModule.Factory(), nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
    }

    // The host's copy equals the instance's values, and opening and closing the editor twice edits
    // nothing and leaves the copy equal.
    void ExpectTheHostSeesTheValuesAndTheEditorEditsNothing(CachedInstance& instance)
    {
        EXPECT_EQ(Lines(instance.Host().Stale()), "") << "before any editor opened";
        for (int opening = 1; opening <= 2; ++opening)
        {
            SCOPED_TRACE(opening);
            ASSERT_TRUE(instance.OpenEditor(mDisplay));
            EXPECT_EQ(Lines(instance.Host().TakeEdits()), "") << "edits at the opening";
            EXPECT_EQ(Lines(instance.Host().Stale()), "") << "with the editor open";
            instance.CloseEditor();
            EXPECT_EQ(Lines(instance.Host().TakeEdits()), "") << "edits at the closing";
            EXPECT_EQ(Lines(instance.Host().Stale()), "") << "with the editor closed";
        }
    }

    Display* mDisplay = nullptr;
    Module mModule;
};

} // namespace

TEST_F(Vst3CachingHost, AFreshInstanceShowsItsStartingSoundBeforeTheEditorOpensWhichThenEditsNothing)
{
    CachedInstance instance(*mModule.Factory());
    ASSERT_TRUE(instance.IsMade());
    // The starting sound is no set of defaults: the host is told its values once it can hear it.
    EXPECT_TRUE(instance.Host().WaitForRefreshes(1)) << "the host was never told the values changed";
    ExpectTheHostSeesTheValuesAndTheEditorEditsNothing(instance);
}

TEST_F(Vst3CachingHost, AStateSetOnAFreshInstanceIsWhatTheHostShowsAndTheEditorOpenedThenEditsNothing)
{
    // A sound of the musician's, saved from one instance and set on the next as a session reopens.
    MemoryStream* saved = new MemoryStream();
    {
        CachedInstance first(*mModule.Factory());
        ASSERT_TRUE(first.IsMade());
        ASSERT_TRUE(first.Host().WaitForRefreshes(1));
        const std::optional<Vst::ParamID> cutoff = first.Host().IdOf("Filter 1 Cutoff");
        ASSERT_TRUE(cutoff.has_value());
        ASSERT_EQ(first.Controller().setParamNormalized(*cutoff, 0.125), kResultOk);
        ASSERT_TRUE(first.Frame().ServeUntil([&] { return first.Controller().getParamNormalized(*cutoff) == 0.125; }));
        ASSERT_EQ(first.Component().getState(saved), kResultOk);
    }
    CachedInstance second(*mModule.Factory());
    ASSERT_TRUE(second.IsMade());
    ASSERT_TRUE(second.Host().WaitForRefreshes(1));
    const int before = second.Host().Refreshes();
    saved->seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(second.Component().setState(saved), kResultOk);
    saved->release();
    ASSERT_TRUE(second.Host().WaitForRefreshes(before + 1)) << "the host was not told of the state's values";
    const std::optional<Vst::ParamID> cutoff = second.Host().IdOf("Filter 1 Cutoff");
    ASSERT_TRUE(cutoff.has_value());
    EXPECT_EQ(second.Host().Cached(*cutoff), 0.125);
    ExpectTheHostSeesTheValuesAndTheEditorEditsNothing(second);
}

// The host's saved copy starts from the defaults once the instance runs in its session; the
// starting sound is no set of defaults, and the host hears of it on its own thread by the time it
// saves the project.
TEST_F(Vst3CachingHost, AHostThatCopiesTheValuesAfterItGaveTheHandlerSavesTheStartingSound)
{
    LateCopyInstance instance(*mModule.Factory());
    ASSERT_TRUE(instance.IsMade());
    ASSERT_TRUE(instance.Activate());
    ASSERT_TRUE(instance.Save());
    EXPECT_EQ(Lines(instance.Host().StaleSaved()), "");
    EXPECT_EQ(instance.Host().CallsFromOtherThreads(), 0);
}

// A project reopened: the host restores its copies from the project, activates the instance, sets
// the values it kept beside the state into its first copy and then sets the state, whose values it
// reads right after and saves.
TEST_F(Vst3CachingHost, AProjectTheLateCopyingHostReopensKeepsItsSoundInTheHostsCopies)
{
    MemoryStream* saved = new MemoryStream();
    std::map<Vst::ParamID, Vst::ParamValue> project;
    {
        CachedInstance first(*mModule.Factory());
        ASSERT_TRUE(first.IsMade());
        const std::optional<Vst::ParamID> cutoff = first.Host().IdOf("Filter 1 Cutoff");
        ASSERT_TRUE(cutoff.has_value());
        ASSERT_EQ(first.Controller().setParamNormalized(*cutoff, 0.125), kResultOk);
        ASSERT_TRUE(first.Frame().ServeUntil([&] { return first.Controller().getParamNormalized(*cutoff) == 0.125; }));
        ASSERT_EQ(first.Component().getState(saved), kResultOk);
        for (int32 i = 0; i < first.Controller().getParameterCount(); ++i)
        {
            Vst::ParameterInfo info{};
            if (first.Controller().getParameterInfo(i, info) == kResultOk)
                project[info.id] = first.Controller().getParamNormalized(info.id);
        }
    }
    LateCopyInstance second(*mModule.Factory());
    ASSERT_TRUE(second.IsMade());
    second.Host().Restore(project);
    ASSERT_TRUE(second.Activate());
    second.Host().RestoreFirstCopy(project);
    second.SetState(*saved);
    saved->release();
    const std::optional<Vst::ParamID> cutoff = second.Host().IdOf("Filter 1 Cutoff");
    ASSERT_TRUE(cutoff.has_value());
    EXPECT_EQ(second.Host().Saved(*cutoff), 0.125) << "read right after the state was set";
    ASSERT_TRUE(second.Save());
    EXPECT_EQ(Lines(second.Host().StaleSaved()), "");
}

namespace {

// Waits until the value the controller holds satisfies the condition (it stores a host's value on
// its own message thread).
bool HeldUntil(Vst::IEditController& controller, Vst::ParamID id, const std::function<bool(double)>& condition)
{
    const auto until = std::chrono::steady_clock::now() + kEventBound;
    while (!condition(controller.getParamNormalized(id)))
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

std::u16string Wide(const std::string& text)
{
    return {text.begin(), text.end()};
}

} // namespace

// A semitone a host chooses on a coarse tuning, k / 24, is the semitone the engine plays, also for
// the seven whose float falls just short of the step the engine counts; the host keeps its value:
// the instance tells it no edit of it, neither inside the host's call nor after.
TEST(Vst3KeepingHost, EverySemitoneTheHostSetsPlaysWhileTheHostKeepsItsOwnValue)
{
    Module module;
    ASSERT_NE(module.Factory(), nullptr) << dlerror();
    KeepingInstance instance(*module.Factory());
    ASSERT_TRUE(instance.IsActive());
    ASSERT_TRUE(instance.Host().WaitForRestart()) << "the opening sound never came";
    instance.Host().Forget();
    // Oscillator 1's sine into amp 1, the keyboard gate on amp 1's envelope.
    instance.Set(instance.IdOf("Amp 1 Audio Input"), 3.0 / 159.0);
    instance.Set(instance.IdOf("Amp 1 Envelope Trigger Input"), 78.0 / 159.0);
    instance.Set(instance.IdOf("Amp 1 Level"), 0.75);
    const Vst::ParamID coarse = instance.IdOf("Osc 1 Coarse Tune");
    instance.Set(coarse, 0.5);
    instance.StrikeKey(69);
    constexpr int kSettle = 30;
    constexpr int kHeard = 40;
    instance.Render(kSettle);
    const double untransposed = HostPitch::SineFrequency(instance.Render(kHeard), instance.SampleRate());
    ASSERT_GT(untransposed, 100.0);
    for (const int k : {5, 7, 10, 14, 17, 20, 23})
    {
        SCOPED_TRACE(k);
        instance.Set(coarse, k / 24.0);
        instance.Render(kSettle);
        const double expected = untransposed * std::exp2((k - 12) / 12.0);
        EXPECT_NEAR(HostPitch::SineFrequency(instance.Render(kHeard), instance.SampleRate()), expected, expected * 0.005);
        // The controller holds it as the semitone played (its float reaches the step: the host's own
        // k / 24 falls short of it as a float, so this waits for the message thread's raise), and reads so.
        ASSERT_TRUE(HeldUntil(instance.Controller(), coarse, [&](double held) {
            return std::floor(24.0 * static_cast<double>(static_cast<float>(held))) == k;
        }));
        Vst::String128 text{};
        ASSERT_EQ(instance.Controller().getParamStringByValue(coarse, instance.Controller().getParamNormalized(coarse), text),
                  kResultOk);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), Wide(std::to_string(k - 12) + " st"));
    }
    // Every value the controller was given is in place: the last, a float of its own, is held as set.
    instance.Set(coarse, 0.5);
    ASSERT_TRUE(HeldUntil(instance.Controller(), coarse, [](double held) { return held == 0.5; }));
    EXPECT_EQ(Lines(instance.Host().Heard(coarse)), "");
}

// What a host shows of a value it holds of a coarse tuning, and the value it takes from a semitone
// typed, are the semitone that value plays when it sets it: k / 24 reads k (the engine raises it to
// the step), and typed k is a value that reaches the step even where one held already rounds short
// of it.
TEST(Vst3KeepingHost, TheTextOfEachSemitoneTheHostHoldsOrTypesIsTheSemitoneItPlays)
{
    Module module;
    ASSERT_NE(module.Factory(), nullptr) << dlerror();
    KeepingInstance instance(*module.Factory());
    ASSERT_TRUE(instance.IsActive());
    ASSERT_TRUE(instance.Host().WaitForRestart()) << "the opening sound never came";
    Vst::IEditController& controller = instance.Controller();
    const Vst::ParamID coarse = instance.IdOf("Osc 1 Coarse Tune");
    const auto text = [&](double value) {
        Vst::String128 written{};
        EXPECT_EQ(controller.getParamStringByValue(coarse, value, written), kResultOk);
        return std::u16string(reinterpret_cast<const char16_t*>(written));
    };
    for (const int k : {5, 7, 10, 14, 17, 20, 23})
    {
        SCOPED_TRACE(k);
        const std::string semitones = std::to_string(k - 12);
        EXPECT_EQ(text(k / 24.0), Wide(semitones + " st"));
        EXPECT_EQ(text(static_cast<float>(k / 24.0)), Wide(semitones + " st"));
        Vst::ParamValue typed = 0.0;
        std::u16string typing = Wide(semitones);
        ASSERT_EQ(controller.getParamValueByString(coarse, reinterpret_cast<Vst::TChar*>(typing.data()), typed),
                  kResultOk);
        EXPECT_EQ(std::floor(24.0 * static_cast<float>(typed)), k) << typed;
    }
}
