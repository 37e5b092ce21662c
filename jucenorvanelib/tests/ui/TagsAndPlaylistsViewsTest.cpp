// The tags and playlists of the browser's side panel, built from descriptions over a real preset
// database: the tag list, the result list's tag keys and menu, the playlists menu and editor.
#include "SetsOfTunes.h"
#include "ui/builder/UIBuilderTestSupport.h"
#include "ui/BrowserPageFixture.h"
#include "ui/GalleryPageSupport.h"

#include "DeclarativeUI/Builder/ComponentTable.h"
#include "DeclarativeUI/TagHash.h"
#include "Dialogs/MessagePopup.h"
#include "Dialogs/TextInputPopup.h"
#include "Graphics/IScaleProvider.h"
#include "Widgets/Button.h"
#include "Widgets/TextBox.h"
#include "Preset/InstrumentTable.h"
#include "PresetBrowser/Browse/BrowserPlaylists.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/PlaylistComponent.h"
#include "PresetBrowser/Views/PlaylistDetailComponent.h"
#include "PresetBrowser/Views/PlaylistEditorRows.h"
#include "PresetBrowser/Views/NewPlaylistButton.h"
#include "PresetBrowser/Views/PlaylistLiveComponent.h"
#include "PresetBrowser/Views/PlaylistLivePanel.h"
#include "UserPresets/LivePlaylist.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/PlaylistEntries.h"
#include "UserPresets/PlaylistFile.h"
#include "PresetBrowser/Views/PlaylistsMenu.h"
#include "PresetBrowser/Views/PresetBrowser.h"
#include "PresetBrowser/Views/PresetBrowserResultList.h"
#include "PresetBrowser/Views/PresetsDrag.h"
#include "PresetBrowser/Views/TagDetailComponent.h"
#include "PresetBrowser/Views/TagsListComponent.h"
#include "PresetBrowser/TagsController.h"
#include "CException.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"
#include "FixturePresetTree.h"
#include "PresetManagerTestSupport.h"
#include "GeneralWidgetsTestSupport.h"
#include "ResultListTestSupport.h"
#include "pickers/PanelPresetPickersTestSupport.h"
#include "SmartComponentTestSupport.h"
#include "TextBoxTestSupport.h"
#include "UiTestHarness.h"

#include <Resources.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace UIBuilderTest;
using Norvane::JuceNorvaneLib::IPresetManager;
namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

class Presets final : public IPresetManager
{
public:
    Presets() : IPresetManager(nullptr) {}
    // What a screen reader would be told.
    void AnnounceForAccessibility(const std::string& text) override { mAnnouncements.push_back(text); }
    Strings mAnnouncements;
};

class LoadingBrowser final : public Norvane::JuceNorvaneLib::Browser::PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    Strings mLoads;
    // A file whose load fails.
    std::string mFailing;

protected:
    void RequestLoad(const std::string& path) override
    {
        if (!mFailing.empty() && path == mFailing)
            throw std::runtime_error("The preset could not be loaded.");
        mLoads.push_back(path);
    }
};

const std::string kList =
    R"(<presetbrowserresultlist title="PRL Body" x="10" y="10" w="380" h="120" title-color="FFFFFFFF")"
    R"( header-color="FFFFFFFF" bar-color="FFFFFFFF" font="DejaVu Sans" fontsize-title="12" fontsize="11")"
    R"( scrollbar-width="4" row-height="20" bg-hover-color="FF0000C0" bg-active-color="FF00C000")"
    R"( text-color="FFC0C0C0" text-hover-color="FFFFFF00" text-active-color="FFFFFFFF" text-color-grey="FF808080"/>)";

const std::string kPage =
    R"(<presetbrowser title="PresetBrowser" x="0" y="0" w="600" h="400" bg-color="FF16181C">)" + kList +
    R"(<tagslistcomponent title="Tags List" x="400" y="10" w="190" h="180" item-h="20" item-active-color="FF2F8FC0")"
    R"( item-hover-color="302F8FC0" text-color="FFCFD8DC"/>)"
    R"(<playlistsmenu title="Playlists" x="10" y="200" w="180" h="190" item-h="20"/>)"
    R"(<zoomablecomponent title="Playlist Editor Zoomable" attached_comp="Playlist Editor" x="200" y="200" w="390")"
    R"( h="190" zooming="0" show-scrollbar="vertical">)"
    R"(<playlistcomponent title="Playlist Editor" x="0" y="0" w="390" h="190" row-height="20"/>)"
    R"(</zoomablecomponent></presetbrowser>)";

const std::string kNewPlaylistButton =
    R"(<newplaylistbutton title="New Playlist" x="10" y="370" w="180" h="24" text="+ New Playlist")"
    R"( bg-color="FF2A2F36" text-color="FFCFD8DC" text-color-hover="FFFFC040"/>)";

const std::string kLiveColumn =
    R"(<liveplaylistcomponent title="Live Column" x="600" y="405" w="200" h="10" item-height="40" item-text-x-pos="12")"
    R"( item-text-color-active="FFFFFFFF" item-text-color-inactive="FF8FA4B0" item-bg-color-active="FF2F8FC0")"
    R"( item-hover-color="FF3A4048"/>)";

// What a stage panel's description holds beside it: the chooser, which shows the playlist's name,
// and the live column in its scroll area.
const std::string kStageChooser =
    R"(<smartcomponent title="Stage Choose Playlist Menu Button" x="0" y="405" w="600" h="36"/>)";
const std::string kStageColumn =
    R"(<zoomablecomponent title="Playlist Content Viewport" attached_comp="Live Playlist Component" x="600")"
    R"( y="405" w="200" h="50" zooming="0" show-scrollbar="0">)"
    R"(<liveplaylistcomponent title="Live Playlist Component" x="0" y="0" w="200" h="10" item-height="40")"
    R"( item-text-x-pos="12" item-text-color-active="FFFFFFFF" item-text-color-inactive="FF8FA4B0")"
    R"( item-bg-color-active="FF2F8FC0" item-hover-color="FF3A4048"/></zoomablecomponent>)";
// The stage panel, with its look's attributes, as the content of the viewport it shows its songs
// through, below the chooser.
std::string StageSongsIn(const std::string& look, int viewHeight = 90)
{
    return R"(<zoomablecomponent title="Playlist Live Viewport" attached_comp="Stage" x="0" y="441" w="200" h=")" +
           std::to_string(viewHeight) + R"(" zooming="0" show-scrollbar="0" use-keyboard="0">)" +
           R"(<liveplaylistpanel title="Stage" x="0" y="0" w="200" h="1")" + look + "/></zoomablecomponent>";
}
const std::string kStageSongs = StageSongsIn("");
const std::string kStage = kStageSongs + kStageChooser + kStageColumn;

const std::string kMessagePopup =
    R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="150" hide="1">)"
    R"(<label title="MessagePopup Title" x="30" y="10" w="260" h="20"/>)"
    R"(<label title="MessagePopup Title Icon" x="10" y="10" w="20" h="20"/>)"
    R"(<label title="MessagePopup Message" x="10" y="40" w="280" h="40"/>)"
    R"(<button title="MessagePopup Buttons 1" x="190" y="110" w="100" h="28"/>)"
    R"(<button title="MessagePopup Buttons 2" x="80" y="110" w="100" h="28"/></message-popup>)";

// Runs what was posted to the message loop until now.
void RunPosted()
{
    const auto reached = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([reached] { *reached = true; });
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return *reached; }, 60000));
}

// The items of a menu: text, and "-" appended when disabled.
Strings MenuItems(const juce::PopupMenu& menu)
{
    Strings items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        items.push_back(it.getItem().text.toStdString() + (it.getItem().isEnabled ? "" : "-"));
    return items;
}

class TagsAndPlaylistsViews : public BuilderFixture
{
protected:
    TagsAndPlaylistsViews()
    {
        for (const char* name : {"Deep Bass", "Warm Pad", "Glass Pad"})
            TestSupport::WriteFixturePreset(mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true),
                                            {.kind = "User", .bank = "Mine", .name = name, .type = "Pad"});
        auto browser = std::make_unique<LoadingBrowser>(
            mPresetsRoot + "/db.db3", nullptr, Strings{Norvane::JuceNorvaneLib::GetInstrumentName(2, true)});
        browser->Initialize(true, false);
        mBrowser = browser.get();
        mPresets.mPresetBrowserController = std::move(browser);
    }
    ~TagsAndPlaylistsViews() override
    {
        mPresetBuilder.reset();
        mRoot->DeleteAllChildren();
    }

    void BuildPage(const std::string& more = "", const std::string& page = kPage)
    {
        ASSERT_TRUE(BuildWithPresets(mPresetBuilder, mPresets, mStore, page + more)) << mPresetBuilder->GetLastError();
        dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser")).OnShowingChanged(true);
    }
    SmartComponent* Found(const std::string& name) const { return mPresetBuilder->FindComponent(name); }
    template <class View>
    View& Get(const std::string& name) const
    {
        return dynamic_cast<View&>(*Found(name));
    }
    Views::PresetBrowserResultList& List() const { return Get<Views::PresetBrowserResultList>("PRL Body"); }
    Strings ShownNames() const
    {
        Strings names;
        for (int row = 0; row < List().GetNbRows(); ++row)
            names.push_back(List().GetText(row, Views::PresetBrowserResultList::kNameColumn));
        return names;
    }
    nlohmann::json TagJson(const std::string& tag) const
    {
        std::ifstream in(mPresetsRoot + "/Shared/Tags/" + tag + ".json");
        return nlohmann::json::parse(in);
    }
    std::string PathOfRow(int row) const { return mBrowser->GetResultRows()[static_cast<std::size_t>(row)].mPath; }

    TestSupport::TempFolder mPresetFolder;
    std::string mPresetsRoot = mPresetFolder.MakeFolder("presets");
    Presets mPresets;
    LoadingBrowser* mBrowser = nullptr;
    UiTest::ParamStore mStore;
    std::unique_ptr<PresetBuilder> mPresetBuilder;
};

} // namespace

TEST_F(TagsAndPlaylistsViews, EveryTagOfTheFamilyBuildsItsOwnClass)
{
    BuildPage();
    EXPECT_NE(dynamic_cast<Views::TagsListComponent*>(Found("Tags List")), nullptr);
    EXPECT_NE(dynamic_cast<Views::PlaylistsMenu*>(Found("Playlists")), nullptr);
    EXPECT_NE(dynamic_cast<Views::PlaylistComponent*>(Found("Playlist Editor")), nullptr);
    BuildPage(kNewPlaylistButton);
    EXPECT_NE(dynamic_cast<Views::NewPlaylistButton*>(Found("New Playlist")), nullptr);
    BuildPage(kStage + kLiveColumn);
    EXPECT_NE(dynamic_cast<Views::PlaylistLiveComponent*>(Found("Live Column")), nullptr);
    for (const char* tag : {"tagslistcomponent", "playlistsmenu", "playlistcomponent", "liveplaylistpanel",
                            "newplaylistbutton", "liveplaylistcomponent"})
    {
        const auto* entry = Norvane::JuceNorvaneLib::DeclarativeUI::FindComponentEntry(
            Norvane::JuceNorvaneLib::DeclarativeUI::TagHash(tag));
        ASSERT_NE(entry, nullptr) << tag;
        EXPECT_NE(entry->creator, nullptr) << tag;
    }
}

// A browser that starts after the editor (its database was locked a moment) leaves the tags list
// and the playlists menu built; they show the browser's tags and playlists once it is there.
TEST_F(TagsAndPlaylistsViews, TheTagsListAndPlaylistsMenuBuildBeforeTheBrowserAndFillOnceItComes)
{
    std::string name = "Set";
    std::string error;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).CreatePlaylist(name, {}, true, error)) << error;
    auto later = std::move(mPresets.mPresetBrowserController);
    ASSERT_TRUE(BuildWithPresets(
        mPresetBuilder, mPresets, mStore,
        R"(<tagslistcomponent title="Tags List" x="400" y="10" w="190" h="180" item-h="20"/>)"
        R"(<playlistsmenu title="Playlists" x="10" y="200" w="180" h="190" item-h="20"/>)"))
        << mPresetBuilder->GetLastError();
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    auto& playlists = Get<Views::PlaylistsMenu>("Playlists");
    EXPECT_TRUE(tags.GetTagRows().empty());
    EXPECT_TRUE(playlists.GetNames().empty());

    mPresets.mPresetBrowserController = std::move(later);
    tags.Refresh();
    playlists.Refresh();
    EXPECT_EQ(tags.GetTagRows().size(), mBrowser->GetModel().GetTags(true).size());
    EXPECT_FALSE(tags.GetTagRows().empty());
    EXPECT_EQ(playlists.GetNames(), (Strings{"Set"}));
}

// In a scroll area the menu is as tall as its rows (never shorter than the area, whose room takes
// drops): the wheel brings the last playlist into view and a click opens it.
TEST_F(TagsAndPlaylistsViews, InAScrollAreaThePlaylistsTakeTheHeightOfTheirRowsAndTheLastIsReachable)
{
    const std::string menu = R"(<playlistsmenu title="Playlists" x="10" y="200" w="180" h="190" item-h="20"/>)";
    std::string page = kPage;
    page.replace(page.find(menu), menu.size(),
                 R"(<zoomablecomponent title="Playlists Scroll" attached_comp="Playlists" x="10" y="200" w="180")"
                 R"( h="60" zooming="0" show-scrollbar="vertical">)"
                 R"(<playlistsmenu title="Playlists" x="0" y="0" w="170" h="60" item-h="20"/></zoomablecomponent>)");
    BuildPage("", page);
    auto& playlists = Get<Views::PlaylistsMenu>("Playlists");
    const auto& area = Get<Norvane::JuceNorvaneLib::Widgets::ZoomableComponent>("Playlists Scroll");
    EXPECT_EQ(playlists.getHeight(), area.getHeight());
    for (int n = 1; n <= 5; ++n)
        playlists.CreatePlaylist("Gig " + std::to_string(n), {});
    ASSERT_EQ(playlists.GetNames().size(), 5u);
    // Five playlists: taller than the area.
    EXPECT_EQ(playlists.getHeight(), 5 * 20);
    const juce::Rectangle<int> last(0, 4 * 20, playlists.getWidth(), 20);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = -0.5f;
    for (int turn = 0; turn < 100 && !area.getLocalBounds().contains(area.getLocalArea(&playlists, last)); ++turn)
        playlists.mouseWheelMove(UiTest::MouseAtTime(playlists, 5, 5, 0), wheel);
    ASSERT_TRUE(area.getLocalBounds().contains(area.getLocalArea(&playlists, last)));
    playlists.mouseUp(UiTest::MouseAtTime(playlists, 10, last.getCentreY(), 0));
    EXPECT_EQ(playlists.GetSelected(), playlists.GetNames().back());
}

TEST_F(TagsAndPlaylistsViews, CtrlAndADigitTagsTheSelectedRowAndTheTagListShowsItsPresets)
{
    BuildPage();
    List().NotifyRowClicked(1, Views::PresetBrowserResultList::kClick);
    List().RefreshRows();
    const std::string tagged = PathOfRow(1);
    const std::string name = ShownNames()[1];
    EXPECT_TRUE(List().keyPressed(juce::KeyPress('1', juce::ModifierKeys::commandModifier, 0)));
    ASSERT_EQ(TagJson("Red")["presets"].size(), 1u);
    EXPECT_EQ(mPresetsRoot + TagJson("Red")["presets"][0]["path"].get<std::string>(), tagged);
    EXPECT_FALSE(List().keyPressed(juce::KeyPress('1', juce::ModifierKeys::altModifier, 0))) << "Alt is not a tag key";

    auto& tags = Get<Views::TagsListComponent>("Tags List");
    tags.Refresh();
    ASSERT_EQ(tags.GetNbRows(), 4) << "Liked Sounds and the three tags shown by default";
    tags.ClickRow(1);
    EXPECT_EQ(ShownNames(), Strings{name}) << "the red tag's presets";
    tags.ClickRow(1);
    EXPECT_EQ(ShownNames(), Strings{name}) << "chosen again, the tag stays shown";
    UiTest::SlotOf<void()>(Get<Views::PresetBrowser>("PresetBrowser"), "SetExploreMode")();
    EXPECT_EQ(ShownNames().size(), 3u) << "All Sounds shows every preset";

    // The number pad works the same, and the same key on a tagged row takes the tag away.
    List().NotifyRowClicked(1, Views::PresetBrowserResultList::kClick);
    List().RefreshRows();
    EXPECT_TRUE(List().keyPressed(juce::KeyPress(juce::KeyPress::numberPad1, juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE(TagJson("Red")["presets"].empty());
}

// A screen reader hears which presets a tag key gave the tag or took it from.
TEST_F(TagsAndPlaylistsViews, ATagKeySaysWhichPresetsWereAddedToOrRemovedFromTheTag)
{
    BuildPage();
    List().SetSelectedRows({0, 2}, false);
    const std::string files = fs::path(PathOfRow(0)).filename().string() + ", " + fs::path(PathOfRow(2)).filename().string();
    ASSERT_TRUE(List().keyPressed(juce::KeyPress('1', juce::ModifierKeys::commandModifier, 0)));
    ASSERT_EQ(TagJson("Red")["presets"].size(), 2u);
    List().SetSelectedRows({0, 2}, false);
    ASSERT_TRUE(List().keyPressed(juce::KeyPress('1', juce::ModifierKeys::commandModifier, 0)));
    ASSERT_TRUE(TagJson("Red")["presets"].empty());
    EXPECT_EQ(mPresets.mAnnouncements,
              (Strings{"Preset " + files + " added to tag Red", "Preset " + files + " removed from tag Red"}));
    for (const auto& [paths, removed, text] : std::vector<std::tuple<Strings, bool, std::string>>{
             {{"/a/b/Warm Pad.npreset"}, false, "Preset Warm Pad.npreset added to tag Red"},
             {{"/a/x", "/a/y", "z"}, true, "Preset x, y, z removed from tag Red"}})
        EXPECT_EQ(Views::PresetBrowserResultList::TagToggleText(paths, "Red", removed), text);
}

// The heart sits before the name; it and Ctrl+L like or unlike every selected row at once, and in a
// tag's view Delete takes the selected presets out of that tag and off the list.
TEST_F(TagsAndPlaylistsViews, TheHeartAndCtrlLTakeTheWholeSelectionAndDeleteUntagsItInATagsView)
{
    BuildPage();
    UiTest::ClickAt(List(), 60, 5, 1000);
    UiTest::ClickAt(List(), 60, 2 * 20 + 5, 3000,
                    juce::ModifierKeys(juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ(List().GetSelection(), (std::vector<int>{0, 2}));
    const Strings selected{PathOfRow(0), PathOfRow(2)};
    const std::string other = PathOfRow(1);
    const auto liked = [&](const std::string& path) {
        for (const auto& row : mBrowser->GetResultRows())
            if (row.mPath == path)
                return row.mId.mIsFavorite;
        ADD_FAILURE() << path << " is not listed";
        return false;
    };
    const juce::Rectangle<int> heart = List().HeartArea(2);
    const auto& name = List().GetColumns().front();
    EXPECT_GT(heart.getCentreX(), name.x);
    EXPECT_LT(heart.getCentreX(), name.textX) << "the heart is drawn before the name";

    const std::size_t loads = mBrowser->mLoads.size();
    List().OnRowClicked(Views::PresetBrowserResultList::kClick, 2, heart.getCentreX(), {});
    EXPECT_TRUE(liked(selected[0]) && liked(selected[1])) << "a heart in the selection likes all of it";
    EXPECT_FALSE(liked(other));
    EXPECT_EQ(mBrowser->mLoads.size(), loads) << "a click on the heart loads nothing";
    EXPECT_TRUE(List().keyPressed(juce::KeyPress('l', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE(liked(selected[0]) || liked(selected[1])) << "Ctrl+L unlikes the whole selection";
    // A heart outside the selection takes its own row alone.
    List().OnRowClicked(Views::PresetBrowserResultList::kClick, 1, heart.getCentreX(), {});
    EXPECT_TRUE(liked(other));
    EXPECT_FALSE(liked(selected[0]) || liked(selected[1]));

    // Delete outside a tag's view leaves the tag alone; inside it, the selection leaves the tag.
    List().NotifyRowClicked(0, Views::PresetBrowserResultList::kClick);
    List().RefreshRows();
    EXPECT_TRUE(List().keyPressed(juce::KeyPress('1', juce::ModifierKeys::commandModifier, 0)));
    List().NotifyRowClicked(1, Views::PresetBrowserResultList::kClick);
    List().RefreshRows();
    EXPECT_TRUE(List().keyPressed(juce::KeyPress('1', juce::ModifierKeys::commandModifier, 0)));
    ASSERT_EQ(TagJson("Red")["presets"].size(), 2u);
    List().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey));
    EXPECT_EQ(TagJson("Red")["presets"].size(), 2u);
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    tags.Refresh();
    tags.ClickRow(1);
    ASSERT_EQ(ShownNames().size(), 2u) << "the red tag's presets";
    const std::string kept = PathOfRow(1);
    List().NotifyRowClicked(0, Views::PresetBrowserResultList::kClick);
    List().RefreshRows();
    EXPECT_TRUE(List().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    ASSERT_EQ(TagJson("Red")["presets"].size(), 1u);
    EXPECT_EQ(mPresetsRoot + TagJson("Red")["presets"][0]["path"].get<std::string>(), kept);
    EXPECT_EQ(ShownNames().size(), 1u) << "the list follows the tag";

    // A screen reader hears the count (after the tag's name in its view), or the chosen row.
    List().SetSelectedRows({}, false);
    List().UpdateAccessibilityTitle();
    EXPECT_EQ(List().getTitle(), "Red presets, 1 presets found");
    UiTest::SlotOf<void()>(Get<Views::PresetBrowser>("PresetBrowser"), "SetExploreMode")();
    List().SetSelectedRows({}, false);
    List().UpdateAccessibilityTitle();
    EXPECT_EQ(List().getTitle(), juce::String(ShownNames().size()) + " presets found");
    int likedRow = 0;
    while (likedRow < List().GetNbRows() && PathOfRow(likedRow) != other)
        ++likedRow;
    ASSERT_LT(likedRow, List().GetNbRows());
    List().NotifyRowClicked(likedRow, Views::PresetBrowserResultList::kClick);
    List().RefreshRows();
    List().UpdateAccessibilityTitle();
    EXPECT_EQ(List().getTitle(), juce::String(ShownNames()[static_cast<std::size_t>(likedRow)]) + ", liked");
}

// The tag list tells the page which view a click leads to (from the update the click posts) and
// drives its edit button.
TEST_F(TagsAndPlaylistsViews, TheTagListSignalsItsViewsAndItsSlotsDriveTheEditMode)
{
    BuildPage();
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    tags.Refresh();
    RunPosted();
    Strings heard;
    for (const char* signal : {"OpenTagsView", "OpenFavoritesView", "OpenAllSoundsView", "HideEditButton"})
        UiTest::SignalOf<void()>(tags, signal).connect([&heard, signal] { heard.emplace_back(signal); });
    for (const char* signal : {"SelectTag", "SetEditButtonText"})
        UiTest::SignalOf<void(const std::string&)>(tags, signal).connect([&heard, signal](const std::string& text) {
            heard.push_back(std::string(signal) + "(" + text + ")");
        });
    const std::string red = tags.GetTagOfRow(1)->mDisplayName;
    tags.ClickRow(1);
    RunPosted();
    tags.ClickRow(1);
    RunPosted();
    EXPECT_EQ(mBrowser->GetResultMode(), 2) << "the tag chosen again stays shown; All Sounds is the way back";
    tags.ClickRow(0);
    RunPosted();
    EXPECT_EQ(heard, (Strings{"OpenTagsView", "SelectTag(" + red + ")", "OpenTagsView", "SelectTag(" + red + ")",
                              "OpenFavoritesView", "SelectTag(Liked)"}));

    heard.clear();
    tags.ClickRow(1);
    ASSERT_EQ(mBrowser->GetTagsController().GetCurrentTag(), tags.GetTagOfRow(1)->mName);
    UiTest::SlotOf<void()>(tags, "ExitTagsMode")();
    EXPECT_EQ(mBrowser->GetTagsController().GetCurrentTag(), "");
    const int shownRows = tags.GetNbRows();
    heard.clear();
    UiTest::SlotOf<void()>(tags, "ShouldHideEditButton")();
    UiTest::SlotOf<void()>(tags, "ToggleEditMode")();
    EXPECT_TRUE(tags.IsEditMode());
    EXPECT_GE(tags.GetNbRows(), shownRows) << "edit mode lists the hidden tags too";
    UiTest::SlotOf<void()>(tags, "ShouldHideEditButton")();
    UiTest::SlotOf<void()>(tags, "ToggleEditMode")();
    EXPECT_FALSE(tags.IsEditMode());
    EXPECT_EQ(heard, (Strings{"HideEditButton", "SetEditButtonText(Done)", "SetEditButtonText(Edit)"}));
}

// Each tag is a row of its own that paints its dot (filled for the current tag) and, in edit mode,
// the switch of its place in menus; the list keeps the clicks and drops for itself.
TEST_F(TagsAndPlaylistsViews, EachTagIsARowThatPaintsItsDotAndInEditModeItsMenuSwitch)
{
    std::string page = kPage;
    const std::string plain = R"(item-h="20" item-active-color="FF2F8FC0" item-hover-color="302F8FC0")"
                              R"( text-color="FFCFD8DC"/>)";
    page.replace(page.find(plain), plain.size(),
                 R"(item-h="30" item-active-color="FF2F8FC0" item-hover-color="302F8FC0" text-color="FFCFD8DC")"
                 R"( tag-icon-x="6" switch-color="FF00C853"/>)");
    BuildPage("", page);
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    tags.Refresh();
    const auto& rows = tags.GetTagRows();
    ASSERT_EQ(static_cast<int>(rows.size()), tags.GetNbRows() - 1);
    const std::string red = tags.GetTagOfRow(1)->mDisplayName;
    EXPECT_EQ(rows[0]->getName(), "Tags List_Item_0");
    EXPECT_EQ(rows[1]->getName(), "Tags List_Item_1");
    EXPECT_EQ(rows[0]->getTitle(), juce::String(red));
    EXPECT_EQ(rows[0]->getDescription(), juce::String("Opens the " + red + " preset tag"));
    EXPECT_EQ(rows[1]->getBounds(), juce::Rectangle<int>(0, 60, 190, 30));
    EXPECT_EQ(tags.getComponentAt(20, 75), &tags) << "a click on a row reaches the list";
    const auto handler = tags.createAccessibilityHandler();
    EXPECT_NE(dynamic_cast<Views::TagsListComponent::TagsListAH*>(handler.get()), nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::group);

    // Row h = 30: the dot is r = 10 wide at (6, 10) of its row.
    tags.ClickRow(1);
    EXPECT_TRUE(rows[0]->GetState().mSelected);
    EXPECT_FALSE(rows[1]->GetState().mSelected);
    const juce::Image chosen = UiTest::RenderSnapshot(tags);
    EXPECT_EQ(chosen.getPixelAt(11, 30 + 15).getARGB(), 0xFFE41D1Du) << "the current tag's dot is filled";
    EXPECT_NE(chosen.getPixelAt(11, 60 + 15).getARGB(), 0xFFCE6300u) << "another tag's dot is a ring";
    EXPECT_TRUE(rows[0]->GetSwitchTrack().isEmpty()) << "no switch out of edit mode";

    // In edit mode: the track at (0.8 w, 0.3 h), 0.12 w x 0.47 h; the knob right while shown.
    tags.SetEditMode(true);
    ASSERT_FALSE(tags.IsShownInMenu(4)) << "Green is hidden by default";
    const juce::Image editing = UiTest::RenderSnapshot(tags);
    EXPECT_EQ(editing.getPixelAt(158, 30 + 16).getARGB(), 0xFF00C853u) << "a shown tag's track";
    EXPECT_EQ(editing.getPixelAt(167, 30 + 16).getARGB(), 0xFFFFFFFFu) << "its knob on the right";
    EXPECT_EQ(editing.getPixelAt(159, 120 + 16).getARGB(), 0xFFFFFFFFu) << "a hidden tag's knob on the left";
    EXPECT_EQ(editing.getPixelAt(172, 120 + 16).getARGB(), Views::TagDetailComponent::kSwitchOffColour);
}

namespace {

// Whether a pixel of the area is the colour, within a little on each channel (a glyph's inside).
bool AreaHolds(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    const auto near = [](int a, int b) { return std::abs(a - b) <= 8; };
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const juce::Colour p = image.getPixelAt(x, y);
            if (near(p.getAlpha(), 255) && near(p.getRed(), colour.getRed()) && near(p.getGreen(), colour.getGreen())
                && near(p.getBlue(), colour.getBlue()))
                return true;
        }
    return false;
}

// The row a list's GetRowAt gives for a y.
struct RowAt
{
    int y, row;
};

} // namespace

// The tags list reads the list's attributes (an absent "item-h" is 85, the older "row-height" is no
// attribute of it), then the tags' own "tag-icon-x" and "switch-color", which throws on a malformed
// colour as the list's colours do.
TEST_F(TagsAndPlaylistsViews, TheTagsListReadsTheListsAttributesThenTheDotAndTheSwitchColour)
{
    const auto page = [](const std::string& attributes) {
        return R"(<presetbrowser title="PresetBrowser" x="0" y="0" w="600" h="400">)" + kList +
               R"(<tagslistcomponent title="Tags List" x="400" y="10" w="190" h="180" )" + attributes +
               "/></presetbrowser>";
    };
    const struct
    {
        const char* attributes;
        int rowHeight;
    } cases[] = {{R"(item-h="12+12" tag-icon-x="7" switch-color="FF00FF00")", 24}, {R"(row-height="30")", 85}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        BuildPage("", page(c.attributes));
        auto& tags = Get<Views::TagsListComponent>("Tags List");
        ASSERT_FALSE(tags.GetTagRows().empty());
        EXPECT_EQ(tags.GetTagRows()[0]->getHeight(), c.rowHeight);
    }
    const auto& state = Get<Views::TagsListComponent>("Tags List").GetTagRows()[0]->GetState();
    EXPECT_EQ(state.mDotX, 0);
    EXPECT_EQ(state.mSwitchColour, juce::Colour(0x00000000));
    BuildPage("", page(cases[0].attributes));
    const auto& styled = Get<Views::TagsListComponent>("Tags List").GetTagRows()[0]->GetState();
    EXPECT_EQ(styled.mDotX, 7);
    EXPECT_EQ(styled.mSwitchColour, juce::Colour(0xFF00FF00));

    EXPECT_FALSE(BuildWithPresets(mPresetBuilder, mPresets, mStore, page(R"(switch-color="not a colour")")));
    EXPECT_NE(mPresetBuilder->GetLastError().find("Attribute color malformed"), std::string::npos)
        << mPresetBuilder->GetLastError();
}

// The tags list in the description's list look: rows "item-h" high and "item-spacing" apart under
// "Liked Sounds" (a click in a gap between them chooses nothing), the current tag in the active colours and
// the tag under the pointer in the hover ones, each cut to its rounded corners, the names in the
// list's justification, size and state colours.
TEST_F(TagsAndPlaylistsViews, TheTagRowsTakeTheListsHeightSpacingCornersAndStateColours)
{
    std::string page = kPage;
    const std::string plain = R"(item-h="20" item-active-color="FF2F8FC0" item-hover-color="302F8FC0")"
                              R"( text-color="FFCFD8DC"/>)";
    page.replace(page.find(plain), plain.size(),
                 R"(item-h="24" item-spacing="4" item-rounded-corners-size="6")"
                 R"( item-active-color="FF00C000" item-hover-color="FF0000C0" text-color="FFCFD8DC")"
                 R"( text-color-active="FFFF0000" text-color-hover="FFFFFF00" text-fontsize="16" text-justify="l"/>)");
    BuildPage("", page);
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    tags.Refresh();
    const auto& rows = tags.GetTagRows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0]->getBounds(), juce::Rectangle<int>(0, 28, 190, 24)) << "under Liked Sounds and its gap";
    EXPECT_EQ(rows[1]->getBounds(), juce::Rectangle<int>(0, 56, 190, 24));
    for (const RowAt c : {RowAt{0, 0}, RowAt{23, 0}, RowAt{24, -1}, RowAt{27, -1}, RowAt{28, 1}, RowAt{51, 1},
                          RowAt{52, -1}, RowAt{55, -1}, RowAt{56, 2}, RowAt{79, 2}})
        EXPECT_EQ(tags.GetRowAt(c.y), c.row) << "y " << c.y;
    // A click reacts to the rows only: in a gap it chooses nothing, as a drop there tags nothing.
    for (const int gap : {24, 27, 52, 55})
    {
        tags.mouseUp(UiTest::MouseAtTime(tags, 100, gap, 0));
        EXPECT_EQ(mBrowser->GetResultMode(), 0) << "a click in the gap at " << gap;
        EXPECT_EQ(tags.GetActiveRow(), -1) << "a click in the gap at " << gap;
    }
    for (const auto* row : {rows[0], rows[1]})
    {
        EXPECT_EQ(row->GetTextPart().GetJustification(), static_cast<int>(juce::Justification::centredLeft));
        EXPECT_FLOAT_EQ(row->GetTextPart().GetScaledFontSize(), 16.0f);
    }

    tags.ClickRow(1);
    EXPECT_TRUE(rows[0]->GetToggleState());
    EXPECT_FALSE(rows[1]->GetToggleState());
    tags.mouseMove(GeneralWidgetsTest::MouseAt(tags, {100.0f, 60.0f}));
    const juce::Image image = UiTest::RenderSnapshot(tags);
    const juce::Colour active(0xFF00C000);
    const juce::Colour hover(0xFF0000C0);
    EXPECT_EQ(image.getPixelAt(170, 40), active) << "the current tag's row";
    EXPECT_EQ(image.getPixelAt(170, 68), hover) << "the row under the pointer";
    for (const int y : {52, 55})
        EXPECT_TRUE(image.getPixelAt(170, y) != active && image.getPixelAt(170, y) != hover) << "the gap at " << y;
    for (const juce::Point<int> corner : {juce::Point<int>{0, 28}, {189, 28}, {0, 51}, {189, 51}})
        EXPECT_NE(image.getPixelAt(corner.x, corner.y), active) << corner.toString();
    EXPECT_NE(image.getPixelAt(0, 56), hover);
    EXPECT_TRUE(AreaHolds(image, {16, 28, 150, 24}, juce::Colour(0xFFFF0000))) << "the current tag's name";
    EXPECT_TRUE(AreaHolds(image, {16, 56, 150, 24}, juce::Colour(0xFFFFFF00))) << "the hovered tag's name";
    EXPECT_FALSE(AreaHolds(image, {16, 56, 150, 24}, juce::Colour(0xFFFF0000)));
    tags.mouseExit(GeneralWidgetsTest::MouseAt(tags, {100.0f, 60.0f}));
    EXPECT_NE(UiTest::RenderSnapshot(tags).getPixelAt(170, 68), hover);

    // The list is as tall as its rows, Liked Sounds among them, with the gaps between: edit mode,
    // which lists the hidden tags, makes it taller; with every tag hidden Liked Sounds is left.
    const auto rowsHeight = [](int rows) { return 24 * rows + 4 * (rows - 1); };
    EXPECT_EQ(tags.getHeight(), rowsHeight(tags.GetNbRows()));
    tags.SetEditMode(true);
    ASSERT_EQ(tags.GetNbRows(), 8);
    EXPECT_EQ(tags.getHeight(), rowsHeight(8));
    for (int row = 1; row < tags.GetNbRows(); ++row)
        if (tags.IsShownInMenu(row))
            tags.OnMenuChoice(Views::TagsListComponent::kShowHideId, row);
    tags.SetEditMode(false);
    ASSERT_EQ(tags.GetNbRows(), 1);
    EXPECT_EQ(tags.getHeight(), 24) << "Liked Sounds alone";
}

// The tag's mark in the menus: a disc, or a ring when the selection does not hold the tag.
TEST(TagIcon, IsADiscOrARingOfTheTagsColour)
{
    using Norvane::JuceNorvaneLib::Browser::TagsController;
    const juce::Image disc = TagsController::MakeTagIcon("E41D1D", true);
    const juce::Image ring = TagsController::MakeTagIcon("E41D1D", false);
    for (const juce::Image* icon : {&disc, &ring})
    {
        EXPECT_EQ(icon->getWidth(), 100);
        EXPECT_EQ(icon->getHeight(), 100);
        EXPECT_EQ(icon->getPixelAt(1, 1).getAlpha(), 0) << "the corners stay clear";
    }
    EXPECT_EQ(disc.getPixelAt(50, 50).getARGB(), 0xFFE41D1Du);
    EXPECT_EQ(disc.getPixelAt(50, 3).getARGB(), 0xFFE41D1Du);
    EXPECT_EQ(ring.getPixelAt(50, 15).getARGB(), 0xFFE41D1Du) << "the ring lies on (15, 15, 70, 70)";
    EXPECT_EQ(ring.getPixelAt(50, 50).getAlpha(), 0);
    EXPECT_EQ(ring.getPixelAt(50, 5).getAlpha(), 0);
    EXPECT_THROW(TagsController::MakeTagIcon("not a colour", true), Norvane::CException);
}

TEST_F(TagsAndPlaylistsViews, AFailedTagWriteShowsTheErrorAndTheFileStays)
{
    BuildPage(kMessagePopup);
    auto* popup = dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup*>(Found("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    List().NotifyRowClicked(0, Views::PresetBrowserResultList::kClick);
    List().RefreshRows();
    const std::set<std::string> tagsBefore = List().GetTagsOfRows({0}).mTags;
    fs::rename(mPresetsRoot + "/Shared/Tags", mPresetsRoot + "/Shared/Tags.kept");
    std::ofstream(mPresetsRoot + "/Shared/Tags") << "not a folder";
    const auto folderBytes = [](const std::string& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] = std::string{std::istreambuf_iterator<char>(in), {}};
        }
        return files;
    };
    const auto keptBefore = folderBytes(mPresetsRoot + "/Shared/Tags.kept");
    ASSERT_FALSE(keptBefore.empty());
    EXPECT_NO_THROW(List().keyPressed(juce::KeyPress('2', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetTitleComponent()->GetText(), "Error");
    EXPECT_NE(popup->GetMessageComponent()->GetText().find("could not be saved"), std::string::npos);
    // Nothing was written anywhere, and the row shows the tags its files hold.
    std::ifstream blocker(mPresetsRoot + "/Shared/Tags");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(blocker), {}), "not a folder");
    EXPECT_EQ(folderBytes(mPresetsRoot + "/Shared/Tags.kept"), keptBefore);
    EXPECT_EQ(List().GetTagsOfRows({0}).mTags, tagsBefore);
}

// A tag file that is a link is never written: the switch clicked in edit mode, a rename and a drop
// on the tag's row each say so in the "Error" message, and the row stays as the file is: its switch,
// its name, no "SelectTag".
TEST_F(TagsAndPlaylistsViews, AnEditOfATagFileThatIsALinkIsToldAndTheRowStaysAsTheFile)
{
    BuildPage(PickersTest::kTextInputPopup + kMessagePopup);
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    auto& input = dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::TextInputPopup&>(*Found("TextInputPopup"));
    auto& message = dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(*Found("MessagePopup"));
    Strings selected;
    UiTest::SignalOf<void(const std::string&)>(tags, "SelectTag").connect([&](const std::string& text) {
        selected.push_back(text);
    });
    const std::string red = mPresetsRoot + "/Shared/Tags/Red.json";
    const std::string original = [&] {
        std::ifstream in(red, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    }();
    const std::string pointedAt = mPresetFolder.Write("elsewhere/Red.json", original);
    fs::remove(red);
    fs::create_symlink(pointedAt, red);
    const auto kept = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(red)));
        std::ifstream in(pointedAt, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), original);
        ASSERT_NE(tags.GetTagOfRow(1), nullptr);
        EXPECT_EQ(tags.GetTagOfRow(1)->mName, "Red");
        EXPECT_EQ(tags.GetTagOfRow(1)->mDisplayName, "Red");
        EXPECT_TRUE(tags.IsShownInMenu(1));
        EXPECT_TRUE(tags.GetTagRows()[0]->GetState().mShownInMenu);
        EXPECT_EQ(selected, Strings{});
    };
    const auto toldAndKept = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(message.isVisible());
        EXPECT_EQ(message.GetTitleComponent()->GetText(), "Error");
        EXPECT_NE(message.GetMessageComponent()->GetText().find("could not be saved to " + red), std::string::npos);
        message.setVisible(false);
        kept(what);
    };

    tags.SetEditMode(true);
    const int redY = tags.GetTagRows()[0]->getBounds().getCentreY();
    UiTest::ClickAt(tags, 100, redY, 1000);
    toldAndKept("the switch clicked in edit mode");
    RunPosted();
    kept("the switch, once the list followed the controller");
    tags.SetEditMode(false);

    tags.AskToRename(1);
    ASSERT_TRUE(input.isVisible());
    input.GetTextEntry()->SetTextBoxText("Keepers");
    input.onSmartComponentClicked(input.GetButton(0), input.MakeSyntheticMouseEvent());
    toldAndKept("a rename");

    ASSERT_TRUE(UiTest::BeginRowDrag(List(), {0}));
    Views::TagsListComponent::SourceDetails drop(Views::MakePresetsDragDescription({PathOfRow(0)}), &List(),
                                                 {10, tags.GetTagRows()[0]->getBounds().getCentreY()});
    ASSERT_TRUE(tags.isInterestedInDragSource(drop));
    tags.itemDropped(drop);
    toldAndKept("a drop");
    EXPECT_TRUE(mBrowser->GetModel().GetPresetTagNames(PathOfRow(0)).empty());
}

