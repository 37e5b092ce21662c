// The standalone application's side of the channel: its receiver attached through the link, and
// the numbered messages it sends the plug-in.

#include "VST3/BaseController.h"
#include "VST3/BaseControllerConsoleHost.h"
#include "VST3/EntryGuard.h"

#include "CLog.h"
#include "MidiOut/ControllerDefinition.h"
#include "MidiOut/ControllerDefinitions.h"
#include "MidiOut/OutputMidiManager.h"
#include "Remote/RemoteController.h"
#include "VST3/JucedUIBuilder.h"
#include "VST3/JucedViewComp.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SmartComponent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include <juce_events/juce_events.h>

namespace Norvane::WrapperLib {

namespace {

enum StandaloneMessage : std::int32_t
{
    kOutputDeviceChosen = 0,
    kInputDeviceChosen = 1,
    kStartRemoteConsole = 2,
    kTempo = 3,
    kFocusFirstStartPopup = 4,
};

// The editor's welcome popup, which the application may ask to take the keyboard.
constexpr std::string_view kFirstStartPopupName = "First Start MessagePopup";

// Reserved state parameters the application sets.
constexpr std::int32_t kStandaloneTempo = 19;
constexpr std::int32_t kStandaloneTempoExternalSync = 20;

// The tempo message's payload.
struct TempoPayload
{
    float mBeatsPerMinute;
    std::uint8_t mExternalSync;
};

// A device name from the application: at most this many bytes are read, up to the first zero.
constexpr std::size_t kMaxDeviceNameLength = 1024;

std::string DeviceName(const void* payload)
{
    if (payload == nullptr)
        return {};
    const auto* text = static_cast<const char*>(payload);
    return std::string(text, strnlen(text, kMaxDeviceNameLength));
}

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
    if (!mConsoleHost)
        mConsoleHost = std::make_unique<ConsoleHost>(*this);
    return std::make_unique<RemoteController>(mConsoleHost.get(), name);
}

void BaseController::ReportNoteToConsole(ParamId id, const ParamValue& value)
{
    if (!mRemoteController || !value.IsFloat())
        return;
    const std::optional<ParamId> first = mParams.GetReservedStateParamId(kFirstNoteReservedIndex, 0);
    if (first && id >= *first && id < *first + kNoteCount)
        mRemoteController->SetNoteOn(id - *first, value.GetFloat() > 0.0f);
}

void BaseController::OnStandaloneHostAttached(JuceNorvaneLib::IStandaloneHost* host)
{
    SetHostListener(host);
    if (host == nullptr)
        return;
    if (mOutputMidiManager)
    {
        const StandaloneMidiConfig& config = mOutputMidiManager->GetDefinitions().GetStandaloneConfig();
        for (const std::string& name : config.mExcludedMidiInputs)
            SendExcludedMidiInput(name);
        for (const std::string& name : config.mExcludedMidiOutputs)
            SendExcludedMidiOutput(name);
        if (config.mEnableMidiOutput)
            SendMidiOutputWanted(1);
        if (config.mOpenAllInputs || config.mOpenAllOutputs)
            SendOpenAllPorts(config.mOpenAllInputs, config.mOpenAllOutputs);
        if (!config.mOpenAllInputs)
        {
            if (config.mMidiInputs.empty())
            {
                const auto [output, input] = GetControllerDeviceNames();
                if (!output.empty())
                {
                    SendMidiInputPort(output);
                    if (input != output)
                        SendMidiInputPort(input);
                }
            }
            else
                for (const std::string& name : config.mMidiInputs)
                    SendMidiInputPort(name);
        }
        if (!config.mOpenAllOutputs)
            for (const std::string& name : config.mMidiOutputs)
                SendMidiOutputPort(name);
    }
    if (!GetPendingValues().empty())
    {
        const std::vector<std::uint32_t> values = GetPendingValues();
        if (GetHost() != nullptr)
            SendValues(values.size(), values.data());
        ClearPendingValues();
    }
    const std::int32_t minimum = mSampleRates.MinimumHz();
    const std::int32_t maximum = mSampleRates.MaximumHz();
    SendOrStore(kMinSampleRate, &minimum, sizeof(minimum));
    SendOrStore(kMaxSampleRate, &maximum, sizeof(maximum));
    // The application has audio settings of its own: the editor's settings menu offers them.
    if (JucedViewComp* root = GetRootView())
        root->EmitSetAudioSettingsEnabled(true);
}

void BaseController::OnStandaloneHostMessage(std::int32_t messageId, const void* payload)
{
    switch (messageId)
    {
    case kOutputDeviceChosen:
    {
        const std::string device = DeviceName(payload);
        if (device.empty() || !mOutputMidiManager)
            break;
        // The controller whose outputs name this device is the one the application opened.
        const auto& controllers = mOutputMidiManager->GetDefinitions().GetControllers();
        const auto found = std::find_if(controllers.begin(), controllers.end(), [&](const ControllerDefinition& c) {
            return std::any_of(c.mOutputNames.begin(), c.mOutputNames.end(), [&](const std::string& output) {
                return !output.empty() && (output == device || (c.mSubstr != 0 && device.find(output) != std::string::npos));
            });
        });
        if (found == controllers.end())
            break;
        const std::optional<ParamId> id = mParams.GetReservedInternalParamId(ReservedInternal::MidiController, 0);
        const BaseParameter* parameter = id ? mParams.FindParamInterface(*id, 0) : nullptr;
        if (parameter == nullptr)
            break;
        const std::vector<std::string>& items = parameter->GetValueList().mTexts;
        const auto item = std::find(items.begin(), items.end(), found->mName);
        if (item == items.end())
            break;
        const auto index = static_cast<float>(item - items.begin());
        ParamValue value(items.size() > 1 ? index / static_cast<float>(items.size() - 1) : 0.0f);
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginHost), *id, value);
        break;
    }
    case kInputDeviceChosen:
        if (const std::string device = DeviceName(payload); !device.empty())
            mStandaloneInputDevice = device;
        break;
    case kTempo:
    {
        if (payload == nullptr)
            break;
        // Read field by field: the record may come packed (5 bytes), without the padding of ours.
        TempoPayload tempo{};
        std::memcpy(&tempo.mBeatsPerMinute, payload, sizeof tempo.mBeatsPerMinute);
        tempo.mExternalSync = static_cast<const std::uint8_t*>(payload)[sizeof tempo.mBeatsPerMinute];
        if (const std::optional<ParamId> id = mParams.GetReservedStateParamId(kStandaloneTempo, 0))
            if (const ParameterDescriptor* descriptor = mParams.GetParamDescriptorById(*id); descriptor != nullptr)
            {
                const MappingTools::PotardMappingHolder& mapping = descriptor->mMapping;
                float position = tempo.mBeatsPerMinute;
                if (!std::isfinite(position))
                    position = mapping.GetMin();
                position = mapping.PlainToNormalized(std::clamp(position, std::min(mapping.GetMin(), mapping.GetMax()),
                                                                std::max(mapping.GetMin(), mapping.GetMax())));
                ParamValue value(std::clamp(std::isfinite(position) ? position : 0.0f, 0.0f, 1.0f));
                if (!(GetParamValue(*id) == std::optional<ParamValue>(value)))
                    mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginHost), *id, value);
            }
        if (const std::optional<ParamId> id = mParams.GetReservedStateParamId(kStandaloneTempoExternalSync, 0))
        {
            ParamValue value(tempo.mExternalSync != 0 ? 1.0f : 0.0f);
            if (!(GetParamValue(*id) == std::optional<ParamValue>(value)))
                mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginHost), *id, value);
        }
        break;
    }
    case kFocusFirstStartPopup:
        // The application brought its window forward for a first start: the welcome popup, when
        // the open editor shows it, takes the keyboard.
        if (JucedUIBuilder* builder = GetGuiBuilder(); builder != nullptr && GetOpenView() != nullptr)
        {
            const auto& components = builder->GetContext().mComponents;
            const auto found = components.find(kFirstStartPopupName);
            if (found != components.end() && found->second != nullptr && found->second->isShowing())
                found->second->grabKeyboardFocus();
        }
        break;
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
    using Steinberg::tresult;
    return GuardEntry("IStandaloneHostLink::attachStandaloneHost", Steinberg::kResultFalse, [&]() -> tresult {
        const bool ran = RunOnMessageThread([this, host] {
            if (host != nullptr)
                mOwner.OnStandaloneHostAttached(host);
            else
                mOwner.RemoveHostListener();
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
        const bool ran = RunOnMessageThread([this, messageId, payload, &done] {
            try
            {
                mOwner.OnStandaloneHostMessage(messageId, payload);
                // The application tells its user whether the console it asked for serves.
                done = messageId != kStartRemoteConsole ||
                       (mOwner.mRemoteController != nullptr && mOwner.mRemoteController->IsServing());
            }
            catch (const std::exception& error)
            {
                CSingleton<CLog>::GetInstance().Log("standalone", CLog::Error, "standalone message ", messageId, " failed: ", error.what());
            }
        });
        return ran && done ? Steinberg::kResultOk : Steinberg::kResultFalse;
    });
}

} // namespace Norvane::WrapperLib
