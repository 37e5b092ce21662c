// The hardware browse tree on a real database file filled from a fixture preset tree. The
// hardware controller and the live playlist are stand-ins: the machine has no controller.
#include "LogTestSupport.h"
#include "FixturePresetTree.h"
#include "PresetManagerTestSupport.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "BrowserPageStub.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <filesystem>

using namespace Norvane::JuceNorvaneLib;
using BrowserController = Norvane::JuceNorvaneLib::Browser::PresetBrowserController;
using Norvane::JuceNorvaneLib::Browser::TagsController;
namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// Replaces the loading of a preset with a note of its file name, so a case can tell from mLoads
// which presets were asked for and in which order. RequestLoad does nothing else here.
class TestController : public BrowserController
{
public:
    using BrowserController::BrowserController;
    Names mLoads;

protected:
    void RequestLoad(const std::string& path) override { mLoads.push_back(fs::path(path).filename().string()); }
};

// Records what the browse walk sends to a hardware controller.
class RecordingHardware : public IBrowseHardware
{
public:
    void ShowCurrentPreset(bool) override {}
    void SelectPart(int part) override { mParts.push_back(part); }
    void RefreshParts() override {}
    void RefreshBrowser() override {}
    void ShowPreset(const PresetDataId& id) override { mPresets.push_back(id.mName); }
    // Screens are kept in the order they are sent, so back() is what the hardware shows now. Calls
    // that return a BrowseDisplayInfo to their caller are checked through that value instead.
    void ShowBrowseDisplay(const BrowseDisplayInfo& info) override { mDisplays.push_back(info); }
    void PresetListShown() override { ++mListsShown; }
    void RefreshFilterDisplay() override {}
    void Announce(const std::string& text) override { mAnnounced.push_back(text); }
    bool IsThirdGenerationKeyboard() const override { return false; }
    void ShowLikedMode(bool on) override { mLikedModes.push_back(on); }

    std::vector<int> mParts;
    std::vector<bool> mLikedModes;
    Names mPresets;
    std::vector<BrowseDisplayInfo> mDisplays;
    Names mAnnounced;
    int mListsShown = 0;
};

// A live playlist of one song with preset entries "e0".."e2" after the song's title.
class OneSongPlaylist : public IBrowsePlaylists
{
public:
    bool IsPlaylistMode() const override { return mMode; }
    void LeavePlaylistMode() override { mMode = false; }
    std::vector<std::string> GetPlaylistNames() const override { return mNames; }
    void OpenPlaylist(const std::string& name) override { mOpened = name; }
    void HighlightPlaylist(int) override {}
    int GetSongCount() const override { return 1; }
    std::string GetCurrentSongName() const override { return "Song"; }
    bool HasSelectedPresetEntry() const override { return mSelected >= 1; }
    bool HasSelectedEntry() const override { return mSelected >= 0; }
    void SelectFirstPresetEntry() override { mSelected = 1; }
    bool StepPresetEntry(int direction) override
    {
        // The clamp to 1..3 keeps a step off the title and stops the walk at both ends: from 3, a
        // step forward stays at 3 and returns false. Without a selection (-1) a step forward gives
        // 0, which is raised to the first preset.
        const int before = mSelected;
        mSelected = std::clamp(mSelected + direction, 1, 3);
        return mSelected != before;
    }
    bool NextSong(bool) override { return false; }
    bool PreviousSong(bool) override { return false; }
    void LoadSelectedEntry() override { mLoaded = mSelected; }
    std::string GetSelectedLabel() const override { return mSelected >= 1 ? "e" + std::to_string(mSelected - 1) : ""; }

    bool mMode = false;
    Names mNames;
    std::string mOpened;
    // Place in the list of entries: -1 for no selection, 0 for the song's title, 1 to 3 for the
    // presets e0 to e2. A 2 in mLoaded thus stands for e1.
    int mSelected = -1;
    int mLoaded = -1;
};

class BrowseTree : public ::testing::Test
{
protected:
    // Declared first because mRoot and mOwn are initialised from it; it is therefore destroyed
    // last.
    TestSupport::TempFolder mFolder;
    juce::ScopedJuceInitialiser_GUI mJuce;
    // mRoot and mOwn can be pointed at a new folder before Browsing is called again. Without that,
    // the next controller would open the database and find the presets that an earlier one left
    // behind.
    std::string mRoot = mFolder.MakeFolder("presets");
    std::string mOwn = mRoot + "/" + GetInstrumentName(ThisInstrumentId, true);
    RecordingHardware mHardware;

