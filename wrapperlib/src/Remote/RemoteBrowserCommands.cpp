// The console's preset commands that go through the preset browser: stepping through its result
// list, finding and loading presets by name, listings, saving in place, bank deletion, import and
// export. Without a browser they fail with an error saying so.

#include "Remote/RemoteController.h"

#include "CLog.h"
#include "Preset/AsyncPresetLoader.h"
#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetContent.h"
#include "Preset/PresetExchange.h"
#include "Preset/PresetBrowserStarter.h"
#include "Preset/PresetFile.h"
#include "Preset/PresetManager.h"
#include "Preset/PresetSlots.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "Remote/ClientNames.h"
#include "Resources.h"
#include "VST3/BaseController.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace Norvane::WrapperLib {

namespace {

using Browser = JuceNorvaneLib::Browser::PresetBrowserController;
using JuceNorvaneLib::GetInstrumentName;

constexpr std::int32_t kLastInstrumentId = JuceNorvaneLib::kInstrumentCount - 1;

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

std::int32_t FindInstrumentByExactName(const std::string& name)
{
    for (std::int32_t id = 1; id <= kLastInstrumentId; ++id)
        if (JuceNorvaneLib::FindInstrumentInfo(id) != nullptr && GetInstrumentName(id, false) == name)
            return id;
    return 0;
}

// The id of an instrument named as the table does, or with its major version; 0 when none is.
std::int32_t ResolveInstrument(const std::string& name)
{
    if (name.empty())
        return 0;
    if (const std::int32_t id = FindInstrumentByExactName(name))
        return id;
    for (std::int32_t id = 1; id <= kLastInstrumentId; ++id)
        if (JuceNorvaneLib::FindInstrumentInfo(id) != nullptr && GetInstrumentName(id, true) == name)
            return id;
    return 0;
}

std::int32_t ToInstrumentId(const std::string& key)
{
    try
    {
        return key.empty() ? 0 : static_cast<std::int32_t>(std::stol(key));
    }
    catch (const std::exception&)
    {
        return 0;
    }
}

Browser::PresetQueryFilter MakeFilter(const std::string& bank, int origin, std::int32_t instrument,
                                      bool useBrowserInstruments)
{
    Browser::PresetQueryFilter filter;
    filter.mBank = bank;
    filter.mBankKind = origin;
    filter.mInstrument = instrument;
    filter.mUseBrowserInstruments = useBrowserInstruments;
    return filter;
}

const char* const kNoPartsError = "Error: this instrument has no parts.";

// Whether this instrument holds presets of other instruments in parts.
bool HasParts()
{
    return JuceNorvaneLib::IsHostKind(BaseController::kMainInstrument);
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return std::filesystem::weakly_canonical(a, error) == std::filesystem::weakly_canonical(b, error);
}

std::string Token(const RemoteController::Tokens& tokens, std::size_t index)
{
    return index < tokens.size() ? tokens[index] : std::string();
}

} // namespace

bool IsIndexFile(const std::string& path, const std::string& index)
{
    if (index.empty())
        return false;
    std::error_code error;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    const std::string canonicalIndex = std::filesystem::weakly_canonical(index, error).string();
    if (error)
        return false;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        if (target == canonicalIndex + suffix)
            return true;
    return false;
}

namespace {

namespace fs = std::filesystem;

bool IsWithin(const fs::path& path, const fs::path& folder)
{
    const auto [inFolder, inPath] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return inFolder == folder.end() && inPath != path.end();
}

fs::path Resolved(const std::string& folder)
{
    std::error_code error;
    const fs::path resolved = folder.empty() ? fs::path() : fs::weakly_canonical(folder, error);
    return error ? fs::path() : resolved;
}

// Where a write to target lands: in its folder as resolved (a write goes through the links on its
// way) and, when target is a link, where that leads.
std::vector<fs::path> Landings(const std::string& target)
{
    std::vector<fs::path> landings;
    const fs::path given(target);
    if (const fs::path folder = Resolved(given.parent_path().string()); !folder.empty())
        landings.push_back(folder / given.filename());
    if (const fs::path resolved = Resolved(target); !resolved.empty())
        landings.push_back(resolved);
    return landings;
}

} // namespace

