#include "Database/LogSyncer.h"

#include "CLog.h"
#include "CSingleton.h"
#include "UserFolder.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Norvane::JuceNorvaneLib {

namespace {

std::mutex gHookMutex;
std::function<void(const std::string&)> gBeforeSync;
std::atomic<bool> gThreadsRefused{false};

void LogRefusal(const std::string& path, const std::string& why)
{
    CSingleton<CLog>::GetInstance().Log("database", CLog::Warning, "The preset index's log ", path,
                                        " was not synced to disk: ", why);
}

} // namespace

struct LogSyncer::State
{
    State(std::string logPath, std::function<void()> checkpoint)
        : mLogPath(std::move(logPath)), mCheckpoint(std::move(checkpoint))
    {
    }

    void Run();
    void SyncNow() const;

    const std::string mLogPath;
    const std::function<void()> mCheckpoint;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::uint64_t mAsked = 0;
    std::uint64_t mSynced = 0;
    bool mCheckpointAsked = false;
    bool mStopping = false;
};

LogSyncer::LogSyncer(std::string logPath, std::function<void()> checkpoint)
    : mState(std::make_shared<State>(std::move(logPath), std::move(checkpoint))), mThread(StartThread(mState))
{
}

std::thread LogSyncer::StartThread(const std::shared_ptr<State>& state)
{
    if (gThreadsRefused.load())
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "no thread for the log's syncs");
    return std::thread([state] { state->Run(); });
}

void LogSyncer::SetThreadsRefusedForTesting(bool refused)
{
    gThreadsRefused.store(refused);
}

LogSyncer::~LogSyncer()
{
    {
        std::lock_guard lock(mState->mMutex);
        mState->mStopping = true;
    }
    mState->mChanged.notify_all();
    // Joined, never left running: the thread's code lives in the module, which the host may unload right after
    // the close. A sync under way is one fdatasync, and SQLite's close, next, syncs the same log anyway.
    mThread.join();
}

void LogSyncer::Ask()
{
    {
        std::lock_guard lock(mState->mMutex);
        ++mState->mAsked;
    }
    mState->mChanged.notify_all();
}

void LogSyncer::AskCheckpoint()
{
    {
        std::lock_guard lock(mState->mMutex);
        ++mState->mAsked;
        mState->mCheckpointAsked = true;
    }
    mState->mChanged.notify_all();
}

std::uint64_t LogSyncer::WaitForSyncs()
{
    std::unique_lock lock(mState->mMutex);
    const std::uint64_t asked = mState->mAsked;
    mState->mChanged.wait(lock, [&] { return mState->mSynced >= asked || mState->mStopping; });
    return mState->mSynced;
}

void LogSyncer::SetBeforeSyncForTesting(std::function<void(const std::string& logPath)> hook)
{
    std::lock_guard lock(gHookMutex);
    gBeforeSync = std::move(hook);
}

void LogSyncer::State::Run()
{
    std::unique_lock lock(mMutex);
    for (;;)
    {
        mChanged.wait(lock, [this] { return mStopping || mSynced < mAsked; });
        if (mStopping)
            break;
        // Everything asked so far is written to the log already: one sync serves it all.
        const std::uint64_t asked = mAsked;
        const bool checkpoint = std::exchange(mCheckpointAsked, false);
        lock.unlock();
        SyncNow();
        if (checkpoint && mCheckpoint)
            mCheckpoint();
        lock.lock();
        mSynced = asked;
        mChanged.notify_all();
    }
    // What was asked and not synced is left to the engine: the last connection's close checkpoints the log.
    mChanged.notify_all();
}

void LogSyncer::State::SyncNow() const
{
    {
        std::function<void(const std::string&)> hook;
        {
            std::lock_guard lock(gHookMutex);
            hook = gBeforeSync;
        }
        if (hook)
            hook(mLogPath);
    }
    // Never waits to open: a FIFO put at the name would hold the thread for good.
    const int log = ::open(mLogPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (log < 0)
    {
        // No log (a checkpoint removed it, the index was closed): nothing is waiting for a sync.
        if (errno != ENOENT)
            LogRefusal(mLogPath, std::strerror(errno));
        return;
    }
    struct stat status
    {
    };
    if (::fstat(log, &status) != 0 || !S_ISREG(status.st_mode) || !Norvane::IsUsersOwnEntry(status))
        LogRefusal(mLogPath, "it is not a regular file of the user's own");
    else if (::fdatasync(log) != 0)
        LogRefusal(mLogPath, std::strerror(errno));
    ::close(log);
}

} // namespace Norvane::JuceNorvaneLib
