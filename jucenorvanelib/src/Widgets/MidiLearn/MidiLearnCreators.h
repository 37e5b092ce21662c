#pragma once

// The builder's creators of the MIDI-learn widgets, one per description tag.

#include "DeclarativeUI/Builder/ComponentTable.h"

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

using DeclarativeUI::ComponentRequest;
using Created = std::unique_ptr<DeclarativeUI::SmartComponent>;

Created CreateAssignmentList(const ComponentRequest& r);
Created CreateAssignmentListHeader(const ComponentRequest& r);
Created CreateToolbarMidiConfig(const ComponentRequest& r);

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
