#include "Widgets/WindowResizerButton.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "Widgets/ButtonAttributes.h"

namespace Norvane::JuceNorvaneLib::Widgets {

WindowResizerButton::WindowResizerButton(const std::string& name, bool toggleable,
                                         const ResizerAttributes& attributes)
    : Button(name, toggleable), DeclarativeUI::ISmartComponentListener(name + "_Listener"), IWindowResizer(attributes)
{
}

WindowResizerButton::~WindowResizerButton()
{
    RemoveListener(this);
}

std::unique_ptr<WindowResizerButton> WindowResizerButton::Create(const rapidxml::xml_node<>& element,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const ResizerAttributes resize = ResizerAttributes::Read(element, shared);
    const ToggleAttributes toggle = GetToggleAttribute(element, shared);
    auto button = std::make_unique<WindowResizerButton>(name, toggle.mToggleable, resize);
    button->SetToggleAttributes(toggle);
    ReadIconAndSwitch(*button, element, shared, "icon-button");
    return button;
}

void WindowResizerButton::ApplyResize()
{
    if (GetToggleState())
        Resize(1);
}

void WindowResizerButton::onSmartComponentToggleStateChanged(DeclarativeUI::SmartComponent* component)
{
    if (component == this)
        Resize(GetToggleState() ? 1 : -1);
}

void WindowResizerButton::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    Button::InitAfterAllGUILoaded(context);
    AddListener(this);
    ApplyResize();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
