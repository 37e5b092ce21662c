#include "Widgets/WindowResizerButtonControlled.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/ButtonAttributes.h"

namespace Norvane::JuceNorvaneLib::Widgets {

WindowResizerButtonControlled::WindowResizerButtonControlled(const std::string& name, bool toggleable,
                                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                                             std::uint32_t paramId,
                                                             const ResizerAttributes& attributes)
    : ButtonControlled(name, toggleable, generator, paramId),
      DeclarativeUI::ISmartComponentListener(name + "_Listener"),
      IWindowResizer(attributes)
{
}

WindowResizerButtonControlled::~WindowResizerButtonControlled()
{
    RemoveListener(this);
}

std::unique_ptr<WindowResizerButtonControlled>
WindowResizerButtonControlled::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                      DeclarativeUI::SShared& shared)
{
    const ResizerAttributes resize = ResizerAttributes::Read(element, shared);
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    const ToggleAttributes toggle = GetToggleAttribute(element, shared);
    auto button = std::make_unique<WindowResizerButtonControlled>(name, toggle.mToggleable, parameters.mGenerator,
                                                                  parameters.mParamId, resize);
    InitButtonControlledFromXML(*button, element, name, shared, toggle, parameters, true);
    return button;
}

void WindowResizerButtonControlled::ApplyResize()
{
    if (GetToggleState())
        Resize(1);
}

void WindowResizerButtonControlled::onSmartComponentToggleStateChanged(DeclarativeUI::SmartComponent* component)
{
    if (component == this)
        Resize(GetToggleState() ? 1 : -1);
}

void WindowResizerButtonControlled::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    ButtonControlled::InitAfterAllGUILoaded(context);
    AddListener(this);
    ApplyResize();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
