// The console's diagnostics commands: macro trees, the performance recorder, log levels and the
// notes sounding. The editor's commands are in RemoteEditorCommands.cpp.

#include "Remote/RemoteController.h"

#include "CLog.h"
#include "LogCategories.h"
#include "Macros/IMacroMappingReads.h"
#include "ParamModel/IParamReads.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParameterDescriptors.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParamIds.h"
#include "PerformanceManagerImpl.h"
#include "Remote/ClientNames.h"
#include "Remote/IConsoleHost.h"
#include "Resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

namespace Norvane::WrapperLib {

namespace {

// Mapping trees are printed at most this deep: a client-given depth is not a recursion bound.
constexpr int kMaxMacroDepth = 32;

using JuceNorvaneLib::Performance::PerformanceManagerImpl;
using PerfOperation = std::string (*)(PerformanceManagerImpl&, const RemoteController::Tokens&);

std::string TokenOr(const RemoteController::Tokens& tokens, std::size_t index, const std::string& fallback)
{
    return tokens.size() > index && !tokens[index].empty() ? tokens[index] : fallback;
}

// A report named without a folder lands in the user's own folder, never in the host's working
// folder, which may be the read-only bundle; a name with a folder part (or "..") would land
// elsewhere, unseen, and is refused. An absolute path is the client's choice: the console only
// serves the instrument's own user (and a report there replaces only an earlier report).
std::filesystem::path PerfReportPath(const std::string& file, std::string& error)
{
    const std::filesystem::path given(file);
    if (given.is_absolute())
        return given;
    const std::string folder = CSingleton<Resources>::GetInstance().PrepareUserTmpFolder();
    if (folder.empty())
        throw std::runtime_error("no user folder for the performance report.");
    if (!IsPlainName(file))
    {
        error = "a report named without a folder is written in " + folder + ", and '" + file +
                "' names another folder: name the file alone, or give a whole path";
        return {};
    }
    return std::filesystem::path(folder) / given;
}

// Why a report may not be written at path, whose file a report would replace: only an earlier
// report is replaced, never a file of the user's, a link (which would lead the write elsewhere), a
// folder or a FIFO. Empty when nothing is there or an earlier report is.
std::string RefuseReplacedFile(const std::filesystem::path& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::exists(status))
        return {};
    const std::string shown = path.string();
    if (fs::is_symlink(status))
        return shown + " is a link; a report is never written through one";
    if (!fs::is_regular_file(status))
        return shown + " is not a file a report may replace";
    std::string head(PerformanceManagerImpl::kReportHead.size(), '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (!in || head != PerformanceManagerImpl::kReportHead)
        return shown + " exists and is not an earlier performance report; a report replaces no other file: "
                       "name another";
    return {};
}

std::string PerfStart(PerformanceManagerImpl& recorder, const RemoteController::Tokens& tokens)
{
    recorder.StartRecording(TokenOr(tokens, 2, "FromArc"));
    return "Started recording performance statistics.";
}

std::string PerfStop(PerformanceManagerImpl& recorder, const RemoteController::Tokens& /*tokens*/)
{
    recorder.StopRecording();
    return "Stopped recording performance statistics.";
}

std::string PerfDump(PerformanceManagerImpl& recorder, const RemoteController::Tokens& tokens, const OwnFiles& own)
{
    std::uint64_t flags = PerformanceManagerImpl::ReportAudio | PerformanceManagerImpl::ReportFrames |
                          PerformanceManagerImpl::ReportNamedDataPoints;
    for (std::size_t i = 2; i < tokens.size(); ++i)
    {
        if (tokens[i] == "no_named_dps")
            flags &= ~PerformanceManagerImpl::ReportNamedDataPoints;
        else if (tokens[i] == "only_named_dps")
            flags = PerformanceManagerImpl::ReportNamedDataPoints;
    }
    std::string error;
    const std::string path = PerfReportPath(TokenOr(tokens, 2, "perflog.json"), error).string();
    if (error.empty())
        error = RefuseOwnFile(path, ConsoleWrite::Report, own);
    if (error.empty())
        error = RefuseWriteTarget(path);
    if (error.empty())
        error = RefuseReplacedFile(path);
    if (!error.empty())
        return "Error: " + error + ". Nothing was written.";
    if (!recorder.WriteReport(path.c_str(), flags | PerformanceManagerImpl::ClearAfterReport))
        return "Error: could not write performance statistics to file '" + path + "'.";
    return "Dumped performance statistics to file '" + path + "'.";
}

std::string PerfCleanNamedDataPoints(PerformanceManagerImpl& recorder, const RemoteController::Tokens& /*tokens*/)
{
    recorder.ClearDataPoints();
    return {};
}

std::string PerfGetNamedDataPointValue(PerformanceManagerImpl& recorder, const RemoteController::Tokens& tokens)
{
    const auto point = recorder.FindValue(tokens.size() > 2 ? tokens[2] : std::string());
    return point ? std::to_string(point->mValue) : "null";
}

// The categories a client may name, and where the configuration that may name more is read.
std::string LogCategoriesHint()
{
    std::string names;
    for (const std::string_view name : ProgramLogCategories())
        names += (names.empty() ? "" : ", ") + std::string(name);
    std::string resources = CSingleton<Resources>::GetInstance().GetResourcesFolder();
    if (resources.empty())
        resources = "the bundle's Contents/Resources/";
    else if (resources.back() != '/')
        resources += '/';
    return "The instrument's categories: " + names + ". A log configuration names more: the instrument reads " +
           resources + "log.conf when it starts (" + resources +
           "log.conf.example shows how one is written; logging is off without it).";
}

} // namespace

void RemoteController::GetMacroParamNames(std::vector<std::string>& out) const
{
    std::set<std::uint32_t> sources;
    mHost->Macros().CollectMappingSources(sources);
    out.clear();
    // A mapping without a source parameter is no name show_macro could show.
    for (const std::uint32_t id : sources)
        if (id != kNoParamId)
            out.push_back(GetParamDisplayName(mHost->Params(), id));
}

void RemoteController::PrintMacroTree(std::string& out, ParamId id, int depth, const std::string& indent,
                                      std::vector<ParamId>& path) const
{
    out += GetParamDisplayName(mHost->Params(), id) + " (" + std::to_string(mHost->Params().GetParamFloatValue(id)) + "n)";
    if (depth <= 0)
    {
        out += "\n";
        return;
    }
    std::vector<ParamId> destinations;
    const IMacroMappingReads& manager = mHost->Macros();
    for (std::uint64_t n = 0;; ++n)
    {
        std::int32_t destination = -1;
        if (!manager.GetMappedDestination(id, destination, n))
            break;
        destinations.push_back(static_cast<ParamId>(destination));
    }
    if (destinations.empty())
        out += " -> empty";
    out += "\n";
    path.push_back(id);
    for (std::size_t k = 0; k < destinations.size(); ++k)
    {
        const bool last = k + 1 == destinations.size();
        out += indent + "  |-> ";
        // A mapping cycle would never end: a parameter already on the path is shown, not followed.
        if (std::find(path.begin(), path.end(), destinations[k]) != path.end())
        {
            out += GetParamDisplayName(mHost->Params(), destinations[k]) + " (cycle)\n";
            continue;
        }
        PrintMacroTree(out, destinations[k], depth - 1, indent + (last ? "      " : "  |   "), path);
    }
    path.pop_back();
}

std::string RemoteController::ShowMacro(const Tokens& tokens)
{
    int depth = 1;
    if (tokens.size() >= 3 && !tokens[2].empty())
    {
        try
        {
            depth = std::stoi(tokens[2]);
        }
        catch (const std::exception&)
        {
            return "Error: bad 'depth' argument in command 'show_macro'. Integer expected.";
        }
    }
    depth = std::min(depth, kMaxMacroDepth);
    std::vector<std::string> names;
    if (tokens.size() >= 2 && !tokens[1].empty())
        names.push_back(tokens[1]);
    else
    {
        GetMacroParamNames(names);
        std::sort(names.begin(), names.end());
    }
    std::string reply;
    for (const std::string& name : names)
    {
        std::optional<ParamId> id;
        if (name.size() > 4 && name.starts_with("_Slot"))
        {
            const int slot = std::atoi(name.c_str() + 5);
            if (slot > 2)
                continue;
            if (slot >= 1)
                id = GetParamIdFromSlotParamName(mHost->Params().GetSlotInstrument(static_cast<std::uint32_t>(slot)),
                                                 name);
            else if (const ParameterDescriptors* descriptors = FindParameterDescriptors(kMainInstrument))
                id = descriptors->FindParamId(name);
        }
        else if (const ParameterDescriptors* descriptors = FindParameterDescriptors(kMainInstrument))
            id = descriptors->FindParamId(name);
        if (!id)
        {
            reply += name + " [param not found]\n";
            continue;
        }
        std::vector<ParamId> path;
        PrintMacroTree(reply, *id, depth, {}, path);
    }
    return reply;
}

std::string RemoteController::CompleteShowMacro(const Tokens& tokens, unsigned long index)
{
    if (index != 1)
        return {};
    std::vector<std::string> names;
    GetMacroParamNames(names);
    return CompleteFromCandidates(tokens.size() > 1 ? tokens[1] : std::string(), names, false);
}

std::string RemoteController::Perf(const Tokens& tokens)
{
    static const std::map<std::string, PerfOperation> operations = {
        {"start", &PerfStart},
        {"stop", &PerfStop},
        {"clean_named_dps", &PerfCleanNamedDataPoints},
        {"get_named_dp_value", &PerfGetNamedDataPointValue},
    };
    if (mHost == nullptr)
        return "Error: no access to perf manager.";
    if (tokens.size() < 2)
        return "Error: incorrect number of arguements in command 'perf'";
    if (tokens[1] == "dump")
        return PerfDump(mHost->GetPerformanceRecorder(), tokens, GetOwnFiles());
    const auto operation = operations.find(tokens[1]);
    if (operation == operations.end())
        return "Error: unknown perf command '" + tokens[1] + "'";
    return operation->second(mHost->GetPerformanceRecorder(), tokens);
}

std::string RemoteController::Logs(const Tokens& tokens)
{
    if (tokens.size() != 3)
        return "Error: incorrect number of arguments in command 'logs'.\nusage: " + GetCommand("logs").usage;
    // A level the logger does not know would be taken as "error" while the reply named the level.
    int level = CLog::Debug;
    while (level <= CLog::Assert && tokens[2] != CLog::LevelName(level))
        ++level;
    if (level > CLog::Assert)
        return "Error: unknown log level '" + tokens[2] + "'. Levels: debug, info, notice, warning, error, except, assert.\n";
    // A client could otherwise make the logger keep any number of names of any length.
    if (!SetKnownCategoryLevel(CSingleton<CLog>::GetInstance(), tokens[1], level))
        return "Error: unknown log category '" + tokens[1] + "'. " + LogCategoriesHint() + "\n";
    return "[LOG] Category " + tokens[1] + " updated to " + tokens[2] + "\n";
}

std::string RemoteController::NotePlayed(const Tokens& tokens)
{
    if (tokens.size() >= 2)
        return "Error: incorrect number of arguments in command 'note played'\n";
    std::string reply = "[";
    bool first = true;
    for (std::size_t note = 0; note < mNotesOn.size(); ++note)
    {
        if (!mNotesOn.test(note))
            continue;
        if (!first)
            reply += ",";
        first = false;
        reply += std::to_string(note);
    }
    return reply + "]";
}

} // namespace Norvane::WrapperLib
