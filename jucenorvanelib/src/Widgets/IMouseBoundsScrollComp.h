#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::JuceNorvaneLib::Widgets {

class DraggablePoint;

// A point editor whose dragged point can scroll a time ruler when it reaches the ruler's visible
// edges. The editor updates what these report each time a point is dragged, then tells its
// listeners of the drag.
class IMouseBoundsScrollComp
{
public:
    virtual ~IMouseBoundsScrollComp() = default;

    // The dragged point's horizontal position in the editor, in pixels.
    virtual int GetDraggedPointPosition() const = 0;
    // -1 while no point is dragged.
    virtual int GetDraggedPointIndex() const = 0;
    // The last mouse-drag event, owned by the editor; null before the first drag.
    virtual const juce::MouseEvent* GetLastDragEvent() const = 0;
    // The point of an index; null for none.
    virtual DraggablePoint* GetPoint(int index) = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
