#include "EngineStreams/EngineStreamBinder.h"

#include "EngineStreams/IEngineStreamSite.h"
#include "EngineStreams/IEngineStreams.h"
#include "Params/ParameterDescriptors.h"

#include "CException.h"
#include "CLog.h"
#include "CSingleton.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <utility>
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

bool HoldsList(const ParamValue& current, const std::vector<float>& list)
{
    return current.GetLength() == list.size() * sizeof(float) && current.GetData() != nullptr &&
           std::memcmp(current.GetData(), list.data(), current.GetLength()) == 0;
}

} // namespace

EngineStreamBinder::EngineStreamBinder(IEngineStreamSite& site, StreamRegistry& registry, const Setup& setup)
    : mSite(site), mRegistry(registry), mSetup(setup), mOutputTaps(setup.mOutputTapCount, StreamRegistry::kNoStream)
{
}

void EngineStreamBinder::Bind(InstrumentId instrument, std::uint32_t slot, IEngineStreams* engine)
{
    if (engine == nullptr || instrument == 0)
        return;
    const ParameterDescriptors& descriptors = mSite.GetDescriptors(instrument);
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
        const std::size_t engineStreams = engine->GetStreamCount(slot);
        StreamRegistry::Handle handle = StreamRegistry::kNoStream;
        if (index < engineStreams)
        {
            FeedbackStream* feedback = engine->GetStream(slot, index);
            if (feedback == nullptr)
                continue;
            // A parameter bound again names the stream it names now, never two.
            if (const auto bound = mBoundStreams.find(full); bound != mBoundStreams.end())
                mRegistry.Remove(bound->second);
            handle = mRegistry.Add(*feedback);
            mBoundStreams[full] = handle;
        }
        else if (const std::optional<StreamRegistry::Handle> tap =
                     slot == 0 ? FindOutputTap(index - engineStreams) : std::nullopt)
            handle = *tap;
        else
            continue;
        ParamValue value = HandleValue(handle);
        mSite.WriteEngineValue(full, value);
    }
}

void EngineStreamBinder::Unbind(InstrumentId instrument, std::uint32_t slot)
{
    if (instrument == 0)
        return;
    const ParameterDescriptors& descriptors = mSite.GetDescriptors(instrument);
    for (const ParamId id : descriptors.GetStreamIds())
    {
        if (!IsInRange(descriptors, id))
            continue;
        const ParamId full = MakeSlotParamId(id, slot);
        if (const auto bound = mBoundStreams.find(full); bound != mBoundStreams.end())
        {
            mRegistry.Remove(bound->second);
            mBoundStreams.erase(bound);
        }
        if (mSite.FindLiveValue(full) == nullptr)
            continue;
        ParamValue none = HandleValue(StreamRegistry::kNoStream);
        mSite.WriteEngineValue(full, none);
    }
}

