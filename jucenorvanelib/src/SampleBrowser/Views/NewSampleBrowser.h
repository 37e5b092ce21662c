#pragma once

// The panel in which the user picks the audio sample of a sample-playing part ("newsamplebrowser").
// It drives its children, found by name: a bank list (<name>_FactoryBankList: factory and user
// banks under the samples root), a folder list (<name>_UserBankList: folders the user added
// anywhere, kept in the root's folder list file), a sample list (<name>_SampleList) and three
// buttons (<name>_Close, <name>_ImportFolder, <name>_ImportSample). Choosing a sample writes its
// full path into the current sample path parameter, one gesture and one undo step; a change of
// that parameter (preset, undo, automation) moves the browser to the sample's bank.
//
// Bound parameters by name: "sample-path..." (one per sample slot, in ascending id order),
// "cue-sample-path" (a second path for audition) and "current-sample" (the slot selector).
//
// Files: imports copy into the user banks (<root>/User[/<sub>]/<bank>), never over a file;
// deletions remove a single sample file or one user bank folder, and only inside the user banks
// (factory content too in the sound-design mode). Anything else is refused: the paths come from
// parameters, presets, the folder list file and the GUI's slots.
//
// Signals: "FileNameChanged", "SamplePathChanged", "RemovedSample", "RemovedFolder" (text),
// "OpenFolderNavigator", "OpenFileNavigator", "SampleDoubleClicked" (none),
// "SwitchedToFactoryBankList" (int). Slots: "AddFolder", "AddSample", "AddSamples",
// "AddMultipleSamples", "LoadInSampleRoot" (text), "ViewFactoryBankList" (int), "LoadPrevious",
// "LoadNext", "LoadingFailed", "CloseBrowser", "ClearSelection".
//
// Thread: the message thread only.

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "SampleBrowser/Views/NewSampleBankList.h"
#include "SampleBrowser/Views/NewSampleList.h"
#include "SampleBrowser/Views/SampleBrowserPanel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::SampleBrowser {

class NewSampleBrowser : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::ISmartComponentListener,
                         public DeclarativeUI::IViewControlled,
                         public NewSampleBankList::Owner,
                         public NewSampleList::Owner,
                         public SampleBrowserPanel
{
public:
    static constexpr const char* kFolderListFile = NewSampleBankList::kFolderListFile;

    // Which bound parameters play which role; -1 for none.
    struct Roles
    {
        std::vector<std::uint32_t> mSamplePathIds;
        std::int64_t mSlotSelectorId = -1;
        std::int64_t mCueId = -1;
    };

    NewSampleBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<std::uint32_t>& boundIds, Roles roles, Settings settings);
    ~NewSampleBrowser() override;
    // Throws CException for a malformed description (see the messages in the implementation).
    static std::unique_ptr<NewSampleBrowser> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                    DeclarativeUI::SShared& shared, ISamplesManager* manager);

    // ---- builder steps and toolkit entries
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void OpenComponent() override { Show(); }
    void CloseComponent() override { Hide(); }
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    // ---- owners of the lists
    void OnBankSelected(const std::string& bank, bool factory) override;
    void OnBankRemoved(const std::string& name) override;
    void FocusSampleList() override;
    void FocusBankList() override;
    void OnSampleSelected(const std::string& path, bool noSample, std::uint64_t rowData) override;
    void OnSampleCued(const std::string& path, std::uint64_t rowData) override;
    void OnSampleRemoved(const std::string& path) override;
    void OnCloseRequested(const std::string& rowName) override;

    // ---- what the slots do
    void Show();
    void Hide() override;
    // The one place where the lists get their folders and selections.
    void Refresh(bool forceBankList, bool forceSampleList, bool setSampleFolder, bool selectCue);
    // step -1, 0 or +1 across banks; load: choose (true) or cue (false).
    void StepSample(int step, bool load);
    void ViewFactoryBankList(int factory);
    void SwitchToBankList(bool factory, const std::string& bank) override;
    void LoadInSampleRoot(const std::string& text);
    void AddSample(const std::string& path, bool refresh, bool load);
    // In the folder view the folder is listed there (and kept in the folder list file) as it is.
    void AddFolder(const std::string& path, bool refresh) override;

    // ---- state, for the GUI description's tests
    const std::string& GetParamSamplePath() const { return mParamSamplePath; }
    const std::string& GetCueSamplePath() const { return mCueSamplePath; }
    bool IsFolderView() const { return mFolderView; }
    const Roles& GetRoles() const { return mRoles; }
    NewSampleBankList* GetCurrentBankList() const { return mCurrentBankList; }
    NewSampleBankList* GetBankList() const { return mLists[0]; }
    NewSampleBankList* GetFolderList() const { return mLists[1]; }
    NewSampleList* GetSampleList() const { return mSampleList; }
    // The current sample path parameter; kNoParam when none is bound.
    std::uint32_t CurrentSamplePathId();

private:
    void ReloadBanks() override { Refresh(true, false, true, false); }
    void ReloadSamples() override { Refresh(false, true, true, false); }
    void ReloadAll() override { Refresh(true, true, true, false); }
    void ChooseImported(const std::string& path) override { OnSampleSelected(path, false, 0); }
    bool HasSampleExtension(const std::string& path) const override;
    void ReadParameterLocation(std::uint32_t id, const std::string& data);
    void EmitSampleNames();
    bool PathFits(const std::string& path);
    void MoveToBank(NewSampleBankList& list, int direction, bool load);
    void TakeFocus(juce::Component& component);
    bool IsDeletableSample(const std::string& path) const;
    void RecordAddedFolder(const std::string& path);
    bool ForgetAddedFolder(const std::string& path);

    Roles mRoles;
    std::string mParamSamplePath;
    std::string mCueSamplePath;
    boost::signals2::signal<void(const std::string&)>* mSamplePathChanged = nullptr;
    boost::signals2::signal<void()>* mSampleDoubleClicked = nullptr;
    bool mShownBankIsFactory = false;
    NewSampleBankList* mCurrentBankList = nullptr;
    NewSampleList* mSampleList = nullptr;
    // Indexed by the view: 0 the bank list, 1 the folder list.
    std::array<NewSampleBankList*, 2> mLists{};
    bool mFolderView = false;
    std::uint64_t mChosenDepth = 0;
};

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
