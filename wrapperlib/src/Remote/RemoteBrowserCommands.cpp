// The console's preset commands that go through the preset browser: stepping through its result
// list, finding and loading presets by name, listings, saving in place, bank deletion, import and
// export. Without a browser they fail with an error saying so.

#include "Remote/RemoteController.h"

#include "CLog.h"
#include "Params/ParamIds.h"
#include "Preset/AsyncPresetLoader.h"
#include "Preset/InstrumentTable.h"
#include "Preset/IConsolePresets.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetBrowserStarter.h"
#include "Preset/PresetData.h"
#include "Preset/PresetExchange.h"
#include "Preset/PresetFile.h"
#include "Preset/IPresetLoadRequests.h"
#include "Preset/PresetSlots.h"
#include "Preset/PresetTaxonomy.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetFolderNames.h"
#include "Remote/ClientNames.h"
#include "Remote/IConsoleHost.h"
#include "Resources.h"
#include "UserFolder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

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

bool IsSameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return std::filesystem::weakly_canonical(a, error) == std::filesystem::weakly_canonical(b, error);
}

std::string Token(const RemoteController::Tokens& tokens, std::size_t index)
{
    return index < tokens.size() ? tokens[index] : std::string();
}

// A listed preset read for an export, or why it cannot be: an archive that silently lacked a preset of
// its bank would pass for a whole copy of it.
std::string ReadPresetForExport(const IConsolePresets& presets, const JuceNorvaneLib::PresetDataId& id,
                                JuceNorvaneLib::PresetData& preset)
{
    using JuceNorvaneLib::PresetData;
    JuceNorvaneLib::PresetBrowserController* browser = presets.GetPresetBrowser();
    const std::string path = browser != nullptr ? browser->FindPresetPath(id, true) : std::string();
    if (path.empty())
        return id.mName + " has no file in the presets folder";
    PresetData::ReadFailure failure;
    if (PresetData::ReadPresetFile(path, preset, PresetData::ReconcileWithPath | PresetData::UpgradeOnRead, failure))
        return {};
    return path + (failure.mDamaged ? " is damaged: " : " could not be read: ") + failure.mReason;
}

// The reasons of a refusal in one sentence, the first ten named and the others counted.
std::string JoinReasons(const std::vector<std::string>& reasons)
{
    constexpr std::size_t kNamed = 10;
    std::string text;
    for (std::size_t i = 0; i < reasons.size() && i < kNamed; ++i)
        text += (i == 0 ? "" : "; ") + reasons[i];
    if (reasons.size() > kNamed)
        text += "; and " + std::to_string(reasons.size() - kNamed) + " more";
    return text;
}

// Exports to path without ever replacing a file there: the archive is written whole under a
// temporary name of its own beside path, then takes path's name with a move that never replaces
// (nameTaken when something holds it by then, and the temporary file is removed).
JuceNorvaneLib::ExportResult ExportToNewFile(IConsolePresets& console, const std::string& path,
                                             std::vector<JuceNorvaneLib::PresetData> presets, bool& nameTaken)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string name = target.filename().string();
    const JuceNorvaneLib::ExportResult unwritten{false, "Cannot write the archive " + path};
    const UserFolder folder = UserFolder::Open(target.parent_path().string(), "");
    if (!folder.IsOpen() || name.empty())
        return unwritten;
    std::string staging;
    for (int attempt = 0; attempt < 8 && staging.empty(); ++attempt)
    {
        const std::string candidate = TemporaryFileName(name);
        if (const FileRefusal made = folder.WriteNew(candidate, {}); made == FileRefusal::None)
            staging = candidate;
        else if (made != FileRefusal::Exists)
            break;
    }
    if (staging.empty())
        return unwritten;
    JuceNorvaneLib::ExportResult result =
        console.ExportPresets(folder.DescriptorPath() + "/" + staging, std::move(presets));
    if (result.mOk)
    {
        const FileRefusal moved = folder.Rename(staging, name);
        nameTaken = moved == FileRefusal::Exists;
        if (moved != FileRefusal::None)
            result = unwritten;
    }
    if (!result.mOk)
        folder.Remove(staging);
    return result;
}

} // namespace

bool RemoteController::HasParts()
{
    return JuceNorvaneLib::IsHostKind(kMainInstrument);
}

