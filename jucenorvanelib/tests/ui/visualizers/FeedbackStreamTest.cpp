#include "Streams/FeedbackStream.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::FeedbackStream;
using TestSupport::AllocationCounter;

// The audio thread writes blocks while the display reads whatever has arrived: the writer never
// allocates nor waits (what does not fit is dropped), and the reader sees what fitted, in order.
TEST(FeedbackStreamFeed, TheAudioThreadWritesWithoutAllocatingAndTheReaderGetsEverySampleInOrder)
{
    FeedbackStream stream(9601, 48000.0f);
    EXPECT_EQ(stream.GetSampleRate(), 48000.0f);
    constexpr std::size_t kBlock = 480;
    constexpr int kBlocks = 2000;
    std::atomic<bool> done{false};
    std::size_t allocations = 0;
    std::vector<std::size_t> written;
    written.reserve(kBlocks);
    std::thread audio([&] {
        std::vector<float> block(kBlock);
        float next = 0.0f;
        const AllocationCounter counter;
        for (int b = 0; b < kBlocks; ++b)
        {
            for (float& v : block)
                v = next++;
            const std::size_t fitted = stream.Write(block.data(), block.size());
            written.push_back(fitted);
            // Dropped samples are gone: the next block's values go on from what was made.
        }
        allocations = counter.Count();
        done.store(true, std::memory_order_release);
    });
    std::vector<float> got;
    got.reserve(static_cast<std::size_t>(kBlocks) * kBlock);
    std::vector<float> chunk(1000);
    // Generous: the writer finishes however slowly the machine runs it.
    while (!done.load(std::memory_order_acquire) || stream.GetAvailable() > 0)
    {
        const std::size_t n = stream.Read(chunk.data(), chunk.size());
        got.insert(got.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
        if (n == 0)
            std::this_thread::yield();
    }
    audio.join();
    EXPECT_EQ(allocations, 0u);
    std::size_t total = 0;
    for (const std::size_t w : written)
        total += w;
    ASSERT_EQ(got.size(), total);
    for (std::size_t i = 1; i < got.size(); ++i)
        ASSERT_LT(got[i - 1], got[i]) << i;
    // A full stream takes nothing more and reports it.
    FeedbackStream small(4);
    const float four[] = {1, 2, 3, 4};
    EXPECT_EQ(small.Write(four, 4), 4u);
    EXPECT_EQ(small.Write(four, 4), 0u);
    EXPECT_EQ(small.GetSampleRate(), 0.0f) << "unknown until the instrument says";
}

} // namespace
