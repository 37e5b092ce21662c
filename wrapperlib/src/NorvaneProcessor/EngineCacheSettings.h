#pragma once

#include <cstdint>
#include <limits>
#include <map>

namespace Norvane::WrapperLib {

// How many processors of each kind the processor manager keeps alive, from the instrument's
// engine-cache rule. The processing set-up copies it into the manager before filling the cache.
struct EngineCacheSettings
{
    struct Counts
    {
        // Processors of the id to keep ready.
        std::int32_t mMinCount = 0;
        // Most processors of the id alive at once, in slots and parked.
        std::int32_t mMaxCount = 0;
    };

    static constexpr std::uint32_t kUnlimited = std::numeric_limits<std::uint32_t>::max();

    // An id without an entry behaves as one with both counts 0.
    std::map<std::int32_t, Counts> mCounts;
    // Most processors alive in total; 0 keeps no cache at all.
    std::uint32_t mCapacity = 0;
    // 0 none, 1 switch at the first note, 2 play both, 3 auto.
    std::int32_t mTransitionKind = 0;
    bool mWaitForAsyncLoad = false;

    // The entry of id, created with both counts 0 when missing.
    Counts& CountsOf(std::int32_t id) { return mCounts[id]; }
};

} // namespace Norvane::WrapperLib
