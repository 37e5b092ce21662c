/*
 * Lets a hardware controller step through the results of the preset browser and load from them.
 * The adaptor keeps no selection of its own: stepping moves the browser's pending row, which can
 * then be loaded, read back or reset. The browser is looked up again on each call, because it may
 * not exist yet; IsAvailable tells this without throwing, while the browsing calls throw.
 */
#include "VST3/HardwareBrowserAdaptor.h"

#include "Preset/IPresetManager.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/PresetBrowserModel.h"

#include <stdexcept>

namespace Norvane::WrapperLib {

namespace {

using Browser = JuceNorvaneLib::Browser::PresetBrowserController;

Browser* FindBrowser(JuceNorvaneLib::IPresetManager& presets)
{
    // Gives null both when there is no controller and when it is of another type.
    return dynamic_cast<Browser*>(presets.mPresetBrowserController.get());
}

Browser& RequireBrowser(JuceNorvaneLib::IPresetManager& presets)
{
    Browser* browser = FindBrowser(presets);
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *browser;
}

std::optional<HardwarePreset> RowPreset(const Browser& browser, int row)
{
    const auto& rows = browser.GetResultRows();
    // A row of -1, meaning none, ends here as well. The check for negatives has to precede the
    // cast to an unsigned type.
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size())
        return std::nullopt;
    const JuceNorvaneLib::PresetResultRow& result = rows[static_cast<std::size_t>(row)];
    HardwarePreset preset;
    preset.mName = result.mId.mName;
    preset.mBank = result.mId.mBank;
    preset.mPath = result.mPath;
    preset.mTypeName = result.mId.mType;
    preset.mSubtypeName = result.mId.mSubtype;
    preset.mInstrument = result.mId.mInstrument;
    preset.mLiked = result.mId.mIsFavorite;
    return preset;
}

} // namespace

bool HardwareBrowserAdaptor::IsAvailable() const
{
    return FindBrowser(mPresets) != nullptr;
}

std::optional<HardwarePreset> HardwareBrowserAdaptor::ShowPresetAtOffset(int steps)
{
    Browser& browser = RequireBrowser(mPresets);
    if (browser.GetResultRows().empty())
        return std::nullopt;
    browser.GetPresetAtOffset(steps);
    // Read after the step, so it describes the row the browser has moved to.
    return RowPreset(browser, browser.GetPendingRow());
}

void HardwareBrowserAdaptor::LoadPendingPreset()
{
    Browser& browser = RequireBrowser(mPresets);
    // With nothing pending this does nothing, though a missing browser still throws.
    if (browser.GetPendingRow() >= 0)
        browser.LoadPreset();
}

void HardwareBrowserAdaptor::LoadFirstResult()
{
    RequireBrowser(mPresets).LoadFirstResult();
}

std::optional<HardwarePreset> HardwareBrowserAdaptor::GetCurrentResult() const
{
    const Browser& browser = RequireBrowser(mPresets);
    // A row being browsed takes precedence over the current one, so the display follows the steps
    // before anything is loaded.
    return RowPreset(browser, browser.GetPendingRow() >= 0 ? browser.GetPendingRow() : browser.GetCurrentRow());
}

HardwareFilterInfo HardwareBrowserAdaptor::GetFilterEntry(int /*step*/)
{
    // The browser keeps no filter list for the hardware: nothing to show.
    return {};
}

HardwareFilterInfo HardwareBrowserAdaptor::GetFilterEntryAt(int /*index*/)
{
    // As for the relative steps: no filter list is kept for the hardware.
    return {};
}

void HardwareBrowserAdaptor::ResetBrowsingSelection()
{
    // Clears only the pending row; GetCurrentResult then falls back to the current row.
    RequireBrowser(mPresets).GetModel().mPendingRow = -1;
}

std::vector<std::string> HardwareBrowserAdaptor::GetPlaylistNames() const
{
    // Called only for its exception, so that a missing browser is reported here as in the other
    // calls.
    RequireBrowser(mPresets);
    // This instrument's browser keeps no playlists.
    return {};
}

} // namespace Norvane::WrapperLib
