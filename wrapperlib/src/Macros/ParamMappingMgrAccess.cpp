// Small readers and writers of parameters shared by the slot loading and the mapping edits.
#include "Macros/ParamMappingMgr.h"
#include "Params/ParamChangeOrigin.h"

#include "Params/InstrumentParamDescArray.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Norvane::WrapperLib {

namespace {
constexpr std::int32_t kMidiController = 7;
}

// Id -1 stands for no parameter and reads as 0. Other ids go to the controller without the
// HasParam check that StoredIndexOf makes.
float ParamMappingMgr::ReadParamFloat(std::int32_t id) const
{
    if (id == -1)
        return 0.0f;
    return mController->GetParamValue(ParamId(id)).GetFloat();
}

std::int32_t ParamMappingMgr::StoredIndexOf(std::int32_t id) const
{
    // Checked before the read, so that an unknown id gives the same -1 as an empty mapping slot.
    if (id == -1 || !mController->HasParam(ParamId(id)))
        return -1;
    const ParamValue& value = mController->GetParamValue(ParamId(id));
    // The first four bytes whatever the form: a float value is read from its storage too.
    std::int32_t stored = -1;
    std::memcpy(&stored, value.GetData(), sizeof(stored));
    if (value.IsData() && value.GetLength() < sizeof(stored))
        return -1;
    return stored;
}

// Stores the index as four raw bytes, the form StoredIndexOf reads back, so the id goes through no
// float conversion.
void ParamMappingMgr::WriteStoredIndex(std::int32_t id, std::int32_t storedIndex)
{
    if (id == -1)
        return;
    ParamValue value;
    value.SetData(&storedIndex, sizeof(storedIndex));
    mController->SetParamValue(kOriginInternal, ParamId(id), value);
}

bool ParamMappingMgr::WriteParamFloat(std::int32_t origin, std::int32_t id, float value)
{
    if (id == -1)
        return false;
    ParamValue written(value);
    return mController->SetParamValue(origin, ParamId(id), written);
}

// Keeps the contract of WriteParamFloat, false for id -1 included, but goes through the
// controller's any-thread entry.
bool ParamMappingMgr::WriteParamFloatAnyThread(std::int32_t origin, std::int32_t id, float value)
{
    if (id == -1)
        return false;
    ParamValue written(value);
    return mController->SetParamValueFromAnyThread(origin, ParamId(id), written);
}

// Static: it searches the descriptors of the given instrument, not those of the controller. An
// empty name or an instrument without descriptors gives no id.
std::optional<ParamId> ParamMappingMgr::FindParamIdInInstrument(InstrumentId instrument, const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
    if (!descriptors)
        return std::nullopt;
    return descriptors->FindParamId(name);
}

std::uint32_t ParamMappingMgr::GetMacroCount() const
{
    // The macros are counted by the values this parameter can take.
    const auto edited = mController->GetReservedInternalParamId(kMacroEdited, 0);
    return edited ? mController->GetParamValueCount(*edited) : 0;
}

std::int32_t ParamMappingMgr::DiscreteIndexOf(ParamId id) const
{
    const std::uint32_t count = mController->GetParamValueCount(id);
    if (count == 0)
        return 0;
    // The range is cut into count equal steps: with 8 values, 0.5 gives 4, while 1.0 gives 8 and
    // is limited to the last index, 7.
    const float scaled = std::floor(ReadParamFloat(std::int32_t(id)) * float(count));
    const std::int64_t index = std::min<std::int64_t>(std::int64_t(count) - 1, std::int64_t(scaled));
    return index < 0 ? 0 : std::int32_t(index);
}

std::int32_t ParamMappingMgr::GetEditedMacroIndex() const
{
    const auto edited = mController->GetReservedInternalParamId(kMacroEdited, 0);
    // Not 0, which is the index of the first macro.
    if (!edited)
        return -1;
    return DiscreteIndexOf(*edited);
}

std::uint32_t ParamMappingMgr::MappingGroupSourceAt(const MappingGroup& group, std::size_t j)
{
    return j < group.mSourceIds.size() ? group.mSourceIds[j] : kNoParamId;
}

std::string ParamMappingMgr::GetSelectedHardwareControllerName() const
{
    const auto id = mController->GetReservedVstParamId(kMidiController, 0);
    if (!id)
        return {};
    const ParameterDescriptor& descriptor = mController->GetParamDescriptor(*id);
    if (!descriptor.mItemList || descriptor.mItemList->mTexts.empty())
        return {};
    const std::vector<std::string>& items = descriptor.mItemList->mTexts;
    const float scaled = std::floor(ReadParamFloat(std::int32_t(*id)) * float(items.size()));
    // Same scaling as DiscreteIndexOf: with 4 names, 0.25 picks index 1 and 1.0 is pulled back
    // from 4 to 3. The clamp needs a non-empty list, hence the return above.
    const std::int64_t index = std::clamp<std::int64_t>(std::int64_t(scaled), 0, std::int64_t(items.size()) - 1);
    return items[std::size_t(index)];
}

} // namespace Norvane::WrapperLib