TEST_F(TagsAndPlaylistsViews, TagsAreRenamedShownOrHiddenInEditModeAndTakeDroppedPresets)
{
    BuildPage();
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    tags.SetEditMode(true);
    ASSERT_EQ(tags.GetNbRows(), 8);
    EXPECT_FALSE(tags.IsShownInMenu(4)) << "Green is hidden by default";
    tags.OnMenuChoice(Views::TagsListComponent::kShowHideId, 4);
    EXPECT_TRUE(tags.IsShownInMenu(4));
    EXPECT_TRUE(TagJson("Green")["show_in_menu"].get<bool>());
    tags.Rename("Green", "Keepers");
    EXPECT_EQ(tags.GetTagOfRow(4)->mDisplayName, "Keepers");
    EXPECT_EQ(TagJson("Green")["display_name"], "Keepers");
    tags.SetEditMode(false);
    EXPECT_EQ(tags.GetNbRows(), 5);

    const std::string dragged = PathOfRow(2);
    ASSERT_TRUE(UiTest::BeginRowDrag(List(), {2}));
    Views::TagsListComponent::SourceDetails drop(Views::MakePresetsDragDescription({dragged}), &List(),
                                                 {10, 4 * 20 + 5});
    ASSERT_TRUE(tags.isInterestedInDragSource(drop));
    tags.itemDropped(drop);
    ASSERT_EQ(TagJson("Green")["presets"].size(), 1u);
    EXPECT_FALSE(tags.isInterestedInDragSource({juce::var("text"), nullptr, {0, 0}}));
}

// A hidden tag that gains its first preset elsewhere (a tag key, the result list's menu) is shown
// in menus from then on, and the tags list takes it in from the message loop, without a refresh
// of its own: out of edit mode as a new row, in edit mode as its switch turning on.
TEST_F(TagsAndPlaylistsViews, AHiddenTagGivenAPresetElsewhereJoinsTheTagsList)
{
    BuildPage();
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    const auto listed = [&] {
        Strings names;
        for (int row = 1; row < tags.GetNbRows(); ++row)
            names.push_back(tags.GetTagOfRow(row)->mName + (tags.IsShownInMenu(row) ? "" : "(hidden)"));
        return names;
    };
    const auto byKey = [&](int number) {
        List().keyPressed(juce::KeyPress('0' + number, juce::ModifierKeys::commandModifier, 0));
    };
    const auto byMenu = [&](int number) {
        List().OnMenuChoice(Views::PresetBrowserResultList::kFirstTagId + number - 1, List().CaptureMenuTargets());
    };
    const struct
    {
        const char* way;
        std::function<void(int)> tag;
        int number;
        bool editMode;
        Strings expected;
    } cases[] = {
        {"a tag key", byKey, 4, false, {"Red", "Orange", "Yellow", "Green"}},
        {"the result list's menu", byMenu, 5, false, {"Red", "Orange", "Yellow", "Green", "Blue"}},
        {"a tag key in edit mode", byKey, 6, true,
         {"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray(hidden)"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.way);
        tags.SetEditMode(c.editMode);
        List().SetSelectedRows({0}, false);
        c.tag(c.number);
        ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return listed() == c.expected; }, 60000)) << [&] {
            std::string text;
            for (const std::string& name : listed())
                text += name + " ";
            return text;
        }();
    }
}

// In edit mode a click switches a tag in or out of the menus and keeps it listed; leaving edit mode
// then drops the hidden tag, and the list gives up the tag it showed for all the presets.
TEST_F(TagsAndPlaylistsViews, InEditModeAClickSwitchesTheTagsMenuPlaceAndAHiddenCurrentTagIsLeftAfterwards)
{
    BuildPage();
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    Strings heard;
    UiTest::SignalOf<void()>(tags, "OpenAllSoundsView").connect([&heard] { heard.emplace_back("OpenAllSoundsView"); });
    UiTest::SignalOf<void(const std::string&)>(tags, "SelectTag").connect([&heard](const std::string& text) {
        heard.push_back("SelectTag(" + text + ")");
    });
    tags.ClickRow(1);
    ASSERT_EQ(mBrowser->GetTagsController().GetCurrentTag(), "Red");
    const int shownRows = tags.GetNbRows();
    tags.SetEditMode(true);
    const int allRows = tags.GetNbRows();
    heard.clear();

    tags.ClickRow(1);
    EXPECT_FALSE(tags.IsShownInMenu(1));
    EXPECT_FALSE(TagJson("Red")["show_in_menu"].get<bool>());
    EXPECT_EQ(tags.GetNbRows(), allRows) << "the hidden tag stays listed until edit mode is left";
    EXPECT_FALSE(tags.GetTagRows()[0]->GetState().mShownInMenu) << "its switch is off";
    EXPECT_EQ(mBrowser->GetTagsController().GetCurrentTag(), "Red") << "the click did not select";
    EXPECT_EQ(heard, Strings{});

    tags.SetEditMode(false);
    EXPECT_EQ(tags.GetNbRows(), shownRows - 1);
    EXPECT_EQ(mBrowser->GetTagsController().GetCurrentTag(), "");
    EXPECT_NE(mBrowser->GetResultMode(), 2) << "the presets of a tag no longer listed are not shown";
    EXPECT_EQ(heard, Strings{"OpenAllSoundsView"});
}

// The row under a drag of presets and the tag the browser highlights are lit as the current tag is;
// the drag's source shows the copying cursor while it is over a tag.
TEST_F(TagsAndPlaylistsViews, TheRowUnderADragAndTheHighlightedTagAreLitAndTheDragShowsACopy)
{
    BuildPage();
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    const auto& rows = tags.GetTagRows();
    ASSERT_GE(rows.size(), 3u);
    const auto lit = [&] {
        Strings names;
        for (const Views::TagDetailComponent* row : rows)
            if (row->GetToggleState())
                names.push_back(row->GetTagName());
        return names;
    };
    juce::Component source;
    const auto over = [&](juce::Point<int> at) {
        return Views::TagsListComponent::SourceDetails(Views::MakePresetsDragDescription({PathOfRow(0)}), &source, at);
    };
    const juce::MouseCursor copying(juce::MouseCursor::CopyingCursor);

    tags.itemDragEnter(over({5, 5}));
    tags.itemDragMove(over(rows[1]->getBounds().getCentre()));
    EXPECT_EQ(tags.GetDropIndex(), 1);
    EXPECT_EQ(lit(), Strings{rows[1]->GetTagName()});
    EXPECT_TRUE(source.getMouseCursor() == copying);
    tags.itemDragMove(over({5, tags.getHeight() + 10}));
    EXPECT_EQ(lit(), Strings{}) << "off the rows nothing is lit";
    tags.itemDragMove(over(rows[2]->getBounds().getCentre()));
    tags.itemDragExit(over({5, tags.getHeight() + 10}));
    EXPECT_EQ(lit(), Strings{});
    EXPECT_FALSE(source.getMouseCursor() == copying);

    mBrowser->GetTagsController().SetHighlightedTag(rows[2]->GetTagName());
    EXPECT_EQ(lit(), Strings{rows[2]->GetTagName()}) << "at once, without a repaint";
    tags.ClickRow(1);
    EXPECT_EQ(mBrowser->GetTagsController().GetHighlightedTag(), "") << "a click takes over from the highlight";
    EXPECT_EQ(lit(), Strings{rows[0]->GetTagName()});
}

// Down and Up walk the rows and wrap through "Liked Sounds" (-1); Return chooses the row walked to.
TEST_F(TagsAndPlaylistsViews, UpAndDownWalkTheTagsAndWrapThroughLikedSounds)
{
    BuildPage();
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    ASSERT_EQ(tags.GetTagRows().size(), 3u);
    ASSERT_EQ(tags.GetFocusIndex(), Views::TagsListComponent::kListFocus);
    const juce::KeyPress down(juce::KeyPress::downKey), up(juce::KeyPress::upKey);
    const std::pair<const juce::KeyPress*, int> walk[] = {{&down, -1}, {&down, 0}, {&down, 1}, {&down, 2},
                                                          {&down, -1}, {&up, 2},   {&up, 1},    {&up, 0},
                                                          {&up, -1},   {&down, 0}};
    for (const auto& [key, focus] : walk)
    {
        EXPECT_TRUE(tags.keyPressed(*key));
        EXPECT_EQ(tags.GetFocusIndex(), focus) << key->getTextDescription();
    }
    EXPECT_TRUE(tags.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(mBrowser->GetTagsController().GetCurrentTag(), tags.GetTagRows()[0]->GetTagName());
}

// The rename question shows the pencil and closes on any answer; another tag's name is refused in
// "Error" and the tag keeps its own.
TEST_F(TagsAndPlaylistsViews, ARenameRefusedThroughThePopupSaysWhyAndKeepsTheName)
{
    std::string popup = PickersTest::kTextInputPopup;
    const std::string icon = R"(<label title="TextInputPopup Title Icon" x="260" y="0" w="30" h="30"/>)";
    popup.insert(popup.find("<label"), icon);
    BuildPage(popup + kMessagePopup);
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    auto& input = dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::TextInputPopup&>(*Found("TextInputPopup"));
    auto& message = dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(*Found("MessagePopup"));
    const std::string orange = tags.GetTagOfRow(2)->mDisplayName;

    tags.AskToRename(1);
    ASSERT_TRUE(input.isVisible());
    EXPECT_EQ(Found("TextInputPopup Title")->GetText(), "Rename Tag");
    EXPECT_EQ(Found("TextInputPopup Title Icon")->GetText(), "\xEE\xA7\xBE");
    input.GetTextEntry()->SetTextBoxText(orange);
    input.onSmartComponentClicked(input.GetButton(0), input.MakeSyntheticMouseEvent());
    EXPECT_FALSE(input.isVisible()) << "the popup closes whatever the answer";
    ASSERT_TRUE(message.isVisible());
    EXPECT_EQ(message.GetTitleComponent()->GetText(), "Error");
    EXPECT_EQ(message.GetMessageComponent()->GetText(), "This tag already exists");
    EXPECT_NE(tags.GetTagOfRow(1)->mDisplayName, orange);
    EXPECT_NE(TagJson("Red")["display_name"], orange);
}

// A tag or "Liked Sounds" chosen hands the keyboard to the result list once the list has followed;
// a click in edit mode only switches the tag. Every update of the list while a tag or the liked
// presets are shown tells the page the view and the tag again: a tag edit made elsewhere, the
// hardware's walk choosing a tag.
TEST_F(TagsAndPlaylistsViews, AChoiceHandsTheKeyboardToTheResultsAndEachUpdateTellsTheTagShown)
{
    BuildPage();
    const BrowserPageTest::OnDesktop onDesktop(*mRoot);
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    RunPosted();
    Strings heard;
    for (const char* signal : {"OpenTagsView", "OpenFavoritesView", "OpenAllSoundsView"})
        UiTest::SignalOf<void()>(tags, signal).connect([&heard, signal] { heard.emplace_back(signal); });
    UiTest::SignalOf<void(const std::string&)>(tags, "SelectTag").connect([&heard](const std::string& text) {
        heard.push_back("SelectTag(" + text + ")");
    });
    const std::string red = tags.GetTagOfRow(1)->mDisplayName;
    const std::string orange = tags.GetTagOfRow(2)->mDisplayName;
    const std::string firstPreset = PathOfRow(0);

    for (const int row : {1, 0})
    {
        SCOPED_TRACE(row);
        tags.grabKeyboardFocus();
        ASSERT_TRUE(tags.hasKeyboardFocus(true));
        tags.ClickRow(row);
        RunPosted();
        EXPECT_TRUE(List().hasKeyboardFocus(false)) << "the keyboard is on the result list";
    }
    EXPECT_EQ(heard, (Strings{"OpenTagsView", "SelectTag(" + red + ")", "OpenFavoritesView", "SelectTag(Liked)"}));

    tags.SetEditMode(true);
    RunPosted();
    tags.grabKeyboardFocus();
    tags.ClickRow(3);
    RunPosted();
    EXPECT_TRUE(tags.hasKeyboardFocus(true)) << "a switch in edit mode keeps the keyboard";
    tags.SetEditMode(false);
    RunPosted();

    tags.ClickRow(1);
    RunPosted();
    heard.clear();
    std::string error;
    ASSERT_TRUE(mBrowser->GetTagsController().AddPresetsToTag({firstPreset}, tags.GetTagOfRow(2)->mName, error));
    RunPosted();
    EXPECT_EQ(heard, (Strings{"OpenTagsView", "SelectTag(" + red + ")"})) << "a tag edit elsewhere";

    heard.clear();
    mBrowser->GetTagsController().ChooseTag(tags.GetTagOfRow(2)->mName);
    mBrowser->SetResultMode(2, true);
    RunPosted();
    EXPECT_EQ(heard, (Strings{"OpenTagsView", "SelectTag(" + orange + ")"})) << "the hardware's walk";
    EXPECT_EQ(tags.GetActiveRow(), 2);

    heard.clear();
    UiTest::SlotOf<void()>(tags, "ExitTagsMode")();
    RunPosted();
    EXPECT_EQ(heard, Strings{}) << "no tag shown, nothing told";
}

// The walk carries the keyboard itself: a tag row walked to has it and hands its own Up, Down and
// Return to the list; "Liked Sounds" leaves it on the list. Return chooses the row that has it.
TEST_F(TagsAndPlaylistsViews, TheKeysCarryTheKeyboardFromRowToRowAndReturnChoosesTheRowThatHasIt)
{
    BuildPage();
    const BrowserPageTest::OnDesktop onDesktop(*mRoot);
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    const auto& rows = tags.GetTagRows();
    ASSERT_EQ(rows.size(), 3u);
    tags.grabKeyboardFocus();
    ASSERT_TRUE(tags.hasKeyboardFocus(false));
    const juce::KeyPress down(juce::KeyPress::downKey), up(juce::KeyPress::upKey);
    const auto focused = [] { return juce::Component::getCurrentlyFocusedComponent(); };
    // Each key goes to the component that has the keyboard; -1 is the list itself.
    const std::pair<const juce::KeyPress*, int> walk[] = {{&down, -1}, {&down, 0}, {&down, 1}, {&up, 0},
                                                          {&up, -1},   {&up, 2},   {&down, -1}, {&up, 2}};
    for (const auto& [key, focus] : walk)
    {
        ASSERT_NE(focused(), nullptr);
        EXPECT_TRUE(focused()->keyPressed(*key));
        EXPECT_EQ(tags.GetFocusIndex(), focus) << key->getTextDescription();
        EXPECT_EQ(focused(), focus < 0 ? static_cast<juce::Component*>(&tags) : rows[static_cast<std::size_t>(focus)])
            << key->getTextDescription() << " to " << focus;
    }
    ASSERT_EQ(focused(), rows[2]);
    focused()->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(mBrowser->GetTagsController().GetCurrentTag(), rows[2]->GetTagName());
    RunPosted();
    EXPECT_TRUE(List().hasKeyboardFocus(false));
}

// Every reload makes the rows again; the tag the keyboard was on keeps it wherever its row now
// stands, and the next key walks on from there. A tag that is no longer listed leaves the keyboard
// on the list.
TEST_F(TagsAndPlaylistsViews, EveryReloadRebuildsTheRowsAndTheKeyboardStaysOnItsTag)
{
    BuildPage();
    const BrowserPageTest::OnDesktop onDesktop(*mRoot);
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    auto& controller = mBrowser->GetTagsController();
    RunPosted();
    ASSERT_EQ(tags.GetTagRows().size(), 3u);
    const std::string second = tags.GetTagRows()[1]->GetTagName();
    const std::string first = tags.GetTagRows()[0]->GetTagName();
    const std::string firstName = tags.GetTagRows()[0]->GetDisplayName();
    const auto focused = [] { return juce::Component::getCurrentlyFocusedComponent(); };
    const juce::KeyPress down(juce::KeyPress::downKey);
    std::string error;
    const struct
    {
        const char* what;
        std::function<void()> edit;
        std::function<void()> undo;
        // The focus index after the reload (-2 the list itself) and after one Down more.
        int focus;
        int afterDown;
    } cases[] = {
        {"a reload with no tag changed", [&] { controller.Reload(); }, [] {}, 1, 2},
        {"the tag above renamed", [&] { ASSERT_TRUE(controller.RenameTag(first, "Crimson", error)) << error; },
         [&] { ASSERT_TRUE(controller.RenameTag(first, firstName, error)) << error; }, 1, 2},
        {"the tag above hidden", [&] { ASSERT_TRUE(controller.SetTagShown(first, false, error)) << error; },
         [&] { ASSERT_TRUE(controller.SetTagShown(first, true, error)) << error; }, 0, 1},
        {"the tag itself hidden", [&] { ASSERT_TRUE(controller.SetTagShown(second, false, error)) << error; },
         [&] { ASSERT_TRUE(controller.SetTagShown(second, true, error)) << error; }, Views::TagsListComponent::kListFocus,
         -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        tags.grabKeyboardFocus();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(focused()->keyPressed(down));
        ASSERT_EQ(tags.GetFocusIndex(), 1);
        ASSERT_EQ(focused(), tags.GetTagRows()[1]);

        c.edit();
        RunPosted();
        EXPECT_EQ(tags.GetFocusIndex(), c.focus);
        if (c.focus >= 0)
        {
            const Views::TagDetailComponent* row = tags.GetTagRows()[static_cast<std::size_t>(c.focus)];
            EXPECT_EQ(row->GetTagName(), second);
            EXPECT_EQ(focused(), row) << "the tag's row has the keyboard";
        }
        else
            EXPECT_EQ(focused(), &tags) << "the list keeps the keyboard";
        ASSERT_NE(focused(), nullptr);
        EXPECT_TRUE(focused()->keyPressed(down));
        EXPECT_EQ(tags.GetFocusIndex(), c.afterDown) << "the walk goes on from the tag";

        c.undo();
        RunPosted();
        ASSERT_EQ(tags.GetTagRows().size(), 3u);
    }
}

// A list attached while a tag is shown hears of it from the update the attachment posts. The list
// that goes detaches itself only while it is the one attached: a list built after it keeps
// following the tag edits and the browser's highlight.
TEST_F(TagsAndPlaylistsViews, AListThatGoesLeavesTheNewerListFollowingTheTags)
{
    BuildPage();
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    tags.ClickRow(1);
    const std::string red = tags.GetTagOfRow(1)->mDisplayName;
    auto older = std::make_unique<Views::TagsListComponent>("Older Tags", &mPresets, Views::TagsListComponent::Look{});
    RunPosted();
    Views::TagsListComponent newer("Newer Tags", &mPresets, Views::TagsListComponent::Look{});
    Strings heard;
    UiTest::SignalOf<void(const std::string&)>(newer, "SelectTag").connect([&heard](const std::string& text) {
        heard.push_back(text);
    });
    newer.Refresh();
    RunPosted();
    // The attachment's update and the rebuild of the tags the list read when it was made.
    EXPECT_EQ(heard, (Strings{red, red}));
    ASSERT_EQ(newer.GetNbRows(), 4);
    older.reset();

    std::string error;
    ASSERT_TRUE(mBrowser->GetTagsController().AddPresetsToTag({PathOfRow(0)}, "Green", error)) << error;
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return newer.GetNbRows() == 5; }, 60000))
        << "the hidden tag given a preset joins the newer list";
    mBrowser->GetTagsController().SetHighlightedTag("Orange");
    EXPECT_TRUE(newer.GetTagRows()[1]->GetToggleState()) << "the highlight is lit at once";
}

// Every flag but 0 is shown: the list, its switches in edit mode and the menus read a stored 2 as 1.
TEST_F(TagsAndPlaylistsViews, AnyNonZeroMenuFlagIsShownByEveryReader)
{
    BuildPage();
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    const struct
    {
        const char* flag;
        bool shown;
    } cases[] = {{"0", false}, {"1", true}, {"2", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flag);
        mBrowser->GetModel().GetDatabase().execute(std::string("UPDATE Tags_V2 SET show_in_menu = ") + c.flag +
                                                   " WHERE name = 'Green'");
        const auto listsGreen = [&tags] {
            for (int row = 1; row < tags.GetNbRows(); ++row)
                if (tags.GetTagOfRow(row)->mName == "Green")
                    return row;
            return -1;
        };
        tags.SetEditMode(false);
        EXPECT_EQ(listsGreen() > 0, c.shown) << "listed out of edit mode";
        const auto inMenus = mBrowser->GetModel().GetTags(true);
        EXPECT_EQ(std::any_of(inMenus.begin(), inMenus.end(), [](const auto& tag) { return tag.mName == "Green"; }),
                  c.shown)
            << "offered in the menus";
        tags.SetEditMode(true);
        const int row = listsGreen();
        ASSERT_GT(row, 0);
        EXPECT_EQ(tags.IsShownInMenu(row), c.shown);
        EXPECT_EQ(tags.GetTagRows()[static_cast<std::size_t>(row - 1)]->GetState().mShownInMenu, c.shown)
            << "its switch";
    }
}

// However the liked presets are chosen (the list's row, the page's "Liked" button, the hardware's
// walk) the same posted update tells the page and hands the keyboard on; a list attached while
// they are shown hears it too.
TEST_F(TagsAndPlaylistsViews, EveryWayIntoTheLikedPresetsTellsThePageThroughTheSameUpdate)
{
    std::string page = kPage;
    page.insert(page.rfind("</presetbrowser>"),
                R"(<button title="Liked Sounds Button" x="300" y="370" w="70" h="24" text="Liked"/>)");
    BuildPage("", page);
    const BrowserPageTest::OnDesktop onDesktop(*mRoot);
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    auto& browserPage = Get<Views::PresetBrowser>("PresetBrowser");
    auto& button = *Found("Liked Sounds Button");
    RunPosted();
    Strings heard;
    const auto listen = [&heard](Views::TagsListComponent& list) {
        for (const char* signal : {"OpenTagsView", "OpenFavoritesView", "OpenAllSoundsView"})
            UiTest::SignalOf<void()>(list, signal).connect([&heard, signal] { heard.emplace_back(signal); });
        UiTest::SignalOf<void(const std::string&)>(list, "SelectTag").connect([&heard](const std::string& text) {
            heard.push_back("SelectTag(" + text + ")");
        });
    };
    listen(tags);
    const Strings liked{"OpenFavoritesView", "SelectTag(Liked)"};
    const struct
    {
        const char* way;
        std::function<void()> choose;
        bool focusesResults;
    } ways[] = {
        {"the list's row", [&] { tags.ClickRow(0); }, true},
        {"the page's button", [&] { browserPage.onSmartComponentClicked(&button, button.MakeSyntheticMouseEvent()); },
         true},
        {"the hardware's walk", [&] { mBrowser->GetTagsController().ShowLiked(); }, false},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.way);
        UiTest::SlotOf<void()>(browserPage, "SetExploreMode")();
        RunPosted();
        tags.grabKeyboardFocus();
        heard.clear();
        way.choose();
        RunPosted();
        EXPECT_EQ(mBrowser->GetResultMode(), 1);
        EXPECT_EQ(heard, liked);
        EXPECT_EQ(List().hasKeyboardFocus(false), way.focusesResults);
    }

    heard.clear();
    Views::TagsListComponent attached("Attached Tags", &mPresets, Views::TagsListComponent::Look{});
    listen(attached);
    RunPosted();
    // The attachment's update (the liked presets shown) and the rebuild of the tags it read.
    EXPECT_EQ(heard, (Strings{liked[0], liked[1], liked[0], liked[1]}))
        << "a list attached while the liked presets are shown";
}

// Edit mode and the tags listed are the controller's: a list built after one closed in edit mode
// opens in it, with the rows the controller read.
TEST_F(TagsAndPlaylistsViews, EditModeAndTheTagsListedOutliveTheList)
{
    BuildPage();
    Get<Views::TagsListComponent>("Tags List").SetEditMode(true);
    const auto& controller = mBrowser->GetTagsController();
    auto older = std::make_unique<Views::TagsListComponent>("Older Tags", &mPresets, Views::TagsListComponent::Look{});
    older.reset();
    Views::TagsListComponent reopened("Reopened Tags", &mPresets, Views::TagsListComponent::Look{});
    EXPECT_TRUE(reopened.IsEditMode());
    ASSERT_EQ(reopened.GetNbRows(), static_cast<int>(controller.GetTags().size()) + 1);
    EXPECT_EQ(reopened.GetNbRows(), 8) << "every tag, the hidden ones too";
    for (int row = 1; row < reopened.GetNbRows(); ++row)
        EXPECT_EQ(reopened.GetTagOfRow(row)->mName, controller.GetTags()[static_cast<std::size_t>(row - 1)].mName);
    EXPECT_TRUE(reopened.GetTagRows()[0]->GetState().mEditMode) << "the rows show their switches";
}

// The list built hidden in the description shows itself once the editor is built.
TEST_F(TagsAndPlaylistsViews, TheTagsListShowsItselfOnceTheEditorIsBuilt)
{
    std::string page = kPage;
    const std::string tagsList = R"(<tagslistcomponent title="Tags List")";
    page.replace(page.find(tagsList), tagsList.size(), tagsList + R"( hide="1")");
    BuildPage("", page);
    EXPECT_TRUE(Get<Views::TagsListComponent>("Tags List").isVisible());
}

// A clicked row has the keyboard until the posted update hands it to the results; every click,
// even one beside the rows, puts out the hardware's highlight; with every tag hidden Up and Down on
// "Liked Sounds" are left to the page.
TEST_F(TagsAndPlaylistsViews, AClickedRowHoldsTheKeyboardUntilTheUpdateAndEveryClickPutsOutTheHighlight)
{
    BuildPage();
    const BrowserPageTest::OnDesktop onDesktop(*mRoot);
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    RunPosted();
    tags.grabKeyboardFocus();
    tags.ClickRow(2);
    EXPECT_TRUE(tags.GetTagRows()[1]->hasKeyboardFocus(false)) << "before the update runs";
    RunPosted();
    EXPECT_TRUE(List().hasKeyboardFocus(false)) << "after it";

    mBrowser->GetTagsController().SetHighlightedTag("Yellow");
    ASSERT_TRUE(tags.GetTagRows()[2]->GetToggleState());
    tags.mouseUp(UiTest::MouseAtTime(tags, 10, tags.getHeight() + 5, 0));
    EXPECT_EQ(mBrowser->GetTagsController().GetHighlightedTag(), "") << "a click beside the rows";
    EXPECT_FALSE(tags.GetTagRows()[2]->GetToggleState());

    std::string error;
    for (const char* name : {"Red", "Orange", "Yellow"})
        ASSERT_TRUE(mBrowser->GetTagsController().SetTagShown(name, false, error)) << error;
    RunPosted();
    ASSERT_TRUE(tags.GetTagRows().empty());
    tags.grabKeyboardFocus();
    const juce::KeyPress down(juce::KeyPress::downKey), up(juce::KeyPress::upKey);
    EXPECT_TRUE(tags.keyPressed(down)) << "from the list to Liked Sounds";
    ASSERT_EQ(tags.GetFocusIndex(), -1);
    EXPECT_FALSE(tags.keyPressed(down));
    EXPECT_FALSE(tags.keyPressed(up));
}

