#pragma once

#include <cstdint>

namespace Norvane::Processor::Testing {

// Counts heap allocations (operator new in all forms, malloc, calloc, realloc) made by the
// calling thread while an instance is alive. Instances do not nest.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::int64_t Count() const;
};

} // namespace Norvane::Processor::Testing
