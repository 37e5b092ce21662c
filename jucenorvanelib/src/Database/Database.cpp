#include "Database/Database.h"

#include "CLog.h"
#include "Database/LogSyncer.h"
#include "Resources.h"
#include "UserFolder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <charconv>
#include <cstdint>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <pthread.h>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Norvane::JuceNorvaneLib {

namespace {

constexpr const char* kCategory = "database";
// The system's engine, used where no shared folder carries one of our own.
constexpr const char* kSystemLibrary = "libsqlite3.so.0";
constexpr int kBusy = 5;
constexpr int kLocked = 6;
constexpr int kRetries = 3;
// The busy handler's nap between two looks at a locked database.
constexpr std::chrono::milliseconds kBusyNap{2};

thread_local DatabaseWaitLimit* tWaitLimit = nullptr;
thread_local std::uint64_t tBusyResults = 0;
thread_local std::uint64_t tStatements = 0;

std::mutex gOverrideMutex;
std::optional<std::string> gLibraryOverride;

// FailNextStatementForTesting's statement: read without the mutex only while none is armed.
std::atomic<bool> gStatementFaultArmed{false};
std::mutex gStatementFaultMutex;
std::string gStatementFaultSql;
int gStatementFaultCode = 0;

// The code the armed statement fails with, once; 0 for any other statement.
int TakeStatementFault(const std::string& sql)
{
    if (!gStatementFaultArmed.load(std::memory_order_acquire))
        return 0;
    const std::lock_guard lock(gStatementFaultMutex);
    if (!gStatementFaultArmed.load(std::memory_order_relaxed) || sql != gStatementFaultSql)
        return 0;
    gStatementFaultArmed.store(false, std::memory_order_relaxed);
    return gStatementFaultCode;
}

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

std::uint64_t ThreadIdentity()
{
    return static_cast<std::uint64_t>(::pthread_self());
}

int KeepSingleValue(void* argument, int count, char** values, char**)
{
    if (count >= 1)
        *static_cast<std::string*>(argument) = values[0] ? values[0] : "";
    return 0;
}

int CollectFirstColumn(void* argument, int count, char** values, char**)
{
    if (count >= 1 && values[0])
        static_cast<std::vector<std::string>*>(argument)->emplace_back(values[0]);
    return 0;
}

} // namespace

// The engine's entry points, bound by name. Every one but exec_blob is required, so that a partial
// library is refused as a whole.
struct Database::Api
{
    int (*close)(sqlite3*) = nullptr;
    int (*open_v2)(const char*, sqlite3**, int, const char*) = nullptr;
    int (*busy_timeout)(sqlite3*, int) = nullptr;
    int (*busy_handler)(sqlite3*, int (*)(void*, int), void*) = nullptr;
    int (*exec)(sqlite3*, const char*, RowCallback, void*, char**) = nullptr;
    int (*exec_blob)(sqlite3*, const char*, int (*)(void*, int, char**, char**, int*), void*, char**) = nullptr;
    void (*free)(void*) = nullptr;
    int (*wal_checkpoint_v2)(sqlite3*, const char*, int, int*, int*) = nullptr;
    const char* (*errmsg)(sqlite3*) = nullptr;
    int (*prepare)(sqlite3*, const char*, int, sqlite3_stmt**, const char**) = nullptr;
    int (*prepare_v2)(sqlite3*, const char*, int, sqlite3_stmt**, const char**) = nullptr;
    int (*bind_blob)(sqlite3_stmt*, int, const void*, int, void (*)(void*)) = nullptr;
    int (*bind_text)(sqlite3_stmt*, int, const char*, int, void (*)(void*)) = nullptr;
    int (*step)(sqlite3_stmt*) = nullptr;
    int (*finalize)(sqlite3_stmt*) = nullptr;
    int (*column_bytes)(sqlite3_stmt*, int) = nullptr;
    const void* (*column_blob)(sqlite3_stmt*, int) = nullptr;
    ColumnFunctions columns;
    sqlite3_mutex* (*db_mutex)(sqlite3*) = nullptr;
    void (*mutex_enter)(sqlite3_mutex*) = nullptr;
    void (*mutex_leave)(sqlite3_mutex*) = nullptr;
    sqlite3_backup* (*backup_init)(sqlite3*, const char*, sqlite3*, const char*) = nullptr;
    int (*backup_step)(sqlite3_backup*, int) = nullptr;
    int (*backup_finish)(sqlite3_backup*) = nullptr;

