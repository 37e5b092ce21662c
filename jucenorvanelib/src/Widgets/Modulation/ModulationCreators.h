#pragma once

#include "DeclarativeUI/Builder/ComponentTable.h"

#include <memory>
#include <span>

// The builder's creators of the modulation editors, handles, destinations and targets; the
// component table names them beside their tags.
namespace Norvane::JuceNorvaneLib::Widgets::ModulationCreators {

std::unique_ptr<DeclarativeUI::SmartComponent> SourceEditorWithSlots(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> DestinationEditorWithSlots(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> SourceEditorWithMatrix(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> DestinationEditorWithMatrix(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> DragSource(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> DragSourceDisplay(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> DragContainer(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> DragDest(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> DragTarget(const DeclarativeUI::ComponentRequest& r);

// The tags of this family with their creators, for the library's assembly of the builder's tables.
std::span<const DeclarativeUI::ComponentEntry> Entries();

} // namespace Norvane::JuceNorvaneLib::Widgets::ModulationCreators
