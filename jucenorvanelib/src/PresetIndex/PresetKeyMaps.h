#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace Norvane::JuceNorvaneLib {

// Key ids of the look-up rows, read once after a series of bulk inserts, so that many preset rows
// are written without one look-up query per value. A snapshot: later inserts do not update it.
struct PresetKeyMaps
{
    std::map<std::pair<std::string, bool>, int> mBanks;
    std::map<std::string, int> mSoundDesigners;
    std::map<std::string, int> mArtists;
    std::map<std::string, int> mTypes;
    std::map<std::string, int> mLegacyTypes;
    std::map<std::pair<std::string, int>, int> mSubtypes;
    std::map<std::pair<std::string, std::string>, int> mCharacteristics;
};

// The look-up values of the preset headers read during one scan, inserted before their rows.
struct TaxonomySets
{
    std::set<std::uint32_t> mInstruments;
    std::set<std::pair<std::string, bool>> mBanks;
    std::set<std::string> mTypes;
    std::set<std::string> mLegacyTypes;
    std::set<std::pair<std::string, std::string>> mSubtypes;
    std::set<std::string> mSoundDesigners;
    std::set<std::string> mArtists;
    std::map<std::string, std::set<std::string>> mCharacteristics;
};

} // namespace Norvane::JuceNorvaneLib
