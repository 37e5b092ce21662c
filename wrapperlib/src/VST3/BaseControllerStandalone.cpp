// The standalone application's side of the channel: its link across the bundle's border, which
// carries each call over to the message thread and hands it to the channel.

#include "VST3/BaseController.h"
#include "VST3/BaseControllerStandaloneHostLink.h"
#include "HostEntry/EntryGuard.h"

#include "Standalone/StandaloneHost.h"

#include <exception>
#include <functional>

#include <juce_events/juce_events.h>

namespace Norvane::WrapperLib {

namespace {

// Runs call on the toolkit's message thread and returns once it has run there. False when the
// toolkit is gone or refused the call. What the call throws reaches the caller's entry guard: let
// out on the message thread it would leave the application's thread waiting for good.
bool RunOnMessageThread(const std::function<void()>& call)
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr)
        return false;
    if (manager->isThisTheMessageThread())
    {
        call();
        return true;
    }
    struct Posted
    {
        const std::function<void()>& mCall;
        std::exception_ptr mThrown;
    } posted{call, nullptr};
    void* const ran = manager->callFunctionOnMessageThread(
        [](void* data) -> void* {
            auto& inFlight = *static_cast<Posted*>(data);
            try
            {
                inFlight.mCall();
            }
            catch (...)
            {
                inFlight.mThrown = std::current_exception();
            }
            return data;
        },
        &posted);
    if (posted.mThrown)
        std::rethrow_exception(posted.mThrown);
    return ran != nullptr;
}

} // namespace

Steinberg::tresult PLUGIN_API BaseController::StandaloneHostLinkBridge::attachStandaloneHost(
    JuceNorvaneLib::IStandaloneHost* host)
{
    using Steinberg::tresult;
    return GuardEntry("IStandaloneHostLink::attachStandaloneHost", Steinberg::kResultFalse, [&]() -> tresult {
        const bool ran = RunOnMessageThread([this, host] {
            if (host != nullptr)
                mOwner.Standalone().OnStandaloneHostAttached(host);
            else
                mOwner.Standalone().RemoveHostListener();
        });
        return ran ? Steinberg::kResultOk : Steinberg::kResultFalse;
    });
}

Steinberg::tresult PLUGIN_API BaseController::StandaloneHostLinkBridge::sendStandaloneHostMessage(
    Steinberg::int32 messageId, const void* payload)
{
    using Steinberg::tresult;
    return GuardEntry("IStandaloneHostLink::sendStandaloneHostMessage", Steinberg::kResultFalse, [&]() -> tresult {
        bool done = false;
        const bool ran = RunOnMessageThread(
            [this, messageId, payload, &done] { done = mOwner.Standalone().HandleLinkMessage(messageId, payload); });
        return ran && done ? Steinberg::kResultOk : Steinberg::kResultFalse;
    });
}

} // namespace Norvane::WrapperLib
