// The pack validation of the sound-design mode and the save of a repaired preset.
#include "Authoring/SoundDesign/SoundDesignerModeController.h"

#include "Authoring/SoundDesign/PresetFixes.h"

#include "Preset/IPresetManager.h"
#include "Samples/InstrumentUsesSamples.h"
#include "Preset/InstrumentFixUps.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetArchive.h"
#include "Preset/PresetFileChecks.h"
#include "Preset/PresetSpellCheck.h"
#include "Preset/PresetTaxonomy.h"
#include "Preset/PresetValidation.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetIndex/PresetBrowserModel.h"

#include "CLog.h"

#include <filesystem>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {
namespace {

// The highest archive version that passes without a finding: 7 is accepted, 8 adds finding 37.
constexpr int kNewestReadableArchive = 7;

// Compares resolved paths rather than text, so "a/../b.x" and "b.x" count as one file. The weak
// form also accepts a path whose last parts do not exist yet, as with a save target not written so
// far.
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return std::filesystem::weakly_canonical(a, error) == std::filesystem::weakly_canonical(b, error);
}

// After a save: the finding is withdrawn, and the preset's other findings (either container) get
// the saved copy and its file, so that fixing them next rewrites that file instead of adding one.
void WithdrawAndRebase(PresetCheckResultContainer& container, const PresetCheckResult& saved,
                       const std::string& savedPath)
{
    // The loop has no increment of its own: the last statement of the body either erases the kind,
    // which yields the next iterator, or steps on.
    for (auto kind = container.results.begin(); kind != container.results.end();)
    {
        auto& list = kind->second;
        if (kind->first == saved.code)
        {
            // One save settles one finding, so only the first entry with this path goes. The break
            // is also needed because the erase invalidates the iterator.
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->shownPath == saved.shownPath)
                {
                    list.erase(it);
                    break;
                }
        }
        else
        {
            // An empty path names no file, so findings without one are not taken to belong to the
            // same preset.
            for (PresetCheckResult& other : list)
                if (other.shownPath == saved.shownPath && !saved.shownPath.empty())
                {
                    other.preset = saved.preset;
                    other.path = savedPath;
                    // SaveFixedPreset treats shownPath as the old file to compare and delete. Left
                    // at the former path, the next fix would look for a file that this save has
                    // already removed.
                    other.shownPath = savedPath;
                }
        }
        kind = list.empty() ? container.results.erase(kind) : std::next(kind);
    }
}

// Why the fixed copy must not be written; empty when it may.
std::string SaveRefusal(const IPresetManager& manager, const PresetCheckResult& fixed)
{
    // A finding about a file no preset could be read from has nothing to save.
    if (fixed.preset.mId.mName.empty() || fixed.preset.mId.mBank.empty())
        return "no preset for the finding " + fixed.detail;
    // A fix that renames the preset onto another preset's file would replace that preset.
    const std::string target = manager.GetPresetSavePath(fixed.preset.mId);
    // The save itself runs with TakenName::Replace, so this test is what protects a different
    // preset. Renaming "A" to "B" is refused when the file of "B" exists; saving "A" back onto its
    // own file passes, because the target is then the same file.
    if (!fixed.shownPath.empty() && !SameFile(target, fixed.shownPath) && std::filesystem::exists(target))
        return QuotedPath(target) + " is another preset";
    return {};
}

void RemoveFolderIfEmpty(const std::filesystem::path& folder)
{
    std::error_code error;
    // The error_code forms do not throw, and a failed query counts as "not an empty folder".
    // remove also returns false when the folder is already gone, so a warning needs an error as
    // well.
    if (std::filesystem::is_directory(folder, error) && std::filesystem::is_empty(folder, error))
        if (!std::filesystem::remove(folder, error) && error)
            NORVANE_LOG("preset", CLog::Warning, "Cannot remove the empty folder ", QuotedPath(folder.string()), ": ",
                        error.message());
}

} // namespace

