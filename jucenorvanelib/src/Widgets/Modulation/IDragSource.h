#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace Norvane::JuceNorvaneLib::Widgets {

class ModulationDragEdit;

// What every component that starts a modulation drag answers; drop targets recognise a modulation
// drag by its source component being one of these (the drag's description is never read).
//
// Thread: the message thread only.
class IDragSource
{
public:
    virtual ~IDragSource() = default;

    // The toolkit drag this component started has ended (dropped or abandoned).
    virtual void OnDragEnded() = 0;
    virtual std::uint8_t GetSourceIndex() const = 0;
    // Whether the current drag position lies inside target.
    virtual bool IsDraggedOver(juce::Component& target) const = 0;
    // The edit that gathers this drag's trial writes into one host gesture per parameter and one
    // undo step, closed when the drag ends.
    virtual ModulationDragEdit& GetDragEdit() = 0;
};

// The modulation drag behind details: its source component when it is alive and an IDragSource.
IDragSource* ModulationDragOf(const juce::DragAndDropTarget::SourceDetails& details);

} // namespace Norvane::JuceNorvaneLib::Widgets
