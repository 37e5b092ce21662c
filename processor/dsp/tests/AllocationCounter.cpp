#include "AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

// glibc's own entry points, so that the replacements below can forward to them.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

thread_local bool tCounting = false;
thread_local std::int64_t tCount = 0;

void Note()
{
    if (tCounting)
        ++tCount;
}

void* Allocate(std::size_t size)
{
    Note();
    void* p = __libc_malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    Note();
    void* p = __libc_memalign(static_cast<std::size_t>(alignment), size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

} // namespace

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
}

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    Note();
    return __libc_malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    Note();
    return __libc_malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }

namespace Norvane::Processor::Testing {

AllocationCounter::AllocationCounter()
{
    tCount = 0;
    tCounting = true;
}

AllocationCounter::~AllocationCounter()
{
    tCounting = false;
}

std::int64_t AllocationCounter::Count() const
{
    return tCount;
}

} // namespace Norvane::Processor::Testing
