// The console's import of preset and bank archives and of playlist archives. The request may come
// from the import worker, which then reads and unpacks the archive itself and hands the message
// thread only short parts of the work: thousands of presets never hold up the host, nor the other
// console clients.

#include "Remote/RemoteController.h"

#include "CException.h"
#include "CLog.h"
#include "Preset/IConsolePresets.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "Preset/PresetExchange.h"
#include "Preset/StepDeadline.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "Remote/IConsoleHost.h"
#include "UserPresets/PlaylistController.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <stdlib.h>

namespace Norvane::WrapperLib {

namespace {

using Browser = JuceNorvaneLib::Browser::PresetBrowserController;

// From how many presets on the importing client is told the progress, every so many presets.
constexpr std::size_t kPresetsPerProgress = 100;

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Far above any preset file the instrument writes (a few kilobytes): a larger file is no preset.
constexpr std::uintmax_t kMaxPresetFileBytes = 16u << 20;

// The preset held by a single preset file (as saveto writes one), not an archive; none otherwise.
std::optional<JuceNorvaneLib::PresetData> ReadSinglePresetFile(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || std::filesystem::file_size(path, error) > kMaxPresetFileBytes ||
        error)
        return std::nullopt;
    // Every archive starts with a ZIP record's signature.
    char head[2] = {};
    std::ifstream(path, std::ios::binary).read(head, sizeof head);
    if (head[0] == 'P' && head[1] == 'K')
        return std::nullopt;
    JuceNorvaneLib::PresetData preset;
    JuceNorvaneLib::PresetData::ReadFailure failure;
    if (!JuceNorvaneLib::PresetData::ReadPresetFile(path, preset, 0, failure))
        return std::nullopt;
    return preset;
}

// A folder of its own for the archive a single preset is imported through, removed with it.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarsel-import-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            mPath = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code error;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); !from.empty() && at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

constexpr const char* kNothingSaved = "Nothing of it was saved.";

} // namespace

std::string RemoteController::StoppedImportAnswer(std::string_view kept)
{
    std::string answer(kStoppedImport);
    answer += ' ';
    answer.append(kept);
    return answer;
}

std::string RemoteController::Import(const Tokens& tokens)
{
    // Already on the message thread: each part runs at once.
    return RunImport(tokens, [](const std::function<void()>& work) {
        work();
        return true;
    });
}

std::string RemoteController::RunImport(const Tokens& tokens, const MessageThreadRunner& onMessageThread,
                                        const ImportProgress& progress)
{
    if (tokens.size() != 2)
        return "Error: incorrect number of arguments in command 'import'.\nusage:\n" + GetCommand("import").usage;
    const std::string& path = tokens[1];
    // The kind by the file name's extension, in any case; a name without one is taken for a
    // preset or bank archive, which the reader then accepts or refuses by its content.
    const std::string extension = Lower(std::filesystem::path(path).extension().string());
    std::string refusal;
    // The playlist model's archive extension, asked where the model lives.
    std::string playlistExtension;
    const bool ran = onMessageThread([&] {
        if (mHost->GetConsolePresets() == nullptr)
            refusal = "Error: no preset manager";
        else if (refusal = RefusalOfIndexChange(); refusal.empty())
            playlistExtension = Lower(GetBrowser().GetLivePlaylist().GetPlaylistFileExtension());
    });
    if (!ran)
        return StoppedImportAnswer(kNothingSaved);
    if (!refusal.empty())
        return refusal;
    if (extension == ".syx")
        return ImportSysexDump(path, onMessageThread);
    if (extension == playlistExtension)
        return ImportPlaylistArchive(path, onMessageThread);
    if (std::optional<JuceNorvaneLib::PresetData> preset = ReadSinglePresetFile(path))
        return ImportPresetFile(path, std::move(*preset), onMessageThread);
    return ImportArchive(path, onMessageThread, progress);
}

std::string RemoteController::ImportPresetFile(const std::string& path, JuceNorvaneLib::PresetData preset,
                                               const MessageThreadRunner& onMessageThread)
{
    // Through an archive of that one preset: the same checks, names and answers as an archive's.
    const ScratchFolder scratch;
    const std::string archive = (scratch.Path() / std::filesystem::path(path).filename()).string();
    std::vector<JuceNorvaneLib::PresetData> presets{std::move(preset)};
    if (scratch.Path().empty() || !JuceNorvaneLib::PresetData::Export(archive, presets, {}).mOk)
        return "Error: An error occured while importing " + path + ": no scratch archive could be written for it";
    return ReplaceAll(ImportArchive(archive, onMessageThread, {}), archive, path);
}

