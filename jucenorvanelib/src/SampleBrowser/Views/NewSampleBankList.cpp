/*
 * Builds the rows of a bank list from disk and reports the user's choices to an owner.
 * RefreshItems fills the rows either from the bank folders or from the XML file of added folders,
 * as the Setup says, so Configure has to run before the list is first filled. Arrow keys go
 * through SelectItem, which records the current row and then calls the owner. mCurrentItem is a
 * plain pointer to one of the rows, so it has to be dropped when that row goes.
 */
#include "SampleBrowser/Views/NewSampleBankList.h"

#include "Dialogs/IMessagePopup.h"
#include "Dialogs/MessagePopup.h"
#include "SampleBrowser/Views/FolderEntries.h"
#include "PresetBrowser/Views/MultiColumn/MCBDescriptionFiles.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "PresetFolderNames.h"

#include <CLog.h>
#include <xml_tools.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib::SampleBrowser {

namespace {

constexpr ItemKind kFactoryBank{true, true, false, true, false};
constexpr ItemKind kUserBank{false, true, false, true, false};
constexpr ItemKind kAddedFolder{false, false, false, true, false};

std::string Join(const std::string& root, std::string_view part, const std::string& subfolder)
{
    fs::path joined = fs::path(root) / part;
    // Appending an empty part would leave a trailing separator: "/R" with "A" and no subfolder
    // must give "/R/A", not "/R/A/".
    if (!subfolder.empty())
        joined /= subfolder;
    return joined.string();
}

} // namespace

NewSampleBankList::NewSampleBankList(const std::string& name) : NewSampleBrowserList(name)
{
    // Focus is off from the start; NewSampleBrowser::TakeFocus switches it on when the list is to
    // receive keys.
    setWantsKeyboardFocus(false);
}

std::unique_ptr<NewSampleBankList> NewSampleBankList::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    auto list = std::make_unique<NewSampleBankList>(name);
    list->ReadListAttributes(node, shared);
    const Widgets::NodeAttributes a(node, shared, true);
    list->mIgnoredBanks = SplitBankNames(a.Text(IgnoreBanksAttr));
    list->mSampleType = a.Text(SampleTypeAttr, "sample");
    return list;
}

void NewSampleBankList::RefreshItems(bool /*factory*/, bool /*addNone*/)
{
    mUserBankError.clear();
    if (mSetup.mListsBanks)
        ListBanks();
    else
        ListAddedFolders();
}

void NewSampleBankList::ListBanks()
{
    const std::string factoryRoot = Join(mRootFolder, FactoryFolderName, mSetup.mBankSubfolder);
    std::error_code error;
    if (fs::exists(factoryRoot, error))
    {
        try
        {
            // BankFolderNames finishes its list before the first AddItem, so a factory folder that
            // fails part way through adds no rows at all.
            for (const std::string& bank : BankFolderNames(factoryRoot, mIgnoredBanks))
                AddItem(bank, kFactoryBank, false);
        }
        catch (const std::runtime_error&)
        {
            // An unreadable factory folder contributes no banks.
        }
    }
    // Taken once the factory rows are in, this is the position where the default user bank goes.
    // With 3 factory rows and user banks A, D (the default) and Z, A is added at 3, D at 3 ahead
    // of it, and Z at 5.
    const std::size_t factoryCount = mItems.size();
    const std::string userRoot = Join(mRootFolder, UserFolderName, mSetup.mBankSubfolder);
    try
    {
        // Both folders are created before the listing, so the default user bank shows up even on a
        // fresh samples root. Folders that already exist are left as they are; a failure throws
        // and ends the user part, while the factory rows stay.
        fs::create_directories(userRoot);
        fs::create_directories(fs::path(userRoot) / mSetup.mDefaultUserBank);
        for (const std::string& bank : BankFolderNames(userRoot, mIgnoredBanks))
        {
            ItemKind kind = kUserBank;
            kind.mDefault = bank == mSetup.mDefaultUserBank;
            AddItem(bank, kind, true, kind.mDefault ? factoryCount : mItems.size());
        }
    }
    catch (const fs::filesystem_error& failure)
    {
        // This handler has to stand before the std::runtime_error one: filesystem_error derives
        // from it and would be caught there without its path.
        ReportUserBankError(failure.code().message() + " (" + failure.path1().string() + ")");
    }
    catch (const std::runtime_error& failure)
    {
        ReportUserBankError(failure.what());
    }
}

void NewSampleBankList::ReportUserBankError(const std::string& reason)
{
    // Stored before the popup is looked at, so GetUserBankError has the reason even when there is
    // no popup to show it.
    mUserBankError = reason;
    NORVANE_LOG("sample", CLog::Error, "Failed to create sample default user bank directory: ", reason);
    // The samples root may be a system folder the user cannot write to: say so instead of
    // silently showing no user bank.
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset(Dialogs::MessageKind::Error);
    mMessagePopup->SetMessage("Your sample banks cannot be listed: " + reason);
    mMessagePopup->SetButton(0, "Ok", [] { return true; }, true, true);
    mMessagePopup->Show();
}

