#pragma once

#include "DeclarativeUI/Builder/ActionTable.h"
#include "DeclarativeUI/Builder/ComponentTable.h"

#include <memory>
#include <span>

// The builder's creators of the tour widgets, one per tag.
namespace Norvane::JuceNorvaneLib::Widgets::TutorialCreators {

using DeclarativeUI::ComponentRequest;
using DeclarativeUI::SmartComponent;

std::unique_ptr<SmartComponent> FocusComponent(const ComponentRequest& r);
std::unique_ptr<SmartComponent> List(const ComponentRequest& r);
std::unique_ptr<SmartComponent> TextDisplay(const ComponentRequest& r);

// The tags of this family with their creators, for the library's assembly of the builder's tables.
std::span<const DeclarativeUI::ComponentEntry> Entries();

// The tour action's tag, for the library's assembly of the builder's tables.
std::span<const DeclarativeUI::ActionEntry> ActionEntries();

} // namespace Norvane::JuceNorvaneLib::Widgets::TutorialCreators
