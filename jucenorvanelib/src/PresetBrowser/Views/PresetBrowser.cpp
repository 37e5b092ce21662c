#include "PresetBrowser/Views/PresetBrowser.h"

#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/PresetBrowserResultList.h"
#include "PresetBrowser/Views/SmartFilledBank.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"
#include "PresetBrowser/Views/SmartSearchBarPresetBrowser.h"
#include "PresetBrowser/Views/ViewGuard.h"

#include "PresetBrowser/PresetQuery.h"
#include "Widgets/Button.h"
#include "Widgets/ButtonBase.h"

#include <CException.h>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

void CollectPanels(juce::Component& parent, std::vector<SmartFilledComponent*>& panels)
{
    for (juce::Component* child : parent.getChildren())
    {
        if (auto* panel = dynamic_cast<SmartFilledComponent*>(child))
            panels.push_back(panel);
        CollectPanels(*child, panels);
    }
}

constexpr int kPageLikedMode = 1;

} // namespace

PresetBrowser::PresetBrowser(const std::string& name, IPresetManager* presetManager)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresetManager(presetManager)
{
}

PresetBrowser::~PresetBrowser()
{
    stopTimer();
    // The header is one of the page's descendants: it outlives this body.
    if (mHeader != nullptr)
    {
        mHeader->RemoveListener(static_cast<Widgets::ResultListHeader::IListener*>(this));
        mHeader->RemoveToggleListener(this);
    }
    for (const auto& [button, view] : mViewButtons)
        button->RemoveListener(this);
    if (mListening)
        mPresetManager->mListeners.erase(this);
}

void PresetBrowser::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    InitPopups(context);
    mList = dynamic_cast<PresetBrowserResultList*>(FindChild(kListName, true, 1));
    if (mList == nullptr)
        throw CException("[PresetBrowser] " + getName().toStdString() + ": Missing mandatory component " + kListName,
                         "PresetBrowser", __LINE__);
    mSearchBar = dynamic_cast<SmartSearchBarPresetBrowser*>(FindChild(kSearchBarName, true, 1));
    mCount = FindChild(kCountName, true, 1);
    if (mHeader == nullptr)
        if ((mHeader = dynamic_cast<PresetBrowserResultListHeader*>(FindChild(kHeaderName, true, 1))) != nullptr)
        {
            mHeader->AddListener(static_cast<Widgets::ResultListHeader::IListener*>(this));
            mHeader->AddToggleListener(this);
        }
    if (mSearchBar != nullptr)
        mSearchBar->SetHandlers({[this](const std::string& text) { Search(text); },
                                 [this] {
                                     if (PresetBrowserController* browser = FindBrowser(mPresetManager))
                                         browser->LoadFirstResult();
                                 }});
    mPanels.clear();
    CollectPanels(*this, mPanels);
    for (SmartFilledComponent* panel : mPanels)
    {
        panel->SetChangedHandler([this] { ShowResults(); });
        if (auto* banks = dynamic_cast<SmartFilledBank*>(panel))
            banks->SetBankChosenHandler([this](const std::string&) { ShowView(View::AllSounds); });
    }
    BindViewButtons();
    if (mPresetManager != nullptr && !mListening)
    {
        mPresetManager->mListeners.insert(this);
        mListening = true;
    }
    ShowResults();
}

void PresetBrowser::OnShowingChanged(bool showing)
{
    SmartComponent::OnShowingChanged(showing);
    RunUserAction("PresetBrowser showing", nullptr, [&] {
        PresetBrowserController* browser = FindBrowser(mPresetManager);
        if (browser == nullptr || showing == browser->IsBrowserOpen())
            return;
        browser->SetBrowserOpen(showing);
        if (!showing)
        {
            stopTimer();
            return;
        }
        browser->RefreshResults();
        ShowResults();
        if (browser->IsPopulationRunning())
            startTimer(kFillCheckMs);
    });
}

void PresetBrowser::timerCallback()
{
    RunUserAction("PresetBrowser fill check", nullptr, [&] {
        PresetBrowserController* browser = FindBrowser(mPresetManager);
        if (browser == nullptr || !browser->IsPopulationRunning())
        {
            stopTimer();
            if (browser != nullptr)
                browser->RefreshResults();
            ShowResults();
        }
    });
}

