#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "Widgets/Button.h"
#include "Widgets/IWindowResizer.h"

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// The toggle button of the description ("windowresizerbutton") that grows the editor by its steps
// while on and shrinks it back when switched off. It listens to itself, so every change of state
// (click, slot, other widget) resizes once.
//
// Thread: the message thread only.
class WindowResizerButton : public Button, public DeclarativeUI::ISmartComponentListener, public IWindowResizer
{
public:
    WindowResizerButton(const std::string& name, bool toggleable, const ResizerAttributes& attributes);
    ~WindowResizerButton() override;

    static std::unique_ptr<WindowResizerButton> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    void ApplyResize() override;
    bool IsResizerOn() const override { return GetToggleState(); }
    void timerCallback() override { IWindowResizer::timerCallback(); }
    void onSmartComponentToggleStateChanged(DeclarativeUI::SmartComponent* component) override;
    // Tells connected widgets the starting state, then adds the step of a button built on.
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;

protected:
    DeclarativeUI::SmartComponent& ResizerComponent() override { return *this; }
};

} // namespace Norvane::JuceNorvaneLib::Widgets
