#pragma once

// What both sample browsers ("samplebrowser" and "newsamplebrowser") are alike: the description's
// settings, where the parameter's sample lies and which bank is shown, the three buttons (close,
// import a folder, import a sample) and what their clicks emit, the shared signals, the message
// popup that tells a failure, a chosen path written as one gesture and one undo step, and the
// reload posted after a deletion done inside a list callback. Each browser keeps its binding, its
// lists, its keys and its own signals; how it reloads is its override.
//
// Thread: the message thread only.

#include "DeclarativeUI/SignalSlotOwner.h"
#include "PresetFolderNames.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class ISamplesManager;
class IUndoSystem;
} // namespace Norvane::JuceNorvaneLib
namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class ISharedContext;
class ISmartComponentListener;
class IViewControlled;
class SmartComponent;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
namespace Norvane::JuceNorvaneLib::Dialogs {
class MessagePopup;
}
namespace Norvane::JuceNorvaneLib::Widgets {
class NodeAttributes;
}

namespace Norvane::JuceNorvaneLib::SampleBrowser {

class SampleBrowserPanel : public juce::MessageListener
{
public:
    // What the browser reloads once a deletion done inside a list callback is over.
    class ReloadMessage : public juce::Message
    {
    public:
        // The first browser removes user banks only: its bank reload is of the user bank list.
        enum Kind : std::int32_t { kBanks = 0, kUserBanks = kBanks, kSamples = 1 };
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
    // The settings of node: the samples root from the manager (empty without one) and the bank and
    // sample attributes; throws CException, from source, for a required attribute missing.
    static Settings ReadSettings(const Widgets::NodeAttributes& node, ISamplesManager* manager, const char* source);

    // The undo history that takes each written path as one step (null: none).
    void SetUndoSystem(std::function<IUndoSystem*()> undo) { mUndo = std::move(undo); }
    // Imports may also go into the factory banks, and factory samples may be deleted.
    void SetSoundDesignMode(bool on) { mSoundDesignMode = on; }

    // Closes the browser; a click on the close button comes here.
    virtual void Hide() = 0;
    // Reloads what a posted ReloadMessage names.
    void handleMessage(const juce::Message& message) override;

    // ---- state, for the GUI description's tests
    const std::string& GetParamRoot() const { return mParamRoot; }
    const std::string& GetParamBank() const { return mParamBank; }
    const std::string& GetShownRoot() const { return mShownRoot; }
    const std::string& GetShownBank() const { return mShownBank; }
    const std::string& GetRootFolder() const { return mSettings.mRootFolder; }

    // Shows the popup as an error with that title and message and an "Ok" button; nothing without
    // a popup.
    void ShowFileError(const std::string& title, const std::string& message);
    void ShowLoadingError(const std::string& reason);

    // ---- imports: copies into the user banks, never over a file
    // Copies the sample into the shown bank; from a factory bank it goes to the default user bank
    // instead, but for the sound designers. select: the copy becomes the chosen sample.
    void ImportSample(const std::string& path, bool refresh, bool select);
    // Copies the folder's samples as a new user bank under a free name, and shows that bank.
    void ImportFolder(const std::string& path, bool refresh);
    // The ';'-separated paths: folders as AddFolder takes them, files with a sample extension as
    // imported samples (the last one chosen); then everything is reloaded.
    void AddMultipleSamples(const std::string& list);
    // A folder of the "AddFolder" slot; the browser with a folder view lists it there instead.
    virtual void AddFolder(const std::string& path, bool refresh) { ImportFolder(path, refresh); }
    // Shows the bank of that kind; the browser emits "SwitchedToFactoryBankList".
    virtual void SwitchToBankList(bool factory, const std::string& bank) = 0;

protected:
    // self is the browser as a component, as the listener of its buttons and as the binding of its
    // parameters; source names it in the log and in what its callbacks report.
    SampleBrowserPanel(DeclarativeUI::SmartComponent& self, DeclarativeUI::ISmartComponentListener& listener,
                       DeclarativeUI::IViewControlled& binding, const char* source, Settings settings);
    ~SampleBrowserPanel() override;

