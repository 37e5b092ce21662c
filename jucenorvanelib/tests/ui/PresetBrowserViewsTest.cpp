// The preset browser's views over a real preset database: the page, its search bar and result
// list, and the preset toolbar, built from descriptions as the editor builds them.
#include "ui/ButtonTestSupport.h"
#include "ui/SavePopupSnippet.h"
#include "ui/SearchDialogSnippet.h"
#include "ui/SmartComponentTestSupport.h"
#include "ui/ShippedFonts.h"
#include "ui/builder/UIBuilderTestSupport.h"
#include "ui/GalleryPageSupport.h"

#include "LogTestSupport.h"

#include "DeclarativeUI/Builder/ComponentTable.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/TagHash.h"
#include "Dialogs/MessagePopup.h"
#include "Preset/InstrumentTable.h"
#include "Preset/ProductInstrument.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/Browse/BrowserPlaylists.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/ActiveFiltersComponent.h"
#include "Authoring/SoundDesign/Views/SoundDesignerWindow.h"
#include "Authoring/TutorialEditor/TutoEditorWindow.h"
#include "DeclarativeUI/BaseView.h"
#include "PresetBrowser/Views/BrowserToolbarPreset.h"
#include "PresetBrowser/Views/MultiColumn/MCBBrowserListContainer.h"
#include "PresetBrowser/Views/MultiColumn/MCBDispatcher.h"
#include "PresetBrowser/Views/MultiColumn/MCBToolbarBrowser.h"
#include "PresetBrowser/Views/PlaylistComponent.h"
#include "PresetBrowser/Views/PlaylistEditorRows.h"
#include "PresetBrowser/Views/NewPlaylistButton.h"
#include "PresetBrowser/Views/PlaylistsMenu.h"
#include "PresetBrowser/Views/FilterListItem.h"
#include "PresetBrowser/Views/PresetBrowser.h"
#include "PresetBrowser/Views/PresetBrowserResultList.h"
#include "PresetBrowser/Views/PresetBrowserResultListHeader.h"
#include "Widgets/Button.h"
#include "PresetBrowser/Views/DropPresetComponent.h"
#include "PresetBrowser/Views/EditableSmartFilledComponent.h"
#include "PresetBrowser/Views/IPresetDragSource.h"
#include "PresetBrowser/Views/PresetsDrag.h"
#include "PresetBrowser/Views/PresetInfoViewer.h"
#include "Widgets/BrowserCombobox.h"
#include "PresetBrowser/Views/PresetSavePopup.h"
#include "Preset/PresetFile.h"
#include "Preset/PresetFileChecks.h"
#include "Widgets/ButtonBase.h"
#include "Widgets/TextBox.h"
#include "Dialogs/TextInputPopup.h"
#include "PresetBrowser/Views/SmartFilledBankImage.h"
#include "PresetBrowser/Views/SmartFilledBankList.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"
#include "PresetBrowser/Views/SmartSearchBar.h"
#include "PresetBrowser/Views/SmartSearchBarPresetBrowser.h"
#include "Widgets/EditableButton.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"
#include "UserPresets/LivePlaylist.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/PlaylistFile.h"
#include "FixturePresetTree.h"
#include "PresetManagerTestSupport.h"
#include "TempFolder.h"
#include "ResultListTestSupport.h"
#include "TextBoxTestSupport.h"
#include "SmartComponentTestSupport.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace UIBuilderTest;
using Norvane::JuceNorvaneLib::IPresetManager;
using Norvane::JuceNorvaneLib::PresetData;
namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
using Strings = std::vector<std::string>;

class Presets final : public IPresetManager
{
public:
    Presets() : IPresetManager(nullptr) {}
    // The in-house modes, as the plug-in's manager reads them from the marker files.
    bool IsSoundDesignModeEnabled() override { return mSoundDesign; }
    void SetSoundDesignModeEnabled(bool enabled) override { mSoundDesign = enabled; }
    bool IsSoundDesignModeAvailable() override { return mSoundDesignAvailable; }
    // The edited state is what the test puts in the current preset.
    PresetData GetCurrentEditedPresetData() override { return mCurrentPreset; }
    bool IsValidatorModeEnabled() override { return mValidator; }
    // What a screen reader would be told.
    void AnnounceForAccessibility(const std::string& text) override { mAnnouncements.push_back(text); }
    void ShowNksDescription() override { ++mNksDescriptionsShown; }
    Strings mAnnouncements;
    int mNksDescriptionsShown = 0;
    bool mSoundDesign = false;
    bool mSoundDesignAvailable = false;
    bool mValidator = false;
};

// The real browser, counting its result queries and keeping the loads it is asked for.
class CountingBrowser final : public Norvane::JuceNorvaneLib::Browser::PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    void filterPresetList(bool refilter, bool showLoadedPreset) override
    {
        ++mQueries;
        PresetBrowserController::filterPresetList(refilter, showLoadedPreset);
    }
    int mQueries = 0;
    Strings mLoads;
    bool mFailLoads = false;
    bool mInfoLocked = false;
    bool IsPresetInfoEditLocked() const override { return mInfoLocked; }
    // Runs once, when a save asks whether the index may change: as another instance would, a moment before the file
    // is written.
    mutable std::function<void()> mBeforeIndexChange;
    std::string RefusalOfIndexChange(std::string_view what) const override
    {
        if (mBeforeIndexChange)
            std::exchange(mBeforeIndexChange, {})();
        return PresetBrowserController::RefusalOfIndexChange(what);
    }

protected:
    void RequestLoad(const std::string& path) override
    {
        if (mFailLoads)
            throw std::runtime_error("the loader is gone");
        mLoads.push_back(path);
    }
};

const std::string kListLook =
    R"( title-color="FFFFFFFF" header-color="FFFFFFFF" bar-color="FFFFFFFF" font="DejaVu Sans" fontsize-title="12")"
    R"( fontsize="11" scrollbar-width="4" row-height="20" bg-hover-color="FF0000C0" bg-active-color="FF00C000")"
    R"( text-color="FFC0C0C0" text-hover-color="FFFFFF00" text-active-color="FFFFFFFF" text-color-grey="FF808080")";

const std::string kPage = R"(<presetbrowser title="PresetBrowser" x="0" y="0" w="600" h="300" bg-color="FF16181C">)"
                          R"(<smartsearchbarpresetbrowser title="searchbar" x="10" y="10" w="300" h="24" bg-color="FF2A2F36"/>)"
                          + UiTest::DialogOf(300) +
                          R"(<label title="PRL Count" x="320" y="10" w="270" h="24" text-color="FFFFFFFF"/>)"
                          R"(<presetbrowserresultlist title="PRL Body" x="10" y="44" w="580" h="240")" + kListLook
                          + R"(/></presetbrowser>)";

const std::string kToolbar =
    R"(<browser_toolbar_preset title="PresetToolbar" x="0" y="310" w="600" h="26">)"
    R"(<button title="Toolbar_Preset_Previous" x="0" w="26" h="26" text="&lt;" monostable="1"/>)"
    R"(<button title="Toolbar_Preset_Next" x="30" w="26" h="26" text="&gt;" monostable="1"/>)"
    R"(<label title="Toolbar_Preset_Name" x="64" w="300" h="26" text-color="FFFFFFFF"/>)"
    R"(<button title="Toolbar_Preset_Heart" x="370" w="50" h="26" text="Like" text-active="Liked"/>)"
    R"(<button title="Toolbar_Preset_Settings" x="430" w="50" h="26" text="Settings"/>)"
    R"(</browser_toolbar_preset>)" + UiTest::kSavePopupDescription;

const std::string kMessagePopup =
    R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="150" hide="1">)"
    R"(<label title="MessagePopup Title" x="10" y="10" w="280" h="20"/>)"
    R"(<label title="MessagePopup Message" x="10" y="40" w="280" h="40"/>)"
    R"(<button title="MessagePopup Buttons 1" x="190" y="110" w="100" h="28"/>)"
    R"(<button title="MessagePopup Buttons 2" x="80" y="110" w="100" h="28"/></message-popup>)";

// The identifier of a subtype's entry in a type chooser's menu; 0 when the menu has none.
int SubtypeEntryId(const Norvane::JuceNorvaneLib::Widgets::BrowserCombobox::Menu& menu, const std::string& type,
                   const std::string& subtype)
{
    for (const auto& sub : menu.mSubMenus)
        for (const auto& entry : sub.mEntries)
            if (sub.mName == type && entry.mText == subtype)
                return entry.mId;
    return 0;
}

// A preset source as the drop targets see one: its files, read from nowhere.
struct FakePresetSource : juce::Component, Views::IPresetDragSource
{
    explicit FakePresetSource(std::vector<std::string> paths) : mPaths(std::move(paths)) {}
    std::string GetFirstDraggedPresetPath() const override { return mPaths.empty() ? std::string() : mPaths.front(); }
    std::vector<Views::DraggedPreset> GetDraggedPresets() const override
    {
        std::vector<Views::DraggedPreset> presets;
        for (const std::string& path : mPaths)
            presets.push_back({{}, path});
        return presets;
    }
    int GetDragRowCount() const override { return static_cast<int>(mPaths.size()); }
    std::vector<std::string> mPaths;
};

class PresetBrowserViews : public BuilderFixture
{
protected:
    PresetBrowserViews()
    {
        WritePreset("Factory", "Basses", "Deep Bass", "Bass", "");
        WritePreset("Factory", "Pads", "Warm Pad", "Pad", "Soft");
        WritePreset("Factory", "Pads", "Glass Pad", "Pad", "");
        WritePreset("User", "Mine", "My Lead", "Lead", "");
        auto browser = std::make_unique<CountingBrowser>(
            mPresetsRoot + "/db.db3", nullptr, Strings{Norvane::JuceNorvaneLib::GetInstrumentName(2, true)});
        browser->Initialize(true, false);
        mBrowser = browser.get();
        mPresets.mPresetBrowserController = std::move(browser);
    }
    ~PresetBrowserViews() override
    {
        mPresetBuilder.reset();
        mRoot->DeleteAllChildren();
    }

    void WritePreset(const std::string& kind, const std::string& bank, const std::string& name,
                     const std::string& type, const std::string& subtype)
    {
        TestSupport::WriteFixturePreset(mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true),
                                        {.kind = kind, .bank = bank, .name = name, .type = type, .subtype = subtype,
                                         .designer = "Ann"});
    }

    bool BuildWith(const std::string& components)
    {
        return BuildWithPresets(mPresetBuilder, mPresets, mStore, components);
    }
    SmartComponent* Found(const std::string& name) const { return mPresetBuilder->FindComponent(name); }
    Views::PresetBrowser& BuildPage(const std::string& more = "")
    {
        EXPECT_TRUE(BuildWith(kPage + more)) << mPresetBuilder->GetLastError();
        auto& page = dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser"));
        page.OnShowingChanged(true);
        return page;
    }
    Strings ShownNames(const Views::PresetBrowserResultList& list) const
    {
        Strings names;
        for (int row = 0; row < list.GetNbRows(); ++row)
            names.push_back(list.GetText(row, Views::PresetBrowserResultList::kNameColumn));
        return names;
    }
    // As a keystroke reaches the bar: the editor's text changes, then the toolkit tells the bar.
    static void Type(Views::SmartSearchBarPresetBrowser& bar, const std::string& text)
    {
        bar.GetEditor().setText(juce::String(text), false);
        bar.textEditorTextChanged(bar.GetEditor());
    }

    // A playlist "Live" of one song holding the last row's preset, then the first's (against the
    // rows' order), bound and opened: the browser is in playlist mode.
    std::unique_ptr<Norvane::JuceNorvaneLib::BrowserPlaylists> PlayLastRowThenFirst()
    {
        const auto& rows = mBrowser->GetResultRows();
        Norvane::JuceNorvaneLib::Database& db = mBrowser->GetModel().GetDatabase();
        std::string instrument;
        db.execute(
            "SELECT instrument_key FROM Preset_Id LIMIT 1",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "";
                return 0;
            },
            &instrument);
        EXPECT_FALSE(instrument.empty());
        EXPECT_EQ(db.execute("INSERT INTO Playlists_V2 (key_id, name, instrument_key, idx, last_change) VALUES (1, "
                             "'Live', " + instrument + ", 0, '')"),
                  0);
        EXPECT_EQ(db.execute("INSERT INTO Playlist_Songs (key_id, playlist_key, name, idx) VALUES (1, 1, 'Song', 0)"), 0);
        EXPECT_EQ(db.execute("INSERT INTO Playlist_Presets (preset_key, playlist_key, song_key, idx, uuid) VALUES (" +
                             std::to_string(rows[3].mKey) + ", 1, 1, 0, 'a'), (" + std::to_string(rows[0].mKey) +
                             ", 1, 1, 1, 'b')"),
                  0);
        auto playlists = std::make_unique<Norvane::JuceNorvaneLib::BrowserPlaylists>(
            *mBrowser, instrument.empty() ? 0 : std::stoi(instrument));
        mBrowser->SetBrowsePlaylists(playlists.get());
        playlists->OpenPlaylist("Live");
        return playlists;
    }

    TestSupport::TempFolder mPresetFolder;
    std::string mPresetsRoot = mPresetFolder.MakeFolder("presets");
    Presets mPresets;
    CountingBrowser* mBrowser = nullptr;
    UiTest::ParamStore mStore;
    std::unique_ptr<PresetBuilder> mPresetBuilder;
};

TEST_F(PresetBrowserViews, EveryTagOfTheFamilyBuildsItsOwnClass)
{
    ASSERT_TRUE(BuildWith(kPage + kToolbar)) << mPresetBuilder->GetLastError();
    EXPECT_NE(dynamic_cast<Views::PresetBrowser*>(Found("PresetBrowser")), nullptr);
    EXPECT_NE(dynamic_cast<Views::PresetBrowserResultList*>(Found("PRL Body")), nullptr);
    EXPECT_NE(dynamic_cast<Views::SmartSearchBarPresetBrowser*>(Found("searchbar")), nullptr);
    EXPECT_NE(dynamic_cast<Views::BrowserToolbarPreset*>(Found("PresetToolbar")), nullptr);
    ASSERT_TRUE(BuildWith(R"(<smartsearchbar title="Plain" w="200" h="24"/>)"
                          R"(<editablesmartfilledcomponent item-h="24" title="Styles" w="300" h="60" set="Styles" last-element="1"/>)"))
        << mPresetBuilder->GetLastError();
    EXPECT_EQ(typeid(*Found("Plain")), typeid(Views::SmartSearchBar));
    EXPECT_EQ(typeid(*Found("Styles")), typeid(Views::EditableSmartFilledComponent));
    EXPECT_FALSE(BuildWith(R"(<editablesmartfilledcomponent item-h="24" title="All" w="300" h="60" last-element="1"/>)"));
    EXPECT_NE(mPresetBuilder->GetLastError().find("needs the \"set\""), std::string::npos) << mPresetBuilder->GetLastError();
    ASSERT_TRUE(BuildWith(R"(<smartfilledbankimage item-h="24" title="Tiles" w="300" h="100"/>)"
                          R"(<smartfilledbanklist item-h="24" title="Names" w="300" h="30" filter="banks"/>)"))
        << mPresetBuilder->GetLastError();
    EXPECT_EQ(typeid(*Found("Tiles")), typeid(Views::SmartFilledBankImage));
    EXPECT_EQ(typeid(*Found("Names")), typeid(Views::SmartFilledBankList));
    EXPECT_FALSE(BuildWith(R"(<smartfilledbanklist item-h="24" title="Nope" w="100" h="20" filter="types"/>)"));
    EXPECT_NE(mPresetBuilder->GetLastError().find("not a bank filter"), std::string::npos)
        << mPresetBuilder->GetLastError();
    for (const char* tag : {"presetbrowser", "presetbrowserresultlist", "smartsearchbarpresetbrowser", "smartsearchbar",
                            "editablesmartfilledcomponent",
                            "browser_toolbar_preset", "smartfilledcomponent", "preset-save-popup", "preset-viewer",
                            "activefilterscomponent", "smartfilledbankimage", "smartfilledbanklist",
                            "simplefilledcomponent", "smartfilledicon", "smartfilledwithimage", "smartfilledtypes"})
    {
        const auto* entry = Norvane::JuceNorvaneLib::DeclarativeUI::FindComponentEntry(
            Norvane::JuceNorvaneLib::DeclarativeUI::TagHash(tag));
        ASSERT_NE(entry, nullptr) << tag;
        EXPECT_NE(entry->creator, nullptr) << tag;
    }
}

TEST_F(PresetBrowserViews, APageWithoutItsResultListIsRefused)
{
    EXPECT_FALSE(BuildWith(R"(<presetbrowser title="PresetBrowser" w="600" h="300"/>)"));
    EXPECT_NE(mPresetBuilder->GetLastError().find("Failed to load mandatory component PRL Body"), std::string::npos)
        << mPresetBuilder->GetLastError();
    // A "PRL Body" of another kind is no result list.
    EXPECT_FALSE(BuildWith(R"(<presetbrowser title="PresetBrowser" w="600" h="300">)"
                           R"(<smartcomponent title="PRL Body" w="600" h="200"/></presetbrowser>)"));
    EXPECT_NE(mPresetBuilder->GetLastError().find("Failed to load mandatory component PRL Body"), std::string::npos)
        << mPresetBuilder->GetLastError();
}

TEST_F(PresetBrowserViews, TheListShowsTheDatabasesRowsWithTheirColumnsAndCount)
{
    Views::PresetBrowser& page = BuildPage();
    Views::PresetBrowserResultList& list = *page.GetResultList();
    ASSERT_EQ(list.GetNbRows(), 4);
    const Strings names = ShownNames(list);
    const auto warm = std::find(names.begin(), names.end(), "Warm Pad") - names.begin();
    ASSERT_LT(warm, 4);
    EXPECT_EQ(list.GetText(static_cast<int>(warm), Views::PresetBrowserResultList::kTypeColumn), "Pad > Soft");
    EXPECT_EQ(list.GetText(static_cast<int>(warm), Views::PresetBrowserResultList::kDesignerColumn), "Ann");
    EXPECT_EQ(Found("PRL Count")->GetText(), "4 presets");
    struct Case
    {
        int total;
        int selected;
        std::string text;
    };
    for (const Case& c : {Case{1, 0, "1 preset"}, Case{120, 3, "120 presets ( 3 selected )"}, Case{0, 0, "0 presets"}})
        EXPECT_EQ(Views::PresetBrowser::CountText(c.total, c.selected), c.text);
}

// A preset another instance saves into the shared index joins the open page at the browser's next
// look at the index: its row and the count show it without any action of the user's.
TEST_F(PresetBrowserViews, AnotherInstancesSaveShowsInTheOpenPageAtTheNextLook)
{
    Views::PresetBrowser& page = BuildPage();
    ASSERT_EQ(Found("PRL Count")->GetText(), "4 presets");
    mBrowser->timerCallback(0); // the opening's look: nothing changed yet
    ASSERT_EQ(Found("PRL Count")->GetText(), "4 presets");
    WritePreset("User", "Mine", "Their Lead", "Lead", "");
    const std::string path =
        mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/User/Mine/Their Lead";
    {
        Norvane::JuceNorvaneLib::Browser::PresetBrowserController other(
            mPresetsRoot + "/db.db3", nullptr, Strings{Norvane::JuceNorvaneLib::GetInstrumentName(2, true)});
        Norvane::JuceNorvaneLib::PresetData saved;
        ASSERT_TRUE(Norvane::JuceNorvaneLib::PresetData::ReadPresetFile(path, saved, 0));
        ASSERT_TRUE(other.AddOrUpdatePreset(saved.mId, path, 0, false));
    }
    // Two rows the user selected meanwhile stay selected.
    page.GetResultList()->SetSelectedRows({0, 1}, false);
    std::vector<std::string> selected = page.GetSelectedResultPaths();
    ASSERT_EQ(selected.size(), 2u);
    mBrowser->timerCallback(0);
    const Strings names = ShownNames(*page.GetResultList());
    EXPECT_NE(std::find(names.begin(), names.end(), "Their Lead"), names.end());
    EXPECT_EQ(Found("PRL Count")->GetText(), "5 presets ( 2 selected )");
    std::vector<std::string> after = page.GetSelectedResultPaths();
    std::sort(selected.begin(), selected.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, selected);
}

TEST_F(PresetBrowserViews, TypingRunsOneQueryOnceTypingPausesAndShowsTheMatchingRows)
{
    Views::PresetBrowser& page = BuildPage();
    Views::SmartSearchBarPresetBrowser& bar = *page.GetSearchBar();
    const int before = mBrowser->mQueries;
    for (const char* typed : {"p", "pa", "pad"})
        Type(bar, typed);
    EXPECT_EQ(mBrowser->mQueries, before) << "a keystroke ran a query";
    EXPECT_TRUE(bar.IsSettlePending());
    ASSERT_TRUE(bar.SettleNow());
    EXPECT_EQ(mBrowser->mQueries, before + 1);
    Strings names = ShownNames(*page.GetResultList());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Strings{"Glass Pad", "Warm Pad"}));
    EXPECT_EQ(Found("PRL Count")->GetText(), "2 presets");
    // The same text again after a pause queries nothing more; an emptied bar lists everything.
    Type(bar, "pa");
    Type(bar, "pad");
    bar.SettleNow();
    EXPECT_EQ(mBrowser->mQueries, before + 1);
    Type(bar, "");
    bar.SettleNow();
    EXPECT_EQ(page.GetResultList()->GetNbRows(), 4);
}

// What shows the empty field (the clear button of a description) hears it when the browser clears
// its filters; no search follows the emptying.
TEST_F(PresetBrowserViews, ClearingTheFiltersTellsTheSearchBarsEmptyTextWithoutASearch)
{
    Views::PresetBrowser& page = BuildPage();
    Views::SmartSearchBarPresetBrowser& bar = *page.GetSearchBar();
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    ASSERT_TRUE(bar.GetSignal("IsEmpty", info));
    std::vector<int> heard;
    const boost::signals2::scoped_connection connection =
        boost::any_cast<boost::signals2::signal<void(int)>*>(info.mValue)->connect([&](int v) { heard.push_back(v); });
    Type(bar, "Pad");
    bar.SettleNow();
    ASSERT_FALSE(heard.empty());
    ASSERT_EQ(heard.back(), 0);
    heard.clear();
    mBrowser->ClearFilters(true);
    EXPECT_FALSE(heard.empty()) << "nobody heard that the field is empty";
    EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](int v) { return v == 1; }));
    EXPECT_EQ(bar.GetFullText(), "");
    EXPECT_FALSE(bar.IsRefreshPending()) << "the emptied field would search again after its pause";
}

TEST_F(PresetBrowserViews, TheSearchFollowsTheDatabaseNotACopy)
{
    Views::PresetBrowser& page = BuildPage();
    const std::int64_t key = mBrowser->GetResultRows().front().mKey;
    mBrowser->GetModel().GetDatabase().execute("UPDATE Preset_Id SET name='Zz Outside' WHERE key_id="
                                               + std::to_string(key));
    Type(*page.GetSearchBar(), "zz out");
    page.GetSearchBar()->SettleNow();
    EXPECT_EQ(ShownNames(*page.GetResultList()), (Strings{"Zz Outside"}));
}

TEST_F(PresetBrowserViews, AClickAsksForTheRowsLoadAndTheArrowsStep)
{
    Views::PresetBrowser& page = BuildPage();
    Views::PresetBrowserResultList& list = *page.GetResultList();
    list.NotifyRowClicked(1, Views::PresetBrowserResultList::kClick);
    ASSERT_EQ(mBrowser->mLoads.size(), 1u);
    EXPECT_EQ(mBrowser->mLoads.back(), mBrowser->GetResultRows()[1].mPath);
    // The second click of a double click loads nothing more.
    list.NotifyRowClicked(1, Views::PresetBrowserResultList::kDoubleClick);
    EXPECT_EQ(mBrowser->mLoads.size(), 1u);
    list.RefreshRows();
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{1}));
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    ASSERT_EQ(mBrowser->mLoads.size(), 2u);
    EXPECT_EQ(mBrowser->mLoads.back(), mBrowser->GetResultRows()[2].mPath);
}

TEST_F(PresetBrowserViews, TheHeartLikesARowWithoutLoadingItAndIsDrawnOnLikedRows)
{
    // The heart is a glyph of the icon font the bundle ships.
    const Norvane::JuceNorvaneLib::Testing::ShippedFonts fonts;
    Views::PresetBrowser& page = BuildPage();
    Views::PresetBrowserResultList& list = *page.GetResultList();
    const juce::Rectangle<int> heart = list.HeartArea(1);
    const auto liked = [&](int row) { return mBrowser->GetResultRows()[static_cast<std::size_t>(row)].mId.mIsFavorite; };
    // The heart itself, in the colour of its row (not selected, not hovered: the list's text colour).
    const juce::Rectangle<int> mark = heart.withSizeKeepingCentre(heart.getHeight() / 2, heart.getHeight() / 2);
    const auto heartPixels = [&] {
        const juce::Image shot = UiTest::RenderSnapshot(list);
        int count = 0;
        for (int y = mark.getY(); y < mark.getBottom(); ++y)
            for (int x = mark.getX(); x < mark.getRight(); ++x)
                count += shot.getPixelAt(x, y).getARGB() == list.RowMarkColour(1).getARGB() ? 1 : 0;
        return count;
    };
    ASSERT_FALSE(liked(1));
    EXPECT_EQ(heartPixels(), 0);
    list.OnRowClicked(Views::PresetBrowserResultList::kClick, 1, heart.getCentreX(), {});
    EXPECT_TRUE(liked(1));
    EXPECT_TRUE(mBrowser->mLoads.empty()) << "a click on the heart loaded the preset";
    EXPECT_GT(heartPixels(), 10);
    // The file keeps it: a new query reads it back.
    mBrowser->RefreshResults();
    EXPECT_TRUE(liked(1));
    list.NotifyRowClicked(1, Views::PresetBrowserResultList::kClick);
    list.RefreshRows();
    EXPECT_TRUE(list.keyPressed(juce::KeyPress('l', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE(liked(1));
}

// Through the component, as the pointer does it: the base list would make a plain release the
// selection before the heart sees it.
TEST_F(PresetBrowserViews, AReleaseOnAHeartLikesTheGatheredRowsOrItsOwnAndKeepsTheSelection)
{
    Views::PresetBrowser& page = BuildPage();
    Views::PresetBrowserResultList& list = *page.GetResultList();
    const auto liked = [&] {
        std::vector<bool> flags;
        for (const auto& row : mBrowser->GetResultRows())
            flags.push_back(row.mId.mIsFavorite);
        return flags;
    };
    const int h = list.GetRowHeight();
    const auto middle = [&](int row) { return row * h + h / 2; };
    const auto heartX = list.HeartArea(0).getCentreX();
    const auto command = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);
    std::int64_t ms = 10000;
    UiTest::ClickAt(list, list.getWidth() / 2, middle(0), ms += 1000);
    UiTest::ClickAt(list, list.getWidth() / 2, middle(2), ms += 1000, command);
    ASSERT_EQ(list.GetSelection(), (std::vector<int>{0, 2}));
    const std::size_t loads = mBrowser->mLoads.size();
    // Row 2's heart, in the selection: both rows become liked, the selection stays.
    UiTest::ClickAt(list, heartX, middle(2), ms += 1000);
    EXPECT_EQ(liked(), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{0, 2}));
    // Row 1's heart, outside the selection: row 1 alone, and it does not join the selection.
    UiTest::ClickAt(list, heartX, middle(1), ms += 1000);
    EXPECT_EQ(liked(), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{0, 2}));
    // A quick second release on a heart is a toggle of its own.
    UiTest::ClickAt(list, heartX, middle(3), ms += 1000);
    UiTest::ClickAt(list, heartX, middle(3), ms += 100);
    EXPECT_EQ(liked(), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(mBrowser->mLoads.size(), loads) << "a click on a heart loaded a preset";
    // Beside the heart the release is the row's again.
    UiTest::ClickAt(list, list.getWidth() / 2, middle(1), ms += 1000);
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{1}));
    EXPECT_EQ(mBrowser->mLoads.size(), loads + 1);
}

TEST_F(PresetBrowserViews, AFailingLoadIsShownAsAnErrorAndNeverLeavesTheClick)
{
    Views::PresetBrowser& page = BuildPage(kMessagePopup);
    auto* popup = dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup*>(Found("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    mBrowser->mFailLoads = true;
    EXPECT_NO_THROW(page.GetResultList()->NotifyRowClicked(0, Views::PresetBrowserResultList::kClick));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetTitleComponent()->GetText(), "Error");
    EXPECT_EQ(popup->GetMessageComponent()->GetText(), "the loader is gone");
}

TEST_F(PresetBrowserViews, TheToolbarShowsTheNameMarksEditsAndSteps)
{
    ASSERT_TRUE(BuildWith(kPage + kToolbar)) << mPresetBuilder->GetLastError();
    dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser")).OnShowingChanged(true);
    auto& toolbar = dynamic_cast<Views::BrowserToolbarPreset&>(*Found("PresetToolbar"));
    mPresets.mCurrentPreset.mId.mName = "Warm Pad";
    toolbar.UpdateDisplay();
    EXPECT_EQ(Found("Toolbar_Preset_Name")->GetText(), "Warm Pad");
    mPresets.mModified = true;
    toolbar.UpdateDisplay();
    // The same mark as the preset loaders: the name, then "*" with no blank between, once.
    EXPECT_EQ(Found("Toolbar_Preset_Name")->GetText(), "Warm Pad*");
    toolbar.UpdateDisplay();
    EXPECT_EQ(Found("Toolbar_Preset_Name")->GetText(), "Warm Pad*");
    ASSERT_TRUE(mBrowser->SelectPresetAt(1));
    mBrowser->mLoads.clear();
    // A burst of clicks steps the shown preset at once and loads once, at its end.
    toolbar.Click(Views::BrowserToolbarPreset::kNext);
    toolbar.Click(Views::BrowserToolbarPreset::kNext);
    EXPECT_TRUE(mBrowser->mLoads.empty());
    EXPECT_EQ(mBrowser->GetPendingRow(), 3);
    EXPECT_TRUE(toolbar.FlushStepLoad());
    EXPECT_EQ(mBrowser->mLoads, (Strings{mBrowser->GetResultRows()[3].mPath}));
    toolbar.Click(Views::BrowserToolbarPreset::kPrevious);
    EXPECT_TRUE(toolbar.FlushStepLoad());
    EXPECT_FALSE(toolbar.FlushStepLoad());
    EXPECT_EQ(mBrowser->mLoads.back(), mBrowser->GetResultRows()[2].mPath);
    // The preset list names the result's presets, the current one ticked; choosing one loads it.
    using Toolbar = Views::BrowserToolbarPreset;
    const auto idOf = [&](const std::string& text, const std::string& subMenu) {
        for (const auto& entry : toolbar.PresetListEntries())
            if (entry.mText == text && entry.mSubMenu == subMenu)
                return entry.mId;
        return 0;
    };
    Strings presets;
    for (const auto& entry : toolbar.PresetListEntries())
        if (entry.mId >= Toolbar::kFirstPresetId)
        {
            presets.push_back(entry.mText);
            EXPECT_EQ(entry.mTicked, entry.mId == Toolbar::kFirstPresetId + mBrowser->GetCurrentRow()) << entry.mText;
        }
    EXPECT_EQ(presets.size(), 4u);
    toolbar.ChoosePreset(Toolbar::kFirstPresetId + 3);
    EXPECT_EQ(mBrowser->mLoads.back(), mBrowser->GetResultRows()[3].mPath);
    // A bank or a type of the sub-menus filters the browser by it alone; ALL lists everything again.
    ASSERT_NE(idOf("Pads", "Banks"), 0);
    toolbar.ChoosePreset(idOf("Pads", "Banks"));
    EXPECT_EQ(mBrowser->GetResultRows().size(), 2u);
    toolbar.ChoosePreset(idOf("Lead", "Types"));
    ASSERT_EQ(mBrowser->GetResultRows().size(), 1u);
    EXPECT_EQ(mBrowser->GetResultRows()[0].mId.mName, "My Lead");
    EXPECT_TRUE(mBrowser->GetBanksFilter().GetSelection().empty());
    toolbar.ChoosePreset(Toolbar::kAllId);
    EXPECT_EQ(mBrowser->GetResultRows().size(), 4u);
}

// While a playlist is played the toolbar's arrows load its entries in its order at once, never the
// neighbouring result row; at the playlist's ends they load nothing.
TEST_F(PresetBrowserViews, InPlaylistModeTheToolbarsArrowsLoadThePlaylistsEntries)
{
    ASSERT_TRUE(BuildWith(kPage + kToolbar)) << mPresetBuilder->GetLastError();
    dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser")).OnShowingChanged(true);
    auto& toolbar = dynamic_cast<Views::BrowserToolbarPreset&>(*Found("PresetToolbar"));
    const auto& rows = mBrowser->GetResultRows();
    ASSERT_EQ(rows.size(), 4u);
    const std::unique_ptr<Norvane::JuceNorvaneLib::BrowserPlaylists> playlists = PlayLastRowThenFirst();
    ASSERT_TRUE(mBrowser->IsPlaylistMode());
    ASSERT_TRUE(mBrowser->SelectPresetAt(1));
    mBrowser->mLoads.clear();
    const auto fileOf = [](const std::string& path) { return std::filesystem::path(path).filename().string(); };
    struct Click
    {
        const char* button;
        const Norvane::JuceNorvaneLib::PresetResultRow* loaded; // nullptr: nothing loaded
    };
    for (const Click& click : {Click{Views::BrowserToolbarPreset::kPrevious, nullptr},
                               Click{Views::BrowserToolbarPreset::kNext, &rows[3]},
                               Click{Views::BrowserToolbarPreset::kNext, &rows[0]},
                               Click{Views::BrowserToolbarPreset::kNext, nullptr},
                               Click{Views::BrowserToolbarPreset::kPrevious, &rows[3]}})
    {
        const std::size_t before = mBrowser->mLoads.size();
        toolbar.Click(click.button);
        EXPECT_FALSE(toolbar.FlushStepLoad()) << "no row load is put off";
        ASSERT_EQ(mBrowser->mLoads.size(), before + (click.loaded != nullptr ? 1 : 0)) << click.button;
        if (click.loaded != nullptr)
        {
            EXPECT_EQ(fileOf(mBrowser->mLoads.back()), fileOf(click.loaded->mPath));
        }
        EXPECT_EQ(mBrowser->GetPendingRow(), -1) << "no result row was stepped to";
    }
    mBrowser->SetBrowsePlaylists(nullptr);
}

// While a playlist is played the result list's arrow keys walk its entries, in its order, and
// leave the rows' selection alone; outside playlist mode they step through the rows again.
TEST_F(PresetBrowserViews, InPlaylistModeTheListsArrowKeysLoadThePlaylistsEntries)
{
    Views::PresetBrowser& page = BuildPage();
    Views::PresetBrowserResultList& list = *page.GetResultList();
    const auto& rows = mBrowser->GetResultRows();
    ASSERT_EQ(rows.size(), 4u);
    const std::unique_ptr<Norvane::JuceNorvaneLib::BrowserPlaylists> playlists = PlayLastRowThenFirst();
    ASSERT_TRUE(mBrowser->IsPlaylistMode());
    ASSERT_TRUE(mBrowser->SelectPresetAt(1));
    list.RefreshRows();
    mBrowser->mLoads.clear();
    const auto fileOf = [](const std::string& path) { return std::filesystem::path(path).filename().string(); };
    struct Key
    {
        int code;
        const Norvane::JuceNorvaneLib::PresetResultRow* loaded; // nullptr: nothing loaded
    };
    for (const Key& key : {Key{juce::KeyPress::upKey, nullptr}, Key{juce::KeyPress::downKey, &rows[3]},
                           Key{juce::KeyPress::downKey, &rows[0]}, Key{juce::KeyPress::downKey, nullptr},
                           Key{juce::KeyPress::upKey, &rows[3]}})
    {
        const std::size_t before = mBrowser->mLoads.size();
        EXPECT_TRUE(list.keyPressed(juce::KeyPress(key.code))) << "taken even at an end";
        ASSERT_EQ(mBrowser->mLoads.size(), before + (key.loaded != nullptr ? 1 : 0)) << key.code;
        if (key.loaded != nullptr)
        {
            EXPECT_EQ(fileOf(mBrowser->mLoads.back()), fileOf(key.loaded->mPath));
        }
        EXPECT_EQ(list.GetSelection(), (std::vector<int>{1})) << "the rows were stepped through";
    }
    mBrowser->SetBrowsePlaylists(nullptr);
    mBrowser->mLoads.clear();
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    ASSERT_EQ(mBrowser->mLoads.size(), 1u);
    EXPECT_EQ(mBrowser->mLoads.back(), rows[2].mPath);
}

TEST_F(PresetBrowserViews, TheSettingsMenuOffersTheSoundDesignToolsOnlyInTheirModes)
{
    using Toolbar = Views::BrowserToolbarPreset;
    ASSERT_TRUE(BuildWith(kPage + kToolbar)) << mPresetBuilder->GetLastError();
    auto& toolbar = dynamic_cast<Toolbar&>(*Found("PresetToolbar"));
    struct Case
    {
        bool available;
        bool on;
        bool validator;
        Strings entries; // the in-house entries after "About", in order ("*": ticked)
    };
    const std::vector<Case> cases = {
        {false, false, false, {}},
        {true, false, false, {"Sound Designer Mode "}},
        {true, true, false, {"Sound Designer Mode *", "Open Sound Design Window "}},
        {false, false, true, {"Open Sound Design Window "}},
        {true, false, true, {"Sound Designer Mode ", "Open Sound Design Window "}},
    };
    for (const Case& c : cases)
    {
        mPresets.mSoundDesignAvailable = c.available;
        mPresets.mSoundDesign = c.on;
        mPresets.mValidator = c.validator;
        const auto entries = toolbar.SettingsEntries();
        Strings modes;
        bool afterAbout = false;
        for (const auto& entry : entries)
        {
            if (afterAbout && entry.mId != 0)
                modes.push_back(entry.mText + (entry.mTicked ? "*" : ""));
            afterAbout = afterAbout || entry.mId == Toolbar::kAbout;
        }
        EXPECT_EQ(modes, c.entries) << c.available << c.on << c.validator;
        // Never two separators in a row, never one at the end.
        for (std::size_t i = 1; i < entries.size(); ++i)
            EXPECT_FALSE(entries[i].mId == 0 && entries[i - 1].mId == 0);
        EXPECT_NE(entries.back().mId, 0);
    }
    // The mode entry switches the mode.
    mPresets.mSoundDesignAvailable = true;
    mPresets.mSoundDesign = false;
    toolbar.ChooseSetting(Toolbar::kSoundDesignerMode);
    EXPECT_TRUE(mPresets.mSoundDesign);
    toolbar.ChooseSetting(Toolbar::kSoundDesignerMode);
    EXPECT_FALSE(mPresets.mSoundDesign);
}

// The in-house entries are set apart from "About" by a line whichever of them comes first.
TEST_F(PresetBrowserViews, TheInHouseEntriesAreSetApartFromAboutByALine)
{
    using Toolbar = Views::BrowserToolbarPreset;
    ASSERT_TRUE(BuildWith(kPage + kToolbar)) << mPresetBuilder->GetLastError();
    auto& toolbar = dynamic_cast<Toolbar&>(*Found("PresetToolbar"));
    struct Case
    {
        bool available;
        bool validator;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}})
    {
        SCOPED_TRACE(std::to_string(c.available) + std::to_string(c.validator));
        mPresets.mSoundDesignAvailable = c.available;
        mPresets.mValidator = c.validator;
        const auto entries = toolbar.SettingsEntries();
        const auto about = std::find_if(entries.begin(), entries.end(),
                                        [](const auto& entry) { return entry.mId == Toolbar::kAbout; });
        ASSERT_NE(about, entries.end());
        ASSERT_GE(std::distance(about, entries.end()), 3);
        EXPECT_EQ(std::next(about)->mId, 0);
        EXPECT_NE(std::next(about, 2)->mId, 0);
    }
}

