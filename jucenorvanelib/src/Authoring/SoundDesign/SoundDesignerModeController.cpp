/*
 * Keeps the pack choice of the sound-design tabs and turns it into the list of presets a task
 * works on. ChoosePack stores the choice in mUseResultList, mUseSelection and mSelectedPack;
 * TakePresetsToProcess reads these three and either queries the database for the pack or walks the
 * browser's result list. Code that needs the browser gets it through RequireBrowser, which throws
 * when there is none. Tasks and status lines both go through mRunner, whose finish callback leads
 * to NotifyTaskFinished and from there to the observers.
 */
#include "Authoring/SoundDesign/SoundDesignerModeController.h"

#include "Authoring/SoundDesign/UtilityOperation.h"
#include "Preset/IPresetManager.h"
#include "Preset/ITutorialSettings.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetContent.h"
#include "Preset/PresetFile.h"
#include "Preset/PresetSpellCheck.h"
#include "Preset/PresetValidation.h"
#include "PresetBrowser/IBrowserPage.h"
#include "PresetBrowser/PresetBrowserController.h"

#include <algorithm>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {
namespace {

// ChoosePack compares its argument with this text and the next one exactly, so the entries offered
// to the user have to be spelled the same way.
constexpr const char* kFullResultList = "Full Result List";
constexpr const char* kFromSelection = "From Selection";
constexpr const char* kNoBrowser = "The preset Browser Controller hasn't been created yet";
// Key for both reading and writing the folder: under a changed key, a folder stored earlier is no
// longer found.
constexpr const char* kExportFolderSetting = "SoundDesign_export_folder_path";

// The database query of every instrument: the host presets list parts of any instrument.
std::int32_t QueryInstrument(std::int32_t instrument)
{
    return instrument == TimbrehallId ? kInstrumentCount : instrument;
}

} // namespace

SoundDesignerModeController::SoundDesignerModeController(IPresetManager* presetManager,
                                                         const std::int32_t& instrumentId)
    : mPresetManager(presetManager), mInstrumentId(instrumentId), mRunner([this] { NotifyTaskFinished(); })
{
    // Both result containers get the same root, and a null manager falls back to the general
    // presets folder, so construction works without one.
    const std::string root = mPresetManager ? mPresetManager->GetPresetsFolder() : GetPresetsRootFolder();
    mErrors.baseFolder = root;
    mWarnings.baseFolder = root;
    SetUpSpellChecker();
    // The persons a factory preset may credit: without them every preset fails its designer check.
    LoadShippedValidationPersonNames();
}

// The runner (the last member) stops and joins a running task before anything it uses goes.
SoundDesignerModeController::~SoundDesignerModeController() = default;

void SoundDesignerModeController::SetUpSpellChecker()
{
    // Without the dictionaries the validation runs without its spell check, silently.
    const SpellDictionaryPaths paths = FindSpellDictionaries();
    // The extra word list is not tested here: only the affix and word files decide whether a
    // speller is built.
    if (paths.mAffix.empty() || paths.mWords.empty())
        return;
    auto speller = std::make_unique<PresetSpeller>(paths.mAffix, paths.mWords, paths.mExtraWords);
    // A speller that failed to load is dropped, so a non-null mSpellChecker means loaded
    // dictionaries.
    if (speller->Loaded())
        mSpellChecker = std::move(speller);
}

void SoundDesignerModeController::RefreshInfoBar()
{
    if (mInfoBar)
        mInfoBar->RefreshStatus();
}

SoundDesignerModeController::StartResult
SoundDesignerModeController::StartTask(SoundDesignTask task, SoundDesignTaskRunner::StartOptions options)
{
    // The task is moved into the runner, so it must not be used after this call, whatever the
    // result.
    const StartResult result = mRunner.StartTask(std::move(task), options);
    if (result == StartResult::Busy)
        SetStatus(StatusLevel::Working, "A task is running. Wait or cancel it");
    // A start refused with WindingDown changes neither the status nor the bar; the caller learns
    // of it from the returned value alone.
    if (result != StartResult::WindingDown)
        RefreshInfoBar();
    return result;
}

