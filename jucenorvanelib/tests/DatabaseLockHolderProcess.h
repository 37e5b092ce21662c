#pragma once

// The holder's side of DatabaseLockHolder: the process that takes the lock. A test program runs it
// as its holder test (DATABASE_LOCK_HOLDER_TEST()); a holder program calls HoldDatabaseLock.

#include "DatabaseLockHolder.h"

#include "Database/Database.h"

namespace TestSupport {

// Takes the lock, says so, and keeps it until asked to let it go, until the test is gone, or for
// kLockHoldMs at most. False when this process was not started as a holder.
inline bool HoldDatabaseLock()
{
    using Norvane::JuceNorvaneLib::Database;
    const char* path = std::getenv(kLockHolderPath);
    const char* journal = std::getenv(kLockHolderJournal);
    if (path == nullptr || journal == nullptr)
        return false;
    const auto say = [](const char* text) { ::send(kLockHolderLine, text, std::char_traits<char>::length(text), MSG_NOSIGNAL); };
    Database database(path, 1000);
    if (std::string(journal) == "delete")
        database.execute("PRAGMA journal_mode=DELETE");
    if (database.execute("BEGIN EXCLUSIVE") != 0)
    {
        say("failed\n");
        return true;
    }
    say("locked\n");
    pollfd in{kLockHolderLine, POLLIN, 0};
    ::poll(&in, 1, kLockHoldMs);
    database.execute("COMMIT");
    say("released\n");
    return true;
}

} // namespace TestSupport

#define DATABASE_LOCK_HOLDER_TEST()                                                                                    \
    TEST(DatabaseLockHolder, DISABLED_HoldsTheLock)                                                                    \
    {                                                                                                                  \
        if (!TestSupport::HoldDatabaseLock())                                                                          \
            GTEST_SKIP() << "runs only as the lock holder of another test";                                            \
    }
