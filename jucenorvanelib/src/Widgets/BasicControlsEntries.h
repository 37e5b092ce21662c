#pragma once

#include "DeclarativeUI/Builder/ActionTable.h"
#include "DeclarativeUI/Builder/ComponentTable.h"

#include <span>

// The basic controls' part of the builder's tables (buttons, text boxes, combo boxes, sliders, windows
// and the like, the files of Widgets itself), gathered with the others by the library's assembly.
namespace Norvane::JuceNorvaneLib::Widgets::BasicControls {

std::span<const DeclarativeUI::ComponentEntry> Entries();
// Their action: the parameter-change notifier.
std::span<const DeclarativeUI::ActionEntry> ActionEntries();

} // namespace Norvane::JuceNorvaneLib::Widgets::BasicControls
