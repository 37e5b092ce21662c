#pragma once

#include "NorvaneProcessor/FeedbackStream.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Norvane::WrapperLib {

// The engine's side of what the stream binder binds: the streams each slot's engine sends its
// displays and the notes it plays. Its callers hand it with each call that reads them (none
// before the engine is loaded), so the binder never asks the engine's hosting for them.
//
// Threads: the binder's callers' (the message thread, or the host's set-up thread while no audio
// runs).
class IEngineStreams
{
public:
    // The most frequencies an engine reports of what it plays.
    static constexpr std::size_t kPlayedFrequencies = 16;

    // The streams the slot's engine sends its displays.
    virtual std::size_t GetStreamCount(std::uint32_t slot) const = 0;
    // Null for a stream the engine holds none of.
    virtual FeedbackStream* GetStream(std::uint32_t slot, std::size_t index) = 0;
    // The slot's stream at index made anew, capacity samples deep; gives back the one it replaced,
    // which its displays may still be reading.
    virtual std::unique_ptr<FeedbackStream> RemakeStream(std::uint32_t slot, std::size_t index,
                                                         std::size_t capacity) = 0;
    // The frequencies the slot's engine played in its last block into `frequencies`, their count;
    // -1 when the engine does not tell.
    virtual int GetPlayedFrequencies(std::uint32_t slot, std::array<float, kPlayedFrequencies>& frequencies) const = 0;
    // The keys sounding on the slot: bit k of word k / 64.
    virtual std::array<std::uint64_t, 2> GetSoundingKeys(std::uint32_t slot) const = 0;

protected:
    ~IEngineStreams() = default;
};

} // namespace Norvane::WrapperLib
