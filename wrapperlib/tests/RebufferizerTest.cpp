// Host blocks of any size against the counter engine, whose output is known sample by sample.

#include "HostingTestSupport.h"

#include "AllocationCounter.h"
#include "LogTestSupport.h"
#include "NorvaneProcessor/AudioFaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using namespace HostingTest;
using namespace Norvane::Processor;

namespace {

// The tests expect this as both the engine's block length and the delay in samples. Literals such
// as 43, 45, 88 and 132 below are chosen around it, so a new value here means revisiting them too.
constexpr std::int32_t kBlock = 44;
// Not a multiple of the block: 454 engine blocks cover 19976 samples and 24 remain, so a play ends
// in the middle of one. Counts this small are exact in a float, which the equality checks on
// channel 1 need.
constexpr std::int32_t kLength = 20000;

// What the host plays: input noise, notes at exact samples, and "Offset" steps that start engine
// blocks (multiples of 44). The engine's answer is fully determined by them.
struct Score
{
    std::vector<float> input;
    std::map<std::int32_t, int> notes;     // sample -> note number
    std::map<std::int32_t, float> offsets; // first sample of an engine block -> new value

    // The fixed seed gives the same score on every construction within a build.
    Score()
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        input.resize(kLength);
        for (float& x : input)
            x = noise(random);
        // The samples sit on both sides of engine block edges (43 and 44, 131 and 132) and of host
        // block edges (99 and 100, 4095 to 4097). The note number follows from the sample, 43
        // giving 83 and 100 giving 40, so it stays within 40 to 89.
        for (std::int32_t t : {3, 43, 44, 99, 100, 131, 132, 4095, 4096, 4097, 9999, 15000})
            notes[t] = 40 + t % 50;
        // Blocks 93 and 94 start at samples 4092 and 4136, on either side of the edge of a
        // 4096-sample host block. Quarter steps are exact in a float.
        for (std::int32_t k : {1, 2, 3, 10, 93, 94, 200, 333})
            offsets[k * kBlock] = static_cast<float>(k) * 0.25f;
    }

    float OffsetAt(std::int32_t sample) const
    {
        // The map iterates in ascending order, so the last start not past the sample wins. Sample
        // 43 gives 0, sample 44 gives 0.25 and sample 88 gives 0.5.
        float value = 0.0f;
        for (const auto& [start, v] : offsets)
            if (start <= sample)
                value = v;
        return value;
    }

    // The engine's sample n, heard by the host one engine block later.
    float Expected(std::int32_t channel, std::int32_t n) const
    {
        if (n < kBlock)
            return 0.0f;
        const std::int32_t m = n - kBlock;
        if (channel == 1)
            return static_cast<float>(m);
        const auto note = notes.find(m);
        // Results are compared for exact equality and float addition depends on order, so
        // regrouping this sum could change the last bit and fail the comparison.
        return input[static_cast<std::size_t>(m)] + OffsetAt(m) + (note == notes.end() ? 0.0f : float(note->second));
    }
};

// Plays the score in host blocks of the given sizes (repeated) and returns both output channels.
std::array<std::vector<float>, 2> Play(const Score& score, const std::vector<std::int32_t>& sizes)
{
    // A fresh engine for each play, so that neither the sample counter nor delayed audio carries
    // over from an earlier sequence.
    LoadedEngine engine(TARSEL_TEST_COUNTER_ENGINE);
    // The list must not be empty: the maximum is dereferenced here and its size is the divisor in
    // the loop below.
    const std::int32_t largest = *std::max_element(sizes.begin(), sizes.end());
    HostBlock host(1, 2, largest);
    std::array<std::vector<float>, 2> out{std::vector<float>(kLength), std::vector<float>(kLength)};
    std::int32_t start = 0;
    for (std::size_t b = 0; start < kLength; ++b)
    {
        // The last block is cut to what is left. With 4096-sample blocks, four full ones reach
        // 16384 and the fifth has 3616.
        const std::int32_t frames = std::min(sizes[b % sizes.size()], kLength - start);
        NorvaneProcessData& data = host.Begin(frames);
        std::copy_n(score.input.begin() + start, frames, host.Input(0));
        for (const auto& [sample, note] : score.notes)
            if (sample >= start && sample < start + frames)
                host.Record().AddMidiEvent({MakeMidiWord(0x90, std::uint8_t(note), 100), sample - start, 3});
        // A step as a host sends it: the old value up to the sample before, the new value from it on.
        for (const auto& [sample, value] : score.offsets)
            if (sample >= start && sample < start + frames)
            {
                // With 100-sample blocks the step at 44 becomes the points (43, 0) and (44, 0.25).
                // A step on the block's first sample has no earlier sample here, and its old-value
                // point would get offset -1, so only the new value is sent.
                if (sample > start)
                    host.Record().AddParameterPoint({0, sample - start - 1, score.OffsetAt(sample - 1)});
                host.Record().AddParameterPoint({0, sample - start, value});
            }
        // ASSERT macros need a function returning void, so a refused block is recorded here and
        // the play goes on.
        EXPECT_TRUE(engine.handler->Process(data));
        for (std::size_t c = 0; c < 2; ++c)
            std::copy_n(host.Output(c), frames, out[c].begin() + start);
        start += frames;
    }
    return out;
}

} // namespace

