#pragma once

#include "CLog.h"
#include "CSingleton.h"
#include "Database/Database.h"

#include <exception>

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// While it lives, the calling thread's connection commits without waiting for the disk (synchronous = NORMAL) and
// runs no automatic checkpoint; then both are set back as they were and the database syncs the write-ahead log on a
// thread of its own (Database::SyncLogLater). A part of a long import on the message thread commits its rows inside
// one: neither the log's sync to disk nor a checkpoint of the whole log holds the host's message thread. A process
// that ends meanwhile loses nothing (the log is replayed at the next open); a power cut before the sync may lose the
// last parts' rows, never the index's consistency. Made and ended on one thread, within its database's life.
struct UnsyncedCommitsOptions
{
    // The index was made just now and holds nothing a power cut could lose (a damaged one is kept aside and made anew
    // at the next open): its commits do not even wait for the log's first header (synchronous = OFF).
    bool nothingToLose = false;
};

class ScopedUnsyncedCommits
{
public:
    using Options = UnsyncedCommitsOptions;

    explicit ScopedUnsyncedCommits(Database& database, const Options& options = {}) : mDatabase(database)
    {
        // Read and set in one statement each: a part of an import counts its statements.
        std::vector<std::string> values;
        if (database.read("PRAGMA wal_autocheckpoint; PRAGMA synchronous", AppendFirstColumn, values) != 0 ||
            values.size() != 2 || !ParseSqlKey(values[0]) || !ParseSqlKey(values[1]))
            return;
        mPages = values[0];
        mSynchronous = values[1];
        database.execute(options.nothingToLose ? "PRAGMA wal_autocheckpoint = 0; PRAGMA synchronous = OFF"
                                               : "PRAGMA wal_autocheckpoint = 0; PRAGMA synchronous = NORMAL");
    }
    ~ScopedUnsyncedCommits()
    {
        if (mPages.empty())
            return;
        mDatabase.execute("PRAGMA wal_autocheckpoint = " + mPages + "; PRAGMA synchronous = " + mSynchronous);
        // An inner scope leaves the sync to the outer one, which set NORMAL first.
        if (mSynchronous == "0" || mSynchronous == "1")
            return;
        try
        {
            mDatabase.SyncLogLater();
        }
        catch (const std::exception& error)
        {
            // No syncer's thread (none could be made, or no memory for it): the part's commits stay unsynced until
            // SQLite's next sync of the log (the next ordinary commit or checkpoint). Nothing leaves a destructor.
            CSingleton<CLog>::GetInstance().Log("database", CLog::Warning,
                                                "The preset index's log is synced at its next commit: ", error.what());
        }
    }
    ScopedUnsyncedCommits(const ScopedUnsyncedCommits&) = delete;
    ScopedUnsyncedCommits& operator=(const ScopedUnsyncedCommits&) = delete;

private:
    Database& mDatabase;
    // The settings as they were, digits only; empty when they could not be read (then left as they are).
    std::string mPages;
    std::string mSynchronous;
};

} // namespace Norvane::JuceNorvaneLib
