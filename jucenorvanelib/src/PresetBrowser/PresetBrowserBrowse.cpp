// The hardware browse tree: the categories a controller's encoder walks, what each gesture does
// and the lines its screen shows.
#include "PresetBrowser/PresetBrowserController.h"

#include "CLog.h"
#include "Preset/IPresetManager.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Browser {

namespace {

// BuildBrowseTree gives the root this name and BrowseClick compares a parent's name with it, to
// tell a category directly under the root from a node deeper in. Both uses must keep the same
// text.
constexpr const char* kRootName = "Root";

// True only for nodes strictly below the branch: the branch itself gives false, so a caller that
// removes the branch too must check for a cursor on it separately. A null node gives false.
bool IsInBranch(const BrowseNode* node, const BrowseNode& branch)
{
    for (; node != nullptr; node = node->mParent)
        if (node->mParent == &branch)
            return true;
    return false;
}

} // namespace

// ---- building

BrowseNode* PresetBrowserController::AddBrowseNode(const std::string& name, int kind, SmartFilledController* source,
                                                   const std::string& widget, BrowseNode* parent)
{
    // The parent owns its children; mParent and the returned pointer only refer. Each node is its
    // own heap object, so pointers to it, the cursor among them, stay valid when mChildren grows
    // and moves its elements. They end when the branch is cleared.
    auto node = std::make_unique<BrowseNode>();
    node->mName = name;
    node->mKind = kind;
    node->mSource = source;
    node->mWidgetName = widget;
    node->mParent = parent;
    parent->mChildren.push_back(std::move(node));
    return parent->mChildren.back().get();
}

// A list node takes its items from its source filter, not from mChildren. Its one child is a
// template shared by all items: EnterBrowseNode writes the chosen item's name into it. skipSingle
// 1 or 2 lets the walk pass over a list of one item, 1 applying that item as a filter and 2 not; 0
// always stops at the list.
BrowseNode* PresetBrowserController::AddBrowseList(const std::string& name, int kind, SmartFilledController* source,
                                                   const std::string& widget, BrowseNode* parent, int skipSingle)
{
    BrowseNode* node = AddBrowseNode(name, kind, source, widget, parent);
    node->mIsList = true;
    node->mSkipSingle = skipSingle;
    return node;
}

// Looks only at the root's direct children. Reusing the node found keeps a refreshed category at
// its place in the order and keeps a cursor resting on it valid; a category that is new is
// appended after the others.
BrowseNode* PresetBrowserController::FindOrAddBrowseNode(const std::string& name, int kind)
{
    for (const auto& child : mBrowseRoot.mChildren)
        if (child->mName == name && child->mKind == kind)
            return child.get();
    return AddBrowseNode(name, kind, nullptr, "", &mBrowseRoot);
}

// Empties the branch but keeps the branch node itself, so a cursor resting on it stays there.
// After this the node counts as a plain one, its items being its children.
void PresetBrowserController::ClearBrowseBranch(BrowseNode& branch)
{
    // A cursor on a node about to go would point at freed memory.
    if (IsInBranch(mBrowseCursor, branch))
        mBrowseCursor = &mBrowseRoot;
    branch.mChildren.clear();
    branch.mIsList = false;
}