    void Write(const std::string& bank, const std::string& name, const std::string& type, const std::string& subtype,
               bool liked = false)
    {
        TestSupport::WriteFixturePreset(
            mOwn, {.bank = bank, .name = name, .type = type, .subtype = subtype, .favorite = liked});
    }

    // Types Bass (two subtypes), Keys (one subtype) and Lead; Z1 is liked.
    std::unique_ptr<TestController> Browsing(const BrowseCapabilities& capabilities = {})
    {
        // The order counts. The preset files have to be there before Initialize and the
        // population, since those fill the database from them. The tags go in before
        // BuildBrowseTree, which makes a node for each tag shown in menus; the last argument of
        // InsertTag says whether it is shown. The controller is handed the address of mHardware,
        // which as a member of the fixture outlives a controller held by a test body.
        Write("Zeta", "Z1", "Bass", "Sub Bass", true);
        Write("Zeta", "Z2", "Bass", "Soft Bass");
        Write("Zeta", "L1", "Lead", "Solo Lead");
        Write("Alpha", "K1", "Keys", "Bells");
        auto controller = std::make_unique<TestController>(mRoot + "/db.db3", nullptr,
                                                           Names{GetInstrumentName(ThisInstrumentId, true)});
        controller->Initialize(true, false);
        controller->CompletePopulationOnce();
        controller->GetModel().InsertTag({"red", "Red Tag", "FF0000"}, 0, true);
        controller->GetModel().InsertTag({"hidden", "Hidden Tag", "00FF00"}, 1, false);
        controller->SetBrowseCapabilities(capabilities);
        controller->SetBrowseHardware(&mHardware);
        controller->BuildBrowseTree();
        return controller;
    }

    static Names ChildNames(const BrowseNode& node)
    {
        Names names;
        for (const auto& child : node.mChildren)
            names.push_back(child->mName);
        return names;
    }

    // Sorted, so a comparison tells which presets are listed and not in which order. ChildNames
    // keeps the order, because the order of the tree is part of what is checked.
    static Names ResultNames(const BrowserController& controller)
    {
        Names names;
        for (const PresetResultRow& row : controller.GetResultRows())
            names.push_back(row.mId.mName);
        std::sort(names.begin(), names.end());
        return names;
    }

    // The remaining members keep their defaults and whole values are compared, so a result flag
    // that differs fails a case too.
    static BrowseDisplayInfo Display(const std::string& category, const std::string& item)
    {
        BrowseDisplayInfo info;
        info.mCategoryText = category;
        info.mItemText = item;
        return info;
    }
    // A result list with no preset to show: the hardware knows its entries are presets.
    static BrowseDisplayInfo EmptyResults(const std::string& category)
    {
        BrowseDisplayInfo info = Display(category, "");
        info.mIsResult = true;
        return info;
    }
};

} // namespace