// A system root of the test's own, where the in-house marker files are looked for; the
// resources are read again on entry and on exit.
class SystemRootOfThisTest
{
public:
    SystemRootOfThisTest(std::string resources, const std::string& systemRoot)
        : mResources(std::move(resources)), mEnv("NORVANE_SYSTEM_ROOT", systemRoot.c_str())
    {
        Reset();
    }
    ~SystemRootOfThisTest() { Reset(); }

private:
    void Reset() const
    {
        Norvane::Resources::DestroyInstance();
        Norvane::Resources::GetInstance().AddNewResourcesPath(mResources);
    }
    std::string mResources;
    TestSupport::ScopedEnv mEnv;
};

TEST_F(PresetBrowserViews, TheSettingsMenuOpensOneSoundDesignWindowAndItsCloseButtonDeletesIt)
{
    using Toolbar = Views::BrowserToolbarPreset;
    // The window opens only with the maker's marker file, in a system root of this test's own.
    const SystemRootOfThisTest systemRoot(mFolder.Path().string(), mPresetFolder.MakeFolder("system"));
    std::ofstream(mPresetFolder.MakeFolder("system/Norvane") + "/sounddesignmode.txt") << "1";
    ASSERT_TRUE(BuildWith(kPage + kToolbar)) << mPresetBuilder->GetLastError();
    auto& toolbar = dynamic_cast<Toolbar&>(*Found("PresetToolbar"));
    mPresets.mSoundDesignAvailable = true;
    mPresets.mSoundDesign = true;

    toolbar.ChooseSetting(Toolbar::kOpenSoundDesignWindow);
    auto* first = dynamic_cast<Norvane::JuceNorvaneLib::SoundDesignManager::SoundDesignerWindow*>(
        toolbar.GetSoundDesignWindow());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->getName(), "Sound Design Manager");
    EXPECT_EQ(first->GetTabs()->getNumTabs(), 3);
    const juce::Rectangle<int> area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_EQ(first->getWidth(), 3 * area.getWidth() / 8);
    EXPECT_EQ(first->getHeight(), 7 * area.getHeight() / 8);

    // Chosen again: one window, the new one.
    juce::Component::SafePointer<juce::Component> old(first);
    toolbar.ChooseSetting(Toolbar::kOpenSoundDesignWindow);
    EXPECT_EQ(old.getComponent(), nullptr) << "the first window is deleted";
    auto* second = toolbar.GetSoundDesignWindow();
    ASSERT_NE(second, nullptr);

    second->closeButtonPressed();
    EXPECT_FALSE(second->isVisible());
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return toolbar.GetSoundDesignWindow() == nullptr; }, 60000));
}

namespace {
// The settings menu's entries below "About": the in-house modes and tools.
Strings EntriesAfterAbout(const Views::BrowserToolbarPreset& toolbar)
{
    Strings modes;
    bool afterAbout = false;
    for (const auto& entry : toolbar.SettingsEntries())
    {
        if (afterAbout && entry.mId != 0)
            modes.push_back(entry.mText);
        afterAbout = afterAbout || entry.mId == Views::BrowserToolbarPreset::kAbout;
    }
    return modes;
}
} // namespace

// "NKS2 Viewer " is offered in an editor with a builder while its marker file is there, before
// the debug window, and asks the preset manager to show the instrument's NKS description.
TEST_F(PresetBrowserViews, TheSettingsMenuOffersTheNksDescriptionByItsMarkerAndAsksTheManagerToShowIt)
{
    using Toolbar = Views::BrowserToolbarPreset;
    const SystemRootOfThisTest systemRoot(mFolder.Path().string(), mPresetFolder.MakeFolder("system"));
    ASSERT_TRUE(BuildWith(kPage + kToolbar)) << mPresetBuilder->GetLastError();
    auto& toolbar = dynamic_cast<Toolbar&>(*Found("PresetToolbar"));
    const auto inHouseEntries = [&] { return EntriesAfterAbout(toolbar); };
    const std::string markers = mPresetFolder.MakeFolder("system/Norvane");
    std::ofstream(markers + "/nks2mode.txt") << "1";
    EXPECT_EQ(inHouseEntries(), Strings{}) << "outside an editor there is no builder";
    Norvane::JuceNorvaneLib::DeclarativeUI::BaseView view(mPresetBuilder.get(), nullptr, true);
    view.addAndMakeVisible(*mRoot);
    EXPECT_EQ(inHouseEntries(), Strings{Toolbar::kNks2ViewerText});
    std::ofstream(markers + "/debugmode.txt") << "1";
    std::ofstream(markers + "/tutoeditormode.txt") << "1";
    EXPECT_EQ(inHouseEntries(), (Strings{Toolbar::kOpenTutoEditorWindowText, Toolbar::kNks2ViewerText,
                                         Toolbar::kOpenDebugWindowText}));
    toolbar.ChooseSetting(Toolbar::kNks2Viewer);
    EXPECT_EQ(mPresets.mNksDescriptionsShown, 1);
    std::filesystem::remove(markers + "/nks2mode.txt");
    EXPECT_EQ(inHouseEntries(), (Strings{Toolbar::kOpenTutoEditorWindowText, Toolbar::kOpenDebugWindowText}));
    view.removeChildComponent(mRoot.get());
    mPresetBuilder->SetBaseView(nullptr);
}

// The tour editor and the debug window are offered in an editor with a builder, each with its
// marker file; the tour editor opens once, its controller hears the editor's components, and its
// close button lets the builder destroy it.
TEST_F(PresetBrowserViews, TheSettingsMenuOffersTheTourEditorByItsMarkerAndOpensItOnce)
{
    using Toolbar = Views::BrowserToolbarPreset;
    const std::string system = mPresetFolder.MakeFolder("system");
    const SystemRootOfThisTest systemRoot(mFolder.Path().string(), system);
    ASSERT_TRUE(BuildWith(kPage + kToolbar)) << mPresetBuilder->GetLastError();
    auto& toolbar = dynamic_cast<Toolbar&>(*Found("PresetToolbar"));
    const auto inHouseEntries = [&] { return EntriesAfterAbout(toolbar); };
    const std::string markers = mPresetFolder.MakeFolder("system/Norvane");
    const auto setMarker = [&](const char* name, bool on) {
        const std::string path = markers + "/" + name;
        if (on)
            std::ofstream(path) << "1";
        else
            std::filesystem::remove(path);
    };
    setMarker("tutoeditormode.txt", true);
    setMarker("debugmode.txt", true);
    EXPECT_EQ(inHouseEntries(), Strings{}) << "outside an editor there is no builder to open them over";

    Norvane::JuceNorvaneLib::DeclarativeUI::BaseView view(mPresetBuilder.get(), nullptr, true);
    view.addAndMakeVisible(*mRoot);
    struct Case
    {
        bool tuto;
        bool debug;
        Strings entries;
    };
    const std::vector<Case> cases = {
        {false, false, {}},
        {true, false, {Toolbar::kOpenTutoEditorWindowText}},
        {false, true, {Toolbar::kOpenDebugWindowText}},
        {true, true, {Toolbar::kOpenTutoEditorWindowText, Toolbar::kOpenDebugWindowText}},
    };
    for (const Case& c : cases)
    {
        setMarker("tutoeditormode.txt", c.tuto);
        setMarker("debugmode.txt", c.debug);
        EXPECT_EQ(inHouseEntries(), c.entries) << c.tuto << c.debug;
    }

    setMarker("tutoeditormode.txt", false);
    toolbar.ChooseSetting(Toolbar::kOpenTutoEditorWindow);
    EXPECT_EQ(mPresetBuilder->GetTutoEditorWindow(), nullptr) << "the marker was removed meanwhile";
    setMarker("tutoeditormode.txt", true);
    toolbar.ChooseSetting(Toolbar::kOpenTutoEditorWindow);
    auto* window = dynamic_cast<Norvane::JuceNorvaneLib::TutoEditor::TutoEditorWindow*>(
        mPresetBuilder->GetTutoEditorWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(mPresetBuilder->GetTutorialEditorListener(), &window->GetController());
    toolbar.ChooseSetting(Toolbar::kOpenTutoEditorWindow);
    EXPECT_EQ(mPresetBuilder->GetTutoEditorWindow(), window) << "an open editor is kept";

    window->closeButtonPressed();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(mPresetBuilder->GetTutorialEditorListener(), nullptr) << "the components stop reporting at once";
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return mPresetBuilder->GetTutoEditorWindow() == nullptr; }, 60000));

    // The window points into the build: a rebuilt editor's old builder takes it along.
    toolbar.ChooseSetting(Toolbar::kOpenTutoEditorWindow);
    const juce::Component::SafePointer<juce::Component> open(mPresetBuilder->GetTutoEditorWindow());
    ASSERT_NE(open.getComponent(), nullptr);
    view.removeChildComponent(mRoot.get());
    mPresetBuilder->SetBaseView(nullptr);
    ASSERT_TRUE(BuildWith(kPage + kToolbar)) << mPresetBuilder->GetLastError();
    EXPECT_EQ(open.getComponent(), nullptr);
}

TEST_F(PresetBrowserViews, AFilterPanelListsTheDatabasesItemsAndItsClicksFilterTheList)
{
    const std::string panels =
        R"(<smartfilledcomponent item-h="24" title="Banks Filter" x="0" y="340" w="600" h="30" filter="banks"/>)"
        R"(<smartfilledcomponent item-h="24" title="Types Filter" x="0" y="372" w="600" h="30" filter="types"/>)"
        R"(<activefilterscomponent item-h="24" title="Active Filters" x="0" y="300" w="600" h="30" text-color="FFFFFFFF")"
        R"( cross="1"/>)";
    ASSERT_TRUE(BuildWith(R"(<presetbrowser title="PresetBrowser" x="0" y="0" w="600" h="420">)" + panels
                          + R"(<presetbrowserresultlist title="PRL Body" x="10" y="44" w="580" h="240")" + kListLook
                          + "/></presetbrowser>"))
        << mPresetBuilder->GetLastError();
    auto& page = dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser"));
    page.OnShowingChanged(true);
    auto& banks = dynamic_cast<Views::SmartFilledComponent&>(*Found("Banks Filter"));
    const auto names = [](const Views::SmartFilledComponent& panel) {
        Strings out;
        for (const auto& chip : panel.GetChips())
            out.push_back(chip.mName);
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(banks), (Strings{"Basses", "Mine", "Pads"}));
    banks.ClickItem("Pads", false);
    Strings shown = ShownNames(*page.GetResultList());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (Strings{"Glass Pad", "Warm Pad"}));
    // The chip shows its selection; the types panel dims the types the bank leaves without results.
    const auto chip = [&](const Views::SmartFilledComponent& panel, const std::string& name) {
        for (const auto& c : panel.GetChips())
            if (c.mName == name)
                return c;
        return Views::SmartFilledComponent::Chip{};
    };
    EXPECT_TRUE(chip(banks, "Pads").mSelected);
    auto& types = dynamic_cast<Views::SmartFilledComponent&>(*Found("Types Filter"));
    EXPECT_TRUE(chip(types, "Pad").mMatching);
    EXPECT_FALSE(chip(types, "Bass").mMatching);
    // The active filters show the chosen bank as a chip with a cross; a click on it removes it.
    auto& active = dynamic_cast<Views::ActiveFiltersComponent&>(*Found("Active Filters"));
    ASSERT_EQ(active.GetChips().size(), 1u);
    const Views::SmartFilledComponent::Chip pads = active.GetChips()[0];
    EXPECT_EQ(pads.mName, "Pads");
    EXPECT_TRUE(pads.mRemovable);
    const juce::Image shot = UiTest::RenderSnapshot(active);
    int crossPixels = 0;
    for (int y = pads.mBounds.getY(); y < pads.mBounds.getBottom(); ++y)
        for (int x = pads.mBounds.getRight() - pads.mBounds.getHeight() / 2 - 6; x < pads.mBounds.getRight(); ++x)
            crossPixels += shot.getPixelAt(x, y).getBrightness() > 0.8f ? 1 : 0;
    EXPECT_GT(crossPixels, 4) << "the chip's cross is not drawn";
    active.ClickChip(pads, false);
    EXPECT_TRUE(active.GetChips().empty());
    EXPECT_TRUE(mBrowser->GetBanksFilter().GetSelection().empty());
    EXPECT_EQ(page.GetResultList()->GetNbRows(), 4);
    EXPECT_FALSE(BuildWith(R"(<smartfilledcomponent item-h="24" title="Nope" w="100" h="20" filter="colours"/>)"));
}

const std::string kTextInputPopup =
    R"(<text-input-popup title="TextInputPopup" x="0" y="0" w="300" h="200" hide="1">)"
    R"(<label title="TextInputPopup Title" x="0" y="0" w="300" h="30"/>)"
    R"(<label title="TextInputPopup Message" x="0" y="40" w="300" h="20"/>)"
    R"(<button title="TextInputPopup Buttons 1" x="200" y="160" w="80" h="30"/>)"
    R"(<button title="TextInputPopup Buttons 2" x="100" y="160" w="80" h="30"/>)"
    R"(<textbox title="TextInputPopup Text Entry" x="0" y="80" w="300" h="20" editable="1"/></text-input-popup>)";

// The page's three views: their buttons, and the bank tiles of the sound-banks view over the list.
const std::string kViews =
    R"(<button title="All Sounds Button" x="320" y="10" w="80" h="24" text="All"/>)"
    R"(<button title="Liked Sounds Button" x="410" y="10" w="80" h="24" text="Liked"/>)"
    R"(<button title="Browser Sound Banks Button" x="500" y="10" w="90" h="24" text="Banks"/>)"
    R"(<smartcomponent title="Browser Sound Banks Panel" x="10" y="44" w="580" h="240" bg-color="FF16181C">)"
    R"(<smartfilledbankimage item-h="24" title="Browser Sound Banks Filter" x="10" y="10" w="560" h="220" tile-size="80")"
    R"( padding="6" text-color="FFFFFFFF" item-active-color="FF2F8FC0"/></smartcomponent>)";

constexpr juce::uint32 kPictureColour = 0xFFD03020;

struct OwnPageOptions
{
    // The description's connections between the page's own components, as the editor makes them.
    bool withItsConnections = false;
};

class BankViews : public PresetBrowserViews
{
protected:
    Views::PresetBrowser& BuildViews(const std::string& more = "", const std::string& views = kViews)
    {
        std::string page = kPage;
        page.insert(page.rfind("</presetbrowser>"), views);
        EXPECT_TRUE(BuildWith(page + kMessagePopup + kTextInputPopup + more)) << mPresetBuilder->GetLastError();
        auto& browser = dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser"));
        Tiles().SetImagesFolder(mImagesFolder);
        browser.OnShowingChanged(true);
        return browser;
    }
    // The description's connections whose source and destination are both on the page.
    static std::string ConnectionsWithin(const std::string& text, const std::string& page)
    {
        const auto onPage = [&](const std::string& element, const std::string& attribute) {
            const std::size_t at = element.find(attribute + "=\"");
            if (at == std::string::npos)
                return false;
            const std::size_t from = at + attribute.size() + 2;
            const std::string title = element.substr(from, element.find('"', from) - from);
            return page.find("title=\"" + title + "\"") != std::string::npos;
        };
        std::string connections;
        for (std::size_t at = text.find("<connect "); at != std::string::npos; at = text.find("<connect ", at + 1))
        {
            const std::string element = text.substr(at, text.find("/>", at) + 2 - at);
            if (onPage(element, "src") && onPage(element, "dest"))
                connections += element;
        }
        return connections;
    }
    // Tarsel3's own browser page, as its editor's description declares it, at the editor's size.
    void BuildInstrumentsOwnPage(OwnPageOptions options = {})
    {
        const std::string text =
            juce::File(juce::String(TARSEL_RESOURCES_FOLDER) + "/Tarsel3_gui.xml").loadFileAsString().toStdString();
        const std::size_t begin = text.find("<presetbrowser");
        const std::size_t end = text.find("</presetbrowser>");
        ASSERT_NE(begin, std::string::npos);
        ASSERT_NE(end, std::string::npos);
        const std::string page = text.substr(begin, end + std::string("</presetbrowser>").size() - begin);
        const std::string actions = options.withItsConnections ? ConnectionsWithin(text, page) : std::string();
        // The editor's size, which the page fills.
        mRoot->setSize(1580, 1024);
        const std::string path = mFolder.Write(
            "Tarsel3_browser_gui.xml",
            R"(<rootnode syntax_version="2"><components x="0" y="0" w="1580" h="1024">)" + page + kMessagePopup +
                kTextInputPopup + "</components><actions>" + actions + "</actions></rootnode>");
        mPresetBuilder.reset();
        mRoot->DeleteAllChildren();
        mPresetBuilder = std::make_unique<PresetBuilder>(mPresets, mStore, mRoot.get());
        ASSERT_TRUE(mPresetBuilder->BuildUI(path, "", "", false, nullptr)) << mPresetBuilder->GetLastError();
        dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser")).OnShowingChanged(true);
        mBrowser->UpdateSmartFilledControllers(true);
    }
    Views::SmartFilledBankImage& Tiles() const
    {
        return dynamic_cast<Views::SmartFilledBankImage&>(*Found("Browser Sound Banks Filter"));
    }
    static Strings NamesOf(const Views::SmartFilledComponent& panel)
    {
        Strings names;
        for (const auto& chip : panel.GetChips())
            names.push_back(chip.mName);
        return names;
    }
    static juce::Rectangle<int> TileOf(const Views::SmartFilledComponent& panel, const std::string& name)
    {
        for (const auto& chip : panel.GetChips())
            if (chip.mName == name)
                return chip.mBounds;
        ADD_FAILURE() << "no tile " << name;
        return {};
    }
    // As the mouse clicks at the middle of the bank's tile.
    void ClickTile(const std::string& name, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const juce::Point<int> at = TileOf(Tiles(), name).getCentre();
        Tiles().mouseDown(UiTest::MouseAtTime(Tiles(), at.x, at.y, 0, mods));
        Tiles().mouseUp(UiTest::MouseAtTime(Tiles(), at.x, at.y, 0, mods));
    }
    void Click(Views::PresetBrowser& page, const std::string& button)
    {
        SmartComponent* found = Found(button);
        ASSERT_NE(found, nullptr) << button;
        page.onSmartComponentClicked(found, UiTest::MouseAtTime(*found, 1, 1, 0));
    }
    bool IsOn(const std::string& button) const
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ButtonBase&>(*Found(button)).GetToggleState();
    }
    std::string ImagePath(const std::string& bank) const { return mImagesFolder + "/" + bank + ".png"; }
    void WritePicture(const std::string& bank, int width, int height) const
    {
        juce::Image picture(juce::Image::ARGB, width, height, false);
        picture.clear(picture.getBounds(), juce::Colour(kPictureColour));
        juce::File(ImagePath(bank)).deleteFile();
        juce::FileOutputStream out{juce::File(ImagePath(bank))};
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, out));
    }
    Strings SortedShownNames(const Views::PresetBrowser& page) const
    {
        Strings names = ShownNames(*page.GetResultList());
        std::sort(names.begin(), names.end());
        return names;
    }
    int RowOf(const std::string& name) const
    {
        const auto& rows = mBrowser->GetResultRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].mId.mName == name)
                return static_cast<int>(i);
        return -1;
    }
    Norvane::JuceNorvaneLib::Dialogs::MessagePopup& Message() const
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(*Found("MessagePopup"));
    }
    Norvane::JuceNorvaneLib::Dialogs::TextInputPopup& Input() const
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::TextInputPopup&>(*Found("TextInputPopup"));
    }
    std::string UserBankFolder(const std::string& bank) const
    {
        return mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/User/" + bank;
    }

    std::string mImagesFolder = mPresetFolder.MakeFolder("bank images");
};

// The toolbar picker beside the page, over the fixture presets and two of Pad's subtypes.
class ToolbarPicker : public BankViews
{
protected:
    using Picker = Norvane::JuceNorvaneLib::Browser::MultiColumn::MCBToolbarBrowser;

    Picker& BuildPicker(const std::string& attributes)
    {
        WritePreset("Factory", "Pads", "Air Pad", "Pad", "Atmosphere");
        auto browser = std::make_unique<CountingBrowser>(
            mPresetsRoot + "/db.db3", nullptr, Strings{Norvane::JuceNorvaneLib::GetInstrumentName(2, true)});
        browser->Initialize(true, false);
        mBrowser = browser.get();
        mPresets.mPresetBrowserController = std::move(browser);
        mPage = &BuildPage(kMessagePopup + R"(<MCBToolbarPresetBrowser title="Picker" x="0" y="0" w="480" h="200" )" +
                           attributes + "/>");
        auto* picker = dynamic_cast<Picker*>(Found("Picker"));
        EXPECT_NE(picker, nullptr);
        return *picker;
    }
    static Strings Column(const Picker& picker, std::size_t column)
    {
        Strings rows;
        if (const auto* list = picker.GetList(column))
            for (std::size_t i = 0; i < list->GetItemCount(); ++i)
                rows.push_back(list->GetItem(i) != nullptr ? list->GetItem(i)->GetItemText() : "<unmade>");
        return rows;
    }
    // As the mouse clicks the entry, then the preset in the column it opens.
    static void Choose(Picker& picker, const std::string& entry, const std::string& preset)
    {
        for (const auto& [column, name] : {std::pair<std::size_t, std::string>{0, entry}, {1, preset}})
        {
            const Strings rows = Column(picker, column);
            const auto at = std::find(rows.begin(), rows.end(), name);
            ASSERT_NE(at, rows.end()) << name << " in column " << column;
            ButtonTest::Click(*picker.GetList(column)->GetItem(static_cast<std::size_t>(at - rows.begin())));
        }
    }
    Strings TypesChosen() const
    {
        const auto& chosen = mBrowser->GetTypesFilter().GetSelection();
        return {chosen.begin(), chosen.end()};
    }
    std::string LastLoadName() const
    {
        return mBrowser->mLoads.empty() ? "<none>" : std::filesystem::path(mBrowser->mLoads.back()).stem().string();
    }

    Views::PresetBrowser* mPage = nullptr;
};

TEST_F(ToolbarPicker, ChoicesSetOrClearTheMainBrowsersFiltersSoBothListTheSame)
{
    Picker& picker = BuildPicker("");
    EXPECT_EQ(Column(picker, 0), (Strings{"All", "Bass", "Lead", "Pad"})) << "no filter: no Filter entry";

    // A category over an unfiltered list filters the main browser by that type alone.
    Choose(picker, "Pad", "Glass Pad");
    EXPECT_EQ(TypesChosen(), (Strings{"Pad"}));
    EXPECT_EQ(SortedShownNames(*mPage), (Strings{"Air Pad", "Glass Pad", "Warm Pad"}));
    EXPECT_EQ(LastLoadName(), "Glass Pad");
    EXPECT_EQ(picker.GetLastCategory(), "Pad");
    // The same category again leaves the filters alone: no query runs.
    const int queries = mBrowser->mQueries;
    Choose(picker, "Pad", "Warm Pad");
    EXPECT_EQ(mBrowser->mQueries, queries);
    EXPECT_EQ(LastLoadName(), "Warm Pad");

    // A search makes the main list a filtered one: the picker offers it as "Filter".
    Type(*mPage->GetSearchBar(), "Glass");
    mPage->GetSearchBar()->SettleNow();
    picker.RefreshData();
    EXPECT_EQ(Column(picker, 0), (Strings{"All", "Filter", "Bass", "Lead", "Pad"}));
    EXPECT_EQ(Column(picker, 1), (Strings{"Glass Pad"})) << "the Filter entry is chosen when the current preset is not in it";

    // A preset chosen under All clears every filter, the search too; with nothing filtered and the
    // plain mode, the Filter entry goes.
    Choose(picker, "All", "Deep Bass");
    EXPECT_TRUE(TypesChosen().empty());
    EXPECT_FALSE(mBrowser->HasFilterSelectionBeyondOneType());
    EXPECT_EQ(SortedShownNames(*mPage), (Strings{"Air Pad", "Deep Bass", "Glass Pad", "My Lead", "Warm Pad"}));
    EXPECT_EQ(Column(picker, 0), (Strings{"All", "Bass", "Lead", "Pad"}));
    EXPECT_EQ(std::filesystem::path(mBrowser->GetCurrentPath()).stem(), "Deep Bass") << "the main list marks the preset";
    EXPECT_EQ(mPage->GetResultList()->GetSelection(), (std::vector<int>{RowOf("Deep Bass")})) << "before its load";
    EXPECT_EQ(LastLoadName(), "Deep Bass");
    EXPECT_EQ(picker.GetLastCategory(), "All");
    ASSERT_NE(picker.GetCurrentNode(), nullptr);
    EXPECT_EQ(picker.GetCurrentNode()->GetName(), "Deep Bass");
    EXPECT_EQ(picker.GetCurrentNode()->GetPath(false), mBrowser->GetCurrentPath()) << "a preset's path is its file";

    // The liked list is a filter of its own: a preset it holds loads without touching any filter.
    mPage->GetResultList()->ToggleLiked(RowOf("My Lead"));
    mBrowser->SetResultMode(1, true);
    picker.RefreshData();
    ASSERT_EQ(Column(picker, 0).at(1), "Filter");
    Choose(picker, "Lead", "My Lead");
    EXPECT_EQ(mBrowser->GetResultMode(), 1);
    EXPECT_TRUE(TypesChosen().empty());
    EXPECT_EQ(LastLoadName(), "My Lead");
    EXPECT_EQ(picker.GetLastCategory(), "");
}

TEST_F(ToolbarPicker, AChoiceThatResetsTheFiltersEndsTheHardwareBrowsingFirst)
{
    Picker& picker = BuildPicker("");
    mBrowser->StartBrowsing();
    mBrowser->BrowseTurn(1, 0.0f, true);
    ASSERT_TRUE(mBrowser->IsHardwareBrowsing());
    // A category over a plain list only narrows it: the browsing goes on.
    Choose(picker, "Pad", "Glass Pad");
    EXPECT_TRUE(mBrowser->IsHardwareBrowsing());
    // Under All, the filters are reset: the pending step is dropped with the browsing.
    Choose(picker, "All", "Deep Bass");
    EXPECT_FALSE(mBrowser->IsHardwareBrowsing());
    EXPECT_EQ(std::filesystem::path(mBrowser->GetCurrentPath()).stem(), "Deep Bass");
    EXPECT_EQ(LastLoadName(), "Deep Bass");
}

TEST_F(ToolbarPicker, APickerThatHoldsThePlayingPresetIsTheOneItsDispatcherShows)
{
    using Dispatcher = Norvane::JuceNorvaneLib::Browser::MultiColumn::MCBDispatcher;
    Picker& first = BuildPicker("");
    Choose(first, "Pad", "Glass Pad");
    ASSERT_EQ(TypesChosen(), (Strings{"Pad"}));
    // The load done, the main browser marks the preset as the one playing.
    ASSERT_FALSE(mBrowser->mLoads.empty());
    mBrowser->SelectEntry(mBrowser->mLoads.back());
    ASSERT_EQ(std::filesystem::path(mBrowser->GetCurrentPath()).stem(), "Glass Pad");

    // Built again, pickers alone, with the main list filtered by Pad: the default picker shows
    // Pad's subtypes, so it has no Pad entry to find the playing preset in; the other finds it while
    // building, before the dispatcher is attached, and is shown once it is.
    const std::string picker = R"(<MCBToolbarPresetBrowser x="0" y="0" w="480" h="200" )";
    ASSERT_TRUE(BuildWith(kMessagePopup +
                          R"(<MCBDispatcher title="Pickers" x="0" y="0" w="480" h="200" default-browser="Subtypes">)" +
                          picker + R"(title="Subtypes" show-subtypes-for-types="Pad"/>)" + picker +
                          R"(title="Types"/></MCBDispatcher>)"))
        << mPresetBuilder->GetLastError();
    auto& dispatcher = dynamic_cast<Dispatcher&>(*Found("Pickers"));
    ASSERT_NE(dispatcher.GetActiveBrowser(), nullptr);
    const auto shown = [&](const char* name) {
        return TestSupport::PumpMessagesUntil([&] { return dispatcher.GetActiveBrowser()->getName() == name; }, 60000);
    };
    EXPECT_TRUE(shown("Types"));
    EXPECT_TRUE(Found("Types")->isVisible());
    EXPECT_FALSE(Found("Subtypes")->isVisible());
    auto& types = dynamic_cast<Picker&>(*Found("Types"));
    ASSERT_NE(types.GetCurrentNode(), nullptr);
    EXPECT_EQ(types.GetCurrentNode()->GetName(), "Glass Pad");

    // A picker that finds the playing preset once attached is shown at once.
    dispatcher.ActivateBrowserByName("Subtypes");
    ASSERT_EQ(dispatcher.GetActiveBrowser()->getName(), "Subtypes");
    types.RefreshData();
    EXPECT_TRUE(shown("Types"));
}

TEST_F(ToolbarPicker, ASubtypeEntryFiltersTheMainBrowserBySubtypeNotByType)
{
    Picker& picker = BuildPicker(R"(show-subtypes-for-types="Pad")");
    EXPECT_EQ(Column(picker, 0), (Strings{"All", "Atmosphere", "Bass", "Lead"}));
    Choose(picker, "Atmosphere", "Air Pad");
    EXPECT_TRUE(TypesChosen().empty());
    const auto& subtypes = mBrowser->GetSubtypesFilter().GetSelection();
    EXPECT_EQ(Strings(subtypes.begin(), subtypes.end()), (Strings{"Atmosphere"}));
    EXPECT_EQ(SortedShownNames(*mPage), (Strings{"Air Pad"}));
    EXPECT_EQ(LastLoadName(), "Air Pad");
}

TEST_F(BankViews, TheSoundBanksViewShowsEveryBankAndAClickListsThatBankAloneInAllSounds)
{
    Views::PresetBrowser& page = BuildViews();
    EXPECT_EQ(page.GetView(), Views::PresetBrowser::View::AllSounds);
    EXPECT_TRUE(IsOn("All Sounds Button"));
    EXPECT_FALSE(Found("Browser Sound Banks Panel")->isVisible());
    Click(page, "Liked Sounds Button");
    mBrowser->GetTypesFilter().SetSelectedItems({"Bass"}, true);
    Click(page, "Browser Sound Banks Button");
    EXPECT_EQ(page.GetView(), Views::PresetBrowser::View::SoundBanks);
    EXPECT_TRUE(Found("Browser Sound Banks Panel")->isVisible());
    EXPECT_TRUE(IsOn("Browser Sound Banks Button"));
    EXPECT_FALSE(IsOn("Liked Sounds Button"));
    // Factory banks first, then the user's, each by name.
    EXPECT_EQ(NamesOf(Tiles()), (Strings{"Basses", "Pads", "Mine"}));

    ClickTile("Pads");
    EXPECT_EQ(page.GetView(), Views::PresetBrowser::View::AllSounds);
    EXPECT_FALSE(Found("Browser Sound Banks Panel")->isVisible());
    EXPECT_TRUE(IsOn("All Sounds Button"));
    EXPECT_EQ(mBrowser->GetResultMode(), 0);
    EXPECT_EQ(SortedShownNames(page), (Strings{"Glass Pad", "Warm Pad"}));
    EXPECT_EQ(Found("PRL Count")->GetText(), "2 presets");
    EXPECT_TRUE(mBrowser->GetTypesFilter().GetSelection().empty()) << "the other filters still narrow the bank";
    EXPECT_EQ(mBrowser->GetBanksFilter().GetSelection(), (std::set<std::string>{"Pads"}));

    // Back on the tiles, the bank the list is filtered by is framed; another bank replaces it.
    Click(page, "Browser Sound Banks Button");
    const juce::Rectangle<int> pads = TileOf(Tiles(), "Pads");
    const juce::Image shot = UiTest::RenderSnapshot(Tiles());
    EXPECT_TRUE(UiTest::PixelIs(shot, pads.getX() + 2, pads.getCentreY(), juce::Colour(0xFF2F8FC0), 8));
    EXPECT_FALSE(UiTest::PixelIs(shot, TileOf(Tiles(), "Mine").getX() + 2, pads.getCentreY(),
                                 juce::Colour(0xFF2F8FC0), 8));
    ClickTile("Mine");
    EXPECT_EQ(ShownNames(*page.GetResultList()), (Strings{"My Lead"}));

    // A context click opens the bank's menu and neither filters nor leaves the view.
    Click(page, "Browser Sound Banks Button");
    const int queries = mBrowser->mQueries;
    ClickTile("Pads", juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(mBrowser->mQueries, queries);
    EXPECT_EQ(page.GetView(), Views::PresetBrowser::View::SoundBanks);
    ClickTile("Mine", juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "the user bank's menu";
}

// A right-click through the window, as the musician makes it, on a user bank's tile opens the
// bank's menu and chooses nothing: no query runs, the view stays, no tile turns on and the banks
// filter keeps its selection. A factory bank offers nothing, and its right-click opens no menu.
TEST_F(BankViews, ARightClickThroughTheWindowOpensTheBanksMenuAndTogglesNothing)
{
    Views::PresetBrowser& page = BuildViews();
    Click(page, "Browser Sound Banks Button");
    ASSERT_EQ(page.GetView(), Views::PresetBrowser::View::SoundBanks);
    mRoot->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    mRoot->setVisible(true);
    juce::ComponentPeer* peer = mRoot->getPeer();
    ASSERT_NE(peer, nullptr);
    juce::int64 time = juce::Time::currentTimeMillis();
    const auto rightClick = [&](const std::string& bank) {
        const juce::Point<float> at = mRoot->getLocalPoint(&Tiles(), TileOf(Tiles(), bank).getCentre()).toFloat();
        // Moved there, pressed, released; a second apart, so that no two presses make a double click.
        for (const juce::ModifierKeys& mods : {juce::ModifierKeys(), juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier),
                                               juce::ModifierKeys()})
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                   juce::MouseInputSource::defaultPressure, 0.0f, time += 1000);
    };
    const std::set<std::string> banks = mBrowser->GetBanksFilter().GetSelection();
    const int queries = mBrowser->mQueries;
    const auto nothingChosen = [&] {
        EXPECT_EQ(mBrowser->mQueries, queries);
        EXPECT_EQ(page.GetView(), Views::PresetBrowser::View::SoundBanks);
        EXPECT_EQ(mBrowser->GetBanksFilter().GetSelection(), banks);
        for (std::size_t i = 0; i < Tiles().GetItemChildCount(); ++i)
        {
            if (const Views::FilterListItem* tile = Tiles().GetItemChild(i))
            {
                EXPECT_FALSE(tile->GetToggleState()) << i;
            }
        }
    };
    rightClick("Pads");
    nothingChosen();
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus()) << "a factory bank offers nothing";
    rightClick("Mine");
    nothingChosen();
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "the user bank's menu is shown";
    mRoot->removeFromDesktop();
}

// In a scroll area the tiles are as tall as their rows: the keyboard brings the last bank into view
// and the mouse chooses it there.
TEST_F(BankViews, InAScrollAreaTheTilesTakeTheHeightOfTheirRowsAndTheLastIsReachable)
{
    // Two tiles a row in an area of less than one row: the third bank is on the second row.
    const std::string tiles = R"(<smartfilledbankimage item-h="24" title="Browser Sound Banks Filter" x="10" y="10" w="560" h="220")";
    std::string views = kViews;
    views.replace(views.find(tiles), tiles.size(),
                  R"(<zoomablecomponent title="Tiles Scroll" attached_comp="Browser Sound Banks Filter" x="10" y="10")"
                  R"( w="200" h="90" zooming="0" show-scrollbar="vertical">)"
                  R"(<smartfilledbankimage item-h="24" title="Browser Sound Banks Filter" x="0" y="0" w="190" h="90")");
    views.insert(views.rfind("</smartcomponent>"), "</zoomablecomponent>");
    Views::PresetBrowser& page = BuildViews("", views);
    Click(page, "Browser Sound Banks Button");
    const auto& area = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ZoomableComponent&>(*Found("Tiles Scroll"));
    Views::SmartFilledBankImage& banks = Tiles();
    ASSERT_EQ(NamesOf(banks), (Strings{"Basses", "Pads", "Mine"}));
    EXPECT_EQ(banks.getHeight(), 2 * (banks.GetTileSize() + banks.GetLook().mGap));
    EXPECT_FALSE(area.getLocalBounds().contains(area.getLocalArea(&banks, TileOf(banks, "Mine"))));
    // Tab walks the tiles, from the list itself, to the last one.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(banks.keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    ASSERT_EQ(banks.GetFocusedChip(), 2u);
    const juce::Rectangle<int> shown = area.getLocalArea(&banks, TileOf(banks, "Mine"));
    EXPECT_TRUE(area.getLocalBounds().contains(shown)) << shown.toString();
    ClickTile("Mine");
    EXPECT_EQ(mBrowser->GetBanksFilter().GetSelection(), (std::set<std::string>{"Mine"}));
}

