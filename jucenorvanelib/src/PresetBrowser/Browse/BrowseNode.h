#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

class SmartFilledController;

// One category of the tree that a hardware controller's encoder walks: a plain node lists its
// children, a list node lists the items of its filter and has one template child, which stands
// for whichever item was entered.
struct BrowseNode
{
    enum Kind : int
    {
        Instruments = 0,
        Types = 1,
        Subtypes = 2,
        SoundBanks = 3,
        Characteristics = 4,
        Results = 5,
        MyFavorites = 6,
        LikedSounds = 7,
        Tag = 8,
        MyPlaylists = 9,
        Playlist = 10,
        Artists = 11,
    };

    std::string mName;
    // The filter whose items a list node lists (not owned).
    SmartFilledController* mSource = nullptr;
    BrowseNode* mParent = nullptr;
    std::vector<std::unique_ptr<BrowseNode>> mChildren;
    int mKind = Instruments;
    // The component name of the browser's button for this category.
    std::string mWidgetName;
    int mHighlighted = 0;
    bool mIsList = false;
    // Entering the node starts again at its first item instead of its last position.
    bool mRestart = true;
    // The highlight stands before the first item and shows "Back".
    bool mBackPending = false;
    // 0 none; 1 or 2: a node with a single item enters it at once (1 applying it as a filter,
    // 2 not); with 2 an empty node is passed through as well.
    int mSkipSingle = 0;

    BrowseNode* GetTemplate() const { return mChildren.empty() ? nullptr : mChildren.front().get(); }
};

} // namespace Norvane::JuceNorvaneLib
