#include "Actions/ClickAndDragSelector.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Button.h"
#include "Widgets/ISlider.h"
#include "Widgets/Slider.h"
#include "XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;
using Widgets::ISlider;
using Widgets::Slider;

namespace {

// Where the description's faults say they were found, with the lines they give.
constexpr const char* kClickAndDragSelectorSource = "ClickAndDragSelector";

std::string_view ValueOf(const rapidxml::xml_attribute<>& attribute)
{
    return {attribute.value(), attribute.value_size()};
}

// The first bound parameter's normalised value; 0 for a control bound to nothing.
float FirstValue(DUI::IViewControlled& binding)
{
    return binding.HasController() ? binding.GetParameterController(DUI::IViewControlled::kCurrent)->GetValue() : 0.0f;
}

int FirstItemCount(DUI::IViewControlled& binding)
{
    return binding.HasController()
               ? binding.GetParameterController(DUI::IViewControlled::kCurrent)->GetNbDiscreteValues()
               : 0;
}

bool IsVerticalProbeStyle(int style)
{
    return style == Slider::kVerticalFader || style == Slider::kVerticalBar || style == Slider::kVerticalFaderAndBar ||
           style == Slider::kDraggableIcon;
}

bool IsHorizontalProbeStyle(int style)
{
    return style == Slider::kHorizontalFader || style == Slider::kHorizontalBar ||
           style == Slider::kHorizontalFaderAndBar;
}

int Nearest(float v)
{
    return static_cast<int>(std::lround(v));
}

template <class T>
void AppendOnce(std::vector<T>& list, const T& item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

} // namespace

ClickAndDragSelector::ClickAndDragSelector(const std::string& name, DUI::SmartComponent& parent)
    : ISmartComponentListener(name), mParent(&parent)
{
}

ClickAndDragSelector::~ClickAndDragSelector() = default;

std::unique_ptr<ClickAndDragSelector> ClickAndDragSelector::Create(const rapidxml::xml_node<>& node,
                                                                   const std::string& name, DUI::SShared& shared,
                                                                   const ChildWalk& walk)
{
    const auto* parentAttribute = node.first_attribute("parent-name");
    XMLUtils::CheckRequiredAttribute(parentAttribute, kClickAndDragSelectorSource, 294, "parent-name");
    const std::string parentName = shared.ResolveConstants(ValueOf(*parentAttribute));
    const auto found = shared.mComponents.find(parentName);
    if (found == shared.mComponents.end() || found->second == nullptr)
        throw CException("Parentcomponent " + parentName + " not found for ClickAndDragSelector " + name, "Create",
                         300);
    auto selector = std::make_unique<ClickAndDragSelector>(name, *found->second);
    WalkChildren(walk, node, [&](const rapidxml::xml_node<>& child) {
        if (std::string_view(child.name(), child.name_size()) == "children")
            selector->AddChild(child, shared);
    });
    return selector;
}

void ClickAndDragSelector::AddChild(const rapidxml::xml_node<>& child, DUI::SShared& shared)
{
    const auto* componentAttribute = child.first_attribute("component");
    XMLUtils::CheckRequiredAttribute(componentAttribute, kClickAndDragSelectorSource, 310, "component");
    const std::string childName = shared.ResolveConstants(ValueOf(*componentAttribute));
    DUI::SmartComponent* component = mParent != nullptr ? mParent->FindChild(childName, true) : nullptr;
    if (component == nullptr)
        throw CException("Child component " + childName + " not found for ClickAndDragSelector " + GetListenerName(),
                         "operator()", 314);
    // A click reported at the release would come after the drags it must steer.
    if (!component->GetClickOnMouseDown())
        throw CException("Button " + component->GetTitle() + " should be istrigonmousedown=\"1\" to be used on "
                                                             "ClickAndDragSelector",
                         "AddChild", 33);
    // A hidden, unbounded cursor could never travel to the other children.
    if (auto* slider = dynamic_cast<Slider*>(component))
        slider->SetUnboundedDrag(false);
    else if (auto* composed = dynamic_cast<ISlider*>(component))
        composed->SetUnboundedDrag(false);
    component->AddListener(this);
}

// ---------------------------------------------------------------- press

void ClickAndDragSelector::onSmartComponentClicked(DUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr)
        return;
    if (auto* button = dynamic_cast<Widgets::Button*>(component))
    {
        mTargetValue = button->GetToggleState() ? 1.0f : 0.0f;
        NORVANE_LOG("gui", CLog::Debug, "Click on button ", component->GetTitle(), " on the ClickAndDragSelector : ",
                    mTargetValue);
        return;
    }
    if (auto* slider = dynamic_cast<Slider*>(component))
    {
        slider->SetDragIgnored(false);
        slider->SetPressJumpGuard(true);
        float v = FirstValue(*slider);
        if (const int steps = slider->GetStepCount(); steps > 0)
        {
            const int items = FirstItemCount(*slider);
            const int index = items < 1 ? 0 : std::clamp(static_cast<int>(v * static_cast<float>(items)), 0, items - 1);
            v = steps == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(steps - 1);
        }
        mTargetValue = slider->IsReversed() ? 1.0f - v : v;
        NORVANE_LOG("gui", CLog::Debug, "Click on slider ", component->GetTitle(), " on the ClickAndDragSelector : ",
                    mTargetValue);
        return;
    }
    if (auto* composed = dynamic_cast<ISlider*>(component))
    {
        composed->SetDragIgnored(false);
        const float v = FirstValue(composed->GetSliderBinding());
        mTargetValue = composed->IsReversed() ? 1.0f - v : v;
        NORVANE_LOG("gui", CLog::Debug, "Click on slider ", component->GetTitle(), " on the ClickAndDragSelector : ",
                    mTargetValue);
    }
}

