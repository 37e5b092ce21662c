// The standalone application's side of the channel: its link across the bundle's border, which
// carries each call over to the message thread and hands it to the channel.

#include "VST3/BaseController.h"
#include "VST3/BaseControllerStandaloneHostLink.h"
#include "HostEntry/EntryGuard.h"
#include "Messages/CallOnMessageThread.h"

#include "Standalone/StandaloneHost.h"

namespace Norvane::WrapperLib {

Steinberg::tresult PLUGIN_API BaseController::StandaloneHostLinkBridge::attachStandaloneHost(
    JuceNorvaneLib::IStandaloneHost* host)
{
    using Steinberg::tresult;
    return GuardEntry("IStandaloneHostLink::attachStandaloneHost", Steinberg::kResultFalse, [&]() -> tresult {
        const bool ran = TryCallOnMessageThread([this, host] {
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
        const bool ran = TryCallOnMessageThread(
            [this, messageId, payload, &done] { done = mOwner.Standalone().HandleLinkMessage(messageId, payload); });
        return ran && done ? Steinberg::kResultOk : Steinberg::kResultFalse;
    });
}

} // namespace Norvane::WrapperLib
