#pragma once

#include "Params/Preferences.h"

#include <string>

namespace Norvane::WrapperLib {

// Every instance of the plug-in reads and writes the same preferences file, each from its own copy
// read when it started. Text settings one instance saved (the tours' offers, made once for all
// instances) must neither be missed by an instance that started earlier nor erased when that
// instance saves its own copy. Neither call throws; a missing or unreadable file counts as empty.

// The text setting the file holds now, whatever the copy holds.
bool ReadSavedString(const Preferences& preferences, const std::string& key, std::string& value);

// Takes into the copy the text settings the file holds and the copy lacks, so that a save that
// follows keeps them.
void AdoptSavedStrings(Preferences& preferences);

} // namespace Norvane::WrapperLib
