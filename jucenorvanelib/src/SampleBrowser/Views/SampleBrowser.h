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
#include "Widgets/NTopLevelComponent.h"
#include "PresetFolderNames.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class ISamplesManager;
class IUndoSystem;
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Dialogs {
class MessagePopup;
}

namespace Norvane::JuceNorvaneLib::SampleBrowser {

class SampleBrowser : public Widgets::NTopLevelComponent,
                      public DeclarativeUI::IViewControlled,
                      public SampleBankList::Owner,
                      public SampleList::Owner,
                      public juce::MessageListener
{
public:
    // What the browser reloads once a deletion done inside a list callback is over.
    class ReloadMessage : public juce::Message
    {
    public:
        enum Kind : std::int32_t { kUserBanks = 0, kSamples = 1 };
        explicit ReloadMessage(std::int32_t kind) : mKind(kind) {}
        const std::int32_t mKind;
    };

    struct Settings
    {
        std::string mRootFolder;
        std::string mDefaultBank;
        std::string mDefaultSample;
        std::string mDefaultUserBank;
        std::string mBankSubfolder;
        bool mAdditionalParameters = false;
    };

    SampleBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<std::uint32_t>& ids, Settings settings);
    ~SampleBrowser() override;
    // Throws CException for a malformed description.
    static std::unique_ptr<SampleBrowser> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DeclarativeUI::SShared& shared, ISamplesManager* manager);

    void SetUndoSystem(std::function<IUndoSystem*()> undo) { mUndo = std::move(undo); }
    void SetSoundDesignMode(bool on) { mSoundDesignMode = on; }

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
    void handleMessage(const juce::Message& message) override;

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
    void SwitchToBankList(bool factory, const std::string& bank);
    void ImportSample(const std::string& path, bool refresh, bool select);
    void ImportFolder(const std::string& path, bool refresh);
    void ShowLoadingError(const std::string& reason);

    int GetSampleCount() const { return mSampleCount; }
    int CurrentSlot();
    std::uint32_t CurrentPathId();
    const std::string& GetParamRoot() const { return mParamRoot; }
    const std::string& GetParamBank() const { return mParamBank; }
    const std::string& GetParamSampleName() const { return mParamSampleName; }
    const std::string& GetShownRoot() const { return mShownRoot; }
    const std::string& GetShownBank() const { return mShownBank; }
    SampleBankList* GetCurrentBankList() const { return mCurrentBankList; }
    SampleBankList* GetFactoryBankList() const { return mFactoryBankList; }
    SampleBankList* GetUserBankList() const { return mUserBankList; }
    SampleList* GetSampleList() const { return mSampleList; }

private:
    std::string Sub() const;
    std::string KindRoot(bool factory) const
    {
        return std::string(factory ? FactoryFolderName : UserFolderName) + Sub();
    }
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
    bool HasSampleExtension(const std::string& path) const;

    int mSampleCount = 1;
    bool mSingleSample = true;
    Settings mSettings;
    std::string mParamRoot;
    std::string mParamBank;
    std::string mParamSampleName;
    boost::signals2::signal<void(const std::string&)>* mFileNameChanged = nullptr;
    boost::signals2::signal<void(const std::string&, int)>* mFileNameChangedOnIdx = nullptr;
    boost::signals2::signal<void()>* mOpenFolderNavigator = nullptr;
    boost::signals2::signal<void()>* mOpenFileNavigator = nullptr;
    boost::signals2::signal<void(const std::string&)>* mRemovedSample = nullptr;
    boost::signals2::signal<void(const std::string&)>* mRemovedFolder = nullptr;
    boost::signals2::signal<void(int)>* mSwitchedToFactoryBankList = nullptr;
    boost::signals2::signal<void(int)>* mAdditionalDisplaySelected = nullptr;
    std::string mShownRoot;
    std::string mShownBank;
    bool mShownIsFactory = true;
    SampleBankList* mCurrentBankList = nullptr;
    SampleList* mSampleList = nullptr;
    SampleBankList* mFactoryBankList = nullptr;
    SampleBankList* mUserBankList = nullptr;
    DeclarativeUI::SmartComponent* mCloseButton = nullptr;
    DeclarativeUI::SmartComponent* mImportFolderButton = nullptr;
    DeclarativeUI::SmartComponent* mImportSampleButton = nullptr;
    Dialogs::MessagePopup* mMessagePopup = nullptr;
    bool mInSlotChange = false;
    bool mSwitchingBankList = false;
    bool mSoundDesignMode = false;
    std::function<IUndoSystem*()> mUndo;
};

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
