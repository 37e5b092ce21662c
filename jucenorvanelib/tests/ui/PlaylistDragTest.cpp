// Drag and drop in the playlists of the browser's side panel: the editor's rows moved where they
// are let go (presets across songs, songs with their presets), presets dropped from the result
// list where they land, the playlists menu reordered by its rows and opening a playlist a drag
// rests on, and the presets dragged out of the editor or the list onto the tags, the playlists,
// the new-playlist button and the drop zones.
#include "ui/builder/UIBuilderTestSupport.h"

#include "Preset/InstrumentTable.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "PresetBrowser/Views/DropPresetComponent.h"
#include "PresetBrowser/Views/NewPlaylistButton.h"
#include "PresetBrowser/Views/PlaylistComponent.h"
#include "PresetBrowser/Views/PlaylistDetailComponent.h"
#include "PresetBrowser/Views/PlaylistsMenu.h"
#include "PresetBrowser/Views/PresetBrowser.h"
#include "PresetBrowser/Views/PresetBrowserResultList.h"
#include "PresetBrowser/Views/PresetsDrag.h"
#include "PresetBrowser/Views/TagsListComponent.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/PlaylistFile.h"
#include "Widgets/Button.h"
#include "FixturePresetTree.h"
#include "PresetManagerTestSupport.h"
#include "ResultListTestSupport.h"
#include "SmartComponentTestSupport.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

using namespace UIBuilderTest;
namespace JNL = Norvane::JuceNorvaneLib;
namespace Views = JNL::Browser::Views;
using Strings = std::vector<std::string>;

class Presets final : public JNL::IPresetManager
{
public:
    Presets() : IPresetManager(nullptr) {}
};

const std::string kPage =
    R"(<presetbrowser title="PresetBrowser" x="0" y="0" w="600" h="400" bg-color="FF16181C">)"
    R"(<presetbrowserresultlist title="PRL Body" x="10" y="10" w="380" h="120" title-color="FFFFFFFF")"
    R"( header-color="FFFFFFFF" bar-color="FFFFFFFF" font="DejaVu Sans" fontsize-title="12" fontsize="11")"
    R"( scrollbar-width="4" row-height="20" bg-hover-color="FF0000C0" bg-active-color="FF00C000")"
    R"( text-color="FFC0C0C0" text-hover-color="FFFFFF00" text-active-color="FFFFFFFF" text-color-grey="FF808080"/>)"
    R"(<playlistsmenu title="Playlists" x="10" y="200" w="180" h="190" item-h="20"/>)"
    R"(<zoomablecomponent title="Playlist Editor Zoomable" attached_comp="Playlist Editor" x="200" y="200" w="390")"
    R"( h="190" zooming="0" show-scrollbar="vertical">)"
    R"(<playlistcomponent title="Playlist Editor" x="0" y="0" w="390" h="190" row-height="20")"
    R"( minimum-height-component="Playlist Editor Zoomable"/></zoomablecomponent>)"
    R"(<tagslistcomponent title="Tags List" x="400" y="10" w="190" h="120" item-h="20")"
    R"( item-active-color="FF2F8FC0" item-hover-color="302F8FC0"/>)"
    R"(<newplaylistbutton title="New Playlist" x="10" y="140" w="180" h="24" text="+ New Playlist")"
    R"( text-color="FFC0C0C0" text-color-hover="FFFFC040"/>)"
    R"(<droppresetcomponent title="Zone" x="200" y="140" w="90" h="40" slot="2" fg_drag_color="80FF0000"/>)"
    R"(<droppresetcomponent title="Watch" x="300" y="140" w="90" h="40" drag_only="1"/>)"
    R"(</presetbrowser>)";

class PlaylistDrag : public BuilderFixture
{
protected:
    PlaylistDrag()
    {
        for (const char* name : {"A", "B", "C", "D"})
            TestSupport::WriteFixturePreset(mPresetsRoot + "/" + JNL::GetInstrumentName(2, true),
                                            {.kind = "User", .bank = "Mine", .name = name, .type = "Pad"});
        auto browser = std::make_unique<JNL::Browser::PresetBrowserController>(
            mPresetsRoot + "/db.db3", nullptr, Strings{JNL::GetInstrumentName(2, true)});
        browser->Initialize(true, false);
        mBrowser = browser.get();
        mPresets.mPresetBrowserController = std::move(browser);
        EXPECT_TRUE(BuildWithPresets(mPresetBuilder, mPresets, mStore, kPage)) << mPresetBuilder->GetLastError();
        dynamic_cast<Views::PresetBrowser&>(*mPresetBuilder->FindComponent("PresetBrowser")).OnShowingChanged(true);
    }
    ~PlaylistDrag() override
    {
        mPresetBuilder.reset();
        mRoot->DeleteAllChildren();
    }
    Views::PlaylistComponent& Editor() const
    {
        return dynamic_cast<Views::PlaylistComponent&>(*mPresetBuilder->FindComponent("Playlist Editor"));
    }
    Views::PlaylistsMenu& Menu() const
    {
        return dynamic_cast<Views::PlaylistsMenu&>(*mPresetBuilder->FindComponent("Playlists"));
    }
    juce::Component& List() const { return *mPresetBuilder->FindComponent("PRL Body"); }
    std::string PathOf(const std::string& name) const
    {
        for (const auto& row : mBrowser->GetResultRows())
            if (row.mId.mName == name)
                return row.mPath;
        return {};
    }
    // "Song: preset preset | Song: ..." as the editor shows the playlist.
    std::string Shown() const
    {
        std::string text;
        for (const auto& row : Editor().GetRows())
            text += row.mIndex < 0 ? (text.empty() ? "" : " | ") + row.mName + ":" : " " + row.mName;
        return text;
    }
    // Gig: "Song 1" holds A and B, "Song 2" holds C; the editor shows it, and the live playlist
    // plays it.
    void MakeGig(const std::string& playlist = "Gig")
    {
        std::string error;
        JNL::PlaylistController playlists(*mBrowser);
        std::string name = playlist;
        ASSERT_TRUE(playlists.CreatePlaylist(name, {PathOf("A"), PathOf("B")}, false, error)) << error;
        ASSERT_TRUE(playlists.AddSong(playlist, "Song 2", false, error)) << error;
        ASSERT_TRUE(playlists.InsertPresets(playlist, "Song 2", 0, {PathOf("C")}, error)) << error;
        Menu().Refresh();
        Menu().SelectPlaylist(playlist);
        ASSERT_EQ(Shown(), "Song 1: A B | Song 2: C");
    }
    Views::PresetBrowserResultList& ResultList() const { return dynamic_cast<Views::PresetBrowserResultList&>(List()); }
    // The result list's drag of the named presets' rows, as a drag of the mouse starts it.
    void ListDrags(const Strings& names) const
    {
        std::vector<int> rows;
        for (const std::string& name : names)
            for (std::size_t r = 0; r < mBrowser->GetResultRows().size(); ++r)
                if (mBrowser->GetResultRows()[r].mId.mName == name)
                    rows.push_back(static_cast<int>(r));
        ASSERT_EQ(rows.size(), names.size());
        ASSERT_TRUE(UiTest::BeginRowDrag(ResultList(), rows));
    }
    // Runs what the message loop holds by now.
    static void RunPostedTasks()
    {
        bool marker = false;
        juce::MessageManager::callAsync([&] { marker = true; });
        ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return marker; }, 10000));
    }
    template <typename T>
    T& Get(const std::string& name) const
    {
        return dynamic_cast<T&>(*mPresetBuilder->FindComponent(name));
    }
    // A drag of rows out of the editor, started y pixels down and moved 7 pixels (a drag).
    void DragEditorRow(int y, juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))
    {
        Editor().mouseDown(UiTest::MouseAtTime(Editor(), 10, y, 0, mods));
        Editor().mouseDrag(UiTest::MouseAtTime(Editor(), 10, y + 7, 10, mods, {10.0f, static_cast<float>(y)}));
    }
    void ReleaseEditor(int y)
    {
        Editor().mouseUp(UiTest::MouseAtTime(Editor(), 10, y, 20, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)));
    }
    std::size_t PresetsOfTag(const std::string& tag) const
    {
        std::ifstream in(mPresetsRoot + "/Shared/Tags/" + tag + ".json");
        return in ? nlohmann::json::parse(in)["presets"].size() : 0u;
    }
    static juce::DragAndDropTarget::SourceDetails DragFrom(juce::Component& source, int y,
                                                           const juce::var& description = {})
    {
        return {description, &source, {10, y}};
    }

    TestSupport::TempFolder mPresetFolder;
    std::string mPresetsRoot = mPresetFolder.MakeFolder("presets");
    Presets mPresets;
    JNL::Browser::PresetBrowserController* mBrowser = nullptr;
    UiTest::ParamStore mStore;
    std::unique_ptr<PresetBuilder> mPresetBuilder;
};

