#pragma once

// The voices the engine's voice control ran in this block: those sounding, and those that fell
// silent in it. The engine builds it once a block, before any module renders, and the per-voice
// modules visit its voices (and those they still have to clear) instead of looking at every
// allocated voice, so that an allocated voice that plays nothing costs nothing. A module that runs
// without an engine has none and visits every voice.
// Thread: the audio thread only (the block's render); plain bit masks: nothing allocates, locks or waits.

#include "SignalPort.h"

#include <bit>
#include <cstdint>

namespace Norvane::Processor {

class SoundingVoices
{
public:
    using Mask = std::uint32_t;
    static_assert(kMaxVoices <= 32, "a voice is one bit of the mask");

    static constexpr Mask Bit(int voice) { return Mask{1} << voice; }
    // The voices 0 .. count-1.
    static constexpr Mask FirstVoices(std::int64_t count)
    {
        return count <= 0 ? Mask{0} : count >= kMaxVoices ? ~Mask{0} : (Mask{1} << count) - 1;
    }
    // Calls visit(voice) for each voice of mask, lowest first.
    template <typename Visit>
    static void ForEach(Mask mask, Visit&& visit)
    {
        for (; mask != 0; mask &= mask - 1)
            visit(std::countr_zero(mask));
    }

    void Clear() { mVoices = 0; }
    void Add(int voice) { mVoices |= Bit(voice); }
    // The voices 0 .. count-1 besides those listed.
    void AddFirst(std::int64_t count) { mVoices |= FirstVoices(count); }
    Mask Voices() const { return mVoices; }

private:
    Mask mVoices = 0;
};

} // namespace Norvane::Processor