TEST_F(BrowseTree, ShapeFollowsTheFiltersInUseAndTheTags)
{
    auto controller = Browsing();
    // This reference is used after later rebuilds too: the root node stays and its children are
    // replaced. References to children, such as types below, must not be used past a rebuild.
    const BrowseNode& root = controller->GetBrowseRoot();
    EXPECT_EQ(root.mName, "Root");
    EXPECT_EQ(ChildNames(root),
              (Names{"Instruments", "Types", "My Favorites", "Characteristics", "Sound Banks", "Artists"}));
    const BrowseNode& types = *root.mChildren[1];
    ASSERT_TRUE(types.mIsList);
    // A list node holds a template for what lies below its items: a type leads to the Subtypes
    // node, whose own template is the result list.
    const BrowseNode& subtypes = *types.GetTemplate();
    EXPECT_EQ(subtypes.mKind, BrowseNode::Subtypes);
    EXPECT_EQ(subtypes.mSkipSingle, 2);
    EXPECT_EQ(subtypes.GetTemplate()->mKind, BrowseNode::Results);
    // Liked sounds first, then the tags shown in menus.
    const Names favorites = ChildNames(*root.mChildren[2]);
    ASSERT_FALSE(favorites.empty());
    EXPECT_EQ(favorites.front(), "Liked Sounds");
    EXPECT_NE(std::find(favorites.begin(), favorites.end(), "Red Tag"), favorites.end());
    EXPECT_EQ(std::find(favorites.begin(), favorites.end(), "Hidden Tag"), favorites.end());
    TagsController& tags = controller->GetTagsController();
    const auto named = [&tags](const std::string& name) {
        return std::any_of(tags.GetTags().begin(), tags.GetTags().end(),
                           [&name](const TagRecord& tag) { return tag.mName == name; });
    };
    tags.Reload();
    EXPECT_TRUE(named("red"));
    EXPECT_FALSE(named("hidden"));
    // Edit mode lists the tags hidden from menus as well; the Reload behind it fetches them.
    tags.SetEditMode(true);
    tags.Reload();
    EXPECT_TRUE(named("hidden"));

    OneSongPlaylist playlists;
    playlists.mNames = {"Live", "Studio"};
    controller->SetBrowsePlaylists(&playlists);
    // A filter that is switched off loses its branch, so Sound Banks goes, while the playlists add
    // a branch in fourth place, index 3.
    controller->GetBanksFilter().SetEnabled(false);
    controller->BuildBrowseTree();
    EXPECT_EQ(ChildNames(root),
              (Names{"Instruments", "Types", "My Favorites", "My Playlists", "Characteristics", "Artists"}));
    EXPECT_EQ(ChildNames(*root.mChildren[3]), (Names{"Live", "Studio"}));

    // A category the tree lacks is an error and leaves the walk at the top.
    TestSupport::LogRecorder recorder;
    {
        TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"controllers", CLog::Debug}}, &recorder);
        controller->SetCurrentFilterCategory(BrowseNode::SoundBanks, false);
    }
    // Waits for the line, since the log may deliver it after the call has returned.
    EXPECT_TRUE(recorder.WaitForLine(": Subvisitable not found - 3"));

    // Rebuilding the branch the cursor stands in moves the cursor to the root, not onto freed memory.
    controller->SetCurrentFilterCategory(BrowseNode::MyPlaylists, false);
    controller->BrowseClick(true);
    ASSERT_EQ(controller->GetBrowseCursor()->mKind, BrowseNode::Playlist);
    EXPECT_EQ(playlists.mOpened, "Live");
    playlists.mNames.clear();
    controller->BuildPlaylistsBranch();
    EXPECT_EQ(controller->GetBrowseCursor(), &root);
    EXPECT_EQ(ChildNames(root), (Names{"Instruments", "Types", "My Favorites", "Characteristics", "Artists"}));
}

TEST_F(BrowseTree, TurningCollectsFractionsAndWrapsOnlyWhenAsked)
{
    auto controller = Browsing();
    controller->SetCurrentFilterCategory(BrowseNode::Types, false);
    ASSERT_FALSE(mHardware.mDisplays.empty());
    EXPECT_EQ(mHardware.mDisplays.back(), Display("Types", "Bass"));
    EXPECT_EQ(mHardware.mAnnounced.back(), "Browsing Types, Bass");

    // The first 0.3 is kept and moves nothing; the second brings the sum to 0.6, enough for one
    // step to Keys. The whole steps that follow reach Lead, where the last argument decides
    // between staying and going round to Bass.
    EXPECT_EQ(controller->BrowseTurn(0, 0.3f, false), Display("Types", "Bass"));
    EXPECT_EQ(controller->BrowseTurn(0, 0.3f, false), Display("Types", "Keys"));
    EXPECT_EQ(controller->BrowseTurn(1, 0.0f, false), Display("Types", "Lead"));
    EXPECT_EQ(controller->BrowseTurn(1, 0.0f, false), Display("Types", "Lead")) << "no wrap: stays on the last";
    EXPECT_EQ(controller->BrowseTurn(1, 0.0f, true), Display("Types", "Bass"));
    EXPECT_EQ(controller->BrowseTurn(-1, 0.0f, true), Display("Types", "Lead"));
    // Back past the first type leaves the tree.
    controller->BrowseTurn(-2, 0.0f, false);
    // Two steps back led from Lead to Bass, the first type. One more drops the cursor, and a
    // default BrowseDisplayInfo stands for nothing to show.
    EXPECT_EQ(controller->BrowseTurn(-1, 0.0f, false), BrowseDisplayInfo());
    EXPECT_EQ(controller->GetBrowseCursor(), nullptr);
}

