#include "PresetBrowser/Views/PresetBrowser.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Preset/InstrumentTable.h"
#include "PresetBrowser/Views/ResultListHeaderPreferences.h"

#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/PresetBrowserResultList.h"
#include "PresetBrowser/Views/SmartFilledBank.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"
#include "PresetBrowser/Views/SmartSearchBarPresetBrowser.h"
#include "PresetBrowser/Views/ViewGuard.h"

#include "PresetIndex/PresetQuery.h"
#include "Widgets/Button.h"
#include "Widgets/ButtonBase.h"

#include <CException.h>

#include <stdexcept>
#include <CLog.h>

#include <algorithm>
#include <utility>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

void CollectPanels(juce::Component& parent, std::vector<SmartFilledComponent*>& panels)
{
    for (juce::Component* child : parent.getChildren())
    {
        // A panel's own lists (the types' subtype lists) come and go with it: they are its business.
        if (auto* panel = dynamic_cast<SmartFilledComponent*>(child))
            panels.push_back(panel);
        else
            CollectPanels(*child, panels);
    }
}

constexpr int kPageLikedMode = 1;
constexpr int kPageUserMode = 3;

// The browser's result mode of a view; the sound-banks view keeps the mode it finds.
int ResultModeOfView(PresetBrowser::View view)
{
    switch (view)
    {
    case PresetBrowser::View::Liked:
        return kPageLikedMode;
    case PresetBrowser::View::UserOnly:
        return kPageUserMode;
    default:
        return 0;
    }
}

bool SortsByName(const ResultQuerySettings& settings)
{
    return settings.mPrimarySort == PresetQuery::SortByName || settings.mPrimarySort == PresetQuery::SortByFeatured;
}

// The sort a new one replaces orders the rows the new key leaves equal (same name, same bank...),
// so that they stay as the user last saw them.
void KeepAsTieBreaker(ResultQuerySettings& settings)
{
    settings.mSecondarySort = settings.mPrimarySort;
    settings.mSecondaryDescending = settings.mPrimaryDescending;
}

// The featured presets lead a name sort only: turning the order on moves a type, designer or bank
// sort back to names, ascending, so the featured rows come first; the sort it replaces still
// orders equal names, and goes on doing so once the order is off.
void SetFeaturedOrder(ResultQuerySettings& settings, bool on)
{
    settings.mFeaturedOrder = on;
    if (!on)
        return;
    if (!SortsByName(settings))
        KeepAsTieBreaker(settings);
    settings.mPrimarySort = PresetQuery::SortByName;
    settings.mPrimaryDescending = false;
}

// The key the third column sorts by for its shown option: the bank, or the sound designer.
std::int32_t ThirdColumnSort(std::size_t option)
{
    return option == 1 ? PresetQuery::SortByBank : PresetQuery::SortBySoundDesigner;
}

bool IsThirdColumnSort(std::int32_t kind)
{
    return kind == PresetQuery::SortBySoundDesigner || kind == PresetQuery::SortByBank ||
           kind == PresetQuery::SortByInstrument;
}

} // namespace

PresetBrowser::PresetBrowser(const std::string& name, IPresetManager* presetManager)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresetManager(presetManager)
{
    RegisterPageSignals();
    RegisterPageSlots();
}

PresetBrowser::~PresetBrowser()
{
    stopTimer();
    // The header is one of the page's descendants: it outlives this body.
    if (mHeader != nullptr)
    {
        mHeader->RemoveListener(static_cast<Widgets::ResultListHeader::IListener*>(this));
        mHeader->RemoveToggleListener(this);
        if (Widgets::Button* random = mHeader->GetRandomButton())
            random->RemoveListener(this);
    }
    for (const auto& [button, view] : mViewButtons)
        button->RemoveListener(this);
    for (SmartComponent* control : mPageControls)
        control->RemoveListener(this);
    if (mList != nullptr)
        mList->RemoveListener(static_cast<Widgets::ResultList::IListener*>(this));
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
    {
        if (browser->GetAttachedPage() == this)
            browser->ResetBrowserComponent();
        browser->DetachPage(this);
    }
    if (mListening)
        mPresetManager->mListeners.erase(this);
}