TEST_F(PlaylistDrag, TheEditorsRowsLandBehindTheRowUnderThePointersLowerHalf)
{
    MakeGig();
    Views::PlaylistComponent& editor = Editor();
    // Rows of 20 pixels: 0 Song 1, 1 A, 2 B, 3 Song 2, 4 C.
    const std::pair<int, int> places[] = {{-5, -2}, {5, 0}, {25, 0}, {35, 1}, {65, 2}, {95, 4}, {400, 4}};
    for (const auto& [y, row] : places)
        EXPECT_EQ(editor.GetRowIndexAt({10, y}, true), row) << y;

    // C, dragged from Song 2, let go over A's lower half: behind A, in Song 1.
    editor.SelectRow(4);
    editor.itemDragMove(DragFrom(editor, 35));
    EXPECT_EQ(editor.GetDropLine(), 39) << "the line under A";
    editor.itemDropped(DragFrom(editor, 35));
    EXPECT_EQ(Shown(), "Song 1: A C B | Song 2:");
    EXPECT_EQ(editor.GetDropLine(), -1);
    ASSERT_EQ(editor.GetSelection(), (std::set<int>{2})) << "the moved row stays selected where it landed";

    // A song let go over the first row's upper half goes first, with its presets.
    editor.SelectRow(4);
    editor.itemDropped(DragFrom(editor, 5));
    EXPECT_EQ(Shown(), "Song 2: | Song 1: A C B");
}

TEST_F(PlaylistDrag, PresetsFromTheListLandWhereTheyAreLetGoAndOtherPlaylistViewsDragsAreRefused)
{
    MakeGig();
    Views::PlaylistComponent& editor = Editor();
    ListDrags({"D"});
    const juce::var fromList = Views::MakePresetsDragDescription({PathOf("D")});
    ASSERT_TRUE(editor.isInterestedInDragSource(DragFrom(List(), 35, fromList)));
    // Over A: Song 1's row is marked while the drag hovers.
    editor.itemDragMove(DragFrom(List(), 35, fromList));
    EXPECT_EQ(editor.GetDropHighlight(), 0);
    editor.itemDropped(DragFrom(List(), 35, fromList));
    EXPECT_EQ(Shown(), "Song 1: A D B | Song 2: C");
    EXPECT_EQ(editor.GetDropHighlight(), -1);
    // Behind Song 2's row: at its start.
    editor.itemDropped(DragFrom(List(), 4 * 20 + 15, fromList));
    EXPECT_EQ(Shown(), "Song 1: A D B | Song 2: D C");

    // What the editor offers a drag out: the selected presets' copies, marked as a playlist's.
    editor.SelectRow(1);
    editor.ToggleRow(3);
    const Strings dragged = editor.GetDraggedPresetPaths();
    ASSERT_EQ(dragged.size(), 2u);
    EXPECT_NE(dragged[0].find("/Playlists/Gig/Song 1/"), std::string::npos) << dragged[0];
    const juce::var fromAnotherEditor = Views::MakePresetsDragDescription(dragged, Views::kPresetsFromPlaylists);
    EXPECT_FALSE(editor.isInterestedInDragSource(DragFrom(List(), 35, fromAnotherEditor)));
    EXPECT_TRUE(Menu().isInterestedInDragSource(DragFrom(editor, 35, fromAnotherEditor)));
}

// While a drag hovers over the editor its clicks wait: a release there changes no selection. A
// drop leaves the source with the normal cursor, whatever a target passed on the way showed, and
// the editor takes clicks again.
TEST_F(PlaylistDrag, WhileADragHoversNoClickIsTakenAndADropLeavesTheNormalCursor)
{
    MakeGig();
    Views::PlaylistComponent& editor = Editor();
    const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);
    editor.SelectRow(1);
    ListDrags({"D"});
    const juce::var fromList = Views::MakePresetsDragDescription({PathOf("D")});
    editor.itemDragMove(DragFrom(List(), 65, fromList));
    UiTest::ClickAt(editor, 10, 45, 0, ctrl);
    EXPECT_EQ(editor.GetSelection(), std::set<int>{1});
    List().setMouseCursor(juce::MouseCursor::CopyingCursor);
    editor.itemDropped(DragFrom(List(), 65, fromList));
    EXPECT_EQ(Shown(), "Song 1: A B D | Song 2: C");
    EXPECT_TRUE(List().getMouseCursor() == juce::MouseCursor::NormalCursor);
    UiTest::ClickAt(editor, 10, 45, 100, ctrl);
    EXPECT_EQ(editor.GetSelection(), (std::set<int>{1, 2}));
}

// A hidden row takes no room, and no drop: the pointer points at the rows drawn, the line sits
// under the row drawn above the drop, and what is let go lands there.
TEST_F(PlaylistDrag, DropsOverAHiddenRowFollowTheRowsDrawn)
{
    MakeGig();
    Views::PlaylistComponent& editor = Editor();
    // B hidden: 0 Song 1 (0-19), 1 A (20-39), 3 Song 2 (40-59), 4 C (60-79).
    editor.GetRowComponents()[2]->setVisible(false);
    editor.LayoutChildren();
    const std::pair<int, int> places[] = {{-5, -2}, {5, 0}, {35, 1}, {45, 2}, {55, 3}, {65, 3}, {75, 4}, {85, 4}};
    for (const auto& [y, row] : places)
        EXPECT_EQ(editor.GetRowIndexAt({10, y}, true), row) << y;

    // Presets from the list over Song 2's lower half: the line under Song 2's row, the song marked.
    ListDrags({"D"});
    const juce::var fromList = Views::MakePresetsDragDescription({PathOf("D")});
    editor.itemDragMove(DragFrom(List(), 55, fromList));
    EXPECT_EQ(editor.GetDropLine(), 59);
    EXPECT_EQ(editor.GetDropHighlight(), 3);
    editor.itemDragMove(DragFrom(List(), 45, fromList));
    EXPECT_EQ(editor.GetDropLine(), 39) << "under A: the hidden B takes no room";
    EXPECT_EQ(editor.GetDropHighlight(), 0);
    editor.itemDropped(DragFrom(List(), 55, fromList));
    EXPECT_EQ(Shown(), "Song 1: A B | Song 2: D C");

    // A, taken and let go over C's lower half: behind C.
    editor.GetRowComponents()[2]->setVisible(false);
    editor.LayoutChildren();
    editor.SelectRow(1);
    editor.itemDragMove(DragFrom(editor, 95));
    EXPECT_EQ(editor.GetDropLine(), 99) << "under C, the last row drawn";
    editor.itemDropped(DragFrom(editor, 95));
    EXPECT_EQ(Shown(), "Song 1: B | Song 2: D C A");
}

