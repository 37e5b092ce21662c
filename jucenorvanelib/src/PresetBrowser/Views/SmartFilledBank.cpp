/*
 * Turns clicks on bank chips into browser filtering, and context clicks into a menu of bank and
 * image operations. The menu's context and actions are rebuilt from the browser's current state
 * for each query and each choice, so nothing about a bank is cached here. Delete and rename go
 * through a popup whose answer comes back through a SafePointer, change the bank in the browser,
 * then refresh the filter lists and this widget. Image changes end in ReloadBankImage, which the
 * derived widget implements. InitAfterAllGUILoaded has to run before an export can reach the
 * toolbar.
 */
#include "PresetBrowser/Views/SmartFilledBank.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "Dialogs/IMessagePopup.h"
#include "Dialogs/MessagePopup.h"
#include "Dialogs/TextInputPopup.h"
#include "Preset/InstrumentTable.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/BrowserToolbarPreset.h"
#include "PresetBrowser/Views/ViewGuard.h"

#include <CException.h>
#include <CLog.h>
#include <XMLUtils.h>

#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

CLog& BankLog()
{
    return CSingleton<CLog>::GetInstance();
}

// The rename icon of the text-input popup (U+E9FE of the icon font).
constexpr const char* kRenameGlyph = "\xEE\xA7\xBE";
constexpr int kBankNameMaxLength = 24;

} // namespace

SmartFilledBank::SmartFilledBank(const std::string& name, IPresetManager* presetManager, std::string filter,
                                 const Look& look)
    : SmartFilledComponent(name, presetManager, std::move(filter), look)
{
}

SmartFilledBank::~SmartFilledBank() = default;

std::string SmartFilledBank::ReadBankFilter(const rapidxml::xml_node<>& node, const std::string& name,
                                            DeclarativeUI::SShared& shared)
{
    // A node without the attribute gets the sound-banks filter, so only a value that was actually
    // written can be rejected below.
    const std::string filter =
        XMLUtils::GetStringAttribute(shared, "filter", &node, shared.GetStyleOf(&node), kSoundBanksFilter);
    // filter is a std::string, so both comparisons look at the text and not at pointers.
    if (filter != kSoundBanksFilter && filter != "banks")
        throw CException("[SmartFilledBank] " + name + ": \"" + filter + "\" is not a bank filter (soundbanks or banks)",
                         "SmartFilledBank", __LINE__);
    return filter;
}

std::optional<Widgets::BankImages> SmartFilledBank::GetImages() const
{
    // A folder that was set wins outright: the installation is then not consulted, and its failure
    // cannot take the images away.
    if (mImagesFolder)
        return Widgets::BankImages(*mImagesFolder);
    try
    {
        return Widgets::BankImages::OfInstallation();
    }
    catch (const std::exception&)
    {
        // No shared data folder: the banks go without images.
        return std::nullopt;
    }
}

bool SmartFilledBank::IsProtected(const std::string& bank) const
{
    return Widgets::BankImages::IsProtectedBank(bank, IsEffectInstrument(ThisInstrumentId),
                                                GetInstrumentDisplayName(TimbrehallId));
}

// Describes the bank for the menu. With no browser the bank counts as not a user bank, and with no
// images folder or no path for the bank mImageExists keeps its default.
Widgets::BankMenu::Context SmartFilledBank::MenuContextFor(const std::string& bank)
{
    Widgets::BankMenu::Context context{bank};
    PresetBrowserController* browser = FindBrowser(GetPresetManager());
    context.mUserBank = browser != nullptr && browser->IsUserBank(bank);
    context.mEffectProduct = IsEffectInstrument(ThisInstrumentId);
    if (const auto images = GetImages())
        if (const auto path = images->ImagePathOf(bank))
            context.mImageExists = juce::File(*path).exists();
    return context;
}

// An empty Actions is how a bank offers nothing. The other actions are filled in only when what
// they depend on is there: a text-input popup for rename, an images folder for the two image
// entries.
Widgets::BankMenu::Actions SmartFilledBank::MakeActions(const std::string& bank)
{
    Widgets::BankMenu::Actions actions;
    // Only a user bank is the browser's to delete or rename: a factory bank would be refused after
    // the question, as though it had been deleted.
    PresetBrowserController* browser = FindBrowser(GetPresetManager());
    // The null test has to stay first, since IsUserBank is called through the pointer. A protected
    // bank is turned away even if the browser counts it as a user bank.
    if (browser == nullptr || IsProtected(bank) || !browser->IsUserBank(bank))
        return actions;
    // The menu runs an action only while this widget exists; a failure shows in the "Error" popup.
    const auto guarded = [this](const char* where, void (SmartFilledBank::*action)(const std::string&)) {
        // where is kept as a bare pointer, so pass string literals only. The bank acted on is the
        // name given when the action runs, not the one MakeActions was called with.
        return [this, where, action](const std::string& name) {
            RunUserAction(where, this, [&] { (this->*action)(name); });
        };
    };
    actions.mDeleteBank = guarded("SmartFilledBank ask to delete", &SmartFilledBank::AskToDelete);
    actions.mExportBank = guarded("SmartFilledBank export", &SmartFilledBank::ExportBank);
    if (GetTextInputPopup() != nullptr)
        actions.mRenameBank = guarded("SmartFilledBank ask to rename", &SmartFilledBank::AskToRename);
    if (GetImages())
    {
        actions.mImportImage = guarded("SmartFilledBank import image", &SmartFilledBank::ImportImage);
        actions.mDeleteImage = guarded("SmartFilledBank delete image", &SmartFilledBank::DeleteImage);
    }
    return actions;
}

