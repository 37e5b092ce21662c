/*
 * Connects the utilities and export tabs to the controller through structures of callbacks, so the
 * tabs need not call it directly. MakeUtilityTaskStarter wraps a tab's operation as a controller
 * task and translates stop, progress and status between the two. The two context builders fill in
 * the callbacks, and MakeUtilitiesTab and MakeExportTab combine a context with a starter. Most
 * callbacks capture the controller by reference and read it when called, whereas the preset
 * manager and the presets root are fetched once, when the context is built.
 */
#include "Authoring/SoundDesign/Views/SoundDesignTabs.h"

#include "Authoring/SoundDesign/ExportCommentFiles.h"
#include "Authoring/SoundDesign/ParameterDescriber.h"
#include "Authoring/SoundDesign/ParameterFilter.h"
#include "Authoring/SoundDesign/SoundDesignerModeController.h"
#include "Authoring/SoundDesign/TypeaheadSuggestions.h"
#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetFile.h"
#include "Samples/SampleHelper.h"
#include "PresetBrowser/PresetBrowserController.h"

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

namespace {

// Both enumerations carry the status bar's level values.
StatusLevel SoundDesignStatusLevel(UtilityLevel level)
{
    // The cast goes by number, so a level inserted in one enumeration needs the same place in the
    // other.
    return static_cast<StatusLevel>(static_cast<int>(level));
}

std::vector<ListedPreset> ListedPresetsToProcess(SoundDesignerModeController& controller)
{
    const PresetsToProcess presets = controller.TakePresetsToProcess();
    std::vector<ListedPreset> listed;
    listed.reserve(presets.ids.size());
    // Ids and paths are paired by index. With three ids and two paths, the third preset gets an
    // empty path and is still listed.
    for (std::size_t i = 0; i < presets.ids.size(); ++i)
        listed.push_back({presets.ids[i], i < presets.paths.size() ? presets.paths[i] : std::string()});
    return listed;
}

std::string SoundDesignPresetsRoot(const SoundDesignerModeController& controller)
{
    const IPresetManager* manager = controller.GetPresetManager();
    // The manager's folder takes precedence; the general root serves when there is no manager.
    return manager ? manager->GetPresetsFolder() : GetPresetsRootFolder();
}

void ShowListedInBrowser(SoundDesignerModeController& controller, const std::vector<ListedPreset>& presets)
{
    std::vector<ParameterMatch> matches;
    matches.reserve(presets.size());
    // These presets come from a list, not a parameter search, so each carries 0 as its match
    // value.
    for (const ListedPreset& listed : presets)
        matches.push_back({listed, 0.0f});
    ShowMatchesInBrowser(controller.RequireBrowser(), matches);
}

} // namespace

StartUtilityTask MakeUtilityTaskStarter(SoundDesignerModeController& controller,
                                        SoundDesignTaskRunner::StartOptions options)
{
    // The returned function outlives this call: options is copied into it, while the controller is
    // held by reference.
    return [&controller, options](UtilityTask task) {
        // The operation is moved into the wrapped task, which may run on the worker after the
        // starter has returned.
        SoundDesignTask wrapped{"Sound-design tool", [task = std::move(task)](ITaskContext& context) {
                                    UtilityControl control;
                                    // These callbacks refer to the context of this run, so the
                                    // operation must not keep them beyond its return.
                                    control.mStopRequested = [&context] { return context.StopRequested(); };
                                    control.mSetProgress = [&context](float progress) { context.SetProgress(progress); };
                                    control.mReport = [&context](const UtilityStatus& status) {
                                        context.SetStatus(SoundDesignStatusLevel(status.mLevel), status.mText);
                                    };
                                    const UtilityStatus status = RunGuarded([&] { return task(control); });
                                    // Set after the operation has returned, so its final status
                                    // replaces whatever it reported on the way. Progress goes to 1
                                    // even when that status is an error.
                                    context.SetStatus(SoundDesignStatusLevel(status.mLevel), status.mText);
                                    context.SetProgress(1.0);
                                }};
        const SoundDesignTaskRunner::StartResult started = controller.StartTask(std::move(wrapped), options);
        // Both results mean the operation was accepted; any other gives the tab false.
        return started == SoundDesignTaskRunner::StartResult::Started
               || started == SoundDesignTaskRunner::StartResult::Ran;
    };
}

