/*
 * Moves parameter values between preset records and the plug-in's controller. A mode selector sets
 * the flag filter first; GetParamIds turns that filter into a list of ids, which StoreParam and
 * ApplyParam take one at a time, while ApplyPreset walks the ids of its slots itself. Both
 * directions find the descriptor from the id, and it supplies the name in the record, the kind of
 * value and the default. The filter stays set after a transfer, so the selector has to come before
 * the ids are listed.
 */
#include "Preset/PresetParamWrapper.h"

#include "Params/InstrumentParamDescArray.h"
#include "Params/ParameterDescriptor.h"
#include "Preset/IPresetBridgeSite.h"
#include "Preset/IPresetController.h"
#include "Preset/PresetData.h"

#include "CLog.h"

#include <utility>

namespace Norvane::WrapperLib {

namespace {

// The internal bit is cleared before the division, since it would otherwise count as part of the
// slot number. An id of 2 * kParamIdsPerSlot + 5 gives slot 2, with or without that bit.
std::uint32_t SlotOf(ParamId id)
{
    return (id & ~kInternalParamBit) / kParamIdsPerSlot;
}

// Drops the slot but keeps the internal bit, because the descriptor table is asked for ids in
// their slot 0 form and internal and host parameters share index numbers.
ParamId SlotZeroId(ParamId id)
{
    return (id & kInternalParamBit) | ParamIndexOf(id);
}

// Part slots of a multi preset.
constexpr std::uint32_t kPartSlots = 2;

// Transfer modes of the bridge.
constexpr int kModeValues = 0;
constexpr int kModeValuesAndFlags = 2;

} // namespace

PresetParamWrapper::PresetParamWrapper(JuceNorvaneLib::IPresetManager& owner, const IPresetBridgeSite& site)
    : IPresetParamWrapper(owner)
    , mSite(site)
    , mFilter(ParamFlags::SavedInPreset)
{
}

IPresetController* PresetParamWrapper::Controller() const
{
    return mSite.GetController();
}

// State restore is the selector that filters on SavedInState; the others that set a filter use
// SavedInPreset, so ids listed before and after a switch can differ.
void PresetParamWrapper::SetStateRestoreMode()
{
    mFilter = ParamFlags::SavedInState;
    mTransferMode = kModeValues;
}

void PresetParamWrapper::SetPresetLoadMode()
{
    mFilter = ParamFlags::SavedInPreset;
    mTransferMode = kModeValues;
}

void PresetParamWrapper::SetUndoMode()
{
    mFilter = ParamFlags::SavedInPreset;
    mTransferMode = kModeValues;
}

void PresetParamWrapper::PrepareSave()
{
    mFilter = ParamFlags::SavedInPreset;
    mTransferMode = kModeValues;
}

// Changes the transfer mode alone; the filter stays as the last selector left it.
void PresetParamWrapper::SetPartTransferMode()
{
    mTransferMode = kModeValuesAndFlags;
}

// Resets the filter but not the transfer mode, so a part transfer mode set earlier survives this
// call. Called after SetStateRestoreMode, it replaces the state filter with the preset one.
void PresetParamWrapper::PrepareApply(int /*slot*/)
{
    mFilter = ParamFlags::SavedInPreset;
}

const ParameterDescriptor* PresetParamWrapper::FindDescriptor(ParamId id) const
{
    const IPresetController* controller = Controller();
    if (!controller || id == kNoParamId)
        return nullptr;
    // The descriptors depend on the instrument loaded in the id's slot, so the same index can mean
    // another parameter, or none, in a different slot.
    const ParameterDescriptors* descriptors = FindParameterDescriptors(controller->GetSlotInstrument(SlotOf(id)));
    if (!descriptors)
        return nullptr;
    // Internal and host parameters are counted separately, so the index is checked against the
    // count of its own kind before the table is read. With 10 host parameters, index 9 passes and
    // index 10 gives null.
    const std::size_t count = IsInternalParamId(id) ? descriptors->GetNbInternalParams() : descriptors->GetNbVstParams();
    if (ParamIndexOf(id) >= count)
        return nullptr;
    return &descriptors->GetDescriptor(SlotZeroId(id));
}

// An empty name means the parameter is unknown; StoreParam relies on that to skip it.
std::string PresetParamWrapper::RecordName(ParamId id) const
{
    const ParameterDescriptor* descriptor = FindDescriptor(id);
    return descriptor ? MakeSlotParamName(SlotOf(id), descriptor->name) : std::string();
}

void PresetParamWrapper::FillPresetData(JuceNorvaneLib::PresetData& preset, int slot, int /*part*/)
{
    const IPresetController* controller = Controller();
    // Fills in the instrument only for slot 0 and only while it is still 0, so an instrument the
    // record already names is kept.
    if (controller && slot == 0 && preset.mId.mInstrument == 0)
        preset.mId.mInstrument = static_cast<std::int32_t>(controller->GetSlotInstrument(0));
}

// No conversion rule depends on the version a value was saved with yet; the record is used as read.
void PresetParamWrapper::AdaptParamBeforeApply(JuceNorvaneLib::PresetData&, std::uint32_t, int) {}

int PresetParamWrapper::ApplySlotData(JuceNorvaneLib::PresetData&, int, int)
{
    return 0;
}

std::optional<ParamValue> PresetParamWrapper::ValueFromRecord(const JuceNorvaneLib::PresetData& preset,
                                                              ParamId id) const
{
    const ParameterDescriptor* descriptor = FindDescriptor(id);
    if (!descriptor)
        return std::nullopt;
    const std::string name = MakeSlotParamName(SlotOf(id), descriptor->name);
    // The type of the default decides which of the record's two maps is searched. A value filed
    // under the same name in the other map is not seen, and the default is returned.
    if (descriptor->mDefaultValue.IsData())
    {
        const auto found = preset.mDataParamValues.find(name);
        if (found == preset.mDataParamValues.end())
            return descriptor->mDefaultValue;
        ParamValue value;
        value.SetData(found->second.data(), found->second.size());
        return value;
    }
    const auto found = preset.mParamValues.find(name);
    // A missing value gives the default rather than the current value, so nothing of the previous
    // sound carries over through parameters the preset does not name.
    if (found == preset.mParamValues.end())
        return descriptor->mDefaultValue;
    // A preset file or a host's state is outside input: it holds the host's rule for a value
    // (a number from 0 to 1). A value that breaks it gives way to the default, as if the record
    // lacked it, and the rest of the record loads.
    const float stored = found->second;
    // Written as a negated range test so that NaN, which fails both comparisons, is caught too.
    // 0.0 and 1.0 pass; 1.5 and -0.1 give the default.
    if (!(stored >= 0.0f && stored <= 1.0f))
    {
        NORVANE_LOG("preset", CLog::Warning, "Preset value of ", name, " is not a value from 0 to 1 (", stored,
                    "): the default is used");
        return descriptor->mDefaultValue;
    }
    return ParamValue(stored);
}

// False when there is no controller, the parameter is unknown or the controller refuses the value;
// only the refusal is logged. ApplyPreset takes false as the signal to roll back, while ApplyParam
// ignores it.
bool PresetParamWrapper::ApplyOne(const JuceNorvaneLib::PresetData& preset, ParamId id)
{
    IPresetController* controller = Controller();
    std::optional<ParamValue> value = ValueFromRecord(preset, id);
    if (!controller || !value)
        return false;
    if (!controller->TryApplyValueToParam(kPresetOrigin, id, *value))
    {
        NORVANE_LOG("preset", CLog::Error, "Preset value of ", RecordName(id), " was refused");
        return false;
    }
    return true;
}

void PresetParamWrapper::ApplyParam(const JuceNorvaneLib::PresetData& preset, std::uint32_t paramId, int /*part*/)
{
    ApplyOne(preset, paramId);
}

void PresetParamWrapper::StoreParam(JuceNorvaneLib::PresetData& preset, std::uint32_t paramId, int /*part*/)
{
    const IPresetController* controller = Controller();
    const std::string name = RecordName(paramId);
    if (!controller || name.empty())
        return;
    // A parameter reset on load that this kind of record does not hold (a trigger a host pressed)
    // is left out: the load puts it back at rest instead of pressing it again.
    if (const ParameterDescriptor* descriptor = FindDescriptor(paramId);
        descriptor != nullptr && (descriptor->mFlags & mFilter) != mFilter)
        return;
    const std::optional<ParamValue> value = controller->GetParamValue(paramId);
    if (!value)
        return;
    // Data is copied with its explicit length, so zero bytes inside it are kept.
    if (value->IsData())
        preset.mDataParamValues[name].assign(reinterpret_cast<const char*>(value->GetData()),
                                             static_cast<std::size_t>(value->GetLength()));
    else
        preset.mParamValues[name] = value->GetFloat();
}

std::string PresetParamWrapper::GetParamName(std::uint32_t paramId)
{
    const ParameterDescriptor* descriptor = FindDescriptor(paramId);
    return descriptor ? descriptor->name : std::string();
}

std::string PresetParamWrapper::GetParamShortName(std::uint32_t paramId)
{
    const ParameterDescriptor* descriptor = FindDescriptor(paramId);
    return descriptor ? descriptor->short_display_name : std::string();
}

// Descriptors carry no part of their own: every parameter belongs to the slot's main part.
int PresetParamWrapper::GetParamPart(std::uint32_t /*paramId*/)
{
    return 0;
}

std::vector<std::uint32_t> PresetParamWrapper::GetParamIds(int slot, int /*part*/)
{
    std::vector<std::uint32_t> ids;
    const IPresetController* controller = Controller();
    if (!controller || slot < 0)
        return ids;
    const auto slotIndex = static_cast<std::uint32_t>(slot);
    const ParameterDescriptors* descriptors = FindParameterDescriptors(controller->GetSlotInstrument(slotIndex));
    if (!descriptors)
        return ids;
    // Parameters marked ResetOnLoad are listed even when the filter does not match them.
    // StoreParam leaves those out of the record, so applying it finds no value and writes their
    // default. For the others, all bits of the filter must be set, not just one.
    const auto keep = [this](const ParameterDescriptor& descriptor) {
        return descriptor.HasFlag(ParamFlags::ResetOnLoad) || (descriptor.mFlags & mFilter) == mFilter;
    };
    // Internal parameters come before host parameters, and ApplyPreset writes in this order.
    for (std::uint32_t index = 0; index < descriptors->GetNbInternalParams(); ++index)
        if (keep(descriptors->GetDescriptor(kInternalParamBit | index)))
            ids.push_back(MakeSlotParamId(kInternalParamBit | index, slotIndex));
    for (std::uint32_t index = 0; index < descriptors->GetNbVstParams(); ++index)
        if (keep(descriptors->GetDescriptor(index)))
            ids.push_back(MakeSlotParamId(index, slotIndex));
    return ids;
}

std::vector<std::uint32_t> PresetParamWrapper::SlotsTakingPart(const JuceNorvaneLib::PresetData& preset, int slot)
{
    if (slot < 0)
        return {};
    if (slot > 0)
        return {static_cast<std::uint32_t>(slot)};
    // Slot 0 brings in one part slot per child, up to kPartSlots: no children give {0}, one gives
    // {0, 1}, and three still give {0, 1, 2}.
    std::vector<std::uint32_t> slots{0};
    for (std::uint32_t part = 1; part <= preset.mChildren.size() && part <= kPartSlots; ++part)
        slots.push_back(part);
    return slots;
}

bool PresetParamWrapper::ApplyPreset(const JuceNorvaneLib::PresetData& preset, int slot, int /*async*/)
{
    IPresetController* controller = Controller();
    if (!controller || slot < 0)
        return false;
    // Values written straight into the live set are put back if a later one fails, so that a
    // half-applied preset never stays in force.
    const bool live = !mSite.UsesLoadingSet();
    std::vector<std::pair<ParamId, ParamValue>> previous;
    for (const std::uint32_t target : SlotsTakingPart(preset, slot))
    {
        // The ids of a slot are listed when its turn comes, after the earlier slots have been
        // written, and not all up front.
        for (const ParamId id : GetParamIds(static_cast<int>(target), 0))
        {
            const ParameterDescriptor* descriptor = FindDescriptor(id);
            // Parameters marked IgnoreOnLoad keep their current value, whatever the record holds.
            if (!descriptor || descriptor->HasFlag(ParamFlags::IgnoreOnLoad))
                continue;
            // The old value has to be read before ApplyOne overwrites it. For the loading set
            // nothing is remembered, so the rollback below has nothing to do.
            std::optional<ParamValue> before = live ? controller->GetParamValue(id) : std::nullopt;
            if (!ApplyOne(preset, id))
            {
                // Undone newest first, across all slots written so far. The refused parameter is
                // not in the list, as entries are added only after a successful write.
                for (auto entry = previous.rbegin(); entry != previous.rend(); ++entry)
                    controller->TryApplyValueToParam(kPresetOrigin, entry->first, entry->second);
                return false;
            }
            if (before)
                previous.emplace_back(id, std::move(*before));
        }
    }
    return true;
}

std::string PresetParamWrapper::GetInstrumentVersion(std::int32_t instrument)
{
    // This instrument answers with the product version, ahead of the descriptor lookup; zero,
    // negative and unknown ids give an empty text.
    if (instrument == static_cast<std::int32_t>(kThisInstrument))
        return kProductVersion;
    if (instrument <= 0)
        return {};
    const ParameterDescriptors* descriptors = FindParameterDescriptors(static_cast<InstrumentId>(instrument));
    return descriptors ? descriptors->mGeneratedVersion : std::string();
}

} // namespace Norvane::WrapperLib