bool IsConfigurationFileName(const std::string& name)
{
    for (const std::string own : {"plugin.pref.xml", "plugin.prefmidi.xml", "controllers.prefmidi.xml"})
        if (name == own || name.starts_with(own + "."))
            return true;
    // "defaultpreset.pref", an effect's "defaultpreset<suffix>.pref", and their copies kept aside.
    return name.starts_with("defaultpreset") && (name.ends_with(".pref") || name.find(".pref.") != std::string::npos);
}

std::string RefuseOwnFile(const std::string& target, ConsoleWrite write, const OwnFiles& own)
{
    const fs::path configuration = Resolved(own.mConfigurationFolder);
    const fs::path presets = Resolved(own.mPresetsFolder);
    const fs::path current = Resolved(own.mCurrentPreset);
    for (const fs::path& landing : Landings(target))
    {
        if (!configuration.empty() && IsWithin(landing, configuration))
        {
            if (write == ConsoleWrite::Export)
                return target + " is in the instrument's configuration folder " + own.mConfigurationFolder +
                       ", which holds its settings; an export is never written there";
            if (write == ConsoleWrite::SaveTo)
                return target + " is in the instrument's configuration folder " + own.mConfigurationFolder +
                       ", which holds its settings; a preset is never saved there with saveto";
            if (IsConfigurationFileName(landing.filename().string()))
                return target + " is one of the instrument's own files in " + own.mConfigurationFolder +
                       "; a report never replaces it";
        }
        std::error_code error;
        if (presets.empty() || !IsWithin(landing, presets) || !fs::exists(fs::symlink_status(landing, error)))
            continue;
        if (write == ConsoleWrite::SaveTo && !current.empty() && landing == current)
            continue;
        const std::string what = target + " is a file of the presets folder " + own.mPresetsFolder +
                                 " (a preset, a tag, a playlist or the index)";
        if (write == ConsoleWrite::SaveTo)
            return what + "; saveto replaces no file there but the loaded preset's own";
        return what + (write == ConsoleWrite::Export ? "; an export never replaces it" : "; a report never replaces it");
    }
    return {};
}

Browser& RemoteController::GetBrowser() const
{
    JuceNorvaneLib::IPresetManager* manager = mController->GetPresetManager();
    if (manager == nullptr)
        throw std::runtime_error("no preset manager");
    // The instrument makes its browser when it starts or never (its database could not be
    // opened): the answer must not promise one later.
    auto* browser = dynamic_cast<Browser*>(manager->mPresetBrowserController.get());
    if (browser == nullptr)
    {
        const PresetBrowserStarter* starter = mController->GetPresetBrowserStarter();
        if (starter != nullptr && !starter->GetOffReason().empty())
            throw std::runtime_error("the preset browser is not available: " + starter->GetOffReason() + ".");
        throw std::runtime_error("the preset browser is not available.");
    }
    return *browser;
}

OwnFiles RemoteController::GetOwnFiles() const
{
    OwnFiles own;
    own.mConfigurationFolder = CSingleton<Resources>::GetInstance().GetUserTmpFolder();
    JuceNorvaneLib::IPresetManager* manager = mController->GetPresetManager();
    auto* browser = manager != nullptr ? dynamic_cast<Browser*>(manager->mPresetBrowserController.get()) : nullptr;
    // Without a browser, where the presets root keeps its files all the same.
    own.mPresetsFolder =
        browser != nullptr ? browser->GetModel().GetPresetsFolder() : JuceNorvaneLib::GetPresetsRootFolder();
    if (manager != nullptr)
        own.mCurrentPreset = manager->mCurrentPath;
    return own;
}

std::string RemoteController::RefusalOfIndexChange() const
{
    JuceNorvaneLib::IPresetManager* manager = mController->GetPresetManager();
    const auto* browser = manager != nullptr ? dynamic_cast<Browser*>(manager->mPresetBrowserController.get()) : nullptr;
    if (browser == nullptr || !browser->IsIndexReadOnly())
        return {};
    return "Error: the preset browser can only read its index now: " + browser->GetReadOnlyReason() +
           ". Nothing was changed.";
}

std::string RemoteController::StepPreset(const Tokens& tokens)
{
    Browser& browser = GetBrowser();
    const int count = static_cast<int>(browser.GetResultRows().size());
    // An empty result list has no row to wrap to.
    if (count == 0)
        return "Error: the preset list is empty.";
    const int direction = tokens[0] == "next" ? 1 : -1;
    const int current = browser.GetCurrentRow();
    // Without a current row the first step lands on either end of the list.
    const int row = current < 0 || current >= count ? (direction > 0 ? 0 : count - 1)
                                                    : (current + direction + count) % count;
    if (!browser.SelectPresetAt(row))
        return "Error: failed to load preset";
    return "Loaded preset: " + browser.GetResultRows()[static_cast<std::size_t>(row)].mId.mName;
}

