#pragma once

#include "Memory/ResidentPages.h"

#include <cstddef>
#include <memory>
#include <new>

namespace Norvane::WrapperLib {

// An allocator for the large fixed buffers the audio thread writes (event lists, queues): large
// blocks come resident from ResidentPages, small ones from the heap. Set up once, off the audio
// thread, as any allocation.
template <class T>
class ResidentAllocator
{
public:
    using value_type = T;
    // Below this the heap's own pages are usually already resident.
    static constexpr std::size_t kMinimumBytes = 64 * 1024;

    ResidentAllocator() = default;
    template <class U>
    ResidentAllocator(const ResidentAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kMinimumBytes)
            return std::allocator<T>().allocate(count);
        return static_cast<T*>(ResidentPages::Map(bytes));
    }

    void deallocate(T* block, std::size_t count) noexcept
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kMinimumBytes)
            std::allocator<T>().deallocate(block, count);
        else
            ResidentPages::Unmap(block, bytes);
    }

    template <class U>
    bool operator==(const ResidentAllocator<U>&) const noexcept
    {
        return true;
    }
};

// A single object in resident pages, value-initialised like std::make_unique's.
struct ResidentDelete
{
    template <class T>
    void operator()(T* object) const noexcept
    {
        object->~T();
        ResidentPages::Unmap(object, sizeof(T));
    }
};

template <class T>
using ResidentPtr = std::unique_ptr<T, ResidentDelete>;

template <class T>
ResidentPtr<T> MakeResident()
{
    void* pages = ResidentPages::Map(sizeof(T));
    try
    {
        return ResidentPtr<T>(new (pages) T());
    }
    catch (...)
    {
        ResidentPages::Unmap(pages, sizeof(T));
        throw;
    }
}

} // namespace Norvane::WrapperLib
