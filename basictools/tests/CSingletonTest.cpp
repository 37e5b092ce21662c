/*
 * Checks the two singleton bases with small types that count their own constructions: CSingleton
 * builds one instance under concurrent first use and tries again after a constructor threw, and
 * CRefCountedSingleton lives as long as some Ref does.
 */
#include "CSingleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct Counted : CSingleton<Counted>
{
    static inline std::atomic<int> sConstructed{0};
    Counted()
    {
        ++sConstructed;
        // Stretches construction so that the other threads are likely to arrive while it is still
        // going on.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};

struct Shared : CRefCountedSingleton<Shared>
{
    static inline int sConstructed = 0;
    static inline int sDestroyed = 0;
    Shared() { ++sConstructed; }
    ~Shared() override { ++sDestroyed; }
};

struct Failing : CSingleton<Failing>
{
    static inline int sAttempts = 0;
    Failing()
    {
        // The count rises before the throw, so the failed attempt is part of the total of 2.
        if (++sAttempts == 1)
            throw std::runtime_error("first");
    }
};

} // namespace

TEST(CSingleton, ConcurrentFirstUseBuildsOneInstance)
{
    std::vector<std::thread> threads;
    // Sized up front: each thread writes only its own slot, so the writes need no lock.
    std::vector<Counted*> seen(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { seen[i] = &Counted::GetInstance(); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(Counted::sConstructed.load(), 1);
    for (auto* p : seen)
        EXPECT_EQ(p, seen[0]);

    Counted::DestroyInstance();
    // After destruction the next use builds a new instance.
    Counted::GetInstance();
    EXPECT_EQ(Counted::sConstructed.load(), 2);
}

TEST(CSingleton, FailedConstructionIsRetried)
{
    EXPECT_THROW(Failing::GetInstance(), std::runtime_error);
    EXPECT_NO_THROW(Failing::GetInstance());
    EXPECT_EQ(Failing::sAttempts, 2);
}

TEST(CRefCountedSingleton, LivesWhileReferenced)
{
    {
        Shared::Ref a;
        EXPECT_EQ(Shared::sConstructed, 1);
        {
            Shared::Ref b;
            EXPECT_EQ(Shared::sConstructed, 1);
        }
        EXPECT_EQ(Shared::sDestroyed, 0);
    }
    EXPECT_EQ(Shared::sDestroyed, 1);
    {
        Shared::Ref again;
        EXPECT_EQ(Shared::sConstructed, 2);
    }
    EXPECT_EQ(Shared::sDestroyed, 2);
}
