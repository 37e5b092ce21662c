#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

namespace stlutils {

// A major.minor.patch version, ordered by its three numbers in turn.
struct Version
{
    std::int32_t mMajor = 0;
    std::int32_t mMinor = 0;
    std::int32_t mPatch = 0;

    Version() = default;
    Version(std::int32_t majorNumber, std::int32_t minorNumber, std::int32_t patchNumber)
        : mMajor(majorNumber)
        , mMinor(minorNumber)
        , mPatch(patchNumber)
    {
    }
    // Reads "major.minor.patch"; missing or unreadable numbers are 0. Never fails: an empty
    // text or one with more than three numbers is logged as a notice.
    explicit Version(std::string_view text);

    friend auto operator<=>(const Version&, const Version&) = default;
};

} // namespace stlutils