void PresetBrowser::Search(const std::string& text)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    browser->SetSearchText(text);
    browser->RefreshResults();
    ShowResults();
}

void PresetBrowser::BindViewButtons()
{
    for (const auto& [button, view] : mViewButtons)
        button->RemoveListener(this);
    mViewButtons.clear();
    for (const auto& [name, view] : {std::pair{kAllSoundsButton, View::AllSounds}, std::pair{kLikedButton, View::Liked},
                                     std::pair{kSoundBanksButton, View::SoundBanks}})
        if (SmartComponent* button = FindChild(name, true, 1))
        {
            button->AddListener(this);
            mViewButtons.emplace_back(button, view);
        }
    mSoundBanksPanel = FindChild(kSoundBanksPanel, true, 1);
    ShowViewState();
}

void PresetBrowser::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    RunUserAction("PresetBrowser view button", this, [&] {
        for (const auto& [button, view] : mViewButtons)
            if (button == component)
                ShowView(view);
    });
}

void PresetBrowser::ShowView(View view)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser != nullptr && view != View::SoundBanks)
        browser->SetResultMode(view == View::Liked ? kPageLikedMode : 0, view == View::Liked);
    mView = view;
    ShowResults();
}

void PresetBrowser::FollowResultMode()
{
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    const bool liked = browser->GetResultMode() == kPageLikedMode;
    if (liked && mView == View::AllSounds)
        mView = View::Liked;
    else if (!liked && mView == View::Liked)
        mView = View::AllSounds;
}

void PresetBrowser::ShowViewState()
{
    for (const auto& [button, view] : mViewButtons)
        if (auto* toggle = dynamic_cast<Widgets::ButtonBase*>(button); toggle != nullptr)
            if (toggle->GetToggleState() != (view == mView))
                toggle->SetToggleState(view == mView);
    if (mSoundBanksPanel != nullptr)
    {
        mSoundBanksPanel->setVisible(mView == View::SoundBanks);
        if (mView == View::SoundBanks)
            mSoundBanksPanel->toFront(false);
    }
}

void PresetBrowser::ShowResults()
{
    if (mList == nullptr)
        return;
    FollowResultMode();
    ShowViewState();
    mList->RefreshRows();
    for (SmartFilledComponent* panel : mPanels)
        panel->Refresh();
    if (mCount != nullptr)
        mCount->SetText(CountText(mList->GetNbRows(), static_cast<int>(mList->GetSelection().size())));
    if (mHeader != nullptr)
    {
        mHeader->SetResultCount(static_cast<int>(mList->GetSelection().size()), mList->GetNbRows());
        if (Widgets::Button* favorites = mHeader->GetFavoritesButton())
            favorites->SetToggleState(mView == View::Liked);
    }
}

void PresetBrowser::OnSortChanged(std::size_t column, std::size_t selectedOption, bool ascending)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    const std::int32_t kind = column == 0   ? PresetQuery::SortByName
                              : column == 1 ? PresetQuery::SortByTypeAndSubtype
                              : selectedOption == 1 ? PresetQuery::SortByBank
                                                    : PresetQuery::SortBySoundDesigner;
    ResultQuerySettings& settings = browser->GetModel().mSettings;
    settings.mPrimarySort = kind;
    settings.mPrimaryDescending = !ascending;
    // Ties keep a stable order by name, or by designer under a name sort.
    settings.mSecondarySort = kind == PresetQuery::SortByName ? PresetQuery::SortBySoundDesigner : PresetQuery::SortByName;
    settings.mSecondaryDescending = false;
    browser->RefreshResults();
    ShowResults();
}

void PresetBrowser::OnColumnOptionSelected(std::size_t, std::size_t, bool)
{
    // The sort that follows an option's choice does the work.
}

void PresetBrowser::OnFavoritesToggled(bool on)
{
    ShowView(on ? View::Liked : View::AllSounds);
}

void PresetBrowser::OnFeaturedToggled(bool on)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    browser->GetModel().mSettings.mFeaturedOrder = on;
    browser->RefreshResults();
    ShowResults();
}

void PresetBrowser::OnPresetManagerChanged()
{
    RunUserAction("PresetBrowser preset manager changed", nullptr, [&] { ShowResults(); });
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

} // namespace Norvane::JuceNorvaneLib::Browser::Views
