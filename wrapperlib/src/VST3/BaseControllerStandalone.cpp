// The standalone application's side of the channel: its receiver attached through the link, and
// the numbered messages it sends the plug-in.

#include "VST3/BaseController.h"

#include "CLog.h"
#include "Remote/RemoteController.h"

#include <juce_events/juce_events.h>

namespace Norvane::WrapperLib {

namespace {

enum StandaloneMessage : std::int32_t
{
    kStartRemoteConsole = 2,
};

// Runs call on the toolkit's message thread and returns once it has run there. False when the
// toolkit is gone or refused the call.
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
    auto* const callPointer = &call;
    void* const ran = manager->callFunctionOnMessageThread(
        [](void* data) -> void* {
            (*static_cast<const std::function<void()>*>(data))();
            return data;
        },
        const_cast<std::function<void()>*>(callPointer));
    return ran != nullptr;
}

} // namespace

std::unique_ptr<RemoteController> BaseController::CreateRemoteController()
{
    return std::make_unique<RemoteController>(this, kRemoteControllerName);
}

void BaseController::OnStandaloneHostMessage(std::int32_t messageId, const void* /*payload*/)
{
    switch (messageId)
    {
    case kStartRemoteConsole:
        // The old console goes first: the new one takes over its socket.
        mRemoteController.reset();
        mRemoteController = CreateRemoteController();
        break;
    default:
        // The device, tempo and popup messages belong to the MIDI set-up and the editor.
        CSingleton<CLog>::GetInstance().Log("standalone", CLog::Info, "standalone message ", messageId, " ignored");
        break;
    }
}

Steinberg::tresult PLUGIN_API BaseController::StandaloneHostLinkBridge::attachStandaloneHost(
    JuceNorvaneLib::IStandaloneHost* host)
{
    const bool ran = RunOnMessageThread([this, host] {
        if (host != nullptr)
            mOwner.SetHostListener(host);
        else
            mOwner.RemoveHostListener();
    });
    return ran ? Steinberg::kResultOk : Steinberg::kResultFalse;
}

Steinberg::tresult PLUGIN_API BaseController::StandaloneHostLinkBridge::sendStandaloneHostMessage(
    Steinberg::int32 messageId, const void* payload)
{
    const bool ran = RunOnMessageThread([this, messageId, payload] {
        try
        {
            mOwner.OnStandaloneHostMessage(messageId, payload);
        }
        catch (const std::exception& error)
        {
            CSingleton<CLog>::GetInstance().Log("standalone", CLog::Error, "standalone message ", messageId, " failed: ", error.what());
        }
    });
    return ran ? Steinberg::kResultOk : Steinberg::kResultFalse;
}

} // namespace Norvane::WrapperLib
