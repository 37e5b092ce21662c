#pragma once

// The builder's creators of the MIDI-learn widgets, one per description tag.

#include "DeclarativeUI/Builder/ComponentTable.h"

#include <span>

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

using DeclarativeUI::ComponentRequest;
using Created = std::unique_ptr<DeclarativeUI::SmartComponent>;

Created CreateAssignmentList(const ComponentRequest& r);
Created CreateAssignmentListHeader(const ComponentRequest& r);
Created CreateToolbarMidiConfig(const ComponentRequest& r);

// The tags of this family with their creators, for the library's assembly of the builder's tables.
std::span<const DeclarativeUI::ComponentEntry> Entries();

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