// Presets dropped on a tag list the results again only while the tags' presets are shown (the rows
// carry no tags); there the drop joins them.
TEST_F(TagsAndPlaylistsViews, ADropOnATagListsTheResultsAgainOnlyInTheTagsView)
{
    BuildPage();
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    const std::string first = PathOfRow(0);
    const std::string second = PathOfRow(1);
    const std::string firstName = ShownNames()[0];
    // A name changed behind the browser's back shows only in results listed again.
    mBrowser->GetModel().GetDatabase().execute("UPDATE Preset_Id SET name = 'Relisted' WHERE file_path LIKE '%" +
                                               fs::path(first).filename().string() + "'");
    tags.DropPresets(2, {first});
    EXPECT_EQ(ShownNames()[0], firstName) << "all the presets shown: not listed again";
    EXPECT_TRUE(TagJson(tags.GetTagOfRow(2)->mName)["presets"].size() == 1u);

    tags.ClickRow(2);
    ASSERT_EQ(mBrowser->GetResultMode(), 2);
    ASSERT_EQ(ShownNames(), Strings{"Relisted"});
    tags.DropPresets(2, {second});
    EXPECT_EQ(ShownNames().size(), 2u) << "the tag's presets shown: the dropped one joins them";
}

// A context click on "Liked Sounds" shows the liked presets as a click does; its menu, the way into
// edit mode while every tag is hidden, still opens.
TEST_F(TagsAndPlaylistsViews, AContextClickOnLikedSoundsShowsTheLikedPresets)
{
    BuildPage();
    const BrowserPageTest::OnDesktop onDesktop(*mRoot);
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    RunPosted();
    Strings heard;
    UiTest::SignalOf<void(const std::string&)>(tags, "SelectTag").connect([&heard](const std::string& text) {
        heard.push_back(text);
    });
    tags.OpenRowMenu(0);
    EXPECT_EQ(mBrowser->GetResultMode(), 1);
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "its menu opened";
    RunPosted();
    EXPECT_EQ(heard, Strings{"Liked"});
    EXPECT_EQ(tags.GetActiveRow(), 0);

    // Shown already, they are chosen and told again, as a click on a row chosen again is.
    tags.OpenRowMenu(0);
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    RunPosted();
    EXPECT_EQ(heard, (Strings{"Liked", "Liked"}));
}

// The list's items are its tag rows: SelectIndex(-1) shows the liked presets, an index from 0 the
// tag of that row, an index outside chooses nothing; OpenItemMenu opens a tag row's menu.
TEST_F(TagsAndPlaylistsViews, TheListsItemEntryPointsChooseAndOpenTheMenuOfTheirRow)
{
    BuildPage();
    const BrowserPageTest::OnDesktop onDesktop(*mRoot);
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    RunPosted();
    ASSERT_GE(tags.GetTagRows().size(), 2u);
    const int tagCount = static_cast<int>(tags.GetTagRows().size());
    const std::string second = tags.GetTagOfRow(2)->mName;
    const struct
    {
        int index, mode, activeRow;
        std::string current;
    } cases[] = {{1, 2, 2, second}, {-1, 1, 0, second}, {-2, 1, 0, second}, {tagCount, 1, 0, second}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        tags.SelectIndex(c.index);
        RunPosted();
        EXPECT_EQ(mBrowser->GetResultMode(), c.mode);
        EXPECT_EQ(tags.GetActiveRow(), c.activeRow);
        EXPECT_EQ(mBrowser->GetTagsController().GetCurrentTag(), c.current);
    }
    tags.SelectIndex(-1);
    EXPECT_EQ(tags.GetFocusIndex(), -1) << "Liked Sounds has the focus";

    Norvane::JuceNorvaneLib::Widgets::Button stranger("Stranger", false);
    tags.OpenItemMenu(stranger);
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus()) << "no row, no menu";
    tags.OpenItemMenu(*tags.GetTagRows()[0]);
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "the row's menu opened";
    RunPosted();
}

// The row menu: Rename out of edit mode only (a rename waits until the tags' places are set),
// Hide or Show the tag, and Edit Tags, the way into edit mode and out of it.
TEST_F(TagsAndPlaylistsViews, TheRowMenuOffersRenameOutOfEditModeOnly)
{
    BuildPage();
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    EXPECT_EQ(MenuItems(tags.MakeRowMenu(1)), (Strings{"Rename", "Hide", "Edit Tags"}));
    EXPECT_EQ(MenuItems(tags.MakeRowMenu(0)), (Strings{"Rename-", "Show-", "Edit Tags"})) << "Liked Sounds";
    tags.OnMenuChoice(Views::TagsListComponent::kEditModeId, 1);
    ASSERT_TRUE(tags.IsEditMode());
    ASSERT_FALSE(tags.IsShownInMenu(4));
    EXPECT_EQ(MenuItems(tags.MakeRowMenu(4)), (Strings{"Show", "Edit Tags"}));
    EXPECT_EQ(MenuItems(tags.MakeRowMenu(1)), (Strings{"Hide", "Edit Tags"}));
    tags.OnMenuChoice(Views::TagsListComponent::kEditModeId, 1);
    EXPECT_FALSE(tags.IsEditMode());
}

// A drop lands on the row lit under it: a tag row, or "Liked Sounds", which likes the presets;
// in the gap between rows nothing is lit and the drop tags nothing.
TEST_F(TagsAndPlaylistsViews, ADropLandsOnTheRowLitUnderItAndAGapTakesNothing)
{
    std::string page = kPage;
    const std::string plain = R"(item-h="20" item-active-color="FF2F8FC0" item-hover-color="302F8FC0")"
                              R"( text-color="FFCFD8DC"/>)";
    page.replace(page.find(plain), plain.size(),
                 R"(item-h="20" item-spacing="6" item-active-color="FF00C000" text-color="FFCFD8DC"/>)");
    BuildPage("", page);
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    const auto& rows = tags.GetTagRows();
    ASSERT_EQ(rows[0]->getBounds(), juce::Rectangle<int>(0, 26, 190, 20));
    const std::string dragged = PathOfRow(1);
    const auto at = [&](int y) {
        return Views::TagsListComponent::SourceDetails(Views::MakePresetsDragDescription({dragged}), &List(), {10, y});
    };
    const auto liked = [&] {
        for (const auto& row : mBrowser->GetResultRows())
            if (row.mPath == dragged)
                return row.mId.mIsFavorite;
        return false;
    };

    const struct
    {
        int y, row;
        std::size_t redPresets;
        bool liked;
    } cases[] = {{23, -1, 0, false}, {30, 1, 1, false}, {10, 0, 1, true}};
    ASSERT_TRUE(UiTest::BeginRowDrag(List(), {1}));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.y);
        tags.itemDragEnter(at(c.y));
        tags.itemDragMove(at(c.y));
        EXPECT_EQ(tags.GetDropRow(), c.row);
        EXPECT_EQ(rows[0]->GetToggleState(), c.row == 1);
        EXPECT_EQ(UiTest::RenderSnapshot(tags).getPixelAt(170, 10) == juce::Colour(0xFF00C000), c.row == 0)
            << "Liked Sounds lit under the drag";
        tags.itemDropped(at(c.y));
        EXPECT_EQ(TagJson("Red")["presets"].size(), c.redPresets);
        EXPECT_EQ(liked(), c.liked);
        EXPECT_EQ(tags.GetDropRow(), -1);
    }
}

TEST_F(TagsAndPlaylistsViews, APlaylistMadeOfPresetsIsShownByTheEditorWhichReordersLoadsAndDeletes)
{
    BuildPage();
    auto& playlists = Get<Views::PlaylistsMenu>("Playlists");
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    const Strings names = ShownNames();
    playlists.CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1)});
    ASSERT_EQ(playlists.GetNames(), Strings{"Playlist 1"});
    EXPECT_EQ(playlists.GetSelected(), "Playlist 1");
    ASSERT_EQ(editor.GetRows().size(), 3u) << "the song and its two presets";
    EXPECT_EQ(editor.GetRows()[1].mName, names[0]);

    editor.MoveRow(2, 1);
    EXPECT_EQ(editor.GetRows()[1].mName, names[1]);
    editor.SelectRow(2);
    ASSERT_EQ(mBrowser->mLoads.size(), 1u);
    EXPECT_EQ(fs::path(mBrowser->mLoads[0]).filename(), fs::path(PathOfRow(0)).filename());
    EXPECT_NE(mBrowser->mLoads[0], PathOfRow(0)) << "the playlist's own copy loads";
    EXPECT_TRUE(editor.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(editor.GetSelectedRow(), 1);

    editor.DropPresets({PathOfRow(2)});
    EXPECT_EQ(editor.GetRows().size(), 4u);
    editor.RemoveRow(3);
    EXPECT_EQ(editor.GetRows().size(), 3u);

    playlists.Rename("Playlist 1", "Gig");
    EXPECT_EQ(playlists.GetNames(), Strings{"Gig"});
    EXPECT_EQ(editor.GetPlaylist(), "Gig");
    playlists.Duplicate("Gig", "Gig (1)");
    EXPECT_EQ(playlists.GetNames(), (Strings{"Gig", "Gig (1)"}));
    EXPECT_EQ(playlists.GetSelected(), "Gig (1)");
    ASSERT_EQ(editor.GetRows().size(), 3u) << "the copy keeps the song and both presets";
    EXPECT_EQ(editor.GetRows()[0].mName, "Song 1");
    playlists.OnMenuChoice(Views::PlaylistsMenu::kDeleteId, "Gig");
    EXPECT_EQ(playlists.GetNames(), Strings{"Gig (1)"});
    EXPECT_EQ(ShownNames().size(), 3u) << "the user's presets stay";
}

TEST_F(TagsAndPlaylistsViews, SeveralResultRowsAreTaggedDraggedAndMadeAPlaylistTogether)
{
    BuildPage();
    const Strings names = ShownNames();
    // A click on the name, then Ctrl+click adds a row, Shift+click extends to a row (the heart sits
    // before the name).
    UiTest::ClickAt(List(), 60, 5, 1000);
    UiTest::ClickAt(List(), 60, 2 * 20 + 5, 3000,
                    juce::ModifierKeys(juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ(List().GetSelection(), (std::vector<int>{0, 2}));
    EXPECT_EQ(mBrowser->mLoads.size(), 1u) << "adding a row to the selection loads nothing";

    EXPECT_TRUE(List().keyPressed(juce::KeyPress('1', juce::ModifierKeys::commandModifier, 0)));
    const nlohmann::json red = TagJson("Red");
    ASSERT_EQ(red["presets"].size(), 2u);
    EXPECT_EQ(Views::ReadPresetsDragDescription(Views::MakePresetsDragDescription(List().SelectedPaths())),
              (Strings{PathOfRow(0), PathOfRow(2)}));

    List().NewPlaylistChosen(List().CaptureMenuTargets());
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    Get<Views::PlaylistsMenu>("Playlists").Refresh();
    ASSERT_EQ(Get<Views::PlaylistsMenu>("Playlists").GetNames(), Strings{"Playlist 1"});
    editor.SetPlaylist("Playlist 1");
    ASSERT_EQ(editor.GetRows().size(), 3u);
    EXPECT_EQ(editor.GetRows()[1].mName, names[0]);
    EXPECT_EQ(editor.GetRows()[2].mName, names[2]);

    UiTest::ClickAt(List(), 60, 5, 5000);
    UiTest::ClickAt(List(), 60, 2 * 20 + 5, 7000,
                    juce::ModifierKeys(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(List().GetSelection(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(List().keyPressed(juce::KeyPress('1', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ(TagJson("Red")["presets"].size(), 0u) << "the tag is toggled on the whole selection as one";
}

TEST_F(TagsAndPlaylistsViews, TheEditorSelectsSeveralRowsAndCopiesPastesDuplicatesAndDeletesThem)
{
    BuildPage();
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    const Strings names = ShownNames();
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1), PathOfRow(2)});
    const auto shown = [&] {
        Strings rows;
        for (const auto& row : editor.GetRows())
            rows.push_back(row.mIndex < 0 ? "[" + row.mName + "]" : row.mName);
        return rows;
    };
    ASSERT_EQ(shown(), (Strings{"[Song 1]", names[0], names[1], names[2]}));

    // Ctrl toggles, Shift extends from the anchor, a row of the other kind starts anew.
    editor.SelectRow(1);
    editor.ToggleRow(3);
    EXPECT_EQ(editor.GetSelection(), (std::set<int>{1, 3}));
    editor.ToggleRow(0);
    EXPECT_EQ(editor.GetSelection(), std::set<int>{0});
    EXPECT_TRUE(editor.SelectionIsSongs());
    editor.SelectRow(1);
    editor.ExtendSelectionTo(3);
    EXPECT_EQ(editor.GetSelection(), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(MenuItems(editor.BuildItemMenu(2)), (Strings{"Rename", "Copy", "Paste-", "Delete", "Duplicate"}));

    editor.CopySelection();
    ASSERT_EQ(editor.GetCopied().size(), 3u);
    editor.SelectRow(2);
    editor.ExtendSelectionTo(3);
    EXPECT_TRUE(editor.keyPressed(juce::KeyPress('c', juce::ModifierKeys::commandModifier, 0)));
    ASSERT_EQ(editor.GetCopied().size(), 2u);
    editor.SelectRow(0);
    EXPECT_EQ(MenuItems(editor.BuildItemMenu(0)), (Strings{"Rename", "Paste", "Delete"}));

    // Paste after a preset row lands right after it; after the song row, first in the song.
    editor.OnItemMenuChoice(Views::PlaylistComponent::kPasteId, 1);
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return shown().size() == 6u; }, 60000));
    EXPECT_EQ(shown(), (Strings{"[Song 1]", names[0], names[1], names[2], names[1], names[2]}));
    editor.PasteAfter(0);
    EXPECT_EQ(shown().size(), 8u);
    EXPECT_EQ(shown()[1], names[1]);
    std::set<std::string> uuids;
    for (const auto& row : editor.GetRows())
        uuids.insert(row.mUuid);
    EXPECT_EQ(uuids.size(), 8u) << "every pasted entry has its own copy";

    EXPECT_TRUE(editor.keyPressed(juce::KeyPress('c', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE(editor.GetCopied().empty()) << "copying a song row copies nothing";

    // Rows 2, 4 and 5 with the anchor on 4: three presets; the anchor outside: one.
    editor.SelectRow(2);
    editor.ToggleRow(5);
    editor.ToggleRow(4);
    EXPECT_EQ(editor.GetDeleteQuestion(), "Are you sure you want to delete 3 Presets ?\n");
    const Strings before = shown();
    editor.DeleteSelection(editor.GetDeleteCount());
    EXPECT_EQ(shown(), (Strings{before[0], before[1], before[3], before[6], before[7]}));
    editor.SelectRow(1);
    editor.ToggleRow(2);
    editor.ToggleRow(2);
    EXPECT_EQ(editor.GetDeleteQuestion(), "Are you sure you want to delete 1 Preset ?\n");

    editor.SelectRow(1);
    EXPECT_TRUE(editor.keyPressed(juce::KeyPress('d', juce::ModifierKeys::commandModifier, 0)));
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return shown().size() == 6u; }, 60000));
    EXPECT_EQ(shown()[2], shown()[1]) << "the duplicate follows its row";

    // Over a song's row the hint says where presets go; leaving it clears the hint.
    Strings hints;
    UiTest::SignalOf<void(const std::string&)>(editor, "NewTooltipMessage")
        .connect([&](const std::string& text) { hints.push_back(text); });
    for (const int y : {30, 10, 12, 30, 10})
        editor.mouseMove(GeneralWidgetsTest::MouseAt(editor, {20.0f, static_cast<float>(y)}));
    editor.mouseExit(GeneralWidgetsTest::MouseAt(editor, {20.0f, 10.0f}));
    const std::string hint = "Drag & Drop presets from the presets list";
    EXPECT_EQ(hints, (Strings{hint, "", hint, ""}));

    editor.SelectRow(0);
    EXPECT_EQ(editor.GetDeleteQuestion(), "Are you sure you want to delete 1 Song ?\n");
    editor.DeleteSelection(1);
    EXPECT_TRUE(editor.GetRows().empty());
    EXPECT_EQ(ShownNames().size(), 3u) << "the user's presets stay";
}

TEST_F(TagsAndPlaylistsViews, SongsAndPresetsAreNamedThroughThePopupAndARefusalShowsWhy)
{
    BuildPage(PickersTest::kTextInputPopup + kMessagePopup);
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    auto& input = dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::TextInputPopup&>(*Found("TextInputPopup"));
    auto& message = dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(*Found("MessagePopup"));
    const auto answer = [&](const std::string& text) {
        ASSERT_TRUE(input.isVisible());
        input.GetTextEntry()->SetTextBoxText(text);
        input.onSmartComponentClicked(input.GetButton(0), input.MakeSyntheticMouseEvent());
        EXPECT_FALSE(input.isVisible()) << "the popup closes whatever the answer";
    };
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1)});

    std::string renamed = "none";
    UiTest::SignalOf<void(const std::string&)>(editor, "RenamePresetDone")
        .connect([&](const std::string& name) { renamed = name; });
    UiTest::SlotOf<void()>(editor, "CreateNewSong")();
    EXPECT_EQ(input.GetTextEntry()->GetText(), "Song 2");
    answer("Encore");
    EXPECT_EQ(editor.GetRows().back().mName, "Encore");
    // A new song named as one the playlist has is added under that name with a number.
    for (const char* expected : {"Encore (1)", "Encore (2)"})
    {
        UiTest::SlotOf<void()>(editor, "CreateNewSong")();
        answer("Encore");
        EXPECT_FALSE(message.isVisible()) << "no refusal";
        EXPECT_EQ(editor.GetRows().back().mName, expected);
    }

    // A double click renames, once the click is through.
    const auto doubleClickRow = [&](int row) {
        const juce::MouseEvent e =
            GeneralWidgetsTest::MouseAt(editor, {20.0f, static_cast<float>(row * 20 + 10)});
        editor.mouseDoubleClick(e);
        ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return input.isVisible(); }, 60000));
    };
    doubleClickRow(0);
    EXPECT_EQ(input.GetTextEntry()->GetText(), "Song 1");
    answer("Encore");
    EXPECT_TRUE(message.isVisible());
    EXPECT_EQ(message.GetTitleComponent()->GetText(), "Error");
    EXPECT_EQ(message.GetMessageComponent()->GetText(), "This song already exists");
    message.Hide();
    EXPECT_EQ(editor.GetRows()[0].mName, "Song 1");

    editor.SelectRow(2);
    doubleClickRow(1);
    answer("Renamed");
    EXPECT_EQ(editor.GetRows()[1].mName, "Renamed");
    EXPECT_EQ(renamed, "none") << "not the loaded preset";
    doubleClickRow(2);
    answer("Loaded");
    EXPECT_EQ(renamed, "Loaded");
}

// Of songs of one name (a playlist file edited by hand, or made by an older version) the editor
// renames and deletes the one whose row was picked, not the first of that name.
TEST_F(TagsAndPlaylistsViews, OfSongsOfOneNameTheEditorRenamesAndDeletesTheOnePicked)
{
    BuildPage(PickersTest::kTextInputPopup + kMessagePopup);
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    auto& input = dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::TextInputPopup&>(*Found("TextInputPopup"));
    auto& message = dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(*Found("MessagePopup"));
    const Strings names = ShownNames();
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0)});
    {
        Norvane::JuceNorvaneLib::PlaylistFile file("Playlist 1", "Tarsel3", *mBrowser, mBrowser->GetModel(), true,
                                                    false);
        for (const int row : {1, 2})
        {
            file.AddSong("Song 1", -1);
            ASSERT_TRUE(file.AddPreset(PathOfRow(row)));
        }
        ASSERT_TRUE(file.Save(true));
        file.FinishEdit(true);
    }
    editor.Refresh();
    const auto shown = [&] {
        Strings rows;
        for (const auto& row : editor.GetRows())
            rows.push_back(row.mIndex < 0 ? "[" + row.mName + "]" : row.mName);
        return rows;
    };
    ASSERT_EQ(shown(), (Strings{"[Song 1]", names[0], "[Song 1]", names[1], "[Song 1]", names[2]}));

    const juce::MouseEvent second = GeneralWidgetsTest::MouseAt(editor, {20.0f, 2 * 20 + 10.0f});
    editor.mouseDoubleClick(second);
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return input.isVisible(); }, 60000));
    EXPECT_EQ(input.GetTextEntry()->GetText(), "Song 1");
    input.GetTextEntry()->SetTextBoxText("Encore");
    input.onSmartComponentClicked(input.GetButton(0), input.MakeSyntheticMouseEvent());
    EXPECT_FALSE(message.isVisible()) << message.GetMessageComponent()->GetText();
    EXPECT_EQ(shown(), (Strings{"[Song 1]", names[0], "[Encore]", names[1], "[Song 1]", names[2]}));

    editor.SelectRow(4);
    editor.DeleteSelection(1);
    EXPECT_EQ(shown(), (Strings{"[Song 1]", names[0], "[Encore]", names[1]}));
    EXPECT_EQ(ShownNames().size(), names.size()) << "the user's presets stay";
}

// The menu's export writes an archive that imports back (the toolbar's import) on the
// controller's worker, and the menu lists the playlist it made once it is in place.
TEST_F(TagsAndPlaylistsViews, AnArchiveTheMenuExportedImportsBackWithoutBlockingTheMenu)
{
    BuildPage();
    auto& playlists = Get<Views::PlaylistsMenu>("Playlists");
    playlists.CreatePlaylist("Playlist 1", {PathOfRow(0)});
    const std::string archive = mPresetFolder.MakeFolder("out") + "/Set.nplst";
    playlists.Export("Playlist 1", archive);
    ASSERT_TRUE(fs::exists(archive));
    int done = 0;
    std::string error;
    ASSERT_NE(playlists.GetController(), nullptr);
    ASSERT_TRUE(playlists.GetController()->Import(
        archive, [&](const Norvane::JuceNorvaneLib::PlaylistController::ImportResult& result) { done += result.mOk ? 1 : 100; },
        error))
        << error;
    EXPECT_EQ(done, 0) << "the import runs on its worker";
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return done != 0; }, 120000));
    EXPECT_EQ(done, 1);
    ASSERT_TRUE(TestSupport::PumpMessagesUntil(
        [&] { return playlists.GetNames() == Strings{"Playlist 1", "Playlist 1 (1)"}; }, 60000));
}

TEST_F(TagsAndPlaylistsViews, TheStagePanelStepsThroughPresetsAndSongsAndTheEditorFollows)
{
    BuildPage(kStage);
    auto& stage = Get<Views::PlaylistLivePanel>("Stage");
    EXPECT_EQ(stage.GetPlaylistText(), "");
    EXPECT_EQ(Get<Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent>("Stage Choose Playlist Menu Button").GetText(),
              Views::PlaylistLivePanel::kNoPlaylist);
    auto& playlists = Get<Views::PlaylistsMenu>("Playlists");
    playlists.CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1)});
    {
        Norvane::JuceNorvaneLib::PlaylistFile file("Playlist 1", "Tarsel3", *mBrowser, mBrowser->GetModel(), true,
                                                   false);
        file.AddSong("Encore", -1);
        ASSERT_TRUE(file.AddPreset(PathOfRow(2), "Encore"));
        ASSERT_TRUE(file.Save(true));
    }
    Strings heard;
    for (const char* signal : {"song-name-changed", "preset-name-changed", "song-preset-name-changed"})
        UiTest::SignalOf<void(const std::string&)>(stage, signal).connect([&heard, signal](const std::string& text) {
            heard.push_back(std::string(signal) + "(" + text + ")");
        });
    stage.ChoosePlaylist("Playlist 1");
    const std::string first = ShownNames()[0];
    EXPECT_EQ(heard, (Strings{"song-name-changed(Song 1)", "preset-name-changed(" + first + ")",
                              "song-preset-name-changed(Song 1 : " + first + ")"}));
    EXPECT_EQ(stage.GetPlaylistText(), "Playlist 1");
    EXPECT_EQ(stage.GetSongText(), "Song 1");
    ASSERT_EQ(mBrowser->mLoads.size(), 1u) << "choosing a playlist loads its first preset";

    stage.Press(Views::PlaylistLivePanel::kNextPreset);
    EXPECT_EQ(mBrowser->GetLivePlaylist().GetEntryIndex(), 1);
    EXPECT_TRUE(stage.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(stage.GetSongText(), "Encore");
    stage.Press(Views::PlaylistLivePanel::kNextPreset);
    EXPECT_EQ(mBrowser->GetLivePlaylist().GetEntryIndex(), 2) << "the last preset stays";
    stage.Press(Views::PlaylistLivePanel::kPreviousSong);
    EXPECT_EQ(mBrowser->GetLivePlaylist().GetEntryIndex(), 0);
    EXPECT_EQ(mBrowser->mLoads.size(), 4u);
    // The slots step as the buttons do; the same preset shown again says nothing new.
    heard.clear();
    UiTest::SlotOf<void()>(stage, "next-song")();
    EXPECT_EQ(stage.GetSongText(), "Encore");
    UiTest::SlotOf<void()>(stage, "previous-song")();
    UiTest::SlotOf<void()>(stage, "next-preset")();
    EXPECT_EQ(mBrowser->GetLivePlaylist().GetEntryIndex(), 1);
    UiTest::SlotOf<void()>(stage, "previous-preset")();
    EXPECT_EQ(mBrowser->GetLivePlaylist().GetEntryIndex(), 0);
    EXPECT_EQ(heard.front(), "song-name-changed(Encore)");
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "song-preset-name-changed(Song 1 : " + first + ")"), 2);
    const std::size_t before = heard.size();
    stage.Refresh();
    EXPECT_EQ(heard.size(), before);
    EXPECT_EQ(Get<Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent>("Stage Choose Playlist Menu Button").GetText(), "Playlist 1")
        << "the chooser shows the playlist played";

    // The editor shows the live entry, and a click there moves the stage along.
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    editor.SetPlaylist("Playlist 1");
    EXPECT_EQ(editor.GetSelectedRow(), 1);
    editor.SelectRow(4);
    EXPECT_EQ(stage.GetSongText(), "Encore");
}

// The hardware controller's screen, which this machine has none of.
class PlaylistScreen final : public Norvane::JuceNorvaneLib::IPlaylistHardware
{
public:
    bool IsPalmkeys3() const override { return mPalmkeys3; }
    bool IsTDE3() const override { return mTDE3; }
    bool CheckConnectedController() const override { return mConnected; }
    void ShowPlaylistPosition(const Norvane::JuceNorvaneLib::PlaylistPosition& position) override
    {
        mShown.push_back(position.mPresetLabel + " / " + position.mSongName);
    }
    bool mPalmkeys3 = false;
    bool mTDE3 = false;
    bool mConnected = true;
    Strings mShown;
};

// Song 1 (two presets), Empty (none), Encore (one): rows 0 Song 1, 1-2 its presets, 3 Empty,
// 4 Encore, 5 its preset.
class LivePlaylistFocus : public TagsAndPlaylistsViews
{
protected:
    void MakePlaylist(const std::string& views = kStage + kLiveColumn)
    {
        BuildPage(views);
        FillPlaylist();
    }
    // Playlist 1 as above, played.
    void FillPlaylist()
    {
        Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1)});
        Norvane::JuceNorvaneLib::PlaylistFile file("Playlist 1", "Tarsel3", *mBrowser, mBrowser->GetModel(), true,
                                                   false);
        file.AddSong("Empty", -1);
        file.AddSong("Encore", -1);
        ASSERT_TRUE(file.AddPreset(PathOfRow(2), "Encore"));
        ASSERT_TRUE(file.Save(true));
        Live().SetHardware(&mScreen);
        Live().SetPlaylist("Playlist 1");
        ASSERT_EQ(Live().GetPlaylistEntries().size(), 6u);
    }
    ~LivePlaylistFocus() override { Live().SetHardware(nullptr); }
    Norvane::JuceNorvaneLib::LivePlaylist& Live() const { return mBrowser->GetLivePlaylist(); }
    std::string NameAt(int row) const { return Live().GetPlaylistEntries()[static_cast<std::size_t>(row)].mName; }

    PlaylistScreen mScreen;
};

TEST_F(LivePlaylistFocus, TheFocusFollowsASelectionAndMovesSongBySongWithoutLoading)
{
    MakePlaylist();
    auto& live = Live();
    EXPECT_EQ(live.GetFocusedEntryIndex(), -1);
    ASSERT_TRUE(live.SelectEntryAt(1, false));
    EXPECT_EQ(live.GetFocusedEntryIndex(), 2) << "the second preset of Song 1";
    EXPECT_EQ(live.GetCurrentSongAndPresetNames(), std::make_pair(std::string("Song 1"), NameAt(2)));

    struct Move
    {
        bool next;
        bool toFirstPreset;
        int focused;
    };
    // From row 2: Empty's row, Encore's preset, nothing past the last song, back over the
    // empty song to Song 1's first preset, nothing from there (row 1), then out of the first song.
    const Move moves[] = {{true, false, 3}, {true, true, 5}, {true, false, 5}, {false, true, 1}, {false, false, 1}};
    for (const Move& move : moves)
    {
        move.next ? live.FocusNextSong(move.toFirstPreset) : live.FocusPreviousSong(move.toFirstPreset);
        EXPECT_EQ(live.GetFocusedEntryIndex(), move.focused) << move.next << move.toFirstPreset;
    }
    live.FocusNextSong(false);
    EXPECT_EQ(live.GetFocusedEntryIndex(), 3);
    EXPECT_EQ(live.GetFocusedSongName(), "Empty");
    EXPECT_EQ(live.GetFocusedPresetLabel(true), "") << "a song's row has no preset label";
    ASSERT_TRUE(live.SelectEntryAt(1, false));
    live.FocusPreviousSong(false);
    EXPECT_EQ(live.GetFocusedEntryIndex(), -1) << "from inside the first song";
    EXPECT_EQ(mBrowser->mLoads.size(), 0u) << "focus moves load nothing";

    // The column of the song played lights the focused preset in the hover colour while it is off.
    ASSERT_TRUE(live.SelectEntryAt(1, false));
    live.FocusNextSong(true);
    live.FocusPreviousSong(true);
    auto& column = Get<Views::PlaylistLiveComponent>("Live Column");
    EXPECT_EQ(column.GetFocusedItem(), 0);
    EXPECT_EQ(column.GetOnItem(), 1);
    const juce::Image shot = UiTest::RenderSnapshot(column);
    EXPECT_EQ(shot.getPixelAt(190, 20).getARGB(), 0xFF3A4048u);
    EXPECT_EQ(shot.getPixelAt(190, 40 + 20).getARGB(), 0xFF2F8FC0u);

    const std::string played = live.GetEntryUuid();
    live.SetPlaylist("Playlist 1");
    EXPECT_EQ(live.GetFocusedEntryIndex(), 1) << "the playlist chosen again keeps its focus";
    EXPECT_EQ(live.GetEntryUuid(), played) << "and its entry played";
}

// The label marks the focused preset when it is also the one played, as each controller shows it;
// a selection sends the focused preset and its song to a controller that takes them.
TEST_F(LivePlaylistFocus, TheFocusedPresetsLabelReachesTheHardwareAsEachControllerMarksIt)
{
    MakePlaylist();
    auto& live = Live();
    ASSERT_TRUE(live.SelectEntryAt(1, false));
    const std::string name = NameAt(2);
    EXPECT_EQ(mScreen.mShown, Strings{"2 *" + name + " / Song 1"});
    struct Case
    {
        bool palmkeys3;
        bool tde3;
        std::string numbered;
        std::string plain;
    };
    const Case cases[] = {{false, false, "2 *" + name, name},
                          {true, false, "*2 " + name, "*" + name},
                          {false, true, "2 " + name, name}};
    for (const Case& c : cases)
    {
        mScreen.mPalmkeys3 = c.palmkeys3;
        mScreen.mTDE3 = c.tde3;
        EXPECT_EQ(live.GetFocusedPresetLabel(true), c.numbered);
        EXPECT_EQ(live.GetFocusedPresetLabel(false), c.plain);
    }
    // Focused elsewhere than the preset played: no mark.
    mScreen.mPalmkeys3 = true;
    live.FocusNextSong(true);
    EXPECT_EQ(live.GetFocusedPresetLabel(true), "1 " + NameAt(5));
    EXPECT_EQ(mScreen.mShown.size(), 1u) << "a focus move alone sends nothing";

    mScreen.mConnected = false;
    ASSERT_TRUE(live.SelectEntryAt(2, false));
    EXPECT_EQ(mScreen.mShown.size(), 1u) << "a controller that does not take the position gets none";
    mScreen.mConnected = true;
    ASSERT_TRUE(live.SelectEntryAt(0, false));
    EXPECT_EQ(mScreen.mShown.back(), "*1 " + NameAt(1) + " / Song 1");

    // A song's row plays nothing and shows the entry played on the hardware again, the focus back
    // on it.
    live.FocusNextSong(true);
    const std::size_t shown = mScreen.mShown.size();
    ASSERT_TRUE(live.SelectEntry(4, true));
    ASSERT_EQ(mScreen.mShown.size(), shown + 1);
    EXPECT_EQ(mScreen.mShown.back(), "*1 " + NameAt(1) + " / Song 1");
}

