#pragma once

#include "EngineStreams/IEngineStreams.h"
#include "NorvaneProcessor/FeedbackStream.h"
#include "NorvaneProcessor/ProcessDataManager.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Norvane::WrapperLib {

// The engine's streams as the process-data manager holds them, made where a caller hands them to
// the stream binder: `IfAny()` is null while there is no manager (before the engine is loaded and
// after it is released), which the binder takes as no engine.
//
// Threads: those of the manager's stream calls (the message thread, or the set-up thread while no
// audio runs).
class ProcessDataStreams final : public IEngineStreams
{
public:
    static_assert(kPlayedFrequencies == ProcessDataManager::kPlayedFrequencies);

    // The manager, when there is one, outlives this.
    explicit ProcessDataStreams(ProcessDataManager* processData) : mProcessData(processData) {}

    IEngineStreams* IfAny() { return mProcessData != nullptr ? this : nullptr; }

    std::size_t GetStreamCount(std::uint32_t slot) const override
    {
        return mProcessData->GetFeedbackStreamCount(slot);
    }
    FeedbackStream* GetStream(std::uint32_t slot, std::size_t index) override
    {
        return mProcessData->GetFeedbackStream(slot, index);
    }
    std::unique_ptr<FeedbackStream> RemakeStream(std::uint32_t slot, std::size_t index, std::size_t capacity) override
    {
        return mProcessData->CreateFeedbackStream(slot, index, capacity);
    }
    int GetPlayedFrequencies(std::uint32_t slot, std::array<float, kPlayedFrequencies>& frequencies) const override
    {
        return mProcessData->GetPlayedFrequencies(slot, frequencies);
    }
    std::array<std::uint64_t, 2> GetSoundingKeys(std::uint32_t slot) const override
    {
        return mProcessData->GetSoundingKeys(slot);
    }

private:
    ProcessDataManager* mProcessData;
};

} // namespace Norvane::WrapperLib
