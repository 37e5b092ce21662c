/*
 * Runs one edit over a list of preset files and gives back a status line for the tool that asked.
 * Each editing operation reads a preset, changes it in memory and stores it. ChangeEachPreset
 * saves through an IPresetStore and carries on past a failed preset, while RewriteEachPreset
 * writes the listed file itself and ends at the first failure; ResetMacros and ConvertToVariation
 * have loops of their own. UtilityControl takes the reports and the progress and brings stop
 * requests, and PresetManagerStore is a store that goes through the preset manager.
 */
#include "Authoring/SoundDesign/BatchPresetOperations.h"

#include "CLog.h"
#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "stlutils/StringUtils.h"
#include "PresetBrowser/PresetBrowserController.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

namespace {

constexpr const char* kLoadError = "Error when loading preset";

// Every pass reads through this function, so the upgrade mode is the same for all of them.
bool ReadListed(const ListedPreset& listed, PresetData& preset)
{
    return PresetData::ReadPresetFile(listed.mPath, preset, PresetData::UpgradeOnRead);
}

// What one pass over the list does to a preset that was read: false leaves it unstored.
using PresetChange = std::function<bool(const ListedPreset&, PresetData&)>;

// {} leaves both on, as the name passes do; SetInstrument and SetParameter pass {false, false}, so
// they cannot be stopped and show no progress.
struct PassOptions
{
    bool mCancellable = true;
    bool mProgress = true;
};

// mStored counts the presets that were saved, not those read or refused, and it is right for a
// cancelled pass too.
struct PassResult
{
    int mStored = 0;
    bool mCancelled = false;
};

// Reads, changes and stores every listed preset; an unreadable one is reported and skipped.
PassResult ChangeEachPreset(const std::vector<ListedPreset>& presets, const PresetChange& change,
                            IPresetStore& store, const UtilityControl& control, const PassOptions& options,
                            UtilityStatus& last)
{
    // Each preset moves the bar by an equal share, 0.25 for four presets; an empty list takes 0
    // instead of a division by zero.
    const float step = presets.empty() ? 0.0f : 1.0f / static_cast<float>(presets.size());
    float progress = 0.0f;
    int stored = 0;
    for (const ListedPreset& listed : presets)
    {
        // A stop is taken between presets only, so a preset already begun is read, changed and
        // stored to the end.
        if (options.mCancellable && control.StopRequested())
            return {stored, true};
        PresetData preset;
        // last is the caller's line: a later error replaces an earlier one and a success never
        // clears it, so the caller gives it a value beforehand. A change that returns false is not
        // reported here; it sets last itself if it has something to tell, as in SetParameter.
        if (!ReadListed(listed, preset))
            last = {UtilityLevel::Error, kLoadError};
        else if (change(listed, preset))
        {
            if (StoreBackPreset(store, preset, listed.mPath))
                ++stored;
            else
                last = {UtilityLevel::Error, "Error when saving preset " + preset.mId.mName};
        }
        // Failed and refused presets count as well, so a pass that is not stopped brings the bar
        // to its end.
        if (options.mProgress)
            control.SetProgress(progress += step);
    }
    return {stored, false};
}

// How a cancellable pass over the names ends: a stopped pass leaves the last line it told (its
// start, or the error of a preset), never the line of a finished one.
UtilityStatus EndOfNamePass(const PassResult& pass, const UtilityStatus& last, const UtilityStatus& started,
                            const std::string& done)
{
    // An error outranks both the cancellation and the done text.
    if (last.mLevel == UtilityLevel::Error)
        return last;
    return pass.mCancelled ? started : UtilityStatus{UtilityLevel::Ok, done};
}

// Rewrites each preset in its own file; the first unreadable or unwritable preset ends the pass.
UtilityStatus RewriteEachPreset(const std::vector<ListedPreset>& presets,
                                const std::function<void(PresetData&)>& change, const std::string& done,
                                const UtilityControl& control)
{
    const float step = presets.empty() ? 0.0f : 1.0f / static_cast<float>(presets.size());
    float progress = 0.0f;
    // No stop request is looked at here, and presets written before a failure keep their new
    // content.
    for (const ListedPreset& listed : presets)
    {
        PresetData preset;
        if (!ReadListed(listed, preset))
            return {UtilityLevel::Error, std::string(kLoadError) + " " + preset.mId.mName};
        change(preset);
        // The file is written where it was read, without a store, so no file is renamed or
        // deleted.
        if (!PresetData::WritePresetFile(listed.mPath, preset))
            return {UtilityLevel::Error, "Error when saving preset " + preset.mId.mName};
        control.SetProgress(progress += step);
    }
    return {UtilityLevel::Ok, done};
}


// Changes one preset for SetParameter; a refusal is given as its status line.
std::optional<UtilityStatus> ChangeParameter(PresetData& preset, const ParameterChange& change)
{
    // Serves both refusals of a missing parameter below.
    const UtilityStatus cannot{UtilityLevel::Error,
                               "Can't set the value : " + change.mValue + " to parameter: " + change.mName};
    // Text that is not a number goes to the data parameters, where mCreateMissing plays no part:
    // the name must exist already.
    if (!stlutils::IsFloatNumber(change.mValue))
    {
        const auto data = preset.mDataParamValues.find(change.mName);
        if (data == preset.mDataParamValues.end())
            return cannot;
        data->second = change.mValue;
        return std::nullopt;
    }
    const float value = std::stof(change.mValue);
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(value >= 0.0f && value <= 1.0f))
        return UtilityStatus{UtilityLevel::Error, "The value must be between 0 and 1"};
    // This test has to come before the [] below, which would add a missing name by itself.
    if (!preset.mParamValues.contains(change.mName) && !change.mCreateMissing)
        return cannot;
    preset.mParamValues[change.mName] = value;
    return std::nullopt;
}

} // namespace

