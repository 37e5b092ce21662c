#pragma once

#include "DeclarativeUI/Builder/ComponentTable.h"

#include <memory>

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

} // namespace Norvane::JuceNorvaneLib::Widgets::EnvelopesCreators
