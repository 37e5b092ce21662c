#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

using TestSupport::AllocationCounter;

TEST(AllocationCounterTest, SeesNewAndMallocButNotPlainWork)
{
    AllocationCounter counter;
    volatile int sum = 0;
    for (int i = 0; i < 100; ++i)
        sum = sum + i;
    EXPECT_EQ(counter.Count(), 0u);

    auto owned = std::make_unique<int>(3);
    EXPECT_EQ(counter.Count(), 1u);
    std::vector<double> values(100);
    EXPECT_EQ(counter.Count(), 2u);
    void* raw = std::malloc(16);
    asm volatile("" : : "r"(raw) : "memory"); // keep the compiler from eliding the pair
    EXPECT_EQ(counter.Count(), 3u);
    std::free(raw);
    values.clear();
    EXPECT_EQ(counter.Count(), 3u);
}