// Works in two stages: one long render is checked against the formula in Score, then each sequence
// is checked against that render.
TEST(Rebufferizer, AnySequenceOfHostBlocksGivesTheLongRenderOneEngineBlockLate)
{
    const Score score;
    std::vector<std::int32_t> random(400);
    std::mt19937 generator(2024);
    // The standard does not fix how this distribution maps the generator's output, so the sizes
    // may differ between standard libraries. The expectations hold for any sizes.
    std::uniform_int_distribution<std::int32_t> size(1, 4096);
    for (auto& s : random)
        s = size(generator);

    // Some lists realign with the engine block, as 43 + 45 = 88 does on every second call. The
    // mixed list adds up to 4309, which is 41 past a multiple of 44, so its edges shift on each
    // round.
    const std::vector<std::vector<std::int32_t>> sequences = {
        {kLength}, // one long render
        {44}, {100}, {132}, {1}, {4096}, {43, 45}, {88, 1, 87}, {17, 100, 1, 4096, 88, 7},
        {5000},    // above the largest host block a host should send: split, not refused
        random,
    };
    const auto reference = Play(score, {kLength});
    for (std::int32_t n = 0; n < kLength; ++n)
    {
        for (std::int32_t c = 0; c < 2; ++c)
        {
            // Stops at the first wrong sample, since one shifted block would otherwise report
            // thousands of failures.
            ASSERT_EQ(reference[static_cast<std::size_t>(c)][static_cast<std::size_t>(n)], score.Expected(c, n))
                << "channel " << c << " sample " << n;
        }
    }

    for (const auto& sequence : sequences)
    {
        const auto played = Play(score, sequence);
        for (std::size_t c = 0; c < 2; ++c)
        {
            const auto mismatch = std::mismatch(played[c].begin(), played[c].end(), reference[c].begin());
            EXPECT_EQ(mismatch.first, played[c].end())
                << "sizes starting " << sequence.front() << " (" << sequence.size() << " sizes), channel " << c
                << ", first difference at sample " << (mismatch.first - played[c].begin());
        }
    }
}

TEST(Rebufferizer, AFixedHostBlockOfWholeEngineBlocksIsNotDelayed)
{
    for (const bool fixed : {true, false})
    {
        LoadedEngine engine(TARSEL_TEST_COUNTER_ENGINE);
        if (fixed)
        {
            // Set before the first block is processed. 88 is two whole engine blocks, so each call
            // can be answered from its own input.
            ASSERT_TRUE(engine.handler->SetFixedBlockSize(88u));
        }
        HostBlock host(1, 2, 88);
        for (int block = 0; block < 3; ++block)
        {
            ASSERT_TRUE(engine.handler->Process(host.Begin(88)));
            for (std::int32_t i = 0; i < 88; ++i)
            {
                const std::int32_t n = block * 88 + i;
                // At n = 50 the fixed case expects 50 and the free case 6.
                const float expected = fixed ? float(n) : (n < kBlock ? 0.0f : float(n - kBlock));
                ASSERT_EQ(host.Output(1)[i], expected) << (fixed ? "fixed" : "free") << " sample " << n;
            }
        }
    }
}

TEST(Rebufferizer, SingleSampleBlocksRunOneEngineBlockEveryFortyFourCalls)
{
    LoadedEngine engine(TARSEL_TEST_COUNTER_ENGINE);
    HostBlock host(1, 2, 1);
    for (std::int32_t n = 0; n < 3 * kBlock; ++n)
    {
        // Written before Begin, so the test relies on Begin leaving the input samples in place.
        host.Input(0)[0] = static_cast<float>(n) * 0.5f;
        ASSERT_TRUE(engine.handler->Process(host.Begin(1)));
        // The engine runs in the call that completes its block: the count is 0 at n = 42, 1 at n =
        // 43 and 2 at n = 87. That call still returns silence, and the first input sample is heard
        // at n = 44.
        EXPECT_EQ(engine.probe->mProcessCount, (n + 1) / kBlock) << n;
        EXPECT_EQ(host.Output(0)[0], n < kBlock ? 0.0f : static_cast<float>(n - kBlock) * 0.5f) << n;
    }
}

