/*
 * Translates the instrument's parameter ids into the pre-processor's own indices, which start at
 * 0. The value and data calls refuse an id below mBase or a missing engine, then pass on id minus
 * mBase: with a base of 200, id 203 reaches the engine as index 3 and id 199 is refused. SetBase
 * has to come before Initialize, which hands the base to Init.
 */
#include "NorvaneProcessor/PrePlugInHandler.h"

#include "CLog.h"

namespace Norvane::WrapperLib {

using namespace Processor;

bool PrePlugInHandler::ProcessPreProcessor(NorvaneProcessData& data)
{
    return PlugInHandler::Process(data);
}

bool PrePlugInHandler::Initialize(bool legacyRecord)
{
    if (!mProcessor)
    {
        CSingleton<CLog>::GetInstance().Log("process", CLog::Error, "Processor has not been initialized");
        return false;
    }
    const bool result = Init(mBase, legacyRecord);
    const auto presetLoading = FindParamId("PresetLoading");
    // A missing "PresetLoading" parameter is no failure. The flag tells it from a parameter whose
    // id is 0.
    mPresetLoadingFound = presetLoading.has_value();
    mPresetLoadingId = presetLoading.value_or(0);
    return result;
}

std::optional<std::uint32_t> PrePlugInHandler::GetPresetLoadingId() const
{
    if (!mPresetLoadingFound)
        return std::nullopt;
    return mPresetLoadingId;
}

bool PrePlugInHandler::SetEngineValue(std::uint32_t id, float value)
{
    // The ids are unsigned, so without this check id 199 at a base of 200 would wrap round and
    // reach the engine as index -1.
    if (!mProcessor || id < mBase)
        return false;
    return mProcessor->SetParameter(static_cast<std::int32_t>(id - mBase), value);
}

bool PrePlugInHandler::SetEngineData(std::uint32_t id, const void* bytes, std::int32_t& size)
{
    if (!mProcessor || id < mBase)
        return false;
    return mProcessor->SetDataParameter(static_cast<std::int32_t>(id - mBase), bytes, &size);
}

bool PrePlugInHandler::SetParameter(const ParameterDescriptor& descriptor, float value)
{
    if (!mProcessor)
        return false;
    auto index = static_cast<std::int64_t>(descriptor.mEngineIndex);
    // A first index below the base is not the pre-processor's, so the second one is tried. With a
    // base of 200, indices 12 and 205 set the pre-processor's parameter 5. The comparison is
    // signed so that a negative index also counts as below the base.
    if (index < static_cast<std::int64_t>(mBase))
    {
        if (!descriptor.mSecondEngineIndex)
            return false;
        index = *descriptor.mSecondEngineIndex;
        // Never reaches the engine with a negative index.
        if (index < static_cast<std::int64_t>(mBase))
            return false;
    }
    return SetEngineValue(static_cast<std::uint32_t>(index), value);
}

bool PrePlugInHandler::GetParameter(std::uint32_t id, float& value)
{
    if (!mProcessor || id < mBase)
        return false;
    return mProcessor->GetParameter(static_cast<std::int32_t>(id - mBase), &value);
}

bool PrePlugInHandler::SetDataParameter(std::uint32_t id, const void* bytes, std::int32_t& size)
{
    return SetEngineData(id, bytes, size);
}

bool PrePlugInHandler::GetDataParameter(std::uint32_t id, void* buffer, std::int32_t& size)
{
    if (!mProcessor || id < mBase)
        return false;
    return mProcessor->GetDataParameter(static_cast<std::int32_t>(id - mBase), buffer, &size);
}

bool PrePlugInHandler::IsPreProcessorParam(std::uint32_t id) const
{
    return id >= mBase;
}

bool PrePlugInHandler::SendParameterPacket(const NorvaneParameterPoint& point)
{
    const auto id = static_cast<std::uint32_t>(point.mIndex);
    if (mProcessor && id >= mBase)
        mProcessor->SetParameter(static_cast<std::int32_t>(id - mBase), point.mValue);
    // Tells whether the id is watched, not whether the engine took the value.
    return mWatched.contains(id);
}

std::optional<std::uint32_t> PrePlugInHandler::FindPreProcessorParamId(const std::string& name) const
{
    return FindParamId(name);
}

std::uint32_t PrePlugInHandler::GetPreProcessorValueCount(std::uint32_t id) const
{
    // An unknown id gives 0 as well, the same answer as for a parameter without steps.
    if (mAllContinuous)
        return 0;
    const auto found = mParamInfos.find(id);
    return found == mParamInfos.end() ? 0 : found->second.mValueCount;
}

} // namespace Norvane::WrapperLib
