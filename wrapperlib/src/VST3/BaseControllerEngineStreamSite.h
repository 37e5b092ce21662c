#pragma once

#include "EngineStreams/IEngineStreamSite.h"
#include "EngineHosting/EngineHost.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "ParamModel/BaseParameter.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParameterDescriptors.h"
#include "Processing/AudioProcessing.h"
#include "VST3/BaseController.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Norvane::WrapperLib {

// What the engine-stream binder reaches of the plug-in object: the processor manager's streams and
// played notes, the output taps, the live parameters and the road of changes. On the binder's
// callers' threads (the message thread, or the set-up thread while no audio runs).
struct BaseController::EngineStreamSite final : IEngineStreamSite
{
    static_assert(kPlayedFrequencies == ProcessDataManager::kPlayedFrequencies);

    explicit EngineStreamSite(BaseController& owner) : mOwner(owner) {}

    bool HasEngine() const override { return mOwner.mEngineHost->ProcessData() != nullptr; }
    std::size_t GetEngineStreamCount(std::uint32_t slot) const override
    {
        const ProcessDataManager* processData = mOwner.mEngineHost->ProcessData();
        return processData ? processData->GetFeedbackStreamCount(slot) : 0;
    }
    FeedbackStream* GetEngineStream(std::uint32_t slot, std::size_t index) override
    {
        ProcessDataManager* processData = mOwner.mEngineHost->ProcessData();
        return processData ? processData->GetFeedbackStream(slot, index) : nullptr;
    }
    std::unique_ptr<FeedbackStream> RemakeEngineStream(std::uint32_t slot, std::size_t index,
                                                       std::size_t capacity) override
    {
        ProcessDataManager* processData = mOwner.mEngineHost->ProcessData();
        return processData ? processData->CreateFeedbackStream(slot, index, capacity) : nullptr;
    }
    int GetPlayedFrequencies(std::uint32_t slot, std::array<float, kPlayedFrequencies>& frequencies) const override
    {
        const ProcessDataManager* processData = mOwner.mEngineHost->ProcessData();
        return processData ? processData->GetPlayedFrequencies(slot, frequencies) : -1;
    }
    std::array<std::uint64_t, 2> GetSoundingKeys(std::uint32_t slot) const override
    {
        const ProcessDataManager* processData = mOwner.mEngineHost->ProcessData();
        return processData ? processData->GetSoundingKeys(slot) : std::array<std::uint64_t, 2>{};
    }
    std::optional<StreamRegistry::Handle> FindOutputTap(std::size_t tap) const override
    {
        if (tap >= AudioProcessing::kOutputTaps)
            return std::nullopt;
        return mOwner.mAudioCall->GetOutputTapHandle(tap);
    }

    InstrumentId GetLiveInstrument(std::uint32_t slot) const override
    {
        return mOwner.mParams.Live().mSlots[slot].mInstrumentId;
    }
    const ParameterDescriptors& GetDescriptors(InstrumentId instrument) const override
    {
        return GetParameterDescriptors(instrument);
    }
    const ParamValue* FindLiveValue(ParamId id) const override
    {
        const BaseParameter* parameter = mOwner.mParams.FindParamInterface(id, 0);
        return parameter != nullptr ? &parameter->GetValue() : nullptr;
    }
    void WriteEngineValue(ParamId id, ParamValue& value) override
    {
        mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginEngine), id, value);
    }

    bool IsMessageThread() const override { return mOwner.IsMessageThread(); }
    void PostToMessageThread(std::function<void()> work) override
    {
        juce::MessageManager::callAsync(std::move(work));
    }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
