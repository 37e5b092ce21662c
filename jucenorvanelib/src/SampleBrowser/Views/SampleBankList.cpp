/*
 * Fills a bank list from the folders on disk and hands the user's actions on its rows to the
 * owner. Configure has to run before the first fill, because RefreshItems takes the default user
 * bank, the subfolder and the choice of groups from mSetup. Factory rows are added before user
 * rows, and AddUserBanks relies on that order to place the default bank. Selection and removal end
 * in owner calls; the list itself creates user folders but deletes none.
 */
#include "SampleBrowser/Views/SampleBankList.h"

#include "SampleBrowser/Views/FolderEntries.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "PresetFolderNames.h"

#include <CLog.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib::SampleBrowser {

SampleBankList::SampleBankList(const std::string& name) : SampleBrowserList(name)
{
    // Keeps focus from landing here by itself; SampleBrowser turns the wish on just before it
    // grabs focus for the list.
    setWantsKeyboardFocus(false);
}

std::unique_ptr<SampleBankList> SampleBankList::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    auto list = std::make_unique<SampleBankList>(name);
    list->ReadCommonAttributes(node, shared);
    const Widgets::NodeAttributes own(node, shared, true);
    // Names are compared exactly, blanks included.
    list->mIgnoredBanks = SplitBankNames(own.Text(IgnoreBanksAttr));
    list->mAdditionalElementName = own.Text("additional-element-name");
    return list;
}

std::string SampleBankList::KindFolder(std::string_view kind) const
{
    // Root "/R", kind "User" and subfolder "Kits" give "/R/User/Kits"; without a subfolder the
    // banks lie directly in "/R/User".
    fs::path folder = fs::path(mRootFolder) / kind;
    if (!mSetup.mBankSubfolder.empty())
        folder /= mSetup.mBankSubfolder;
    return folder.string();
}

void SampleBankList::RefreshItems(bool /*factory*/, bool /*addNone*/)
{
    // Cleared at the start, so an error from an earlier fill does not outlive a later one that
    // works or skips the user banks.
    mUserBankError.clear();
    if (mSetup.mIncludeFactoryBanks)
    {
        std::vector<std::string> names;
        std::error_code error;
        if (const std::string folder = KindFolder(FactoryFolderName); fs::exists(folder, error))
        {
            try
            {
                names = BankFolderNames(folder, mIgnoredBanks);
            }
            catch (const std::runtime_error&)
            {
                // An unreadable factory folder contributes no banks; the user banks still show.
            }
        }
        // Added after the folder scan and outside its try block, so this row shows even when the
        // factory folder is missing or unreadable.
        if (!mAdditionalElementName.empty())
            names.insert(names.begin(), mAdditionalElementName);
        // Factory rows have no container: they never ask for their removal.
        for (const std::string& name : names)
            AddItem(name, KindOf(true, true, false, true), false);
    }
    if (mSetup.mIncludeUserBanks)
        AddUserBanks();
}

void SampleBankList::AddUserBanks()
{
    // The count of rows before any user bank is the place of the default bank. With 3 factory
    // rows, a bank "A" goes in at 3; the default bank, met later, also goes in at 3 and moves "A"
    // to 4.
    const std::size_t factoryCount = mItems.size();
    std::vector<std::string> names;
    try
    {
        const std::string folder = KindFolder(UserFolderName);
        // These overloads throw, so a folder that can't be made ends in the catch below: no user
        // rows are added, the factory rows stay, and the reason is kept for GetUserBankError.
        fs::create_directories(folder);
        fs::create_directories(fs::path(folder) / mSetup.mDefaultUserBank);
        names = BankFolderNames(folder, mIgnoredBanks);
    }
    catch (const std::exception& failure)
    {
        mUserBankError = failure.what();
        NORVANE_LOG("sample", CLog::Error, "Failed to create sample default user bank directory: ", failure.what());
        return;
    }
    for (const std::string& name : names)
    {
        const bool isDefault = name == mSetup.mDefaultUserBank;
        AddItem(name, KindOf(isDefault, false, false, true), true, isDefault ? factoryCount : mItems.size());
    }
}

int SampleBankList::LayoutItems()
{
    const int width = getWidth();
    // Everything scales with the width, each product cut to whole pixels: width 200 gives h 34,
    // pitch 34 + 6 = 40 and rowWidth 183.
    const int h = static_cast<int>(0.17 * width);
    const int pitch = h + static_cast<int>(0.2 * h);
    const int rowWidth = static_cast<int>(0.916 * width);
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        mItems[i]->setBounds(0, static_cast<int>(i) * pitch, rowWidth, h);
        mItems[i]->ApplyStyle(mStyle);
    }
    // The height includes one spare row: 3 rows at pitch 40 give 160.
    return static_cast<int>(std::max<std::size_t>(mItems.size() + 1, 1)) * pitch;
}

void SampleBankList::SelectItem(NewSampleBrowserItem* item, bool /*notify*/)
{
    if (item == nullptr)
        return;
    const std::string name = item->getName().toStdString();
    if (mSetup.mOwner != nullptr)
    {
        // The default user bank is reported as a user bank even when its row answers true to
        // IsFactory.
        mSetup.mOwner->OnBankSelected(name, item->IsFactory() && name != mSetup.mDefaultUserBank);
        SetCurrentItem(name);
    }
    ScrollToItem(*item);
    TakeFocusForSelection();
}

bool SampleBankList::keyPressed(const juce::KeyPress& key)
{
    if (key.isKeyCode(juce::KeyPress::rightKey))
    {
        if (mSetup.mOwner != nullptr)
            mSetup.mOwner->OnRightKeyPressed(key);
        // Right counts as handled even without an owner, so it never reaches MoveByKey.
        return true;
    }
    return MoveByKey(key);
}

void SampleBankList::RemoveItem(const std::string& name)
{
    // Only a request: SampleBrowser ignores it unless its user list is the current one and the
    // name is a plain bank name.
    if (mSetup.mOwner != nullptr)
        mSetup.mOwner->RemoveBank(name);
}

std::string SampleBankList::GetDeleteConfirmationText(const std::string& name) const
{
    const std::string& t = mSampleType;
    // The type is a singular word; the "s" after it in the text makes the plural.
    return "Are you sure you want to delete bank " + name + " ? All presets using " + t +
           "s coming from this bank will be affected.\nIf any " + t +
           "s of this bank were used in the current preset, they will be removed from their slots.";
}

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