void PresetBrowser::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    InitPopups(context);
    mList = dynamic_cast<PresetBrowserResultList*>(FindChild(kListName, true, 1));
    if (mList == nullptr)
        throw std::runtime_error(std::string("Failed to load mandatory component ") + kListName);
    mList->AddListener(static_cast<Widgets::ResultList::IListener*>(this));
    mSearchBar = dynamic_cast<SmartSearchBarPresetBrowser*>(FindChild(kSearchBarName, true, 1));
    mCount = FindChild(kCountName, true, 1);
    mProgress.Bind(*this);
    if (mHeader == nullptr)
        BindHeader();
    if (mHeader != nullptr)
        ResultListHeaderPreferences::Restore(
            mPresetManager, *mHeader, [this](bool on) { ShowView(on ? View::Liked : View::AllSounds); },
            [this](bool on) {
                if (PresetBrowserController* browser = FindBrowser(mPresetManager))
                    SetFeaturedOrder(browser->GetModel().mSettings, on);
            });
    if (mSearchBar != nullptr)
        mSearchBar->SetHandlers({[this](const std::string& text) { Search(text); },
                                 [this] {
                                     if (PresetBrowserController* browser = FindBrowser(mPresetManager))
                                         browser->LoadFirstResult();
                                 },
                                 [this] { ShowFilteredResults(); },
                                 [this](const std::string& text) {
                                     if (mPresetManager != nullptr)
                                         mPresetManager->AnnounceForAccessibility(text);
                                 }});
    mPanels.clear();
    CollectPanels(*this, mPanels);
    for (SmartFilledComponent* panel : mPanels)
    {
        panel->SetChangedHandler([this, panel] { OnPanelChanged(*panel); });
        if (auto* banks = dynamic_cast<SmartFilledBank*>(panel))
            banks->SetBankChosenHandler([this](const std::string&) { ShowView(View::AllSounds); });
    }
    BindViewButtons();
    if (mPresetManager != nullptr && !mListening)
    {
        mPresetManager->mListeners.insert(this);
        mListening = true;
    }
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
    {
        browser->AttachPage(this);
        BindFilterViews(*browser);
        // The controller may have been connected before the editor opened.
        ShowMidiController(browser->GetConnectedControllerName());
        ShowMidiPortLockState(browser->GetMidiPortLockState());
    }
    ShowInstrumentPicture(context);
    // The host's browsing state is left as it is: an editor that opens edits nothing the host
    // sees (the host would take it for the musician's edit). Hardware browsing writes it when it
    // starts and ends.
    // Views bound to the filters before the page existed are laid out for the panels they sit in.
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
        browser->RelayoutFilterViews();
    ShowResults();
}

void PresetBrowser::BindFilterViews(PresetBrowserController& browser)
{
    std::vector<PresetBrowserController::FilterViewBinding> views;
    views.reserve(mPanels.size());
    for (SmartFilledComponent* panel : mPanels)
        views.push_back({panel->getName().toStdString(), panel->GetFilterName(), &panel->GetFilterView()});
    // A page without a banks or a types list still browses: its other lists are bound all the
    // same, the browser logs what the page lacks.
    try
    {
        browser.setBrowserComponent(views);
    }
    catch (const CException& e)
    {
        CSingleton<CLog>::GetInstance().Log("preset", CLog::Warning,
                                            "The browser page lacks a filter list the browser needs: ", e.what());
    }
}

void PresetBrowser::ShowInstrumentPicture(const DeclarativeUI::ISharedContext& context)
{
    const auto* shared = dynamic_cast<const DeclarativeUI::SShared*>(&context);
    if (shared == nullptr)
        return;
    const auto found = shared->mComponents.find(kInstrumentPictureName);
    if (found == shared->mComponents.end() || found->second == nullptr)
        return;
    const std::string path = ResolveSharedPicture(std::string(kBrowserPictureFolder) + LookAndFeel::kImageSizeConstant
                                                  + "/instruments/" + GetInstrumentDisplayName(ThisInstrumentId)
                                                  + ".png");
    // A product installed without its picture still shows its browser.
    if (!found->second->SetImagePath("bg-image", path))
        NORVANE_LOG("gui", CLog::Warning, "PresetBrowser: no instrument picture at ", path);
    found->second->RepaintPaintingBounds();
}

