#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class IParameterController;
}

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

class MidiAssignementChannel;
class MidiAssignementCC;
class MidiMinMaxSlider;

// One row of the MIDI assignment list: an assignment of the shown configuration (channel and
// controller set, with its four cell widgets), the learn target that has no assignment yet
// (channel and controller -1, no widgets), or an assignment removed while the row stays shown
// (channel and controller -1, marked removed; selectors kept only while one of them is editing).
struct MidiAssignmentRow
{
    MidiAssignmentRow();
    MidiAssignmentRow(MidiAssignmentRow&&) noexcept;
    MidiAssignmentRow& operator=(MidiAssignmentRow&&) noexcept;
    ~MidiAssignmentRow();

    // The row's parameter (its value mapping gives the range cells their texts); none for the
    // first row shown before the list is filled.
    std::unique_ptr<DeclarativeUI::IParameterController> parameterController;
    std::int32_t paramId = -1;
    std::int32_t channel = -1;
    std::int32_t controller = -1;
    float min = 0.0f;
    float max = 0.0f;
    bool assignmentRemoved = false;
    // The parameter's name as the host shows it.
    std::string name;
    std::unique_ptr<MidiAssignementChannel> channelSelector;
    std::unique_ptr<MidiAssignementCC> controllerSelector;
    std::unique_ptr<MidiMinMaxSlider> minSlider;
    std::unique_ptr<MidiMinMaxSlider> maxSlider;

    bool IsPlaceholder() const { return controller < 0 && !assignmentRemoved; }
    // Ch, CC, Control, Min, Max: the channel counted from 1, a dash where there is none; the
    // controller and the range are shown by their cell widgets. Throws above column 4.
    std::string GetText(int column) const;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
