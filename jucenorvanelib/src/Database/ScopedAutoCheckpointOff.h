#pragma once

#include "Database/Database.h"

#include <string>

namespace Norvane::JuceNorvaneLib {

// While it lives, SQLite's automatic checkpoint is off on the calling thread's connection; then it is set back as it
// was. A part of a long import on the message thread commits its rows inside one: the checkpoint of the whole
// write-ahead log that a commit may start comes with a commit outside the parts instead. A process that ends meanwhile
// loses nothing: the log is replayed at the next open. Made and ended on one thread, within its database's life.
class ScopedAutoCheckpointOff
{
public:
    explicit ScopedAutoCheckpointOff(Database& database) : mDatabase(database)
    {
        if (database.read("PRAGMA wal_autocheckpoint", ReadSingleText, mPages) != 0 || !ParseSqlKey(mPages))
        {
            mPages.clear();
            return;
        }
        database.execute("PRAGMA wal_autocheckpoint = 0");
    }
    ~ScopedAutoCheckpointOff()
    {
        if (!mPages.empty())
            mDatabase.execute("PRAGMA wal_autocheckpoint = " + mPages);
    }
    ScopedAutoCheckpointOff(const ScopedAutoCheckpointOff&) = delete;
    ScopedAutoCheckpointOff& operator=(const ScopedAutoCheckpointOff&) = delete;

private:
    Database& mDatabase;
    // The pages it was set to, digits only; empty when it could not be read (then left as it is).
    std::string mPages;
};

} // namespace Norvane::JuceNorvaneLib