// A drag starts past 6 pixels: the row taken joins the selection (with Ctrl) or becomes it, and the
// preset rows dragged become what the playlist holds copied, in place of what Ctrl+C copied before:
// Paste pastes them next, and the drag's count is theirs. Let go in a playlist opened meanwhile,
// the rows dragged land there as copies and the playlist they came from keeps them.
TEST_F(PlaylistDrag, ADragCopiesItsRowsForPasteAndTheyLandAsCopiesInAPlaylistOpenedMeanwhile)
{
    MakeGig();
    Views::PlaylistComponent& editor = Editor();
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);
    const auto drag = [&](int y, int distance, juce::ModifierKeys mods) {
        editor.mouseDown(UiTest::MouseAtTime(editor, 10, y, 0, mods));
        editor.mouseDrag(UiTest::MouseAtTime(editor, 10, y + distance, 10, mods, {10.0f, static_cast<float>(y)}));
    };
    const auto copied = [&] {
        Strings names;
        for (const auto& entry : editor.GetCopied())
            names.push_back(entry.mPreset.mName);
        return names;
    };
    editor.SelectRow(2);
    editor.CopySelection();
    ASSERT_EQ(copied(), Strings{"B"});
    drag(25, 5, left);
    EXPECT_EQ(editor.GetSelection(), std::set<int>{2}) << "5 pixels are no drag";
    EXPECT_EQ(copied(), Strings{"B"}) << "nor a copy";
    drag(25, 7, left);
    EXPECT_EQ(editor.GetSelection(), std::set<int>{1});
    EXPECT_EQ(copied(), Strings{"A"});
    EXPECT_EQ(editor.GetDragRowCount(), 1);
    editor.mouseUp(UiTest::MouseAtTime(editor, 10, 32, 20, left));
    drag(85, 7, ctrl);
    EXPECT_EQ(editor.GetSelection(), (std::set<int>{1, 4}));
    EXPECT_EQ(copied(), (Strings{"A", "C"}));
    EXPECT_EQ(editor.GetDragRowCount(), 2);

    std::string error;
    std::string other = "Other";
    ASSERT_TRUE(JNL::PlaylistController(*mBrowser).CreatePlaylist(other, {PathOf("D")}, false, error)) << error;
    Menu().Refresh();
    Menu().SelectPlaylist("Other");
    ASSERT_EQ(Shown(), "Song 1: D");
    editor.itemDropped(DragFrom(editor, 35));
    EXPECT_EQ(Shown(), "Song 1: D A C");
    EXPECT_EQ(copied(), (Strings{"A", "C"})) << "the rows dragged stay copied after the drop";
    editor.PasteAfter(3);
    EXPECT_EQ(Shown(), "Song 1: D A C A C");
    Menu().SelectPlaylist("Gig");
    EXPECT_EQ(Shown(), "Song 1: A B | Song 2: C");

    // A drag of songs copies no preset: nothing is left for Paste, and it counts none.
    drag(5, 7, left);
    ASSERT_EQ(editor.GetSelection(), std::set<int>{0});
    EXPECT_TRUE(copied().empty());
    EXPECT_EQ(editor.GetDragRowCount(), 0);
}

// A song dragged snaps to the song boundary nearest the pointer, measured on the rows drawn.
TEST_F(PlaylistDrag, ASongDraggedSnapsToTheNearestSongBoundaryOfTheRowsDrawn)
{
    MakeGig();
    Views::PlaylistComponent& editor = Editor();
    // A hidden: 0 Song 1 (0-19), 2 B (20-39), 3 Song 2 (40-59), 4 C (60-79).
    editor.GetRowComponents()[1]->setVisible(false);
    editor.LayoutChildren();
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    editor.mouseDown(UiTest::MouseAtTime(editor, 10, 45, 0, left));
    editor.mouseDrag(UiTest::MouseAtTime(editor, 10, 52, 10, left, {10.0f, 45.0f}));
    ASSERT_EQ(editor.GetSelection(), std::set<int>{3});
    ASSERT_TRUE(editor.SelectionIsSongs());
    // Song 1 starts at 0, Song 2 at 40 on screen.
    const std::pair<int, int> places[] = {{8, -1}, {15, -1}, {25, 2}, {35, 2}};
    for (const auto& [y, drop] : places)
    {
        editor.itemDragMove(DragFrom(editor, y));
        EXPECT_EQ(editor.GetDropIndex({10, y}), drop) << y;
    }
    // The toolkit hands the release to the editor before the drop, which still snaps: Song 2,
    // let go nearer to Song 1's start than to its own, goes first.
    editor.mouseUp(UiTest::MouseAtTime(editor, 10, 15, 20, left));
    editor.itemDropped(DragFrom(editor, 15));
    EXPECT_EQ(Shown(), "Song 2: C | Song 1: A B");
}

// Of two songs of one name the one dragged moves, with its own presets, and it alone is selected
// where it lands.
TEST_F(PlaylistDrag, OfTwoSongsOfOneNameTheOneDraggedMovesAndIsSelected)
{
    MakeGig();
    {
        JNL::PlaylistFile file("Gig", "Tarsel3", *mBrowser, mBrowser->GetModel(), true, false);
        file.AddSong("Song 1", -1);
        ASSERT_TRUE(file.AddPreset(PathOf("D")));
        ASSERT_TRUE(file.Save(true));
    }
    Views::PlaylistComponent& editor = Editor();
    editor.Refresh();
    // 0 Song 1 (0-19), 1 A, 2 B, 3 Song 2 (60-79), 4 C, 5 Song 1 (100-119), 6 D.
    ASSERT_EQ(Shown(), "Song 1: A B | Song 2: C | Song 1: D");
    struct Case
    {
        int from;
        int to;
        std::string shown;
        int selected;
    };
    const Case cases[] = {
        {105, 5, "Song 1: D | Song 1: A B | Song 2: C", 0},
        // The song of A and B, now second, goes last.
        {45, 135, "Song 1: D | Song 2: C | Song 1: A B", 4},
    };
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    std::int64_t time = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown);
        editor.mouseDown(UiTest::MouseAtTime(editor, 10, c.from, time += 1000, left));
        editor.mouseDrag(UiTest::MouseAtTime(editor, 10, c.from + 7, time += 10, left,
                                             {10.0f, static_cast<float>(c.from)}));
        ASSERT_TRUE(editor.SelectionIsSongs());
        editor.itemDragMove(DragFrom(editor, c.to));
        editor.mouseUp(UiTest::MouseAtTime(editor, 10, c.to, time += 10, left));
        editor.itemDropped(DragFrom(editor, c.to));
        RunPostedTasks();
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(editor.GetSelection(), std::set<int>{c.selected});
    }
}

