#pragma once

#include "DeclarativeUI/Builder/ComponentTable.h"

#include <span>

// The dialogs' part of the builder's tables, gathered with the others by the library's assembly.
namespace Norvane::JuceNorvaneLib::Dialogs {

std::span<const DeclarativeUI::ComponentEntry> Entries();

} // namespace Norvane::JuceNorvaneLib::Dialogs
