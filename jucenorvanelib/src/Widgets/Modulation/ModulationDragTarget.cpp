/*
 * Turns a modulation drag hovering over a widget into a delayed signal. Entry either emits
 * straight away or starts a timer, leaving cancels that timer, and the timer callback does the
 * delayed emission. The view classes add this behaviour to different widgets and hand it the
 * signal they created, and the creator reads the XML node to pick one of them.
 */
#include "Widgets/Modulation/ModulationDragTarget.h"

#include "CException.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Widgets/ButtonAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Widgets/Modulation/IDragSource.h"

namespace Norvane::JuceNorvaneLib::Widgets {

bool ModulationDragTargetPart::isInterestedInDragSource(const SourceDetails& details)
{
    return ModulationDragOf(details) != nullptr;
}

void ModulationDragTargetPart::itemDragEnter(const SourceDetails& details)
{
    if (ModulationDragOf(details) == nullptr)
        return;
    if (mDelayMs < 1)
        DeclarativeUI::SignalSlotOwner::Emit("IsDraggedOverByASource", mDraggedOver);
    else
        startTimer(mDelayMs);
}

void ModulationDragTargetPart::itemDragExit(const SourceDetails&)
{
    stopTimer();
}

void ModulationDragTargetPart::timerCallback()
{
    // A juce::Timer repeats until stopped, so this stop is what limits one entry to one emission.
    stopTimer();
    DeclarativeUI::SignalSlotOwner::Emit("IsDraggedOverByASource", mDraggedOver);
}

// Bases are built in declaration order, so the Button part already exists when CreateSignal is
// called for the second base. The other two views rely on the same order.
ModulationDragTargetButton::ModulationDragTargetButton(const std::string& name, int delayMs)
    : Button(name, true), ModulationDragTargetPart(delayMs, CreateSignal<void()>("IsDraggedOverByASource"))
{
}

ModulationDragTargetButton::~ModulationDragTargetButton()
{
    // Stopped first, so that no callback can emit through the signal while the widget is being
    // taken apart.
    stopTimer();
    DisconnectIncoming();
}

ModulationDragTargetMouseGroup::ModulationDragTargetMouseGroup(const std::string& name, int delayMs)
    : SmartComponentMouseGroup(name)
    , ModulationDragTargetPart(delayMs, CreateSignal<void()>("IsDraggedOverByASource"))
{
}

ModulationDragTargetMouseGroup::~ModulationDragTargetMouseGroup()
{
    stopTimer();
}

ModulationDragTargetComponent::ModulationDragTargetComponent(const std::string& name, int delayMs)
    : SmartComponent(name), ModulationDragTargetPart(delayMs, CreateSignal<void()>("IsDraggedOverByASource"))
{
}

ModulationDragTargetComponent::~ModulationDragTargetComponent()
{
    stopTimer();
    DisconnectIncoming();
}

namespace ModulationDragTarget {

std::unique_ptr<DeclarativeUI::SmartComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                      DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(node, shared);
    const std::string view = a.Text("view", "button");
    const double delay = a.Number("timer-delay", ModulationDragTargetPart::kDefaultDelayMs);
    // The condition is written as a negation so that NaN, which fails both comparisons, is refused
    // too. Casting a double outside the int range would be undefined. Negative delays pass and
    // mean emission on entry; a fraction is truncated, so 0.9 becomes 0 and also emits on entry.
    if (!(delay <= 2147483647.0 && delay >= -2147483648.0))
        throw CException("attribute timer-delay too big (max 2147483647)", "Create", __LINE__);
    const int ms = static_cast<int>(delay);
    if (view == "button")
    {
        // Always a toggle: "monostable" has no say here.
        ToggleAttributes toggle = GetToggleAttribute(node, shared);
        toggle.mToggleable = true;
        auto button = std::make_unique<ModulationDragTargetButton>(name, ms);
        button->SetToggleAttributes(toggle);
        return button;
    }
    if (view == "smartcomponentmousegroup")
        return std::make_unique<ModulationDragTargetMouseGroup>(name, ms);
    if (view == "smartcomponent")
        return std::make_unique<ModulationDragTargetComponent>(name, ms);
    throw CException("[ModulationDragTarget] Unsupported view: " + view
                         + ". You might need to implement it in ModulationDragTarget.h file first.",
                     "Create", 25);
}

} // namespace ModulationDragTarget

} // namespace Norvane::JuceNorvaneLib::Widgets