std::string RemoteController::LoadPreset(const Tokens& tokens)
{
    const std::string& name = tokens[0];
    if (tokens.size() < 2 || tokens.size() > 4)
        return "Error: incorrect number of arguments in command '" + name + "'.\nusage: " + name +
               " preset [bank] [instrument]";
    const int slot = name == "load1" ? 1 : name == "load2" ? 2 : 0;
    // Loading into a part would turn the current preset into a multi-part preset of another
    // instrument, which a later save writes into that instrument's folder.
    if (slot != 0 && !HasParts())
        return kNoPartsError;
    Browser& browser = GetBrowser();
    const std::string preset = tokens[1];
    const std::string bank = Token(tokens, 2);
    const std::string instrumentName = Token(tokens, 3);
    if ((!preset.empty() && !IsPlainName(preset)) || (!bank.empty() && !IsPlainName(bank)))
        return "Error: bank and preset names must be plain names.";
    const std::int32_t instrument = ResolveInstrument(instrumentName);
    if (!instrumentName.empty() && instrument == 0)
        return "Error: unknown instrument " + instrumentName;
    if (!bank.empty() && !browser.BankExists(bank))
        return "Error: unknown bank " + bank;

    PresetManager* manager = mController->GetPresetManagerObject();
    if (manager == nullptr)
        return "Error: no preset manager";
    PresetLoadRequest request;
    request.mSlot = slot;
    request.mInstrumentId = JuceNorvaneLib::ThisInstrumentId;
    // A Part given no preset at all is emptied.
    if (slot != 0 && preset.empty() && bank.empty() && instrument == 0)
    {
        manager->RequestLoad(request);
        return {};
    }

    const auto files = browser.FindPresetFiles(preset, bank, instrument);
    if (files.empty())
        return "Error: preset not found.";
    if (files.size() > 1)
    {
        std::vector<std::string> paths;
        for (const auto& [path, id] : files)
            paths.push_back(path);
        return "Error: ambiguous preset. Could be:\n" + JoinLines(paths);
    }
    if (slot != 0 && files.front().second == JuceNorvaneLib::TimbrehallId)
        return "Error: can't load an Timbrehall preset in a part.";
    request.mPath = files.front().first;
    request.mInstrumentId = files.front().second;
    // Synchronous, so that the reply comes once the preset is in place.
    return manager->RequestLoad(request) ? std::string() : "Error: failed to load preset";
}

std::string RemoteController::CompleteLoad(const Tokens& tokens, unsigned long index)
{
    if (index < 1 || index > 3)
        return {};
    Browser& browser = GetBrowser();
    const std::string presetToken = Token(tokens, 1);
    const std::string bankToken = Token(tokens, 2);
    const std::string instrumentToken = Token(tokens, 3);
    const std::string preset = index != 1 && browser.PresetNameExists(presetToken) ? presetToken : std::string();
    const std::string bank = index != 2 && browser.BankExists(bankToken) ? bankToken : std::string();
    const std::int32_t instrument = index != 3 ? ResolveInstrument(instrumentToken) : 0;
    if (index == 1)
        return JoinLines(browser.FindPresetNames(presetToken, bank, instrument));
    if (index == 2)
        return JoinLines(browser.FindBankNames(bankToken, preset, instrument));

    // The browser's instruments that hold a preset, of that name and bank when they are known.
    return JoinLines(browser.FindInstrumentNames(instrumentToken, preset, bank));
}

std::string RemoteController::ListPresets(int origin, const std::string& bank, std::int32_t instrument) const
{
    Browser& browser = GetBrowser();
    std::string listing;
    for (const std::string& key : browser.GetModel().mInstrumentKeys)
    {
        const std::int32_t id = ToInstrumentId(key);
        if (instrument != 0 && id != instrument)
            continue;
        const std::string instrumentName = GetInstrumentName(id, true);
        for (const JuceNorvaneLib::PresetDataId& preset :
             browser.GetPresetsByTypesAndPacks(MakeFilter(bank, origin, id, false)))
            listing += "\"" + preset.mName + "\" \"" + preset.mBank + "\" \"" + instrumentName + "\"\n";
    }
    return listing;
}

