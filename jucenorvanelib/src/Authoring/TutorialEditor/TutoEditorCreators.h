#pragma once

#include "DeclarativeUI/Builder/ComponentTable.h"

#include <memory>

// The builder's creators of the tour editor's widgets.
namespace Norvane::JuceNorvaneLib::TutoEditor::Creators {

std::unique_ptr<DeclarativeUI::SmartComponent> ZoneSelection(const DeclarativeUI::ComponentRequest& r);

} // namespace Norvane::JuceNorvaneLib::TutoEditor::Creators
