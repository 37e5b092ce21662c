// The preset browser page's named signals and slots, and the operations behind them. A
// description refers to them by name; every slot body runs inside the page's guard, so a failure
// is logged and shown in the editor's "Error" popup and never reaches the signal's emitter.

#include "PresetBrowser/Views/PresetBrowser.h"

#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/PresetBrowserResultList.h"
#include "PresetBrowser/Views/SmartFilledBank.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"
#include "PresetBrowser/Views/SmartSearchBarPresetBrowser.h"
#include "PresetBrowser/Views/ToggleClick.h"
#include "PresetBrowser/Views/ViewGuard.h"

#include "Widgets/ButtonBase.h"

#include <array>
#include <utility>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

constexpr int kTagsResultMode = 2;

// The filters whose panels the slots "Set<Filter>FilterVisible" open and close, with the button
// that takes the keyboard back when the panel closes (none for variations and designers).
struct PanelFilter
{
    const char* mSlot;
    const char* mButton;
    SmartFilledController& (*mFilter)(PresetBrowserController&);
};

const std::array<PanelFilter, 6>& PanelFilters()
{
    static const std::array<PanelFilter, 6> filters{{
        {"SetVariationsFilterVisible", nullptr,
         [](PresetBrowserController& b) -> SmartFilledController& { return b.GetVariationsFilter(); }},
        {"SetTypesFilterVisible", "Types Filter Button",
         [](PresetBrowserController& b) -> SmartFilledController& { return b.GetTypesFilter(); }},
        {"SetCharacteristicsFilterVisible", "Characteristics Filter Button",
         [](PresetBrowserController& b) -> SmartFilledController& { return b.GetCharacteristicsFilter(); }},
        {"SetPacksFilterVisible", "Packs Filter Button",
         [](PresetBrowserController& b) -> SmartFilledController& { return b.GetBanksFilter(); }},
        {"SetDesignersFilterVisible", nullptr,
         [](PresetBrowserController& b) -> SmartFilledController& { return b.GetDesignersFilter(); }},
        {"SetArtistsFilterVisible", "Artists Filter Button",
         [](PresetBrowserController& b) -> SmartFilledController& { return b.GetArtistsFilter(); }},
    }};
    return filters;
}

} // namespace

void PresetBrowser::RegisterPageSignals()
{
    PageSignals& s = mSignals;
    s.mNewPresetToDisplay = CreateSignal<void(const std::string&, int)>("NewPresetToDisplay");
    s.mResultListSelectionChanged = CreateSignal<void()>("ResultListSelectionChanged");
    s.mShowHideBanksPanel = CreateSignal<void(int)>("ShowHideBanksPanel");
    s.mShowHideSearchAndFiltersPanel = CreateSignal<void(int)>("ShowHideSearchAndFiltersPanel");
    s.mSetBankName = CreateSignal<void(const std::string&)>("SetBankName");
    s.mSetBankImage = CreateSignal<void(const std::string&)>("SetBankImage");
    s.mCloseFilterPanels = CreateSignal<void()>("CloseFilterPanels");
    s.mOpenGuiPageLibrary = CreateSignal<void()>("OpenGuiPageLibrary");
    s.mOpenGuiPageExplore = CreateSignal<void()>("OpenGuiPageExplore");
    s.mOpenGuiPageInstrument = CreateSignal<void()>("OpenGuiPageInstrument");
    s.mOpenGuiPageLiked = CreateSignal<void()>("OpenGuiPageLiked");
    s.mShowHideResultButton = CreateSignal<void(int)>("ShowHideResultButton");
    s.mOpenSidePanelSettings = CreateSignal<void()>("OpenSidePanelSettings");
    s.mCloseSidePanelSettings = CreateSignal<void()>("CloseSidePanelSettings");
    s.mHideShowMidiAssignPanel = CreateSignal<void(int)>("HideShowMidiAssignPanel");
    s.mChangeMidiFocusBtnState = CreateSignal<void(int)>("ChangeMidiFocusBtnState");
    s.mChangeMidiController = CreateSignal<void(const std::string&)>("ChangeMidiController");
    s.mShowLinkMidiControllerBtn = CreateSignal<void(int)>("ShowLinkMidiControllerBtn");
    s.mFlashMidiLed = CreateSignal<void()>("FlashMidiLed");
}