void PresetBrowser::BindHeader()
{
    mHeader = dynamic_cast<PresetBrowserResultListHeader*>(FindChild(kHeaderName, true, 1));
    if (mHeader == nullptr)
        return;
    mHeader->AddListener(static_cast<Widgets::ResultListHeader::IListener*>(this));
    mHeader->AddToggleListener(this);
    // The header leaves its Random toggle to the page.
    if (Widgets::Button* random = mHeader->GetRandomButton())
        random->AddListener(this);
}

void PresetBrowser::OnShowingChanged(bool showing)
{
    SmartComponent::OnShowingChanged(showing);
    RunUserAction("PresetBrowser showing", nullptr, [&] {
        if (PresetBrowserController* browser = FindBrowser(mPresetManager))
            TellBrowserShowing(*browser, showing);
    });
}

void PresetBrowser::TellBrowserShowing(PresetBrowserController& browser, bool showing)
{
    if (showing == browser.IsBrowserOpen())
        return;
    browser.SetBrowserOpen(showing);
    if (!showing)
    {
        stopTimer();
        return;
    }
    RefreshAfterFill(browser);
    ShowFillProgress(browser);
    if (browser.IsPopulationRunning())
    {
        mListsBeforeFillEnd = true;
        startTimer(kFillCheckMs);
    }
}

void PresetBrowser::ShowFillProgress(const PresetBrowserController& browser)
{
    if (browser.IsPopulationRunning())
        mProgress.ShowFill(browser.GetFillProgress());
    else
        mProgress.EndFill();
}

void PresetBrowser::RefreshAfterFill(PresetBrowserController& browser)
{
    // Lists made while a fill ran lack what it added (on a first start, every bank): once it has
    // ended they are read again with the rows, else only the rows are.
    if (mListsBeforeFillEnd && !browser.IsPopulationRunning())
    {
        mListsBeforeFillEnd = false;
        browser.UpdateSmartFilledControllers(true);
    }
    else
        browser.RefreshResults();
    ShowResults();
}

void PresetBrowser::timerCallback()
{
    RunUserAction("PresetBrowser fill check", nullptr, [&] {
        PresetBrowserController* browser = FindBrowser(mPresetManager);
        if (browser == nullptr)
        {
            stopTimer();
            ShowResults();
        }
        else if (!browser->IsPopulationRunning())
        {
            stopTimer();
            RefreshAfterFill(*browser);
        }
        if (browser != nullptr)
            ShowFillProgress(*browser);
    });
}

void PresetBrowser::OnFillEnded()
{
    RunUserAction("PresetBrowser fill ended", nullptr, [&] {
        // The browser read the lists again with the rows: nothing is left for the check to do.
        stopTimer();
        mListsBeforeFillEnd = false;
        mProgress.EndFill();
        ShowResults();
    });
}

void PresetBrowser::RefreshView()
{
    RunUserAction("PresetBrowser refresh", nullptr, [&] {
        const std::vector<std::string> kept = GetSelectedResultPaths();
        ShowResults();
        if (kept.size() >= 2)
            SyncResultSelection(kept);
    });
}

void PresetBrowser::Search(const std::string& text)
{
    RunSearch(text);
    if (mList == nullptr || FindBrowser(mPresetManager) == nullptr)
        return;
    // The list itself speaks its new title while it has the keyboard; elsewhere the keyboard stays
    // (in the search bar, typing) and the count is announced.
    mList->UpdateAccessibilityTitle();
    if (!mList->hasKeyboardFocus(true))
        mPresetManager->AnnounceForAccessibility(mList->FoundTitle());
}

void PresetBrowser::RunSearch(const std::string& text)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    browser->SetSearchText(text);
    browser->RefreshResults();
    ShowResults();
}

