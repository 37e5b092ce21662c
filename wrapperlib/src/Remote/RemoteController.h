#pragma once

#include "Params/ParamIds.h"
#include "ipc/IPCServer.h"
#include "Remote/MessageThreadGate.h"

#include <array>
#include <atomic>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class PlaylistController;
class PresetData;
}
namespace Norvane::JuceNorvaneLib::Browser {
class PresetBrowserController;
}

namespace Norvane::WrapperLib {

class IConsoleHost;
class IParamReads;
struct OwnFiles;
struct PresetLoadOutcome;
struct ParameterDescriptor;

// The remote console: one-line text commands from another process on the same machine (through
// the messaging library's local socket named after the console) drive the instrument, and each
// gets a text reply. One per plug-in instance at most, owned by its controller, which it reaches only
// through the console host it is handed.
//
// Threads: requests arrive on the server's thread, which waits while each runs on the toolkit's
// message thread; an import runs on a worker of its own (one at a time), so that the server's
// thread serves the other clients meanwhile, and tells its client its progress. Everything else
// (the registry, the caches, the commands) is message-thread only.
// The controller sets mNotesOn and empties mParamNames from its notifications on that thread.
class RemoteController
{
public:
    using Tokens = std::vector<std::string>;

    struct Command
    {
        std::string usage;
        std::string summary;
        std::string details;
        std::function<std::string(const Tokens&)> handler;
        std::function<std::string(const Tokens&, unsigned long)> completer;
    };

    // A callable that calls member on console.
    template <class Result, class... Args>
    static std::function<Result(Args...)> CommandHandler(RemoteController& console,
                                                         Result (RemoteController::*member)(Args...))
    {
        return [&console, member](Args... args) { return (console.*member)(std::forward<Args>(args)...); };
    }

    // Starts the server at once; a console whose socket did not open receives nothing.
    // A console without a host (null) reaches no instrument and refuses its commands.
    RemoteController(IConsoleHost* host, std::string_view name);
    // Stops a running import (between the archive's entries), abandons a request waiting for the
    // message thread, waits for the import's worker to end (its client is told that the import was
    // stopped, and what of it stays), then stops the server.
    ~RemoteController();
    RemoteController(const RemoteController&) = delete;
    RemoteController& operator=(const RemoteController&) = delete;

    // Message thread. Malformed requests are answered, never thrown; a handler's exception passes.
    std::string ExecuteCommand(std::string_view request);
    std::string CompleteCommandName(std::string_view prefix) const;
    // Throws std::out_of_range "Command <name> not found." for an unknown name.
    const Command& GetCommand(std::string_view name) const;

    // The server's handler (server thread).
    void OnServerMessage(std::shared_ptr<IPC::IMessageServer::Session> session, const std::string& message,
                         bool expectsReply);

    static std::string CompleteFromCandidates(std::string_view prefix, const std::vector<std::string>& candidates,
                                              bool fallback);
    // The parameter's descriptor name, "_Slot<n>_" in front for a parameter of Part n.
    static std::string GetParamDisplayName(const IParamReads& params, ParamId id);

    // For the controller.
    void SetNoteOn(std::size_t note, bool on) { mNotesOn.set(note, on); }
    void ClearParamNames(std::size_t slot);
    const IPC::IPCServer& GetServer() const { return mServer; }
    // Whether clients reach the console now (its folder refused, it waits and says why).
    bool IsServing() { return mServer.IsListening(); }
    // Run on the import worker before it reads the archive: a test holds an import there.
    void SetBeforeImportForTesting(std::function<void()> hook) { mBeforeImportForTesting = std::move(hook); }
    // Run on the import worker after each part it handed the message thread (a test asks the
    // other clients' questions there); the clock that ends those parts (a test steps it). Set
    // both while no import runs.
    void SetBetweenImportPartsForTesting(std::function<void()> hook) { mBetweenImportPartsForTesting = std::move(hook); }
    using ImportClock = std::function<std::chrono::steady_clock::time_point()>;
    void SetImportClockForTesting(ImportClock clock) { mImportClock = std::move(clock); }
    // Runs each message-thread part of an import the worker hands over, every one (a benchmark
    // times them); set while no import runs.
    using ImportPartRunner = std::function<void(const std::function<void()>& part)>;
    void SetAroundImportPartForTesting(ImportPartRunner around) { mAroundImportPartForTesting = std::move(around); }

