#pragma once

#include <cstddef>

namespace Norvane::Processor::Testing {

// Counts heap allocations (operator new and malloc family, any thread) made while an instance
// lives. The tests of the module families use it to prove that nothing after Setup allocates.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t Count() const;
};

} // namespace Norvane::Processor::Testing
