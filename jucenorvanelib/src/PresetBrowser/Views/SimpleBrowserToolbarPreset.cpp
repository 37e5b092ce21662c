/*
 * Builds the toolbar's filter menu from the banks and types that the browser controller reports,
 * then turns the chosen id back into a filter change or a delete request. Ids mean something only
 * together with the entry list they were made from, so that list travels with the menu to its
 * answer. A filter choice replaces both browser filters, refilters the list and then notifies the
 * preset manager's listeners. Deletion goes through a question in the message popup, and the file
 * is looked up only once Ok is pressed.
 */
#include "PresetBrowser/Views/SimpleBrowserToolbarPreset.h"

#include "Dialogs/IMessagePopup.h"
#include "Dialogs/MessagePopup.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "Widgets/ButtonBase.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

constexpr int kSimpleToolbarMenuColumns = 5;

// Turns a missing controller into an exception, so callers can use the reference without a null
// check.
PresetBrowserController& RequireSimpleToolbarBrowser(IPresetManager* presetManager)
{
    PresetBrowserController* browser = FindBrowser(presetManager);
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *browser;
}

// A set iterates in sorted order, so a selection of "Keys" and "Bass" yields "Bass". An empty
// selection yields an empty string.
std::string FirstOfSelection(const std::set<std::string>& selection)
{
    return selection.empty() ? std::string() : *selection.begin();
}

} // namespace

std::vector<BrowserToolbarPreset::MenuEntry> SimpleBrowserToolbarPreset::FilterMenuEntries() const
{
    PresetBrowserController& browser = RequireSimpleToolbarBrowser(GetPresetManager());
    const std::vector<std::string> banks = browser.GetBankNamesWithPresets(2, 2, ThisInstrumentId);
    const std::vector<std::string> types = browser.GetTypeNames(2, {}, 2, ThisInstrumentId);
    const std::string selectedBank = FirstOfSelection(browser.GetBanksFilter().GetSelection());
    const std::string selectedType = FirstOfSelection(browser.GetTypesFilter().GetSelection());

    // "ALL" is also ticked when there are no banks and no types, whatever the mode, since no other
    // filter entry could carry the tick.
    std::vector<MenuEntry> entries{
        {kFilterAllId, "ALL", true, mFilterMode == kAllMode || (banks.empty() && types.empty()), {}},
        {0, {}, true, false, {}},
    };
    // One counter runs through both loops, which keeps ids unique across the sub-menus: with three
    // banks and two types, the banks get 2 to 4 and the types 5 and 6.
    int id = kFilterAllId + 1;
    // A tick needs both the mode and the browser's current selection to agree, so a bank selected
    // elsewhere while the mode is "ALL" stays unticked.
    for (const std::string& bank : banks)
        entries.push_back({id++, bank, true, mFilterMode == kBankMode && bank == selectedBank, "Banks"});
    for (const std::string& type : types)
        entries.push_back({id++, type, true, mFilterMode == kTypeMode && type == selectedType, "Types"});
    if (GetOptions().mInlineDelete)
    {
        entries.push_back({kDeleteCurrentId, kDeleteCurrentText, true, false, {}});
        entries.push_back({0, {}, true, false, {}});
    }
    return entries;
}

void SimpleBrowserToolbarPreset::OpenPresetList()
{
    std::vector<MenuEntry> entries = FilterMenuEntries();
    SetPresetButtonOn(true);
    // The answer is matched against the entries shown, not a list read again later.
    ShowMenu(kPresetButton, entries,
             [this, entries](int id) {
                 // The button is switched off before the answer is handled, so it is released on a
                 // dismissed menu too.
                 SetPresetButtonOn(false);
                 ChooseFilter(id, entries);
             },
             {.mAtLeastAnchorWidth = true, .mMaximumColumns = kSimpleToolbarMenuColumns});
}

void SimpleBrowserToolbarPreset::SetPresetButtonOn(bool on)
{
    if (auto* button = dynamic_cast<Widgets::ButtonBase*>(FindChild(kPresetButton, true, 1)))
        button->SetToggleState(on);
}

