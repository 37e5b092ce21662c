#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/PopupsHelper.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/IBrowserPage.h"
#include "PresetBrowser/Views/BrowserProgress.h"
#include "PresetBrowser/Views/PresetBrowserResultListHeader.h"
#include "Widgets/ResultList.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser {
class PresetBrowserController;
}

namespace Norvane::JuceNorvaneLib::Browser::Views {

class PresetBrowserResultList;
class PresetBrowserResultListHeader;
class SmartFilledComponent;
class SmartSearchBarPresetBrowser;

// The preset browser page ("presetbrowser"): it binds its children to the preset browser of the
// editor's preset manager. "PRL Body" (a presetbrowserresultlist) is required; "searchbar" (a
// smartsearchbarpresetbrowser) and "PRL Count" (a label showing "120 presets ( 1 selected )") are
// optional, as are filter panels (smartfilledcomponent) anywhere inside. A settled search runs one query and shows its rows; a loaded preset (from the list, the
// toolbar or the host) becomes the selected row. The first showing of the page takes the
// database's population and lists the presets; while a background fill runs, the page checks
// for its end and lists again then.
//
// The page has three views, each chosen by its optional button (which shows, on, the view shown):
// "All Sounds Button" lists every preset, under the filters; "Liked Sounds Button" the liked
// presets alone, following every like and unlike; "Browser Sound Banks Button" shows the
// "Browser Sound Banks Panel" over the list, with the bank tiles inside it: a click on a bank
// lists its presets alone, back in the all-sounds view. The tags list's "Liked Sounds" row and
// the page's Liked button show one and the same view. "Home Page Button" shows the "Home Panel"
// over the list with every filter cleared; a choice in a filter panel inside it lists its presets
// in the all-sounds view. "User Filter Button" (a toggle) lists the user's own presets alone, and
// its accessible title says which presets are listed. The slots "SetHomeMode", "SetExploreMode",
// "SetLikedMode" and "ToggleUserMode" (on when not 0) show the same views. The home page shows the
// search bar without the list or the filter buttons ("Variations Filter Button", "Types Filter
// Button", "Characteristics Filter Button", "Packs Filter Button", and in the sound-design mode
// "Artists Filter Button"); the sound banks page shows
// neither the list, nor the search bar, nor the filter buttons.
// The slot "FocusSearchBar" (editing when not 0) gives the search bar the keyboard, except on the
// home page and once right after a choice on the home page led to the list, so that the keyboard
// stays where the user chose.
//
// An optional "PRL Header" (a presetbrowserresultlistheader) sorts the list by its columns (name,
// type, designer or bank, either way), its Favorites toggle shows the Liked view and its Featured
// toggle the featured order; it shows the count as "PRL Count" does. Its optional Random toggle
// (and the slot "SetRandomPresetMode", on for a value above 0) lists the rows in a random order;
// a click on a column's sort ends both the featured and the random order.
//
// The page attaches itself to the preset browser (IBrowserPage), which then reaches it from the
// hardware's liked and explore requests and from the toolbar's picker; the page's named signals
// tell the editor what it shows ("OpenGuiPageLiked", "OpenGuiPageExplore", the bank chosen, the
// selection) and its named slots let a description drive every view, filter panel and selection
// (PresetBrowserSlots.cpp lists them).
//
// Thread: the message thread only.
class PresetBrowser : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::ISmartComponentListener,
                      public Dialogs::PopupsHelper,
                      public IPresetManager::IListener,
                      public Widgets::ResultListHeader::IListener,
                      public PresetBrowserResultListHeader::IToggleListener,
                      public IBrowserPage,
                      private Widgets::ResultList::IListener,
                      private juce::Timer
{
public:
    static constexpr int kFillCheckMs = 500;
    static constexpr const char* kListName = "PRL Body";
    // The shared component that shows the instrument's picture.
    static constexpr const char* kInstrumentPictureName = "Info Beauty Shot";
    static constexpr const char* kSearchBarName = "searchbar";
    static constexpr const char* kCountName = "PRL Count";
    static constexpr const char* kHeaderName = "PRL Header";
    static constexpr const char* kAllSoundsButton = "All Sounds Button";
    static constexpr const char* kLikedButton = "Liked Sounds Button";
    static constexpr const char* kSoundBanksButton = "Browser Sound Banks Button";
    static constexpr const char* kSoundBanksPanel = "Browser Sound Banks Panel";
    static constexpr const char* kHomeButton = "Home Page Button";
    static constexpr const char* kHomePanel = "Home Panel";
    static constexpr const char* kUserFilterButton = "User Filter Button";
    static constexpr const char* kFilterButtons[] = {"Variations Filter Button", "Types Filter Button",
                                                     "Characteristics Filter Button", "Packs Filter Button"};
    // Shown and hidden with the filter buttons in the sound-design mode alone.
    static constexpr const char* kArtistsFilterButton = "Artists Filter Button";
    static constexpr const char* kCurrentTagTitle = "Browse Panel Title Current Tag";
    // "filter_button" runs the query again; "clear_searchbar_button" empties the search and gives
    // the keyboard to the list; Escape in "Grid Filter Panel" or "Animated Filter Panel" gives it to
    // the filter button that is on (Types, Variations, Characteristics, Packs, Artists) and closes
    // the panels.
    static constexpr const char* kRequeryButton = "filter_button";
    static constexpr const char* kClearSearchButton = "clear_searchbar_button";
    // Listened to, like the controls above, but a click on either changes nothing on the page.
    static constexpr const char* kSortButton = "sort_button";
    static constexpr const char* kMessageButton = "PRL Message";
    static constexpr const char* kFilterPanelAreas[] = {"Grid Filter Panel", "Animated Filter Panel"};
    static constexpr const char* kEscapeFocusOrder[] = {"Types Filter Button", "Variations Filter Button",
                                                        "Characteristics Filter Button", "Packs Filter Button",
                                                        "Artists Filter Button"};

    enum class View
    {
        AllSounds,
        Liked,
        SoundBanks,
        Home,
        UserOnly,
    };

    PresetBrowser(const std::string& name, IPresetManager* presetManager);
    ~PresetBrowser() override;

    // Throws CException when "PRL Body" is missing or not a presetbrowserresultlist.
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void OnShowingChanged(bool showing) override;

    // Runs the query of the search text and shows its rows; a screen reader hears how many were
    // found ("N presets found", after the view's label), announced while the keyboard stays where
    // it is (the search runs as the user types in the search bar).
    void Search(const std::string& text);
    // Shows the browser's rows and count as they are.
    void ShowResults();
    // After a search suggestion changed a filter: the rows, the first one marked and focused.
    void ShowFilteredResults();

    const BrowserProgress& GetProgress() const { return mProgress; }

    void OnPresetManagerChanged() override;
    void OnPresetLoaded() override;
    // The browser's fill has ended, its lists and rows read again: the page's own check for that
    // end stops, and the rows show.
    void OnFillEnded() override;
    // The rows the browser listed on its own (another instance's change) are shown; several
    // selected rows stay selected.
    void RefreshView() override;

    // Shows a view of the page; all sounds and liked run the browser's query of that view.
    void ShowView(View view);
    View GetView() const { return mView; }
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    bool onSmartComponentEscapeKey(DeclarativeUI::SmartComponent* component) override;

    // "N presets", with " ( k selected )" when rows are selected.
    static std::string CountText(int total, int selected);

    // The header's sort: column 0 name, 1 type, 2 designer (key 0) or bank (key 1). A new key for
    // the third column re-sorts by it only under that column's sort; otherwise the sort (and the
    // featured order) stay and the column just shows the new key.
    void OnSortChanged(std::size_t column, std::size_t selectedOption, bool ascending) override;
    void OnColumnOptionSelected(std::size_t column, std::size_t option, bool flag) override;
    void OnFavoritesToggled(bool on) override;
    void OnFeaturedToggled(bool on) override;
    void SetRandomMode(bool on);
    // ---- IBrowserPage
    void EnterExploreFromHome() override;
    void EnterLikedPage() override;
    bool IsHomePageActive() const override;
    void ShowResultView(bool closePanels) override;
    void ScrollToCurrentPreset() override;
    void ReturnToSearchBar(bool edit) override;
    void ShowErrorMessage(const std::string& text) override;
    // Closes the banks panel and tells the description to close its filter panels.
    void CloseFilterPanels() override;
    // "ShowHideResultButton" 1 while a filter list's multiple choice is being made, else 0.
    void ShowHideResultButton(bool shown) override;
    // The value query: what its last listener answers, 0 while none listens.
    double QueryValue() override;
    // "ChangeMidiController" with the name; "ChangeMidiFocusBtnState" 1 while the port is held
    // by this instance (state 2), else 0.
    void ShowMidiController(const std::string& name) override;
    void ShowMidiPortLockState(int state) override;
    // The list repaints the row's heart and says the selected row's new state to a screen reader.
    void ShowRowFavorite(int row) override;
    // The list's selection (quietly: nothing loads, the count follows).
    void SelectResultRow(int row) override;
    void ClearResultSelection() override;
    void ShowResultRow(int row, float fraction) override;
    bool IsResultListReady() const override;
    std::vector<std::string> GetSelectedResultPaths() const override;
    void SyncResultSelection(const std::vector<std::string>& paths) override;
    // The search bar is emptied and the banks panel hidden; the chip row follows the browser's
    // active filters by itself.
    void ResetSearchAndActiveFilters() override;
    // The header shows the names sorted ascending and the browser's sort is set to match; the
    // list is not queried again (the caller's own query follows).
    void ResetResultSort() override;
    void ScrollResultsToTop() override;
    // Tells the editor ("OpenGuiPageInstrument"), which may show the instrument that plays it.
    void OnPresetChosen() override;
    // Purged from the image cache every widget draws from.
    void ForgetImage(const std::string& path) override;
    using ValueQuery = boost::signals2::signal<double()>;
    ValueQuery& GetValueQuery() { return mValueQuery; }

    // Tells the description to show the banks panel (and hide the search and filters) or the reverse.
    void ShowBanksPanel(bool show);
    // The bank's presets alone, listed in the all-sounds view, with the banks panel shown when
    // showBanksPanel and a bank is named (hidden otherwise); the description learns the bank's
    // name and image ("SetBankName", "SetBankImage"). Nothing is chosen on a page without a list
    // of the banks.
    void SelectPack(const std::string& bank, bool showBanksPanel);
    // The description learns the bank's name and its image from the bank list's pictures
    // ("SetBankName", "SetBankImage"), as after a bank was chosen or imported.
    void TellBank(const std::string& bank);
    // Closes the filter panels and gives the search bar the keyboard (editing with edit), except on
    // the home page and once right after the home page led to the list.
    void FocusSearchBar(bool edit);

    PresetBrowserResultList* GetResultList() const { return mList; }
    PresetBrowserResultListHeader* GetHeader() const { return mHeader; }
    SmartSearchBarPresetBrowser* GetSearchBar() const { return mSearchBar; }

private:
    // The page's named signals, registered in this order.
    struct PageSignals
    {
        boost::signals2::signal<void(const std::string&, int)>* mNewPresetToDisplay = nullptr;
        boost::signals2::signal<void()>* mResultListSelectionChanged = nullptr;
        boost::signals2::signal<void(int)>* mShowHideBanksPanel = nullptr;
        boost::signals2::signal<void(int)>* mShowHideSearchAndFiltersPanel = nullptr;
        boost::signals2::signal<void(const std::string&)>* mSetBankName = nullptr;
        boost::signals2::signal<void(const std::string&)>* mSetBankImage = nullptr;
        boost::signals2::signal<void()>* mCloseFilterPanels = nullptr;
        boost::signals2::signal<void()>* mOpenGuiPageLibrary = nullptr;
        boost::signals2::signal<void()>* mOpenGuiPageExplore = nullptr;
        boost::signals2::signal<void()>* mOpenGuiPageInstrument = nullptr;
        boost::signals2::signal<void()>* mOpenGuiPageLiked = nullptr;
        boost::signals2::signal<void(int)>* mShowHideResultButton = nullptr;
        boost::signals2::signal<void()>* mOpenSidePanelSettings = nullptr;
        boost::signals2::signal<void()>* mCloseSidePanelSettings = nullptr;
        boost::signals2::signal<void(int)>* mHideShowMidiAssignPanel = nullptr;
        boost::signals2::signal<void(int)>* mChangeMidiFocusBtnState = nullptr;
        boost::signals2::signal<void(const std::string&)>* mChangeMidiController = nullptr;
        boost::signals2::signal<void(int)>* mShowLinkMidiControllerBtn = nullptr;
        boost::signals2::signal<void()>* mFlashMidiLed = nullptr;
    };

private:
    // PresetBrowserSlots.cpp.
    void RegisterPageSignals();
    void RegisterPageSlots();
    // Leaves the home page for the list and loads the row's preset.
    void SelectResultAt(int row);
    void ClearAllFilters();
    void SetTagsMode();
    void FocusResultList();
    void HandleTabSwitch(int tab);
    void SetFilterVisible(std::size_t filter, bool visible);
    void SetCurrentTag(const std::string& tag);
    void SetListedChildrenVisible(bool list, bool search, bool filterButtons);
    SmartComponent* FindViewButton(View view) const;
    bool IsViewButtonOn(View view) const;

    // ---- the result list's notifications: a selection the user changed
    // A click that loads a row: the search typed before counts as validated when the bar next
    // loses the keyboard.
    void OnRowClicked(int row, int kind) override;
    void OnDeleteRequested(const std::vector<int>&) override {}
    void OnSelectionChanged(const std::vector<int>& selection) override;
    void OnRowHovered(int) override {}

    void timerCallback() override;
    // The fill's bar while it runs, gone once it has ended.
    void ShowFillProgress(const PresetBrowserController& browser);
    // The browser learns whether the page shows; shown, the rows are read again and a fill that
    // runs is checked for its end.
    void TellBrowserShowing(PresetBrowserController& browser, bool showing);
    // The rows listed again, and the filters' lists too when they were read before a fill ended.
    void RefreshAfterFill(PresetBrowserController& browser);
    void BindViewButtons();
    void BindPageControls();
    void ClearSearchAndFocusList();
    // Search without telling the screen reader.
    void RunSearch(const std::string& text);
    void BindHeader();
    // The shared "Info Beauty Shot" takes the instrument's picture of the current size (a missing
    // picture is logged and leaves it as it was).
    void ShowInstrumentPicture(const DeclarativeUI::ISharedContext& context);
    // The view follows the browser's mode when something else changed it (the tags list).
    void FollowResultMode();
    void ShowViewState();
    void DescribeUserFilter();
    // The list, the search bar and the filter buttons that the view shows.
    void ShowViewChildren();
    // The count of rows and of selected rows, in "PRL Count" and the header.
    void ShowCount();
    // The list's third column shows what the header's third column names (designer or bank).
    void FollowThirdColumn();
    void FollowThirdColumnSort(std::size_t option);
    void KeepSortAfterKeyChoice(PresetBrowserController& browser, std::size_t sortedColumn);
    // A choice in a filter panel: the panels of the home page lead to the all-sounds view.
    void OnPanelChanged(const SmartFilledComponent& panel);
    // The filter lists become views of the browser's filters (a list bound before stays bound
    // once); throws CException without a banks or a types list.
    void BindFilterViews(PresetBrowserController& browser);
    // A browser that started after the page was built (its database locked a moment): it takes
    // the page's header choices and view, its filter views are laid out and its rows read.
    void CatchUpWithBrowser(PresetBrowserController& browser);

    IPresetManager* mPresetManager;
    PresetBrowserResultList* mList = nullptr;
    SmartSearchBarPresetBrowser* mSearchBar = nullptr;
    DeclarativeUI::SmartComponent* mCount = nullptr;
    PresetBrowserResultListHeader* mHeader = nullptr;
    std::vector<SmartFilledComponent*> mPanels;
    // The view buttons found, with the view each shows.
    std::vector<std::pair<DeclarativeUI::SmartComponent*, View>> mViewButtons;
    DeclarativeUI::SmartComponent* mSoundBanksPanel = nullptr;
    DeclarativeUI::SmartComponent* mHomePanel = nullptr;
    std::vector<DeclarativeUI::SmartComponent*> mFilterButtons;
    // The page's own controls it listens to: the query again, the search emptied, the panel areas.
    std::vector<DeclarativeUI::SmartComponent*> mPageControls;
    // Set when a choice on the shown home page led to the list; the next FocusSearchBar clears it.
    bool mHomePageWasActive = false;
    // Set while the filters' lists were read during a fill that has not ended yet (when the page
    // was last shown): the fill's end reads them again, shown then or later.
    bool mListsBeforeFillEnd = false;
    View mView = View::AllSounds;
    bool mListening = false;
    PageSignals mSignals;
    ValueQuery mValueQuery;
    // Set while the selection's signals run, so that a slot they reach does not select again.
    bool mInSelectionNotification = false;
    // The header's sorted column when the user picked a new third-column key: the sort the header
    // sends next re-sorts only when that column was the sorted one.
    std::optional<std::size_t> mKeyChosenUnder;
    // The bar of a running import (the toolbar's slots "ShowImportProgress", "EndImportProgress")
    // or of a fill the page checks for its end.
    BrowserProgress mProgress;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
