#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace Norvane {

// Lets a test treat these files (by what they are, not by name: their device and inode) as
// another user's, without another account or the administrator's rights, while the files the
// program itself makes beside them stay the user's. Restored at the end of the scope; not for
// use beside other threads touching user files.
class ScopedForeignFilesForTesting
{
public:
    // Each path is looked at without following a link; one that does not exist is left out.
    explicit ScopedForeignFilesForTesting(const std::vector<std::string>& paths);
    ~ScopedForeignFilesForTesting();
    ScopedForeignFilesForTesting(const ScopedForeignFilesForTesting&) = delete;
    ScopedForeignFilesForTesting& operator=(const ScopedForeignFilesForTesting&) = delete;

private:
    std::vector<std::pair<dev_t, ino_t>> mPrevious;
};

} // namespace Norvane
