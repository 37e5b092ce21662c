#pragma once

#include "Params/ParamIds.h"
#include "Preset/AsyncPresetLoader.h"
#include "Preset/IBrowserFilterRefresh.h"
#include "Preset/IConsolePresets.h"
#include "Preset/IHardwareFilterParams.h"
#include "Preset/IHardwarePresets.h"
#include "Preset/ILoadedPresetNews.h"
#include "Preset/IMessagePresets.h"
#include "Preset/IPresetLoadRequests.h"
#include "Preset/IPresetManager.h"
#include "Preset/IStatePresetSteps.h"
#include "Preset/ITutorialSettings.h"
#include "Preset/MessageThreadCalls.h"
#include "Preset/PresetApplier.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

class IPresetController;
class IStateBrowser;
class PresetParamWrapper;

// A load of a preset file as the browser asks for it.
struct PresetFileLoadRequest
{
    std::string mPath;
    std::int32_t mPlaylistEntry = -1;
    std::int32_t mInstrumentId = 0;
    std::uint32_t mFlags = 0;
    std::uint8_t mReserved = 0;
    bool mAsync = false;
};

// The plug-in's preset manager: hands loads to its loader, whose steps apply them through this
// manager's applier (the values into the slot's parameters; a load of the loader's worker stages
// them there and its steps hand the rest to the message thread); it keeps the current preset and
// its listeners, which learn of each load through the applier's events it subscribes to, and
// answers the widget library's questions with the controller's state. The tours keep their
// offers' state in slot 0's settings through it. The controller's interface builders are the
// editor side's (VST3/EditorPresetManager), not this manager's.
class PresetManager : public JuceNorvaneLib::IPresetManager,
                      public JuceNorvaneLib::ITutorialSettings,
                      public IHardwareFilterParams,
                      public IHardwarePresets,
                      public IBrowserFilterRefresh,
                      public ILoadedPresetNews,
                      public IMessagePresets,
                      public IPresetLoadRequests,
                      public IStatePresetSteps,
                      public IConsolePresets
{
public:
    using PresetData = JuceNorvaneLib::PresetData;
    using PresetDataId = JuceNorvaneLib::PresetDataId;
    using PresetToLoadInfo = JuceNorvaneLib::PresetLoader::PresetToLoadInfo;

    // The controller may be attached later; until then the manager answers as one without a
    // controller does. The in-house mode markers are read now.
    explicit PresetManager(IPresetController* controller);
    ~PresetManager() override;

    void AttachController(IPresetController* controller)
    {
        mController = controller;
        mApplier.AttachController(controller);
    }
    IPresetController* GetController() const { return mController; }
    AsyncPresetLoader& GetLoader() { return static_cast<AsyncPresetLoader&>(*mPresetLoader); }
    PresetParamWrapper& GetParamWrapper();

    // ---- loading ----
    // A preset applied at once, live, on this thread; false leaves the previous preset in force
    // (and logs why).
    bool Load(const PresetData& preset, const PresetToLoadInfo& info) override;
    // The loader's entry: queued for the worker (async) or loaded at once. A part request carries a
    // copy of the current preset from here, the thread that owns it.
    bool RequestLoad(const PresetLoadRequest& request) override;
    // Loaded at once on this thread, as RequestLoad does a synchronous request, saying why it failed.
    PresetLoadOutcome LoadNow(const PresetLoadRequest& request) override;
    bool HasLoadUnderWay() const override
    {
        return mPresetLoader && static_cast<const AsyncPresetLoader&>(*mPresetLoader).HasLoadUnderWay();
    }
    // The browser's file load; nothing is returned.
    void LoadPresetFile(const PresetFileLoadRequest& request);
    // Runs the work on the message thread and waits for it (at once when called there or without a
    // message loop); the wait gives up when the plug-in terminates before the work has started.
    // Any thread, several at once (the loader's worker and initialize): each call's work runs once,
    // in the order of the calls.
    void RunOnMessageThreadAndWait(const std::function<void()>& work) { mMessageThreadCalls.RunAndWait(work); }
    // The controller's terminate: aborts waits on the message thread and stops the loader thread.
    void Terminate();
    bool IsAborting() const { return mMessageThreadCalls.IsAborted(); }
    // 0 idle, 1 while the loader prepares a preset.
    int GetStateCode() const;

    void SetPresetLoadingParam(bool on, int slot) override;
    void SetPresetLoading(bool on, int slot) { SetPresetLoadingParam(on, slot); }

    // ---- the edited part ----
    // Message thread. The part (0: the whole preset, 1 or 2: a part of a multi preset) the editor
    // edits; a part shows its view. Nothing thrown: a failure to show is logged.
    void SetCurrentPart(int part);
    int GetCurrentPart() const { return mCurrentPart; }

    // ---- state queries ----
    bool IsRestoringState() override;
    bool IsControllerBusy() override;
    bool IsSlotLoading() override;
    bool IsPreviewMode() override;
    // True while a preset is being applied (the controller's preset-loading flag).
    bool IsPresetBeingApplied() const;
    bool IsCurrentPresetMulti() const;
    // Whether the current preset failed its signature check.
    bool HasFailedSignature() const { return mApplier.HasFailedSignature(); }

    // ---- hardware-preset signature ----
    // The check of the current preset.
    bool VerifyPresetSignature() override;
    bool UpdateSignatureState(const PresetDataId& id) override;
    // The signature state from a whole preset (the loader's preparation).
    bool UpdateSignatureStateOf(const PresetData& preset);
    // The public key of the check: a PEM file, a setting of the installation. Without one,
    // hardware presets count as unverified.
    void SetSignatureKeyFile(const std::string& path);

    // ---- single and multi ----
    bool ConvertSingleOnSlot1ToMulti() override;
    bool TurnMultiToSingle(int slot) override;
    void ConvertCurrentEditedPresetFromSingleToMulti(bool fillParts) override;
    void ConvertCurrentEditedPresetFromMultiToSingle() override;
    void UpdateMultiModeParam(int slot) override;
    void SetCurrentPreset(const PresetData& preset, const std::string& path, int slot) override;

    // ---- reserved parameters of slot 0 written for the browser and the hardware ----
    // "Hardware TonedeckMk2 Filter Display" to item / (items - 1), 0 with a single item.
    void SetHardwareFilterDisplay(float item) override;
    // "Hardware TonedeckMk2 Filter Mode" to the value as given.
    void SetHardwareFilterMode(float value) override;
    // Reserved host parameter 12 to the index normalised over its value list.
    void SetPlaylistPositionParam(double index) override;
    void SetPlaylistPosition(float index) { SetPlaylistPositionParam(index); }
    void SetTypeShortcutParam(double index) override;
    // Reserved host parameter 11 to the value as given.
    void SetBrowseStateParam(double value) override;
    double GetBrowseStateParam() override;

    // ---- edits ----
    // An edit of a parameter (kNoParamId for none) of a slot: the current preset is modified.
    bool MarkPresetModified(ParamId id, int slot, int presetGroup);
    bool IsModified() const { return mModified; }
    // After an undo or redo: the sound is edited unless it is again the one last loaded or saved
    // (the same preset with the same values). Nothing when the history moved to another preset.
    void FollowLoadedSound();
    // The sound heard now, unedited, is the one an undo may bring back (a load or a save does this
    // itself); nothing while it is edited or while the history moves.
    void RememberLoadedSound();
    // A restored state that was edited: no sound of this preset is known unedited.
    void ForgetLoadedSound() override { mLoadedSound.reset(); }

    // ---- the hardware's reads ----
    JuceNorvaneLib::PresetBrowserController* GetPresetBrowser() const override
    {
        return mPresetBrowserController.get();
    }
    const PresetDataId& GetCurrentPresetId() const override { return mCurrentPreset.mId; }
    // (IsCurrentPresetModified, below, answers the hardware and a host's state alike.)

    // ---- the services ----
    // The browser's smart filters counted again; throws while there is no browser.
    void RefreshSmartFilters() override;

    // ---- the listeners, as the presets' hosting tells them (message thread) ----
    void AddListener(IListener& listener) { mListeners.insert(&listener); }
    // Each listener hears that the opening sound is loaded, at once.
    void TellListenersPresetLoaded();
    // Each listener hears that the manager changed, at once; one that leaves while another hears is
    // not told.
    void TellListenersManagerChanged();

    // ---- the message handling ----
    bool ShowConnectedController(const std::string& name) override;
    void SetCurrentVariation(std::int32_t index) override { mCurrentPreset.mId.mVariationIdx = index; }

    // ---- the slots' refresh ----
    std::size_t GetCurrentPartCount() const override { return mCurrentPreset.mChildren.size(); }
    // The browser, then the listeners, hear that the current preset is loaded again; throws while
    // there is no browser.
    void TellCurrentPresetLoaded() override;

    // ---- a host's state ----
    PresetData BuildStateRecord() override;
    const PresetData& GetCurrentPreset() const override { return mCurrentPreset; }
    bool IsCurrentPresetModified() const override { return mModified; }
    IStateBrowser* GetStateBrowser() const override;
    std::string GetStateParamName(std::uint32_t paramId) override { return GetParamName(paramId); }
    std::optional<std::string> FindForbiddenInstruments(const PresetData& preset) override
    {
        return GetLoader().FindForbiddenInstruments(preset);
    }
    bool SupportsPresetVersion(const PresetData& preset, std::int32_t instrument) override
    {
        return IsPresetVersionSupported(preset, instrument);
    }
    void ResetLoaderForStateRestore() override { GetLoader().ResetForStateRestore(); }
    bool LoadStatePreset(const PresetData& preset) override;
    void TakeStateParts(const PresetData& preset) override;
    void MarkRestoredPresetModified() override;

    // ---- the remote console (GetCurrentPreset and GetPresetBrowser, above, answer it too) ----
    const std::string& GetCurrentPresetPath() const override { return mCurrentPath; }
    bool IsManagerLoading() override { return IsLoadingPreset() || IsSlotLoading(); }
    bool IsPreviewing() override { return IsPreviewMode(); }
    bool IsSoundDesignOn() override { return IsSoundDesignModeEnabled(); }
    JuceNorvaneLib::SaveResult SavePreset(const PresetData& preset, const JuceNorvaneLib::SaveOptions& options) override
    {
        return Save(preset, options);
    }
    std::string GetSavePath(const PresetDataId& id) const override { return GetPresetSavePath(id); }
    std::string DescribeFailedSave(const PresetDataId& id, const JuceNorvaneLib::SaveResult& result) const override
    {
        return DescribeSaveFailure(id, result);
    }
    JuceNorvaneLib::ExportResult ExportPresets(const std::string& path, std::vector<PresetData> presets) override
    {
        return Export(path, std::move(presets));
    }
    std::filesystem::path TakeImportedFiles(PresetData& preset,
                                            std::vector<JuceNorvaneLib::FileToImport>& files) override
    {
        return HandleImportedFiles(preset, files, false);
    }
    void PrepareImport(JuceNorvaneLib::ImportSaving& saving, JuceNorvaneLib::StepDeadline& deadline) override
    {
        PrepareImportedPart(saving, deadline);
    }
    void ListImport(JuceNorvaneLib::ImportSaving& saving, JuceNorvaneLib::StepDeadline& deadline) override
    {
        ListImportedPart(saving, deadline);
    }
    void SettleImport(JuceNorvaneLib::ImportSaving& saving, JuceNorvaneLib::StepDeadline& deadline) override
    {
        SettleImportedPart(saving, deadline);
    }
    bool CanConvertSysex() const override { return HasSysexConverter(); }
    std::vector<std::string> ConvertSysexDump(const std::filesystem::path& dump,
                                              const std::filesystem::path& folder) override
    {
        return ConvertSysexFile(dump, folder);
    }

    // ---- undo ----
    JuceNorvaneLib::IUndoSystem* GetUndoSystem() override;
    void SelectMidiController(const std::string& name) override;
    JuceNorvaneLib::IPlaylistHardware* GetPlaylistHardware() override;
    void AnnounceForAccessibility(const std::string& text) override;
    bool IsStandalone() const override;
    void ShowNksDescription() override;
    void BeginPresetChange(int kind) override;
    void EndPresetChange() override;
    void CancelPresetChange() override;
    // Opens the load's preset change at once (see BeginPresetChange): ignored while one is open or
    // the undo history is busy.
    void BeginPresetLoadUndo(int part) override { BeginPresetChange(part); }

    // ---- per-slot settings (the slot's preferences file) ----
    bool GetSlotSetting(const std::string& key, std::string& value, int slot) const override;
    void SetSlotSetting(const std::string& key, const std::string& value, bool save, int slot) override;
    bool GetSetting(const std::string& key, std::string& value, int slot) const
    {
        return GetSlotSetting(key, value, slot);
    }
    void SetSetting(const std::string& key, const std::string& value, bool save, int slot)
    {
        SetSlotSetting(key, value, save, slot);
    }
    // The browser's numeric settings, in the first slot's preferences file (written at once, so
    // that a host that ends the process without closing the editor keeps them).
    std::optional<double> GetPreference(const std::string& key) override;
    void SetPreference(const std::string& key, double value) override;

    // ---- in-house modes (marker files of the maker's program-data folder) ----
    bool IsSoundDesignModeEnabled() override { return mSoundDesignEnabled; }
    void SetSoundDesignModeEnabled(bool enabled) override;
    bool IsSoundDesignModeAvailable() override { return mSoundDesignAvailable; }
    bool IsValidatorModeEnabled() override { return mValidatorMode; }
    bool IsSoundDesignModeOn() { return IsSoundDesignModeEnabled(); }
    bool IsSoundDesignMode() { return IsSoundDesignModeEnabled(); }
    bool IsFullSoundDesignMode() { return IsSoundDesignModeEnabled(); }
    void SetSoundDesignMode(bool enabled) { SetSoundDesignModeEnabled(enabled); }
    bool IsValidatorMode() { return IsValidatorModeEnabled(); }

    // The instrument the controller's slot plays (empty for an empty or unknown slot); the
    // product's instrument without a controller.
    std::string GetSlotInstrumentName(int slot) override;

    // ---- whole-state application ----
    bool SetStateFromPresetData(const PresetData& preset) override;
    // False without a controller; otherwise the controller's state restore from the preset.
    bool ApplyPresetData(const PresetData& preset) override;
    // The preset as the running instrument holds it; a default record without a controller.
    PresetData GetCurrentPresetData() override;
    bool FixMacroMappings() override;
    // The controller's macro manager: false without a controller.
    bool GenerateSlotMacros(int slot, std::uint32_t macroIndex, bool single) override;
    bool ReloadSlotMappings(int slot, std::uint32_t macroIndex, bool single) override;

private:
    // Writes a reserved parameter of slot 0, when the instrument has it, with the preset origin.
    void WriteReserved(const char* name, float value);
    // Writes index / (items - 1) of the parameter's value list (0 with one item or none).
    void WriteReservedIndex(const char* name, double index);

    // A part request made without a copy of the current preset takes one now.
    PresetLoadRequest WithCurrentPreset(PresetLoadRequest request) const;
    // A worker's load given up before it was applied: the preset change a playlist's step opened
    // for it is closed and the browser takes back the entry it showed as played.
    void TellLoadGivenUp(const std::string& path);

    // What a load tells this manager through the applier's events: the current preset's record and
    // the listeners are its own.
    void SubscribeToLoads();
    // The applied preset became current: its record, then its mappings read from it.
    void TakeLoadedPreset(const PresetData& preset, const std::string& path, int slot);
    void TellListenersLoaded(bool edited);
    void TellLoadingEnded();
    // After a load: the macros whose ranges left 0..1 are remapped (the parts' first macro for the
    // multi-instrument host, then the fourth macro of the main page); true when any was.
    bool RepairMacroRanges();
    // The last load repaired macro ranges that FixMacroMappings has not reported yet.
    bool mLoadRepairedMacros = false;
    // The range ends (slot 0) that the preset last applied gave outside 0..1: the instrument held
    // them within 0..1, and FixMacroMappings resets their ranges.
    std::vector<std::uint32_t> mRefusedRangeEnds;
    bool IsLoadInProgress() const;

    // The sound as it was when it was last loaded or saved, that an undo may bring back.
    struct LoadedSound
    {
        std::string mPath;
        std::string mName;
        std::map<std::string, float> mValues;
    };

    IPresetController* mController = nullptr;
    // The instrument's side of the loader's steps, over the same controller, this manager's bridges
    // and browser; it keeps the loading flag and the preset change, and outlives the loader.
    PresetApplier mApplier{nullptr, mPresetBrowserController};
    // The loads' own bridge. A bridge's mode belongs to one transfer, and the loader's thread
    // applies a preset while the message thread (a save, the console, an undo) or a host's
    // getState builds the current preset through the shared bridge: each keeps its own mode. Both
    // ask the applier, never this manager, for the controller and the calling thread's set.
    std::unique_ptr<PresetParamWrapper> mLoadParamWrapper;
    std::optional<LoadedSound> mLoadedSound;
    int mCurrentPart = 0;
    // The loader's worker and initialize hand work to the message thread here; it outlives the
    // loader, which waits on it.
    MessageThreadCalls mMessageThreadCalls;

    bool mSoundDesignAvailable = false;
    bool mSoundDesignEnabled = false;
    bool mValidatorMode = false;
};

} // namespace Norvane::WrapperLib
