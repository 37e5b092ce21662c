/*
 * Creates, moves, exports and migrates tour files, and runs the external converter that refills a
 * tutorials folder. The free functions report through FileResult: on success its message is
 * usually the resulting path, otherwise the reason. TutorialParse holds the state of one converter
 * run: Start moves the present files into a backup folder and launches the process, Poll judges
 * how it ended, and Finish puts the backup back if asked and then calls the caller's callback. A
 * non-null mProcess means a run is in progress, and a non-empty mBackupFolder means there is a
 * backup that Restore can act on.
 */
#include "Authoring/TutorialEditor/TutoEditorFiles.h"

#include "Authoring/TutorialEditor/TutoEditorController.h"
#include "CLog.h"
#include "MachineWideFolder.h"
#include "SharedConstants.h"
#include "UserFolder.h"
#include "xml_tools.h"

#include <Poco/Path.h>
#include <Poco/Zip/Compress.h>
#include <Poco/Zip/ZipCommon.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib::TutoEditor {

namespace {

constexpr const char* kTutoEditorMarker = "tutoeditormode.txt";
// Used both for the check in RefusalOfConverter and for the command line in Start, so the two
// speak of the same file.
constexpr const char* kConverterProgram = "parse_tuto";

void Log(CLog::Level level, const std::string& message)
{
    CSingleton<CLog>::GetInstance().Log("TutoEditor", level, message);
}

// The migration reports in the category of the tours it rewrites.
void LogGui(CLog::Level level, const std::string& message)
{
    CSingleton<CLog>::GetInstance().Log("gui", level, message);
}

// Logs and builds the result in one expression. Refusals returned as a plain {false, ...} instead,
// such as a name already taken, leave no error in the log from here.
FileResult Failed(const std::string& message)
{
    Log(CLog::Error, message);
    return {false, message};
}

// A folder as the converter is told of it: ending in "/", since it may append file names to it.
std::string AsFolder(std::string folder)
{
    // "/tmp/out" becomes "/tmp/out/" and "/tmp/out/" stays as it is. An empty name stays empty,
    // since adding the slash would turn it into the root folder.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Not recursive. The extension is compared exactly, dot included, and an empty one accepts any
// file. A folder that is missing or cannot be read gives an empty list, just like an empty folder.
std::vector<fs::path> RegularFilesIn(const std::string& folder, const std::string& extension = {})
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error) && (extension.empty() || it->path().extension() == extension))
            files.push_back(it->path());
    // Directory iteration has no defined order; sorting makes the order of the moves repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// Why the converter in folder may not run: it runs as the user, so it counts only where no other user could have put
// it or changed it (its folder, which also holds the token it reads, and the program itself); empty when it may.
std::string RefusalOfConverter(const std::string& folder)
{
    // A trailing slash leaves a path without a file name, so it is dropped first.
    // "/data/app/conv/" gives named "/data/app/conv" and holder "/data/app", and the call below
    // opens "app/conv" under "/data".
    const fs::path path = fs::path(folder).lexically_normal();
    const fs::path named = path.has_filename() ? path : path.parent_path();
    // The folder holding it (the machine-wide folder) is opened without following a link too, as every
    // machine-wide entry is: only the program-data folder above is taken as the system resolves it.
    const fs::path holder = named.parent_path();
    const UserFolder converter = UserFolder::Open(holder.parent_path().string(),
                                                  (holder.filename() / named.filename()).string(),
                                                  {.othersCannotChange = true});
    if (!converter.IsOpen())
        return converter.RefusalReason();
    if (converter.OthersMayWriteIn())
        return converter.GetPath() + " " + std::string(DescribeFileRefusal(FileRefusal::OthersMayWrite));
    if (const FileRefusal program = converter.Check(kConverterProgram); program != FileRefusal::None)
        return converter.PathOf(kConverterProgram) + " " + std::string(DescribeFileRefusal(program));
    return {};
}

