#pragma once

#include "DeclarativeUI/Builder/ComponentTable.h"

#include <memory>

// The builder's creators of the sequencer and piano-roll widgets, one per tag; the component table
// names them beside their tags.
namespace Norvane::JuceNorvaneLib::Widgets::SequencersCreators {

using DeclarativeUI::ComponentRequest;
using DeclarativeUI::SmartComponent;

std::unique_ptr<SmartComponent> StepSequencer(const ComponentRequest& r);
std::unique_ptr<SmartComponent> Histogram(const ComponentRequest& r);

} // namespace Norvane::JuceNorvaneLib::Widgets::SequencersCreators