// Builds the tree from the top: each category sits under the root, and the path ends in a node
// without children, which stands for results or a playlist. Types is the deepest, as Types,
// Subtypes, Results; the other filters go straight from their list to Results. Disabled filters
// get no category, and the order of the calls here is the order the encoder walks.
void PresetBrowserController::BuildBrowseTree()
{
    ClearBrowseBranch(mBrowseRoot);
    mBrowseRoot.mName = kRootName;
    mBrowseRoot.mChildren.reserve(5);
    if (mVariationsFilter.IsEnabled())
    {
        BrowseNode* node = AddBrowseList("Instruments", BrowseNode::Instruments, &mVariationsFilter,
                                         "Variations Filter Button", &mBrowseRoot, 0);
        AddBrowseNode("", BrowseNode::Results, nullptr, "", node);
    }
    if (mTypesFilter.IsEnabled())
    {
        BrowseNode* types =
            AddBrowseList("Types", BrowseNode::Types, &mTypesFilter, "Types Filter Button", &mBrowseRoot, 0);
        // This one node serves the subtypes of every type. Its name is empty until a type is
        // entered and then holds that type's name, which EnterBrowseNode later reads back to
        // select the type.
        BrowseNode* subtypes =
            AddBrowseList("", BrowseNode::Subtypes, &mSubtypesFilter, "Types Filter Button", types, 2);
        AddBrowseNode("", BrowseNode::Results, nullptr, "", subtypes);
    }
    BuildFavoritesBranch();
    BuildPlaylistsBranch();
    const struct
    {
        SmartFilledController* filter;
        const char* name;
        int kind;
        const char* widget;
        int skipSingle;
    } lists[] = {
        {&mCharacteristicsFilter, "Characteristics", BrowseNode::Characteristics, "Characteristics Filter Button", 2},
        {&mBanksFilter, "Sound Banks", BrowseNode::SoundBanks, "Packs Filter Button", 0},
        {&mArtistsFilter, "Artists", BrowseNode::Artists, "Artists Filter Button", 2},
    };
    for (const auto& list : lists)
        if (list.filter->IsEnabled())
        {
            BrowseNode* node = AddBrowseList(list.name, list.kind, list.filter, list.widget, &mBrowseRoot, list.skipSingle);
            AddBrowseNode("", BrowseNode::Results, nullptr, "", node);
        }
}

void PresetBrowserController::RefreshFavoritesBranch()
{
    RefreshBrowseBranch(&PresetBrowserController::BuildFavoritesBranch);
}

void PresetBrowserController::RefreshPlaylistsFilter()
{
    RefreshBrowseBranch(&PresetBrowserController::BuildPlaylistsBranch);
}

// Rebuilds one category in place. The cursor changes only if it stood inside what was rebuilt, and
// only then does the screen need a new text.
void PresetBrowserController::RefreshBrowseBranch(void (PresetBrowserController::*build)())
{
    // A branch added to a tree not built yet would keep the hardware's first use from building the
    // rest of it.
    if (mBrowseRoot.mChildren.empty())
        return;
    const BrowseNode* cursor = mBrowseCursor;
    (this->*build)();
    // The hardware's screen still names the node that went.
    if (mHardwareBrowsing && mBrowseCursor != cursor)
        SendBrowseDisplayToHardware(GetBrowseDisplayInfo());
}

void PresetBrowserController::BuildFavoritesBranch()
{
    BrowseNode* favorites = FindOrAddBrowseNode("My Favorites", BrowseNode::MyFavorites);
    ClearBrowseBranch(*favorites);
    favorites->mChildren.reserve(8);
    // Liked Sounds comes first, so the tags start at index 1 of this branch.
    AddBrowseNode("Liked Sounds", BrowseNode::LikedSounds, nullptr, "Liked Sounds Button", favorites);
    for (const TagRecord& tag : mModel->GetTags(true))
        AddBrowseNode(tag.mDisplayName, BrowseNode::Tag, nullptr, "", favorites);
}

// Unlike the favorites, this category exists only while there are playlists. When the first one
// appears after the tree was built, the category is added behind all the others rather than
// between My Favorites and the filters.
void PresetBrowserController::BuildPlaylistsBranch()
{
    const std::vector<std::string> names =
        mBrowsePlaylists ? mBrowsePlaylists->GetPlaylistNames() : std::vector<std::string>();
    if (names.empty())
    {
        // The branch of playlists that are all gone goes with them.
        auto& children = mBrowseRoot.mChildren;
        const auto branch = std::find_if(children.begin(), children.end(), [](const auto& child) {
            return child->mKind == BrowseNode::MyPlaylists;
        });
        if (branch != children.end())
        {
            ClearBrowseBranch(**branch);
            // ClearBrowseBranch has moved a cursor away from the playlists below, but not one
            // resting on the category node, which the erase is about to free.
            if (mBrowseCursor == branch->get())
                mBrowseCursor = &mBrowseRoot;
            children.erase(branch);
        }
        return;
    }
    BrowseNode* playlists = FindOrAddBrowseNode("My Playlists", BrowseNode::MyPlaylists);
    ClearBrowseBranch(*playlists);
    for (const std::string& name : names)
        AddBrowseNode(name, BrowseNode::Playlist, nullptr, "", playlists);
}

// ---- items

int PresetBrowserController::CountBrowseItems(const BrowseNode& node) const
{
    // A list's mChildren holds just the template, so its size says nothing about the items; the
    // source filter has the count.
    if (node.mIsList)
        return node.mSource ? node.mSource->GetNavigableCount() : 0;
    return static_cast<int>(node.mChildren.size());
}