void PresetBrowser::RegisterPageSlots()
{
    using Body = void (*)(PresetBrowser&);
    using IntBody = void (*)(PresetBrowser&, int);
    using TextBody = void (*)(PresetBrowser&, const std::string&);
    const auto plain = [this](const char* name, Body body) {
        CreateSlot<void()>(name, [this, name, body] { RunUserAction(name, this, [&] { body(*this); }); });
    };
    const auto withInt = [this](const char* name, IntBody body) {
        CreateSlot<void(int)>(name, [this, name, body](int value) {
            RunUserAction(name, this, [&] { body(*this, value); });
        });
    };
    const auto withText = [this](const char* name, TextBody body) {
        CreateSlot<void(const std::string&)>(name, [this, name, body](const std::string& text) {
            RunUserAction(name, this, [&] { body(*this, text); });
        });
    };
    CreateSlot<void(const std::string&, int)>("SetSelectedPreset", [this](const std::string&, int row) {
        RunUserAction("SetSelectedPreset", this, [&] { SelectResultAt(row); });
    });
    plain("ClearAllFilters", [](PresetBrowser& page) { page.ClearAllFilters(); });
    CreateSlot<void(double)>("ShowImportProgress", [this](double share) {
        RunUserAction("ShowImportProgress", this, [&] { mProgress.ShowImport(share); });
    });
    plain("EndImportProgress", [](PresetBrowser& page) { page.mProgress.EndImport(); });
    plain("UpdateSearchBar", [](PresetBrowser& page) {
        page.Search(page.mSearchBar != nullptr ? page.mSearchBar->GetFullText() : std::string());
    });
    plain("UpdateResultListToCurrentPreset", [](PresetBrowser& page) {
        if (page.mInSelectionNotification)
            return;
        page.ScrollToCurrentPreset();
        Emit("PresetBrowser NewPresetToDisplay", page.mSignals.mNewPresetToDisplay, std::string(), 0);
    });
    withText("SelectPackInBrowser",
             [](PresetBrowser& page, const std::string& bank) { page.SelectPack(bank, true); });
    static constexpr auto selectVariation = [](PresetBrowser& page, const std::string& name) {
        PresetBrowserController* found = FindBrowser(page.mPresetManager);
        if (found == nullptr)
            return;
        found->SelectVariation(name);
        page.ShowResults();
    };
    withText("SelectVariation", selectVariation);
    plain("ScrollToCurrentPresetOnResultList", [](PresetBrowser& page) { page.ScrollToCurrentPreset(); });
    withInt("SetRandomPresetMode", [](PresetBrowser& page, int value) { page.SetRandomMode(value > 0); });
    static constexpr auto switchToFilterMode = [](PresetBrowser& page) {
        if (PresetBrowserController* found = FindBrowser(page.mPresetManager))
            found->ShowResults(true);
    };
    plain("SwitchToFilterModePreset", switchToFilterMode);
    plain("SetHomeMode", [](PresetBrowser& page) {
        page.CloseFilterPanels();
        page.ShowView(View::Home);
    });
    plain("SetExploreMode", [](PresetBrowser& page) {
        page.CloseFilterPanels();
        // The home page stays until its own button leaves it; the filters the sound banks chose
        // go with the banks' page.
        if (page.IsViewButtonOn(View::Home))
            return;
        const bool fromBanks = page.IsViewButtonOn(View::SoundBanks);
        page.ShowView(View::AllSounds);
        if (PresetBrowserController* found = FindBrowser(page.mPresetManager); found != nullptr && fromBanks)
            found->ClearFilters(true);
    });
    plain("SetLikedMode", [](PresetBrowser& page) {
        page.CloseFilterPanels();
        page.ShowView(View::Liked);
    });
    plain("SetTagsMode", [](PresetBrowser& page) { page.SetTagsMode(); });
    withInt("ToggleUserMode", [](PresetBrowser& page, int on) {
        page.CloseFilterPanels();
        page.ShowView(on != 0 ? View::UserOnly : View::AllSounds);
    });
    plain("SelectFirstPreset", [](PresetBrowser& page) { page.SelectResultAt(0); });
    plain("FocusResultList", [](PresetBrowser& page) { page.FocusResultList(); });
    withInt("FocusSearchBar", [](PresetBrowser& page, int edit) { page.FocusSearchBar(edit != 0); });
    withInt("HandleTabSwitch", [](PresetBrowser& page, int tab) { page.HandleTabSwitch(tab); });
    for (std::size_t i = 0; i < PanelFilters().size(); ++i)
        CreateSlot<void(int)>(PanelFilters()[i].mSlot, [this, i](int visible) {
            RunUserAction(PanelFilters()[i].mSlot, this, [&] { SetFilterVisible(i, visible != 0); });
        });
    withText("SetCurrentTag", [](PresetBrowser& page, const std::string& tag) { page.SetCurrentTag(tag); });
    withText("SelectMidiController", [](PresetBrowser& page, const std::string& name) {
        if (page.mPresetManager != nullptr)
            page.mPresetManager->SelectMidiController(name);
    });
}

