#pragma once

#include "Preset/PresetData.h"
#include "Preset/PresetExchange.h"
#include "Preset/PresetFile.h"
#include "Preset/PresetLoader.h"
#include "Preset/TakenName.h"
#include "Preset/ISysexConverter.h"

#include <SharedConstants.h>
#include <UserFolder.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib {

class IPresetManager;
class IPresetParamWrapper;
namespace SoundDesignManager {
struct PresetCheckResultContainer;
}
class IUndoSystem;
class IPlaylistHardware;
class StepDeadline;
class PresetBrowserController;

// Receives the notifications of a preset manager on the message thread.
class IPresetManagerMessageListener : public juce::MessageListener
{
public:
    // A posted notification: its code.
    class Message : public juce::Message
    {
    public:
        explicit Message(int code) : mCode(code) {}
        const int mCode;
    };

    explicit IPresetManagerMessageListener(IPresetManager& manager) : mManager(manager) {}
    void handleMessage(const juce::Message& message) override;

private:
    IPresetManager& mManager;
};

// One preset save in its three steps (IPresetManager::PrepareSave, WritePreparedSave,
// ListPreparedSave): the copy as it is written and its file (both renamed when a NextFree save
// took another name), and whether it was written, or why not.
struct PreparedSave
{
    PresetData mCopy;
    std::string mPath;
    TakenName mTaken = TakenName::Refuse;
    bool mWritten = false;
    // Not written: the name was taken (a Refuse save), or the system's error number (ENOSPC).
    bool mNameTaken = false;
    int mError = 0;
};

// The saving half of an import, done a part at a time (IPresetManager::SaveImportedPresets).
struct ImportSaving
{
    std::vector<PresetData> mPresets;
    std::size_t mNext = 0;
    // The bank the whole import goes to, chosen with the first part.
    std::string mBank;
    bool mBankChosen = false;
    // The presets checked so far for a name taken in their own bank, and whether one was.
    std::size_t mBankChecked = 0;
    bool mBankTaken = false;
    // When not 0, a part also ends once a multiple of it is saved (progress told in round steps).
    std::size_t mPartEvery = 0;
    ImportReport mReport;
    // The saving in three steps (PrepareImportedPart and the two after it): the presets made ready
    // so far, those of them still to be listed (a null save: refused before its write), and the
    // names given in the import's bank to presets not yet listed there.
    struct Ready
    {
        std::string mShown;
        std::optional<PreparedSave> mSave;
    };
    std::size_t mPrepared = 0;
    std::vector<Ready> mReady;
    std::set<std::string> mNamesGiven;
    // The search for free names, which goes on where it stood: for each name stripped of its suffix the first
    // "<name>_<n>" this import has not found taken or given yet (so that many presets of one name never go through
    // the same taken names again), and the next "<bank>_<n>" the bank's choice tries (0: the bank's own name).
    std::map<std::string, int> mNameSuffixes;
    int mBankSuffix = 0;
    // The bank folder this import made to claim its bank (another instance importing at once then
    // finds it taken and takes another), removed again when it is left empty; empty when none.
    std::string mClaimedFolder;
    // The steps of the settling run so far (SettleImportedPart), and whether all did.
    std::size_t mSettleSteps = 0;
    bool mSettled = false;
    // The last settling part left the result list still read beside the message thread: the next part finds it read
    // sooner after a short while (kListsPoll) than at once.
    bool mWaitingForLists = false;
    static constexpr std::chrono::milliseconds kListsPoll{2};
    // The last listing part found the index written by another instance, nothing of it listed: the next is best run
    // after a while (50 ms); such parts in a row so far.
    bool mWaitingForIndex = false;
    std::size_t mIndexBusyParts = 0;

    bool Done() const { return mNext >= mPresets.size(); }
};

