// The console's preset commands that work on the current preset and the engine's settings; those
// that go through the preset browser are in RemoteBrowserCommands.cpp.

#include "Remote/RemoteController.h"

#include "actions/EngineCache.h"
#include "NorvaneProcessor/IEngineCacheConfig.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ParamSet.h"
#include "Params/ParamIds.h"
#include "Preset/IConsolePresets.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "Preset/PresetFile.h"
#include "Preset/IPresetLoadRequests.h"
#include "Preset/PresetTaxonomy.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "Remote/ClientNames.h"
#include "Remote/IConsoleHost.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

namespace Norvane::WrapperLib {

std::string RemoteController::IsLoadingPreset(const Tokens& /*tokens*/)
{
    IConsolePresets* presets = mHost->GetConsolePresets();
    if (presets == nullptr)
        return "Error: no access to preset manager.";
    // An asynchronous load runs on the loader's worker from its request to its second step, and
    // neither flag of the manager tells of it meanwhile.
    const IPresetLoadRequests* loads = mHost->GetPresetLoads();
    const bool loaderBusy = loads != nullptr && loads->HasLoadUnderWay();
    return loaderBusy || presets->IsManagerLoading() ? "true" : "false";
}

std::string RemoteController::SmoothPresetTransition(const Tokens& tokens)
{
    const std::string state = tokens.size() >= 2 ? tokens[1] : std::string();
    if (state != "on" && state != "off")
        return "Error: invalid parameter, please use 'on' or 'off'";
    IEngineCacheConfig* engines = mHost->GetEngineCacheConfig();
    if (engines == nullptr)
        return "Error: no engine manager.";
    EngineCacheSettings settings = engines->GetEngineCacheSettings();
    if (state == "on")
    {
        const EngineCache* cache = mHost->Params().GetSlotState(0, false).mActions.FindEngineCache();
        const std::int32_t kind = cache != nullptr ? cache->GetSettings().mTransitionKind : 0;
        settings.mTransitionKind = kind != 0 ? kind : 3;
        settings.mWaitForAsyncLoad = cache != nullptr && cache->GetSettings().mWaitForAsyncLoad;
        engines->SetEngineCacheSettings(settings);
        return "Successfully enabled smooth preset transition";
    }
    settings.mTransitionKind = 0;
    settings.mWaitForAsyncLoad = false;
    engines->SetEngineCacheSettings(settings);
    return "Successfully disabled smooth preset transition";
}

std::string RemoteController::GetPreset(const Tokens& tokens)
{
    if (tokens.size() >= 2)
        return "Error: You don't need to provide arguments to this command.\n";
    const IConsolePresets* presets = mHost->GetConsolePresets();
    if (presets == nullptr)
        return "Error: no preset manager";
    const JuceNorvaneLib::PresetData& current = presets->GetCurrentPreset();
    const JuceNorvaneLib::PresetDataId* id = &current.mId;
    if (tokens[0] == "get_preset1" || tokens[0] == "get_preset2")
    {
        const std::size_t part = tokens[0] == "get_preset1" ? 1 : 2;
        // As load1 and load2 say: an empty answer would read as a part holding no preset.
        if (current.mChildren.size() < part)
            return "Error: this instrument has no parts.";
        id = &current.mChildren[part - 1];
    }
    return id->mName + "\n" + id->mBank;
}

namespace {

constexpr std::string_view kReplaceFlag = "--replace";

// The refusal of a saveas whose bank and name a preset (or any file) has already.
std::string TakenNameRefusal(const JuceNorvaneLib::PresetDataId& id)
{
    return "Error: the preset \"" + id.mName + "\" of the bank \"" + id.mBank +
           "\" exists: use save, or saveas with another name, or add " + std::string(kReplaceFlag) +
           " to write over it. Nothing was saved.";
}

} // namespace

std::string RemoteController::SaveAs(const Tokens& tokens)
{
    if (tokens.size() < 3)
        return "Error: incorrect number of arguments in command 'saveas'.\nusage: " + GetCommand("saveas").usage;
    // Only said after the names: "--replace" alone is a preset's name like any other.
    const bool replace = std::find(tokens.begin() + 3, tokens.end(), kReplaceFlag) != tokens.end();
    if (!IsPlainName(tokens[1]) || !IsPlainName(tokens[2]))
        return "Error: bank and preset names must be plain names.";
    IConsolePresets* manager = mHost->GetConsolePresets();
    // The rules of the save dialog: what it refuses the console refuses too, with its words.
    if (const auto refusal =
            JuceNorvaneLib::RefusePresetNames(tokens[1], tokens[2], manager != nullptr && manager->IsSoundDesignOn()))
        return "Error: " + refusal->mMessage;
    if (manager == nullptr)
        return "Error: no preset manager";
    JuceNorvaneLib::PresetData copy = manager->GetCurrentPreset();
    copy.mId.mBank = tokens[1];
    copy.mId.mName = tokens[2];
    // Before any preset is loaded the current one belongs to no instrument, and its save would
    // land outside this instrument's folder where nothing finds it. A copy in a bank of the
    // user's is a user preset, as the browser's own save makes it.
    if (copy.mId.mInstrument == 0)
        copy.mId.mInstrument = kMainInstrument;
    if (!manager->IsSoundDesignOn())
        copy.mId.mIsFactory = false;
    // As the save dialog asks before it writes over a preset, saveas writes over one only when told.
    std::error_code error;
    if (!replace && std::filesystem::exists(std::filesystem::symlink_status(manager->GetSavePath(copy.mId), error)))
        return TakenNameRefusal(copy.mId);
    const JuceNorvaneLib::SaveResult saved = manager->SavePreset(
        copy, {.mTaken = replace ? JuceNorvaneLib::TakenName::Replace : JuceNorvaneLib::TakenName::Refuse});
    // Taken since it was looked at: another instance saved that preset a moment before.
    if (saved.mNameTaken)
        return TakenNameRefusal(copy.mId);
    if (!saved.mOk)
        return "Error: " + manager->DescribeFailedSave(copy.mId, saved);
    // Without a browser (its index could not be opened) nothing lists the file: no success to
    // report, as with an index that cannot be written.
    if (manager->GetPresetBrowser() == nullptr)
        return "Error: the preset was written to " + manager->GetSavePath(copy.mId) +
               " but the preset browser is not available to list it.";
    return "saved";
}

std::string RemoteController::SaveTo(const Tokens& tokens)
{
    if (tokens.size() < 2 || tokens[1].empty())
        return "Error: missing argument for command 'saveto'.\nusage: saveto filepath";
    if (!IsAbsolutePath(tokens[1]))
        return "Error: the path must be absolute: " + tokens[1];
    const IConsolePresets* manager = mHost->GetConsolePresets();
    if (manager == nullptr)
        return "Error: no preset manager";
    // The preset would replace the index under the browsers that have it open: this instance's, or
    // where the presets root keeps it when this instance has none.
    auto* browser = dynamic_cast<JuceNorvaneLib::Browser::PresetBrowserController*>(manager->GetPresetBrowser());
    const std::string index = browser != nullptr ? browser->GetModel().GetDatabasePath()
                                                 : JuceNorvaneLib::GetPresetsRootFolder() + "/db.db3";
    if (IsIndexFile(tokens[1], index))
        return "Error: " + tokens[1] + " is the preset browser's index; a preset never replaces it. Nothing was saved.";
    const OwnFiles own = GetOwnFiles();
    if (const std::string refusal = RefuseOwnFile(tokens[1], ConsoleWrite::SaveTo, own); !refusal.empty())
        return "Error: " + refusal + ". Nothing was saved.";
    if (const std::string refusal = RefuseWriteTarget(tokens[1]); !refusal.empty())
        return "Error: " + refusal + ". Nothing was saved.";
    using JuceNorvaneLib::PresetData;
    // In the presets folder the file takes its name only while it is free: another instance may
    // have placed a preset there since the check above.
    const PresetData::FileWrite write = MustNotReplace(tokens[1], ConsoleWrite::SaveTo, own)
                                            ? PresetData::WriteNewPresetFile(tokens[1], manager->GetCurrentPreset())
                                            : PresetData::ReplacePresetFile(tokens[1], manager->GetCurrentPreset());
    if (write.mOutcome == PresetData::FileWrite::Outcome::NameTaken)
        return "Error: " + PresetsFileRefusal(tokens[1], ConsoleWrite::SaveTo, own) + ". Nothing was saved.";
    if (!write.Written())
        return "Error: the preset could not be written to " + tokens[1];
    return {};
}

} // namespace Norvane::WrapperLib