// The stage panel of the browser's live view: its songs on the left, and the live column it names
// in a scroll area two items high.
const std::string kLinkedStageLook =
    R"( item-height="40" item-text-x-pos="8" item-text-color-active="FFFFFFFF" item-text-color-inactive="FF8FA4B0")"
    R"( item-bg-color-active="FF2F8FC0" item-hover-color="FF3A4048")";
const std::string kLinkedStage = StageSongsIn(kLinkedStageLook) + kStageChooser + kStageColumn;

class StageSongs : public LivePlaylistFocus
{
protected:
    Views::PlaylistLivePanel& Stage() const { return Get<Views::PlaylistLivePanel>("Stage"); }
    Views::PlaylistLiveComponent& Column() const { return Get<Views::PlaylistLiveComponent>("Live Playlist Component"); }
    Strings SongItems() const
    {
        Strings shown;
        for (const auto& item : Stage().GetSongButtons())
            shown.push_back(item->getName().toStdString() + (item->GetToggleState() ? " (on)" : ""));
        return shown;
    }
    Norvane::JuceNorvaneLib::Widgets::ZoomableComponent& SongsViewport() const
    {
        return Get<Norvane::JuceNorvaneLib::Widgets::ZoomableComponent>("Playlist Live Viewport");
    }
    // Where the song's item shows in the viewport.
    juce::Rectangle<int> SongItemOnStage(int song) const
    {
        const auto& item = *Stage().GetSongButtons()[static_cast<std::size_t>(song)];
        return SongsViewport().getLocalArea(&item, item.getLocalBounds());
    }
    // A click where the song's item shows in the viewport, as the button under it hears it.
    void ClickSong(int song)
    {
        const juce::Point<int> at =
            Stage().getLocalPoint(&SongsViewport(), juce::Point<int>(20, SongItemOnStage(song).getCentreY()));
        ClickWhereShown(Stage(), at);
        UiTest::DrainMessages();
    }
    // A click delivered as the toolkit delivers it: to the innermost component under the point.
    static void ClickWhereShown(juce::Component& parent, juce::Point<int> at,
                                juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        juce::Component* target = parent.getComponentAt(at);
        ASSERT_NE(target, nullptr) << "nothing under " << at.toString();
        const juce::Point<int> local = target->getLocalPoint(&parent, at);
        UiTest::ClickAt(*target, local.x, local.y, 1000, mods);
    }
    // Whether each of the column's buttons is on, top to bottom.
    std::vector<bool> PresetButtonsOn() const
    {
        std::vector<bool> on;
        for (const auto& button : Column().GetButtons())
            on.push_back(button->GetToggleState());
        return on;
    }
};

// The song shown follows a selection; the hardware's focus moving into another song shows that
// song a turn later, its preset lit once its column is there; the songs scroll to the one shown.
TEST_F(StageSongs, TheSongsFollowTheSelectionAndTheFocusWhichWaitsForItsSongToBeShown)
{
    MakePlaylist(kLinkedStage);
    auto& live = Live();
    EXPECT_EQ(SongItems(), (Strings{"Song 1 (on)", "Empty", "Encore"})) << "empty songs have their item too";
    ASSERT_TRUE(live.SelectEntryAt(0, false));
    UiTest::DrainMessages();
    EXPECT_EQ(Column().GetSong(), "Song 1");
    EXPECT_EQ(Column().GetItems().size(), 2u);
    EXPECT_EQ(Column().GetOnItem(), 0);

    live.FocusNextSong(true);
    ASSERT_EQ(live.GetFocusedEntryIndex(), 5);
    EXPECT_TRUE(Stage().IsFocusPending()) << "the focus is in a song not shown yet";
    EXPECT_EQ(Stage().GetDisplayedSong(), 0);
    EXPECT_EQ(Column().GetFocusedItem(), -1);
    UiTest::DrainMessages();
    EXPECT_FALSE(Stage().IsFocusPending());
    EXPECT_EQ(Stage().GetDisplayedSong(), 2);
    EXPECT_EQ(SongItems(), (Strings{"Song 1", "Empty", "Encore (on)"}));
    EXPECT_EQ(Column().GetSong(), "Encore");
    EXPECT_EQ(Column().GetFocusedItem(), 0);
    EXPECT_EQ(Column().GetOnItem(), -1);
    EXPECT_EQ(Stage().GetSongText(), "Encore");
    EXPECT_EQ(Stage().GetPresetText(), "") << "the preset played is of another song";
    EXPECT_EQ(UiTest::RenderSnapshot(Column()).getPixelAt(190, 20).getARGB(), 0xFF3A4048u) << "lit, not on";
    // Three items of 40 in a room of 90: Encore's item is centred as far as the column goes.
    EXPECT_EQ(Stage().GetSongScroll(), 30);
    EXPECT_EQ(SongItemOnStage(2).getY(), 50);
    EXPECT_TRUE(mBrowser->mLoads.empty()) << "the focus loads nothing";
}

// A click on a song plays its first preset and shows it; a song without presets is shown and
// plays nothing; the column's scroll area follows a preset below its room, not a song's first.
TEST_F(StageSongs, AClickOnASongPlaysItsFirstPresetAndTheColumnScrollsToThePresetPlayed)
{
    MakePlaylist(kLinkedStage);
    auto& live = Live();
    auto& viewport = Get<Norvane::JuceNorvaneLib::Widgets::ZoomableComponent>("Playlist Content Viewport");
    ClickSong(1);
    EXPECT_TRUE(mBrowser->mLoads.empty()) << "an empty song plays nothing";
    EXPECT_EQ(Stage().GetDisplayedSong(), 1);
    EXPECT_EQ(SongItems(), (Strings{"Song 1", "Empty (on)", "Encore"}));
    EXPECT_EQ(Stage().GetSongText(), "Empty");
    EXPECT_FALSE(Column().isVisible());

    ClickSong(0);
    ASSERT_EQ(mBrowser->mLoads.size(), 1u);
    EXPECT_EQ(mBrowser->mLoads.back(), Column().GetItems()[0].mPath);
    EXPECT_EQ(Stage().GetDisplayedSong(), 0);
    EXPECT_EQ(viewport.GetViewArea().getY(), 0);
    ClickSong(0);
    EXPECT_EQ(mBrowser->mLoads.size(), 1u) << "the song played is only shown";

    ASSERT_TRUE(live.SelectEntryAt(1, false));
    UiTest::DrainMessages();
    EXPECT_EQ(Column().GetOnItem(), 1);
    // The second item (40 to 80) below a room of 50: centred as far as the column goes.
    EXPECT_EQ(viewport.GetViewArea().getY(), 30);
}

// The playlist played, chosen again in the chooser, goes on where it is: nothing is loaded and
// nothing told. One only opened, with nothing of it played, starts at its first preset.
TEST_F(StageSongs, ThePlaylistPlayedChosenAgainGoesOnWhereItIs)
{
    MakePlaylist(kLinkedStage);
    ASSERT_EQ(Live().GetCurrentPlaylistEntryIndex(), -1);
    Stage().ChoosePlaylist("Playlist 1");
    ASSERT_EQ(mBrowser->mLoads.size(), 1u);
    EXPECT_EQ(Live().GetEntryIndex(), 0);
    ASSERT_TRUE(Live().SelectEntryAt(2, true)) << "Encore's preset";
    UiTest::DrainMessages();
    const std::string played = Live().GetEntryUuid();
    const std::size_t loads = mBrowser->mLoads.size();
    Strings heard;
    for (const char* signal : {"song-name-changed", "preset-name-changed", "song-preset-name-changed"})
        UiTest::SignalOf<void(const std::string&)>(Stage(), signal).connect([&heard](const std::string& text) {
            heard.push_back(text);
        });

    Stage().ChoosePlaylist("Playlist 1");
    UiTest::DrainMessages();
    EXPECT_EQ(Live().GetEntryUuid(), played);
    EXPECT_EQ(mBrowser->mLoads.size(), loads);
    EXPECT_EQ(Stage().GetSongText(), "Encore");
    EXPECT_EQ(heard, Strings{});
}

// Down and Up step through the presets, song after song; Right and Left go to the next and the
// previous song's first preset; an arrow with a modifier is not the panel's.
TEST_F(StageSongs, DownAndUpStepThroughThePresetsAndRightAndLeftThroughTheSongs)
{
    MakePlaylist(kLinkedStage);
    EXPECT_TRUE(Stage().getWantsKeyboardFocus()) << "the panel takes the keys before any click";
    ASSERT_TRUE(Live().SelectEntryAt(0, true));
    UiTest::DrainMessages();
    // Left and right are the song buttons: from the song shown, empty songs too.
    const struct
    {
        juce::KeyPress key;
        bool handled;
        int entry;
        int shown;
    } steps[] = {
        {juce::KeyPress(juce::KeyPress::downKey), true, 1, 0},
        {juce::KeyPress(juce::KeyPress::downKey), true, 2, 2},
        {juce::KeyPress(juce::KeyPress::downKey), true, 2, 2},
        {juce::KeyPress(juce::KeyPress::upKey), true, 1, 0},
        {juce::KeyPress(juce::KeyPress::leftKey), true, 1, 0},
        {juce::KeyPress(juce::KeyPress::rightKey), true, 1, 1},
        {juce::KeyPress(juce::KeyPress::rightKey), true, 2, 2},
        {juce::KeyPress(juce::KeyPress::leftKey), true, 2, 1},
        {juce::KeyPress(juce::KeyPress::leftKey), true, 0, 0},
        {juce::KeyPress(juce::KeyPress::upKey, juce::ModifierKeys::commandModifier, 0), false, 0, 0},
        {juce::KeyPress(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0), false, 0, 0},
        {juce::KeyPress(juce::KeyPress::rightKey, juce::ModifierKeys::altModifier, 0), false, 0, 0},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.key.getTextDescription().toStdString());
        EXPECT_EQ(Stage().keyPressed(step.key), step.handled);
        UiTest::DrainMessages();
        EXPECT_EQ(Live().GetEntryIndex(), step.entry);
        EXPECT_EQ(Stage().GetDisplayedSong(), step.shown);
    }
}

// The song steps (slots and buttons) go to the song before or after the one shown, empty songs
// too: its first preset plays unless it is the song played. The song shown is named also before
// anything plays. Back from nothing played plays nothing, by key, slot or button; forward starts
// at the first preset.
TEST_F(StageSongs, TheSongStepsGoFromTheSongShownAndBackFromNothingPlayedPlaysNothing)
{
    MakePlaylist(kLinkedStage);
    Strings named;
    UiTest::SignalOf<void(const std::string&)>(Stage(), "song-name-changed").connect([&named](const std::string& text) {
        named.push_back(text);
    });
    Live().RefreshPlaylist("Playlist 1");
    EXPECT_EQ(named, Strings{"Song 1"}) << "nothing played yet";
    const auto slot = [this](const char* name) { return [this, name] { UiTest::SlotOf<void()>(Stage(), name)(); }; };
    const auto up = [this] { EXPECT_TRUE(Stage().keyPressed(juce::KeyPress(juce::KeyPress::upKey))); };
    const struct
    {
        const char* what;
        std::function<void()> run;
        int shown;
        int entry;
        std::size_t loads;
    } steps[] = {
        {"up with nothing played", up, 0, -1, 0},
        {"previous-preset with nothing played", slot("previous-preset"), 0, -1, 0},
        {"< Preset with nothing played", [this] { Stage().Press(Views::PlaylistLivePanel::kPreviousPreset); }, 0, -1, 0},
        {"next-song to the empty song", slot("next-song"), 1, -1, 0},
        {"next-song to Encore", slot("next-song"), 2, 2, 1},
        {"next-song past the last song", slot("next-song"), 2, 2, 1},
        {"previous-song back to the empty song", slot("previous-song"), 1, 2, 1},
        {"Song >> to the song played", [this] { Stage().Press(Views::PlaylistLivePanel::kNextSong); }, 2, 2, 1},
        {"<< Song twice, to Song 1", [this] {
             Stage().Press(Views::PlaylistLivePanel::kPreviousSong);
             Stage().Press(Views::PlaylistLivePanel::kPreviousSong);
         }, 0, 0, 2},
        {"previous-song before the first song", slot("previous-song"), 0, 0, 2},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.run();
        UiTest::DrainMessages();
        EXPECT_EQ(Stage().GetDisplayedSong(), step.shown);
        EXPECT_EQ(Stage().GetSongText(), (Strings{"Song 1", "Empty", "Encore"}[static_cast<std::size_t>(step.shown)]));
        EXPECT_EQ(named.back(), Stage().GetSongText());
        EXPECT_EQ(Live().GetEntryIndex(), step.entry);
        EXPECT_EQ(mBrowser->mLoads.size(), step.loads);
    }
    ASSERT_TRUE(Live().SelectEntry(-1, true));
    UiTest::SlotOf<void()>(Stage(), "next-preset")();
    EXPECT_EQ(Live().GetEntryIndex(), 0) << "forward from nothing played starts the playlist";
}

// A layout rebuilds the songs for the panel's new size and tells all four signals, as the
// playlist's notification does; the live column keeps the height of its items through its own
// layout and its scroll area's.
TEST_F(StageSongs, ALayoutRebuildsTheSongsForTheNewSizeAndTheColumnKeepsItsItemsHeight)
{
    MakePlaylist(kLinkedStage);
    ASSERT_TRUE(Live().SelectEntryAt(0, true));
    UiTest::DrainMessages();
    Strings heard;
    for (const char* signal :
         {"song-name-changed", "preset-name-changed", "preset-comments-changed", "song-preset-name-changed"})
        UiTest::SignalOf<void(const std::string&)>(Stage(), signal).connect([&heard, signal](const std::string&) {
            heard.push_back(signal);
        });
    Stage().setSize(300, 10);
    ASSERT_EQ(Stage().GetSongButtons().size(), 3u);
    for (const auto& item : Stage().GetSongButtons())
        EXPECT_EQ(item->getWidth(), 300) << item->getName();
    EXPECT_EQ(Stage().getHeight(), 120) << "the panel keeps its three items' height";
    EXPECT_EQ(heard, (Strings{"song-name-changed", "preset-name-changed", "preset-comments-changed",
                              "song-preset-name-changed"}));

    ASSERT_EQ(Column().getHeight(), 80);
    auto& viewport = Get<Norvane::JuceNorvaneLib::Widgets::ZoomableComponent>("Playlist Content Viewport");
    viewport.setSize(220, 60);
    Column().setSize(220, 10);
    EXPECT_EQ(Column().getHeight(), 80) << "two items of 40";
    EXPECT_TRUE(Column().isVisible());
    ASSERT_EQ(Column().GetButtons().size(), 2u);
    for (const auto& item : Column().GetButtons())
        EXPECT_EQ(item->getWidth(), 220) << "an item fills the column's width";
}

// The panel is its songs' column in the viewport: as tall as its items stacked from the top
// (one pixel and hidden without songs), the song shown on, the one under the pointer in the
// hover colour; the chooser over it shows the playlist played.
TEST_F(StageSongs, ThePanelIsTheColumnOfItsSongsAndTheChooserShowsThePlaylist)
{
    BuildPage(kLinkedStage);
    const auto& chooser = Get<Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent>(
        "Stage Choose Playlist Menu Button");
    EXPECT_TRUE(SongItems().empty());
    EXPECT_EQ(Stage().getHeight(), 1);
    EXPECT_FALSE(Stage().isVisible()) << "no songs, nothing to show";
    EXPECT_EQ(chooser.GetText(), Views::PlaylistLivePanel::kNoPlaylist);

    FillPlaylist();
    UiTest::DrainMessages();
    EXPECT_EQ(chooser.GetText(), "Playlist 1");
    EXPECT_TRUE(Stage().isVisible());
    EXPECT_EQ(Stage().getBounds().withY(0), juce::Rectangle<int>(0, 0, 200, 120)) << "three items of 40";
    EXPECT_EQ(SongsViewport().GetAttached(), &Stage());
    const auto& items = Stage().GetSongButtons();
    ASSERT_EQ(items.size(), 3u);
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ(items[i]->getParentComponent(), &Stage());
        EXPECT_EQ(items[i]->getBounds(), juce::Rectangle<int>(0, 40 * static_cast<int>(i), 200, 40));
    }

    // Pixels at an item's right end, clear of its text: on, hovered, off (the panel's own
    // transparent fill over the viewport's).
    const auto colourOf = [this](int song) {
        return UiTest::RenderSnapshot(Stage()).getPixelAt(190, 40 * song + 20).getARGB();
    };
    // The pointer enters and leaves the item under it, as the toolkit tells it.
    juce::Component* hovered = Stage().getComponentAt(juce::Point<int>(20, 60));
    ASSERT_EQ(hovered, items[1].get());
    hovered->mouseEnter(UiTest::MouseAtTime(*hovered, 20, 20, 1000));
    EXPECT_EQ(colourOf(0), 0xFF2F8FC0u) << "the song shown";
    EXPECT_EQ(colourOf(1), 0xFF3A4048u) << "under the pointer";
    EXPECT_NE(colourOf(2), 0xFF3A4048u);
    hovered->mouseExit(UiTest::MouseAtTime(*hovered, 20, 160, 1100));
    EXPECT_NE(colourOf(1), 0xFF3A4048u) << "the pointer gone";
    EXPECT_EQ(colourOf(0), 0xFF2F8FC0u);

    // A click on an item shows its song and plays its first preset; a point below the items is on
    // none of them, nor on the panel, as the toolkit finds what a click there reaches.
    ClickSong(2);
    EXPECT_EQ(Stage().GetDisplayedSong(), 2);
    EXPECT_EQ(Live().GetEntryIndex(), 2) << "Encore's preset";
    EXPECT_EQ(Stage().getComponentAt(juce::Point<int>(20, 130)), nullptr);
}

// The song steps of the page, found by their names, say the playlist's word for a song at each
// rebuild, whatever the description wrote on them.
TEST_F(StageSongs, TheSongStepsSayThePlaylistsWordForASongAtEachRebuild)
{
    const std::string steps =
        R"(<button title="Stage Previous Song" x="0" y="540" w="100" h="30" text="?"/>)"
        R"(<button title="Stage Next Song" x="100" y="540" w="100" h="30"/>)";
    MakePlaylist(kLinkedStage + steps);
    using Panel = Views::PlaylistLivePanel;
    auto& previous = Get<Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent>(Panel::kPreviousSongStepName);
    auto& next = Get<Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent>(Panel::kNextSongStepName);
    EXPECT_EQ(previous.GetText(), "<< Song");
    EXPECT_EQ(next.GetText(), "Song >>");
    previous.SetText("x");
    next.SetText("y");
    Stage().OnPlaylistUpdated();
    EXPECT_EQ(previous.GetText(), "<< Song");
    EXPECT_EQ(next.GetText(), "Song >>");
}

// While off, a song's button and a preset's button show their column's own fill as it is at the
// column's rebuild; a column without a fill of its own has the one it inherits (here the editor
// window's, 0xEE2A2A2A); on, the on background.
TEST_F(StageSongs, TheButtonsOffBackgroundIsTheirColumnsOwnFill)
{
    const std::string fill = R"( bg-color="FF203040")";
    std::string column = kStageColumn;
    const std::string title = R"(title="Live Playlist Component")";
    column.replace(column.find(title), title.size(), title + fill);
    MakePlaylist(StageSongsIn(kLinkedStageLook + fill) + kStageChooser + column);
    ASSERT_TRUE(Live().SelectEntryAt(0, false));
    UiTest::DrainMessages();
    struct Case
    {
        const char* what;
        std::function<void()> change;
        juce::uint32 off;
    };
    const Case cases[] = {{"the description's fill", [] {}, 0xFF203040u},
                          {"a fill changed since",
                           [this] {
                               Stage().GetBackground().WriteColour(juce::Colour(0xFF405060));
                               Column().GetBackground().WriteColour(juce::Colour(0xFF405060));
                           },
                           0xFF405060u},
                          {"no fill of its own",
                           [this] {
                               Stage().GetBackground().ClearColour();
                               Column().GetBackground().ClearColour();
                           },
                           0xEE2A2A2Au}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.change();
        Stage().OnPlaylistUpdated();
        const auto& songs = Stage().GetSongButtons();
        ASSERT_EQ(songs.size(), 3u);
        EXPECT_EQ(songs[0]->GetBackground().getARGB(), 0xFF2F8FC0u) << "the song shown";
        EXPECT_EQ(songs[1]->GetBackground().getARGB(), c.off);
        EXPECT_EQ(songs[2]->GetBackground().getARGB(), c.off);
        const auto& presets = Column().GetButtons();
        ASSERT_EQ(presets.size(), 2u);
        EXPECT_EQ(presets[0]->GetBackground().getARGB(), 0xFF2F8FC0u) << "the preset played";
        EXPECT_EQ(presets[1]->GetBackground().getARGB(), c.off);
    }
}

// The items write in their column's text font, at 0.44 of their height whatever size that font
// has; a column that sets no font leaves its items in the default typeface.
TEST_F(StageSongs, TheItemsWriteInTheirColumnsTextFontAtTheirOwnSize)
{
    MakePlaylist(kLinkedStage);
    ASSERT_TRUE(Live().SelectEntryAt(0, false));
    UiTest::DrainMessages();
    const juce::String serif = juce::Font::getDefaultSerifFontName();
    const juce::String mono = juce::Font::getDefaultMonospacedFontName();
    const juce::String none = juce::Font().getTypefaceName();
    ASSERT_NE(serif, none);
    struct Case
    {
        const char* what;
        std::function<void()> change;
        juce::String songs;
        juce::String presets;
    };
    const Case cases[] = {{"no font set", [] {}, none, none},
                          {"a font on each column",
                           [this, &serif, &mono] {
                               Stage().GetCurrentDrawable().GetTextPart().WriteFont(juce::Font(serif, 9.0f, 0));
                               Column().GetCurrentDrawable().GetTextPart().WriteFont(juce::Font(mono, 31.0f, 0));
                           },
                           serif, mono}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.change();
        Stage().OnPlaylistUpdated();
        const auto check = [](const Views::PlaylistLiveItem& item, const juce::String& typeface) {
            EXPECT_EQ(item.GetFont().getTypefaceName(), typeface) << item.getName();
            EXPECT_FLOAT_EQ(item.GetFont().getHeight(), 0.44f * static_cast<float>(item.getHeight()));
        };
        ASSERT_EQ(Stage().GetSongButtons().size(), 3u);
        for (const auto& song : Stage().GetSongButtons())
            check(*song, c.songs);
        ASSERT_EQ(Column().GetButtons().size(), 2u);
        for (const auto& preset : Column().GetButtons())
            check(*preset, c.presets);
    }
}

// The items are buttons: the song shown and the preset played are on, and only they, through every
// selection; a click leaves the state to the playlist (the song shown clicked again stays on).
TEST_F(StageSongs, TheSongButtonShownAndThePresetButtonPlayedAreOnAndOnlyThey)
{
    MakePlaylist(kLinkedStage);
    auto& live = Live();
    struct Case
    {
        const char* what;
        int entry;
        Strings songs;
        std::vector<bool> presets;
    };
    const Case cases[] = {
        {"Song 1's first preset", 0, {"Song 1 (on)", "Empty", "Encore"}, {true, false}},
        {"Song 1's second preset", 1, {"Song 1 (on)", "Empty", "Encore"}, {false, true}},
        {"Encore's preset", 2, {"Song 1", "Empty", "Encore (on)"}, {true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(live.SelectEntryAt(c.entry, false));
        UiTest::DrainMessages();
        EXPECT_EQ(SongItems(), c.songs);
        EXPECT_EQ(PresetButtonsOn(), c.presets);
        for (const auto& button : Column().GetButtons())
            EXPECT_NE(dynamic_cast<Norvane::JuceNorvaneLib::Widgets::Button*>(button.get()), nullptr);
    }
    // Encore shown and played: its button clicked again stays on, the column as it was.
    ClickSong(2);
    EXPECT_EQ(SongItems(), (Strings{"Song 1", "Empty", "Encore (on)"}));
    EXPECT_EQ(PresetButtonsOn(), std::vector<bool>{true});
    // Empty shown, Encore still played: Empty's button is on, and no preset button is there.
    ClickSong(1);
    EXPECT_EQ(SongItems(), (Strings{"Song 1", "Empty (on)", "Encore"}));
    EXPECT_TRUE(PresetButtonsOn().empty());
    EXPECT_EQ(live.GetEntryIndex(), 2) << "Encore plays on";
}

// A click on a preset button plays that preset once, after the click is over (its load rebuilds
// the buttons); also after the column rebuilt its buttons on its own, and in the song shown but not
// played. A press with the context button, or dragged off the button, plays nothing.
TEST_F(StageSongs, AClickOnAPresetButtonPlaysItsPresetOnceTheClickIsOver)
{
    MakePlaylist(kLinkedStage);
    auto& live = Live();
    ASSERT_TRUE(live.SelectEntryAt(0, false));
    UiTest::DrainMessages();
    const auto& buttons = Column().GetButtons();
    ASSERT_EQ(buttons.size(), 2u);
    const std::string second = Column().GetItems()[1].mPath;
    const std::size_t loads = mBrowser->mLoads.size();

    ClickWhereShown(Column(), {20, 40 + 20}, juce::ModifierKeys::rightButtonModifier);
    auto& button = *buttons[1];
    button.mouseDown(UiTest::MouseAtTime(button, 20, 20, 1000));
    button.mouseUp(UiTest::MouseAtTime(button, 20, 300, 1000, juce::ModifierKeys::leftButtonModifier, {20.0f, 20.0f}));
    UiTest::DrainMessages();
    EXPECT_EQ(mBrowser->mLoads.size(), loads) << "no plain click";

    ClickWhereShown(Column(), {20, 40 + 20});
    EXPECT_EQ(mBrowser->mLoads.size(), loads) << "the click is not over yet";
    UiTest::DrainMessages();
    ASSERT_EQ(mBrowser->mLoads.size(), loads + 1) << "played once, by the column alone";
    EXPECT_EQ(mBrowser->mLoads.back(), second);
    EXPECT_EQ(PresetButtonsOn(), (std::vector<bool>{false, true}));
    EXPECT_EQ(Stage().GetPresetText(), Column().GetItems()[1].mName);

    // The column rebuilds its buttons on the playlist's notice too: the new ones are heard as well.
    Column().Refresh();
    ClickWhereShown(Column(), {20, 20});
    UiTest::DrainMessages();
    ASSERT_EQ(mBrowser->mLoads.size(), loads + 2);
    EXPECT_EQ(live.GetEntryIndex(), 0);

    // Encore shown by the hardware's focus, nothing of it played: its preset's button plays it.
    live.FocusNextSong(true);
    UiTest::DrainMessages();
    ASSERT_EQ(Column().GetSong(), "Encore");
    EXPECT_EQ(PresetButtonsOn(), std::vector<bool>{false});
    ASSERT_EQ(mBrowser->mLoads.size(), loads + 2) << "the focus loads nothing";
    ClickWhereShown(Column(), {20, 20});
    UiTest::DrainMessages();
    EXPECT_EQ(live.GetEntryIndex(), 2);
    EXPECT_EQ(PresetButtonsOn(), std::vector<bool>{true});
}

// The live column's buttons are the column's alone: with a second stage panel on the same
// column, and once that panel went, a click on a preset plays it once, by the column.
TEST_F(StageSongs, APanelThatGoesLeavesTheColumnsButtonsToTheColumn)
{
    MakePlaylist(kLinkedStage);
    ASSERT_TRUE(Live().SelectEntryAt(0, false));
    UiTest::DrainMessages();
    const std::size_t loads = mBrowser->mLoads.size();
    {
        Views::PlaylistLivePanel other("Other Stage", &mPresets);
        other.InitAfterAllGUILoaded(mPresetBuilder->GetContext());
        UiTest::DrainMessages();
        ClickWhereShown(Column(), {20, 40 + 20});
        UiTest::DrainMessages();
        ASSERT_EQ(mBrowser->mLoads.size(), loads + 1) << "two panels on the column, one load";
        EXPECT_EQ(Live().GetEntryIndex(), 1);
    }
    ClickWhereShown(Column(), {20, 20});
    UiTest::DrainMessages();
    ASSERT_EQ(mBrowser->mLoads.size(), loads + 2);
    EXPECT_EQ(Live().GetEntryIndex(), 0);
}

// Each step to a song whose item is out of the viewport's view centres the item in the viewport,
// as far as the songs go; an item wholly in view leaves the view where it is. Items of 20 in a
// room of 50: Song 1 (0-20), Empty (20-40), Third (40-60), Fourth (60-80).
TEST_F(StageSongs, AStepToASongOutOfViewCentresItsItemInTheViewportAndOneInViewStays)
{
    BuildPage(StageSongsIn(R"( item-height="20" item-bg-color-active="FF2F8FC0")", 50) + kStageChooser +
              kStageColumn);
    std::string name = "Gig";
    std::string error;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).CreatePlaylist(name, {PathOfRow(0)}, false,
                                                                                       error))
        << error;
    {
        Norvane::JuceNorvaneLib::PlaylistFile file(name, "Tarsel3", *mBrowser, mBrowser->GetModel(), true, false);
        file.AddSong("Empty", -1);
        file.AddSong("Third", -1);
        ASSERT_TRUE(file.AddPreset(PathOfRow(1), "Third"));
        file.AddSong("Fourth", -1);
        ASSERT_TRUE(file.AddPreset(PathOfRow(2), "Fourth"));
        ASSERT_TRUE(file.Save(true));
    }
    Live().SetPlaylist(name);
    ASSERT_TRUE(Live().SelectEntryAt(0, true));
    UiTest::DrainMessages();
    ASSERT_EQ(Stage().GetSongButtons().size(), 4u);
    auto& viewport = SongsViewport();
    EXPECT_EQ(viewport.GetAttached(), &Stage()) << "the viewport shows the panel";
    EXPECT_EQ(Stage().getBounds().withY(0), juce::Rectangle<int>(0, 0, 200, 80)) << "four items of 20";
    ASSERT_EQ(viewport.GetViewArea().getHeight(), 50);
    EXPECT_EQ(viewport.GetViewArea().getY(), 0);

    const auto slot = [this](const char* name) { return [this, name] { UiTest::SlotOf<void()>(Stage(), name)(); }; };
    const struct
    {
        const char* what;
        std::function<void()> run;
        int shown;
        int viewTop;
    } steps[] = {
        {"to Third, below the view: centred", slot("next-preset"), 2, 25},
        {"to Fourth, partly below: centred as far as the songs go", slot("next-preset"), 3, 30},
        {"back to Third, wholly in view: the view stays", slot("previous-preset"), 2, 30},
        {"back to Song 1, above the view: to the top", slot("previous-preset"), 0, 0},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.run();
        UiTest::DrainMessages();
        EXPECT_EQ(Stage().GetDisplayedSong(), step.shown);
        EXPECT_EQ(viewport.GetViewArea().getY(), step.viewTop);
        EXPECT_EQ(Stage().GetSongScroll(), step.viewTop);
        // The viewport shows the song shown where it scrolled it, on.
        EXPECT_EQ(SongItemOnStage(step.shown).getY(), 20 * step.shown - step.viewTop);
        EXPECT_EQ(UiTest::RenderSnapshot(viewport).getPixelAt(150, SongItemOnStage(step.shown).getCentreY()).getARGB(),
                  0xFF2F8FC0u);
    }
    // A click on an item seen through the scrolled viewport plays that song, not the one at the
    // same height of the unscrolled songs.
    slot("next-preset")();
    UiTest::DrainMessages();
    ASSERT_EQ(viewport.GetViewArea().getY(), 25);
    ClickSong(3);
    EXPECT_EQ(Stage().GetDisplayedSong(), 3);
    EXPECT_EQ(Live().GetEntryIndex(), 2);

    // Another playlist starts at the top of its songs.
    ASSERT_GT(viewport.GetViewArea().getY(), 0);
    std::string other = "Other";
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).CreatePlaylist(other, {PathOfRow(0)}, false,
                                                                                       error))
        << error;
    {
        Norvane::JuceNorvaneLib::PlaylistFile file("Other", "Tarsel3", *mBrowser, mBrowser->GetModel(), true, false);
        for (const char* song : {"B", "C", "D"})
            file.AddSong(song, -1);
        ASSERT_TRUE(file.Save(true));
    }
    Live().SetPlaylist("Other");
    UiTest::DrainMessages();
    EXPECT_EQ(Stage().GetDisplayedSong(), 0);
    EXPECT_EQ(viewport.GetViewArea().getY(), 0);
}

namespace {
// The menu window open on the desktop, null without one.
juce::Component* OpenMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (juce::Component* window = desktop.getComponent(i); window != nullptr && window->isVisible())
            if (const auto* handler = window->getAccessibilityHandler();
                handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu)
                return window;
    return nullptr;
}

// The items a menu window shows, "(ticked)" after a ticked one.
void CollectMenuItems(juce::Component& component, Strings& items)
{
    for (juce::Component* child : component.getChildren())
    {
        if (const auto* handler = child->getAccessibilityHandler();
            handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem)
            items.push_back(handler->getTitle().toStdString() +
                            (handler->getCurrentState().isChecked() ? " (ticked)" : ""));
        CollectMenuItems(*child, items);
    }
}
} // namespace

// A click on the chooser over the playlist's name opens the playlists' menu at the chooser, every
// playlist in it and the one played ticked.
TEST_F(StageSongs, AClickOnTheChooserOpensThePlaylistsMenu)
{
    MakePlaylist(kLinkedStage);
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 2", {PathOfRow(1)});
    Live().SetPlaylist("Playlist 1");
    UiTest::DrainMessages();
    juce::PopupMenu::dismissAllActiveMenus();
    auto& chooser = *Found("Stage Choose Playlist Menu Button");
    UiTest::ClickAt(chooser, 10, 10, 1000);
    juce::Component* window = OpenMenuWindow();
    ASSERT_NE(window, nullptr);
    Strings items;
    CollectMenuItems(*window, items);
    EXPECT_EQ(items, (Strings{"Playlist 1 (ticked)", "Playlist 2"}));
    // Beside the chooser: under it or, without room below, over it, from its left edge.
    const juce::Rectangle<int> at = chooser.getScreenBounds();
    const juce::Rectangle<int> menu = window->getScreenBounds();
    EXPECT_TRUE(std::abs(menu.getY() - at.getBottom()) <= 2 || std::abs(menu.getBottom() - at.getY()) <= 2)
        << menu.toString() << " / " << at.toString();
    EXPECT_LE(std::abs(menu.getX() - at.getX()), 8) << menu.toString() << " / " << at.toString();
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_TRUE(mBrowser->mLoads.empty()) << "nothing chosen, nothing played";
}

