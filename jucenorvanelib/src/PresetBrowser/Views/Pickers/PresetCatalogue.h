#pragma once

#include "Preset/PresetData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser {
class PresetBrowserController;
}

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {

// One browsable preset with the names of its characteristics (of any category).
struct CatalogueEntry
{
    PresetDataId mId;
    std::vector<std::string> mCharacteristics;
};

// What one branch of a preset menu holds: a bank (empty: any), a bank kind (0 factory, 1 user,
// 2 both), a type and subtype (empty: any) and characteristics a preset must all carry.
struct CatalogueFilter
{
    std::string mBank;
    int mBankKind = 2;
    std::string mType;
    std::string mSubtype;
    std::vector<std::string> mCharacteristics;
};

// Every browsable preset of an instrument (mode 2: single and multi) in the browser's result
// order, read with ONE query whatever the number of presets: the menus built from it filter in
// memory, so a click never costs one query per branch.
std::vector<CatalogueEntry> ReadPresetCatalogue(PresetBrowserController& browser, int mode, std::int32_t instrument);

bool Matches(const CatalogueEntry& entry, const CatalogueFilter& filter);
// The presets of a branch, in catalogue order; playlist copies are left out.
std::vector<const CatalogueEntry*> Select(const std::vector<CatalogueEntry>& catalogue, const CatalogueFilter& filter);
// Distinct bank names of one kind (0 factory, 1 user), in case-insensitive order.
std::vector<std::string> BankNames(const std::vector<CatalogueEntry>& catalogue, int bankKind);
// Distinct type names of the presets of a bank and kind, in case-insensitive order.
std::vector<std::string> TypeNames(const std::vector<CatalogueEntry>& catalogue, const std::string& bank, int bankKind);

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers
