#include "Remote/RemoteController.h"

#include "CException.h"
#include "CLog.h"
#include "ipc/IPCConstants.h"
#include "ParamModel/IParamReads.h"
#include "Params/ParameterDescriptors.h"
#include "Remote/CommandTokenizer.h"
#include "Remote/IConsoleHost.h"
#include "UserPresets/PlaylistController.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Norvane::WrapperLib {

namespace {

constexpr const char* kLogCategory = "arc";
const std::string kAutocompletionError = "Error: internal autocompletion error.";

std::string NotFound(const std::string& name)
{
    return "Error: command '" + name + "' not found. Type 'help' for a list of commands.";
}

// The index after "--complete", read as std::stoi reads it; none when it is not a number.
std::optional<int> ReadIndex(const std::string& token)
{
    try
    {
        return std::stoi(token);
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

} // namespace

bool RemoteController::CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

RemoteController::RemoteController(IConsoleHost* host, std::string_view name)
    : mHost(host), mServer(std::string(name), IPC::kKindSocket)
{
    RegisterCommands();
    mServer.RunServer([this](std::shared_ptr<IPC::IMessageServer::Session> session, const std::string& message,
                             bool expectsReply) { OnServerMessage(std::move(session), message, expectsReply); });
}

RemoteController::~RemoteController()
{
    // The end waits for the worker on the message thread: the import gives up at its next step
    // rather than reading the rest of its archive.
    std::thread worker;
    {
        // No import starts from here on (the server's thread refuses it), and the one under way is
        // the last to join.
        const std::lock_guard lock(mImportStartMutex);
        mStopImport.store(true);
        worker = std::move(mImportWorker);
    }
    mGate.Close();
    // Joined while the server still runs, so that its client hears that the import was stopped;
    // the server sends that answer before it stops.
    if (worker.joinable())
        worker.join();
    mServer.Stop();
}

void RemoteController::ClearParamNames(std::size_t slot)
{
    if (slot < mParamNames.size())
        mParamNames[slot].clear();
}

void RemoteController::OnServerMessage(std::shared_ptr<IPC::IMessageServer::Session> session,
                                       const std::string& message, bool expectsReply)
{
    if (mHost == nullptr)
        return;
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        if (expectsReply)
            session->Reply("Error: Can't execute command: message manager not created.");
        return;
    }
    std::string reply;
    // An import runs on its worker, visiting the message thread only for short parts of its work.
    if (std::optional<Tokens> import = AsImportRequest(message))
    {
        StartImport(std::move(session), std::move(*import), expectsReply);
        return;
    }
    const MessageThreadGate::Outcome outcome =
        mGate.Run([this, message] { return ExecuteOnMessageThread(message); }, reply);
    // A request abandoned because the console is going gets no answer at all.
    if (outcome == MessageThreadGate::Outcome::kAbandoned)
        return;
    if (expectsReply)
        session->Reply(reply);
}

void RemoteController::StartImport(std::shared_ptr<IPC::IMessageServer::Session> session, Tokens tokens,
                                   bool expectsReply)
{
    const std::lock_guard lock(mImportStartMutex);
    if (mStopImport.load())
    {
        if (expectsReply)
            session->Reply("Error: the instrument is closing; nothing was imported.");
        return;
    }
    if (mImporting.load())
    {
        if (expectsReply)
            session->Reply("Error: another import is running; try again once it has answered.");
        return;
    }
    // The last worker has ended its work (mImporting is cleared as its last step).
    if (mImportWorker.joinable())
        mImportWorker.join();
    mImporting.store(true);
    // The client's next requests wait until the import has answered: its answers keep their order.
    if (expectsReply)
        session->DeferReply();
    mImportWorker = std::thread([this, session = std::move(session), tokens = std::move(tokens), expectsReply] {
        RunImportOnWorker(session, tokens, expectsReply);
        mImporting.store(false);
    });
}

void RemoteController::RunImportOnWorker(const std::shared_ptr<IPC::IMessageServer::Session>& session,
                                         const Tokens& tokens, bool expectsReply)
{
    if (mBeforeImportForTesting)
        mBeforeImportForTesting();
    if (mStopImport.load())
        return;
    std::string reply;
    bool abandoned = false;
    try
    {
        const ImportProgress progress = [this, &session](const std::string& text) {
            mServer.SendNotification(session, text);
        };
        reply = RunImport(tokens, [this, &abandoned](const std::function<void()>& work) {
            std::string failure;
            std::string unused;
            const MessageThreadGate::Outcome ran = mGate.Run(
                [this, &work, &failure] {
                    try
                    {
                        if (mAroundImportPartForTesting)
                            mAroundImportPartForTesting(work);
                        else
                            work();
                    }
                    catch (const std::exception& error)
                    {
                        failure = MessageOf(error);
                    }
                    return std::string();
                },
                unused);
            if (ran == MessageThreadGate::Outcome::kAbandoned)
                abandoned = true;
            if (!failure.empty())
                throw std::runtime_error(failure);
            return ran == MessageThreadGate::Outcome::kRan;
        }, progress);
    }
    catch (const std::exception& error)
    {
        reply = "Error: " + MessageOf(error);
    }
    // Cut by the close: the client hears so, with what stays of the import, rather than losing
    // its connection without a word.
    if (reply.empty() || (abandoned && !reply.starts_with(kStoppedImport)))
        reply = StoppedImportAnswer("What it saved before stays, and the next start lists it.");
    // The handler has long returned: the server's thread sends the answer.
    if (expectsReply)
        mServer.SendLateReply(session, reply);
}

std::optional<RemoteController::Tokens> RemoteController::AsImportRequest(const std::string& request)
{
    try
    {
        Tokens tokens = SplitCommand(TrimBlanks(request));
        if (tokens.empty() || tokens.front() != "import" ||
            std::find(tokens.begin(), tokens.end(), "--complete") != tokens.end())
            return std::nullopt;
        return tokens;
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

std::string RemoteController::ExecuteOnMessageThread(const std::string& request)
{
    CLog& log = CSingleton<CLog>::GetInstance();
    std::string reply;
    try
    {
        log.Log(kLogCategory, CLog::Info, "Received:\n", request);
        reply = ExecuteCommand(request);
    }
    catch (const std::exception& error)
    {
        reply = "Error: " + MessageOf(error);
    }
    catch (...)
    {
        reply = "Error: unknown failure";
    }
    if (log.IsEnabled(kLogCategory, CLog::Debug))
        log.Log(kLogCategory, CLog::Debug, "Replied:\n", reply);
    return reply;
}

std::string RemoteController::ExecuteCommand(std::string_view request)
{
    Tokens tokens;
    try
    {
        tokens = SplitCommand(TrimBlanks(request));
    }
    catch (const std::exception& error)
    {
        return std::string("Error: can't parse command: ") + error.what();
    }
    if (tokens.empty())
        return "Error: empty command";

    std::optional<unsigned long> completeIndex;
    if (auto marker = std::find(tokens.begin(), tokens.end(), "--complete"); marker != tokens.end())
    {
        const auto at = static_cast<std::size_t>(marker - tokens.begin());
        tokens.erase(marker);
        if (at >= tokens.size())
            return kAutocompletionError;
        const std::optional<int> index = ReadIndex(tokens[at]);
        if (!index || *index < 0 || static_cast<std::size_t>(*index) > tokens.size())
            return kAutocompletionError;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(at));
        completeIndex = static_cast<unsigned long>(*index);
    }

    if (completeIndex && *completeIndex == 0)
        return CompleteCommandName(tokens.empty() ? std::string() : tokens.front());
    if (mHost == nullptr)
        return completeIndex ? std::string() : "Error: no access to controller.";

    const std::string name = tokens.empty() ? std::string() : tokens.front();
    const auto entry = mCommands.find(name);
    if (entry == mCommands.end())
        return completeIndex ? std::string() : NotFound(name);
    const Command& command = entry->second;
    if (completeIndex)
        return command.completer ? command.completer(tokens, *completeIndex) : std::string();
    if (!command.handler)
        return "Error: Command '" + name + "' not implemented.";
    // Saves and bank deletions change the preset browser's index as well as the files.
    if (name == "save" || name == "saveas" || name == "deletebank")
        if (std::string refusal = RefusalOfIndexChange(); !refusal.empty())
            return refusal;
    return command.handler(tokens);
}

std::string RemoteController::CompleteFromCandidates(std::string_view prefix,
                                                     const std::vector<std::string>& candidates, bool fallback)
{
    std::vector<std::string> selected;
    for (const std::string& candidate : candidates)
        if (StartsWithIgnoringCase(candidate, prefix))
            selected.push_back(candidate);
    const std::vector<std::string>& chosen = !selected.empty() ? selected : candidates;
    if (selected.empty() && !fallback)
        return {};
    std::string joined;
    for (std::size_t i = 0; i < chosen.size(); ++i)
    {
        if (i > 0)
            joined += '\n';
        joined += chosen[i];
    }
    return joined;
}

std::string RemoteController::CompleteCommandName(std::string_view prefix) const
{
    std::vector<std::string> names;
    names.reserve(mCommands.size());
    for (const auto& [name, command] : mCommands)
        names.push_back(name);
    return CompleteFromCandidates(prefix, names, false);
}

const RemoteController::Command& RemoteController::GetCommand(std::string_view name) const
{
    const auto entry = mCommands.find(std::string(name));
    if (entry == mCommands.end())
        throw std::out_of_range("Command " + std::string(name) + " not found.");
    return entry->second;
}

std::string RemoteController::Help(const Tokens& tokens)
{
    const std::string argument = tokens.size() >= 2 ? tokens[1] : std::string();
    if (argument.empty())
    {
        std::string reply = "Available commands: (type 'help <command>' for more info)\n    ";
        bool first = true;
        for (const auto& [name, command] : mCommands)
        {
            if (!first)
                reply += "\n    ";
            first = false;
            reply += command.usage + "\n        " + command.summary;
        }
        return reply;
    }
    const auto entry = mCommands.find(argument);
    if (entry == mCommands.end())
        return NotFound(argument);
    const Command& command = entry->second;
    return command.usage + "\n    " + command.summary + "\n" + command.details;
}

std::string RemoteController::CompleteHelp(const Tokens& tokens, unsigned long index)
{
    if (index != 1)
        return {};
    return CompleteCommandName(tokens.size() >= 2 ? tokens[1] : std::string());
}

std::string RemoteController::GetParamDisplayName(const IParamReads& params, ParamId id)
{
    const ParameterDescriptor* descriptor = params.GetParamDescriptorById(id);
    const std::string name = descriptor != nullptr ? descriptor->name : std::string();
    const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
    if (slot >= 1)
        return "_Slot" + std::to_string(slot) + "_" + name;
    return name;
}

} // namespace Norvane::WrapperLib
