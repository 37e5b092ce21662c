/*
 * Converts preset records between the single form of one instrument and the host form with two
 * slots, and copies one part's parameters to another with the help of such records. A slot is
 * described in several places that have to change together: the child identity, its child list,
 * the part fields in the preset's own identity, and the parameter names that carry the slot's
 * prefix. Slots count from 1 and children from 0, hence the many slot - 1 indexes; slot 0 means no
 * host slot.
 */
#include "Preset/PresetSlots.h"

#include "Preset/IPresetManager.h"
#include "Preset/IPresetParamWrapper.h"
#include "Preset/InstrumentTable.h"

#include "CLog.h"

#include <cstring>

namespace Norvane::JuceNorvaneLib {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// A text shorter than the prefix compares unequal, and an empty prefix matches every text.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Gives an empty text when the instrument table has no entry for the host.
std::string HostMajorVersionText()
{
    const InstrumentInfo* host = FindInstrumentInfo(TimbrehallId);
    return host ? std::to_string(host->majorVersion) : std::string();
}

} // namespace

// Removing and extracting a slot accept all three kinds, while replacing a slot insists on
// TimbrehallId.
bool IsHostKind(std::int32_t instrument)
{
    return instrument == 1 || instrument == 50 || instrument == TimbrehallId;
}

// Both parts must be filled, so a multi with one empty slot does not count, and neither does kind
// 50.
bool IsTrueMulti(const PresetDataId& id)
{
    return id.mMode == 1 && (id.mInstrument == TimbrehallId || id.mInstrument == 1) && id.mInstrumentPart1 != 0 &&
           id.mInstrumentPart2 != 0;
}

// A host preset in mode 0 stands for its first child when it has one. The result is a reference
// into preset, so it must not outlive preset or a change to its children.
const PresetDataId& LikedIdentityOf(const PresetData& preset)
{
    if (IsHostKind(preset.mId.mInstrument) && preset.mId.mMode == 0 && !preset.mChildren.empty())
        return preset.mChildren.front();
    return preset.mId;
}

// The prefix comes from the host's table whatever the preset's own instrument is, so every
// conversion here names a slot alike.
std::string SlotPrefix(std::uint32_t slot)
{
    return GetPartPrefixAndLabel(slot, TimbrehallId).prefix;
}

