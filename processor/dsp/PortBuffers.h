#pragma once

// Owned buffers behind output ports: every family allocates them in Setup only and moves the
// previous block's tail in front of the block before writing a new one.
// Thread: SetUpSamplePort and SetUpGatePort allocate: the engine's set-up calls only (the families'
// Setup, the engine's signals), off the audio thread while no block renders. The clamps, CopyFewBytes,
// ShiftHistory and Zero run on the audio thread and never allocate, lock or wait.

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

// Copies bytes between ranges that do not overlap. A history is a few dozen bytes whose length is
// known only at run time (it follows the step table of the sample rate), and the library call
// costs more than moving them: up to 256 bytes go as two copies of a fixed size, the second
// ending where the range ends (the two may cover some bytes twice), which the compiler writes out
// in place.
inline void CopyFewBytes(void* to, const void* from, std::size_t bytes)
{
    auto* out = static_cast<unsigned char*>(to);
    const auto* in = static_cast<const unsigned char*>(from);
    const auto twoChunks = [&](auto chunk) {
        constexpr std::size_t size = sizeof(chunk);
        std::memcpy(&chunk, in, size);
        std::memcpy(out, &chunk, size);
        std::memcpy(&chunk, in + bytes - size, size);
        std::memcpy(out + bytes - size, &chunk, size);
    };
    struct Bytes16 { unsigned char mBytes[16]; };
    struct Bytes32 { unsigned char mBytes[32]; };
    struct Bytes64 { unsigned char mBytes[64]; };
    struct Bytes128 { unsigned char mBytes[128]; };
    if (bytes < 16 || bytes > 256)
        std::memcpy(out, in, bytes);
    else if (bytes <= 32)
        twoChunks(Bytes16{});
    else if (bytes <= 64)
        twoChunks(Bytes32{});
    else if (bytes <= 128)
        twoChunks(Bytes64{});
    else
        twoChunks(Bytes128{});
}

template <typename T>
void ShiftHistory(T* buffer, std::int64_t history, std::int64_t block)
{
    if (!buffer || history <= 0)
        return;
    if (block <= 0)
        return;
    // Chunks of at most a block, front first: a chunk's source lies a block above it, past what
    // the chunks before it wrote, so a history longer than the block moves without a library call too.
    for (std::int64_t at = 0; at < history; at += block)
    {
        const std::int64_t count = std::min(block, history - at);
        CopyFewBytes(buffer + at, buffer + at + block, static_cast<std::size_t>(count) * sizeof(T));
    }
}

template <typename T>
void Zero(T* buffer, std::int64_t length)
{
    if (buffer)
        std::fill(buffer, buffer + length, T{});
}

} // namespace Norvane::Processor::PortBuffers