std::string PresetBrowserController::GetBrowseItemName(const BrowseNode& node, int index) const
{
    // An index outside the items, such as the -1 of a node without a highlight, gives an empty
    // name instead of reaching the source.
    if (node.mIsList)
        return node.mSource && index >= 0 && index < CountBrowseItems(node) ? node.mSource->GetItemAt(index)
                                                                              : std::string();
    if (index < 0 || index >= static_cast<int>(node.mChildren.size()))
        return {};
    return node.mChildren[static_cast<std::size_t>(index)]->mName;
}

// ---- gestures

void PresetBrowserController::Announce(const std::string& text)
{
    // A screen reader hears the browser whether or not a controller is connected: both paths end
    // at the instrument's announcement, which speaks only while the user has turned it on.
    if (mBrowseHardware)
        mBrowseHardware->Announce(text);
    else if (mManager)
        mManager->AnnounceForAccessibility(text);
}

void PresetBrowserController::StartBrowsing()
{
    mStepAccumulator = 0.0f;
    // Starting in playlist mode keeps the playlist only if the hardware was not browsing yet. A
    // second start while it already browses takes the other path, which leaves the playlists and
    // returns to presets.
    if (IsPlaylistMode() && !mHardwareBrowsing)
    {
        mHardwareBrowsing = true;
        if (!mBrowsePlaylists->HasSelectedEntry())
            mBrowsePlaylists->SelectFirstPresetEntry();
    }
    else if (mBrowsePlaylists)
        LeaveHardwarePlaylists();
    mHardwareBrowsing = true;
    // Goes up one node with a full reset, so browsing starts with the filters cleared and a valid
    // cursor even after ExitBrowsing has set it to null.
    LeaveBrowseNode(true);
    const BrowseDisplayInfo info = GetBrowseDisplayInfo();
    Announce("Browsing " + info.mCategoryText + ", " + info.mItemText);
    SendBrowseDisplayToHardware(info);
    if (mManager)
        mManager->SetBrowseStateParam(0.0);
}

PresetDataId PresetBrowserController::ExitBrowsing(bool showInList)
{
    mHardwareBrowsing = false;
    mStepAccumulator = 0.0f;
    if (mBrowseCursor)
    {
        // The highlight is taken off while the cursor still points at the node, because
        // UpdateBrowseHighlight reaches the filter's views through the cursor and does nothing
        // once it is null.
        mBrowseCursor->mHighlighted = -1;
        UpdateBrowseHighlight();
        mBrowseCursor = nullptr;
    }
    // Whether the open page shows the list is the caller's choice (showInList), not the step's.
    const PresetDataId shown = ChoosePresetAtOffset(0, 0.0f);
    if (mManager)
    {
        mManager->SetBrowseStateParam(1.0);
        if (!IsPlaylistMode())
            SendPresetToHardware(shown);
    }
    if (showInList)
        ShowCurrentPresetInList();
    return shown;
}

BrowseDisplayInfo PresetBrowserController::GetPlaylistDisplayInfo()
{
    BrowseDisplayInfo info;
    if (!mBrowsePlaylists)
        return info;
    // The labels read below belong to the selected entry, so one is chosen first when there is
    // none.
    if (!mBrowsePlaylists->HasSelectedEntry())
        mBrowsePlaylists->SelectFirstPresetEntry();
    info.mItemText = mBrowsePlaylists->GetSelectedLabel();
    info.mCategoryText = mBrowsePlaylists->GetCurrentSongName();
    return info;
}

BrowseDisplayInfo PresetBrowserController::BrowseTurn(int steps, float fraction, bool wrap)
{
    const int whole = AccumulateSteps(steps, fraction);
    if (IsPlaylistMode())
    {
        // With a single song there is no other song to go to, so a turn walks the entries instead,
        // as it does once the cursor is on a playlist's own node. Only the direction counts here:
        // a turn of 3 moves one entry or one song.
        const bool singleSong = mBrowsePlaylists->GetSongCount() == 1;
        if (singleSong || (mBrowseCursor && mBrowseCursor->mChildren.empty()))
            mBrowsePlaylists->StepPresetEntry(whole <= 0 ? -1 : 1);
        else if (whole > 0)
            mBrowsePlaylists->NextSong(false);
        else if (whole < 0)
            mBrowsePlaylists->PreviousSong(false);
        const BrowseDisplayInfo info = GetPlaylistDisplayInfo();
        Announce(info.mCategoryText);
        return info;
    }
    MoveBrowseSelection(whole, 1, wrap);
    const BrowseDisplayInfo info = GetBrowseDisplayInfo();
    Announce(info.mItemText);
    return info;
}

