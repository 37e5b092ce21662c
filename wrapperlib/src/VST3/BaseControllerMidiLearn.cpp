// MIDI-learn services: the MIDI-learn manager the controller is, coupled to the reserved
// parameters through which the editor and the hardware follow learning.

#include "VST3/BaseController.h"

#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamIdLookup.h"

#include "CLog.h"
#include "CSingleton.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <pluginterfaces/vst/ivsteditcontroller.h>

namespace Norvane::WrapperLib {

using namespace Steinberg;
using JuceNorvaneLib::MidiAssignmentConfig;

namespace {

// Index of the reserved parameter that carries the id of the parameter selected for learning;
// SetLearnTargetParamId writes it as a float.
constexpr std::int32_t kInternalSelectedForAssignment = 3;
// Index of the reserved parameter that carries a packed change record instead of a number.
constexpr std::int32_t kInternalAssignmentChanged = 4;

// Aftertouch and pitch bend together stand for no controller in the learn dialogs.
constexpr std::int32_t kReservedPairFirst = 16;
constexpr std::int32_t kReservedPairSecond = 130;

} // namespace

// Packs one assignment into bytes without gaps: paramId at offset 0, controller at 4, channel at
// 8, min at 12, max at 16, the mode flag at 20 and the configuration at 21, which makes 22 bytes
// in the machine's own byte order. Whoever reads the record must use the same offsets.
std::array<std::byte, BaseController::kAssignmentChangeRecordSize> BaseController::MakeAssignmentChangeRecord(
    std::int32_t paramId, std::int32_t controller, std::int32_t channel, float min, float max, bool modeFlag,
    std::uint8_t configuration)
{
    std::array<std::byte, kAssignmentChangeRecordSize> record{};
    std::byte* out = record.data();
    // Copies field by field because a struct could contain padding. The type of each argument sets
    // its width, so changing one shifts all the fields after it. The end of the array is not
    // checked here: the record size must cover the sum of the fields.
    const auto put = [&out](const auto& field) {
        std::memcpy(out, &field, sizeof(field));
        out += sizeof(field);
    };
    put(paramId);
    put(controller);
    put(channel);
    put(min);
    put(max);
    // The size of a bool is left to the platform; the cast fixes the flag at one byte.
    put(static_cast<std::uint8_t>(modeFlag ? 1 : 0));
    put(configuration);
    return record;
}

void BaseController::LoadMidiLearnConfigurations()
{
    // The factory layouts and the user's configurations, with the user's default among them;
    // without them a learned configuration saved as the default would not come back.
    if (!LoadAllMIDIConfigs(true))
        CSingleton<CLog>::GetInstance().Log("midi", CLog::Error, "The MIDI configurations could not all be read");
    // A controller learned by the user drives its parameter even where a hardware layout names
    // the same controller.
    SetCurrentConfigFirst(true);

    // With no controllers file named, the method ends here and the user's own controller file is
    // not read either.
    const std::string& controllers = GetOutputMidiControllersFile();
    if (controllers.empty())
        return;
    // The names in the controller files are resolved for the instrument in slot 0, so the ids
    // depend on what is loaded there when this runs.
    const InstrumentId instrument = mParams.Live().mSlots[0].mInstrumentId;
    const JuceNorvaneLib::ParamNameResolver resolver = [instrument](const std::string& name) {
        // A name the instrument does not know becomes kNoParamId, so the resolver always returns a
        // number.
        return static_cast<std::uint32_t>(GetParamIdFromName(instrument, name).value_or(kNoParamId));
    };
    LoadFallbackMIDIConfigs(controllers, resolver, false);
    const std::string userControllers = GetUserControllerMidiConfigPath();
    // The error_code form keeps the file test from throwing; a path that cannot be examined counts
    // as no file.
    if (std::error_code error; !userControllers.empty() && std::filesystem::is_regular_file(userControllers, error))
        LoadFallbackMIDIConfigs(userControllers, resolver, true);
}

void BaseController::SetReservedInternalFloat(std::int32_t index, float value)
{
    // Without such a reserved parameter in slot 0, nothing is written and the caller is not told.
    if (const std::optional<ParamId> id = mParams.GetReservedInternalParamId(index, 0))
    {
        ParamValue v(value);
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, v);
    }
}

void BaseController::PrepareMidiConfigForEdit(std::int32_t configuration)
{
    // Configuration 1 is the fallback one and any other number means the current one: 1 passes
    // true, 0 and 2 pass false. The editing methods below follow the same rule.
    MarkMidiConfigModified(configuration == 1);
}

