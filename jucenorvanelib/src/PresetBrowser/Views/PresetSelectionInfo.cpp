#include "PresetBrowser/Views/PresetSelectionInfo.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

using Info = PresetSelectionInfo;

std::string& MutableFieldOfPreset(PresetDataId& id, Info::Field field)
{
    switch (field)
    {
    case Info::kName: return id.mName;
    case Info::kBank: return id.mBank;
    case Info::kType: return id.mType;
    case Info::kSubtype: return id.mSubtype;
    case Info::kSoundDesigner: return id.mSoundDesigner;
    case Info::kArtist: return id.mArtist;
    default: return id.mComment;
    }
}

void ApplyCharacteristicChange(CharacteristicsMap& characteristics, const CharacteristicChange& change)
{
    std::vector<std::string>& names = characteristics[change.mType];
    const auto found = std::find(names.begin(), names.end(), change.mName);
    if (change.mOn && found == names.end())
        names.push_back(change.mName);
    else if (!change.mOn && found != names.end())
        names.erase(found);
    if (names.empty())
        characteristics.erase(change.mType);
}

// The same characteristics, in whatever order each type lists them.
bool SameCharacteristicsInAnyOrder(CharacteristicsMap a, CharacteristicsMap b)
{
    for (CharacteristicsMap* map : {&a, &b})
        for (auto& entry : *map)
            std::sort(entry.second.begin(), entry.second.end());
    return a == b;
}

} // namespace

const std::string& PresetSelectionInfo::FieldOf(const PresetDataId& id, Field field)
{
    switch (field)
    {
    case kName: return id.mName;
    case kBank: return id.mBank;
    case kType: return id.mType;
    case kSubtype: return id.mSubtype;
    case kSoundDesigner: return id.mSoundDesigner;
    case kArtist: return id.mArtist;
    default: return id.mComment;
    }
}

void PresetSelectionInfo::Add(const PresetDataId& id, const std::string& path)
{
    const bool first = mPresets.empty();
    for (std::size_t field = 0; field < kFieldCount; ++field)
    {
        const std::string& value = FieldOf(id, static_cast<Field>(field));
        if (first)
            mFields[field] = value;
        else if (!mDiffers[field] && mFields[field] != value)
        {
            mFields[field].clear();
            mDiffers.set(field);
        }
    }
    mPresets.push_back(id);
    mPaths.push_back(path);
    mHasFactory = mHasFactory || id.mIsFactory;
}

CharacteristicsMap PresetSelectionInfo::AllCharacteristics() const
{
    CharacteristicsMap all;
    for (const PresetDataId& preset : mPresets)
        for (const auto& [type, names] : preset.mCharacteristics)
            for (const std::string& name : names)
                ApplyCharacteristicChange(all, {type, name, true});
    return all;
}

PresetDetailsEdit PresetDetailsEdit::FromTexts(const PresetSelectionInfo& shown,
                                               const std::array<std::string, PresetSelectionInfo::kFieldCount>& texts)
{
    PresetDetailsEdit edit;
    edit.mFields = texts;
    for (std::size_t field = 0; field < Info::kFieldCount; ++field)
        if (shown.mDiffers[field] && texts[field].empty())
            edit.mKept.set(field);
    const bool typeAsShown = texts[Info::kType] == shown.mFields[Info::kType]
                             && texts[Info::kSubtype] == shown.mFields[Info::kSubtype];
    if (texts[Info::kType].empty() || typeAsShown)
    {
        edit.mKept.set(Info::kType);
        edit.mKept.set(Info::kSubtype);
    }
    else
    {
        edit.mKept.reset(Info::kType);
        edit.mKept.reset(Info::kSubtype);
    }
    return edit;
}

PresetDataId PresetDetailsEdit::ApplyTo(PresetDataId preset) const
{
    for (std::size_t field = 0; field < Info::kFieldCount; ++field)
        if (!mKept[field])
            MutableFieldOfPreset(preset, static_cast<Info::Field>(field)) = mFields[field];
    for (const CharacteristicChange& change : mChanges)
        ApplyCharacteristicChange(preset.mCharacteristics, change);
    return preset;
}

bool PresetDetailsEdit::LeavesUnchanged(const PresetDataId& preset) const
{
    const PresetDataId edited = ApplyTo(preset);
    for (std::size_t field = 0; field < Info::kFieldCount; ++field)
        if (Info::FieldOf(edited, static_cast<Info::Field>(field)) != Info::FieldOf(preset, static_cast<Info::Field>(field)))
            return false;
    return SameCharacteristicsInAnyOrder(edited.mCharacteristics, preset.mCharacteristics);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
