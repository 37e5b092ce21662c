#pragma once

// Owned buffers behind output ports: every family allocates them in Setup only and moves the
// previous block's tail in front of the block before writing a new one.

#include "SignalPort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace Norvane::Processor::PortBuffers {

// Lengths from a set-up record are outside values: keep them to sizes a buffer can have.
inline std::int64_t ClampBlockLength(std::int64_t length)
{
    return std::clamp<std::int64_t>(length, 1, 4096);
}

inline std::int64_t ClampHistoryLength(std::int64_t length)
{
    return std::clamp<std::int64_t>(length, 0, 4096);
}

inline std::int64_t ClampVoiceCount(std::int64_t count)
{
    return std::clamp<std::int64_t>(count, 0, kMaxVoices);
}

// Allocates a zeroed float buffer and points a kind-0 port at its block.
inline void SetUpSamplePort(SignalPort& port, std::unique_ptr<float[]>& buffer, std::int64_t history,
                            std::int64_t block, std::int64_t blockRate)
{
    buffer = std::make_unique<float[]>(static_cast<std::size_t>(history + block));
    port.mBlockRate = blockRate;
    port.mShared = 0;
    port.mSamples = buffer.get() + history;
    port.mHistoryLength = history;
    port.mBlockLength = block;
    port.mWords = nullptr;
    port.mKind = SignalSamples;
}

// Allocates a zeroed word buffer and points a kind-2 port at its block.
inline void SetUpGatePort(SignalPort& port, std::unique_ptr<std::int64_t[]>& buffer, std::int64_t history,
                          std::int64_t block, std::int64_t blockRate, std::int64_t shared)
{
    buffer = std::make_unique<std::int64_t[]>(static_cast<std::size_t>(history + block));
    port.mBlockRate = blockRate;
    port.mShared = shared;
    port.mSamples = nullptr;
    port.mHistoryLength = history;
    port.mBlockLength = block;
    port.mWords = buffer.get() + history;
    port.mKind = SignalGateWords;
}

template <typename T>
void ShiftHistory(T* buffer, std::int64_t history, std::int64_t block)
{
    if (!buffer || history <= 0)
        return;
    // The engine's own geometry takes a copy of known size, which the compiler writes out in place:
    // a library call costs more than moving these few values.
    if (history == kModuleHistoryLength && block >= history)
        std::memcpy(buffer, buffer + block, static_cast<std::size_t>(kModuleHistoryLength) * sizeof(T));
    else
        std::memmove(buffer, buffer + block, static_cast<std::size_t>(history) * sizeof(T));
}

template <typename T>
void Zero(T* buffer, std::int64_t length)
{
    if (buffer)
        std::fill(buffer, buffer + length, T{});
}

} // namespace Norvane::Processor::PortBuffers