bool BaseController::RemoveMidiConfig(const JuceNorvaneLib::MidiConfigKey& key)
{
    DeselectParameterForAssignment();
    // Must be asked before the deletion, since afterwards the answer would no longer tell whether
    // there was anything to delete.
    const bool existed = MidiConfigExists(key);
    DeleteMidiConfig(key);
    return existed;
}

void BaseController::SetMidiAssignmentMode(std::int32_t mode, std::int32_t controller, std::int32_t channel,
                                           std::int32_t configuration)
{
    PrepareMidiConfigForEdit(configuration);
    // Only mode 1 makes the controller relative; any other number switches that off.
    SetMIDICCRelative(mode == 1, controller, channel, configuration == 1);
}

void BaseController::SetMidiAssignmentRange(std::int32_t controller, std::int32_t channel,
                                            std::int32_t configuration, float min, float max)
{
    PrepareMidiConfigForEdit(configuration);
    // The manager tells the MIDI-learn listeners of the new range itself.
    SetMIDICCRange(controller, channel, configuration == 1, min, max);
    // Marks the configuration once more, so that the mark stands after the listeners have run,
    // whatever they did in between.
    PrepareMidiConfigForEdit(configuration);
}

bool BaseController::SetMidiAssignmentOption(bool value, std::int32_t controller, std::int32_t channel,
                                             std::int32_t configuration)
{
    PrepareMidiConfigForEdit(configuration);
    return SetMIDICCEditable(value, controller, channel, configuration == 1);
}

void BaseController::WriteAssignmentChangeRecord(const std::array<std::byte, kAssignmentChangeRecordSize>& record)
{
    if (const std::optional<ParamId> id = mParams.GetReservedInternalParamId(kInternalAssignmentChanged, 0))
    {
        ParamValue data;
        // This parameter receives raw bytes; a reader has to unpack them by the layout of
        // MakeAssignmentChangeRecord and not treat the value as a float.
        data.SetData(record.data(), record.size());
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, data);
    }
}

void BaseController::WriteAssignmentChangeRecord(std::int32_t controller, std::int32_t channel, bool fallback)
{
    // Reads the assignment as it stands now, so an edit must be finished before this is called.
    const JuceNorvaneLib::MidiCCAssignment* entry = GetCurrentMidiConfig(fallback).FindCC(controller, channel);
    // The stored range counts to 127 and the record's range to 1: a min of 0 and a max of 127
    // become 0.0 and 1.0. With no entry the record says parameter -1, range 0 to 1 and not
    // relative, which tells readers that the controller is free.
    WriteAssignmentChangeRecord(MakeAssignmentChangeRecord(
        entry ? entry->paramId : -1, controller, channel, entry ? entry->min / 127.0f : 0.0f,
        entry ? entry->max / 127.0f : 1.0f, entry && entry->isRelative == 1, static_cast<std::uint8_t>(fallback ? 1 : 0)));
}

void BaseController::OnTakeoverModeChanged(std::int32_t controller, std::int32_t channel)
{
    // Where a controller stood while it had to pick its parameter up means nothing under another
    // mode: the record of its unchanged assignment takes the control's ghost down.
    WriteAssignmentChangeRecord(controller, channel, false);
}

