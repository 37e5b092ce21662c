#pragma once

// The syncs to disk SQLite asks for, each with the thread that asked: the engine the index uses (the system's library,
// which Database opens by its name) gets a file system of its own as its default, which passes every call to the
// system's ("unix") and notes each file's xSync. Install it before the index is opened: a connection keeps the file
// system it was opened with.
#include <sqlite3.h>

#include <dlfcn.h>

#include <mutex>
#include <utility>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace DatabaseTests {

class SyncRecordingVfs
{
public:
    struct Sync
    {
        std::thread::id mThread;
        // The file's name without its folder: "db.db3-wal", "db.db3".
        std::string mFile;
    };

    // Made the engine's default at the first call, for the rest of the test program.
    static SyncRecordingVfs& Install()
    {
        static SyncRecordingVfs vfs;
        return vfs;
    }

    // The syncs since the last call.
    std::vector<Sync> TakeSyncs()
    {
        std::lock_guard lock(State().mMutex);
        return std::exchange(State().mSyncs, {});
    }
    // How many files were opened through it: none means the index's engine is not the one it was installed in.
    int Opened()
    {
        std::lock_guard lock(State().mMutex);
        return State().mOpened;
    }

private:
    struct File
    {
        sqlite3_file mBase;
        sqlite3_file* mReal;
        const char* mName;
    };
    struct Shared
    {
        std::mutex mMutex;
        std::vector<Sync> mSyncs;
        int mOpened = 0;
        sqlite3_vfs* mReal = nullptr;
        sqlite3_vfs mVfs{};
        sqlite3_io_methods mMethods{};
    };
    static Shared& State()
    {
        static Shared shared;
        return shared;
    }
    static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->mReal; }

    SyncRecordingVfs()
    {
        void* engine = ::dlopen("libsqlite3.so.0", RTLD_LAZY);
        auto* find = engine ? reinterpret_cast<sqlite3_vfs* (*)(const char*)>(::dlsym(engine, "sqlite3_vfs_find")) : nullptr;
        auto* enroll = engine ? reinterpret_cast<int (*)(sqlite3_vfs*, int)>(::dlsym(engine, "sqlite3_vfs_register"))
                              : nullptr;
        Shared& state = State();
        state.mReal = find ? find(nullptr) : nullptr;
        if (state.mReal == nullptr || enroll == nullptr)
            throw std::runtime_error("the system's SQLite was not found");
        state.mVfs = *state.mReal;
        state.mVfs.zName = "sync-recorder";
        state.mVfs.pNext = nullptr;
        state.mVfs.szOsFile = static_cast<int>(sizeof(File)) + state.mReal->szOsFile;
        state.mVfs.xOpen = &OpenFile;
        if (enroll(&state.mVfs, 1) != SQLITE_OK)
            throw std::runtime_error("the recording file system was not registered");
    }

    static int OpenFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        Shared& state = State();
        File* own = reinterpret_cast<File*>(file);
        own->mReal = reinterpret_cast<sqlite3_file*>(own + 1);
        own->mName = name;
        own->mBase.pMethods = nullptr;
        const int result = state.mReal->xOpen(state.mReal, name, own->mReal, flags, outFlags);
        if (own->mReal->pMethods == nullptr)
            return result;
        std::lock_guard lock(state.mMutex);
        ++state.mOpened;
        if (state.mMethods.xClose == nullptr)
            MakeMethods(*own->mReal->pMethods, state.mMethods);
        own->mBase.pMethods = &state.mMethods;
        return result;
    }

    static void MakeMethods(const sqlite3_io_methods& real, sqlite3_io_methods& methods)
    {
        methods.iVersion = real.iVersion;
        methods.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
        methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); };
        methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            return Real(f)->pMethods->xWrite(Real(f), b, n, o);
        };
        methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); };
        methods.xSync = [](sqlite3_file* f, int flags) {
            const char* name = reinterpret_cast<File*>(f)->mName;
            std::string file = name ? name : "";
            file = file.substr(file.find_last_of('/') + 1);
            {
                std::lock_guard lock(State().mMutex);
                State().mSyncs.push_back({std::this_thread::get_id(), file});
            }
            return Real(f)->pMethods->xSync(Real(f), flags);
        };
        methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); };
        methods.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
        methods.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
        methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
            return Real(f)->pMethods->xCheckReservedLock(Real(f), r);
        };
        methods.xFileControl = [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); };
        methods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
        methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
        };
        if (real.iVersion >= 2)
        {
            methods.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** p) {
                return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, p);
            };
            methods.xShmLock = [](sqlite3_file* f, int o, int n, int flags) {
                return Real(f)->pMethods->xShmLock(Real(f), o, n, flags);
            };
            methods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
            methods.xShmUnmap = [](sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); };
        }
        if (real.iVersion >= 3)
        {
            methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                return Real(f)->pMethods->xFetch(Real(f), o, n, p);
            };
            methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                return Real(f)->pMethods->xUnfetch(Real(f), o, p);
            };
        }
    }
};

} // namespace DatabaseTests
