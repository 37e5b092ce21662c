#pragma once

// What a per-voice module did, counted so that tests can see the work itself rather than its time:
// that the voices an engine does not list cost nothing, and that a fast path ran. Plain increments on
// the rendering thread (nothing shared, nothing waits); read between blocks.

#include <cstdint>

namespace Norvane::Processor {

struct VoiceWork
{
    std::uint64_t mVisits = 0;     // voice blocks looked at, whether or not they rendered
    std::uint64_t mLaneBlocks = 0; // voice blocks that ran side by side with other voices' in vector lanes
};

} // namespace Norvane::Processor