void PresetBrowser::ShowFilteredResults()
{
    ShowResults();
    // The keyboard goes on in the narrowed list, its first row marked, nothing loaded.
    if (mList->GetNbRows() > 0)
        mList->SetSelectedRows({0}, true);
    if (mList->isShowing())
        mList->grabKeyboardFocus();
}

void PresetBrowser::BindViewButtons()
{
    for (const auto& [button, view] : mViewButtons)
        button->RemoveListener(this);
    mViewButtons.clear();
    for (const auto& [name, view] :
         {std::pair{kAllSoundsButton, View::AllSounds}, std::pair{kLikedButton, View::Liked},
          std::pair{kSoundBanksButton, View::SoundBanks}, std::pair{kHomeButton, View::Home},
          std::pair{kUserFilterButton, View::UserOnly}})
        if (SmartComponent* button = FindChild(name, true, 1))
        {
            button->AddListener(this);
            mViewButtons.emplace_back(button, view);
        }
    mSoundBanksPanel = FindChild(kSoundBanksPanel, true, 1);
    mHomePanel = FindChild(kHomePanel, true, 1);
    mFilterButtons.clear();
    for (const char* name : kFilterButtons)
        if (SmartComponent* button = FindChild(name, true, 1))
            mFilterButtons.push_back(button);
    // The artists' filter is the sound designers' own: outside that mode the page leaves its
    // button as the description has it (hidden, in the product's).
    if (mPresetManager != nullptr && mPresetManager->IsSoundDesignModeEnabled())
        if (SmartComponent* button = FindChild(kArtistsFilterButton, true, 1))
            mFilterButtons.push_back(button);
    BindPageControls();
    ShowViewState();
}

void PresetBrowser::BindPageControls()
{
    for (SmartComponent* control : mPageControls)
        control->RemoveListener(this);
    mPageControls.clear();
    std::vector<const char*> names{kRequeryButton, kSortButton, kClearSearchButton};
    names.insert(names.end(), std::begin(kFilterPanelAreas), std::end(kFilterPanelAreas));
    const auto listen = [this](SmartComponent* control) {
        control->AddListener(this);
        mPageControls.push_back(control);
    };
    for (const char* name : names)
        if (SmartComponent* control = FindChild(name, true, 1))
            listen(control);
    // A message area of another kind than a button is no control of the page.
    if (auto* message = dynamic_cast<Widgets::Button*>(FindChild(kMessageButton, true, 1)))
        listen(message);
    for (const auto& [button, view] : mViewButtons)
        if (view == View::Liked)
            button->SetAccessibilityTexts("Liked presets", "Opens the liked presets tab", "", false);
}

bool PresetBrowser::onSmartComponentEscapeKey(DeclarativeUI::SmartComponent* component)
{
    const auto isArea = [&](const char* name) { return component != nullptr && component->getName() == name; };
    if (std::none_of(std::begin(kFilterPanelAreas), std::end(kFilterPanelAreas), isArea))
        return false;
    RunUserAction("PresetBrowser Escape", this, [&] {
        for (const char* name : kEscapeFocusOrder)
            if (auto* button = dynamic_cast<Widgets::ButtonBase*>(FindChild(name, true, 1));
                button != nullptr && button->GetToggleState())
            {
                // The keyboard goes back where the panel was opened from, even to a button the
                // description left out of the keyboard's order.
                button->setWantsKeyboardFocus(true);
                button->grabKeyboardFocus();
                break;
            }
        CloseFilterPanels();
    });
    return true;
}

void PresetBrowser::ClearSearchAndFocusList()
{
    if (mSearchBar != nullptr)
    {
        mSearchBar->SetTextBoxText("");
        // The list, focused next, speaks the count itself.
        RunSearch("");
    }
    if (mList->isShowing())
        mList->grabKeyboardFocus();
}