// ---- the page's views as the browser and the description ask for them

void PresetBrowser::EnterExploreFromHome()
{
    mHomePageWasActive = IsHomePageActive();
    // The explore page is the list of every sound; the user switch is part of it.
    if (mView != View::AllSounds && mView != View::UserOnly)
        ShowView(View::AllSounds);
    Emit("PresetBrowser OpenGuiPageExplore", mSignals.mOpenGuiPageExplore);
}

void PresetBrowser::EnterLikedPage()
{
    ShowView(View::Liked);
    Emit("PresetBrowser OpenGuiPageLiked", mSignals.mOpenGuiPageLiked);
}

double PresetBrowser::QueryValue()
{
    const boost::optional<double> answer = mValueQuery();
    return answer ? *answer : 0.0;
}

void PresetBrowser::ShowRowFavorite(int row)
{
    if (mList == nullptr || row < 0 || row >= mList->GetNbRows())
        return;
    mList->repaint(mList->HeartArea(row));
    mList->UpdateAccessibilityTitle();
}

void PresetBrowser::SelectResultRow(int row)
{
    if (mList == nullptr || row < 0 || row >= mList->GetNbRows())
        return;
    mList->SelectRowsQuietly({row});
    ShowCount();
}

void PresetBrowser::ClearResultSelection()
{
    // Several selected rows are what the user means to tag, drag or copy; the current preset
    // going away does not undo that choice.
    if (mList == nullptr || mList->GetSelection().size() >= 2)
        return;
    mList->SelectRowsQuietly({});
    ShowCount();
}

void PresetBrowser::ShowResultRow(int row, float fraction)
{
    if (mList != nullptr && row >= 0 && row < mList->GetNbRows())
        mList->ShowRowAtTop(static_cast<float>(row) + fraction);
}

void PresetBrowser::ScrollResultsToTop()
{
    if (mList != nullptr)
        mList->ShowFirstRow();
}

void PresetBrowser::OnPresetChosen()
{
    Emit("PresetBrowser OpenGuiPageInstrument", mSignals.mOpenGuiPageInstrument);
}

bool PresetBrowser::IsResultListReady() const
{
    return mList != nullptr && mList->HasShownRows();
}

std::vector<std::string> PresetBrowser::GetSelectedResultPaths() const
{
    return mList != nullptr ? mList->SelectedPaths() : std::vector<std::string>{};
}

void PresetBrowser::SyncResultSelection(const std::vector<std::string>& paths)
{
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (mList == nullptr || browser == nullptr)
        return;
    std::vector<int> rows;
    const auto& listed = browser->GetResultRows();
    for (const std::string& path : paths)
        for (std::size_t row = 0; row < listed.size() && static_cast<int>(row) < mList->GetNbRows(); ++row)
            if (!path.empty() && listed[row].mPath == path)
                rows.push_back(static_cast<int>(row));
    if (rows.empty())
        return;
    mList->SelectRowsQuietly(rows);
    ShowCount();
}

void PresetBrowser::ResetSearchAndActiveFilters()
{
    if (mSearchBar != nullptr)
        mSearchBar->ForgetSearch();
    // A bank shown alone is no longer what the list shows.
    ShowBanksPanel(false);
}

void PresetBrowser::ShowResultView(bool closePanels)
{
    if (closePanels)
    {
        CloseFilterPanels();
        if (mView != View::Liked && mView != View::SoundBanks)
            EnterExploreFromHome();
    }
    ShowResults();
}

void PresetBrowser::ScrollToCurrentPreset()
{
    ShowResults();
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (mList == nullptr || browser == nullptr)
        return;
    const int row = browser->GetCurrentRow();
    if (row >= 0 && row < mList->GetNbRows())
        mList->ShowRow(row);
}