void SoundDesignerModeController::NotifyTaskFinished()
{
    // Observers receive the index by reference. The local copy gives each of them the same tab
    // even if one changes mCurrentTab during its callback.
    const int tab = mCurrentTab;
    // AddObserver must not be called from inside TaskFinished: growing the vector would invalidate
    // the iterators of this loop.
    for (ObserverSoundDesigner* observer : mObservers)
        observer->TaskFinished(tab);
}

Browser::PresetBrowserController& SoundDesignerModeController::RequireBrowser() const
{
    // A null manager, an empty controller pointer and a controller of another type all end as a
    // null browser here, so callers have one failure to handle.
    auto* browser = mPresetManager
                        ? dynamic_cast<Browser::PresetBrowserController*>(mPresetManager->mPresetBrowserController.get())
                        : nullptr;
    if (browser == nullptr)
        throw std::runtime_error(kNoBrowser);
    return *browser;
}

bool SoundDesignerModeController::IsFullSoundDesignMode() const
{
    // Detected afresh at each call; the controller keeps no copy of the mode.
    return DetectSoundDesignModes().mEnabled;
}

// Does nothing by default, so a derived class that overrides it need not call this version.
void SoundDesignerModeController::AdditionalPresetChecks(PresetCheckResultContainer&, PresetCheckResultContainer&,
                                                         const PresetData&)
{
}

std::vector<std::string> SoundDesignerModeController::GetPackNames() const
{
    std::vector<std::string> packs = RequireBrowser().GetBankNamesWithPresets(2, 2, mInstrumentId);
    std::sort(packs.begin(), packs.end());
    return packs;
}

void SoundDesignerModeController::ChoosePack(const std::string& choice)
{
    SetStatus(StatusLevel::Ok, "Loading Pack " + choice);
    // The three choice fields are set before GetPresetsToProcess below, which reads them to decide
    // where to look. If that call throws for want of a browser, the new choice is already stored
    // but the observers are not told.
    mUseResultList = choice == kFullResultList || choice == kFromSelection;
    mUseSelection = choice == kFromSelection;
    // Both list choices store the same pack text. "From Selection" gives mSelectedPack "Full
    // Result List" with mUseSelection true, so only that flag tells the two apart.
    mSelectedPack = mUseResultList ? kFullResultList : choice;
    if (GetPresetsToProcess().empty())
        SetStatus(StatusLevel::Error, "No Preset in bank " + choice);
    else
        SetStatus(StatusLevel::Ok, "Selected Pack " + choice);
    for (ObserverSoundDesigner* observer : mObservers)
        observer->PackSelectionChanged();
}

std::optional<std::vector<std::string>> SoundDesignerModeController::GetSelectedPresetPaths() const
{
    // Asked for before the selection source is tried, so a missing browser throws even when a
    // source is set.
    Browser::PresetBrowserController& browser = RequireBrowser();
    if (mSelectionSource)
        return mSelectionSource();
    // The selection lives in the result list of the browser's page: without an open page, or
    // before its list shows the browser's rows, there is none to read.
    const Browser::IBrowserPage* page = browser.GetAttachedPage();
    // No readable list gives nullopt, which differs from an empty vector: that one means a list in
    // which nothing is selected.
    if (page == nullptr || !page->IsResultListReady())
        return std::nullopt;
    return page->GetSelectedResultPaths();
}

std::vector<std::string> SoundDesignerModeController::CollectResultListPaths()
{
    Browser::PresetBrowserController& browser = RequireBrowser();
    std::vector<std::string> paths;
    if (!mUseSelection)
    {
        for (const PresetResultRow& row : browser.GetResultRows())
            paths.push_back(row.mPath);
        return paths;
    }
    const std::optional<std::vector<std::string>> selected = GetSelectedPresetPaths();
    // Only a missing list is reported as an error. An empty selection passes through as an empty
    // vector with the status left alone.
    if (!selected)
    {
        SetStatus(StatusLevel::Error, "Unable to get presets from the result list selection");
        return {};
    }
    return *selected;
}

