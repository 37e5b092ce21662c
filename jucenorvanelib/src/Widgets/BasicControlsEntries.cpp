// The basic controls' component tags and their creators.
#include "Widgets/BasicControlsEntries.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "DeclarativeUI/TagHash.h"
#include "Widgets/AboutPanel.h"
#include "Widgets/AutoScrollLabel.h"
#include "Widgets/BlurableComponent.h"
#include "Widgets/BrowserCombobox.h"
#include "Widgets/Button.h"
#include "Widgets/ButtonControlled.h"
#include "Widgets/CircularButton.h"
#include "Widgets/CircularStatusBar.h"
#include "Widgets/CodeBox.h"
#include "Widgets/Combobox.h"
#include "Widgets/ComboboxCustom.h"
#include "Widgets/CpuMeter.h"
#include "Widgets/CustomShapedComponent.h"
#include "Widgets/DoubleSlider.h"
#include "Widgets/EditableButton.h"
#include "Widgets/GLAnimatedImage.h"
#include "Widgets/Glower.h"
#include "Widgets/HoverableSlider.h"
#include "Widgets/Joystick.h"
#include "Widgets/Led.h"
#include "Widgets/NTopLevelComponent.h"
#include "Widgets/NWindow.h"
#include "Widgets/OpenGLRenderedSmartComponent.h"
#include "Widgets/ParamChangedNotifier.h"
#include "Widgets/ProgressBar.h"
#include "Widgets/ResizableCornerComponent.h"
#include "Widgets/ScaleCornerComponent.h"
#include "Widgets/Shadower.h"
#include "Widgets/Slider.h"
#include "Widgets/StatusBar.h"
#include "Widgets/TextBox.h"
#include "Widgets/TextLayout.h"
#include "Widgets/UndoSystemDisplay.h"
#include "Widgets/UndoSystemDisplayList.h"
#include "Widgets/WindowResizerButton.h"
#include "Widgets/WindowResizerButtonControlled.h"

#include <array>