void SmartFilledBank::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartFilledComponent::InitAfterAllGUILoaded(context);
    // A context of another type leaves mToolbar null, and ExportBank then only writes its log
    // line.
    if (const auto* shared = dynamic_cast<const DeclarativeUI::SShared*>(&context))
        for (const auto& [name, component] : shared->mComponents)
            if (auto* toolbar = dynamic_cast<BrowserToolbarPreset*>(component))
            {
                // The first preset toolbar met in mComponents is taken; any further ones are
                // ignored.
                mToolbar = toolbar;
                break;
            }
}

void SmartFilledBank::ExportBank(const std::string& bank)
{
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Info, "Right-Click - Export " + getName().toStdString());
    if (mToolbar != nullptr)
        mToolbar->ExportBank(bank);
}

std::vector<Widgets::BankMenu::Entry> SmartFilledBank::MenuEntriesFor(const std::string& bank)
{
    return Widgets::BankMenu::OfferedEntries(MenuContextFor(bank), MakeActions(bank));
}

void SmartFilledBank::ChooseMenuEntry(int id, const std::string& bank)
{
    // The actions are built anew at the moment of choice: a bank that stopped being a user bank
    // while the menu was open gets an empty set here.
    Widgets::BankMenu::Dispatch(id, bank, MakeActions(bank));
}

void SmartFilledBank::OnChipContextClick(const Chip& chip)
{
    const Widgets::BankMenu::Actions actions = MakeActions(chip.mName);
    const Widgets::BankMenu::Context context = MenuContextFor(chip.mName);
    if (!Widgets::BankMenu::OfferedEntries(context, actions).empty())
        Widgets::BankMenu::ShowAsync(*this, chip.mBounds, context, actions);
}

void SmartFilledBank::OnChipPressed(const Chip& chip, const juce::ModifierKeys& mods)
{
    // On the sound-banks page the modifier keys play no part: a press always selects that one
    // bank.
    if (GetFilter() == kSoundBanksFilter)
        SelectBank(chip.mName);
    else
        SmartFilledComponent::OnChipPressed(chip, mods);
}

std::vector<SmartFilledComponent::Chip> SmartFilledBank::CollectChips() const
{
    std::vector<Chip> chips = SmartFilledComponent::CollectChips();
    if (GetFilter() != kSoundBanksFilter)
        return chips;
    // The choice is held by the "banks" filter, not by this widget's own "soundbanks" one, so the
    // base class's selection marks are overwritten. If "banks" holds only Pads, the Pads chip is
    // selected and the others are cleared; without that controller no chip is selected.
    const SmartFilledController* banks = FilterNamed("banks");
    for (Chip& chip : chips)
        chip.mSelected = banks != nullptr && banks->GetSelection().count(chip.mName) != 0;
    return chips;
}

void SmartFilledBank::SelectBank(const std::string& bank)
{
    PresetBrowserController* browser = FindBrowser(GetPresetManager());
    if (browser == nullptr)
        return;
    // The browser is filtered before the handler is called, so a page that reacts to the choice
    // finds the new list in place. With no browser the handler is not called at all.
    browser->ListBankAlone(bank);
    Refresh();
    NotifyChanged();
    if (mBankChosen)
        mBankChosen(bank);
}

void SmartFilledBank::AskToDelete(const std::string& bank)
{
    BankLog().Log("gui", CLog::Info, "Right-Click - Delete ", bank);
    // Without a popup to ask in, nothing is deleted: the question is never skipped.
    if (GetMessagePopup() == nullptr)
        return;
    // The answer may arrive after this widget is gone; the SafePointer is then null and the answer
    // is dropped.
    const juce::Component::SafePointer<SmartFilledBank> safe(this);
    // The answer deletes the bank this question names, whatever was asked about since.
    Ask(*GetMessagePopup(),
        {Dialogs::MessageKind::Delete, "Delete",
         "Are you sure you want to delete bank " + bank +
             " ? This will delete any presets it contains. This process cannot be undone.",
         "Ok",
         [safe, bank] {
             if (SmartFilledBank* self = safe.getComponent())
                 RunUserAction("SmartFilledBank delete", self, [&] { self->DeleteBank(bank); });
         },
         {}});
}