void PresetBrowser::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    RunUserAction("PresetBrowser view button", this, [&] {
        if (Widgets::Button* random = mHeader != nullptr ? mHeader->GetRandomButton() : nullptr;
            random != nullptr && component == random)
            return SetRandomMode(random->GetToggleState());
        if (component != nullptr && component->getName() == kRequeryButton)
        {
            if (PresetBrowserController* browser = FindBrowser(mPresetManager))
                browser->RefreshResults();
            return ShowResults();
        }
        if (component != nullptr && component->getName() == kClearSearchButton)
            return ClearSearchAndFocusList();
        for (const auto& [button, view] : mViewButtons)
        {
            if (button != component)
                continue;
            // The user filter is a switch: clicked again, every preset is listed again.
            ShowView(view == View::UserOnly && mView == View::UserOnly ? View::AllSounds : view);
        }
    });
}

void PresetBrowser::OnPanelChanged(const SmartFilledComponent& panel)
{
    if (mView == View::Home && mHomePanel != nullptr && mHomePanel->isParentOf(&panel))
    {
        mHomePageWasActive = IsHomePageActive();
        mView = View::AllSounds;
    }
    ShowResults();
}

void PresetBrowser::ShowView(View view)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    // The liked presets chosen here are told to the tags list as its own row's choice is, and
    // the keyboard goes to the results alike.
    if (browser != nullptr && view == View::Liked)
        browser->GetTagsController().ShowLiked({.mFocusResults = true});
    else if (browser != nullptr && view != View::SoundBanks)
    {
        browser->SetResultMode(ResultModeOfView(view), false);
        // The home page starts every exploration afresh.
        if (view == View::Home)
            browser->ClearFilters(true);
    }
    mView = view;
    ShowResults();
}

void PresetBrowser::FollowResultMode()
{
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    const int mode = browser->GetResultMode();
    const bool listing = mView == View::AllSounds || mView == View::Liked || mView == View::UserOnly;
    if (listing && mode == kPageLikedMode)
        mView = View::Liked;
    else if (listing && mode == kPageUserMode)
        mView = View::UserOnly;
    else if (listing)
        mView = View::AllSounds;
}

void PresetBrowser::DescribeUserFilter()
{
    const std::string title =
        mView == View::UserOnly
            ? "User Filter: On. Currently filters only the user's presets. Press Enter to filter all presets."
            : "User Filter: Off. Currently filters all presets. Press Enter to filter only the user's presets.";
    for (const auto& [button, view] : mViewButtons)
        if (view == View::UserOnly && button->getTitle().toStdString() != title)
            button->SetAccessibilityTexts(title, "", "", true);
}

void PresetBrowser::ShowViewChildren()
{
    const bool listed = mView != View::Home && mView != View::SoundBanks;
    // The home page keeps its search; the sound banks page is the banks alone.
    if (mList->isVisible() != listed)
        mList->setVisible(listed);
    if (mSearchBar != nullptr && mSearchBar->isVisible() != (mView != View::SoundBanks))
        mSearchBar->setVisible(mView != View::SoundBanks);
    for (SmartComponent* button : mFilterButtons)
        if (button->isVisible() != listed)
            button->setVisible(listed);
}

void PresetBrowser::ShowViewState()
{
    for (const auto& [button, view] : mViewButtons)
        if (auto* toggle = dynamic_cast<Widgets::ButtonBase*>(button); toggle != nullptr)
            if (toggle->GetToggleState() != (view == mView))
                toggle->SetToggleState(view == mView);
    for (const auto& [panel, view] : {std::pair{mSoundBanksPanel, View::SoundBanks}, std::pair{mHomePanel, View::Home}})
    {
        if (panel == nullptr)
            continue;
        panel->setVisible(mView == view);
        if (mView == view)
            panel->toFront(false);
    }
    if (mList != nullptr)
        ShowViewChildren();
    DescribeUserFilter();
}

void PresetBrowser::ShowResults()
{
    if (mList == nullptr)
        return;
    FollowResultMode();
    ShowViewState();
    FollowThirdColumn();
    mList->RefreshRows();
    for (SmartFilledComponent* panel : mPanels)
        panel->Refresh();
    ShowCount();
    if (mHeader != nullptr)
        if (Widgets::Button* favorites = mHeader->GetFavoritesButton())
            favorites->SetToggleState(mView == View::Liked);
}