PresetsToProcess SoundDesignerModeController::TakePresetsToProcess()
{
    PresetsToProcess presets;
    // Filled in before any early return, so even a refused request tells the caller which choice
    // it was for.
    presets.pack = mSelectedPack;
    presets.fromResultList = mUseResultList;
    if (!mUseResultList)
    {
        // Tested before RequireBrowser, so an empty pack is reported as a status and does not
        // throw.
        if (mSelectedPack.empty())
        {
            SetStatus(StatusLevel::Error, "Please select a pack");
            return presets;
        }
        Browser::PresetBrowserController& browser = RequireBrowser();
        Browser::PresetBrowserController::PresetQueryFilter filter;
        filter.mBank = mSelectedPack;
        filter.mInstrument = QueryInstrument(mInstrumentId);
        presets.ids = browser.GetPresetsByTypesAndPacks(filter);
        // One path is pushed for each identity, even an empty one, because users of the result
        // pair ids[i] with paths[i].
        for (const PresetDataId& id : presets.ids)
            presets.paths.push_back(browser.GetModel().GetPresetFilePath(id, true));
        return presets;
    }
    for (const std::string& path : CollectResultListPaths())
    {
        PresetDataId id;
        // A file whose identity cannot be read is left out of both vectors, which keeps them
        // aligned. With three rows and the second unreadable, index 1 of ids and of paths both
        // belong to the third row.
        if (!ReadPresetId(path, id, 1 | 2))
            continue;
        presets.ids.push_back(id);
        presets.paths.push_back(path);
    }
    return presets;
}

// Ignores the current pack choice and leaves it unchanged: the packs come straight from the
// database, and their presets are appended pack by pack.
std::vector<PresetDataId> SoundDesignerModeController::GetAllPresets()
{
    SetStatus(StatusLevel::Working, "Getting all presets... ");
    Browser::PresetBrowserController& browser = RequireBrowser();
    std::vector<std::string> packs = browser.GetBankNamesWithPresets(2, 2, mInstrumentId);
    // The sort sets the order of the returned presets, since each pack's identities are appended
    // as a block.
    std::sort(packs.begin(), packs.end());
    std::vector<PresetDataId> all;
    for (const std::string& pack : packs)
    {
        Browser::PresetBrowserController::PresetQueryFilter filter;
        filter.mBank = pack;
        filter.mBankKind = 0;
        filter.mInstrument = QueryInstrument(mInstrumentId);
        const std::vector<PresetDataId> ids = browser.GetPresetsByTypesAndPacks(filter);
        all.insert(all.end(), ids.begin(), ids.end());
    }
    return all;
}

// The plug-in keeps per-slot settings beside its preset manager; a manager without them (tests of
// the machinery, the library's own) keeps no folder and the desktop stands in.
std::string SoundDesignerModeController::GetExportFolder()
{
    // Stays empty when the manager is null or has no settings, and ResolveExportFolder turns an
    // empty text into the desktop folder.
    std::string stored;
    if (auto* settings = dynamic_cast<ITutorialSettings*>(mPresetManager))
        settings->GetSlotSetting(kExportFolderSetting, stored, 0);
    mExportPath = ResolveExportFolder(stored);
    return mExportPath;
}

void SoundDesignerModeController::SetExportFolder(const std::string& folder)
{
    if (auto* settings = dynamic_cast<ITutorialSettings*>(mPresetManager))
        settings->SetSlotSetting(kExportFolderSetting, folder, false, 0);
    // The folder is read back after it was stored, so the line shows what the exports will use,
    // and mExportPath is refreshed on the way. An empty folder, once stored, is thus reported as
    // the desktop.
    SetStatus(StatusLevel::Ok, "New path : " + GetExportFolder());
    RefreshInfoBar();
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