TEST_F(BrowseTree, EnteringATypeItsSubtypesAndTheResultsLoadsAndBackReturns)
{
    BrowseCapabilities capabilities;
    capabilities.mLoadsPresets = true;
    auto controller = Browsing(capabilities);
    controller->SetCurrentFilterCategory(BrowseNode::Types, false);
    // A click does two things: it selects the highlighted type in its filter and moves the cursor
    // down to the subtypes, where Soft Bass comes first. The results narrow at once to the two
    // Bass presets.
    EXPECT_EQ(controller->BrowseClick(true), Display("Bass", "Soft Bass"));
    EXPECT_EQ(controller->GetTypesFilter().GetSelection(), (std::set<std::string>{"Bass"}));
    EXPECT_EQ(ResultNames(*controller), (Names{"Z1", "Z2"}));

    EXPECT_EQ(controller->BrowseTurn(1, 0.0f, false), Display("Bass", "Sub Bass"));
    BrowseDisplayInfo results = controller->BrowseClick(true);
    EXPECT_EQ(results.mCategoryText, "Sub Bass");
    EXPECT_EQ(results.mItemText, "Z1");
    EXPECT_EQ(results.mExtraText, "F ") << "Z1 is liked";
    EXPECT_EQ(ResultNames(*controller), (Names{"Z1"}));
    EXPECT_EQ(mHardware.mListsShown, 1);
    // On a result there is no level left to enter; with mLoadsPresets set, the click requests the
    // load.
    controller->BrowseClick(true);
    EXPECT_EQ(controller->mLoads, (Names{"Z1"}));

    // Back from the results: the type is chosen again and its subtypes shown from the first.
    controller->BrowseBack();
    // The highlight is on the first subtype again, not on Sub Bass, from which the results were
    // entered. The subtype choice has to go as well, or the list would stay narrowed to Z1 while
    // the screen offers both subtypes.
    EXPECT_EQ(mHardware.mDisplays.back(), Display("Bass", "Soft Bass"));
    EXPECT_EQ(controller->GetTypesFilter().GetSelection(), (std::set<std::string>{"Bass"}));
    EXPECT_TRUE(controller->GetSubtypesFilter().GetSelection().empty());

}

TEST_F(BrowseTree, PreviousAndNextWhileBrowsingStepToTheNeighbouringSubtype)
{
    auto controller = Browsing();
    controller->GetVariationsFilter().SetEnabled(false);
    controller->BuildBrowseTree();
    controller->StartBrowsing();
    ASSERT_TRUE(controller->IsHardwareBrowsing());
    EXPECT_EQ(mHardware.mDisplays.back(), Display("Types", "Bass"));
    controller->BrowseClick(true);
    EXPECT_EQ(controller->BrowseClick(true).mCategoryText, "Soft Bass");
    EXPECT_EQ(ResultNames(*controller), (Names{"Z2"}));
    // While the hardware browses, the call for the next preset moves to the next subtype and lists
    // its presets. The same call after ExitBrowsing is an ordinary load request.
    controller->LoadNextPreset(false);
    EXPECT_EQ(controller->GetBrowseCursor()->mName, "Sub Bass");
    EXPECT_EQ(ResultNames(*controller), (Names{"Z1"}));
    EXPECT_TRUE(controller->mLoads.empty()) << "stepping a category loads nothing";
    controller->ExitBrowsing(false);
    controller->LoadNextPreset(false);
    EXPECT_EQ(controller->mLoads.size(), 1u) << "outside browsing the next preset is loaded";
}

TEST_F(BrowseTree, SingleSubtypeIsPassedThroughWithoutChoosingIt)
{
    auto controller = Browsing();
    controller->SetCurrentFilterCategory(BrowseNode::Types, false);
    controller->BrowseTurn(1, 0.0f, false);
    const BrowseDisplayInfo shown = controller->BrowseClick(true);
    // Keys has the single subtype Bells: the walk goes straight to the results of Keys.
    EXPECT_EQ(shown.mCategoryText, "Bells");
    ASSERT_NE(controller->GetBrowseCursor(), nullptr);
    EXPECT_EQ(controller->GetBrowseCursor()->mKind, BrowseNode::Results);
    EXPECT_EQ(controller->GetTypesFilter().GetSelection(), (std::set<std::string>{"Keys"}));
    // Choosing Bells would add nothing, since it covers the one Keys preset, so just the type is
    // selected; the category text still names the subtype.
    EXPECT_TRUE(controller->GetSubtypesFilter().GetSelection().empty());
    EXPECT_EQ(ResultNames(*controller), (Names{"K1"}));
    EXPECT_EQ(mHardware.mListsShown, 1);
}