TEST_F(BankViews, ATileShowsTheBanksPictureOrElseItsOwnColourWithItsName)
{
    BuildViews();
    Views::SmartFilledBankImage& tiles = Tiles();
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        bool picture;
    };
    const Case cases[] = {
        {"no image file", [&] { juce::File(ImagePath("Basses")).deleteFile(); }, false},
        {"a picture, not square", [&] { WritePicture("Basses", 120, 80); }, true},
        {"a file that is no picture", [&] { juce::File(ImagePath("Basses")).replaceWithText("not a picture"); }, false},
        // A header announcing 5000 x 5000 pixels is not decoded.
        {"a picture larger than allowed",
         [&] {
             juce::MemoryOutputStream png;
             png.write("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x13\x88\0\0\x13\x88", 24);
             juce::File(ImagePath("Basses")).replaceWithData(png.getData(), png.getDataSize());
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.arrange();
        tiles.ReloadBankImage("Basses");
        const juce::Rectangle<int> tile = TileOf(tiles, "Basses");
        const juce::Image shot = UiTest::RenderSnapshot(tiles);
        if (c.picture)
        {
            EXPECT_TRUE(UiTest::PixelIs(shot, tile.getCentreX(), tile.getY() + 10, juce::Colour(kPictureColour), 2));
            EXPECT_FALSE(UiTest::PixelIs(shot, tile.getRight() + 2, tile.getY() + 10, juce::Colour(kPictureColour), 2))
                << "the picture spills out of its tile";
            // The name sits on a dark band at the tile's foot.
            const juce::Colour band = shot.getPixelAt(tile.getX() + 2, tile.getBottom() - 3);
            EXPECT_LT(band.getBrightness(), 0.5f);
            continue;
        }
        EXPECT_TRUE(UiTest::PixelIs(shot, tile.getX() + 12, tile.getY() + 12,
                                    Views::SmartFilledBankImage::GeneratedColour("Basses"), 2));
        int text = 0;
        for (int x = tile.getX(); x < tile.getRight(); ++x)
            text += shot.getPixelAt(x, tile.getCentreY()).getBrightness() > 0.85f ? 1 : 0;
        EXPECT_GT(text, 3) << "the bank's name is not drawn";
    }
    EXPECT_EQ(Views::SmartFilledBankImage::GeneratedColour("Pads"), Views::SmartFilledBankImage::GeneratedColour("Pads"));
    EXPECT_NE(Views::SmartFilledBankImage::GeneratedColour("Pads"), Views::SmartFilledBankImage::GeneratedColour("Mine"));
    EXPECT_EQ(tiles.GetTileSize(), 80);
    EXPECT_EQ(TileOf(tiles, "Mine"), (juce::Rectangle<int>{2 * (80 + 6), 0, 80, 80}));
}

TEST_F(BankViews, TheBankMenuOffersWhatTheBrowserCanDoAndEachAnswerReachesTheBank)
{
    BuildViews();
    Views::SmartFilledBankImage& tiles = Tiles();
    using Menu = Norvane::JuceNorvaneLib::Widgets::BankMenu;
    const auto texts = [&](const std::string& bank) {
        Strings out;
        for (const Menu::Entry& entry : tiles.MenuEntriesFor(bank))
            out.push_back(entry.mText);
        return out;
    };
    // A factory bank cannot be deleted or renamed by the browser: nothing is offered.
    EXPECT_TRUE(texts("Pads").empty());
    EXPECT_EQ(texts("Mine"), (Strings{"Delete bank Mine", "Rename bank Mine", "Export bank Mine", "Import image"}));
    WritePicture("Mine", 40, 40);
    EXPECT_EQ(texts("Mine"),
              (Strings{"Delete bank Mine", "Rename bank Mine", "Export bank Mine", "Import image", "Delete image"}));
    // Without a preset toolbar in the interface the export only says it was asked for.
    tiles.ChooseMenuEntry(Menu::kExportBank, "Mine");

    // Rename: the text input asks, the bank and its picture take the new name.
    tiles.ChooseMenuEntry(Menu::kRenameBank, "Mine");
    ASSERT_TRUE(Input().isVisible());
    EXPECT_EQ(Input().GetTextEntry()->GetText(), "Mine");
    Input().GetTextEntry()->SetTextBoxText("Ours");
    Input().onSmartComponentReturnKey(Input().GetTextEntry());
    EXPECT_EQ(NamesOf(tiles), (Strings{"Basses", "Pads", "Ours"}));
    EXPECT_TRUE(std::filesystem::is_directory(UserBankFolder("Ours")));
    EXPECT_TRUE(juce::File(ImagePath("Ours")).existsAsFile());
    EXPECT_FALSE(juce::File(ImagePath("Mine")).exists());
    // A name the bank cannot take is refused with the browser's reason, the bank keeps its name.
    for (const auto& [name, reason] : std::vector<std::pair<std::string, std::string>>{
             {"lpt3", "This bank name cannot be used because it's reserved by the system."},
             {"Factory", "This bank name is not allowed."},
             {"basses", "A bank named basses exists already."}})
    {
        SCOPED_TRACE(name);
        tiles.ChooseMenuEntry(Menu::kRenameBank, "Ours");
        Input().GetTextEntry()->SetTextBoxText(name);
        Input().onSmartComponentReturnKey(Input().GetTextEntry());
        EXPECT_TRUE(Message().isVisible());
        EXPECT_EQ(Message().GetTitleComponent()->GetText(), "Operation canceled");
        EXPECT_EQ(Message().GetMessageComponent()->GetText(), reason);
        EXPECT_EQ(NamesOf(tiles), (Strings{"Basses", "Pads", "Ours"}));
        Message().Hide();
    }

    tiles.ChooseMenuEntry(Menu::kDeleteImage, "Ours");
    EXPECT_FALSE(juce::File(ImagePath("Ours")).exists());

    // Delete asks first; Cancel keeps the bank, Ok deletes it and its presets.
    tiles.ChooseMenuEntry(Menu::kDeleteBank, "Ours");
    ASSERT_TRUE(Message().isVisible());
    EXPECT_NE(Message().GetMessageComponent()->GetText().find("delete bank Ours ?"), std::string::npos);
    Message().OnButtonClicked(Message().GetButton(1));
    EXPECT_TRUE(std::filesystem::is_directory(UserBankFolder("Ours")));
    tiles.ChooseMenuEntry(Menu::kDeleteBank, "Ours");
    Message().OnButtonClicked(Message().GetButton(0));
    EXPECT_FALSE(std::filesystem::exists(UserBankFolder("Ours")));
    EXPECT_EQ(NamesOf(tiles), (Strings{"Basses", "Pads"}));
    EXPECT_EQ(mBrowser->GetResultRows().size(), 3u);
}

// With the preset toolbar in the interface, "Export bank" runs the toolbar's bank export: its save
// dialog asks where the bank's archive goes.
TEST_F(BankViews, ExportBankAsksTheToolbarsSaveDialogForTheBanksArchive)
{
    BuildViews(kToolbar);
    struct RecordingChooser final : Norvane::JuceNorvaneLib::Dialogs::IFileChooser
    {
        void ChooseFilesToOpen(const OpenRequest&, AnswerMany answer) override { answer({}); }
        void ChooseFileToSave(const std::string& title, const std::string& proposed, const std::string&,
                              Answer answer) override
        {
            titles.push_back(title);
            proposals.push_back(proposed);
            answer({});
        }
        Strings titles;
        Strings proposals;
    };
    auto chooser = std::make_unique<RecordingChooser>();
    RecordingChooser& asked = *chooser;
    dynamic_cast<Views::BrowserToolbarPreset&>(*Found("PresetToolbar")).SetFileChooser(std::move(chooser));
    Tiles().ChooseMenuEntry(Norvane::JuceNorvaneLib::Widgets::BankMenu::kExportBank, "Mine");
    ASSERT_EQ(asked.titles.size(), 1u);
    EXPECT_NE(asked.titles[0].find("Export Bank"), std::string::npos) << asked.titles[0];
    EXPECT_NE(asked.titles[0].find("/Mine"), std::string::npos) << asked.titles[0];
    EXPECT_NE(asked.proposals[0].find("_Bank_Mine_"), std::string::npos) << asked.proposals[0];
}

TEST_F(BankViews, TheLikedViewListsExactlyTheLikedPresetsAndFollowsEachLikeAndUnlike)
{
    Views::PresetBrowser& page = BuildViews(kToolbar);
    Views::PresetBrowserResultList& list = *page.GetResultList();
    for (const char* name : {"Warm Pad", "My Lead"})
        list.ToggleLiked(RowOf(name));
    Click(page, "Liked Sounds Button");
    EXPECT_EQ(page.GetView(), Views::PresetBrowser::View::Liked);
    EXPECT_TRUE(IsOn("Liked Sounds Button"));
    EXPECT_FALSE(IsOn("All Sounds Button"));
    EXPECT_EQ(SortedShownNames(page), (Strings{"My Lead", "Warm Pad"}));
    EXPECT_EQ(Found("PRL Count")->GetText(), "2 presets");

    // Unliked on the heart of its row, a preset leaves the view.
    const int warm = RowOf("Warm Pad");
    list.OnRowClicked(Views::PresetBrowserResultList::kClick, warm, list.HeartArea(warm).getCentreX(), {});
    EXPECT_EQ(ShownNames(list), (Strings{"My Lead"}));
    EXPECT_EQ(list.GetNbRows(), 1);
    // Unliked with the toolbar's heart, the current preset leaves it too.
    ASSERT_TRUE(mBrowser->SelectPresetAt(RowOf("My Lead")));
    dynamic_cast<Views::BrowserToolbarPreset&>(*Found("PresetToolbar")).Click(Views::BrowserToolbarPreset::kFavorite);
    EXPECT_EQ(list.GetNbRows(), 0);
    // Liked in the all-sounds view, a preset is in the liked view when it opens.
    Click(page, "All Sounds Button");
    list.ToggleLiked(RowOf("Glass Pad"));
    Click(page, "Liked Sounds Button");
    EXPECT_EQ(ShownNames(list), (Strings{"Glass Pad"}));

    // The tags list's liked row shows the same view: the page follows the browser's mode.
    Click(page, "All Sounds Button");
    EXPECT_EQ(page.GetResultList()->GetNbRows(), 4);
    mBrowser->SetResultMode(1, true);
    page.ShowResults();
    EXPECT_EQ(page.GetView(), Views::PresetBrowser::View::Liked);
    EXPECT_TRUE(IsOn("Liked Sounds Button"));
}

// The page and the toolbar over a browser that knows its preset manager, as in the instrument:
// "My Lead" is the current preset.
class LikesOfTheCurrentPreset : public BankViews
{
protected:
    LikesOfTheCurrentPreset()
    {
        auto browser = std::make_unique<CountingBrowser>(mPresetsRoot + "/db.db3", &mPresets,
                                                         Strings{Norvane::JuceNorvaneLib::GetInstrumentName(2, true)});
        browser->Initialize(true, false);
        mBrowser = browser.get();
        mPresets.mPresetBrowserController = std::move(browser);
    }
    Views::BrowserToolbarPreset& Toolbar() const
    {
        return dynamic_cast<Views::BrowserToolbarPreset&>(*Found("PresetToolbar"));
    }
    void MakeCurrent(const std::string& name)
    {
        ASSERT_TRUE(mBrowser->SelectPresetAt(RowOf(name)));
        const auto& row = mBrowser->GetResultRows()[static_cast<std::size_t>(RowOf(name))];
        mPresets.mCurrentPreset.mId = row.mId;
        mPresets.mCurrentPath = row.mPath;
        Toolbar().OnPresetLoaded();
    }
    bool CurrentLiked() const { return mPresets.mCurrentPreset.mId.mIsFavorite; }
    bool HeartOn() const { return IsOn("Toolbar_Preset_Heart"); }
};

TEST_F(LikesOfTheCurrentPreset, OnlyTheCurrentPresetsLikeReachesItAndTheToolbarsHeartFollowsAtOnce)
{
    Views::PresetBrowser& page = BuildViews(kToolbar);
    Views::PresetBrowserResultList& list = *page.GetResultList();
    ASSERT_EQ(mBrowser->GetToolbarBrowser(), &Toolbar()) << "the toolbar binds itself once built";
    MakeCurrent("My Lead");
    ASSERT_FALSE(HeartOn());
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool currentLiked;
        Strings said;
    };
    const auto heart = [&](const std::string& name) {
        const int row = RowOf(name);
        list.OnRowClicked(Views::PresetBrowserResultList::kClick, row, list.HeartArea(row).getCentreX(), {});
    };
    const auto ctrlL = [&](std::vector<int> rows) {
        list.SetSelectedRows(rows, false);
        ASSERT_TRUE(list.keyPressed(juce::KeyPress('l', juce::ModifierKeys::commandModifier, 0)));
    };
    const Step steps[] = {
        {"another row's heart", [&] { heart("Warm Pad"); }, false, {"Warm Pad : Liked"}},
        {"the current row's heart", [&] { heart("My Lead"); }, true, {"My Lead : Liked"}},
        {"another row unliked", [&] { heart("Warm Pad"); }, true, {"Warm Pad : Unliked"}},
        {"Ctrl+L on a selection without the current row", [&] { ctrlL({RowOf("Deep Bass"), RowOf("Glass Pad")}); },
         true, {"Deep Bass : Liked", "Glass Pad : Liked"}},
        {"Ctrl+L on a selection with the current row", [&] { ctrlL({RowOf("Glass Pad"), RowOf("My Lead")}); }, false,
         {"Glass Pad : Unliked", "My Lead : Unliked"}},
    };
    for (const Step& step : steps)
    {
        mPresets.mAnnouncements.clear();
        step.act();
        EXPECT_EQ(CurrentLiked(), step.currentLiked) << step.what;
        // No notification and no poll in between: the browser told the toolbar.
        EXPECT_EQ(HeartOn(), step.currentLiked) << step.what;
        // Without a connected controller a screen reader is told each change too.
        auto said = mPresets.mAnnouncements;
        std::sort(said.begin(), said.end());
        EXPECT_EQ(said, step.said) << step.what;
    }
    EXPECT_TRUE(mBrowser->GetResultRows()[static_cast<std::size_t>(RowOf("Deep Bass"))].mId.mIsFavorite);
    // The heart of the toolbar itself still likes the current preset.
    Toolbar().Click(Views::BrowserToolbarPreset::kFavorite);
    EXPECT_TRUE(CurrentLiked());
    EXPECT_TRUE(HeartOn());
}

TEST_F(LikesOfTheCurrentPreset, TheBoundToolbarIsKeptOverANullAndForgottenWhenItGoes)
{
    Views::PresetBrowser& page = BuildViews(kToolbar);
    Views::BrowserToolbarPreset& toolbar = Toolbar();
    try
    {
        mBrowser->SetToolbarBrowser(nullptr);
        ADD_FAILURE() << "a null toolbar was taken";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Failed to load toolbar browser");
    }
    EXPECT_EQ(mBrowser->GetToolbarBrowser(), &toolbar);
    // A toolbar that goes forgets only itself.
    std::make_unique<Views::BrowserToolbarPreset>("Other Toolbar", &mPresets).reset();
    EXPECT_EQ(mBrowser->GetToolbarBrowser(), &toolbar);
    auto other = std::make_unique<Views::BrowserToolbarPreset>("Other Toolbar", &mPresets);
    mBrowser->SetToolbarBrowser(other.get());
    other.reset();
    EXPECT_EQ(mBrowser->GetToolbarBrowser(), nullptr);
    // A like of the current preset with no toolbar left still reaches the preset manager.
    const auto& row = mBrowser->GetResultRows()[static_cast<std::size_t>(RowOf("My Lead"))];
    mPresets.mCurrentPreset.mId = row.mId;
    mPresets.mCurrentPath = row.mPath;
    page.GetResultList()->ToggleLiked(RowOf("My Lead"));
    EXPECT_TRUE(CurrentLiked());
}

// The host's like (and a controller's, which takes the same way) marks the file of the preset the
// user hears: a host preset in single mode plays its first part, so that part's file is liked.
TEST_F(LikesOfTheCurrentPreset, AHostPresetInSingleModeIsLikedThroughItsFirstPart)
{
    mBrowser->RefreshPresetList();
    ASSERT_GE(RowOf("Warm Pad"), 0);
    ASSERT_GE(RowOf("Glass Pad"), 0);
    const auto idOf = [&](const std::string& name) {
        return mBrowser->GetResultRows()[static_cast<std::size_t>(RowOf(name))].mId;
    };
    const auto liked = [&](const std::string& name) {
        return mBrowser->GetResultRows()[static_cast<std::size_t>(RowOf(name))].mId.mIsFavorite;
    };
    struct Case
    {
        const char* what;
        std::int32_t instrument;
        std::int32_t mode;
        bool partLiked;
    };
    const Case cases[] = {
        {"the host in single mode", 60, 0, true},
        {"the first host in single mode", 1, 0, true},
        {"the second host kind in single mode", 50, 0, true},
        {"the host in multi mode is a preset of its own", 60, 1, false},
        {"a plain instrument's preset is its own", 2, 0, false},
    };
    for (const Case& c : cases)
    {
        for (const char* name : {"Warm Pad", "Glass Pad"})
            ASSERT_TRUE(mBrowser->SetFavorite(std::to_string(mBrowser->GetResultRows()[static_cast<std::size_t>(RowOf(name))].mKey),
                                              false, false, -1, true));
        // The host preset's own name is one the database holds for this instrument, so a preset of
        // this instrument would be found under it.
        PresetData current;
        current.mId = idOf("Glass Pad");
        current.mId.mInstrument = c.instrument;
        current.mId.mMode = c.mode;
        current.mChildren = {idOf("Warm Pad")};
        mPresets.mCurrentPreset = current;
        mBrowser->SetCurrentPresetFavorite(true);
        EXPECT_EQ(liked("Warm Pad"), c.partLiked) << c.what;
        EXPECT_EQ(liked("Glass Pad"), c.instrument == 2) << c.what;
        Norvane::JuceNorvaneLib::PresetDataId onDisk;
        ASSERT_TRUE(Norvane::JuceNorvaneLib::ReadPresetId(
            mBrowser->GetResultRows()[static_cast<std::size_t>(RowOf("Warm Pad"))].mPath, onDisk, 0));
        EXPECT_EQ(onDisk.mIsFavorite, c.partLiked) << c.what << ": the part's own file";
    }
}

// A like made outside the list (the host, a controller, the toolbar's heart) shows in the open
// list's row at once, before any notification is delivered: a screen reader hears the selected
// row's new state.
TEST_F(LikesOfTheCurrentPreset, ALikeMadeOutsideTheListShowsInItsRowAtOnce)
{
    Views::PresetBrowser& page = BuildViews(kToolbar);
    Views::PresetBrowserResultList& list = *page.GetResultList();
    MakeCurrent("My Lead");
    page.ShowResults();
    ASSERT_EQ(list.GetSelection(), (std::vector<int>{RowOf("My Lead")}));
    ASSERT_EQ(list.getTitle(), "My Lead");
    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* title;
    };
    const Step steps[] = {
        {"the host's like", [&] { mBrowser->SetCurrentPresetFavorite(true); }, "My Lead, liked"},
        {"the toolbar's heart", [&] { Toolbar().Click(Views::BrowserToolbarPreset::kFavorite); }, "My Lead"},
        {"a like by key, as a controller's", [&] {
             const auto& row = mBrowser->GetResultRows()[static_cast<std::size_t>(RowOf("My Lead"))];
             mBrowser->SetFavorite(std::to_string(row.mKey), true, true, -1, true);
         }, "My Lead, liked"},
    };
    for (const Step& step : steps)
    {
        step.act();
        EXPECT_EQ(list.getTitle(), step.title) << step.what;
    }
}

// A cleared filter widens the list; the rows the user had selected together stay selected in it,
// and the open page's search field no longer shows a search that is gone.
TEST_F(LikesOfTheCurrentPreset, ClearingTheFiltersKeepsSeveralSelectedRowsAndEmptiesTheSearch)
{
    Views::PresetBrowser& page = BuildViews(kToolbar);
    Views::PresetBrowserResultList& list = *page.GetResultList();
    const auto selectedNames = [&] {
        Strings names;
        for (const int row : list.GetSelection())
            names.push_back(list.GetText(row, Views::PresetBrowserResultList::kNameColumn));
        std::sort(names.begin(), names.end());
        return names;
    };
    struct Case
    {
        const char* what;
        Strings selected;
        std::function<void()> clear;
        Strings after;
    };
    const Case cases[] = {
        {"the browser's own clear", {"Glass Pad", "Warm Pad"}, [&] { mBrowser->ClearFilters(true); },
         {"Glass Pad", "Warm Pad"}},
        {"the page's Clear All Filters", {"Glass Pad", "Warm Pad"}, [&] {
             Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
             ASSERT_TRUE(page.GetSlot("ClearAllFilters", info));
             boost::any_cast<std::function<void()>>(info.mValue)();
         },
         {"Glass Pad", "Warm Pad"}},
        {"one selected row gives way to the current preset", {"Glass Pad"}, [&] { mBrowser->ClearFilters(true); },
         {"Deep Bass"}},
    };
    for (const Case& c : cases)
    {
        MakeCurrent("Deep Bass");
        const std::size_t loads = mBrowser->mLoads.size();
        Type(*page.GetSearchBar(), "Pad");
        page.GetSearchBar()->SettleNow();
        ASSERT_EQ(SortedShownNames(page), (Strings{"Glass Pad", "Warm Pad"})) << c.what;
        std::vector<int> rows;
        for (const std::string& name : c.selected)
            rows.push_back(RowOf(name));
        list.SetSelectedRows(rows, false);
        c.clear();
        EXPECT_EQ(SortedShownNames(page), (Strings{"Deep Bass", "Glass Pad", "My Lead", "Warm Pad"})) << c.what;
        EXPECT_EQ(page.GetSearchBar()->GetFullText(), "") << c.what;
        EXPECT_EQ(selectedNames(), c.after) << c.what;
        EXPECT_EQ(mBrowser->mLoads.size(), loads) << c.what << ": a selection kept loads nothing";
    }
}

// Stepping through the rows without loading marks the new current row in the open list.
TEST_F(LikesOfTheCurrentPreset, SteppingWithoutLoadingMarksTheNewCurrentRowInTheList)
{
    Views::PresetBrowser& page = BuildViews(kToolbar);
    Views::PresetBrowserResultList& list = *page.GetResultList();
    MakeCurrent("Deep Bass");
    page.ShowResults();
    ASSERT_EQ(RowOf("Deep Bass"), 0);
    const std::size_t loads = mBrowser->mLoads.size();
    const int last = list.GetNbRows() - 1;
    const std::pair<std::function<int()>, int> steps[] = {
        {[&] { return mBrowser->SelectNextPreset(false); }, 1},
        {[&] { return mBrowser->SelectPreviousPreset(false); }, 0},
        {[&] { return mBrowser->SelectPreviousPreset(true); }, last},
        {[&] { return mBrowser->SelectNextPreset(true); }, 0},
    };
    for (const auto& [step, row] : steps)
    {
        EXPECT_EQ(step(), row);
        EXPECT_EQ(list.GetSelection(), (std::vector<int>{row}));
    }
    EXPECT_EQ(mBrowser->mLoads.size(), loads);
}

// Whatever makes the browser forget its current preset (a load from outside the list, a path no
// row holds) leaves the open list marking no row and its count telling of none; rows the user
// selected together stay selected.
TEST_F(LikesOfTheCurrentPreset, ForgettingTheCurrentPresetUnmarksItsRowButKeepsSeveralSelectedRows)
{
    Views::PresetBrowser& page = BuildViews(kToolbar);
    Views::PresetBrowserResultList& list = *page.GetResultList();
    struct Case
    {
        const char* what;
        std::function<void()> forget;
    };
    const Case cases[] = {
        {"the browser's own clear", [&] { mBrowser->ClearCurrentPreset(); }},
        {"a path no row holds", [&] { EXPECT_FALSE(mBrowser->SyncCurrentPresetRow(mPresetsRoot + "/gone.preset")); }},
        {"a load from outside the list", [&] {
             mPresets.mCurrentPath = mPresetsRoot + "/elsewhere.preset";
             mPresets.mCurrentPreset.mId.mName = "Elsewhere";
             mBrowser->NotifyPresetLoaded(false);
         }},
    };
    for (const Case& c : cases)
    {
        MakeCurrent("My Lead");
        page.ShowResults();
        ASSERT_EQ(list.GetSelection(), (std::vector<int>{RowOf("My Lead")})) << c.what;
        ASSERT_EQ(Found("PRL Count")->GetText(), "4 presets ( 1 selected )") << c.what;
        c.forget();
        EXPECT_EQ(mBrowser->GetCurrentRow(), -1) << c.what;
        EXPECT_TRUE(list.GetSelection().empty()) << c.what;
        EXPECT_TRUE(mBrowser->GetSelectedRows().empty()) << c.what;
        EXPECT_EQ(Found("PRL Count")->GetText(), "4 presets") << c.what;

        const std::vector<int> together{RowOf("Glass Pad"), RowOf("Warm Pad")};
        MakeCurrent("My Lead");
        list.SetSelectedRows(together, false);
        c.forget();
        EXPECT_EQ(list.GetSelection(), together) << c.what << ": several selected rows stay";
        EXPECT_EQ(Found("PRL Count")->GetText(), "4 presets ( 2 selected )") << c.what;
    }
}

// Tarsel3's own browser page, as its editor's description declares it, over the database: the
// sound-banks view shows the factory bank and the user's bank, a bank's tile lists its presets
// alone, and the liked view lists exactly the liked presets.
TEST_F(BankViews, TheInstrumentsOwnBrowserPageShowsItsBanksAndItsLikedPresets)
{
    for (const char* name : {"Round Bass", "Glass Keys"})
        WritePreset("Factory", "Tarsel3 Essentials", name, "Keys", "");
    mBrowser->populateDatabase();
    ASSERT_NO_FATAL_FAILURE(BuildInstrumentsOwnPage());
    auto& page = dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser"));

    Click(page, Views::PresetBrowser::kSoundBanksButton);
    ASSERT_TRUE(Found(Views::PresetBrowser::kSoundBanksPanel)->isVisible());
    EXPECT_EQ(NamesOf(Tiles()), (Strings{"Basses", "Pads", "Tarsel3 Essentials", "Mine"}));
    // The tiles are drawn over the filters and the list, in front of them.
    const juce::Rectangle<int> essentials = mRoot->getLocalArea(&Tiles(), TileOf(Tiles(), "Tarsel3 Essentials"));
    const juce::Image shot = UiTest::RenderSnapshot(*mRoot, essentials);
    EXPECT_TRUE(UiTest::PixelIs(shot, 10, 10, Views::SmartFilledBankImage::GeneratedColour("Tarsel3 Essentials"), 2));

    ClickTile("Tarsel3 Essentials");
    EXPECT_FALSE(Found(Views::PresetBrowser::kSoundBanksPanel)->isVisible());
    EXPECT_EQ(SortedShownNames(page), (Strings{"Glass Keys", "Round Bass"}));
    Click(page, Views::PresetBrowser::kSoundBanksButton);
    ClickTile("Mine");
    EXPECT_EQ(SortedShownNames(page), (Strings{"My Lead"}));
    EXPECT_EQ(Found("PRL Count")->GetText(), "1 preset");

    Click(page, Views::PresetBrowser::kAllSoundsButton);
    mBrowser->ClearFilters(true);
    page.ShowResults();
    for (const char* name : {"Round Bass", "My Lead"})
        page.GetResultList()->ToggleLiked(RowOf(name));
    Click(page, Views::PresetBrowser::kLikedButton);
    EXPECT_TRUE(IsOn(Views::PresetBrowser::kLikedButton));
    EXPECT_EQ(SortedShownNames(page), (Strings{"My Lead", "Round Bass"}));
    page.GetResultList()->ToggleLiked(RowOf("Round Bass"));
    EXPECT_EQ(SortedShownNames(page), (Strings{"My Lead"}));
}

// Tarsel3's own playlist editor shows each song and each preset of the playlist as a row of its
// own, one under the other across the editor, the preset's type in its row; a selected row is drawn
// in the selection's colour.
TEST_F(BankViews, TheInstrumentsOwnPlaylistEditorShowsEachSongAndPresetAsARowOfItsOwn)
{
    mBrowser->populateDatabase();
    ASSERT_NO_FATAL_FAILURE(BuildInstrumentsOwnPage());
    auto& page = dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser"));
    mBrowser->ClearFilters(true);
    page.ShowResults();
    std::vector<std::string> paths;
    for (const char* name : {"Warm Pad", "Deep Bass"})
        for (const auto& row : mBrowser->GetResultRows())
            if (row.mId.mName == name)
                paths.push_back(row.mPath);
    ASSERT_EQ(paths.size(), 2u);
    dynamic_cast<Views::PlaylistsMenu&>(*Found("Playlist Titles")).CreatePlaylist("Playlist 1", paths);
    auto& editor = dynamic_cast<Views::PlaylistComponent&>(*Found("Playlist Editor"));
    const auto& rows = editor.GetRowComponents();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(dynamic_cast<const Views::SongDetailComponent*>(rows[0].get()), nullptr);
    const auto* bass = dynamic_cast<const Views::PresetsDetailComponent*>(rows[2].get());
    ASSERT_NE(bass, nullptr);
    EXPECT_EQ(bass->GetPreset().mName, "Deep Bass");
    EXPECT_EQ(bass->GetPreset().mType, "Bass");
    const int rowHeight = rows[0]->getHeight();
    EXPECT_GT(rowHeight, 0);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_TRUE(rows[i]->isVisible());
        EXPECT_EQ(rows[i]->getBounds(),
                  juce::Rectangle<int>(0, static_cast<int>(i) * rowHeight, editor.getWidth(), rowHeight));
    }
    editor.SelectRow(2);
    const juce::Image shot = UiTest::RenderSnapshot(editor, rows[2]->getBounds());
    EXPECT_TRUE(UiTest::PixelIs(shot, shot.getWidth() - 2, rowHeight / 2, juce::Colour(0xFF2F8FC0), 2));
}

// Tarsel3's own playlist editor scrolls in its area beside the playlists: a playlist that fits
// fills the area as before, with no bar; a longer one makes the editor as tall as all its rows, the
// last entry chosen is brought into view, and a drag held near the area's bottom edge scrolls.
TEST_F(BankViews, TheInstrumentsOwnPlaylistEditorScrollsALongPlaylistsRowsIntoView)
{
    for (int n = 1; n <= 8; ++n)
        WritePreset("Factory", "Pads", "Extra Pad " + std::to_string(n), "Pad", "");
    mBrowser->populateDatabase();
    ASSERT_NO_FATAL_FAILURE(BuildInstrumentsOwnPage());
    auto& page = dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser"));
    mBrowser->ClearFilters(true);
    page.ShowResults();
    std::vector<std::string> paths;
    for (const auto& row : mBrowser->GetResultRows())
        paths.push_back(row.mPath);
    ASSERT_EQ(paths.size(), 12u);
    using Zoomable = Norvane::JuceNorvaneLib::Widgets::ZoomableComponent;
    auto* zoomable = dynamic_cast<Zoomable*>(Found("Playlist Editor Zoomable"));
    ASSERT_NE(zoomable, nullptr);
    juce::Viewport& viewport = zoomable->GetViewport();
    auto& editor = dynamic_cast<Views::PlaylistComponent&>(*Found("Playlist Editor"));
    auto& menu = dynamic_cast<Views::PlaylistsMenu&>(*Found("Playlist Titles"));

    menu.CreatePlaylist("Short", {paths[0], paths[1]});
    ASSERT_EQ(editor.GetRowComponents().size(), 3u);
    EXPECT_EQ(editor.getBounds(), zoomable->getLocalBounds()) << "a playlist that fits fills the area";
    EXPECT_FALSE(viewport.getVerticalScrollBar().isVisible());

    menu.CreatePlaylist("Long", paths);
    const auto& rows = editor.GetRowComponents();
    ASSERT_EQ(rows.size(), 13u) << "the song and its twelve presets";
    const int rowHeight = rows[0]->getHeight();
    EXPECT_EQ(editor.getHeight(), 13 * rowHeight);
    ASSERT_GT(editor.getHeight(), viewport.getHeight());
    EXPECT_TRUE(viewport.getVerticalScrollBar().isVisible());
    ASSERT_EQ(viewport.getViewPositionY(), 0);
    // Wholly within the rows shown (the bar narrows the view; the rows keep the editor's width).
    const auto shown = [&](int row) {
        const juce::Rectangle<int> bounds =
            viewport.getViewedComponent()->getLocalArea(&editor, rows[static_cast<std::size_t>(row)]->getBounds());
        const juce::Rectangle<int> view = viewport.getViewArea();
        return bounds.getY() >= view.getY() && bounds.getBottom() <= view.getBottom();
    };
    ASSERT_FALSE(shown(12));
    editor.SelectRow(12);
    ASSERT_FALSE(mBrowser->mLoads.empty());
    EXPECT_EQ(std::filesystem::path(mBrowser->mLoads.back()).filename(), std::filesystem::path(paths[11]).filename());
    EXPECT_TRUE(shown(12)) << "at " << viewport.getViewPositionY();

    viewport.setViewPosition(0, 0);
    const auto over = [&](int y) { return juce::DragAndDropTarget::SourceDetails{juce::var(), &editor, {10, y}}; };
    editor.itemDragMove(over(viewport.getHeight() / 2));
    EXPECT_FALSE(zoomable->isTimerRunning(Zoomable::kAutoScrollTimer)) << "the middle scrolls nothing";
    editor.itemDragMove(over(viewport.getHeight() - 4));
    ASSERT_TRUE(zoomable->isTimerRunning(Zoomable::kAutoScrollTimer));
    zoomable->timerCallback(Zoomable::kAutoScrollTimer);
    EXPECT_GT(viewport.getViewPositionY(), 0);
    editor.itemDragExit(over(0));
}

// Tarsel3's own page ends the new-playlist button's hover at the release of a drag of the playlist
// editor's rows through its description's connection: built without it, the button keeps the
// hover colour the drag left.
TEST_F(BankViews, TheInstrumentsOwnNewPlaylistButtonGoesBackAtTheReleaseOfTheEditorsDrag)
{
    mBrowser->populateDatabase();
    for (const bool connected : {true, false})
    {
        SCOPED_TRACE(connected ? "with the description's connections" : "without them");
        ASSERT_NO_FATAL_FAILURE(BuildInstrumentsOwnPage({.withItsConnections = connected}));
        auto& page = dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser"));
        mBrowser->ClearFilters(true);
        page.ShowResults();
        std::string error;
        std::string playlist = connected ? "Gig" : "Rehearsal";
        ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).CreatePlaylist(
            playlist, {mBrowser->GetResultRows()[0].mPath}, false, error))
            << error;
        auto& menu = dynamic_cast<Views::PlaylistsMenu&>(*Found("Playlist Titles"));
        menu.Refresh();
        menu.SelectPlaylist(playlist);
        auto& editor = dynamic_cast<Views::PlaylistComponent&>(*Found("Playlist Editor"));
        ASSERT_EQ(editor.GetRowComponents().size(), 2u);
        auto& button = dynamic_cast<Views::NewPlaylistButton&>(*Found("New Playlist Button"));
        const juce::Colour resting = button.GetTextPart().GetColour();

        // The preset's row pressed and dragged 7 pixels, over the button and out again.
        const juce::Rectangle<int> row = editor.GetRowComponents()[1]->getBounds();
        const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
        const juce::Point<float> pressed(10.0f, static_cast<float>(row.getCentreY()));
        editor.mouseDown(UiTest::MouseAtTime(editor, 10, row.getCentreY(), 0, left));
        editor.mouseDrag(UiTest::MouseAtTime(editor, 10, row.getCentreY() + 7, 10, left, pressed));
        const Views::NewPlaylistButton::SourceDetails fromEditor(juce::var(Views::kPresetsFromPlaylists), &editor,
                                                                 {5, 5});
        ASSERT_TRUE(button.isInterestedInDragSource(fromEditor));
        button.itemDragEnter(fromEditor);
        button.itemDragMove(fromEditor);
        ASSERT_NE(button.GetTextPart().GetColour(), resting);
        button.itemDragExit(fromEditor);
        editor.mouseUp(UiTest::MouseAtTime(editor, 10, editor.getHeight() + 50, 20, left));
        EXPECT_EQ(button.GetTextPart().GetColour() == resting, connected);
    }
}

// Tarsel3's own page shows over its playlist editor the playlist's name and its songs and last
// change, clear of each other, of the buttons over the editor and of its scroll area. The playlist
// button between the live and new-song buttons opens the editor's playlist menu, whose Rename and
// Delete go to the playlists list and ask about the playlist the editor shows, whichever is played.
TEST_F(BankViews, TheInstrumentsOwnPlaylistEditorNamesItsPlaylistAndItsMenuReachesThePlaylists)
{
    mBrowser->populateDatabase();
    ASSERT_NO_FATAL_FAILURE(BuildInstrumentsOwnPage({.withItsConnections = true}));
    auto& page = dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser"));
    mBrowser->ClearFilters(true);
    page.ShowResults();
    std::string error;
    for (std::string playlist : {"Gig", "Set"})
        ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).CreatePlaylist(
            playlist, {mBrowser->GetResultRows()[0].mPath}, false, error))
            << error;
    auto& menu = dynamic_cast<Views::PlaylistsMenu&>(*Found("Playlist Titles"));
    menu.Refresh();
    menu.SelectPlaylist("Gig");
    auto& editor = dynamic_cast<Views::PlaylistComponent&>(*Found("Playlist Editor"));
    ASSERT_EQ(editor.GetPlaylist(), "Gig");

    const std::string name = "Playlist Editor Current Playlist Name";
    const std::string info = "Playlist Editor Current Playlist Info";
    EXPECT_EQ(Found(name)->GetTextPart().GetText(), "Gig");
    const std::string summary = Found(info)->GetTextPart().GetText();
    EXPECT_EQ(summary.rfind("1 Song - Last updated on ", 0), 0u) << summary;
    const auto area = [&](const std::string& title) {
        const juce::Component* component = Found(title);
        return mRoot->getLocalArea(component->getParentComponent(), component->getBounds());
    };
    const Strings overTheEditor = {"Live Button", "Playlist Menu Button", "New Song Button", name, info,
                                   "Playlist Editor Zoomable"};
    for (std::size_t i = 0; i < overTheEditor.size(); ++i)
    {
        EXPECT_FALSE(area(overTheEditor[i]).isEmpty()) << overTheEditor[i];
        for (std::size_t j = i + 1; j < overTheEditor.size(); ++j)
            EXPECT_FALSE(area(overTheEditor[i]).intersects(area(overTheEditor[j])))
                << overTheEditor[i] << " and " << overTheEditor[j];
    }
    EXPECT_LE(area(name).getBottom(), area(info).getY());
    EXPECT_LE(area(info).getBottom(), area("Playlist Editor Zoomable").getY());

    juce::PopupMenu::dismissAllActiveMenus();
    UiTest::ClickAt(*Found("Playlist Menu Button"), 10, 10, 1000);
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "the playlist menu was open";

    // The menu asks about the playlist the editor names, also once the stage panel (or a
    // controller) plays another one.
    for (const std::string played : {"Gig", "Set"})
    {
        SCOPED_TRACE("played: " + played);
        mBrowser->GetLivePlaylist().SetPlaylist(played);
        ASSERT_EQ(mBrowser->GetLivePlaylist().GetCurrentPlaylistName(), played);
        ASSERT_EQ(Found(name)->GetTextPart().GetText(), "Gig");
        UiTest::SignalOf<void()>(editor, "RenamePlaylist")();
        ASSERT_TRUE(Input().isVisible());
        EXPECT_EQ(Input().GetTextEntry()->GetText(), "Gig");
        Input().Hide();
        UiTest::SignalOf<void()>(editor, "DeletePlaylist")();
        ASSERT_TRUE(Message().isVisible());
        EXPECT_EQ(Message().GetMessageComponent()->GetText(), "Are you sure you want to delete Gig ?");
        Message().Hide();
    }
}

