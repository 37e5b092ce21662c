#pragma once

#include <cstdint>

namespace Norvane::JuceNorvaneLib {
struct MidiAssignmentChangeRecord;
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// What a parameter controller writes into the MIDI-learn marking of the binding it serves when one
// of the reserved learn parameters changes: the learn mode, the parameter picked for learning, and
// a changed assignment. The widget side's marking implements it and registers itself with the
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

protected:
    ~IMidiLearnMark() = default;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
