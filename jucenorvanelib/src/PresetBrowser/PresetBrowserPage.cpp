// The preset browser's calls into the browser page of an open editor.

#include "PresetBrowser/PresetBrowserController.h"

#include "CLog.h"
#include "PresetBrowser/IBrowserPage.h"

namespace Norvane::JuceNorvaneLib::Browser {

void PresetBrowserController::TellUser(const std::string& text)
{
    CSingleton<CLog>::GetInstance().Log("preset", CLog::Error, text);
    if (mPage != nullptr)
        mPage->ShowErrorMessage(text);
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

bool PresetBrowserController::OpenLikedPage()
{
    if (mPage == nullptr)
        return false;
    mPage->EnterLikedPage();
    return true;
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
