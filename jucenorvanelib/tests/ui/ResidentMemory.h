#pragma once

// The process's resident memory and the bytes its allocator holds for live blocks, for tests that
// check an operation repeated many times does not make it grow.

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstddef>
#include <cstdio>

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define TARSEL_TEST_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define TARSEL_TEST_SANITIZED_ALLOCATOR 1
#endif
#endif

#if defined(TARSEL_TEST_SANITIZED_ALLOCATOR)
// The sanitizers' runtime has it; not every compiler ships the header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace TestSupport {

// Under a sanitizer the resident figure also holds the shadow of every address its allocator
// has handed out, and that allocator keeps freed blocks for reuse later: the figure grows with
// fresh addresses, not with what is live, so only the allocator's own count shows a leak there.
#if defined(TARSEL_TEST_SANITIZED_ALLOCATOR)
inline constexpr bool kResidentMemoryShowsLeaks = false;
#else
inline constexpr bool kResidentMemoryShowsLeaks = true;
#endif

// In megabytes; 0 when the kernel's figures cannot be read. The allocator first gives back the free
// pages it keeps: each thread's arena keeps what its thread freed, so without this the figure
// steps with how many arenas the render and driver threads happened to touch (more of them on a
// machine with few processors, where threads share arenas less evenly), not with what is live.
inline long ResidentMegabytes()
{
#if defined(__GLIBC__) && !defined(TARSEL_TEST_SANITIZED_ALLOCATOR)
    malloc_trim(0);
#endif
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

// The bytes of every block the allocator handed out and was not given back yet, over all of its
// arenas (the render thread's and the driver's threads' included); 0 where the allocator does not
// say. Unlike the resident memory it does not step when a thread's arena keeps freed pages, so it
// shows a leak of a few kilobytes a repetition.
inline std::size_t HeapBytesInUse()
{
#if defined(TARSEL_TEST_SANITIZED_ALLOCATOR)
    return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

} // namespace TestSupport
