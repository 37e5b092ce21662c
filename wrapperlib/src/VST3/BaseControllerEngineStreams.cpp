// Stream parameters: a parameter whose description names one of its slot's streams (the engine's
// own, then, for slot 0, the instrument's output channels) carries, as its value, the stream registry's handle of that stream. A handle found in a value
// written anywhere else (a state, a copy, a console command) finds nothing once the stream has
// gone; an address would be read after its memory was freed.

#include "VST3/BaseController.h"

#include "NorvaneProcessor/ProcessDataManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParameterDescriptors.h"

#include "CException.h"
#include "CLog.h"
#include "CSingleton.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace Norvane::WrapperLib {

namespace {

// The handle travels as 8 bytes, the size of the address the value format was made for.
ParamValue HandleValue(StreamRegistry::Handle handle)
{
    const std::uint64_t wide = handle;
    ParamValue value;
    value.SetData(&wide, sizeof wide);
    return value;
}

// The parameter index of a stream entry exists in the instrument's list of its kind.
bool IsInRange(const ParameterDescriptors& descriptors, ParamId id)
{
    const ParamId index = id & ~kInternalParamBit;
    const std::size_t count =
        (id & kInternalParamBit) != 0 ? descriptors.GetNbInternalParams() : descriptors.GetNbVstParams();
    return index < count;
}

} // namespace

void BaseController::BindEngineStreams(InstrumentId instrument, std::uint32_t slot)
{
    if (!mProcessDataManager || instrument == 0)
        return;
    const ParameterDescriptors& descriptors = GetParameterDescriptors(instrument);
    std::set<std::int32_t> seen;
    for (const ParamId id : descriptors.GetStreamIds())
    {
        const std::int32_t stream = descriptors.GetDescriptor(id).mStreamIndex;
        if (!seen.insert(stream).second)
            NORVANE_THROW("Multiple streams define the same id for their \"stream\" attribute.");
        if (!IsInRange(descriptors, id))
        {
            CSingleton<CLog>::GetInstance().Log("parameters", CLog::Error, "Can't send engine value to controller: param ",
                                                id, " doesn't exist in slot ", slot);
            return;
        }
        const ParamId full = MakeSlotParamId(id, slot);
        if (stream < 0)
            continue;
        // Slot 0's list: the engine's own streams, then what the instrument outputs (one per channel).
        const auto index = static_cast<std::size_t>(stream);
        const std::size_t engineStreams = mProcessDataManager->GetFeedbackStreamCount(slot);
        StreamRegistry::Handle handle = StreamRegistry::kNoStream;
        if (index < engineStreams)
        {
            FeedbackStream* feedback = mProcessDataManager->GetFeedbackStream(slot, index);
            if (feedback == nullptr)
                continue;
            // A parameter bound again names the stream it names now, never two.
            if (const auto bound = mBoundStreams.find(full); bound != mBoundStreams.end())
                mStreamRegistry.Remove(bound->second);
            handle = mStreamRegistry.Add(*feedback);
            mBoundStreams[full] = handle;
        }
        else if (slot == 0 && index - engineStreams < mOutputTapHandles.size())
            handle = mOutputTapHandles[index - engineStreams];
        else
            continue;
        ParamValue value = HandleValue(handle);
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginEngine), full, value);
    }
}

void BaseController::UnbindEngineStreams(InstrumentId instrument, std::uint32_t slot)
{
    if (instrument == 0)
        return;
    const ParameterDescriptors& descriptors = GetParameterDescriptors(instrument);
    for (const ParamId id : descriptors.GetStreamIds())
    {
        if (!IsInRange(descriptors, id))
            continue;
        const ParamId full = MakeSlotParamId(id, slot);
        if (const auto bound = mBoundStreams.find(full); bound != mBoundStreams.end())
        {
            mStreamRegistry.Remove(bound->second);
            mBoundStreams.erase(bound);
        }
        if (mParams.FindParamInterface(full, 0) == nullptr)
            continue;
        ParamValue none = HandleValue(StreamRegistry::kNoStream);
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginEngine), full, none);
    }
}

