#include "Commands/ReservedParamCommands.h"

#include "Commands/ReservedCommandRules.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamListener.h"

#include <algorithm>
#include <cstddef>
#include <exception>

namespace Norvane::WrapperLib {

namespace {

constexpr std::int32_t kCommandLearnTarget = 3;
constexpr std::int32_t kCommandTakeOverMode = 13;
constexpr std::int32_t kCommandGlobalInputMidiChannel = 24;
constexpr std::int32_t kCommandLatencyUpdated = 49;

// The accessibility switch's two items share its range at the middle.
bool IsAccessibilitySwitchValueOn(float value)
{
    return value > 0.5f;
}

} // namespace

// Ran before the editor's and the hardware's commands, in this order; a Stop ends the change.
const ReservedParamCommands::Command ReservedParamCommands::kLeadingCommands[] = {
    {Table::Internal, ReservedInternal::MidiChannel, &ReservedParamCommands::OnMidiChannel},
    {Table::Internal, kCommandGlobalInputMidiChannel, &ReservedParamCommands::OnGlobalInputMidiChannel},
    {Table::Internal, ReservedInternal::MidiController, &ReservedParamCommands::OnMidiController},
    {Table::Internal, ReservedInternal::EnableAccessibility, &ReservedParamCommands::OnAccessibility},
    {Table::Internal, kCommandTakeOverMode, &ReservedParamCommands::OnTakeOverMode},
};

// What a change ends in once no other command took it; any other parameter lights the keys.
const ReservedParamCommands::Command ReservedParamCommands::kTrailingCommands[] = {
    {Table::State, ReservedState::MultiCore, &ReservedParamCommands::OnMultiCore},
    {Table::State, kCommandLatencyUpdated, &ReservedParamCommands::OnLatencyUpdated},
};

void ReservedParamCommands::ListenToReservedParams()
{
    // How many ids each table's entry starts: the first entries name a run (the MIDI notes, the MPE
    // channels, ...), the others a single parameter.
    const ReservedIdTables& tables = mSite.ReservedIds();
    for (std::size_t i = 0; i < ReservedIdTables::kStateCount; ++i)
        ListenToRun(tables.mState[i], i < 2 ? 128u : (i == 2 ? 2u : (i == 3 ? 3u : 1u)));
    for (std::size_t i = 0; i < ReservedIdTables::kVstCount; ++i)
        ListenToRun(tables.mVst[i], i < 4 ? 16u : 1u);
    for (std::size_t i = 0; i < ReservedIdTables::kInternalCount; ++i)
        ListenToRun(tables.mInternal[i], i < 2 ? 20u : 1u);
}

void ReservedParamCommands::ListenToRun(ParamId first, std::uint32_t count)
{
    if (first == kNoParamId)
        return;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const ParamId id = first + i;
        if (mListenedIds.contains(id) || mSite.FindSlot0Param(id) == nullptr)
            continue;
        mListenedIds.insert(id);
        mSite.ListenToReservedParam(id);
    }
}

void ReservedParamCommands::StopListening()
{
    IParamListener& listener = mSite.ReservedParamListener();
    // A copy: each removal takes its registration out of the listener's own record.
    const IParamListener::Registrations registrations = listener.GetRegistrations();
    for (const auto& [id, registry] : registrations)
        if (registry != nullptr)
            registry->RemoveListener(id, listener);
}

void ReservedParamCommands::OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin)
{
    // A command that fails must not reach whoever set the parameter: the host, a view, the MIDI path.
    try
    {
        HandleInternalParamChange(id, value, origin);
        mSite.HandleHardwareCommand(id, value, origin);
    }
    catch (const std::exception& e)
    {
        mSite.LogCommandFailure(e.what());
    }
    catch (...)
    {
        mSite.LogCommandFailure(nullptr);
    }
}

void ReservedParamCommands::HandleInternalParamChange(ParamId id, const ParamValue& value, std::int32_t origin)
{
    // A ghost value is shown, never acted on.
    if (origin == kOriginMidiTakeover)
        return;
    if (FollowLearning(id, value) == Flow::Stop)
        return;
    if (const Command* command = FindCommand(kLeadingCommands, id))
        if ((this->*command->mHandler)(id, value, origin) == Flow::Stop)
            return;
    if (Delegate(id, value, origin) == Flow::Stop)
        return;

    if (mSite.UpdateMpeSettings(id))
    {
        mSite.NotifyMidiAssignmentChanged();
        return;
    }
    if (const Command* command = FindCommand(kTrailingCommands, id))
    {
        (this->*command->mHandler)(id, value, origin);
        return;
    }
    // "UrlAudioStreamerPlay" and "StartPage" have nothing to drive here: the instrument streams no
    // audio from an address and its browser has no start page (its description declares neither,
    // nor "LatencyUpdated"). "MidiEvent", the editor's MIDI activity, only lights the editor; it
    // lights no key either.
    mSite.UpdateKeyboardLights(static_cast<std::int32_t>(id));
}

bool ReservedParamCommands::IsCommandOriginIgnored(std::int32_t origin) const
{
    return ReservedCommandRules::IsCommandOriginIgnored(origin, [this] { return mSite.IsPresetSaveDialogShowing(); });
}

std::int32_t ReservedParamCommands::ItemIndexOf(ParamId id, float value) const
{
    return ReservedCommandRules::ItemIndexOf(mSite.FindSlot0Param(id), value);
}

