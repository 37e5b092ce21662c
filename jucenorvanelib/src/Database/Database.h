#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "CLog.h"
#include "Database/StatementRow.h"
#include "DynamicLibrary.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_mutex;
struct sqlite3_backup;

namespace Norvane::JuceNorvaneLib {

class LogSyncer;

// A database file that cannot be opened; carries the engine's result code.
class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(int code, const std::string& text) : std::runtime_error(text), mCode(code) {}
    int Code() const { return mCode; }

private:
    int mCode;
};

// Another connection or process held the database locked for longer than the caller may wait.
class DatabaseBusy : public DatabaseError
{
public:
    explicit DatabaseBusy(const std::string& text) : DatabaseError(5, text) {}
};

// The database could not be opened nor made, nor read as it stands, for want of room on its disk; the text says so
// in the user's words. Try again once there is room.
class DatabaseDiskFull : public DatabaseError
{
public:
    explicit DatabaseDiskFull(const std::string& text) : DatabaseError(13, text) {}
};

// The result of Database::execute while the engine is not loaded; no engine code.
inline constexpr int kDatabaseNotLoaded = 57005;

// Bounds how long the statements of the calling thread wait, all together, for a database that
// another connection or process holds locked, while the object lives: a host's call must never
// hang on a lock it knows nothing of. Once the time is spent, a locked database fails the
// statement at once (busy) instead of being waited for or retried. Scopes nest; an inner one
// never waits longer than its outer one allows, and what it met the outer one met too.
//
// Threads: a scope belongs to the thread that made it and must end there.
class DatabaseWaitLimit
{
public:
    explicit DatabaseWaitLimit(std::chrono::milliseconds limit);
    ~DatabaseWaitLimit();
    DatabaseWaitLimit(const DatabaseWaitLimit&) = delete;
    DatabaseWaitLimit& operator=(const DatabaseWaitLimit&) = delete;

    // True when a statement in the scope found the database busy or locked and gave up.
    bool MetBusy() const { return mMetBusy; }

    // The innermost scope of the calling thread, or null.
    static DatabaseWaitLimit* Current();
    // Whether the calling thread's innermost scope met a busy database (false without one).
    static bool MetBusyHere()
    {
        const DatabaseWaitLimit* limit = Current();
        return limit != nullptr && limit->MetBusy();
    }
    std::chrono::steady_clock::time_point Deadline() const { return mDeadline; }
    void NoteBusy() { mMetBusy = true; }

private:
    DatabaseWaitLimit* mOuter;
    std::chrono::steady_clock::time_point mDeadline;
    bool mMetBusy = false;
};

// How a Database opens its file.
struct DatabaseOpenOptions
{
    // Reads the file as it stood at the open and never writes it (a full disk, where the engine
    // finds no room for the memory its connections share): the file, what its write-ahead log holds
    // included, is copied once into memory of this object's own, under the engine's read lock, so
    // another instance that writes the file once it finds room never tears what is read here. Every
    // write of the copy is refused. The engine reads such a file only where its file of shared
    // memory (-shm) exists: one missing is made empty, which takes no room on the disk.
    bool mReadOnly = false;
    // Statements run on the read-only copy before its writes are refused: what it must not hold.
    std::string mPrepareCopy = {};
};

// How a transaction begins (Database::BeginTransaction, ScopedTransaction).
struct TransactionOptions
{
    // The write lock taken at the begin (BEGIN IMMEDIATE): a part of work that must never meet
    // another connection's write halfway learns at its start whether it may write. While another
    // connection writes, nothing begins (false, Began() false; under a DatabaseWaitLimit its
    // MetBusy() true).
    bool mWriteLockFirst = false;
};

// One database file reached through an engine library opened at run time (local symbols, so a
// host's own copy of the engine never clashes with ours). Statements are plain texts; every
// outside text in them goes through EscapeSqlString, every key through ParseSqlKey.
//
// Threads: any thread may call any operation. A thread that opened a connection of its own
// (OpenThreadConnection) runs its statements there, every other thread on the main connection,
// which relies on the engine's serialized threading mode. Transactions belong to connections.
class Database
{
public:
    using RowCallback = int (*)(void* argument, int count, char** values, char** names);

