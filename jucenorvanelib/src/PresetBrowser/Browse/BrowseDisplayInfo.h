#pragma once

#include <string>

namespace Norvane::JuceNorvaneLib {

// What a hardware controller's screen shows while browsing.
struct BrowseDisplayInfo
{
    std::string mItemText;
    std::string mCategoryText;
    // "F " when the preset shown is liked.
    std::string mExtraText;
    bool mIsLoadedPreset = false;
    // The entry is a preset of a result list (a node without children), not a filter value.
    bool mIsResult = false;

    bool operator==(const BrowseDisplayInfo&) const = default;
};

} // namespace Norvane::JuceNorvaneLib