ExportTabContext MakeExportTabContext(SoundDesignerModeController& controller)
{
    ExportTabContext context;
    // Pack, presets and folder are read when the export asks for them, so choices made after the
    // tab was built count.
    context.mPresetList = [&controller] {
        std::vector<ListedPreset> presets = ListedPresetsToProcess(controller);
        return PresetListExportInput{std::move(presets), controller.mSelectedPack, controller.GetExportFolder()};
    };
    context.mSelectedPresetPaths = [&controller] { return controller.GetSelectedPresetPaths(); };
    context.mSpellIssues = [&controller] { return SpellIssueMessages(controller.mWarnings); };
    context.mStoredExportFolder = [&controller] { return controller.GetExportFolder(); };
    // Factory imports check their samples against the development checkout when there is one.
    context.mSampleCheck = Samples::CheckPresetSamplesOfPlugIn;
    context.mSetExportFolder = [&controller](const std::string& folder) { controller.SetExportFolder(folder); };
    context.mPresetManager = controller.GetPresetManager();
    // Without a manager mDescriber stays empty.
    if (IPresetManager* manager = controller.GetPresetManager())
        context.mDescriber = std::make_shared<PresetManagerParameterDescriber>(*manager, ThisInstrumentId);
    context.mPresetsRoot = SoundDesignPresetsRoot(controller);
    return context;
}

UtilsTabContext MakeUtilsTabContext(SoundDesignerModeController& controller)
{
    UtilsTabContext context;
    context.mPresetsToProcess = [&controller] { return ListedPresetsToProcess(controller); };
    context.mAllPresets = [&controller] {
        // The controller gives only ids here; the browser is needed to resolve them into listed
        // presets.
        const std::vector<PresetDataId> ids = controller.GetAllPresets();
        return ResolveListedPresets(controller.RequireBrowser(), ids);
    };
    context.mSetStatus = [&controller](UtilityLevel level, const std::string& text) {
        controller.SetStatus(SoundDesignStatusLevel(level), text);
        // The bar stops polling once a message has faded, so a new status needs this refresh to be
        // seen.
        controller.RefreshInfoBar();
    };
    context.mRefreshResultList = [&controller] { controller.RequireBrowser().filterPresetList(false, false); };
    context.mShowInResultList = [&controller](const std::vector<ListedPreset>& presets) {
        ShowListedInBrowser(controller, presets);
    };
    context.mStoredExportFolder = [&controller] { return controller.GetExportFolder(); };
    context.mPresetManager = controller.GetPresetManager();
    // For operations that must stay on the message thread; they still pass through the
    // controller's StartTask, like those for the worker.
    context.mRunOnMessageThread = MakeUtilityTaskStarter(controller, {.inThread = false});
    context.mPresetsRoot = SoundDesignPresetsRoot(controller);
    context.mParameterNames = [&controller](int slot) {
        IPresetManager* manager = controller.GetPresetManager();
        // Without a manager the tab gets an empty list, not an error.
        return manager ? LoadedParameterNames(*manager, slot) : std::vector<std::string>{};
    };
    context.mLoadedPresetPath = [&controller] {
        const IPresetManager* manager = controller.GetPresetManager();
        return manager ? manager->mCurrentPath : std::string();
    };
    context.mLoadPreset = [&controller](const std::string& path) {
        controller.RequireBrowser().LoadPresetFromPath(true, -1, path, 0);
    };
    return context;
}

std::unique_ptr<TabUtils> MakeUtilitiesTab(SoundDesignerModeController& controller)
{
    // The tab holds two starters: the one in its context runs on the calling thread, this one uses
    // the default options.
    auto tab = std::make_unique<TabUtils>(MakeUtilsTabContext(controller), MakeUtilityTaskStarter(controller));
    // The controller receives a plain pointer; ownership goes to the caller with the returned tab.
    controller.AddObserver(tab.get());
    return tab;
}

std::unique_ptr<TabExport> MakeExportTab(SoundDesignerModeController& controller)
{
    return std::make_unique<TabExport>(MakeExportTabContext(controller), MakeUtilityTaskStarter(controller));
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