    template <class F>
    bool Bind(DynamicLibrary& library, F& slot, const char* name)
    {
        slot = reinterpret_cast<F>(library.GetFunction(name, false));
        return slot != nullptr;
    }

    // False when a required entry point is missing (exec_blob is optional).
    bool BindAll(DynamicLibrary& library)
    {
        bool ok = true;
        ok &= Bind(library, close, "sqlite3_close");
        ok &= Bind(library, open_v2, "sqlite3_open_v2");
        ok &= Bind(library, busy_timeout, "sqlite3_busy_timeout");
        ok &= Bind(library, busy_handler, "sqlite3_busy_handler");
        ok &= Bind(library, exec, "sqlite3_exec");
        Bind(library, exec_blob, "sqlite3_exec_blob");
        ok &= Bind(library, free, "sqlite3_free");
        ok &= Bind(library, wal_checkpoint_v2, "sqlite3_wal_checkpoint_v2");
        ok &= Bind(library, errmsg, "sqlite3_errmsg");
        ok &= Bind(library, prepare, "sqlite3_prepare");
        ok &= Bind(library, prepare_v2, "sqlite3_prepare_v2");
        ok &= Bind(library, bind_blob, "sqlite3_bind_blob");
        ok &= Bind(library, bind_text, "sqlite3_bind_text");
        ok &= Bind(library, step, "sqlite3_step");
        ok &= Bind(library, finalize, "sqlite3_finalize");
        ok &= Bind(library, column_bytes, "sqlite3_column_bytes");
        ok &= Bind(library, column_blob, "sqlite3_column_blob");
        ok &= Bind(library, columns.value, "sqlite3_column_value");
        ok &= Bind(library, columns.count, "sqlite3_column_count");
        ok &= Bind(library, columns.type, "sqlite3_value_type");
        ok &= Bind(library, columns.int64, "sqlite3_value_int64");
        ok &= Bind(library, columns.real, "sqlite3_value_double");
        ok &= Bind(library, columns.text, "sqlite3_value_text");
        ok &= Bind(library, columns.bytes, "sqlite3_value_bytes");
        ok &= Bind(library, db_mutex, "sqlite3_db_mutex");
        ok &= Bind(library, mutex_enter, "sqlite3_mutex_enter");
        ok &= Bind(library, mutex_leave, "sqlite3_mutex_leave");
        ok &= Bind(library, backup_init, "sqlite3_backup_init");
        ok &= Bind(library, backup_step, "sqlite3_backup_step");
        ok &= Bind(library, backup_finish, "sqlite3_backup_finish");
        return ok;
    }
};

DatabaseWaitLimit::DatabaseWaitLimit(std::chrono::milliseconds limit)
    : mOuter(tWaitLimit), mDeadline(std::chrono::steady_clock::now() + limit)
{
    if (mOuter != nullptr && mOuter->mDeadline < mDeadline)
        mDeadline = mOuter->mDeadline;
    tWaitLimit = this;
}

DatabaseWaitLimit::~DatabaseWaitLimit()
{
    tWaitLimit = mOuter;
    if (mOuter != nullptr && mMetBusy)
        mOuter->mMetBusy = true;
}

DatabaseWaitLimit* DatabaseWaitLimit::Current()
{
    return tWaitLimit;
}

int Database::OnBusy(void* database, int attempts)
{
    using Clock = std::chrono::steady_clock;
    if (DatabaseWaitLimit* limit = DatabaseWaitLimit::Current())
    {
        const Clock::duration left = limit->Deadline() - Clock::now();
        if (left <= Clock::duration::zero())
        {
            limit->NoteBusy();
            return 0;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(left, kBusyNap));
        return 1;
    }
    // The engine's own time-out, counted in naps as the engine counts its own.
    const int timeoutMs = static_cast<const Database*>(database)->mBusyTimeoutMs;
    if ((attempts + 1) * kBusyNap.count() > timeoutMs)
        return 0;
    std::this_thread::sleep_for(kBusyNap);
    return 1;
}

bool Database::MayRetryBusy(int result)
{
    if (result != kBusy && result != kLocked)
        return false;
    ++tBusyResults;
    if (DatabaseWaitLimit* limit = DatabaseWaitLimit::Current())
    {
        limit->NoteBusy();
        return false;
    }
    return result == kBusy;
}

std::uint64_t Database::BusyResultsOnThisThread()
{
    return tBusyResults;
}

std::uint64_t Database::StatementsOnThisThread()
{
    return tStatements;
}