// A browser that starts after the editor was built (its database held a moment by another
// instance) is told to the preset manager's listeners: the stage panel and the live column then
// hear the playlist as if it had been there from the start.
TEST_F(StageSongs, TheStageAndTheColumnBuiltBeforeTheBrowserStartsHearThePlaylistOnceItHas)
{
    auto browser = std::move(mPresets.mPresetBrowserController);
    BuildPage(kLinkedStage);
    EXPECT_TRUE(SongItems().empty());
    mPresets.mPresetBrowserController = std::move(browser);
    mPresets.PostListenerMessage(Norvane::JuceNorvaneLib::IPresetManager::kPresetManagerChanged);
    UiTest::DrainMessages();
    FillPlaylist();
    UiTest::DrainMessages();
    EXPECT_EQ(SongItems(), (Strings{"Song 1 (on)", "Empty", "Encore"}));
    ASSERT_TRUE(Live().SelectEntryAt(1, false));
    UiTest::DrainMessages();
    EXPECT_EQ(Stage().GetPresetText(), NameAt(2));
    EXPECT_EQ(Column().GetOnItem(), 1);
}

// A playlist chosen whose first preset is refused is current all the same: the panel shows its
// songs as the live column does, and the refusal reaches whoever chose.
TEST_F(StageSongs, APlaylistChosenWhoseFirstPresetIsRefusedShowsItsSongs)
{
    MakePlaylist(kLinkedStage);
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 2", {PathOfRow(1)});
    Live().SetPlaylist("Playlist 2");
    ASSERT_EQ(Live().GetEntries().size(), 1u);
    mBrowser->mFailing = Live().GetEntries()[0].mPath;
    Live().SetPlaylist("Playlist 1");
    UiTest::DrainMessages();
    ASSERT_EQ(SongItems().size(), 3u);

    EXPECT_THROW(Stage().ChoosePlaylist("Playlist 2"), std::runtime_error);
    UiTest::DrainMessages();
    EXPECT_EQ(Live().GetPlaylist(), "Playlist 2");
    EXPECT_EQ(Live().GetEntryIndex(), -1) << "nothing of it plays";
    EXPECT_EQ(SongItems(), (Strings{"Song 1 (on)"}));
    EXPECT_EQ(Column().GetItems().size(), 1u);
    // The panel's notices are its own again: a selection shows.
    ASSERT_TRUE(Live().SelectEntryAt(0, false));
    UiTest::DrainMessages();
    EXPECT_EQ(Stage().GetPresetText(), Live().GetEntries()[0].mName);
}

// A rebuild of the playlist tells all four signals and a change of the entry played the three of
// the preset, whatever they carried before; a refresh of the panel alone tells only what changed.
TEST_F(StageSongs, EachRebuildAndEachEntryPlayedTellTheirSignalsEvenUnchanged)
{
    MakePlaylist(kLinkedStage);
    mPresets.mCurrentPreset.mId.mComment = "Bright";
    ASSERT_TRUE(Live().SelectEntryAt(0, true));
    UiTest::DrainMessages();
    const std::string first = NameAt(1);
    Strings heard;
    for (const char* signal :
         {"song-name-changed", "preset-name-changed", "preset-comments-changed", "song-preset-name-changed"})
        UiTest::SignalOf<void(const std::string&)>(Stage(), signal).connect([&heard, signal](const std::string& text) {
            heard.push_back(std::string(signal) + "(" + text + ")");
        });
    const Strings entrySignals{"preset-name-changed(" + first + ")", "preset-comments-changed(Bright)",
                               "song-preset-name-changed(Song 1 : " + first + ")"};
    Strings allSignals{"song-name-changed(Song 1)"};
    allSignals.insert(allSignals.end(), entrySignals.begin(), entrySignals.end());
    const struct
    {
        const char* what;
        std::function<void()> run;
        Strings expected;
    } cases[] = {
        {"the playlist read again", [&] { Live().RefreshPlaylist("Playlist 1"); }, allSignals},
        {"the entry played played again", [&] { ASSERT_TRUE(Live().SelectEntryAt(0, true)); }, entrySignals},
        {"the panel refreshed", [&] { Stage().Refresh(); }, Strings{}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        heard.clear();
        c.run();
        UiTest::DrainMessages();
        EXPECT_EQ(heard, c.expected);
    }
}

// The stage panel's description must hold its songs' viewport, its chooser and its live column,
// and the column its scroll area: a missing one, or a live column of another class, fails the build and says which.
TEST_F(TagsAndPlaylistsViews, TheStagePanelAndItsColumnAreNotBuiltWithoutTheComponentsTheyNeed)
{
    const std::string bare = R"(<liveplaylistpanel title="Stage" x="0" y="441" w="200" h="1"/>)";
    const std::string panel = kStageSongs;
    const std::string plainViewport = R"(<smartcomponent title="Playlist Live Viewport" x="0" y="441" w="200" h="90">)"
                                      R"(<liveplaylistpanel title="Stage" x="0" y="0" w="200" h="1"/></smartcomponent>)";
    const std::string plainColumn =
        R"(<smartcomponent title="Live Playlist Component" x="600" y="405" w="200" h="10"/>)";
    const struct
    {
        const char* what;
        std::string views;
        std::string error;
    } cases[] = {
        {"no songs' viewport", bare + kStageChooser + kStageColumn,
         "[liveplaylistpanel] Mandatory component Playlist Live Viewport not found."},
        {"a songs' viewport of another class", plainViewport + kStageChooser + kStageColumn,
         "[liveplaylistpanel] Mandatory component Playlist Live Viewport has wrong type."},
        {"no chooser", panel + kStageColumn,
         "[liveplaylistpanel] Mandatory component Stage Choose Playlist Menu Button not found."},
        {"no live column", panel + kStageChooser,
         "[liveplaylistpanel] Mandatory component Live Playlist Component not found."},
        {"a live column of another class", panel + kStageChooser + plainColumn,
         "[liveplaylistpanel] Mandatory component Live Playlist Component has wrong type."},
        {"a column without its scroll area", kLiveColumn,
         "Cannot find zoomable parent of PlaylistLiveComponent(Live Column) named Playlist Content Viewport"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(BuildWithPresets(mPresetBuilder, mPresets, mStore, kPage + c.views));
        EXPECT_NE(mPresetBuilder->GetLastError().find(c.error), std::string::npos) << mPresetBuilder->GetLastError();
    }
    BuildPage(kStage);
    EXPECT_NE(Found("Stage"), nullptr);
}

// The stage panel tells what the preset played says of itself.
TEST_F(TagsAndPlaylistsViews, TheStagePanelSendsTheCommentsOfThePresetPlayed)
{
    BuildPage(kStage);
    auto& stage = Get<Views::PlaylistLivePanel>("Stage");
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0)});
    Strings heard;
    UiTest::SignalOf<void(const std::string&)>(stage, "preset-comments-changed")
        .connect([&heard](const std::string& text) { heard.push_back(text); });
    mPresets.mCurrentPreset.mId.mComment = "Soft strings, slow attack";
    stage.ChoosePlaylist("Playlist 1");
    EXPECT_EQ(heard, Strings{"Soft strings, slow attack"});
    EXPECT_EQ(stage.GetCommentsText(), "Soft strings, slow attack");
    stage.ChoosePlaylist("No Such Playlist");
    EXPECT_EQ(heard, (Strings{"Soft strings, slow attack", ""})) << "no preset played: no comments";
}

// The new-playlist button over the page, with the naming popup and the error message.
class NewPlaylistButtonViews : public TagsAndPlaylistsViews
{
protected:
    Views::NewPlaylistButton& BuildWithButton()
    {
        BuildPage(PickersTest::kTextInputPopup + kMessagePopup + kNewPlaylistButton);
        return Get<Views::NewPlaylistButton>("New Playlist");
    }
    Norvane::JuceNorvaneLib::Dialogs::TextInputPopup& Input() const
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::TextInputPopup&>(*Found("TextInputPopup"));
    }
    Norvane::JuceNorvaneLib::Dialogs::MessagePopup& Message() const
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(*Found("MessagePopup"));
    }
    // Answers the naming popup with text (the proposal when empty) and Ok.
    void AcceptName(const std::string& text = {})
    {
        ASSERT_TRUE(Input().isVisible());
        if (!text.empty())
            Input().GetTextEntry()->SetTextBoxText(text);
        Input().onSmartComponentClicked(Input().GetButton(0), Input().MakeSyntheticMouseEvent());
    }
    void ClickButton(Views::NewPlaylistButton& button)
    {
        button.onSmartComponentClicked(&button, UiTest::MouseAtTime(button, 5, 5, 0));
    }
    // The playlist as its editor lists it: songs as they are named, presets indented.
    Strings Contents(const std::string& playlist) const
    {
        auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
        editor.SetPlaylist(playlist);
        Strings rows;
        for (const auto& row : editor.GetRows())
            rows.push_back((row.mIndex < 0 ? "" : "  ") + row.mName);
        return rows;
    }
    juce::Colour LabelColour(Views::NewPlaylistButton& button) const { return button.GetTextPart().GetColour(); }
    // The release that ends the list's drag.
    void ReleaseList() { List().mouseUp(UiTest::MouseAtTime(List(), 5, 5, 0)); }
    // A drag of these rows out of the result list.
    Views::NewPlaylistButton::SourceDetails DragOf(const std::vector<int>& rows)
    {
        Strings paths;
        for (const int row : rows)
            paths.push_back(PathOfRow(row));
        EXPECT_TRUE(UiTest::BeginRowDrag(List(), rows));
        return {Views::MakePresetsDragDescription(paths), &List(), {5, 5}};
    }
};

TEST_F(NewPlaylistButtonViews, AClickMakesTheNextFreePlaylistWithOneEmptySongAndTakenNamesAreMadeUnique)
{
    auto& button = BuildWithButton();
    ClickButton(button);
    EXPECT_EQ(Input().GetTextEntry()->GetText(), "Playlist 1");
    EXPECT_EQ(Input().GetTitleComponent()->GetText(), "New Playlist");
    AcceptName();
    EXPECT_FALSE(Input().isVisible());
    auto& playlists = Get<Views::PlaylistsMenu>("Playlists");
    EXPECT_EQ(playlists.GetNames(), Strings{"Playlist 1"});
    EXPECT_EQ(playlists.GetSelected(), "Playlist 1") << "the panel shows the new playlist";
    EXPECT_EQ(Contents("Playlist 1"), Strings{"Song 1"});

    // The proposal is the first free number; a taken name typed in gets made unique.
    ClickButton(button);
    EXPECT_EQ(Input().GetTextEntry()->GetText(), "Playlist 2");
    AcceptName("Playlist 1");
    EXPECT_EQ(playlists.GetNames(), (Strings{"Playlist 1", "Playlist 1 (1)"}));
    EXPECT_EQ(Contents("Playlist 1 (1)"), Strings{"Song 1"});

    // A refused name is shown and asked again; nothing is made.
    ClickButton(button);
    AcceptName("com1");
    EXPECT_TRUE(Input().isVisible());
    ASSERT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetTitleComponent()->GetText(), "Error");
    EXPECT_EQ(playlists.GetNames().size(), 2u);
}

TEST_F(NewPlaylistButtonViews, TheToolbarSlotTakesSeveralSelectedRowsOrElseTheCurrentPreset)
{
    auto& button = BuildWithButton();
    const Strings names = ShownNames();
    UiTest::ClickAt(List(), 5, 5, 1000);
    UiTest::ClickAt(List(), 5, 2 * 20 + 5, 3000,
                    juce::ModifierKeys(juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ(List().GetSelection(), (std::vector<int>{0, 2}));
    UiTest::SlotOf<void()>(button, "NewPlaylistFromToolbar")();
    AcceptName();
    EXPECT_EQ(Contents("Playlist 1"), (Strings{"Song 1", "  " + names[0], "  " + names[2]}));

    // One selected row: the current preset, whichever row is selected.
    UiTest::ClickAt(List(), 5, 20 + 5, 5000);
    ASSERT_EQ(List().GetSelection(), (std::vector<int>{1}));
    mPresets.mCurrentPreset.mId = mBrowser->GetPresetIdByPath(PathOfRow(2));
    UiTest::SlotOf<void()>(button, "NewPlaylistFromToolbar")();
    AcceptName();
    EXPECT_EQ(Contents("Playlist 2"), (Strings{"Song 1", "  " + names[2]}));
}

// A current preset the browser does not list still goes in through the file it was loaded from;
// one with no file on disk leaves the new playlist with its empty first song.
TEST_F(NewPlaylistButtonViews, TheToolbarSlotTakesAnUnlistedCurrentPresetByItsFile)
{
    auto& button = BuildWithButton();
    const std::string elsewhere = TestSupport::WriteFixturePreset(
        mPresetFolder.MakeFolder("elsewhere"), {.kind = "User", .bank = "Loose", .name = "Stray Lead"});
    Norvane::JuceNorvaneLib::PresetData stray;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PresetData::ReadPresetFile(elsewhere, stray, 0));
    struct Case
    {
        const char* what;
        std::string path;
        Strings contents;
    };
    const Case cases[] = {{"a file outside the presets folder", elsewhere, {"Song 1", "  Stray Lead"}},
                          {"no file on disk", mPresetFolder.MakeFolder("gone") + "/Stray Lead", {"Song 1"}}};
    int made = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mPresets.mCurrentPreset = stray;
        mPresets.mCurrentPath = c.path;
        ASSERT_TRUE(mBrowser->GetModel().GetPresetFilePath(stray.mId, true).empty()) << "the browser lists it";
        UiTest::SlotOf<void()>(button, "NewPlaylistFromToolbar")();
        AcceptName();
        EXPECT_EQ(Contents("Playlist " + std::to_string(++made)), c.contents);
    }
}

TEST_F(NewPlaylistButtonViews, DroppedPresetsAreTheWholePlaylistAndTheHoverColourLastsUntilTheDragEnds)
{
    auto& button = BuildWithButton();
    const juce::Colour normal = LabelColour(button);
    const auto drag = DragOf({1, 2});
    EXPECT_TRUE(button.isInterestedInDragSource(drag));
    EXPECT_FALSE(button.isInterestedInDragSource({drag.description, nullptr, {5, 5}})) << "no preset source";

    // A drag that passes over and leaves keeps the hover colour until its source says it ended.
    button.itemDragEnter(drag);
    button.itemDragMove(drag);
    EXPECT_EQ(LabelColour(button), juce::Colour(0xFFFFC040));
    button.itemDragExit(drag);
    EXPECT_FALSE(button.IsDragHovering());
    EXPECT_EQ(LabelColour(button), juce::Colour(0xFFFFC040));
    UiTest::SlotOf<void()>(button, "DragEnded")();
    EXPECT_EQ(LabelColour(button), normal);
    // As the editor's description wires it: the result list says when its drag is over.
    UiTest::SignalOf<void()>(List(), "PresetDropped").connect(UiTest::SlotOf<void()>(button, "DragEnded"));
    button.itemDragEnter(drag);
    button.itemDragExit(drag);
    ReleaseList();
    EXPECT_EQ(LabelColour(button), normal);

    button.itemDragEnter(drag);
    button.itemDropped(drag);
    EXPECT_EQ(LabelColour(button), normal);
    AcceptName();
    EXPECT_EQ(Contents("Playlist 1"), (Strings{"Song 1", "  " + ShownNames()[1], "  " + ShownNames()[2]}))
        << "exactly the dropped presets, no second song";

    // In the toolkit's order the source takes the release first: its end of drag comes before the
    // drop, which must still make the playlist.
    const auto again = DragOf({0});
    button.itemDragEnter(again);
    button.itemDragMove(again);
    ReleaseList();
    EXPECT_EQ(LabelColour(button), normal);
    button.itemDropped(again);
    AcceptName();
    EXPECT_EQ(Contents("Playlist 2"), (Strings{"Song 1", "  " + ShownNames()[0]})) << "the drop after the drag's end";
}

class PlaylistsMenuQuestions : public NewPlaylistButtonViews
{
protected:
    Views::PlaylistsMenu& BuildWithPopups()
    {
        BuildWithButton();
        return Get<Views::PlaylistsMenu>("Playlists");
    }
    void ClickMessageButton(int index) { Message().onSmartComponentClicked(Message().GetButton(index), Message().MakeSyntheticMouseEvent()); }
};

// A duplicate asks the copy's name first; the copy is opened. A refused rename or duplicate shows
// why and closes its popup (nothing is left half done to retry); the source's own name, which the
// question proposes, is refused too.
TEST_F(PlaylistsMenuQuestions, DuplicateAsksTheCopysNameAndARefusedNameClosesOnItsError)
{
    auto& menu = BuildWithPopups();
    menu.CreatePlaylist("Gig", {});
    menu.OnMenuChoice(Views::PlaylistsMenu::kDuplicateId, "Gig");
    ASSERT_TRUE(Input().isVisible());
    EXPECT_EQ(Input().GetTitleComponent()->GetText(), "Duplicate Playlist");
    EXPECT_EQ(Input().GetTextEntry()->GetText(), "Gig");
    EXPECT_EQ(menu.GetNames(), Strings{"Gig"}) << "nothing is copied before the name is given";
    AcceptName("Gig live");
    EXPECT_FALSE(Input().isVisible());
    EXPECT_EQ(menu.GetNames(), (Strings{"Gig", "Gig live"}));
    EXPECT_EQ(menu.GetSelected(), "Gig live");

    struct Case
    {
        Views::PlaylistsMenu::MenuId id;
        std::string name; // empty: the proposed name, unchanged
        std::string message;
    };
    for (const Case& c : {Case{Views::PlaylistsMenu::kDuplicateId, "", "You must select a different name"},
                          Case{Views::PlaylistsMenu::kDuplicateId, "com1",
                               "This Playlist name cannot be used because it's reserved by the system."},
                          Case{Views::PlaylistsMenu::kRenameId, "Gig live", "This playlist already exists"}})
    {
        SCOPED_TRACE(c.name);
        menu.OnMenuChoice(c.id, "Gig");
        AcceptName(c.name);
        EXPECT_FALSE(Input().isVisible());
        ASSERT_TRUE(Message().isVisible());
        EXPECT_EQ(Message().GetTitleComponent()->GetText(), "Error");
        EXPECT_EQ(Message().GetMessageComponent()->GetText(), c.message);
        EXPECT_EQ(menu.GetNames(), (Strings{"Gig", "Gig live"}));
        ClickMessageButton(0);
    }
}

// New names take at most 32 characters; a longer name that exists is offered whole to rename.
TEST_F(PlaylistsMenuQuestions, ANewNameTakesAtMost32CharactersAndALongerOneThatExistsIsKept)
{
    auto& menu = BuildWithPopups();
    const std::string longName(40, 'L');
    menu.CreatePlaylist(longName, {});
    ASSERT_EQ(menu.GetNames(), Strings{longName});
    menu.OnMenuChoice(Views::PlaylistsMenu::kRenameId, longName);
    EXPECT_EQ(Input().GetTextEntry()->GetText(), longName);
    menu.OnMenuChoice(Views::PlaylistsMenu::kDuplicateId, longName);
    UiTest::SelectAll(*Input().GetTextEntry());
    UiTest::TypeText(*Input().GetTextEntry(), std::string(40, 'x'));
    EXPECT_EQ(Input().GetTextEntry()->GetEditor().getText().toStdString(), std::string(32, 'x'));
}

// While the archive is chosen and written a wait message shows; it goes when the archive is
// written, and any failure ends in the export's one error message.
TEST_F(PlaylistsMenuQuestions, AnExportShowsItsWaitMessageUntilWrittenAndAFailureItsErrorMessage)
{
    auto& menu = BuildWithPopups();
    menu.CreatePlaylist("Playlist 1", {PathOfRow(0)});
    const std::string out = mPresetFolder.MakeFolder("out");
    std::ofstream(out + "/file") << "not a folder";
    for (const bool fails : {true, false})
    {
        SCOPED_TRACE(fails);
        menu.ShowExportWait();
        ASSERT_TRUE(Message().isVisible());
        EXPECT_EQ(Message().GetTitleComponent()->GetText(), "Export Playlist");
        EXPECT_EQ(Message().GetMessageComponent()->GetText(), "Exporting, please wait . . .");
        EXPECT_FALSE(Message().GetButton(0)->isVisible());
        menu.Export("Playlist 1", fails ? out + "/file/Set.nplst" : out + "/Set.nplst");
        EXPECT_EQ(Message().isVisible(), fails);
        if (fails)
        {
            EXPECT_EQ(Message().GetMessageComponent()->GetText(), "An error occurred while exporting the playlist.");
        }
    }
    EXPECT_TRUE(fs::exists(out + "/Set.nplst"));
}

// The delete question names the playlist; Cancel leaves it, Ok deletes it.
TEST_F(PlaylistsMenuQuestions, DeleteAsksFirstAndOnlyOkDeletes)
{
    auto& menu = BuildWithPopups();
    menu.CreatePlaylist("Gig", {});
    menu.OnMenuChoice(Views::PlaylistsMenu::kDeleteId, "Gig");
    ASSERT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetTitleComponent()->GetText(), "Delete");
    EXPECT_EQ(Message().GetMessageComponent()->GetText(), "Are you sure you want to delete Gig ?");
    ClickMessageButton(1);
    EXPECT_FALSE(Message().isVisible());
    EXPECT_EQ(menu.GetNames(), Strings{"Gig"});
    menu.OnMenuChoice(Views::PlaylistsMenu::kDeleteId, "Gig");
    ClickMessageButton(0);
    EXPECT_TRUE(menu.GetNames().empty());
}

// The slots that act on "the current playlist" take the playlist played, whatever row is lit; a
// dismissed row menu only shows the rows' states again.
TEST_F(PlaylistsMenuQuestions, TheCurrentPlaylistSlotsActOnThePlaylistPlayedNotOnTheRowLit)
{
    auto& menu = BuildWithPopups();
    auto& live = mBrowser->GetLivePlaylist();
    int allSounds = 0;
    UiTest::SignalOf<void()>(menu, "OpenAllSoundsView").connect([&] { ++allSounds; });
    UiTest::SlotOf<void()>(menu, "RenameCurrentPlaylist")();
    UiTest::SlotOf<void()>(menu, "DeleteCurrentPlaylist")();
    EXPECT_FALSE(Input().isVisible()) << "no playlist played: nothing to ask";
    EXPECT_FALSE(Message().isVisible());

    menu.CreatePlaylist("Gig", {PathOfRow(0)});
    menu.CreatePlaylist("Rehearsal", {});
    menu.SelectPlaylist("Gig");
    UiTest::DrainMessages();
    menu.SetHighlightedIndex(1);
    ASSERT_EQ(live.GetCurrentPlaylistName(), "Gig");

    UiTest::SlotOf<void()>(menu, "RenameCurrentPlaylist")();
    ASSERT_TRUE(Input().isVisible());
    EXPECT_EQ(Input().GetTitleComponent()->GetText(), "Rename Playlist");
    EXPECT_EQ(Input().GetTextEntry()->GetText(), "Gig");
    AcceptName("Show");
    EXPECT_EQ(menu.GetNames(), (Strings{"Show", "Rehearsal"}));
    EXPECT_EQ(live.GetCurrentPlaylistName(), "Show");

    menu.SetHighlightedIndex(1);
    UiTest::SlotOf<void()>(menu, "DeleteCurrentPlaylist")();
    ASSERT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetMessageComponent()->GetText(), "Are you sure you want to delete Show ?");
    ClickMessageButton(0);
    EXPECT_EQ(menu.GetNames(), Strings{"Rehearsal"});
    EXPECT_EQ(allSounds, 1) << "the playlist played went";

    menu.SelectPlaylist("Rehearsal");
    menu.SetHighlightedIndex(0);
    ASSERT_TRUE(menu.GetPlaylistRows()[0]->GetToggleState());
    // What a menu shown over the rows left out of date is put right when it is dismissed.
    menu.GetPlaylistRows()[0]->SetToggleState(false);
    menu.OnMenuChoice(0, "Rehearsal");
    EXPECT_EQ(menu.GetNames(), Strings{"Rehearsal"}) << "dismissed: nothing done";
    EXPECT_TRUE(menu.GetPlaylistRows()[0]->GetToggleState());
    EXPECT_FALSE(Input().isVisible());
    EXPECT_FALSE(Message().isVisible());
}

// The editor's "Save Playlist As" asks the copy's name (the source's own, which it proposes, is
// refused); the copy is shown, played from then on and lit in the menu, as the menu's own duplicate
// does.
TEST_F(PlaylistsMenuQuestions, SaveAsInTheEditorPlaysTheCopyAndTheMenuLightsIt)
{
    auto& menu = BuildWithPopups();
    menu.CreatePlaylist("Gig", {PathOfRow(0), PathOfRow(1)});
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    auto& live = mBrowser->GetLivePlaylist();
    ASSERT_TRUE(live.SelectEntryAt(1, false));
    UiTest::DrainMessages();
    ASSERT_EQ(live.GetCurrentPlaylistName(), "Gig");
    ASSERT_EQ(editor.GetPlaylist(), "Gig");

    editor.OnPlaylistMenuChoice(Views::PlaylistComponent::kSavePlaylistAsId);
    ASSERT_TRUE(Input().isVisible());
    EXPECT_EQ(Input().GetTitleComponent()->GetText(), "Save Playlist As");
    EXPECT_EQ(Input().GetTextEntry()->GetText(), "Gig");
    AcceptName();
    ASSERT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetMessageComponent()->GetText(), "You must select a different name");
    ClickMessageButton(0);
    UiTest::DrainMessages();
    EXPECT_EQ(menu.GetNames(), Strings{"Gig"});
    EXPECT_EQ(live.GetCurrentPlaylistName(), "Gig");

    editor.OnPlaylistMenuChoice(Views::PlaylistComponent::kSavePlaylistAsId);
    AcceptName("Gig live");
    UiTest::DrainMessages();
    EXPECT_FALSE(Message().isVisible());
    EXPECT_EQ(menu.GetNames(), (Strings{"Gig", "Gig live"}));
    EXPECT_EQ(editor.GetPlaylist(), "Gig live");
    EXPECT_EQ(live.GetCurrentPlaylistName(), "Gig live");
    EXPECT_EQ(menu.GetSelected(), "Gig live");
    ASSERT_EQ(menu.GetPlaylistRows().size(), 2u);
    EXPECT_TRUE(menu.GetPlaylistRows()[1]->GetToggleState()) << "the copy is lit";
    EXPECT_FALSE(menu.GetPlaylistRows()[0]->GetToggleState());
    EXPECT_EQ(live.GetEntryUuid(), "") << "the copy's entries are its own: none is played yet";
    EXPECT_EQ(Contents("Gig live"), Contents("Gig"));
}

TEST_F(TagsAndPlaylistsViews, TheLiveColumnListsThePlayedSongsPresetsLightsThePlayedOneAndPlaysAClickedOne)
{
    BuildPage(kStage + kLiveColumn);
    auto& column = Get<Views::PlaylistLiveComponent>("Live Column");
    EXPECT_FALSE(column.isVisible()) << "no playlist, no items";
    EXPECT_EQ(column.getHeight(), 1);
    auto& playlists = Get<Views::PlaylistsMenu>("Playlists");
    playlists.CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1)});
    {
        Norvane::JuceNorvaneLib::PlaylistFile file("Playlist 1", "Tarsel3", *mBrowser, mBrowser->GetModel(), true,
                                                   false);
        file.AddSong("Encore", -1);
        ASSERT_TRUE(file.AddPreset(PathOfRow(2), "Encore"));
        ASSERT_TRUE(file.Save(true));
    }
    const Strings names = ShownNames();
    const auto itemNames = [&] {
        Strings shown;
        for (const auto& item : column.GetItems())
            shown.push_back(item.mName);
        return shown;
    };
    auto& stage = Get<Views::PlaylistLivePanel>("Stage");
    stage.ChoosePlaylist("Playlist 1");
    EXPECT_EQ(column.GetSong(), "Song 1");
    EXPECT_EQ(itemNames(), (Strings{names[0], names[1]}));
    EXPECT_EQ(column.GetOnItem(), 0);
    EXPECT_TRUE(column.isVisible());
    EXPECT_EQ(column.getHeight(), 80);

    // A click on the second item plays it; the stage follows, and so does the column.
    const std::size_t loads = mBrowser->mLoads.size();
    // The click reaches the button under it; its load waits for the click to be over.
    juce::Component* clicked = column.getComponentAt(juce::Point<int>(20, 40 + 20));
    ASSERT_EQ(clicked, column.GetButtons()[1].get());
    UiTest::ClickAt(*clicked, 20, 20, 1000);
    EXPECT_EQ(mBrowser->mLoads.size(), loads);
    UiTest::DrainMessages();
    EXPECT_EQ(mBrowser->mLoads.size(), loads + 1);
    EXPECT_EQ(mBrowser->mLoads.back(), column.GetItems()[1].mPath);
    EXPECT_EQ(column.GetOnItem(), 1);
    EXPECT_EQ(stage.GetPresetText(), names[1]);
    const juce::Image shot = UiTest::RenderSnapshot(column);
    EXPECT_EQ(shot.getPixelAt(190, 40 + 20).getARGB(), 0xFF2F8FC0u);
    EXPECT_NE(shot.getPixelAt(190, 20).getARGB(), 0xFF2F8FC0u);

    // The next song's presets replace the column's.
    stage.Press(Views::PlaylistLivePanel::kNextSong);
    EXPECT_EQ(column.GetSong(), "Encore");
    EXPECT_EQ(itemNames(), Strings{names[2]});
    EXPECT_EQ(column.getHeight(), 40);
}

TEST_F(TagsAndPlaylistsViews, GalleryOfTheTagsAndPlaylists)
{
    mRoot->setSize(600, 600);
    BuildPage(kStage + kNewPlaylistButton + kLiveColumn);
    List().NotifyRowClicked(0, Views::PresetBrowserResultList::kClick);
    List().RefreshRows();
    List().keyPressed(juce::KeyPress('1', juce::ModifierKeys::commandModifier, 0));
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    tags.Refresh();
    tags.ClickRow(1);
    auto& playlists = Get<Views::PlaylistsMenu>("Playlists");
    playlists.CreatePlaylist("Playlist 1", {PathOfRow(0)});
    playlists.CreatePlaylist("Playlist 1", {PathOfRow(0)});
    Get<Views::PlaylistComponent>("Playlist Editor").SelectRow(1);
    const juce::Image shown = UiTest::RenderSnapshot(*mRoot, {0, 0, 600, 600});
    tags.SetEditMode(true);
    const juce::Image editing = UiTest::RenderSnapshot(tags);
    // The editor with two presets of its song selected together.
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    editor.DropPresets({PathOfRow(0), PathOfRow(0)});
    editor.SelectRow(1);
    editor.ToggleRow(3);
    const juce::Image selecting = UiTest::RenderSnapshot(editor);
    EXPECT_EQ(selecting.getPixelAt(380, 3 * 20 + 10).getARGB(), 0xFF2F8FC0u);
    EXPECT_NE(selecting.getPixelAt(380, 2 * 20 + 10).getARGB(), 0xFF2F8FC0u);

    // The new-playlist button as it rests and while presets are dragged over it.
    auto& button = Get<Views::NewPlaylistButton>("New Playlist");
    const juce::Image resting = UiTest::RenderSnapshot(button);
    const Views::NewPlaylistButton::SourceDetails drag(Views::MakePresetsDragDescription({PathOfRow(0)}), &List(),
                                                       {5, 5});
    button.itemDragEnter(drag);
    const juce::Image hovered = UiTest::RenderSnapshot(button);
    UiTest::SlotOf<void()>(button, "DragEnded")();
    const auto hasLabelIn = [](const juce::Image& image, juce::Colour colour) {
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt(x, y) == colour)
                    return true;
        return false;
    };
    // The live column with the preset played lit.
    auto& column = Get<Views::PlaylistLiveComponent>("Live Column");
    ASSERT_FALSE(column.GetItems().empty());
    column.ClickEntry(column.GetItems()[0].mUuid);
    const juce::Image live = UiTest::RenderSnapshot(column);
    EXPECT_EQ(live.getPixelAt(190, 20).getARGB(), 0xFF2F8FC0u);
    EXPECT_FALSE(hasLabelIn(resting, juce::Colour(0xFFFFC040)));
    EXPECT_TRUE(hasLabelIn(hovered, juce::Colour(0xFFFFC040)));

    juce::Image gallery(juce::Image::ARGB, 1000, 600, true);
    {
        juce::Graphics g(gallery);
        g.drawImageAt(shown, 0, 0);
        g.drawImageAt(editing, 605, 10);
        g.drawImageAt(selecting, 605, 200);
        g.drawImageAt(resting, 605, 410);
        g.drawImageAt(hovered, 605, 440);
        g.drawImageAt(live, 605, 475);
    }
    UiTest::WriteGalleryPage(gallery, "gallery-tags-playlists.png");
    // The red tag's dot in its colour, the active tag's row and the editor's selected row.
    const int redY = 10 + 20 + 10;
    bool red = false;
    for (int x = 400; x < 420 && !red; ++x)
        red = shown.getPixelAt(x, redY).getARGB() == 0xFFE41D1Du;
    EXPECT_TRUE(red);
    EXPECT_EQ(shown.getPixelAt(550, redY).getARGB(), 0xFF2F8FC0u);
    EXPECT_EQ(shown.getPixelAt(560, 200 + 20 + 10).getARGB(), 0xFF2F8FC0u);
}

