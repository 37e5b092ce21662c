/*
 * Puts counting wrappers over malloc, calloc, realloc and the operator new forms, then forwards to
 * the C library's own __libc_ functions. Calling those directly keeps the wrappers from recursing
 * and keeps an operator new from being counted a second time through malloc. Requests are tallied
 * while at least one AllocationCounter lives; at other times the wrappers just pass them on.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

// A count instead of a flag, so overlapping counters stay armed until the last one is gone.
std::atomic<int> gArmed{0};
std::atomic<std::size_t> gCount{0};

inline void Note()
{
    if (gArmed.load(std::memory_order_relaxed) > 0)
        gCount.fetch_add(1, std::memory_order_relaxed);
}

void* AllocateOrThrow(std::size_t size)
{
    Note();
    // A zero-size request still has to give a non-null pointer, so it asks for one byte.
    if (void* p = __libc_malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* AllocateAlignedOrThrow(std::size_t size, std::align_val_t alignment)
{
    Note();
    if (void* p = __libc_memalign(static_cast<std::size_t>(alignment), size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

namespace Norvane::Processor::Testing {

AllocationCounter::AllocationCounter()
{
    // Zeroed before arming, so the tally starts with this counter. The tally is shared: creating a
    // second counter restarts it for the first one too.
    gCount.store(0);
    gArmed.fetch_add(1);
}

AllocationCounter::~AllocationCounter()
{
    gArmed.fetch_sub(1);
}

std::size_t AllocationCounter::Count() const
{
    return gCount.load();
}

} // namespace Norvane::Processor::Testing

extern "C" {

void* malloc(std::size_t size)
{
    Note();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    Note();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size)
{
    Note();
    return __libc_realloc(pointer, size);
}

void free(void* pointer)
{
    __libc_free(pointer);
}

} // extern "C"

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms hand a failed allocation back as null; the request is counted even then.
    Note();
    return __libc_malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    Note();
    return __libc_malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAlignedOrThrow(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAlignedOrThrow(size, alignment); }

// Blocks from __libc_malloc and __libc_memalign both go back through __libc_free, so the size and
// alignment arguments can be ignored.
void operator delete(void* pointer) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { __libc_free(pointer); }
