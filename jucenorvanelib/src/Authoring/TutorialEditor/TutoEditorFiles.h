#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The tour editor's operations on tour files and folders. Each reports its failure as a text for
// the author instead of throwing: they run from button handlers inside a host.
//
// Thread: the message thread only.
namespace Norvane::JuceNorvaneLib::TutoEditor {

class TutoEditorController;

// What a file operation did; message says why it failed (or what it made).
struct FileResult
{
    bool ok = false;
    std::string message;
};

// Runs work from a toolkit entry (a click, a menu answer, a timer): an exception is logged with
// where it came from and returned as a text for the author instead of reaching the host. Empty
// when work ran through.
std::string RunGuarded(const char* where, const std::function<void()>& work);

// <program-data folder>/Norvane/tutoeditormode.txt: the editor opens only where this file exists.
std::string TutoEditorMarkerPath(const std::string& programDataFolder);
bool IsTutoEditorModeActive(const std::string& programDataFolder);

// The 75-character tour a new tutorial starts from: one step, condition "next", "Empty Title".
const std::string& NewTutorialTemplate();

// Empty when name may name a new tour; otherwise what is wrong with it (an empty name would make a
// file called ".xml").
std::string CheckNewTutorialName(const std::string& name);

// Creates <folder>/<name>.xml holding content; refuses a bad name and an existing file.
FileResult CreateTutorialFile(const std::string& folder, const std::string& name, const std::string& content);

// Moves a file over target: a rename, or a copy then removal where the rename cannot cross file
// systems. On failure the source is still there.
FileResult MoveFileOver(const std::string& source, const std::string& target);

// Copies the tour file to <folder>/<fileName>.xml, replacing an existing one.
FileResult ExportTutorial(const std::string& tourPath, const std::string& folder, const std::string& fileName);

struct ExportedTour
{
    std::string name;
    std::string path;
};
// <folder>/export_tutorials_<stamp>/ with one <name>.xml per tour and a "presets" folder with the
// tours' preloaded presets, then the ZIP archive of that folder beside it (entries relative to it,
// no leading folder). The message is the archive's path.
FileResult ExportAllTutorials(const std::vector<ExportedTour>& tours, const std::string& presetsFolder,
                              const std::string& folder, const std::string& stamp);

// Gives the zones of every step of the tour file a parent and offset (by position where the file
// names none) and rewrites their elements in the file's text. A text whose steps cannot all be
// found ("</screen>" missing) is left exactly as it was. name is the tour's catalogue name, for the log.
FileResult MigrateTutorialFile(TutoEditorController& controller, const std::string& path, const std::string& name);

// Regenerates the tour files with the outside converter, without blocking the editor: the current
// tour files are moved into a backup folder, the converter runs as a child process (arguments
// passed one by one, never through a shell), and when it fails, times out or writes no file the
// backup is moved back.
class TutorialParse : private juce::Timer
{
public:
    struct Request
    {
        std::string tutoId;
        // The converter's folder, holding the program "parse_tuto" and "token.json".
        std::string converterFolder;
        // Where the converter writes (the resources' tour folder); it is passed ending in "/".
        std::string outputFolder;
        // The tour folder whose files are backed up and judged afterwards.
        std::string tutorialsFolder;
        std::string stamp;
        std::int64_t timeoutMs = 5 * 60 * 1000;
    };
    using Clock = std::function<std::int64_t()>;
    using Done = std::function<void(const FileResult&)>;

    explicit TutorialParse(Clock clock = {});
    ~TutorialParse() override;

    // False (with done not called) when the request is refused before anything is moved: an empty
    // identifier, a missing converter, a converter that does not start.
    FileResult Start(const Request& request, Done done);
    bool IsRunning() const { return mProcess != nullptr; }
    // Checks the child once; the timer calls it, tests may too.
    void Poll();
    const std::string& GetBackupFolder() const { return mBackupFolder; }

private:
    void timerCallback() override { Poll(); }
    void Finish(FileResult result, bool restore);
    FileResult Restore();

    Clock mClock;
    Request mRequest;
    Done mDone;
    std::unique_ptr<juce::ChildProcess> mProcess;
    std::int64_t mStartedAt = 0;
    std::string mBackupFolder;
    std::vector<std::string> mBackedUp;
};

} // namespace Norvane::JuceNorvaneLib::TutoEditor