TEST_F(BrowseTree, MovingBackAtTheFirstSubtypeShowsBackOrLeaves)
{
    // afterTurn is the screen after one step back from the first subtype, afterClick the one a
    // click then gives. With the back item the click returns to Types. With mNoLeaveAtStart the
    // highlight stays on Soft Bass and the click enters its results, which come without a preset
    // name while mLoadsPresets is off. In the plain case the turn itself has gone up to Types, and
    // the click enters Bass anew.
    const struct
    {
        const char* what;
        bool backItem;
        bool noLeave;
        BrowseDisplayInfo afterTurn;
        BrowseDisplayInfo afterClick;
    } cases[] = {
        {"back item", true, false, Display("Bass", "Back"), Display("Types", "Bass")},
        {"no leave at start", false, true, Display("Bass", "Soft Bass"), EmptyResults("Soft Bass")},
        {"plain", false, false, Display("Types", "Bass"), Display("Bass", "Soft Bass")},
    };
    int folder = 0;
    for (const auto& test : cases)
    {
        BrowseCapabilities capabilities;
        capabilities.mBackItem = test.backItem;
        capabilities.mNoLeaveAtStart = test.noLeave;
        mRoot = mFolder.MakeFolder("case" + std::to_string(++folder));
        mOwn = mRoot + "/" + GetInstrumentName(ThisInstrumentId, true);
        auto controller = Browsing(capabilities);
        controller->SetCurrentFilterCategory(BrowseNode::Types, false);
        controller->BrowseClick(true);
        EXPECT_EQ(controller->BrowseTurn(-1, 0.0f, false), test.afterTurn) << test.what;
        EXPECT_EQ(controller->BrowseClick(true), test.afterClick) << test.what;
    }
}

TEST_F(BrowseTree, FavouritesAndTagsSetTheResultMode)
{
    auto controller = Browsing();
    controller->SetCurrentFilterCategory(BrowseNode::MyFavorites, false);
    EXPECT_EQ(mHardware.mDisplays.back(), Display("My Favorites", "Liked Sounds"));
    controller->BrowseClick(true);
    // Result mode 1 stands for the liked presets and 2 for those of one tag. Entering the node
    // sets the mode.
    EXPECT_EQ(controller->GetResultMode(), 1);
    EXPECT_EQ(ResultNames(*controller), (Names{"Z1"}));

    auto& model = controller->GetModel();
    // The tag is put on L1, which is not liked, so the result of mode 2 cannot be mistaken for
    // that of mode 1.
    model.AddPresetTag(model.QuerySingle("SELECT key_id FROM Preset_Id WHERE name = 'L1'"), model.GetTagKeyText("red"));
    controller->SetCurrentFilterCategory(BrowseNode::MyFavorites, true);
    const Names favorites = ChildNames(*controller->GetBrowseRoot().mChildren[2]);
    const auto red = std::find(favorites.begin(), favorites.end(), "Red Tag");
    ASSERT_NE(red, favorites.end());
    std::string published;
    controller->GetTagsController().SetListener([&published](const std::string& tag) { published = tag; });
    // The category opens on its first child, so the index of Red Tag is also the number of steps
    // to it. Turning highlights the tag; the click chooses it.
    controller->BrowseTurn(static_cast<int>(red - favorites.begin()), 0.0f, false);
    EXPECT_EQ(controller->GetTagsController().GetHighlightedTag(), "red");
    controller->BrowseClick(true);
    EXPECT_EQ(controller->GetResultMode(), 2);
    EXPECT_EQ(ResultNames(*controller), (Names{"L1"}));
    EXPECT_EQ(controller->GetFilterSelection().mTag, "red");
    // The choice reaches the listener later, on the message thread.
    EXPECT_EQ(published, "");
    EXPECT_TRUE(TestSupport::PumpMessagesUntil([&published] { return published == "red"; }));
}

TEST_F(BrowseTree, PlaylistModeStepsEntriesAndLoadsOnClick)
{
    auto controller = Browsing();
    OneSongPlaylist playlists;
    playlists.mMode = true;
    controller->SetBrowsePlaylists(&playlists);
    controller->StartBrowsing();
    EXPECT_TRUE(playlists.mMode) << "starting keeps the playlist";
    // In playlist mode the walk shows the song and its entries instead of the tree, starting with
    // the first preset entry since nothing was selected.
    EXPECT_EQ(mHardware.mDisplays.back(), Display("Song", "e0"));
    EXPECT_EQ(controller->BrowseTurn(1, 0.0f, false), Display("Song", "e1"));
    EXPECT_EQ(controller->BrowseTurn(0, 0.0f, false), Display("Song", "e0")) << "no whole step goes back";
    controller->BrowseTurn(1, 0.0f, false);
    EXPECT_EQ(controller->BrowseClick(true), Display("Song", "e1"));
    EXPECT_EQ(playlists.mLoaded, 2);
    // Starting again while browsing leaves the playlist for the tree.
    controller->StartBrowsing();
    EXPECT_FALSE(playlists.mMode);
}