// The options decide what happens to an existing target and whether folders are copied with their
// contents. Errors come back as a result, not as an exception.
FileResult CopyInto(const fs::path& source, const fs::path& target, fs::copy_options options)
{
    std::error_code error;
    fs::copy(source, target, options, error);
    if (error)
        return Failed("Cannot copy " + source.string() + " to " + target.string() + " : " + error.message());
    return {true, target.string()};
}

} // namespace

// An empty return means that work ran to its end; otherwise it is the text of the exception, which
// is also logged with where in front. Only exceptions derived from std::exception are caught,
// others pass through.
std::string RunGuarded(const char* where, const std::function<void()>& work)
{
    try
    {
        work();
        return {};
    }
    catch (const std::exception& e)
    {
        Log(CLog::Error, std::string("[") + where + "] " + e.what());
        return e.what();
    }
}

std::string TutoEditorMarkerPath(const std::string& programDataFolder)
{
    return MachineWideFolder(programDataFolder).PathOf(kTutoEditorMarker);
}

bool IsTutoEditorModeActive(const std::string& programDataFolder)
{
    // The file's presence is the switch, where no other user could have put it.
    return MachineWideFolder(programDataFolder).HasMarker(kTutoEditorMarker);
}

const std::string& NewTutorialTemplate()
{
    // One screen with a title and no content, so a new tour starts with a single step. Being
    // static, the text outlives the call and can be returned by reference.
    static const std::string text = "<rootnode>\n\t<screen cond=\"next\" title=\"Empty Title\">\n\t</screen>\n</rootnode>";
    return text;
}

std::string CheckNewTutorialName(const std::string& name)
{
    // Tested first because an empty name has no wrong character and would otherwise get the
    // misleading message of the dots test below.
    if (name.empty())
        return "The tutorial name is empty.";
    if (name.find_first_not_of(AllowedNameCharacters) != std::string::npos)
        return "Wrong character in tutorial name !";
    // ".", ".." and names of dots only would name no file of their own.
    if (name.find_first_not_of('.') == std::string::npos)
        return "Wrong character in tutorial name !";
    return {};
}

FileResult CreateTutorialFile(const std::string& folder, const std::string& name, const std::string& content)
{
    // The name is checked before it becomes part of a path, so nothing on disk is touched for a
    // bad one.
    if (const std::string wrong = CheckNewTutorialName(name); !wrong.empty())
        return {false, wrong};
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return Failed("The tutorials folder " + folder + " does not exist");
    const fs::path path = fs::path(folder) / (name + ".xml");
    // Whether the name is free and taking it are one step: a tour another instance made meanwhile stays theirs.
    const UserFolder tours = UserFolder::Open(folder, "");
    const FileRefusal made = tours.IsOpen() ? tours.WriteNew(name + ".xml", content) : tours.GetRefusal();
    if (made == FileRefusal::Exists)
        return {false, "Name already exists, save under another name."};
    if (made != FileRefusal::None)
        return Failed("Cannot write " + path.string() + ": it " + std::string(DescribeFileRefusal(made)));
    return {true, path.string()};
}

// A rename replaces an existing target in one step. Only when source and target lie on different
// file systems does this become a copy followed by a removal.
FileResult MoveFileOver(const std::string& source, const std::string& target)
{
    std::error_code error;
    fs::rename(source, target, error);
    if (!error)
        return {true, target};
    // EXDEV is the one error a copy can get round; others are reported at once.
    if (error.value() != EXDEV)
        return Failed("Cannot move " + source + " to " + target + " : " + error.message());
    // Another file system: copy first, and remove the source only once the copy is whole.
    if (FileResult copied = CopyInto(source, target, fs::copy_options::overwrite_existing); !copied.ok)
        return copied;
    fs::remove(source, error);
    // This counts as a failure although the target is complete: the file now exists in both
    // places, and the message says so.
    if (error)
        return Failed("Moved " + source + " to " + target + " but cannot remove it : " + error.message());
    return {true, target};
}