bool ReservedParamCommands::IsReserved(Table table, std::int32_t index, ParamId id) const
{
    const ReservedIdTables& tables = mSite.ReservedIds();
    const ParamId reserved = table == Table::Internal ? tables.mInternal[static_cast<std::size_t>(index)]
                                                      : tables.mState[static_cast<std::size_t>(index)];
    return reserved != kNoParamId && id == reserved;
}

const ReservedParamCommands::Command* ReservedParamCommands::FindCommand(std::span<const Command> commands,
                                                                         ParamId id) const
{
    const auto found = std::find_if(commands.begin(), commands.end(), [this, id](const Command& command) {
        return IsReserved(command.mTable, command.mIndex, id);
    });
    return found == commands.end() ? nullptr : &*found;
}

ReservedParamCommands::Flow ReservedParamCommands::FollowLearning(ParamId id, const ParamValue& value)
{
    const bool learnMode = IsReserved(Table::Internal, ReservedInternal::MidiAssign, id);
    if (learnMode)
        mSite.TakeLearnSwitch(value);
    if (learnMode || IsReserved(Table::Internal, kCommandLearnTarget, id))
        // The audio thread learns too, for hosts that hand controllers to the processor alone.
        mSite.FollowLearnOnAudioThread();
    if (!learnMode && mSite.IsMidiLearnActive() && !IsReserved(Table::Internal, ReservedInternal::MidiController, id))
        return Flow::Stop;
    return Flow::Continue;
}

ReservedParamCommands::Flow ReservedParamCommands::Delegate(ParamId id, const ParamValue& value, std::int32_t origin)
{
    const bool taken = mSite.HandleEditorCommand(id, value, origin)
                       || mSite.HandleHardwareBrowsingCommand(id, value, origin)
                       || mSite.HandleFilterAndPartCommand(id, value, origin);
    return taken ? Flow::Stop : Flow::Continue;
}

ReservedParamCommands::Flow ReservedParamCommands::OnMidiChannel(ParamId id, const ParamValue&, std::int32_t)
{
    // The channel is the parameter's own value, which may differ from the change's.
    const BaseParameter* parameter = mSite.FindSlot0Param(id);
    const std::int32_t index = parameter ? ItemIndexOf(id, parameter->GetValue().GetFloat()) : 0;
    if (index != mSite.GetMidiInputChannel())
    {
        mSite.SetMidiInputChannel(index);
        mSite.NotifyMidiAssignmentChanged();
    }
    return Flow::Stop;
}

ReservedParamCommands::Flow ReservedParamCommands::OnGlobalInputMidiChannel(ParamId id, const ParamValue& value,
                                                                            std::int32_t)
{
    mSite.SendGlobalInputMidiChannel(static_cast<std::uint8_t>(ItemIndexOf(id, value.GetFloat())));
    return Flow::Continue;
}

ReservedParamCommands::Flow ReservedParamCommands::OnMidiController(ParamId id, const ParamValue& value,
                                                                    std::int32_t origin)
{
    mSite.SetControllerSwitch(value.IsFloat() && value.GetFloat() >= 0.5f);
    // The controller chosen names itself to the browser and in the state as it becomes the
    // output's current one: every item is a model of the file.
    mSite.OpenSelectedMidiController(id, value, origin);
    mSite.CopyControllerFlagsToBrowser();
    return Flow::Continue;
}

ReservedParamCommands::Flow ReservedParamCommands::OnAccessibility(ParamId, const ParamValue& value,
                                                                   std::int32_t origin)
{
    // Its own writes mirror the switch file; they must not write it back.
    if (origin == kOriginInternal)
        return Flow::Stop;
    mSite.WriteAccessibilityState(IsAccessibilitySwitchValueOn(value.GetFloat()));
    return Flow::Continue;
}

std::optional<bool> ReservedParamCommands::GetAccessibilitySwitch() const
{
    const ParamId id = mSite.ReservedIds().mInternal[ReservedInternal::EnableAccessibility];
    if (id == kNoParamId)
        return std::nullopt;
    const BaseParameter* parameter = mSite.FindSlot0Param(id);
    return parameter != nullptr && parameter->GetValue().IsFloat() &&
           IsAccessibilitySwitchValueOn(parameter->GetValue().GetFloat());
}

ReservedParamCommands::Flow ReservedParamCommands::OnTakeOverMode(ParamId id, const ParamValue& value, std::int32_t)
{
    mSite.TakeGlobalTakeoverMode(ItemIndexOf(id, value.GetFloat()));
    return Flow::Continue;
}

ReservedParamCommands::Flow ReservedParamCommands::OnMultiCore(ParamId, const ParamValue& value, std::int32_t)
{
    mSite.TakeMultiCore(value);
    return Flow::Stop;
}

ReservedParamCommands::Flow ReservedParamCommands::OnLatencyUpdated(ParamId id, const ParamValue&, std::int32_t)
{
    const BaseParameter* parameter = mSite.FindSlot0Param(id);
    const bool on = parameter != nullptr && parameter->GetValue().GetFloat() > 0.5f;
    if (!mLatencyUpdated && on)
        mSite.NotifyLatencyChanged();
    mLatencyUpdated = on;
    return Flow::Stop;
}

} // namespace Norvane::WrapperLib
