#pragma once

#include "Macros/MappingRecords.h"
#include "Params/ParamIds.h"

#include <cstdint>
#include <vector>

namespace Norvane::WrapperLib {

// Everything the audio thread needs of the mapping tables, resolved on the message thread after
// each change and never edited once published: per source its destinations, per destination the
// mappings that drive it. Lookups are binary searches over sorted lists.
struct AudioMappingTables
{
    struct Destination
    {
        std::int32_t mId = -1;
        // A destination discrete with two values follows the curve in steps.
        bool mToggle = false;
        // Itself a mapping source: its new value runs on through its own destinations.
        bool mIsSource = false;
        std::uint32_t mFirstEntry = 0;
        std::uint32_t mEntryCount = 0;
    };
    struct Source
    {
        std::uint32_t mId = 0;
        std::uint64_t mNbMapping = 0;
        std::uint32_t mFirstDestination = 0;
        std::uint32_t mDestinationCount = 0;
    };

    std::vector<Source> mSources;
    // Destination ids of the sources, in slot order; a destination driven twice appears twice.
    std::vector<std::int32_t> mSourceDestinations;
    std::vector<Destination> mDestinations;
    std::vector<MappingEntry> mEntries;

    const Source* FindSource(std::uint32_t id) const;
    const Destination* FindDestination(std::int32_t id) const;
};

} // namespace Norvane::WrapperLib