std::string RemoteController::List(const Tokens& tokens)
{
    return ListPresets(Token(tokens, 1) == "factory_only" ? 0 : 2, {}, 0);
}

std::string RemoteController::ListPresetsCommand(const Tokens& tokens)
{
    const std::string originToken = Token(tokens, 1);
    const int origin = originToken == "user" ? 1 : originToken == "factory" ? 0 : 2;
    const std::string instrumentName = Token(tokens, 3);
    // The listing names instruments with their major version: that name is taken back too.
    const std::int32_t instrument = ResolveInstrument(instrumentName);
    if (!instrumentName.empty() && instrument == 0)
        return "Error: Could not find instrument " + instrumentName;
    return ListPresets(origin, Token(tokens, 2), instrument);
}

std::string RemoteController::Save(const Tokens& /*tokens*/)
{
    Browser& browser = GetBrowser();
    JuceNorvaneLib::IPresetManager* manager = mController->GetPresetManager();
    if (manager->IsPreviewMode() || !browser.CanOverwriteCurrentPreset())
        return "Error: the current preset cannot be overwritten.";
    // A save writes where the preset's identity says; that must be the file the current preset
    // came from, or the edit lands in another file and the user's preset stays as it was.
    const JuceNorvaneLib::PresetDataId& current = manager->mCurrentPreset.mId;
    if (current.mPlaylistPreset == 0 && !manager->mCurrentPath.empty() &&
        !IsSameFile(manager->GetPresetSavePath(current), manager->mCurrentPath))
        return "Error: the current preset cannot be overwritten.";
    if (!manager->Save(manager->mCurrentPreset, 0, false))
        return "Error: " + manager->DescribeSaveFailure(manager->mCurrentPreset.mId);
    return {};
}

std::string RemoteController::DeleteBank(const Tokens& tokens)
{
    if (tokens.size() != 2)
        return "Error: incorrect number of arguments in command 'deletebank'.\n";
    if (!IsPlainName(tokens[1]))
        return "Error: bank names must be plain names.";
    if (!GetBrowser().DeleteBank(tokens[1]))
        return "Error: the bank " + tokens[1] + " could not be deleted.";
    return "Deleted bank " + tokens[1];
}

std::string RemoteController::Export(const Tokens& tokens)
{
    if (tokens.size() != 3)
        return "Error: incorrect number of arguments in command 'export'.\nusage:\n" + GetCommand("export").usage;
    const std::string& bank = tokens[1];
    const std::string& path = tokens[2];
    JuceNorvaneLib::IPresetManager* manager = mController->GetPresetManager();
    if (manager == nullptr)
        return "Error: no preset manager";
    if (!IsPlainName(bank))
        return "Error: bank names must be plain names.";
    if (!IsAbsolutePath(path))
        return "Error: the path must be absolute: " + path;
    Browser& browser = GetBrowser();
    // The archive would replace the index while this instance writes its rows there (its rows
    // would go to the unlinked file, and the next start would throw the archive away).
    if (IsIndexFile(path, browser.GetModel().GetDatabasePath()))
        return "Error: " + path +
               " is the preset browser's index; an export never writes over it. Nothing was exported.";
    if (const std::string refusal = RefuseOwnFile(path, ConsoleWrite::Export, GetOwnFiles()); !refusal.empty())
        return "Error: " + refusal + ". Nothing was exported.";
    std::vector<JuceNorvaneLib::PresetData> presets;
    for (const JuceNorvaneLib::PresetDataId& id :
         browser.GetPresetsByTypesAndPacks(MakeFilter(bank, 2, JuceNorvaneLib::ThisInstrumentId, true)))
        if (std::optional<JuceNorvaneLib::PresetData> preset = JuceNorvaneLib::LoadPresetDataForId(*manager, id))
            presets.push_back(std::move(*preset));
    CSingleton<CLog>::GetInstance().Log("preset", CLog::Info, "Exporting bank ", bank, " with ",
                                        std::to_string(presets.size()), " presets to -> ", path);
    const JuceNorvaneLib::ExportResult result = manager->Export(path, std::move(presets));
    if (!result.mOk)
        return "Error : Something went wrong during the export of bank " + bank + " : " + result.mMessage;
    return "Export ok !";
}

} // namespace Norvane::WrapperLib
