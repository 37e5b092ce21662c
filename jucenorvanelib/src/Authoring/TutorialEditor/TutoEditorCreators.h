#pragma once

#include "DeclarativeUI/Builder/ComponentTable.h"

#include <memory>
#include <span>

// The builder's creators of the tour editor's widgets.
namespace Norvane::JuceNorvaneLib::TutoEditor::Creators {

std::unique_ptr<DeclarativeUI::SmartComponent> ZoneSelection(const DeclarativeUI::ComponentRequest& r);

// The tags of this family with their creators, for the library's assembly of the builder's tables.
std::span<const DeclarativeUI::ComponentEntry> Entries();

} // namespace Norvane::JuceNorvaneLib::TutoEditor::Creators