// A press chooses the row it went down on, wherever it is let go: a press that slid a few pixels
// (too few for a drag) selects that row, also when it is let go over the next row, and loads
// nothing; only a still press loads. A real drag takes the pressed row and its release lands it.
TEST_F(PlaylistDrag, APressChoosesTheRowItWentDownOnAndOnlyAStillPressLoads)
{
    MakeGig();
    Views::PlaylistComponent& editor = Editor();
    const JNL::LivePlaylist& live = mBrowser->GetLivePlaylist();
    // The drag, which changes the playlist, comes last.
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    // Rows of 20 pixels: 0 Song 1, 1 A, 2 B, 3 Song 2, 4 C.
    struct Case
    {
        const char* what;
        int down;
        int up;
        // A move of the mouse between press and release, more than 6 pixels being a drag.
        bool drags;
        std::set<int> selection;
        int played;
        std::string shown;
    };
    const Case cases[] = {
        {"a still press on A", 30, 30, false, {1}, 1, "Song 1: A B | Song 2: C"},
        {"a small move within A", 22, 26, false, {1}, 4, "Song 1: A B | Song 2: C"},
        {"a small move from A over B's edge", 37, 42, false, {1}, 4, "Song 1: A B | Song 2: C"},
        {"a small move from Song 2 over C's edge", 77, 82, false, {3}, 4, "Song 1: A B | Song 2: C"},
        // A lands behind B, selected there.
        {"a drag of A let go over B's lower half", 37, 55, true, {2}, 4, "Song 1: B A | Song 2: C"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        editor.SelectRow(4);
        ASSERT_EQ(live.GetCurrentPlaylistEntryIndex(), 4);
        const juce::Point<float> down(10.0f, static_cast<float>(c.down));
        editor.mouseDown(UiTest::MouseAtTime(editor, 10, c.down, 0, left));
        if (c.down != c.up)
            editor.mouseDrag(UiTest::MouseAtTime(editor, 10, c.up, 10, left, down));
        const juce::Point<float> up(10.0f, static_cast<float>(c.up));
        editor.mouseUp(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), up, left, 0.0f, 0.0f, 0.0f,
                                        0.0f, 0.0f, &editor, &editor, juce::Time(20), down, juce::Time(0), 1,
                                        c.down != c.up));
        // The toolkit hands the drop of a drag to its target right after the release.
        if (c.drags)
            editor.itemDropped(DragFrom(editor, c.up));
        EXPECT_EQ(editor.GetSelection(), c.selection);
        EXPECT_EQ(live.GetCurrentPlaylistEntryIndex(), c.played);
        EXPECT_EQ(Shown(), c.shown);
    }
}

// Entries dragged from the editor onto a playlist without songs land in a song made for them;
// dropped on the playlist the editor shows, it shows them.
TEST_F(PlaylistDrag, EditorEntriesDroppedOnAPlaylistWithoutSongsGetASongFirst)
{
    MakeGig();
    Views::PlaylistsMenu& menu = Menu();
    menu.CreatePlaylist("Empty", {});
    menu.SelectPlaylist("Gig");
    Editor().SelectRow(1);
    const auto rows = Editor().GetRows();
    const juce::var entries = Views::MakePresetsDragDescription({rows[1].mPath}, Views::kPresetsFromPlaylists);
    const int emptyRow = 1;
    ASSERT_EQ(menu.GetNames()[emptyRow], "Empty");
    menu.itemDragEnter(DragFrom(Editor(), emptyRow * 20 + 5, entries));
    menu.itemDragMove(DragFrom(Editor(), emptyRow * 20 + 5, entries));
    menu.itemDropped(DragFrom(Editor(), emptyRow * 20 + 5, entries));
    menu.SelectPlaylist("Empty");
    EXPECT_EQ(Shown(), "Song 1: A");
    menu.SelectPlaylist("Gig");
    Editor().SelectRow(1);
    menu.itemDragMove(DragFrom(Editor(), 5, entries));
    menu.itemDropped(DragFrom(Editor(), 5, entries));
    EXPECT_EQ(Shown(), "Song 1: A B | Song 2: C A") << "the open playlist shows what it was given";
}

TEST_F(PlaylistDrag, TheMenusRowsReorderThePlaylistsAndADragThatRestsOnOneOpensItOnce)
{
    Views::PlaylistsMenu& menu = Menu();
    for (const char* name : {"P1", "P2", "P3"})
        menu.CreatePlaylist(name, {});
    ASSERT_EQ(menu.GetNames(), (Strings{"P1", "P2", "P3"}));
    const std::pair<int, int> places[] = {{5, -1}, {15, 0}, {25, 0}, {35, 1}, {55, 2}, {100, 2}};
    for (const auto& [y, position] : places)
        EXPECT_EQ(menu.DropIndexAt(y), position) << y;

    // P1 taken and let go over P3's lower half: last.
    menu.mouseDown(UiTest::MouseAtTime(menu, 10, 5, 0));
    menu.itemDragMove(DragFrom(menu, 55, juce::var(Views::kPlaylistsInMenu)));
    EXPECT_EQ(menu.GetDropLine(), 57) << "the line under the last row stays inside the menu, as tall as its rows";
    menu.itemDropped(DragFrom(menu, 55, juce::var(Views::kPlaylistsInMenu)));
    EXPECT_EQ(menu.GetNames(), (Strings{"P2", "P3", "P1"}));
    // P1 taken again and let go over P2's upper half: first.
    menu.mouseDown(UiTest::MouseAtTime(menu, 10, 45, 0));
    menu.itemDropped(DragFrom(menu, 5, juce::var(Views::kPlaylistsInMenu)));
    EXPECT_EQ(menu.GetNames(), (Strings{"P1", "P2", "P3"}));
    EXPECT_EQ(JNL::PlaylistController(*mBrowser).GetPlaylistNames(), (Strings{"P1", "P2", "P3"}));

    // Presets resting on P2 open it once the delay is over, once for this drag.
    const juce::var presets = Views::MakePresetsDragDescription({PathOf("A")});
    menu.itemDragEnter(DragFrom(List(), 25, presets));
    menu.itemDragMove(DragFrom(List(), 25, presets));
    EXPECT_EQ(menu.GetDropRow(), 1);
    EXPECT_TRUE(menu.IsHoverTimerRunning());
    menu.OpenHoveredPlaylist();
    EXPECT_EQ(menu.GetSelected(), "P2");
    EXPECT_EQ(Editor().GetPlaylist(), "P2");
    menu.itemDragMove(DragFrom(List(), 26, presets));
    EXPECT_FALSE(menu.IsHoverTimerRunning()) << "the opened playlist is not opened again";
    menu.itemDragMove(DragFrom(List(), 45, presets));
    EXPECT_TRUE(menu.IsHoverTimerRunning()) << "another playlist starts the delay again";
    menu.itemDropped(DragFrom(List(), 45, presets));
    EXPECT_FALSE(menu.IsHoverTimerRunning());
    EXPECT_EQ(menu.GetDropRow(), -1);

    // Leaving playlists mode keeps the playlist played and shown; only the menu's light goes.
    RunPostedTasks();
    JNL::LivePlaylist& live = mBrowser->GetLivePlaylist();
    ASSERT_TRUE(live.IsPlaylistsOpen());
    const auto lit = [&] {
        std::vector<bool> on;
        for (const auto* row : menu.GetPlaylistRows())
            on.push_back(row->GetToggleState());
        return on;
    };
    ASSERT_EQ(lit(), (std::vector<bool>{false, true, false}));
    UiTest::SlotOf<void()>(menu, "ExitPlaylists")();
    EXPECT_FALSE(live.IsPlaylistsOpen());
    EXPECT_EQ(live.GetCurrentPlaylistName(), "P2");
    EXPECT_EQ(Editor().GetPlaylist(), "P2");
    RunPostedTasks();
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, false})) << "the posted refresh shows no open playlist";
}

