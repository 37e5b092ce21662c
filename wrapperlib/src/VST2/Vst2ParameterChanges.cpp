/*
 * Gathers one block's parameter changes in a fixed pool of queues that the processor reads through
 * IParameterChanges. Add finds or opens the parameter's queue through addParameterData and appends
 * a point to it. Only the first mQueueCount queues are live.
 */
#include "VST2/Vst2ParameterChanges.h"

namespace Norvane::WrapperLib {

using namespace Steinberg;

bool Vst2ParameterChanges::Add(Vst::ParamID id, int32 sampleOffset, Vst::ParamValue value)
{
    int32 index = 0;
    Vst::IParamValueQueue* queue = addParameterData(id, index);
    int32 point = 0;
    // False means that the queues have run out, since addPoint accepts every point.
    return queue != nullptr && queue->addPoint(sampleOffset, value, point) == kResultOk;
}

Vst2ParameterChanges::Queue* Vst2ParameterChanges::Find(Vst::ParamID id, int32& index)
{
    // The search stops at the live queues: those beyond still carry the ids of earlier blocks and
    // would match wrongly.
    for (std::size_t i = 0; i < mQueueCount; ++i)
        if (mQueues[i].getParameterId() == id)
        {
            index = static_cast<int32>(i);
            return &mQueues[i];
        }
    return nullptr;
}

Vst::IParamValueQueue* PLUGIN_API Vst2ParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mQueueCount)
        return nullptr;
    return &mQueues[static_cast<std::size_t>(index)];
}

Vst::IParamValueQueue* PLUGIN_API Vst2ParameterChanges::addParameterData(const Vst::ParamID& id, int32& index)
{
    if (Queue* queue = Find(id, index))
        return queue;
    if (mQueueCount >= kQueueCapacity)
        return nullptr;
    index = static_cast<int32>(mQueueCount);
    Queue& queue = mQueues[mQueueCount++];
    // Clear leaves the queues as they were, so a reopened one must lose its old id and points
    // here.
    queue.Reset(id);
    return &queue;
}

tresult PLUGIN_API Vst2ParameterChanges::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, FUnknown::iid, Vst::IParameterChanges)
    QUERY_INTERFACE(iid, obj, Vst::IParameterChanges::iid, Vst::IParameterChanges)
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API Vst2ParameterChanges::Queue::getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mCount)
        return kInvalidArgument;
    sampleOffset = mPoints[static_cast<std::size_t>(index)].offset;
    value = mPoints[static_cast<std::size_t>(index)].value;
    return kResultOk;
}

tresult PLUGIN_API Vst2ParameterChanges::Queue::addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    // With 16 points held the count steps back to 15, the new point overwrites slot 15, offset
    // included, and the count is 16 again.
    if (mCount == kPointCapacity)
        --mCount;
    mPoints[mCount] = Point{sampleOffset, value};
    index = static_cast<int32>(mCount++);
    return kResultOk;
}

tresult PLUGIN_API Vst2ParameterChanges::Queue::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, FUnknown::iid, Vst::IParamValueQueue)
    QUERY_INTERFACE(iid, obj, Vst::IParamValueQueue::iid, Vst::IParamValueQueue)
    *obj = nullptr;
    return kNoInterface;
}

} // namespace Norvane::WrapperLib
