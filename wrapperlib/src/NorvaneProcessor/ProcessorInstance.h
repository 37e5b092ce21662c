#pragma once

#include "NorvaneProcessor/PlugInHandler.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Norvane::WrapperLib {

// One processor place of a slot (active, retiring or staging), a parked cache entry or a
// collector queue entry. A handler lives in exactly one record at a time, so records only move.
struct ProcessorInstance
{
    std::unique_ptr<PlugInHandler> mHandler;
    std::int32_t mProcessorId = -1;
    bool mBindingPending = true;
    // Last rate applied to the handler; 0 when none was.
    float mSampleRate = 0.0f;
    std::optional<std::uint32_t> mFixedBlockSize;

    ProcessorInstance() = default;
    ProcessorInstance(ProcessorInstance&& other) noexcept { *this = std::move(other); }
    ProcessorInstance& operator=(ProcessorInstance&& other) noexcept
    {
        if (this != &other)
        {
            mHandler = std::move(other.mHandler);
            mProcessorId = other.mProcessorId;
            mBindingPending = other.mBindingPending;
            mSampleRate = other.mSampleRate;
            mFixedBlockSize = other.mFixedBlockSize;
            other.Reset();
        }
        return *this;
    }
    ProcessorInstance(const ProcessorInstance&) = delete;
    ProcessorInstance& operator=(const ProcessorInstance&) = delete;

    // Deletes the handler (and with it the processor) on the calling thread.
    void Reset()
    {
        mHandler.reset();
        mProcessorId = -1;
        mBindingPending = true;
        mSampleRate = 0.0f;
        mFixedBlockSize.reset();
    }
};

} // namespace Norvane::WrapperLib
