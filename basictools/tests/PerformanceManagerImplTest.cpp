#include "PerformanceManagerImpl.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using Norvane::JuceNorvaneLib::Performance::PerformanceManagerImpl;

TEST(PerformanceManagerImpl, KeepsLatestValueAndTwoUnitCharacters)
{
    PerformanceManagerImpl recorder;
    EXPECT_FALSE(recorder.FindValue("Audio Engine Creation").has_value());

    struct Case
    {
        const char* unit;
        std::array<char, 2> kept;
    };
    const Case cases[] = {{"ms", {'m', 's'}}, {"s", {'s', '\0'}}, {"micros", {'m', 'i'}}, {"", {'\0', '\0'}}};
    std::uint16_t expectedCount = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.unit);
        recorder.AddValue("Audio Engine Creation", c.unit, 2.5f + expectedCount);
        ++expectedCount;
        const auto point = recorder.FindValue("Audio Engine Creation");
        ASSERT_TRUE(point.has_value());
        EXPECT_EQ(point->mUnit, c.kept);
        EXPECT_EQ(point->mValue, 2.5f + expectedCount - 1);
        EXPECT_EQ(point->mCount, expectedCount);
    }
    EXPECT_FALSE(recorder.FindValue("audio engine creation").has_value());
}

TEST(PerformanceManagerImpl, CountStopsAtItsMaximum)
{
    PerformanceManagerImpl recorder;
    for (int i = 0; i < 65540; ++i)
        recorder.AddValue("tick", "ms", static_cast<float>(i));
    const auto point = recorder.FindValue("tick");
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(point->mCount, 65535);
    EXPECT_EQ(point->mValue, 65539.0f);
}

TEST(PerformanceManagerImpl, ConcurrentAddsAreAllCounted)
{
    PerformanceManagerImpl recorder;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i)
            {
                recorder.AddValue("shared", "ms", 1.0f);
                recorder.AddValue(("own" + std::to_string(t)).c_str(), "ms", 1.0f);
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(recorder.FindValue("shared")->mCount, 8000);
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(recorder.FindValue("own" + std::to_string(t))->mCount, 1000);
}
