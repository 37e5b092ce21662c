// The engine library as a host drives it: loaded by path, one processor per instrument, and per
// engine block first the parameter changes, then MIDI, then the process call and the read-back.

#include "EngineHost.h"

#include "AllocationCounter.h"
#include "LockCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

using namespace Norvane::Processor;
using namespace EngineHost;

TEST(SoundRoad, TheDefaultsAloneAreSilent)
{
    EngineLibrary library;
    Host host(library);
    ASSERT_TRUE(host.Initialized());
    host.AllParameters();
    host.NoteOn(60);
    host.NoteOn(69);
    for (int b = 0; b < 200; ++b)
    {
        host.Blocks(1);
        // Compares with exact zero, so even a faint offset or a decaying remainder fails.
        ASSERT_TRUE(std::all_of(host.Left().begin(), host.Left().end(), [](float x) { return x == 0.0f; })) << b;
        ASSERT_TRUE(std::all_of(host.Right().begin(), host.Right().end(), [](float x) { return x == 0.0f; })) << b;
    }
}

TEST(SoundRoad, TwoCablesMakeANoteSoundAtItsPitchAndItsReleaseFallsSilent)
{
    // In the last row key 76 lies 12 keys above 64; at two semitones per key that makes 24
    // semitones, or two octaves, so 261.62 * 4 = 1046.48 Hz is expected.
    struct Case
    {
        int note;
        bool equalTemperament;
        double expected;
    };
    // C4 of the engine is 261.62 Hz; voice 0 is detuned by its spread factor, 1.000036.
    const Case cases[] = {
        {45, true, NoteFrequency(45)},
        {57, true, NoteFrequency(57)},
        {69, true, NoteFrequency(69)},
        {81, true, NoteFrequency(81)},
        {96, true, NoteFrequency(96)},
        {45, false, 261.62},                           // below the init patch's threshold
        {76, false, 261.62 * std::pow(2.0, 24.0 / 12.0)}, // two semitones per note above 64
    };
    EngineLibrary library;
    for (const Case& c : cases)
    {
        const int note = c.note;
        // Each case gets a new host, so no sounding voice or setting carries over from the case
        // before.
        Host host(library);
        host.AllParameters();
        host.MinimumCables();
        if (c.equalTemperament)
            host.EqualTemperament();
        host.Blocks(2);
        // The cables alone must not sound; only the note may open the voice.
        EXPECT_EQ(Peak(host.Record(4)), 0.0f) << "no note yet";

        host.NoteOn(note);
        host.Blocks(10); // past the attack
        const std::vector<float>& held = host.Record(500); // about half a second
        const float level = Peak(held);
        EXPECT_GT(level, 0.1f) << note;
        const double measured = ZeroCrossingFrequency(held);
        // The tolerance is a thousandth, 0.44 Hz at 440 Hz. That leaves room for the voice's
        // detuning of 0.000036, yet a semitone, about 6 percent, is far outside it.
        EXPECT_NEAR(measured, c.expected, c.expected * 1e-3) << "note " << note;
        std::printf("note %d%s: %.3f Hz measured, %.3f Hz expected, peak %.3f\n", note,
                    c.equalTemperament ? "" : " (init patch follower)", measured, c.expected,
                    static_cast<double>(level));
        // Only the highest sample of each side is compared, not the two signals sample by sample.
        EXPECT_FLOAT_EQ(*std::max_element(host.Right().begin(), host.Right().end()),
                        *std::max_element(host.Left().begin(), host.Left().end()))
            << "the mono voice reaches both sides";

        host.NoteOff(note);
        int blocks = 0;
        float tail = level;
        float previous = level;
        bool falling = true;
        // Runs in steps of ten blocks until one whole step is exactly zero. The limit of 6000 only
        // keeps a release that never ends from hanging the test; the check on tail then fails.
        while (tail > 0.0f && blocks < 6000) // the init patch's release takes about 3 s
        {
            tail = Peak(host.Record(10));
            // Equal peaks are allowed, a rise is not. The first step is compared with the level of
            // the held note.
            falling = falling && tail <= previous;
            previous = tail;
            blocks += 10;
        }
        EXPECT_EQ(tail, 0.0f) << note << ": the release ends in exact silence";
        EXPECT_TRUE(falling) << note << ": the release only falls";
        // If the first step were already silent, blocks would stop at 10, so a larger count means
        // the sound lasted beyond the note-off.
        EXPECT_GT(blocks, 10) << note << ": the release is not cut off";
        // Stays silent afterwards too, so the voice does not start again by itself.
        EXPECT_EQ(Peak(host.Record(50)), 0.0f) << note;
    }
}

