/*
 * Drives an instrument's own processor together with a pre-processor shared between handlers. Ids
 * below the own parameter count go to the own processor, and those from there on belong to the
 * pre-processor, whose engine sees them less its base. While this handler is inactive, values for
 * the pre-processor are held back, except the immediate ones, so that it does not disturb the
 * handler in charge. SetPreProcessorActive sends what was held as one batch. Initialize must run
 * first, since it sets up the numbering.
 */
#include "NorvaneProcessor/MultiPlugInHandler.h"

#include "NorvaneProcessor/PrePlugInHandler.h"

#include "CLog.h"

#include <cstring>

namespace Norvane::WrapperLib {

using namespace Processor;

MultiPlugInHandler::~MultiPlugInHandler()
{
    // The shared pre-processor belongs to the processor manager: it is neither terminated nor deleted.
    mPendingValues.clear();
    mPendingData.clear();
    mImmediate.clear();
}

void MultiPlugInHandler::ResetBuffers()
{
    PlugInHandler::ResetBuffers();
    // Only the active handler may reset the shared pre-processor; an inactive one would cut into
    // sound that belongs to another.
    if (mActive && mPreProcessor)
        mPreProcessor->ResetBuffers();
}

const ParamInfoMap& MultiPlugInHandler::GetParamInfoMap(ProcessorTarget target) const
{
    // Answers for an inactive handler too, since the ids must be known while values are still
    // being held. The empty member map gives the returned reference something lasting to point to
    // when there is no pre-processor.
    if (target == ProcessorTarget::PreProcessor)
        return mPreProcessor ? mPreProcessor->GetParamInfoMap(target) : mEmptyParamInfos;
    return mParamInfos;
}

bool MultiPlugInHandler::ProcessPreProcessor(NorvaneProcessData& data)
{
    if (!mActive || !mPreProcessor)
        return false;
    // The qualified call runs the base class's processing directly, bypassing an override in the
    // pre-processor's handler.
    return mPreProcessor->PlugInHandler::Process(data);
}

bool MultiPlugInHandler::SetUp(float& sampleRate)
{
    if (mActive && mPreProcessor)
        mPreProcessor->SetUp(sampleRate);
    return PlugInHandler::SetUp(sampleRate);
}

bool MultiPlugInHandler::SetFixedBlockSize(std::optional<std::uint32_t> size)
{
    if (mActive && mPreProcessor)
        mPreProcessor->SetFixedBlockSize(size);
    return PlugInHandler::SetFixedBlockSize(size);
}

bool MultiPlugInHandler::Initialize(bool legacyRecord)
{
    if (!mProcessor)
    {
        CSingleton<CLog>::GetInstance().Log("process", CLog::Error, "Processor has not been initialized");
        return false;
    }
    bool result = Init(0, legacyRecord);
    if (mActive && mPreProcessor)
    {
        // The base is set before the pre-processor initializes, so that its ids begin right after
        // the own ones: with 100 own parameters, its first id is 100.
        mPreProcessor->SetBase(OwnParameterCount());
        result = mPreProcessor->Initialize(legacyRecord) && result;
    }
    // Done for an inactive handler as well, because that is the one that holds values. Entries are
    // keyed by id, so one place per pre-processor parameter is enough.
    if (mPreProcessor)
    {
        const std::size_t size = mPreProcessor->GetParamInfoMap(ProcessorTarget::PreProcessor).size();
        mPendingValues.reserve(size);
        mPendingData.reserve(size);
    }
    return result;
}

bool MultiPlugInHandler::Terminate()
{
    if (!PlugInHandler::Terminate())
        return false;
    if (mActive && mPreProcessor)
        return mPreProcessor->Terminate();
    return false;
}

bool MultiPlugInHandler::HoldsBack(std::uint32_t id, bool immediate) const
{
    // An active handler holds nothing back. An inactive one lets a value through only if there is
    // a pre-processor, the caller allows it and the id was registered as immediate.
    return !mActive && (!mPreProcessor || !immediate || !mImmediate.contains(id));
}

bool MultiPlugInHandler::SetPreProcessorValue(const ParameterDescriptor& descriptor, float value)
{
    const std::uint32_t base = mPreProcessor->GetBase();
    auto index = static_cast<std::int64_t>(descriptor.mEngineIndex);
    // An index below the base belongs to the own processor, so a shared parameter must name its
    // pre-processor side as the second index. With base 100, indices 7 and 120 send to 120; 7
    // alone is refused.
    if (index < static_cast<std::int64_t>(base))
    {
        if (!descriptor.mSecondEngineIndex || *descriptor.mSecondEngineIndex < static_cast<std::int64_t>(base))
            return false;
        index = *descriptor.mSecondEngineIndex;
    }
    return mPreProcessor->SetEngineValue(static_cast<std::uint32_t>(index), value);
}

bool MultiPlugInHandler::SetParameter(const ParameterDescriptor& descriptor, float value)
{
    const ProcessorTarget target = descriptor.mProcessorTarget;
    bool result = true;
    // A parameter for both engines is set here and then goes on below; one for the processor alone
    // ends here.
    if (target != ProcessorTarget::PreProcessor)
    {
        if (mInitialized && mProcessor)
            result = mProcessor->SetParameter(descriptor.mEngineIndex, value);
        else
            result = false;
        if (target != ProcessorTarget::SharedByPreAndProcessor)
            return result;
    }

    // Held values are keyed by the pre-processor's id, the second index where there is one,
    // because the batch on activation subtracts the base from the key.
    const auto key = static_cast<std::uint32_t>(descriptor.mSecondEngineIndex.value_or(descriptor.mEngineIndex));
    const bool immediate = descriptor.send_to_prepro_during_transition;
    if (!mActive)
    {
        if (!mPreProcessor || !immediate)
        {
            mPendingValues.insert_or_assign(key, value);
            return result;
        }
        // A value held earlier would otherwise overwrite this newer one when the handler becomes
        // active.
        mPendingValues.erase(key);
    }
    return SetPreProcessorValue(descriptor, value) && result;
}

bool MultiPlugInHandler::GetParameter(std::uint32_t id, float& value)
{
    if (id < OwnParameterCount())
        return PlugInHandler::GetParameter(id, value);
    // The engine numbers its parameters from zero: with base 100, id 103 is its parameter 3.
    if (mPreProcessor && mPreProcessor->GetProcessor() && id >= mPreProcessor->GetBase())
        return mPreProcessor->GetProcessor()->GetParameter(static_cast<std::int32_t>(id - mPreProcessor->GetBase()),
                                                           &value);
    return false;
}

bool MultiPlugInHandler::GetDataParameter(std::uint32_t id, void* buffer, std::int32_t& size)
{
    if (id < OwnParameterCount())
        return PlugInHandler::GetDataParameter(id, buffer, size);
    if (mPreProcessor && mPreProcessor->GetProcessor() && id >= mPreProcessor->GetBase())
        return mPreProcessor->GetProcessor()->GetDataParameter(
            static_cast<std::int32_t>(id - mPreProcessor->GetBase()), buffer, &size);
    return false;
}

bool MultiPlugInHandler::SetDataParameter(std::uint32_t id, const void* bytes, std::int32_t& size)
{
    if (id < OwnParameterCount())
    {
        if (!mInitialized || !mProcessor)
            return false;
        return mProcessor->SetDataParameter(static_cast<std::int32_t>(id), bytes, &size);
    }
    if (!mActive)
    {
        // Data has no descriptor to consult, so the registered immediate ids alone decide whether
        // it may pass.
        if (HoldsBack(id, true))
        {
            PendingData held;
            if (bytes && size > 0)
            {
                // The bytes are copied because they are sent only on activation, when the caller's
                // buffer may be gone. Later data for the same id replaces them, and true here
                // means accepted, not yet delivered.
                const auto* first = static_cast<const std::uint8_t*>(bytes);
                held.mBytes.assign(first, first + size);
            }
            held.mSize = size;
            mPendingData.insert_or_assign(id, std::move(held));
            return true;
        }
        mPendingData.erase(id);
    }
    if (!mPreProcessor)
        return false;
    return mPreProcessor->SetEngineData(id, bytes, size);
}

bool MultiPlugInHandler::IsPreProcessorParam(std::uint32_t id) const
{
    return id >= OwnParameterCount();
}

bool MultiPlugInHandler::SendParameterPacket(const NorvaneParameterPoint& point)
{
    const auto id = static_cast<std::uint32_t>(point.mIndex);
    if (id < OwnParameterCount())
        return PlugInHandler::SendParameterPacket(point);
    if (mActive)
        return mPreProcessor->SendParameterPacket(point);
    // An immediate point goes out at once, and an older held value is dropped so that activation
    // cannot bring it back.
    if (mPreProcessor && mImmediate.contains(id))
    {
        mPendingValues.erase(id);
        return mPreProcessor->SendParameterPacket(point);
    }
    mPendingValues.insert_or_assign(id, point.mValue);
    // False tells the caller that the point was kept for later rather than sent.
    return false;
}

std::optional<std::uint32_t> MultiPlugInHandler::FindPreProcessorParamId(const std::string& name) const
{
    if (!mActive || !mPreProcessor)
        return std::nullopt;
    return mPreProcessor->FindParamId(name);
}

void MultiPlugInHandler::SetSharedParamBinding(std::uint32_t preProcessorId, std::uint32_t processorId)
{
    if (mActive && mPreProcessor)
        mPreProcessor->SetSharedParamBinding(preProcessorId, processorId);
    else
        PlugInHandler::SetSharedParamBinding(preProcessorId, processorId);
}

std::uint32_t MultiPlugInHandler::GetPreProcessorValueCount(std::uint32_t id) const
{
    return mPreProcessor ? mPreProcessor->GetPreProcessorValueCount(id) : 0;
}

void MultiPlugInHandler::SetPreProcessorHandler(PrePlugInHandler* handler)
{
    // Only stores the pointer, without taking ownership; the active state is settled by
    // SetPreProcessorActive, which should therefore follow.
    mPreProcessor = handler;
}

void MultiPlugInHandler::SetPreProcessorActive(bool active)
{
    // Nothing is sent on the way out; from now on values for the pre-processor are held again.
    if (!active)
    {
        mActive = false;
        return;
    }
    mActive = mPreProcessor != nullptr;
    // Without an engine the held values stay where they are, as nothing could receive them.
    if (!mActive || !mPreProcessor->GetProcessor())
        return;
    IProcessor& engine = *mPreProcessor->GetProcessor();
    const std::uint32_t base = mPreProcessor->GetBase();
    const auto presetLoading = mPreProcessor->GetPresetLoadingId();
    // The pre-processor takes the held values as one batch, bracketed by its loading flag.
    if (presetLoading)
        engine.SetParameter(static_cast<std::int32_t>(*presetLoading - base), 1.0f);
    // Keys below the base are skipped, since subtracting the base would wrap around to a huge
    // unsigned number.
    for (const auto& [id, value] : mPendingValues)
        if (id >= base)
            engine.SetParameter(static_cast<std::int32_t>(id - base), value);
    for (auto& [id, held] : mPendingData)
        if (id >= base)
        {
            // The engine takes the size by pointer, so it gets a copy and the held record keeps
            // its own.
            std::int32_t size = held.mSize;
            engine.SetDataParameter(static_cast<std::int32_t>(id - base), held.mBytes.data(), &size);
        }
    // Cleared once sent, so a later activation delivers only what was held since.
    mPendingValues.clear();
    mPendingData.clear();
    // Lowered only after both values and data are in, so the whole batch falls within the loading
    // state.
    if (presetLoading)
        engine.SetParameter(static_cast<std::int32_t>(*presetLoading - base), 0.0f);
}

void MultiPlugInHandler::AddImmediatePreProcessorParam(std::uint32_t id)
{
    mImmediate.insert(id);
}

void MultiPlugInHandler::AddWatchedParam(std::uint32_t id)
{
    // The watch is placed with the handler that owns the id, whether or not this one is active.
    if (id < OwnParameterCount())
        PlugInHandler::AddWatchedParam(id);
    else if (mPreProcessor)
        mPreProcessor->AddWatchedParam(id);
}

const std::unordered_map<std::uint32_t, std::uint32_t>& MultiPlugInHandler::GetSharedParamBindings() const
{
    // Follows the same choice as SetSharedParamBinding, so bindings are read from the handler that
    // stores them in the current state.
    if (mActive && mPreProcessor)
        return mPreProcessor->GetSharedParamBindings();
    return PlugInHandler::GetSharedParamBindings();
}

} // namespace Norvane::WrapperLib
