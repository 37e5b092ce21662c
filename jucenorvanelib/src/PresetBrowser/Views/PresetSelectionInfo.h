#pragma once

#include "Preset/PresetData.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The details of the presets the details panel shows together, merged: a field on which every
// preset agrees keeps its value; one on which they differ is empty and marked, so that an edit
// that leaves it empty keeps each preset's own value. The first preset's value is the reference,
// an empty one included: "", "x", "x" differs (taking "x" would write "x" into the first preset, a
// change nobody made).
struct PresetSelectionInfo
{
    enum Field : std::size_t
    {
        kName,
        kBank,
        kType,
        kSubtype,
        kSoundDesigner,
        kComment,
        kArtist,
        kFieldCount
    };

    std::array<std::string, kFieldCount> mFields;
    std::bitset<kFieldCount> mDiffers;
    // The presets in the order they were added, and their files.
    std::vector<PresetDataId> mPresets;
    std::vector<std::string> mPaths;
    bool mHasFactory = false;

    static const std::string& FieldOf(const PresetDataId& id, Field field);
    void Add(const PresetDataId& id, const std::string& path);
    std::size_t Count() const { return mPresets.size(); }
    // Every characteristic one of the presets carries, once per type.
    CharacteristicsMap AllCharacteristics() const;
};

// One characteristic ticked on or off in the panel.
struct CharacteristicChange
{
    std::string mType;
    std::string mName;
    bool mOn = false;

    bool operator==(const CharacteristicChange&) const = default;
};

// What the user made of the shown details.
struct PresetDetailsEdit
{
    std::array<std::string, PresetSelectionInfo::kFieldCount> mFields;
    // Not applied: each preset keeps its own value.
    std::bitset<PresetSelectionInfo::kFieldCount> mKept;
    // The characteristics ticked and unticked since the presets were shown, in order, each applied
    // to every preset's own: one preset ends with exactly what the lists show, several keep what
    // the user did not touch.
    std::vector<CharacteristicChange> mChanges;

    // The edit of the boxes' texts over the shown details. A field the presets differed on and the
    // user left empty is kept; the type and subtype go together, kept when the type is left empty
    // or the pair is left as shown.
    static PresetDetailsEdit FromTexts(const PresetSelectionInfo& shown,
                                       const std::array<std::string, PresetSelectionInfo::kFieldCount>& texts);
    // The preset's details after the edit.
    PresetDataId ApplyTo(PresetDataId preset) const;
    // True when applying the edit changes nothing of the preset.
    bool LeavesUnchanged(const PresetDataId& preset) const;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