    // Finds the engine (the shared folder's library, else the system's), opens the file in WAL
    // mode. An engine that cannot be found leaves an inert object; a file that cannot be opened
    // throws DatabaseError. The file and the engine's files beside it (-wal, -shm, -journal) are
    // opened only as regular files of the user's own that nobody else may write, never through a
    // link: anything else there is refused (DatabaseError, its reason in the text) and left as it is.
    Database(std::string path, int busyTimeoutMs, DatabaseOpenOptions options = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool IsLoaded() const { return mLoaded; }
    bool IsReadOnly() const { return mReadOnly; }
    // A read-only database opens for reading and writing in its place when the engine can read it
    // so (the disk has room again); false leaves it read-only, as while a thread connection is open.
    bool ReopenWritable();
    const std::string& GetPath() const { return mDatabasePath; }

    // Runs every statement of sql on the calling thread's connection; a busy database is retried
    // three more times 50 ms apart (not under a DatabaseWaitLimit). Returns the engine's result
    // code; never throws.
    int execute(const std::string& sql, RowCallback callback = nullptr, void* argument = nullptr);

    // As execute, with each row handed to a typed row reader (AppendColumns, ReadSingleText, ...)
    // that fills target. A reader that throws (out of memory) ends the query with a failure code:
    // nothing may be thrown back through the engine.
    template <typename Target>
    int read(const std::string& sql, int (*reader)(Target*, int, char**), Target& target);

    using RowHandler = std::function<void(const StatementRow&)>;
    // Runs the first statement of sql on the calling thread's connection and hands every row to
    // handler with its values as the engine holds them (no text for integers). A busy database
    // is retried as by execute while no row has been handed over. The handler runs holding the
    // connection's lock: it may use this database, but must not wait for another thread that
    // does. Returns the engine's result code; never throws.
    int query(const std::string& sql, const RowHandler& handler);
    // As query, with texts bound to the statement's parameters in order (?1, ?2, ...): outside
    // texts reach the engine as values, never as statement text.
    int query(const std::string& sql, const std::vector<std::string>& texts, const RowHandler& handler);

    // At most one transaction per connection: a second begin reports false and joins the first.
    bool BeginTransaction(TransactionOptions options = {});
    // Whether the calling thread's connection is inside a transaction BeginTransaction began.
    bool HasTransaction();
    bool CommitTransaction();
    void CommitAndBeginTransaction();
    void RollbackTransaction();

    int GetUserVersion();
    void SetUserVersion(int version);
    // Drops every index and table, then compacts the file.
    bool EmptyDatabase();
    // 0 passive, 1 full.
    void Checkpoint(std::uint8_t mode);

    // Whether this object made the index's file when it opened it: it held nothing before.
    bool WasMadeNow() const { return mMadeNow; }

    // Syncs the write-ahead log to disk on a thread of this object's own (LogSyncer), for commits that did not wait
    // for the disk (ScopedUnsyncedCommits); returns at once. Nothing for an index read from its copy in memory.
    void SyncLogLater();
    // After an import's last part, whose parts ran no checkpoint (ScopedUnsyncedCommits): a passive checkpoint of the
    // log (never waiting for a reader or writer) on the syncer's thread, on a connection of that thread's own, after
    // its sync; the calling thread's next commit finds the log checkpointed. Returns at once; never throws (a thread
    // that cannot be made leaves the checkpoint to the next commit, as without it).
    void CheckpointLater() noexcept;
    // Waits until the syncs asked before the call have run; how many ran so far (tests and benchmarks).
    std::uint64_t WaitForLogSyncs();

    void OpenThreadConnection();
    void CloseThreadConnection();
    // True when the calling thread runs its statements on a connection of its own.
    bool HasThreadConnection();
    // How many statements of the calling thread the engine has refused as busy or locked so far:
    // a long task compares it before and after to learn whether some of its writes were lost.
    static std::uint64_t BusyResultsOnThisThread();
    // How many statement texts the calling thread has handed to execute and query so far: callers
    // that must stay within a bounded number of queries (a menu built on a click) are measured by it.
    static std::uint64_t StatementsOnThisThread();

    // The engine library looked for in the shared folder first; tests point it elsewhere.
    static void SetLibraryPathOverride(std::optional<std::string> path);
    // Tests' way to a failure no real file shows when it is wanted (a begin the engine refuses though nobody else
    // writes): the next statement of exactly this text that execute runs, on any thread and connection, fails with
    // code without running, logged as the engine's failures are. Once; a second call replaces the first.
    static void FailNextStatementForTesting(std::string sql, int code);

private:
    struct Api;

    // The engine's busy handler of every connection: waits up to the busy time-out, or what is
    // left of the calling thread's DatabaseWaitLimit.
    static int OnBusy(void* database, int attempts);
    // After a statement: notes a busy result in the thread's wait limit; false when the statement
    // may not be tried again.
    static bool MayRetryBusy(int result);

    void LoadLibrary();
    void openDatabase(const std::string& path, int busyTimeoutMs);
    struct JournalSwitch
    {
        // The file was made just now and holds nothing: the switch does not wait for the disk.
        bool unsynced = false;
    };
    // The main connection's file into write-ahead-log mode.
    void SwitchToWriteAheadLog(const JournalSwitch& how);
    // The main connection over a copy in memory of the file at enginePath (mEnginePath names the copy).
    void OpenReadOnlyCopy(const std::string& path, const std::string& enginePath, int busyTimeoutMs);
    void OpenConnection(const std::string& path, sqlite3** handle, int busyTimeoutMs);
    void OpenConnection(const std::string& path, sqlite3** handle, int busyTimeoutMs, int flags);
    sqlite3* CurrentConnection();
    // Made at the first ask, under mSyncerMutex.
    LogSyncer& Syncer();
    // Runs on the syncer's thread: CheckpointLater's checkpoint.
    void CheckpointOnOwnConnection() noexcept;

    std::unique_ptr<Api> mApi;
    DynamicLibrary mSharedSQLite;
    sqlite3* mMainConnection = nullptr;
    std::mutex mConnectionsMutex;
    std::unordered_map<std::uint64_t, sqlite3*> mThreadConnections;
    std::string mDatabasePath;
    // mDatabasePath with its folder resolved, as the engine opens it.
    std::string mEnginePath;
    int mBusyTimeoutMs = 0;
    bool mLoaded = false;
    bool mReadOnly = false;
    std::string mPrepareCopy;
    std::mutex mTransactionsMutex;
    std::unordered_map<sqlite3*, bool> mOpenTransactions;
    std::mutex mSyncerMutex;
    // Made at the first ask; ended before the connections close.
    std::unique_ptr<LogSyncer> mSyncer;
    bool mMadeNow = false;
};

template <typename Target>
int Database::read(const std::string& sql, int (*reader)(Target*, int, char**), Target& target)
{
    struct Call
    {
        int (*reader)(Target*, int, char**);
        Target* target;
    } call{reader, &target};
    return execute(
        sql,
        [](void* argument, int count, char** values, char**) {
            auto* c = static_cast<Call*>(argument);
            try
            {
                return c->reader(c->target, count, values);
            }
            catch (...)
            {
                return 1;
            }
        },
        &call);
}

// Begins a transaction on construction, rolls it back on destruction unless committed. Inside
// another transaction of the same connection it neither commits nor rolls back.
class ScopedTransaction
{
public:
    explicit ScopedTransaction(Database& database, TransactionOptions options = {})
        : mDatabase(&database), mBegan(database.BeginTransaction(options)),
          mRefused(!mBegan && !database.HasTransaction())
    {
    }
    ~ScopedTransaction()
    {
        if (mBegan && !mCommitted)
            mDatabase->RollbackTransaction();
    }
    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;