BrowseDisplayInfo PresetBrowserController::BrowseClick(bool apply)
{
    if (IsPlaylistMode())
    {
        if (mBrowsePlaylists->HasSelectedPresetEntry())
            mBrowsePlaylists->LoadSelectedEntry();
        return GetPlaylistDisplayInfo();
    }
    EnterBrowseNode(1, apply);
    const BrowseDisplayInfo info = GetBrowseDisplayInfo();
    // EnterBrowseNode has already moved the cursor, so the test is about the place arrived at.
    // Entering Types from the root leaves the cursor on Types, whose parent is the root, and loads
    // nothing; choosing a type there leads to Subtypes, whose parent is Types, and loads the first
    // result.
    if (mBrowseCapabilities.mLoadOnClick && mBrowseCursor && mBrowseCursor->mParent &&
        mBrowseCursor->mParent->mName != kRootName)
        LoadFirstResult();
    return info;
}

void PresetBrowserController::BrowseBack()
{
    LeaveBrowseNode(true);
    SendBrowseDisplayToHardware(GetBrowseDisplayInfo());
}

// Steps from Subtypes up to Types without LeaveBrowseNode, so the filters and the result mode stay
// as they are. With the cursor on any other node nothing happens.
void PresetBrowserController::LeaveSubtypesBrowseNode()
{
    if (mBrowseCursor != nullptr && mBrowseCursor->mKind == BrowseNode::Subtypes && mBrowseCursor->mParent != nullptr)
    {
        mBrowseCursor->mHighlighted = -1;
        mBrowseCursor = mBrowseCursor->mParent;
        UpdateBrowseHighlight();
    }
}

void PresetBrowserController::BrowseSoundBanks()
{
    SetCurrentFilterCategory(BrowseNode::SoundBanks, false);
}

// Moves to the neighbouring item of the list the cursor was entered from: from the results of one
// sound bank to those of the next, wrapping at the ends. The cursor goes up to the list, moves
// there, and enters the new item with its filter applied.
void PresetBrowserController::StepBrowseCategory(int direction)
{
    if (mBrowseCursor == nullptr || mBrowseCursor->mParent == nullptr)
        return;
    mBrowseCursor->mHighlighted = -1;
    UpdateBrowseHighlight();
    BrowseNode* parent = mBrowseCursor->mParent;
    mBrowseCursor = parent;
    // When the parent list depends on a choice above it, as Subtypes does on Types, that choice is
    // applied again first, so the move walks the subtypes of the right type.
    // ApplyBrowseItemAsFilter works on the cursor, hence the short detour to the upper node and
    // back.
    if (parent->mParent && parent->mParent->mSource)
    {
        mBrowseCursor = parent->mParent;
        ApplyBrowseItemAsFilter();
        mBrowseCursor = parent;
    }
    MoveBrowseSelection(direction, 0, true);
    EnterBrowseNode(2, true);
}

void PresetBrowserController::SetCurrentFilterCategory(int kind, bool resetResultMode)
{
    mHardwareBrowsing = false;
    // Browsing by a filter is browsing presets: an open playlist is left.
    mLivePlaylist.ExitPlaylists();
    // Wherever this leaves the cursor, the category found below replaces it. If the category is
    // missing, because its filter is disabled or there are no playlists, the cursor stays where
    // this call put it.
    LeaveBrowseNode(resetResultMode);
    const auto& children = mBrowseRoot.mChildren;
    const auto found =
        std::find_if(children.begin(), children.end(), [kind](const auto& child) { return child->mKind == kind; });
    if (found == children.end())
    {
        CSingleton<CLog>::GetInstance().Log("controllers", CLog::Error,
                                            "PresetBrowserController:896 [SetCurrentFilterCategory] ",
                                            ": Subvisitable not found - ", kind);
        return;
    }
    mBrowseCursor = found->get();
    mBrowseCursor->mHighlighted = 0;
    UpdateBrowseHighlight();
    ShowBrowseNode(mBrowseCursor);
    const BrowseDisplayInfo info = GetBrowseDisplayInfo();
    Announce("Browsing " + info.mCategoryText + ", " + info.mItemText);
    SendBrowseDisplayToHardware(info);
}

