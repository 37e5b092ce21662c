#pragma once

#include "Preset/PresetCheckResults.h"
#include "Preset/PresetData.h"
#include "Authoring/SoundDesign/SoundDesignTaskRunner.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
class PresetSpeller;
namespace Browser {
class PresetBrowserController;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

// The tabs that follow the mode's pack choice and the end of its tasks. Observers register once and
// never unregister: the controller is destroyed after them.
class ObserverSoundDesigner
{
public:
    virtual void PackSelectionChanged() = 0;
    // A task has ended; currentTab is the index of the shown tab (0 validation, 1 utilities, 2 export).
    virtual void TaskFinished(const int& currentTab) = 0;

protected:
    ~ObserverSoundDesigner() = default;
};

// The status bar, as the controller sees it.
class IStatusView
{
public:
    // Shows the current message afresh and polls the task until it is over.
    virtual void RefreshStatus() = 0;

protected:
    ~IStatusView() = default;
};

// The presets a task works on, read from the browser on the message thread when the task starts:
// the worker then touches neither the browser's lists nor its database.
struct PresetsToProcess
{
    std::string pack;
    // Taken from the browser's result list (or its selection) rather than from one pack.
    bool fromResultList = false;
    std::vector<PresetDataId> ids;
    // The file of each identity (same order); empty when the database has none.
    std::vector<std::string> paths;
};

// The core of the in-house sound-design mode: the pack choice of the toolbar, the status and task
// machinery the status bar shows, the results of the pack validation and the spell checker.
//
// Threads: everything runs on the message thread except the body of a task, which runs on the
// runner's worker with a PresetsToProcess taken at its start; while a task runs, the message thread
// leaves mErrors and mWarnings alone (the tabs read them in TaskFinished) and the validation holds
// mMutex around each preset.
class SoundDesignerModeController
{
public:
    // The window passes the plug-in's instrument index, 2. presetManager may be null in tests of
    // the machinery alone; everything needing the browser then reports it missing.
    SoundDesignerModeController(IPresetManager* presetManager, const std::int32_t& instrumentId);
    virtual ~SoundDesignerModeController();
    SoundDesignerModeController(const SoundDesignerModeController&) = delete;
    SoundDesignerModeController& operator=(const SoundDesignerModeController&) = delete;

    void AddObserver(ObserverSoundDesigner* observer) { mObservers.push_back(observer); }
    // The status bar registers itself, and clears itself (null) when it goes first.
    void SetInfoBar(IStatusView* infoBar) { mInfoBar = infoBar; }
    IStatusView* GetInfoBar() const { return mInfoBar; }
    void RefreshInfoBar();

    // ---- tasks
    using StartResult = SoundDesignTaskRunner::StartResult;
    // Starts task unless one runs ("A task is running. Wait or cancel it"); see the runner.
    StartResult StartTask(SoundDesignTask task, SoundDesignTaskRunner::StartOptions options = {});
    SoundDesignTaskRunner& GetRunner() { return mRunner; }
    TaskState GetTaskState() const { return mRunner.GetState(); }
    double GetProgress() const { return mRunner.GetProgress(); }
    TaskStatus GetStatus() const { return mRunner.GetStatus(); }
    void SetStatus(StatusLevel level, const std::string& text) { mRunner.SetStatus(level, text); }
    // Tells every observer, in registration order, that a task ended.
    void NotifyTaskFinished();

    // ---- pack choice (the toolbar's combobox)
    // The packs of the database, sorted by byte value; throws std::runtime_error without browser.
    std::vector<std::string> GetPackNames() const;
    // "Full Result List", "From Selection" or a pack name; sets the status, tells the observers.
    void ChoosePack(const std::string& choice);
    // Message thread. Throws std::runtime_error without a browser controller (except for an empty
    // pack, which gives "Please select a pack" and no presets).
    PresetsToProcess TakePresetsToProcess();
    std::vector<PresetDataId> GetPresetsToProcess() { return TakePresetsToProcess().ids; }
    // The factory presets of every pack, packs in byte order.
    std::vector<PresetDataId> GetAllPresets();
    // The rows of the browser's result list the user selected; nullopt when there is no list view.
    // Without a source of its own the controller reads the selection the browser's page keeps.
    using SelectionSource = std::function<std::optional<std::vector<std::string>>()>;
    void SetSelectionSource(SelectionSource source) { mSelectionSource = std::move(source); }
    // The files of the rows selected in the result list, in selection order; nullopt when there is
    // no list to select in. Message thread; throws std::runtime_error without a browser controller.
    std::optional<std::vector<std::string>> GetSelectedPresetPaths() const;

    // ---- export folder
    // Where the exports write: the folder kept in the plug-in's settings ("SoundDesign_export_folder_path"
    // of slot 0), else the user's desktop folder. Also refreshes mExportPath.
    std::string GetExportFolder();
    // Keeps folder in the settings (saved with them, not at once) and reports the folder now in use.
    void SetExportFolder(const std::string& folder);

    // ---- pack validation
    // Starts the validation of the chosen presets on the worker (refusals and failures reported).
    void StartValidation();
    // The body of the validation task.
    void ValidatePack(ITaskContext& context, const PresetsToProcess& presets);
    // Applies result's repair to its own copy of the preset; true when the fix holds.
    bool FixPresetError(PresetCheckResult& result);
    // Writes the fixed copy; the old file goes only once the new one is written (and only when the
    // fix moved it). Withdraws the result after a successful save and gives the preset's other
    // findings the saved copy and path. report: sets the status and tells the observers.
    bool SaveFixedPreset(const PresetCheckResult& result, bool report);
    // Whether fixes are offered (the full mode, not the validator mode alone).
    bool IsFullSoundDesignMode() const;
    // Checks of a derived product, run for every preset after the validation's own.
    virtual void AdditionalPresetChecks(PresetCheckResultContainer& errors, PresetCheckResultContainer& warnings,
                                        const PresetData& preset);
    const PresetSpeller* GetSpellChecker() const { return mSpellChecker.get(); }
    IPresetManager* GetPresetManager() const { return mPresetManager; }
    // Throws std::runtime_error "The preset Browser Controller hasn't been created yet".
    Browser::PresetBrowserController& RequireBrowser() const;

    // ---- shared state of the tabs (message thread, never while a task runs)
    bool mSameInstrument = false;
    bool mMultiInstrument = false;
    bool mUseResultList = false;
    bool mUseSelection = false;
    std::string mSelectedPack;
    std::string mChosenFilePath;
    std::string mChosenBankName;
    std::string mExportPath;
    int mCurrentTab = 0;
    PresetCheckResultContainer mErrors;
    PresetCheckResultContainer mWarnings;
    // Held by the validation around the check of each preset.
    std::mutex mMutex;

private:
    void SetUpSpellChecker();
    std::vector<std::string> CollectResultListPaths();

    IPresetManager* mPresetManager = nullptr;
    std::int32_t mInstrumentId = 2;
    std::vector<ObserverSoundDesigner*> mObservers;
    IStatusView* mInfoBar = nullptr;
    std::unique_ptr<PresetSpeller> mSpellChecker;
    SelectionSource mSelectionSource;
    // Last: destroyed first, so that a running task is stopped and joined while everything it
    // uses still exists.
    SoundDesignTaskRunner mRunner;
};

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