// Tarsel3's own stage, as its description wires it: the steps along its bottom are buttons that
// step the playlist played, the song and the preset played are its labels, the chooser names the
// playlist, and the songs are the column its viewport scrolls.
TEST_F(BankViews, TheInstrumentsOwnStageStepsWithItsButtonsAndNamesTheSongAndPresetPlayed)
{
    mBrowser->populateDatabase();
    ASSERT_NO_FATAL_FAILURE(BuildInstrumentsOwnPage({.withItsConnections = true}));
    mBrowser->ClearFilters(true);
    const auto& rows = mBrowser->GetResultRows();
    ASSERT_GE(rows.size(), 2u);
    std::string name = "Gig";
    std::string error;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).CreatePlaylist(
        name, {rows[0].mPath, rows[1].mPath}, false, error))
        << error;
    auto& live = mBrowser->GetLivePlaylist();
    live.SetPlaylist("Gig");
    ASSERT_TRUE(live.SelectEntryAt(0, true));
    UiTest::DrainMessages();
    ASSERT_EQ(live.GetEntries().size(), 2u);
    const auto textOf = [this](const char* title) { return Found(title)->GetTextPart().GetText(); };
    EXPECT_EQ(textOf("Stage Choose Playlist Menu Button"), "Gig");
    const std::string song = live.GetPlaylistEntries()[0].mSongName;
    EXPECT_EQ(textOf("Stage Song Name"), song);
    EXPECT_EQ(textOf("Stage Preset Name"), live.GetEntries()[0].mName);
    auto& songs = *Found("Stage Songs");
    EXPECT_EQ(dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ZoomableComponent&>(*Found("Playlist Live Viewport"))
                  .GetAttached(),
              &songs);
    EXPECT_EQ(songs.getHeight(), 44) << "one song's item";

    const struct
    {
        const char* button;
        int entry;
    } steps[] = {{"Stage Next Preset", 1}, {"Stage Next Preset", 1}, {"Stage Previous Preset", 0},
                 {"Stage Next Song", 0}, {"Stage Previous Song", 0}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.button);
        UiTest::ClickAt(*Found(step.button), 10, 10, 1000);
        UiTest::DrainMessages();
        EXPECT_EQ(live.GetEntryIndex(), step.entry);
        EXPECT_EQ(textOf("Stage Preset Name"), live.GetEntries()[static_cast<std::size_t>(step.entry)].mName);
        EXPECT_EQ(textOf("Stage Song Name"), song) << "the playlist's only song";
    }
}

const std::string& kSavePopup = UiTest::kSavePopupDescription;

TEST_F(PresetBrowserViews, TheToolbarPickerListsTheSubtypesOfTheTypesItIsToldToOpen)
{
    WritePreset("Factory", "Pads", "Air Pad", "Pad", "Atmosphere");
    WritePreset("Factory", "Pads", "Choir Pad", "Pad", "Choir");
    // A controller that indexes the two presets written here.
    auto browser = std::make_unique<CountingBrowser>(
        mPresetsRoot + "/db.db3", nullptr, Strings{Norvane::JuceNorvaneLib::GetInstrumentName(2, true)});
    browser->Initialize(true, false);
    mBrowser = browser.get();
    mPresets.mPresetBrowserController = std::move(browser);
    const auto firstColumn = [this](const std::string& attributes) {
        EXPECT_TRUE(BuildWith(kMessagePopup + R"(<MCBToolbarPresetBrowser title="Picker" x="0" y="0" w="480" h="200" )" +
                              attributes + "/>"))
            << mPresetBuilder->GetLastError();
        auto* picker = dynamic_cast<Norvane::JuceNorvaneLib::Browser::MultiColumn::MCBToolbarBrowser*>(Found("Picker"));
        Strings rows;
        if (picker == nullptr || picker->GetRoot() == nullptr)
            return rows;
        for (std::size_t i = 0; i < picker->GetRoot()->GetChildCount(); ++i)
            rows.emplace_back(picker->GetRoot()->GetChild(i)->GetName());
        return rows;
    };
    EXPECT_EQ(firstColumn(""), (Strings{"All", "Bass", "Lead", "Pad"}));
    // Pad gives way to its subtypes in the table's order, first; presets of Pad without one of them
    // stay under All only, and a listed type no preset uses changes nothing.
    EXPECT_EQ(firstColumn(R"(show-subtypes-for-types="Pad;Drums")"), (Strings{"All", "Choir", "Atmosphere", "Bass", "Lead"}));
}

// The page with a header over its list: three columns with sort buttons, the two toggles.
std::string PageWithHeader(bool withFavorites = true)
{
    std::string header = R"(<presetbrowserresultlistheader title="PRL Header" x="10" y="36" w="580" h="20")" + kListLook + ">";
    for (int n = 1; n <= 3; ++n)
        header += R"(<button title="PRL Header Sort Button )" + std::to_string(n) + R"(" x=")" +
                  std::to_string(100 * n) + R"(" y="0" w="20" h="20" text="^"/>)";
    header += R"(<button title="PRL Header Sel Button 3" x="400" y="0" w="20" h="20" text="v"/>)";
    if (withFavorites)
        header += R"(<button title="PRL Header Favorites Button" x="0" y="0" w="20" h="20" text="F"/>)";
    header += R"(<button title="PRL Header Featured Button" x="40" y="0" w="20" h="20" text="*"/>)"
              "</presetbrowserresultlistheader>";
    std::string page = kPage;
    page.insert(page.find("<presetbrowserresultlist "), header);
    return page;
}

// Each column's texts stand under the header's title of that column, and the heart fits between the
// row's start and the name.
TEST_F(PresetBrowserViews, TheListsColumnsLineUpWithTheHeadersAndTheHeartHasRoomBeforeTheName)
{
    ASSERT_TRUE(BuildWith(PageWithHeader())) << mPresetBuilder->GetLastError();
    auto& shown = dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser"));
    shown.OnShowingChanged(true);
    Views::PresetBrowserResultList& list = *shown.GetResultList();
    Views::PresetBrowserResultListHeader& header = *shown.GetHeader();
    ASSERT_EQ(list.getWidth(), header.getWidth());
    list.LayoutChildren();
    header.LayoutChildren();
    ASSERT_EQ(list.GetColumns().size(), 3u);
    ASSERT_EQ(header.GetColumns().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(list.GetColumns()[i].x, header.GetColumns()[i].x) << "column " << i;
        EXPECT_EQ(list.GetColumns()[i].width, header.GetColumns()[i].width) << "column " << i;
        EXPECT_NEAR(list.GetColumns()[i].textX, header.GetColumns()[i].textX, 0.03 * list.getWidth()) << "column " << i;
    }
    const auto& name = list.GetColumns().front();
    const juce::Rectangle<int> heart = list.HeartArea(0);
    EXPECT_GE(heart.getX(), name.x);
    EXPECT_LE(heart.getRight(), name.textX) << "the heart covers the name's start";
}

TEST_F(PresetBrowserViews, TheThirdColumnShowsAndSortsByWhatItsHeaderNames)
{
    ASSERT_TRUE(BuildWith(PageWithHeader())) << mPresetBuilder->GetLastError();
    auto& shown = dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser"));
    shown.OnShowingChanged(true);
    Views::PresetBrowserResultListHeader& header = *shown.GetHeader();
    const Views::PresetBrowserResultList& list = *shown.GetResultList();
    const auto third = [&] {
        Strings texts;
        for (int row = 0; row < list.GetNbRows(); ++row)
            texts.push_back(list.GetText(row, Views::PresetBrowserResultList::kDesignerColumn));
        return texts;
    };
    const auto names = [&] { return ShownNames(list); };
    const Strings byName{"Deep Bass", "Glass Pad", "My Lead", "Warm Pad"};
    const Strings byBank{"Deep Bass", "My Lead", "Glass Pad", "Warm Pad"};
    EXPECT_EQ(third(), (Strings{"Ann", "Ann", "Ann", "Ann"}));
    header.SetSortColumn(2, true);
    // Each choice is both what the column shows and, the column being sorted, the sort key; the
    // designers being alike, the names order them.
    for (const auto& [option, texts, order] : std::vector<std::tuple<std::size_t, Strings, Strings>>{
             {1, {"Basses", "Mine", "Pads", "Pads"}, byBank},
             {0, {"Ann", "Ann", "Ann", "Ann"}, byName},
             {1, {"Basses", "Mine", "Pads", "Pads"}, byBank}})
    {
        header.ChooseOption(2, option);
        EXPECT_EQ(header.GetSelectedColumn(), 2u);
        EXPECT_EQ(third(), texts) << "option " << option;
        EXPECT_EQ(names(), order) << "option " << option;
    }
    // Sorted by name, the banks stay shown under a new query.
    header.SetSortColumn(0, true);
    EXPECT_EQ(names(), byName);
    EXPECT_EQ(third(), (Strings{"Basses", "Pads", "Mine", "Pads"}));
}

TEST_F(PresetBrowserViews, ANewThirdColumnKeyReSortsOnlyUnderThatColumnsSort)
{
    ASSERT_TRUE(BuildWith(PageWithHeader())) << mPresetBuilder->GetLastError();
    auto& shown = dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser"));
    shown.OnShowingChanged(true);
    Views::PresetBrowserResultListHeader& header = *shown.GetHeader();
    const Views::PresetBrowserResultList& list = *shown.GetResultList();
    const auto names = [&] { return ShownNames(list); };
    const auto featureNames = [&] {
        header.GetFeaturedButton()->SetToggleState(true);
        shown.OnFeaturedToggled(true);
    };
    const std::optional<Strings> keptOrder;
    const Strings byBank{"Deep Bass", "My Lead", "Glass Pad", "Warm Pad"};
    struct Case
    {
        const char* sort;
        std::function<void()> sortFirst;
        std::size_t sortedColumn;
        std::optional<Strings> order; // none: the order before the choice
        bool featured;
    };
    const std::vector<Case> cases{
        {"names, descending", [&] { header.SetSortColumn(0, false); }, 0, keptOrder, false},
        {"featured", featureNames, 0, keptOrder, true},
        {"types", [&] { header.SetSortColumn(1, true); }, 1, keptOrder, false},
        {"designers", [&] { header.SetSortColumn(2, true); }, 2, byBank, false},
    };
    for (const Case& c : cases)
    {
        header.ChooseOption(2, 0);
        c.sortFirst();
        const Strings before = names();
        header.ChooseOption(2, 1);
        EXPECT_EQ(header.GetSelectedColumn(), c.sortedColumn) << c.sort;
        EXPECT_EQ(names(), c.order.value_or(before)) << c.sort;
        EXPECT_EQ(mBrowser->GetModel().mSettings.mFeaturedOrder, c.featured) << c.sort;
        EXPECT_EQ(header.GetFeaturedButton()->GetToggleState(), c.featured) << c.sort;
        for (int row = 0; row < list.GetNbRows(); ++row)
            EXPECT_NE(list.GetText(row, Views::PresetBrowserResultList::kDesignerColumn), "Ann")
                << c.sort << ": the column shows the banks";
    }
}

// An effect's presets have no bank to list by: the header's third column offers the designer alone.
TEST_F(PresetBrowserViews, AnEffectsHeaderOffersOnlyTheDesignerInItsThirdColumn)
{
    const auto thirdColumn = [&] {
        EXPECT_TRUE(BuildWith(PageWithHeader())) << mPresetBuilder->GetLastError();
        const Views::PresetBrowserResultListHeader* header =
            dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser")).GetHeader();
        return header == nullptr || header->GetColumns().size() < 3 ? Strings{} : header->GetColumns()[2].options;
    };
    EXPECT_EQ(thirdColumn(), (Strings{"DESIGNER", "BANK"}));
    const std::vector<std::string> effects = Norvane::JuceNorvaneLib::GetEffectInstrumentIds();
    ASSERT_FALSE(effects.empty());
    const Norvane::JuceNorvaneLib::ScopedProductInstrumentId effect(std::stoi(effects.front()));
    EXPECT_EQ(thirdColumn(), (Strings{"DESIGNER"}));
}

TEST_F(PresetBrowserViews, TheHeaderSortsByItsColumnsAndItsTogglesShowLikedAndFeatured)
{
    ASSERT_TRUE(BuildWith(PageWithHeader())) << mPresetBuilder->GetLastError();
    auto& shown = dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser"));
    shown.OnShowingChanged(true);
    Views::PresetBrowserResultListHeader* header = shown.GetHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetCountText(), "4 presets");
    // The description hears the count and the results button's text once per count.
    std::vector<std::string> counts;
    std::vector<std::string> buttonTexts;
    UiTest::SignalOf<void(const std::string&)>(*header, "NumSelectedText").connect([&](const std::string& text) {
        counts.push_back(text);
    });
    UiTest::SignalOf<void(const std::string&)>(*header, "NumSelectedShowResultsText")
        .connect([&](const std::string& text) { buttonTexts.push_back(text); });
    for (const auto& [selected, total, text, button] : std::vector<std::tuple<int, int, std::string, std::string>>{
             {0, 1, "1 preset", "Show results (1)"},
             {1, 2, "2 presets", "Show results (2)"},
             {3, 120, "120 presets ( 3 selected )", "Show results (120)"},
             {0, 0, "0 preset", "Show results (0)"}})
    {
        counts.clear();
        buttonTexts.clear();
        header->SetResultCount(selected, total);
        EXPECT_EQ(header->GetCountText(), text);
        EXPECT_EQ(counts, (std::vector<std::string>{text}));
        EXPECT_EQ(buttonTexts, (std::vector<std::string>{button}));
    }
    const auto names = [&] { return ShownNames(*shown.GetResultList()); };
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, header, header, juce::Time(), {}, juce::Time(), 1, false);
    EXPECT_EQ(names(), (Strings{"Deep Bass", "Glass Pad", "My Lead", "Warm Pad"}));
    // The name column again: descending.
    header->onSmartComponentClicked(Found("PRL Header Sort Button 1"), click);
    EXPECT_EQ(names(), (Strings{"Warm Pad", "My Lead", "Glass Pad", "Deep Bass"}));
    // The third column's second key, then its sort: by bank (Basses, Mine, Pads), names within in
    // the order the name sort left them, descending.
    header->ChooseOption(2, 1);
    header->SetSortColumn(2, true);
    EXPECT_EQ(names(), (Strings{"Deep Bass", "My Lead", "Warm Pad", "Glass Pad"}));
    // Favorites shows the liked presets alone; off again, all of them.
    // Row 3 is Glass Pad under the bank sort: its heart likes it.
    Views::PresetBrowserResultList& list = *shown.GetResultList();
    list.OnRowClicked(Views::PresetBrowserResultList::kClick, 3, list.HeartArea(3).getCentreX(), {});
    auto* favorites = header->GetFavoritesButton();
    favorites->SetToggleState(true);
    header->onSmartComponentClicked(favorites, click);
    EXPECT_EQ(shown.GetView(), Views::PresetBrowser::View::Liked);
    EXPECT_EQ(names(), (Strings{"Glass Pad"}));
    favorites->SetToggleState(false);
    header->onSmartComponentClicked(favorites, click);
    EXPECT_EQ(names().size(), 4u);
    auto* featured = header->GetFeaturedButton();
    featured->SetToggleState(true);
    header->onSmartComponentClicked(featured, click);
    EXPECT_TRUE(mBrowser->GetModel().mSettings.mFeaturedOrder);
    // The featured order is no column's: the name column is active again, the keys at their first,
    // the third column's key left as chosen, and nobody told of a key change.
    EXPECT_EQ(header->GetSelectedColumn(), 0u);
    EXPECT_EQ(header->GetColumns()[2].selectedOption, 1u);
    struct KeyListener final : Norvane::JuceNorvaneLib::Widgets::ResultListHeader::IListener
    {
        std::vector<std::tuple<std::size_t, std::size_t, bool>> heard;
        void OnColumnOptionSelected(std::size_t column, std::size_t option, bool byUser) override
        {
            heard.emplace_back(column, option, byUser);
        }
        void OnSortChanged(std::size_t, std::size_t, bool) override {}
    } keys;
    header->AddListener(&keys);
    header->ResetSortColumns(-1);
    EXPECT_TRUE(keys.heard.empty());
    // A third key given: taken by the third column and told, not as the user's choice.
    header->ResetSortColumns(0);
    EXPECT_EQ(header->GetColumns()[2].selectedOption, 0u);
    EXPECT_EQ(keys.heard, (std::vector<std::tuple<std::size_t, std::size_t, bool>>{{2, 0, false}}));
    header->RemoveListener(&keys);

    // Both toggles are required.
    EXPECT_FALSE(BuildWith(PageWithHeader(false)));
    EXPECT_NE(mPresetBuilder->GetLastError().find("PRL component is missing : PRL Header Favorites Button"),
              std::string::npos)
        << mPresetBuilder->GetLastError();
}

// Answers the toolbar's file dialogs with the paths a test gives, at once.
class AnsweringChooser final : public Norvane::JuceNorvaneLib::Dialogs::IFileChooser
{
public:
    explicit AnsweringChooser(std::vector<std::string>& answers) : mAnswers(answers) {}
    void ChooseFilesToOpen(const OpenRequest& request, AnswerMany answer) override
    {
        mTitles.push_back(request.mTitle);
        mMultiple.push_back(request.mMultiple);
        std::vector<std::string> paths;
        if (!mAnswers.empty())
            paths = {mAnswers.begin(), mAnswers.end()};
        mAnswers.clear();
        answer(paths);
    }
    void ChooseFileToSave(const std::string& title, const std::string& proposedPath, const std::string&,
                          Answer answer) override
    {
        mTitles.push_back(title);
        mProposed.push_back(proposedPath);
        std::string path;
        if (!mAnswers.empty())
        {
            path = mAnswers.front();
            mAnswers.erase(mAnswers.begin());
        }
        answer(path);
    }
    std::vector<std::string>& mAnswers;
    Strings mTitles;
    Strings mProposed;
    std::vector<bool> mMultiple;
};

class PresetExchange : public PresetBrowserViews
{
protected:
    // views: more of the page, inside it.
    Views::BrowserToolbarPreset& Build(const std::string& views = "")
    {
        mPresets.mPresetsRoot = mPresetsRoot;
        std::string page = kPage;
        page.insert(page.rfind("</presetbrowser>"), views);
        EXPECT_TRUE(BuildWith(page + kToolbar + kMessagePopup)) << mPresetBuilder->GetLastError();
        auto& toolbar = dynamic_cast<Views::BrowserToolbarPreset&>(*Found("PresetToolbar"));
        auto chooser = std::make_unique<AnsweringChooser>(mAnswers);
        mChooser = chooser.get();
        toolbar.SetFileChooser(std::move(chooser));
        // The current preset is the user's lead, edited.
        EXPECT_TRUE(PresetData::ReadPresetFile(UserPreset("My Lead"), mPresets.mCurrentPreset, 0));
        mPresets.mCurrentPreset.mParamValues["Cutoff"] = 0.125f;
        return toolbar;
    }
    std::string UserPreset(const std::string& name) const
    {
        return mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/User/Mine/" + name;
    }
    Norvane::JuceNorvaneLib::Dialogs::MessagePopup& Message()
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(*Found("MessagePopup"));
    }
    std::string Shown() { return Message().isVisible() ? Message().GetMessageComponent()->GetText() : "<hidden>"; }
    static std::vector<PresetData> ArchiveContent(const std::string& path)
    {
        std::vector<PresetData> presets;
        std::vector<Norvane::JuceNorvaneLib::PresetDataId> failed;
        EXPECT_TRUE(PresetData::Import(path, presets, failed, {})) << path;
        return presets;
    }

    TestSupport::TempFolder mOut;
    std::vector<std::string> mAnswers;
    AnsweringChooser* mChooser = nullptr;
};

TEST_F(PresetExchange, TheSettingsMenuOffersImportAndExportOfThePresetAndOfTheUsersBanks)
{
    using Toolbar = Views::BrowserToolbarPreset;
    Toolbar& toolbar = Build();
    std::vector<std::pair<std::string, std::string>> exchange;
    for (const auto& entry : toolbar.SettingsEntries())
        if ((entry.mId == Toolbar::kImport || entry.mId >= Toolbar::kExportPreset)
            && entry.mSubMenu != Toolbar::kResizeWindowText && entry.mSubMenu != Toolbar::kHelpText)
            exchange.emplace_back(entry.mSubMenu, entry.mText);
    EXPECT_EQ(exchange, (std::vector<std::pair<std::string, std::string>>{
                            {"", "Import..."}, {"Export", "Export Preset..."}, {"Export/Export Bank", "Mine"}}));
    mPresets.mSoundDesign = true;
    EXPECT_EQ(toolbar.ExportableBanks(), (Strings{"Basses", "Mine", "Pads"})) << "every bank in sound-design mode";

    EXPECT_EQ(Toolbar::MakeExportTimeStamp(juce::Time(2024, 2, 7, 9, 5)), "20240307_09h05");
    PresetData host;
    host.mId.mInstrument = 60;
    host.mId.mInstrumentPart2 = 2;
    EXPECT_EQ(Toolbar::ExportInstrumentName(host), Norvane::JuceNorvaneLib::GetInstrumentName(2, false))
        << "a host preset is named after the instrument it holds";
    host.mId.mInstrument = 105;
    EXPECT_EQ(Toolbar::ExportInstrumentName(host), "");
}

TEST_F(PresetExchange, AnExportedPresetHoldsItsEditedStateAndImportsBackIntoTheBrowser)
{
    Views::BrowserToolbarPreset& toolbar = Build();
    const std::string archive = mOut.Path().string() + "/lead.exchange";
    mAnswers = {archive};
    toolbar.ExportPreset();
    EXPECT_EQ(Shown(), "<hidden>");
    ASSERT_EQ(mChooser->mTitles.size(), 1u);
    EXPECT_EQ(mChooser->mTitles[0], "Export Preset User/Mine/My Lead");
    EXPECT_NE(mChooser->mProposed[0].find("_Preset_My Lead_"), std::string::npos) << mChooser->mProposed[0];
    const std::vector<PresetData> content = ArchiveContent(archive);
    ASSERT_EQ(content.size(), 1u);
    EXPECT_FLOAT_EQ(content[0].mParamValues.at("Cutoff"), 0.125f) << "the edited state, not the file";
    EXPECT_EQ(toolbar.GetExchangeFolder().getFullPathName().toStdString(), mOut.Path().string());

    // Imported again beside itself: it comes into a bank of its own, which the browser chooses, and loads.
    mAnswers = {archive};
    int confirmed = 0;
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo signal;
    ASSERT_TRUE(toolbar.GetSignal("ImportSuccessful", signal));
    boost::any_cast<boost::signals2::signal<void()>*>(signal.mValue)->connect([&] { ++confirmed; });
    toolbar.Import();
    // Read on a worker, saved in parts: the waiting note stays until then.
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return Shown() != "Importing, please wait . . ."; }, 120000));
    EXPECT_EQ(Shown(), "Presets imported successfully.");
    const std::string copy = mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/User/Mine_1/My Lead";
    EXPECT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(mBrowser->GetBanksFilter().GetSelection(), (std::set<std::string>{"Mine_1"}));
    EXPECT_EQ(mBrowser->GetActiveFilters().GetNames(), (std::vector<std::string>{"Mine_1"})) << "the chips";
    ASSERT_FALSE(mBrowser->mLoads.empty());
    EXPECT_EQ(mBrowser->mLoads.back(), copy);
    Message().OnButtonClicked(Message().GetButton(0));
    EXPECT_EQ(confirmed, 1);
}

// An imported bank is the one the page shows: the description learns its name and its image.
TEST_F(PresetExchange, AnImportedBankIsToldToThePagesDescriptionByItsNameAndImage)
{
    // The bank pictures of an installation of this test's own: the export takes the bank's
    // picture along, the import installs it as the imported bank's.
    const std::string systemRoot = mPresetFolder.MakeFolder("system");
    mPresetFolder.MakeFolder("system/Norvane/Shared");
    const SystemRootOfThisTest installation(mFolder.Path().string(), systemRoot);
    const std::string packs = Norvane::Resources::GetInstance().GetPacksImagesFolder();
    ASSERT_EQ(packs.rfind(systemRoot, 0), 0u) << packs;
    std::filesystem::create_directories(packs);
    const auto readWhole = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    juce::Image picture(juce::Image::RGB, 40, 40, true);
    picture.clear(picture.getBounds(), juce::Colour(kPictureColour));
    {
        juce::FileOutputStream out{juce::File(packs + "/Mine.png")};
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, out));
    }
    const std::string pictureBytes = readWhole(packs + "/Mine.png");

    Views::BrowserToolbarPreset& toolbar = Build(kViews);
    const std::string archive = mOut.Path().string() + "/mine.exchange";
    mAnswers = {archive};
    toolbar.ExportBank("Mine");
    auto& page = dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser"));
    Strings told;
    for (const char* name : {"SetBankName", "SetBankImage"})
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo signal;
        ASSERT_TRUE(page.GetSignal(name, signal)) << name;
        boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(signal.mValue)
            ->connect([&told, name](const std::string& value) { told.push_back(std::string(name) + "=" + value); });
    }
    mAnswers = {archive};
    toolbar.Import();
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return Shown() != "Importing, please wait . . ."; }, 120000));
    EXPECT_EQ(Shown(), "Presets imported successfully.");
    EXPECT_EQ(mBrowser->GetBanksFilter().GetSelection(), (std::set<std::string>{"Mine_1"}));
    EXPECT_EQ(told, (Strings{"SetBankName=Mine_1", "SetBankImage=" + packs + "/Mine_1.png"}));
    EXPECT_EQ(readWhole(packs + "/Mine_1.png"), pictureBytes);
    EXPECT_EQ(readWhole(packs + "/Mine.png"), pictureBytes);
}

TEST_F(PresetExchange, ABankExportHoldsTheBanksPresetsAndFailuresAreShown)
{
    Views::BrowserToolbarPreset& toolbar = Build();
    const std::string archive = mOut.Path().string() + "/mine.exchange";
    mAnswers = {archive};
    toolbar.ExportBank("Mine");
    EXPECT_EQ(mChooser->mTitles.back(), "Export Bank User/Mine");
    const std::vector<PresetData> content = ArchiveContent(archive);
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(content[0].mId.mName, "My Lead");

    // Cancelled dialogs close the wait note; a file that is no archive, or a dump this instrument
    // cannot convert, says so and never reports success.
    toolbar.Import();
    EXPECT_EQ(Shown(), "<hidden>");
    const std::string junk = mOut.Path().string() + "/junk.bin";
    std::ofstream(junk) << "not an archive";
    mAnswers = {junk};
    toolbar.Import();
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return Shown() != "Importing, please wait . . ."; }, 120000));
    EXPECT_EQ(Shown(), "An error occured while importing " + junk);
    std::ofstream(mOut.Path().string() + "/dump.SYX") << "F0";
    EXPECT_FALSE(toolbar.ImportFile(mOut.Path().string() + "/dump.SYX", {}));
    EXPECT_EQ(Shown(), "The Sysex file could not be converted.");
    mPresets.mSoundDesign = true;
    mAnswers = {junk};
    toolbar.Import();
    EXPECT_TRUE(mChooser->mMultiple.back()) << "several files in sound-design mode";
}

// A bank preset whose file cannot be read stays out of the archive, and the export says which
// instead of closing as if the whole bank had gone in.
TEST_F(PresetExchange, ABankExportNamesThePresetsItCouldNotReadAndHoldsTheOthers)
{
    Views::BrowserToolbarPreset& toolbar = Build();
    mPresets.mSoundDesign = true;
    std::ofstream(mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/Factory/Pads/Glass Pad",
                  std::ios::trunc)
        << "damaged";
    const std::string archive = mOut.Path().string() + "/pads.exchange";
    mAnswers = {archive};
    toolbar.ExportBank("Pads");
    const std::vector<PresetData> content = ArchiveContent(archive);
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(content[0].mId.mName, "Warm Pad");
    EXPECT_EQ(Shown(), "The bank was exported without 1 preset whose file could not be read:\nGlass Pad\n");
    EXPECT_EQ(Message().GetTitleComponent()->GetText(), "Export Bank");
}

// A name read from a preset file may hold a path separator: the proposal stays one plain file in
// the remembered folder.
TEST_F(PresetExchange, TheProposedExportFileIsAPlainNameInTheRememberedFolder)
{
    Views::BrowserToolbarPreset& toolbar = Build();
    for (const char* name : {"AC/DC", "..\\Up", "a:b"})
    {
        SCOPED_TRACE(name);
        mPresets.mCurrentPreset.mId.mName = name;
        toolbar.ExportPreset(); // no answer: cancelled
        const juce::File proposed(mChooser->mProposed.back());
        EXPECT_EQ(proposed.getParentDirectory(), toolbar.GetExchangeFolder()) << mChooser->mProposed.back();
        EXPECT_TRUE(proposed.getFileName().startsWith(
            juce::String(Norvane::JuceNorvaneLib::GetInstrumentName(2, false)) + "_Preset_"))
            << mChooser->mProposed.back();
    }
}

// An archive's import that refused presets names them, one a line, after its heading: in the
// popup's details box when it has one (every name), else in the message (the first ten, then how
// many more). Ok still tells the description that presets came in, and the browser lists anew;
// no success is told. An archive whose presets were all refused is told the same way.
TEST_F(PresetExchange, AnImportNamesThePresetsItRefusedAndItsOkStillTellsOfTheImport)
{
    const std::string details =
        R"(<textbox title="MessagePopup_Message_Details" x="10" y="80" w="280" h="25"/></message-popup>)";
    std::string withDetails = kMessagePopup;
    withDetails.replace(withDetails.rfind("</message-popup>"), std::string("</message-popup>").size(), details);
    struct Case
    {
        const char* label;
        bool detailsBox;
        int good;
        int foreign;
        std::string bank; // one of each case's own: the cases share the database
    };
    const std::vector<Case> cases = {
        {"some refused", true, 1, 2, "S"},
        {"all refused", true, 0, 2, "A"},
        {"no details box", false, 1, 12, "N"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        mPresets.mPresetsRoot = mPresetsRoot;
        std::string page = kPage;
        ASSERT_TRUE(BuildWith(page + kToolbar + (c.detailsBox ? withDetails : kMessagePopup)))
            << mPresetBuilder->GetLastError();
        auto& toolbar = dynamic_cast<Views::BrowserToolbarPreset&>(*Found("PresetToolbar"));
        auto chooser = std::make_unique<AnsweringChooser>(mAnswers);
        toolbar.SetFileChooser(std::move(chooser));
        ASSERT_TRUE(PresetData::ReadPresetFile(UserPreset("My Lead"), mPresets.mCurrentPreset, 0));
        std::vector<PresetData> presets;
        for (int i = 0; i < c.good + c.foreign; ++i)
        {
            PresetData preset = mPresets.mCurrentPreset;
            const bool good = i < c.good;
            preset.mId.mBank = c.bank;
            // Two digits: the archive holds its entries in name order.
            const int n = good ? i : i - c.good;
            preset.mId.mName = (good ? "Good " : "Far ") + std::string(n < 10 ? "0" : "") + std::to_string(n);
            preset.mId.mInstrument = good ? 2 : 7;
            presets.push_back(preset);
        }
        const std::string archive = mOut.Path().string() + "/" + c.label + ".exchange";
        ASSERT_TRUE(PresetData::Export(archive, presets, {}).mOk);
        int confirmed = 0;
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo signal;
        ASSERT_TRUE(toolbar.GetSignal("ImportSuccessful", signal));
        boost::any_cast<boost::signals2::signal<void()>*>(signal.mValue)->connect([&] { ++confirmed; });
        mAnswers = {archive};
        toolbar.Import();
        ASSERT_TRUE(
            TestSupport::PumpMessagesUntil([&] { return Shown() != "Importing, please wait . . ."; }, 120000));
        const std::string heading = "An error occured while importing " + archive + ". List of preset in error :";
        const int named = c.detailsBox ? c.foreign : std::min(c.foreign, 10);
        std::string listed;
        for (int i = 0; i < named; ++i)
            listed += c.bank + "/Far " + (i < 10 ? "0" : "") + std::to_string(i) + ": a preset of another instrument\n";
        if (named < c.foreign)
            listed += "and " + std::to_string(c.foreign - named) + " more\n";
        if (c.detailsBox)
        {
            EXPECT_EQ(Shown(), heading);
            ASSERT_NE(Message().GetDetails(), nullptr);
            EXPECT_TRUE(Message().GetDetails()->isVisible());
            EXPECT_EQ(Message().GetDetails()->GetText(), listed);
        }
        else
            EXPECT_EQ(Shown(), heading + "\n" + listed);
        EXPECT_EQ(Message().GetTitleComponent()->GetText(), "Error");
        // The good presets are in the browser's result.
        const auto& rows = mBrowser->GetResultRows();
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [&](const auto& row) { return row.mId.mBank == c.bank; }),
                  c.good);
        Message().OnButtonClicked(Message().GetButton(0));
        EXPECT_EQ(confirmed, 1);
        EXPECT_EQ(Shown(), "<hidden>");
    }
}

TEST_F(PresetExchange, APickedPlaylistArchiveBecomesAPlaylistAndADamagedOneIsNamed)
{
    Views::BrowserToolbarPreset& toolbar = Build();
    Norvane::JuceNorvaneLib::PlaylistController playlists(*mBrowser);
    std::string error;
    std::string name = "Set";
    ASSERT_TRUE(playlists.CreatePlaylist(name, {UserPreset("My Lead")}, false, error)) << error;
    // The extension is told apart in any letter case.
    const std::string archive = mOut.MakeFolder("sets") + "/Set.NPLST";
    ASSERT_TRUE(playlists.Export("Set", archive, error)) << error;
    const std::string waiting = "Importing, please wait . . .";
    mAnswers = {archive};
    // The list's refresh once the playlist is in reads its rows beside the message thread: a message that posts itself
    // again until the import ends finds them being read, the success not shown yet.
    bool readBeside = false;
    const auto probeEnd = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    std::function<void()> probe = [&] {
        readBeside = readBeside || (mBrowser->RefreshListsWaiting() && Shown() == waiting);
        if (Shown() == waiting && std::chrono::steady_clock::now() < probeEnd)
            juce::MessageManager::callAsync(probe);
    };
    toolbar.Import();
    EXPECT_EQ(Shown(), waiting) << "the archive unpacks on its worker";
    juce::MessageManager::callAsync(probe);
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return Shown() != waiting; }, 120000));
    EXPECT_EQ(Shown(), "Presets imported successfully.");
    EXPECT_EQ(playlists.GetPlaylistNames(), (Strings{"Set", "Set (1)"}));
    EXPECT_TRUE(readBeside) << "the list was refreshed on the message thread";
    EXPECT_FALSE(mBrowser->RefreshListsWaiting());

    // Sound-design mode picks several: a damaged archive, then a good one. The failure stays on
    // screen and no success follows; the next dialog starts in the last file's folder.
    mPresets.mSoundDesign = true;
    const std::string damaged = mOut.MakeFolder("bad") + "/Broken.nplst";
    std::ofstream(damaged) << "not an archive";
    mAnswers = {damaged, archive};
    toolbar.Import();
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return playlists.GetPlaylistNames().size() == 3; }, 120000));
    EXPECT_EQ(Shown(), "An error occured while importing " + damaged + ". The file is not a playlist archive.");
    EXPECT_EQ(toolbar.GetExchangeFolder().getFullPathName().toStdString(),
              std::filesystem::path(archive).parent_path().string());
}

// A playlist past the import's limits is refused with the limit it passed, on screen as the console
// tells it, and nothing of it is listed.
TEST_F(PresetExchange, APlaylistArchivePastTheLimitsIsRefusedSayingWhichLimit)
{
    Views::BrowserToolbarPreset& toolbar = Build();
    Norvane::JuceNorvaneLib::PlaylistController playlists(*mBrowser);
    std::string songs;
    for (int i = 0; i < 2001; ++i)
        songs += (i == 0 ? "" : ",") + std::string(R"({"name":"S)") + std::to_string(i) + R"(","idx":)" +
                 std::to_string(i) + R"(,"presets":[]})";
    const std::string json = R"({"version":2,"name":"Long","instrument":"Tarsel3","idx":0,"songs":[)" + songs + "]}";
    const std::string archive = mOut.MakeFolder("long") + "/Long.nplst";
    {
        juce::ZipFile::Builder builder;
        builder.addEntry(new juce::MemoryInputStream(json.data(), json.size(), true), 9, "Long/Long.json",
                         juce::Time::getCurrentTime());
        juce::FileOutputStream out{juce::File(archive)};
        ASSERT_TRUE(builder.writeToStream(out, nullptr));
    }
    mAnswers = {archive};
    toolbar.Import();
    const std::string waiting = "Importing, please wait . . .";
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return Shown() != waiting; }, 120000));
    EXPECT_EQ(Shown(), "An error occured while importing " + archive +
                           ". The playlist holds 2001 songs; a playlist may hold at most 2000.");
    EXPECT_TRUE(playlists.GetPlaylistNames().empty());
}

