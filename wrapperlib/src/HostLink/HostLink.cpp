#include "HostLink/HostLink.h"

#include "HostLink/IHostLinkSite.h"
#include "HostLink/WrapperHostNames.h"
#include "NorvaneProcessor/HostApplication.h"

#include <juce_core/juce_core.h>
#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/vsttypes.h>

#include <string>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

std::string HostNameToUtf8(const Vst::String128 name)
{
    juce::String text(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(name)));
    return text.toStdString();
}

} // namespace

HostLink::HostLink(IHostLinkSite& site) : mSite(site) {}

tresult HostLink::SetComponentHandler(Vst::IComponentHandler* handler)
{
    bool changed = false;
    tresult result = kResultOk;
    {
        std::lock_guard lock(mHandlerMutex);
        changed = handler != mSite.GetStoredHandler();
        result = mSite.StoreHandler(handler);
    }
    // The VST2 face's host reads every value itself once the effect is made.
    if (!changed || handler == nullptr || !mSite.IsInitialized() || mHostName == kVst2WrapperName ||
        !mSite.CanPostToMessageThread())
        return result;
    // An opening load still to come tells the handler itself when it has run.
    if (mSite.IsOpeningLoadPending())
        return result;
    if (mSite.IsHostRunLoopAttached())
    {
        // The host's loop serves the message thread: posted there, the refresh reaches the host
        // on its own thread once this call returns, when it may still be making its copy.
        mSite.PostToMessageThread([this] { TellValuesChanged(); });
        return result;
    }
    // Otherwise the message thread is one of ours, and the host's own thread is this caller's:
    // the host is told here, on it. A host may make its copy of the values only after it set the
    // handler, and keep a second one for what it saves, begun from the defaults once the instance
    // is part of its session, that follows only a refresh which finds values changed: the host is
    // told again when it first activates the instance on this thread.
    mHostThread.store(std::this_thread::get_id());
    TellValuesChanged();
    mValuesOwedAtActivation.store(true);
    return result;
}

IPtr<Vst::IComponentHandler> HostLink::HeldHandler()
{
    std::lock_guard lock(mHandlerMutex);
    return IPtr<Vst::IComponentHandler>(mSite.GetStoredHandler());
}

void HostLink::RestartComponent(int32 flags)
{
    if (const IPtr<Vst::IComponentHandler> handler = HeldHandler())
        handler->restartComponent(flags);
}

void HostLink::TellMidiAssignmentsChanged(std::int32_t hostFamily)
{
    // That family reloads the whole plug-in when told directly; the maker's wrappers absorb the
    // notification, so through them it is told.
    constexpr std::int32_t kReloadsWhenToldFamily = 1;
    if (hostFamily == kReloadsWhenToldFamily && !IsWrapperHost())
        return;
    RestartComponent(Vst::kMidiCCAssignmentChanged);
}

void HostLink::TellValuesChanged()
{
    if (mSite.IsTerminating())
        return;
    if (const IPtr<Vst::IComponentHandler> handler = HeldHandler())
        handler->restartComponent(Vst::kParamValuesChanged);
}

void HostLink::TellValuesOwedAtActivation()
{
    if (mHostThread.load() == std::this_thread::get_id() && mValuesOwedAtActivation.exchange(false))
        TellValuesChanged();
}

void HostLink::ReadHostName(FUnknown* context)
{
    mHostName.clear();
    if (FUnknownPtr<Vst::IHostApplication> host(context); host)
    {
        Vst::String128 name{};
        if (host->getName(name) == kResultOk)
            mHostName = HostNameToUtf8(name);
    }
}

void HostLink::DetectHostApplication()
{
    mHostApplication = WrapperLib::DetectHostApplication();
    mSite.TellHostFamily(GetHostFamily());
}

std::int32_t HostLink::GetHostFamily() const
{
    return WrapperLib::GetHostFamily(mHostApplication);
}

bool HostLink::IsWrapperHost() const
{
    return mHostName == kVst2WrapperName || mHostName == kVst3AuWrapperName || mHostName == kStandaloneName ||
           mHostName == kAaxWrapperName;
}

void HostLink::AttachRunLoop(FUnknown* context)
{
    IPtr<Linux::IRunLoop> runLoop = mSite.QueryRunLoop(context);
    if (runLoop == nullptr || mRunLoop == runLoop)
        return;
    DetachRunLoop();
    if (mSite.AttachRunLoop(runLoop))
        mRunLoop = runLoop;
}

void HostLink::DetachRunLoop()
{
    if (mRunLoop == nullptr)
        return;
    mSite.DetachRunLoop(mRunLoop);
    mRunLoop = nullptr;
}

} // namespace Norvane::WrapperLib