TEST(SoundRoad, AStateBlockReproducesTheSoundSampleForSample)
{
    EngineLibrary library;
    Host first(library);
    first.AllParameters();
    first.MinimumCables();
    // A few settings away from the defaults, some of them cables.
    first.Parameter(Param::WIDTH_OSC1, 0.3f);
    first.Parameter(Param::TUNE_OSC1, 0.6f);
    first.Parameter(Param::IN_FM1_OSC1, Cable(5)); // oscillator 2's ramp modulates oscillator 1
    first.Parameter(Param::FREQ_OSC2, 0.7f);
    first.Parameter(Param::TEMPS_RELEASE_VCA1, 0.1f);
    first.EqualTemperament();
    first.Blocks(1); // only the parameters and the sample rate: the voices are still silent

    std::int32_t size = 0;
    // Called without a buffer, GetState only reports the size; the second call fills a buffer of
    // that size. The fixed 3400 makes any change in the length of the state show up here.
    ASSERT_TRUE(first.Processor().GetState(nullptr, &size));
    ASSERT_EQ(size, 3400);
    std::vector<char> state(static_cast<std::size_t>(size));
    ASSERT_TRUE(first.Processor().GetState(state.data(), &size));

    // The second processor also gets one silent block after its settings, as the first had.
    Host second(library);
    // This host gets neither AllParameters nor cables nor tuning, so whatever makes it sound like
    // the first has to come out of the state block.
    ASSERT_TRUE(second.Processor().SetState(state.data(), size));
    second.Blocks(1);

    // Both hosts get the same notes at the same block numbers. Keys 60 and 67 overlap from block
    // 40 to 120, so more than one voice is compared.
    const auto play = [](Host& host, int block) {
        if (block == 0)
            host.NoteOn(60);
        if (block == 40)
            host.NoteOn(67, 80);
        if (block == 120)
            host.NoteOff(60);
        if (block == 200)
            host.NoteOff(67);
    };
    float loudest = 0.0f;
    for (int b = 0; b < 400; ++b)
    {
        play(first, b);
        play(second, b);
        const std::vector<float> a = first.Record(1);
        const std::vector<float>& c = second.Record(1);
        // Vector equality is exact, with no tolerance: one differing bit in a nonzero sample is
        // enough to fail.
        ASSERT_EQ(a, c) << "block " << b;
        ASSERT_TRUE(std::equal(first.Right().begin(), first.Right().end(), second.Right().begin())) << "block " << b;
        loudest = std::max(loudest, Peak(a));
    }
    EXPECT_GT(loudest, 0.05f) << "the comparison was not of silence";
}

TEST(SoundRoad, BlocksParameterChangesAndMidiAllocateAndLockNothingAfterCreation)
{
    EngineLibrary library;
    std::size_t creation = 0;
    std::unique_ptr<Host> host;
    {
        // Creating the host must raise the count. Without this proof, the zero expected further
        // down could simply mean that the counter is blind to the library.
        TestSupport::AllocationCounter counter;
        host = std::make_unique<Host>(library);
        creation = counter.Count();
    }
    ASSERT_GT(creation, 0u) << "the counter sees the library's allocations";
    if (TestSupport::LockCounter::Available())
    {
        TestSupport::LockCounter lockCounter;
        std::mutex mutex;
        std::lock_guard lock(mutex);
        // One lock_guard has to count as one lock, which proves the lock counter in the same way.
        ASSERT_EQ(lockCounter.Count(), 1u) << "the lock counter sees a lock";
    }
    host->AllParameters();
    host->MinimumCables();
    // Settings and a first block go through before the measured stretch, so work done only once at
    // the start is not counted.
    host->Blocks(1);

    std::size_t allocations = 0;
    std::size_t locks = 0;
    {
        TestSupport::AllocationCounter counter;
        TestSupport::LockCounter lockCounter;
        host->Parameter(Param::IN_FM1_OSC1, Cable(5));
        host->Parameter(Param::WIDTH_OSC1, 0.4f);
        // Starts eight notes, 48 to 69 in steps of three.
        for (int note = 48; note < 72; note += 3)
            host->NoteOn(note);
        host->Blocks(100);
        // Every parameter once more at another value: cables, switches, effects and all.
        for (std::int32_t i = 0; i < kParameterCount; ++i)
            host->Parameter(i, static_cast<float>((i * 37) % 101) / 100.0f);
        // The sweep over all parameters has also overwritten the cables; index 1 got 0.37 and
        // index 3 got 0.10, for instance. They are set again for the next hundred blocks.
        host->MinimumCables();
        host->Blocks(100);
        for (int note = 48; note < 72; note += 3)
            host->NoteOff(note);
        host->Blocks(100);
        // The counts are read while both counters exist and before the expectations, whose own
        // work must not be included.
        allocations = counter.Count();
        locks = lockCounter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    if (TestSupport::LockCounter::Available())
    {
        EXPECT_EQ(locks, 0u) << "the library takes no lock on the rendering thread";
    }
}