// Collects the presets on the calling thread and hands them to a task that runs ValidatePack. An
// exception while collecting becomes an error status, and no task is started.
void SoundDesignerModeController::StartValidation()
{
    // While another task is active the presets are not taken; only an empty task of the same name
    // is passed to StartTask.
    if (GetTaskState() != TaskState::Idle)
    {
        StartTask({"Validation", [](ITaskContext&) {}});
        return;
    }
    PresetsToProcess presets;
    try
    {
        presets = TakePresetsToProcess();
    }
    catch (const std::exception& error)
    {
        SetStatus(StatusLevel::Error, std::string("Validation failed: ") + error.what());
        RefreshInfoBar();
        return;
    }
    // The list is moved into the task, which then owns it and does not depend on this call's
    // locals.
    StartTask({"Validation", [this, presets = std::move(presets)](ITaskContext& context) {
                   ValidatePack(context, presets);
               }});
}

// Rebuilds both finding containers from nothing: each preset is read from its file and run through
// the checks in turn, every one of them adding to mErrors or mWarnings. A preset that cannot be
// read gets one finding and skips the other checks, but does not end the run.
void SoundDesignerModeController::ValidatePack(ITaskContext& context, const PresetsToProcess& presets)
{
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mErrors.results.clear();
        mWarnings.results.clear();
    }
    // Nothing to check: the message of the list ("Please select a pack", ...) stays.
    if (presets.ids.empty())
        return;
    context.SetStatus(StatusLevel::Working, "Validating Pack " + presets.pack);

    bool flagged = false;
    // The loop fills at most three quarters of the bar: 3 presets add 0.25 each, and the jump to
    // 1.0 follows after the loop. The early return above keeps the divisor from being zero.
    const double step = 0.75 / static_cast<double>(presets.ids.size());
    for (std::size_t i = 0; i < presets.ids.size(); ++i)
    {
        if (context.StopRequested())
        {
            context.SetProgress(1.0);
            context.SetStatus(StatusLevel::Working, "Validation cancelled");
            return;
        }
        // Held for one preset at a time and released before the next stop test, so other users of
        // the containers can get in between presets.
        std::lock_guard<std::mutex> guard(mMutex);
        const PresetDataId& id = presets.ids[i];
        // The list of paths may be shorter than the list of identities; a missing entry becomes an
        // empty path and is reported as unreadable. The reference keeps the temporary string alive
        // until the end of the iteration.
        const std::string& path = i < presets.paths.size() ? presets.paths[i] : std::string();
        PresetData preset;
        const bool read = !path.empty() && PresetData::ReadPresetFile(path, preset, PresetData::UpgradeOnRead);
        const std::string relative = GetPresetFilePath(id, "", id.mIsFactory);
        const std::string shown = GetInstrumentName(preset.mId.mInstrument, true) + "/" + relative;
        if (!read)
        {
            mErrors.AddResult(43, shown, preset);
            context.SetStatus(StatusLevel::Error, "Can't read " + shown);
            continue;
        }
        if (ReadPresetArchiveVersion(mErrors, path) > kNewestReadableArchive)
            mErrors.AddResult(37,
                              relative + ". This file will not be readbale into released Quillset6 Timbrehall3 "
                                         "version. You should convert the bank by calling Export To Quillset6 Format "
                                         "from the menu and then revalidate your pack",
                              preset);
        // Effects and other instruments have separate subtype and characteristic tables, so this
        // picks what the preset is checked against.
        const bool effect = IsEffectInstrument(preset.mId.mInstrument);
        // A pack is validated against its own name; the result-list modes span packs, so there
        // each preset stands for its own.
        const std::string allowedPack = presets.fromResultList ? preset.mId.mBank : presets.pack;
        ValidatePresetData(mErrors, mWarnings, preset, GetSubtypesByTypeTable(effect), GetCharacteristicGroups(effect),
                           {allowedPack}, flagged, true);
        CheckPresetNameRules(preset, mErrors, std::filesystem::path(shown).filename().string(), true);
        // The sign is tested before the cast, because a negative number would turn into a huge
        // unsigned one: -1 becomes 4294967295.
        if (mPresetManager != nullptr && preset.mId.mInstrument > 0 &&
            InstrumentUsesSamples(static_cast<std::uint32_t>(preset.mId.mInstrument)))
            mPresetManager->ValidatePresetSamples(mErrors, preset);
        if (mSpellChecker)
            SpellCheckPresetComment(mWarnings, preset, *mSpellChecker);
        RunInstrumentFixUps(mErrors, mWarnings, preset, flagged);
        AdditionalPresetChecks(mErrors, mWarnings, preset);
        context.AddProgress(step);
    }
    context.SetProgress(1.0);
    // Warnings alone are enough to call the pack not valid.
    if (mErrors.Empty() && mWarnings.Empty())
        context.SetStatus(StatusLevel::Ok, presets.pack + " is valid !");
    else
        context.SetStatus(StatusLevel::Working, presets.pack + " is not valid");
}

