#pragma once

#include <cstdint>

namespace Norvane::JuceNorvaneLib {
struct MidiAssignmentChangeRecord;
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// What a parameter controller writes into the MIDI-learn marking of the binding it serves when one
// of the reserved assignment parameters changes: the learn mode, the parameter picked for learning,
// a changed assignment, and the modes, target and assigned marks of macro and transfer assignment. The widget side's marking implements it and registers itself with the
// controller.
//
// Thread: the message thread only.
class IMidiLearnMark
{
public:
    // "MIDI Assign": learning is on while value is above zero.
    virtual void OnLearnModeChanged(float value) = 0;
    // "CurrentParamIdSelectedForMidiCCAssignment": selectedParamId is -1 when none is picked.
    virtual void OnLearnTargetChanged(std::int32_t selectedParamId, std::uint32_t boundParamId) = 0;
    // "ParamIdMidiAssignmentChanged": true when the record concerns the bound parameter.
    virtual bool OnAssignmentChanged(const MidiAssignmentChangeRecord& record, std::uint32_t boundParamId) = 0;
    // "CurrentParamIdSelectedForMidiCCAssignment" while macro-assign mode is on: whether the
    // parameter driving the bound one is the selected one.
    virtual void OnSelectedChanged(bool selected) = 0;

    // The marks of macro and transfer assignment; each is ignored unless the bound parameter takes
    // part in that assignment.
    // "MapAssignModeOn": candidate (the bound parameter may be picked now) and the mode itself.
    virtual void OnMacroAssignModeChanged(bool candidate, bool modeOn) = 0;
    // "CurrentMapAssignTargetParamId": the bound parameter is the current target.
    virtual void OnMacroTargetChanged(bool target) = 0;
    // "MacroAssignedParamIdChanged": the bound parameter is a destination of the edited macro.
    virtual void OnAssignedToMacroChanged(bool assigned) = 0;
    // "ParamTransferAssignModeOn": the mode, and whether the bound parameter is the transfer's
    // source.
    virtual void OnTransferModeChanged(bool modeOn, bool source) = 0;

protected:
    ~IMidiLearnMark() = default;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
