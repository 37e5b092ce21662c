#pragma once

#include "DeclarativeUI/Builder/ComponentTable.h"

#include <memory>
#include <span>

// The builder's creators of the envelope editors; the component table names them beside their tags.
namespace Norvane::JuceNorvaneLib::Widgets::EnvelopesCreators {

std::unique_ptr<DeclarativeUI::SmartComponent> ADSREnvelope(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> EnvelopeEditor(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> EnvelopeMixer(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> MultiSegment(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> LoopableMultiSegment(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> RegenDrawingMultiSegment(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> RegenDrawingLoopableMultiSegment(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> ParamDataFunctionEditor(const DeclarativeUI::ComponentRequest& r);

// The tags of this family with their creators, for the library's assembly of the builder's tables.
std::span<const DeclarativeUI::ComponentEntry> Entries();

} // namespace Norvane::JuceNorvaneLib::Widgets::EnvelopesCreators
