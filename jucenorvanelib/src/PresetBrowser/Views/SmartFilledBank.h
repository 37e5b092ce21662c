#pragma once

#include "PresetBrowser/Views/SmartFilledComponent.h"
#include "Widgets/BankImages.h"
#include "Widgets/BankMenu.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser::Views {

class BrowserToolbarPreset;

// What the two bank widgets of the browser share: one entry per preset bank, read from a bank
// filter ("filter": "soundbanks", the sound-banks page, by default; or "banks"). A click on a bank
// of the sound-banks page makes the browser list that bank's presets alone (the bank becomes the
// bank filter's only choice, other filters and the search are cleared); on the bank filter it
// toggles the bank as any filter panel does. A context click on a user bank offers Delete (after a
// question), Rename (through the editor's text-input popup), Export (through the preset toolbar's
// bank export, when the interface has a preset toolbar) and, in instruments, Import image and
// Delete image; the factory banks offer nothing, since the browser cannot delete or rename them.
// The bank images live in the installation's bank images folder (BankImages).
//
// Thread: the message thread only.
class SmartFilledBank : public SmartFilledComponent
{
public:
    static constexpr const char* kSoundBanksFilter = "soundbanks";

    SmartFilledBank(const std::string& name, IPresetManager* presetManager, std::string filter, const Look& look);
    ~SmartFilledBank() override;

    // The bank filter of a node; throws CException for a filter that is not a bank filter.
    static std::string ReadBankFilter(const rapidxml::xml_node<>& node, const std::string& name,
                                      DeclarativeUI::SShared& shared);

    // The menu a context click on the bank opens; empty for a bank that offers nothing.
    std::vector<Widgets::BankMenu::Entry> MenuEntriesFor(const std::string& bank);
    // Runs a chosen menu entry (the menu's answer, or a test's).
    void ChooseMenuEntry(int id, const std::string& bank);
    // The browser lists the bank's presets alone; the page then shows its result (SetBankChosenHandler).
    void SelectBank(const std::string& bank);
    void SetBankChosenHandler(std::function<void(const std::string&)> handler) { mBankChosen = std::move(handler); }

    // Writes the bank's image (a null image deletes it) and shows the change; false (logged) when
    // nothing changed on disk.
    bool ReplaceBankImage(const std::string& bank, const juce::Image& image);
    // After the bank's image file changed on disk.
    virtual void ReloadBankImage(const std::string& bank) = 0;

    // The bank images folder; the installation's unless a test set one. None when the installation
    // has no shared data folder: the banks then show no images and offer none to import.
    std::optional<Widgets::BankImages> GetImages() const;
    void SetImagesFolder(std::string folder) { mImagesFolder = std::move(folder); }
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;

protected:
    void OnChipPressed(const Chip& chip, const juce::ModifierKeys& mods) override;
    // The bank's menu, when it offers anything for that bank.
    void OnChipContextClick(const Chip& chip) override;
    // On the sound-banks page the chosen bank is the one the browser is filtered by.
    std::vector<Chip> CollectChips() const override;

private:
    bool IsProtected(const std::string& bank) const;
    Widgets::BankMenu::Context MenuContextFor(const std::string& bank);
    Widgets::BankMenu::Actions MakeActions(const std::string& bank);
    void AskToDelete(const std::string& bank);
    void DeleteBank(const std::string& bank);
    void AskToRename(const std::string& bank);
    bool RenameBank(const std::string& oldName, const std::string& newName);
    void ImportImage(const std::string& bank);
    void DeleteImage(const std::string& bank);
    void ExportBank(const std::string& bank);
    // The lists of every bank widget read again after a bank was deleted or renamed.
    void RefreshAfterBankChange();

    std::optional<std::string> mImagesFolder;
    // The interface's preset toolbar, which exports banks; none in an interface without one.
    juce::Component::SafePointer<BrowserToolbarPreset> mToolbar;
    std::function<void(const std::string&)> mBankChosen;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