PresetManagerStore::PresetManagerStore(IPresetManager& manager, const UtilityControl& control)
    : mManager(manager), mControl(control)
{
}

std::string PresetManagerStore::Save(const PresetData& preset)
{
    // The lambda fills result by reference, so this relies on the call having finished when
    // RunWithMessageThread returns. An empty string stands for either failure: the call did not
    // run, or the manager did not save.
    SaveResult result;
    // A batch operation writes its changes over the presets it was given.
    if (!RunWithMessageThread(mControl, [&] {
            result = mManager.SavePresetFileAndUpdatePresetList(preset, 0, true, true, TakenName::Replace);
        }))
        return {};
    return result.mOk ? result.mPath : std::string();
}

bool PresetManagerStore::Delete(const std::string& path)
{
    // Stays false when the lambda does not run.
    bool deleted = false;
    RunWithMessageThread(mControl, [&] {
        // With a preset browser controller the deletion goes through it; without one, where the
        // cast gives null, the file is removed directly.
        if (auto* browser = dynamic_cast<Browser::PresetBrowserController*>(mManager.mPresetBrowserController.get()))
            deleted = browser->DeletePreset(path);
        else
            deleted = std::filesystem::remove(path);
    });
    return deleted;
}

bool StoreBackPreset(IPresetStore& store, const PresetData& preset, const std::string& oldPath)
{
    // Saving comes before deleting, so a failed save leaves the old file in place.
    const std::string saved = store.Save(preset);
    if (saved.empty())
    {
        LogError("preset", "Could not store the changed preset " + preset.mId.mName + "; " + oldPath + " is kept");
        return false;
    }
    std::error_code error;
    // A changed name or identity can make the store save to another path, which leaves the old
    // file to be deleted. equivalent compares the files and not the spelling of the paths, so two
    // paths to one file do not delete what was just saved.
    if (!oldPath.empty() && !std::filesystem::equivalent(saved, oldPath, error))
        store.Delete(oldPath);
    return true;
}

