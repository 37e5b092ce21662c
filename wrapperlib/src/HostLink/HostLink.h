#pragma once

#include "HostLink/WrapperHostNames.h"

#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace Norvane::WrapperLib {

class IHostLinkSite;

// The instrument's link to its host: the component handler the host gives and what it is told
// through it, who the host is, and the run loop the host lends the message thread. It reaches the
// instrument only through the site it is handed.
//
// Threads: the host's threads and the message thread. The handler is taken under the link's lock,
// held by a reference of ours and called after the lock is let go: a host may give or take it back
// on a thread of its own while another thread tells it something, and a host that waits inside
// restartComponent for its own thread, which may be giving a handler at that moment, never meets
// the lock. A host whose own thread is not the message thread is told the values on that thread
// when it gives the handler, and once more when it first activates the instance there. The identity
// is written by initialize and read after it on any thread; the run loop is attached by initialize
// and handed back at the tear-down, on the host's UI thread.
class HostLink
{
public:
    // The site outlives this object.
    explicit HostLink(IHostLinkSite& site);
    HostLink(const HostLink&) = delete;
    HostLink& operator=(const HostLink&) = delete;

    // ---- The component handler
    // The host's handler for the controller's edits and for what this link tells. A new handler on an
    // initialised instance is told the values changed (the opening sound was loaded before the host
    // could hear of it), except on the VST2 wrapper, whose host reads every value itself, and while
    // an opening load is to come, which tells it itself: posted to the message thread while a host's
    // run loop serves it, else at once on this thread, which is then the host's own.
    Steinberg::tresult SetComponentHandler(Steinberg::Vst::IComponentHandler* handler);
    // restartComponent(flags) to the handler, if the host gave one, on the calling thread.
    void RestartComponent(Steinberg::int32 flags);
    // restartComponent(kParamValuesChanged) to the handler, on the calling thread; nothing once the
    // instance is terminating.
    void TellValuesChanged();
    // restartComponent(kMidiCCAssignmentChanged) to the handler, on the calling thread, except to a
    // host of family 1 (the road of changes' host kind) that is none of the maker's wrappers.
    void TellMidiAssignmentsChanged(std::int32_t hostFamily);
    // The instance activated: on the host's own thread that gave the handler (see above), the values
    // are told there once more, the first time only. A host that reopens a project activates the
    // instance before it sets the project's state; that state is told in its turn.
    void TellValuesOwedAtActivation();

    // ---- Who the host is (written by initialize)
    // The name the host's application gives through the context; empty when it gives none.
    void ReadHostName(Steinberg::FUnknown* context);
    // The application the process runs in, as NorvaneProcessor/HostApplication.h tells it now; its
    // family is told to the site.
    void DetectHostApplication();
    const std::string& GetHostName() const { return mHostName; }
    // A kHost... code, 0 before DetectHostApplication and for an application not known.
    std::int32_t GetHostApplication() const { return mHostApplication; }
    // The family of that application (NorvaneProcessor/HostApplication.h): the road of changes tells
    // some families of changes in their own ways. 0 before DetectHostApplication.
    std::int32_t GetHostFamily() const;
    // One of the maker's four wrapper hosts.
    bool IsWrapperHost() const;
    bool IsAAXWrapper() const { return mHostName == kAaxWrapperName; }
    bool IsStandalone() const { return mHostName == kStandaloneName; }

    // ---- The host's run loop, when its context offers one: it serves the message loop until it is
    // handed back. Attaching the loop already held does nothing; another replaces it.
    void AttachRunLoop(Steinberg::FUnknown* context);
    void DetachRunLoop();

private:
    Steinberg::IPtr<Steinberg::Vst::IComponentHandler> HeldHandler();

    IHostLinkSite& mSite;
    // Held while the handler is given and while it is taken to be called. Recursive: a host that
    // gives it again from inside the controller's own storing of it finds the lock its own.
    std::recursive_mutex mHandlerMutex;
    // A host whose own thread is not the message thread: that thread (the one that gave the
    // handler), and whether the values are still to be told there at its first activation.
    std::atomic<std::thread::id> mHostThread{};
    std::atomic<bool> mValuesOwedAtActivation{false};
    std::string mHostName;
    std::int32_t mHostApplication = 0;
    Steinberg::IPtr<Steinberg::Linux::IRunLoop> mRunLoop;
};

} // namespace Norvane::WrapperLib