void NewSampleBankList::ListAddedFolders()
{
    const std::string file = mRootFolder + "/" + kFolderListFile;
    std::error_code error;
    if (!fs::exists(file, error))
        return;
    rapidxml::xml_document<> document;
    // rapidxml nodes point into the text they were parsed from, so this string has to live as long
    // as the nodes are read; each path is copied out by its length.
    std::string text;
    try
    {
        if (!ParseXmlFile(file, document, text, false))
            return;
        const rapidxml::xml_node<>* root = document.first_node("rootnode");
        const rapidxml::xml_node<>* entry = root != nullptr ? root->first_node("folderpath") : nullptr;
        // Starts at the first "folderpath" element, then takes every later sibling whatever its
        // element name; those without a "path" attribute add no row.
        for (; entry != nullptr; entry = entry->next_sibling())
            if (const rapidxml::xml_attribute<>* path = entry->first_attribute("path"))
                AddItem(std::string(path->value(), path->value_size()), kAddedFolder, true);
    }
    catch (...)
    {
        LogError("internal", "Cannot parse " + file + " file. File is corupted.");
    }
}

int NewSampleBankList::LayoutItems()
{
    const int width = getWidth();
    const float scale = mStyle.scale;
    // A height of 0 or a negative padding means that the style leaves it to the width. At width
    // 200 with all three unset, height is 34, gap 6 and inset 16: rows are 184 wide and start at
    // 0, 40 and 80. Three rows report 160, which leaves room for one more row at the end.
    const int height = static_cast<int>(mStyle.itemHeight != 0.0f ? scale * mStyle.itemHeight : 0.17f * width);
    const int gap = static_cast<int>(mStyle.itemPaddingY >= 0.0f ? scale * mStyle.itemPaddingY
                                                                  : static_cast<float>(static_cast<int>(0.2f * height)));
    const int inset = static_cast<int>(mStyle.itemPaddingX >= 0.0f ? scale * mStyle.itemPaddingX : 0.084f * width);
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        mItems[i]->setBounds(0, static_cast<int>(i) * (height + gap), std::max(width - inset, 0), height);
        mItems[i]->ApplyStyle(mStyle);
    }
    return (height + gap) * static_cast<int>(mItems.size() + 1);
}

void NewSampleBankList::SelectItemByName(const std::string& name, bool notify)
{
    NewSampleBrowserList::SelectItemByName(name, notify);
    // A selected index outside the rows leaves mCurrentItem as it was.
    if (mSelectedIndex < mItems.size())
        mCurrentItem = mItems[mSelectedIndex].get();
}

void NewSampleBankList::SelectItem(NewSampleBrowserItem* item, bool /*notify*/)
{
    if (item == nullptr)
        return;
    // Set before the owner is called, since the owner may ask for the current item while it
    // handles the choice. The row is used again after that call, so the handler must not delete
    // it.
    mCurrentItem = item;
    if (mSetup.mOwner != nullptr)
    {
        // A factory bank bearing the default user bank's name is the user's.
        const bool factory = item->IsFactory() && item->getName().toStdString() != mSetup.mDefaultUserBank;
        mSetup.mOwner->OnBankSelected(item->getName().toStdString(), factory);
    }
    ScrollToItem(*item);
    TakeFocusForSelection();
}

// With 4 rows, Down on row 3 wraps to row 0, while Up on row 0 stays. Either key picks row 0 when
// nothing is selected. In an empty list the arrows are consumed without effect.
bool NewSampleBankList::keyPressed(const juce::KeyPress& key)
{
    if (key.isKeyCode(juce::KeyPress::rightKey))
    {
        if (mSetup.mOwner != nullptr)
            mSetup.mOwner->FocusSampleList();
        return true;
    }
    const bool down = key.isKeyCode(juce::KeyPress::downKey);
    if (!down && !key.isKeyCode(juce::KeyPress::upKey))
        return false;
    const std::size_t count = mItems.size();
    std::uint64_t index = 0;
    if (mSelectedIndex >= count)
        index = 0;
    else if (down)
        index = mSelectedIndex + 1 < count ? mSelectedIndex + 1 : 0;
    else if (mSelectedIndex == 0)
        return true; // Up on the first row stays there
    else
        index = mSelectedIndex - 1;
    if (index < count)
    {
        SelectItem(mItems[index].get(), true);
        SetSelectedIndex(index, false);
    }
    return true;
}

void NewSampleBankList::RemoveItem(const std::string& name)
{
    // Nothing is deleted here: the owner gets the name and has to do the removal.
    if (mSetup.mOwner != nullptr)
        mSetup.mOwner->OnBankRemoved(name);
}

std::string NewSampleBankList::GetDeleteConfirmationText(const std::string& name) const
{
    const std::string& t = mSampleType;
    return "Are you sure you want to delete bank " + name + "? All presets using " + t +
           "s coming from this bank will be affected.\nIf any " + t +
           "s of this bank were used in the current preset, they will be removed from their slots.";
}

void NewSampleBankList::OnItemDeleted(NewSampleBrowserItem* item)
{
    // Without this, GetCurrentItem would hand out a pointer to a deleted row.
    if (item == mCurrentItem)
        mCurrentItem = nullptr;
}

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