UtilityStatus ApplyAffix(const std::vector<ListedPreset>& presets, const AffixOptions& options, IPresetStore& store,
                         const UtilityControl& control)
{
    // Kept as a value because a stopped pass without errors ends with this line again.
    const UtilityStatus started{UtilityLevel::Working, "Setting Affix"};
    control.Report(started.mLevel, started.mText);
    UtilityStatus last{UtilityLevel::Ok, "Affix Changed"};
    const PresetChange change = [&](const ListedPreset& listed, PresetData& preset) {
        std::string& name = preset.mId.mName;
        if (!options.mAdd)
        {
            // An empty affix counts as not found. Otherwise the first occurrence anywhere in the
            // name goes, whatever mPrefix says: taking "Pad " from "Soft Pad Pad 2" leaves "Soft
            // Pad 2".
            const std::size_t found = options.mAffix.empty() ? std::string::npos : name.find(options.mAffix);
            if (found != std::string::npos)
                name.erase(found, options.mAffix.size());
        }
        else if (options.mPrefix)
            name.insert(0, options.mAffix);
        else
            // At the end of the name as listed; a shorter name in the file gets it at its end.
            name.insert(std::min(listed.mId.mName.size(), name.size()), options.mAffix);
        // The preset is stored even when its name did not change.
        return true;
    };
    // Both calls take last by reference, so EndOfNamePass sees what the pass wrote into it.
    return EndOfNamePass(ChangeEachPreset(presets, change, store, control, {}, last), last, started, "Affix Changed");
}

// Keeps the first capital of each word and lowers the later ones, where a space or an underscore
// ends a word: "BIG PAD_TWO" becomes "Big Pad_Two". Other characters are copied and neither start
// nor end a word, so "A1B" becomes "A1b" and a small first letter is not raised.
std::string NameCase(const std::string& name)
{
    std::string result;
    bool inWord = false;
    for (const char ch : name)
    {
        if (ch == ' ' || ch == '_')
        {
            inWord = false;
            result += ch;
        }
        else if (ch >= 'A' && ch <= 'Z')
        {
            // Only ASCII capitals get here, so the bytes of accented UTF-8 letters pass unchanged.
            result += inWord ? static_cast<char>(ch - 'A' + 'a') : ch;
            inWord = true;
        }
        else
            result += ch;
    }
    return result;
}

UtilityStatus ApplyNameCase(const std::vector<ListedPreset>& presets, IPresetStore& store,
                            const UtilityControl& control)
{
    const UtilityStatus started{UtilityLevel::Working, "Setting AAA -> Aaa"};
    control.Report(started.mLevel, started.mText);
    UtilityStatus last{UtilityLevel::Ok, "Conversion Done"};
    const PresetChange change = [](const ListedPreset&, PresetData& preset) {
        // The new name may lead the store to another file, in which case StoreBackPreset removes
        // the old one.
        preset.mId.mName = NameCase(preset.mId.mName);
        return true;
    };
    return EndOfNamePass(ChangeEachPreset(presets, change, store, control, {}, last), last, started,
                         "Conversion Done");
}

UtilityStatus RenameMacros(const std::vector<ListedPreset>& presets, const MacroChoice& choice,
                           const UtilityControl& control)
{
    // mIndex counts from 0 and the reported number from 1, so index 2 reads "Renaming Macros 3".
    control.Report(UtilityLevel::Working,
                   "Renaming Macros " + (choice.mSingle ? std::to_string(choice.mIndex + 1) : std::string("All")));
    const auto index = static_cast<std::uint32_t>(choice.mIndex);
    return RewriteEachPreset(
        presets, [&](PresetData& preset) { preset.SetDefaultMacroNames(index, choice.mSingle); }, "Rename Macros Done",
        control);
}