TEST(Rebufferizer, MidiAtAndPastTheLastSampleLandsOnTheLastSample)
{
    LoadedEngine engine(TARSEL_TEST_COUNTER_ENGINE);
    HostBlock host(1, 2, 100);
    std::vector<float> heard;
    for (int block = 0; block < 3; ++block)
    {
        NorvaneProcessData& data = host.Begin(100);
        if (block == 0)
        {
            host.Record().AddMidiEvent({MakeMidiWord(0x90, 10, 100), 99, 3});
            host.Record().AddMidiEvent({MakeMidiWord(0x90, 20, 100), 250, 3}); // past the end
        }
        ASSERT_TRUE(engine.handler->Process(data));
        // Copied after each call because the host's buffers are reused by the next one.
        heard.insert(heard.end(), host.Output(0), host.Output(0) + 100);
    }
    std::vector<float> expected(300, 0.0f);
    // The index is 143, in the second host block. The sum 10 + 20 shows that neither note is
    // dropped or replaces the other.
    expected[99 + kBlock] = 30.0f; // both on host sample 99, heard one engine block later
    EXPECT_EQ(heard, expected);
}

TEST(Rebufferizer, ARampReachesEachEngineBlockAsItsValueWhereTheBlockBegins)
{
    LoadedEngine engine(TARSEL_TEST_COUNTER_ENGINE);
    HostBlock host(1, 2, 512);
    NorvaneProcessData& data = host.Begin(512);
    host.Record().AddParameterPoint({0, 0, 0.0f});
    host.Record().AddParameterPoint({0, 511, 1.0f});
    ASSERT_TRUE(engine.handler->Process(data));
    std::vector<float> sent;
    for (std::uint32_t i = 0; i < engine.probe->mSetCount; ++i)
        sent.push_back(engine.probe->mSets[i].mValue);
    std::vector<float> expected;
    // 512 samples hold 11 whole engine blocks, starting at 0 to 440. The twelfth starts at 484 and
    // has only 28 of its samples, so no value is expected for it yet. The block at 44 expects
    // 44/511, about 0.086.
    for (std::int32_t start = 0; start + kBlock <= 512; start += kBlock)
        expected.push_back(static_cast<float>(start) * (1.0f / 511.0f));
    ASSERT_EQ(sent.size(), expected.size());
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_NEAR(sent[i], expected[i], 1e-6f) << "engine block " << i;

    // The block still being gathered holds the value at its start; the ramp's end arrives after it.
    engine.probe->mSetCount = 0;
    // This block carries no points, so the values seen now stem from the earlier ramp. Its first
    // 16 samples complete the engine block begun at 484.
    ASSERT_TRUE(engine.handler->Process(host.Begin(512)));
    ASSERT_GE(engine.probe->mSetCount, 2u);
    EXPECT_NEAR(engine.probe->mSets[0].mValue, 484.0f / 511.0f, 1e-6f);
    EXPECT_EQ(engine.probe->mSets[1].mValue, 1.0f);
}

namespace {

// The values of engine parameter 0 the engine received while host blocks of `frames` samples ran
// for `length` samples, host block n carrying the points pointsPerBlock[n] (none past its end).
std::vector<float> ValuesReceived(std::int32_t frames,
                                  const std::vector<std::vector<NorvaneParameterPoint>>& pointsPerBlock,
                                  std::int32_t length = 30 * kBlock)
{
    LoadedEngine engine(TARSEL_TEST_COUNTER_ENGINE);
    HostBlock host(1, 2, frames);
    // Runs until at least `length` samples are covered: 512-sample blocks take three calls for the
    // default 1320. Blocks after the last points run empty, which gives a late or repeated value
    // time to show up.
    for (std::size_t block = 0; static_cast<std::int32_t>(block) * frames < length; ++block)
    {
        NorvaneProcessData& data = host.Begin(frames);
        if (block < pointsPerBlock.size())
            for (const NorvaneParameterPoint& point : pointsPerBlock[block])
                host.Record().AddParameterPoint(point);
        EXPECT_TRUE(engine.handler->Process(data));
    }
    std::vector<float> received;
    for (std::uint32_t i = 0; i < engine.probe->mSetCount; ++i)
        if (engine.probe->mSets[i].mIndex == 0)
            received.push_back(engine.probe->mSets[i].mValue);
    return received;
}

} // namespace