    static constexpr std::size_t kSlotCount = 3;
    // How the answer to an import the close cut short begins.
    static constexpr const char* kStoppedImport = "Error: the import was stopped: the instrument is closing.";

private:
    // Case-insensitive order: a newly inserted equal name after the existing ones.
    struct CaseInsensitiveLess
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    // Whether this instrument holds presets of other instruments in parts, which the part commands
    // (load1, set2, ...) act on; without parts they answer kNoPartsError.
    static bool HasParts();
    static constexpr const char* kNoPartsError = "Error: this instrument has no parts.";

    void RegisterCommands();
    std::string ExecuteOnMessageThread(const std::string& request);
    // The tokens of an "import" request (not a completion), which the server's thread runs itself.
    static std::optional<Tokens> AsImportRequest(const std::string& request);

    // ---- help
    std::string Help(const Tokens& tokens);
    std::string CompleteHelp(const Tokens& tokens, unsigned long index);

    // ---- parameter and MIDI commands
    std::string Cc(const Tokens& tokens);
    std::string Note(const Tokens& tokens);
    std::string Midi(const Tokens& tokens);
    std::string SetParams(const Tokens& tokens);
    std::string GetParams(const Tokens& tokens);
    std::string CompleteCc(const Tokens& tokens, unsigned long index);
    std::string CompleteNote(const Tokens& tokens, unsigned long index);
    std::string CompleteSet(const Tokens& tokens, unsigned long index);
    std::string CompleteGet(const Tokens& tokens, unsigned long index);
    std::string SendMidiMessages(const std::vector<std::uint8_t>& bytes);
    std::string CompleteParamName(std::size_t slot, const std::string& prefix);
    std::string SetOneParam(std::size_t slot, const std::string& name, const std::string& value);
    std::string GetOneParam(std::size_t slot, const std::string& name);
    struct ResolvedParam
    {
        ParamId id = 0;
        const ParameterDescriptor* descriptor = nullptr;
    };
    std::optional<ResolvedParam> ResolveParam(std::size_t slot, const std::string& name) const;

    // ---- preset commands
    std::string StepPreset(const Tokens& tokens);
    // A failed load's reply: the file, whether it is damaged, why, and that nothing changed.
    static std::string DescribeFailedLoad(const PresetLoadOutcome& outcome, const std::string& path);
    // The reply to a preset the browser does not list while a bank folder of this instrument holds
    // its file (which the start's scan left out as unreadable); empty when no folder does.
    std::string RefuseUnlistedPreset(const std::string& name, const std::string& bank) const;
    std::string LoadPreset(const Tokens& tokens);
    std::string CompleteLoad(const Tokens& tokens, unsigned long index);
    std::string IsLoadingPreset(const Tokens& tokens);
    std::string SmoothPresetTransition(const Tokens& tokens);
    std::string List(const Tokens& tokens);
    std::string ListPresetsCommand(const Tokens& tokens);
    std::string GetPreset(const Tokens& tokens);
    std::string Import(const Tokens& tokens);
    // Runs work on the message thread; false when it did not run (the console is going).
    using MessageThreadRunner = std::function<bool(const std::function<void()>& work)>;
    // The import, from ExecuteCommand (on the message thread) or from the server's thread: the
    // archive is read, checked and unpacked on the calling thread, and only short parts (the
    // checks, saving presets or registering a playlist's copies for a few milliseconds each,
    // indexing a playlist) run on the message thread, so that a large import never holds the
    // host's message thread for long.
    // Progress texts for the importing client ("Saved 100 of 3000 presets"); may be empty.
    using ImportProgress = std::function<void(const std::string& text)>;
    std::string RunImport(const Tokens& tokens, const MessageThreadRunner& onMessageThread,
                          const ImportProgress& progress = {});
    std::string ImportArchive(const std::string& path, const MessageThreadRunner& onMessageThread,
                              const ImportProgress& progress);
    // From the server's thread: the import goes to the worker, which answers the session itself
    // (a late reply); a second import while one runs is refused at once.
    void StartImport(std::shared_ptr<IPC::IMessageServer::Session> session, Tokens tokens, bool expectsReply);
    void RunImportOnWorker(const std::shared_ptr<IPC::IMessageServer::Session>& session, const Tokens& tokens,
                           bool expectsReply);
    std::string ImportPlaylistArchive(const std::string& path, const MessageThreadRunner& onMessageThread);
    // A single preset file (as saveto writes), imported as an archive of that preset is.
    std::string ImportPresetFile(const std::string& path, JuceNorvaneLib::PresetData preset,
                                 const MessageThreadRunner& onMessageThread);
    // The answer to an import the close stopped: kStoppedImport, then what of it stays.
    static std::string StoppedImportAnswer(std::string_view kept);
    // Between two message-thread parts of an import, on the thread that runs it.
    void AfterImportPart();
    // A system-exclusive dump goes to the preset manager's converter, as the toolbar's import sends
    // it: its presets are written beside the dump and the browser filters its list again. A product
    // without a converter, a dump that is no regular file and one that converts to nothing are
    // refused alike.
    std::string ImportSysexDump(const std::string& path, const MessageThreadRunner& onMessageThread);
    std::string Export(const Tokens& tokens);
    std::string Save(const Tokens& tokens);
    std::string SaveAs(const Tokens& tokens);
    std::string SaveTo(const Tokens& tokens);
    std::string DeleteBank(const Tokens& tokens);
    // The preset browser; throws std::runtime_error when the instrument has none.
    JuceNorvaneLib::Browser::PresetBrowserController& GetBrowser() const;
    // The folders of the instrument's own files, which the console's writes keep out of.
    OwnFiles GetOwnFiles() const;
    // The answer to a command that would change the preset browser's index while the index can only be read (a full
    // disk), saying why; empty when it may be changed or there is no browser.
    std::string RefusalOfIndexChange() const;
    // One line per preset: its name, bank and instrument, each in double quotes. Origin 0 factory,
    // 1 user, 2 both; an empty bank and instrument 0 mean every one.
    std::string ListPresets(int origin, const std::string& bank, std::int32_t instrument) const;