void Database::FailNextStatementForTesting(std::string sql, int code)
{
    const std::lock_guard lock(gStatementFaultMutex);
    gStatementFaultSql = std::move(sql);
    gStatementFaultCode = code;
    gStatementFaultArmed.store(code != 0, std::memory_order_release);
}

void Database::SetLibraryPathOverride(std::optional<std::string> path)
{
    std::lock_guard lock(gOverrideMutex);
    gLibraryOverride = std::move(path);
}

Database::Database(std::string path, int busyTimeoutMs, DatabaseOpenOptions options)
    : mApi(std::make_unique<Api>()), mDatabasePath(std::move(path)), mBusyTimeoutMs(busyTimeoutMs),
      mReadOnly(options.mReadOnly), mPrepareCopy(std::move(options.mPrepareCopy))
{
    LoadLibrary();
    if (mLoaded)
        openDatabase(mDatabasePath, mBusyTimeoutMs);
}

void Database::LoadLibrary()
{
    std::optional<std::string> overridden;
    {
        std::lock_guard lock(gOverrideMutex);
        overridden = gLibraryOverride;
    }
    std::string libraryPath;
    if (overridden)
    {
        libraryPath = *overridden;
        if (!std::filesystem::exists(libraryPath))
        {
            Log().Log(kCategory, CLog::Error, "Failed to find sqlite dynamic library ", libraryPath);
            return;
        }
    }
    else
    {
        // The shared folder may carry the engine; where it has none the system's is used, opened
        // by its soname so the loader finds it on its own search path.
        try
        {
            libraryPath = CSingleton<Resources>::GetInstance().GetSharedLibraryPath("libsqlite");
        }
        catch (const std::exception&)
        {
            libraryPath.clear();
        }
        std::error_code error;
        if (libraryPath.empty() || !std::filesystem::exists(libraryPath, error))
            libraryPath = kSystemLibrary;
    }
    if (!mSharedSQLite.LoadLib(libraryPath.c_str(), false))
    {
        Log().Log(kCategory, CLog::Error,
                  "Condition failed  => loadLibrarySuccess = mSharedSQLite.LoadLib(sqlite_lib_path.c_str(), false)\n",
                  "in file : ", Detail::SourceFileName(__FILE__), ":", __LINE__, "\n",
                  "Failed to load sqlite dynamic library from ", libraryPath, " (", mSharedSQLite.GetLastError(), ")");
        return;
    }
    if (!mApi->BindAll(mSharedSQLite))
    {
        Log().Log(kCategory, CLog::Error, "Failed to load sqlite functions");
        return;
    }
    mLoaded = true;
}