namespace {

// Writes down what the live playlist tells it, as "<name> <notification> [entry]".
class RecordingView final : public Norvane::JuceNorvaneLib::IPlaylistController::IView
{
public:
    RecordingView(std::string name, Strings& log) : mName(std::move(name)), mLog(log) {}
    void OnPlaylistUpdated() override
    {
        mLog.push_back(mName + " updated");
        if (mOnUpdated)
            mOnUpdated();
    }
    void OnCurrentEntryChanged(int entry) override { mLog.push_back(mName + " current " + std::to_string(entry)); }
    void ScrollToEntry(int entry) override { mLog.push_back(mName + " scroll " + std::to_string(entry)); }
    void SelectEntry(int entry) override { mLog.push_back(mName + " focus " + std::to_string(entry)); }
    std::function<void()> mOnUpdated;

private:
    std::string mName;
    Strings& mLog;
};

// The views stay registered while the test runs and leave with it.
class Registered
{
public:
    Registered(Norvane::JuceNorvaneLib::IPlaylistController& controller,
               std::initializer_list<Norvane::JuceNorvaneLib::IPlaylistController::IView*> views)
        : mController(controller), mViews(views)
    {
        for (auto* view : mViews)
            mController.AddView(*view);
    }
    ~Registered()
    {
        for (auto* view : mViews)
            mController.RemoveView(*view);
    }

private:
    Norvane::JuceNorvaneLib::IPlaylistController& mController;
    std::vector<Norvane::JuceNorvaneLib::IPlaylistController::IView*> mViews;
};

using PlaylistModelViews = LivePlaylistFocus;

} // namespace

// Every write of the playlist played reaches each view once, in the order the views registered; a
// refused write and another playlist's writes reach none. A selection tells where to scroll, the
// focus, where to scroll again and the entry played; a move of the focus alone tells the focus
// and where to scroll.
TEST_F(PlaylistModelViews, EachWriteOfThePlaylistPlayedTellsEveryViewOnceInTheOrderTheyCame)
{
    using Norvane::JuceNorvaneLib::PlaylistController;
    MakePlaylist();
    auto& live = Live();
    Strings log;
    RecordingView first("first", log);
    RecordingView second("second", log);
    const Registered registered(live, {&first, &second, &first});
    PlaylistController controller(*mBrowser);
    const std::string uuid = live.GetPlaylistEntries()[1].mUuid;
    struct Edit
    {
        const char* what;
        std::function<bool(PlaylistController&, std::string&)> run;
    };
    const std::string playlist = "Playlist 1";
    const Edit edits[] = {
        {"add presets", [&](PlaylistController& c, std::string& e) { return c.AddPresets(playlist, {PathOfRow(2)}, e); }},
        {"move a preset", [&](PlaylistController& c, std::string& e) { return c.MovePreset(playlist, "Song 1", 0, 1, e); }},
        {"move songs", [&](PlaylistController& c, std::string& e) { return c.MoveSongs(playlist, {2}, -1, e); }},
        {"rename a preset", [&](PlaylistController& c, std::string& e) { return c.RenamePreset(playlist, uuid, "Renamed", e); }},
        {"add a song", [&](PlaylistController& c, std::string& e) { return c.AddSong(playlist, "Finale", false, e); }},
        {"rename a song", [&](PlaylistController& c, std::string& e) { return c.RenameSong(playlist, "Finale", "Last", e); }},
        {"remove a preset", [&](PlaylistController& c, std::string& e) { return c.RemovePreset(playlist, uuid, e); }},
        {"delete songs", [&](PlaylistController& c, std::string& e) { return c.DeleteSongs(playlist, {"Last"}, e); }},
    };
    for (const Edit& edit : edits)
    {
        log.clear();
        std::string error;
        ASSERT_TRUE(edit.run(controller, error)) << edit.what << ": " << error;
        EXPECT_EQ(log, (Strings{"first updated", "second updated"})) << edit.what;
    }

    log.clear();
    std::string error;
    EXPECT_FALSE(controller.RenameSong(playlist, "Nowhere", "Other", error));
    std::string other = "Elsewhere";
    ASSERT_TRUE(controller.CreatePlaylist(other, {PathOfRow(0)}, false, error)) << error;
    ASSERT_TRUE(controller.AddSong(other, "Aside", false, error)) << error;
    EXPECT_TRUE(log.empty()) << "a refusal and another playlist's writes tell nobody";

    ASSERT_TRUE(live.SelectEntryAt(0, false));
    const std::string row = std::to_string(live.GetCurrentPlaylistEntryIndex());
    EXPECT_EQ(log, (Strings{"first scroll " + row, "second scroll " + row, "first focus " + row,
                            "second focus " + row, "first scroll " + row, "second scroll " + row,
                            "first current " + row, "second current " + row}));
    log.clear();
    live.FocusNextSong(false);
    const std::string focused = std::to_string(live.GetFocusedEntryIndex());
    ASSERT_NE(focused, row);
    EXPECT_EQ(log, (Strings{"first focus " + focused, "second focus " + focused, "first scroll " + focused,
                            "second scroll " + focused}));

    // A view that another one removes while they are told is told no more.
    RecordingView third("third", log);
    live.RemoveView(second);
    const Registered after(live, {&third, &second});
    third.mOnUpdated = [&] { live.RemoveView(second); };
    log.clear();
    live.SetPlaylist(playlist);
    EXPECT_EQ(log, (Strings{"first updated", "third updated"}));
}

// The entry index the views use selects without loading; a song's row changes nothing; a row
// outside the playlist is refused.
TEST_F(PlaylistModelViews, AnEntryIsMadeCurrentByItsRowWithOrWithoutItsLoad)
{
    MakePlaylist();
    auto& live = Live();
    const std::size_t loads = mBrowser->mLoads.size();
    EXPECT_FALSE(live.SelectEntry(6, true));
    EXPECT_FALSE(live.SelectEntry(-2, true));
    EXPECT_TRUE(live.SelectEntry(4, true)) << "Encore's row";
    EXPECT_EQ(live.GetCurrentEntryIndex(), -1);
    EXPECT_TRUE(live.SelectEntry(5, true));
    EXPECT_EQ(live.GetCurrentEntryIndex(), 5);
    EXPECT_EQ(mBrowser->mLoads.size(), loads);
    EXPECT_TRUE(live.SelectEntry(2, false));
    EXPECT_EQ(live.GetCurrentEntryIndex(), 2);
    ASSERT_EQ(mBrowser->mLoads.size(), loads + 1);
    EXPECT_EQ(live.GetCurrentEntries()[2].mPreset.mFilePath, mBrowser->mLoads.back());
    EXPECT_EQ(live.GetCurrentEntries()[2].mPreset.mType, "Pad");
    EXPECT_TRUE(live.SelectEntry(-1, true));
    EXPECT_EQ(live.GetCurrentEntryIndex(), -1);
}

// A write made outside the editor and the stage panel (another view's, the hardware's) reaches
// both; while the editor shows the playlist played, the hardware's focus selects its row there.
TEST_F(PlaylistModelViews, AWriteMadeElsewhereReachesTheEditorAndTheStageAndTheFocusSelectsInTheEditor)
{
    MakePlaylist();
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    auto& stage = Get<Views::PlaylistLivePanel>("Stage");
    editor.SetPlaylist("Playlist 1");
    ASSERT_EQ(editor.GetRows().size(), 6u);
    ASSERT_EQ(stage.GetSongButtons().size(), 3u);
    std::string error;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).AddSong("Playlist 1", "Finale", false, error))
        << error;
    ASSERT_EQ(editor.GetRows().size(), 7u);
    EXPECT_EQ(editor.GetRows().back().mName, "Finale");
    EXPECT_EQ(editor.GetRowComponents().size(), 7u);
    EXPECT_EQ(stage.GetSongButtons().size(), 4u);

    Live().FocusNextSong(true);
    ASSERT_EQ(Live().GetFocusedEntryIndex(), 1);
    EXPECT_EQ(editor.GetSelection(), std::set<int>{1});
    std::string elsewhere = "Elsewhere";
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).CreatePlaylist(elsewhere, {PathOfRow(0)},
                                                                                      false, error))
        << error;
    editor.SetPlaylist(elsewhere);
    Live().FocusNextSong(true);
    EXPECT_TRUE(editor.GetSelection().empty()) << "the focus is of another playlist";
}

// Each entry of the editor is a row component of its own, named after the editor and its place,
// carrying its song or its preset; the rows lie one under the other, and a selection (kept over a
// rebuild) switches exactly its rows on.
TEST_F(TagsAndPlaylistsViews, TheEditorsRowsAreComponentsThatCarryTheirEntryAndShowTheSelection)
{
    BuildPage();
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    const Strings names = ShownNames();
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1)});
    const auto& rows = editor.GetRowComponents();
    ASSERT_EQ(rows.size(), 3u);
    const auto* song = dynamic_cast<const Views::SongDetailComponent*>(rows[0].get());
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->GetSongName(), "Song 1");
    EXPECT_EQ(song->GetSongIndex(), 0);
    ASSERT_EQ(song->GetPresets().size(), 2u);
    EXPECT_EQ(song->GetPresets()[1].mName, names[1]);
    for (int i = 1; i <= 2; ++i)
    {
        const auto* preset = dynamic_cast<const Views::PresetsDetailComponent*>(rows[static_cast<std::size_t>(i)].get());
        ASSERT_NE(preset, nullptr) << i;
        const auto& row = editor.GetRows()[static_cast<std::size_t>(i)];
        EXPECT_EQ(preset->GetPreset().mIdx, i - 1);
        EXPECT_EQ(preset->GetPreset().mName, names[static_cast<std::size_t>(i - 1)]);
        EXPECT_EQ(preset->GetPreset().mSongName, "Song 1");
        EXPECT_EQ(preset->GetPreset().mUuid, row.mUuid);
        EXPECT_EQ(preset->GetPreset().mFilePath, row.mPath);
        EXPECT_EQ(preset->GetPreset().mType, "Pad");
        EXPECT_TRUE(preset->GetPreset().mAvailable);
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i]->getName().toStdString(), "Playlist Editor_Item_" + std::to_string(i));
        EXPECT_EQ(rows[i]->getParentComponent(), &editor);
        EXPECT_TRUE(rows[i]->isVisible());
        EXPECT_EQ(rows[i]->getBounds(), juce::Rectangle<int>(0, static_cast<int>(i) * 20, editor.getWidth(), 20));
    }
    const auto states = [&] {
        std::vector<bool> on;
        for (const auto& row : editor.GetRowComponents())
            on.push_back(row->GetToggleState());
        return on;
    };
    editor.SelectRow(1);
    EXPECT_EQ(states(), (std::vector<bool>{false, true, false}));
    editor.ToggleRow(2);
    EXPECT_EQ(states(), (std::vector<bool>{false, true, true}));
    const juce::Component::SafePointer<juce::Component> before(rows[1].get());
    editor.Refresh();
    EXPECT_EQ(before.getComponent(), nullptr) << "a rebuild makes new rows";
    EXPECT_EQ(states(), (std::vector<bool>{false, true, true}));
    editor.ToggleRow(0);
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false}));
}

// At a scale of 2 the editor's rows are twice the description's height, one under the other, a
// click lands on the row drawn under it, and each row draws its text at that scale.
TEST_F(TagsAndPlaylistsViews, TheEditorsRowsFollowTheEditorsScale)
{
    BuildPage();
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1)});
    struct Scale final : Norvane::JuceNorvaneLib::Graphics::IScaleProvider
    {
        float GetHorizontalScale() const override { return 2.0f; }
    } scale;
    editor.SetScaleProvider(&scale);
    editor.LayoutChildren();
    const auto& rows = editor.GetRowComponents();
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->getBounds(), juce::Rectangle<int>(0, static_cast<int>(i) * 40, editor.getWidth(), 40)) << i;
    EXPECT_EQ(editor.GetRowAt(45), 1);
    EXPECT_EQ(editor.GetRowAt(85), 2);
    const auto* preset = dynamic_cast<const Views::PresetsDetailComponent*>(rows[1].get());
    ASSERT_NE(preset, nullptr);
    EXPECT_FLOAT_EQ(preset->GetFont().getHeight(), 28.0f) << "the default 14, scaled";
    UiTest::ClickAt(editor, 60, 85, 1000);
    EXPECT_EQ(editor.GetSelection(), std::set<int>{2});
    editor.SetScaleProvider(nullptr);
}

// The editor's rows stand "item-spacing" apart at its scale (none without it); the gap above a row
// is that row's, for a click as for GetRowAt, and the editor grows to hold rows and gaps.
TEST_F(TagsAndPlaylistsViews, TheEditorsRowsStandItemSpacingApartAndAGapIsTheRowBelows)
{
    const std::string editorElement =
        R"(<playlistcomponent title="Playlist Editor" x="0" y="0" w="390" h="190" row-height="20"/>)";
    struct Case
    {
        const char* attributes;
        float scale;
        std::vector<int> tops;
        int rowHeight;
    };
    const Case cases[] = {
        {"", 1.0f, {0, 20, 40}, 20},
        {R"( item-spacing="5")", 1.0f, {0, 25, 50}, 20},
        {R"( item-spacing="5")", 2.0f, {0, 50, 100}, 40},
        {R"( item-spacing="2.5")", 1.0f, {0, 22, 44}, 20},
    };
    struct Scale final : Norvane::JuceNorvaneLib::Graphics::IScaleProvider
    {
        float mScale = 1.0f;
        float GetHorizontalScale() const override { return mScale; }
    } scale;
    int made = 0;
    for (const Case& c : cases)
    {
        const std::string what = std::string("'") + c.attributes + "' at " + std::to_string(c.scale);
        std::string editorText = editorElement;
        editorText.insert(editorText.size() - 2, c.attributes);
        std::string page = kPage;
        page.replace(page.find(editorElement), editorElement.size(), editorText);
        mBrowser->GetLivePlaylist().SetPlaylist({});
        BuildPage("", page);
        auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
        const std::string name = "Case " + std::to_string(++made);
        Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist(name, {PathOfRow(0), PathOfRow(1)});
        editor.SetPlaylist(name);
        scale.mScale = c.scale;
        editor.SetScaleProvider(&scale);
        editor.LayoutChildren();
        const auto& rows = editor.GetRowComponents();
        ASSERT_EQ(rows.size(), c.tops.size()) << what;
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i]->getBounds(), juce::Rectangle<int>(0, c.tops[i], editor.getWidth(), c.rowHeight))
                << what << ", row " << i;
        // Just above the last row's top: in a gap when there is one, else the bottom of the row above.
        const int above = c.tops[2] - 1;
        const int expected = c.tops[2] - c.tops[1] > c.rowHeight ? 2 : 1;
        EXPECT_EQ(editor.GetRowAt(above), expected) << what;
        UiTest::ClickAt(editor, 60, above, 1000 * made);
        EXPECT_EQ(editor.GetSelection(), std::set<int>{expected}) << what;
        EXPECT_EQ(editor.GetRowAt(c.tops[2] + c.rowHeight), -1) << what << ": below the rows";
        editor.SetScaleProvider(nullptr);
    }
}

// The rows' text takes the editor's description: its font size (a song's 1.3 times as high), its
// typeface and its inset, at the editor's scale; without them the rows keep their own, the text's
// default height of 14 and a third of the row height, in the toolkit's default typeface. A song's
// name is its button's own text, drawn in that font.
TEST_F(TagsAndPlaylistsViews, TheEditorsRowsTakeTheDescriptionsFontAndTextInsetElseTheirOwn)
{
    const std::string editorElement =
        R"(<playlistcomponent title="Playlist Editor" x="0" y="0" w="390" h="190" row-height="20"/>)";
    struct Case
    {
        const char* attributes;
        float scale;
        float presetFont, songFont;
        int textX;
        bool editorsTypeface;
    };
    const Case cases[] = {
        {"", 1.0f, 14.0f, 18.2f, 6, false},
        {"", 2.0f, 28.0f, 36.4f, 13, false},
        {R"( text-fontsize="16" text-x="9")", 1.0f, 16.0f, 20.8f, 9, false},
        {R"( text-fontsize="16" text-x="9")", 2.0f, 32.0f, 41.6f, 18, false},
        {R"( text-font="DejaVu Sans" text-fontsize="10")", 1.0f, 10.0f, 13.0f, 6, true},
    };
    struct Scale final : Norvane::JuceNorvaneLib::Graphics::IScaleProvider
    {
        float mScale = 1.0f;
        float GetHorizontalScale() const override { return mScale; }
    } scale;
    int made = 0;
    for (const Case& c : cases)
    {
        std::string editorText = editorElement;
        editorText.insert(editorText.size() - 2, c.attributes);
        std::string page = kPage;
        page.replace(page.find(editorElement), editorElement.size(), editorText);
        mBrowser->GetLivePlaylist().SetPlaylist({});
        BuildPage("", page);
        auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
        const std::string name = "Case " + std::to_string(++made);
        Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist(name, {PathOfRow(0)});
        editor.SetPlaylist(name);
        scale.mScale = c.scale;
        editor.SetScaleProvider(&scale);
        editor.LayoutChildren();
        const auto& rows = editor.GetRowComponents();
        ASSERT_EQ(rows.size(), 2u) << c.attributes;
        const auto& song = dynamic_cast<const Views::SongDetailComponent&>(*rows[0]);
        const auto& preset = dynamic_cast<const Views::PresetsDetailComponent&>(*rows[1]);
        const std::string what = std::string("'") + c.attributes + "' at " + std::to_string(c.scale);
        EXPECT_NEAR(preset.GetFont().getHeight(), c.presetFont, 1e-3f) << what;
        EXPECT_NEAR(song.GetFont().getHeight(), c.songFont, 1e-3f) << what;
        EXPECT_EQ(song.GetTextPart().GetText(), "Song 1") << what;
        EXPECT_NEAR(song.GetTextPart().GetDrawingRectangle().getX(), static_cast<float>(c.textX), 1e-3f) << what;
        EXPECT_EQ(preset.GetLook().mTextX, c.textX) << what;
        EXPECT_EQ(song.GetLook().mTextX, c.textX) << what;
        const juce::String typeface =
            c.editorsTypeface ? editor.GetTextPart().GetFont().getTypefaceName() : juce::Font().getTypefaceName();
        EXPECT_EQ(song.GetFont().getTypefaceName(), typeface) << what;
        if (c.editorsTypeface)
        {
            EXPECT_NE(typeface, juce::Font().getTypefaceName()) << "the description's typeface is another";
            EXPECT_EQ(preset.GetFont().getTypefaceName(), typeface) << what;
        }
        editor.SetScaleProvider(nullptr);
    }
}

// The editor's rows are the items of the side lists' base: a separator in the description's
// colour under every visible row (none without rows), "IsEmpty" following the rows, and a row
// pressed while the playlist is read again kept alive, hidden and unlisted, until a rebuild with
// the button up.
TEST_F(TagsAndPlaylistsViews, TheEditorsRowsAreTheListBasesItemsWithItsSeparatorsIsEmptyAndHeldRow)
{
    const std::string editorElement =
        R"(<playlistcomponent title="Playlist Editor" x="0" y="0" w="390" h="190" row-height="20"/>)";
    std::string page = kPage;
    page.replace(page.find(editorElement), editorElement.size(),
                 R"(<playlistcomponent title="Playlist Editor" x="0" y="0" w="390" h="190" row-height="20")"
                 R"( separator-color="FFFF0000"/>)");
    BuildPage("", page);
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    std::vector<int> empty;
    UiTest::SignalOf<void(int)>(editor, "IsEmpty").connect([&](int value) { empty.push_back(value); });
    const juce::Colour red(0xFFFF0000);
    const auto rowHolds = [](const juce::Image& image, int y, juce::Colour colour) {
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y) == colour)
                return true;
        return false;
    };
    const auto anyRowHolds = [&](const juce::Image& image) {
        for (int y = 0; y < image.getHeight(); ++y)
            if (rowHolds(image, y, red))
                return true;
        return false;
    };
    EXPECT_FALSE(anyRowHolds(UiTest::RenderSnapshot(editor))) << "no row, no separator";

    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1)});
    empty.clear();
    editor.SetPlaylist("Playlist 1");
    ASSERT_EQ(editor.GetRowComponents().size(), 3u);
    EXPECT_EQ(empty, (std::vector<int>{1, 0, 0, 0}));
    const juce::Image shown = UiTest::RenderSnapshot(editor);
    for (const int bottom : {19, 39, 59})
    {
        EXPECT_TRUE(rowHolds(shown, bottom, red)) << "at a row's bottom edge, y " << bottom;
        EXPECT_FALSE(rowHolds(shown, bottom - 1, red)) << "one pixel thick, y " << bottom - 1;
    }

    Views::UserPresetsViewBase::PointerState pointer{.mButtonDown = true,
                                                     .mUnderPointer = editor.GetRowComponents()[1].get()};
    editor.SetPointerProbe([&pointer] { return pointer; });
    const juce::Component* pressed = pointer.mUnderPointer;
    editor.Refresh();
    EXPECT_EQ(editor.GetHeldItem(), pressed);
    EXPECT_FALSE(pressed->isVisible());
    ASSERT_EQ(editor.GetRowComponents().size(), 3u) << "the rows are made again";
    for (const auto& row : editor.GetRowComponents())
        EXPECT_NE(row.get(), pressed);
    editor.Refresh();
    EXPECT_EQ(editor.GetHeldItem(), pressed) << "still held while the button is";
    pointer = {};
    editor.Refresh();
    EXPECT_EQ(editor.GetHeldItem(), nullptr);

    empty.clear();
    editor.SetPlaylist({});
    EXPECT_TRUE(editor.GetRowComponents().empty());
    EXPECT_EQ(empty, std::vector<int>{1});
    EXPECT_FALSE(anyRowHolds(UiTest::RenderSnapshot(editor)));
    editor.SetPointerProbe({});
}

// A placeholder holds its place in a song and keeps its name: its menu offers no Rename and a
// double click on it asks nothing, while the preset beside it is renamed either way.
TEST_F(TagsAndPlaylistsViews, APlaceholdersRowOffersNoRenameAndADoubleClickOnItAsksNothing)
{
    BuildPage(PickersTest::kTextInputPopup + kMessagePopup);
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    auto& input = dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::TextInputPopup&>(*Found("TextInputPopup"));
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1)});
    // The playlist as its file holds it, the second preset standing in as a placeholder.
    editor.SetEntriesReader([&](const std::string& playlist) {
        auto entries = Norvane::JuceNorvaneLib::ReadPlaylistEntries(*mBrowser, playlist);
        if (entries.size() == 3)
            entries[2].mPreset.mPlaceholder = true;
        return entries;
    });
    editor.Refresh();
    const auto& rows = editor.GetRowComponents();
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_TRUE(dynamic_cast<const Views::PresetsDetailComponent&>(*rows[2]).GetPreset().mPlaceholder);
    ASSERT_FALSE(dynamic_cast<const Views::PresetsDetailComponent&>(*rows[1]).GetPreset().mPlaceholder);

    const Views::PlaylistComponent::RowClick right{.mPopup = true};
    editor.ClickRow(2, right);
    EXPECT_EQ(MenuItems(editor.BuildItemMenu(2)), (Strings{"Copy", "Paste-", "Delete", "Duplicate"}));
    editor.ClickRow(1, right);
    EXPECT_EQ(MenuItems(editor.BuildItemMenu(1)), (Strings{"Rename", "Copy", "Paste-", "Delete", "Duplicate"}));

    const auto doubleClick = [&](int row) {
        editor.mouseDoubleClick(GeneralWidgetsTest::MouseAt(editor, {20.0f, static_cast<float>(row * 20 + 10)}));
    };
    doubleClick(2);
    // The rename a double click asks for is posted: once a message posted after it has run, it
    // would have opened the popup.
    bool through = false;
    juce::MessageManager::callAsync([&] { through = true; });
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return through; }, 60000));
    EXPECT_FALSE(input.isVisible()) << "a placeholder keeps its name";
    doubleClick(1);
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return input.isVisible(); }, 60000));
    EXPECT_EQ(input.GetTextEntry()->GetText(), editor.GetRows()[1].mName);
}

// The rows take no mouse of their own: the editor shows the row under the pointer in the
// description's hover colour, one row at a time, still after the rows are read again under a
// pointer that did not move, and none once the pointer leaves.
TEST_F(TagsAndPlaylistsViews, TheEditorsRowUnderThePointerShowsTheHoverColour)
{
    const std::string editorElement =
        R"(<playlistcomponent title="Playlist Editor" x="0" y="0" w="390" h="190" row-height="20"/>)";
    const juce::Colour hover(0xFF00C000);
    std::string page = kPage;
    page.replace(page.find(editorElement), editorElement.size(),
                 R"(<playlistcomponent title="Playlist Editor" x="0" y="0" w="390" h="190" row-height="20")"
                 R"( item-hover-color="FF00C000"/>)");
    BuildPage("", page);
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1)});
    ASSERT_EQ(editor.GetRowComponents().size(), 3u);
    // Whether each row shows hovered, by the far end of the row, where no text lies.
    const auto shown = [&] {
        std::vector<bool> hovered;
        for (const auto& row : editor.GetRowComponents())
            hovered.push_back(UiTest::RenderSnapshot(*row).getPixelAt(row->getWidth() - 4, 10) == hover);
        return hovered;
    };
    const auto moveTo = [&](int y) {
        editor.mouseMove(GeneralWidgetsTest::MouseAt(editor, {20.0f, static_cast<float>(y)}));
    };
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    moveTo(25);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    moveTo(5);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false})) << "a song's row too";
    moveTo(45);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    editor.Refresh();
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true})) << "the new row under the pointer";
    editor.mouseExit(GeneralWidgetsTest::MouseAt(editor, {20.0f, 300.0f}));
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
}

// A preset whose copy in the playlist is gone from the presets folder is marked unavailable: its
// row is drawn at half its colours' alpha, and a click on it selects nothing and loads nothing,
// while its neighbour still loads.
TEST_F(TagsAndPlaylistsViews, APresetWhoseFileIsGoneIsDrawnFadedAndAClickOnItLoadsNothing)
{
    BuildPage();
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1)});
    ASSERT_EQ(editor.GetRows().size(), 3u);
    const juce::Image before = UiTest::RenderSnapshot(*editor.GetRowComponents()[2]);
    ASSERT_TRUE(fs::remove(editor.GetRows()[2].mPath));
    editor.Refresh();
    const auto available = [&](std::size_t row) {
        return dynamic_cast<const Views::PresetsDetailComponent&>(*editor.GetRowComponents()[row]).GetPreset().mAvailable;
    };
    EXPECT_TRUE(available(1));
    EXPECT_FALSE(available(2));
    // Faded: every pixel of the row's texts is fainter than before, none brighter.
    const juce::Image faded = UiTest::RenderSnapshot(*editor.GetRowComponents()[2]);
    int fainter = 0;
    for (int y = 0; y < faded.getHeight(); ++y)
        for (int x = 0; x < faded.getWidth(); ++x)
        {
            const float was = before.getPixelAt(x, y).getBrightness();
            const float now = faded.getPixelAt(x, y).getBrightness();
            EXPECT_LE(now, was + 0.01f) << x << "," << y;
            fainter += now + 0.05f < was ? 1 : 0;
        }
    EXPECT_GT(fainter, 0);
    const std::size_t loads = mBrowser->mLoads.size();
    UiTest::ClickAt(editor, 60, 2 * 20 + 5, 1000);
    EXPECT_TRUE(editor.GetSelection().empty());
    EXPECT_EQ(mBrowser->mLoads.size(), loads);
    UiTest::ClickAt(editor, 60, 20 + 5, 3000);
    EXPECT_EQ(editor.GetSelection(), std::set<int>{1});
    EXPECT_EQ(mBrowser->mLoads.size(), loads + 1);
}

// In its scroll area the editor is as tall as its rows, never shorter than the component its
// description names for that, nor than 10 pixels without one; outside one it is refused.
TEST_F(TagsAndPlaylistsViews, InItsScrollAreaTheEditorIsAsTallAsItsRowsAndNoShorterThanItsMinimum)
{
    const std::string editorElement =
        R"(<playlistcomponent title="Playlist Editor" x="0" y="0" w="390" h="190" row-height="20"/>)";
    const std::string zoomableOpen =
        R"(<zoomablecomponent title="Playlist Editor Zoomable" attached_comp="Playlist Editor" x="200" y="200" w="390")"
        R"( h="190" zooming="0" show-scrollbar="vertical">)";
    struct Case
    {
        bool scroll;
        bool minimum;
        int presets;
        int height;
    };
    // The rows are 20 pixels high: the song's and one per preset; the minimum component is 50 high.
    const Case cases[] = {
        {true, false, 0, 10}, {true, false, 3, 80}, {true, true, 0, 50},
        {true, true, 1, 50},  {true, true, 3, 80},  {false, true, 1, 190},
    };
    int made = 0;
    for (const Case& c : cases)
    {
        std::string editor = editorElement;
        if (c.minimum)
            editor.insert(editor.size() - 2, R"( minimum-height-component="Playlist Area")");
        if (c.scroll)
            editor = zoomableOpen + editor + "</zoomablecomponent>";
        std::string page = kPage;
        page.replace(page.find(zoomableOpen + editorElement), zoomableOpen.size() + editorElement.size() + std::string("</zoomablecomponent>").size(),
                     editor + R"(<smartcomponent title="Playlist Area" x="0" y="0" w="10" h="50"/>)");
        // An editor built while a playlist is played shows it: the cases start with none played.
        mBrowser->GetLivePlaylist().SetPlaylist({});
        if (!c.scroll)
        {
            // Outside a scroll area of its own the editor is refused.
            EXPECT_FALSE(BuildWithPresets(mPresetBuilder, mPresets, mStore, page));
            EXPECT_NE(mPresetBuilder->GetLastError().find(
                          "[playlistcomponent] Mandatory component Playlist Editor Zoomable not found."),
                      std::string::npos)
                << mPresetBuilder->GetLastError();
            continue;
        }
        BuildPage("", page);
        auto& shown = Get<Views::PlaylistComponent>("Playlist Editor");
        if (c.presets > 0)
        {
            Strings paths;
            for (int i = 0; i < c.presets; ++i)
                paths.push_back(PathOfRow(i));
            const std::string name = "Case " + std::to_string(++made);
            Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist(name, paths);
            shown.SetPlaylist(name);
            ASSERT_EQ(shown.GetRows().size(), static_cast<std::size_t>(c.presets + 1));
        }
        EXPECT_EQ(shown.getHeight(), c.height)
            << "scroll " << c.scroll << " minimum " << c.minimum << " presets " << c.presets;
        EXPECT_EQ(shown.getWidth(), 390);
    }
}

// The editor shows itself once the page is built, however it was left before (its scroll area,
// which shows what it views, is no reason for it to stay out of sight on its own).
TEST_F(TagsAndPlaylistsViews, TheEditorShowsItselfOnceThePageIsBuilt)
{
    BuildPage();
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    ASSERT_TRUE(editor.isVisible());
    editor.setVisible(false);
    editor.InitAfterAllGUILoaded(mPresetBuilder->GetContext());
    EXPECT_TRUE(editor.isVisible());
}

// The description's labels named after the editor show the playlist's name and its songs with
// the last change; without its scroll area, or with a component of another kind under that name,
// the editor is refused.
TEST_F(TagsAndPlaylistsViews, TheEditorsLabelsNameItsPlaylistAndAZoomableOfAnotherKindIsRefused)
{
    BuildPage(R"(<label title="Playlist Editor Current Playlist Name" x="200" y="180" w="200" h="20"/>)"
              R"(<label title="Playlist Editor Current Playlist Info" x="400" y="180" w="190" h="20"/>)");
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    const auto text = [&](const std::string& label) { return Found(label)->GetTextPart().GetText(); };
    EXPECT_EQ(text("Playlist Editor Current Playlist Name"), "");
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0)});
    ASSERT_FALSE(editor.GetPlaylist().empty());
    EXPECT_EQ(text("Playlist Editor Current Playlist Name"), editor.GetPlaylist());
    const std::string oneSong = text("Playlist Editor Current Playlist Info");
    const std::string prefix = "1 Song - Last updated on ";
    ASSERT_EQ(oneSong.rfind(prefix, 0), 0u) << oneSong;
    // dd/mm/yyyy - hh:mm
    EXPECT_EQ(oneSong.size(), prefix.size() + 18) << oneSong;
    editor.AddSong("Encore");
    EXPECT_EQ(text("Playlist Editor Current Playlist Info").rfind("2 Songs - Last updated on ", 0), 0u);

    // The editor out of its scroll area: none at all, then a label under the scroll area's name.
    const std::string bare =
        R"(<playlistcomponent title="Playlist Editor" x="0" y="0" w="390" h="190" row-height="20"/>)";
    const std::string zoomable =
        R"(<zoomablecomponent title="Playlist Editor Zoomable" attached_comp="Playlist Editor" x="200" y="200" w="390")"
        R"( h="190" zooming="0" show-scrollbar="vertical">)" + bare + "</zoomablecomponent>";
    struct Refusal
    {
        std::string mBeside;
        std::string mError;
    };
    for (const Refusal& r :
         {Refusal{"", "[playlistcomponent] Mandatory component Playlist Editor Zoomable not found."},
          Refusal{R"(<label title="Playlist Editor Zoomable" x="0" y="0" w="10" h="10"/>)",
                  "[playlistcomponent] Mandatory component Playlist Editor Zoomable has wrong type."}})
    {
        std::string page = kPage;
        ASSERT_NE(page.find(zoomable), std::string::npos);
        page.replace(page.find(zoomable), zoomable.size(), bare + r.mBeside);
        EXPECT_FALSE(BuildWithPresets(mPresetBuilder, mPresets, mStore, page));
        EXPECT_NE(mPresetBuilder->GetLastError().find(r.mError), std::string::npos) << mPresetBuilder->GetLastError();
    }
}