std::string RemoteController::ImportArchive(const std::string& path, const MessageThreadRunner& onMessageThread,
                                            const ImportProgress& progress)
{
    const std::string failed = "Error: An error occured while importing " + path;
    IConsolePresets* manager = nullptr;
    if (!onMessageThread([&] { manager = mHost->GetConsolePresets(); }) || manager == nullptr)
        return failed;
    JuceNorvaneLib::ImportSaving saving;
    try
    {
        // Read and checked here: reading never needs the message thread. The preset manager's file
        // hook works on its arguments alone, so it runs here too, as the editor's import runs it on
        // its worker: a part of the message thread for each preset's files would be a thousand
        // small parts for a large bank.
        std::vector<JuceNorvaneLib::PresetDataId> refused;
        JuceNorvaneLib::PresetData::Import(
            path, saving.mPresets, refused,
            [manager](JuceNorvaneLib::PresetData& preset, std::vector<JuceNorvaneLib::FileToImport>& files) {
                return manager->TakeImportedFiles(preset, files);
            },
            &saving.mReport, [this] { return mStopImport.load(); });
    }
    catch (const std::exception& error)
    {
        Log().Log("preset", CLog::Error, "Import of ", path, " failed: ", error.what());
        saving.mReport.mFiles.Discard();
        return failed + ": " + MessageOf(error);
    }
    // Read whole but not to be saved: the files it wrote go with it.
    if (mStopImport.load())
    {
        saving.mReport.mFiles.Discard();
        return StoppedImportAnswer(kNothingSaved);
    }
    // Nothing of an archive with damaged entries is saved: it may be cut short.
    if (!saving.mReport.mError.empty())
        return failed + ": " + saving.mReport.Describe();

    std::string error;
    std::size_t told = 0;
    saving.mPartEvery = kPresetsPerProgress;
    // One step of the saving in a message-thread part of its own; false once the instance goes.
    const auto inPart = [&](const std::function<void(JuceNorvaneLib::StepDeadline&)>& step) {
        return onMessageThread([&] {
            try
            {
                JuceNorvaneLib::StepDeadline deadline(mImportClock);
                step(deadline);
            }
            catch (const std::exception& e)
            {
                error = MessageOf(e);
                saving.mNext = saving.mPresets.size();
            }
        });
    };
    // The instance is going: files of presets none of which was written are no one's; presets
    // written but not listed yet stay, and the next fill lists them.
    const auto savedAny = [&saving] {
        return !saving.mReport.mImported.empty() ||
               std::any_of(saving.mReady.begin(), saving.mReady.end(),
                           [](const auto& ready) { return ready.mSave && ready.mSave->mWritten; });
    };
    const auto stopped = [&savedAny] {
        return StoppedImportAnswer(savedAny() ? "The presets it saved stay, and the next start lists them."
                                              : kNothingSaved);
    };
    const auto abandon = [&] {
        if (!savedAny())
            saving.mReport.mFiles.Discard();
        return stopped();
    };
    while (!saving.Done())
    {
        if (saving.mReady.empty())
        {
            if (!inPart([&](JuceNorvaneLib::StepDeadline& deadline) { manager->PrepareImport(saving, deadline); }))
                return abandon();
            AfterImportPart();
            // The files and their syncs to disk here, never on the message thread.
            JuceNorvaneLib::IPresetManager::WriteImportedPart(saving, [this] { return mStopImport.load(); });
            if (mStopImport.load())
                return abandon();
            continue;
        }
        if (!inPart([&](JuceNorvaneLib::StepDeadline& deadline) { manager->ListImport(saving, deadline); }))
            return abandon();
        // Another instance writes the index: the part listed nothing and is tried again after a while.
        if (saving.mWaitingForIndex)
        {
            AfterImportPart();
            std::this_thread::sleep_for(JuceNorvaneLib::PlaylistController::kLockRetry);
            continue;
        }
        if (saving.mPresets.size() > kPresetsPerProgress && saving.mNext != told &&
            (saving.mNext / kPresetsPerProgress != told / kPresetsPerProgress || saving.Done()))
        {
            told = saving.mNext;
            Log().Log("preset", CLog::Notice, "Importing ", path, ": ", saving.mNext, " of ", saving.mPresets.size(),
                      " presets");
            if (progress)
                progress("Saved " + std::to_string(saving.mNext) + " of " + std::to_string(saving.mPresets.size()) +
                         " presets");
        }
        AfterImportPart();
    }
    // The bank picture, the additional files and the lists, in last parts of their own, also after
    // a saving that failed part way; a failure of theirs ends them. The files of an import that
    // saved nothing are taken back here first, beside the message thread; an instance that goes
    // meanwhile leaves the rest.
    JuceNorvaneLib::IPresetManager::SettleImportedFiles(saving, [this] { return mStopImport.load(); });
    if (mStopImport.load())
        return stopped();
    const std::string savingError = std::exchange(error, {});
    while (!saving.mSettled && error.empty())
    {
        if (!inPart([&](JuceNorvaneLib::StepDeadline& deadline) { manager->SettleImport(saving, deadline); }))
            return stopped();
        AfterImportPart();
        // The result list is read beside the message thread: asked again after a while rather than at once.
        if (saving.mWaitingForLists)
            std::this_thread::sleep_for(JuceNorvaneLib::ImportSaving::kListsPoll);
    }
    if (!savingError.empty())
        error = savingError;
    if (!error.empty())
        Log().Log("preset", CLog::Error, "Import of ", path, " failed: ", error);
    // Nothing saved is no success, whatever the archive held.
    if (!saving.mReport.ImportedAny())
        return failed + ": " + saving.mReport.Describe();
    return saving.mReport.Describe();
}

