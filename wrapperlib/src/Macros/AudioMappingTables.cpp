/*
 * Finds the record of a source or destination id by binary search, null when there is none; both
 * lists must be in ascending id order, destinations by signed value.
 */
#include "Macros/AudioMappingTables.h"

#include <algorithm>

namespace Norvane::WrapperLib {

const AudioMappingTables::Source* AudioMappingTables::FindSource(std::uint32_t id) const
{
    const auto found = std::lower_bound(mSources.begin(), mSources.end(), id,
                                        [](const Source& source, std::uint32_t key) { return source.mId < key; });
    // lower_bound may stop at a larger neighbour, so the equality test tells a hit from a miss.
    return found != mSources.end() && found->mId == id ? &*found : nullptr;
}

const AudioMappingTables::Destination* AudioMappingTables::FindDestination(std::int32_t id) const
{
    const auto found =
        std::lower_bound(mDestinations.begin(), mDestinations.end(), id,
                         [](const Destination& destination, std::int32_t key) { return destination.mId < key; });
    return found != mDestinations.end() && found->mId == id ? &*found : nullptr;
}

} // namespace Norvane::WrapperLib
