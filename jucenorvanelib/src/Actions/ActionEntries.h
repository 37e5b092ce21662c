#pragma once

#include "DeclarativeUI/Builder/ActionTable.h"

#include <span>

// The actions' part of the builder's tables (dispatchers, layouts, animators, tab groups, preset and
// modulation managers, converters), gathered with the others by the library's assembly.
namespace Norvane::JuceNorvaneLib::Actions {

std::span<const DeclarativeUI::ActionEntry> Entries();

} // namespace Norvane::JuceNorvaneLib::Actions