// A playlist file of another version keeps its own place (idx), which another playlist may hold too until the next
// reorder numbers them again: the playlist whose row is dragged is the one that moves.
TEST_F(PlaylistDrag, OfTwoPlaylistsSharingAPlaceTheOneDraggedMoves)
{
    Views::PlaylistsMenu& menu = Menu();
    for (const char* name : {"P1", "P2", "P3"})
        menu.CreatePlaylist(name, {});
    const std::string json = mPresetsRoot + "/" + JNL::GetInstrumentName(2, true) + "/Playlists/P2/P2.json";
    nlohmann::json file;
    {
        std::ifstream in(json);
        file = nlohmann::json::parse(in);
    }
    file["idx"] = 0;
    std::ofstream(json, std::ios::trunc) << file.dump();
    mBrowser->GetModel().GetDatabase().execute("UPDATE Playlists_V2 SET idx = 0 WHERE name = 'P2'");
    menu.Refresh();
    ASSERT_EQ(menu.GetNames(), (Strings{"P1", "P2", "P3"}));

    // P2 taken and let go over P3's lower half: last.
    menu.mouseDown(UiTest::MouseAtTime(menu, 10, 25, 0));
    menu.itemDropped(DragFrom(menu, 55, juce::var(Views::kPlaylistsInMenu)));
    EXPECT_EQ(menu.GetNames(), (Strings{"P1", "P3", "P2"}));
    EXPECT_EQ(JNL::PlaylistController(*mBrowser).GetPlaylistNames(), (Strings{"P1", "P3", "P2"}));
}

// "DragEnded" clears what a drag inside the menu left shown, also once the menu's model is gone.
TEST_F(PlaylistDrag, DragEndedHidesTheDropLineEvenWithoutAModel)
{
    Views::PlaylistsMenu& menu = Menu();
    for (const char* name : {"P1", "P2"})
        menu.CreatePlaylist(name, {});
    menu.mouseDown(UiTest::MouseAtTime(menu, 10, 5, 0));
    menu.itemDragMove(DragFrom(menu, 35, juce::var(Views::kPlaylistsInMenu)));
    ASSERT_GE(menu.GetDropLine(), 0);
    ASSERT_TRUE(menu.GetDraggingLine().isVisible());
    menu.OnControllerGone();
    UiTest::SlotOf<void()>(menu, "DragEnded")();
    EXPECT_EQ(menu.GetDropLine(), -1);
    EXPECT_FALSE(menu.GetDraggingLine().isVisible());
    EXPECT_EQ(menu.GetNames(), (Strings{"P1", "P2"})) << "nothing moved";
}

} // namespace

// The editor is a preset source: a preset dragged out of it loads on a drop zone (its copy, the
// row the drag took, however the selection changes while it hovers) and a drag-only zone hears
// it; more than one preset, or a song, is no load.
TEST_F(PlaylistDrag, APresetDraggedOutOfTheEditorLoadsOnADropZoneAndADragOnlyZoneTellsOfIt)
{
    MakeGig();
    Views::PlaylistComponent& editor = Editor();
    auto& zone = Get<Views::DropPresetComponent>("Zone");
    auto& watch = Get<Views::DropPresetComponent>("Watch");
    std::vector<std::pair<std::string, int>> loads;
    UiTest::SignalOf<void(const std::string&, int)>(zone, "SlotToLoad").connect([&](const std::string& path, int slot) {
        loads.emplace_back(path, slot);
    });
    int told = 0;
    UiTest::SignalOf<void(int)>(watch, "DragEnteredOnDragOnly").connect([&](int on) { told += on; });
    const juce::DragAndDropTarget::SourceDetails fromEditor(juce::var(Views::kPresetsFromPlaylists), &editor, {5, 5});

    // B (row 2) dragged; Ctrl+A's row joins the selection while the drag hovers.
    DragEditorRow(45);
    ASSERT_EQ(editor.GetSelection(), std::set<int>{2});
    const std::string copyOfB = editor.GetRows()[2].mPath;
    ASSERT_NE(copyOfB.find("/Playlists/Gig/Song 1/"), std::string::npos) << copyOfB;
    editor.ToggleRow(1);
    ASSERT_TRUE(zone.isInterestedInDragSource(fromEditor));
    zone.itemDragEnter(fromEditor);
    EXPECT_EQ(zone.GetOverlayColour(), juce::Colour(0x80FF0000u));
    watch.itemDragEnter(fromEditor);
    ReleaseEditor(52);
    zone.itemDropped(fromEditor);
    EXPECT_EQ(loads, (std::vector<std::pair<std::string, int>>{{copyOfB, 2}}));
    EXPECT_EQ(told, 1);
    ASSERT_EQ(editor.GetDraggedPresets().size(), 1u);
    EXPECT_EQ(editor.GetDraggedPresets()[0].mPath, copyOfB);
    EXPECT_EQ(editor.GetDraggedPresets()[0].mPreset.mId.mName, "B") << "read from the copy";

    // C joins with Ctrl: three presets go to a drag-only zone only.
    DragEditorRow(85, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier));
    ASSERT_EQ(editor.GetSelection(), (std::set<int>{1, 2, 4}));
    EXPECT_EQ(editor.GetDraggedCount(), 3);
    EXPECT_FALSE(zone.isInterestedInDragSource(fromEditor));
    ASSERT_TRUE(watch.isInterestedInDragSource(fromEditor));
    watch.itemDragEnter(fromEditor);
    EXPECT_EQ(told, 2);
    ReleaseEditor(92);

    // A song carries no preset.
    DragEditorRow(5);
    ASSERT_EQ(editor.GetSelection(), std::set<int>{0});
    EXPECT_EQ(editor.GetDraggedCount(), 0);
    EXPECT_EQ(editor.GetFirstDraggedPresetPath(), "");
    EXPECT_FALSE(zone.isInterestedInDragSource(fromEditor));
    zone.itemDropped(fromEditor);
    ReleaseEditor(12);
    EXPECT_EQ(loads.size(), 1u);
}

