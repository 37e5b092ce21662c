#pragma once

#include "Debug/DebugComponentEditor.h"

namespace Norvane::JuceNorvaneLib::Debug {

// Shows the picked component's name and bounds ("title", "x", "y", "w", "h"); Return in a row
// applies the rows as the new bounds (each an arithmetic expression: "10+5" is 15), Shift-drags on
// the component move it inside its parent, and the arrow keys nudge it by one pixel.
//
// Thread: the message thread only.
class SmartComponentMover : public DebugComponentEditor
{
public:
    explicit SmartComponentMover(const std::string& name);
    ~SmartComponentMover() override;

    void UpdateFromTarget() override;
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;

private:
    // Moves the target and keeps its place in its parent's layout, so that the next layout of the
    // parent does not put it back.
    void MoveTargetTo(juce::Rectangle<int> bounds);

    juce::Point<int> mDragOrigin;
};

} // namespace Norvane::JuceNorvaneLib::Debug