// Each failing file of an import is told by a popup of its failure's kind: a file the archive
// reader cannot read at all, and a dump this instrument cannot convert, by an information popup
// titled "Error"; a playlist archive that cannot be unpacked, and the list of the presets an
// archive refused, by an error popup. The kinds are recorded by a popup the toolbar is handed.
TEST_F(PresetExchange, EachImportFailureIsToldByThePopupOfItsKind)
{
    namespace Dialogs = Norvane::JuceNorvaneLib::Dialogs;
    class KindsPopup final : public Dialogs::MessagePopup
    {
    public:
        KindsPopup() : MessagePopup("MessagePopup") {}
        void Reset(std::int32_t kind) override
        {
            mKinds.push_back(kind);
            MessagePopup::Reset(kind);
        }
        std::vector<std::int32_t> mKinds;
    };
    Views::BrowserToolbarPreset& toolbar = Build();
    KindsPopup popup;
    Norvane::JuceNorvaneLib::DeclarativeUI::SShared popups;
    popups.mComponents["MessagePopup"] = &popup;
    toolbar.InitPopups(popups);
    // The toolbar outlives the popup: it forgets it first.
    const struct Forget
    {
        Views::BrowserToolbarPreset& toolbar;
        ~Forget() { toolbar.InitPopups(Norvane::JuceNorvaneLib::DeclarativeUI::SShared{}); }
    } forget{toolbar};

    const std::string junk = mOut.Path().string() + "/junk.bin";
    std::ofstream(junk) << "not an archive";
    const std::string dump = mOut.Path().string() + "/dump.syx";
    std::ofstream(dump) << "F0";
    const std::string damaged = mOut.MakeFolder("bad") + "/Broken.nplst";
    std::ofstream(damaged) << "not an archive";
    ASSERT_TRUE(PresetData::ReadPresetFile(UserPreset("My Lead"), mPresets.mCurrentPreset, 0));
    PresetData foreign = mPresets.mCurrentPreset;
    foreign.mId.mBank = "Far";
    foreign.mId.mName = "Far 00";
    foreign.mId.mInstrument = 7;
    const std::string refusing = mOut.Path().string() + "/refusing.exchange";
    std::vector<PresetData> refused{foreign};
    ASSERT_TRUE(PresetData::Export(refusing, refused, {}).mOk);
    struct Case
    {
        const char* what;
        std::string path;
        std::int32_t kind;
    };
    const Case cases[] = {
        {"a file that is no archive", junk, Dialogs::MessageKind::Info},
        {"a dump that is not converted", dump, Dialogs::MessageKind::Info},
        {"a damaged playlist archive", damaged, Dialogs::MessageKind::Error},
        {"an archive whose presets were refused", refusing, Dialogs::MessageKind::Error},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        popup.mKinds.clear();
        mAnswers = {c.path};
        toolbar.Import();
        ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return popup.mKinds.size() >= 2; }, 120000));
        // The wait note first, then the failure alone.
        ASSERT_EQ(popup.mKinds.size(), 2u);
        EXPECT_EQ(popup.mKinds.back(), c.kind);
    }
}

class PresetSaveDialog : public PresetBrowserViews
{
protected:
    Views::PresetSavePopup& Build()
    {
        mPresets.mPresetsRoot = mPresetsRoot;
        EXPECT_TRUE(BuildWith(kPage + kSavePopup + kMessagePopup)) << mPresetBuilder->GetLastError();
        dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser")).OnShowingChanged(true);
        return dynamic_cast<Views::PresetSavePopup&>(*Found("PresetSavePopup"));
    }
    void Fill(const std::string& name, const std::string& bank, const std::string& comment = "")
    {
        const auto set = [&](const std::string& field, const std::string& text) {
            dynamic_cast<Norvane::JuceNorvaneLib::Widgets::TextBox&>(*Found("PresetSavePopup " + field))
                .SetTextBoxText(text);
        };
        set("Name", name);
        set("Bank", bank);
        set("Comment", comment);
    }
    PresetData Current() const
    {
        PresetData preset;
        preset.mId = mBrowser->GetResultRows()[0].mId;
        preset.mParamValues["Cutoff"] = 0.25f;
        return preset;
    }
    std::string UserFile(const std::string& bank, const std::string& name) const
    {
        return mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/User/" + bank + "/" + name;
    }
    Norvane::JuceNorvaneLib::Dialogs::MessagePopup& Message()
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(*Found("MessagePopup"));
    }
};

TEST_F(PresetSaveDialog, SavesIntoANewBankAndTheRowJoinsTheList)
{
    Views::PresetSavePopup& dialog = Build();
    dialog.Prepare(Current());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Found("PresetSavePopup Author")->GetText(), "Ann");
    Fill("  My Pad ", "Fresh", " kept as typed ");
    ASSERT_TRUE(dialog.TrySave());
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_TRUE(std::filesystem::exists(UserFile("Fresh", "My Pad")));
    Norvane::JuceNorvaneLib::PresetDataId saved;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::ReadPresetId(UserFile("Fresh", "My Pad"), saved, 0));
    EXPECT_EQ(saved.mComment, " kept as typed ");
    EXPECT_FALSE(saved.mIsFactory);
    // Without a type selector the preset keeps its type and subtype.
    EXPECT_EQ(saved.mType, Current().mId.mType);
    EXPECT_EQ(saved.mSubtype, Current().mId.mSubtype);
    bool listed = false;
    for (const auto& row : mBrowser->GetResultRows())
        listed = listed || (row.mId.mName == "My Pad" && row.mId.mBank == "Fresh");
    EXPECT_TRUE(listed);
}

TEST_F(PresetSaveDialog, TheTitleNamesThePartSavedOrThePresetLibrarysMultiPreset)
{
    const std::string library = Norvane::JuceNorvaneLib::GetInstrumentName(60, false);
    struct Case
    {
        std::int32_t instrument;
        std::int32_t mode;
        int part;
        std::string title;
    };
    for (const Case& c : std::vector<Case>{{26, 0, 2, "Save As (Voice 2)"},
                                           {60, 1, 3, "Save As (Part 2)"},
                                           {60, 1, 1, "Save As"}, // the host's first slot has no label
                                           {2, 0, 1, "Save As"},  // nor a single-part instrument's part
                                           {60, 1, 0, "Save As " + library + " Preset"},
                                           {60, 0, 0, "Save As"},
                                           {26, 1, 0, "Save As"}})
    {
        Norvane::JuceNorvaneLib::PresetDataId id;
        id.mInstrument = c.instrument;
        id.mMode = c.mode;
        EXPECT_EQ(Views::PresetSavePopup::SaveTitle(id, c.part), c.title) << c.instrument << "/" << c.part;
    }
    Views::PresetSavePopup& dialog = Build();
    PresetData voice = Current();
    voice.mId.mInstrument = 26;
    dialog.Prepare(voice, {}, 1);
    EXPECT_EQ(Found("PresetSavePopup Title")->GetText(), "Save As (Voice 1)");
    dialog.Prepare(Current());
    EXPECT_EQ(Found("PresetSavePopup Title")->GetText(), "Save As");
}

TEST_F(PresetSaveDialog, SavedAsFromTheToolbarThePresetBecomesTheOneANextSaveWrites)
{
    mPresets.mPresetsRoot = mPresetsRoot;
    ASSERT_TRUE(BuildWith(kPage + kToolbar + kMessagePopup)) << mPresetBuilder->GetLastError();
    dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser")).OnShowingChanged(true);
    auto& toolbar = dynamic_cast<Views::BrowserToolbarPreset&>(*Found("PresetToolbar"));
    auto& dialog = dynamic_cast<Views::PresetSavePopup&>(*Found("PresetSavePopup"));
    mPresets.mCurrentPreset = Current();
    mPresets.mCurrentPath = mBrowser->GetResultRows()[0].mPath;
    mPresets.mModified = true;
    const std::string before = mPresets.mCurrentPath;
    toolbar.ChooseSetting(Views::BrowserToolbarPreset::kSaveAs);
    ASSERT_TRUE(dialog.isVisible());
    Fill("Walked", "Mine");
    ASSERT_TRUE(dialog.TrySave());
    // The toolbar names the new preset, unedited, and its file is the current one: a Save now would
    // write it, never the preset it was saved from.
    EXPECT_EQ(mPresets.mCurrentPreset.mId.mName, "Walked");
    EXPECT_EQ(mPresets.mCurrentPath, UserFile("Mine", "Walked"));
    EXPECT_NE(mPresets.mCurrentPath, before);
    EXPECT_FALSE(mPresets.mModified);
    EXPECT_EQ(Found("Toolbar_Preset_Name")->GetText(), "Walked");
}

TEST_F(PresetSaveDialog, RefusalsLeaveTheDialogOpenUnderTheirMessage)
{
    Views::PresetSavePopup& dialog = Build();
    struct Case
    {
        std::string name;
        std::string bank;
        std::string title;
    };
    for (const Case& c : {Case{"", "Fresh", "Missing information"}, Case{"New", "Factory", "Reserved bank name"},
                          Case{"my lead", "Mine", Views::PresetSavePopup::kCaseTitle},
                          Case{"Other", "mine", Views::PresetSavePopup::kCaseTitle}})
    {
        SCOPED_TRACE(c.name + " in " + c.bank);
        dialog.Prepare(Current());
        Fill(c.name, c.bank);
        EXPECT_FALSE(dialog.TrySave());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(Message().isVisible());
        EXPECT_EQ(Message().GetTitleComponent()->GetText(), c.title);
        Message().setVisible(false);
    }
    EXPECT_FALSE(std::filesystem::exists(UserFile("Mine", "my lead")));
    EXPECT_FALSE(std::filesystem::exists(UserFile("mine", "Other")));
}

TEST_F(PresetSaveDialog, AnExistingPresetIsOverwrittenOnlyAfterTheQuestion)
{
    Views::PresetSavePopup& dialog = Build();
    dialog.Prepare(Current());
    Fill("My Lead", "Mine", "second version");
    EXPECT_FALSE(dialog.TrySave());
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetMessageComponent()->GetText(), Views::PresetSavePopup::kOverwriteMessage);
    Norvane::JuceNorvaneLib::PresetDataId before;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::ReadPresetId(UserFile("Mine", "My Lead"), before, 0));
    EXPECT_NE(before.mComment, "second version");
    // Cancel brings the dialog back with its entries; Ok then overwrites.
    Message().OnButtonClicked(Message().GetButton(1));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Found("PresetSavePopup Name")->GetText(), "My Lead");
    EXPECT_FALSE(dialog.TrySave());
    Message().OnButtonClicked(Message().GetButton(0));
    Norvane::JuceNorvaneLib::PresetDataId after;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::ReadPresetId(UserFile("Mine", "My Lead"), after, 0));
    EXPECT_EQ(after.mComment, "second version");
    EXPECT_FALSE(dialog.isVisible());
}

// A name free when the dialog looked that another instance takes before the file is written is not written over: the
// save asks the overwrite question as if the preset had been there, and writes over it only on Ok.
TEST_F(PresetSaveDialog, ANameAnotherInstanceTakesWhileTheDialogSavesIsAskedAboutNotWrittenOver)
{
    Views::PresetSavePopup& dialog = Build();
    dialog.Prepare(Current());
    Fill("Fresh", "Mine", "mine");
    mBrowser->mBeforeIndexChange = [&] {
        PresetData theirs = Current();
        theirs.mId.mName = "Fresh";
        theirs.mId.mBank = "Mine";
        theirs.mId.mComment = "theirs";
        ASSERT_TRUE(PresetData::WritePresetFile(UserFile("Mine", "Fresh"), theirs));
    };
    TestSupport::LogRecorder recorder;
    {
        TestSupport::ScopedLogCapture capture({{"preset", CLog::Error}}, &recorder);
        EXPECT_FALSE(dialog.TrySave());
    }
    EXPECT_TRUE(std::any_of(recorder.lines.begin(), recorder.lines.end(), [](const std::string& line) {
        return line.find("its name is taken") != std::string::npos;
    })) << "the name was taken after the dialog's look";
    ASSERT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetMessageComponent()->GetText(), Views::PresetSavePopup::kOverwriteMessage);
    Norvane::JuceNorvaneLib::PresetDataId kept;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::ReadPresetId(UserFile("Mine", "Fresh"), kept, 0));
    EXPECT_EQ(kept.mComment, "theirs");
    Message().OnButtonClicked(Message().GetButton(0));
    Norvane::JuceNorvaneLib::PresetDataId replaced;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::ReadPresetId(UserFile("Mine", "Fresh"), replaced, 0));
    EXPECT_EQ(replaced.mComment, "mine");
}

// The listener the dialog was prepared with hears every closing (Cancel, Escape, a question before
// an overwrite, a save) and each save that went through, with the identity saved; one that is gone
// hears nothing.
TEST_F(PresetSaveDialog, ItsListenerHearsEveryClosingAndEachSave)
{
    struct Listener final : Views::ISavePopupListener
    {
        void PopupSaveOk(const PresetData&, const Norvane::JuceNorvaneLib::PresetDataId& saved) override
        {
            heard.push_back("saved " + saved.mBank + "/" + saved.mName);
        }
        void PopupSaveClosed() override { heard.push_back("closed"); }
        Strings heard;
    };
    Views::PresetSavePopup& dialog = Build();
    auto listener = std::make_unique<Listener>();
    const auto heard = [&] { return std::exchange(listener->heard, {}); };
    const auto click = [&](const char* child) {
        dialog.onSmartComponentClicked(Found(std::string("PresetSavePopup ") + child),
                                       ButtonTest::MouseAt(dialog, {2.0f, 2.0f}));
    };

    dialog.Prepare(Current(), listener.get());
    click("Cancel");
    EXPECT_EQ(heard(), (Strings{"closed"}));
    dialog.Prepare(Current(), listener.get());
    EXPECT_TRUE(dialog.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(heard(), (Strings{"closed"}));
    dialog.Prepare(Current(), listener.get());
    Fill("Fresh Pad", "Fresh");
    click("Ok");
    EXPECT_EQ(heard(), (Strings{"saved Fresh/Fresh Pad", "closed"}));
    // An overwrite asks first: the dialog goes under the question; Cancel brings it back, Ok saves.
    dialog.Prepare(Current(), listener.get());
    Fill("Fresh Pad", "Fresh");
    click("Ok");
    EXPECT_EQ(heard(), (Strings{"closed"}));
    Message().OnButtonClicked(Message().GetButton(1));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(heard().empty());
    click("Ok");
    Message().OnButtonClicked(Message().GetButton(0));
    EXPECT_EQ(heard(), (Strings{"closed", "saved Fresh/Fresh Pad", "closed"}));
    // A listener gone before the dialog closes is not called.
    dialog.Prepare(Current(), listener.get());
    listener.reset();
    click("Cancel");
    EXPECT_FALSE(dialog.isVisible());
}

// The name field keeps typed names inside the allowed characters; a name reaching the check any
// other way is refused under the validation's caption.
TEST_F(PresetSaveDialog, ANameOutsideTheNamingRulesIsRefusedUnderTheValidationCaption)
{
    Views::PresetSavePopup& dialog = Build();
    dialog.Prepare(Current());
    Norvane::JuceNorvaneLib::PresetDataId id = dialog.BuildPresetFromFields().mId;
    id.mName = "Pad #1";
    EXPECT_TRUE(dialog.StopOnInvalidName(id));
    EXPECT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetTitleComponent()->GetText(), "Invalid char in preset name");
    Message().setVisible(false);
    id.mName = "Pad (1)";
    EXPECT_FALSE(dialog.StopOnInvalidName(id));
    EXPECT_FALSE(Message().isVisible());
}

// The hardware synthesizer's presets take 13 characters of a name, every other instrument's 32.
TEST_F(PresetSaveDialog, ANameLongerThanItsInstrumentTakesIsRefused)
{
    Views::PresetSavePopup& dialog = Build();
    dialog.Prepare(Current());
    struct Case
    {
        std::int32_t instrument;
        std::size_t length;
        bool refused;
    };
    for (const Case& c : {Case{66, 13, false}, Case{66, 14, true}, Case{2, 14, false}, Case{2, 32, false},
                          Case{2, 33, true}})
    {
        SCOPED_TRACE(std::to_string(c.instrument) + ": " + std::to_string(c.length));
        Norvane::JuceNorvaneLib::PresetDataId id = dialog.BuildPresetFromFields().mId;
        id.mInstrument = c.instrument;
        id.mName = std::string(c.length, 'a');
        EXPECT_EQ(dialog.StopOnInvalidName(id), c.refused);
        EXPECT_EQ(Message().isVisible(), c.refused);
        if (c.refused)
        {
            EXPECT_EQ(Message().GetMessageComponent()->GetText(),
                      "A preset name holds at most " + std::to_string(c.instrument == 66 ? 13 : 32) + " characters.");
        }
        Message().setVisible(false);
    }
}

TEST_F(PresetSaveDialog, ReplacingAFactoryPresetOfTheSameNameAsksFirst)
{
    Views::PresetSavePopup& dialog = Build();
    dialog.Prepare(Current());
    Fill("Deep Bass", "Basses", "my version");
    EXPECT_FALSE(dialog.TrySave());
    ASSERT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetMessageComponent()->GetText(), Views::PresetSavePopup::kFactoryOverwriteMessage);
    EXPECT_FALSE(std::filesystem::exists(UserFile("Basses", "Deep Bass")));
    Message().OnButtonClicked(Message().GetButton(0));
    Norvane::JuceNorvaneLib::PresetDataId saved;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::ReadPresetId(UserFile("Basses", "Deep Bass"), saved, 0));
    EXPECT_EQ(saved.mComment, "my version");
    EXPECT_FALSE(saved.mIsFactory);
    EXPECT_FALSE(dialog.isVisible());
}

// A factory preset saved as a user preset records the factory preset it was opened as, whatever
// name and bank it is saved under; a user preset saved again records no factory origin.
TEST_F(PresetSaveDialog, AFactoryPresetSavedUnderAnotherNameRecordsTheFactoryPresetItCameFrom)
{
    Views::PresetSavePopup& dialog = Build();
    const auto rowOf = [&](const std::string& name) {
        for (const auto& row : mBrowser->GetResultRows())
            if (row.mId.mName == name)
                return row.mId;
        ADD_FAILURE() << name;
        return mBrowser->GetResultRows()[0].mId;
    };
    struct Case
    {
        std::string from;
        std::string name;
        std::string bank;
        bool originFactory;
        std::string originBank;
        std::string originName;
    };
    for (const Case& c : {Case{"Deep Bass", "Rumble", "Fresh", true, "Basses", "Deep Bass"},
                          Case{"Warm Pad", "Warm Pad", "Mine", true, "Pads", "Warm Pad"},
                          Case{"Glass Pad", "Ice", "Mine", true, "Pads", "Glass Pad"},
                          Case{"My Lead", "Lead Two", "Mine", false, "", ""}})
    {
        SCOPED_TRACE(c.from + " as " + c.bank + "/" + c.name);
        PresetData preset;
        preset.mId = rowOf(c.from);
        dialog.Prepare(preset);
        Fill(c.name, c.bank);
        ASSERT_TRUE(dialog.TrySave());
        Norvane::JuceNorvaneLib::PresetDataId saved;
        ASSERT_TRUE(Norvane::JuceNorvaneLib::ReadPresetId(UserFile(c.bank, c.name), saved, 0));
        EXPECT_FALSE(saved.mIsFactory);
        EXPECT_EQ(saved.mName, c.name);
        EXPECT_EQ(saved.mBank, c.bank);
        EXPECT_EQ(saved.mOriginalFactory, c.originFactory);
        EXPECT_EQ(saved.mOriginalPackName, c.originBank);
        EXPECT_EQ(saved.mOriginalPresetName, c.originName);
    }
}

// No at the overwrite question is logged at info with the identity the dialog would have saved;
// Ok, or a log that leaves out info, logs no such line.
TEST_F(PresetSaveDialog, NoAtTheOverwriteQuestionIsLoggedWithTheIdentityKept)
{
    Views::PresetSavePopup& dialog = Build();
    struct Case
    {
        int button;
        int level;
        bool logged;
    };
    for (const Case& c : {Case{1, CLog::Info, true}, Case{1, CLog::Debug, true}, Case{1, CLog::Notice, false},
                          Case{0, CLog::Debug, false}})
    {
        SCOPED_TRACE("button " + std::to_string(c.button) + " at level " + std::to_string(c.level));
        dialog.Prepare(Current());
        Fill("My Lead", "Mine", "kept");
        const std::string identity = dialog.BuildPresetFromFields().mId.ToString();
        ASSERT_FALSE(dialog.TrySave());
        ASSERT_TRUE(Message().isVisible());
        TestSupport::LogRecorder recorder;
        {
            TestSupport::ScopedLogCapture capture({{"preset", c.level}}, &recorder);
            Message().OnButtonClicked(Message().GetButton(c.button));
        }
        const std::string expected = Views::PresetSavePopup::kCancelledLog + identity;
        const auto found = std::count_if(recorder.lines.begin(), recorder.lines.end(), [&](const std::string& line) {
            return line.find(expected) != std::string::npos;
        });
        EXPECT_EQ(found, c.logged ? 1 : 0);
        EXPECT_EQ(dialog.isVisible(), c.button == 1);
        dialog.setVisible(false);
    }
}

// In sound-design mode the dialog saves into any bank, the factory's included; the overwrite
// question names the kind replaced, and a user preset saved over a factory one is asked about as such.
TEST_F(PresetSaveDialog, InSoundDesignModeAnyBankIsOfferedAndTheQuestionsNameTheKindReplaced)
{
    mPresets.mSoundDesign = true;
    Views::PresetSavePopup& dialog = Build();
    const auto rowOf = [&](const std::string& name) {
        for (const auto& row : mBrowser->GetResultRows())
            if (row.mId.mName == name)
                return row;
        ADD_FAILURE() << name;
        return mBrowser->GetResultRows()[0];
    };
    PresetData bass;
    bass.mId = rowOf("Deep Bass").mId;
    PresetData lead;
    lead.mId = rowOf("My Lead").mId;
    struct BankCase
    {
        std::string bank;
        bool soundDesign;
        std::string shown;
    };
    const std::vector<BankCase> banks = {
        {"Basses", true, "Basses"}, {"Basses", false, "User"}, {"Factory", true, "Factory"}, {"Factory", false, "User"},
        {"Mine", true, "Mine"},     {"Mine", false, "Mine"},   {"Elsewhere", true, "User"},
    };
    for (const BankCase& c : banks)
    {
        SCOPED_TRACE(c.bank + (c.soundDesign ? " in sound-design mode" : ""));
        mPresets.mSoundDesign = c.soundDesign;
        PresetData preset = bass;
        preset.mId.mBank = c.bank;
        dialog.Prepare(preset);
        EXPECT_EQ(Found("PresetSavePopup Bank")->GetText(), c.shown);
    }
    mPresets.mSoundDesign = true;

    dialog.Prepare(bass);
    Fill("Deep Bass", "Basses", "again");
    EXPECT_FALSE(dialog.TrySave());
    ASSERT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetMessageComponent()->GetText(),
              "The preset you chose already exists (FACTORY). Are you sure you want to overwrite it ? This operation "
              "cannot be reverted.");
    Message().OnButtonClicked(Message().GetButton(1));
    EXPECT_EQ(Views::PresetSavePopup::OverwriteMessage(true, false).substr(0, 42),
              "The preset you chose already exists (USER)");
    EXPECT_EQ(Views::PresetSavePopup::OverwriteMessage(false, true), Views::PresetSavePopup::kOverwriteMessage);

    dialog.Prepare(lead);
    Fill("Deep Bass", "Basses", "from my lead");
    EXPECT_FALSE(dialog.TrySave());
    ASSERT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetMessageComponent()->GetText(), Views::PresetSavePopup::kUserOverFactoryMessage);
    Message().OnButtonClicked(Message().GetButton(0));
    Norvane::JuceNorvaneLib::PresetDataId saved;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::ReadPresetId(
        mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/Factory/Basses/Deep Bass", saved, 0));
    EXPECT_EQ(saved.mComment, "from my lead");
    EXPECT_FALSE(dialog.isVisible());
}

// Half a second after the dialog comes up its name takes the keyboard again with all its text
// selected, wherever the focus went meanwhile; a hidden dialog takes nothing.
TEST_F(PresetSaveDialog, AfterItComesUpTheNameTakesTheKeyboardWithItsWholeText)
{
    Views::PresetSavePopup& dialog = Build();
    mRoot->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    mRoot->setVisible(true);
    auto& name = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::TextBox&>(*Found("PresetSavePopup Name"));
    auto& comment = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::TextBox&>(*Found("PresetSavePopup Comment"));
    dialog.Prepare(Current());
    EXPECT_TRUE(dialog.IsFocusingName());
    comment.BeginEditing();
    name.GetEditor().setCaretPosition(0);
    ASSERT_FALSE(name.GetEditor().hasKeyboardFocus(true));
    dialog.timerCallback();
    EXPECT_FALSE(dialog.IsFocusingName());
    EXPECT_TRUE(name.GetEditor().hasKeyboardFocus(true));
    EXPECT_EQ(name.GetEditor().getHighlightedRegion(), juce::Range<int>(0, name.GetEditor().getTotalNumChars()));
    EXPECT_GT(name.GetEditor().getTotalNumChars(), 0);
    // Closed before the delay: the timer stops with it.
    dialog.Prepare(Current());
    Message().setVisible(false);
    dialog.onSmartComponentClicked(Found("PresetSavePopup Cancel"), UiTest::MouseAtTime(dialog, 0, 0, 0));
    EXPECT_FALSE(dialog.IsFocusingName());
    mRoot->removeFromDesktop();
}

// A press in the dialog before the half second is the musician choosing where to type: the name
// no longer takes the keyboard from the field pressed, so what is typed there stays there.
TEST_F(PresetSaveDialog, APressInTheDialogBeforeTheNameTakesTheKeyboardStopsItTakingIt)
{
    Views::PresetSavePopup& dialog = Build();
    mRoot->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    mRoot->setVisible(true);
    juce::ComponentPeer* peer = mRoot->getPeer();
    ASSERT_NE(peer, nullptr);
    auto& bank = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::TextBox&>(*Found("PresetSavePopup Bank"));
    dialog.Prepare(Current());
    ASSERT_TRUE(dialog.IsFocusingName());
    const juce::Point<float> at = mRoot->getLocalPoint(&bank, bank.getLocalBounds().getCentre()).toFloat();
    // A press, then its release.
    const juce::ModifierKeys buttons[] = {juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                          juce::ModifierKeys()};
    for (const juce::ModifierKeys& mods : buttons)
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                               juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::getMillisecondCounter());
    EXPECT_FALSE(dialog.IsFocusingName()) << "the press gave up the name's delayed editing";
    // Prepared again, the name takes the keyboard as before.
    dialog.Prepare(Current());
    EXPECT_TRUE(dialog.IsFocusingName());
    mRoot->removeFromDesktop();
}

TEST_F(PresetSaveDialog, ADialogWithoutItsFieldsIsRefused)
{
    EXPECT_FALSE(BuildWith(R"(<preset-save-popup title="PresetSavePopup" w="300" h="200"/>)"));
    EXPECT_NE(mPresetBuilder->GetLastError().find("Missing mandatory components in PresetSavePopup"),
              std::string::npos)
        << mPresetBuilder->GetLastError();
    // Each required child missing, and a type selector that is no browser combobox, fail the build.
    const auto without = [](std::string dialog, const std::string& child) {
        const std::size_t at = dialog.find("title=\"PresetSavePopup " + child + "\"");
        EXPECT_NE(at, std::string::npos) << child;
        const std::size_t open = dialog.rfind('<', at);
        const bool combobox = dialog.compare(open, 16, "<browsercombobox") == 0;
        const std::string end = combobox ? "</browsercombobox>" : "/>";
        dialog.erase(open, dialog.find(end, at) + end.size() - open);
        return dialog;
    };
    std::vector<std::pair<std::string, std::string>> cases;
    for (const char* child : {"Name", "Author", "Bank", "Type", "Comment", "Cancel", "Ok", "Title"})
        cases.emplace_back(child, without(kSavePopup, child));
    std::string wrongType = without(kSavePopup, "Type");
    wrongType.insert(wrongType.find("</preset-save-popup>"), R"(<label title="PresetSavePopup Type" w="10" h="10"/>)");
    cases.emplace_back("a label for the type", wrongType);
    for (const auto& [what, dialog] : cases)
    {
        SCOPED_TRACE(what);
        EXPECT_FALSE(BuildWith(dialog));
        EXPECT_NE(mPresetBuilder->GetLastError().find("Missing mandatory components in PresetSavePopup"),
                  std::string::npos)
            << mPresetBuilder->GetLastError();
    }
    EXPECT_TRUE(BuildWith(kSavePopup)) << mPresetBuilder->GetLastError();
}

// The dialog under the longer child names, with its type selector, artist and Styles list.
const std::string kFullSavePopup =
    R"(<preset-save-popup title="PresetSavePopup" x="0" y="0" w="300" h="320" hide="1">)"
    R"(<label title="PresetSavePopup Toolbar_Save Title" x="10" y="5" w="280" h="20"/>)"
    R"(<textbox title="PresetSavePopup Save Preset Name Editor" x="10" y="30" w="280" h="20" editable="1"/>)"
    R"(<textbox title="PresetSavePopup Save Author Name Editor" x="10" y="55" w="280" h="20" editable="1"/>)"
    R"(<textbox title="PresetSavePopup Save Artist Name Editor" x="10" y="80" w="280" h="20" editable="1"/>)"
    R"(<textbox title="PresetSavePopup Save Pack Selector" x="10" y="105" w="280" h="20" editable="1"/>)"
    R"(<browsercombobox title="PresetSavePopup Save Type Selector" x="10" y="130" w="280" h="20" item-type="Types">)"
    R"(<textbox title="PresetSavePopup Type text" x="0" y="0" w="260" h="20"/>)"
    R"(<button title="PresetSavePopup Type button" x="260" y="0" w="20" h="20"/></browsercombobox>)"
    R"(<textbox title="PresetSavePopup Save Comment Name Editor" x="10" y="155" w="280" h="20" editable="1"/>)"
    R"(<editablesmartfilledcomponent item-h="24" title="PresetSavePopup Save Viewer Characteristics Styles" x="10" y="180" w="280")"
    R"( h="80"/>)"
    R"(<button title="PresetSavePopup Save Buttons Ok" x="190" y="280" w="100" h="28"/>)"
    R"(<button title="PresetSavePopup Save Buttons Cancel" x="80" y="280" w="100" h="28"/></preset-save-popup>)";

// A list per set: a name two sets offer ("Warm", a style and, for one preset, a genre) is ticked
// only in the set the preset carries it in, and the dialog saves each set from its own list.
TEST_F(PresetSaveDialog, EachSetsListTicksAndSavesOnlyThatSetsNames)
{
    TestSupport::WriteFixturePreset(mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true),
                                    {.kind = "User", .bank = "Mine", .name = "Warm Genre", .type = "Pad",
                                     .designer = "Ann", .characteristics = {{"Genres", {"Warm"}}}});
    mBrowser->populateDatabase();
    std::string description = kSavePopup;
    std::string lists;
    for (const char* set : {"Styles", "Genres", "Characteristics"})
        lists += std::string(R"(<editablesmartfilledcomponent item-h="24" title="PresetSavePopup )") + set
                 + R"(" x="10" y="130" w="280" h="20" set=")" + set + R"(" adapt-height-to-items="1"/>)";
    description.insert(description.find(R"(<button title="PresetSavePopup Ok")"), lists);
    mPresets.mPresetsRoot = mPresetsRoot;
    ASSERT_TRUE(BuildWith(kPage + description + kMessagePopup)) << mPresetBuilder->GetLastError();
    dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser")).OnShowingChanged(true);
    auto& dialog = dynamic_cast<Views::PresetSavePopup&>(*Found("PresetSavePopup"));
    const auto list = [&](const char* set) -> Views::EditableSmartFilledComponent& {
        return dynamic_cast<Views::EditableSmartFilledComponent&>(*Found(std::string("PresetSavePopup ") + set));
    };
    const auto ticked = [&](const char* set, const std::string& name) {
        const auto& items = list(set).GetItems();
        const auto item = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.mName == name; });
        EXPECT_NE(item, items.end()) << set << " " << name;
        return item != items.end() && item->mTicked;
    };
    PresetData prepared = Current();
    prepared.mId.mCharacteristics = {{"Styles", {"Warm"}}};
    dialog.Prepare(prepared);
    EXPECT_TRUE(ticked("Styles", "Warm"));
    EXPECT_FALSE(ticked("Genres", "Warm"));
    EXPECT_FALSE(ticked("Characteristics", "Analog"));
    list("Genres").Toggle("House");
    list("Characteristics").Toggle("Analog");
    Fill("All Sets", "Fresh");
    ASSERT_TRUE(dialog.TrySave()) << Message().GetMessageComponent()->GetText();
    Norvane::JuceNorvaneLib::PresetDataId saved;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::ReadPresetId(UserFile("Fresh", "All Sets"), saved, 0));
    EXPECT_EQ(saved.mCharacteristics,
              (Norvane::JuceNorvaneLib::CharacteristicsMap{
                  {"Styles", {"Warm"}}, {"Genres", {"House"}}, {"Characteristics", {"Analog"}}}));
    EXPECT_EQ(mBrowser->GetPresetIdByPath(UserFile("Fresh", "All Sets")).mCharacteristics.at("Genres"),
              Strings{"House"});
}

TEST_F(PresetSaveDialog, TheTypeArtistAndStylesAreSavedAndASetWithoutItsListKeepsThePresets)
{
    namespace W = Norvane::JuceNorvaneLib::Widgets;
    mPresets.mPresetsRoot = mPresetsRoot;
    ASSERT_TRUE(BuildWith(kPage + kFullSavePopup + kMessagePopup)) << mPresetBuilder->GetLastError();
    dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser")).OnShowingChanged(true);
    ASSERT_FALSE(mBrowser->GetResultRows().empty());
    auto& dialog = dynamic_cast<Views::PresetSavePopup&>(*Found("PresetSavePopup"));
    auto& type = dynamic_cast<W::BrowserCombobox&>(*Found("PresetSavePopup Save Type Selector"));
    auto& styles =
        dynamic_cast<Views::EditableSmartFilledComponent&>(*Found("PresetSavePopup Save Viewer Characteristics Styles"));
    const auto field = [&](const std::string& suffix) -> W::TextBox& {
        return dynamic_cast<W::TextBox&>(*Found("PresetSavePopup Save " + suffix));
    };
    PresetData prepared = Current();
    prepared.mId.mType = "Lead";
    prepared.mId.mSubtype = "";
    prepared.mId.mArtist = "Ann Artist";
    prepared.mId.mCharacteristics = {{"Styles", {"Warm", "Bright"}}, {"Genres", {"House"}}};
    const auto save = [&](const std::string& name) {
        field("Preset Name Editor").SetTextBoxText(name);
        field("Pack Selector").SetTextBoxText("Fresh");
        EXPECT_TRUE(dialog.TrySave()) << name << ": " << Message().GetMessageComponent()->GetText();
        Norvane::JuceNorvaneLib::PresetDataId saved;
        EXPECT_TRUE(Norvane::JuceNorvaneLib::ReadPresetId(UserFile("Fresh", name), saved, 0)) << name;
        return saved;
    };
    const auto sorted = [](Strings names) {
        std::sort(names.begin(), names.end());
        return names;
    };

    // Untouched, the preset keeps its type (no subtype), artist and every characteristic.
    dialog.Prepare(prepared);
    EXPECT_EQ(type.GetChildText(), "Lead");
    EXPECT_EQ(field("Artist Name Editor").GetText(), "Ann Artist");
    Norvane::JuceNorvaneLib::PresetDataId saved = save("Kept");
    EXPECT_EQ(saved.mType, "Lead");
    EXPECT_EQ(saved.mSubtype, "");
    EXPECT_EQ(saved.mArtist, "Ann Artist");
    EXPECT_EQ(sorted(saved.mCharacteristics["Styles"]), (Strings{"Bright", "Warm"}));
    EXPECT_EQ(saved.mCharacteristics["Genres"], (Strings{"House"}));

    // A subtype from the menu, a style unticked and an artist typed: saved; Genres has no list
    // here and stays as it was.
    dialog.Prepare(prepared);
    const int soft = SubtypeEntryId(type.BuildMenu(), "Pad", "Soft");
    ASSERT_NE(soft, 0);
    type.ApplyMenuChoice(soft);
    styles.Toggle("Warm");
    // A committed edit of the artist loses its blanks at once.
    field("Artist Name Editor").SetTextBoxText(" Zed ");
    dialog.onSmartComponentEditFinished(&field("Artist Name Editor"), true);
    EXPECT_EQ(field("Artist Name Editor").GetText(), "Zed");
    saved = save("Changed");
    EXPECT_EQ(saved.mType, "Pad");
    EXPECT_EQ(saved.mSubtype, "Soft");
    EXPECT_EQ(saved.mArtist, "Zed");
    EXPECT_EQ(saved.mCharacteristics["Styles"], (Strings{"Bright"}));
    EXPECT_EQ(saved.mCharacteristics["Genres"], (Strings{"House"}));
    const Norvane::JuceNorvaneLib::PresetDataId row = mBrowser->GetPresetIdByPath(UserFile("Fresh", "Changed"));
    EXPECT_EQ(row.mArtist, "Zed");
    EXPECT_EQ(row.mSubtype, "Soft");

    // A subtype without a type takes its type from the instrument's table, an unknown one "Custom".
    struct Case
    {
        std::string subtype;
        std::string type;
    };
    for (const Case& c : std::vector<Case>{{"Evolving Pad", "Pad"}, {"Zzz", Views::PresetSavePopup::kCustomType}})
    {
        prepared.mId.mType = "";
        prepared.mId.mSubtype = c.subtype;
        dialog.Prepare(prepared);
        saved = save("Typed " + c.type);
        EXPECT_EQ(saved.mType, c.type) << c.subtype;
        EXPECT_EQ(saved.mSubtype, c.subtype);
    }
}

const std::string kViewer =
    R"(<preset-viewer title="PresetViewer" x="0" y="0" w="300" h="120">)"
    R"(<label title="Preset Name" x="0" y="0" w="300" h="20"/><label title="Preset Type" x="0" y="20" w="300" h="20"/>)"
    R"(<button title="Preset Delete" x="0" y="90" w="80" h="24" text="Delete" monostable="1"/></preset-viewer>)";

const std::string kEditableViewer =
    R"(<preset-viewer title="PresetViewer" x="0" y="0" w="300" h="140">)"
    R"(<textbox title="Preset Name" x="0" y="0" w="300" h="20" editable="1"/>)"
    R"(<textbox title="Preset Pack" x="0" y="20" w="300" h="20" editable="1"/>)"
    R"(<textbox title="Preset Designer" x="0" y="40" w="300" h="20" editable="1"/>)"
    R"(<textbox title="Preset Comment" x="0" y="60" w="300" h="20" editable="1"/>)"
    R"(<button title="Preset Delete" x="0" y="110" w="80" h="24" text="Delete" monostable="1"/></preset-viewer>)";

class PresetDetails : public PresetBrowserViews
{
protected:
    Views::PresetInfoViewer& Build(const std::string& viewer = kViewer, const std::string& popup = kMessagePopup)
    {
        mPresets.mPresetsRoot = mPresetsRoot;
        EXPECT_TRUE(BuildWith(kPage + viewer + popup)) << mPresetBuilder->GetLastError();
        dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser")).OnShowingChanged(true);
        return dynamic_cast<Views::PresetInfoViewer&>(*Found("PresetViewer"));
    }
    int RowOf(const std::string& name) const
    {
        const auto& rows = mBrowser->GetResultRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].mId.mName == name)
                return static_cast<int>(i);
        return -1;
    }
    // The preset manager shows the row's preset as the current one, as after its load.
    void MakeCurrent(int row)
    {
        mPresets.mCurrentPreset.mId = mBrowser->GetResultRows()[static_cast<std::size_t>(row)].mId;
        mPresets.mCurrentPath = mBrowser->GetResultRows()[static_cast<std::size_t>(row)].mPath;
    }
    Norvane::JuceNorvaneLib::Dialogs::MessagePopup& Message()
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(*Found("MessagePopup"));
    }
};

