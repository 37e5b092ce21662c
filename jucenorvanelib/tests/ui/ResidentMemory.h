#pragma once

// The process's resident memory, for tests that check an operation repeated many times does not
// make it grow.

#include <unistd.h>

#include <cstdio>

namespace TestSupport {

// In megabytes; 0 when the kernel's figures cannot be read.
inline long ResidentMegabytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

} // namespace TestSupport
