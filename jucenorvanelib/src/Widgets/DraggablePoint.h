#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// A handle that the user drags over a point editor, one per breakpoint. Its owner (the editor)
// places it and turns its positions into values.
//
// Thread: the message thread only.
class DraggablePoint : public DeclarativeUI::SmartComponent
{
public:
    // The editor that owns the points.
    class Owner
    {
    public:
        virtual ~Owner() = default;

        // The horizontal position of the editor's last point relative to the editor's width; 0 for
        // editors that have no such point.
        virtual float GetLastPointPosition() const { return 0.0f; }
    };

    using SmartComponent::SmartComponent;

    // The point's diameter in pixels.
    float GetPointSize() const { return mSize; }
    void SetPointSize(float size) { mSize = size; }

    // The point's centre when the mouse went down; a drag moves the point to this origin plus the
    // mouse movement.
    juce::Point<int> GetDragOrigin() const { return mDragOrigin; }
    void SetDragOrigin(juce::Point<int> origin) { mDragOrigin = origin; }

private:
    float mSize = 0.0f;
    juce::Point<int> mDragOrigin;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
