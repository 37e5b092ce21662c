// What the hardware controller's filter and part commands ask of the browser: the first use, the
// validation of the highlighted preset, the next filter category, and the browsing state spoken
// for screen readers. Message thread only.

#include "PresetBrowser/PresetBrowserController.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Browser {

void PresetBrowserController::Start()
{
    if (mStarted)
        return;
    mStarted = true;
    // The hardware lists filters even while no editor has opened the browser, which is where the
    // lists are otherwise filled. The results are not queried again: the hardware may be stepping
    // through them.
    if (!mCompletionDone)
    {
        mCompletionDone = true;
        UpdateSmartFilledControllers(false);
        UpdateSmartFilledMatchingNames();
    }
    // Without a browser widget nobody has built the tree the hardware walks.
    if (mBrowseRoot.mChildren.empty())
        BuildBrowseTree();
}

PresetDataId PresetBrowserController::ValidateSelection(bool showOnHardware)
{
    mHardwareButtons.mShift = false;
    PresetBrowserModel& model = *mModel;
    const auto valid = [&model](int row) { return row >= 0 && static_cast<std::size_t>(row) < model.mRows.size(); };
    const int row = valid(model.mPendingRow) ? model.mPendingRow : model.mCurrentRow;
    if (!valid(row))
        return {};
    const PresetResultRow& chosen = model.mRows[static_cast<std::size_t>(row)];
    model.SetCurrentPreset(chosen.mId, chosen.mPath, row);
    model.mPendingRow = -1;
    if (showOnHardware)
        SendPresetToHardware(chosen.mId);
    return chosen.mId;
}

void PresetBrowserController::SelectNextFilterCategory()
{
    const auto& children = mBrowseRoot.mChildren;
    if (children.empty())
        return;
    // The category browsed is the root child the cursor lies below.
    const BrowseNode* top = mBrowseCursor;
    while (top != nullptr && top->mParent != nullptr && top->mParent != &mBrowseRoot)
        top = top->mParent;
    const auto current = std::find_if(children.begin(), children.end(),
                                      [top](const auto& child) { return child.get() == top; });
    const auto next = current == children.end() || std::next(current) == children.end() ? children.begin()
                                                                                        : std::next(current);
    SetCurrentFilterCategory((*next)->mKind, false);
}

void PresetBrowserController::AnnounceBrowsingState(const BrowseDisplayInfo& info)
{
    std::string text = "Browsing " + info.mCategoryText + ", ";
    // The result lists say how many presets they hold.
    if (mBrowseCursor != nullptr &&
        (mBrowseCursor->mKind == BrowseNode::Results || mBrowseCursor->mKind == BrowseNode::LikedSounds ||
         mBrowseCursor->mKind == BrowseNode::Tag))
        text += std::to_string(mModel->mRows.size()) + "presets, ";
    if (text == mLastBrowsingText)
    {
        Announce(info.mItemText);
        return;
    }
    mLastBrowsingText = text;
    Announce(text + info.mItemText);
}

} // namespace Norvane::JuceNorvaneLib::Browser
