/*
 * Turns the attributes of one browser element into a filled options struct in a single pass, with
 * a fallback for each switch and number left out. Texts are stored unchecked: no file is opened
 * and no item looked up here, so a wrong name shows only where it is used. The one combination
 * refused is an unlisted-content file without a category, which ends the read with an exception.
 */
#include "PresetBrowser/Views/MultiColumn/MCBBrowserOptions.h"

#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>
#include <math/Easing.h>

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

MCBBrowserOptions MCBBrowserOptions::Read(const Widgets::NodeAttributes& a)
{
    MCBBrowserOptions o;
    o.mDefaultItem = a.Text("default-item");
    o.mBrowsingRotation = a.Bool("use-browsing-rotation", false);
    o.mPreSelection = a.Bool("pre-selection", true);
    o.mCloseOnClick = a.Bool("close-on-click", true);
    o.mCloseOnDoubleClick = a.Bool("close-on-double-click", true);
    o.mCloseOnReturn = a.Bool("close-on-return", true);
    o.mCloseOnEscape = a.Bool("close-on-escape", true);
    o.mUsesFactoryUserPath = a.Bool("uses-factory-user-path", true);
    o.mDefaultIsFactory = a.Bool("default-is-factory", true);
    o.mNotifyParamChange = a.Bool("notify-param-change", true);
    o.mRandomRestrictionFile = a.Text("random-restriction-file");
    o.mMergeDelimiter = a.Text("merge-similar-node-delimiter");
    o.mReorderFile = a.Text("reorder-file");
    o.mRegroupFile = a.Text("regroup-and-rename-file");
    o.mUnlistedContentFile = a.Text("reorder-unlisted-content");
    // The category is read only together with the file: given alone, it is ignored and
    // mUnlistedCategory stays empty.
    if (!o.mUnlistedContentFile.empty())
    {
        if (!a.Has("unlisted-content-category"))
            throw CException("Mandatory attribute unlisted-content-category not found", "MCBBrowserOptions",
                             __LINE__);
        o.mUnlistedCategory = a.Text("unlisted-content-category");
    }
    o.mSelectOnClick = a.Bool("select-on-click", true);
    o.mDummyItem = a.Text("dummy-item");
    o.mZoomableComponent = a.Text("zoomable-component");
    o.mListContainer = a.Text("list-container");
    o.mListTemplate = a.Text("list-template");
    o.mItemTemplate = a.Text("item-template");
    o.mSeparatorTemplate = a.Text("separator-template");
    // The clamp comes before the cast because converting a negative double to an unsigned integer
    // is undefined in C++: -20 becomes 0, while 99.9 is cut to 99.
    o.mAnimationMs = static_cast<std::uint64_t>(std::max(0.0, a.Number("animation-duration-ms", 250.0)));
    o.mEasing = static_cast<int>(Easing::GetEasingType(a.Text("easing", "InQuad")));
    o.mLeafIconText = a.Text("leaf-icon-text");
    o.mLeafIconTextActive = a.Text("leaf-icon-text-active");
    o.mNodeIconText = a.Text("node-icon-text");
    o.mNodeIconTextActive = a.Text("node-icon-text-active");
    return o;
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