UtilityStatus ReformatMacroNames(const std::vector<ListedPreset>& presets, const UtilityControl& control)
{
    control.Report(UtilityLevel::Working, "Reformat Macros Name");
    return RewriteEachPreset(
        presets, [](PresetData& preset) { preset.NormalizeMacroNames(); }, "Reformat Macros Done", control);
}

namespace {

// The instruments whose presets hold two parts under slot prefixes.
bool IsPartsHostInstrument(std::int32_t instrument)
{
    return instrument == 1 || instrument == 60;
}

// One preset of ResetMacros: P's macros removed, then rebuilt by the instrument when asked.
// False (with the status line) when the instrument refused the preset.
bool ResetPresetMacros(PresetData& preset, const MacroChoice& choice, IPresetManager& manager,
                       std::int32_t running, UtilityStatus& last)
{
    // Tells about the instrument now running, while the tests on mId are about the preset's own;
    // the two can differ.
    const bool hostRunning = IsPartsHostInstrument(running);
    const auto index = static_cast<std::uint32_t>(choice.mIndex);
    // A single preset becomes part 1 of a host preset only where the host plays it in a part; an
    // instrument of its own plays it as it is.
    const bool converted = choice.mSingle && !IsPartsHostInstrument(preset.mId.mInstrument) && hostRunning;
    // Has to come before hostMulti is worked out, since that reads the preset's identity as it is
    // after the conversion.
    if (converted)
        preset.ConvertPresetToTimbrehallSlot(1, 0);
    const PresetDataId& id = preset.mId;
    // True only for a host preset with both parts filled; with one part empty it takes the same
    // route as a single preset below.
    const bool hostMulti =
        id.mMode == 1 && IsPartsHostInstrument(id.mInstrument) && id.mInstrumentPart1 != 0 && id.mInstrumentPart2 != 0;
    preset.RemoveMacrosParameters(0, false, index, choice.mSingle);
    // For one macro of a two-part preset only part 0 is stripped and the parts are left alone; in
    // the other cases parts 1 and 2 are stripped as well.
    if (!(hostMulti && choice.mSingle))
        for (const int part : {1, 2})
            preset.RemoveMacrosParameters(part, false, index, choice.mSingle);
    // Resetting all macros of any other preset ends with the removal, so the running instrument is
    // not involved and need not match.
    if (!hostMulti && !choice.mSingle)
        return true;
    // An instrument of its own plays only its presets: another's values would come back under the
    // other instrument's identity.
    const bool playable = hostRunning || preset.mId.mInstrument == running;
    // The || stops at a preset that is not playable, so the manager is never handed one.
    if (!playable || !manager.ApplyPresetData(preset))
    {
        last = {UtilityLevel::Error, "Error when loading preset " + preset.mId.mName};
        return false;
    }
    // The rebuild works on what the manager holds, so it must follow a successful ApplyPresetData.
    if (hostMulti)
        for (const int part : {1, 2})
            manager.GenerateSlotMacros(part, index, choice.mSingle);
    else
        for (const int slot : {0, 1, 2})
            manager.ReloadSlotMappings(slot, index, choice.mSingle);
    // Read after the rebuild so that its results are included. It is a separate object, so the
    // edits below do not reach the manager.
    PresetData held = manager.GetCurrentPresetData();
    if (hostMulti && !choice.mSingle)
        for (const int part : {1, 2})
            held.RemoveMacrosParameters(part, false, index, false);
    // Takes the values back out of slot 1, the reverse of the conversion made before loading.
    if (converted)
        held.ConvertTimbrehallSlotToPluginSingle(1, false);
    // The preset's own identity stays: the file it is stored under and its database rows follow it.
    preset.mParamValues = std::move(held.mParamValues);
    preset.mDataParamValues = std::move(held.mDataParamValues);
    preset.mChildren = std::move(held.mChildren);
    preset.mChildLists = std::move(held.mChildLists);
    return true;
}

} // namespace