Browser& RemoteController::GetBrowser() const
{
    IConsolePresets* presets = mHost->GetConsolePresets();
    if (presets == nullptr)
        throw std::runtime_error("no preset manager");
    // The instrument makes its browser when it starts or never (its database could not be
    // opened): the answer must not promise one later.
    auto* browser = dynamic_cast<Browser*>(presets->GetPresetBrowser());
    if (browser == nullptr)
    {
        const PresetBrowserStarter* starter = mHost->GetPresetBrowserStarter();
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
    const IConsolePresets* presets = mHost->GetConsolePresets();
    auto* browser = presets != nullptr ? dynamic_cast<Browser*>(presets->GetPresetBrowser()) : nullptr;
    // Without a browser, where the presets root keeps its files all the same.
    own.mPresetsFolder =
        browser != nullptr ? browser->GetModel().GetPresetsFolder() : JuceNorvaneLib::GetPresetsRootFolder();
    if (presets != nullptr)
        own.mCurrentPreset = presets->GetCurrentPresetPath();
    return own;
}

std::string RemoteController::RefusalOfIndexChange() const
{
    const IConsolePresets* presets = mHost->GetConsolePresets();
    const auto* browser = presets != nullptr ? dynamic_cast<Browser*>(presets->GetPresetBrowser()) : nullptr;
    if (browser == nullptr || !browser->IsIndexReadOnly())
        return {};
    return "Error: the preset browser can only read its index now: " + browser->GetReadOnlyReason() +
           ". Nothing was changed.";
}

std::string RemoteController::StepPreset(const Tokens& tokens)
{
    Browser& browser = GetBrowser();
    const auto& rows = browser.GetResultRows();
    const int count = static_cast<int>(rows.size());
    // An empty result list has no row to wrap to.
    if (count == 0)
        return "Error: the preset list is empty.";
    const int direction = tokens[0] == "next" ? 1 : -1;
    const int current = browser.GetCurrentRow();
    const std::string from = current >= 0 && current < count ? rows[static_cast<std::size_t>(current)].mPath : "";
    int start = current;
    // A step that failed left the current preset where it was: the next one goes on from the row it
    // failed at, so that a preset that cannot be loaded never stops the stepping.
    if (mFailedStep && mFailedStep->mFrom == from)
        if (const auto failed = std::find_if(rows.begin(), rows.end(),
                                             [&](const auto& row) { return row.mPath == mFailedStep->mFailed; });
            failed != rows.end())
            start = static_cast<int>(failed - rows.begin());
    mFailedStep.reset();
    // Without a current row the first step lands on either end of the list.
    const int row = start < 0 || start >= count ? (direction > 0 ? 0 : count - 1) : (start + direction + count) % count;
    const auto target = rows[static_cast<std::size_t>(row)];
    IPresetLoadRequests* manager = mHost->GetPresetLoads();
    if (manager == nullptr)
        return "Error: no preset manager";
    // A row without an instrument cannot become current: its load would reload the previous preset.
    if (target.mPath.empty() || target.mId.mInstrument == 0)
    {
        mFailedStep = FailedStep{from, target.mPath};
        return "Error: " + target.mId.mName + " cannot be loaded: the preset list names no instrument for it." +
               " The previous preset stays loaded.";
    }
    PresetLoadRequest request;
    request.mPath = target.mPath;
    // The instrument the browser loads into, as its own selection asks.
    request.mInstrumentId = JuceNorvaneLib::ThisInstrumentId;
    // Loaded at once, as load does: the reply comes once the preset is in place, or says why not.
    const PresetLoadOutcome outcome = manager->LoadNow(request);
    if (!outcome.mLoaded)
    {
        mFailedStep = FailedStep{from, target.mPath};
        return DescribeFailedLoad(outcome, target.mPath);
    }
    return "Loaded preset: " + target.mId.mName;
}

std::string RemoteController::DescribeFailedLoad(const PresetLoadOutcome& outcome, const std::string& path)
{
    return "Error: " + path + (outcome.mDamaged ? " is damaged: " : " could not be loaded: ") + outcome.mReason +
           ". The previous preset stays loaded.";
}

std::string RemoteController::RefuseUnlistedPreset(const std::string& name, const std::string& bank) const
{
    namespace fs = std::filesystem;
    const fs::path user = GetBrowser().GetUserFolder();
    std::error_code error;
    for (const fs::path& kind : {user.parent_path() / std::string(FactoryFolderName), user})
    {
        std::vector<fs::path> banks;
        if (!bank.empty())
            banks.push_back(kind / bank);
        else
            for (const fs::directory_entry& entry : fs::directory_iterator(kind, error))
                if (entry.is_directory(error))
                    banks.push_back(entry.path());
        for (const fs::path& folder : banks)
        {
            const fs::path file = folder / name;
            if (!fs::is_regular_file(fs::symlink_status(file, error)))
                continue;
            JuceNorvaneLib::PresetData preset;
            JuceNorvaneLib::PresetData::ReadFailure failure;
            if (JuceNorvaneLib::PresetData::ReadPresetFile(file.string(), preset, 0, failure))
                return "Error: preset not found in the preset list, which does not hold " + file.string() + " yet.";
            return "Error: " + file.string() + (failure.mDamaged ? " is damaged: " : " could not be read: ") +
                   failure.mReason + ". The preset list leaves it out.";
        }
    }
    return {};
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
    // The start's scan leaves out the files it cannot read: a preset that is there but not listed
    // is named with the reason, never "not found".
    const bool ownInstrument = instrument == 0 || instrument == JuceNorvaneLib::ThisInstrumentId;
    if (!bank.empty() && !browser.BankExists(bank))
    {
        const std::string unlisted = ownInstrument && !preset.empty() ? RefuseUnlistedPreset(preset, bank) : "";
        return !unlisted.empty() ? unlisted : "Error: unknown bank " + bank;
    }

    IPresetLoadRequests* manager = mHost->GetPresetLoads();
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
    {
        const std::string unlisted = ownInstrument && !preset.empty() ? RefuseUnlistedPreset(preset, bank) : "";
        return !unlisted.empty() ? unlisted : "Error: preset not found.";
    }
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
    const PresetLoadOutcome outcome = manager->LoadNow(request);
    return outcome.mLoaded ? std::string() : DescribeFailedLoad(outcome, request.mPath);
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
    const std::string filter = Token(tokens, 1);
    if (tokens.size() > 2 || (!filter.empty() && filter != "factory_only"))
        return "Error: list takes factory_only or nothing, not '" + filter +
               "' (list_presets filters by factory, user or all, by bank and by instrument).";
    return ListPresets(filter.empty() ? 2 : 0, {}, 0);
}

std::string RemoteController::ListPresetsCommand(const Tokens& tokens)
{
    if (tokens.size() > 4)
        return "Error: incorrect number of arguments in command 'list_presets'.\nusage: " +
               GetCommand("list_presets").usage;
    static const std::map<std::string, int> kOrigins = {{"", 2}, {"all", 2}, {"factory", 0}, {"user", 1}};
    const std::string originToken = Token(tokens, 1);
    const auto origin = kOrigins.find(originToken);
    // A word the listing does not know would list everything, as if it filtered.
    if (origin == kOrigins.end())
        return "Error: unknown filter '" + originToken + "': use factory, user or all.";
    const std::string bank = Token(tokens, 2);
    if (!bank.empty() && !GetBrowser().BankExists(bank))
        return "Error: unknown bank " + bank;
    const std::string instrumentName = Token(tokens, 3);
    // The listing names instruments with their major version: that name is taken back too.
    const std::int32_t instrument = ResolveInstrument(instrumentName);
    if (!instrumentName.empty() && instrument == 0)
        return "Error: Could not find instrument " + instrumentName;
    return ListPresets(origin->second, bank, instrument);
}

std::string RemoteController::Save(const Tokens& /*tokens*/)
{
    Browser& browser = GetBrowser();
    IConsolePresets& presets = *mHost->GetConsolePresets();
    const JuceNorvaneLib::PresetDataId& current = presets.GetCurrentPreset().mId;
    if (presets.IsPreviewing())
        return "Error: the current preset is only previewed, which a save does not write: load it first.";
    if (!browser.CanOverwriteCurrentPreset())
        return "Error: " + current.mName +
               " is a factory preset, which cannot be overwritten: use saveas to save it in a bank of yours.";
    // A save writes where the preset's identity says; that must be the file the current preset
    // came from, or the edit lands in another file and the user's preset stays as it was.
    const std::string& file = presets.GetCurrentPresetPath();
    if (current.mPlaylistPreset == 0 && !file.empty() && !IsSameFile(presets.GetSavePath(current), file))
        return "Error: the current preset cannot be overwritten: a save would write " + presets.GetSavePath(current) +
               ", not its file " + file + ". Use saveas to save it as a new preset.";
    // save writes over the file of the loaded preset: the one replace the console makes unasked.
    const JuceNorvaneLib::SaveResult saved =
        presets.SavePreset(presets.GetCurrentPreset(), {.mTaken = JuceNorvaneLib::TakenName::Replace});
    if (!saved.mOk)
        return "Error: " + presets.DescribeFailedSave(presets.GetCurrentPreset().mId, saved);
    return {};
}

std::string RemoteController::DeleteBank(const Tokens& tokens)
{
    if (tokens.size() != 2)
        return "Error: incorrect number of arguments in command 'deletebank'.\nusage: " +
               GetCommand("deletebank").usage;
    const std::string& bank = tokens[1];
    if (!IsPlainName(bank))
        return "Error: bank names must be plain names.";
    Browser& browser = GetBrowser();
    if (!browser.BankExists(bank))
        return "Error: there is no bank " + bank + ".";
    if (bank == JuceNorvaneLib::FactoryBankName || !browser.IsUserBank(bank))
        return "Error: " + bank + " is a factory bank, which cannot be deleted: only banks of yours can.";
    // Its rows may all belong to no instrument or another one, whose files are not this instrument's to delete.
    if (browser.GetPresetsByTypesAndPacks(MakeFilter(bank, 1, JuceNorvaneLib::ThisInstrumentId, true)).empty())
        return "Error: the bank " + bank + " holds no preset of this instrument. Nothing was deleted.";
    if (!browser.DeleteBank(bank))
    {
        // What stayed in the bank's folder (the browser logs why each file stayed).
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path folder = fs::path(browser.GetUserFolder()) / bank;
        std::string left;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
            left += (left.empty() ? "" : ", ") + entry.path().filename().string();
        return "Error: the bank " + bank + " could not be deleted whole" +
               (left.empty() ? std::string(".") : ": " + folder.string() + " still holds " + left + ".");
    }
    return "Deleted bank " + bank;
}

std::string RemoteController::Export(const Tokens& tokens)
{
    if (tokens.size() != 3)
        return "Error: incorrect number of arguments in command 'export'.\nusage:\n" + GetCommand("export").usage;
    const std::string& bank = tokens[1];
    const std::string& path = tokens[2];
    IConsolePresets* manager = mHost->GetConsolePresets();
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
    const OwnFiles own = GetOwnFiles();
    if (const std::string refusal = RefuseOwnFile(path, ConsoleWrite::Export, own); !refusal.empty())
        return "Error: " + refusal + ". Nothing was exported.";
    if (const std::string refusal = RefuseWriteTarget(path); !refusal.empty())
        return "Error: " + refusal + ". Nothing was exported.";
    if (!browser.BankExists(bank))
        return "Error: there is no bank " + bank + ". Nothing was exported.";
    std::vector<JuceNorvaneLib::PresetData> presets;
    const std::vector<JuceNorvaneLib::PresetDataId> ids =
        browser.GetPresetsByTypesAndPacks(MakeFilter(bank, 2, JuceNorvaneLib::ThisInstrumentId, true));
    if (ids.empty())
        return "Error: the bank " + bank + " holds no preset of this instrument. Nothing was exported.";
    std::vector<std::string> unreadable;
    for (const JuceNorvaneLib::PresetDataId& id : ids)
    {
        JuceNorvaneLib::PresetData preset;
        if (std::string why = ReadPresetForExport(*manager, id, preset); !why.empty())
            unreadable.push_back(std::move(why));
        else
            presets.push_back(std::move(preset));
    }
    // As the editor's export and the import do: what reads goes into the archive, and the reply names
    // what stayed out and why.
    if (presets.empty())
        return "Error: no preset of the bank " + bank + " can be read: " + JoinReasons(unreadable) +
               ". Nothing was exported.";
    CSingleton<CLog>::GetInstance().Log("preset", CLog::Info, "Exporting bank ", bank, " with ",
                                        std::to_string(presets.size()), " presets to -> ", path);
    bool nameTaken = false;
    const JuceNorvaneLib::ExportResult result =
        MustNotReplace(path, ConsoleWrite::Export, own) ? ExportToNewFile(*manager, path, std::move(presets), nameTaken)
                                                        : manager->ExportPresets(path, std::move(presets));
    if (nameTaken)
        return "Error: " + PresetsFileRefusal(path, ConsoleWrite::Export, own) + ". Nothing was exported.";
    if (!result.mOk)
        return "Error : Something went wrong during the export of bank " + bank + " : " + result.mMessage;
    if (!unreadable.empty())
        return "Export ok !\nLeft out of the archive, as they cannot be read: " + JoinReasons(unreadable) + ".";
    return "Export ok !";
}

} // namespace Norvane::WrapperLib
