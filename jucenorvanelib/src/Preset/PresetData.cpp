/*
 * Provides the basic operations on preset identities and presets: debug text, comparison, taxonomy
 * clean-up, lookup by slot, removal of values and the file path. Slot numbers follow one rule
 * throughout: 0 is the preset's own identity and n is mChildren[n - 1]. Comparing two presets goes
 * through the identity comparison for the preset and again for its children, so a field left out
 * there is ignored at both levels. The constructor taking a chosen identity builds a preset
 * without values, whose shape comes from the current preset and the slot.
 */
#include "Preset/PresetData.h"

#include "Preset/InstrumentTable.h"
#include "Preset/PresetTaxonomy.h"

#include "CLog.h"
#include "PresetFolderNames.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib {

std::string PresetDataId::ToString() const
{
    std::ostringstream text;
    // An instrument missing from the table prints as an empty name, so the text can still be
    // logged for a damaged identity.
    const InstrumentInfo* info = FindInstrumentInfo(mInstrument);
    text << "p : " << mName << " sd : " << mSoundDesigner << " pk : " << mBank << " i : " << (info ? info->name : std::string())
         << " " << mVariationIdx << " t : " << mType << " st : " << mSubtype
         << " m : " << (mMode == 0 ? "Single" : "Multi") << " c : [";
    for (const auto& [kind, values] : mCharacteristics)
    {
        text << " [" << kind << ", ";
        for (std::size_t i = 0; i < values.size(); ++i)
            text << (i ? ", " : "") << values[i];
        text << "] ";
    }
    text << "] (" << (mIsFactory ? FactoryFolderName : UserFolderName) << ")";
    return text.str();
}

// Values keep their order. A kind whose values are all dropped stays in the map with an empty
// list.
bool PresetDataId::FilterCharacteristics()
{
    const auto& table = GetCharacteristicGroups(IsEffectInstrument(mInstrument));
    for (auto& [kind, values] : mCharacteristics)
    {
        const auto allowed = table.find(kind);
        // A kind the taxonomy does not know is left whole, not emptied.
        if (allowed == table.end())
            continue;
        std::vector<std::string> kept;
        for (const auto& value : values)
            if (std::find(allowed->second.begin(), allowed->second.end(), value) != allowed->second.end())
                kept.push_back(value);
        values = std::move(kept);
    }
    return true;
}

bool PresetDataId::FixTypeFromSubtype()
{
    for (const auto& [type, subtypes] : GetSubtypesByTypeTable(IsEffectInstrument(mInstrument)))
    {
        // Skipping the current type makes true mean that mType really changed. Among the other
        // types, the first in table order that lists the subtype wins.
        if (type == mType)
            continue;
        if (std::find(subtypes.begin(), subtypes.end(), mSubtype) != subtypes.end())
        {
            mType = type;
            return true;
        }
    }
    return false;
}

bool CharacteristicsEqual(const CharacteristicsMap& a, const CharacteristicsMap& b)
{
    // The order of values within a kind matters: {"A", "B"} and {"B", "A"} are different.
    return a == b;
}

// Variation indices, part instruments and their versions, the original names and mMetadata are not
// compared, so a change to those alone leaves two identities equal.
bool operator==(const PresetDataId& a, const PresetDataId& b)
{
    return a.mName == b.mName && a.mSoundDesigner == b.mSoundDesigner && a.mBank == b.mBank &&
           a.mArtist == b.mArtist && a.mType == b.mType && a.mSubtype == b.mSubtype &&
           a.mInstrument == b.mInstrument && a.mIsFavorite == b.mIsFavorite &&
           CharacteristicsEqual(a.mCharacteristics, b.mCharacteristics) && a.mComment == b.mComment &&
           a.mIsFactory == b.mIsFactory && a.mTimestamp == b.mTimestamp &&
           a.mInstrumentVersion == b.mInstrumentVersion && a.mByte1 == b.mByte1 && a.mByte2 == b.mByte2 &&
           a.mByte3 == b.mByte3 && a.mMode == b.mMode;
}

// The parameter maps are not taken from current and start empty.
PresetData::PresetData(const PresetDataId& chosen, const PresetData& current, std::uint32_t slot,
                       std::int32_t instrumentKind)
    : mId(current.mId)
    , mChildren(current.mChildren)
    , mChildLists(current.mChildLists)
{
    if (slot >= 1)
    {
        // A single preset receiving something in a slot turns into a host identity: the chosen
        // preset's instrument and version move to the part 1 fields, and the host takes
        // TimbrehallId with the host version the chosen preset recorded. In other modes the
        // current identity is kept and just the child changes.
        if (current.mId.mMode == 0)
        {
            mId = chosen;
            mId.mInstrumentPart1 = chosen.mInstrument;
            mId.mInstVersionPart1 = chosen.mInstrumentVersion;
            mId.mInstrument = TimbrehallId;
            mId.mInstrumentVersion = chosen.mTimbrehallVersionLast;
            mId.mMode = 0;
        }
        // Slot 1 replaces child 0. The checked access throws when current has too few children,
        // including a single preset without any.
        mChildren.at(slot - 1) = chosen;
    }
    else
    {
        mId = chosen;
        mId.mInstrument = instrumentKind;
        // Zero means the kind has no parts, and the children copied from current are then left as
        // they are.
        std::size_t parts = 0;
        if (instrumentKind <= 60)
        {
            if (instrumentKind == 1 || instrumentKind == 7 || instrumentKind == 50 || instrumentKind == 60)
                parts = 2;
            else if (instrumentKind == 13)
                parts = 12;
            else if (instrumentKind == 26)
            {
                parts = 10;
                // This kind is forced into mode 1, so the resize below applies to it whatever mode
                // the chosen preset had.
                mId.mMode = 1;
            }
        }
        if (parts != 0)
        {
            // Resizing keeps the leading children, cuts the surplus and fills up with default
            // identities: going from 2 children to 10 adds 8 with instrument 0.
            if (mId.mMode == 1)
                mChildren.resize(parts);
            // Parts of one instrument must all carry its id, including those just added. The
            // children of a host keep their own instruments.
            if (instrumentKind != TimbrehallId)
                for (auto& child : mChildren)
                {
                    child.mMode = 0;
                    child.mInstrument = mId.mInstrument;
                }
        }
    }
    mId.mTransientWord = 0;
}