void PresetBrowser::ShowCount()
{
    // The browser's copy of the selection follows the list's, also after a refresh replaced it.
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
        browser->SetSelectedRows(mList->GetSelection());
    const int selected = static_cast<int>(mList->GetSelection().size());
    if (mCount != nullptr)
        mCount->SetText(CountText(mList->GetNbRows(), selected));
    if (mHeader != nullptr)
        mHeader->SetResultCount(selected, mList->GetNbRows());
}

void PresetBrowser::OnSortChanged(std::size_t column, std::size_t selectedOption, bool ascending)
{
    const std::optional<std::size_t> keyChosenUnder = std::exchange(mKeyChosenUnder, std::nullopt);
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    const auto kept = static_cast<std::size_t>(ResultListHeaderPreferences::kKeptColumn);
    if (keyChosenUnder.has_value() && column == kept && *keyChosenUnder != kept)
        return KeepSortAfterKeyChoice(*browser, *keyChosenUnder);
    const std::int32_t kind = column == 0   ? PresetQuery::SortByName
                              : column == 1 ? PresetQuery::SortByTypeAndSubtype
                                            : ThirdColumnSort(selectedOption);
    ResultQuerySettings& settings = browser->GetModel().mSettings;
    // A column's sort ends the featured and the random orders, and the liked-first one. The
    // featured order's end is kept too: the next start would turn it back on otherwise.
    if (mHeader != nullptr)
    {
        if (Widgets::Button* featured = mHeader->GetFeaturedButton(); featured != nullptr && settings.mFeaturedOrder)
            featured->SetToggleState(false);
        if (Widgets::Button* random = mHeader->GetRandomButton(); random != nullptr && browser->IsRandomOrder())
            random->SetToggleState(false);
    }
    if (settings.mFeaturedOrder)
        ResultListHeaderPreferences::Write(mPresetManager, ResultListHeaderPreferences::kFeatured, 0.0);
    settings.mFeaturedOrder = false;
    settings.mFavoritesFirst = false;
    browser->SetRandomOrder(false);
    // Going from names to another column, or back to names, the sort left behind orders the ties;
    // between two other columns the names (or what ordered the ties before) go on doing so.
    if ((kind == PresetQuery::SortByName) != SortsByName(settings))
        KeepAsTieBreaker(settings);
    settings.mPrimarySort = kind;
    settings.mPrimaryDescending = !ascending;
    browser->RefreshResults();
    ShowResults();
}

void PresetBrowser::OnColumnOptionSelected(std::size_t column, std::size_t option, bool byUser)
{
    // The choice is kept for the next run; the sort the header sends next decides the order.
    if (column != static_cast<std::size_t>(ResultListHeaderPreferences::kKeptColumn))
        return;
    ResultListHeaderPreferences::Write(mPresetManager, ResultListHeaderPreferences::kColumn2Type,
                                       static_cast<double>(option));
    FollowThirdColumnSort(option);
    if (byUser && mHeader != nullptr)
        mKeyChosenUnder = mHeader->GetSelectedColumn();
    FollowThirdColumn();
}

void PresetBrowser::FollowThirdColumnSort(std::size_t option)
{
    // The third column's key, whether it sorts the list or orders its ties, is the one it shows.
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    ResultQuerySettings& settings = browser->GetModel().mSettings;
    if (IsThirdColumnSort(settings.mPrimarySort))
        settings.mPrimarySort = ThirdColumnSort(option);
    else if (IsThirdColumnSort(settings.mSecondarySort))
        settings.mSecondarySort = ThirdColumnSort(option);
}

void PresetBrowser::KeepSortAfterKeyChoice(PresetBrowserController& browser, std::size_t sortedColumn)
{
    // The header marks the column whose key was picked; the list is still sorted by the other one.
    if (mHeader != nullptr)
        mHeader->SelectColumn(sortedColumn);
    browser.RefreshResults();
    ShowResults();
}