bool EngineStreamBinder::Rebind(float rate, std::span<const StreamRegistry::Handle> outputTaps,
                                IEngineStreams* engine)
{
    // The taps are made at every set-up, with an engine or not: a part bound later names these.
    mOutputTaps.assign(outputTaps.begin(), outputTaps.end());
    if (engine == nullptr)
        return true;
    const auto capacity = static_cast<std::size_t>(rate * 0.2f) + 1;
    try
    {
        for (std::uint32_t slot = 0; slot < mSetup.mSlotCount; ++slot)
            Unbind(mSite.GetLiveInstrument(slot), slot);
        for (std::uint32_t slot = 0; slot < mSetup.mSlotCount; ++slot)
            for (std::size_t index = 0; index < engine->GetStreamCount(slot); ++index)
            {
                std::vector<std::unique_ptr<FeedbackStream>> replaced;
                replaced.push_back(engine->RemakeStream(slot, index, capacity));
                Retire(std::move(replaced));
                // The displays place frequencies and periods by the stream's own rate.
                if (FeedbackStream* stream = engine->GetStream(slot, index))
                {
                    stream->SetSampleRate(rate);
                    stream->SetSoundWatch(mSetup.mSoundWatch);
                }
            }
        for (std::uint32_t slot = 0; slot < mSetup.mSlotCount; ++slot)
            if (slot == 0 || mSite.GetLiveInstrument(slot) != 0)
                Bind(mSite.GetLiveInstrument(slot), slot, engine);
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

void EngineStreamBinder::Retire(std::vector<std::unique_ptr<FeedbackStream>> streams)
{
    if (mSite.IsMessageThread())
        return;
    auto held = std::make_shared<std::vector<std::unique_ptr<FeedbackStream>>>(std::move(streams));
    mSite.PostToMessageThread([held] { held->clear(); });
}

void EngineStreamBinder::ForgetBoundStreams()
{
    for (const auto& [id, handle] : mBoundStreams)
        mRegistry.Remove(handle);
    mBoundStreams.clear();
}

FeedbackStream* EngineStreamBinder::FindBoundStream(const ParamValue& value) const
{
    return mRegistry.FindBound(value);
}

std::optional<StreamRegistry::Handle> EngineStreamBinder::FindOutputTap(std::size_t tap) const
{
    if (tap >= mOutputTaps.size())
        return std::nullopt;
    return mOutputTaps[tap];
}

std::vector<float> EngineStreamBinder::CollectHeldNoteFrequencies(const IEngineStreams& engine) const
{
    // The output carries every slot's sound: the frequencies each engine says it plays (its
    // oscillator's tuning, bend and glide included), or, from an engine that does not tell, the
    // equal-tempered pitches of the slot's sounding keys. The lowest first.
    std::vector<float> frequencies;
    for (std::uint32_t slot = 0; slot < mSetup.mSlotCount; ++slot)
    {
        if (mSite.GetLiveInstrument(slot) == 0)
            continue;
        std::array<float, IEngineStreams::kPlayedFrequencies> played{};
        if (const int count = engine.GetPlayedFrequencies(slot, played); count >= 0)
        {
            for (int i = 0; i < count; ++i)
                if (std::isfinite(played[static_cast<std::size_t>(i)]) && played[static_cast<std::size_t>(i)] > 0.0f)
                    frequencies.push_back(played[static_cast<std::size_t>(i)]);
            continue;
        }
        const std::array<std::uint64_t, 2> keys = engine.GetSoundingKeys(slot);
        for (int key = 0; key < 128; ++key)
            if ((keys[static_cast<std::size_t>(key >> 6)] >> (key & 63)) & 1u)
                frequencies.push_back(static_cast<float>(440.0 * std::exp2((key - 69) / 12.0)));
    }
    std::sort(frequencies.begin(), frequencies.end());
    // A note two slots play is one pitch: it takes one place, leaving the others to other notes.
    frequencies.erase(std::unique(frequencies.begin(), frequencies.end(),
                                  [](float lower, float higher) { return higher - lower <= 0.001f * higher; }),
                      frequencies.end());
    return frequencies;
}

void EngineStreamBinder::PublishHeldNoteFrequencies(IEngineStreams* engine)
{
    const InstrumentId instrument = mSite.GetLiveInstrument(0);
    if (engine == nullptr || instrument == 0)
        return;
    const std::set<ParamId>& ids = mSite.GetDescriptors(instrument).GetHeldNoteFrequencyIds();
    if (ids.empty())
        return;
    const std::vector<float> frequencies = CollectHeldNoteFrequencies(*engine);
    for (const ParamId id : ids)
    {
        const ParamId full = MakeSlotParamId(id, 0);
        const ParamValue* current = mSite.FindLiveValue(full);
        if (current == nullptr || !current->IsData())
            continue;
        // As many as the parameter holds, the lowest first; the rest 0 (no note).
        std::vector<float> list(current->GetLength() / sizeof(float), 0.0f);
        std::copy_n(frequencies.begin(), std::min(frequencies.size(), list.size()), list.begin());
        // Written only when it changes: the scope re-reads the list at each write.
        if (HoldsList(*current, list))
            continue;
        ParamValue value;
        value.SetData(list.data(), list.size() * sizeof(float));
        mSite.WriteEngineValue(full, value);
    }
}

} // namespace Norvane::WrapperLib
