/*
 * Ties the tour tags to the functions that build their objects. A table entry pairs a hashed tag
 * with a function, which passes the request's node, name and builder context on to the static
 * Create of its class. The widgets and the tour action have separate tables, since their request
 * and result types differ.
 */
#include "Widgets/Tutorials/TutorialCreators.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Widgets/Tutorials/TutoFocusComponent.h"
#include "Widgets/Tutorials/TutoListComponent.h"
#include "Widgets/Tutorials/TutoTextDisplay.h"
#include "DeclarativeUI/TagHash.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "Preset/IPresetManager.h"
#include "Widgets/Tutorials/TutorialAction.h"

#include <array>
#include <span>

namespace Norvane::JuceNorvaneLib::Widgets::TutorialCreators {

// Their style children are read by the widgets themselves; none of them is a component.
std::unique_ptr<SmartComponent> FocusComponent(const ComponentRequest& r)
{
    return Tutorials::TutoFocusComponent::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> List(const ComponentRequest& r)
{
    // The request is const, yet this flag can be written through it: it tells the builder to leave
    // the node's children to the widget.
    r.buildChildren = false;
    return Tutorials::TutoListComponent::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> TextDisplay(const ComponentRequest& r)
{
    r.buildChildren = false;
    return Tutorials::TutoTextDisplay::Create(r.node, r.name, r.builder.GetContext());
}

std::span<const DeclarativeUI::ComponentEntry> Entries()
{
    using DeclarativeUI::TagHash;
    // Static storage keeps the array alive after the return; the span handed out merely points
    // into it.
    static constexpr auto kEntries = std::to_array<DeclarativeUI::ComponentEntry>({
        {TagHash("tuto-list"), List}, // TutoListComponent
        {TagHash("tuto_focus_component"), FocusComponent}, // TutoFocusComponent
        {TagHash("tuto_text_display"), TextDisplay}, // TutoTextDisplay
    });
    return kEntries;
}

namespace {

// The request's title becomes the action's name. The preset manager goes along because a step may
// load a preset.
std::unique_ptr<DeclarativeUI::ISmartComponentListener> CreateTutorialAction(const DeclarativeUI::ActionRequest& r)
{
    return Widgets::Tutorials::TutorialAction::Create(r.node, r.title, r.builder.GetPresetManager(),
                                                       r.builder.GetContext());
}

} // namespace

std::span<const DeclarativeUI::ActionEntry> ActionEntries()
{
    using DeclarativeUI::TagHash;
    static constexpr auto kEntries = std::to_array<DeclarativeUI::ActionEntry>({
        {TagHash("tuto_action"), CreateTutorialAction}, // TutorialAction
    });
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::TutorialCreators