void PresetBrowser::CloseFilterPanels()
{
    ShowBanksPanel(false);
    Emit("PresetBrowser CloseFilterPanels", mSignals.mCloseFilterPanels);
    Emit("PresetBrowser ShowHideResultButton", mSignals.mShowHideResultButton, 0);
}

void PresetBrowser::ShowHideResultButton(bool shown)
{
    Emit("PresetBrowser ShowHideResultButton", mSignals.mShowHideResultButton, shown ? 1 : 0);
}

void PresetBrowser::ShowMidiController(const std::string& name)
{
    Emit("PresetBrowser ChangeMidiController", mSignals.mChangeMidiController, name);
}

void PresetBrowser::ShowMidiPortLockState(int state)
{
    Emit("PresetBrowser ChangeMidiFocusBtnState", mSignals.mChangeMidiFocusBtnState, state == 2 ? 1 : 0);
}

void PresetBrowser::ShowBanksPanel(bool show)
{
    Emit("PresetBrowser ShowHideBanksPanel", mSignals.mShowHideBanksPanel, show ? 1 : 0);
    Emit("PresetBrowser ShowHideSearchAndFiltersPanel", mSignals.mShowHideSearchAndFiltersPanel, show ? 0 : 1);
}

void PresetBrowser::SelectPack(const std::string& bank, bool showBanksPanel)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    // The results show first, on whichever page the browser has, also when this one has no list
    // (yet) or no banks to choose from.
    browser->ShowResults(true);
    // A description without a list of the banks offers no bank to show.
    const std::vector<IFilterView*>& banks = browser->GetBanksFilter().GetViews();
    if (banks.empty() || banks.front() == nullptr)
        return;
    if (showBanksPanel)
        CloseFilterPanels();
    browser->ListBankAlone(bank);
    ShowBanksPanel(showBanksPanel && !bank.empty());
    ShowView(View::AllSounds);
    if (!bank.empty())
        TellBank(bank);
    if (mList == nullptr)
        return;
    // Focus first: gaining it retells the list's plain count, which the bank's then replaces.
    mList->ShowAndGrabFocus();
    mList->UpdateAccessibilityTitle(bank, false);
}

void PresetBrowser::TellBank(const std::string& bank)
{
    std::string image;
    for (const SmartFilledComponent* panel : mPanels)
        if (const auto* banks = dynamic_cast<const SmartFilledBank*>(panel); banks != nullptr && image.empty())
            if (const std::optional<Widgets::BankImages> images = banks->GetImages())
                image = images->ImagePathOf(bank).value_or("");
    Emit("PresetBrowser SetBankName", mSignals.mSetBankName, bank);
    Emit("PresetBrowser SetBankImage", mSignals.mSetBankImage, image);
}

bool PresetBrowser::IsHomePageActive() const
{
    return IsViewButtonOn(View::Home) && mHomePanel != nullptr && mHomePanel->isShowing();
}

void PresetBrowser::FocusSearchBar(bool edit)
{
    if (std::exchange(mHomePageWasActive, false))
        return;
    if (IsViewButtonOn(View::Home))
        return;
    ReturnToSearchBar(edit);
}

void PresetBrowser::ReturnToSearchBar(bool edit)
{
    CloseFilterPanels();
    if (mSearchBar == nullptr || !mSearchBar->isShowing())
        return;
    if (edit)
        mSearchBar->BeginEditing();
    else
        mSearchBar->grabKeyboardFocus();
}

void PresetBrowser::ShowErrorMessage(const std::string& text)
{
    OpenMessagePopup("Error", text, false);
}

void PresetBrowser::OnRowClicked(int, int kind)
{
    // The list loads the row of a click itself (the double click's first click did).
    if (kind != PresetBrowserResultList::kDoubleClick && mSearchBar != nullptr)
        mSearchBar->SetValidateOnFocusLost(true);
}

void PresetBrowser::SelectResultAt(int row)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    browser->ShowResults(true);
    browser->SelectPresetAt(row);
    ShowResults();
}

void PresetBrowser::ClearAllFilters()
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr || mList == nullptr)
        return;
    // Showing the rows makes the current one the selection: several selected rows are taken first.
    const std::vector<std::string> selected = mList->SelectedPaths();
    browser->ShowResults(false);
    browser->ClearFilters(true);
    ShowResults();
    if (selected.size() >= 2)
        SyncResultSelection(selected);
    mList->ShowRow(0);
    if (mPresetManager != nullptr)
        mPresetManager->AnnounceForAccessibility("Clear all filters");
}