FileResult ExportTutorial(const std::string& tourPath, const std::string& folder, const std::string& fileName)
{
    // Without a name the export would become a file called just ".xml".
    if (fileName.empty())
        return Failed("The tutorial to export has no name");
    return CopyInto(tourPath, fs::path(folder) / (fileName + ".xml"), fs::copy_options::overwrite_existing);
}

// With the stamp "05-March_14-07-09" this fills "export_tutorials_05-March_14-07-09" under folder
// and puts a zip of the same name beside it. The unpacked folder stays after zipping. The first
// failed copy ends the export and leaves what was copied so far.
FileResult ExportAllTutorials(const std::vector<ExportedTour>& tours, const std::string& presetsFolder,
                              const std::string& folder, const std::string& stamp)
{
    const fs::path exported = fs::path(folder) / ("export_tutorials_" + stamp);
    const fs::path presets = exported / "presets";
    std::error_code error;
    // Creates the export folder too, as the parent of "presets", so the tours can be copied
    // straight after.
    fs::create_directories(presets, error);
    if (error)
        return Failed("Cannot create " + presets.string() + " : " + error.message());
    for (const ExportedTour& tour : tours)
        if (FileResult copied = CopyInto(tour.path, exported / (tour.name + ".xml"), fs::copy_options::overwrite_existing);
            !copied.ok)
            return copied;
    // A missing presets folder is no error: the export then holds an empty "presets". Subfolders
    // are copied with their contents.
    if (fs::is_directory(presetsFolder, error))
        for (const fs::directory_entry& entry : fs::directory_iterator(presetsFolder, error))
            if (FileResult copied = CopyInto(entry.path(), presets / entry.path().filename(), fs::copy_options::recursive);
                !copied.ok)
                return copied;
    const std::string archive = exported.string() + ".zip";
    try
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        Poco::Zip::Compress compress(out, true);
        // The last argument leaves the root folder out of the entry names, so the tours sit at the
        // top of the archive and the presets under "presets/".
        compress.addRecursive(Poco::Path::forDirectory(exported.string()), Poco::Zip::ZipCommon::CL_MAXIMUM, true);
        // The order matters: closing the archive writes its central directory into the stream, and
        // closing the stream flushes it. Only after both does the stream's state tell whether the
        // whole archive was written, for instance on a full disk.
        compress.close();
        out.close();
        if (!out)
            return Failed("Cannot write " + archive);
    }
    catch (const std::exception& e)
    {
        return Failed("Cannot write " + archive + " : " + e.what());
    }
    return {true, archive};
}

// Edits the tour as text, guided by the controller's parsed steps, so what lies outside the
// rewritten zone elements keeps its layout. The changes gather in memory and the file is written
// once at the end, so a mismatch in a late step leaves it untouched. The controller keeps this
// tour loaded afterwards.
FileResult MigrateTutorialFile(TutoEditorController& controller, const std::string& path, const std::string& name)
{
    LogGui(CLog::Info, "MigrationStart migrating tuto: " + name);
    // The controller says itself why a file it reads is no tour.
    const bool loaded = controller.LoadTutoFromPath(path);
    std::string text = ReadFileToString(path);
    // Comes before the test of loaded, so an unreadable or empty file gets its own message instead
    // of the one for a file that is no tour.
    if (text.empty())
    {
        LogGui(CLog::Warning, "MigrationCan not read tuto file: " + path);
        return {false, "Can not read tuto file: " + path};
    }
    if (!loaded)
        return {false, "[LoadTutoFromPath] Failed to load tutorial" + path};
    const std::string original = text;
    // A copy, so the loop's ids do not depend on what the controller does to its own steps
    // meanwhile.
    const auto steps = controller.GetSteps();
    std::size_t searchFrom = 0;
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        // The first step is not selected here: the loop relies on loading having made it the
        // current one, and its zones are searched from the start of the text.
        if (i > 0)
        {
            controller.SelectStep(steps[i].id);
            // The zones of step i follow the end of step i - 1; without that end the zones cannot
            // be matched to their elements, and a guess would rewrite another step's zones.
            const std::size_t end = text.find("</screen>", searchFrom);
            if (end == std::string::npos)
            {
                Log(CLog::Error, "Migration: no end of step " + std::to_string(i - 1) + " in " + path
                                     + ", the file is left unchanged");
                return {false, "Cannot find the steps of " + path + ", the file is left unchanged"};
            }
            // "</screen>" has 9 characters, so an end found at 120 continues the search at 129.
            // The ends are looked up one by one because rewriting a step's zones can shift the
            // text behind them.
            searchFrom = end + 9;
        }
        controller.ReanchorZones();
        if (!controller.RewriteZoneElements(text, searchFrom))
        {
            Log(CLog::Error, "Migration: the zones of " + path + " do not match their elements, the file is left unchanged");
            return {false, "The zones of " + path + " do not match their elements, the file is left unchanged"};
        }
    }
    // A tour that needed no change is not written and still counts as a success.
    if (text != original && !WriteFileReplacing(path, text))
        return Failed("Cannot write " + path);
    return {true, path};
}