// Result of a save: the file written (empty when none was), whether the save succeeded, and why it
// did not where that is known: the name was taken, the system's error number of the write, or why
// the file's place was refused before anything was written ("<path> is a symbolic link, ...").
struct SaveResult
{
    std::string mPath;
    bool mOk = false;
    bool mNameTaken = false;
    int mError = 0;
    std::string mRefusal;
};

// How IPresetManager::Save saves the current sound.
struct SaveOptions
{
    int mSlot = 0;
    // The saved preset becomes the current one (its path, its identity).
    bool mMakeCurrent = false;
    TakenName mTaken = TakenName::Refuse;
};

// The widget library's preset manager: the current preset and its file, the focus shown by
// information panels, listeners told on the message thread, and everything that needs only these.
// The plug-in derives its own manager and replaces most virtual operations.
class IPresetManager
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnPresetManagerChanged() = 0;
        virtual void OnPresetLoaded() = 0;
        virtual void OnPresetLoadingEnded() {}
        virtual void OnFocusedPresetChanged(const PresetDataId& /*id*/, int /*slot*/, int /*childIndex*/) {}
        // The current preset became edited, or no longer is (mModified changed).
        virtual void OnPresetModifiedChanged() {}
    };

    // Notification codes.
    static constexpr int kFocusedPresetChanged = 0;
    static constexpr int kPresetLoaded = 1;
    static constexpr int kPresetManagerChanged = 2;
    static constexpr int kPresetModifiedChanged = 3;

    // Whether the current preset was edited since it was loaded or saved. Edits set it from many
    // places; each change of its value is told to the listeners (kPresetModifiedChanged, through
    // PostListenerMessage), so that whatever shows the edited mark need not poll it.
    class ModifiedFlag
    {
    public:
        explicit ModifiedFlag(IPresetManager& owner) : mOwner(owner) {}
        ModifiedFlag(const ModifiedFlag&) = delete;
        ModifiedFlag& operator=(const ModifiedFlag& other) { return *this = static_cast<bool>(other); }
        ModifiedFlag& operator=(bool modified);
        operator bool() const { return mModified; }

    private:
        IPresetManager& mOwner;
        bool mModified = false;
    };

    explicit IPresetManager(std::unique_ptr<PresetLoader> loader);
    IPresetManager(const IPresetManager&) = delete;
    IPresetManager& operator=(const IPresetManager&) = delete;

    // ---- virtual operations, in the order the plug-in's manager relies on ----
    virtual ~IPresetManager();
    virtual void* GetControllerObject() { return nullptr; }
    // The plug-in's interface builders are not a preset operation: a manager that has them
    // implements DeclarativeUI::IEditorBuilders beside this interface.
    virtual bool CanSave(const PresetData& preset);
    virtual bool UpdateSignatureState(const PresetDataId& /*id*/) { return true; }
    virtual bool VerifyPresetSignature() { return true; }
    virtual bool IsBrowsingAllowed() { return true; }
    virtual bool IsPreviewMode() { return false; }
    virtual bool IsPresetChangePending() { return false; }
    // Fixed parameter sets the plug-in's manager recognises by index.
    virtual bool IsParamInFixedSet1(int /*paramIndex*/) { return false; }
    virtual bool IsParamInFixedSet2(int /*paramIndex*/) { return false; }
    virtual bool IsParamInFixedSet3(int /*paramIndex*/) { return false; }
    virtual bool IsParamInFixedSet4(int /*paramIndex*/) { return false; }
    virtual bool IsParamInFixedSet5(int /*paramIndex*/) { return false; }
    virtual void ApplyTextSettings(const std::map<std::string, std::string>& /*settings*/, bool /*save*/) {}
    virtual int HandleControllerRequest(int /*kind*/, const PresetData& /*preset*/, const std::string& /*text*/)
    {
        return 0;
    }
    virtual void OnPresetEdited() {}
    virtual void OnPresetSelectionChanged() {}
    virtual bool IsSoundDesignModeEnabled() { return false; }
    virtual void SetSoundDesignModeEnabled(bool /*enabled*/) {}
    virtual bool IsSoundDesignModeAvailable() { return false; }
    virtual bool IsValidatorModeEnabled() { return false; }
    virtual void RefreshHardwareDisplay() {}
    virtual void SetTypeShortcutParam(double /*value*/) {}
    virtual void SetPlaylistPositionParam(double /*value*/) {}
    virtual void SendTextToHardware(const std::string& /*text*/) {}
    virtual void SetBrowseStateParam(double /*value*/) {}
    virtual double GetBrowseStateParam() { return 0.0; }
    virtual bool IsRestoringState() { return false; }
    virtual bool IsControllerBusy() { return false; }
    virtual bool IsLoadingPreset() { return false; }
    virtual bool IsEngineSwapInProgress() { return false; }
    virtual void SetGuiRebuildPending(bool /*pending*/) {}
    virtual void SetPresetLoadingParam(bool /*on*/, int /*slot*/) {}
    virtual bool IsEditingPresetInfo() { return mEditingPresetInfo; }
    virtual void SetEditingPresetInfo(bool editing) { mEditingPresetInfo = editing; }
    virtual void UpdateMultiModeParam(int /*slot*/) {}
    virtual bool IsSlotLoading() { return false; }
    virtual void CancelPendingLoad();
    virtual void SetCurrentPreset(const PresetData& preset, const std::string& path, int slot);
    virtual void SetCurrentPresetFavorite(bool on);
    virtual void ClearCurrentPresetComment();
    virtual void FocusPresetOnSlot(int slotIndex, int childIndex);
    virtual bool Load(const PresetData& preset, const PresetLoader::PresetToLoadInfo& info);
    virtual SaveResult Save(const PresetData& preset, const SaveOptions& options);
    virtual std::string GetPluginInstrumentName();
    // The name of the instrument loaded in the slot, with its major version from 2 on (as
    // GetInstrumentName gives it); this product's instrument where the manager knows no slots.
    virtual std::string GetSlotInstrumentName(int slot);
    virtual bool ConvertSingleOnSlot1ToMulti();
    virtual bool TurnMultiToSingle(int slot);
    virtual void SetSelectedSlot(int slot) { mSelectedSlot = slot; }
    virtual bool IsSlotEnabled() { return true; }
    virtual bool CanLoadPresets() { return true; }
    virtual bool IsHardwareConnected() { return false; }
    virtual bool SetStateFromPresetData(const PresetData& /*preset*/) { return true; }
    virtual PresetData GetDefaultPresetData() { return {}; }
    virtual int GetSlotInstrument(int /*slot*/) { return 0; }
    virtual void ConvertCurrentEditedPresetFromSingleToMulti(bool fillParts);
    virtual void ConvertCurrentEditedPresetFromMultiToSingle();
    virtual PresetData GetCurrentEditedPresetData();
    virtual PresetData GetCurrentEditedPresetData(int slot);
    virtual bool WriteCurrentEditedPresetToTemporaryFile(std::string& path);
    virtual bool WriteSlotToTemporaryFile(std::string& path, int slot);
    virtual bool WritePresetFileSlotToTemporaryFile(std::string& path, int slot, const std::string& source,
                                                    bool keepName);
    virtual bool WritePresetToTemporaryFile(std::string& path, const PresetData& preset);
    virtual void OnDatabaseReady() {}
    virtual bool IsPresetDatabaseReady() { return false; }
    virtual bool IsHardwarePreset() { return false; }
    virtual void OnBrowserOpened() {}
    virtual double ConvertParamValue(const std::string& /*name*/, int /*slot*/, int /*part*/, double value)
    {
        return value;
    }
    virtual bool IsNksBrowserActive() { return false; }
    // Shows the instrument's NKS description (an in-house check of its host layout); this manager
    // has none to show.
    virtual void ShowNksDescription() {}
    virtual void OnNksBrowserOpened() {}
    virtual void OnNksBrowserClosed() {}
    virtual bool HasSysexSupport() { return false; }
    // The product information of an instrument: a JSON object of texts such as "ResourcesUrl" and
    // "FAQUrl"; false where there is none, as for this product, which publishes no addresses.
    virtual bool GetProductInfo(juce::var& information, std::int32_t instrument)
    {
        (void)information;
        (void)instrument;
        return false;
    }
    virtual void RefreshPresetViewer() {}
    // The connected hardware controller's playlist screen (not owned); null without one.
    virtual IPlaylistHardware* GetPlaylistHardware() { return nullptr; }
    // Makes the hardware controller of that name the one the plug-in talks to; nothing without a
    // plug-in controller.
    virtual void SelectMidiController(const std::string& /*name*/) {}
    // Speaks the text to a screen reader while the plug-in's accessibility mode is on; nothing
    // without a plug-in controller.
    virtual void AnnounceForAccessibility(const std::string& /*text*/) {}
    // Whether the plug-in runs in the maker's standalone application rather than in a host;
    // false without a plug-in controller.
    virtual bool IsStandalone() const { return false; }
    virtual void OnHardwareConnectionChanged() {}
    virtual int GetHardwareState() { return 0; }
    virtual std::string GetMappedControlName(const std::string& name) { return name; }
    virtual void AddFilesToExport(PresetData& /*preset*/, std::vector<FileToExport>& /*files*/, bool /*flag*/) {}
    // Receives the additional files of an imported preset (may change their paths and drop some) and
    // answers the folder they go in. Nothing is written without a folder; the base names none.
    // Thread: the import's reading thread (the editor's import worker; the console hands it to the
    // message thread): an override works on its arguments and on what it reads alone, never on
    // the manager's state, which is the message thread's.
    virtual std::filesystem::path HandleImportedFiles(PresetData& /*preset*/, std::vector<FileToImport>& /*files*/,
                                                      bool /*flag*/)
    {
        return {};
    }
    virtual std::string GetParamName(std::uint32_t paramId);
    virtual std::string GetParamShortName(std::uint32_t paramId);
    virtual std::vector<std::uint32_t> GetParamIds(int slot);
    virtual std::pair<std::string, std::string> GetParamDisplayValue(const std::string& name, float value);
    virtual std::string GetParamDisplayName(const std::string& name) { return name; }
    virtual std::vector<std::uint32_t> GetPreparedParamIds(int slot);
    virtual void OnSlotSettingsChanged() {}
    virtual void OnEditorClosed() {}
    virtual IUndoSystem* GetUndoSystem() { return nullptr; }
    virtual void* GetControllerInterface() { return nullptr; }
    virtual void BeginPresetChange(int /*kind*/) {}
    virtual void EndPresetChange() {}
    virtual void CancelPresetChange() {}
    // A load about to be asked for elsewhere (a playlist's step) is to be one undoable step: the
    // sound and the playlist's entry played until now are its "before", taken at once, and single
    // edits are not recorded until the load ends (EndPresetChange) or is given up
    // (CancelPresetChange). A manager without an undo history has nothing to take.
    virtual void BeginPresetLoadUndo(int /*part*/) {}
    // The running instrument as the sound-design tools drive it (message thread). The preset made
    // the instrument's state at once (false without a plug-in controller); the preset the
    // instrument now holds (a default record without one); one macro (single) or every macro of
    // the slot made afresh with its default name; the slot's mappings and macros rebuilt from the
    // mapping configuration and the loaded preset.
    virtual bool ApplyPresetData(const PresetData& /*preset*/) { return false; }
    virtual PresetData GetCurrentPresetData() { return {}; }
    virtual bool GenerateSlotMacros(int /*slot*/, std::uint32_t /*macroIndex*/, bool /*single*/) { return false; }
    virtual bool ReloadSlotMappings(int /*slot*/, std::uint32_t /*macroIndex*/, bool /*single*/) { return false; }
    // Repairs the macro mappings of the instrument's current preset (both parts of a host preset
    // and the macro slots): ranges back within 0..1 and macro values recomputed so that the
    // parameters keep their values. True when anything changed, by this call or by the load that
    // made the preset current.
    virtual bool FixMacroMappings() { return false; }
    // The pack validation's sample check of one preset of an instrument that plays samples: the
    // samples the preset names are looked for and what is missing is filed into errors. An
    // instrument that plays no samples has nothing to check.
    virtual void ValidatePresetSamples(SoundDesignManager::PresetCheckResultContainer& /*errors*/,
                                       const PresetData& /*preset*/)
    {
    }
    // The instrument's current state written as a preset file among the temporary presets (the
    // tour editor's preloaded presets start from it); path gets the file. False when nothing could
    // be written; throws CException without a parameter wrapper.
    virtual bool SaveCurrentStateToFile(std::string& path)
    {
        return WritePresetToTemporaryFile(path, GetCurrentEditedPresetData());
    }
    // Numeric settings of the browser kept from one run to the next (the first slot's preferences
    // in the plug-in); none without a plug-in controller, where a write is dropped.
    virtual std::optional<double> GetPreference(const std::string& /*key*/) { return std::nullopt; }
    virtual void SetPreference(const std::string& /*key*/, double /*value*/) {}
    // The preset toolbar is about to step to the previous (-1) or next (1) preset, for a product
    // that follows the user's browsing; this manager follows nothing.
    virtual void OnPresetBrowsed(int /*direction*/) {}

    // ---- non-virtual operations ----
    // 1 while a panel preset of the editor is being applied, 0 otherwise.
    void SetPanelPresetLoading(int state) { mPanelPresetLoading = state; }
    int GetPanelPresetLoading() const { return mPanelPresetLoading; }
    // Delivers a notification: at once on the message thread, posted to it from any other thread.
    void PostListenerMessage(int code);
    void NotifyPresetLoaded();
    // A part of the current preset was replaced or emptied: the preset is modified, and the
    // listeners are shown the current identity as the one edited on that slot (notification 0).
    void NotifySlotEdited(unsigned slot);
    // Throws std::runtime_error when no browser controller is attached.
    PresetBrowserController& GetPresetBrowserController() const;
    void AssertPresetParamWrapper() const;
    PresetData BuildCurrentPresetData(IPresetParamWrapper& wrapper, int slot, int part);
    void SetCurrentPresetIdentity(const PresetDataId& id, int hostKind);
    bool IsPresetVersionSupported(const PresetData& preset, int instrument);
    void FocusCurrentPreset(int slot);
    void LoadSingleIntoPart(const PresetDataId& id, int source, int destination);

    // The identity being edited: the current one, or the part of a host preset the selected slot
    // names; and the list of child identities that goes with it.
    PresetDataId& GetEditedIdentity();
    const PresetDataId& GetEditedIdentity() const;
    std::vector<PresetDataId>& GetEditedList();

    // Preset files (folder layout, saving, temporary files).
    std::string GetPresetsFolder() const;
    // The file a save of an ordinary (not playlist) preset of this identity writes.
    std::string GetPresetSavePath(const PresetDataId& id) const;
    // What the user is told of a save of this identity that failed: "The preset could not be
    // saved", with why where it is known ("... : the disk holding <folder> is full.", from the
    // write's own error in result or from the disk's free room); while the browser's index can
    // only be read, its refusal ("The preset was not saved: the preset browser can only read its
    // index now: … Nothing was changed."), and the save writes nothing then.
    std::string DescribeSaveFailure(const PresetDataId& id, const SaveResult& result = {}) const;
    SaveCheckResult CheckCanSave(const PresetDataId& id);
    // taken: what the save does when its file's name is taken (TakenName).
    SaveResult SavePresetFileAndUpdatePresetList(const PresetData& preset, int slot, bool keepVersions, bool refresh,
                                                 TakenName taken);
    // The same save in its three steps, for a caller that writes the file on a worker (its syncs
    // to disk may take long on a busy disk): the copy and its file made ready (message thread;
    // null, logged, for a file the save may not go to), written (any thread; logged when not),
    // then listed (message thread). refusal, when given, gets why a file's place was refused.
    std::optional<PreparedSave> PrepareSave(const PresetData& preset, int slot, bool keepVersions, TakenName taken,
                                            std::string* refusal = nullptr);
    static bool WritePreparedSave(PreparedSave& save);
    SaveResult ListPreparedSave(const PreparedSave& save, bool refresh);
    bool ClearTemporaryPresets();

    // Exchange archives of presets and banks.
    ExportResult Export(const std::string& path, std::vector<PresetData> presets);
    // Reads the archive and saves its presets (see PresetData::Import and AddPresetsToDataBase).
    bool Import(const std::string& path, std::vector<PresetData>& presets, std::vector<PresetDataId>& failed,
                ImportReport* report = nullptr);
    // Saves imported presets and lists them, all at once (see SaveImportedPresets).
    void AddPresetsToDataBase(std::vector<PresetData>& presets, bool fromImport);
    // Saves the next count presets of an import (message thread), so that a large import can
    // leave the message thread between its parts. Nothing is ever written over a preset the
    // import did not write: when any preset's name is taken, in the database or on disk (a file
    // not indexed yet), the whole import goes to a new bank "<bank>_1", and a name still taken
    // there becomes "<name>_1". Saved and failed presets go to the report. With the last part the
    // archive's bank picture becomes the bank's and its additional files stay, when any preset was
    // saved; otherwise both are taken back (see ImportedBankImage, ImportedFiles).
    void SaveImportedPresets(ImportSaving& saving, std::size_t count, bool fromImport = true);
    // The same, as much as fits in one part of message-thread time (at least one step: a check of
    // the bank's names or a save), so that no part holds the host for long whatever the presets
    // cost; the list is filtered again once the last preset is saved.
    void SaveImportedPresets(ImportSaving& saving, StepDeadline& deadline, bool fromImport = true);
    // The same saving for an import that has a worker of its own (the console's), each part in
    // three steps so that no file is written on the message thread: PrepareImportedPart names and
    // makes ready as many presets as the deadline allows (message thread), WriteImportedPart writes
    // their files (the worker; stops between files when told), ListImportedPart lists the written
    // ones as the deadline allows (message thread; mNext counts them; a part's rows go to the index
    // in one transaction, which while another instance writes the index waits only
    // StepDeadline::kIndexWait and lists nothing, mWaitingForIndex set; after 200 such parts in a
    // row the presets not listed are refused with the reason; a transaction the index refuses for another reason
    // has the part list nothing and the presets left refused at once, saying so), until all are listed; then SettleImportedPart, in parts of its own as
    // the deadline allows, installs the bank picture, keeps or takes back the additional files and
    // refreshes the lists a step at a time (mSettled once done). The names and the bank are chosen
    // as above.
    void PrepareImportedPart(ImportSaving& saving, StepDeadline& deadline);
    static void WriteImportedPart(ImportSaving& saving, const std::function<bool()>& stop);
    void ListImportedPart(ImportSaving& saving, StepDeadline& deadline);
    // The file system's share of the settling, for the import's worker once every preset is listed: an import that
    // saved nothing takes its additional files back here (a removal may wait for the disk), stopping between files
    // when stop() says so (what is left then stays). SettleImportedPart takes back the rest a file at a time.
    static void SettleImportedFiles(ImportSaving& saving, const std::function<bool()>& stop);
    void SettleImportedPart(ImportSaving& saving, StepDeadline& deadline);
    // Whether a preset of that identity (as a user preset) is listed or its file is on disk.
    bool IsImportNameTaken(const PresetDataId& id, bool sameBank);

    // The bank an import goes to: its own, or a new "<bank>_<n>" when any of its presets would
    // take a name already there.
    std::string ChooseImportBank(const std::vector<PresetData>& presets);

    // System-exclusive dumps: the product's converter, where it has one (none by default).
    void SetSysexConverter(std::unique_ptr<ISysexConverter> converter) { mSysexConverter = std::move(converter); }
    bool HasSysexConverter() const { return mSysexConverter != nullptr; }
    // The preset files the converter wrote into the folder from the dump; empty without a
    // converter, when it converted nothing, or when it failed (logged).
    std::vector<std::string> ConvertSysexFile(const std::filesystem::path& dump, const std::filesystem::path& folder);

    // ---- state; the library's own classes use it directly ----
    std::set<IListener*> mListeners;
    IPresetManagerMessageListener mMessageListener{*this};
    std::string mPresetsRoot = "./";
    std::unique_ptr<PresetBrowserController> mPresetBrowserController;
    std::unique_ptr<PresetLoader> mPresetLoader;
    PresetData mCurrentPreset;
    ModifiedFlag mModified{*this};
    std::string mCurrentPath;
    int mCurrentSlot = 0;
    int mSelectedSlot = 0;
    std::unique_ptr<IPresetParamWrapper> mPresetParamWrapper;
    bool mBatchSave = false;
    PresetDataId mFocusedId;
    int mFocusedSlot = 0;
    int mFocusedChildIndex = -1;
    bool mEditingPresetInfo = false;
    std::string mResourcesFolder;
    bool mReservedFlag1 = false;
    bool mReservedFlag2 = false;
    int mPanelPresetLoading = 0;