UtilityStatus ResetMacros(const std::vector<ListedPreset>& presets, const MacroChoice& choice,
                          IPresetManager& manager, IPresetStore& store, const UtilityControl& control)
{
    control.Report(UtilityLevel::Working, "Reseting Macros");
    // One running instrument is assumed for the whole list.
    const std::int32_t running = GetInstrumentIdFromName(manager.GetPluginInstrumentName());
    const float step = presets.empty() ? 0.0f : 1.0f / static_cast<float>(presets.size());
    float progress = 0.0f;
    UtilityStatus last{UtilityLevel::Ok, "Reset Macros Done"};
    for (const ListedPreset& listed : presets)
    {
        PresetData preset;
        // An unreadable preset ends the pass, while a refusal or a failed save is only noted in
        // last and the loop goes on.
        if (!ReadListed(listed, preset))
            return {UtilityLevel::Error, std::string(kLoadError) + " " + listed.mId.mName};
        ResetPresetMacros(preset, choice, manager, running, last);
        if (!StoreBackPreset(store, preset, listed.mPath))
            last = {UtilityLevel::Error, "Error when saving preset " + preset.mId.mName};
        control.SetProgress(progress += step);
    }
    return last;
}

UtilityStatus SetInstrument(const std::vector<ListedPreset>& presets, const std::string& instrumentName,
                            IPresetStore& store, const UtilityControl& control)
{
    // An empty name gets 0 without a lookup and is refused, like an unknown one, before a file is
    // read.
    const std::int32_t instrument = instrumentName.empty() ? 0 : GetInstrumentIdFromName(instrumentName);
    // Instrument 0 is no instrument: every preset would stop loading.
    if (instrument == 0)
        return {UtilityLevel::Error, "Unknown instrument " + instrumentName + ": no preset changed"};
    UtilityStatus last{UtilityLevel::Ok, {}};
    const PresetChange change = [instrument](const ListedPreset&, PresetData& preset) {
        preset.mId.mInstrument = instrument;
        return true;
    };
    // A preset that failed keeps its error as the pass's last word, even when later ones were stored:
    // the bank must not read as changed throughout when one of its presets was not.
    ChangeEachPreset(presets, change, store, control, {false, false}, last);
    if (last.mLevel == UtilityLevel::Error)
        return last;
    return {UtilityLevel::Ok, "Instrument ID changed to " + GetInstrumentName(instrument, false) +
                                  " - Please reload the bank"};
}

UtilityStatus SetParameter(const std::vector<ListedPreset>& presets, const ParameterChange& change,
                           IPresetStore& store, const UtilityControl& control)
{
    control.Report(UtilityLevel::Working, "Setting all the presets for the parameter " + change.mName);
    UtilityStatus last{UtilityLevel::Ok, {}};
    const PresetChange apply = [&](const ListedPreset&, PresetData& preset) {
        // Returning false for a refused preset keeps its file untouched, and the reason goes to
        // last for the closing line.
        const std::optional<UtilityStatus> refused = ChangeParameter(preset, change);
        if (refused)
            last = *refused;
        return !refused;
    };
    // Only saved presets are counted, so the closing line holds for a partly failed pass: with 2
    // of 5 refused it says 3 presets and adds the last error in brackets.
    const int stored = ChangeEachPreset(presets, apply, store, control, {false, false}, last).mStored;
    const std::string done =
        change.mName + "  changed to " + change.mValue + " for " + std::to_string(stored) + " presets";
    if (last.mLevel == UtilityLevel::Error)
        return {UtilityLevel::Error, done + " (" + last.mText + ")"};
    return {UtilityLevel::Ok, done};
}

