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
#include "PresetFolderNames.h"

#include <juce_events/juce_events.h>

#include <array>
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

class NewSampleBrowser : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::ISmartComponentListener,
                         public DeclarativeUI::IViewControlled,
                         public NewSampleBankList::Owner,
                         public NewSampleList::Owner,
                         public juce::MessageListener
{
public:
    static constexpr const char* kFolderListFile = NewSampleBankList::kFolderListFile;

    // What the browser reloads once a deletion done inside a list callback is over.
    class ReloadMessage : public juce::Message
    {
    public:
        enum Kind : std::int32_t { kBanks = 0, kSamples = 1 };
        explicit ReloadMessage(std::int32_t kind) : mKind(kind) {}
        const std::int32_t mKind;
    };

    // The description's settings.
    struct Settings
    {
        std::string mRootFolder;
        std::string mDefaultBank;
        std::string mDefaultSample;
        std::string mDefaultUserBank;
        std::string mBankSubfolder;
    };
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

    // The undo history that takes each written path as one step (null: none).
    void SetUndoSystem(std::function<IUndoSystem*()> undo) { mUndo = std::move(undo); }
    // Imports may also go into the factory banks, and factory samples may be deleted.
    void SetSoundDesignMode(bool on) { mSoundDesignMode = on; }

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
    void handleMessage(const juce::Message& message) override;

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
    void Hide();
    // The one place where the lists get their folders and selections.
    void Refresh(bool forceBankList, bool forceSampleList, bool setSampleFolder, bool selectCue);
    // step -1, 0 or +1 across banks; load: choose (true) or cue (false).
    void StepSample(int step, bool load);
    void ViewFactoryBankList(int factory);
    void SwitchToBankList(bool factory, const std::string& bank);
    void LoadInSampleRoot(const std::string& text);
    void AddSample(const std::string& path, bool refresh, bool load);
    void AddFolder(const std::string& path, bool refresh);
    void AddMultipleSamples(const std::string& list);
    void ShowLoadingError(const std::string& reason);

    // ---- state, for the GUI description's tests
    const std::string& GetParamRoot() const { return mParamRoot; }
    const std::string& GetParamBank() const { return mParamBank; }
    const std::string& GetParamSamplePath() const { return mParamSamplePath; }
    const std::string& GetCueSamplePath() const { return mCueSamplePath; }
    const std::string& GetShownRoot() const { return mShownRoot; }
    const std::string& GetShownBank() const { return mShownBank; }
    bool IsFolderView() const { return mFolderView; }
    const Roles& GetRoles() const { return mRoles; }
    const std::string& GetRootFolder() const { return mSettings.mRootFolder; }
    NewSampleBankList* GetCurrentBankList() const { return mCurrentBankList; }
    NewSampleBankList* GetBankList() const { return mLists[0]; }
    NewSampleBankList* GetFolderList() const { return mLists[1]; }
    NewSampleList* GetSampleList() const { return mSampleList; }
    // The current sample path parameter; kNoParam when none is bound.
    std::uint32_t CurrentSamplePathId();

private:
    enum SignalIndex : std::size_t
    {
        kFileNameChanged,
        kSamplePathChanged,
        kRemovedSample,
        kRemovedFolder,
        kTextSignalCount
    };

    std::string Sub() const;
    std::string KindRoot(bool factory) const
    {
        return std::string(factory ? FactoryFolderName : UserFolderName) + Sub();
    }
    void ReadParameterLocation(std::uint32_t id, const std::string& data);
    void EmitSampleNames();
    void EmitText(SignalIndex index, const std::string& text);
    void WritePath(std::uint32_t id, const std::string& text, const char* what);
    bool PathFits(const std::string& path);
    void MoveToBank(NewSampleBankList& list, int direction, bool load);
    void TakeFocus(juce::Component& component);
    void ShowFileError(const std::string& title, const std::string& message);
    // Whether folder is a bank folder the user may write into: <root>/User[/sub]/<plain name>, or
    // under Factory in the sound-design mode.
    bool IsWritableBank(const std::string& folder) const;
    bool IsDeletableSample(const std::string& path) const;
    void RecordAddedFolder(const std::string& path);
    bool ForgetAddedFolder(const std::string& path);
    void ImportFolderIntoBanks(const std::string& path, bool refresh);
    bool HasSampleExtension(const std::string& path) const;

    Roles mRoles;
    Settings mSettings;
    std::string mParamRoot;
    std::string mParamBank;
    std::string mParamSamplePath;
    std::string mCueSamplePath;
    std::array<boost::signals2::signal<void(const std::string&)>*, kTextSignalCount> mTextSignals{};
    boost::signals2::signal<void()>* mOpenFolderNavigator = nullptr;
    boost::signals2::signal<void()>* mOpenFileNavigator = nullptr;
    boost::signals2::signal<void()>* mSampleDoubleClicked = nullptr;
    boost::signals2::signal<void(int)>* mSwitchedToFactoryBankList = nullptr;
    std::string mShownRoot;
    std::string mShownBank;
    bool mShownBankIsFactory = false;
    NewSampleBankList* mCurrentBankList = nullptr;
    NewSampleList* mSampleList = nullptr;
    // Indexed by the view: 0 the bank list, 1 the folder list.
    std::array<NewSampleBankList*, 2> mLists{};
    DeclarativeUI::SmartComponent* mCloseButton = nullptr;
    DeclarativeUI::SmartComponent* mImportFolderButton = nullptr;
    DeclarativeUI::SmartComponent* mImportSampleButton = nullptr;
    Dialogs::MessagePopup* mMessagePopup = nullptr;
    bool mInSlotChange = false;
    bool mSwitchingBankList = false;
    bool mFolderView = false;
    bool mSoundDesignMode = false;
    std::uint64_t mChosenDepth = 0;
    std::function<IUndoSystem*()> mUndo;
};

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
