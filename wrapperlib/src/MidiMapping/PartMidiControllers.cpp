// The MIDI controller parameters of a part slot: a part instrument answers the host's pitch bend,
// mod wheel, pedals and channel messages with its own parameters of those names, or with the
// parameters its own MIDI configuration gives the controllers the main instrument uses for them.

#include "MidiMapping/PartMidiControllers.h"

#include "Midi/MidiConfigManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/InstrumentParamDescProxy.h"
#include "Params/ParamIdLookup.h"
#include "Preset/InstrumentTable.h"

#include "MachineWideFolder.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace Norvane::WrapperLib {

namespace {

using JuceNorvaneLib::MidiAssignmentConfig;
using JuceNorvaneLib::MidiConfigManager;

// The preset-library host instrument, whose installation may carry the parts' resources.
constexpr InstrumentId kPartLibraryHostInstrument = 60;
constexpr const char* kPartMidiConfigFile = "plugin.prefmidi.xml";

// The part's MIDI configuration: the user's copy, else the part's own, else the one its library
// host installed for it. False when none opens.
bool LoadPartMidiConfig(MidiConfigManager& configs, const std::string& name)
{
    // In the machine-wide folder: only a file no other user could have put there counts.
    const MachineWideFolder machine = MachineWideFolder::OfThisProcess();
    const std::string host = JuceNorvaneLib::GetInstrumentName(kPartLibraryHostInstrument, true);
    const std::string candidates[] = {
        name + "/tmp/" + kPartMidiConfigFile,
        name + "/resources/" + kPartMidiConfigFile,
        host + "/resources/" + name + "/resources/" + kPartMidiConfigFile,
    };
    const auto usable = [&machine](const std::string& relative) { return machine.OpenFile(relative).IsOpen(); };
    const bool userCopyMissing = !usable(candidates[0]);
    for (const std::string& relative : candidates)
        if (usable(relative) && configs.LoadMIDIConfigs(machine.PathOf(relative), userCopyMissing))
            return true;
    return false;
}

// The first controller (lowest number) of the instrument's controller groups that names the
// parameter.
std::optional<std::int32_t> PartControllerOf(InstrumentId instrument, ParamId parameter)
{
    const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
    if (descriptors == nullptr)
        return std::nullopt;
    for (const auto& [controller, group] : descriptors->GetMidiChannelGroups())
        for (const ParamId id : group)
            if (id == parameter)
                return controller;
    return std::nullopt;
}

bool IsHostParamOfPart(InstrumentId instrument, std::int32_t index)
{
    if (index < 0)
        return false;
    try
    {
        return !InstrumentParamDescProxy::IsParamIndexOutOfRange(instrument, static_cast<std::uint32_t>(index), true);
    }
    catch (const std::out_of_range&)
    {
        return false;
    }
}

} // namespace

void FillPartMidiControllers(ReservedIdTables& table, const PartMidiControllerSource& source)
{
    auto& rows = table.mMidiControllers;
    for (ReservedIdTables::MidiControllerRow& row : rows)
        row.fill(ReservedIdTables::MidiControllerId{});
    if (source.mSlot == 0 || source.mName.empty() || source.mInstrument == 0)
        return;

    MidiConfigManager configs;
    if (LoadPartMidiConfig(configs, source.mName))
        configs.SelectConfigForController(source.mControllerName);
    const MidiAssignmentConfig& config = configs.GetCurrentMidiConfig(false);
    const InstrumentId instrument = source.mInstrument;
    const InstrumentId mainInstrument = source.mMainInstrument;

    // What the part's configuration gives the controller the main instrument binds to that name.
    const auto fromConfiguration = [&](const std::string& parameter, std::int32_t channel) -> std::optional<ParamId> {
        const std::optional<ParamId> mainId = GetParamIdFromName(mainInstrument, parameter);
        if (!mainId)
            return std::nullopt;
        const std::optional<std::int32_t> controller = PartControllerOf(mainInstrument, *mainId);
        if (!controller || *controller < 0 || *controller >= MidiAssignmentConfig::kNbControllersPerChannel)
            return std::nullopt;
        const JuceNorvaneLib::MidiCCAssignment* entry = config.FindCC(*controller, channel);
        if (entry == nullptr || entry->paramId == -1 || !IsHostParamOfPart(instrument, entry->paramId))
            return std::nullopt;
        return static_cast<ParamId>(entry->paramId);
    };

    for (std::size_t row = 0; row < ReservedIdTables::kMidiControllerRows; ++row)
    {
        const std::string base(ReservedIdTables::kMidiControllerNames[row]);
        for (std::size_t column = 0; column < ReservedIdTables::kMidiControllerColumns; ++column)
        {
            const std::string parameter = column == 0 ? base : "Channel" + std::to_string(column) + "_" + base;
            // The all-channels entry listens on the first channel of the configuration.
            const auto channel = static_cast<std::int32_t>(column == 0 ? 0 : column - 1);
            std::optional<ParamId> index = GetParamIdFromName(instrument, parameter);
            if (!index)
                index = fromConfiguration(parameter, channel);
            if (index)
                rows[row][column] = {MakeSlotParamId(*index, source.mSlot), true};
        }
    }
}

} // namespace Norvane::WrapperLib