std::string PresetData::ToString() const
{
    std::string text = mId.ToString();
    for (const auto& child : mChildren)
        text += "\n Single - " + child.ToString();
    return text;
}

// The run-time mark mUpgradedSinceRead is not compared, so an upgraded preset can equal one that
// was not.
bool operator==(const PresetData& a, const PresetData& b)
{
    if (!(a.mId == b.mId))
        return false;
    // Equal sizes are needed before the loop, which advances both iterators but tests only the
    // first for its end.
    if (a.mParamValues.size() != b.mParamValues.size())
        return false;
    for (auto ia = a.mParamValues.begin(), ib = b.mParamValues.begin(); ia != a.mParamValues.end(); ++ia, ++ib)
    {
        const float difference = ia->second - ib->second;
        // Written as "not below the limit" so that a NaN counts as a difference; a preset holding
        // one is unequal even to itself. 0.5 and 0.500005 pass, 0.5 and 0.50002 do not.
        if (ia->first != ib->first || !(std::fabs(static_cast<double>(difference)) < 0.00001))
        {
            CSingleton<CLog>::GetInstance().Log("preset", CLog::Info, "Preset are different ", ia->first, " : ",
                                                ia->second, " =/= ", ib->first, " : ", ib->second);
            return false;
        }
    }
    // Data values have no tolerance: their bytes must match exactly.
    return a.mDataParamValues == b.mDataParamValues && a.mChildren == b.mChildren && a.mChildLists == b.mChildLists;
}

// Absent names are ignored, and true means at least one entry went. The |= runs each erase even
// after an earlier one has succeeded.
bool PresetData::RemoveParameters(const std::vector<std::string>& valueNames,
                                  const std::vector<std::string>& dataNames)
{
    bool erased = false;
    for (const auto& name : valueNames)
        erased |= mParamValues.erase(name) != 0;
    for (const auto& name : dataNames)
        erased |= mDataParamValues.erase(name) != 0;
    return erased;
}

std::int32_t PresetData::GetInstrumentOnSlot(std::uint32_t slot) const
{
    if (slot == 0)
        return mId.mInstrument;
    // Slot 0 has already returned, so the unsigned subtraction cannot wrap around.
    if (slot - 1 < mChildren.size())
        return mChildren[slot - 1].mInstrument;
    CSingleton<CLog>::GetInstance().Log("preset", CLog::Info, "Cannot get instrument on slot ", slot, " - only ",
                                        mChildren.size(), " slots availables");
    // A child with no instrument set also gives 0, so callers cannot tell an empty slot from a
    // missing one by the result.
    return 0;
}

// The position in the result is the slot number. Zeros and repeated instruments stay in, which
// keeps that numbering intact.
std::vector<std::int32_t> PresetData::GetInstruments() const
{
    std::vector<std::int32_t> ids{mId.mInstrument};
    for (const auto& child : mChildren)
        ids.push_back(child.mInstrument);
    return ids;
}

std::string PresetData::GetInstrumentVersionOnSlot(std::uint32_t slot) const
{
    if (slot == 0)
        return mId.mInstrumentVersion;
    if (slot - 1 < mChildren.size())
        return mChildren[slot - 1].mInstrumentVersion;
    CSingleton<CLog>::GetInstance().Log("preset", CLog::Info, "Cannot get instrument on slot ", slot, " - only ",
                                        mChildren.size(), " slots availables");
    // GetInstrumentVersionNumberOnSlot turns this empty text into a default version.
    return {};
}

// The factory argument alone picks the folder; id.mIsFactory is not consulted, so a caller can ask
// for the user path of a factory preset.
std::string GetPresetFilePath(const PresetDataId& id, const std::string& root, bool factory)
{
    // Joined as text: a component that looks absolute must not replace the root. An empty root adds
    // no component (the check reports name files relative to the instrument that way).
    return (root.empty() ? std::string() : root + "/") + std::string(factory ? FactoryFolderName : UserFolderName) +
           "/" + id.mBank + "/" + id.mName;
}

} // namespace Norvane::JuceNorvaneLib