private:
    friend class IPresetManagerMessageListener;
    std::unique_ptr<ISysexConverter> mSysexConverter;
    void DeliverListenerMessage(int code);
    bool WriteTemporaryFile(std::string& path, const std::string& bank, const PresetData& preset);
    // One part of an import's saving: more(true) before each check of the bank's names, more(false)
    // before each save; false ends the part. listEachPart filters the list after every part, not
    // only after the last.
    void SaveImportedPart(ImportSaving& saving, bool fromImport, const std::function<bool(bool forBank)>& more,
                          bool listEachPart);
    // Gives the preset the import's bank and a name not taken there (nor in given, names of the
    // import not listed yet): its own, else the first free "<name>_<n>" from suffixes' n on. One
    // candidate at least, the next ones while more() allows (none: all); false when more() ended
    // the search before a name was found, which the next call goes on with.
    bool NameImportedPreset(PresetData& preset, const std::string& bank, const std::set<std::string>& given,
                            std::map<std::string, int>& suffixes, const std::function<bool()>& more);
    // The bank's choice, one name at a time while more(true) allows; true once chosen.
    bool ChooseImportBankPart(ImportSaving& saving, const std::function<bool(bool forBank)>& more);
    // "<bank>_<n>", the first that no bank or folder has yet.
    std::string FreeImportBank(const std::vector<PresetData>& presets);
    // The same from candidate next on (0: the bank's own name), one at least, the next ones while
    // more() allows (none: all); nothing when more() ended the search first, next then the one to
    // go on with. With claimFor, a candidate is free only once its folder is made here (its path
    // kept in claimFor's mClaimedFolder): one another instance made a moment before is taken.
    std::optional<std::string> FreeImportBankFrom(const std::vector<PresetData>& presets, int& next,
                                                  const std::function<bool()>& more, ImportSaving* claimFor = nullptr);
    // The folder the presets of this import's first preset go to in bank.
    std::string ImportBankFolder(const PresetData& preset, const std::string& bank) const;
    // Makes the folder of bank for the import: None when made here (kept in claimFor), Exists when
    // another import made it first, another refusal when it cannot be made (the saves then say why).
    FileRefusal ClaimImportBankFolder(const PresetData& preset, const std::string& bank, ImportSaving& claimFor) const;
};

} // namespace Norvane::JuceNorvaneLib
