#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace Norvane::JuceNorvaneLib {

// Makes the write-ahead log of an index safe on the disk on a thread of its own: commits that did not wait for the
// disk (ScopedUnsyncedCommits, an import's parts on the message thread) are durable once a sync asked after them has
// run. A sync is the log file's fdatasync through a descriptor of this object's own, opened without following a
// link and used only on a regular file of the user's: SQLite's own sync of the same file does no more.
//
// Threads: Ask, AskCheckpoint and WaitForSyncs from any thread; the syncs and checkpoints run on the object's
// thread. The destructor asks no more and waits for a sync or checkpoint under way (one fdatasync, or one passive
// checkpoint; SQLite's close then checkpoints the log with syncs of its own in any case).
class LogSyncer
{
public:
    // logPath: the engine's name of the log ("<index>-wal", the folder as the engine resolved it). checkpoint: run
    // on the object's thread for AskCheckpoint (a checkpoint on a connection of that thread's own); it must not
    // throw.
    explicit LogSyncer(std::string logPath, std::function<void()> checkpoint = {});
    ~LogSyncer();
    LogSyncer(const LogSyncer&) = delete;
    LogSyncer& operator=(const LogSyncer&) = delete;

    // Asks for a sync of everything written to the log so far; returns at once. Asks made while a sync runs are
    // served by one more sync after it.
    void Ask();
    // As Ask, then a checkpoint after the sync: an import's last part leaves it to this thread, so that the next
    // commit of the thread that asked finds the log checkpointed.
    void AskCheckpoint();
    // Waits until every sync (and checkpoint) asked before the call has run; the syncs run so far.
    std::uint64_t WaitForSyncs();

    // Runs hook on the syncing thread before each sync with the log's path (empty to stop), so that a test can hold
    // a sync as a slow disk would. Set while no syncer runs a sync.
    static void SetBeforeSyncForTesting(std::function<void(const std::string& logPath)> hook);
    // While set, making a syncer throws as a system that has no thread to give makes std::thread throw
    // (std::system_error), so that a test meets its callers' handling of that. Set while no syncer is being made.
    static void SetThreadsRefusedForTesting(bool refused);

private:
    // Shared with the thread.
    struct State;
    static std::thread StartThread(const std::shared_ptr<State>& state);

    std::shared_ptr<State> mState;
    std::thread mThread;
};

} // namespace Norvane::JuceNorvaneLib
