#pragma once

// Entries of another user for a test: by a forged owner, which every run can make (the program
// then counts the file as another user's whatever lstat says), and by a real chown, which only the
// superuser can.

#include "ScopedForeignFilesForTesting.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace TestSupport {

enum class ForeignBy
{
    Forged,
    Chowned,
};

// A uid no file of a test belongs to: an entry chowned to it is another user's.
inline constexpr uid_t kOtherUser = 65534;

// The ways a case runs: one that gives an entry to another user runs with a forged owner, and also
// chowned where the test runs as the superuser (the skip is said on the output otherwise); one that
// gives none runs once.
inline std::vector<ForeignBy> ForeignWays(bool givesAnEntryAway, const std::string& what)
{
    if (!givesAnEntryAway)
        return {ForeignBy::Forged};
    if (::geteuid() == 0)
        return {ForeignBy::Forged, ForeignBy::Chowned};
    std::cout << "[  SKIPPED ] " << what << " (chowned): only root can give a file to another user\n";
    return {ForeignBy::Forged};
}

// ", forged owner" or ", chowned": for the case's trace.
inline std::string Describe(ForeignBy way)
{
    return way == ForeignBy::Forged ? ", forged owner" : ", chowned";
}

// The entry at path made another user's the given way while the object lives (a chown stays).
class ForeignEntry
{
public:
    ForeignEntry(const std::string& path, ForeignBy way)
    {
        if (way == ForeignBy::Forged)
            mForged.emplace(std::vector<std::string>{path});
        else
            mMade = ::chown(path.c_str(), kOtherUser, kOtherUser) == 0;
    }
    ForeignEntry(const ForeignEntry&) = delete;
    ForeignEntry& operator=(const ForeignEntry&) = delete;

    bool IsMade() const { return mMade; }

private:
    std::optional<Norvane::ScopedForeignFilesForTesting> mForged;
    bool mMade = true;
};

} // namespace TestSupport
