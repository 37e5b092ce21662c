#pragma once

#include "Actions/ChildWalk.h"
#include "DeclarativeUI/ISmartComponentListener.h"

#include <rapidxml/rapidxml.hpp>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
class SmartComponent;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Widgets {
class ISlider;
class Slider;
} // namespace Norvane::JuceNorvaneLib::Widgets

namespace Norvane::JuceNorvaneLib::Actions {

// Sets a row of controls in one gesture: a press on one of its children, then a drag across the
// others. A press on a button fixes the state (the button's new one) that every button passed over
// takes; a press on a slider forwards the gesture to each slider the pointer reaches, so values are
// drawn across a bank of faders. The children must report clicks at the press ("istrigonmousedown"),
// so the target is known before the first drag.
//
// Sliders reached keep receiving the gesture through safe pointers: one destroyed mid-gesture is
// skipped, never called.
//
// Thread: the message thread only.
class ClickAndDragSelector : public DeclarativeUI::ISmartComponentListener
{
public:
    ClickAndDragSelector(const std::string& name, DeclarativeUI::SmartComponent& parent);
    ~ClickAndDragSelector() override;

    // Throws CException for a missing "parent-name" or "component", a parent or child that cannot be
    // found, and a child that does not report clicks at the press.
    static std::unique_ptr<ClickAndDragSelector> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                        DeclarativeUI::SShared& shared, const ChildWalk& walk = {});
    // One "children" element: the child, looked up among all descendants of the parent.
    void AddChild(const rapidxml::xml_node<>& child, DeclarativeUI::SShared& shared);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // -1 while no gesture is under way; else the buttons' state (1 or 0) or the pressed slider's position.
    float GetTargetValue() const { return mTargetValue; }
    bool IsSwitched() const { return mSwitched; }
    DeclarativeUI::SmartComponent* GetParent() const { return mParent; }

private:
    // A composed slider and the component that takes its mouse events (the liveness check).
    struct ComposedTarget
    {
        Widgets::ISlider* mSlider = nullptr;
        juce::Component::SafePointer<juce::Component> mComponent;
        Widgets::ISlider* Get() const { return mComponent != nullptr ? mSlider : nullptr; }
    };

    void DragOverButtons(DeclarativeUI::SmartComponent& pressed, DeclarativeUI::SmartComponent* under);
    void DragSlider(Widgets::Slider& pressed, DeclarativeUI::SmartComponent* under, const juce::MouseEvent& e);
    void DragComposedSlider(Widgets::ISlider& pressed, DeclarativeUI::SmartComponent* under,
                            const juce::MouseEvent& e);
    // The child of the parent at the probe point: the pointer's position along the pressed
    // slider's axis, kept at the height (or x) of the press.
    juce::Component* ProbeAlongAxis(const juce::MouseEvent& e, bool vertical) const;
    Widgets::ISlider* CurrentComposed() const { return mCurrentComposed.Get(); }

    DeclarativeUI::SmartComponent* mParent;
    bool mSwitched = false;
    float mTargetValue = -1.0f;
    bool mEnding = false;
    juce::Component::SafePointer<Widgets::Slider> mCurrentSlider;
    std::vector<juce::Component::SafePointer<Widgets::Slider>> mTouchedSliders;
    ComposedTarget mCurrentComposed;
    std::vector<ComposedTarget> mTouchedComposed;
};

} // namespace Norvane::JuceNorvaneLib::Actions
