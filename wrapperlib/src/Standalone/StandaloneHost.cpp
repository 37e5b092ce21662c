/*
 * Carries traffic between the standalone application and the instrument in both directions. When
 * the application attaches, it is sent the MIDI ports to exclude or open, then the stored values,
 * then the range of sample rates. In the other direction, numbered messages arrive through
 * HandleLinkMessage, which turns an exception into a logged failure, and OnStandaloneHostMessage
 * dispatches them. Device and tempo messages end as calls on the site, with parameter values
 * normalized to 0..1 first. Popup and console messages change nothing here and travel back to the
 * caller as an Ask.
 */
#include "Standalone/StandaloneHost.h"

#include "Standalone/IStandaloneHostSite.h"

#include "CLog.h"
#include "MidiOut/ControllerDefinition.h"
#include "ParamModel/ReservedIdTables.h"
#include "math/mapping/PotardMappingHolder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

namespace {

// Reserved state parameters the application sets.
constexpr std::int32_t kStandaloneHostTempoIndex = 19;
constexpr std::int32_t kStandaloneHostExternalSyncIndex = 20;

// Null gives an empty name, which the callers take as no choice. A text with no zero within the
// limit is cut there, so the read never runs past kMaxDeviceNameLength bytes.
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
    // Empty output names are skipped because a search for an empty text succeeds in every device
    // name. With mSubstr set, an output "Keys" matches the device "Keys MIDI 1"; without it only
    // "Keys" itself does.
    return std::any_of(controller.mOutputNames.begin(), controller.mOutputNames.end(), [&](const std::string& output) {
        return !output.empty() &&
               (output == device || (controller.mSubstr != 0 && device.find(output) != std::string::npos));
    });
}

} // namespace

void StandaloneHost::OnStandaloneHostAttached(JuceNorvaneLib::IStandaloneHost* host)
{
    // The listener changes before the null check, so a detach takes effect and then returns
    // without sending anything.
    SetHostListener(host);
    if (host == nullptr)
        return;
    if (const StandaloneMidiConfig* config = mSite.GetStandaloneMidiConfig())
        SendMidiSetUp(*config);
    if (!GetPendingValues().empty())
    {
        // A copy, so the array handed to SendValues does not depend on the pending list while the
        // application handles the call.
        const std::vector<std::uint32_t> values = GetPendingValues();
        // The application may have detached while it heard the set-up.
        if (GetHost() != nullptr)
            SendValues(values.size(), values.data());
        ClearPendingValues();
    }
    const auto [minimum, maximum] = mSite.GetSupportedSampleRatesHz();
    SendOrStore(kMinSampleRate, &minimum, sizeof(minimum));
    SendOrStore(kMaxSampleRate, &maximum, sizeof(maximum));
}

