/*
 * Carries a browser's settings as plain values, filled in one go by Read. The initial values of
 * the switches, the duration and the easing agree with the fallbacks Read passes, so a
 * default-constructed object equals one read from an element without attributes; a changed default
 * has to be changed in both places.
 */
#pragma once

// The attributes every multi-column browser element reads (element first, then its style).

#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {
class NodeAttributes;
}

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

struct MCBBrowserOptions
{
    bool mPreSelection = true;
    bool mSelectOnClick = true;
    bool mCloseOnClick = true;
    bool mCloseOnDoubleClick = true;
    bool mCloseOnReturn = true;
    bool mCloseOnEscape = true;
    bool mBrowsingRotation = false;
    bool mNotifyParamChange = true;
    bool mUsesFactoryUserPath = true;
    bool mDefaultIsFactory = true;
    std::string mDefaultItem;
    std::string mDummyItem;
    std::string mRandomRestrictionFile;
    std::string mMergeDelimiter;
    std::string mReorderFile;
    std::string mRegroupFile;
    std::string mUnlistedContentFile;
    // Filled only when mUnlistedContentFile is not empty.
    std::string mUnlistedCategory;
    std::string mZoomableComponent;
    std::string mListContainer;
    std::string mListTemplate;
    std::string mItemTemplate;
    std::string mSeparatorTemplate;
    std::uint64_t mAnimationMs = 250;
    // A plain int, so this header needs no easing header; Read casts the enumerator to it.
    int mEasing = 1; // InQuad
    std::string mLeafIconText;
    std::string mLeafIconTextActive;
    std::string mNodeIconText;
    std::string mNodeIconTextActive;

    // Throws CException when "reorder-unlisted-content" is given without "unlisted-content-category".
    static MCBBrowserOptions Read(const Widgets::NodeAttributes& attributes);
};

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