bool BaseController::RebindEngineStreams(float rate)
{
    const auto capacity = static_cast<std::size_t>(rate * 0.2f) + 1;
    try
    {
        for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
            UnbindEngineStreams(mParams.Live().mSlots[slot].mInstrumentId, slot);
        for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
            for (std::size_t index = 0; index < mProcessDataManager->GetFeedbackStreamCount(slot); ++index)
            {
                std::vector<std::unique_ptr<FeedbackStream>> replaced;
                replaced.push_back(mProcessDataManager->CreateFeedbackStream(slot, index, capacity));
                RetireStreams(std::move(replaced));
                // The displays place frequencies and periods by the stream's own rate.
                if (FeedbackStream* stream = mProcessDataManager->GetFeedbackStream(slot, index))
                {
                    stream->SetSampleRate(rate);
                    stream->SetSoundWatch(mSoundWatch.get());
                }
            }
        for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
            if (slot == 0 || mParams.Live().mSlots[slot].mInstrumentId != 0)
                BindEngineStreams(mParams.Live().mSlots[slot].mInstrumentId, slot);
        return true;
    }
    catch (const std::exception& e)
    {
        // A malformed description must not end the host's set-up call.
        CSingleton<CLog>::GetInstance().Log("parameters", CLog::Error, "The stream parameters could not be bound: ",
                                            e.what());
        return false;
    }
}

void BaseController::RetireStreams(std::vector<std::unique_ptr<FeedbackStream>> streams)
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (IsMessageThread() || manager == nullptr)
        return;
    auto held = std::make_shared<std::vector<std::unique_ptr<FeedbackStream>>>(std::move(streams));
    juce::MessageManager::callAsync([held] { held->clear(); });
}

void BaseController::PublishHeldNoteFrequencies()
{
    const InstrumentId instrument = mParams.Live().mSlots[0].mInstrumentId;
    if (!mProcessDataManager || instrument == 0)
        return;
    const std::set<ParamId>& ids = GetParameterDescriptors(instrument).GetHeldNoteFrequencyIds();
    if (ids.empty())
        return;
    // The output carries every slot's sound: the frequencies each engine says it plays (its
    // oscillator's tuning, bend and glide included), or, from an engine that does not tell, the
    // equal-tempered pitches of the slot's sounding keys. The lowest first.
    std::vector<float> frequencies;
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        if (mParams.Live().mSlots[slot].mInstrumentId == 0)
            continue;
        std::array<float, ProcessDataManager::kPlayedFrequencies> played{};
        if (const int count = mProcessDataManager->GetPlayedFrequencies(slot, played); count >= 0)
        {
            for (int i = 0; i < count; ++i)
                if (std::isfinite(played[static_cast<std::size_t>(i)]) && played[static_cast<std::size_t>(i)] > 0.0f)
                    frequencies.push_back(played[static_cast<std::size_t>(i)]);
            continue;
        }
        const std::array<std::uint64_t, 2> keys = mProcessDataManager->GetSoundingKeys(slot);
        for (int key = 0; key < 128; ++key)
            if ((keys[static_cast<std::size_t>(key >> 6)] >> (key & 63)) & 1u)
                frequencies.push_back(static_cast<float>(440.0 * std::exp2((key - 69) / 12.0)));
    }
    std::sort(frequencies.begin(), frequencies.end());
    // A note two slots play is one pitch: it takes one place, leaving the others to other notes.
    frequencies.erase(std::unique(frequencies.begin(), frequencies.end(),
                                  [](float lower, float higher) { return higher - lower <= 0.001f * higher; }),
                      frequencies.end());
    for (const ParamId id : ids)
    {
        const ParamId full = MakeSlotParamId(id, 0);
        const BaseParameter* parameter = mParams.FindParamInterface(full);
        if (parameter == nullptr || !parameter->GetValue().IsData())
            continue;
        // As many as the parameter holds, the lowest first; the rest 0 (no note).
        std::vector<float> list(parameter->GetValue().GetLength() / sizeof(float), 0.0f);
        std::copy_n(frequencies.begin(), std::min(frequencies.size(), list.size()), list.begin());
        // Written only when it changes: the scope re-reads the list at each write.
        const ParamValue& current = parameter->GetValue();
        if (current.GetLength() == list.size() * sizeof(float) && current.GetData() != nullptr &&
            std::memcmp(current.GetData(), list.data(), current.GetLength()) == 0)
            continue;
        ParamValue value;
        value.SetData(list.data(), list.size() * sizeof(float));
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginEngine), full, value);
    }
}

FeedbackStream* BaseController::FindBoundStream(const ParamValue& value) const
{
    return mStreamRegistry.FindBound(value);
}

} // namespace Norvane::WrapperLib
