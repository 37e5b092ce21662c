#pragma once

// The first sample browser ("samplebrowser"), an overlay that chooses the samples of one or more
// sample slots. Its children, found by name: <name>_FactoryBankList and the optional
// <name>_UserBankList (bank lists), <name>_SampleList, <name>_Close and, with the user bank list
// only, <name>_ImportFolder and <name>_ImportSample. A chosen sample's full path is written into
// the current slot's path parameter (one gesture, one undo step); the empty path stands for the
// default sample ("default-sample", listed first in the default factory bank).
//
// Bound parameters by position: one sample slot: the path parameter (and its additional
// parameter with "additional-parameters"); several: the slot selector, the path parameters, then
// the additional parameters.
//
// Imports copy into the user banks without replacing files; deletions remove one file or one user
// bank folder inside <root>/User only (factory content too in the sound-design mode).
//
// Signals: "FileNameChanged", "RemovedSample", "RemovedFolder" (text), "FileNameChangedOnIdx"
// (text, int), "OpenFolderNavigator", "OpenFileNavigator" (none), "SwitchedToFactoryBankList",
// "AdditionalDisplaySelected" (int). Slots: "AddFolder", "AddSample", "AddSamples",
// "AddMultipleSamples", "LoadInSampleRoot" (text), "ViewFactoryBankList",
// "AdditionalParamTrigger" (int), "LoadPrevious", "LoadNext", "LoadingFailed",
// "FactoryButtonClicked".
//
// Thread: the message thread only.

#include "DeclarativeUI/IViewControlled.h"
#include "SampleBrowser/Views/SampleBankList.h"
#include "SampleBrowser/Views/SampleList.h"
#include "SampleBrowser/Views/SampleBrowserPanel.h"
#include "Widgets/NTopLevelComponent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::SampleBrowser {

class SampleBrowser : public Widgets::NTopLevelComponent,
                      public DeclarativeUI::IViewControlled,
                      public SampleBankList::Owner,
                      public SampleList::Owner,
                      public SampleBrowserPanel
{
public:
    struct Settings : SampleBrowserPanel::Settings
    {
        // Each slot has a second parameter: whether its sample is shown in the additional display.
        bool mAdditionalParameters = false;
    };

    SampleBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<std::uint32_t>& ids, Settings settings);
    ~SampleBrowser() override;
    // Throws CException for a malformed description.
    static std::unique_ptr<SampleBrowser> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DeclarativeUI::SShared& shared, ISamplesManager* manager);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void Show() override;
    void Hide() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    void OnBankSelected(const std::string& bank, bool isFactoryBank) override;
    void RemoveBank(const std::string& bank) override;
    void OnRightKeyPressed(const juce::KeyPress& key) override;
    void OnLeftKeyPressed(const juce::KeyPress& key) override;
    void OnSampleSelected(const std::string& sample, bool isRootEntry) override;
    void RemoveSample(const std::string& path) override;
    void OnSampleChosen(const std::string& name) override;

    void Refresh(bool reloadBanks, bool reloadSamples);
    void StepSample(int delta);
    void ViewBankList(bool factory);
    void SwitchToBankList(bool factory, const std::string& bank) override;

    int GetSampleCount() const { return mSampleCount; }
    int CurrentSlot();
    std::uint32_t CurrentPathId();
    const std::string& GetParamSampleName() const { return mParamSampleName; }
    SampleBankList* GetCurrentBankList() const { return mCurrentBankList; }
    SampleBankList* GetFactoryBankList() const { return mFactoryBankList; }
    SampleBankList* GetUserBankList() const { return mUserBankList; }
    SampleList* GetSampleList() const { return mSampleList; }

private:
    void ReloadBanks() override { ViewBankList(false); }
    void ReloadSamples() override { Refresh(false, true); }
    void ReloadAll() override { Refresh(true, true); }
    void ChooseImported(const std::string& path) override { OnSampleSelected(path, false); }
    bool HasSampleExtension(const std::string& path) const override;
    std::uint32_t IdAt(int position) const { return GetParamIdFromIdx(position); }
    int AdditionalPosition();
    bool AdditionalOn();
    void SetAdditional(float value);
    void ReadPathValue(const std::string& value);
    void OnSlotChanged();
    void OnCurrentPathChanged();
    void ShowBankOf(const std::string& root, const std::string& bank);
    void SetListFolder(SampleBrowserList& list, const std::string& folder, bool force, bool itemsProtected,
                       bool addRootEntry);
    void MoveToBank(int direction);
    void FocusCurrentBankList();

    int mSampleCount = 1;
    bool mSingleSample = true;
    const bool mAdditionalParameters;
    std::string mParamSampleName;
    boost::signals2::signal<void(const std::string&, int)>* mFileNameChangedOnIdx = nullptr;
    boost::signals2::signal<void(int)>* mAdditionalDisplaySelected = nullptr;
    bool mShownIsFactory = true;
    SampleBankList* mCurrentBankList = nullptr;
    SampleList* mSampleList = nullptr;
    SampleBankList* mFactoryBankList = nullptr;
    SampleBankList* mUserBankList = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