// The tags, the playlists and the new-playlist button take presets from a preset source only (the
// result list and the editor), never on the word of a drag's description, which can name any file.
TEST_F(PlaylistDrag, TagsPlaylistsAndTheNewPlaylistButtonTakePresetsOnlyFromAPresetSource)
{
    MakeGig();
    std::string error;
    std::string other = "Other";
    ASSERT_TRUE(JNL::PlaylistController(*mBrowser).CreatePlaylist(other, {PathOf("D")}, false, error)) << error;
    Menu().Refresh();
    const auto& names = Menu().GetNames();
    const auto otherRow = static_cast<int>(std::find(names.begin(), names.end(), "Other") - names.begin());
    ASSERT_LT(otherRow, static_cast<int>(names.size()));
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    auto& button = Get<Views::NewPlaylistButton>("New Playlist");
    auto& list = dynamic_cast<Views::PresetBrowserResultList&>(List());
    // The editor keeps the rows its drag took while it shows another playlist.
    const auto presetsOf = [&](const std::string& playlist) {
        Editor().SetPlaylist(playlist);
        std::size_t count = 0;
        for (const auto& row : Editor().GetRows())
            count += row.mIndex < 0 ? 0 : 1;
        Editor().SetPlaylist("Gig");
        return count;
    };
    const auto playlistCount = [&] { return Menu().GetNames().size(); };

    // A dragged out of the list, B out of the editor (let go once every target had it).
    ListDrags({"A"});
    DragEditorRow(45);

    juce::Component notASource;
    const juce::var description = Views::MakePresetsDragDescription({PathOf("C")});
    // The tags take the library's presets only: the editor's rows are a playlist's copies.
    struct Source
    {
        const char* name;
        juce::Component* component;
        bool taken;
        bool tagged;
    };
    for (const Source& source :
         {Source{"none", nullptr, false, false}, Source{"a component", &notASource, false, false},
          Source{"the result list", &list, true, true}, Source{"the editor", &Editor(), true, false}})
    {
        SCOPED_TRACE(source.name);
        const auto at = [&](int y) { return juce::DragAndDropTarget::SourceDetails(description, source.component, {10, y}); };
        const std::size_t red = PresetsOfTag("Red");
        const std::size_t inOther = presetsOf("Other");
        const std::size_t playlists = playlistCount();

        // Red is the tags list's second row, Other a row of the menu.
        EXPECT_EQ(tags.isInterestedInDragSource(at(25)), source.tagged);
        // The toolkit hands no drop to a list that refused the editor; a source without presets, or
        // with a playlist's copies, writes nothing even when its drop comes.
        tags.itemDragMove(at(25));
        tags.itemDropped(at(25));
        EXPECT_EQ(PresetsOfTag("Red"), red + (source.tagged ? 1 : 0));

        EXPECT_EQ(Menu().isInterestedInDragSource(at(otherRow * 20 + 5)), source.taken);
        Menu().itemDragMove(at(otherRow * 20 + 5));
        Menu().itemDropped(at(otherRow * 20 + 5));
        EXPECT_EQ(presetsOf("Other"), inOther + (source.taken ? 1 : 0));

        EXPECT_EQ(button.isInterestedInDragSource(at(5)), source.taken);
        button.itemDragEnter(at(5));
        button.itemDropped(at(5));
        EXPECT_EQ(playlistCount(), playlists + (source.taken ? 1 : 0));
    }
    ReleaseEditor(52);
    EXPECT_TRUE(Menu().isInterestedInDragSource(DragFrom(Menu(), 5, juce::var(Views::kPlaylistsInMenu))))
        << "the menu's own rows";
}

// The editor takes presets from a preset source only, and what the source hands over (its
// prepared list once), never the files a drag's description names.
TEST_F(PlaylistDrag, TheEditorTakesWhatAPresetSourceHandsOverNotWhatTheDescriptionNames)
{
    MakeGig();
    Views::PlaylistComponent& editor = Editor();
    juce::Component notASource;
    const juce::var namingC = Views::MakePresetsDragDescription({PathOf("C")});
    ListDrags({"D"});
    struct Case
    {
        const char* what;
        juce::Component* source;
        Strings prepared;
        bool interested;
        const char* shown;
    };
    const Case cases[] = {
        {"a component that is no preset source", &notASource, {}, false, "Song 1: A B | Song 2: C"},
        {"the list's drag", &List(), {}, true, "Song 1: A D B | Song 2: C"},
        {"the list's prepared list", &List(), {"A"}, true, "Song 1: A A D B | Song 2: C"},
        {"the list's drag again: the prepared list went", &List(), {}, true, "Song 1: A D A D B | Song 2: C"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (!c.prepared.empty())
            ResultList().SetPreparedPresets({{{}, PathOf(c.prepared.front())}});
        const juce::DragAndDropTarget::SourceDetails overA(namingC, c.source, {10, 35});
        EXPECT_EQ(editor.isInterestedInDragSource(overA), c.interested);
        editor.itemDragMove(overA);
        editor.itemDropped(overA);
        EXPECT_EQ(Shown(), c.shown);
    }
}

// A drag of the editor's rows offers those rows, not a list prepared for the editor before it.
TEST_F(PlaylistDrag, ADragOfTheEditorsRowsOffersItsRowsNotAListPreparedBefore)
{
    MakeGig();
    std::string error;
    std::string other = "Other";
    ASSERT_TRUE(JNL::PlaylistController(*mBrowser).CreatePlaylist(other, {PathOf("D")}, false, error)) << error;
    Menu().Refresh();
    const auto& names = Menu().GetNames();
    const auto otherRow = static_cast<int>(std::find(names.begin(), names.end(), "Other") - names.begin());
    ASSERT_LT(otherRow, static_cast<int>(names.size()));
    Editor().SetPreparedPresets({{{}, PathOf("C")}});
    // B dragged onto Other.
    DragEditorRow(45);
    const juce::DragAndDropTarget::SourceDetails overOther(juce::var(Views::kPresetsFromPlaylists), &Editor(),
                                                           {10, otherRow * 20 + 5});
    Menu().itemDragEnter(overOther);
    Menu().itemDragMove(overOther);
    ReleaseEditor(52);
    Menu().itemDropped(overOther);
    Menu().SelectPlaylist("Other");
    EXPECT_EQ(Shown(), "Song 1: D B");
}

// A drag of the editor's rows lasts until its release and the drop the toolkit hands over right
// after; then the editor offers its selection again, whatever it shows by then.
TEST_F(PlaylistDrag, ADragOfTheEditorsRowsIsForgottenOnceItsDropIsThrough)
{
    MakeGig();
    Views::PlaylistComponent& editor = Editor();
    const auto pathsOfRows = [&](std::initializer_list<int> rows) {
        Strings paths;
        for (const int row : rows)
            paths.push_back(editor.GetRows()[static_cast<std::size_t>(row)].mPath);
        return paths;
    };
    auto& zone = Get<Views::DropPresetComponent>("Zone");
    std::vector<std::string> loads;
    UiTest::SignalOf<void(const std::string&, int)>(zone, "SlotToLoad").connect([&](const std::string& path, int) {
        loads.push_back(path);
    });
    const juce::DragAndDropTarget::SourceDetails fromEditor(juce::var(Views::kPresetsFromPlaylists), &editor, {5, 5});
    DragEditorRow(45);
    ReleaseEditor(52);
    zone.itemDropped(fromEditor);
    EXPECT_EQ(loads, pathsOfRows({2})) << "the drop that follows the release still has B";
    RunPostedTasks();
    // The entry played moves to C, as a hardware controller's step does.
    ASSERT_TRUE(mBrowser->GetLivePlaylist().SelectEntryAt(2, false));
    ASSERT_EQ(editor.GetSelection(), std::set<int>{4});
    EXPECT_EQ(editor.GetDraggedPresetPaths(), pathsOfRows({4}));
}

// The entry played changing while rows are dragged (a hardware step, a program change) selects
// its row; the drop still moves the rows dragged, of the kind dragged.
TEST_F(PlaylistDrag, TheDropMovesTheRowsDraggedWhateverTheEntryPlayedSelectsMeanwhile)
{
    struct Case
    {
        const char* playlist;
        int pressY;
        int entryPlayed;
        std::set<int> selectedThen;
        int dropY;
        const char* shown;
    };
    // Rows of 20 pixels: 0 Song 1, 1 A, 2 B, 3 Song 2, 4 C.
    const Case cases[] = {
        {"B behind C while C is played", 45, 2, {4}, 95, "Song 1: A | Song 2: C B"},
        {"Song 2 first while A is played", 65, 0, {1}, 5, "Song 2: C | Song 1: A B"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.playlist);
        MakeGig(c.playlist);
        Views::PlaylistComponent& editor = Editor();
        DragEditorRow(c.pressY);
        ASSERT_TRUE(mBrowser->GetLivePlaylist().SelectEntryAt(c.entryPlayed, false));
        ASSERT_EQ(editor.GetSelection(), c.selectedThen);
        editor.itemDragMove(DragFrom(editor, c.dropY));
        ReleaseEditor(c.dropY);
        editor.itemDropped(DragFrom(editor, c.dropY));
        EXPECT_EQ(Shown(), c.shown);
    }
}

// The playlist shown going while a drag hovers (its menu leaves it): the toolkit tells the editor,
// which takes no drag then, of no exit; the editor shown a playlist again takes clicks.
TEST_F(PlaylistDrag, APlaylistGoneWhileADragHoversLeavesTheEditorTakingClicks)
{
    MakeGig();
    Views::PlaylistComponent& editor = Editor();
    const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);
    editor.SelectRow(1);
    ListDrags({"D"});
    editor.itemDragMove(DragFrom(List(), 65));
    Menu().SelectPlaylist({});
    ASSERT_EQ(editor.GetPlaylist(), "");
    EXPECT_FALSE(editor.isInterestedInDragSource(DragFrom(List(), 65)));
    Menu().SelectPlaylist("Gig");
    editor.SelectRow(1);
    UiTest::ClickAt(editor, 10, 45, 100, ctrl);
    EXPECT_EQ(editor.GetSelection(), (std::set<int>{1, 2}));
}

