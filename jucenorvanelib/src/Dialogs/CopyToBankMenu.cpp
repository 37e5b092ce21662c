/*
 * Builds the menu that copies presets into a user bank, and carries out the creation of a new
 * bank. Existing banks copy directly from their menu item. The last item opens the text input with
 * ConfirmNewBank as its validator, which checks the name, makes the folder, refreshes the browser
 * and copies. Refusals go through ShowRefusal, and the returned false keeps the text input open
 * for another try.
 */
#include "Dialogs/CopyToBankMenu.h"

#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/IMessagePopup.h"
#include "Dialogs/TextInputPopup.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetTaxonomy.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/PresetBrowserModel.h"
#include "Widgets/NTopLevelComponent.h"
#include "PresetFolderNames.h"

#include <filesystem>

namespace Norvane::JuceNorvaneLib::Dialogs {

namespace {

namespace fs = std::filesystem;

constexpr const char* kNewBankTitle = "New bank";
// The icon font's glyph of a new bank.
constexpr const char* kNewBankGlyph = "\xEE\xA8\x92";
constexpr int kBankNameLength = 256;
constexpr int kUserBanks = 1;

// The title component may be absent, in which case only the message is set. The popup is shown
// only if its component is a top-level one.
void ShowRefusal(IMessagePopup& popup, const std::string& message)
{
    popup.Reset(MessageKind::Error);
    if (DeclarativeUI::SmartComponent* title = popup.GetTitleComponent())
        title->SetText("Cannot create bank");
    popup.SetMessage(message);
    if (auto* overlay = dynamic_cast<Widgets::NTopLevelComponent*>(popup.GetComponent()))
        overlay->Show();
}

fs::path UserBankFolder(Browser::PresetBrowserController& browser, const std::string& name)
{
    return fs::path(browser.GetModel().GetPresetsFolder()) / GetInstrumentName(ThisInstrumentId, true) /
           UserFolderName / name;
}

} // namespace

bool ConfirmNewBank(Browser::PresetBrowserController& browser, const std::vector<std::string>& paths,
                    IMessagePopup& messagePopup, const std::string& name)
{
    if (const int code = CheckNameValidity(name); code != 0)
    {
        ShowRefusal(messagePopup, GetNameValidityMessage("bank", code));
        return false;
    }
    // Built only after the name check has passed, since the name becomes the last part of the
    // path.
    const fs::path folder = UserBankFolder(browser, name);
    // The error_code overloads report failures without throwing. If exists itself fails it returns
    // false, and the code goes on to create_directory, which reports its own error.
    std::error_code error;
    if (fs::exists(folder, error) && !fs::is_directory(folder, error))
    {
        // Nothing is made or copied: the user picks another name.
        ShowRefusal(messagePopup, "Cannot create pack: Path already exists and is not a directory");
        return false;
    }
    // A folder that already exists is no refusal: creation and refresh are skipped and the presets
    // go into that bank.
    if (!fs::exists(folder, error))
    {
        // Makes the last level only, so the user folder above it must already exist.
        if (!fs::create_directory(folder, error))
        {
            ShowRefusal(messagePopup, "Cannot create pack: " + error.message());
            return false;
        }
        // The model learns of the bank before the filters and the list are refreshed, so that both
        // can take it into account.
        browser.GetModel().GetOrAddPack(name, false);
        browser.UpdateSmartFilledControllers(true);
        browser.filterPresetList(true, true);
    }
    browser.CopyPresetsToBank(name, paths);
    return true;
}

juce::PopupMenu MakeCopyToBankMenu(Browser::PresetBrowserController& browser, const std::vector<std::string>& paths,
                                   IMessagePopup& messagePopup, TextInputPopup& textInputPopup)
{
    juce::PopupMenu menu;
    // The bank name is captured by value because the loop's reference is gone by the time an item
    // is chosen.
    for (const std::string& bank : browser.GetBankNames(kUserBanks))
        menu.addItem(juce::String(bank), [&browser, bank, paths] { browser.CopyPresetsToBank(bank, paths); });
    menu.addItem("+ New Bank", [&browser, &messagePopup, &textInputPopup, paths] {
        // The validator holds its own copy of the paths: it can run again after each refusal, when
        // the menu no longer exists.
        textInputPopup.Open(
            [&browser, &messagePopup, paths](const std::string& name) {
                return ConfirmNewBank(browser, paths, messagePopup, name);
            },
            kNewBankTitle, kNewBankTitle, kNewBankGlyph, kBankNameLength);
        textInputPopup.Show();
    });
    return menu;
}

} // namespace Norvane::JuceNorvaneLib::Dialogs
