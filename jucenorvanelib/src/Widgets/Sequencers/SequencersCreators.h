#pragma once

#include "DeclarativeUI/Builder/ComponentTable.h"

#include <memory>
#include <span>

// The builder's creators of the sequencer and piano-roll widgets, one per tag; the component table
// names them beside their tags.
namespace Norvane::JuceNorvaneLib::Widgets::SequencersCreators {

using DeclarativeUI::ComponentRequest;
using DeclarativeUI::SmartComponent;

std::unique_ptr<SmartComponent> StepSequencer(const ComponentRequest& r);
std::unique_ptr<SmartComponent> Histogram(const ComponentRequest& r);
std::unique_ptr<SmartComponent> FreePianoRoll(const ComponentRequest& r);
std::unique_ptr<SmartComponent> FreeVelocityRoll(const ComponentRequest& r);
std::unique_ptr<SmartComponent> FreePianoRollRangeDisplay(const ComponentRequest& r);
std::unique_ptr<SmartComponent> PianoRuler(const ComponentRequest& r);
std::unique_ptr<SmartComponent> VelocityViewer(const ComponentRequest& r);
std::unique_ptr<SmartComponent> RhythmicPatternEditor(const ComponentRequest& r);
std::unique_ptr<SmartComponent> TranceGateSequencerEditor(const ComponentRequest& r);
std::unique_ptr<SmartComponent> PianoRoll(const ComponentRequest& r);
std::unique_ptr<SmartComponent> Scales(const ComponentRequest& r);
std::unique_ptr<SmartComponent> VelocityRoll(const ComponentRequest& r);

// The tags of this family with their creators, for the library's assembly of the builder's tables.
std::span<const DeclarativeUI::ComponentEntry> Entries();

} // namespace Norvane::JuceNorvaneLib::Widgets::SequencersCreators