TEST_F(PresetDetails, EditedDetailsSaveTheShownPresetUnderItsNewNameAndARefusalRestoresThem)
{
    namespace W = Norvane::JuceNorvaneLib::Widgets;
    Views::PresetInfoViewer& viewer = Build(kEditableViewer);
    const int lead = RowOf("My Lead");
    ASSERT_GE(lead, 0);
    MakeCurrent(lead);
    viewer.UpdateInfo();
    const std::string instrument = mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true);
    const auto type = [&](const std::string& child, const std::string& text) {
        dynamic_cast<W::TextBox&>(*Found(child)).SetTextBoxText(text);
    };
    // The edited mark and the blanks go; Return in the box saves: the file moves, the list and the
    // current preset follow it.
    type("Preset Name", "  Bright Lead *");
    type("Preset Pack", "Leads ");
    type("Preset Comment", "sharp");
    viewer.onSmartComponentEditFinished(Found("Preset Name"), true);
    EXPECT_FALSE(std::filesystem::exists(instrument + "/User/Mine/My Lead"));
    const std::string moved = instrument + "/User/Leads/Bright Lead";
    ASSERT_TRUE(std::filesystem::exists(moved));
    EXPECT_EQ(viewer.GetShownPath(), moved);
    EXPECT_EQ(mPresets.mCurrentPath, moved);
    EXPECT_EQ(mPresets.mCurrentPreset.mId.mName, "Bright Lead");
    EXPECT_GE(RowOf("Bright Lead"), 0);
    Norvane::JuceNorvaneLib::PresetDataId saved;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::ReadPresetId(moved, saved, 0));
    EXPECT_EQ(saved.mComment, "sharp");
    EXPECT_EQ(saved.mBank, "Leads");

    // Onto a preset that is there already: refused, said, and the boxes show the preset again.
    WritePreset("User", "Mine", "Taken", "Lead", "");
    ASSERT_TRUE(std::filesystem::exists(instrument + "/User/Mine/Taken"));
    type("Preset Name", "Taken");
    type("Preset Pack", "Mine");
    EXPECT_FALSE(viewer.SaveChanges());
    EXPECT_TRUE(Message().isVisible());
    EXPECT_EQ(Found("Preset Name")->GetText(), "Bright Lead");
    EXPECT_TRUE(std::filesystem::exists(moved));
    // Escape saves nothing.
    type("Preset Name", "Other");
    viewer.onSmartComponentEditFinished(Found("Preset Name"), false);
    EXPECT_TRUE(std::filesystem::exists(moved));
    EXPECT_FALSE(std::filesystem::exists(instrument + "/User/Leads/Other"));
}

// A designer box emptied takes nothing off the preset (the list would name its file as the
// designer), and the file's save time is the save's.
TEST_F(PresetDetails, AnEmptiedDesignerBoxKeepsTheDesignerAndTheFileTakesTheSaveTime)
{
    Views::PresetInfoViewer& viewer = Build(kEditableViewer);
    MakeCurrent(RowOf("My Lead"));
    viewer.UpdateInfo();
    const auto before = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    const auto type = [&](const std::string& child, const std::string& text) {
        dynamic_cast<Norvane::JuceNorvaneLib::Widgets::TextBox&>(*Found(child)).SetTextBoxText(text);
    };
    type("Preset Designer", "");
    type("Preset Comment", "kept designer");
    viewer.onSmartComponentEditFinished(Found("Preset Comment"), true);
    const std::string path = viewer.GetShownPath();
    Norvane::JuceNorvaneLib::PresetDataId saved;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::ReadPresetId(path, saved, 0));
    EXPECT_EQ(saved.mComment, "kept designer");
    EXPECT_EQ(saved.mSoundDesigner, "Ann");
    EXPECT_GE(saved.mTimestamp, before);
    EXPECT_EQ(mBrowser->GetPresetIdByPath(path).mSoundDesigner, "Ann");
    EXPECT_EQ(mPresets.mCurrentPreset.mId.mSoundDesigner, "Ann");
    EXPECT_EQ(Found("Preset Designer")->GetText(), "Ann");
}

// A bank the saved presets leave empty goes from the banks filter and the database, and the bank
// they go to joins the filter at once, not only at the next start's scan.
TEST_F(PresetDetails, ABankASaveLeavesEmptyGoesAndTheNewOneIsListedAtOnce)
{
    Views::PresetInfoViewer& viewer = Build(kEditableViewer);
    const int lead = RowOf("My Lead");
    ASSERT_GE(lead, 0);
    MakeCurrent(lead);
    viewer.UpdateInfo();
    const auto banks = [&] {
        const Strings& items = mBrowser->GetBanksFilter().GetItems();
        return std::set<std::string>(items.begin(), items.end());
    };
    ASSERT_EQ(banks().count("Mine"), 1u);
    dynamic_cast<Norvane::JuceNorvaneLib::Widgets::TextBox&>(*Found("Preset Pack")).SetTextBoxText("Leads");
    viewer.onSmartComponentEditFinished(Found("Preset Pack"), true);
    ASSERT_GE(RowOf("My Lead"), 0);
    EXPECT_EQ(mBrowser->GetResultRows()[static_cast<std::size_t>(RowOf("My Lead"))].mId.mBank, "Leads");
    EXPECT_EQ(banks().count("Leads"), 1u);
    EXPECT_EQ(banks().count("Mine"), 0u);
    EXPECT_EQ(banks().count("Pads"), 1u) << "a bank still holding presets stays";
    const Strings userBanks = mBrowser->GetBankNames(1);
    EXPECT_EQ(std::count(userBanks.begin(), userBanks.end(), "Mine"), 0) << "the database keeps no empty bank";
}

// While the browser locks the description, the panel's editors are off and a save changes nothing;
// once unlocked, the next update lets the user edit again.
TEST_F(PresetDetails, ABrowsersLockKeepsTheDetailsFromBeingEdited)
{
    Views::PresetInfoViewer& viewer = Build(kEditableViewer);
    const int lead = RowOf("My Lead");
    ASSERT_GE(lead, 0);
    MakeCurrent(lead);
    const std::string path = mPresets.mCurrentPath;
    struct Case
    {
        bool locked;
        bool editable;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}, Case{false, true}})
    {
        mBrowser->mInfoLocked = c.locked;
        viewer.UpdateInfo();
        EXPECT_EQ(viewer.IsEditable(), c.editable) << c.locked;
        EXPECT_EQ(viewer.IsInEditMode(), c.editable) << c.locked;
        EXPECT_EQ(Found("Preset Name")->isEnabled(), c.editable) << c.locked;
    }
    mBrowser->mInfoLocked = true;
    viewer.UpdateInfo();
    dynamic_cast<Norvane::JuceNorvaneLib::Widgets::TextBox&>(*Found("Preset Comment")).SetTextBoxText("changed");
    EXPECT_FALSE(viewer.SaveChanges());
    Norvane::JuceNorvaneLib::PresetDataId stored;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::ReadPresetId(path, stored, 0));
    EXPECT_NE(stored.mComment, "changed");
}

TEST_F(PresetDetails, TheDeleteButtonDeletesExactlyThePresetThePanelShows)
{
    Views::PresetInfoViewer& viewer = Build();
    const int lead = RowOf("My Lead");
    ASSERT_GE(lead, 0);
    MakeCurrent(lead);
    viewer.UpdateInfo();
    EXPECT_EQ(Found("Preset Name")->GetText(), "My Lead");
    const std::string leadPath = viewer.GetShownPath();
    // The list's selection moves to another row (a load of it failed): the panel still shows My Lead.
    const int other = lead == 0 ? 1 : 0;
    const std::string otherPath = mBrowser->GetResultRows()[static_cast<std::size_t>(other)].mPath;
    mBrowser->mFailLoads = true;
    dynamic_cast<Views::PresetBrowserResultList&>(*Found("PRL Body"))
        .NotifyRowClicked(other, Views::PresetBrowserResultList::kClick);
    Message().setVisible(false);
    viewer.DeletePreset();
    ASSERT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetMessageComponent()->GetText(), "Are you sure you want to delete 1 preset?\nMy Lead");
    Message().OnButtonClicked(Message().GetButton(0));
    EXPECT_FALSE(std::filesystem::exists(leadPath));
    EXPECT_TRUE(std::filesystem::exists(otherPath));
    EXPECT_EQ(RowOf("My Lead"), -1);
    EXPECT_EQ(mBrowser->GetResultRows().size(), 3u);
}

TEST_F(PresetDetails, TheRowsMenuDeletesExactlyTheRowsItWasOpenedOn)
{
    std::string popup = kMessagePopup;
    popup.insert(popup.find("<label"), R"(<label title="MessagePopup Title Icon" x="0" y="10" w="10" h="20"/>)");
    Build(kViewer, popup);
    auto& list = dynamic_cast<Views::PresetBrowserResultList&>(*Found("PRL Body"));
    const int lead = RowOf("My Lead");
    const std::string leadPath = mBrowser->GetResultRows()[static_cast<std::size_t>(lead)].mPath;
    // A context click selects its row (and loads it).
    UiTest::ClickAt(list, list.getWidth() / 2, lead * list.GetRowHeight() + list.GetRowHeight() / 2, 0,
                    juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_EQ(mBrowser->mLoads, (Strings{leadPath}));
    EXPECT_EQ(list.SelectedPaths(), (Strings{leadPath}));
    ASSERT_TRUE(list.CanDeleteSelection());
    list.AskToDeleteSelection();
    EXPECT_EQ(Message().GetMessageComponent()->GetText(), "Are you sure you want to delete 1 preset?\nMy Lead");
    EXPECT_EQ(Message().GetTitleIconComponent()->GetText(),
              Norvane::JuceNorvaneLib::Dialogs::IMessagePopup::KindGlyph(
                  Norvane::JuceNorvaneLib::Dialogs::MessageKind::Delete))
        << "the delete question is of the delete kind";
    // The list changes before the answer: the answer still deletes the file it asked about.
    list.SetSelectedRows({RowOf("Deep Bass")}, false);
    Message().OnButtonClicked(Message().GetButton(0));
    EXPECT_FALSE(std::filesystem::exists(leadPath));
    EXPECT_EQ(mBrowser->GetResultRows().size(), 3u);
    // Factory rows are not offered for deletion.
    list.SetSelectedRows({RowOf("Deep Bass")}, false);
    EXPECT_FALSE(list.CanDeleteSelection());
}

TEST_F(PresetDetails, AFactoryPresetIsNotDeletedAndCancelKeepsTheFile)
{
    Views::PresetInfoViewer& viewer = Build();
    MakeCurrent(RowOf("Deep Bass"));
    viewer.UpdateInfo();
    viewer.DeletePreset();
    EXPECT_EQ(Message().GetMessageComponent()->GetText(), Views::PresetInfoViewer::kRefusal);
    Message().OnButtonClicked(Message().GetButton(0));
    MakeCurrent(RowOf("My Lead"));
    viewer.UpdateInfo();
    viewer.DeletePreset();
    Message().OnButtonClicked(Message().GetButton(1));
    EXPECT_TRUE(std::filesystem::exists(viewer.GetShownPath()));
    EXPECT_EQ(mBrowser->GetResultRows().size(), 4u);
    EXPECT_EQ(Views::PresetInfoViewer::DeleteQuestion({"A", "B"}), "Are you sure you want to delete 2 presets?\nA, B");
}

// The panel's delete is asked, or refused for a factory preset, under the delete icon, as the
// list's own is.
TEST_F(PresetDetails, ThePanelsDeleteIsAskedOrRefusedUnderTheDeleteIcon)
{
    std::string popup = kMessagePopup;
    popup.insert(popup.find("<label"), R"(<label title="MessagePopup Title Icon" x="0" y="10" w="10" h="20"/>)");
    Views::PresetInfoViewer& viewer = Build(kViewer, popup);
    for (const char* preset : {"My Lead", "Deep Bass"})
    {
        SCOPED_TRACE(preset);
        MakeCurrent(RowOf(preset));
        viewer.UpdateInfo();
        viewer.DeletePreset();
        ASSERT_TRUE(Message().isVisible());
        EXPECT_EQ(Message().GetTitleIconComponent()->GetText(),
                  Norvane::JuceNorvaneLib::Dialogs::IMessagePopup::KindGlyph(
                      Norvane::JuceNorvaneLib::Dialogs::MessageKind::Delete));
        EXPECT_EQ(Message().GetTitleComponent()->GetText(), "Delete");
        Message().OnButtonClicked(Message().GetButton(std::string(preset) == "My Lead" ? 1 : 0));
        EXPECT_TRUE(std::filesystem::exists(viewer.GetShownPath()));
    }
}

// After the instrument opens, the panel shows the opening preset by its file in the user's settings
// folder: Delete refuses it, as it refuses a factory preset, and the file stays.
TEST_F(PresetDetails, TheOpeningPresetIsRefusedByDeleteAndItsFileStays)
{
    Views::PresetInfoViewer& viewer = Build();
    const std::string opening = Norvane::JuceNorvaneLib::GetDefaultPresetPath("");
    ASSERT_FALSE(opening.empty());
    std::filesystem::create_directories(std::filesystem::path(opening).parent_path());
    std::ofstream(opening) << "the user's opening preset";
    mPresets.mCurrentPreset.mId = mBrowser->GetResultRows()[static_cast<std::size_t>(RowOf("My Lead"))].mId;
    mPresets.mCurrentPreset.mId.mName = "Opening";
    mPresets.mCurrentPath = opening;
    viewer.UpdateInfo();
    ASSERT_EQ(viewer.GetShownPath(), opening);
    viewer.DeletePreset();
    ASSERT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetMessageComponent()->GetText(), Views::PresetInfoViewer::kRefusal);
    Message().OnButtonClicked(Message().GetButton(0));
    EXPECT_TRUE(std::filesystem::exists(opening));
    EXPECT_EQ(mBrowser->GetResultRows().size(), 4u);
}

// The details panel under its children's longer names, with the artist, the bank selector, the
// playlist title and the list of every characteristic set.
const std::string kDescribedViewer =
    R"(<preset-viewer title="PresetViewer" x="0" y="0" w="300" h="300">)"
    R"(<textbox title="Preset Name Editor" x="0" y="0" w="300" h="20" editable="1"/>)"
    R"(<browsercombobox title="Preset Pack Selector" x="0" y="20" w="300" h="20" item-type="Packs">)"
    R"(<textbox title="Preset Pack Selector text" x="0" y="0" w="280" h="20" editable="1"/>)"
    R"(<button title="Preset Pack Selector button" x="280" y="0" w="20" h="20"/></browsercombobox>)"
    R"(<browsercombobox title="Preset Type Selector" x="0" y="40" w="300" h="20" item-type="Types">)"
    R"(<textbox title="Preset Type Selector text" x="0" y="0" w="280" h="20"/>)"
    R"(<button title="Preset Type Selector button" x="280" y="0" w="20" h="20"/></browsercombobox>)"
    R"(<textbox title="Preset Sound Designer Editor" x="0" y="60" w="300" h="20" editable="1"/>)"
    R"(<textbox title="Preset Artist Editor" x="0" y="80" w="300" h="20" editable="1"/>)"
    R"(<textbox title="Preset Comments Editor" x="0" y="100" w="300" h="20" editable="1"/>)"
    R"(<label title="Preset Playlist Title" x="0" y="120" w="300" h="20"/>)"
    R"(<editablesmartfilledcomponent item-h="24" title="preset_viewer_characteristics" x="0" y="140" w="300" h="100"/>)"
    R"(</preset-viewer>)";

TEST_F(PresetDetails, TheLongerChildNamesEditEveryDetailTheArtistAndTheBankChosenOrTyped)
{
    namespace W = Norvane::JuceNorvaneLib::Widgets;
    WritePreset("User", "Keys", "Soft Keys", "Keys", "");
    mBrowser->populateDatabase();
    Views::PresetInfoViewer& viewer = Build(kDescribedViewer);
    MakeCurrent(RowOf("My Lead"));
    viewer.UpdateInfo();
    const auto box = [&](const std::string& name) -> W::TextBox& { return dynamic_cast<W::TextBox&>(*Found(name)); };
    auto& bank = dynamic_cast<W::BrowserCombobox&>(*Found(Views::PresetInfoViewer::kPackSelector));
    EXPECT_EQ(box("Preset Name Editor").GetText(), "My Lead");
    EXPECT_EQ(bank.GetChildText(), "Mine");
    EXPECT_EQ(box("Preset Sound Designer Editor").GetText(), "Ann");
    EXPECT_EQ(dynamic_cast<W::BrowserCombobox&>(*Found("Preset Type Selector")).mCurrentType, "Lead");
    // Each box keeps to its characters: a name takes no "#", a comment does.
    box("Preset Name Editor").SetTextBoxText("My #Lead");
    EXPECT_EQ(box("Preset Name Editor").GetText(), "My Lead");
    box("Preset Comments Editor").SetTextBoxText("take #2");
    EXPECT_EQ(box("Preset Comments Editor").GetText(), "take #2");

    // The artist typed reaches the file and its row.
    box("Preset Artist Editor").SetTextBoxText(" Zed ");
    viewer.onSmartComponentEditFinished(Found("Preset Artist Editor"), true);
    ASSERT_FALSE(viewer.GetShownPath().empty());
    Norvane::JuceNorvaneLib::PresetDataId saved;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::ReadPresetId(viewer.GetShownPath(), saved, 0));
    EXPECT_EQ(saved.mArtist, "Zed");
    EXPECT_EQ(saved.mComment, "take #2");
    EXPECT_EQ(mBrowser->GetPresetIdByPath(viewer.GetShownPath()).mArtist, "Zed");
    EXPECT_EQ(box("Preset Artist Editor").GetText(), "Zed");

    // The bank menu's choice moves the preset into that bank, the artist along.
    const auto menu = bank.BuildMenu();
    const auto keys = std::find_if(menu.mEntries.begin(), menu.mEntries.end(),
                                   [](const auto& entry) { return entry.mText == "Keys"; });
    ASSERT_NE(keys, menu.mEntries.end());
    bank.ApplyMenuChoice(keys->mId);
    const std::string instrument = mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true);
    ASSERT_EQ(viewer.GetShownPath(), instrument + "/User/Keys/My Lead");
    ASSERT_TRUE(Norvane::JuceNorvaneLib::ReadPresetId(viewer.GetShownPath(), saved, 0));
    EXPECT_EQ(saved.mArtist, "Zed");
    // A bank typed in is made.
    bank.SetText("Leads");
    viewer.onSmartComponentEditFinished(&bank, true);
    EXPECT_EQ(viewer.GetShownPath(), instrument + "/User/Leads/My Lead");
    EXPECT_EQ(bank.GetChildText(), "Leads");
    EXPECT_FALSE(std::filesystem::exists(instrument + "/User/Keys/My Lead"));
}

TEST_F(PresetDetails, AChildOfADetailsNameThatCannotShowItIsRefused)
{
    struct Case
    {
        std::string child;
        std::string error;
    };
    for (const Case& c : std::vector<Case>{
             {R"(<label title="Preset Pack Selector" w="10" h="10"/>)", "Mandatory component Preset Pack Selector not found"},
             {R"(<label title="Preset Type Selector" w="10" h="10"/>)", "Mandatory component Preset Type Selector not found"},
             {R"(<label title="preset_viewer_characteristics" w="10" h="10"/>)",
              "Mandatory component preset_viewer_characteristics for the characteristics not found"}})
    {
        EXPECT_FALSE(BuildWith(kPage + R"(<preset-viewer title="PresetViewer" w="300" h="100">)" + c.child
                               + "</preset-viewer>" + kMessagePopup));
        EXPECT_NE(mPresetBuilder->GetLastError().find(c.error), std::string::npos) << mPresetBuilder->GetLastError();
    }
}

// The details panel over a browser that knows its preset manager, as in the instrument: the
// browser reads the sound-design mode from it.
class PresetDetailsOfTheInstrument : public PresetDetails
{
protected:
    PresetDetailsOfTheInstrument()
    {
        auto browser = std::make_unique<CountingBrowser>(mPresetsRoot + "/db.db3", &mPresets,
                                                         Strings{Norvane::JuceNorvaneLib::GetInstrumentName(2, true)});
        browser->Initialize(true, false);
        mBrowser = browser.get();
        mPresets.mPresetBrowserController = std::move(browser);
    }
    std::string Instrument() const
    {
        return mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true);
    }
    // Shows the preset of that file as the current one (as after its load) and confirms the texts
    // typed into the panel's boxes.
    void Edit(Views::PresetInfoViewer& viewer, const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& typed)
    {
        mPresets.mCurrentPreset.mId = mBrowser->GetPresetIdByPath(path);
        mPresets.mCurrentPath = path;
        ASSERT_FALSE(mPresets.mCurrentPreset.mId.mName.empty()) << path;
        viewer.UpdateInfo();
        for (const auto& [box, text] : typed)
            dynamic_cast<Norvane::JuceNorvaneLib::Widgets::TextBox&>(*Found(box)).SetTextBoxText(text);
        viewer.onSmartComponentEditFinished(Found(typed.back().first), true);
    }
    Norvane::JuceNorvaneLib::PresetDataId FileOf(const std::string& path) const
    {
        Norvane::JuceNorvaneLib::PresetDataId id;
        EXPECT_TRUE(Norvane::JuceNorvaneLib::ReadPresetId(path, id, 0)) << path;
        return id;
    }
};

// In sound-design mode a factory preset's details are the factory preset's own: its file under
// "Factory" is rewritten, renamed or moved to another factory bank, and its row stays the one row
// of a factory preset. Outside that mode the same edit leaves the factory file and its row as
// shipped and saves a user copy with a row of its own.
TEST_F(PresetDetailsOfTheInstrument, AFactoryPresetEditedInSoundDesignModeStaysAFactoryPresetInItsFactoryFolder)
{
    Views::PresetInfoViewer& viewer = Build(kEditableViewer);
    const std::string factoryBasses = Instrument() + "/Factory/Basses/Deep Bass";
    const std::string factoryPads = Instrument() + "/Factory/Pads/Glass Pad";
    struct Case
    {
        bool soundDesign;
        std::string preset;
        std::string factoryFile;
        std::string savedFile;
        std::string factoryComment;
    };
    for (const Case& c : std::vector<Case>{
             {true, "Deep Bass", factoryBasses, factoryBasses, "edited"},
             {false, "Glass Pad", factoryPads, Instrument() + "/User/Pads/Glass Pad", ""},
         })
    {
        SCOPED_TRACE(c.preset);
        mPresets.mSoundDesign = c.soundDesign;
        const std::int64_t rows = mBrowser->GetPresetCount();
        const std::string factoryKey = mBrowser->GetModel().GetPresetKey(c.factoryFile);
        ASSERT_FALSE(factoryKey.empty());
        Edit(viewer, c.factoryFile, {{"Preset Comment", "edited"}});
        ASSERT_EQ(viewer.GetShownPath(), c.savedFile);
        EXPECT_EQ(mPresets.mCurrentPath, c.savedFile);
        EXPECT_EQ(mPresets.mCurrentPreset.mId.mIsFactory, c.soundDesign);
        const Norvane::JuceNorvaneLib::PresetDataId saved = FileOf(c.savedFile);
        EXPECT_EQ(saved.mIsFactory, c.soundDesign);
        EXPECT_EQ(saved.mComment, "edited");
        EXPECT_EQ(FileOf(c.factoryFile).mComment, c.factoryComment);
        EXPECT_TRUE(FileOf(c.factoryFile).mIsFactory) << "a factory file stays a factory preset";
        const Norvane::JuceNorvaneLib::PresetDataId row = mBrowser->GetPresetIdByPath(c.savedFile);
        EXPECT_EQ(row.mName, c.preset);
        EXPECT_EQ(row.mIsFactory, c.soundDesign);
        EXPECT_EQ(row.mComment, "edited");
        if (c.soundDesign)
            EXPECT_EQ(mBrowser->GetPresetCount(), rows) << "the preset keeps its one row";
        else
        {
            // The user copy is a preset of its own beside the factory one, which stays listed as shipped.
            EXPECT_EQ(mBrowser->GetPresetCount(), rows + 1);
            EXPECT_EQ(mBrowser->GetModel().GetPresetKey(c.factoryFile), factoryKey);
            EXPECT_NE(mBrowser->GetModel().GetPresetKey(c.savedFile), factoryKey);
            const Norvane::JuceNorvaneLib::PresetDataId factoryRow = mBrowser->GetPresetIdByPath(c.factoryFile);
            EXPECT_EQ(factoryRow.mName, c.preset);
            EXPECT_TRUE(factoryRow.mIsFactory);
            EXPECT_EQ(factoryRow.mComment, "");
            const auto& listed = mBrowser->GetResultRows();
            EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
                                    [&](const auto& listedRow) { return listedRow.mId.mName == c.preset; }),
                      2)
                << "both the factory preset and its copy are listed";
        }
    }
    EXPECT_FALSE(std::filesystem::exists(Instrument() + "/User/Basses"));

    // Renamed into another bank in that mode, the factory preset moves within "Factory": its old
    // file goes, the new bank is a factory bank, and the list and the current preset follow it.
    mPresets.mSoundDesign = true;
    Edit(viewer, factoryBasses, {{"Preset Name", "Deeper Bass"}, {"Preset Pack", "Low End"}});
    const std::string moved = Instrument() + "/Factory/Low End/Deeper Bass";
    ASSERT_EQ(viewer.GetShownPath(), moved);
    EXPECT_FALSE(std::filesystem::exists(factoryBasses));
    EXPECT_FALSE(std::filesystem::exists(Instrument() + "/User/Low End"));
    const Norvane::JuceNorvaneLib::PresetDataId saved = FileOf(moved);
    EXPECT_TRUE(saved.mIsFactory);
    EXPECT_EQ(saved.mBank, "Low End");
    EXPECT_EQ(saved.mComment, "edited") << "what the earlier edit saved is kept";
    const Norvane::JuceNorvaneLib::PresetDataId row = mBrowser->GetPresetIdByPath(moved);
    EXPECT_EQ(row.mName, "Deeper Bass");
    EXPECT_EQ(row.mBank, "Low End");
    EXPECT_TRUE(row.mIsFactory);
    EXPECT_TRUE(mBrowser->GetPresetIdByPath(factoryBasses).mName.empty()) << "no row is left at the old path";
    const Strings factoryBanks = mBrowser->GetBankNames(0);
    EXPECT_NE(std::find(factoryBanks.begin(), factoryBanks.end(), "Low End"), factoryBanks.end());
    const Strings userBanks = mBrowser->GetBankNames(1);
    EXPECT_EQ(std::find(userBanks.begin(), userBanks.end(), "Low End"), userBanks.end());
    ASSERT_GE(RowOf("Deeper Bass"), 0);
    EXPECT_EQ(mBrowser->GetResultRows()[static_cast<std::size_t>(RowOf("Deeper Bass"))].mPath, moved);
    EXPECT_EQ(mPresets.mCurrentPath, moved);
    EXPECT_TRUE(mPresets.mCurrentPreset.mId.mIsFactory);
    EXPECT_EQ(mPresets.mCurrentPreset.mId.mName, "Deeper Bass");
}

// Renamed or moved from the panel, the browser's current preset stays its current one: the row
// mark follows it into the list as refreshed, and a like from the browser reaches the new file.
TEST_F(PresetDetailsOfTheInstrument, TheBrowsersCurrentPresetFollowsARenameOrMoveFromThePanel)
{
    Views::PresetInfoViewer& viewer = Build(kEditableViewer);
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> typed;
        std::string savedFile;
    };
    std::string path = Instrument() + "/User/Mine/My Lead";
    for (const Case& c : std::vector<Case>{
             {{{"Preset Name", "Lead Two"}}, Instrument() + "/User/Mine/Lead Two"},
             {{{"Preset Pack", "Leads"}}, Instrument() + "/User/Leads/Lead Two"},
             {{{"Preset Name", "A Lead"}, {"Preset Pack", "Mine"}}, Instrument() + "/User/Mine/A Lead"},
         })
    {
        SCOPED_TRACE(c.savedFile);
        ASSERT_TRUE(mBrowser->SyncCurrentPresetRow(path));
        Edit(viewer, path, c.typed);
        ASSERT_EQ(viewer.GetShownPath(), c.savedFile);
        EXPECT_EQ(mBrowser->GetCurrentPath(), c.savedFile);
        const int row = RowOf(std::filesystem::path(c.savedFile).filename().string());
        ASSERT_GE(row, 0);
        EXPECT_EQ(mBrowser->GetCurrentRow(), row);
        const bool liked = !mBrowser->GetPresetIdByPath(c.savedFile).mIsFavorite;
        EXPECT_EQ(mBrowser->ToggleCurrentPresetFavorite(), liked);
        EXPECT_EQ(mBrowser->GetPresetIdByPath(c.savedFile).mIsFavorite, liked);
        path = c.savedFile;
    }
}

// Saved out of the list the search leaves (renamed away from the search, or only its comment
// edited while no longer listed), the browser's current preset stays current at its file with no
// row, and a like from the browser still reaches that file.
TEST_F(PresetDetailsOfTheInstrument, TheBrowsersCurrentPresetSavedOutOfTheListStaysCurrentAtItsFile)
{
    Views::PresetInfoViewer& viewer = Build(kEditableViewer);
    const std::string listed = Instrument() + "/User/Mine/My Lead";
    const std::string renamed = Instrument() + "/User/Mine/Organ";
    mBrowser->SetSearchText("My");
    mBrowser->RefreshResults();
    ASSERT_TRUE(mBrowser->SyncCurrentPresetRow(listed));
    struct Case
    {
        std::string from;
        std::vector<std::pair<std::string, std::string>> typed;
    };
    for (const Case& c : std::vector<Case>{
             {listed, {{"Preset Name", "Organ"}}},
             {renamed, {{"Preset Comment", "edited unlisted"}}},
         })
    {
        SCOPED_TRACE(c.typed.front().first);
        Edit(viewer, c.from, c.typed);
        ASSERT_EQ(viewer.GetShownPath(), renamed);
        ASSERT_LT(RowOf("Organ"), 0) << "the search no longer lists the preset";
        EXPECT_EQ(mBrowser->GetCurrentPath(), renamed);
        EXPECT_EQ(mBrowser->GetCurrentRow(), -1);
        const bool liked = !mBrowser->GetPresetIdByPath(renamed).mIsFavorite;
        EXPECT_EQ(mBrowser->ToggleCurrentPresetFavorite(), liked);
        EXPECT_EQ(mBrowser->GetPresetIdByPath(renamed).mIsFavorite, liked);
    }
    EXPECT_EQ(FileOf(renamed).mComment, "edited unlisted");
}

// A name box left empty gives no preset an empty name: the preset keeps its name and file, and the
// other details typed with it are saved.
TEST_F(PresetDetailsOfTheInstrument, ANameOrBankBoxLeftEmptyKeepsItsValueAndSavesTheOtherDetails)
{
    Views::PresetInfoViewer& viewer = Build(kEditableViewer);
    const std::string path = Instrument() + "/User/Mine/My Lead";
    const std::int64_t rows = mBrowser->GetPresetCount();
    for (const std::string box : {"Preset Name", "Preset Pack"})
    {
        SCOPED_TRACE(box);
        const std::string comment = box + " kept";
        Edit(viewer, path, {{box, ""}, {"Preset Comment", comment}});
        EXPECT_FALSE(Message().isVisible()) << Message().GetMessageComponent()->GetText();
        EXPECT_EQ(viewer.GetShownPath(), path);
        const Norvane::JuceNorvaneLib::PresetDataId saved = FileOf(path);
        EXPECT_EQ(saved.mName, "My Lead");
        EXPECT_EQ(saved.mBank, "Mine");
        EXPECT_EQ(saved.mComment, comment);
        const Norvane::JuceNorvaneLib::PresetDataId row = mBrowser->GetPresetIdByPath(path);
        EXPECT_EQ(row.mName, "My Lead");
        EXPECT_EQ(row.mBank, "Mine");
        EXPECT_EQ(row.mComment, comment);
        EXPECT_EQ(mBrowser->GetPresetCount(), rows);
        EXPECT_EQ(mPresets.mCurrentPreset.mId.mName, "My Lead");
    }
}

// In sound-design mode every preset saved becomes a factory preset: a user preset that would take
// the name and bank of a factory preset is refused from the panel, whether it is renamed onto it
// or already carries its name. Outside that mode the user preset may sit beside the factory one.
TEST_F(PresetDetailsOfTheInstrument, InSoundDesignModeAUserPresetIsNotSavedOverAFactoryPresetOfItsNameAndBank)
{
    WritePreset("Factory", "Mine", "Twin", "Lead", "");
    WritePreset("User", "Pads", "Warm Pad", "Pad", "");
    mBrowser->populateDatabase();
    Views::PresetInfoViewer& viewer = Build(kEditableViewer);
    const std::string refusal = "You are trying to save a modified USER preset under a FACTORY preset with the SAME "
                                "PRESET and BANK name.\nOperation not permitted.";
    struct Case
    {
        bool soundDesign;
        std::string preset;
        std::string userFile;
        std::vector<std::pair<std::string, std::string>> typed;
        std::string savedFile;
    };
    for (const Case& c : std::vector<Case>{
             {true, "My Lead", Instrument() + "/User/Mine/My Lead", {{"Preset Name", "Twin"}}, ""},
             {true, "Warm Pad", Instrument() + "/User/Pads/Warm Pad", {{"Preset Comment", "mine"}}, ""},
             {false, "My Lead", Instrument() + "/User/Mine/My Lead", {{"Preset Name", "Twin"}},
              Instrument() + "/User/Mine/Twin"},
         })
    {
        SCOPED_TRACE(c.preset + (c.soundDesign ? " in sound-design mode" : ""));
        mPresets.mSoundDesign = c.soundDesign;
        const std::string factoryFile = c.preset == "Warm Pad" ? Instrument() + "/Factory/Pads/Warm Pad"
                                                               : Instrument() + "/Factory/Mine/Twin";
        Message().setVisible(false);
        // The user's row, not the factory one of the same name.
        Edit(viewer, c.userFile, c.typed);
        ASSERT_FALSE(mBrowser->GetPresetIdByPath(c.savedFile.empty() ? c.userFile : c.savedFile).mIsFactory);
        EXPECT_TRUE(FileOf(factoryFile).mComment.empty()) << "the factory preset is untouched";
        if (c.savedFile.empty())
        {
            ASSERT_TRUE(Message().isVisible());
            EXPECT_EQ(Message().GetMessageComponent()->GetText(), refusal);
            EXPECT_EQ(Message().GetTitleComponent()->GetText(), "Operation canceled");
            EXPECT_EQ(Found("Preset Name")->GetText(), c.preset) << "the panel shows the preset again";
            EXPECT_TRUE(std::filesystem::exists(c.userFile));
            EXPECT_TRUE(FileOf(c.userFile).mComment.empty());
            EXPECT_EQ(viewer.GetShownPath(), c.userFile);
        }
        else
        {
            EXPECT_FALSE(Message().isVisible());
            EXPECT_EQ(viewer.GetShownPath(), c.savedFile);
            EXPECT_FALSE(FileOf(c.savedFile).mIsFactory);
            EXPECT_FALSE(std::filesystem::exists(c.userFile));
        }
    }
}

// The details panel over a playlist's copy of a preset, listed in its playlist "Live" (song
// "Song 1") and hidden from the browser's list, as the fill finds it.
class PresetDetailsOfAPlaylistsCopy : public PresetDetailsOfTheInstrument
{
protected:
    PresetDetailsOfAPlaylistsCopy()
    {
        WritePreset("Playlists/Live/Song 1", "Mine", "Copied Lead", "Lead", "");
        // The copy was written after the browser's fill: a browser of its own finds it.
        auto browser = std::make_unique<CountingBrowser>(mPresetsRoot + "/db.db3", &mPresets,
                                                         Strings{Norvane::JuceNorvaneLib::GetInstrumentName(2, true)});
        browser->Initialize(true, false);
        mBrowser = browser.get();
        mPresets.mPresetBrowserController = std::move(browser);
    }
    std::string Copy() const { return Instrument() + "/Playlists/Live/Song 1/Mine/Copied Lead"; }
};