// ---------------------------------------------------------------- drag

void ClickAndDragSelector::onSmartComponentMouseDrag(DUI::SmartComponent* component, const juce::MouseEvent& e)
{
    if (component == nullptr || mParent == nullptr)
        return;
    const juce::Point<int> corner = mParent->getLocalPoint(component->getParentComponent(), component->getPosition());
    const juce::Point<int> pointer = corner + juce::Point<int>(e.x, e.y);
    auto* under = dynamic_cast<DUI::SmartComponent*>(mParent->getComponentAt(pointer.toFloat()));
    DragOverButtons(*component, under);
    if (auto* slider = dynamic_cast<Slider*>(component))
        DragSlider(*slider, under, e);
    else if (auto* composed = dynamic_cast<ISlider*>(component))
        DragComposedSlider(*composed, under, e);
}

void ClickAndDragSelector::DragOverButtons(DUI::SmartComponent& pressed, DUI::SmartComponent* under)
{
    auto* button = dynamic_cast<Widgets::Button*>(under);
    const bool on = mTargetValue > 0.0f;
    if (button == nullptr || button->GetToggleState() == on)
        return;
    NORVANE_LOG("gui", CLog::Info, "Drag on button ", pressed.GetTitle(), "->", button->GetTitle(),
                " on the ClickAndDragSelector : ", mTargetValue);
    // A bound button writes its parameter from here (its own override of the state change).
    button->SetToggleState(on);
}

juce::Component* ClickAndDragSelector::ProbeAlongAxis(const juce::MouseEvent& e, bool vertical) const
{
    const juce::MouseEvent inParent = e.getEventRelativeTo(mParent);
    const juce::Point<float> pos = inParent.position;
    const juce::Point<float> down = inParent.mouseDownPosition;
    const juce::Point<int> probe = vertical
                                       ? juce::Point<int>(Nearest(down.x) + Nearest(pos.x - down.x), Nearest(down.y))
                                       : juce::Point<int>(Nearest(down.x), Nearest(down.y) + Nearest(pos.y - down.y));
    return mParent->getComponentAt(probe);
}

