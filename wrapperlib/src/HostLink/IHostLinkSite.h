#pragma once

#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cstdint>
#include <functional>

namespace Norvane::WrapperLib {

// What the link to the host reaches of the instrument: the handler the controller's edits go to,
// the instance's life, the message thread's queue and the process's message loop that a host's run
// loop may serve. The plug-in object answers it for the collaborator it holds.
//
// Threads: those of the link's calls that reach each (the host's threads and the message thread);
// the two handler calls only under the link's lock.
class IHostLinkSite
{
public:
    // The handler the controller's edits (begin, perform, end) go to, as the host last gave it; null
    // when it gave none, took it back, or the instance was terminated.
    virtual Steinberg::Vst::IComponentHandler* GetStoredHandler() const = 0;
    // Gives the controller's edits the host's handler (null takes it back); what the controller answers.
    virtual Steinberg::tresult StoreHandler(Steinberg::Vst::IComponentHandler* handler) = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsTerminating() const = 0;
    // Whether an opening load is still to come: it tells the handler itself once it has run.
    virtual bool IsOpeningLoadPending() const = 0;
    // False before initialize has made the message thread's queue.
    virtual bool CanPostToMessageThread() const = 0;
    // Runs work on the message thread later, in order with the other requests posted there.
    virtual void PostToMessageThread(std::function<void()> work) = 0;
    // Whether a host's run loop (this instance's or another's) serves the message thread now.
    virtual bool IsHostRunLoopAttached() const = 0;
    // The run loop the host offers through its context; null when it offers none.
    virtual Steinberg::IPtr<Steinberg::Linux::IRunLoop> QueryRunLoop(Steinberg::FUnknown* context) const = 0;
    // The message loop served from the host's run loop from now on; false when it cannot be. Each
    // attach that succeeded is paired with one detach of the same loop.
    virtual bool AttachRunLoop(Steinberg::Linux::IRunLoop* runLoop) = 0;
    virtual void DetachRunLoop(Steinberg::Linux::IRunLoop* runLoop) = 0;
    // The road of changes takes the family of the host application detected (0 for one not known):
    // some families hear some changes in their own ways.
    virtual void TellHostFamily(std::int32_t family) = 0;

protected:
    ~IHostLinkSite() = default;
};

} // namespace Norvane::WrapperLib