void BaseController::AnnounceAssignmentsFollowingTheGlobalMode()
{
    // Walks every channel and controller of the current configuration, leaving the fallback one
    // out. Entries with parameter -1 drive nothing and are skipped, and so are entries with a
    // takeover mode of their own, since a new global mode does not change them. Each remaining
    // entry leads to one record being written.
    const MidiAssignmentConfig& config = GetCurrentMidiConfig(false);
    for (std::int32_t channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
        for (std::int32_t controller = 0; controller < MidiAssignmentConfig::kNbControllersPerChannel; ++controller)
            if (const JuceNorvaneLib::MidiCCAssignment* entry = config.FindCC(controller, channel);
                entry && entry->paramId != -1 &&
                (entry->takeoverMode == JuceNorvaneLib::kTakeoverNone ||
                 entry->takeoverMode == JuceNorvaneLib::kTakeoverGlobal))
                OnTakeoverModeChanged(controller, channel);
}

bool BaseController::SetMIDICCAssigned(std::int32_t paramId, std::int32_t controller, std::int32_t channel,
                                       bool fallback, bool notifyHost)
{
    const std::int32_t configuration = fallback ? 1 : 0;
    PrepareMidiConfigForEdit(configuration);
    // The class name must stay, or this override would call itself. The base always gets true as
    // its last argument; the caller's notifyHost is dealt with further down. If the manager
    // refuses the assignment, neither a record nor a host notification goes out.
    if (!MidiConfigManager::SetMIDICCAssigned(paramId, controller, channel, fallback, true))
        return false;

    // Controller -1 means there is no controller to look up, so the record is built from the
    // arguments: parameter 42 in the current configuration gives 42, -1, -1, range 0 to 1, not
    // relative, configuration 0. In the other case the record is read back from the entry just
    // made.
    if (controller == -1)
        WriteAssignmentChangeRecord(
            MakeAssignmentChangeRecord(paramId, -1, -1, 0.0f, 1.0f, false, static_cast<std::uint8_t>(configuration)));
    else
        WriteAssignmentChangeRecord(controller, channel, fallback);

    // Live reloads the whole plug-in when told directly; its wrappers absorb the notification.
    const bool liveDirect = mChanges.GetHostKind() == 1 && mHostName != kVst2WrapperName && mHostName != kVst3AuWrapperName &&
                            mHostName != kStandaloneName && !IsAAXWrapper();
    // The restart flag makes the host ask getMidiControllerAssignment again; without it the host
    // could go on using its old mapping.
    if (notifyHost && !liveDirect)
        RestartHostComponent(Vst::kMidiCCAssignmentChanged);
    // Reports that the assignment was made, whether or not the host was told.
    return true;
}

bool BaseController::IsAftertouchController(std::int32_t controller) const
{
    // In VST3, aftertouch and pitch bend have controller numbers above 127, so they cannot collide
    // with ordinary MIDI controllers.
    return controller == Vst::kAfterTouch;
}

bool BaseController::IsPitchBendController(std::int32_t controller) const
{
    return controller == Vst::kPitchBend;
}

bool BaseController::IsProgramChangeController(std::int32_t first, std::int32_t second) const
{
    // Both numbers must match in this order: 16 and 130 give true, 130 and 16 give false.
    return first == kReservedPairFirst && second == kReservedPairSecond;
}

bool BaseController::IsMidiLearnActive() const
{
    // Reads the mode flag, whereas SetMidiLearnActive writes the reserved parameter and leaves
    // this flag alone.
    return mMidiAssignMode;
}

void BaseController::SetMidiLearnActive(bool on)
{
    SetReservedInternalFloat(ReservedInternal::MidiAssign, on ? 1.0f : 0.0f);
}

std::int32_t BaseController::GetLearnTargetParamId() const
{
    return MIDICCAssignmentParamChanged();
}

void BaseController::SetLearnTargetParamId(std::int32_t paramId, bool flag)
{
    // The id travels as a float, which holds whole numbers exactly up to 16777216; -1 means that
    // no parameter is selected. The parameter is written before the listeners are told, so a
    // listener that reads it does so after the write.
    SetReservedInternalFloat(kInternalSelectedForAssignment, paramId == -1 ? -1.0f : static_cast<float>(paramId));
    NotifyLearnTargetChanged(paramId, flag);
}

std::int32_t BaseController::GetMidiLearnParamId() const
{
    const std::optional<ParamId> id = mParams.GetReservedInternalParamId(ReservedInternal::MidiAssign, 0);
    // Answers -1 when slot 0 has no such parameter.
    return id ? static_cast<std::int32_t>(*id) : -1;
}

std::int32_t BaseController::GetMidiAssignmentChangedParamId() const
{
    // Takes the id from the parameter object itself, so there is no separate -1 answer here as in
    // GetMidiLearnParamId.
    return static_cast<std::int32_t>(mParams.GetReservedInternalParamInterface(kInternalAssignmentChanged, 0).GetId());
}

std::string BaseController::GetParamName(std::int32_t paramId) const
{
    const ParameterDescriptor* descriptor = mParams.GetParamDescriptorById(static_cast<ParamId>(paramId));
    // An unknown id gives an empty name.
    return descriptor ? descriptor->name : std::string();
}

std::string BaseController::GetParamDisplayName(std::int32_t paramId) const
{
    const ParameterDescriptor* descriptor = mParams.GetParamDescriptorById(static_cast<ParamId>(paramId));
    if (descriptor == nullptr)
        return {};
    // A parameter without a display name is shown under its plain name, so the result is empty
    // only if the id is unknown or both names are empty.
    return !descriptor->display_name.empty() ? descriptor->display_name : descriptor->name;
}

void BaseController::ResetMidiController()
{
    // Goes through the reserved parameter, the one whose id MessageSite returns from
    // GetMidiControllerParamId, so the reset travels the road of an ordinary value change.
    SetReservedInternalFloat(ReservedInternal::MidiController, 0.0f);
}

} // namespace Norvane::WrapperLib