// A drag of the editor's rows ends at its release as the result list's does ("PresetDropped"):
// the new-playlist button it passed over, wired as the page wires it, takes its label's colour back.
TEST_F(PlaylistDrag, ADragOutOfTheEditorEndsAtItsReleaseAndTheNewPlaylistButtonGoesBack)
{
    MakeGig();
    auto& button = Get<Views::NewPlaylistButton>("New Playlist");
    UiTest::SignalOf<void()>(Editor(), "PresetDropped").connect(UiTest::SlotOf<void()>(button, "DragEnded"));
    const juce::Colour normal = button.GetTextPart().GetColour();
    const juce::DragAndDropTarget::SourceDetails fromEditor(juce::var(Views::kPresetsFromPlaylists), &Editor(), {5, 5});
    DragEditorRow(45);
    ASSERT_TRUE(button.isInterestedInDragSource(fromEditor));
    button.itemDragEnter(fromEditor);
    button.itemDragMove(fromEditor);
    ASSERT_EQ(button.GetTextPart().GetColour(), juce::Colour(0xFFFFC040u));
    button.itemDragExit(fromEditor);
    ReleaseEditor(300);
    EXPECT_EQ(button.GetTextPart().GetColour(), normal);
}

// Presets dropped on the menu land in the playlist lit under the drag, the one the pointer rests
// on, the playlist the drag opened too; let go off the playlists' rows (the last row, which makes a
// playlist when clicked, or below it) they add nothing, and no drop of presets makes a playlist.
// Over a playlist the pointer shows that the drop copies; off the rows and once let go or gone,
// it is the plain pointer again.
TEST_F(PlaylistDrag, MenuDropsLandOnThePlaylistLitUnderTheDragAndOffTheRowsAddNothing)
{
    Views::PlaylistsMenu& menu = Menu();
    for (const char* name : {"P1", "P2"})
        menu.CreatePlaylist(name, {});
    ASSERT_EQ(menu.GetNames(), (Strings{"P1", "P2"}));
    const auto presetsOf = [&](const std::string& playlist) {
        menu.SelectPlaylist(playlist);
        return Shown();
    };
    const auto cursorIs = [&](juce::MouseCursor::StandardCursorType type) {
        return List().getMouseCursor() == juce::MouseCursor(type);
    };
    ListDrags({"A"});
    const auto at = [&](int y) { return DragFrom(List(), y); };
    // P1 (0-19), P2 (20-39), then no more rows.
    for (const int y : {45, 120})
    {
        SCOPED_TRACE(y);
        menu.itemDragEnter(at(y));
        menu.itemDragMove(at(5));
        EXPECT_TRUE(cursorIs(juce::MouseCursor::CopyingCursor)) << "over P1";
        menu.itemDragMove(at(y));
        EXPECT_EQ(menu.GetDropRow(), -1);
        EXPECT_TRUE(cursorIs(juce::MouseCursor::NormalCursor));
        menu.itemDropped(at(y));
        EXPECT_EQ(menu.GetNames(), (Strings{"P1", "P2"}));
    }
    // The drop itself, asked for a row past the playlists, far below them or above them.
    for (const int row : {2, 5, -1})
    {
        menu.DropPresets(row, {PathOf("B")});
        EXPECT_EQ(menu.GetNames(), (Strings{"P1", "P2"})) << row;
    }
    // A drag that leaves the menu over a playlist takes its plain pointer along.
    menu.itemDragEnter(at(25));
    menu.itemDragMove(at(25));
    ASSERT_TRUE(cursorIs(juce::MouseCursor::CopyingCursor));
    menu.itemDragExit(at(25));
    EXPECT_TRUE(cursorIs(juce::MouseCursor::NormalCursor));
    // Resting on P1 opens it; over P2, and back over P1: there it lands, and it is not opened again.
    menu.itemDragEnter(at(5));
    menu.itemDragMove(at(5));
    menu.OpenHoveredPlaylist();
    menu.itemDragMove(at(25));
    menu.itemDragMove(at(6));
    EXPECT_EQ(menu.GetDropRow(), 0);
    EXPECT_FALSE(menu.IsHoverTimerRunning());
    EXPECT_TRUE(cursorIs(juce::MouseCursor::CopyingCursor));
    menu.itemDropped(at(6));
    EXPECT_TRUE(cursorIs(juce::MouseCursor::NormalCursor)) << "let go";
    EXPECT_EQ(presetsOf("P1"), "Song 1: A");
    EXPECT_EQ(presetsOf("P2"), "");
}