// Each click's keys decide what the selection, its anchor and the load become: rows 0 (the song)
// and 1 to 3 (its presets), each case a series of clicks from nothing selected.
TEST_F(TagsAndPlaylistsViews, EachClickOfTheEditorLeavesTheSelectionAndTheAnchorItsKeysSay)
{
    BuildPage();
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1), PathOfRow(2)});
    ASSERT_EQ(editor.GetRows().size(), 4u);
    using Click = Views::PlaylistComponent::RowClick;
    const Click plain{};
    const Click ctrl{.mCommand = true};
    const Click shift{.mShift = true};
    const Click shiftCtrl{.mShift = true, .mCommand = true};
    const Click right{.mPopup = true};
    const Click ctrlRight{.mCommand = true, .mPopup = true};
    struct Step
    {
        int row;
        Click click;
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        std::set<int> selection;
        int anchor;
        // Presets the last click loaded.
        std::size_t loads;
    };
    const Case cases[] = {
        {"plain", {{2, plain}}, {2}, 2, 1},
        {"plain on the one selected row loads again", {{2, plain}, {2, plain}}, {2}, 2, 1},
        {"plain in a selection of two", {{1, plain}, {3, ctrl}, {3, plain}}, {3}, 3, 1},
        {"plain on the song selects it without a load", {{0, plain}}, {0}, 0, 0},
        {"ctrl adds", {{1, plain}, {3, ctrl}}, {1, 3}, 3, 0},
        {"ctrl takes out and drops the anchor", {{1, plain}, {3, ctrl}, {3, ctrl}}, {1}, -1, 0},
        {"shift without an anchor selects as a plain click, loading nothing", {{1, plain}, {1, ctrl}, {3, shift}}, {3}, 3, 0},
        {"shift with nothing ever selected loads nothing", {{2, shift}}, {2}, 2, 0},
        {"ctrl on the other kind starts anew", {{1, plain}, {3, ctrl}, {0, ctrl}}, {0}, 0, 0},
        {"shift replaces with the range", {{1, plain}, {3, ctrl}, {2, shift}}, {2, 3}, 2, 0},
        {"shift+ctrl adds the range", {{1, plain}, {3, ctrl}, {3, ctrl}, {3, plain}, {1, shiftCtrl}}, {1, 2, 3}, 1, 0},
        {"shift+ctrl keeps what lies outside the range", {{3, plain}, {1, ctrl}, {2, shiftCtrl}}, {1, 2, 3}, 2, 0},
        {"shift+ctrl fills the gap to the anchor", {{1, plain}, {3, shiftCtrl}}, {1, 2, 3}, 3, 0},
        {"shift across the song takes the presets only", {{3, plain}, {0, shift}}, {1, 2, 3}, 0, 0},
        {"right outside the selection keeps it", {{1, plain}, {3, ctrl}, {2, right}}, {1, 3}, 2, 0},
        {"right with nothing selected selects", {{1, plain}, {1, ctrl}, {2, right}}, {2}, 2, 0},
        {"ctrl+right on a selected row keeps it", {{1, plain}, {3, ctrl}, {1, ctrlRight}}, {1, 3}, 1, 0},
    };
    const auto startAfresh = [&] {
        // Nothing played, so that the editor shows no entry played as selected.
        mBrowser->GetLivePlaylist().SetPlaylist({});
        editor.SetPlaylist(editor.GetPlaylist());
    };
    for (const Case& c : cases)
    {
        startAfresh();
        ASSERT_TRUE(editor.GetSelection().empty()) << c.what;
        std::size_t before = 0;
        for (const Step& step : c.steps)
        {
            before = mBrowser->mLoads.size();
            editor.ClickRow(step.row, step.click);
        }
        EXPECT_EQ(editor.GetSelection(), c.selection) << c.what;
        EXPECT_EQ(editor.GetSelectedRow(), c.anchor) << c.what;
        EXPECT_EQ(mBrowser->mLoads.size() - before, c.loads) << c.what;
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(editor.GetRowComponents()[static_cast<std::size_t>(row)]->GetToggleState(),
                      c.selection.count(row) != 0)
                << c.what << " row " << row;
    }
    // The pointer's keys reach the same choice: a Shift+Ctrl press from the anchor adds the range.
    startAfresh();
    UiTest::ClickAt(editor, 60, 20 + 5, 1000);
    UiTest::ClickAt(editor, 60, 3 * 20 + 5, 3000,
                    juce::ModifierKeys(juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier |
                                       juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(editor.GetSelection(), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(editor.GetSelectedRow(), 3);
}

// Each playlist is a row of the menu of its own, in the menu's order, on while it is the one open;
// "IsEmpty" tells whether the menu has a playlist at all.
TEST_F(TagsAndPlaylistsViews, EachPlaylistIsARowOfTheMenuThatIsOnWhileItsPlaylistIsOpen)
{
    BuildPage();
    auto& menu = Get<Views::PlaylistsMenu>("Playlists");
    std::vector<int> empty;
    UiTest::SignalOf<void(int)>(menu, "IsEmpty").connect([&](int value) { empty.push_back(value); });
    menu.CreatePlaylist("Gig", {});
    menu.CreatePlaylist("Rehearsal", {});
    const auto& rows = menu.GetPlaylistRows();
    ASSERT_EQ(rows.size(), 2u);
    const auto on = [&] {
        std::vector<bool> states;
        for (const auto* row : menu.GetPlaylistRows())
            states.push_back(row->GetToggleState());
        return states;
    };
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i]->GetPlaylistName(), menu.GetNames()[i]);
        EXPECT_EQ(rows[i]->getName().toStdString(), "Playlists_Item_" + std::to_string(i));
        EXPECT_EQ(rows[i]->getBounds(), juce::Rectangle<int>(0, static_cast<int>(i) * 20, menu.getWidth(), 20));
        EXPECT_EQ(menu.getComponentAt(20, static_cast<int>(i) * 20 + 10), &menu) << "a click reaches the menu";
    }
    // The model opens the playlist in the menu through a posted task, which sets playlists mode.
    UiTest::DrainMessages();
    EXPECT_EQ(on(), (std::vector<bool>{false, true})) << "the playlist made last is open";
    menu.SelectPlaylist("Gig");
    EXPECT_EQ(on(), (std::vector<bool>{true, false}));
    EXPECT_EQ(UiTest::RenderSnapshot(menu).getPixelAt(170, 10).getARGB(), 0xFF2F8FC0u);
    // A highlight lights its row alone and opens nothing; with none (-1) the open playlist is lit
    // again. An index off the list changes nothing.
    menu.SetHighlightedIndex(1);
    EXPECT_EQ(on(), (std::vector<bool>{false, true}));
    EXPECT_EQ(mBrowser->GetLivePlaylist().GetCurrentPlaylistName(), "Gig");
    menu.SetHighlightedIndex(2);
    EXPECT_EQ(on(), (std::vector<bool>{false, true}));
    menu.SetHighlightedIndex(-1);
    EXPECT_EQ(on(), (std::vector<bool>{true, false})) << "the open playlist stays lit";
    EXPECT_EQ(menu.GetSelected(), "Gig");
    // A click ends the highlight; the rows made again end it too.
    menu.SetHighlightedIndex(0);
    menu.ClickRow(1);
    EXPECT_EQ(menu.GetHighlightedIndex(), -1);
    EXPECT_EQ(on(), (std::vector<bool>{false, true}));
    menu.SetHighlightedIndex(0);
    menu.Refresh(true);
    EXPECT_EQ(on(), (std::vector<bool>{false, true}));
    // Outside playlists mode the open playlist's row is not lit.
    UiTest::DrainMessages();
    mBrowser->GetLivePlaylist().ExitPlaylists();
    UiTest::DrainMessages();
    EXPECT_EQ(on(), (std::vector<bool>{false, false}));
    EXPECT_EQ(mBrowser->GetLivePlaylist().GetCurrentPlaylistName(), "Rehearsal");
    EXPECT_EQ(MenuItems(menu.MakeRowMenu(0)), (Strings{"Rename", "Duplicate", "Delete", "Export"}));
    menu.SelectPlaylist("Gig");
    EXPECT_EQ(empty.back(), 0);
    menu.Delete("Gig");
    menu.Delete("Rehearsal");
    EXPECT_TRUE(menu.GetPlaylistRows().empty());
    EXPECT_EQ(empty.back(), 1);
}

// An interface built while a playlist is open in playlists mode (the editor opened again) shows
// the playlist views at once, and the views built with it hear where the entry played is; out of
// playlists mode neither happens.
TEST_F(TagsAndPlaylistsViews, AnInterfaceBuiltInPlaylistsModeOpensThePlaylistViewsAndShowsTheEntryPlayed)
{
    BuildPage();
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Gig", {PathOfRow(0), PathOfRow(1)});
    auto& live = mBrowser->GetLivePlaylist();
    ASSERT_TRUE(live.SelectEntryAt(1, false));
    UiTest::DrainMessages();
    ASSERT_TRUE(live.IsPlaylistsOpen());

    struct Probe final : Norvane::JuceNorvaneLib::IPlaylistController::IView
    {
        std::vector<int> mCurrent;
        void OnPlaylistUpdated() override {}
        void OnCurrentEntryChanged(int entry) override { mCurrent.push_back(entry); }
        void ScrollToEntry(int) override {}
        void SelectEntry(int) override {}
    } probe;
    live.AddView(probe);
    const std::string marker = R"(<smartcomponent title="Playlist Views Closed" x="0" y="0" w="10" h="10"/>)";
    const std::string actions =
        R"(<connect src="Playlists" signal="OpenPlaylistsView" slot="CloseComponentVoid" dest="Playlist Views Closed"/>)";
    for (const bool open : {true, false})
    {
        SCOPED_TRACE(open);
        if (!open)
            live.ExitPlaylists();
        probe.mCurrent.clear();
        const std::string path = mFolder.Write("Test_gui.xml", Description(kPage + marker, actions));
        mPresetBuilder.reset();
        mRoot->DeleteAllChildren();
        mPresetBuilder = std::make_unique<PresetBuilder>(mPresets, mStore, mRoot.get());
        ASSERT_TRUE(mPresetBuilder->BuildUI(path, "", "", false, nullptr)) << mPresetBuilder->GetLastError();
        EXPECT_EQ(Found("Playlist Views Closed")->isVisible(), !open);
        EXPECT_EQ(probe.mCurrent, open ? std::vector<int>{2} : std::vector<int>{}) << "the entry played, row 2";
        EXPECT_EQ(live.GetCurrentPlaylistName(), "Gig");
    }
    live.RemoveView(probe);
}

// Outside a scroll area too the menu is as tall as its rows: without playlists, one row. A name
// wider than the menu is ellipsized.
TEST_F(TagsAndPlaylistsViews, AMenuWithoutPlaylistsIsOneRowHighAndGrowsWithItsRows)
{
    BuildPage();
    auto& menu = Get<Views::PlaylistsMenu>("Playlists");
    EXPECT_EQ(menu.getHeight(), 20);
    menu.CreatePlaylist("Gig", {});
    menu.CreatePlaylist(std::string(30, 'W'), {});
    ASSERT_EQ(menu.GetPlaylistRows().size(), 2u);
    EXPECT_EQ(menu.getHeight(), 2 * 20) << "two playlists";
    for (auto* row : menu.GetPlaylistRows())
        EXPECT_TRUE(row->GetTextPart().GetEllipsize());
    menu.Delete("Gig");
    menu.Delete(std::string(30, 'W'));
    EXPECT_EQ(menu.getHeight(), 20);
}

// The page goes back to all sounds when the playlist open in it is deleted, not for another one.
TEST_F(TagsAndPlaylistsViews, DeletingTheOpenPlaylistSendsThePageBackToAllSounds)
{
    BuildPage();
    auto& menu = Get<Views::PlaylistsMenu>("Playlists");
    int allSounds = 0;
    UiTest::SignalOf<void()>(menu, "OpenAllSoundsView").connect([&] { ++allSounds; });
    menu.CreatePlaylist("Gig", {});
    menu.CreatePlaylist("Rehearsal", {});
    menu.SelectPlaylist("Gig");
    menu.Delete("Rehearsal");
    EXPECT_EQ(allSounds, 0) << "another playlist than the open one";
    menu.Delete("Gig");
    EXPECT_EQ(allSounds, 1);
    EXPECT_TRUE(menu.GetNames().empty());
}

// The playlists menu in the description's list look: rows "item-h" high and "item-spacing" apart;
// a click, a drop and a reorder find their row across the gaps; the open playlist in the active colours and the row under the pointer in the hover ones,
// each cut to its rounded corners, the names in the menu's justification, size and colours.
TEST_F(TagsAndPlaylistsViews, ThePlaylistRowsTakeTheMenusHeightSpacingCornersAndStateColours)
{
    std::string page = kPage;
    const std::string plain = R"(<playlistsmenu title="Playlists" x="10" y="200" w="180" h="190" item-h="20"/>)";
    page.replace(page.find(plain), plain.size(),
                 R"(<playlistsmenu title="Playlists" x="10" y="200" w="180" h="190" item-h="24")"
                 R"( item-spacing="6" item-rounded-corners-size="5" item-active-color="FF00C000")"
                 R"( item-hover-color="FF0000C0" text-color="FFCFD8DC" text-color-active="FFFF0000")"
                 R"( text-color-grey="FFFF8000" text-fontsize="16" text-justify="l"/>)");
    BuildPage("", page);
    auto& menu = Get<Views::PlaylistsMenu>("Playlists");
    menu.CreatePlaylist("Gig", {});
    menu.CreatePlaylist("Rehearsal", {});
    const auto& rows = menu.GetPlaylistRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->getBounds(), juce::Rectangle<int>(0, 0, 180, 24));
    EXPECT_EQ(rows[1]->getBounds(), juce::Rectangle<int>(0, 30, 180, 24));
    for (const RowAt c : {RowAt{0, 0}, RowAt{23, 0}, RowAt{24, 1}, RowAt{53, 1}, RowAt{54, -1}, RowAt{83, -1}})
        EXPECT_EQ(menu.GetRowAt(c.y), c.row) << "y " << c.y;
    // Behind which row a reordered playlist lands: above a row's middle, behind the one before.
    for (const RowAt c : {RowAt{0, -1}, RowAt{11, -1}, RowAt{12, 0}, RowAt{25, 0}, RowAt{41, 0}, RowAt{42, 1},
                          RowAt{60, 1}, RowAt{-3, -2}})
        EXPECT_EQ(menu.DropIndexAt(c.y), c.row) << "drop at " << c.y;
    for (const auto* row : {rows[0], rows[1]})
    {
        EXPECT_EQ(row->GetTextPart().GetJustification(), static_cast<int>(juce::Justification::centredLeft));
        EXPECT_FLOAT_EQ(row->GetTextPart().GetScaledFontSize(), 16.0f);
    }

    ASSERT_EQ(menu.GetSelected(), "Rehearsal");
    // The posted task that opens it in the menu sets playlists mode.
    UiTest::DrainMessages();
    menu.mouseMove(GeneralWidgetsTest::MouseAt(menu, {100.0f, 10.0f}));
    const juce::Image image = UiTest::RenderSnapshot(menu);
    const juce::Colour active(0xFF00C000);
    const juce::Colour hover(0xFF0000C0);
    EXPECT_EQ(image.getPixelAt(170, 42), active) << "the open playlist";
    EXPECT_EQ(image.getPixelAt(170, 12), hover) << "the row under the pointer";
    for (const int y : {24, 29})
        EXPECT_TRUE(image.getPixelAt(170, y) != active && image.getPixelAt(170, y) != hover) << "the gap at " << y;
    for (const juce::Point<int> corner : {juce::Point<int>{0, 30}, {179, 30}, {0, 53}, {179, 53}})
        EXPECT_NE(image.getPixelAt(corner.x, corner.y), active) << corner.toString();
    EXPECT_NE(image.getPixelAt(179, 0), hover);
    EXPECT_TRUE(AreaHolds(image, {12, 30, 150, 24}, juce::Colour(0xFFFF0000))) << "the open playlist's name";
    EXPECT_TRUE(AreaHolds(image, {12, 0, 150, 24}, juce::Colour(0xFFCFD8DC))) << "the other's, in the menu's colour";
    menu.mouseExit(GeneralWidgetsTest::MouseAt(menu, {100.0f, 10.0f}));
    EXPECT_NE(UiTest::RenderSnapshot(menu).getPixelAt(170, 12), hover);
}

// The menu's icon is every playlist row's, after the rows are made again too; a menu given none
// shows plain rows.
TEST_F(TagsAndPlaylistsViews, TheMenusIconIsOnEveryRowAndAMenuWithoutOneHasPlainRows)
{
    struct Case
    {
        const char* mIcon;
        bool mHasIcon;
        const char* mText;
    };
    // The icon's default font is one the bundle ships.
    Norvane::Resources::GetInstance().AddNewResourcesPath(TARSEL_SHIPPED_FONTS_FOLDER);
    const std::string plain = R"(<playlistsmenu title="Playlists" x="10" y="200" w="180" h="190" item-h="20"/>)";
    for (std::string name : {"Gig", "Rehearsal"})
    {
        std::string error;
        ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).CreatePlaylist(name, {}, true, error))
            << error;
    }
    for (const Case c : {Case{R"( icon-text="+" icon-fontsize="10")", true, "+"}, Case{R"( is-icon="1")", true, ""},
                         Case{"", false, ""}})
    {
        SCOPED_TRACE(c.mIcon);
        std::string page = kPage;
        page.replace(page.find(plain), plain.size(),
                     std::string(R"(<playlistsmenu title="Playlists" x="10" y="200" w="180" h="190" item-h="20")")
                         + c.mIcon + "/>");
        BuildPage("", page);
        auto& menu = Get<Views::PlaylistsMenu>("Playlists");
        menu.Refresh();
        ASSERT_EQ(menu.GetPlaylistRows().size(), 2u);
        for (const auto* row : menu.GetPlaylistRows())
        {
            EXPECT_EQ(row->HasIcon(), c.mHasIcon) << row->getName();
            EXPECT_EQ(row->GetIconText(), c.mText) << row->getName();
        }
    }
}

namespace {

// Playlists shaped as LivePlaylistFocus's, made on demand (one per case): Song 1 (two presets),
// Empty, Encore (one); rows 0 Song 1, 1-2 its presets, 3 Empty, 4 Encore, 5 its preset.
class PlayedPlaylistEdits : public LivePlaylistFocus
{
protected:
    void SetUp() override
    {
        LivePlaylistFocus::SetUp();
        MakePlaylist();
    }
    void MakeSet(const std::string& name)
    {
        std::string chosen = name;
        std::string error;
        ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).CreatePlaylist(
            chosen, {PathOfRow(0), PathOfRow(1)}, false, error))
            << error;
        Norvane::JuceNorvaneLib::PlaylistFile file(name, "Tarsel3", *mBrowser, mBrowser->GetModel(), true, false);
        file.AddSong("Empty", -1);
        file.AddSong("Encore", -1);
        ASSERT_TRUE(file.AddPreset(PathOfRow(2), "Encore"));
        ASSERT_TRUE(file.Save(true));
        Menu().Refresh();
    }
    fs::path Folder(const std::string& playlist) const
    {
        return fs::path(mPresetsRoot) / "Tarsel3" / std::string(PlaylistsFolderName) / playlist;
    }
    bool Listed(const std::string& playlist) const
    {
        const Strings names = Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).GetPlaylistNames();
        return std::find(names.begin(), names.end(), playlist) != names.end();
    }
    Views::PlaylistsMenu& Menu() const { return Get<Views::PlaylistsMenu>("Playlists"); }
    Views::PlaylistLivePanel& Stage() const { return Get<Views::PlaylistLivePanel>("Stage"); }
    Views::PlaylistComponent& Editor() const { return Get<Views::PlaylistComponent>("Playlist Editor"); }
};

} // namespace

// The playlist played, renamed from the playlists menu, plays on under its new name with the entry
// played and the hardware's focus, whether it is open in the editor or another playlist is; deleted,
// it leaves the stage and the hardware without a playlist. Nothing is ever written under the old
// name again, not even by playing on.
TEST_F(PlayedPlaylistEdits, ThePlaylistPlayedRenamedFromTheMenuPlaysOnUnderItsNewNameAndDeletedLeavesNone)
{
    using Action = Views::PlaylistLivePanel;
    struct Case
    {
        const char* what;
        bool openInMenu;
        bool remove;
    };
    const Case cases[] = {{"rename while it is open", true, false},
                          {"rename while another playlist is open", false, false},
                          {"delete while it is open", true, true},
                          {"delete while another playlist is open", false, true}};
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string set = "Set " + std::to_string(++n);
        const std::string other = "Other " + std::to_string(n);
        const std::string renamed = "Tour " + std::to_string(n);
        MakeSet(set);
        MakeSet(other);
        if (c.openInMenu)
            Menu().SelectPlaylist(set);
        else
        {
            Menu().SelectPlaylist(other);
            Stage().ChoosePlaylist(set);
        }
        ASSERT_EQ(Live().GetCurrentPlaylistName(), set);
        ASSERT_TRUE(Live().SelectEntryAt(2, false)) << "Encore's preset";
        const std::string played = Live().GetEntryUuid();
        const std::string name = NameAt(5);
        const std::size_t loads = mBrowser->mLoads.size();
        mScreen.mShown.clear();

        c.remove ? Menu().Delete(set) : Menu().Rename(set, renamed);

        EXPECT_FALSE(fs::exists(Folder(set)));
        EXPECT_EQ(Menu().GetSelected(), c.openInMenu ? (c.remove ? "" : renamed) : other);
        EXPECT_EQ(Editor().GetPlaylist(), Menu().GetSelected());
        if (c.remove)
        {
            EXPECT_EQ(Live().GetCurrentPlaylistName(), "");
            EXPECT_EQ(Live().GetEntryUuid(), "");
            EXPECT_EQ(Live().GetFocusedEntryIndex(), -1);
            EXPECT_EQ(Live().GetFocusedPresetLabel(true), "");
            EXPECT_EQ(Stage().GetPlaylistText(), "") << "the stage asks for a playlist";
            EXPECT_EQ(Stage().GetSongText(), "");
            EXPECT_EQ(Stage().GetPresetText(), "");
            EXPECT_TRUE(Stage().GetSongButtons().empty());
            Stage().Press(Action::kNextPreset);
            EXPECT_EQ(mBrowser->mLoads.size(), loads) << "nothing left to play";
        }
        else
        {
            EXPECT_TRUE(fs::is_regular_file(Folder(renamed) / (renamed + ".json")));
            EXPECT_EQ(Live().GetCurrentPlaylistName(), renamed);
            EXPECT_EQ(Live().GetEntryUuid(), played);
            EXPECT_EQ(Live().GetCurrentEntryIndex(), 5);
            EXPECT_EQ(Live().GetFocusedEntryIndex(), 5);
            EXPECT_EQ(Live().GetFocusedPresetLabel(true), "1 *" + name);
            EXPECT_EQ(Live().GetFocusedSongName(), "Encore");
            EXPECT_EQ(Stage().GetPlaylistText(), renamed);
            EXPECT_EQ(Stage().GetSongText(), "Encore");
            EXPECT_EQ(Stage().GetPresetText(), name);
            if (c.openInMenu)
            {
                EXPECT_EQ(Editor().GetSelection(), std::set<int>{5}) << "the editor shows the entry played";
            }
            EXPECT_EQ(mBrowser->mLoads.size(), loads) << "a rename loads nothing";
            // Playing on loads from the renamed playlist's copies and shows on the hardware.
            Stage().Press(Action::kPreviousPreset);
            EXPECT_EQ(Live().GetEntryIndex(), 1);
            ASSERT_EQ(mBrowser->mLoads.size(), loads + 1);
            EXPECT_NE(mBrowser->mLoads.back().find("/" + renamed + "/"), std::string::npos) << mBrowser->mLoads.back();
            EXPECT_EQ(mScreen.mShown, Strings{"2 *" + NameAt(2) + " / Song 1"});
            EXPECT_TRUE(Listed(renamed));
        }
        EXPECT_FALSE(fs::exists(Folder(set))) << "nothing wrote under the old name";
        EXPECT_FALSE(Listed(set));
    }
}

// Renaming the song of the entry played, or dragging that entry into another song in the editor,
// keeps the same entry playing (same preset, no load) in its new song or place, with the
// hardware's focus on it.
TEST_F(PlayedPlaylistEdits, TheEntryPlayedStaysPlayingWhenItsSongIsRenamedOrItIsDraggedToAnotherSong)
{
    struct Case
    {
        const char* what;
        std::function<void(Views::PlaylistComponent&)> edit;
        std::string song;
        int row;
        // Its place in its song on the hardware's screen.
        int number;
    };
    const Case cases[] = {
        {"rename its song", [](Views::PlaylistComponent& editor) { editor.RenameSong("Encore", "Finale"); }, "Finale", 5,
         1},
        {"drag it behind Song 1's first preset", [](Views::PlaylistComponent& editor) { editor.MoveItems(1); },
         "Song 1", 2, 2},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string set = "Set " + std::to_string(++n);
        MakeSet(set);
        Menu().SelectPlaylist(set);
        ASSERT_TRUE(Live().SelectEntryAt(2, false)) << "Encore's preset";
        ASSERT_EQ(Editor().GetSelection(), std::set<int>{5});
        const std::string played = Live().GetEntryUuid();
        const std::string name = NameAt(5);
        const std::size_t loads = mBrowser->mLoads.size();
        mScreen.mShown.clear();

        c.edit(Editor());

        EXPECT_EQ(Live().GetEntryUuid(), played);
        EXPECT_EQ(Live().GetCurrentEntryIndex(), c.row);
        EXPECT_EQ(Live().GetCurrentSongAndPresetNames(), std::make_pair(c.song, name));
        EXPECT_EQ(Live().GetFocusedEntryIndex(), c.row) << "the hardware browses from the entry played";
        EXPECT_EQ(Live().GetFocusedSongName(), c.song);
        EXPECT_EQ(mScreen.mShown, Strings{std::to_string(c.number) + " *" + name + " / " + c.song})
            << "the hardware shows where the entry played now is";
        EXPECT_EQ(Stage().GetSongText(), c.song);
        EXPECT_EQ(Stage().GetPresetText(), name);
        EXPECT_EQ(Editor().GetSelection(), std::set<int>{c.row});
        EXPECT_EQ(mBrowser->mLoads.size(), loads) << "the preset played is not loaded again";
    }
}

// A playlist renamed from outside the menu (the console renames through a controller of its own)
// stays open in the editor and the menu under its new name, with its rows, whether it is the one
// played or not; an edit made in the editor then goes to the renamed playlist.
TEST_F(PlayedPlaylistEdits, APlaylistRenamedFromTheConsoleStaysOpenInTheEditorAndTheMenuUnderItsNewName)
{
    struct Case
    {
        const char* what;
        bool played;
    };
    const Case cases[] = {{"the playlist played", true}, {"a playlist that is not played", false}};
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string set = "Set " + std::to_string(++n);
        const std::string other = "Other " + std::to_string(n);
        const std::string renamed = "Tour " + std::to_string(n);
        MakeSet(set);
        MakeSet(other);
        Menu().SelectPlaylist(set);
        if (c.played)
            ASSERT_TRUE(Live().SelectEntryAt(2, false)) << "Encore's preset";
        else
            Stage().ChoosePlaylist(other);
        ASSERT_EQ(Editor().GetPlaylist(), set);
        const std::string name = Editor().GetRows()[5].mName;

        std::string error;
        ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).RenamePlaylist(set, renamed, error)) << error;

        EXPECT_EQ(Editor().GetPlaylist(), renamed);
        ASSERT_EQ(Editor().GetRows().size(), 6u) << "the rows are still shown";
        EXPECT_EQ(Editor().GetRows()[5].mName, name);
        EXPECT_EQ(Live().GetCurrentPlaylistName(), c.played ? renamed : other);
        if (c.played)
        {
            EXPECT_EQ(Editor().GetSelection(), std::set<int>{5}) << "the entry played is still selected";
        }
        UiTest::DrainMessages();
        EXPECT_EQ(Menu().GetSelected(), renamed);
        const Strings& names = Menu().GetNames();
        EXPECT_NE(std::find(names.begin(), names.end(), renamed), names.end());
        EXPECT_EQ(std::find(names.begin(), names.end(), set), names.end());

        Editor().RenameSong("Encore", "Finale");
        ASSERT_EQ(Editor().GetRows().size(), 6u);
        EXPECT_EQ(Editor().GetRows()[4].mName, "Finale");
        EXPECT_TRUE(fs::is_directory(Folder(renamed) / "Finale"));
        EXPECT_FALSE(fs::exists(Folder(set))) << "nothing is written under the old name";
        EXPECT_FALSE(Listed(set));
    }
}

// The playlist made current is opened in the menu by a task posted to the message loop; once it
// is open, making it current again does nothing at all, until the playlists are left. Playlists
// made elsewhere reach the menu's rows the same way.
TEST_F(PlaylistModelViews, AnOpenPlaylistIsLeftAloneUntilThePlaylistsAreLeftAndTheMenuHearsOfNewOnes)
{
    MakePlaylist();
    auto& live = Live();
    Strings log;
    RecordingView view("view", log);
    const Registered registered(live, {&view});
    EXPECT_FALSE(live.IsPlaylistsOpen()) << "not before the posted task ran";
    UiTest::DrainMessages();
    EXPECT_TRUE(live.IsPlaylistsOpen());

    log.clear();
    live.SetPlaylist("Playlist 1");
    UiTest::DrainMessages();
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);

    live.ExitPlaylists();
    EXPECT_FALSE(live.IsPlaylistsOpen());
    live.SetPlaylist("Playlist 1");
    EXPECT_EQ(log, Strings{"view updated"});
    live.SetPlaylist("");
    live.ExitPlaylists();
    UiTest::DrainMessages();
    EXPECT_FALSE(live.IsPlaylistsOpen()) << "no playlist is open";

    std::string made = "Elsewhere";
    std::string error;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).CreatePlaylist(made, {PathOfRow(0)}, false,
                                                                                      error))
        << error;
    auto& menu = Get<Views::PlaylistsMenu>("Playlists");
    UiTest::DrainMessages();
    EXPECT_EQ(menu.GetNames(), (Strings{"Playlist 1", "Elsewhere"}));
    EXPECT_EQ(menu.GetPlaylistRows().size(), 2u);
}

// The hardware's focus, away from the entry played, stays on its entry when songs are moved
// elsewhere: the editor that shows the playlist selects that entry where it now is, and the stage
// lights it, rather than whatever took its old row.
TEST_F(PlayedPlaylistEdits, TheFocusMovedWithItsEntryIsSelectedInTheEditorWhereTheEntryNowIs)
{
    MakeSet("Set");
    Menu().SelectPlaylist("Set");
    ASSERT_TRUE(Live().SelectEntryAt(0, false)) << "Song 1's first preset";
    Live().FocusNextSong(true);
    ASSERT_EQ(Live().GetFocusedEntryIndex(), 5) << "Encore's preset";
    const std::string focused = Live().GetPlaylistEntries()[5].mUuid;
    ASSERT_EQ(Editor().GetSelection(), std::set<int>{5});

    std::string error;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).MoveSongs("Set", {2}, -1, error)) << error;

    ASSERT_EQ(Live().GetFocusedEntryIndex(), 1);
    EXPECT_EQ(Live().GetPlaylistEntries()[1].mUuid, focused);
    EXPECT_EQ(Editor().GetSelection(), std::set<int>{1});
    EXPECT_EQ(Editor().GetRows()[1].mUuid, focused);
    EXPECT_EQ(Live().GetCurrentEntryIndex(), 3) << "the entry played moved down with Song 1";
}

namespace {

const std::string kSecondEditor =
    R"(<zoomablecomponent title="Second Editor Zoomable" attached_comp="Second Editor" x="600" y="0" w="200")"
    R"( h="400" zooming="0" show-scrollbar="vertical">)"
    R"(<playlistcomponent title="Second Editor" x="0" y="0" w="200" h="400" row-height="20"/></zoomablecomponent>)";

// The hardware controller this machine lacks: it only counts the redraws of its browser.
class BrowserScreen final : public Norvane::JuceNorvaneLib::IBrowseHardware
{
public:
    void ShowCurrentPreset(bool) override {}
    void SelectPart(int) override {}
    void RefreshParts() override {}
    void RefreshBrowser() override { ++mRedraws; }
    void ShowPreset(const Norvane::JuceNorvaneLib::PresetDataId&) override {}
    void ShowBrowseDisplay(const Norvane::JuceNorvaneLib::BrowseDisplayInfo&) override {}
    void PresetListShown() override {}
    void RefreshFilterDisplay() override {}
    void Announce(const std::string&) override {}
    bool IsThirdGenerationKeyboard() const override { return false; }
    void ShowLikedMode(bool) override {}
    int mRedraws = 0;
};

} // namespace

// The editor's selection is mirrored on the model while the editor shows the playlist played, and
// only then. What an editor copies is kept by the model: another editor pastes it, and an entry
// deleted anywhere leaves it.
TEST_F(PlaylistModelViews, TheEditorsSelectionIsMirroredAndItsCopiesAreKeptByTheModel)
{
    MakePlaylist(kStage + kSecondEditor);
    auto& live = Live();
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    auto& second = Get<Views::PlaylistComponent>("Second Editor");
    std::string other = "Other";
    std::string error;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).CreatePlaylist(other, {PathOfRow(0)}, false,
                                                                                      error))
        << error;
    editor.SetPlaylist("Playlist 1");

    // Rows: [Song 1] 1 2 [Empty] [Encore] 5.
    struct Case
    {
        const char* what;
        std::function<void()> select;
        std::set<int> mirror;
    };
    const Case cases[] = {
        {"one preset", [&] { editor.SelectRow(1); }, {1}},
        {"presets of two songs", [&] { editor.ToggleRow(5); }, {1, 5}},
        {"a song starts anew", [&] { editor.ToggleRow(4); }, {4}},
        {"a range", [&] {
             editor.SelectRow(1);
             editor.ExtendSelectionTo(2);
         }, {1, 2}},
        {"the playlist read again", [&] { live.RefreshPlaylist("Playlist 1"); }, {1, 2}},
        {"another playlist shown", [&] { editor.SetPlaylist(other); }, {}},
        {"another shown, its song selected", [&] { editor.SelectRow(0); }, {}},
        {"the playlist played shown again", [&] {
             editor.SetPlaylist("Playlist 1");
             editor.SelectRow(2);
         }, {2}},
    };
    for (const Case& c : cases)
    {
        c.select();
        EXPECT_EQ(live.GetSelectionMirror(), c.mirror) << c.what;
    }

    const auto uuidAt = [&](int row) { return editor.GetRows()[static_cast<std::size_t>(row)].mUuid; };
    const auto copiedUuids = [&] {
        Strings uuids;
        for (const auto& entry : live.GetCopiedElements())
            uuids.push_back(entry.mPreset.mUuid);
        return uuids;
    };
    editor.SelectRow(1);
    editor.ToggleRow(5);
    editor.CopySelection();
    const Strings copied{uuidAt(1), uuidAt(5)};
    EXPECT_EQ(copiedUuids(), copied);
    EXPECT_EQ(second.GetCopied().size(), 2u) << "one clipboard for every editor";

    second.SetPlaylist(other);
    second.PasteAfter(1);
    Strings pasted;
    for (const auto& row : second.GetRows())
        pasted.push_back(row.mIndex < 0 ? "[" + row.mName + "]" : row.mName);
    EXPECT_EQ(pasted, (Strings{"[Song 1]", NameAt(1), NameAt(1), NameAt(5)}));

    // Deleted elsewhere (as the console does), the entry is gone from the clipboard too.
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).RemovePresets("Playlist 1", {copied[0]}, error))
        << error;
    EXPECT_EQ(copiedUuids(), Strings{copied[1]});
    second.PasteAfter(0);
    EXPECT_EQ(second.GetRows().size(), 5u);
    EXPECT_EQ(second.GetRows()[1].mName, NameAt(4)) << "the entry left pastes; rows of the played one moved up";
}