    // ---- editor and diagnostics commands
    std::string ShowMacro(const Tokens& tokens);
    std::string CompleteShowMacro(const Tokens& tokens, unsigned long index);
    std::string Perf(const Tokens& tokens);
    std::string DebugRepaint(const Tokens& tokens);
    std::string CompleteDebugRepaint(const Tokens& tokens, unsigned long index);
    std::string Mouse(const Tokens& tokens);
    std::string Click(const Tokens& tokens);
    std::string Signal(const Tokens& tokens);
    std::string Logs(const Tokens& tokens);
    std::string NotePlayed(const Tokens& tokens);
    void GetMacroParamNames(std::vector<std::string>& out) const;
    void PrintMacroTree(std::string& out, ParamId id, int depth, const std::string& indent,
                        std::vector<ParamId>& path) const;

    std::map<std::string, Command> mCommands;
    IConsoleHost* mHost;
    // Closed by the destructor before the server stops, so a request waiting for the message
    // thread is abandoned instead of holding up the server's stop.
    MessageThreadGate mGate;
    IPC::IPCServer mServer;
    std::array<std::multiset<std::string, CaseInsensitiveLess>, kSlotCount> mParamNames;
    std::unordered_map<std::string, int> mNoteNumbers;
    // Indexes imported playlists (message thread).
    std::unique_ptr<JuceNorvaneLib::PlaylistController> mPlaylistImporter;
    std::bitset<128> mNotesOn;
    // The last step (next, prev) that could not load its row: from the preset file that was
    // current then to the one that failed.
    struct FailedStep
    {
        std::string mFrom;
        std::string mFailed;
    };
    std::optional<FailedStep> mFailedStep;
    // The import worker (started and joined by the server's thread and the destructor, which
    // closes the gate first so that the worker gives up its message-thread parts).
    std::thread mImportWorker;
    // Held while an import starts and while the destructor takes the worker: none starts after it.
    std::mutex mImportStartMutex;
    std::atomic<bool> mImporting{false};
    // Set by the destructor: the import stops at its next step instead of reading on.
    std::atomic<bool> mStopImport{false};
    std::function<void()> mBeforeImportForTesting;
    std::function<void()> mBetweenImportPartsForTesting;
    ImportClock mImportClock;
    ImportPartRunner mAroundImportPartForTesting;
};

} // namespace Norvane::WrapperLib