// Some engine parameters act every time they are applied (a voice count releases every held note),
// so a value must reach the engine once, whatever the host block size; a final value the engine
// block did not take (the end of a ramp) must still follow in a later block.
TEST(Rebufferizer, AValueReachesTheEngineOnceAndAFinalValueIsNotLost)
{
    for (const std::int32_t frames : {1, 17, 32, 43, 44, 45, 88, 100, 512})
    {
        SCOPED_TRACE(std::to_string(frames) + "-sample host blocks");
        EXPECT_EQ(ValuesReceived(frames, {{{0, 0, 0.75f}}}), std::vector<float>{0.75f}) << "one value";
        // With small host blocks both points fall into one engine block, at samples 0 and 17 for
        // 17 frames, and both values must still arrive, in order.
        EXPECT_EQ(ValuesReceived(frames, {{{0, 0, 0.75f}}, {{0, 0, 0.5f}}}), (std::vector<float>{0.75f, 0.5f}))
            << "a value in each of two host blocks";
        // A one-sample block would put both ramp points on offset 0.
        if (frames == 1)
            continue;
        // How many values lie between the ends depends on the block size, so only the two ends are
        // checked.
        const std::vector<float> ramp = ValuesReceived(frames, {{{0, 0, 0.25f}, {0, frames - 1, 1.0f}}});
        ASSERT_FALSE(ramp.empty());
        EXPECT_EQ(ramp.front(), 0.25f);
        EXPECT_EQ(ramp.back(), 1.0f) << "the ramp's end is lost";
        EXPECT_EQ(std::count(ramp.begin(), ramp.end(), 1.0f), 1) << "the ramp's end is sent again";
    }
}

TEST(Rebufferizer, ChannelCountsBeyondTheEngineRefuseTheBlockWithSilence)
{
    struct Case
    {
        std::uint32_t inputs;
        std::uint32_t outputs;
        std::int32_t feedback;
        const char* message;
    };
    // Each case departs from the engine's one input, two outputs and no feedback in a single
    // count, so each refusal has one cause.
    const Case cases[] = {
        {2, 2, 0, "Data input (2) bigger than rebufferizer init (1)\n"},
        {1, 3, 0, "Data output (3) bigger than rebufferizer init (2)\n"},
        {1, 2, 1, "Data feedback (1) not equal to rebufferizer init (0)\n"},
    };
    for (const Case& c : cases)
    {
        LoadedEngine engine(TARSEL_TEST_COUNTER_ENGINE);
        HostBlock host(c.inputs, c.outputs, 64);
        std::vector<float> feedback(64);
        float* feedbackChannel = feedback.data();
        NorvaneProcessData& data = host.Begin(64);
        data.mFeedbackChannelCount = c.feedback;
        data.mFeedbackChannels = &feedbackChannel;
        AudioFaults::Shared().LogPending(); // what earlier tests left behind
        // Text still buffered in stdout would otherwise land in the capture that follows.
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(engine.handler->Process(data));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the audio path prints nothing";
        testing::internal::CaptureStdout();
        AudioFaults::Shared().LogPending();
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << "the drain prints the refusal";
        EXPECT_EQ(engine.probe->mProcessCount, 0);
        // Covers every channel the host offered, including the third one in the second case, which
        // the engine does not have.
        for (std::uint32_t ch = 0; ch < c.outputs; ++ch)
            EXPECT_TRUE(std::all_of(host.Output(ch), host.Output(ch) + 64, [](float x) { return x == 0.0f; }))
                << "the host must not play what was in its buffers";
    }
}

TEST(Rebufferizer, TheBlockPathAllocatesNothing)
{
    LoadedEngine engine(TARSEL_TEST_COUNTER_ENGINE);
    HostBlock host(1, 2, 4096);
    // Has the engine report values as well, so that this path is exercised under the counter.
    engine.probe->mOutputValuesPerBlock = 3;
    std::size_t allocations = 0;
    {
        // The engine and host buffers are built before this scope, so their own allocations are
        // not counted. The count is copied out before the counter is destroyed.
        TestSupport::AllocationCounter counter;
        for (std::int32_t frames : {100, 1, 4096, 132, 43, 512})
        {
            NorvaneProcessData& data = host.Begin(frames);
            host.Record().AddMidiEvent({MakeMidiWord(0x90, 60, 100), frames - 1, 3});
            host.Record().AddParameterPoint({0, 0, 0.1f});
            host.Record().AddParameterPoint({0, frames - 1, 0.9f});
            host.Record().AddParameterPoint({1, frames / 2, 0.5f});
            engine.handler->Process(data);
        }
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
}