    bool Commit()
    {
        if (mBegan)
            mCommitted = mDatabase->CommitTransaction();
        return mCommitted;
    }
    bool Began() const { return mBegan; }
    // The write lock first (TransactionOptions::mWriteLockFirst) was refused: nothing began, and no outer transaction
    // holds the caller's statements, which would each commit on their own. Busy, or another failure of the engine
    // (DatabaseWaitLimit::MetBusyHere tells which).
    bool Refused() const { return mRefused; }

private:
    Database* mDatabase;
    bool mCommitted = false;
    bool mBegan;
    bool mRefused;
};

// The text between single quotes of an SQL literal: every quote doubled. A zero byte, which would
// end the statement text early, is spliced in as char(0), so the literal keeps its full value.
std::string EscapeSqlString(std::string_view text);

// A key id from outside (a text read back or handed in by a caller): the whole text must be a
// decimal integer; the number is re-printed, so nothing else ever reaches a statement.
std::optional<std::int64_t> ParseSqlKey(std::string_view text);
// The key as SQL text, or "NULL" (which matches no row) when the text is not a whole integer.
std::string SqlKey(std::string_view text);

// Row readers: each copies the texts of one result row (a text is null for an SQL NULL) into a
// container the caller owns and returns 0, so a query is never cut short by what a row holds.

// Appends column 0's text; a row without columns or with NULL there adds nothing.
int AppendFirstColumn(std::vector<std::string>* out, int columns, char** values);
// Assigns the text of a row of exactly one column (NULL reads as empty); other rows leave it.
int ReadSingleText(std::string* out, int columns, char** values);
// The rows' texts, one after another. The first row with columns fixes the count (mColumns starts
// negative); NULLs are left out, so a row may add fewer texts than the count.
struct ColumnsTarget
{
    std::vector<std::string>* mTexts = nullptr;
    int* mColumns = nullptr;
};
int AppendColumns(ColumnsTarget* target, int columns, char** values);
// Parses the text of a row of exactly one column as an unsigned decimal number. NULL, a text that
// is not a whole decimal number, or one too large, leaves out unchanged.
int ReadSingleUnsigned(std::uint64_t* out, int columns, char** values);

// Logging shortcuts: the message is built only when the category logs the level.
inline void LogText(CLog& log, const std::string& category, int level, const char* text)
{
    log.Log(category, level, text);
}
template <typename Value>
void LogDatabase(CLog& log, const char* text, const Value& value)
{
    log.Log("database", 0, text, value);
}

// atoi rules on a nullable column value.
int ColumnToInt(const char* value);
std::string ColumnText(const char* value);

} // namespace Norvane::JuceNorvaneLib