std::string RemoteController::ImportSysexDump(const std::string& path, const MessageThreadRunner& onMessageThread)
{
    const std::string refused = "Error: The Sysex file could not be converted.";
    // Only a regular file is handed on: the converter would wait forever on a pipe's reading.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return refused;
    std::vector<std::string> written;
    const bool ran = onMessageThread([&] {
        IConsolePresets* manager = mHost->GetConsolePresets();
        if (manager == nullptr || !manager->CanConvertSysex())
            return;
        written = manager->ConvertSysexDump(path, std::filesystem::path(path).parent_path());
        if (auto* browser = dynamic_cast<Browser*>(manager->GetPresetBrowser()); browser && !written.empty())
            browser->filterPresetList(true, true);
    });
    if (!ran)
        return StoppedImportAnswer(kNothingSaved);
    if (written.empty())
        return refused;
    std::string reply = "Converted " + std::to_string(written.size()) + (written.size() == 1 ? " preset: " : " presets: ");
    for (std::size_t i = 0; i < written.size(); ++i)
        reply += (i == 0 ? "" : ", ") + std::filesystem::path(written[i]).filename().string();
    return reply;
}

std::string RemoteController::ImportPlaylistArchive(const std::string& path, const MessageThreadRunner& onMessageThread)
{
    using JuceNorvaneLib::PlaylistController;
    std::string presetsFolder;
    JuceNorvaneLib::Browser::PresetBrowserController* browser = nullptr;
    if (!onMessageThread([&] {
            browser = &GetBrowser();
            presetsFolder = browser->GetModel().GetPresetsFolder();
        }))
        return StoppedImportAnswer(kNothingSaved);
    PlaylistController::ImportResult result =
        PlaylistController::UnpackImport(path, presetsFolder, [this] { return mStopImport.load(); });
    // Once in place, the playlist stays there for the next start's fill; before, nothing of it is left.
    const auto stopped = [&result] {
        return StoppedImportAnswer(result.mOk ? "The playlist " + result.mName +
                                                    " stays in its folder, and the next start lists it."
                                              : std::string("Nothing of it was placed."));
    };
    // Parsed here, beside the message thread, for the indexing's first part.
    PlaylistController::ReadImportAhead(result, *browser, presetsFolder, [this] { return mStopImport.load(); });
    if (mStopImport.load())
        return stopped();
    // The copies are registered a part at a time, then the playlist's entries checked so, and the
    // last part writes its rows. An instance that goes meanwhile leaves the playlist in place, and
    // its next fill indexes it. What the indexing is done with goes with the result, here.
    for (bool indexed = !result.mOk; !indexed;)
    {
        if (!onMessageThread([&] {
                if (!mPlaylistImporter)
                    mPlaylistImporter = std::make_unique<PlaylistController>(GetBrowser());
                const bool registering = result.mOk && result.mCopiesRegistered < result.mCopies.size();
                JuceNorvaneLib::StepDeadline deadline(mImportClock, registering
                                                                        ? JuceNorvaneLib::StepDeadline::kCommittedPart
                                                                        : JuceNorvaneLib::StepDeadline::kMessageThreadPart);
                const auto more = [&deadline] { return deadline.More(); };
                if (registering)
                    mPlaylistImporter->RegisterImportedCopies(result, more);
                else
                    indexed = mPlaylistImporter->IndexImportPart(result, more);
            }))
            return stopped();
        if (indexed)
            break;
        // The file read again here, as the first time: another instance changed it, or the index refused a part.
        if (result.mReadWanted)
            PlaylistController::ReadImportAhead(result, *browser, presetsFolder, [this] { return mStopImport.load(); });
        AfterImportPart();
        // Another instance holds the playlist file's lock or writes the index: tried again after a while, not in
        // every turn.
        if (result.mWaitingForLock)
            std::this_thread::sleep_for(PlaylistController::kLockRetry);
    }
    if (!result.mOk)
    {
        Log().Log("playlists", CLog::Error, "Import of ", path, " failed: ", result.mError);
        return "Error: Couldn't import playlist: " + result.mError;
    }
    std::string reply = "Imported the playlist " + result.mName;
    if (const std::string leftOut = PlaylistController::DescribeLeftOut(result.mLeftOut); !leftOut.empty())
        reply += ". " + leftOut;
    return reply;
}

void RemoteController::AfterImportPart()
{
    if (mBetweenImportPartsForTesting)
        mBetweenImportPartsForTesting();
}

} // namespace Norvane::WrapperLib