TEST_F(BrowseTree, ControllerFlagsChooseTheTypeOnEnterOrLoadOnClick)
{
    {
        // The inner block ends the first controller before mRoot moves on. Two clicks choose Bass
        // and Soft Bass; the second ends the hardware walk, with the cursor still on the Subtypes
        // node and both filters set. Without the flag the walk goes on to a result list.
        BrowseCapabilities capabilities;
        capabilities.mSelectTypeOnEnter = true;
        auto controller = Browsing(capabilities);
        controller->GetVariationsFilter().SetEnabled(false);
        controller->BuildBrowseTree();
        controller->StartBrowsing();
        controller->BrowseClick(true);
        controller->BrowseClick(true);
        // The subtype is chosen under its type, and the hardware leaves the tree for the results.
        EXPECT_FALSE(controller->IsHardwareBrowsing());
        EXPECT_EQ(controller->GetBrowseCursor()->mKind, BrowseNode::Subtypes);
        EXPECT_EQ(controller->GetTypesFilter().GetSelection(), (std::set<std::string>{"Bass"}));
        EXPECT_EQ(controller->GetSubtypesFilter().GetSelection(), (std::set<std::string>{"Soft Bass"}));
        EXPECT_TRUE(controller->mLoads.empty());
    }
    mRoot = mFolder.MakeFolder("second");
    mOwn = mRoot + "/" + GetInstrumentName(ThisInstrumentId, true);
    BrowseCapabilities capabilities;
    // One click on the type is enough to request a load; without this flag, entering a type and
    // its subtype loads nothing.
    capabilities.mLoadOnClick = true;
    auto controller = Browsing(capabilities);
    controller->GetVariationsFilter().SetEnabled(false);
    controller->BuildBrowseTree();
    controller->StartBrowsing();
    controller->BrowseClick(true);
    EXPECT_EQ(controller->mLoads, (Names{"Z1"})) << "the first result of the chosen type";
}

