// The standalone application's side of the channel: its link across the bundle's border, which
// carries each call over to the message thread and hands it to the channel, then what the channel
// says it asks of the editor or the console to them.

#include "VST3/BaseController.h"
#include "VST3/BaseControllerStandaloneHostLink.h"
#include "HostEntry/EntryGuard.h"
#include "Messages/CallOnMessageThread.h"

#include "EditorViews/MainEditor.h"
#include "Remote/ConsoleHosting.h"
#include "Standalone/StandaloneHost.h"

#include <optional>

namespace Norvane::WrapperLib {

namespace {

// The link's answer: false for the console's start when it does not serve.
bool HandOnStandaloneAsk(MainEditor& editor, ConsoleHosting& console, const StandaloneHost::Ask& ask)
{
    switch (ask.mKind)
    {
    case StandaloneHost::Ask::Kind::kFocusFirstStartPopup:
        editor.FocusFirstStartPopup();
        return true;
    case StandaloneHost::Ask::Kind::kStartRemoteConsole:
        return console.StartAsked(ask.mConsoleName);
    case StandaloneHost::Ask::Kind::kNothing:
        break;
    }
    return true;
}

} // namespace

Steinberg::tresult PLUGIN_API BaseController::StandaloneHostLinkBridge::attachStandaloneHost(
    JuceNorvaneLib::IStandaloneHost* host)
{
    using Steinberg::tresult;
    return GuardEntry("IStandaloneHostLink::attachStandaloneHost", Steinberg::kResultFalse, [&]() -> tresult {
        const bool ran = TryCallOnMessageThread([this, host] {
            if (host != nullptr)
            {
                mOwner.Standalone().OnStandaloneHostAttached(host);
                // The application has audio settings of its own: the editor's settings menu offers them.
                mOwner.Editor().OfferAudioSettings();
            }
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
        const bool ran = TryCallOnMessageThread([this, messageId, payload, &done] {
            const std::optional<StandaloneHost::Ask> ask = mOwner.Standalone().HandleLinkMessage(messageId, payload);
            done = ask && HandOnStandaloneAsk(mOwner.Editor(), mOwner.Console(), *ask);
        });
        return ran && done ? Steinberg::kResultOk : Steinberg::kResultFalse;
    });
}

} // namespace Norvane::WrapperLib
