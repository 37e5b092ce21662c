#pragma once

#include <array>
#include <string>

namespace Norvane::WrapperLib {

// The last filter value clicked on the controller for each filter kind, so that returning to a
// kind brings its value back. The hardware manager sets the open kind; the filter screen writes
// the values and the restore request. Message thread.
struct RememberedFilters
{
    static constexpr int kKindCount = 5;
    // No filter kind is open.
    static constexpr int kNoKind = 5;

    std::array<std::string, kKindCount> mValues;
    int mCurrentKind = kNoKind;
    bool mRestorePending = false;

    // Empty while no kind is open.
    std::string CurrentValue() const
    {
        return mCurrentKind >= 0 && mCurrentKind < kKindCount ? mValues[static_cast<std::size_t>(mCurrentKind)]
                                                              : std::string();
    }
};

} // namespace Norvane::WrapperLib
