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

// The reserved state parameter "KeyboardNote1", the first of the 128 note parameters.
constexpr std::int32_t kFirstNoteReservedIndex = 0;
constexpr ParamId kNoteCount = 128;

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

std::unique_ptr<RemoteController> BaseController::CreateRemoteController(std::string_view name)
{
    return std::make_unique<RemoteController>(this, name);
}

void BaseController::ReportNoteToConsole(ParamId id, const ParamValue& value)
{
    if (!mRemoteController || !value.IsFloat())
        return;
    const std::optional<ParamId> first = GetReservedStateParamId(kFirstNoteReservedIndex, 0);
    if (first && id >= *first && id < *first + kNoteCount)
        mRemoteController->SetNoteOn(id - *first, value.GetFloat() > 0.0f);
}

void BaseController::OnStandaloneHostMessage(std::int32_t messageId, const void* payload)
{
    switch (messageId)
    {
    case kStartRemoteConsole:
    {
        // The payload, when there is one, names the console (a zero-terminated text); the name ends up
        // in the socket's path, so only a plain name is taken.
        const std::string_view requested = payload != nullptr ? static_cast<const char*>(payload) : "";
        const bool plain = !requested.empty() && requested.find('/') == std::string_view::npos &&
                           requested != "." && requested != ".." && requested.size() <= 64;
        // The old console goes first: the new one takes over its socket.
        mRemoteController.reset();
        mRemoteController = CreateRemoteController(plain ? requested : std::string_view(kRemoteControllerName));
        break;
    }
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
