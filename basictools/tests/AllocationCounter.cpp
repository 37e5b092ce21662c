#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
// A sanitizer owns the C allocation functions: only operator new is counted then, and it allocates
// through the sanitizer's own functions.
#define TARSEL_COUNT_C_ALLOCATIONS 0
#else
#define TARSEL_COUNT_C_ALLOCATIONS 1
#endif

#if TARSEL_COUNT_C_ALLOCATIONS
// glibc's own entry points, so the replacements below can allocate without calling themselves.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}
#else
namespace {
void* __libc_malloc(std::size_t size) { return std::malloc(size); }
void* __libc_memalign(std::size_t alignment, std::size_t size)
{
    void* pointer = nullptr;
    return posix_memalign(&pointer, alignment < sizeof(void*) ? sizeof(void*) : alignment, size) == 0 ? pointer
                                                                                                      : nullptr;
}
void __libc_free(void* pointer) { std::free(pointer); }
} // namespace
#endif

namespace {

// A plain thread-local integer: no constructor, so touching it never allocates.
thread_local std::size_t tAllocations = 0;

void* AlignedAllocate(std::size_t size, std::size_t alignment)
{
    ++tAllocations;
    return __libc_memalign(alignment, size == 0 ? 1 : size);
}

void* Allocate(std::size_t size)
{
    ++tAllocations;
    return __libc_malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size)
{
    void* pointer = Allocate(size);
    if (!pointer)
        throw std::bad_alloc();
    return pointer;
}

void* AlignedAllocateOrThrow(std::size_t size, std::align_val_t alignment)
{
    void* pointer = AlignedAllocate(size, static_cast<std::size_t>(alignment));
    if (!pointer)
        throw std::bad_alloc();
    return pointer;
}

} // namespace

#if TARSEL_COUNT_C_ALLOCATIONS
extern "C" {

void* malloc(std::size_t size)
{
    ++tAllocations;
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    ++tAllocations;
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size)
{
    ++tAllocations;
    return __libc_realloc(pointer, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    ++tAllocations;
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size)
{
    ++tAllocations;
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer)
        return 12; // ENOMEM
    *result = pointer;
    return 0;
}

} // extern "C"
#endif

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AlignedAllocateOrThrow(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AlignedAllocateOrThrow(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AlignedAllocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AlignedAllocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* pointer) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { __libc_free(pointer); }

namespace TestSupport {

AllocationCounter::AllocationCounter()
    : mStart(tAllocations)
{
}

AllocationCounter::~AllocationCounter() = default;

std::size_t AllocationCounter::Count() const
{
    return tAllocations - mStart;
}

} // namespace TestSupport
