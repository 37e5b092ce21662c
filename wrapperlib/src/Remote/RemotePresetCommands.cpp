// The console's preset commands. Those that need the preset browser (its database, lists and
// loading by row) answer its absence as the preset manager reports it; the browser's own
// operations are not there yet, so with one attached they answer that they are not implemented.

#include "Remote/RemoteController.h"

#include "NorvaneProcessor/PlugInsManager.h"
#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetData.h"
#include "VST3/BaseController.h"
#include "actions/EngineCache.h"

namespace Norvane::WrapperLib {

namespace {

std::string NotImplemented(const std::string& name)
{
    return "Error: Command '" + name + "' not implemented.";
}

// A bank or preset name from a client becomes a folder or file name: only a plain name is taken.
bool IsPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

std::optional<std::int64_t> FindInstrumentByExactName(const std::string& name)
{
    for (std::int64_t id = 1; id <= 104; ++id)
        if (JuceNorvaneLib::FindInstrumentInfo(id) != nullptr && JuceNorvaneLib::GetInstrumentName(id, false) == name)
            return id;
    return std::nullopt;
}

} // namespace

void RemoteController::RequireBrowser() const
{
    JuceNorvaneLib::IPresetManager* manager = mController->GetPresetManager();
    if (manager == nullptr)
        throw std::runtime_error("no preset manager");
    manager->GetPresetBrowserController();
}

std::string RemoteController::StepPreset(const Tokens& tokens)
{
    RequireBrowser();
    return NotImplemented(tokens[0]);
}

std::string RemoteController::LoadPreset(const Tokens& tokens)
{
    if (tokens.size() < 2 || tokens.size() > 4)
        return "Error: incorrect number of arguments in command '" + tokens[0] + "'.\nusage: " + tokens[0] +
               " preset [bank] [instrument]";
    RequireBrowser();
    return NotImplemented(tokens[0]);
}

std::string RemoteController::CompleteLoad(const Tokens& /*tokens*/, unsigned long index)
{
    if (index < 1 || index > 3)
        return {};
    RequireBrowser();
    return {};
}

std::string RemoteController::IsLoadingPreset(const Tokens& /*tokens*/)
{
    JuceNorvaneLib::IPresetManager* manager = mController->GetPresetManager();
    if (manager == nullptr)
        return "Error: no access to preset manager.";
    return manager->IsLoadingPreset() || manager->IsSlotLoading() ? "true" : "false";
}

std::string RemoteController::SmoothPresetTransition(const Tokens& tokens)
{
    const std::string state = tokens.size() >= 2 ? tokens[1] : std::string();
    if (state != "on" && state != "off")
        return "Error: invalid parameter, please use 'on' or 'off'";
    PlugInsManager* engines = mController->GetPlugInsManager();
    if (engines == nullptr)
        return "Error: no engine manager.";
    EngineCacheSettings settings = engines->GetEngineCacheSettings();
    if (state == "on")
    {
        const EngineCache* cache = mController->GetSlotState(0).mActions.FindEngineCache();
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

std::string RemoteController::List(const Tokens& tokens)
{
    RequireBrowser();
    return NotImplemented(tokens[0]);
}

std::string RemoteController::ListPresetsCommand(const Tokens& tokens)
{
    if (tokens.size() >= 4 && !tokens[3].empty() && !FindInstrumentByExactName(tokens[3]))
        return "Could not find instrument " + tokens[3];
    RequireBrowser();
    return NotImplemented(tokens[0]);
}

std::string RemoteController::GetPreset(const Tokens& tokens)
{
    if (tokens.size() >= 2)
        return "Error: You don't need to provide arguments to this command.\n";
    JuceNorvaneLib::IPresetManager* manager = mController->GetPresetManager();
    if (manager == nullptr)
        return "Error: no preset manager";
    const JuceNorvaneLib::PresetData& current = manager->mCurrentPreset;
    const JuceNorvaneLib::PresetDataId* id = &current.mId;
    if (tokens[0] == "get_preset1" || tokens[0] == "get_preset2")
    {
        const std::size_t part = tokens[0] == "get_preset1" ? 1 : 2;
        if (current.mChildren.size() < part)
            return {};
        id = &current.mChildren[part - 1];
    }
    return id->mName + "\n" + id->mBank;
}

std::string RemoteController::Import(const Tokens& tokens)
{
    if (tokens.size() != 2)
        return "Error: incorrect number of arguments in command 'import'.\nusage:\n" + GetCommand("import").usage;
    if (tokens[1].find('.') == std::string::npos)
        return "Error: string_view::substr";
    if (mController->GetPresetManager() == nullptr)
        return "Error: no preset manager";
    RequireBrowser();
    return NotImplemented(tokens[0]);
}

std::string RemoteController::Export(const Tokens& tokens)
{
    if (tokens.size() != 3)
        return "Error: incorrect number of arguments in command 'export'.\nusage:\n" + GetCommand("export").usage;
    if (mController->GetPresetManager() == nullptr)
        return "Error: no preset manager";
    RequireBrowser();
    return NotImplemented(tokens[0]);
}

std::string RemoteController::Save(const Tokens& tokens)
{
    RequireBrowser();
    return NotImplemented(tokens[0]);
}

std::string RemoteController::SaveAs(const Tokens& tokens)
{
    if (tokens.size() < 3)
        return "Error: incorrect number of arguments in command 'saveas'.\nusage: saveas bank instrument";
    if (!IsPlainName(tokens[1]) || !IsPlainName(tokens[2]))
        return "Error: bank and preset names must be plain names.";
    JuceNorvaneLib::IPresetManager* manager = mController->GetPresetManager();
    if (manager == nullptr)
        return "Error: no preset manager";
    JuceNorvaneLib::PresetData copy = manager->mCurrentPreset;
    copy.mId.mBank = tokens[1];
    copy.mId.mName = tokens[2];
    if (!manager->Save(copy, 0, false))
        return "Error: the preset could not be saved.";
    return "saved";
}

std::string RemoteController::SaveTo(const Tokens& tokens)
{
    if (tokens.size() < 2 || tokens[1].empty())
        return "Error: missing argument for command 'saveto'.\nusage: saveto filepath";
    JuceNorvaneLib::IPresetManager* manager = mController->GetPresetManager();
    if (manager == nullptr)
        return "Error: no preset manager";
    if (!JuceNorvaneLib::PresetData::WritePresetFile(tokens[1], manager->mCurrentPreset))
        return "Error: the preset could not be written to " + tokens[1];
    return {};
}

std::string RemoteController::DeleteBank(const Tokens& tokens)
{
    if (tokens.size() != 2)
        return "Error: incorrect number of arguments in command 'deletebank'.\n";
    if (!IsPlainName(tokens[1]))
        return "Error: bank names must be plain names.";
    RequireBrowser();
    return NotImplemented(tokens[0]);
}

} // namespace Norvane::WrapperLib
