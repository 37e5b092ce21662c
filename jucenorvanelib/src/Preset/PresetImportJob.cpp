#include "Preset/PresetImportJob.h"

#include "CLog.h"
#include "Preset/StepDeadline.h"

#include <juce_events/juce_events.h>

#include <exception>

namespace Norvane::JuceNorvaneLib {

namespace {
// The wait before a listing part that found the index written by another instance is tried again.
constexpr int kIndexRetryMs = 50;
} // namespace

PresetImportJob::PresetImportJob(IPresetManager& manager, std::string path, Progress progress, Done done,
                                 Options options)
    : mManager(manager), mPath(std::move(path)), mProgress(std::move(progress)), mDone(std::move(done)),
      mPost(std::move(options.post)), mAlive(std::make_shared<PresetImportJob*>(this))
{
    std::weak_ptr<PresetImportJob*> alive = mAlive;
    mWorker = std::thread([this, alive] {
        try
        {
            std::vector<PresetDataId> refused;
            // An archive with damaged entries may be cut short: nothing of it is saved.
            if (!PresetData::Import(
                mPath, mSaving.mPresets, refused,
                [this](PresetData& preset, std::vector<FileToImport>& files) {
                    return mManager.HandleImportedFiles(preset, files, false);
                },
                &mSaving.mReport, [this] { return mStopping.load(); }))
                mSaving.mPresets.clear();
        }
        catch (const std::exception& error)
        {
            mSaving.mPresets.clear();
            mSaving.mReport.mError = mPath + " could not be read: " + error.what();
        }
        // Never waits for the message thread: the saving is posted there and the worker ends.
        PostNextPart(alive, mPost);
    });
}

PresetImportJob::~PresetImportJob()
{
    mStopping = true;
    mAlive.reset();
    if (mWorker.joinable())
        mWorker.join();
}

void PresetImportJob::PostNextPart(const std::weak_ptr<PresetImportJob*>& alive, const Post& post, int afterMs,
                                   void (PresetImportJob::*step)())
{
    const auto next = [alive, step] {
        if (const auto job = alive.lock())
            ((*job)->*step)();
    };
    if (post)
        post(afterMs, next);
    // Another instance writing the index is given a while, not a try in every turn of the thread.
    else if (afterMs > 0)
        juce::Timer::callAfterDelay(afterMs, next);
    else
        juce::MessageManager::callAsync(next);
}

bool PresetImportJob::SaveStep()
{
    StepDeadline deadline;
    if (mSaving.Done())
    {
        // An import that saved nothing takes its additional files back on the worker first.
        if (!mFilesSettled && mSaving.mReport.mImported.empty() && !mSaving.mReport.mFiles.IsEmpty())
        {
            mFilesSettled = true;
            StartWorker([this] { IPresetManager::SettleImportedFiles(mSaving, [this] { return mStopping.load(); }); });
            return true;
        }
        mManager.SettleImportedPart(mSaving, deadline);
        return false;
    }
    if (!mSaving.mReady.empty())
    {
        mManager.ListImportedPart(mSaving, deadline);
        return false;
    }
    mManager.PrepareImportedPart(mSaving, deadline);
    if (mSaving.mReady.empty())
        return false;
    StartWorker([this] { IPresetManager::WriteImportedPart(mSaving, [this] { return mStopping.load(); }); });
    return true;
}

void PresetImportJob::StartWorker(std::function<void()> work)
{
    // The message thread leaves the saving alone until the posted part, which joins the worker.
    std::weak_ptr<PresetImportJob*> alive = mAlive;
    mWorker = std::thread([this, alive, work = std::move(work)] {
        work();
        PostNextPart(alive, mPost);
    });
}

void PresetImportJob::SaveNextPart()
{
    if (mWorker.joinable())
        mWorker.join();
    bool failed = false;
    try
    {
        if (SaveStep())
            return;
    }
    catch (const std::exception& error)
    {
        CSingleton<CLog>::GetInstance().Log("preset", CLog::Error, "Import of ", mPath, " failed: ", error.what());
        for (; mSaving.mNext < mSaving.mPresets.size(); ++mSaving.mNext)
            mSaving.mReport.mRefused.push_back(mSaving.mPresets[mSaving.mNext].mId.mName + ": could not be saved");
        mSaving.mReport.mBankImage.Discard();
        failed = true;
    }
    if (mProgress)
        mProgress(mSaving.mNext, mSaving.mPresets.size());
    if (!failed && !mSaving.mSettled)
    {
        const int afterMs = mSaving.mWaitingForIndex   ? kIndexRetryMs
                            : mSaving.mWaitingForLists ? static_cast<int>(ImportSaving::kListsPoll.count())
                                                       : 0;
        PostNextPart(mAlive, mPost, afterMs);
        return;
    }
    mFinished = true;
    if (mDone)
        mDone(mSaving);
    // What the end read is told; freeing thousands of presets at once would hold the message thread, so they go a
    // part at a time, each in a message of its own.
    mReleasing = std::move(mSaving.mPresets);
    mSaving.mPresets.clear();
    if (mReleasing.empty())
        mReleased = true;
    else
        PostNextPart(mAlive, mPost, 0, &PresetImportJob::ReleaseNextPart);
}

void PresetImportJob::ReleaseNextPart()
{
    StepDeadline deadline;
    ReleasePart(mReleasing, deadline);
    if (!mReleasing.empty())
        return PostNextPart(mAlive, mPost, 0, &PresetImportJob::ReleaseNextPart);
    mReleasing.shrink_to_fit();
    mReleased = true;
}

void PresetImportJob::ReleasePart(std::vector<PresetData>& presets, StepDeadline& deadline)
{
    while (!presets.empty() && deadline.More())
        presets.pop_back();
}

} // namespace Norvane::JuceNorvaneLib
