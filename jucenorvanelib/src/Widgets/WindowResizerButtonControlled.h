#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "Widgets/ButtonControlled.h"
#include "Widgets/IWindowResizer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// The window resizer bound to a parameter ("windowresizerbuttoncontrolled"), so that whether the
// drawer is out is saved with the preset and the plug-in state. A parameter change that switches
// the button resizes like a click.
//
// Thread: the message thread only.
class WindowResizerButtonControlled : public ButtonControlled,
                                      public DeclarativeUI::ISmartComponentListener,
                                      public IWindowResizer
{
public:
    WindowResizerButtonControlled(const std::string& name, bool toggleable,
                                  DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId,
                                  const ResizerAttributes& attributes);
    ~WindowResizerButtonControlled() override;

    static std::unique_ptr<WindowResizerButtonControlled> Create(const rapidxml::xml_node<>& element,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared);

    void ApplyResize() override;
    bool IsResizerOn() const override { return GetToggleState(); }
    void timerCallback() override { IWindowResizer::timerCallback(); }
    void onSmartComponentToggleStateChanged(DeclarativeUI::SmartComponent* component) override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;

protected:
    DeclarativeUI::SmartComponent& ResizerComponent() override { return *this; }
};

} // namespace Norvane::JuceNorvaneLib::Widgets