    // Throws CException for a malformed description: a slot selector (-1: none) without one value
    // per path parameter, a path parameter that holds no data, or no samples root.
    void CheckBinding(std::int64_t slotSelector, const std::vector<std::uint32_t>& pathIds);

    virtual void ReloadBanks() = 0;
    virtual void ReloadSamples() = 0;
    virtual void ReloadAll() = 0;
    // The imported copy at path becomes the current slot's sample.
    virtual void ChooseImported(const std::string& path) = 0;
    virtual bool HasSampleExtension(const std::string& path) const = 0;

    std::string Sub() const;
    std::string KindRoot(bool factory) const
    {
        return std::string(factory ? FactoryFolderName : UserFolderName) + Sub();
    }
    // Creates a shared signal by name: "FileNameChanged", "RemovedSample", "RemovedFolder" (text),
    // "OpenFolderNavigator", "OpenFileNavigator" (none), "SwitchedToFactoryBankList" (int). False
    // for any other name.
    bool RegisterSharedSignal(const std::string& name);
    // Listens to the buttons found (null ones are absent).
    void ListenToButtons();
    // Throws std::runtime_error when the GUI has no message popup.
    void FindMessagePopup(const DeclarativeUI::ISharedContext& context);
    // The click and deletion of a child, for the browser's listener overrides.
    void OnChildClicked(DeclarativeUI::SmartComponent* component);
    void OnChildDeleted(DeclarativeUI::SmartComponent* component);
    // Writes text (without terminator) into the data parameter id, between a begin and an end of
    // an edit and inside one undo transaction named after what and the file. Nothing for kNoParam.
    void WritePath(std::uint32_t id, const std::string& text, const std::string& what);
    // Hides the component and gives up the keyboard focus.
    void HideSelf();
    // Whether folder is a bank folder the user may write into: <root>/User[/sub]/<plain name>, or
    // under Factory in the sound-design mode.
    bool IsWritableBank(const std::string& folder) const;
    // Removes the user bank folder of that plain name with its files; its path, or empty when
    // nothing was removed (refused names are logged).
    std::string RemoveUserBank(const std::string& bank);
    // After a user bank was removed: a parameter whose sample lay in it points at the default bank
    // (its sample, paramSample, forgotten); the banks reload once the list callback is over and
    // "RemovedFolder" tells the folder.
    void ForgetRemovedBank(const std::string& bank, const std::string& folder, std::string& paramSample);

    const char* const mSource;
    Settings mSettings;
    std::string mParamRoot;
    std::string mParamBank;
    std::string mShownRoot;
    std::string mShownBank;
    boost::signals2::signal<void(const std::string&)>* mFileNameChanged = nullptr;
    boost::signals2::signal<void(const std::string&)>* mRemovedSample = nullptr;
    boost::signals2::signal<void(const std::string&)>* mRemovedFolder = nullptr;
    boost::signals2::signal<void()>* mOpenFolderNavigator = nullptr;
    boost::signals2::signal<void()>* mOpenFileNavigator = nullptr;
    boost::signals2::signal<void(int)>* mSwitchedToFactoryBankList = nullptr;
    DeclarativeUI::SmartComponent* mCloseButton = nullptr;
    DeclarativeUI::SmartComponent* mImportFolderButton = nullptr;
    DeclarativeUI::SmartComponent* mImportSampleButton = nullptr;
    Dialogs::MessagePopup* mMessagePopup = nullptr;
    bool mInSlotChange = false;
    bool mSwitchingBankList = false;
    bool mSoundDesignMode = false;
    std::function<IUndoSystem*()> mUndo;

private:
    DeclarativeUI::SmartComponent& mSelf;
    DeclarativeUI::ISmartComponentListener& mListener;
    DeclarativeUI::IViewControlled& mBinding;
    const std::string mClickWhere;
    const std::string mMessageWhere;
};

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
