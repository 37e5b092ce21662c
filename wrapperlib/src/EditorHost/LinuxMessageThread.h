#pragma once

#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/gui/iplugview.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Norvane::WrapperLib {

// Inside a plug-in on Linux nobody runs the GUI toolkit's message loop: the host runs a loop of
// its own that knows nothing of the toolkit's. Without one, toolkit timers (the 20 ms output timer)
// never tick and messages posted to the message thread are never delivered.
//
// While no host run loop is attached, a thread of ours becomes the toolkit's message thread and
// runs its loop. When a host hands us its run loop (IRunLoop), the toolkit's file descriptors are
// registered with it and served on the host's thread instead, which then is the message thread;
// when the last host loop goes, our thread takes over again.
//
// The toolkit has one message manager per module, so there is one of these per process, shared
// by every plug-in instance through Acquire().
class LinuxMessageThread
{
public:
    // The process's message loop runner, started on first use; it stops when the last holder
    // lets go. Holding it keeps the toolkit initialised.
    static std::shared_ptr<LinuxMessageThread> Acquire();

private:
    struct Key
    {
        explicit Key() = default;
    };

public:
    explicit LinuxMessageThread(Key);
    ~LinuxMessageThread();
    LinuxMessageThread(const LinuxMessageThread&) = delete;
    LinuxMessageThread& operator=(const LinuxMessageThread&) = delete;

    // The run loop a host offers through its context (or the plug frame of a view); null when it
    // offers none.
    static Steinberg::IPtr<Steinberg::Linux::IRunLoop> QueryRunLoop(Steinberg::FUnknown* hostObject);

    // Serves the toolkit from the host's run loop from now on. Call on the host's UI thread. Each
    // attach (one per instance or view) is paired with one detach of the same loop. False for a
    // null loop, and when called on our own message thread (which cannot stop itself).
    bool AttachHostRunLoop(Steinberg::Linux::IRunLoop* runLoop);
    void DetachHostRunLoop(Steinberg::Linux::IRunLoop* runLoop);

    bool IsOwnThreadRunning() const;
    bool IsHostRunLoopAttached() const;

    // While a host's run loop serves the toolkit: keeps that loop from dispatching into the toolkit
    // until the lock is released, and waits only for a dispatch under way to end. It never asks the
    // message thread, which is the host's UI thread and may be waiting for the caller. Re-entrant on
    // the holding thread. Empty (holds nothing) when our own thread serves the toolkit.
    // Any thread.
    std::unique_lock<std::recursive_mutex> HoldHostDispatch();

private:
    class FdHandler;
    class FdSetListener;

    void StartOwnThread();
    void StopOwnThread();
    void RegisterFdsWithHost();
    void UnregisterFdsFromHost();
    void OnFdReady(int fd);
    void OnFdSetChanged();

    // Keeps the toolkit's message manager alive for as long as this object exists.
    struct ToolkitHold;
    std::shared_ptr<ToolkitHold> mToolkit;

    mutable std::recursive_mutex mMutex;
    // Held by the host loop's dispatch into the toolkit and by HoldHostDispatch; taken before mMutex.
    std::recursive_mutex mDispatchMutex;
    std::thread mOwnThread;
    // Shared with the thread, which may outlive this object (see StopOwnThread).
    std::shared_ptr<std::atomic<bool>> mStopOwnThread;
    // Every attach adds its loop once; the first one is the loop that serves the toolkit.
    std::vector<Steinberg::IPtr<Steinberg::Linux::IRunLoop>> mHostLoops;
    Steinberg::Linux::IRunLoop* mServingLoop = nullptr;
    std::unique_ptr<FdHandler> mFdHandler;
    std::unique_ptr<FdSetListener> mFdSetListener;
};

} // namespace Norvane::WrapperLib
