#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

// The samples folders a samples manager resolves stored samples against: a fixed table of places,
// some of them empty, addressed by the index that stored samples keep.
class FilePathIndexer
{
public:
    static constexpr std::int32_t kCapacity = 16;

    // The index of the folder, when registered.
    std::optional<std::int32_t> Find(const std::string& folder) const;
    // The first empty place, when there is one.
    std::optional<std::int32_t> FirstEmpty() const;

    // Index within 0..kCapacity-1; an empty text clears the place.
    void Set(std::int32_t index, std::string folder) { mPlaces[static_cast<std::size_t>(index)] = std::move(folder); }
    const std::string& Get(std::int32_t index) const { return mPlaces[static_cast<std::size_t>(index)]; }
    bool IsUsed(std::int32_t index) const { return !Get(index).empty(); }
    std::int32_t GetUsedCount() const;

private:
    std::array<std::string, kCapacity> mPlaces;
};

} // namespace Norvane::WrapperLib