// ---- TutorialParse

TutorialParse::TutorialParse(Clock clock) : mClock(std::move(clock))
{
    // The default counts milliseconds from a fixed point, so changing the system time does not
    // affect the timeout. A clock passed in must count milliseconds too, as its differences are
    // compared with timeoutMs.
    if (!mClock)
        mClock = [] { return static_cast<std::int64_t>(juce::Time::getMillisecondCounterHiRes()); };
}

TutorialParse::~TutorialParse()
{
    // The timer stops first, so no tick comes while the run is taken down. A run still in progress
    // is abandoned: its callback is not called.
    stopTimer();
    if (mProcess != nullptr)
    {
        mProcess->kill();
        Restore();
    }
}

// A success here only means that the converter was started; how it ended arrives later through
// done. When this returns a failure, done is not called. The checks before the request is stored
// change nothing on disk.
FileResult TutorialParse::Start(const Request& request, Done done)
{
    if (mProcess != nullptr)
        return {false, "A parse is already running."};
    if (request.tutoId.empty())
        return {false, "Error parsing the tutorial (internal)."};
    std::error_code error;
    if (!fs::is_directory(request.converterFolder, error))
        return {false, "The parser hasn't been found in : " + AsFolder(request.converterFolder)};
    if (const std::string refusal = RefusalOfConverter(request.converterFolder); !refusal.empty())
        return Failed("The parser is not started: " + refusal);
    mRequest = request;
    mDone = std::move(done);
    // An earlier successful run leaves both of these set. Without clearing them, a failure of this
    // run could bring back the files of that one.
    mBackedUp.clear();
    mBackupFolder.clear();
    fs::create_directories(request.tutorialsFolder, error);

    // Without any ".xml" file no backup is made, and mBackupFolder stays empty.
    const std::vector<fs::path> tours = RegularFilesIn(request.tutorialsFolder, ".xml");
    if (!tours.empty())
    {
        // The backup lies beside the tutorials folder: "/data/Tutorials" with stamp "S" gives
        // "/data/tutorials_backup_S". It stays there after a successful run.
        const fs::path backup = fs::path(request.tutorialsFolder).parent_path() / ("tutorials_backup_" + request.stamp);
        fs::create_directories(backup, error);
        if (error)
            return Failed("Cannot create " + backup.string() + " : " + error.message());
        mBackupFolder = backup.string();
        // Every file of the folder goes, so that what is there afterwards is the converter's.
        for (const fs::path& tour : RegularFilesIn(request.tutorialsFolder))
        {
            const FileResult moved = MoveFileOver(tour.string(), (backup / tour.filename()).string());
            if (!moved.ok)
            {
                Restore();
                return moved;
            }
            mBackedUp.push_back(tour.filename().string());
        }
    }

    const fs::path converter = fs::path(request.converterFolder) / kConverterProgram;
    juce::StringArray arguments;
    // Passed as a list, so a path with spaces stays one argument. The strings are read as UTF-8 to
    // keep accented characters in folder names intact.
    for (const std::string& argument :
         {converter.string(), std::string("-id"), request.tutoId, std::string("-o"), AsFolder(request.outputFolder),
          std::string("-token"), (fs::path(request.converterFolder) / "token.json").string()})
        arguments.add(juce::String::fromUTF8(argument.c_str()));
    mProcess = std::make_unique<juce::ChildProcess>();
    // No pipes: the converter's output goes nowhere, so a chatty converter can never block on a
    // full pipe nobody reads.
    if (!mProcess->start(arguments, 0))
    {
        // Must be reset, or the next Start would be refused as already running.
        mProcess.reset();
        Restore();
        return Failed("The parser could not be started : " + converter.string());
    }
    // Taken after the launch, so the time spent moving files does not count against the timeout.
    mStartedAt = mClock();
    startTimer(100);
    return {true, "Parsing tutorials..."};
}

