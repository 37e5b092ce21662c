#pragma once

// The sample browser's list of banks ("newsamplebanklist"): either the factory banks and then the
// user banks under a samples root folder (the default user bank first among the user banks), or
// the folders the user added, read from the root's folder list file. Arrow keys move the selection;
// the chosen bank, a confirmed removal and a move of the focus to the sample list go to the owner.
//
// Thread: the message thread only.

#include "SampleBrowser/Views/NewSampleBrowserList.h"
#include "PresetFolderNames.h"

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::SampleBrowser {

class NewSampleBankList : public NewSampleBrowserList
{
public:
    static constexpr const char* kFolderListFile = FolderExplorerPathFileName.data();

    class Owner
    {
    public:
        // factory: the bank is under "Factory", else under "User".
        virtual void OnBankSelected(const std::string& bankName, bool factory) = 0;
        virtual void OnBankRemoved(const std::string& name) = 0;
        virtual void FocusSampleList() = 0;

    protected:
        ~Owner() = default;
    };

    explicit NewSampleBankList(const std::string& name);
    static std::unique_ptr<NewSampleBankList> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    // What the browser sets before giving the list its root folder.
    struct Setup
    {
        Owner* mOwner = nullptr;
        std::string mDefaultUserBank;
        std::string mBankSubfolder;
        // false: the list shows the added folders of the folder list file.
        bool mListsBanks = true;
    };
    void Configure(const Setup& setup) { mSetup = setup; }
    const std::vector<std::string>& GetIgnoredBanks() const { return mIgnoredBanks; }
    NewSampleBrowserItem* GetCurrentItem() const { return mCurrentItem; }
    // Why the user banks could not be listed at the last rebuild; empty when they were.
    const std::string& GetUserBankError() const { return mUserBankError; }

    void SelectItemByName(const std::string& name, bool notify) override;
    bool keyPressed(const juce::KeyPress& key) override;

protected:
    int LayoutItems() override;
    void RefreshItems(bool factory, bool addNone) override;
    void RemoveItem(const std::string& name) override;
    void SelectItem(NewSampleBrowserItem* item, bool notify) override;
    std::string GetDeleteConfirmationText(const std::string& name) const override;
    void OnItemDeleted(NewSampleBrowserItem* item) override;

private:
    void ListBanks();
    void ListAddedFolders();
    void ReportUserBankError(const std::string& reason);

    Setup mSetup;
    NewSampleBrowserItem* mCurrentItem = nullptr;
    std::vector<std::string> mIgnoredBanks;
    std::string mUserBankError;
};

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