// The first byte is the lowest: 14 00 00 00 in hex reads as 20, and four FF bytes read as -1.
// Bytes after the fourth are ignored.
std::optional<std::int32_t> ReadMappedIndex(const std::string& value)
{
    if (value.size() < 4)
        return std::nullopt;
    std::uint32_t bits = 0;
    // Starting at the last byte leaves the first one lowest. The cast to unsigned char keeps a
    // byte of 0x80 or more from being sign-extended over the bits already gathered.
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(value[static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(bits);
}

// The inverse of ReadMappedIndex, four bytes long: 300 becomes 2C 01 00 00 in hex.
std::string EncodeMappedIndex(std::int32_t index)
{
    const auto bits = static_cast<std::uint32_t>(index);
    std::string value(4, '\0');
    for (int i = 0; i < 4; ++i)
        value[static_cast<std::size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return value;
}

// A kind that is not listed has no parts and gives 0.
std::size_t GetPartCount(std::int32_t kind)
{
    switch (kind)
    {
    case 1:
    case 7:
    case 50:
    case 60:
        return 2;
    case 13:
        return 12;
    case 26:
        return 10;
    default:
        return 0;
    }
}

// Wraps this single into a host preset: its identity becomes the child of the slot, its own
// children become that child's list, and its parameter names gain the slot's prefix. A refused
// slot returns before anything is changed.
bool PresetData::ConvertPresetToTimbrehallSlot(std::uint32_t slot, std::int32_t mode)
{
    if (slot == 0)
    {
        Log().Log("preset", CLog::Info, "Cannot load a preset on slot 0 ", mId.ToString());
        return false;
    }
    if (slot >= 3)
    {
        NORVANE_LOG("preset", CLog::Error, "Cannot convert on slot bigger than 2 (timbrehall slots nb)", mId.ToString());
        return false;
    }
    // The copy is needed because mId is turned into the host's identity below, while the child
    // must keep the single's.
    const PresetDataId oldId = mId;
    std::vector<PresetDataId> oldChildren = std::move(mChildren);
    // Both slots get an entry whichever one is filled, so the other holds a default identity and
    // an empty list.
    mChildren.assign(2, PresetDataId());
    mChildLists.assign(2, {});
    mChildren[slot - 1] = oldId;
    mChildLists[slot - 1] = std::move(oldChildren);

    if (slot == 2)
    {
        mId.mInstrumentPart2 = oldId.mInstrument;
        mId.mInstrumentPart2VariationIdx = oldId.mVariationIdx;
        mId.mInstVersionPart2 = oldId.mInstrumentVersion;
    }
    else
    {
        mId.mInstrumentPart1 = oldId.mInstrument;
        mId.mInstrumentPart1VariationIdx = oldId.mVariationIdx;
        mId.mInstVersionPart1 = oldId.mInstrumentVersion;
    }
    // Name and bank are left alone, so the host preset starts out with those of the single it
    // wraps.
    mId.mInstrument = TimbrehallId;
    mId.mMode = mode;
    NORVANE_LOG("preset", CLog::Error, "VERSION_STRING not defined !");
    mId.mInstrumentVersion = HostMajorVersionText();

    const std::string prefix = SlotPrefix(slot);
    // The keys of a map cannot be changed in place, so the renamed entries are gathered in a new
    // map that then replaces the old one.
    std::map<std::string, float> values;
    for (auto& [name, value] : mParamValues)
        values.emplace(prefix + name, value);
    mParamValues = std::move(values);

    std::map<std::string, std::string> data;
    for (auto& [name, value] : mDataParamValues)
    {
        // Slot 1 mappings keep their index. In slot 2 an index of 5 is stored as 25, and the sum
        // is unsigned so that a very large index wraps instead of overflowing a signed integer.
        if (slot == 2 && StartsWith(name, kHardwareMappedPrefix))
        {
            // Slot 2 mappings live 20 places further on; a value too short to hold one is dropped.
            if (const auto index = ReadMappedIndex(value))
                data.emplace(prefix + name, EncodeMappedIndex(static_cast<std::int32_t>(
                                                static_cast<std::uint32_t>(*index) + 20u)));
            continue;
        }
        data.emplace(prefix + name, std::move(value));
    }
    mDataParamValues = std::move(data);
    return true;
}

// Empties a slot but keeps its entry in mChildren, so the other slot keeps its index. The preset's
// mode, name and bank are not touched.
bool PresetData::RemoveSlot(std::uint32_t slot)
{
    if (slot == 0)
    {
        NORVANE_LOG("preset", CLog::Error, "This preset is a Single - cannot remove slot - ", mId.ToString());
        return false;
    }
    if (!IsHostKind(mId.mInstrument))
    {
        NORVANE_LOG("preset", CLog::Error, "Can remove slot ONLY on timbrehall - ", mId.ToString());
        return false;
    }
    // Also keeps the index slot - 1 below within mChildren.
    if (mChildren.size() < slot)
    {
        NORVANE_LOG("preset", CLog::Error, "Trying to remove slot ", slot, " when preset only has ", mChildren.size(),
                    " children - ", mId.ToString());
        return false;
    }
    // The identity has part fields for two slots; for a higher slot only the child, its list and
    // its parameters are cleared. A part instrument of 0 marks the slot as empty for IsTrueMulti.
    if (slot == 2)
    {
        mId.mInstrumentPart2 = 0;
        mId.mInstrumentPart2VariationIdx = -1;
        mId.mInstVersionPart2.clear();
    }
    else if (slot == 1)
    {
        mId.mInstrumentPart1 = 0;
        mId.mInstrumentPart1VariationIdx = -1;
        mId.mInstVersionPart1.clear();
    }
    mChildren[slot - 1] = PresetDataId();
    // The child lists can be fewer than the children, so they need a bounds test of their own.
    if (slot - 1 < mChildLists.size())
        mChildLists[slot - 1].clear();

    const std::string prefix = SlotPrefix(slot);
    std::erase_if(mParamValues, [&](const auto& entry) { return StartsWith(entry.first, prefix); });
    std::erase_if(mDataParamValues, [&](const auto& entry) { return StartsWith(entry.first, prefix); });
    return true;
}

// Turns the record into the single held in the slot: the child's identity and children take over,
// and only parameters with the slot's prefix stay, with the prefix cut off. Everything of the
// other slot is lost, so a caller that still needs it has to work on a copy.
bool PresetData::ConvertTimbrehallSlotToPluginSingle(std::uint32_t slot, bool keepNameAndBank)
{
    if (slot == 0)
    {
        Log().Log("preset", CLog::Info, "Cannot convert slot 0 (Not supported) - ", mId.ToString());
        return false;
    }
    if (!IsHostKind(mId.mInstrument))
    {
        NORVANE_LOG("preset", CLog::Error, "Can convert ONLY timbrehall - ", mId.ToString());
        return false;
    }
    // A preset in mode 0 is itself a single, so slot 1 is the one slot that can be taken from it.
    if (slot != 1 && mId.mMode == 0)
    {
        NORVANE_LOG("preset", CLog::Error, "Cannot convert slot ", slot, " as the current slot is a Single - ",
                    mId.ToString());
        return false;
    }
    if (mChildren.size() < slot)
    {
        NORVANE_LOG("preset", CLog::Error, "Trying to extract slot ", slot, " to single when preset only has ",
                    mChildren.size(), " children - ", mId.ToString());
        return false;
    }
    // Saved before mId is overwritten. A host preset with one filled slot can pass its name and
    // bank on to the single; from a true multi the single takes those of its child.
    std::string keptName;
    std::string keptBank;
    if (!IsTrueMulti(mId) && keepNameAndBank)
    {
        keptName = mId.mName;
        keptBank = mId.mBank;
    }

    // Has to come before mChildren is replaced, which would drop the identity read here.
    mId = mChildren[slot - 1];
    std::vector<PresetDataId> children =
        slot - 1 < mChildLists.size() ? std::move(mChildLists[slot - 1]) : std::vector<PresetDataId>();
    mChildren = std::move(children);
    mChildLists.resize(mChildren.size());
    // An empty text means nothing was kept, and the child's own name stands.
    if (!keptName.empty())
        mId.mName = keptName;
    if (!keptBank.empty())
        mId.mBank = keptBank;

    const std::string prefix = SlotPrefix(slot);
    std::map<std::string, float> values;
    for (auto& [name, value] : mParamValues)
        if (StartsWith(name, prefix))
            values.emplace(name.substr(prefix.size()), value);
    mParamValues = std::move(values);

    std::map<std::string, std::string> data;
    for (auto& [name, value] : mDataParamValues)
    {
        if (!StartsWith(name, prefix))
            continue;
        std::string single = name.substr(prefix.size());
        if (slot == 2 && StartsWith(single, kHardwareMappedPrefix))
        {
            // A value too short to hold an index counts as not mapped and stays as it is.
            const auto index = ReadMappedIndex(value);
            // Undoes the shift made when a single goes into slot 2, so 25 becomes 5 again. An
            // index of -1 is left as it is.
            if (index && *index != -1)
                value = EncodeMappedIndex(static_cast<std::int32_t>(static_cast<std::uint32_t>(*index) - 20u));
        }
        data.emplace(std::move(single), std::move(value));
    }
    mDataParamValues = std::move(data);
    return true;
}

// Puts a single into one slot of an existing host multi and leaves the other slot's child and
// parameters alone. All conditions are tested before the first change, so a refusal leaves the
// record intact.
bool PresetData::ReplaceTimbrehallSlotWithPluginSingle(const PresetData& single, std::uint32_t slot)
{
    if (slot == 0)
    {
        Log().Log("preset", CLog::Info, "Cannot load a preset on slot 0 ", mId.ToString());
        return false;
    }
    if (slot >= 3)
    {
        NORVANE_LOG("preset", CLog::Error, "Cannot convert on slot bigger than 2 (timbrehall slots nb)", mId.ToString());
        return false;
    }
    // Stricter than IsHostKind: kinds 1 and 50 are refused here.
    if (mId.mInstrument != TimbrehallId)
    {
        NORVANE_LOG("preset", CLog::Error, "Cannot replace a slot in a preset that is not an timbrehall preset.",
                    mId.ToString());
        return false;
    }
    if (single.mId.mInstrument == TimbrehallId)
    {
        NORVANE_LOG("preset", CLog::Error,
                    "Must replace an timbrehall slot with a single instrument preset data source.", mId.ToString());
        return false;
    }
    if (mId.mMode != 1)
    {
        NORVANE_LOG("preset", CLog::Error, "Timbrehall presets must have eMode_Multi.", mId.ToString());
        return false;
    }
    // The vectors only grow, so a child already in the other slot is kept.
    if (mChildren.size() < 2)
        mChildren.resize(2);
    if (mChildLists.size() < 2)
        mChildLists.resize(2);
    mChildren[slot - 1] = single.mId;
    mChildLists[slot - 1] = single.mChildren;
    if (slot == 2)
    {
        mId.mInstrumentPart2 = single.mId.mInstrument;
        mId.mInstrumentPart2VariationIdx = single.mId.mVariationIdx;
        mId.mInstVersionPart2 = single.mId.mInstrumentVersion;
    }
    else
    {
        mId.mInstrumentPart1 = single.mId.mInstrument;
        mId.mInstrumentPart1VariationIdx = single.mId.mVariationIdx;
        mId.mInstVersionPart1 = single.mId.mInstrumentVersion;
    }
    NORVANE_LOG("preset", CLog::Error, "VERSION_STRING not defined !");
    mId.mInstrumentVersion = HostMajorVersionText();

    const std::string prefix = SlotPrefix(slot);
    // The old slot's names are collected first because erasing entries while looping over the same
    // map would invalidate the iterator.
    std::vector<std::string> values;
    std::vector<std::string> data;
    for (const auto& entry : mParamValues)
        if (StartsWith(entry.first, prefix))
            values.push_back(entry.first);
    for (const auto& entry : mDataParamValues)
        if (StartsWith(entry.first, prefix))
            data.push_back(entry.first);
    // Without this removal, a parameter the old slot had and the new single lacks would stay
    // behind under the same prefix.
    RemoveParameters(values, data);
    for (const auto& [name, value] : single.mParamValues)
        mParamValues[prefix + name] = value;
    for (const auto& [name, value] : single.mDataParamValues)
        mDataParamValues[prefix + name] = value;
    return true;
}

// Renames the parameters of one child to those of another and drops every entry that does not
// belong to the source. The prefixes depend on mId.mInstrument, so the identity must be set before
// the call.
void PresetData::ConvertPresetChildXToChildY(int source, int destination)
{
    if (source == destination)
    {
        Log().Log("preset", CLog::Info, "Do not convert when src and dest are identical");
        return;
    }
    if (GetPartPrefixAndLabel(0, mId.mInstrument).prefix.empty())
    {
        NORVANE_LOG("preset", CLog::Error, "Cannot convert slot when no instrument specified - ", mId.ToString());
        return;
    }
    // Children count from 0 and prefixes from 1, so child 0 uses the prefix of part 1.
    const std::string from = GetPartPrefixAndLabel(static_cast<std::uint32_t>(source + 1), mId.mInstrument).prefix;
    const std::string to = GetPartPrefixAndLabel(static_cast<std::uint32_t>(destination + 1), mId.mInstrument).prefix;

    std::map<std::string, float> values;
    for (auto& [name, value] : mParamValues)
        if (StartsWith(name, from))
            values.emplace(to + name.substr(from.size()), value);
    mParamValues = std::move(values);
    std::map<std::string, std::string> data;
    for (auto& [name, value] : mDataParamValues)
        if (StartsWith(name, from))
            data.emplace(to + name.substr(from.size()), std::move(value));
    mDataParamValues = std::move(data);
}

// The versions of the first two children are mirrored in the preset's part fields; a further child
// has its version in its own identity alone.
void UpdatePresetInstrumentVersions(IPresetParamWrapper& wrapper, PresetData& preset)
{
    preset.mId.mInstrumentVersion = wrapper.GetInstrumentVersion(preset.mId.mInstrument);
    for (std::size_t i = 0; i < preset.mChildren.size(); ++i)
    {
        PresetDataId& child = preset.mChildren[i];
        child.mInstrumentVersion = wrapper.GetInstrumentVersion(child.mInstrument);
        if (i == 0)
            preset.mId.mInstVersionPart1 = child.mInstrumentVersion;
        else if (i == 1)
            preset.mId.mInstVersionPart2 = child.mInstrumentVersion;
    }
    for (auto& list : preset.mChildLists)
        for (auto& id : list)
            id.mInstrumentVersion = wrapper.GetInstrumentVersion(id.mInstrument);
}

std::vector<std::uint32_t> GetPartParamIds(IPresetParamWrapper& wrapper, int part, int slot, int flag)
{
    std::vector<std::uint32_t> ids;
    for (const std::uint32_t id : wrapper.GetParamIds(slot, flag))
        if (wrapper.GetParamPart(id) == part)
            ids.push_back(id);
    return ids;
}

// Only values are stored; the identity stays at its default, so the caller fills it in before a
// conversion that depends on it.
PresetData BuildPartPresetData(IPresetParamWrapper& wrapper, int part, int slot)
{
    PresetData preset;
    for (const std::uint32_t id : GetPartParamIds(wrapper, part, slot, 0))
        wrapper.StoreParam(preset, id, 0);
    return preset;
}

void ApplyPresetDataToPart(IPresetParamWrapper& wrapper, const std::vector<std::uint32_t>& ids, PresetData& preset,
                           int slot, int flag)
{
    // A child without a name or bank ends the call before anything is adapted, applied or given a
    // version. Slot 0, or a slot without a child, skips this test.
    if (slot != 0 && static_cast<std::size_t>(slot - 1) < preset.mChildren.size())
    {
        const PresetDataId& child = preset.mChildren[static_cast<std::size_t>(slot - 1)];
        if (child.mName.empty() || child.mBank.empty())
            return;
    }
    // The values are adapted in the record first, because ApplySlotData is then handed that same
    // record.
    for (const std::uint32_t id : ids)
        wrapper.AdaptParamBeforeApply(preset, id, flag);
    wrapper.ApplySlotData(preset, slot, flag);
    UpdatePresetInstrumentVersions(wrapper, preset);
}

bool CopyPartParameters(IPresetParamWrapper& wrapper, int source, int destination, int slot, int flag)
{
    PresetData gathered = BuildPartPresetData(wrapper, source, slot);
    if (slot != 0)
    {
        gathered.mId.mInstrument = ThisInstrumentId;
        gathered.mChildren.clear();
        gathered.mChildLists.clear();
        gathered.ConvertTimbrehallSlotToPluginSingle(static_cast<std::uint32_t>(slot), false);
    }
    const IPresetManager& manager = wrapper.GetPresetManager();
    // Must precede the conversion below, which looks up its prefixes by this identity's
    // instrument.
    gathered.mId = manager.GetEditedIdentity();
    gathered.ConvertPresetChildXToChildY(source, destination);
    // For slot 0 this call only logs and returns false, so the record keeps its unprefixed names.
    gathered.ConvertPresetToTimbrehallSlot(static_cast<std::uint32_t>(slot), 2);

    // From here on the ids are those of the destination part and follow the caller's flag, whereas
    // the source was gathered with flag 0.
    const std::vector<std::uint32_t> ids = GetPartParamIds(wrapper, destination, slot, flag);
    ApplyPresetDataToPart(wrapper, ids, gathered, slot, flag);
    for (const std::uint32_t id : ids)
        wrapper.ApplyParam(gathered, id, flag);
    return true;
}

// Returns true after a copy and also when there is nothing to copy, so the result does not tell
// whether values moved.
bool IPresetParamWrapper::CopyChildParameters(int source, int destination, int slot, int flag)
{
    // The two conditions tested below are those on which ConvertPresetChildXToChildY returns
    // early, so a change to one place has to be made in the other.
    const PresetDataId& edited = GetPresetManager().GetEditedIdentity();
    // Nothing moves between identical children or on an instrument without any: the write-back
    // would then read a record holding none of the destination's values, and a wrapper that fills
    // what a record lacks with defaults would reset the destination. The record's own conversion
    // logs why.
    if (source == destination || GetPartPrefixAndLabel(0, edited.mInstrument).prefix.empty())
    {
        PresetData record;
        record.mId = edited;
        record.ConvertPresetChildXToChildY(source, destination);
        return true;
    }
    return CopyPartParameters(*this, source, destination, slot, flag);
}

} // namespace Norvane::JuceNorvaneLib
