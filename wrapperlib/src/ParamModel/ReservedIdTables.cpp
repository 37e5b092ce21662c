#include "ParamModel/ReservedIdTables.h"

#include "Params/ParamIdLookup.h"

#include <string>
#include <utility>

namespace Norvane::WrapperLib {

const std::array<std::string_view, ReservedIdTables::kStateCount> ReservedIdTables::kStateNames = {
    "KeyboardNote1",
    "NoteColor1",
    "SlotActive1",
    "ControllerTabSelect1",
    "PresetLoading",
    "PresetMode",
    "GUI Size",
    "Anti-aliasing",
    "FrameLimiter",
    "Mono",
    "MonoInput",
    "MonoOutput",
    "MapAssignModeOn",
    "MapControllerTab",
    "Macro Edited",
    "CurrentMapAssignTargetParamId",
    "MacroAssignedParamIdChanged",
    "FirstPlayableNote",
    "MultiCore",
    "StandaloneTempo",
    "StandaloneTempoExternalSync",
    "Split Mode",
    "Split Point",
    "Bass On/Off",
    "Grey Keys",
    "Lower Split",
    "Upper Split",
    "MIDI Mode",
    "Piano Model",
    "Slot1_LowNote",
    "Slot1_HighNote",
    "Slot1_MidiChannel",
    "Slot1_Transpose",
    "Slot1_TransposeOctave",
    "Slot2_LowNote",
    "Slot2_HighNote",
    "Slot2_MidiChannel",
    "Slot2_Transpose",
    "Slot2_TransposeOctave",
    "StartPage",
    "SplitPointMode",
    "SplitPointSwap",
    "SplitOnOff",
    "ParamTransferAssignModeOn",
    "MPE_Enabled",
    "MPE_GlobalChannel",
    "MPE_NoteChannelsNb",
    "MPE_SlideCC",
    "MPE_SlideMode",
    "LatencyUpdated",
    "Firmware Update",
    "HardwarePartLEDControl",
    "HardwareDisplayLEDControl1",
    "HardwareDisplayLEDControl2",
    "HardwareDisplayLEDControl3",
    "HardwareDisplayLEDControl4",
    "UrlAudioStreamerPlay",
    "HardwareSaveLEDControl",
    "HardwareUndoLEDControl",
    "HardwareRedoLEDControl",
    "ControlPartShortcuts",
    "HWOctaveMinusLEDColor",
    "HWOctavePlusLEDColor",
    "HWTransposeMinusLEDColor",
    "HWTransposePlusLEDColor",
    "TransposeMinus",
    "TransposePlus",
    "MIDI Controller Lock",
    "MidiEvent",
};

const std::array<std::string_view, ReservedIdTables::kVstCount> ReservedIdTables::kVstNames = {
    "MPE_PitchBend_0",
    "MPE_Aftertouch_0",
    "MPE_Brightness_0",
    "VST_ProgramChange_0",
    "Select Preset Timeout",
    "Browse Preset",
    "Validate Preset",
    "Browse Filter",
    "Validate Filter",
    "Select Multi Filter",
    "Clear Filters",
    "Active Filter Preset",
    "Active Filter Category",
    "Browse Back",
    "SendValuesToMIDIController",
    "Previous Preset",
    "Next Preset",
    "HW Controller Shift",
    "Oct Minus",
    "Oct Plus",
    "Select TonedeckMk2 Filter",
    "MPE_GlobalBrightness",
    "HardwareSaveControl",
    "HardwareUndoControl",
    "HardwareRedoControl",
    "HardwareDisplayControl1",
    "HardwareDisplayControl2",
    "HardwareDisplayControl3",
    "HardwareDisplayControl4",
    "HardwareDisplayControl5",
    "HardwareDisplayControl6",
    "HardwareDisplayControl7",
    "HardwareDisplayControl8",
    "HardwareBackControl",
};

const std::array<std::string_view, ReservedIdTables::kInternalCount> ReservedIdTables::kInternalNames = {
    "__Mapped__0",
    "__HW_Mapped__0",
    "MIDI Assign",
    "CurrentParamIdSelectedForMidiCCAssignment",
    "ParamIdMidiAssignmentChanged",
    "MIDI Channel",
    "CPU",
    "MIDI Controller",
    "MidiControllerName",
    "Hardware Display",
    "Preview Mode",
    "Hardware TonedeckMk2 Filter Mode",
    "Hardware TonedeckMk2 Filter Display",
    "MIDITakeOverMode",
    "GUI Visible",
    "PluginHostType",
    "PolyLimiter",
    "PolyBudget",
    "PolyMaxAllowedCPU",
    "HardwareMappingChanged",
    "EnableAccessibility",
    "HardwareReceiveSoftConnect",
    "HardwareSendSoftConnect",
    "WarnSafetyClip",
    "GlobalInputMidiChannel",
};

const std::array<std::string_view, ReservedIdTables::kMidiControllerRows> ReservedIdTables::kMidiControllerNames = {
    "VST3_PitchBend",        "VST3_AfterTouch",        "VST3_CtrlSustainOnOff", "VST3_CtrlSustenutoOnOff",
    "VST3_CtrlSoftPedalOnOff", "VST3_CtrlExpression",  "VST3_CtrlModWheel",     "VST3_CtrlBreath",
    "VST3_CtrlAllNotesOff",  "VST3_CtrlAllSoundsOff",  "VST3_CtrlOmniModeOff",  "VST3_CtrlOmniModeOn",
    "VST3_CtrlPolyModeOnOff", "VST3_CtrlPolyModeOn",
};

void ReservedIdTables::Clear()
{
    mState.fill(kNoParamId);
    mVst.fill(kNoParamId);
    mInternal.fill(kNoParamId);
    for (MidiControllerRow& row : mMidiControllers)
        row.fill(MidiControllerId{});
}

void ReservedIdTables::Fill(InstrumentId instrument, std::uint32_t slot)
{
    const auto lookUp = [&](std::string_view name) -> ParamId {
        const std::optional<ParamId> id = GetParamIdFromName(instrument, name);
        return id ? MakeSlotParamId(*id, slot) : kNoParamId;
    };
    for (std::size_t i = 0; i < kStateCount; ++i)
        mState[i] = lookUp(kStateNames[i]);
    for (std::size_t i = 0; i < kVstCount; ++i)
        mVst[i] = lookUp(kVstNames[i]);
    for (std::size_t i = 0; i < kInternalCount; ++i)
        mInternal[i] = lookUp(kInternalNames[i]);
    if (slot != 0)
        return;
    for (std::size_t row = 0; row < kMidiControllerRows; ++row)
    {
        const std::string base(kMidiControllerNames[row]);
        for (std::size_t column = 0; column < kMidiControllerColumns; ++column)
        {
            const std::string name = column == 0 ? base : "Channel" + std::to_string(column) + "_" + base;
            const std::optional<ParamId> id = GetParamIdFromName(instrument, name);
            mMidiControllers[row][column] = id ? MidiControllerId{*id, true} : MidiControllerId{};
        }
    }
}

void ReservedIdTables::Swap(ReservedIdTables& other) noexcept
{
    std::swap(mState, other.mState);
    std::swap(mVst, other.mVst);
    std::swap(mInternal, other.mInternal);
    std::swap(mMidiControllers, other.mMidiControllers);
}

bool ReservedIdTables::FindInList(const MidiControllerRow& row, ParamId id, bool valid) noexcept
{
    for (const MidiControllerId& entry : row)
        if (valid ? entry.mFound && entry.mId == id : !entry.mFound)
            return true;
    return false;
}

bool ReservedIdTables::IsMidiControllerParam(ParamId id) const noexcept
{
    for (const MidiControllerRow& row : mMidiControllers)
        if (FindInList(row, id, true))
            return true;
    return false;
}

bool ReservedIdTables::IsWheelParam(ParamId id) const noexcept
{
    return FindInList(mMidiControllers[WrapperLib::MidiControllerRow::PitchBend], id, true) ||
           FindInList(mMidiControllers[WrapperLib::MidiControllerRow::ModWheel], id, true);
}

} // namespace Norvane::WrapperLib
