/*
 * Keeps a sorted list of ids beside an array of atomic held values, and decides whether a host's
 * value passes unchanged or goes through the mapping. Build fills both, Hold overwrites one held
 * value and Take compares with it.
 */
#include "NorvaneProcessor/WholeUnitHostValues.h"

#include "math/mapping/PotardMappingHolder.h"

#include <algorithm>

namespace Norvane::WrapperLib {

void WholeUnitHostValues::Build(const std::vector<Marked>& marked)
{
    // The same instrument set up again keeps its table and takes the values anew: nothing the audio
    // thread may be reading is freed.
    const bool sameIds = marked.size() == mIds.size() &&
                         std::equal(marked.begin(), marked.end(), mIds.begin(),
                                    [](const Marked& m, ParamId id) { return m.mId == id; });
    if (!sameIds)
    {
        // Atomics cannot be moved, so a changed id list needs a new array; the old one is freed
        // here, so no other thread may be in Take.
        mIds.clear();
        mHeld = std::make_unique<std::atomic<float>[]>(marked.size());
        for (const Marked& m : marked)
            mIds.push_back(m.mId);
    }
    for (std::size_t i = 0; i < marked.size(); ++i)
        mHeld[i].store(marked[i].mHeld, std::memory_order_relaxed);
}

std::size_t WholeUnitHostValues::IndexOf(ParamId id) const
{
    // Relies on sorted ids: with 3, 7, 9, a search for 8 stops at 9 and returns 3, the size.
    const auto found = std::lower_bound(mIds.begin(), mIds.end(), id);
    return found != mIds.end() && *found == id ? static_cast<std::size_t>(found - mIds.begin()) : mIds.size();
}

void WholeUnitHostValues::Hold(ParamId id, float value)
{
    if (const std::size_t i = IndexOf(id); i < mIds.size())
        mHeld[i].store(value, std::memory_order_relaxed);
}

float WholeUnitHostValues::Take(ParamId id, const MappingTools::PotardMappingHolder& mapping, float value) const
{
    const std::size_t i = IndexOf(id);
    // The comparison is exact: a value one rounding step off the held one is mapped.
    if (i == mIds.size() || mHeld[i].load(std::memory_order_relaxed) == value)
        return value;
    return mapping.ReachingWholeUnit(value);
}

} // namespace Norvane::WrapperLib