void SimpleBrowserToolbarPreset::ChooseFilter(int id, const std::vector<MenuEntry>& entries)
{
    if (id == 0)
        return;
    if (id < 0)
    {
        AskToDeleteCurrent();
        return;
    }
    const auto chosen = std::find_if(entries.begin(), entries.end(), [id](const MenuEntry& e) { return e.mId == id; });
    if (chosen == entries.end())
        return;
    PresetBrowserController& browser = RequireSimpleToolbarBrowser(GetPresetManager());
    // The sub-menu decides the kind, not the text, so a bank and a type sharing a name stay
    // distinct.
    const bool bank = chosen->mSubMenu == "Banks";
    const bool type = chosen->mSubMenu == "Types";
    using Names = std::vector<std::string>;
    // Both filters are written on every choice: the one not chosen gets an empty list, so picking
    // a type drops an earlier bank.
    browser.GetBanksFilter().SetSelectedItems(bank ? Names{chosen->mText} : Names{}, false);
    browser.GetTypesFilter().SetSelectedItems(type ? Names{chosen->mText} : Names{}, false);
    mFilterMode = bank ? kBankMode : type ? kTypeMode : kAllMode;
    browser.filterPresetList(true, true);
    GetPresetManager()->PostListenerMessage(IPresetManager::kPresetManagerChanged);
}

PresetDataId SimpleBrowserToolbarPreset::PresetToDelete() const
{
    return ShownPreset();
}

void SimpleBrowserToolbarPreset::AskToDeleteCurrent()
{
    if (GetPresetManager() == nullptr || mMessagePopup == nullptr)
        return;
    const PresetDataId preset = PresetToDelete();
    if (preset.mIsFactory && !GetPresetManager()->IsSoundDesignModeEnabled())
    {
        mMessagePopup->Reset(Dialogs::MessageKind::Delete);
        mMessagePopup->SetMessage(kNotAllowed);
        mMessagePopup->Show();
        return;
    }
    // The question may outlive the toolbar, hence the safe pointer. The preset is captured by
    // value, so Ok deletes the one named in the text even if the current preset has changed.
    const juce::Component::SafePointer<SimpleBrowserToolbarPreset> safe(this);
    mMessagePopup->Reset(Dialogs::MessageKind::Delete);
    mMessagePopup->SetMessage("Are you sure you want to delete preset " + preset.mName + "?");
    // Ok closes the question once the preset is gone; what went wrong instead stays on show.
    mMessagePopup->SetButton(
        0, "Ok",
        [safe, preset] {
            SimpleBrowserToolbarPreset* toolbar = safe.getComponent();
            // With the toolbar gone there is nothing left to do, so the result is true and the
            // popup closes. Otherwise it stays false unless the delete returns true; an exception
            // skips the assignment.
            bool deleted = toolbar == nullptr;
            if (toolbar != nullptr)
                RunUserAction("SimpleBrowserToolbarPreset delete", toolbar,
                              [&] { deleted = toolbar->DeletePresetOf(preset); });
            return deleted;
        },
        true, true);
    mMessagePopup->SetButton(1, "Cancel", {}, true, true);
    mMessagePopup->Show();
}

bool SimpleBrowserToolbarPreset::DeletePresetOf(const PresetDataId& preset)
{
    PresetBrowserController& browser = RequireSimpleToolbarBrowser(GetPresetManager());
    // A preset the database does not list (a playlist entry, a row gone meanwhile) has no path:
    // an empty path must never reach the delete, which would act on whatever it resolves to.
    const std::string path = browser.GetModel().GetPresetFilePath(preset, true);
    // With an error code, the file check reports a failed lookup as false instead of throwing, so
    // it ends in the same message as a missing file or a directory.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
    {
        OpenMessagePopup("Delete", kNotFound, false);
        return false;
    }
    if (!browser.DeletePreset(path))
        throw std::runtime_error("The preset " + preset.mName + " could not be deleted.");
    // Reached only after a successful delete: the list is refiltered before listeners are told of
    // the change.
    browser.filterPresetList(true, true);
    GetPresetManager()->PostListenerMessage(IPresetManager::kPresetManagerChanged);
    return true;
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