// ---- internal moves

void PresetBrowserController::MoveBrowseSelection(int step, int mode, bool wrap)
{
    // The first turn after ExitBrowsing only opens the Types list, or goes to the root when there
    // is none; the step itself is not used. mode is just handed on to EnterBrowseNode.
    if (mBrowseCursor == nullptr)
    {
        mBrowseCursor = &mBrowseRoot;
        const auto& children = mBrowseRoot.mChildren;
        const auto types = std::find_if(children.begin(), children.end(),
                                        [](const auto& child) { return child->mKind == BrowseNode::Types; });
        if (types != children.end())
        {
            mBrowseRoot.mHighlighted = static_cast<int>(types - children.begin());
            EnterBrowseNode(mode, true);
        }
        else
            LeaveBrowseNode(true);
        return;
    }
    BrowseNode& cursor = *mBrowseCursor;
    // A node without children is a result list. A controller that loads presets steps through the
    // rows; any other goes back up, past Subtypes as well, so that the next turn walks the types.
    if (cursor.mChildren.empty())
    {
        if (mBrowseCapabilities.mLoadsPresets)
            GetPresetAtOffset(step);
        else
        {
            LeaveBrowseNode(true);
            if (mBrowseCursor && mBrowseCursor->mKind == BrowseNode::Subtypes)
                LeaveBrowseNode(true);
        }
        return;
    }
    const int h = cursor.mHighlighted;
    int next = h;
    if (cursor.mIsList)
        next = cursor.mSource ? cursor.mSource->NextIndex(h, step, wrap) : h;
    else
    {
        const int count = static_cast<int>(cursor.mChildren.size());
        // The count is at least 1 here, as nodes without children returned above, so both the
        // modulo and the clamp have a valid range. Clamping stops at the ends whatever wrap says:
        // with 7 categories and the highlight on 5, a step of 3 gives 6.
        if (cursor.mSource && cursor.mSource->WrapsAround())
            next = ((count + step + h) % count + count) % count;
        else
            next = std::clamp(h + step, 0, count - 1);
    }
    // A turn back that cannot move, or starts with nothing highlighted, asks to go up. Subtypes
    // may show a "Back" item instead, which waits for a click, or may ignore the turn. Controllers
    // that load presets do not leave this way and go on to the normal update.
    if (step < 0 && (h == -1 || next == h))
    {
        const bool subtypes = cursor.mKind == BrowseNode::Subtypes;
        if (mBrowseCapabilities.mBackItem && subtypes)
        {
            cursor.mBackPending = true;
            cursor.mHighlighted = -1;
            return;
        }
        if (mBrowseCapabilities.mNoLeaveAtStart && subtypes)
            return;
        if (!mBrowseCapabilities.mLoadsPresets)
        {
            // Types is left by dropping the cursor altogether, with no reset of the filters; the
            // next turn finds a null cursor and opens Types again.
            if (cursor.mKind == BrowseNode::Types)
                mBrowseCursor = nullptr;
            else
                LeaveBrowseNode(true);
            return;
        }
    }
    // Any move that gets this far cancels a waiting "Back". As "Back" set the highlight to -1, a
    // turn forward starts again from before the first item.
    cursor.mBackPending = false;
    cursor.mHighlighted = next;
    ShowBrowseNode(&cursor);
    UpdateBrowseHighlight();
}