void PresetBrowser::SetTagsMode()
{
    CloseFilterPanels();
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
        browser->SetResultMode(kTagsResultMode, true);
    // The tag's presets show in the list, as the liked ones would.
    mView = View::AllSounds;
    ShowResults();
}

void PresetBrowser::FocusResultList()
{
    if (mList == nullptr)
        return;
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
        browser->RefreshResults();
    ShowResults();
    mList->setVisible(true);
    if (mList->isShowing())
        mList->grabKeyboardFocus();
}

void PresetBrowser::HandleTabSwitch(int tab)
{
    if (mList == nullptr)
        return;
    const bool hasHome = FindViewButton(View::Home) != nullptr;
    if (hasHome && tab == 0)
    {
        SetListedChildrenVisible(false, false, false);
        if (mSearchBar != nullptr)
            mSearchBar->setVisible(true);
        return;
    }
    const bool banksTab = hasHome ? tab == 2 : tab == 1;
    if (banksTab && FindViewButton(View::SoundBanks) != nullptr)
        return SetListedChildrenVisible(false, false, false);
    SetListedChildrenVisible(true, true, true);
}

void PresetBrowser::SetListedChildrenVisible(bool list, bool search, bool filterButtons)
{
    mList->setVisible(list);
    if (mSearchBar != nullptr)
        mSearchBar->setVisible(search);
    for (SmartComponent* button : mFilterButtons)
        button->setVisible(filterButtons);
}

void PresetBrowser::SetFilterVisible(std::size_t filter, bool visible)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    const PanelFilter& shown = PanelFilters()[filter];
    if (!visible)
    {
        // Closed, the panel no longer asks which of its names still match.
        shown.mFilter(*browser).SetTrackMatching(false);
        if (SmartComponent* button = shown.mButton != nullptr ? FindChild(shown.mButton, true, 1) : nullptr;
            button != nullptr && button->isShowing())
            button->grabKeyboardFocus();
        return;
    }
    // The matching names of the open panel alone, under the other filters' choices.
    for (const PanelFilter& other : PanelFilters())
        other.mFilter(*browser).SetTrackMatching(false);
    browser->UpdateSmartFilledMatchingNames();
    shown.mFilter(*browser).SetTrackMatching(true);
    browser->UpdateSmartFilledMatchingNames();
    for (SmartFilledComponent* panel : mPanels)
        panel->Refresh();
}

void PresetBrowser::SetCurrentTag(const std::string& tag)
{
    SmartComponent* title = FindChild(kCurrentTagTitle, true, 1);
    if (title == nullptr)
        return;
    const juce::Point<int> at = title->getPosition();
    // The liked presets' tag reads as a title of its own; other tags are shown as named.
    title->SetText(tag == "Liked" ? tag + " Presets" : tag);
    if (title->getPosition() != at)
        title->setTopLeftPosition(at);
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    if (browser->GetResultMode() == kTagsResultMode)
    {
        browser->RefreshResults();
        ShowResults();
    }
    browser->RefreshHardwareBrowser();
}

DeclarativeUI::SmartComponent* PresetBrowser::FindViewButton(View view) const
{
    for (const auto& [button, shown] : mViewButtons)
        if (shown == view)
            return button;
    return nullptr;
}

bool PresetBrowser::IsViewButtonOn(View view) const
{
    const auto* toggle = dynamic_cast<const Widgets::ButtonBase*>(FindViewButton(view));
    return toggle != nullptr && toggle->GetToggleState();
}

void PresetBrowser::OnSelectionChanged(const std::vector<int>&)
{
    RunUserAction("PresetBrowser selection changed", nullptr, [&] {
        ShowCount();
        Emit("PresetBrowser NewPresetToDisplay", mSignals.mNewPresetToDisplay, std::string(), 0);
        const juce::ScopedValueSetter<bool> notifying(mInSelectionNotification, true);
        Emit("PresetBrowser ResultListSelectionChanged", mSignals.mResultListSelectionChanged);
    });
}

void ClickToggleButton(Widgets::ButtonBase* button)
{
    if (button == nullptr || button->GetToggleState())
        return;
    const juce::MouseEvent event = button->MakeSyntheticMouseEvent();
    button->mouseDown(event);
    button->mouseUp(event);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
