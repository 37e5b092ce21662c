#pragma once

#include "Preset/IPresetManager.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Norvane::JuceNorvaneLib {

class StepDeadline;

// An import of one exchange archive for the editor: the archive is read and checked on a worker
// thread, then its presets are saved a part at a time, each part in a message of its own and
// within a short time (StepDeadline), so that the editor keeps drawing and its waiting note can
// count them: a part names presets and makes them ready, a worker writes their files (their syncs
// to disk never hold the message thread), later parts list them, and the last parts settle the
// import and refresh the lists a step at a time. Destroying the job asks its worker to stop, joins it (it never
// waits for the message thread; a long read ends at its next part, a write at its next file) and
// drops what is still to be saved. Once its end is told, the presets it read (thousands of them, each with its
// values, take a large share of a second to free) are freed a part at a time in later messages; a job destroyed
// before (a close) frees the rest then.
//
// Thread: made, used and destroyed on the message thread; the worker reads the archive, then
// writes the files of each part (and takes back the additional files of an import that saved
// nothing) while the message thread leaves the saving alone.
class PresetImportJob
{
public:
    // From how many presets on the waiting note counts the saved ones.
    static constexpr std::size_t kPresetsPerPart = 100;
    using Progress = std::function<void(std::size_t saved, std::size_t total)>;
    // The whole import: the presets saved (with their final bank and name) and the report. Called
    // on the message thread; it must not destroy the job.
    using Done = std::function<void(ImportSaving& result)>;
    // Where each next part goes: part is to run on the message thread in a later turn, after afterMs (0: the next
    // turn; a part that found the index written by another instance waits a while). Called on the message thread
    // and on the worker.
    using Post = std::function<void(int afterMs, std::function<void()> part)>;
    struct Options
    {
        // Empty: the message manager's next turn, or its timer. A test runs the parts itself.
        Post post;
    };

    PresetImportJob(IPresetManager& manager, std::string path, Progress progress, Done done, Options options = {});
    ~PresetImportJob();
    PresetImportJob(const PresetImportJob&) = delete;
    PresetImportJob& operator=(const PresetImportJob&) = delete;

    bool IsFinished() const { return mFinished; }
    // Its end was told and the presets it read are all freed: the job may go without holding the message thread.
    bool IsReleased() const { return mReleased; }

    // Frees presets from the back until the part's time is spent (at least one).
    static void ReleasePart(std::vector<PresetData>& presets, StepDeadline& deadline);

private:
    void SaveNextPart();
    void ReleaseNextPart();
    // One part of the saving; true when it handed the part's files to the worker, which posts
    // the next part once they are written.
    bool SaveStep();
    // Runs work on the worker (the message thread leaves the saving alone meanwhile), then posts the next part.
    void StartWorker(std::function<void()> work);
    // afterMs: the part waits that long first (the index written by another instance).
    // step: the part to run (the saving's, or the free's after the end).
    static void PostNextPart(const std::weak_ptr<PresetImportJob*>& alive, const Post& post, int afterMs = 0,
                             void (PresetImportJob::*step)() = &PresetImportJob::SaveNextPart);

    IPresetManager& mManager;
    std::string mPath;
    Progress mProgress;
    Done mDone;
    // Set once made: the worker reads it too.
    const Post mPost;
    ImportSaving mSaving;
    bool mFinished = false;
    // The presets read, moved out of the saving once its end was told, and freed a part at a time.
    std::vector<PresetData> mReleasing;
    bool mReleased = false;
    // The worker took back the additional files of an import that saved nothing.
    bool mFilesSettled = false;
    std::atomic<bool> mStopping{false};
    // Lets posted messages tell whether the job still exists.
    std::shared_ptr<PresetImportJob*> mAlive;
    // Reads the archive, then writes each part's files.
    std::thread mWorker;
};

} // namespace Norvane::JuceNorvaneLib