// Goes one level down from the cursor: applies the highlighted item, then moves to its child,
// which may in turn be passed over. Of the mode values only 3 matters here: it stops the walk from
// passing over short lists, which LeaveBrowseNode relies on when going up.
void PresetBrowserController::EnterBrowseNode(int mode, bool apply)
{
    if (mBrowseCursor == nullptr)
        return;
    if (mBrowseCursor->mBackPending)
    {
        mBrowseCursor->mBackPending = false;
        LeaveBrowseNode(true);
        return;
    }
    mStepAccumulator = 0.0f;
    BrowseNode* cursor = mBrowseCursor;
    // Read before any filter is applied, since that can change the source's items; the template's
    // name and the playlist opened below must still be those of the item the user chose.
    const std::string chosen = GetBrowseItemName(*cursor, cursor->mHighlighted);
    BrowseNode* chosenChild = nullptr;
    if (!cursor->mChildren.empty())
    {
        const int last = static_cast<int>(cursor->mChildren.size()) - 1;
        chosenChild = cursor->mIsList ? cursor->GetTemplate()
                                      : cursor->mChildren[static_cast<std::size_t>(
                                                              std::clamp(cursor->mHighlighted, 0, last))]
                                            .get();
        if (apply)
            ApplyBrowseItemAsFilter();
        // No browser widget is bound to any node: the categories without one act here.
        if (chosenChild->mKind == BrowseNode::Tag)
        {
            // The tree shows display names, while the tags controller works with the tag's own
            // name, so it is looked up first.
            mTagsController.ChooseTag(mModel->GetTagNameFromDisplayName(chosenChild->mName));
            SetResultMode(2, true);
        }
        else if (chosenChild->mKind == BrowseNode::LikedSounds)
            mTagsController.ShowLiked();
    }
    else if (mBrowseCapabilities.mLoadsPresets)
        LoadPreset();
    // For such controllers the results are not a level to walk: the cursor stays on the list and
    // the filter just applied is the outcome.
    if (mBrowseCapabilities.mSelectTypeOnEnter && chosenChild && chosenChild->mKind == BrowseNode::Results)
    {
        if (cursor->mKind == BrowseNode::Subtypes)
        {
            // Applying the subtype cleared every other filter, the type among them. The Subtypes
            // node carries the type's name, so the type can be selected again from it.
            mTypesFilter.SetSelectedItems({cursor->mName}, false);
            if (!mBrowseCapabilities.mLoadsPresets)
                mHardwareBrowsing = false;
        }
        return;
    }
    const int items = CountBrowseItems(*cursor);
    if (items > 0)
    {
        if (cursor->mHighlighted < 0 || cursor->mHighlighted >= items)
            cursor->mHighlighted = 0;
        BrowseNode* next = cursor->mIsList ? cursor->GetTemplate()
                                           : cursor->mChildren[static_cast<std::size_t>(cursor->mHighlighted)].get();
        // The screen shows this name as the category on the next level, so it has to follow each
        // new choice; it would otherwise still name the item entered last time.
        if (cursor->mIsList)
            next->mName = chosen;
        mBrowseCursor = next;
        if (next->mChildren.empty())
        {
            GetPresetAtOffset(0);
            if (mBrowseHardware)
                mBrowseHardware->PresetListShown();
        }
        else
        {
            // A restarting node begins at its first navigable item, searched from -1 because index
            // 0 may have no results. Other nodes keep the highlight from the last visit.
            if (next->mRestart)
                next->mHighlighted = next->mIsList && next->mSource ? next->mSource->NextIndex(-1, 1, false) : 0;
            UpdateBrowseHighlight();
            const int nextItems = CountBrowseItems(*next);
            // A list with one item offers no choice, so it is entered at once. Subtypes has
            // mSkipSingle 2: a type with a single subtype leads straight to results filtered by
            // the type alone, because apply is false here.
            if (mode != 3 && next->mIsList && (next->mSkipSingle == 1 || next->mSkipSingle == 2) && nextItems == 1)
                EnterBrowseNode(1, next->mSkipSingle == 1);
            else if (mode != 3 && next->mIsList && next->mSkipSingle == 2 && nextItems == 0)
                EnterBrowseNode(1, false);
        }
    }
    if (mBrowseCursor && mBrowseCursor->mKind == BrowseNode::Playlist && mBrowsePlaylists)
        mBrowsePlaylists->OpenPlaylist(chosen);
}