std::string VariationCountsText(int created, int replaced, std::size_t presetCount)
{
    // The sum is capped at presetCount so that the unsigned subtraction below cannot wrap. With 3
    // created, 2 replaced and 10 presets, 5 are left.
    const std::size_t done = static_cast<std::size_t>(created) + static_cast<std::size_t>(replaced);
    return "(Presets :" + std::to_string(created) + " created, " + std::to_string(replaced) + " replaced, " +
           std::to_string(presetCount - std::min(done, presetCount)) + " left)";
}

UtilityStatus ConvertToVariation(const std::vector<ListedPreset>& presets, const std::string& variation,
                                 const std::string& presetsRoot, IPresetStore& store, const UtilityControl& control)
{
    // The checks run before the first read, so a wrong request changes no file. They look at
    // ThisInstrumentId, not at the instrument of the listed presets.
    if (variation.empty())
        return {UtilityLevel::Error, "Variation is empty."};
    if (!IsEffectInstrument(ThisInstrumentId))
        return {UtilityLevel::Error, "This instrument is not an FX."};
    const VariationSet* variations = FindInstrumentVariations(ThisInstrumentId);
    if (!variations || variations->listedSeparately)
        return {UtilityLevel::Error, "This instrument doesn't have variations or they are visible in the browser."};
    const auto& names = variations->variationNames;
    const auto found = std::find(names.begin(), names.end(), variation);
    if (found == names.end())
        return {UtilityLevel::Error, "Variation " + variation + " is not a valid variation."};
    const auto index = static_cast<std::int32_t>(found - names.begin());
    // Spreads the variations evenly over 0 to 1: with 5 names, index 2 gives 2 / 4 = 0.5. A single
    // name takes 0, as the division would be by zero.
    const float value = names.size() == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(names.size() - 1);
    const std::string folder = presetsRoot + "/" + GetInstrumentName(ThisInstrumentId, true);
    control.Report(UtilityLevel::Working, "Converting to variation " + variation);
    int created = 0;
    int replaced = 0;
    const float step = presets.empty() ? 0.0f : 1.0f / static_cast<float>(presets.size());
    for (const ListedPreset& listed : presets)
    {
        // Copies already saved stay after a stop or a failure, which is why those lines carry the
        // counts.
        if (control.StopRequested())
            return {UtilityLevel::Working, "Convertion cancelled " + VariationCountsText(created, replaced, presets.size())};
        PresetData preset;
        if (!ReadListed(listed, preset))
            return {UtilityLevel::Error, std::string(kLoadError) + " " + listed.mPath + ". " +
                                             VariationCountsText(created, replaced, presets.size())};
        // Index, bank and parameter value all describe the one variation and must agree. They are
        // set before the path is worked out below, since that uses the changed identity.
        preset.mId.mVariationIdx = index;
        preset.mId.mBank = variation;
        preset.mParamValues[variations->parameterName] = value;
        // Asked before the save, after which the file would be there in both cases.
        const bool exists = std::filesystem::exists(GetPresetFilePath(preset.mId, folder, preset.mId.mIsFactory));
        // The source preset stays; the variation's copy replaces an older one by the save itself.
        if (store.Save(preset).empty())
            return {UtilityLevel::Error, "Error when saving preset " + preset.mId.mName + ". " +
                                             VariationCountsText(created, replaced, presets.size())};
        ++(exists ? replaced : created);
        // created and replaced add up to the presets done, so the progress is worked out from
        // them.
        control.SetProgress(step * static_cast<float>(created + replaced));
    }
    return {UtilityLevel::Ok, "Convert to Variation" + variation + ": OK " +
                                  VariationCountsText(created, replaced, presets.size())};
}

std::vector<ListedPreset> FilterByDesigner(const std::vector<ListedPreset>& presets, const std::string& designer)
{
    std::vector<ListedPreset> matches;
    // "ALL" takes every preset; any other name must equal the designer exactly, case included. The
    // order of the list is kept.
    for (const ListedPreset& listed : presets)
        if (designer == "ALL" || listed.mId.mSoundDesigner == designer)
            matches.push_back(listed);
    return matches;
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