// A playlist names its copy by path: the copy edited in the panel keeps its file and its place,
// taking the new name and bank inside. While the copy plays as the live playlist's entry the
// toolbar's preset follows the edit; the same file loaded with no entry of the playlist playing is
// no entry played, and the preset manager's preset is left as it was.
TEST_F(PresetDetailsOfAPlaylistsCopy, AnEditedCopyKeepsItsFileAndThePresetPlayingFollowsItOnlyAsThePlaylistsEntry)
{
    Views::PresetInfoViewer& viewer = Build(kEditableViewer);
    ASSERT_TRUE(mBrowser->IsHiddenInBrowser(Copy()));
    Norvane::JuceNorvaneLib::LivePlaylist& live = mBrowser->GetLivePlaylist();
    struct Case
    {
        const char* what;
        bool entryPlays;
        std::string name;
        std::string bank;
        std::string currentName;
    };
    const Case cases[] = {
        {"played as the playlist's entry", true, "Renamed Lead", "Elsewhere", "Renamed Lead"},
        {"loaded with no entry playing", false, "Twice Renamed", "Mine", "Renamed Lead"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        live.SetPlaylist("");
        live.SetPlaylist("Live");
        ASSERT_EQ(live.GetEntries().size(), 1u);
        if (c.entryPlays)
        {
            ASSERT_TRUE(live.SelectEntryAt(0, false));
        }
        Edit(viewer, Copy(), {{"Preset Name", c.name}, {"Preset Pack", c.bank}});
        EXPECT_FALSE(std::filesystem::exists(Instrument() + "/User/" + c.bank + "/" + c.name))
            << "the copy left its playlist";
        const Norvane::JuceNorvaneLib::PresetDataId saved = FileOf(Copy());
        EXPECT_EQ(saved.mName, c.name);
        EXPECT_EQ(saved.mBank, c.bank);
        EXPECT_TRUE(mBrowser->IsHiddenInBrowser(Copy()));
        EXPECT_EQ(mBrowser->GetPresetIdByPath(Copy()).mName, c.name);
        EXPECT_EQ(mPresets.mCurrentPath, Copy());
        EXPECT_EQ(mPresets.mCurrentPreset.mId.mName, c.currentName);
        EXPECT_EQ(RowOf(c.name), -1) << "the copy is listed";
    }
}

TEST_F(PresetBrowserViews, ADropZoneTakesOnePresetAndTellsItsSlotOnceAndADragOnlyZoneOnlyTells)
{
    ASSERT_TRUE(BuildWith(R"(<droppresetcomponent title="Zone" w="100" h="40" slot="2" fg_drag_color="80FF0000"/>)"
                          R"(<droppresetcomponent title="Watch" y="50" w="100" h="40" drag_only="0"/>)"))
        << mPresetBuilder->GetLastError();
    auto& zone = dynamic_cast<Views::DropPresetComponent&>(*Found("Zone"));
    auto& watch = dynamic_cast<Views::DropPresetComponent&>(*Found("Watch"));
    EXPECT_TRUE(watch.GetOptions().mDragOnly) << "present, whatever its value";
    std::vector<std::pair<std::string, int>> loads;
    int watched = 0;
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    ASSERT_TRUE(zone.GetSignal("SlotToLoad", info));
    boost::any_cast<boost::signals2::signal<void(const std::string&, int)>*>(info.mValue)
        ->connect([&](const std::string& path, int slot) { loads.emplace_back(path, slot); });
    ASSERT_TRUE(watch.GetSignal("DragEnteredOnDragOnly", info));
    boost::any_cast<boost::signals2::signal<void(int)>*>(info.mValue)->connect([&](int on) { watched += on; });
    mBrowser->RefreshResults();
    const auto& rows = mBrowser->GetResultRows();
    ASSERT_GE(rows.size(), 2u);
    using Details = juce::DragAndDropTarget::SourceDetails;
    FakePresetSource oneSource({rows[0].mPath});
    FakePresetSource twoSource({rows[0].mPath, rows[1].mPath});
    const Details one(Views::MakePresetsDragDescription({rows[0].mPath}), &oneSource, {5, 5});
    const Details two(Views::MakePresetsDragDescription({rows[0].mPath, rows[1].mPath}), &twoSource, {5, 5});
    const Details other(juce::var("not presets"), nullptr, {5, 5});

    EXPECT_FALSE(zone.isInterestedInDragSource(two));
    EXPECT_FALSE(zone.isInterestedInDragSource(other));
    zone.itemDragEnter(one);
    EXPECT_EQ(zone.GetOverlayColour(), juce::Colour(0x80FF0000));
    zone.itemDropped(one);
    EXPECT_EQ(loads, (std::vector<std::pair<std::string, int>>{{rows[0].mPath, 2}}));
    EXPECT_EQ(zone.GetOverlayColour(), juce::Colour(0x00000000u)) << "the normal colour of a zone without a fill";
    // A drag-only zone hears any number of presets and takes none.
    ASSERT_TRUE(watch.isInterestedInDragSource(two));
    watch.itemDragEnter(two);
    watch.itemDropped(two);
    EXPECT_EQ(watched, 1);
    EXPECT_EQ(loads.size(), 1u);
    EXPECT_EQ(watch.GetOverlayColour(), juce::Colour(Views::DropPresetComponent::kNoOverlay));

    // The flash: the drag colour's alpha down to none in ten steps, then it stops.
    zone.StartFlash();
    std::vector<int> alphas;
    for (int step = 0; step <= Views::DropPresetComponent::kFlashSteps && zone.IsFlashing(); ++step)
    {
        zone.FlashStep();
        alphas.push_back(zone.GetOverlayColour().getAlpha());
    }
    zone.FlashStep();
    EXPECT_FALSE(zone.IsFlashing());
    EXPECT_EQ(alphas, (std::vector<int>{128, 115, 102, 90, 77, 64, 51, 38, 26, 13, 0}));
    // Disabled, the zone takes nothing and does not flash; a slot that is no number is refused.
    zone.SetDropDisabled(true);
    zone.itemDropped(one);
    zone.StartFlash();
    EXPECT_FALSE(zone.IsFlashing());
    EXPECT_EQ(loads.size(), 1u);
    EXPECT_FALSE(BuildWith(R"(<droppresetcomponent title="Bad" w="10" h="10" slot="two"/>)"));
}

// After a drag left or dropped, the zone shows its normal colour: its own foreground fill, else
// the nearest enclosing widget's.
TEST_F(PresetBrowserViews, ADropZoneReturnsToTheFillOfItsLookOrOfTheWidgetAroundIt)
{
    ASSERT_TRUE(BuildWith(R"(<droppresetcomponent title="Own" w="100" h="40" fg-color="40112233")"
                          R"( fg_drag_color="80FF0000"/>)"
                          R"(<component title="Around" y="50" w="100" h="100" fg-color="20445566">)"
                          R"(<droppresetcomponent title="Inner" w="100" h="40" fg_drag_color="80FF0000"/>)"
                          R"(</component>)"))
        << mPresetBuilder->GetLastError();
    mBrowser->RefreshResults();
    ASSERT_FALSE(mBrowser->GetResultRows().empty());
    FakePresetSource source({mBrowser->GetResultRows()[0].mPath});
    const juce::DragAndDropTarget::SourceDetails one(
        Views::MakePresetsDragDescription({mBrowser->GetResultRows()[0].mPath}), &source, {5, 5});
    struct Case
    {
        const char* zone;
        juce::uint32 normal;
        bool drop;
    };
    for (const Case& c : {Case{"Own", 0x40112233u, false}, Case{"Own", 0x40112233u, true},
                          Case{"Inner", 0x20445566u, false}, Case{"Inner", 0x20445566u, true}})
    {
        SCOPED_TRACE(std::string(c.zone) + (c.drop ? " drop" : " exit"));
        auto& zone = dynamic_cast<Views::DropPresetComponent&>(*Found(c.zone));
        EXPECT_EQ(zone.GetNormalColour(), juce::Colour(c.normal));
        zone.itemDragEnter(one);
        EXPECT_EQ(zone.GetOverlayColour(), juce::Colour(0x80FF0000u));
        c.drop ? zone.itemDropped(one) : zone.itemDragExit(one);
        EXPECT_EQ(zone.GetOverlayColour(), juce::Colour(c.normal));
    }
}

// A name typed into an editable list that the page bound to a filter joins that filter: its items
// (and the group of a characteristics list), selected and matching, and every view of the filter
// lists it. A list bound to nothing adds the name to itself alone.
TEST_F(PresetBrowserViews, ANameAddedToABoundEditableListJoinsItsFilterAndEveryViewOfIt)
{
    std::string page = kPage;
    page.insert(page.rfind("</presetbrowser>"),
                R"(<editablesmartfilledcomponent item-h="24" title="List Designers Filter" y="0" w="300" h="30" set="Designers")"
                R"( last-element="1"/>)"
                R"(<smartfilledcomponent item-h="24" title="Grid Designers Filter" y="40" w="300" h="30"/>)"
                R"(<editablesmartfilledcomponent item-h="24" title="List Characteristics Styles Filter" y="80" w="300" h="30")"
                R"( set="Styles" last-element="1"/>)"
                R"(<smartfilledcomponent item-h="24" title="Grid Characteristics Styles Filter" y="120" w="300" h="30"/>)");
    ASSERT_TRUE(BuildWith(page + R"(<editablesmartfilledcomponent item-h="24" title="Loose" y="320" w="300" h="30" set="Styles")"
                                 R"( last-element="1"/>)"))
        << mPresetBuilder->GetLastError();
    dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser")).OnShowingChanged(true);
    const auto lists = [](const std::vector<std::string>& items, const std::string& name) {
        return std::find(items.begin(), items.end(), name) != items.end();
    };
    const auto viewLists = [&](const char* view, const std::string& name) {
        const auto& items = dynamic_cast<Views::SmartFilledComponent&>(*Found(view)).GetViewItems();
        return items.has_value() && lists(*items, name);
    };
    auto& designers = mBrowser->GetDesignersFilter();
    ASSERT_EQ(dynamic_cast<Views::EditableSmartFilledComponent&>(*Found("List Designers Filter")).AddName("Zed"), "");
    EXPECT_TRUE(lists(designers.GetItems(), "Zed"));
    EXPECT_EQ(designers.GetSelection().count("Zed"), 1u);
    EXPECT_EQ(designers.GetMatching().count("Zed"), 1u);
    EXPECT_TRUE(viewLists("Grid Designers Filter", "Zed")) << "the filter's other view was not filled again";

    auto& characteristics = mBrowser->GetCharacteristicsFilter();
    auto& styles = dynamic_cast<Views::EditableSmartFilledComponent&>(*Found("List Characteristics Styles Filter"));
    ASSERT_EQ(styles.AddName("Dreamy"), "");
    ASSERT_EQ(characteristics.GetGroups().count("Styles"), 1u);
    EXPECT_TRUE(lists(characteristics.GetGroups().at("Styles"), "Dreamy"));
    EXPECT_EQ(characteristics.GetSelection().count("Dreamy"), 1u);
    EXPECT_TRUE(viewLists("Grid Characteristics Styles Filter", "Dreamy"));

    auto& loose = dynamic_cast<Views::EditableSmartFilledComponent&>(*Found("Loose"));
    ASSERT_EQ(loose.AddName("Airy"), "");
    EXPECT_EQ(loose.GetItems().back().mName, "Airy");
    EXPECT_FALSE(lists(characteristics.GetItems(), "Airy"));
    EXPECT_EQ(characteristics.GetSelection().count("Airy"), 0u);
}

// A drop zone trusts the drag's source, not its description: a drag that is no preset source's is
// ignored however many presets its description names, and the file loaded is the source's.
TEST_F(PresetBrowserViews, ADropZoneTakesOnlyAPresetSourcesDragAndLoadsTheSourcesFile)
{
    ASSERT_TRUE(BuildWith(R"(<droppresetcomponent title="Zone" w="100" h="40" slot="1" fg_drag_color="80FF0000"/>)"
                          R"(<droppresetcomponent title="Watch" y="50" w="100" h="40" drag_only="1"/>)"))
        << mPresetBuilder->GetLastError();
    auto& zone = dynamic_cast<Views::DropPresetComponent&>(*Found("Zone"));
    auto& watch = dynamic_cast<Views::DropPresetComponent&>(*Found("Watch"));
    std::vector<std::pair<std::string, int>> loads;
    UiTest::SignalOf<void(const std::string&, int)>(zone, "SlotToLoad").connect([&](const std::string& path, int slot) {
        loads.emplace_back(path, slot);
    });
    int entered = 0;
    for (Views::DropPresetComponent* each : {&zone, &watch})
        UiTest::SignalOf<void()>(*each, "DragEnter").connect([&] { ++entered; });
    mBrowser->RefreshResults();
    const auto& rows = mBrowser->GetResultRows();
    ASSERT_GE(rows.size(), 2u);
    using Details = juce::DragAndDropTarget::SourceDetails;
    const juce::var description = Views::MakePresetsDragDescription({rows[1].mPath});
    juce::Component notASource;
    for (const Details& foreign : {Details(description, nullptr, {5, 5}), Details(description, &notASource, {5, 5})})
        for (Views::DropPresetComponent* each : {&zone, &watch})
        {
            EXPECT_FALSE(each->isInterestedInDragSource(foreign)) << each->getName();
            each->itemDragEnter(foreign);
            each->itemDropped(foreign);
        }
    EXPECT_EQ(entered, 0);
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(zone.GetOverlayColour(), juce::Colour(Views::DropPresetComponent::kNoOverlay));

    // One preset from a source: its first file is loaded, whatever the description carries.
    FakePresetSource source({rows[0].mPath});
    const Details fromSource(description, &source, {5, 5});
    ASSERT_TRUE(zone.isInterestedInDragSource(fromSource));
    zone.itemDragEnter(fromSource);
    zone.itemDropped(fromSource);
    EXPECT_EQ(loads, (std::vector<std::pair<std::string, int>>{{rows[0].mPath, 1}}));
    // The count is the source's prepared list while it has one.
    source.SetPreparedPresets({{{}, rows[0].mPath}, {{}, rows[1].mPath}});
    EXPECT_FALSE(zone.isInterestedInDragSource(fromSource));
    EXPECT_TRUE(watch.isInterestedInDragSource(fromSource));
}

// The prepared list is handed over once; the end-of-drag action runs once, later, from the
// message queue, and not at all once its source is gone.
TEST_F(PresetBrowserViews, APresetSourcesPreparedListIsTakenOnceAndItsEndOfDragActionRunsOnceLater)
{
    FakePresetSource source({"/a.preset", "/b.preset"});
    const auto pathsOf = [](const std::vector<Views::DraggedPreset>& presets) {
        Strings paths;
        for (const Views::DraggedPreset& preset : presets)
            paths.push_back(preset.mPath);
        return paths;
    };
    EXPECT_EQ(source.GetDraggedCount(), 2);
    source.SetPreparedPresets({{{}, "/prepared.preset"}});
    EXPECT_EQ(source.GetDraggedCount(), 1);
    EXPECT_EQ(pathsOf(source.TakeDraggedPresets()), Strings{"/prepared.preset"});
    EXPECT_EQ(pathsOf(source.TakeDraggedPresets()), (Strings{"/a.preset", "/b.preset"}));
    EXPECT_EQ(source.GetDraggedCount(), 2);

    int runs = 0;
    source.SetEndOfDragAction([&] { ++runs; });
    source.DragEnded();
    EXPECT_EQ(runs, 0) << "ran inside the drag's end";
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return runs == 1; }, 10000));
    source.DragEnded();
    int later = 0;
    {
        FakePresetSource gone({"/c.preset"});
        gone.SetEndOfDragAction([&] { ++later; });
        gone.DragEnded();
    }
    // A marker posted after both tasks: once it ran, so had they.
    bool marker = false;
    juce::MessageManager::callAsync([&] { marker = true; });
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return marker; }, 10000));
    EXPECT_EQ(runs, 1) << "the action ran twice";
    EXPECT_EQ(later, 0) << "the action of a source that is gone ran";
}

// Details of presets shown together: the first preset's value is the reference, an empty one too.
TEST(PresetSelectionInfoMerge, AFieldAgreesOnlyWhenEveryPresetHoldsTheFirstOnesValue)
{
    using Info = Views::PresetSelectionInfo;
    const struct
    {
        Strings comments;
        std::string merged;
        bool differs;
    } cases[] = {
        {{"x", "x", "x"}, "x", false},
        {{"", "x", "x"}, "", true},
        {{"x", "", "x"}, "", true},
        {{"x", "y", "x"}, "", true},
        {{"", "", ""}, "", false},
    };
    for (const auto& c : cases)
    {
        Info info;
        for (const std::string& comment : c.comments)
        {
            Norvane::JuceNorvaneLib::PresetDataId id;
            id.mName = "Same";
            id.mComment = comment;
            info.Add(id, "/p/" + comment);
        }
        SCOPED_TRACE(c.comments[0] + "|" + c.comments[1] + "|" + c.comments[2]);
        EXPECT_EQ(info.mFields[Info::kComment], c.merged);
        EXPECT_EQ(info.mDiffers[Info::kComment], c.differs);
        EXPECT_EQ(info.mFields[Info::kName], "Same");
        // Left empty where the presets differ, the edit keeps each preset's own comment.
        auto texts = info.mFields;
        const auto edit = Views::PresetDetailsEdit::FromTexts(info, texts);
        for (const auto& preset : info.mPresets)
            EXPECT_TRUE(edit.LeavesUnchanged(preset));
    }
    // Ticks apply to each preset's own characteristics: Warm goes, Bright stays, Dark comes.
    Norvane::JuceNorvaneLib::PresetDataId preset;
    preset.mCharacteristics = {{"Styles", {"Warm", "Bright"}}, {"Genres", {"House"}}};
    Views::PresetDetailsEdit edit;
    edit.mKept.set();
    edit.mChanges = {{"Styles", "Warm", false}, {"Styles", "Dark", true}, {"Genres", "House", false}};
    const auto edited = edit.ApplyTo(preset).mCharacteristics;
    EXPECT_EQ(edited, (Norvane::JuceNorvaneLib::CharacteristicsMap{{"Styles", {"Bright", "Dark"}}}));
}

const std::string kFullViewer =
    R"(<preset-viewer title="PresetViewer" x="0" y="0" w="300" h="260">)"
    R"(<textbox title="Preset Name" x="0" y="0" w="300" h="20" editable="1"/>)"
    R"(<textbox title="Preset Pack" x="0" y="20" w="300" h="20" editable="1"/>)"
    R"(<textbox title="Preset Designer" x="0" y="40" w="300" h="20" editable="1"/>)"
    R"(<textbox title="Preset Comment" x="0" y="60" w="300" h="20" editable="1"/>)"
    R"(<browsercombobox title="Preset Type Selector" x="0" y="80" w="300" h="20" item-type="Types">)"
    R"(<textbox title="Preset Type Selector text" x="0" y="0" w="280" h="20"/>)"
    R"(<button title="Preset Type Selector button" x="280" y="0" w="20" h="20"/></browsercombobox>)"
    R"(<editablesmartfilledcomponent item-h="24" title="Preset Styles" x="0" y="100" w="300" h="120" set="Styles"/>)"
    R"(<button title="Preset Delete" x="0" y="230" w="80" h="24" text="Delete" monostable="1"/></preset-viewer>)";

// Presets of a user bank with what the merged details show: comments "", "x", "x" and styles.
class PresetDetailsTogether : public PresetDetails
{
protected:
    PresetDetailsTogether()
    {
        const std::string folder = mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true);
        const std::pair<const char*, const char*> trio[] = {{"Trio 1", ""}, {"Trio 2", "x"}, {"Trio 3", "x"}};
        for (const auto& [name, comment] : trio)
            mTrio.push_back(TestSupport::WriteFixturePreset(
                folder, {.kind = "User", .bank = "Trio", .name = name, .type = "Pad", .designer = "Ann",
                         .characteristics = {{"Styles", {"Warm", "Bright"}}}, .comment = comment}));
        mTrio.push_back(TestSupport::WriteFixturePreset(
            folder, {.kind = "User", .bank = "Duo", .name = "Trio 1", .type = "Pad", .designer = "Ann"}));
        mBrowser->populateDatabase();
        mBrowser->RefreshResults();
    }
    Views::PresetBrowserResultList& List() { return dynamic_cast<Views::PresetBrowserResultList&>(*Found("PRL Body")); }
    // Rows selected as Ctrl+clicks leave them: the panel hears the list's selection.
    void Select(const Strings& paths)
    {
        std::vector<int> rows;
        for (const std::string& path : paths)
            for (std::size_t i = 0; i < mBrowser->GetResultRows().size(); ++i)
                if (std::filesystem::equivalent(mBrowser->GetResultRows()[i].mPath, path))
                    rows.push_back(static_cast<int>(i));
        ASSERT_EQ(rows.size(), paths.size());
        List().SetSelectedRows(rows, false);
    }
    static Norvane::JuceNorvaneLib::PresetDataId Read(const std::string& path)
    {
        Norvane::JuceNorvaneLib::PresetDataId id;
        EXPECT_TRUE(Norvane::JuceNorvaneLib::ReadPresetId(path, id, 0)) << path;
        return id;
    }
    static Strings Styles(const Norvane::JuceNorvaneLib::PresetDataId& id)
    {
        const auto found = id.mCharacteristics.find("Styles");
        Strings names = found != id.mCharacteristics.end() ? found->second : Strings{};
        std::sort(names.begin(), names.end());
        return names;
    }
    Norvane::JuceNorvaneLib::Widgets::TextBox& Box(const std::string& name)
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Widgets::TextBox&>(*Found(name));
    }
    Strings mTrio;
};

TEST_F(PresetDetailsTogether, SelectedRowsShowMergedAndAnEditChangesOnlyWhatTheUserChanged)
{
    Views::PresetInfoViewer& viewer = Build(kFullViewer);
    Select({mTrio[0], mTrio[1], mTrio[2]});
    ASSERT_EQ(viewer.GetShown().Count(), 3u);
    EXPECT_EQ(Box("Preset Name").GetText(), "");
    EXPECT_EQ(Box("Preset Name").GetEmptyText(), "Multiple Selection (3)");
    EXPECT_FALSE(Box("Preset Name").isEnabled());
    EXPECT_EQ(Box("Preset Comment").GetText(), "");
    EXPECT_EQ(Box("Preset Comment").GetEmptyText(), "Multiple Selection");
    EXPECT_EQ(Box("Preset Pack").GetText(), "Trio");
    // One detail typed: it reaches every file, and nothing else changes. The first preset's empty
    // comment stays empty: "", "x", "x" is no agreement on "x".
    Box("Preset Designer").SetTextBoxText("Bob");
    viewer.onSmartComponentEditFinished(Found("Preset Designer"), true);
    const Strings comments{"", "x", "x"};
    for (std::size_t i = 0; i < 3; ++i)
    {
        const auto id = Read(mTrio[i]);
        EXPECT_EQ(id.mSoundDesigner, "Bob") << i;
        EXPECT_EQ(id.mComment, comments[i]) << i;
        EXPECT_EQ(id.mName, "Trio " + std::to_string(i + 1));
        EXPECT_EQ(id.mBank, "Trio");
    }
    EXPECT_EQ(mBrowser->GetPresetIdByPath(mTrio[2]).mSoundDesigner, "Bob");
}

// Three presets whose artists differ, shown together: the artist box shows none of them, and
// confirming it empty is how the musician takes the artist off all three.
TEST_F(PresetDetailsTogether, AnArtistBoxConfirmedEmptyClearsEveryArtistWhileOtherEditsKeepEach)
{
    const std::string viewerWithArtist =
        R"(<preset-viewer title="PresetViewer" x="0" y="0" w="300" h="120">)"
        R"(<textbox title="Preset Name" x="0" y="0" w="300" h="20" editable="1"/>)"
        R"(<textbox title="Preset Pack" x="0" y="20" w="300" h="20" editable="1"/>)"
        R"(<textbox title="Preset Designer" x="0" y="40" w="300" h="20" editable="1"/>)"
        R"(<textbox title="Preset Artist" x="0" y="60" w="300" h="20" editable="1"/>)"
        R"(<textbox title="Preset Comment" x="0" y="80" w="300" h="20" editable="1"/></preset-viewer>)";
    const Strings artists{"Ann", "Bo", "Cy"};
    const struct
    {
        std::string box;
        std::string text;
        bool validated;
        Strings artists;
        std::string designer;
    } cases[] = {
        {"Preset Artist", "", true, {"", "", ""}, "Ann"},
        {"Preset Artist", "  ", true, {"", "", ""}, "Ann"},
        {"Preset Designer", "Bob", true, artists, "Bob"},
        {"Preset Artist", "Zed", true, {"Zed", "Zed", "Zed"}, "Ann"},
        // Escape saves nothing.
        {"Preset Artist", "", false, artists, "Ann"},
    };
    const std::string folder = mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true);
    std::vector<Strings> banks;
    for (std::size_t c = 0; c < std::size(cases); ++c)
    {
        Strings paths;
        for (std::size_t i = 0; i < artists.size(); ++i)
            paths.push_back(TestSupport::WriteFixturePreset(
                folder, {.kind = "User", .bank = "Band " + std::to_string(c), .name = "Song " + std::to_string(i),
                         .type = "Pad", .designer = "Ann", .artist = artists[i]}));
        banks.push_back(paths);
    }
    mBrowser->populateDatabase();
    mBrowser->RefreshResults();
    Views::PresetInfoViewer& viewer = Build(viewerWithArtist);
    for (std::size_t c = 0; c < std::size(cases); ++c)
    {
        const auto& test = cases[c];
        SCOPED_TRACE(test.box + " \"" + test.text + "\" " + (test.validated ? "confirmed" : "escaped"));
        Select(banks[c]);
        ASSERT_EQ(viewer.GetShown().Count(), 3u);
        ASSERT_EQ(Box("Preset Artist").GetText(), "");
        // Each case follows the last: an empty artist confirmed before is not taken again.
        Box(test.box).SetTextBoxText(test.text);
        viewer.onSmartComponentEditFinished(Found(test.box), test.validated);
        for (std::size_t i = 0; i < artists.size(); ++i)
        {
            const auto id = Read(banks[c][i]);
            EXPECT_EQ(id.mArtist, test.artists[i]) << i;
            EXPECT_EQ(id.mSoundDesigner, test.designer) << i;
            EXPECT_EQ(id.mName, "Song " + std::to_string(i));
            EXPECT_EQ(mBrowser->GetPresetIdByPath(banks[c][i]).mArtist, test.artists[i]) << i;
        }
    }
}

// A save ends the typing of a new subtype in the type selector, whichever box it came from, and a
// name given to the presets reaches the preset manager's listeners as a load does.
TEST_F(PresetDetailsTogether, ASaveEndsTheTypingOfASubtypeAndANameGivenIsToldAsALoad)
{
    struct LoadCount final : IPresetManager::IListener
    {
        explicit LoadCount(IPresetManager& manager) : mManager(manager) { mManager.mListeners.insert(this); }
        ~LoadCount() override { mManager.mListeners.erase(this); }
        void OnPresetManagerChanged() override {}
        void OnPresetLoaded() override { ++mLoads; }
        IPresetManager& mManager;
        int mLoads = 0;
    };
    Views::PresetInfoViewer& viewer = Build(kFullViewer);
    MakeCurrent(RowOf("Trio 2"));
    viewer.UpdateInfo();
    const LoadCount loads(mPresets);
    auto& selector = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::BrowserCombobox&>(*Found("Preset Type Selector"));
    std::vector<int> editable;
    UiTest::SignalOf<void(int)>(selector, "TextIsEditable").connect([&](int v) { editable.push_back(v); });
    // The menu's entry that opens the text for a new subtype of the type.
    const auto newEntryOf = [&](const std::string& type) {
        for (const auto& sub : selector.BuildMenu().mSubMenus)
            if (sub.mName == type && !sub.mEntries.empty())
                return sub.mEntries.back().mId;
        return 0;
    };
    const std::string otherType = selector.BuildMenu().mSubMenus.front().mName;
    ASSERT_NE(otherType, "Pad");

    // Another type's new entry opened, nothing typed, the designer confirmed: the text is
    // read-only again and the preset keeps its type. Its name, applied, is told as a load.
    selector.ApplyMenuChoice(newEntryOf(otherType));
    ASSERT_TRUE(selector.GetTextChild()->IsEditable());
    Box("Preset Designer").SetTextBoxText("Bob");
    viewer.onSmartComponentEditFinished(Found("Preset Designer"), true);
    EXPECT_EQ(editable, (std::vector<int>{1, 0}));
    EXPECT_FALSE(selector.GetTextChild()->IsEditable());
    auto id = Read(mPresets.mCurrentPath);
    EXPECT_EQ(id.mType, "Pad");
    EXPECT_EQ(id.mSoundDesigner, "Bob");
    EXPECT_EQ(loads.mLoads, 1);

    // A subtype typed under Pad's new entry, then a new name confirmed: both saved, the listeners
    // told, the current preset named anew.
    selector.ApplyMenuChoice(newEntryOf("Pad"));
    UiTest::TypeText(*selector.GetTextChild(), "Airy");
    Box("Preset Name").SetTextBoxText("Trio Two");
    viewer.onSmartComponentEditFinished(Found("Preset Name"), true);
    EXPECT_EQ(editable, (std::vector<int>{1, 0, 1, 0}));
    id = Read(mPresets.mCurrentPath);
    EXPECT_EQ(id.mName, "Trio Two");
    EXPECT_EQ(id.mType, "Pad");
    EXPECT_EQ(id.mSubtype, "Airy");
    EXPECT_EQ(mPresets.mCurrentPreset.mId.mName, "Trio Two");
    EXPECT_EQ(loads.mLoads, 2);

    // Presets whose names differ, a comment given: each keeps its name and no load is told.
    Select({mTrio[0], mTrio[2]});
    ASSERT_EQ(viewer.GetShown().Count(), 2u);
    Box("Preset Comment").SetTextBoxText("together");
    viewer.onSmartComponentEditFinished(Found("Preset Comment"), true);
    EXPECT_EQ(Read(mTrio[0]).mComment, "together");
    EXPECT_EQ(Read(mTrio[2]).mName, "Trio 3");
    EXPECT_EQ(loads.mLoads, 2);
}

TEST_F(PresetDetailsTogether, ACharacteristicTickedOnSeveralPresetsChangesOnlyThatOne)
{
    Views::PresetInfoViewer& viewer = Build(kFullViewer);
    // A preset without styles beside two with Warm and Bright: both shown ticked (some carry them).
    Select({mTrio[0], mTrio[3]});
    auto& styles = dynamic_cast<Views::EditableSmartFilledComponent&>(*Found("Preset Styles"));
    const auto ticked = [&](const std::string& name) {
        for (const auto& item : styles.GetItems())
            if (item.mName == name)
                return item.mTicked;
        ADD_FAILURE() << name << " not offered";
        return false;
    };
    EXPECT_TRUE(ticked("Warm"));
    EXPECT_FALSE(ticked("Dark"));
    styles.Toggle("Dark");
    // Dark joins both, Warm and Bright stay where they were and nowhere else.
    EXPECT_EQ(Styles(Read(mTrio[0])), (Strings{"Bright", "Dark", "Warm"}));
    EXPECT_EQ(Styles(Read(mTrio[3])), (Strings{"Dark"}));
    EXPECT_EQ(Styles(mBrowser->GetPresetIdByPath(mTrio[3])), (Strings{"Dark"}));
    // Presets shown again afterwards hold what was saved.
    Select({mTrio[0], mTrio[3]});
    EXPECT_EQ(viewer.GetShown().Count(), 2u);
    EXPECT_EQ(Styles(viewer.GetShown().mPresets[1]), (Strings{"Dark"}));
}

// The styles list's last element takes a new style: it is ticked on every shown preset, saved in
// their files and rows as a ticked one is, and offered from the database afterwards. A refused name
// says why and writes nothing.
TEST_F(PresetDetailsTogether, ANewStyleTypedIntoTheLastElementReachesEveryShownPreset)
{
    std::string description = kFullViewer;
    description.replace(description.find(R"(set="Styles")"), 12, R"(set="Styles" last-element="1" edit-width="90")");
    Build(description);
    Select({mTrio[0], mTrio[3]});
    auto& styles = dynamic_cast<Views::EditableSmartFilledComponent&>(*Found("Preset Styles"));
    Norvane::JuceNorvaneLib::Widgets::EditableButton* last = styles.GetLastElement();
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->isVisible());
    EXPECT_EQ(last->GetText(), Views::EditableSmartFilledComponent::kLastElementName);
    const auto type = [&](const std::string& text) {
        last->BeginEdit();
        last->GetTextField()->GetEditor().setText(juce::String::fromUTF8(text.c_str()), false);
        last->GetTextField()->textEditorReturnKeyPressed(last->GetTextField()->GetEditor());
    };
    last->BeginEdit();
    EXPECT_EQ(last->getWidth(), 90) << "wide while typing";
    last->GetTextField()->textEditorEscapeKeyPressed(last->GetTextField()->GetEditor());
    EXPECT_EQ(last->getWidth(), last->getHeight()) << "a square again";
    type(" Glassy ");
    EXPECT_EQ(Styles(Read(mTrio[0])), (Strings{"Bright", "Glassy", "Warm"}));
    EXPECT_EQ(Styles(Read(mTrio[3])), (Strings{"Glassy"}));
    EXPECT_EQ(Styles(mBrowser->GetPresetIdByPath(mTrio[3])), (Strings{"Glassy"}));
    const auto offered = mBrowser->GetCharacteristicsByType()["Styles"];
    EXPECT_NE(std::find(offered.begin(), offered.end(), "Glassy"), offered.end());
    EXPECT_EQ(last->GetText(), Views::EditableSmartFilledComponent::kLastElementName);
    EXPECT_EQ(last->getWidth(), last->getHeight());
    // Refusals, shown; not a byte of a file changes.
    struct Refusal
    {
        std::string typed;
        std::string message;
        // Typed into the field and shown, or (characters the field keeps out) handed to the list.
        bool throughTheField;
    };
    const std::string rule = " cannot be a characteristic: use letters, digits, blanks and ._-(){}[]&' only.";
    const std::vector<Refusal> refusals{
        {"gLASSY", "\"Glassy\" is listed already.", true},
        {"   ", "A characteristic needs a name.", true},
        {"Pad/Lead", "\"Pad/Lead\"" + rule, false},
        {"Caf\xE9", "\"Caf\xE9\"" + rule, false},
    };
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    Select({mTrio[0], mTrio[3]});
    const std::string before = bytes(mTrio[3]);
    for (const Refusal& refusal : refusals)
    {
        SCOPED_TRACE(refusal.typed);
        Message().setVisible(false);
        const std::size_t items = styles.GetItems().size();
        if (refusal.throughTheField)
        {
            type(refusal.typed);
            ASSERT_TRUE(Message().isVisible());
            EXPECT_EQ(Message().GetMessageComponent()->GetText(), refusal.message);
        }
        else
            EXPECT_EQ(styles.AddName(refusal.typed), refusal.message);
        EXPECT_EQ(styles.GetItems().size(), items);
        EXPECT_EQ(bytes(mTrio[3]), before);
    }
    // The field itself keeps those characters out.
    last->BeginEdit();
    last->GetTextField()->GetEditor().insertTextAtCaret("Pad/Lead\xC3\xA9");
    EXPECT_EQ(last->GetTextField()->GetEditor().getText().toStdString(), "PadLead");
    last->GetTextField()->textEditorEscapeKeyPressed(last->GetTextField()->GetEditor());
    // Presets the panel may not edit take no new name either.
    styles.setEnabled(false);
    EXPECT_FALSE(last->isVisible());
    styles.setEnabled(true);
    EXPECT_TRUE(last->isVisible());
}

// The three sets one under the other in a flex column inside a vertical scroll area, each list as
// tall as its names: what a panel with too little room for them all shows.
std::string SetsViewer()
{
    std::string sets = R"(<zoomablecomponent title="Sets Scroll" attached_comp="Sets" x="0" y="100" w="300" h="90")"
                       R"( zooming="0" scroll-x-on-drag="0" show-scrollbar="vertical" scrollbar-width="8">)"
                       R"(<flex-vertical title="Sets" x="0" y="0" w="288" h="90" adapt-to-children-length="1")"
                       R"( align-items="flex-start">)";
    for (const char* set : {"Styles", "Genres", "Characteristics"})
        sets += std::string(R"(<label title="Label )") + set + R"(" w="288" h="18" flex-margin-top="8" text=")" + set
                + R"("/><editablesmartfilledcomponent item-h="24" title="Preset )" + set + R"(" w="288" h="18" set=")" + set
                + R"(" last-element="1" adapt-height-to-items="1" item-height="18" item-gap="4" text-fontsize="11"/>)";
    sets += "</flex-vertical></zoomablecomponent>";
    std::string description = kFullViewer;
    const std::size_t from = description.find("<editablesmartfilledcomponent");
    description.replace(from, description.find("/>", from) + 2 - from, sets);
    return description;
}

// Every set of the instrument in its own list, each list as tall as its names and the next label
// under it, the column as tall as the lists and scrolled to any of them; a genre ticked on two
// presets reaches both files under its own set, and a list that grows with a new name pushes the
// sets after it down.
TEST_F(PresetDetailsTogether, EverySetIsListedInItsOwnGrowingListInsideTheScrollArea)
{
    Build(SetsViewer());
    Select({mTrio[0], mTrio[3]});
    const auto list = [&](const char* set) -> Views::EditableSmartFilledComponent& {
        return dynamic_cast<Views::EditableSmartFilledComponent&>(*Found(std::string("Preset ") + set));
    };
    const auto offers = [&](const char* set, const std::string& name) {
        const auto& items = list(set).GetItems();
        return std::any_of(items.begin(), items.end(), [&](const auto& item) { return item.mName == name; });
    };
    auto& scroll = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ZoomableComponent&>(*Found("Sets Scroll"));
    const juce::Component& column = *Found("Sets");
    const auto expectStacked = [&] {
        int bottom = 0;
        for (const char* set : {"Styles", "Genres", "Characteristics"})
        {
            SCOPED_TRACE(set);
            const juce::Rectangle<int> label = Found(std::string("Label ") + set)->getBounds();
            const juce::Rectangle<int> names = list(set).getBounds();
            EXPECT_EQ(label.getY(), bottom + 8);
            EXPECT_EQ(names.getY(), label.getBottom());
            EXPECT_EQ(names.getHeight(), list(set).GetItemsHeight());
            for (const auto& chip : list(set).GetChips())
                EXPECT_TRUE(list(set).getLocalBounds().contains(chip.mBounds)) << chip.mName;
            bottom = names.getBottom();
        }
        EXPECT_EQ(column.getHeight(), bottom + 1);
        EXPECT_EQ(scroll.GetViewport().getViewedComponent(), &column);
    };
    EXPECT_TRUE(offers("Styles", "Warm"));
    EXPECT_TRUE(offers("Genres", "House"));
    EXPECT_TRUE(offers("Characteristics", "Analog"));
    EXPECT_FALSE(offers("Genres", "Warm"));
    EXPECT_GT(list("Genres").getHeight(), 18 * 3) << "fifty genres take rows";
    expectStacked();
    // The last set is reachable: scrolled to, it shows in the area.
    scroll.SetViewY(list("Characteristics").getY());
    EXPECT_TRUE(scroll.GetViewArea().intersects(list("Characteristics").getBounds()));
    // From the keyboard too: the area follows the focus to the last characteristic.
    scroll.SetViewY(0);
    list("Characteristics").FocusEdgeItem(false);
    const juce::Rectangle<int> last =
        column.getLocalArea(&list("Characteristics"), list("Characteristics").GetChips().back().mBounds);
    EXPECT_TRUE(scroll.GetViewArea().contains(last)) << last.toString() << " " << scroll.GetViewArea().toString();

    list("Genres").Toggle("House");
    for (const std::string& path : {mTrio[0], mTrio[3]})
    {
        const auto id = Read(path);
        const auto genres = id.mCharacteristics.find("Genres");
        EXPECT_EQ(genres == id.mCharacteristics.end() ? Strings{} : genres->second, Strings{"House"}) << path;
        EXPECT_EQ(id.mCharacteristics.count("Characteristics"), 0u) << path;
    }
    EXPECT_EQ(Styles(Read(mTrio[0])), (Strings{"Bright", "Warm"}));
    EXPECT_EQ(Styles(Read(mTrio[3])), Strings{});
    // The slot names a characteristic alone: it is found in its own set's list.
    Select({mTrio[0], mTrio[3]});
    UiTest::SlotOf<void(const std::string&, int)>(*Found("PresetViewer"), "AddOrRemoveCharacteristicsSet")("Analog", 1);
    for (const std::string& path : {mTrio[0], mTrio[3]})
    {
        const auto id = Read(path);
        EXPECT_EQ(id.mCharacteristics.at("Characteristics"), Strings{"Analog"}) << path;
        EXPECT_EQ(id.mCharacteristics.at("Genres"), Strings{"House"}) << path;
    }

    // New styles until their list takes another row: the sets after it move down with it.
    Select({mTrio[0], mTrio[3]});
    const int rows = list("Styles").getHeight();
    for (char letter = 'A'; letter <= 'Z' && list("Styles").getHeight() == rows; ++letter)
        EXPECT_EQ(list("Styles").AddName(std::string("Extra ") + letter), "");
    EXPECT_GT(list("Styles").getHeight(), rows);
    expectStacked();
}