// Goes one level up; with reset the result mode returns to 0 and the filters are cleared as well.
// The cursor ends on a node in the tree, also when it was null before.
void PresetBrowserController::LeaveBrowseNode(bool reset)
{
    if (reset)
    {
        // The mode is set before the filters are cleared, so that whatever the clearing sets off
        // already works with mode 0.
        mModel->mSettings.mResultMode = 0;
        SyncCurrentPresetRow(mModel->mCurrentPath);
        ClearFilters(true);
    }
    mStepAccumulator = 0.0f;
    if (mBrowseCursor)
    {
        mBrowseCursor = mBrowseCursor->mParent;
        if (mBrowseCursor)
            ShowBrowseNode(mBrowseCursor);
    }
    UpdateBrowseHighlight();
    if (mBrowseCursor && mBrowseCursor != &mBrowseRoot)
    {
        // The list arrived at depends on a choice above it that the reset has cleared. Going from
        // Results to Subtypes therefore climbs on to Types and enters its highlighted type again,
        // which applies the type and returns to Subtypes. Mode 3 is needed: any other would pass
        // over a single subtype and land in the results just left.
        if (mBrowseCursor->mParent && mBrowseCursor->mParent->mSource)
        {
            mBrowseCursor = mBrowseCursor->mParent;
            EnterBrowseNode(3, true);
        }
        // A list passed over on the way down is passed over on the way up too. From the results of
        // a type with one subtype, this second call moves from Subtypes to Types, whose
        // mSkipSingle is 0, and stops there.
        if (mBrowseCursor && (mBrowseCursor->mSkipSingle == 1 || mBrowseCursor->mSkipSingle == 2) &&
            CountBrowseItems(*mBrowseCursor) <= 1)
            LeaveBrowseNode(reset);
        return;
    }
    mBrowseCursor = &mBrowseRoot;
    mBrowseRoot.mHighlighted = -1;
    UpdateBrowseHighlight();
    // Nothing was marked while the highlight was -1; 0 makes the first category the one the next
    // entry opens.
    mBrowseRoot.mHighlighted = 0;
    const bool stayAtRoot =
        mManager != nullptr && (mBrowseHardware == nullptr || mBrowseHardware->IsThirdGenerationKeyboard());
    // Other keyboards do not rest at the root and start inside the first category. The root has no
    // source, so apply sets no filter here.
    if (!stayAtRoot)
        EnterBrowseNode(3, true);
}

void PresetBrowserController::ApplyBrowseItemAsFilter()
{
    if (mBrowseCursor == nullptr || mBrowseCursor->mSource == nullptr)
        return;
    SmartFilledController& source = *mBrowseCursor->mSource;
    const std::string name = GetBrowseItemName(*mBrowseCursor, mBrowseCursor->mHighlighted);
    // "All" stands for no choice: the filters stay as they are instead of one being set to an item
    // of that name.
    if (source.HasAllItem() && name == SmartFilledController::kAllItem)
        return;
    // The browse tree filters by one item at a time, so earlier selections go before the new one
    // is made.
    ClearFilters(false);
    source.SetSelectedItems({name}, true);
}

void PresetBrowserController::UpdateBrowseHighlight()
{
    if (mBrowseCursor == nullptr)
        return;
    // Tag and playlist marks are cleared first whatever the node, so that none from the node
    // visited before stays lit; the code below sets only the current one.
    mTagsController.SetHighlightedTag("");
    if (mBrowsePlaylists)
        mBrowsePlaylists->HighlightPlaylist(-1);
    if (!mBrowseCursor->mIsList)
    {
        const int index = mBrowseCursor->mHighlighted;
        const auto& children = mBrowseCursor->mChildren;
        if (index >= 0 && index < static_cast<int>(children.size()) &&
            children[static_cast<std::size_t>(index)]->mKind == BrowseNode::Tag)
            mTagsController.SetHighlightedTag(
                mModel->GetTagNameFromDisplayName(children[static_cast<std::size_t>(index)]->mName));
    }
    // The accumulated part of a step goes along, so the views can draw the highlight between two
    // items during a slow turn.
    if (mBrowseCursor->mSource)
        mBrowseCursor->mSource->SetFocusedIndex(mBrowseCursor->mHighlighted, mStepAccumulator);
    if (mBrowseCursor->mKind == BrowseNode::MyPlaylists && mBrowsePlaylists)
    {
        const int count = static_cast<int>(mBrowseCursor->mChildren.size());
        if (mBrowseCursor->mHighlighted >= -1 && mBrowseCursor->mHighlighted < count)
            mBrowsePlaylists->HighlightPlaylist(mBrowseCursor->mHighlighted);
    }
}

void PresetBrowserController::ShowBrowseNode(BrowseNode*)
{
    // The nodes' buttons belong to the browser widget, which hovers them itself while it is shown.
}

