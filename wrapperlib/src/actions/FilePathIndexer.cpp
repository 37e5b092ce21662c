/*
 * Searches a fixed table by linear scan, with an empty text marking a free place, so clearing one
 * place never shifts the index of another.
 */
#include "actions/FilePathIndexer.h"

namespace Norvane::WrapperLib {

std::optional<std::int32_t> FilePathIndexer::Find(const std::string& folder) const
{
    // Free places are skipped before comparing, so an empty folder text is never found.
    for (std::int32_t index = 0; index < kCapacity; ++index)
        if (IsUsed(index) && Get(index) == folder)
            return index;
    return std::nullopt;
}

std::optional<std::int32_t> FilePathIndexer::FirstEmpty() const
{
    for (std::int32_t index = 0; index < kCapacity; ++index)
        if (!IsUsed(index))
            return index;
    return std::nullopt;
}

std::int32_t FilePathIndexer::GetUsedCount() const
{
    std::int32_t count = 0;
    for (std::int32_t index = 0; index < kCapacity; ++index)
        count += IsUsed(index) ? 1 : 0;
    return count;
}

} // namespace Norvane::WrapperLib
