#pragma once

// The process's resident memory and the bytes its allocator holds for live blocks, for tests that
// check an operation repeated many times does not make it grow.

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstddef>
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

// The bytes of every block malloc handed out and was not given back yet, over all of its arenas
// (the render thread's and the driver's threads' included); 0 where the allocator does not say.
// Unlike the resident memory it does not step when a thread's arena keeps freed pages, so it
// shows a leak of a few kilobytes a repetition.
inline std::size_t HeapBytesInUse()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

} // namespace TestSupport