// A selection moved into a bank that holds one of its names is refused whole before a file moves;
// a save that then fails for some of the presets names them and is no success.
TEST_F(PresetDetailsTogether, AMoveOntoAnExistingPresetIsRefusedWholeAndAPartlyFailedSaveNamesTheFailures)
{
    Views::PresetInfoViewer& viewer = Build(kFullViewer);
    const std::string duo = std::filesystem::path(mTrio[3]).parent_path().string();
    // Into Duo, which holds a Trio 1 already.
    Select({mTrio[0], mTrio[1]});
    Box("Preset Pack").SetTextBoxText("Duo");
    EXPECT_FALSE(viewer.SaveChanges());
    ASSERT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetMessageComponent()->GetText(),
              "You are trying to move a multiple selection, but one of the preset is already existing.\n"
              "Operation not permitted.");
    EXPECT_TRUE(std::filesystem::exists(mTrio[0]));
    EXPECT_TRUE(std::filesystem::exists(mTrio[1])) << "a preset of the refused selection moved";
    EXPECT_FALSE(std::filesystem::exists(duo + "/Trio 2"));
    EXPECT_EQ(Box("Preset Pack").GetText(), "Trio") << "the panel does not show the presets as they stayed";
    Message().setVisible(false);

    // Into a new bank, with Trio 1's file gone meanwhile: Trio 2 moves, Trio 1 cannot.
    Select({mTrio[0], mTrio[1]});
    std::filesystem::remove(mTrio[0]);
    Box("Preset Pack").SetTextBoxText("Quartet");
    EXPECT_FALSE(viewer.SaveChanges());
    ASSERT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetMessageComponent()->GetText(), "1 of 2 presets could not be saved: Trio 1.");
    EXPECT_FALSE(std::filesystem::exists(mTrio[1]));
    const std::string moved = std::filesystem::path(duo).parent_path().string() + "/Quartet/Trio 2";
    EXPECT_EQ(Read(moved).mComment, "x");
}

// One preset renamed or moved onto another is refused with the reason, and nothing is written;
// a bank or a name the system refuses says why; a change that keeps its name and bank is saved.
TEST_F(PresetDetailsTogether, ARenameOntoAnotherPresetOrARefusedNameIsToldAndWritesNothing)
{
    Views::PresetInfoViewer& viewer = Build(kFullViewer);
    struct Case
    {
        const char* name;
        const char* bank;
        const char* message;
    };
    for (const Case& c :
         {Case{"Trio 3", "Trio", "You are trying to update to an existing preset.\nOperation not permitted."},
          Case{"Trio 2", "Duo", nullptr}, Case{"Trio 2", "Factory", "This bank name is not allowed."},
          Case{"Trio 2", "factory", "This bank name is not allowed."},
          Case{"Trio 2", ".Hidden", nullptr}})
    {
        SCOPED_TRACE(std::string(c.name) + " in " + c.bank);
        MakeCurrent(RowOf("Trio 2"));
        viewer.UpdateInfo();
        Box("Preset Name").SetTextBoxText(c.name);
        Box("Preset Pack").SetTextBoxText(c.bank);
        const bool refused = c.message != nullptr || std::string(c.bank) == ".Hidden";
        EXPECT_EQ(viewer.SaveChanges(), !refused);
        if (!refused)
        {
            EXPECT_FALSE(std::filesystem::exists(mTrio[1]));
            const std::string moved = std::filesystem::path(mTrio[3]).parent_path().string() + "/Trio 2";
            ASSERT_TRUE(std::filesystem::exists(moved));
            std::filesystem::rename(moved, mTrio[1]);
            mBrowser->populateDatabase();
            mBrowser->RefreshResults();
            continue;
        }
        ASSERT_TRUE(Message().isVisible());
        if (c.message != nullptr)
            EXPECT_EQ(Message().GetMessageComponent()->GetText(), c.message);
        else
            EXPECT_FALSE(Message().GetMessageComponent()->GetText().empty());
        Message().setVisible(false);
        EXPECT_TRUE(std::filesystem::exists(mTrio[1])) << "the refused edit moved the file";
        EXPECT_EQ(Read(mTrio[2]).mComment, "x") << "the preset in the way was written";
    }
    // The comment alone: the preset keeps its place and takes it.
    MakeCurrent(RowOf("Trio 2"));
    viewer.UpdateInfo();
    Box("Preset Comment").SetTextBoxText("kept here");
    EXPECT_TRUE(viewer.SaveChanges());
    EXPECT_EQ(Read(mTrio[1]).mComment, "kept here");
}

// "editable-characteristics" off: neither the details panel's nor the save dialog's lists offer the
// " + " of a new name (they do with it on); ticks and unticks are saved all the same.
TEST_F(PresetDetailsTogether, WithoutEditableCharacteristicsTheListsOfferNoNewNameAndStillSaveTicks)
{
    for (const bool editable : {true, false})
    {
        SCOPED_TRACE(editable);
        const std::string off = editable ? "" : R"( editable-characteristics="0")";
        std::string panel = kFullViewer;
        panel.replace(panel.find(R"(set="Styles")"), 12, R"(set="Styles" last-element="1")");
        panel.insert(panel.find('>'), off);
        std::string dialog = kSavePopup;
        dialog.insert(dialog.find('>'), off);
        dialog.insert(dialog.find("</preset-save-popup>"),
                      R"(<editablesmartfilledcomponent item-h="24" title="PresetSavePopup Styles" x="10" y="130" w="280" h="24")"
                      R"( set="Styles" last-element="1"/>)");
        Views::PresetInfoViewer& viewer = Build(panel + dialog);
        MakeCurrent(RowOf("Trio 2"));
        viewer.UpdateInfo();
        auto& styles = dynamic_cast<Views::EditableSmartFilledComponent&>(*Found("Preset Styles"));
        auto& saveStyles = dynamic_cast<Views::EditableSmartFilledComponent&>(*Found("PresetSavePopup Styles"));
        auto& popup = dynamic_cast<Views::PresetSavePopup&>(*Found("PresetSavePopup"));
        PresetData preset;
        preset.mId = Read(mPresets.mCurrentPath);
        popup.Prepare(preset);
        for (const Views::EditableSmartFilledComponent* list : {&styles, &saveStyles})
        {
            ASSERT_NE(list->GetLastElement(), nullptr);
            EXPECT_EQ(list->GetLastElement()->isVisible(), editable) << list->getName();
        }
        if (editable)
            continue;
        styles.Toggle("Warm");
        EXPECT_EQ(Styles(Read(mPresets.mCurrentPath)), (Strings{"Bright"}));
        dynamic_cast<Norvane::JuceNorvaneLib::Widgets::TextBox&>(*Found("PresetSavePopup Name"))
            .SetTextBoxText("Trio Copy");
        saveStyles.Toggle("Bright");
        ASSERT_TRUE(popup.TrySave());
        EXPECT_EQ(Styles(Read(mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true)
                              + "/User/Trio/Trio Copy")),
                  (Strings{"Warm"}));
    }
}

TEST_F(PresetDetailsTogether, TheTypeSelectorAndTheStylesEditTheShownPreset)
{
    Views::PresetInfoViewer& viewer = Build(kFullViewer);
    const int row = RowOf("Trio 2");
    ASSERT_GE(row, 0);
    MakeCurrent(row);
    viewer.UpdateInfo();
    auto& selector = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::BrowserCombobox&>(*Found("Preset Type Selector"));
    EXPECT_EQ(selector.mCurrentType, "Pad");
    // The menu's Pad > Soft: the file and its row take both.
    const int soft = SubtypeEntryId(selector.BuildMenu(), "Pad", "Soft");
    ASSERT_NE(soft, 0);
    selector.ApplyMenuChoice(soft);
    auto id = Read(mPresets.mCurrentPath);
    EXPECT_EQ(id.mType, "Pad");
    EXPECT_EQ(id.mSubtype, "Soft");
    EXPECT_EQ(mBrowser->GetPresetIdByPath(mPresets.mCurrentPath).mSubtype, "Soft");
    // A style unticked leaves the other; the preset alone gets exactly what the list shows.
    auto& styles = dynamic_cast<Views::EditableSmartFilledComponent&>(*Found("Preset Styles"));
    styles.Toggle("Warm");
    EXPECT_EQ(Styles(Read(mPresets.mCurrentPath)), (Strings{"Bright"}));
    styles.Toggle("Warm");
    EXPECT_EQ(Styles(Read(mPresets.mCurrentPath)), (Strings{"Bright", "Warm"}));
    EXPECT_EQ(Styles(viewer.GetShown().mPresets.front()), (Strings{"Bright", "Warm"}));
    // What each save applied is the list's own record of the ticks since the preset was shown;
    // the save shows the preset again, and the record starts anew.
    EXPECT_TRUE(styles.IsRecording());
    EXPECT_TRUE(styles.GetRecordedChanges().empty());
}

// "editable-characteristics" of the panel and of the dialog: on unless the element says otherwise.
TEST_F(PresetDetails, EditableCharacteristicsAreOnUnlessTheElementSaysOtherwise)
{
    for (const auto& [attribute, editable] : {std::pair{"", true}, std::pair{R"( editable-characteristics="0")", false},
                                              std::pair{R"( editable-characteristics="1")", true}})
    {
        std::string viewer = kViewer;
        viewer.insert(viewer.find('>'), attribute);
        std::string dialog = kSavePopup;
        dialog.insert(dialog.find('>'), attribute);
        ASSERT_TRUE(BuildWith(kPage + viewer + dialog + kMessagePopup)) << mPresetBuilder->GetLastError();
        EXPECT_EQ(dynamic_cast<Views::PresetInfoViewer&>(*Found("PresetViewer")).AreCharacteristicsEditable(), editable)
            << attribute;
        EXPECT_EQ(dynamic_cast<Views::PresetSavePopup&>(*Found("PresetSavePopup")).AreCharacteristicsEditable(), editable)
            << attribute;
    }
}

// What each of the panel's slots does to the shown preset, one after the other on Trio 2.
TEST_F(PresetDetailsTogether, EverySlotDoesWhatItsNameSays)
{
    Views::PresetInfoViewer& viewer = Build(kDescribedViewer);
    MakeCurrent(RowOf("Trio 2"));
    viewer.UpdateInfo();
    int saves = 0;
    int disabled = 0;
    bool quietSave = false;
    UiTest::SignalOf<void()>(viewer, "Save").connect([&] {
        ++saves;
        quietSave = mPresets.mBatchSave;
    });
    UiTest::SignalOf<void()>(viewer, "DisableEdit").connect([&] { ++disabled; });
    EXPECT_TRUE(viewer.IsSignalRegistered("SaveAs"));
    const auto noArgument = [&](const char* slot) { UiTest::SlotOf<void()>(viewer, slot)(); };
    const auto withInt = [&](const char* slot, int value) { UiTest::SlotOf<void(int)>(viewer, slot)(value); };
    const auto withName = [&](const char* slot, const std::string& name, int state) {
        UiTest::SlotOf<void(const std::string&, int)>(viewer, slot)(name, state);
    };
    const auto current = [&] { return Read(mPresets.mCurrentPath); };
    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::function<void()> check;
    };
    const std::vector<Step> steps{
        {"ToggleEdit 0 switches the editors off and says so",
         [&] { withInt("ToggleEdit", 0); },
         [&] {
             EXPECT_FALSE(Box("Preset Comments Editor").isEnabled());
             EXPECT_FALSE(Found("Preset Pack Selector")->isEnabled());
             EXPECT_EQ(disabled, 1);
         }},
        {"ToggleEdit 1 switches them on", [&] { withInt("ToggleEdit", 1); },
         [&] { EXPECT_TRUE(Box("Preset Comments Editor").isEnabled()); }},
        {"SavePreset 0 does nothing",
         [&] {
             Box("Preset Comments Editor").SetTextBoxText("typed");
             withInt("SavePreset", 0);
         },
         [&] {
             EXPECT_EQ(saves, 0);
             EXPECT_EQ(current().mComment, "x");
         }},
        {"SavePreset 1 saves the edits, then the whole preset without refreshing the lists twice",
         [&] { withInt("SavePreset", 1); },
         [&] {
             EXPECT_EQ(current().mComment, "typed");
             EXPECT_EQ(saves, 1);
             EXPECT_TRUE(quietSave);
             EXPECT_FALSE(mPresets.mBatchSave);
         }},
        {"SavePreset 1 whose edits are refused saves nothing more",
         [&] {
             Box("Preset Name Editor").SetTextBoxText("Trio 3");
             withInt("SavePreset", 1);
         },
         [&] {
             EXPECT_EQ(saves, 1);
             EXPECT_TRUE(Message().isVisible());
             EXPECT_EQ(Box("Preset Name Editor").GetText(), "Trio 2");
             Message().setVisible(false);
         }},
        {"SaveChanges saves what the boxes hold",
         [&] {
             Box("Preset Sound Designer Editor").SetTextBoxText("Bob");
             noArgument("SaveChanges");
         },
         [&] { EXPECT_EQ(current().mSoundDesigner, "Bob"); }},
        {"AddOrRemoveCharacteristicsView 0 unticks a style", [&] { withName("AddOrRemoveCharacteristicsView", "Warm", 0); },
         [&] { EXPECT_EQ(Styles(current()), (Strings{"Bright"})); }},
        {"AddOrRemoveCharacteristicsSet 1 ticks it again", [&] { withName("AddOrRemoveCharacteristicsSet", "Warm", 1); },
         [&] { EXPECT_EQ(Styles(current()), (Strings{"Bright", "Warm"})); }},
        {"a characteristic nobody knows is refused, saying so",
         [&] { withName("AddOrRemoveCharacteristicsSet", "Nowhere", 1); },
         [&] {
             EXPECT_TRUE(Message().isVisible());
             EXPECT_EQ(Styles(current()), (Strings{"Bright", "Warm"}));
             Message().setVisible(false);
         }},
        {"component-event shows the current preset again",
         [&] {
             MakeCurrent(RowOf("Trio 1"));
             withName("component-event", "any", 3);
         },
         [&] { EXPECT_EQ(Box("Preset Name Editor").GetText(), "Trio 1"); }},
        {"UpdateInfo too",
         [&] {
             MakeCurrent(RowOf("Trio 2"));
             noArgument("UpdateInfo");
         },
         [&] { EXPECT_EQ(Box("Preset Name Editor").GetText(), "Trio 2"); }},
        {"SaveAndLoadNextPreset saves, then asks for the next row's load",
         [&] {
             Box("Preset Comments Editor").SetTextBoxText("then next");
             noArgument("SaveAndLoadNextPreset");
         },
         [&] {
             EXPECT_EQ(current().mComment, "then next");
             ASSERT_EQ(mBrowser->mLoads.size(), 1u);
             EXPECT_NE(mBrowser->mLoads.front(), mPresets.mCurrentPath);
         }},
        {"delete-preset puts back what was typed over, leaves edit mode and asks",
         [&] {
             Box("Preset Name Editor").SetTextBoxText("Typed Over");
             noArgument("delete-preset");
         },
         [&] {
             EXPECT_EQ(Box("Preset Name Editor").GetText(), "Trio 2");
             EXPECT_FALSE(viewer.IsInEditMode());
             ASSERT_TRUE(Message().isVisible());
             EXPECT_EQ(Message().GetMessageComponent()->GetText(), "Are you sure you want to delete 1 preset?\nTrio 2");
             Message().OnButtonClicked(Message().GetButton(1));
             EXPECT_TRUE(std::filesystem::exists(mPresets.mCurrentPath));
         }},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act();
        step.check();
    }
}

// The playlist title names the live playlist and its entry while that entry's preset is shown;
// another preset leaves it as it was.
TEST_F(PresetDetailsTogether, ThePlaylistTitleNamesThePlaylistWhileItsEntryIsShown)
{
    Views::PresetInfoViewer& viewer = Build(kDescribedViewer);
    {
        Norvane::JuceNorvaneLib::PlaylistFile file("Gig", "Tarsel3", *mBrowser, mBrowser->GetModel(), true, false);
        ASSERT_TRUE(file.AddPreset(mTrio[1]));
        ASSERT_TRUE(file.Save(true));
    }
    mBrowser->GetLivePlaylist().SetPlaylist("Gig");
    ASSERT_TRUE(mBrowser->GetLivePlaylist().SelectEntryAt(0, false));
    MakeCurrent(RowOf("Trio 2"));
    viewer.UpdateInfo();
    EXPECT_EQ(Found(Views::PresetInfoViewer::kPlaylistTitle)->GetText(), "Gig: Trio 2");
    MakeCurrent(RowOf("Trio 3"));
    viewer.UpdateInfo();
    EXPECT_EQ(Box("Preset Name Editor").GetText(), "Trio 3");
    EXPECT_EQ(Found(Views::PresetInfoViewer::kPlaylistTitle)->GetText(), "Gig: Trio 2");
}

// Several rows: the name stays locked whatever ToggleEdit says, and a factory preset among them
// refuses the deletion of all.
TEST_F(PresetDetailsTogether, TogetherTheNameStaysLockedAndAFactoryRowRefusesTheDeletion)
{
    Views::PresetInfoViewer& viewer = Build(kDescribedViewer);
    Select({mTrio[0], mTrio[1]});
    UiTest::SlotOf<void(int)>(viewer, "ToggleEdit")(1);
    EXPECT_FALSE(Box("Preset Name Editor").isEnabled());
    EXPECT_TRUE(Box("Preset Artist Editor").isEnabled());
    const std::string bass = mBrowser->GetResultRows()[static_cast<std::size_t>(RowOf("Deep Bass"))].mPath;
    Select({bass, mTrio[0]});
    UiTest::SlotOf<void()>(viewer, "delete-preset")();
    ASSERT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetMessageComponent()->GetText(), Views::PresetInfoViewer::kRefusal);
    Message().OnButtonClicked(Message().GetButton(0));
    EXPECT_TRUE(std::filesystem::exists(bass));
    EXPECT_TRUE(std::filesystem::exists(mTrio[0]));
}

// The result rows of these files, in the order given.
std::vector<int> RowsOfPaths(const Norvane::JuceNorvaneLib::Browser::PresetBrowserController& browser, const Strings& paths)
{
    std::vector<int> rows;
    for (const std::string& path : paths)
        for (std::size_t i = 0; i < browser.GetResultRows().size(); ++i)
            if (std::filesystem::equivalent(browser.GetResultRows()[i].mPath, path))
                rows.push_back(static_cast<int>(i));
    EXPECT_EQ(rows.size(), paths.size());
    return rows;
}

// Details read from the database for several result rows: a field shows only what every preset
// holds, the first preset's value being the reference even when empty.
TEST_F(PresetDetailsTogether, RowsOfSeveralPresetsFillOneRecordThatShowsOnlyWhatTheyShare)
{
    using Info = Views::PresetSelectionInfo;
    const std::string folder = mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true);
    const std::string lead = TestSupport::WriteFixturePreset(
        folder, {.kind = "User", .bank = "Trio", .name = "Trio Lead", .type = "Lead", .designer = "Ann", .comment = "x"});
    mBrowser->populateDatabase();
    mBrowser->RefreshResults();
    const auto pathOf = [&](const std::string& name) {
        return mBrowser->GetResultRows()[static_cast<std::size_t>(RowOf(name))].mPath;
    };
    const struct
    {
        Strings paths;
        // Expected merged values; "*" marks a field expected empty and differing.
        std::map<Info::Field, std::string> fields;
        bool hasFactory;
    } cases[] = {
        {{mTrio[1], lead},
         {{Info::kBank, "Trio"}, {Info::kType, "*"}, {Info::kTypeKey, "*"}, {Info::kSoundDesigner, "Ann"},
          {Info::kComment, "x"}, {Info::kName, "*"}, {Info::kPath, "*"}, {Info::kFavorite, "0"}},
         false},
        {{mTrio[0], mTrio[1], mTrio[2]},
         {{Info::kBank, "Trio"}, {Info::kType, "Pad"}, {Info::kComment, "*"}, {Info::kArtist, ""}},
         false},
        {{mTrio[0], mTrio[3]}, {{Info::kName, "Trio 1"}, {Info::kBank, "*"}, {Info::kBankKey, "*"}}, false},
        {{pathOf("Warm Pad"), pathOf("Glass Pad")},
         {{Info::kBank, "Pads"}, {Info::kType, "Pad"}, {Info::kSubtype, "*"}, {Info::kSubtypeKey, "*"}},
         true},
        {{pathOf("My Lead"), mTrio[2]}, {{Info::kBank, "*"}, {Info::kComment, "*"}}, false},
        {{pathOf("Deep Bass"), pathOf("My Lead")}, {{Info::kType, "*"}, {Info::kBank, "*"}}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.paths.front() + " + " + std::to_string(c.paths.size() - 1));
        Views::PresetSelection selection{mBrowser, {}};
        const std::vector<int> rows = RowsOfPaths(*mBrowser, c.paths);
        ASSERT_TRUE(selection.FillFromRows(rows));
        const Info& info = selection.mInfo;
        Strings expectedKeys;
        for (const int row : rows)
            expectedKeys.push_back(std::to_string(mBrowser->GetResultRows()[static_cast<std::size_t>(row)].mKey));
        Strings keys = info.mKeys;
        std::sort(keys.begin(), keys.end());
        std::sort(expectedKeys.begin(), expectedKeys.end());
        EXPECT_EQ(keys, expectedKeys);
        EXPECT_EQ(info.Count(), c.paths.size());
        EXPECT_EQ(info.mHasFactory, c.hasFactory);
        for (const auto& [field, value] : c.fields)
        {
            const bool differs = value == "*";
            EXPECT_EQ(info.mFields[field], differs ? std::string() : value) << field;
            EXPECT_EQ(info.mDiffers[field], differs) << field;
        }
    }
    // Numbers that name no row are skipped; none at all changes nothing.
    Views::PresetSelection selection{mBrowser, {}};
    const int row = RowsOfPaths(*mBrowser, {mTrio[1]}).front();
    ASSERT_TRUE(selection.FillFromRows({-1, row, 1000}));
    EXPECT_EQ(selection.mInfo.mKeys,
              Strings{std::to_string(mBrowser->GetResultRows()[static_cast<std::size_t>(row)].mKey)});
    EXPECT_EQ(selection.mInfo.mFields[Info::kComment], "x");
    EXPECT_EQ(selection.mInfo.mFields[Info::kPath], mBrowser->GetResultRows()[static_cast<std::size_t>(row)].mPath);
    ASSERT_TRUE(selection.FillFromRows({}));
    EXPECT_EQ(selection.mInfo.mKeys.size(), 1u);
}

// The characteristics of one selected preset, or of all, as the database holds them.
TEST_F(PresetDetailsTogether, TheCharacteristicsOfOneOrAllSelectedPresetsComeFromTheDatabase)
{
    using Map = Norvane::JuceNorvaneLib::CharacteristicsMap;
    Views::PresetSelection selection{mBrowser, {}};
    ASSERT_TRUE(selection.FillFromRows(RowsOfPaths(*mBrowser, {mTrio[3], mTrio[0], mTrio[1]})));
    ASSERT_EQ(selection.mInfo.mKeys.size(), 3u);
    const std::string duoKey = std::to_string(mBrowser->GetResultRows()[static_cast<std::size_t>(RowsOfPaths(*mBrowser, {mTrio[3]}).front())].mKey);
    const Map trio{{"Styles", {"Bright", "Warm"}}};
    for (int index = -1; index <= 3; ++index)
    {
        Map found;
        ASSERT_TRUE(selection.QueryCharacteristics(found, index)) << index;
        const bool one = index >= 0 && index < 3;
        const bool duo = one && selection.mInfo.mKeys[static_cast<std::size_t>(index)] == duoKey;
        EXPECT_EQ(found, duo ? Map{} : trio) << index << ": one preset's, or every preset's once each";
    }
    // What the panel reads of a preset has the same characteristics.
    EXPECT_EQ(mBrowser->GetPresetIdByPath(mTrio[0]).mCharacteristics, trio);
}

// The preset a record describes is found again by its file and name, else by its bank, instrument,
// name and kind; texts with quotes are only values.
TEST_F(PresetDetailsTogether, ThePresetARecordDescribesIsFoundByFileOrByBankAndName)
{
    using Info = Views::PresetSelectionInfo;
    const std::string folder = mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true);
    const std::string quoted = TestSupport::WriteFixturePreset(
        folder, {.kind = "User", .bank = "Trio", .name = "It's Mine", .type = "Pad", .designer = "Ann"});
    mBrowser->populateDatabase();
    mBrowser->RefreshResults();
    const auto keyOf = [&](const std::string& path) {
        return mBrowser->GetResultRows()[static_cast<std::size_t>(RowsOfPaths(*mBrowser, {path}).front())].mKey;
    };
    const auto withoutKeys = [&](const std::string& path) {
        Info info(keyOf(path), *mBrowser);
        info.mKeys.clear();
        return info;
    };
    const auto change = [](Info info, const std::function<void(Info&)>& edit) {
        edit(info);
        return info;
    };
    const std::string warmPad = mBrowser->GetResultRows()[static_cast<std::size_t>(RowOf("Warm Pad"))].mPath;
    const struct
    {
        const char* what;
        Info info;
        std::optional<std::int64_t> found;
    } cases[] = {
        {"by file", withoutKeys(quoted), keyOf(quoted)},
        {"by bank", change(withoutKeys(quoted), [](Info& i) { i.mFields[Info::kPath].clear(); }), keyOf(quoted)},
        {"factory by bank", change(withoutKeys(warmPad), [](Info& i) { i.mFields[Info::kPath].clear(); }), keyOf(warmPad)},
        {"file of another name", change(withoutKeys(quoted), [](Info& i) { i.mFields[Info::kName] = "It''s Mine"; }), {}},
        {"quote as SQL", change(withoutKeys(quoted), [](Info& i) {
             i.mFields[Info::kPath].clear();
             i.mFields[Info::kName] = "x' OR '1'='1";
         }), {}},
        {"hidden", change(withoutKeys(quoted), [](Info& i) {
             i.mFields[Info::kPath].clear();
             i.mHidden = true;
         }), {}},
        {"user kind of a factory bank", change(withoutKeys(warmPad), [](Info& i) {
             i.mFields[Info::kPath].clear();
             i.mHasFactory = false;
         }), {}},
    };
    for (const auto& c : cases)
    {
        Views::PresetSelection selection{mBrowser, {}};
        Info other = c.info;
        other.mKeys = {"earlier"};
        EXPECT_TRUE(selection.AssignAndFindKey(other)) << c.what;
        EXPECT_EQ(selection.mInfo.mFields, other.mFields) << c.what;
        Strings expected{"earlier"};
        if (c.found)
            expected.push_back(std::to_string(*c.found));
        EXPECT_EQ(selection.mInfo.mKeys, expected) << c.what;
    }
}

// A key without a row adds nothing; a database that fails the reads says so and leaves the record
// as far as it was read.
TEST_F(PresetDetailsTogether, AMissingRowAddsNothingAndAFailedReadIsReported)
{
    using Info = Views::PresetSelectionInfo;
    const auto key = [&](std::size_t trio) {
        return mBrowser->GetResultRows()[static_cast<std::size_t>(RowsOfPaths(*mBrowser, {mTrio[trio]}).front())].mKey;
    };
    Info byFile(key(1), *mBrowser);
    ASSERT_FALSE(byFile.mFields[Info::kPath].empty());
    byFile.mKeys = {"earlier"};
    Info info;
    ASSERT_TRUE(info.Fill({key(1), 999999, key(2)}, *mBrowser));
    EXPECT_EQ(info.Count(), 2u);
    EXPECT_EQ(info.mFields[Info::kComment], "x");
    EXPECT_FALSE(info.mDiffers[Info::kComment]);

    Norvane::JuceNorvaneLib::Database& db = mBrowser->GetModel().GetDatabase();
    ASSERT_EQ(db.execute("DROP TABLE Preset_Characteristics"), 0);
    Views::PresetSelection selection{mBrowser, info};
    Norvane::JuceNorvaneLib::CharacteristicsMap found{{"Kept", {"As it was"}}};
    EXPECT_FALSE(selection.QueryCharacteristics(found, -1));
    EXPECT_EQ(found, (Norvane::JuceNorvaneLib::CharacteristicsMap{{"Kept", {"As it was"}}}));
    ASSERT_EQ(db.execute("DROP TABLE Types_V2"), 0);
    EXPECT_FALSE(info.Fill({key(1), key(2)}, *mBrowser));
    EXPECT_EQ(info.Count(), 0u);
    EXPECT_FALSE(selection.FillFromRows(RowsOfPaths(*mBrowser, {mTrio[1]})));

    // A look-up the database fails is a failure, whether by file or by bank; the details are
    // taken and no key is added.
    Info byBank = byFile;
    byBank.mFields[Info::kPath].clear();
    ASSERT_EQ(db.execute("ALTER TABLE Packs RENAME TO Packs_Gone"), 0);
    EXPECT_FALSE(selection.AssignAndFindKey(byBank));
    EXPECT_EQ(selection.mInfo.mFields, byBank.mFields);
    EXPECT_EQ(selection.mInfo.mKeys, Strings{"earlier"});
    ASSERT_EQ(db.execute("ALTER TABLE Preset_Id RENAME TO Preset_Id_Gone"), 0);
    EXPECT_FALSE(selection.AssignAndFindKey(byFile));
    EXPECT_EQ(selection.mInfo.mKeys, Strings{"earlier"});
}

// The sound designers' keys work in their mode only, on the shown panel.
TEST_F(PresetDetailsTogether, TheSoundDesignKeysLoadTheNextPresetSaveAndSwitchEditMode)
{
    Views::PresetInfoViewer& viewer = Build(kDescribedViewer);
    MakeCurrent(RowOf("Trio 2"));
    viewer.UpdateInfo();
    const auto key = [&](char c) { return viewer.keyPressed(juce::KeyPress(c, juce::ModifierKeys(), c)); };
    Box("Preset Comments Editor").SetTextBoxText("by key");
    EXPECT_FALSE(key('z'));
    EXPECT_EQ(Read(mPresets.mCurrentPath).mComment, "x");
    mPresets.mSoundDesign = true;
    EXPECT_TRUE(key('z'));
    EXPECT_EQ(Read(mPresets.mCurrentPath).mComment, "by key");
    EXPECT_FALSE(viewer.IsInEditMode());
    EXPECT_TRUE(key('q'));
    EXPECT_TRUE(viewer.IsInEditMode());
    EXPECT_TRUE(key('d'));
    EXPECT_EQ(mBrowser->mLoads.size(), 1u);
    EXPECT_FALSE(key('x'));
    viewer.setVisible(false);
    EXPECT_FALSE(key('d'));
    EXPECT_EQ(mBrowser->mLoads.size(), 1u);
}

// The details panel's widgets drawn: the merged details of two rows under their "Multiple
// Selection" texts, the styles list with the shown presets' styles ticked, and a drop zone under a
// drag of one preset beside one in the middle of its flash.
TEST_F(PresetDetailsTogether, GalleryOfTheDetailsPanel)
{
    mRoot->setSize(800, 460);
    std::string viewer = kFullViewer;
    viewer.replace(viewer.find(R"(x="0" y="0" w="300" h="260")"), 27, R"(x="500" y="0" w="300" h="260" bg-color="FF2A2F36")");
    const std::string look = R"( text-color="FFCFD8DC" item-color="FF3A4048" item-active-color="FF2F8FC0")";
    viewer.replace(viewer.find(R"(set="Styles")"), 12,
                   R"(set="Styles" last-element="1" text-fontsize="11" item-height="18" item-gap="4")" + look);
    const std::string zones =
        R"(<droppresetcomponent title="Zone Over" x="500" y="300" w="140" h="60" fg_drag_color="FFC0392B" bg-color="FF3A4048"/>)"
        R"(<droppresetcomponent title="Zone Flash" x="650" y="300" w="140" h="60" fg_drag_color="FFC0392B" bg-color="FF3A4048"/>)";
    mPresets.mPresetsRoot = mPresetsRoot;
    ASSERT_TRUE(BuildWith(kPage + viewer + zones + kMessagePopup)) << mPresetBuilder->GetLastError();
    dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser")).OnShowingChanged(true);
    Select({mTrio[0], mTrio[1]});
    auto& over = dynamic_cast<Views::DropPresetComponent&>(*Found("Zone Over"));
    FakePresetSource source({mTrio[0]});
    over.itemDragEnter({Views::MakePresetsDragDescription({mTrio[0]}), &source, {5, 5}});
    auto& flash = dynamic_cast<Views::DropPresetComponent&>(*Found("Zone Flash"));
    flash.StartFlash();
    for (int step = 0; step < 6; ++step)
        flash.FlashStep();
    const juce::Image shot = UiTest::RenderSnapshot(*mRoot, {0, 0, 800, 460});
    UiTest::WriteGalleryPage(shot, "gallery-details.png");
    // A ticked style in the active colour, an unticked one in the item colour.
    const auto& styles = dynamic_cast<Views::EditableSmartFilledComponent&>(*Found("Preset Styles"));
    for (const auto& chip : styles.GetChips())
        if (chip.mName == "Warm" || chip.mName == "Dark")
        {
            const juce::Point<int> at = chip.mBounds.getTopLeft() + juce::Point<int>(500 + 3, 100 + chip.mBounds.getHeight() / 2);
            EXPECT_TRUE(UiTest::PixelIs(shot, at.x, at.y, juce::Colour(chip.mSelected ? 0xFF2F8FC0 : 0xFF3A4048), 2))
                << chip.mName;
        }
    // The zone under the drag in its drag colour; the flashing one part way, over its background.
    EXPECT_TRUE(UiTest::PixelIs(shot, 570, 330, juce::Colour(0xFFC0392B), 2));
    const juce::Colour faded = shot.getPixelAt(720, 330);
    EXPECT_NE(faded, juce::Colour(0xFFC0392B));
    EXPECT_NE(faded, juce::Colour(0xFF3A4048));
}

TEST_F(BankViews, GalleryOfTheBrowserPage)
{
    mRoot->setSize(600, 460);
    std::string toolbar = kToolbar;
    for (std::size_t at = toolbar.find("<button "); at != std::string::npos; at = toolbar.find("<button ", at + 1))
        toolbar.insert(at + 8, R"(bg-color="FF3A4048" bg-active-color="FFC0392B" text-color="FFCFD8DC" )");
    const std::string panels =
        R"(<smartfilledcomponent item-h="24" title="Banks Filter" x="10" y="216" w="580" h="24" filter="banks"/>)"
        R"(<smartfilledcomponent item-h="24" title="Types Filter" x="10" y="246" w="580" h="24" filter="types"/>)"
        R"(<activefilterscomponent item-h="24" title="Active Filters" x="10" y="186" w="580" h="24" item-color="FF2F8FC0"/>)";
    std::string page = kPage;
    page.insert(page.rfind("</presetbrowser>"), panels);
    // The bank widgets: tiles of the bank filter (chosen, dimmed), of the sound-banks page (the
    // chosen bank framed) and the names of the bank filter.
    const std::string banks =
        R"(<smartfilledbankimage item-h="24" title="Bank Tiles" x="10" y="346" w="290" h="70" tile-size="64" filter="banks")"
        R"( text-color="FFFFFFFF" item-active-color="FF2F8FC0"/>)"
        R"(<smartfilledbankimage item-h="24" title="Sound Bank Tiles" x="310" y="346" w="290" h="70" tile-size="64")"
        R"( text-color="FFFFFFFF" item-active-color="FF2F8FC0"/>)"
        R"(<smartfilledbanklist item-h="24" title="Bank Names" x="10" y="424" w="580" h="26" filter="banks")"
        R"( text-color="FFCFD8DC" item-color="FF3A4048" item-active-color="FF2F8FC0"/>)";
    EXPECT_TRUE(BuildWith(page + toolbar + banks)) << mPresetBuilder->GetLastError();
    WritePicture("Pads", 90, 64);
    for (const char* tiles : {"Bank Tiles", "Sound Bank Tiles"})
        dynamic_cast<Views::SmartFilledBankImage&>(*Found(tiles)).SetImagesFolder(mImagesFolder);
    auto& browser = dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser"));
    browser.OnShowingChanged(true);
    mBrowser->GetBanksFilter().SetSelectedItems({"Pads"}, true);
    dynamic_cast<Views::SmartFilledComponent&>(*Found("Types Filter")).ClickItem("Pad", false);
    Type(*browser.GetSearchBar(), "pad");
    browser.GetSearchBar()->SettleNow();
    browser.GetResultList()->NotifyRowClicked(0, Views::PresetBrowserResultList::kClick);
    // The click on a row took the keyboard from the search: its suggestions over the list close.
    browser.GetSearchBar()->GetResultDialog()->Close();
    browser.ShowResults();
    browser.GetResultList()->ToggleLiked(1);
    mPresets.mCurrentPreset.mId.mName = mBrowser->GetResultRows()[0].mId.mName;
    mPresets.mModified = true;
    dynamic_cast<Views::BrowserToolbarPreset&>(*Found("PresetToolbar")).UpdateDisplay();
    mPresets.mCurrentPreset.mId.mIsFavorite = true;
    dynamic_cast<Views::BrowserToolbarPreset&>(*Found("PresetToolbar")).UpdateDisplay();
    for (const char* widget : {"Bank Tiles", "Sound Bank Tiles", "Bank Names"})
        dynamic_cast<Views::SmartFilledComponent&>(*Found(widget)).Refresh();
    const juce::Image shot = UiTest::RenderSnapshot(*mRoot, {0, 0, 600, 460});
    UiTest::WriteGalleryPage(shot, "gallery-browser.png");
    // The selected row is drawn in the active colour.
    const int rowY = 44 + 10;
    EXPECT_EQ(shot.getPixelAt(300, rowY).getARGB(), 0xFF00C000u);
    // The chosen bank's tiles show its picture, the others their own colours, dimmed where the
    // filters leave them without results.
    const auto& tiles = dynamic_cast<Views::SmartFilledBankImage&>(*Found("Bank Tiles"));
    const juce::Rectangle<int> pads = TileOf(tiles, "Pads") + juce::Point<int>(10, 346);
    EXPECT_TRUE(UiTest::PixelIs(shot, pads.getCentreX(), pads.getY() + 10, juce::Colour(kPictureColour), 2));
    const juce::Rectangle<int> basses = TileOf(tiles, "Basses") + juce::Point<int>(10, 346);
    EXPECT_FALSE(UiTest::PixelIs(shot, basses.getX() + 8, basses.getY() + 8,
                                 Views::SmartFilledBankImage::GeneratedColour("Basses"), 2))
        << "a bank without results is not dimmed";
    const juce::Rectangle<int> soundBasses = TileOf(dynamic_cast<Views::SmartFilledBankImage&>(*Found("Sound Bank Tiles")),
                                                    "Basses") + juce::Point<int>(310, 346);
    EXPECT_TRUE(UiTest::PixelIs(shot, soundBasses.getX() + 8, soundBasses.getY() + 8,
                                Views::SmartFilledBankImage::GeneratedColour("Basses"), 2));
}

} // namespace
