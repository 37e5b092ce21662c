#include "Standalone/StandaloneHost.h"

#include "Standalone/IStandaloneHostSite.h"

#include "CLog.h"
#include "MidiOut/ControllerDefinition.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

namespace {

std::string DeviceName(const void* payload)
{
    if (payload == nullptr)
        return {};
    const auto* text = static_cast<const char*>(payload);
    return std::string(text, strnlen(text, StandaloneHost::kMaxDeviceNameLength));
}

// Whether the device is one the controller names among its outputs: the whole name, or a part of
// it for a controller whose names are matched as parts.
bool NamesOutput(const ControllerDefinition& controller, const std::string& device)
{
    return std::any_of(controller.mOutputNames.begin(), controller.mOutputNames.end(), [&](const std::string& output) {
        return !output.empty() &&
               (output == device || (controller.mSubstr != 0 && device.find(output) != std::string::npos));
    });
}

} // namespace

void StandaloneHost::OnStandaloneHostAttached(JuceNorvaneLib::IStandaloneHost* host)
{
    SetHostListener(host);
    if (host == nullptr)
        return;
    if (const StandaloneMidiConfig* config = mSite.GetStandaloneMidiConfig())
        SendMidiSetUp(*config);
    if (!GetPendingValues().empty())
    {
        const std::vector<std::uint32_t> values = GetPendingValues();
        // The application may have detached while it heard the set-up.
        if (GetHost() != nullptr)
            SendValues(values.size(), values.data());
        ClearPendingValues();
    }
    const auto [minimum, maximum] = mSite.GetSupportedSampleRatesHz();
    SendOrStore(kMinSampleRate, &minimum, sizeof(minimum));
    SendOrStore(kMaxSampleRate, &maximum, sizeof(maximum));
    // The application has audio settings of its own: the editor's settings menu offers them.
    mSite.OfferAudioSettingsInEditor();
}

void StandaloneHost::SendMidiSetUp(const StandaloneMidiConfig& config)
{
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
            const auto [output, input] = mSite.GetControllerDeviceNames();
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

void StandaloneHost::OnStandaloneHostMessage(std::int32_t messageId, const void* payload)
{
    switch (messageId)
    {
    case kOutputDeviceChosen:
        if (const std::string device = DeviceName(payload); !device.empty())
            ChooseControllerOfDevice(device);
        break;
    case kInputDeviceChosen:
        if (std::string device = DeviceName(payload); !device.empty())
            mChosenInputDevice = std::move(device);
        break;
    case kTempo:
        TakeTempo(payload);
        break;
    case kFocusFirstStartPopup:
        // The application brought its window forward for a first start.
        mSite.FocusFirstStartPopup();
        break;
    case kStartRemoteConsole:
        StartConsole(payload);
        break;
    default:
        CSingleton<CLog>::GetInstance().Log("standalone", CLog::Info, "standalone message ", messageId, " ignored");
        break;
    }
}

void StandaloneHost::ChooseControllerOfDevice(const std::string& device)
{
    // The controller whose outputs name this device is the one the application opened.
    const auto controllers = mSite.GetControllers();
    const auto found = std::find_if(controllers.begin(), controllers.end(),
                                    [&](const ControllerDefinition& controller) { return NamesOutput(controller, device); });
    if (found != controllers.end())
        mSite.ChooseMidiController(found->mName);
}

void StandaloneHost::TakeTempo(const void* payload)
{
    if (payload == nullptr)
        return;
    // Read field by field: the record may come packed (5 bytes), without the padding of ours.
    float beatsPerMinute = 0.0f;
    std::memcpy(&beatsPerMinute, payload, sizeof beatsPerMinute);
    const std::uint8_t externalSync = static_cast<const std::uint8_t*>(payload)[sizeof beatsPerMinute];
    mSite.SetTempo(beatsPerMinute, externalSync != 0);
}

void StandaloneHost::StartConsole(const void* payload)
{
    // The payload, when there is one, names the console (a zero-terminated text); the name ends up
    // in the socket's path, so only a plain name is taken.
    std::string_view requested;
    if (payload != nullptr)
    {
        const auto* text = static_cast<const char*>(payload);
        requested = std::string_view(text, strnlen(text, kMaxConsoleNameLength + 1));
    }
    const bool plain = !requested.empty() && requested.find('/') == std::string_view::npos && requested != "." &&
                       requested != ".." && requested.size() <= kMaxConsoleNameLength;
    mSite.StartRemoteConsole(plain ? std::optional<std::string_view>(requested) : std::nullopt);
}

bool StandaloneHost::HandleLinkMessage(std::int32_t messageId, const void* payload)
{
    try
    {
        OnStandaloneHostMessage(messageId, payload);
        // The application tells its user whether the console it asked for serves.
        return messageId != kStartRemoteConsole || mSite.IsRemoteConsoleServing();
    }
    catch (const std::exception& error)
    {
        CSingleton<CLog>::GetInstance().Log("standalone", CLog::Error, "standalone message ", messageId,
                                            " failed: ", error.what());
        return false;
    }
}

} // namespace Norvane::WrapperLib
