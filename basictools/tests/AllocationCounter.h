#pragma once

#include <cstddef>

namespace TestSupport {

// Counts the heap allocations made by the calling thread while an instance is alive. Every form
// of global operator new and the C allocation functions are replaced in this test binary, so an
// allocation hidden inside a library call is seen as well.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations on this thread since construction.
    std::size_t Count() const;

private:
    std::size_t mStart;
};

} // namespace TestSupport
