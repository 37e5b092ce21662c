/*
 * Moves parameter values between a PresetData and the shared descriptor records, matching the two
 * by the record's mName and not by id. ApplyPreset collects the ids, lets ApplyPresetDataToPart
 * work on a copy of the preset and then writes that copy into the records through ApplyParam.
 * StoreParam goes the opposite way, one parameter at a time. The manager's constructor creates the
 * loader and the wrapper that does this work.
 */
#include "Preset/BasicPresetManager.h"

#include "Preset/BasicParametersDescriptors.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetSlots.h"

namespace Norvane::JuceNorvaneLib {

namespace {

BasicParametersDescriptors& Descriptors()
{
    return BasicParametersDescriptors::GetInstance();
}

} // namespace

void BasicPresetParamWrapper::ApplyParam(const PresetData& preset, std::uint32_t paramId, int /*part*/)
{
    BasicParametersDescriptors::Descriptor* descriptor = Descriptors().Find(paramId);
    if (!descriptor)
        return;
    // A data entry wins over a numeric one of the same name. When the preset has neither, the
    // record keeps its current value.
    if (const auto data = preset.mDataParamValues.find(descriptor->mName); data != preset.mDataParamValues.end())
    {
        // Empty bytes become "no data" while mHoldsData stays set; StoreParam turns that back into
        // an empty string, so the entry survives a round trip.
        descriptor->mData = data->second.empty() ? std::nullopt : std::optional<std::string>(data->second);
        descriptor->mHoldsData = true;
    }
    else if (const auto value = preset.mParamValues.find(descriptor->mName); value != preset.mParamValues.end())
        descriptor->mValue = value->second;
}

void BasicPresetParamWrapper::StoreParam(PresetData& preset, std::uint32_t paramId, int /*part*/)
{
    const BasicParametersDescriptors::Descriptor* descriptor = Descriptors().Find(paramId);
    if (!descriptor)
        return;
    // The flag alone picks the map, so a name is written either as data or as a number, never as
    // both.
    if (descriptor->mHoldsData)
        preset.mDataParamValues[descriptor->mName] = descriptor->mData.value_or(std::string());
    else
        preset.mParamValues[descriptor->mName] = descriptor->mValue;
}

std::string BasicPresetParamWrapper::GetParamName(std::uint32_t paramId)
{
    return Descriptors().Get(paramId).mName;
}

std::string BasicPresetParamWrapper::GetParamShortName(std::uint32_t paramId)
{
    return Descriptors().Get(paramId).mShortName;
}

int BasicPresetParamWrapper::GetParamPart(std::uint32_t paramId)
{
    return Descriptors().Get(paramId).mIntProperty;
}

std::vector<std::uint32_t> BasicPresetParamWrapper::GetParamIds(int /*slot*/, int /*part*/)
{
    // Slot and part do not filter: every registered id is returned, in ascending order because the
    // map is sorted.
    std::vector<std::uint32_t> ids;
    for (const auto& entry : Descriptors().mDescriptors)
        ids.push_back(entry.first);
    return ids;
}

bool BasicPresetParamWrapper::ApplyPreset(const PresetData& preset, int slot, int part)
{
    // The condition covers both tests before the choice: a host preset in mode 0 asked for slot 2
    // uses slot 0, while one in mode 1 keeps slot 2.
    const int used = IsHostKind(preset.mId.mInstrument) && preset.mId.mMode == 0 ? 0 : slot;
    const std::vector<std::uint32_t> ids = GetParamIds(used, part);
    // The caller's preset is const, so the helper gets a copy; ApplyParam must then read that same
    // copy for any adjustment to reach the records.
    PresetData applied = preset;
    ApplyPresetDataToPart(*this, ids, applied, used, 0);
    for (const std::uint32_t id : ids)
        ApplyParam(applied, id, part);
    return true;
}

std::string BasicPresetParamWrapper::GetInstrumentVersion(std::int32_t instrument)
{
    // Instruments not listed here have no version text and give an empty string.
    switch (instrument)
    {
    case 3:
        return "2.2";
    case 6:
        return "3.3";
    case TimbrehallId:
        return "1.1.1.1";
    default:
        return {};
    }
}

BasicPresetManager::BasicPresetManager() : IPresetManager(nullptr)
{
    // Built here rather than in the initialiser list: both keep a reference to this manager.
    mPresetLoader = std::make_unique<PresetLoader>();
    mPresetParamWrapper = std::make_unique<BasicPresetParamWrapper>(*this);
}

BasicPresetManager::~BasicPresetManager() = default;

} // namespace Norvane::JuceNorvaneLib
