#pragma once

// The first sample browser's bank list ("samplebanklist"): the factory banks (folders under
// <root>/Factory[/<sub>], after an optional extra leading element) and the user banks (under
// <root>/User[/<sub>], the default user bank first and made when missing); either group can be
// left out, so a browser uses one list for each. Up and Down move the selection, Right goes to the
// owner, and a confirmed removal of a user bank is asked of the owner.
//
// Thread: the message thread only.

#include "SampleBrowser/Views/SampleBrowserList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::SampleBrowser {

class SampleBankList : public SampleBrowserList
{
public:
    class Owner
    {
    public:
        virtual void OnBankSelected(const std::string& bankName, bool isFactoryBank) = 0;
        virtual void RemoveBank(const std::string& bankName) = 0;
        virtual void OnRightKeyPressed(const juce::KeyPress& key) = 0;

    protected:
        ~Owner() = default;
    };

    struct Setup
    {
        Owner* mOwner = nullptr;
        std::string mDefaultUserBank;
        std::string mBankSubfolder;
        bool mIncludeFactoryBanks = true;
        bool mIncludeUserBanks = true;
    };

    explicit SampleBankList(const std::string& name);
    static std::unique_ptr<SampleBankList> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    void Configure(const Setup& setup) { mSetup = setup; }
    const Setup& GetSetup() const { return mSetup; }
    const std::vector<std::string>& GetIgnoredBanks() const { return mIgnoredBanks; }
    // Why the user banks could not be listed at the last fill; empty when they were.
    const std::string& GetUserBankError() const { return mUserBankError; }

    bool keyPressed(const juce::KeyPress& key) override;

protected:
    int LayoutItems() override;
    void RefreshItems(bool factory, bool addNone) override;
    void RemoveItem(const std::string& name) override;
    void SelectItem(NewSampleBrowserItem* item, bool notify) override;
    std::string GetDeleteConfirmationText(const std::string& name) const override;

private:
    std::string KindFolder(std::string_view kind) const;
    void AddUserBanks();

    Setup mSetup;
    std::vector<std::string> mIgnoredBanks;
    std::string mUserBankError;
};

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