namespace {

// SQLITE_CANTOPEN: what the engine answers for a file it may not open either.
constexpr int kCannotOpen = 14;
constexpr int kOpenReadOnly = 0x01;
constexpr int kOpenReadWrite = 0x02;
constexpr int kOpenCreate = 0x04;
// SQLITE_OPEN_NOFOLLOW: the engine refuses a link at the file's name (an engine older than the
// flag ignores it; the checks around the open still hold).
constexpr int kOpenNoFollow = 0x01000000;
constexpr int kOpenUri = 0x40;

// SQLITE_IOERR and SQLITE_FULL, with their extended codes.
bool IsStorageFailure(int code)
{
    return (code & 0xFF) == 10 || (code & 0xFF) == 13;
}

// The files the engine keeps beside the index: its journals and shared memory.
constexpr std::array<const char*, 3> kSideFileSuffixes = {"-wal", "-shm", "-journal"};

// Why the entry at path may not be used as (part of) the index, or empty: the index and its side
// files are the user's own regular files, which nobody else may write. Another user's file (a
// shared folder) would let that user choose what the browser lists and loads and read what the
// user saves; a link would have the engine write its tables wherever it points.
std::string RefusalOfIndexEntry(const std::string& path, bool& missing)
{
    struct stat status
    {
    };
    missing = false;
    if (::lstat(path.c_str(), &status) != 0)
    {
        missing = errno == ENOENT;
        return missing ? std::string() : path + " could not be looked at (" + std::strerror(errno) + ")";
    }
    if (S_ISLNK(status.st_mode))
        return path + " is a symbolic link, which is never followed there";
    if (!S_ISREG(status.st_mode))
        return path + " is not a regular file";
    if (!Norvane::IsUsersOwnEntry(status))
        return path + " belongs to another user";
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return path + " may be written by other users";
    return {};
}

// The first refusal among the index and its side files; empty when all may be used.
std::string RefusalOfIndexFiles(const std::string& path)
{
    bool missing = false;
    if (std::string refusal = RefusalOfIndexEntry(path, missing); !refusal.empty())
        return refusal;
    for (const char* suffix : kSideFileSuffixes)
        if (std::string refusal = RefusalOfIndexEntry(path + suffix, missing); !refusal.empty())
            return refusal;
    return {};
}

// The engine's own names (an in-memory database, a temporary one, a URI) are no file paths.
bool IsEngineName(const std::string& path)
{
    return path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0;
}

// The path the engine opens: the index's folder as the system resolves it (the engine refuses
// a link anywhere in the path it is given), the file's own name never resolved. The folder is
// reached through a link only where the link and every folder it passes are the user's to change
// (Norvane::ResolveFolderThroughTrustedLinks): otherwise the refusal is thrown.
std::string EnginePath(const std::string& path)
{
    if (IsEngineName(path))
        return path;
    const std::filesystem::path file(path);
    const Norvane::ResolvedFolder folder =
        Norvane::ResolveFolderThroughTrustedLinks(file.has_parent_path() ? file.parent_path().string() : ".");
    if (!folder.refusal.empty())
        throw DatabaseError(kCannotOpen, "the index is not opened: " + folder.refusal);
    return (std::filesystem::path(folder.path) / file.filename()).string();
}

// The engine's name of a file it only reads: its shared memory opened for reading only, so nothing is written or grown
// beside it, while the engine's read locks still tell a writer what is being read (an engine path is absolute, so
// the name has no authority; the characters the name's syntax gives a meaning are escaped).
std::string ReadOnlyEngineName(const std::string& enginePath)
{
    std::string name = "file:";
    for (const char c : enginePath)
    {
        if (c == '%' || c == '?' || c == '#')
        {
            constexpr const char* kHex = "0123456789abcdef";
            name += '%';
            name += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            name += kHex[static_cast<unsigned char>(c) & 0xF];
        }
        else
            name += c;
    }
    return name + "?mode=ro&readonly_shm=1";
}

// The engine reads a write-ahead-logged file through its shared memory only where that file exists: one missing is
// made empty (no room needed), a regular file of the user's alone, as the checks after the open require.
void MakeSharedMemoryFile(const std::string& path)
{
    const int made = ::open((path + "-shm").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (made >= 0)
        ::close(made);
}

// A missing index is made here, empty (the engine takes an empty file for a new database), for the one thing the
// engine's open cannot tell: it answers "unable to open" whether the folder refuses the file or the disk has no room
// for even an empty one, and only the second passes once there is room. Anything but a full disk (the file there
// already, a missing folder, no right to write) is left to the engine's open, which says it as before.
// True when the file was made here (it holds nothing yet).
bool MakeMissingIndexFile(const std::string& path, const std::string& enginePath)
{
    const int made = ::open(enginePath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (made >= 0)
    {
        ::close(made);
        return true;
    }
    if (errno == ENOSPC || errno == EDQUOT)
        throw DatabaseDiskFull("the disk holding " + std::filesystem::path(path).parent_path().string() + " is full");
    return false;
}

// SQLITE_DONE, as a backup step answers when all is copied.
constexpr int kBackupDone = 101;
std::atomic<unsigned> gReadOnlyCopies{0};

} // namespace

void Database::openDatabase(const std::string& path, int busyTimeoutMs)
{
    if (!mLoaded)
        return;
    Log().Log(kCategory, CLog::Notice, "openDatabase");
    const std::string enginePath = EnginePath(path);
    if (const std::string refusal = IsEngineName(path) ? std::string() : RefusalOfIndexFiles(path); !refusal.empty())
        throw DatabaseError(kCannotOpen, "the index is not opened: " + refusal);
    bool madeNow = false;
    if (mReadOnly && !IsEngineName(path))
        OpenReadOnlyCopy(path, enginePath, busyTimeoutMs);
    else
    {
        mEnginePath = enginePath;
        if (!IsEngineName(path))
            madeNow = MakeMissingIndexFile(path, enginePath);
        OpenConnection(mEnginePath, &mMainConnection, busyTimeoutMs);
    }
    std::string mode;
    mMadeNow = madeNow;
    if (!mReadOnly && execute("PRAGMA journal_mode", KeepSingleValue, &mode) == 0 && mode != "wal" && mode != "WAL")
        SwitchToWriteAheadLog({.unsynced = madeNow});
    // What the engine opened and made beside it is checked again: a file put at one of the names
    // between the look and the open is another's all the same.
    if (const std::string refusal = IsEngineName(path) ? std::string() : RefusalOfIndexFiles(path); !refusal.empty())
    {
        mApi->close(mMainConnection);
        mMainConnection = nullptr;
        throw DatabaseError(kCannotOpen, "the index is not opened: " + refusal);
    }
    execute("PRAGMA cache_size=-20000");
    if (!mReadOnly || IsEngineName(path))
        return;
    if (!mPrepareCopy.empty() && execute(mPrepareCopy) != 0)
    {
        mApi->close(mMainConnection);
        mMainConnection = nullptr;
        throw DatabaseError(kCannotOpen, "the index could not be prepared for reading: " + mPrepareCopy);
    }
    execute("PRAGMA query_only=1");
}

void Database::SwitchToWriteAheadLog(const JournalSwitch& how)
{
    std::string synchronous;
    // A file made just now holds nothing a power cut could lose: should the switch not reach the disk, the file is
    // empty or damaged, and a damaged index is kept aside and made anew at the next open. So the host that opens a
    // new index does not wait for the disk to sync an empty one.
    const bool unsynced = how.unsynced && execute("PRAGMA synchronous", KeepSingleValue, &synchronous) == 0 &&
                          ParseSqlKey(synchronous) && execute("PRAGMA synchronous = OFF") == 0;
    execute("PRAGMA journal_mode=WAL");
    if (unsynced)
        execute("PRAGMA synchronous = " + synchronous);
}

void Database::OpenReadOnlyCopy(const std::string& path, const std::string& enginePath, int busyTimeoutMs)
{
    MakeSharedMemoryFile(path);
    sqlite3* source = nullptr;
    OpenConnection(ReadOnlyEngineName(enginePath), &source, busyTimeoutMs, kOpenReadOnly | kOpenUri | kOpenNoFollow);
    // A database in memory every connection of this object reaches by its name, gone with the last of them.
    const std::string copy = "file:tarsel-index-copy-" + std::to_string(::getpid()) + "-" +
                             std::to_string(++gReadOnlyCopies) + "?mode=memory&cache=shared";
    try
    {
        OpenConnection(copy, &mMainConnection, busyTimeoutMs, kOpenReadWrite | kOpenCreate | kOpenUri);
    }
    catch (const DatabaseError&)
    {
        mApi->close(source);
        throw;
    }
    // One step copies every page within one read of the file: what another instance writes meanwhile is not seen.
    sqlite3_backup* backup = mApi->backup_init(mMainConnection, "main", source, "main");
    const int stepped = backup != nullptr ? mApi->backup_step(backup, -1) : 1;
    const int finished = backup != nullptr ? mApi->backup_finish(backup) : 1;
    if (stepped != kBackupDone || finished != 0)
    {
        // A finished backup leaves its failure on the copy's connection.
        const char* message = mApi->errmsg(mMainConnection);
        const std::string text = "Failed to read database : " + path + " : " + (message ? message : "");
        mApi->close(source);
        mApi->close(mMainConnection);
        mMainConnection = nullptr;
        throw DatabaseError(stepped != kBackupDone && stepped != 0 ? stepped : finished, text);
    }
    mApi->close(source);
    mEnginePath = copy;
}

bool Database::ReopenWritable()
{
    if (!mLoaded || !mReadOnly)
        return false;
    {
        // A thread's own connection reads as it stands too: the file is reopened once none is left.
        std::lock_guard lock(mConnectionsMutex);
        if (!mThreadConnections.empty())
            return false;
    }
    sqlite3* const reading = mMainConnection;
    const std::string readingPath = mEnginePath;
    mMainConnection = nullptr;
    mReadOnly = false;
    bool writable = false;
    try
    {
        openDatabase(mDatabasePath, mBusyTimeoutMs);
        writable = !IsStorageFailure(execute("SELECT count(*) FROM sqlite_master"));
    }
    catch (const DatabaseError& e)
    {
        Log().Log(kCategory, CLog::Warning, "The preset database stays read-only: ", e.what());
    }
    if (!writable)
    {
        if (mMainConnection != nullptr)
            mApi->close(mMainConnection);
        mMainConnection = reading;
        mEnginePath = readingPath;
        mReadOnly = true;
        return false;
    }
    mApi->close(reading);
    return true;
}

void Database::OpenConnection(const std::string& path, sqlite3** handle, int busyTimeoutMs)
{
    // A read-only database's connections all reach its copy in memory, never the file.
    const bool copy = mReadOnly && !IsEngineName(mDatabasePath);
    OpenConnection(path, handle, busyTimeoutMs,
                   copy ? kOpenReadWrite | kOpenUri : kOpenReadWrite | kOpenCreate | kOpenNoFollow);
    if (copy)
        mApi->exec(*handle, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
}

void Database::OpenConnection(const std::string& path, sqlite3** handle, int busyTimeoutMs, int flags)
{
    const int result = mApi->open_v2(path.c_str(), handle, flags, nullptr);
    if (result != 0)
    {
        const char* message = *handle ? mApi->errmsg(*handle) : "out of memory";
        const std::string text = "Failed to open/create database : " + path + " : " + (message ? message : "");
        if (*handle != nullptr)
            mApi->close(*handle);
        *handle = nullptr;
        throw DatabaseError(result, text);
    }
    if (mLoaded)
    {
        mBusyTimeoutMs = busyTimeoutMs;
        mApi->busy_handler(*handle, &Database::OnBusy, this);
    }
}

Database::~Database()
{
    mSyncer.reset();
    if (!mLoaded)
        return;
    if (mMainConnection)
        mApi->close(mMainConnection);
    for (auto& [thread, handle] : mThreadConnections)
        if (handle)
            mApi->close(handle);
}

sqlite3* Database::CurrentConnection()
{
    std::lock_guard lock(mConnectionsMutex);
    const auto found = mThreadConnections.find(ThreadIdentity());
    return found != mThreadConnections.end() ? found->second : mMainConnection;
}

int Database::execute(const std::string& sql, RowCallback callback, void* argument)
{
    if (!mLoaded)
        return kDatabaseNotLoaded;
    Log().Log(kCategory, CLog::Notice, "[execute] ", sql);
    ++tStatements;
    if (const int fault = TakeStatementFault(sql); fault != 0)
    {
        Log().Log(kCategory, CLog::Error, "[execute] query failed with error code ", fault, " (test fault): ", sql);
        return fault;
    }
    int result = 0;
    char* error = nullptr;
    int attempt = 0;
    try
    {
        result = mApi->exec(CurrentConnection(), sql.c_str(), callback, argument, &error);
        for (; MayRetryBusy(result) && attempt < kRetries; ++attempt)
        {
            if (error)
            {
                mApi->free(error);
                error = nullptr;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            result = mApi->exec(CurrentConnection(), sql.c_str(), callback, argument, &error);
        }
    }
    catch (...)
    {
        Log().Log(kCategory, CLog::Notice, "[execute] PREVIOUS CMD THROW");
        result = attempt == 0 ? 1 : kBusy;
    }
    if (result == 0)
        return 0;
    std::string message = "Unknown sqlite error";
    if (error)
    {
        message = error;
        mApi->free(error);
    }
    Log().Log(kCategory, CLog::Error, "[execute] query failed with error code ", result, " (", message, "): ", sql);
    return result;
}

namespace {
constexpr int kRow = 100;
constexpr int kDone = 101;
} // namespace

int Database::query(const std::string& sql, const RowHandler& handler)
{
    return query(sql, {}, handler);
}

int Database::query(const std::string& sql, const std::vector<std::string>& texts, const RowHandler& handler)
{
    if (!mLoaded)
        return kDatabaseNotLoaded;
    Log().Log(kCategory, CLog::Notice, "[query] ", sql);
    ++tStatements;
    sqlite3* connection = CurrentConnection();
    std::string message;
    bool delivered = false;
    // One run holds the connection's lock from the first step to the last read, so that the
    // row's values are read without taking it again for each one (the engine's lock is
    // recursive, so the engine's own calls within still take it).
    const auto run = [&] {
        struct Held
        {
            const Api& api;
            sqlite3_mutex* mutex;
            explicit Held(const Api& a, sqlite3_mutex* m) : api(a), mutex(m) { api.mutex_enter(mutex); }
            ~Held() { api.mutex_leave(mutex); }
            Held(const Held&) = delete;
            Held& operator=(const Held&) = delete;
        };
        const Held held(*mApi, mApi->db_mutex(connection));
        sqlite3_stmt* statement = nullptr;
        int result = 0;
        try
        {
            result = mApi->prepare_v2(connection, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
            // The engine copies each text (SQLITE_TRANSIENT), so zero bytes inside stay part of it.
            const auto transient = reinterpret_cast<void (*)(void*)>(static_cast<std::intptr_t>(-1));
            for (std::size_t i = 0; result == 0 && statement != nullptr && i < texts.size(); ++i)
                result = mApi->bind_text(statement, static_cast<int>(i + 1), texts[i].data(),
                                         static_cast<int>(texts[i].size()), transient);
            if (result == 0 && statement != nullptr)
            {
                const StatementRow row(mApi->columns, statement);
                while ((result = mApi->step(statement)) == kRow)
                {
                    delivered = true;
                    handler(row);
                }
                if (result == kDone)
                    result = 0;
            }
        }
        catch (...)
        {
            Log().Log(kCategory, CLog::Notice, "[query] PREVIOUS CMD THROW");
            result = 1;
        }
        if (result != 0)
        {
            const char* text = mApi->errmsg(connection);
            message = text ? text : "Unknown sqlite error";
        }
        if (statement != nullptr)
            mApi->finalize(statement);
        return result;
    };
    int result = run();
    for (int attempt = 0; MayRetryBusy(result) && !delivered && attempt < kRetries; ++attempt)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        result = run();
    }
    if (result != 0)
        Log().Log(kCategory, CLog::Error, "[query] query failed with error code ", result, " (", message, "): ", sql);
    return result;
}

bool Database::BeginTransaction(TransactionOptions options)
{
    std::lock_guard lock(mTransactionsMutex);
    sqlite3* connection = CurrentConnection();
    if (mOpenTransactions.count(connection))
    {
        Log().Log(kCategory, CLog::Error, "ScopedTransaction: could not begin a transaction on this connection.");
        return false;
    }
    if (options.mWriteLockFirst)
    {
        // Busy: nothing begun; the statements of the caller's part would each meet the same write.
        if (execute("BEGIN IMMEDIATE") != 0)
            return false;
    }
    else
        execute("BEGIN");
    mOpenTransactions[connection] = true;
    return true;
}

bool Database::HasTransaction()
{
    std::lock_guard lock(mTransactionsMutex);
    return mOpenTransactions.count(CurrentConnection()) != 0;
}

bool Database::CommitTransaction()
{
    std::lock_guard lock(mTransactionsMutex);
    const int result = execute("COMMIT");
    mOpenTransactions.erase(CurrentConnection());
    return result == 0;
}

void Database::CommitAndBeginTransaction()
{
    std::lock_guard lock(mTransactionsMutex);
    execute("COMMIT");
    execute("BEGIN");
}

void Database::RollbackTransaction()
{
    std::lock_guard lock(mTransactionsMutex);
    execute("ROLLBACK");
    mOpenTransactions.erase(CurrentConnection());
}

int Database::GetUserVersion()
{
    std::string value;
    if (execute("PRAGMA user_version", KeepSingleValue, &value) != 0)
        return 0;
    return std::atoi(value.c_str());
}

void Database::SetUserVersion(int version)
{
    execute("PRAGMA user_version = " + std::to_string(version));
}

bool Database::EmptyDatabase()
{
    if (!mLoaded)
        return false;
    Log().Log(kCategory, CLog::Notice, "EmptyDatabase");
    bool result = true;
    {
        ScopedTransaction transaction(*this);
        for (const auto& [type, verb] : {std::pair{"index", "DROP INDEX "}, std::pair{"table", "DROP TABLE "}})
        {
            std::vector<std::string> names;
            execute(std::string("SELECT name FROM sqlite_master WHERE type = '") + type +
                        "' AND name NOT LIKE 'sqlite_%' ORDER BY rootpage DESC",
                    CollectFirstColumn, &names);
            for (const std::string& name : names)
            {
                Log().Log(kCategory, CLog::Debug, verb, name);
                execute(verb + name);
            }
        }
        if (!transaction.Commit())
        {
            Log().Log(kCategory, CLog::Warning, "Database was not cleaned correctly.");
            result = false;
        }
        // After a failed commit the transaction is still open and the engine refuses this; the
        // guard rolls it back on leaving.
        execute("VACUUM");
    }
    return result;
}

void Database::Checkpoint(std::uint8_t mode)
{
    if (!mLoaded)
        return;
    MayRetryBusy(mApi->wal_checkpoint_v2(CurrentConnection(), nullptr, mode, nullptr, nullptr));
}

void Database::SyncLogLater()
{
    if (!mLoaded || mReadOnly || IsEngineName(mEnginePath))
        return;
    std::lock_guard lock(mSyncerMutex);
    Syncer().Ask();
}

void Database::CheckpointLater() noexcept
{
    if (!mLoaded || mReadOnly || IsEngineName(mEnginePath))
        return;
    try
    {
        std::lock_guard lock(mSyncerMutex);
        Syncer().AskCheckpoint();
    }
    catch (const std::exception& error)
    {
        // The next commit's automatic checkpoint (or the close) does it on the calling thread, as it would without.
        Log().Log(kCategory, CLog::Warning, "The index's log is checkpointed at its next commit: ", error.what());
    }
}

LogSyncer& Database::Syncer()
{
    if (!mSyncer)
        mSyncer = std::make_unique<LogSyncer>(mEnginePath + "-wal", [this] { CheckpointOnOwnConnection(); });
    return *mSyncer;
}

void Database::CheckpointOnOwnConnection() noexcept
{
    try
    {
        // Opened as the index is: its files checked first, never through a link.
        if (const std::string refusal = RefusalOfIndexFiles(mDatabasePath); !refusal.empty())
        {
            Log().Log(kCategory, CLog::Warning, "The index's log was not checkpointed after the import: ", refusal);
            return;
        }
        OpenThreadConnection();
        // A connection finds the log at its first read only: a checkpoint before one does nothing.
        if (execute("PRAGMA schema_version") == 0)
            Checkpoint(0);
    }
    catch (const std::exception& error)
    {
        Log().Log(kCategory, CLog::Warning, "The index's log was not checkpointed after the import: ", error.what());
    }
    CloseThreadConnection();
}

std::uint64_t Database::WaitForLogSyncs()
{
    LogSyncer* syncer = nullptr;
    {
        // Made once, kept until the destructor: waited for without holding back another thread's ask.
        std::lock_guard lock(mSyncerMutex);
        syncer = mSyncer.get();
    }
    return syncer ? syncer->WaitForSyncs() : 0;
}

void Database::OpenThreadConnection()
{
    std::lock_guard lock(mConnectionsMutex);
    sqlite3*& handle = mThreadConnections[ThreadIdentity()];
    if (handle == nullptr && mLoaded)
        OpenConnection(mEnginePath, &handle, mBusyTimeoutMs);
}

bool Database::HasThreadConnection()
{
    std::lock_guard lock(mConnectionsMutex);
    return mThreadConnections.count(ThreadIdentity()) != 0;
}

void Database::CloseThreadConnection()
{
    std::lock_guard lock(mConnectionsMutex);
    const auto found = mThreadConnections.find(ThreadIdentity());
    if (found == mThreadConnections.end())
        return;
    if (found->second && mLoaded)
        mApi->close(found->second);
    mThreadConnections.erase(found);
}

std::string EscapeSqlString(std::string_view text)
{
    std::string result;
    result.reserve(text.size() + 4);
    for (const char c : text)
    {
        if (c == '\'')
            result += "''";
        else if (c == '\0')
            result += "'||char(0)||'";
        else
            result += c;
    }
    return result;
}

std::optional<std::int64_t> ParseSqlKey(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string SqlKey(std::string_view text)
{
    const std::optional<std::int64_t> key = ParseSqlKey(text);
    return key ? std::to_string(*key) : std::string("NULL");
}

int ColumnToInt(const char* value)
{
    return value ? std::atoi(value) : 0;
}

std::string ColumnText(const char* value)
{
    return value ? std::string(value) : std::string();
}

int AppendFirstColumn(std::vector<std::string>* out, int columns, char** values)
{
    if (columns >= 1 && values[0] != nullptr)
        out->emplace_back(values[0]);
    return 0;
}

int ReadSingleText(std::string* out, int columns, char** values)
{
    if (columns == 1)
        *out = ColumnText(values[0]);
    return 0;
}

int AppendColumns(ColumnsTarget* target, int columns, char** values)
{
    if (columns <= 0)
        return 0;
    if (*target->mColumns < 0)
        *target->mColumns = columns;
    // A later row with fewer columns than the first is read as far as it goes.
    const int count = std::min(*target->mColumns, columns);
    for (int column = 0; column < count; ++column)
        if (values[column] != nullptr)
            target->mTexts->emplace_back(values[column]);
    return 0;
}

int ReadSingleUnsigned(std::uint64_t* out, int columns, char** values)
{
    if (columns != 1 || values[0] == nullptr)
        return 0;
    const std::string_view text(values[0]);
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (!text.empty() && error == std::errc() && end == text.data() + text.size())
        *out = number;
    return 0;
}

} // namespace Norvane::JuceNorvaneLib