// The browser's own ways back to the presets leave the playlist opened in the menu, so that making
// it current again reopens it; the hardware controller browsing a playlist is sent back to the
// presets through the model, and without one nothing happens.
TEST_F(PlaylistModelViews, TheBrowsersWaysBackToThePresetsLeaveTheOpenPlaylist)
{
    MakePlaylist();
    auto& live = Live();
    Norvane::JuceNorvaneLib::BrowserPlaylists hardwarePlaylists(*mBrowser, 2);
    mBrowser->SetBrowsePlaylists(&hardwarePlaylists);
    struct Case
    {
        const char* what;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"a filter category chosen", [&] { mBrowser->SetCurrentFilterCategory(Norvane::JuceNorvaneLib::BrowseNode::Types, false); }},
        {"the hardware browsing presets", [&] { mBrowser->StartBrowsing(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        live.SetPlaylist("Playlist 1");
        UiTest::DrainMessages();
        ASSERT_TRUE(live.IsPlaylistsOpen());
        c.leave();
        EXPECT_FALSE(live.IsPlaylistsOpen());
        mBrowser->ExitBrowsing(false);
    }

    BrowserScreen screen;
    hardwarePlaylists.OpenPlaylist("Playlist 1");
    ASSERT_TRUE(mBrowser->IsPlaylistMode());
    live.ForwardToPresetBrowser();
    EXPECT_TRUE(mBrowser->IsPlaylistMode()) << "no hardware: nothing";
    mBrowser->SetBrowseHardware(&screen);
    live.ForwardToPresetBrowser();
    EXPECT_FALSE(mBrowser->IsPlaylistMode());
    EXPECT_EQ(screen.mRedraws, 1);
    mBrowser->SetBrowseHardware(nullptr);
    mBrowser->SetBrowsePlaylists(nullptr);
}

namespace {

const std::string kEditorElement =
    R"(<playlistcomponent title="Playlist Editor" x="0" y="0" w="390" h="190" row-height="20"/>)";
const std::string kEditorZoomableOpen =
    R"(<zoomablecomponent title="Playlist Editor Zoomable" attached_comp="Playlist Editor" x="200" y="200" w="390")"
    R"( h="190" zooming="0" show-scrollbar="vertical">)";

// kPage with the editor in its zoomable, which shows 50 pixels of it (two and a half rows).
std::string PageWithZoomableEditor()
{
    std::string page = kPage;
    const std::string wrapped = kEditorZoomableOpen + kEditorElement + "</zoomablecomponent>";
    page.replace(page.find(wrapped), wrapped.size(),
                 R"(<zoomablecomponent title="Playlist Editor Zoomable" attached_comp="Playlist Editor" x="200")"
                 R"( y="200" w="390" h="50" zooming="0" show-scrollbar="vertical">)"
                 R"(<playlistcomponent title="Playlist Editor" x="0" y="0" w="390" h="40" row-height="20"/>)"
                 R"(</zoomablecomponent>)");
    return page;
}

std::vector<bool> RowStates(const Views::PlaylistComponent& editor)
{
    std::vector<bool> on;
    for (const auto& row : editor.GetRowComponents())
        on.push_back(row->GetToggleState());
    return on;
}

} // namespace

// While the editor shows the playlist played, a focus on a row selects that row alone, on the rows
// as they are; on no row, or past the last, nothing is left selected, in the editor and in the
// model's mirror. A change of the entry played alone only lights its row: the selection, the
// anchor and the mirror stay, Delete and Ctrl+C act on them, and the next display of the selection
// shows them again.
TEST_F(PlaylistModelViews, AFocusSelectsItsRowAloneAndTheEntryPlayedOnlyLightsItsRow)
{
    MakePlaylist();
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    editor.SetPlaylist("Playlist 1");
    ASSERT_EQ(editor.GetRows().size(), 6u);
    const Views::PlaylistComponent::RowClick ctrl{.mCommand = true};
    editor.ClickRow(1, ctrl);
    editor.ClickRow(2, ctrl);
    ASSERT_EQ(editor.GetSelection(), (std::set<int>{1, 2}));
    const juce::Component::SafePointer<juce::Component> first(editor.GetRowComponents()[0].get());
    editor.OnCurrentEntryChanged(5);
    EXPECT_NE(first.getComponent(), nullptr) << "the rows are not read again";
    EXPECT_EQ(RowStates(editor), (std::vector<bool>{false, false, false, false, false, true}));
    EXPECT_EQ(editor.GetSelection(), (std::set<int>{1, 2}));
    EXPECT_EQ(Live().GetSelectionMirror(), (std::set<int>{1, 2}));
    EXPECT_EQ(editor.GetDeleteCount(), 2);
    editor.CopySelection();
    ASSERT_EQ(editor.GetCopied().size(), 2u);
    EXPECT_EQ(editor.GetCopied()[0].mPreset.mUuid, editor.GetRows()[1].mUuid);
    editor.RefreshSelectionDisplay();
    EXPECT_EQ(RowStates(editor), (std::vector<bool>{false, true, true, false, false, false}));

    struct Case
    {
        int row;
        std::set<int> selection;
        int anchor;
    };
    for (const bool played : {false, true})
        for (const Case& c : {Case{2, {2}, 2}, Case{-1, {}, -1}, Case{6, {}, -1}, Case{0, {0}, 0}})
        {
            editor.ClickRow(1, {});
            editor.ClickRow(2, ctrl);
            if (played)
                editor.OnCurrentEntryChanged(c.row);
            else
                editor.SelectEntry(c.row);
            const std::string what = (played ? "played " : "focus ") + std::to_string(c.row);
            const std::set<int> selection = played ? std::set<int>{1, 2} : c.selection;
            EXPECT_EQ(editor.GetSelection(), selection) << what;
            EXPECT_EQ(editor.GetSelectedRow(), played ? 2 : c.anchor) << what;
            EXPECT_EQ(Live().GetSelectionMirror(), selection) << what;
            for (int row = 0; row < 6; ++row)
                EXPECT_EQ(RowStates(editor)[static_cast<std::size_t>(row)],
                          played ? row == c.row : c.selection.count(row) != 0)
                    << what << " row " << row;
        }
}

// The slot "DeleteSelectedPresets" asks about the loaded preset's entry alone, whatever was
// selected and anchored before, and Ok deletes that entry; with the loaded entry among no rows it
// leaves nothing selected and asks nothing. The row menu dismissed shows the selection again over
// marks left on the rows.
TEST_F(PlaylistModelViews, DeleteSelectedPresetsAsksAboutTheLoadedEntryAloneAndADismissedMenuShowsTheSelection)
{
    MakePlaylist(kStage + kLiveColumn + kMessagePopup);
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    auto& message = dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(*Found("MessagePopup"));
    editor.SetPlaylist("Playlist 1");
    // Rows: 0 Song 1, 1 and 2 its presets, 3 Empty, 4 Encore, 5 its preset.
    ASSERT_TRUE(Live().SelectEntry(2, false));
    const std::string loaded = editor.GetRows()[2].mUuid;
    const std::string other = editor.GetRows()[1].mUuid;
    const Views::PlaylistComponent::RowClick ctrl{.mCommand = true};
    editor.ClickRow(2, ctrl);
    editor.ClickRow(1, ctrl);
    editor.ClickRow(5, ctrl);
    ASSERT_EQ(editor.GetSelection(), (std::set<int>{1, 5}));
    ASSERT_EQ(editor.GetSelectedRow(), 5);

    UiTest::SlotOf<void()>(editor, "DeleteSelectedPresets")();
    EXPECT_EQ(editor.GetSelection(), std::set<int>{2});
    EXPECT_EQ(RowStates(editor), (std::vector<bool>{false, false, true, false, false, false}));
    ASSERT_TRUE(message.isVisible());
    EXPECT_EQ(message.GetMessageComponent()->GetText(), "Are you sure you want to delete 1 Preset ?\n");
    // The delete look: its title and icon, not the save question's.
    EXPECT_EQ(message.GetTitleComponent()->GetText(), "Delete");
    EXPECT_EQ(message.GetTitleIconComponent()->GetText(),
              std::string(Norvane::JuceNorvaneLib::Dialogs::IMessagePopup::KindGlyph(
                  Norvane::JuceNorvaneLib::Dialogs::MessageKind::Delete)));
    message.onSmartComponentClicked(message.GetButton(0), message.MakeSyntheticMouseEvent());
    ASSERT_EQ(editor.GetRows().size(), 5u);
    Strings uuids;
    for (const auto& row : editor.GetRows())
        uuids.push_back(row.mUuid);
    EXPECT_EQ(std::count(uuids.begin(), uuids.end(), loaded), 0) << "the loaded entry is deleted";
    EXPECT_EQ(std::count(uuids.begin(), uuids.end(), other), 1) << "the row anchored before stays";

    // The loaded entry is gone from the rows: nothing is left selected, nothing is asked.
    message.Hide();
    editor.ClickRow(1, ctrl);
    ASSERT_EQ(editor.GetSelection(), std::set<int>{1});
    UiTest::SlotOf<void()>(editor, "DeleteSelectedPresets")();
    EXPECT_TRUE(editor.GetSelection().empty());
    EXPECT_FALSE(message.isVisible());
    EXPECT_EQ(editor.GetRows().size(), 5u);

    editor.ClickRow(1, ctrl);
    editor.GetRowComponents()[3]->SetToggleState(true);
    editor.OnItemMenuChoice(0, 1);
    EXPECT_EQ(RowStates(editor), (std::vector<bool>{false, true, false, false, false}));
}

using TestSupport::SetsOfTunes;

// The stage's step buttons and the import chooser's first file take the model's words.
TEST_F(PlaylistModelViews, TheStagesSongButtonsAndTheImportChoosersFileTakeTheModelsWords)
{
    const SetsOfTunes sets(*mBrowser);
    using Panel = Views::PlaylistLivePanel;
    struct Case
    {
        const Norvane::JuceNorvaneLib::IPlaylistController* model;
        Strings buttons;
        std::string importFile;
    };
    const Case cases[] = {{&Live(), {"<< Song", "< Preset", "Preset >", "Song >>"}, "Playlist.nplst"},
                          {&sets, {"<< Tune", "< Preset", "Preset >", "Tune >>"}, "Set.tset"}};
    for (const Case& c : cases)
    {
        Strings buttons;
        for (const Panel::Action action :
             {Panel::kPreviousSong, Panel::kPreviousPreset, Panel::kNextPreset, Panel::kNextSong})
            buttons.push_back(Panel::GetStepText(action, c.model));
        EXPECT_EQ(buttons, c.buttons);
        const juce::File start = Views::PlaylistsMenu::GetChooserStartFile(*c.model, {});
        EXPECT_EQ(start.getFileName().toStdString(), c.importFile);
        EXPECT_EQ(start.getParentDirectory(), juce::File::getSpecialLocation(juce::File::userDocumentsDirectory));
        EXPECT_EQ(Views::PlaylistsMenu::GetChooserStartFile(*c.model, "Gig").getFileName().toStdString(),
                  "Gig" + c.model->GetPlaylistFileExtension());
    }
}

// A click below the rows is on no row and changes nothing. A click whose row was read again while
// the button was held is on a row gone: a preset row's leaves the selection as it was and the
// playlist played with no entry current, a song row's changes nothing; neither loads what now sits
// under the pointer. A press that moved too little for a drag selects and loads nothing.
TEST_F(PlaylistModelViews, AClickBelowTheRowsOrOnARowReadAgainWhileHeldLoadsNothing)
{
    MakePlaylist();
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    editor.SetPlaylist("Playlist 1");
    ASSERT_TRUE(Live().SelectEntry(2, false));
    ASSERT_EQ(editor.GetSelection(), std::set<int>{2});
    const std::size_t loads = mBrowser->mLoads.size();
    UiTest::ClickAt(editor, 60, 6 * 20 + 30, 1000);
    EXPECT_EQ(editor.GetSelection(), std::set<int>{2});
    EXPECT_EQ(Live().GetCurrentEntryIndex(), 2);

    // Each press is followed by a write made elsewhere, which reads the rows again.
    const auto pressWriteRelease = [&](int row, const std::string& song, std::int64_t ms) {
        const int y = row * 20 + 5;
        editor.mouseDown(UiTest::MouseAtTime(editor, 60, y, ms));
        std::string error;
        ASSERT_TRUE(
            Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).AddSong("Playlist 1", song, false, error))
            << error;
        editor.mouseUp(UiTest::MouseAtTime(editor, 60, y, ms));
    };
    pressWriteRelease(0, "Finale", 3000);
    EXPECT_EQ(editor.GetSelection(), std::set<int>{2});
    EXPECT_EQ(Live().GetCurrentEntryIndex(), 2);
    pressWriteRelease(1, "Encore 2", 5000);
    EXPECT_EQ(editor.GetSelection(), std::set<int>{2});
    EXPECT_EQ(Live().GetCurrentEntryIndex(), -1);
    EXPECT_EQ(mBrowser->mLoads.size(), loads);

    // A click on rows left alone loads its preset.
    UiTest::ClickAt(editor, 60, 20 + 5, 7000);
    EXPECT_EQ(editor.GetSelection(), std::set<int>{1});
    EXPECT_EQ(mBrowser->mLoads.size(), loads + 1);

    // A press that moved a few pixels, too few for a drag, selects its row and loads nothing.
    const juce::Point<float> down(60.0f, 2 * 20 + 5.0f);
    const juce::Point<float> up = down + juce::Point<float>(4.0f, 0.0f);
    editor.mouseDown(UiTest::MouseAtTime(editor, 60, 2 * 20 + 5, 9000));
    editor.mouseUp(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), up,
                                    juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &editor,
                                    &editor, juce::Time(9000), down, juce::Time(9000), 1, true));
    EXPECT_EQ(editor.GetSelection(), std::set<int>{2});
    EXPECT_EQ(mBrowser->mLoads.size(), loads + 1);
    EXPECT_EQ(Live().GetCurrentEntryIndex(), 1) << "the entry played stays";
}

// An editor built while a playlist is played shows that playlist at once, its labels too, and hears
// of its edits; one built before the browser started hears of them once it opens a playlist.
TEST_F(TagsAndPlaylistsViews, AnEditorBuiltWhileAPlaylistIsPlayedShowsItAndHearsOfItsEdits)
{
    BuildPage();
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1)});
    ASSERT_EQ(mBrowser->GetLivePlaylist().GetCurrentPlaylistName(), "Playlist 1");
    BuildPage(R"(<label title="Playlist Editor Current Playlist Name" x="200" y="180" w="200" h="20"/>)");
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    EXPECT_EQ(editor.GetPlaylist(), "Playlist 1");
    EXPECT_EQ(editor.GetRows().size(), 3u);
    EXPECT_TRUE(editor.getWantsKeyboardFocus()) << "with a model, before any click";
    EXPECT_EQ(Found("Playlist Editor Current Playlist Name")->GetTextPart().GetText(), "Playlist 1");
    std::string error;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).AddSong("Playlist 1", "Finale", false, error))
        << error;
    EXPECT_EQ(editor.GetRows().size(), 4u);

    auto browser = std::move(mPresets.mPresetBrowserController);
    BuildPage();
    mPresets.mPresetBrowserController = std::move(browser);
    auto& late = Get<Views::PlaylistComponent>("Playlist Editor");
    EXPECT_TRUE(late.GetRows().empty());
    EXPECT_FALSE(late.getWantsKeyboardFocus()) << "no model yet";
    late.SetPlaylist("Playlist 1");
    ASSERT_EQ(late.GetRows().size(), 4u);
    EXPECT_TRUE(late.getWantsKeyboardFocus());
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).AddSong("Playlist 1", "Encore", false, error))
        << error;
    EXPECT_EQ(late.GetRows().size(), 5u);
}

// With no entry chosen the arrows are left to the page and play nothing; once a preset is chosen
// they walk the presets over the song rows and stay used at either end.
TEST_F(TagsAndPlaylistsViews, TheEditorsArrowsAreLeftToThePageUntilAnEntryIsChosen)
{
    BuildPage();
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1)});
    ASSERT_EQ(editor.GetRows().size(), 3u);
    ASSERT_EQ(editor.GetSelectedRow(), -1);
    const juce::KeyPress down(juce::KeyPress::downKey), up(juce::KeyPress::upKey);
    for (const juce::KeyPress& key : {down, up})
        EXPECT_FALSE(editor.keyPressed(key)) << key.getTextDescription();
    EXPECT_TRUE(mBrowser->mLoads.empty()) << "nothing played unasked";
    EXPECT_EQ(editor.GetSelectedRow(), -1);

    editor.SelectRow(1);
    ASSERT_EQ(mBrowser->mLoads.size(), 1u);
    struct Step
    {
        const juce::KeyPress* key;
        int row;
        std::size_t loads;
    };
    for (const Step& step : {Step{&down, 2, 2}, Step{&down, 2, 2}, Step{&up, 1, 3}, Step{&up, 1, 3}})
    {
        EXPECT_TRUE(editor.keyPressed(*step.key)) << step.key->getTextDescription();
        EXPECT_EQ(editor.GetSelectedRow(), step.row);
        EXPECT_EQ(mBrowser->mLoads.size(), step.loads);
    }
}

// The arrows walk from the entry played, not from the rows the user selected since: the first
// preset row on the way plays, each song row passed becomes the current entry, and a walk that
// finds no preset (Up from the first preset) rests on the song row above it, from which Down plays
// that preset again. Delete alone asks to delete the selection; Backspace and Delete with a
// modifier are left to the page.
TEST_F(TagsAndPlaylistsViews, TheEditorsArrowsWalkFromTheEntryPlayedAndOnlyDeleteAloneAsksToDelete)
{
    BuildPage(kMessagePopup);
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    auto& message = dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(*Found("MessagePopup"));
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1)});
    std::string error;
    Norvane::JuceNorvaneLib::PlaylistController playlists(*mBrowser);
    ASSERT_TRUE(playlists.AddSong("Playlist 1", "Song 2", false, error)) << error;
    ASSERT_TRUE(playlists.InsertPresets("Playlist 1", "Song 2", 0, {PathOfRow(2)}, error)) << error;
    // 0 Song 1, 1 and 2 its presets, 3 Song 2, 4 its preset.
    ASSERT_EQ(editor.GetRows().size(), 5u);
    const auto& live = mBrowser->GetLivePlaylist();
    editor.ClickRow(2, {});
    editor.ClickRow(1, {.mShift = true});
    ASSERT_EQ(editor.GetSelection(), (std::set<int>{1, 2}));
    ASSERT_EQ(live.GetCurrentEntryIndex(), 2);
    ASSERT_EQ(mBrowser->mLoads.size(), 1u);

    const juce::KeyPress down(juce::KeyPress::downKey), up(juce::KeyPress::upKey);
    struct Step
    {
        const char* what;
        const juce::KeyPress* key;
        int current;
        // The row whose preset played last; -1: nothing played by this step.
        int played;
        // What the current entry is called: its song, and the preset of row named (-1: "No preset").
        const char* song;
        int named;
    };
    const Step steps[] = {
        {"down from the entry played, over Song 2", &down, 4, 4, "Song 2", 4},
        {"down at the last row", &down, 4, -1, "Song 2", 4},
        {"up over Song 2", &up, 2, 2, "Song 1", 2},
        {"up", &up, 1, 1, "Song 1", 1},
        {"up from the first preset rests on Song 1", &up, 0, -1, "Song 1", -1},
        {"up from the first row", &up, 0, -1, "Song 1", -1},
        {"down from Song 1 plays its first preset again", &down, 1, 1, "Song 1", 1},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        const std::size_t loads = mBrowser->mLoads.size();
        EXPECT_TRUE(editor.keyPressed(*step.key));
        EXPECT_EQ(live.GetCurrentEntryIndex(), step.current);
        const std::string preset =
            step.named < 0 ? "No preset" : editor.GetRows()[static_cast<std::size_t>(step.named)].mName;
        EXPECT_EQ(live.GetCurrentSongAndPresetNames(), std::make_pair(std::string(step.song), preset));
        ASSERT_EQ(mBrowser->mLoads.size(), loads + (step.played >= 0 ? 1 : 0));
        if (step.played >= 0)
        {
            EXPECT_EQ(mBrowser->mLoads.back(), editor.GetRows()[static_cast<std::size_t>(step.played)].mPath);
        }
    }

    editor.ClickRow(2, {.mCommand = true});
    ASSERT_EQ(editor.GetSelection(), (std::set<int>{1, 2}));
    const auto deleteWith = [](int modifiers) {
        return juce::KeyPress(juce::KeyPress::deleteKey, juce::ModifierKeys(modifiers), 0);
    };
    for (const juce::KeyPress& key :
         {juce::KeyPress(juce::KeyPress::backspaceKey), deleteWith(juce::ModifierKeys::shiftModifier),
          deleteWith(juce::ModifierKeys::commandModifier), deleteWith(juce::ModifierKeys::altModifier)})
    {
        EXPECT_FALSE(editor.keyPressed(key)) << key.getTextDescription();
        EXPECT_FALSE(message.isVisible()) << key.getTextDescription();
    }
    EXPECT_TRUE(editor.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    ASSERT_TRUE(message.isVisible());
    EXPECT_EQ(message.GetMessageComponent()->GetText(), "Are you sure you want to delete 2 Presets ?\n");
    message.Hide();
    EXPECT_EQ(editor.GetRows().size(), 5u);
}

// The entry played changing on its own (its file left, a load given up) lights its row alone and
// leaves the user's selection and anchor as they were: the next display of the selection shows
// them again, and the commands act on them.
TEST_F(TagsAndPlaylistsViews, TheEntryPlayedAloneLightsItsRowAndLeavesTheSelection)
{
    BuildPage();
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1), PathOfRow(2)});
    ASSERT_EQ(editor.GetRows().size(), 4u);
    const auto lit = [&] {
        std::set<int> rows;
        for (std::size_t i = 0; i < editor.GetRowComponents().size(); ++i)
            if (editor.GetRowComponents()[i]->GetToggleState())
                rows.insert(static_cast<int>(i));
        return rows;
    };
    editor.ClickRow(1, {});
    editor.ClickRow(3, {.mCommand = true});
    ASSERT_EQ(editor.GetSelection(), (std::set<int>{1, 3}));
    ASSERT_EQ(editor.GetSelectedRow(), 3);

    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::set<int> lit;
    };
    const Case cases[] = {
        {"the entry played told as row 2", [&] { editor.OnCurrentEntryChanged(2); }, {2}},
        {"the entry played gone", [&] { mBrowser->GetLivePlaylist().SelectEntryByPath({}); }, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(lit(), c.lit);
        EXPECT_EQ(editor.GetSelection(), (std::set<int>{1, 3}));
        EXPECT_EQ(editor.GetSelectedRow(), 3);
        editor.RefreshSelectionDisplay();
        EXPECT_EQ(lit(), (std::set<int>{1, 3}));
    }
    EXPECT_EQ(editor.GetDeleteCount(), 2) << "the commands act on the selection";
}

// The keys other than the arrows act on the selection: with none, Delete, Ctrl+C, Ctrl+V and
// Ctrl+D are left to the page and change nothing. Ctrl+V pastes after the last selected row;
// Ctrl+D duplicates from the message loop, once the key is through, what is selected by then.
TEST_F(TagsAndPlaylistsViews, TheEditorsKeysActOnItsSelectionAndCtrlDDuplicatesFromTheMessageLoop)
{
    BuildPage();
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1), PathOfRow(2)});
    ASSERT_EQ(editor.GetRows().size(), 4u);
    const auto names = [&] {
        Strings rows;
        for (const auto& row : editor.GetRows())
            rows.push_back(row.mName);
        return rows;
    };
    const Strings before = names();
    const Views::PlaylistComponent::RowClick ctrl{.mCommand = true};
    editor.ClickRow(3, ctrl);
    editor.CopySelection();
    editor.ClickRow(3, ctrl);
    ASSERT_TRUE(editor.GetSelection().empty());
    const auto command = [](char c) { return juce::KeyPress(c, juce::ModifierKeys::commandModifier, 0); };
    for (const juce::KeyPress& key : {command('c'), command('v'), command('d'), juce::KeyPress(juce::KeyPress::deleteKey)})
        EXPECT_FALSE(editor.keyPressed(key)) << key.getTextDescription();
    UiTest::DrainMessages();
    EXPECT_EQ(names(), before);
    ASSERT_EQ(editor.GetCopied().size(), 1u) << "the copy stays";

    editor.ClickRow(1, ctrl);
    editor.ClickRow(2, ctrl);
    EXPECT_TRUE(editor.keyPressed(command('v')));
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return names().size() == 5u; }, 60000));
    EXPECT_EQ(names(), (Strings{before[0], before[1], before[2], before[3], before[3]}));

    editor.ClickRow(1, {});
    EXPECT_TRUE(editor.keyPressed(command('d')));
    EXPECT_EQ(names().size(), 5u) << "not while the key is handled";
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return names().size() == 6u; }, 60000));
    EXPECT_EQ(names()[2], before[1]) << "the duplicate follows its row";
    ASSERT_EQ(editor.GetSelection(), std::set<int>{1});
    EXPECT_TRUE(editor.keyPressed(command('d')));
    editor.ClickRow(1, ctrl);
    UiTest::DrainMessages();
    EXPECT_EQ(names().size(), 6u) << "nothing was selected any more when the duplicate ran";
}

// Ctrl+V and the menu's Paste paste from the message loop, once the key or the menu is through:
// behind the row chosen then, with what is copied when the paste runs; a row gone by then takes
// nothing. The menu's Duplicate runs from there too, on what is selected by then.
TEST_F(TagsAndPlaylistsViews, TheEditorsPasteRunsFromTheMessageLoopBehindTheRowChosenWithWhatIsCopiedThen)
{
    BuildPage();
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1), PathOfRow(2)});
    const auto names = [&] {
        Strings rows;
        for (const auto& row : editor.GetRows())
            rows.push_back(row.mName);
        return rows;
    };
    const Strings before = names();
    ASSERT_EQ(before.size(), 4u);
    const auto command = [](char c) { return juce::KeyPress(c, juce::ModifierKeys::commandModifier, 0); };
    const Views::PlaylistComponent::RowClick ctrl{.mCommand = true};

    // Rows 1 and 2 selected with the third preset copied; before the paste runs the first preset
    // is copied and only row 3 is selected.
    editor.ClickRow(3, {});
    editor.CopySelection();
    editor.ClickRow(1, {});
    editor.ClickRow(2, ctrl);
    EXPECT_TRUE(editor.keyPressed(command('v')));
    EXPECT_EQ(names().size(), 4u) << "not while the key is handled";
    editor.ClickRow(1, {});
    editor.CopySelection();
    editor.ClickRow(3, {});
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return names().size() == 5u; }, 60000));
    EXPECT_EQ(names(), (Strings{before[0], before[1], before[2], before[1], before[3]}));

    // The last row chosen, then deleted before the paste runs: nothing is pasted anywhere.
    editor.ClickRow(4, {});
    EXPECT_TRUE(editor.keyPressed(command('v')));
    editor.DeleteSelection(1);
    ASSERT_EQ(names().size(), 4u);
    UiTest::DrainMessages();
    EXPECT_EQ(names(), (Strings{before[0], before[1], before[2], before[1]}));

    editor.OnItemMenuChoice(Views::PlaylistComponent::kPasteId, 0);
    EXPECT_EQ(names().size(), 4u) << "not while the menu's choice is handled";
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return names().size() == 5u; }, 60000));
    EXPECT_EQ(names(), (Strings{before[0], before[1], before[1], before[2], before[1]})) << "first in the song";

    editor.ClickRow(3, {});
    editor.OnItemMenuChoice(Views::PlaylistComponent::kDuplicateId, 3);
    editor.ClickRow(3, ctrl);
    ASSERT_TRUE(editor.GetSelection().empty());
    UiTest::DrainMessages();
    EXPECT_EQ(names().size(), 5u) << "nothing was selected any more when the duplicate ran";
}

// A hidden row keeps its bounds and takes no room: the rows under it move up, the editor in its
// scroll area is as tall as the rows shown, and a click lands on the row drawn under it.
TEST_F(TagsAndPlaylistsViews, AHiddenRowOfTheEditorTakesNoRoom)
{
    BuildPage("", PageWithZoomableEditor());
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1), PathOfRow(2)});
    const auto& rows = editor.GetRowComponents();
    ASSERT_EQ(rows.size(), 4u);
    ASSERT_EQ(editor.getHeight(), 80);
    rows[1]->setVisible(false);
    editor.LayoutChildren();
    const int w = editor.getWidth();
    EXPECT_EQ(rows[0]->getBounds(), juce::Rectangle<int>(0, 0, w, 20));
    EXPECT_EQ(rows[1]->getBounds(), juce::Rectangle<int>(0, 20, w, 20)) << "kept";
    EXPECT_EQ(rows[2]->getBounds(), juce::Rectangle<int>(0, 20, w, 20));
    EXPECT_EQ(rows[3]->getBounds(), juce::Rectangle<int>(0, 40, w, 20));
    EXPECT_EQ(editor.getHeight(), 60);
    EXPECT_EQ(editor.GetRowAt(25), 2);
    EXPECT_EQ(editor.GetRowAt(45), 3);
    EXPECT_EQ(editor.GetRowAt(65), -1);
    UiTest::ClickAt(editor, 60, 25, 1000);
    EXPECT_EQ(editor.GetSelection(), std::set<int>{2});
}

// A drag over the editor near its scroll area's bottom edge scrolls the rows below into view; away
// from the edges the scrolling stops.
TEST_F(TagsAndPlaylistsViews, ADragNearTheBottomOfTheEditorsZoomableScrollsIt)
{
    BuildPage("", PageWithZoomableEditor());
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1), PathOfRow(2)});
    ASSERT_EQ(editor.getHeight(), 80);
    auto& zoomable = Get<Norvane::JuceNorvaneLib::Widgets::ZoomableComponent>("Playlist Editor Zoomable");
    auto& viewport = zoomable.GetViewport();
    ASSERT_EQ(viewport.getHeight(), 50);
    const auto over = [&](int y) { return juce::DragAndDropTarget::SourceDetails{juce::var(), &editor, {10, y}}; };
    using Zoomable = Norvane::JuceNorvaneLib::Widgets::ZoomableComponent;

    editor.itemDragMove(over(25));
    EXPECT_FALSE(zoomable.isTimerRunning(Zoomable::kAutoScrollTimer)) << "the middle scrolls nothing";
    editor.itemDragMove(over(45));
    ASSERT_TRUE(zoomable.isTimerRunning(Zoomable::kAutoScrollTimer));
    zoomable.timerCallback(Zoomable::kAutoScrollTimer);
    EXPECT_GT(viewport.getViewPositionY(), 0);
    editor.itemDragMove(over(viewport.getViewPositionY() + 25));
    EXPECT_FALSE(zoomable.isTimerRunning(Zoomable::kAutoScrollTimer));
    editor.itemDragExit(over(0));
}

// In its zoomable the editor brings the entry played into view, centred (row top + half a row -
// half the zoomable's height), unless the row is wholly shown already.
TEST_F(TagsAndPlaylistsViews, InItsZoomableTheEditorScrollsTheEntryPlayedIntoViewUnlessItIsShown)
{
    BuildPage("", PageWithZoomableEditor());
    auto& editor = Get<Views::PlaylistComponent>("Playlist Editor");
    Get<Views::PlaylistsMenu>("Playlists").CreatePlaylist("Playlist 1", {PathOfRow(0), PathOfRow(1), PathOfRow(2)});
    const Views::PlaylistComponent::RowClick ctrl{.mCommand = true};
    for (const int row : {1, 2, 3})
        editor.ClickRow(row, ctrl);
    editor.CopySelection();
    editor.PasteAfter(3);
    ASSERT_EQ(editor.GetRows().size(), 7u);
    ASSERT_EQ(editor.getHeight(), 140);
    auto& viewport = Get<Norvane::JuceNorvaneLib::Widgets::ZoomableComponent>("Playlist Editor Zoomable").GetViewport();
    ASSERT_EQ(viewport.getHeight(), 50);
    auto& live = mBrowser->GetLivePlaylist();
    ASSERT_EQ(live.GetCurrentPlaylistName(), editor.GetPlaylist());
    struct Step
    {
        int viewFrom;
        int entry;
        int viewAfter;
    };
    // Row 5 lies at 100-120, row 1 at 20-40.
    for (const Step& step : {Step{0, 5, 85}, Step{80, 5, 80}, Step{85, 1, 5}})
    {
        viewport.setViewPosition(0, step.viewFrom);
        ASSERT_TRUE(live.SelectEntry(step.entry, true)) << step.entry;
        EXPECT_EQ(viewport.getViewPositionY(), step.viewAfter) << "from " << step.viewFrom << " to " << step.entry;
    }
}
