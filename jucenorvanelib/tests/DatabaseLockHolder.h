#pragma once

// Another process holding a database file locked, as another instrument, a host's second process
// or the user's own database tool does. By default the test program runs again as that process,
// and only its holder test runs there: a test program that uses it so defines that test with
// DATABASE_LOCK_HOLDER_TEST() (DatabaseLockHolderProcess.h). A program that links no database
// code (the host tests, which reach the plug-in only through its bundle) names a holder program.
//
// The lock is SQLite's own (an exclusive transaction): SQLite's locks are byte locks far past the
// file's content, so a lock over the file's bytes is not seen; and in WAL mode an exclusive
// transaction still lets readers read, so only the rollback journal keeps the file from being read.

#include "ChildProcessLine.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>


namespace TestSupport {

inline constexpr const char* kLockHolderPath = "TARSEL_TEST_LOCK_HOLDER_PATH";
inline constexpr const char* kLockHolderJournal = "TARSEL_TEST_LOCK_HOLDER_JOURNAL";
// The holder's end of the line to the test, as the holder process sees it.
inline constexpr int kLockHolderLine = 3;
// The holder lets the lock go by itself after this long: a call that waits for the lock comes
// back then, and the test sees that it needed the lock to go.
inline constexpr int kLockHoldMs = 20000;

class DatabaseLockHolder
{
public:
    enum class Journal
    {
        Wal,
        Rollback
    };

    struct Options
    {
        // The holder program, run with no arguments; empty: this test program, as its holder test.
        std::string mProgram;
    };

    // Returns once the other process holds the lock; throws when it cannot take it.
    DatabaseLockHolder(const std::string& path, Journal journal, const Options& options = {})
    {
        std::vector<std::string> arguments;
        if (options.mProgram.empty())
            arguments = {"--gtest_filter=DatabaseLockHolder.DISABLED_HoldsTheLock", "--gtest_also_run_disabled_tests"};
        ChildProcessOptions started{.mChildLine = kLockHolderLine, .mQuietErrors = true};
        if (!options.mProgram.empty())
            started.mProgram = options.mProgram;
        const ChildProcessLine child = StartChildWithLine(
            "lock holder", std::move(arguments),
            {std::string(kLockHolderPath) + "=" + path,
             std::string(kLockHolderJournal) + "=" + (journal == Journal::Wal ? "wal" : "delete")},
            started);
        mChild = child.mChild;
        mLine = child.mLine;
        // The program starts as a whole; a busy machine gets a minute.
        if (Next(60000) != "locked")
            throw std::runtime_error("the lock holder could not lock " + path);
    }

    ~DatabaseLockHolder()
    {
        Release();
        ::close(mLine);
    }
    DatabaseLockHolder(const DatabaseLockHolder&) = delete;
    DatabaseLockHolder& operator=(const DatabaseLockHolder&) = delete;

    // True while the other process still holds the lock: it was neither asked to let it go nor
    // let it go at the end of its hold time.
    bool StillHeld()
    {
        if (!mReleased && Next(0) == "released")
            mReleased = true;
        return !mReleased;
    }

    // Lets the lock go and waits for the other process to end.
    void Release()
    {
        if (mChild <= 0)
            return;
        ::send(mLine, "r", 1, MSG_NOSIGNAL);
        if (!mReleased && !mEnded)
            mReleased = Next(60000) == "released";
        if (!mReleased)
            ::kill(mChild, SIGKILL);
        int status = 0;
        ::waitpid(mChild, &status, 0);
        mChild = 0;
    }

private:
    // The next line of the other process within timeoutMs, else "".
    std::string Next(int timeoutMs)
    {
        std::string line;
        pollfd in{mLine, POLLIN, 0};
        while (::poll(&in, 1, timeoutMs) > 0)
        {
            char c = 0;
            if (::recv(mLine, &c, 1, 0) != 1)
            {
                mEnded = true;
                break;
            }
            if (c == '\n')
                return line;
            line += c;
            timeoutMs = 60000;
        }
        return line;
    }

    pid_t mChild = 0;
    int mLine = -1;
    bool mReleased = false;
    bool mEnded = false;
};

} // namespace TestSupport