void PresetBrowser::FollowThirdColumn()
{
    // Without a header's third column the rows show their designers.
    if (mList == nullptr)
        return;
    const auto kept = static_cast<std::size_t>(ResultListHeaderPreferences::kKeptColumn);
    const bool bank = mHeader != nullptr && mHeader->GetColumns().size() > kept
                      && mHeader->GetColumns()[kept].selectedOption == 1;
    mList->SetThirdColumn(bank ? PresetBrowserResultList::ThirdColumn::Bank
                               : PresetBrowserResultList::ThirdColumn::Designer);
}

void PresetBrowser::OnFavoritesToggled(bool on)
{
    ResultListHeaderPreferences::Write(mPresetManager, ResultListHeaderPreferences::kFavorites, on ? 1.0 : 0.0);
    ShowView(on ? View::Liked : View::AllSounds);
    // A new order is read from its top.
    if (on && mList != nullptr)
        mList->ShowFirstRow();
}

void PresetBrowser::OnFeaturedToggled(bool on)
{
    ResultListHeaderPreferences::Write(mPresetManager, ResultListHeaderPreferences::kFeatured, on ? 1.0 : 0.0);
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    SetFeaturedOrder(browser->GetModel().mSettings, on);
    // The header shows the name sort the featured order runs under.
    if (on && mHeader != nullptr)
        mHeader->ShowFeaturedSort();
    browser->RefreshResults();
    ShowResults();
    if (on && mList != nullptr)
        mList->ShowFirstRow();
}

void PresetBrowser::ResetResultSort()
{
    // A key picked under another sorted column no longer waits for the header's next sort.
    mKeyChosenUnder.reset();
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
    {
        ResultQuerySettings& settings = browser->GetModel().mSettings;
        if (!SortsByName(settings))
            KeepAsTieBreaker(settings);
        settings.mPrimarySort = PresetQuery::SortByName;
        settings.mPrimaryDescending = false;
    }
    // The header and the query agree: the next click on the name column sorts descending.
    if (mHeader != nullptr)
        mHeader->ShowNameSort();
}

void PresetBrowser::SetRandomMode(bool on)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    browser->SetRandomOrder(on);
    if (mHeader != nullptr)
        if (Widgets::Button* random = mHeader->GetRandomButton(); random != nullptr && random->GetToggleState() != on)
            random->SetToggleState(on);
    browser->RefreshResults();
    ShowResults();
}

void PresetBrowser::OnPresetManagerChanged()
{
    RunUserAction("PresetBrowser preset manager changed", nullptr, [&] {
        PresetBrowserController* browser = FindBrowser(mPresetManager);
        if (browser == nullptr || mList == nullptr)
            return ShowResults();
        // A browser made since the page was built has no page yet.
        const bool arrived = browser->GetAttachedPage() != this;
        browser->AttachPage(this);
        BindFilterViews(*browser);
        if (arrived)
            CatchUpWithBrowser(*browser);
        ShowResults();
    });
}

void PresetBrowser::CatchUpWithBrowser(PresetBrowserController& browser)
{
    // What the page was given before the browser was there (the header's stored Featured toggle,
    // the view its Favorites toggle chose) becomes the browser's, as at a build with a browser.
    if (mHeader != nullptr)
        if (const Widgets::Button* featured = mHeader->GetFeaturedButton())
            SetFeaturedOrder(browser.GetModel().mSettings, featured->GetToggleState());
    if (mView != View::SoundBanks && mView != View::Home)
        browser.SetResultMode(ResultModeOfView(mView), mView == View::Liked);
    browser.RelayoutFilterViews();
    // A page shown already opens the browser, as its showing would have.
    if (isShowing())
        TellBrowserShowing(browser, true);
    else
        browser.RefreshResults();
}

void PresetBrowser::OnPresetLoaded()
{
    RunUserAction("PresetBrowser preset loaded", nullptr, [&] { ShowResults(); });
}

std::string PresetBrowser::CountText(int total, int selected)
{
    std::string text = std::to_string(total) + (total == 1 ? " preset" : " presets");
    if (selected > 0)
        text += " ( " + std::to_string(selected) + " selected )";
    return text;
}

void PresetBrowser::ForgetImage(const std::string& path)
{
    CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().PurgeImagesUnderFolder(path);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
