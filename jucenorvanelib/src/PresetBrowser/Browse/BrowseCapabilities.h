#pragma once

#include <cstdint>

namespace Norvane::JuceNorvaneLib {

// How the connected hardware controller browses, from the flags of its definition.
struct BrowseCapabilities
{
    // At the result list turning steps through presets and clicking loads.
    bool mLoadsPresets = false;
    // Entering a subtype list whose next level is the result list chooses that type and leaves browsing.
    bool mSelectTypeOnEnter = false;
    // Moving back at the start of a subtype list shows "Back".
    bool mBackItem = false;
    // A click outside a playlist loads the first result below a category.
    bool mLoadOnClick = false;
    // Moving back at the start of a subtype list does nothing.
    bool mNoLeaveAtStart = false;
    // The browser's message (SetBrowserMessage) is shown on the page.
    bool mShowsBrowserMessage = false;

    static BrowseCapabilities FromDefinition(std::uint64_t features, std::uint64_t definitionFlags)
    {
        BrowseCapabilities capabilities;
        capabilities.mLoadsPresets = (features & 2u) != 0;
        capabilities.mSelectTypeOnEnter = (features & 8u) != 0;
        capabilities.mBackItem = (features & 16u) != 0;
        capabilities.mLoadOnClick = (features & 32u) != 0;
        capabilities.mNoLeaveAtStart = (definitionFlags & 1u) != 0;
        capabilities.mShowsBrowserMessage = (definitionFlags & 2u) != 0;
        return capabilities;
    }
};

} // namespace Norvane::JuceNorvaneLib