// A drag of the editor's rows as the mouse makes it on a window: the drag says only that it comes
// from a playlist (the targets ask the editor what it carries); over another playlist's row in
// the menu the pointer shows that a drop copies, and let go there the row taken lands as a copy.
TEST_F(PlaylistDrag, AMouseDragOfTheEditorsRowsComesFromAPlaylistAndLandsWhereItIsLetGo)
{
    MakeGig();
    std::string error;
    std::string other = "Other";
    ASSERT_TRUE(JNL::PlaylistController(*mBrowser).CreatePlaylist(other, {PathOf("D")}, false, error)) << error;
    Menu().Refresh();
    Menu().SelectPlaylist("Gig");
    const auto& names = Menu().GetNames();
    const auto otherRow = static_cast<int>(std::find(names.begin(), names.end(), "Other") - names.begin());
    ASSERT_LT(otherRow, static_cast<int>(names.size()));

    mRoot->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    mRoot->setVisible(true);
    struct OffTheDesktop
    {
        juce::Component& root;
        ~OffTheDesktop() { root.removeFromDesktop(); }
    } offTheDesktop{*mRoot};
    juce::ComponentPeer* peer = mRoot->getPeer();
    ASSERT_NE(peer, nullptr);
    const juce::int64 start = juce::Time::currentTimeMillis();
    int step = 0;
    const auto mouse = [&](juce::Component& over, juce::Point<int> at, juce::ModifierKeys mods) {
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                               mRoot->getLocalPoint(&over, at).toFloat(), mods,
                               juce::MouseInputSource::defaultPressure, 0.0f, start + 50 * ++step);
    };
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    // B's row (20 pixels each: 0 Song 1, 1 A, 2 B), pressed and dragged 5 pixels (no drag yet),
    // then 7.
    mouse(Editor(), {10, 45}, left);
    mouse(Editor(), {10, 50}, left);
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(&Editor());
    ASSERT_NE(container, nullptr);
    EXPECT_FALSE(container->isDragAndDropActive()) << "5 pixels are no drag";
    mouse(Editor(), {10, 52}, left);
    ASSERT_TRUE(container->isDragAndDropActive());
    const juce::var description = container->getCurrentDragDescription();
    EXPECT_TRUE(description.isString());
    EXPECT_EQ(description.toString(), "DRAG_PRESETS_FROM_PLAYLISTS");
    EXPECT_EQ(Editor().GetDraggedPresetPaths(), Strings{Editor().GetRows()[2].mPath});

    mouse(Menu(), {10, otherRow * 20 + 5}, left);
    mouse(Menu(), {10, otherRow * 20 + 6}, left);
    EXPECT_EQ(Menu().GetDropRow(), otherRow);
    EXPECT_TRUE(Editor().getMouseCursor() == juce::MouseCursor::CopyingCursor) << "the drop would copy";
    mouse(Menu(), {10, otherRow * 20 + 6}, juce::ModifierKeys());
    EXPECT_TRUE(Editor().getMouseCursor() == juce::MouseCursor::NormalCursor);
    Menu().SelectPlaylist("Other");
    EXPECT_EQ(Shown(), "Song 1: D B");
    Menu().SelectPlaylist("Gig");
    EXPECT_EQ(Shown(), "Song 1: A B | Song 2: C") << "the playlist dragged from keeps its rows";
}

// The tags and "Liked Sounds" record the library's presets, and the editor's rows are copies a
// playlist keeps, linked to no preset of the library: dragged there by the mouse they are refused
// (no row lit, no copying pointer, the tag and the liked presets as they were), while the result
// list's rows dragged the same way onto the same rows are taken.
TEST_F(PlaylistDrag, TheEditorsCopiesAreRefusedByTheTagsAndLikedSoundsWhileTheListsPresetsAreTaken)
{
    MakeGig();
    auto& tags = Get<Views::TagsListComponent>("Tags List");
    auto& list = ResultList();
    const auto liked = [&] {
        std::size_t count = 0;
        for (const auto& row : mBrowser->GetResultRows())
            count += row.mId.mIsFavorite ? 1 : 0;
        return count;
    };
    int rowOfD = -1;
    for (std::size_t r = 0; r < mBrowser->GetResultRows().size(); ++r)
        if (mBrowser->GetResultRows()[r].mId.mName == "D")
            rowOfD = static_cast<int>(r);
    ASSERT_GE(rowOfD, 0);

    mRoot->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    mRoot->setVisible(true);
    struct OffTheDesktop
    {
        juce::Component& root;
        ~OffTheDesktop() { root.removeFromDesktop(); }
    } offTheDesktop{*mRoot};
    juce::ComponentPeer* peer = mRoot->getPeer();
    ASSERT_NE(peer, nullptr);
    // Presses a second apart: none makes a double click of the one before.
    juce::int64 time = juce::Time::currentTimeMillis();
    const auto mouse = [&](juce::Component& over, juce::Point<int> at, juce::ModifierKeys mods, int after = 50) {
        time += after;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                               mRoot->getLocalPoint(&over, at).toFloat(), mods,
                               juce::MouseInputSource::defaultPressure, 0.0f, time);
    };
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);

    struct Target
    {
        const char* name;
        int y;
        int row;
        int dropIndex;
    };
    struct Source
    {
        const char* name;
        juce::Component* component;
        juce::Point<int> press;
        bool taken;
    };
    // Rows of 20 pixels: the editor's B is its third row; the tags list starts with "Liked Sounds".
    const Source sources[] = {
        {"the editor", &Editor(), {10, 45}, false},
        {"the result list", &list, {10, rowOfD * list.GetRowHeight() + 5}, true},
    };
    for (const Target& target : {Target{"Red", 25, 1, 0}, Target{"Liked Sounds", 5, 0, -1}})
        for (const Source& source : sources)
        {
            SCOPED_TRACE(std::string(source.name) + " onto " + target.name);
            ASSERT_EQ(tags.GetRowAt(target.y), target.row);
            const std::size_t red = PresetsOfTag("Red");
            const std::size_t likedBefore = liked();

            mouse(*source.component, source.press, left, 1000);
            mouse(*source.component, source.press + juce::Point<int>(0, 7), left);
            auto* container = juce::DragAndDropContainer::findParentDragContainerFor(source.component);
            ASSERT_NE(container, nullptr);
            ASSERT_TRUE(container->isDragAndDropActive());
            if (source.component == &list)
            {
                // The list's drag says only where it comes from; the tags list asks the list for
                // the presets.
                EXPECT_TRUE(container->getCurrentDragDescription().isString());
                EXPECT_EQ(container->getCurrentDragDescription().toString(), "ROW_PRESET_DRAG");
            }
            mouse(tags, {10, target.y}, left);
            mouse(tags, {10, target.y + 1}, left);
            const juce::DragAndDropTarget::SourceDetails over(container->getCurrentDragDescription(),
                                                              source.component, {10, target.y + 1});
            EXPECT_EQ(tags.isInterestedInDragSource(over), source.taken);
            EXPECT_EQ(tags.GetDropIndex(), source.taken ? target.dropIndex : -1) << "the row lit";
            // "Liked Sounds" lit under a drag it takes shows the copying pointer as a tag's row does.
            EXPECT_EQ(source.component->getMouseCursor() == juce::MouseCursor::CopyingCursor, source.taken)
                << "the copying pointer";
            mouse(tags, {10, target.y + 1}, juce::ModifierKeys());
            RunPostedTasks();

            const bool onRed = target.row == 1;
            EXPECT_EQ(PresetsOfTag("Red"), red + (source.taken && onRed ? 1 : 0));
            EXPECT_EQ(liked(), likedBefore + (source.taken && !onRed ? 1 : 0));
            EXPECT_EQ(tags.GetDropIndex(), -1);
            // The toolkit lets the drag's image go from its own timer once the button is up; a
            // source is dragged again only then.
            ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return !container->isDragAndDropActive(); }, 10000));
        }
}