namespace Norvane::JuceNorvaneLib::Widgets::BasicControls {

namespace {

using DeclarativeUI::ActionEntry;
using DeclarativeUI::ActionRequest;
using DeclarativeUI::ComponentEntry;
using DeclarativeUI::ComponentRequest;
using DeclarativeUI::ISmartComponentListener;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::TagHash;

// The panel gets the name alone, so neither the element's attributes nor the builder's context
// reach it from here. As with the other creators, the caller becomes the sole owner of the result.
std::unique_ptr<SmartComponent> CreateAboutPanel(const ComponentRequest& r)
{
    return std::make_unique<Widgets::AboutPanel>(r.name);
}

// The usual shape of a creator: the widget's own Create receives the element's node, its name and
// the builder's context, and the result is converted to the base pointer the table's signature
// asks for. The conversion compiles only while the widget derives from SmartComponent.
std::unique_ptr<SmartComponent> CreateAutoScrollLabel(const ComponentRequest& r)
{
    return Widgets::AutoScrollLabel::Create(r.node, r.name, r.builder.GetContext());
}

// Only the name is passed on; Create itself switches the component to OpenGL rendering. An
// attribute meant for this tag would first need a way through this call.
std::unique_ptr<SmartComponent> CreateBlurable(const ComponentRequest& r)
{
    return Widgets::BlurableComponent::Create(r.name);
}

// Serves both "button" and "icon-button". The call does not say which table row led here, so a
// difference between the two can come only from what the request carries.
std::unique_ptr<SmartComponent> CreateButton(const ComponentRequest& r)
{
    return Widgets::Button::Create(r.node, r.name, r.builder.GetContext());
}

// Reached from "buttoncontrolled" and "icon-buttoncontrolled" alike, so a change here affects both
// tags.
std::unique_ptr<SmartComponent> CreateButtonControlled(const ComponentRequest& r)
{
    return Widgets::ButtonControlled::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateCircularButton(const ComponentRequest& r)
{
    return Widgets::CircularButton::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateCircularStatusBar(const ComponentRequest& r)
{
    return Widgets::CircularStatusBar::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateCodeBox(const ComponentRequest& r)
{
    return Widgets::CodeBox::Create(r.node, r.name, r.builder.GetContext());
}

// The element's "submenu" children are read by the combobox; none of them is a component.
std::unique_ptr<SmartComponent> CreateCombobox(const ComponentRequest& r)
{
    return Widgets::Combobox::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateComboboxCustom(const ComponentRequest& r)
{
    return Widgets::ComboboxCustom::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateCpuMeter(const ComponentRequest& r)
{
    return Widgets::CpuMeter::Create(r.node, r.name, r.builder.GetContext());
}

// The outline's "point" children are read by the widget; none of them is a component.
std::unique_ptr<SmartComponent> CreateCustomShaped(const ComponentRequest& r)
{
    // The request is const, yet this flag can be written through it: it is the creator's answer to
    // the builder, not part of the input, and has to be given before returning.
    r.buildChildren = false;
    return Widgets::CustomShapedComponent::Create(r.node, r.name, r.builder.GetContext());
}

// Shared by "textbox" and "data_message_textbox", which therefore yield the same widget type.
std::unique_ptr<SmartComponent> CreateTextBox(const ComponentRequest& r)
{
    return Widgets::TextBox::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateEditableButton(const ComponentRequest& r)
{
    return Widgets::EditableButton::Create(r.node, r.name, r.builder.GetContext());
}

// Gets no node, so nothing written on the element is read during this call except what the request
// already holds as its name.
std::unique_ptr<SmartComponent> CreateGLAnimatedImage(const ComponentRequest& r)
{
    return Widgets::GLAnimatedImage::Create(r.name);
}

std::unique_ptr<SmartComponent> CreateGlower(const ComponentRequest& r)
{
    return Widgets::Glower::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateJoystick(const ComponentRequest& r)
{
    return Widgets::Joystick::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateLed(const ComponentRequest& r)
{
    return Widgets::Led::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateOpenGLRendered(const ComponentRequest& r)
{
    return Widgets::OpenGLRenderedSmartComponent::Create(r.name);
}

std::unique_ptr<SmartComponent> CreateProgressBar(const ComponentRequest& r)
{
    return Widgets::ProgressBar::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateResizableCorner(const ComponentRequest& r)
{
    return Widgets::ResizableCornerComponent::Create(r.node, r.name, r.builder.GetContext());
}

// Passes the builder itself where most creators pass only its context, so this widget's Create
// depends on the builder type too.
std::unique_ptr<SmartComponent> CreateScaleCorner(const ComponentRequest& r)
{
    return Widgets::ScaleCornerComponent::Create(r.node, r.name, r.builder);
}

std::unique_ptr<SmartComponent> CreateShadower(const ComponentRequest& r)
{
    return Widgets::Shadower::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateStatusBar(const ComponentRequest& r)
{
    return Widgets::StatusBar::Create(r.node, r.name, r.builder.GetContext());
}

// The rich text reads its own "content" children; none of them is a component.
std::unique_ptr<SmartComponent> CreateTextLayout(const ComponentRequest& r)
{
    // Answers the builder as the custom shape does: the children are this widget's data and are
    // read from the node passed below.
    r.buildChildren = false;
    return Widgets::TextLayout::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateTopLevel(const ComponentRequest& r)
{
    return Widgets::NTopLevelComponent::Create(r.node, r.name, r.builder.GetContext());
}

// Needs the builder's undo system getter besides the context. The "undosystemdisplaylist" row
// takes the same four arguments through a lambda, so a change to how the getter is supplied
// concerns both places.
std::unique_ptr<SmartComponent> CreateUndoSystemDisplay(const ComponentRequest& r)
{
    return Widgets::UndoSystemDisplay::Create(r.node, r.name, r.builder.GetContext(), r.builder.GetUndoSystemGetter());
}

std::unique_ptr<SmartComponent> CreateWindow(const ComponentRequest& r)
{
    return Widgets::NWindow::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateWindowResizerButton(const ComponentRequest& r)
{
    auto button = Widgets::WindowResizerButton::Create(r.node, r.name, r.builder.GetContext());
    // The one button is passed for both parameters, as it fills both roles. It is registered here
    // because ownership leaves with the return; moving the unique_ptr does not move the button, so
    // its address stays the same for as long as the new owner keeps it.
    r.builder.AddWindowResizer(*button, *button);
    return button;
}

std::unique_ptr<SmartComponent> CreateWindowResizerButtonControlled(const ComponentRequest& r)
{
    auto button = Widgets::WindowResizerButtonControlled::Create(r.node, r.name, r.builder.GetContext());
    // The controlled variant is a type of its own with its own creator, so it has to make this
    // registration itself; nothing is inherited from the plain button's creator.
    r.builder.AddWindowResizer(*button, *button);
    return button;
}

// An action yields a listener and not a component, which is why it has its own request type and
// table. Its request supplies a title where the component creators use a name.
std::unique_ptr<ISmartComponentListener> CreateParamChangedNotifier(const ActionRequest& r)
{
    return Widgets::ParamChangedNotifier::Create(r.node, r.title, r.builder.GetContext());
}

} // namespace

// The span only views the table and copies nothing. The table has static storage, so the span
// stays valid after the return and callers may hold on to it.
std::span<const ComponentEntry> Entries()
{
    // As a constexpr table it is complete before any code runs, hashes included, so a call from
    // another static initialiser is no problem. In return each creator must be a constant: a free
    // function, a static member, or a lambda without captures as for "undosystemdisplaylist". The
    // rows are sorted by the tag's text and not by its hash, for example "text-layout" before
    // "textbox" because '-' sorts before 'b'. The array takes its length from the rows, so no
    // count needs updating when one is added.
    static constexpr auto kEntries = std::to_array<ComponentEntry>({
        {TagHash("aboutpanel"), CreateAboutPanel},
        {TagHash("autoscroll-label"), CreateAutoScrollLabel},
        {TagHash("blurable-component"), CreateBlurable},
        {TagHash("browsercombobox"), CreateBrowserCombobox},
        {TagHash("button"), CreateButton},
        {TagHash("buttoncontrolled"), CreateButtonControlled},
        {TagHash("circularbutton"), CreateCircularButton},
        {TagHash("circularstatusbar"), CreateCircularStatusBar},
        {TagHash("codebox"), CreateCodeBox},
        {TagHash("combobox"), CreateCombobox},
        {TagHash("combobox-custom"), CreateComboboxCustom},
        {TagHash("cpumeter"), CreateCpuMeter},
        {TagHash("custom-shaped-component"), CreateCustomShaped},
        {TagHash("data_message_textbox"), CreateTextBox},
        {TagHash("double_fader"), &DoubleSlider::CreateFromTag}, // DoubleSlider
        {TagHash("double_knob"), &DoubleSlider::CreateFromTag}, // DoubleSlider
        {TagHash("editablebutton"), CreateEditableButton}, // EditableButton
        {TagHash("fader"), &Slider::CreateFromTag}, // Slider
        {TagHash("glanimatedimage"), CreateGLAnimatedImage},
        {TagHash("glower"), CreateGlower},
        {TagHash("hoverable_knob"), &HoverableSlider::CreateFromTag}, // HoverableSlider
        {TagHash("icon-button"), CreateButton},
        {TagHash("icon-buttoncontrolled"), CreateButtonControlled},
        {TagHash("joystick"), CreateJoystick},
        {TagHash("knob"), &Slider::CreateFromTag}, // Slider
        {TagHash("led"), CreateLed},
        {TagHash("opengl-smartcomponent"), CreateOpenGLRendered},
        {TagHash("progressbar"), CreateProgressBar},
        {TagHash("resizablecornercomponent"), CreateResizableCorner},
        {TagHash("scalecornercomponent"), CreateScaleCorner},
        {TagHash("shadower"), CreateShadower},
        {TagHash("statusbar"), CreateStatusBar},
        {TagHash("text-layout"), CreateTextLayout},
        {TagHash("textbox"), CreateTextBox},
        {TagHash("toplevel"), CreateTopLevel},
        {TagHash("undosystemdisplay"), CreateUndoSystemDisplay},
        {TagHash("undosystemdisplaylist"), [](const ComponentRequest& r) -> std::unique_ptr<SmartComponent> { return Widgets::UndoSystemDisplayList::Create(r.node, r.name, r.builder.GetContext(), r.builder.GetUndoSystemGetter()); }},
        {TagHash("window"), CreateWindow},
        {TagHash("windowresizerbutton"), CreateWindowResizerButton},
        {TagHash("windowresizerbuttoncontrolled"), CreateWindowResizerButtonControlled},
    });
    return kEntries;
}

std::span<const ActionEntry> ActionEntries()
{
    // The same static form as the component table, for the same lifetime reason; the single row
    // still goes through an array so that callers get a span of the same kind.
    static constexpr auto kEntries = std::to_array<ActionEntry>({
        {TagHash("param_changed_notifier"), CreateParamChangedNotifier},
    });
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::BasicControls