namespace {

// The hardware's "next category" walks the top of the tree from the category browsed, wrapping
// after the last; without a category browsed it starts at the first.
TEST_F(BrowseTree, NextFilterCategoryWalksTheTopCategoriesAndWraps)
{
    auto controller = Browsing();
    const Names top = ChildNames(controller->GetBrowseRoot());
    controller->SelectNextFilterCategory();
    EXPECT_EQ(mHardware.mDisplays.back().mCategoryText, top.front());
    // From inside a category (a type entered), the next one is the category after it.
    controller->SetCurrentFilterCategory(BrowseNode::Types, false);
    // The click moves the cursor to Subtypes, a level below the top. The next category is counted
    // from the top category above the cursor, Types, and not from the cursor's own node.
    controller->BrowseClick(true);
    ASSERT_EQ(controller->GetBrowseCursor()->mKind, BrowseNode::Subtypes);
    controller->SelectNextFilterCategory();
    EXPECT_EQ(mHardware.mDisplays.back().mCategoryText, "My Favorites");
    controller->SetCurrentFilterCategory(BrowseNode::Artists, false);
    controller->SelectNextFilterCategory();
    EXPECT_EQ(mHardware.mDisplays.back().mCategoryText, top.front()) << "after the last, the first";
}

// Validating makes the highlighted preset the current one without loading it, releases the shift
// and shows the preset on the hardware when asked.
TEST_F(BrowseTree, ValidatingTheSelectionMakesTheHighlightedPresetCurrent)
{
    auto controller = Browsing();
    controller->filterPresetList(true, false);
    ASSERT_GE(controller->GetResultRows().size(), 2u);
    controller->GetHardwareButtons().mShift = true;
    EXPECT_EQ(controller->ValidateSelection(false).mName, "") << "nothing highlighted, nothing current";
    EXPECT_FALSE(controller->GetHardwareButtons().mShift);

    // GetPresetAtOffset moves the highlight without changing the current preset. Validating turns
    // that pending row into the current one, so the pending row goes back to -1 and the current
    // row becomes 2.
    const PresetDataId stepped = controller->GetPresetAtOffset(2);
    EXPECT_EQ(controller->ValidateSelection(true).mName, stepped.mName);
    EXPECT_EQ(controller->GetPendingRow(), -1);
    EXPECT_EQ(controller->GetCurrentRow(), 2);
    EXPECT_EQ(mHardware.mPresets, Names{stepped.mName});
    EXPECT_TRUE(controller->mLoads.empty());
    // Again: the current preset, not shown this time.
    EXPECT_EQ(controller->ValidateSelection(false).mName, stepped.mName);
    EXPECT_EQ(mHardware.mPresets.size(), 1u);
}

// The browsing state names its category once; the result lists add how many presets they hold.
TEST_F(BrowseTree, BrowsingStateNamesItsCategoryOnlyWhenItChanges)
{
    auto controller = Browsing();
    controller->SetCurrentFilterCategory(BrowseNode::Types, false);
    // Clearing drops what entering the category announced, so just the two calls below are
    // compared. The first names the category; the second, with the category unchanged, gives the
    // item alone.
    mHardware.mAnnounced.clear();
    controller->AnnounceBrowsingState(Display("Types", "Bass"));
    controller->AnnounceBrowsingState(Display("Types", "Keys"));
    EXPECT_EQ(mHardware.mAnnounced, (Names{"Browsing Types, Bass", "Keys"}));
    controller->SetCurrentFilterCategory(BrowseNode::MyFavorites, false);
    controller->BrowseClick(true);
    ASSERT_EQ(controller->GetBrowseCursor()->mKind, BrowseNode::LikedSounds);
    mHardware.mAnnounced.clear();
    controller->AnnounceBrowsingState(Display("Liked Sounds", "Z1"));
    // Z1 is the one liked preset, so the expected line is "Browsing Liked Sounds, 1presets, Z1",
    // with the count right in front of the word.
    const std::string count = std::to_string(controller->GetResultRows().size());
    EXPECT_EQ(mHardware.mAnnounced, (Names{"Browsing Liked Sounds, " + count + "presets, Z1"}));
}

// The first hardware use builds the tree that no browser widget has built, whole even when the
// tags were edited before it (the toolbar's tags menu works without the browser page).
TEST_F(BrowseTree, StartingBuildsTheWholeTreeOnceEvenAfterATagEdit)
{
    Write("Zeta", "Z1", "Bass", "Sub Bass");
    // Made without Browsing(), which would build the tree itself. Reload comes before Start here
    // and must leave the root without children: Start builds the tree when there is none yet, so a
    // lone favourites branch would keep the other categories from appearing.
    auto controller = std::make_unique<TestController>(mRoot + "/db.db3", nullptr,
                                                       Names{GetInstrumentName(ThisInstrumentId, true)});
    controller->Initialize(true, false);
    controller->GetModel().InsertTag({"red", "Red Tag", "FF0000"}, 0, true);
    controller->GetTagsController().Reload();
    ASSERT_TRUE(controller->GetBrowseRoot().mChildren.empty()) << "a branch alone would stand for the tree";
    controller->Start();
    EXPECT_TRUE(controller->IsStarted());
    const Names shape = ChildNames(controller->GetBrowseRoot());
    EXPECT_NE(std::find(shape.begin(), shape.end(), "Types"), shape.end());
    EXPECT_NE(std::find(shape.begin(), shape.end(), "My Favorites"), shape.end());
    EXPECT_FALSE(controller->SelectMultiFilter(true)) << "no multi-filter selection in this browser";
}

// A page that only counts how often its result list was scrolled back to the top.
class ScrollCountingPage : public TestSupport::BrowserPageStub
{
public:
    void ScrollResultsToTop() override { ++mScrolledToTop; }
    int mScrolledToTop = 0;
};

// Each change of the result mode tells the hardware whether the liked presets alone are listed
// (only when the liked mode is left or entered), sends its walk screen once while the walk holds a
// cursor (never otherwise: the hardware then shows its preset), and reads another kind of result
// from the top of the list; setting the mode already set does nothing at all.
TEST_F(BrowseTree, AResultModeChangeTellsTheHardwareOfTheLikedModeAndScrollsTheListToItsTop)
{
    auto controller = Browsing();
    ScrollCountingPage page;
    controller->AttachPage(&page);
    // The steps build on each other: each starts in the mode the one before it left. likedNotices
    // holds what ShowLikedMode is told, so 1 to 2 gives {false}, 2 to 3 nothing and 3 to 1 {true}.
    // Going to 0 changes the mode without scrolling the list. The last step ends in 0, so the
    // first step is a change in the second round too.
    const struct
    {
        int mode;
        bool reapply;
        std::vector<bool> likedNotices;
        bool changes;
        bool scrolled;
    } steps[] = {
        {1, true, {true}, true, true},   {1, true, {}, false, false}, {2, true, {false}, true, true},
        {3, false, {}, true, true},      {1, false, {true}, true, true}, {0, true, {false}, true, false},
        {3, true, {}, true, true},       {0, true, {}, true, false},
    };
    for (const bool walking : {false, true})
    {
        SCOPED_TRACE(walking ? "the walk holds a cursor" : "no walk");
        if (walking)
            controller->SetCurrentFilterCategory(BrowseNode::Types, false);
        ASSERT_EQ(controller->GetBrowseCursor() != nullptr, walking);
        for (const auto& step : steps)
        {
            const int previous = controller->GetResultMode();
            SCOPED_TRACE("from mode " + std::to_string(previous) + " to " + std::to_string(step.mode));
            mHardware.mLikedModes.clear();
            const std::size_t displays = mHardware.mDisplays.size();
            const int scrolled = page.mScrolledToTop;
            controller->SetResultMode(step.mode, step.reapply);
            EXPECT_EQ(controller->GetResultMode(), step.mode);
            EXPECT_EQ(mHardware.mLikedModes, step.likedNotices);
            EXPECT_EQ(mHardware.mDisplays.size(), displays + (walking && step.changes ? 1u : 0u));
            EXPECT_EQ(page.mScrolledToTop, scrolled + (step.scrolled ? 1 : 0));
        }
    }
    // page is destroyed before controller, being declared after it, so it has to be detached while
    // it still exists.
    controller->AttachPage(nullptr);
}

// The hardware's highlight in a list follows the liked mode: an item whose presets are no longer
// listed gives way to one that is, and the screen shows it. With no item left to reach, the walk
// stays where it is rather than leave the list and undo the liked mode just chosen.
TEST_F(BrowseTree, TheHardwareHighlightLeavesABankTheLikedModeNoLongerLists)
{
    // shown is the bank on the screen once the liked mode is on. Z1 in Zeta is the one liked
    // preset, so Alpha has nothing left to list and gives way to Zeta; when anyLiked is false
    // neither bank has, and Alpha stays.
    const struct
    {
        const char* what;
        const char* highlighted;
        bool anyLiked;
        const char* shown;
    } cases[] = {
        {"a bank with a liked preset stays", "Zeta", true, "Zeta"},
        {"a bank without one gives way", "Alpha", true, "Zeta"},
        {"no bank left: the highlight stays", "Alpha", false, "Alpha"},
    };
    int folder = 0;
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        mRoot = mFolder.MakeFolder("liked" + std::to_string(++folder));
        mOwn = mRoot + "/" + GetInstrumentName(ThisInstrumentId, true);
        // mHardware is shared by the rounds, so screens of an earlier one could mislead the search
        // for the highlighted bank.
        mHardware.mDisplays.clear();
        auto controller = Browsing();
        if (!test.anyLiked)
            controller->GetModel().GetDatabase().execute("UPDATE Preset_Id SET favorite = 0");
        controller->SetCurrentFilterCategory(BrowseNode::SoundBanks, false);
        // BrowseTurn hands its screen back, and the loop adds it to the record so that back() is
        // the bank reached. Wrapping is on, and three turns are enough to go round the two banks;
        // the limit keeps a bank that is not there from making the loop endless.
        for (int turns = 0; turns < 3 && mHardware.mDisplays.back().mItemText != test.highlighted; ++turns)
            mHardware.mDisplays.push_back(controller->BrowseTurn(1, 0.0f, true));
        ASSERT_EQ(mHardware.mDisplays.back(), Display("Sound Banks", test.highlighted));

        controller->SetResultMode(1, true);
        EXPECT_EQ(controller->GetResultMode(), 1);
        ASSERT_NE(controller->GetBrowseCursor(), nullptr);
        // The mode change may move the highlight but not the level: the cursor still stands on the
        // list of banks.
        EXPECT_EQ(controller->GetBrowseCursor()->mName, "Sound Banks");
        EXPECT_EQ(mHardware.mDisplays.back(), Display("Sound Banks", test.shown));
    }
}

} // namespace
