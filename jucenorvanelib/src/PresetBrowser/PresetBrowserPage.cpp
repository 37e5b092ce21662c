// The preset browser's calls into the browser page of an open editor.

#include "PresetBrowser/PresetBrowserController.h"

#include "CLog.h"
#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/ProductInstrument.h"
#include "PresetBrowser/IBrowserPage.h"
#include "PresetBrowser/IBrowserToolbar.h"

namespace Norvane::JuceNorvaneLib::Browser {

void PresetBrowserController::TellUser(const std::string& text)
{
    CSingleton<CLog>::GetInstance().Log("preset", CLog::Error, text);
    if (mPage != nullptr)
        mPage->ShowErrorMessage(text);
}

std::string PresetBrowserController::RefusalOfIndexChange(std::string_view what) const
{
    if (!IsIndexReadOnly())
        return {};
    return std::string(what) + ": the preset browser can only read its index now: " + mReadOnlyReason +
           ". Nothing was changed.";
}

void PresetBrowserController::KeepForUser(const std::string& text)
{
    CSingleton<CLog>::GetInstance().Log("preset", CLog::Error, text);
    std::lock_guard lock(mKeptForUserMutex);
    mKeptForUser.push_back(text);
}

void PresetBrowserController::ShowKeptForUser()
{
    if (mPage == nullptr)
        return;
    std::string text;
    {
        std::lock_guard lock(mKeptForUserMutex);
        for (const std::string& kept : mKeptForUser)
            text += (text.empty() ? "" : "\n") + kept;
        mKeptForUser.clear();
    }
    if (!text.empty())
        mPage->ShowErrorMessage(text);
}

void PresetBrowserController::AttachPage(IBrowserPage* page)
{
    mPage = page;
    ShowKeptForUser();
}

void PresetBrowserController::ShowResults(bool updateBrowser)
{
    if (mPage != nullptr)
        mPage->ShowResultView(updateBrowser);
}

bool PresetBrowserController::EnterExploreFromHome()
{
    if (mPage == nullptr)
        return false;
    mPage->EnterExploreFromHome();
    return true;
}

bool PresetBrowserController::ShowLikedPresets()
{
    // An effect has no liked-presets view to open.
    if (IsEffectInstrument(GetProductInstrumentId()))
        return false;
    if (mPage == nullptr)
        return false;
    // The page's liked view sets the result mode of liked presets and lists them.
    mPage->EnterLikedPage();
    return true;
}

void PresetBrowserController::RequestToolbarSave(bool saveAs)
{
    if (mToolbar == nullptr || (mManager != nullptr && !mManager->VerifyPresetSignature()))
        return;
    mToolbar->RunSaveCommand(saveAs);
}

double PresetBrowserController::QueryBrowserValue() const
{
    return mPage != nullptr ? mPage->QueryValue() : 0.0;
}

void PresetBrowserController::SetBrowserMessage(const std::string& text)
{
    mBrowserMessage = text;
    if (mPage != nullptr)
        mPage->ShowBrowserMessage(text, mBrowseCapabilities.mShowsBrowserMessage);
}

void PresetBrowserController::SetBrowserPage(int page)
{
    mBrowserPageNumber = page;
    if (mPage != nullptr)
        mPage->ShowBrowserPage(page);
}

void PresetBrowserController::SetConnectedControllerName(const std::string& name)
{
    mConnectedControllerName = name;
    if (mPage != nullptr)
        mPage->ShowMidiController(name);
}

void PresetBrowserController::SetMidiPortLockState(int state)
{
    mMidiPortLockState = state;
    if (mPage != nullptr)
        mPage->ShowMidiPortLockState(state);
}

void PresetBrowserController::RefreshBrowserWidget()
{
    if (mPage != nullptr)
        mPage->RefreshView();
}

bool PresetBrowserController::IsToolbarBrowserShowing() const
{
    return mToolbar != nullptr && mToolbar->IsPanelShowing();
}

void PresetBrowserController::ShowPendingRowInPage()
{
    if (mPage == nullptr)
        return;
    // A step shows the preset it chose: the home page gives way to the list holding it.
    if (mPage->IsHomePageActive())
        mPage->EnterExploreFromHome();
    // A list that shows only its placeholder row would take the index as that row's. The part of a
    // step an encoder has turned so far moves the list by as much, before the row itself changes.
    if (IsPresetListReady())
        mPage->ShowResultRow(mModel->mPendingRow, mStepAccumulator);
    // The host's browsing state reads "in the browser's list" again.
    if (mManager != nullptr)
        mManager->SetBrowseStateParam(1.0);
}

void PresetBrowserController::ShowCurrentPresetInList()
{
    if (mPage != nullptr)
        mPage->ScrollToCurrentPreset();
}

void PresetBrowserController::ListBankAlone(const std::string& bank)
{
    SetResultMode(0, false);
    ClearFilters(false);
    mSoundBanksFilter.SetSelectedItems({bank}, false);
    mBanksFilter.SetSelectedItems({bank}, true);
}

} // namespace Norvane::JuceNorvaneLib::Browser
