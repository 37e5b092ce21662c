#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "DeclarativeUI/SmartComponentMouseGroup.h"
#include "Widgets/Button.h"

#include <boost/signals2/signal.hpp>
#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// What a modulation drag target adds to its view: a modulation drag held over it for the delay
// emits "IsDraggedOverByASource" once per entry (at once for a delay below 1 ms); anything else
// dragged is ignored, and a drop does nothing of its own.
//
// Thread: the message thread only.
class ModulationDragTargetPart : public juce::DragAndDropTarget, public juce::Timer
{
public:
    static constexpr int kDefaultDelayMs = 300;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails&) override {}
    void timerCallback() override;

    int GetDelayMs() const { return mDelayMs; }

protected:
    ModulationDragTargetPart(int delayMs, boost::signals2::signal<void()>* signal)
        : mDelayMs(delayMs), mDraggedOver(signal)
    {
    }

private:
    int mDelayMs;
    boost::signals2::signal<void()>* mDraggedOver;
};

// The three views of "modulation-drag-target".
class ModulationDragTargetButton final : public Button, public ModulationDragTargetPart
{
public:
    ModulationDragTargetButton(const std::string& name, int delayMs);
    ~ModulationDragTargetButton() override;
};

class ModulationDragTargetMouseGroup final : public DeclarativeUI::SmartComponentMouseGroup,
                                             public ModulationDragTargetPart
{
public:
    ModulationDragTargetMouseGroup(const std::string& name, int delayMs);
    ~ModulationDragTargetMouseGroup() override;
};

class ModulationDragTargetComponent final : public DeclarativeUI::SmartComponent, public ModulationDragTargetPart
{
public:
    ModulationDragTargetComponent(const std::string& name, int delayMs);
    ~ModulationDragTargetComponent() override;
};

// The creator of "modulation-drag-target": "view" chooses the widget ("button", the default, a
// toggle button; "smartcomponentmousegroup"; "smartcomponent"), "timer-delay" the delay in ms.
// Throws CException for any other view.
namespace ModulationDragTarget {
std::unique_ptr<DeclarativeUI::SmartComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
