/*
 * Gives the host link narrow access to the plug-in object and to the process's Linux message loop.
 * Handler, life state, opening load and posted work go through the owner, while the run loop calls
 * go to LinuxMessageThread and touch no member of the owner. The object holds just a reference, so
 * the owner must outlive it.
 */
#pragma once

#include "HostLink/IHostLinkSite.h"
#include "Startup/OpeningLoad.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerMessageListener.h"
#include "EditorHost/LinuxMessageThread.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace Norvane::WrapperLib {

// What the link to the host reaches of the plug-in object: the SDK controller's handler, the
// instance's life and opening load, the message listener's queue and the process's message loop.
// The host's threads and the message thread.
struct BaseController::HostLinkSite final : IHostLinkSite
{
    explicit HostLinkSite(BaseController& owner) : mOwner(owner) {}

    Steinberg::Vst::IComponentHandler* GetStoredHandler() const override { return mOwner.componentHandler; }
    Steinberg::tresult StoreHandler(Steinberg::Vst::IComponentHandler* handler) override
    {
        // Calls the SDK base class by name. An unqualified call would enter BaseController's own
        // override, which passes the handler to the host link again instead of storing it.
        return mOwner.SingleComponentEffect::setComponentHandler(handler);
    }
    bool IsInitialized() const override { return mOwner.mLife.IsInitialized(); }
    bool IsTerminating() const override { return mOwner.mLife.IsTerminating(); }
    bool IsOpeningLoadPending() const override { return mOwner.mOpeningLoad->IsWaiting(); }
    bool CanPostToMessageThread() const override { return mOwner.mMessageListener != nullptr; }
    void PostToMessageThread(std::function<void()> work) override
    {
        // Needs an existing listener, which CanPostToMessageThread reports; ask that first. The
        // work is moved into the request, so the function object is not copied on the way.
        mOwner.mMessageListener->Post(new BaseControllerMessageListener::WorkRequest(std::move(work)));
    }
    bool IsHostRunLoopAttached() const override { return LinuxMessageThread::Acquire()->IsHostRunLoopAttached(); }
    Steinberg::IPtr<Steinberg::Linux::IRunLoop> QueryRunLoop(Steinberg::FUnknown* context) const override
    {
        return LinuxMessageThread::QueryRunLoop(context);
    }
    bool AttachRunLoop(Steinberg::Linux::IRunLoop* runLoop) override
    {
        return LinuxMessageThread::Acquire()->AttachHostRunLoop(runLoop);
    }
    void DetachRunLoop(Steinberg::Linux::IRunLoop* runLoop) override
    {
        LinuxMessageThread::Acquire()->DetachHostRunLoop(runLoop);
    }
    void TellHostFamily(std::int32_t family) override { mOwner.mChanges.SetHostKind(family); }

    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
