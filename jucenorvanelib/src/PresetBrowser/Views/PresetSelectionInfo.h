#pragma once

#include "Preset/PresetData.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser {

class PresetBrowserController;

} // namespace Norvane::JuceNorvaneLib::Browser

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The details of the presets the details panel shows together, merged: a field on which every
// preset agrees keeps its value; one on which they differ is empty and marked, so that an edit
// that leaves it empty keeps each preset's own value. The first preset's value is the reference,
// an empty one included: "", "x", "x" differs (taking "x" would write "x" into the first preset, a
// change nobody made).
struct PresetSelectionInfo
{
    // In the order of the database's details of a preset.
    enum Field : std::size_t
    {
        kName,
        kTypeKey,
        kType,
        kSubtypeKey,
        kSubtype,
        kBankKey,
        kBank,
        kSoundDesigner,
        kArtist,
        kInstrumentKey,
        kFavorite,
        kPath,
        kComment,
        kFieldCount
    };
    // The fields an edit of the panel writes into a preset.
    static constexpr Field kEditable[] = {kName, kType, kSubtype, kBank, kSoundDesigner, kArtist, kComment};

    std::array<std::string, kFieldCount> mFields;
    std::bitset<kFieldCount> mDiffers;
    // The fields that took their first value already.
    std::bitset<kFieldCount> mMerged;
    // The database keys of the presets, in the order they were read.
    std::vector<std::string> mKeys;
    // The presets in the order they were added, and their files (filled by Add only).
    std::vector<PresetDataId> mPresets;
    std::vector<std::string> mPaths;
    CharacteristicsMap mCharacteristics;
    bool mHasFactory = false;
    // Whether the preset to look up is hidden in the browser (AssignAndFindKey).
    bool mHidden = false;

    PresetSelectionInfo() = default;
    // The details of the preset with this database key.
    PresetSelectionInfo(std::int64_t key, PresetBrowserController& controller);

    // The preset's value of an editable field; an empty text for the others.
    static const std::string& FieldOf(const PresetDataId& id, Field field);
    // Merges one preset's value into the field.
    void MergeField(Field field, const std::string& value);
    // Merges a preset's own details (as its file or its row holds them).
    void Add(const PresetDataId& id, const std::string& path);
    // Empties the record, then merges the database's details of the presets with these keys; keys
    // without a row add nothing. False when the database failed the query (the record holds what
    // was read until then).
    bool Fill(const std::vector<std::int64_t>& keys, PresetBrowserController& controller);
    std::size_t Count() const { return mPresets.empty() ? mKeys.size() : mPresets.size(); }
    // Every characteristic one of the presets carries, once per type.
    CharacteristicsMap AllCharacteristics() const;
};

// A selection of presets of the browser and its merged details.
struct PresetSelection
{
    PresetBrowserController* mController = nullptr;
    PresetSelectionInfo mInfo;

    // Fills the details from rows of the controller's current result list; numbers that name no
    // row are skipped. False when the database failed the query.
    bool FillFromRows(const std::vector<int>& rows);
    // Takes other's details, then appends the database key of the preset they describe (by file
    // and name, else by bank, instrument, name, factory and hidden) when one is found. False when
    // the database failed the look-up (the details are taken all the same).
    bool AssignAndFindKey(const PresetSelectionInfo& other);
    // The characteristics (by type, names in name order) of the preset at index of the key list,
    // or of all presets for a negative index. False when the database failed the query.
    bool QueryCharacteristics(CharacteristicsMap& out, int index) const;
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
    // The musician emptied the artist box and confirmed it: every preset loses its artist, also
    // where the presets held different ones (an empty artist is otherwise kept where they differed,
    // and confirming the empty box is the only way to clear differing artists).
    void ClearArtist();
    // The preset's details after the edit.
    PresetDataId ApplyTo(PresetDataId preset) const;
    // True when applying the edit changes nothing of the preset.
    bool LeavesUnchanged(const PresetDataId& preset) const;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