void StandaloneHost::SendMidiSetUp(const StandaloneMidiConfig& config)
{
    // Exclusions go out before any request to open ports.
    for (const std::string& name : config.mExcludedMidiInputs)
        SendExcludedMidiInput(name);
    for (const std::string& name : config.mExcludedMidiOutputs)
        SendExcludedMidiOutput(name);
    if (config.mEnableMidiOutput)
        SendMidiOutputWanted(1);
    // The two directions are independent: with all inputs but not all outputs wanted, this sends
    // (true, false), the input names below are skipped and the named outputs are still sent one by
    // one.
    if (config.mOpenAllInputs || config.mOpenAllOutputs)
        SendOpenAllPorts(config.mOpenAllInputs, config.mOpenAllOutputs);
    if (!config.mOpenAllInputs)
    {
        // Only a file that names no inputs falls back to the current controller's devices. When
        // both device names are equal, the port is sent once.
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

StandaloneHost::Ask StandaloneHost::OnStandaloneHostMessage(std::int32_t messageId, const void* payload)
{
    switch (messageId)
    {
    case kOutputDeviceChosen:
        if (const std::string device = DeviceName(payload); !device.empty())
            ChooseControllerOfDevice(device);
        break;
    case kInputDeviceChosen:
        // Not const, unlike the output case, so that the name can be moved into the site.
        if (std::string device = DeviceName(payload); !device.empty())
            mSite.KeepChosenInputDevice(std::move(device));
        break;
    case kTempo:
        TakeTempo(payload);
        break;
    case kFocusFirstStartPopup:
        // The application brought its window forward for a first start.
        return Ask{.mKind = Ask::Kind::kFocusFirstStartPopup, .mConsoleName = std::nullopt};
    case kStartRemoteConsole:
        return ConsoleAsked(payload);
    default:
        CSingleton<CLog>::GetInstance().Log("standalone", CLog::Info, "standalone message ", messageId, " ignored");
        break;
    }
    // Reached by the messages dealt with above and by unknown ones: a default Ask, of kind
    // kNothing, leaves the caller nothing to do.
    return {};
}

void StandaloneHost::ChooseControllerOfDevice(const std::string& device)
{
    // The controller whose outputs name this device is the one the application opened.
    const auto controllers = mSite.GetControllers();
    // The first match in the order of the controllers file wins, which matters when names matched
    // as parts fit several controllers. With no match the current controller stays.
    const auto found = std::find_if(controllers.begin(), controllers.end(),
                                    [&](const ControllerDefinition& controller) { return NamesOutput(controller, device); });
    if (found != controllers.end())
        ChooseMidiController(found->mName);
}

void StandaloneHost::ChooseMidiController(const std::string& controllerName)
{
    const std::optional<ParamId> id = mSite.GetReservedInternalId(ReservedInternal::MidiController);
    const std::optional<std::vector<std::string>> items = id ? mSite.GetItemTexts(*id) : std::nullopt;
    if (!items)
        return;
    const auto item = std::find(items->begin(), items->end(), controllerName);
    if (item == items->end())
        return;
    // The item's position becomes a normalized value: the third of five items has index 2 and
    // gives 2 / 4 = 0.5. A list of one item gives 0, which avoids dividing by zero.
    const auto index = static_cast<float>(item - items->begin());
    mSite.WriteAsHost(*id, ParamValue(items->size() > 1 ? index / static_cast<float>(items->size() - 1) : 0.0f));
}

void StandaloneHost::TakeTempo(const void* payload)
{
    if (payload == nullptr)
        return;
    // Read field by field: the record may come packed (5 bytes), without the padding of ours.
    float beatsPerMinute = 0.0f;
    // Copied as bytes because the payload need not be aligned for a float. The sync flag is the
    // byte right after it, and any nonzero value means on.
    std::memcpy(&beatsPerMinute, payload, sizeof beatsPerMinute);
    const std::uint8_t externalSync = static_cast<const std::uint8_t*>(payload)[sizeof beatsPerMinute];
    SetTempo(beatsPerMinute, externalSync != 0);
}

void StandaloneHost::SetTempo(float beatsPerMinute, bool externalSync)
{
    if (const std::optional<ParamId> id = mSite.GetReservedStateId(kStandaloneHostTempoIndex))
        if (const MappingTools::PotardMappingHolder* mapping = mSite.GetMapping(*id); mapping != nullptr)
        {
            // A tempo that is not finite is the mapping's minimum; one out of range its nearest end.
            float position = beatsPerMinute;
            // Checked before the clamp, since std::clamp hands a NaN back unchanged.
            if (!std::isfinite(position))
                position = mapping->GetMin();
            // The ends are sorted because a mapping may run from high to low, and std::clamp
            // requires its lower bound first.
            position = mapping->PlainToNormalized(std::clamp(position, std::min(mapping->GetMin(), mapping->GetMax()),
                                                             std::max(mapping->GetMin(), mapping->GetMax())));
            // The mapping's result is checked again, so the parameter gets a finite value within
            // 0..1 whatever the curve returns.
            SetIfChanged(*id, ParamValue(std::clamp(std::isfinite(position) ? position : 0.0f, 0.0f, 1.0f)));
        }
    // Set independently of the tempo: an instrument without the tempo parameter still gets the
    // sync state.
    if (const std::optional<ParamId> id = mSite.GetReservedStateId(kStandaloneHostExternalSyncIndex))
        SetIfChanged(*id, ParamValue(externalSync ? 1.0f : 0.0f));
}

void StandaloneHost::SetIfChanged(ParamId id, const ParamValue& value)
{
    // A value the parameter holds already is no change for the host to record.
    if (!(mSite.GetParamValue(id) == std::optional<ParamValue>(value)))
        mSite.WriteAsHost(id, value);
}

StandaloneHost::Ask StandaloneHost::ConsoleAsked(const void* payload)
{
    // The payload, when there is one, names the console (a zero-terminated text); the name ends up
    // in the socket's path, so only a plain name is taken.
    std::string_view requested;
    if (payload != nullptr)
    {
        const auto* text = static_cast<const char*>(payload);
        // Reads one byte beyond the limit so that a name that is too long shows as such: 65
        // characters or more give a length of 65 and are refused below, rather than cut to 64 and
        // accepted.
        requested = std::string_view(text, strnlen(text, kMaxConsoleNameLength + 1));
    }
    const bool plain = !requested.empty() && requested.find('/') == std::string_view::npos && requested != "." &&
                       requested != ".." && requested.size() <= kMaxConsoleNameLength;
    // A refused name still starts the console, just without a requested name. An accepted one is
    // copied into a string, because the view points into the caller's payload.
    return Ask{.mKind = Ask::Kind::kStartRemoteConsole,
               .mConsoleName = plain ? std::optional<std::string>(requested) : std::nullopt};
}

std::optional<StandaloneHost::Ask> StandaloneHost::HandleLinkMessage(std::int32_t messageId, const void* payload)
{
    try
    {
        return OnStandaloneHostMessage(messageId, payload);
    }
    catch (const std::exception& error)
    {
        CSingleton<CLog>::GetInstance().Log("standalone", CLog::Error, "standalone message ", messageId,
                                            " failed: ", error.what());
        // None means the handling failed, which the caller can tell from an Ask of kind kNothing.
        return std::nullopt;
    }
}

} // namespace Norvane::WrapperLib