// Called for when the items under the cursor may have changed. A highlighted list item that is no
// longer active is lost, as is an index past the end of a plain node; the highlight then moves one
// step back, wrapping at the start.
void PresetBrowserController::RecheckBrowseCursor()
{
    if (mBrowseCursor == nullptr)
        return;
    BrowseNode& cursor = *mBrowseCursor;
    const int h = cursor.mHighlighted;
    bool lost = false;
    bool reachable = false;
    if (cursor.mIsList)
    {
        const std::vector<int> active = cursor.mSource ? cursor.mSource->GetActiveIndices() : std::vector<int>();
        lost = std::find(active.begin(), active.end(), h) == active.end();
        reachable = !active.empty();
    }
    else
    {
        lost = h < 0 || h >= static_cast<int>(cursor.mChildren.size());
        reachable = !cursor.mChildren.empty();
    }
    // Moving back from no item, or into a list with none left, would leave the node with a reset
    // of the result mode that was just chosen: the highlight then stays where it is. A highlight
    // before the first item ("Back") is the user's and stays too.
    if (lost && reachable && h >= 0)
        MoveBrowseSelection(-1, 2, true);
    else
        ShowBrowseNode(mBrowseCursor);
}

BrowseDisplayInfo PresetBrowserController::GetBrowseDisplayInfo()
{
    if (IsPlaylistMode())
        return GetPlaylistDisplayInfo();
    BrowseDisplayInfo info;
    if (mBrowseCursor == nullptr)
        return info;
    const BrowseNode& cursor = *mBrowseCursor;
    info.mCategoryText = cursor.mName;
    if (cursor.mBackPending)
    {
        info.mItemText = "Back";
        return info;
    }
    info.mIsResult = cursor.mChildren.empty();
    if (info.mIsResult && mBrowseCapabilities.mLoadsPresets)
    {
        const int pending = mModel->mPendingRow;
        // A row chosen but not yet loaded is shown ahead of the loaded one. With pending row 7 and
        // current row 3 the screen shows row 7, not marked as loaded; with no pending row it shows
        // row 3 as loaded.
        const int row = pending >= 0 ? pending : mModel->mCurrentRow;
        const auto& rows = mModel->mRows;
        if (row >= 0 && static_cast<std::size_t>(row) < rows.size())
        {
            const PresetResultRow& shown = rows[static_cast<std::size_t>(row)];
            info.mItemText = shown.mId.mName;
            if (shown.mId.mIsFavorite && mBrowseHardware)
                info.mExtraText = mBrowseHardware->FavoriteMark();
        }
        info.mIsLoadedPreset = row == mModel->mCurrentRow;
        return info;
    }
    info.mItemText = GetBrowseItemName(cursor, cursor.mHighlighted);
    return info;
}

// ---- hardware pass-through

void PresetBrowserController::SendCurrentPresetToHardware(bool flag)
{
    if (mBrowseHardware)
        mBrowseHardware->ShowCurrentPreset(flag);
}

void PresetBrowserController::SelectHardwarePart(int part)
{
    if (mBrowseHardware)
        mBrowseHardware->SelectPart(part);
}

void PresetBrowserController::RefreshHardwareParts()
{
    if (mBrowseHardware)
        mBrowseHardware->RefreshParts();
}

// Uses mBrowsePlaylists without a test, so callers check it first, as both StartBrowsing and
// ReturnHardwareToPresetBrowsing do. The highlight is cleared before the mode is left.
void PresetBrowserController::LeaveHardwarePlaylists()
{
    mBrowsePlaylists->HighlightPlaylist(-1);
    if (mBrowsePlaylists->IsPlaylistMode())
        mBrowsePlaylists->LeavePlaylistMode();
    mLivePlaylist.ExitPlaylists();
}

void PresetBrowserController::ReturnHardwareToPresetBrowsing()
{
    if (mBrowseHardware == nullptr)
        return;
    // The playlists are left before the refresh, so that the hardware draws the preset browser and
    // not the playlist it was showing.
    if (mBrowsePlaylists != nullptr)
        LeaveHardwarePlaylists();
    mBrowseHardware->RefreshBrowser();
}

void PresetBrowserController::RefreshHardwareBrowser()
{
    if (mBrowseHardware)
        mBrowseHardware->RefreshBrowser();
}

void PresetBrowserController::SendPresetToHardware(const PresetDataId& id)
{
    if (mBrowseHardware)
        mBrowseHardware->ShowPreset(id);
}

void PresetBrowserController::SendBrowseDisplayToHardware(const BrowseDisplayInfo& info)
{
    if (mBrowseHardware)
        mBrowseHardware->ShowBrowseDisplay(info);
}

} // namespace Norvane::JuceNorvaneLib::Browser
