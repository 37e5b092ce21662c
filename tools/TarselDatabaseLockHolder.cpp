// Holds a preset database locked for a test that links no database code (the host tests): run by
// DatabaseLockHolder with the path and the journal in its environment, it takes SQLite's own lock,
// tells the test on its line and keeps the lock until asked to let it go.

#include "../jucenorvanelib/tests/DatabaseLockHolderProcess.h"

#include <cstdio>

int main()
{
    if (!TestSupport::HoldDatabaseLock())
    {
        std::fprintf(stderr, "tarsel_database_lock_holder runs only as a test's lock holder\n");
        return 2;
    }
    return 0;
}
