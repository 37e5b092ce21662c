#include "EditorHost/LinuxMessageThread.h"

#include "CLog.h"
#include "HostEntry/EntryGuard.h"
#include "EditorHost/QueuedDisplayEvents.h"
#include "NorvaneProcessor/ToolkitInitialiser.h"
#include "Streams/WakeBell.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <algorithm>
#include <exception>
#include <future>

namespace juce {
// The toolkit's own "serve the next event" step (its message loop's body); not in its headers.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace Norvane::WrapperLib {

using Steinberg::Linux::IRunLoop;

struct LinuxMessageThread::ToolkitHold
{
    ToolkitInitialiser mJuce;
};

// Registered with the host's run loop for each of the toolkit's file descriptors. It belongs to
// the runner, which unregisters it before it goes, so it does not count references.
class LinuxMessageThread::FdHandler final : public Steinberg::Linux::IEventHandler
{
public:
    explicit FdHandler(LinuxMessageThread& owner) : mOwner(owner) {}
    virtual ~FdHandler() = default;

    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override
    {
        GuardVoidEntry("IEventHandler::onFDIsSet", [&] { mOwner.OnFdReady(fd); });
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, Steinberg::FUnknown::iid, Steinberg::Linux::IEventHandler)
        QUERY_INTERFACE(iid, obj, Steinberg::Linux::IEventHandler::iid, Steinberg::Linux::IEventHandler)
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    LinuxMessageThread& mOwner;
};

// The toolkit opens descriptors later (the display connection when an editor opens); the host
// loop must learn of them.
class LinuxMessageThread::FdSetListener final : public juce::LinuxEventLoopInternal::Listener
{
public:
    explicit FdSetListener(LinuxMessageThread& owner) : mOwner(owner) {}
    void fdCallbacksChanged() override { mOwner.OnFdSetChanged(); }

private:
    LinuxMessageThread& mOwner;
};

namespace {

std::mutex gInstanceMutex;
std::weak_ptr<LinuxMessageThread> gInstance;

void LogCaught(const char* where, const char* what)
{
    CSingleton<CLog>::GetInstance().Log("message", CLog::Error, "Exception caught in the message loop (", where,
                                        "): ", what);
}

// A throwing message handler must not end the host: the loop is the last border before it.
template <class Function>
void CallGuarded(const char* where, Function&& function)
{
    try
    {
        function();
    }
    catch (const std::exception& e)
    {
        LogCaught(where, e.what());
    }
    catch (...)
    {
        LogCaught(where, "unknown exception");
    }
}

} // namespace

std::shared_ptr<LinuxMessageThread> LinuxMessageThread::Acquire()
{
    std::lock_guard lock(gInstanceMutex);
    if (auto existing = gInstance.lock())
        return existing;
    auto created = std::make_shared<LinuxMessageThread>(Key{});
    gInstance = created;
    return created;
}

LinuxMessageThread::LinuxMessageThread(Key)
    : mToolkit(std::make_shared<ToolkitHold>())
    , mFdHandler(std::make_unique<FdHandler>(*this))
    , mFdSetListener(std::make_unique<FdSetListener>(*this))
{
    juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(*mFdSetListener);
    // Now, while no thread sleeps in the loop: a bell made later on a host's thread must not wait
    // for the loop to hand its counter over (the loop holds its lock while it sleeps).
    JuceNorvaneLib::WakeBell::ListenToToolkitLoop();
    StartOwnThread();
}

LinuxMessageThread::~LinuxMessageThread()
{
    juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(*mFdSetListener);
    std::lock_guard lock(mMutex);
    UnregisterFdsFromHost();
    mServingLoop = nullptr;
    mHostLoops.clear();
    StopOwnThread();
}

Steinberg::IPtr<IRunLoop> LinuxMessageThread::QueryRunLoop(Steinberg::FUnknown* hostObject)
{
    if (hostObject == nullptr)
        return nullptr;
    IRunLoop* runLoop = nullptr;
    if (hostObject->queryInterface(IRunLoop::iid, reinterpret_cast<void**>(&runLoop)) != Steinberg::kResultOk ||
        runLoop == nullptr)
        return nullptr;
    // queryInterface handed out a reference of its own.
    return Steinberg::owned(runLoop);
}

bool LinuxMessageThread::AttachHostRunLoop(IRunLoop* runLoop)
{
    if (runLoop == nullptr)
        return false;
    std::lock_guard lock(mMutex);
    if (mOwnThread.joinable() && std::this_thread::get_id() == mOwnThread.get_id())
    {
        CSingleton<CLog>::GetInstance().Log("message", CLog::Error,
                                            "The host run loop cannot be attached from the plug-in's message thread");
        return false;
    }
    mHostLoops.emplace_back(runLoop);
    if (mServingLoop != nullptr)
        return true;

    StopOwnThread();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    mServingLoop = runLoop;
    RegisterFdsWithHost();
    return true;
}

void LinuxMessageThread::DetachHostRunLoop(IRunLoop* runLoop)
{
    std::lock_guard lock(mMutex);
    const auto found = std::find_if(mHostLoops.begin(), mHostLoops.end(),
                                    [runLoop](const auto& loop) { return loop.get() == runLoop; });
    if (found == mHostLoops.end())
        return;
    // Keep the loop alive until its registrations are gone.
    const Steinberg::IPtr<IRunLoop> detached = *found;
    mHostLoops.erase(found);
    if (runLoop != mServingLoop)
        return;

    UnregisterFdsFromHost();
    mServingLoop = nullptr;
    if (!mHostLoops.empty())
    {
        mServingLoop = mHostLoops.front().get();
        RegisterFdsWithHost();
        return;
    }
    StartOwnThread();
}

bool LinuxMessageThread::IsOwnThreadRunning() const
{
    std::lock_guard lock(mMutex);
    return mOwnThread.joinable();
}

bool LinuxMessageThread::IsHostRunLoopAttached() const
{
    std::lock_guard lock(mMutex);
    return mServingLoop != nullptr;
}

std::unique_lock<std::recursive_mutex> LinuxMessageThread::HoldHostDispatch()
{
    std::unique_lock dispatch(mDispatchMutex);
    std::lock_guard lock(mMutex);
    if (mServingLoop == nullptr)
        return {};
    return dispatch;
}

void LinuxMessageThread::StartOwnThread()
{
    if (mOwnThread.joinable())
        return;
    mStopOwnThread = std::make_shared<std::atomic<bool>>(false);
    std::promise<void> ready;
    std::future<void> isReady = ready.get_future();
    // The thread touches nothing of this object and shares the toolkit hold: should the last
    // holder let go on this very thread, the thread ends the toolkit itself once its loop is left.
    mOwnThread = std::thread([stop = mStopOwnThread, toolkit = mToolkit, &ready] {
        juce::Thread::setCurrentThreadName("Norvane Message Thread");
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        ready.set_value();
        while (!stop->load())
            CallGuarded("own thread", [] {
                juce::dispatchNextMessageOnSystemQueue(false);
                HandleQueuedDisplayEvents();
            });
    });
    // Callers rely on the switch having happened: from now on other threads post.
    isReady.wait();
}

void LinuxMessageThread::StopOwnThread()
{
    if (!mOwnThread.joinable())
        return;
    mStopOwnThread->store(true);
    if (std::this_thread::get_id() == mOwnThread.get_id())
    {
        // Released from one of its own messages: it cannot wait for itself. It leaves its loop
        // when the current message returns.
        mOwnThread.detach();
        return;
    }
    // Wakes the loop, which waits for the next event.
    juce::MessageManager::callAsync([] {});
    mOwnThread.join();
}

void LinuxMessageThread::RegisterFdsWithHost()
{
    if (mServingLoop == nullptr)
        return;
    for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        mServingLoop->registerEventHandler(mFdHandler.get(), fd);
}

void LinuxMessageThread::UnregisterFdsFromHost()
{
    if (mServingLoop != nullptr)
        mServingLoop->unregisterEventHandler(mFdHandler.get());
}

void LinuxMessageThread::OnFdReady(int fd)
{
    // Hosts may serve their loop on another thread than the one that attached it.
    if (juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
        manager != nullptr && !manager->isThisTheMessageThread())
        manager->setCurrentThreadAsMessageThread();
    // Waits while another thread tears down what the toolkit's callbacks read (HoldHostDispatch).
    std::lock_guard dispatch(mDispatchMutex);
    CallGuarded("host run loop", [fd] {
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
        HandleQueuedDisplayEvents();
    });
}

void LinuxMessageThread::OnFdSetChanged()
{
    std::lock_guard lock(mMutex);
    if (mServingLoop == nullptr)
        return;
    // The run loop interface has no per-descriptor removal: all go, then all come back.
    UnregisterFdsFromHost();
    RegisterFdsWithHost();
}

} // namespace Norvane::WrapperLib
