/*
 * Declares the factories through which TDE3Browser gets its states, keeping the concrete classes
 * private to the source file.
 */
#pragma once

#include "MidiOut/TDE3Browser.h"

#include <memory>

namespace Norvane::WrapperLib::TDE3BrowserStates {

std::unique_ptr<TDE3Browser::State> MakeBrowsingPresets(TDE3Browser& owner);
std::unique_ptr<TDE3Browser::State> MakeBrowsingFilters(TDE3Browser& owner);
std::unique_ptr<TDE3Browser::State> MakeControllingPart(TDE3Browser& owner);
std::unique_ptr<TDE3Browser::State> MakeAddingOrReplacingPart(TDE3Browser& owner);
std::unique_ptr<TDE3Browser::State> MakeEditingParts(TDE3Browser& owner);
// The part and the initial setting go into the object; part 2 gives kEditingPart2, any other value
// kEditingPart1.
std::unique_ptr<TDE3Browser::State> MakeEditingPart(TDE3Browser& owner, int part, TDE3Browser::PartSetting setting);
std::unique_ptr<TDE3Browser::State> MakeRemovePart2(TDE3Browser& owner);

} // namespace Norvane::WrapperLib::TDE3BrowserStates