// Does nothing without a run. Otherwise it either returns to wait longer or calls Finish, which
// clears mProcess, so each run is finished once.
void TutorialParse::Poll()
{
    if (mProcess == nullptr)
        return;
    if (mProcess->isRunning())
    {
        // With a start at 5000 and a timeout of 60000, a poll at 64999 still waits and one at
        // 65000 kills the converter.
        if (mClock() - mStartedAt < mRequest.timeoutMs)
            return;
        mProcess->kill();
        Finish({false, "The parser did not finish in time, the tutorials were restored."}, true);
        return;
    }
    // Read only once the process has ended, as a running one has no exit code yet.
    const juce::uint32 exitCode = mProcess->getExitCode();
    if (exitCode != 0)
    {
        Finish({false, "The parser failed (exit code " + std::to_string(exitCode) + "), the tutorials were restored."},
               true);
        return;
    }
    // An exit code of 0 is not enough: a folder without a single file means that nothing was
    // generated.
    if (RegularFilesIn(mRequest.tutorialsFolder).empty())
    {
        Finish({false, "Error parsing the tutorial, no file were generated. Check the Tuto ID."}, true);
        return;
    }
    Finish({true, "Tutorials successfully parsed"}, false);
}

// The callback comes last, so it finds the process released and any restore done. The result is
// taken by value because a failed restore adds its own message, and the log and the callback both
// get the completed text.
void TutorialParse::Finish(FileResult result, bool restore)
{
    stopTimer();
    mProcess.reset();
    if (restore)
        if (const FileResult restored = Restore(); !restored.ok)
            result.message += " " + restored.message;
    if (!result.ok)
        Log(CLog::Error, result.message);
    if (mDone)
        mDone(result);
}

FileResult TutorialParse::Restore()
{
    // Either no backup was made or it was already put back: the tutorials folder is left as it is.
    if (mBackupFolder.empty())
        return {true, {}};
    // What a failed run left is not a tour set: the backed-up files take their places again.
    for (const fs::path& left : RegularFilesIn(mRequest.tutorialsFolder))
    {
        std::error_code error;
        fs::remove(left, error);
    }
    FileResult result{true, {}};
    for (const std::string& name : mBackedUp)
    {
        // A failed move does not end the loop, so the other files still go back. The result then
        // names the folder where the rest can be found.
        const FileResult moved = MoveFileOver((fs::path(mBackupFolder) / name).string(),
                                              (fs::path(mRequest.tutorialsFolder) / name).string());
        if (!moved.ok)
            result = {false, "Some tutorials stay in " + mBackupFolder};
    }
    mBackedUp.clear();
    // The folder goes only when each move succeeded, and this removal deletes it only if it is
    // empty. After a failure it stays, with the files that could not be moved.
    if (result.ok)
    {
        std::error_code error;
        fs::remove(mBackupFolder, error);
        mBackupFolder.clear();
    }
    return result;
}

} // namespace Norvane::JuceNorvaneLib::TutoEditor
