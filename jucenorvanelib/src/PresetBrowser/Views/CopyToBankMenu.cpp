#include "PresetBrowser/Views/CopyToBankMenu.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/IMessagePopup.h"
#include "Dialogs/MessagePopup.h"
#include "Dialogs/TextInputPopup.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetTaxonomy.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "Widgets/NTopLevelComponent.h"
#include "PresetFolderNames.h"

#include <filesystem>
#include <functional>

namespace Norvane::JuceNorvaneLib::Dialogs {

namespace {

namespace fs = std::filesystem;

constexpr const char* kNewBankTitle = "New bank";
// The icon font's glyph of a new bank.
constexpr const char* kNewBankGlyph = "\xEE\xA8\x92";
constexpr int kBankNameLength = 256;
constexpr int kUserBanks = 1;
// A GetNameValidityMessage code no check gives: its text says only that the name is not allowed.
constexpr int kNotAllowedName = -1;

void ShowMessage(IMessagePopup& popup, const std::string& title, const std::string& message)
{
    popup.Reset(MessageKind::Error);
    if (DeclarativeUI::SmartComponent* titleComponent = popup.GetTitleComponent())
        titleComponent->SetText(title);
    popup.SetMessage(message);
    if (auto* overlay = dynamic_cast<Widgets::NTopLevelComponent*>(popup.GetComponent()))
        overlay->Show();
}

void ShowRefusal(IMessagePopup& popup, const std::string& message)
{
    ShowMessage(popup, "Cannot create bank", message);
}

std::string CountOfPresets(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " preset" : " presets");
}

// The popups an item acts through, held weakly: a menu item runs after the menu is gone.
struct WeakPopups
{
    juce::Component::SafePointer<MessagePopup> mMessage;
    juce::Component::SafePointer<TextInputPopup> mInput;

    // Runs the work guarded while both popups (and so the editor and its browser) are there.
    void Run(const char* where, const std::function<void(MessagePopup&, TextInputPopup&)>& work) const
    {
        MessagePopup* message = mMessage.getComponent();
        TextInputPopup* input = mInput.getComponent();
        if (message == nullptr || input == nullptr)
            return;
        std::string failure;
        DeclarativeUI::GuiBorder::Run(where, [&] {
            try
            {
                work(*message, *input);
            }
            catch (const std::exception& e)
            {
                failure = e.what();
                throw;
            }
        });
        if (!failure.empty() && mMessage != nullptr)
            DeclarativeUI::GuiBorder::Run(where, [&] { ShowMessage(*mMessage, "Error", failure); });
    }
};

fs::path UserBankFolder(Browser::PresetBrowserController& browser, const std::string& name)
{
    return fs::path(browser.GetModel().GetPresetsFolder()) / GetInstrumentName(ThisInstrumentId, true) /
           UserFolderName / name;
}

} // namespace

bool ConfirmNewBank(Browser::PresetBrowserController& browser, const std::vector<std::string>& paths,
                    IMessagePopup& messagePopup, const std::string& name)
{
    // The copies are user presets: the factory bank's name is never theirs.
    if (const auto refusal = RefuseBankName(name, false))
    {
        ShowRefusal(messagePopup, refusal->mMessage);
        return false;
    }
    // The name becomes a folder below the user folder: one that reaches elsewhere ("/", "..") or
    // that the file system cannot hold makes no folder and no bank.
    if (!browser.IsBankNameUsable(name))
    {
        ShowRefusal(messagePopup, GetNameValidityMessage("bank", kNotAllowedName));
        return false;
    }
    const fs::path folder = UserBankFolder(browser, name);
    std::error_code error;
    if (fs::exists(folder, error) && !fs::is_directory(folder, error))
    {
        // Nothing is made or copied: the user picks another name.
        ShowRefusal(messagePopup, "Cannot create pack: Path already exists and is not a directory");
        return false;
    }
    // A fresh installation has only its factory banks: the user folder itself comes with the
    // first user bank.
    if (!fs::exists(folder, error) && !fs::create_directories(folder, error))
    {
        ShowRefusal(messagePopup, "Cannot create pack: " + error.message());
        return false;
    }
    // A folder left by a bank whose last preset went has no bank row any more: without one the
    // copies would be written as factory presets, which the user can neither edit nor delete.
    browser.GetModel().GetOrAddPack(name, false);
    // The refilter refreshes the active-filter list too.
    browser.UpdateSmartFilledControllers(true);
    browser.filterPresetList(true, true);
    CopyToBankAndReport(browser, name, paths, messagePopup);
    return true;
}

void CopyToBankAndReport(Browser::PresetBrowserController& browser, const std::string& bank,
                         const std::vector<std::string>& paths, IMessagePopup& messagePopup)
{
    const Browser::CopyToBankResult result = browser.CopyPresetsToBank(bank, paths);
    if (result.mSkipped.empty())
        return;
    std::string message = CountOfPresets(result.mCopied) + " copied to \"" + bank + "\", " +
                          CountOfPresets(result.mSkipped.size()) + " not:";
    for (const Browser::CopyToBankResult::Skipped& skipped : result.mSkipped)
        message += "\n" + skipped.mName + ": " + skipped.mReason;
    ShowMessage(messagePopup, "Copy To Bank", message);
}

juce::PopupMenu MakeCopyToBankMenu(Browser::PresetBrowserController& browser, const std::vector<std::string>& paths,
                                   MessagePopup& messagePopup, TextInputPopup& textInputPopup)
{
    const WeakPopups popups{&messagePopup, &textInputPopup};
    juce::PopupMenu menu;
    for (const std::string& bank : browser.GetBankNames(kUserBanks))
        menu.addItem(juce::String(bank), [&browser, popups, bank, paths] {
            popups.Run("Copy To Bank", [&](MessagePopup& message, TextInputPopup&) {
                CopyToBankAndReport(browser, bank, paths, message);
            });
        });
    menu.addItem("+ New Bank", [&browser, popups, paths] {
        popups.Run("Copy To Bank + New Bank", [&](MessagePopup&, TextInputPopup& input) {
            // The name's answer comes later still, through the text input: it holds the popups
            // weakly too.
            input.Open(
                [&browser, popups, paths](const std::string& name) {
                    bool close = false;
                    popups.Run("Copy To Bank New bank", [&](MessagePopup& message, TextInputPopup&) {
                        close = ConfirmNewBank(browser, paths, message, name);
                    });
                    return close;
                },
                kNewBankTitle, kNewBankTitle, kNewBankGlyph, kBankNameLength);
            input.Show();
        });
    });
    return menu;
}

} // namespace Norvane::JuceNorvaneLib::Dialogs
