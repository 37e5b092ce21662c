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

    bool operator==(const BrowseDisplayInfo&) const = default;
};

} // namespace Norvane::JuceNorvaneLib