void SmartFilledBank::DeleteBank(const std::string& bank)
{
    PresetBrowserController* browser = FindBrowser(GetPresetManager());
    if (browser == nullptr)
        return;
    const bool deleted = browser->DeleteBank(bank);
    // The lists are read again even when the deletion failed, and before the throw, so they match
    // the browser by the time the error is shown.
    RefreshAfterBankChange();
    if (!deleted)
        throw std::runtime_error("The bank " + bank + " could not be deleted.");
}

void SmartFilledBank::AskToRename(const std::string& bank)
{
    Dialogs::TextInputPopup* input = GetTextInputPopup();
    if (input == nullptr)
        return;
    const juce::Component::SafePointer<SmartFilledBank> safe(this);
    input->Open(
        [safe, bank](const std::string& newName) {
            if (SmartFilledBank* self = safe.getComponent())
                RunUserAction("SmartFilledBank rename", self, [&] { self->RenameBank(bank, newName); });
            // The result is true even when the rename was refused; RenameBank tells the user about
            // that itself.
            return true;
        },
        bank, "Please choose a new name for this bank :", kRenameGlyph, kBankNameMaxLength);
    input->Show();
}

bool SmartFilledBank::RenameBank(const std::string& oldName, const std::string& newName)
{
    PresetBrowserController* browser = FindBrowser(GetPresetManager());
    // An unchanged name ends quietly, with no message and no refresh.
    if (browser == nullptr || newName == oldName)
        return false;
    // A bank takes a name by the rules its presets would meet moving into a bank of that name.
    // Another bank's name is told as such first: as a move it would read as an existing preset.
    PresetBrowserController::PresetMove move;
    // The move stands for the whole bank, so only bank and instrument are filled in. Renaming Pads
    // to Keys compares Pads with Keys under the current preset's instrument, all else being equal.
    move.mShown.mBank = oldName;
    move.mShown.mInstrument = GetPresetManager()->mCurrentPreset.mId.mInstrument;
    move.mEdited = move.mShown;
    move.mEdited.mBank = newName;
    std::string reason;
    bool refused = true;
    if (browser->NamesAnotherBank(oldName, newName))
        reason = "A bank named " + newName + " exists already.";
    else if (!browser->CheckPresetsMove({move}, reason))
    {
        // The browser's reason, shown as it gives it (none: the title alone).
    }
    else if (!browser->RenameBank(oldName, newName))
        reason = "The bank " + oldName + " cannot be renamed to \"" + newName + "\".";
    else
        refused = false;
    if (refused)
    {
        OpenMessagePopup("Operation canceled", reason, false);
        return false;
    }
    // The bank's picture follows it, unless the new name has one of its own.
    if (const auto images = GetImages())
    {
        // Done only after the browser has renamed the bank, so a refused rename leaves the picture
        // under the old name.
        images->MoveImage(oldName, newName);
        // Both names are reloaded because the file behind each may have changed: one lost its
        // picture, the other may have gained it.
        ReloadBankImage(oldName);
        ReloadBankImage(newName);
    }
    RefreshAfterBankChange();
    return true;
}

void SmartFilledBank::ImportImage(const std::string& bank)
{
    BankLog().Log("gui", CLog::Info, "Right-Click - Import Pack Image ", bank);
    const auto images = GetImages();
    if (!images)
        return;
    const juce::Component::SafePointer<SmartFilledBank> safe(this);
    images->ChooseAndImportAsync(bank, [safe, bank](const std::string&) {
        if (SmartFilledBank* self = safe.getComponent())
            self->ReloadBankImage(bank);
    });
}

void SmartFilledBank::DeleteImage(const std::string& bank)
{
    // The null image is what asks for deletion. The exception reaches the user through the guarded
    // action that MakeActions built.
    if (!ReplaceBankImage(bank, juce::Image()))
        throw std::runtime_error("The image of bank " + bank + " could not be deleted.");
}

bool SmartFilledBank::ReplaceBankImage(const std::string& bank, const juce::Image& image)
{
    const auto images = GetImages();
    const auto path = images ? images->ImagePathOf(bank) : std::nullopt;
    if (!path)
        return false;
    const bool replaced = Widgets::BankImages::ReplaceBankImage(*path, image);
    // Reloaded whether or not the write succeeded, so the widget shows what is on disk now.
    ReloadBankImage(bank);
    return replaced;
}

void SmartFilledBank::RefreshAfterBankChange()
{
    // The controllers are updated first because the chips are collected from them; refreshing
    // earlier could show the deleted bank or the old name.
    if (PresetBrowserController* browser = FindBrowser(GetPresetManager()))
        browser->UpdateSmartFilledControllers(true);
    Refresh();
    NotifyChanged();
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
