#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

class MidiAssignementChannel;
class MidiAssignementCC;
class MidiMinMaxSlider;

// One row of the MIDI assignment list: an assignment of the shown configuration (channel and
// controller set, with its four cell widgets), or the learn target that has no assignment yet
// (channel and controller -1, no widgets).
struct MidiAssignmentRow
{
    MidiAssignmentRow();
    MidiAssignmentRow(MidiAssignmentRow&&) noexcept;
    MidiAssignmentRow& operator=(MidiAssignmentRow&&) noexcept;
    ~MidiAssignmentRow();

    std::int32_t paramId = -1;
    std::int32_t channel = -1;
    std::int32_t controller = -1;
    float min = 0.0f;
    float max = 1.0f;
    bool relative = false;
    std::string name;
    std::unique_ptr<MidiAssignementChannel> channelSelector;
    std::unique_ptr<MidiAssignementCC> controllerSelector;
    std::unique_ptr<MidiMinMaxSlider> minSlider;
    std::unique_ptr<MidiMinMaxSlider> maxSlider;

    bool IsPlaceholder() const { return controller < 0; }
    // Ch, CC, Control, Min, Max: the channel counted from 1, a dash where there is none; the
    // controller and the range are shown by their cell widgets.
    std::string GetText(int column) const;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