void ClickAndDragSelector::DragSlider(Slider& pressed, DUI::SmartComponent* under, const juce::MouseEvent& e)
{
    Slider* target = nullptr;
    if (e.mods.isShiftDown())
        target = mCurrentSlider != nullptr ? mCurrentSlider.getComponent() : dynamic_cast<Slider*>(under);
    else if (auto* slider = dynamic_cast<Slider*>(under))
        target = slider;
    else
    {
        const int style = pressed.GetStyle();
        juce::Component* probed = nullptr;
        if (IsVerticalProbeStyle(style))
            probed = ProbeAlongAxis(e, true);
        else if (IsHorizontalProbeStyle(style))
            probed = ProbeAlongAxis(e, false);
        else
            probed = mParent->getComponentAt(juce::Point<int>(0, 0));
        target = dynamic_cast<Slider*>(probed);
        if (target == nullptr)
            target = mCurrentSlider.getComponent();
    }
    if (target == nullptr)
        return;
    if (target != &pressed)
    {
        mSwitched = true;
        pressed.SetDragIgnored(true);
        pressed.SetTooltipClose(false);
        pressed.mouseExit(e);
    }
    if (mSwitched)
    {
        target->SetDragIgnored(true);
        target->SetPressJumpGuard(false);
        // The target's press comes back here as a click (it reports clicks at the press): the
        // target is known again before the next drag, and a destroyed target leaves the pointer null.
        const juce::Component::SafePointer<Slider> alive(target);
        target->mouseDown(e);
        if (alive == nullptr)
            return;
    }
    if (target != &pressed && target != mCurrentSlider.getComponent())
        AppendOnce(mTouchedSliders, juce::Component::SafePointer<Slider>(target));
    mCurrentSlider = target;
}

void ClickAndDragSelector::DragComposedSlider(ISlider& pressed, DUI::SmartComponent* under, const juce::MouseEvent& e)
{
    ISlider* target = nullptr;
    if (e.mods.isShiftDown())
        target = CurrentComposed() != nullptr ? CurrentComposed() : dynamic_cast<ISlider*>(under);
    else if (auto* slider = dynamic_cast<ISlider*>(under))
        target = slider;
    else
    {
        target = dynamic_cast<ISlider*>(ProbeAlongAxis(e, !pressed.IsHorizontal()));
        if (target == nullptr)
            target = CurrentComposed();
    }
    if (target == nullptr)
        return;
    if (target != &pressed)
    {
        mSwitched = true;
        pressed.SetDragIgnored(true);
        pressed.GetSliderBinding().SetTooltipClose(false);
        pressed.GetSliderComponent().mouseExit(e);
        target->GetSliderBinding().SetTooltipClose(false);
    }
    if (mSwitched)
    {
        const juce::Component::SafePointer<juce::Component> alive(&target->GetSliderComponent());
        target->GetSliderComponent().mouseDown(e);
        if (alive == nullptr)
            return;
        target->GetSliderBinding().SetTooltipClose(false);
    }
    if (target != &pressed && target != CurrentComposed())
    {
        const bool known = std::any_of(mTouchedComposed.begin(), mTouchedComposed.end(),
                                       [target](const ComposedTarget& t) { return t.Get() == target; });
        if (!known)
            mTouchedComposed.push_back({target, &target->GetSliderComponent()});
    }
    mCurrentComposed = {target, &target->GetSliderComponent()};
}

// ---------------------------------------------------------------- release

void ClickAndDragSelector::onSmartComponentMouseUp(DUI::SmartComponent* component, const juce::MouseEvent& e)
{
    // The release forwarded to a touched slider comes back here through that slider's listeners.
    if (mEnding)
        return;
    mEnding = true;
    for (const auto& slider : std::exchange(mTouchedSliders, {}))
        if (slider != nullptr)
            slider->mouseUp(e);
    for (const ComposedTarget& composed : std::exchange(mTouchedComposed, {}))
        if (ISlider* slider = composed.Get())
        {
            slider->GetSliderComponent().mouseUp(e);
            if (composed.Get() != nullptr)
                slider->GetSliderBinding().SetTooltipClose(true);
        }
    mEnding = false;
    mTargetValue = -1.0f;
    mSwitched = false;
    mCurrentSlider = nullptr;
    mCurrentComposed = {};
    if (auto* binding = dynamic_cast<DUI::IViewControlled*>(component))
        binding->SetTooltipClose(true);
}

void ClickAndDragSelector::onSmartComponentDeleted(DUI::SmartComponent*)
{
    mParent = nullptr;
}

} // namespace Norvane::JuceNorvaneLib::Actions