bool SoundDesignerModeController::FixPresetError(PresetCheckResult& result)
{
    return FixPresetFinding(result, mPresetManager);
}

// Writes the repaired copy, removes the old file if the copy landed elsewhere, then updates the
// findings and the browser. Needs mPresetManager and a browser to be set. With report false no
// status is set and no task end is announced, so the caller has only the return value to go by.
bool SoundDesignerModeController::SaveFixedPreset(const PresetCheckResult& result, bool report)
{
    // A copy: result may be an element of the containers changed below.
    const PresetCheckResult fixed = result;
    Browser::PresetBrowserController& browser = RequireBrowser();
    // A refusal leaves this as constructed; deleting the old file, withdrawing the finding and the
    // result all depend on its mOk.
    SaveResult saved;
    if (const std::string refusal = SaveRefusal(*mPresetManager, fixed); !refusal.empty())
        NORVANE_LOG("preset", CLog::Error, "The fixed preset is not saved: ", refusal);
    else
        GetRunner().Context().RunWithMessageThreadLock(
            [&] { saved = mPresetManager->SavePresetFileAndUpdatePresetList(fixed.preset, 0, true, true, TakenName::Replace); });

    // The old file goes only once the fixed copy is written elsewhere: a failed save keeps it.
    if (saved.mOk && !fixed.shownPath.empty() && !SameFile(saved.mPath, fixed.shownPath) &&
        std::filesystem::exists(fixed.shownPath))
    {
        // The folder is looked at only after the delete succeeded, since until then it still holds
        // the old file.
        if (browser.DeletePreset(fixed.shownPath))
            RemoveFolderIfEmpty(std::filesystem::path(fixed.shownPath).parent_path());
        else
            NORVANE_LOG("preset", CLog::Warning, "The fixed preset was saved to ", QuotedPath(saved.mPath),
                        " but its old file ", QuotedPath(fixed.shownPath), " could not be removed");
    }
    if (saved.mOk)
    {
        // Both containers are updated, because one preset can have warnings and errors at once;
        // the private copy stays valid while entries are erased.
        WithdrawAndRebase(mWarnings, fixed, saved.mPath);
        WithdrawAndRebase(mErrors, fixed, saved.mPath);
    }
    // The browser is refreshed after a failed or refused save too.
    browser.CleanUnusedEntries(true);
    browser.UpdateSmartFilledControllers(false);
    browser.filterPresetList(true, true);

    if (report)
    {
        if (saved.mOk)
            SetStatus(StatusLevel::Ok, "Fixed " + fixed.preset.mId.mName);
        else
            SetStatus(StatusLevel::Error, "Error when trying to fix " + fixed.preset.mId.mName);
        RefreshInfoBar();
        NotifyTaskFinished();
    }
    return saved.mOk;
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
