/*
 * Builds sample memories from markup, binds them to parameters of a fake store, and checks what
 * they load, keep and announce. A test writes WAV files into the fixture's folder, puts a path
 * into a data parameter, then reads the slot back through the memory found by its index. Listeners
 * registered by hand log the announcements, so a test can compare the whole history of slot
 * numbers. Memories belong to the latest successful build, so a pointer to one is only good until
 * the next.
 */
#include "VisualizersTestSupport.h"
#include "WavFixture.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "Widgets/Visualizers/SampleMemory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>

namespace {

using Norvane::JuceNorvaneLib::Widgets::LoadedSample;
using Norvane::JuceNorvaneLib::Widgets::MultiSampleMemory;
using Norvane::JuceNorvaneLib::Widgets::SwappableSampleMemory;

constexpr std::uint32_t kPath1 = 1;
constexpr std::uint32_t kPath2 = 2;
constexpr std::uint32_t kPath3 = 3;
constexpr std::uint32_t kGain = 4;
constexpr std::uint32_t kSelected = 5;

// What a view hears from its memory.
struct Heard final : MultiSampleMemory::Listener
{
    void OnSampleChanged(std::uint64_t slot) override { mChanges.push_back(slot); }
    void OnMemoryDestroyed() override { ++mDestroyed; }
    // Slots in the order they were announced, repeats included, so both a missing and an extra
    // announcement show up.
    std::vector<std::uint64_t> mChanges;
    // A count and not a flag, because a listener on several slots is told once for each of them.
    int mDestroyed = 0;
};

// Parameters must be in the store before Build, since the declarations refer to them by name. The
// constructor therefore adds every parameter any of the tests binds, and each test declares just
// the memories it needs.
class SampleMemoryTest : public VisualizersTest::VisualizerFixture
{
protected:
    SampleMemoryTest()
    {
        // Only the first entry spells out std::pair; the braced ones take their type from it.
        for (const auto& [id, name] : {std::pair{kPath1, "Path1"}, {kPath2, "Path2"}, {kPath3, "Path3"}})
            AddDataParam(id, name, 512);
        mStore.mParams[kGain] = UiTest::NamedParam("Gain", 0.5f, 0.5f);
        UiTest::StoredParam selected = UiTest::NamedParam("Selected", 0.0f, 0.0f);
        // Three items with a maximum of 2 make the normalised host value select in steps of a
        // half: 0.0 is slot 0, 0.5 is slot 1 and 1.0 is slot 2.
        selected.mItems = {"1", "2", "3"};
        selected.mMax = 2.0f;
        mStore.mParams[kSelected] = selected;
    }
    template <class T = MultiSampleMemory>
    T* Memory(int index) const
    {
        // The cast gives null when the memory at this index is not a T, so asking for the
        // swappable type also checks which kind was built.
        return dynamic_cast<T*>(mStoreBuilder->GetContext().FindSampleMemory(index));
    }
    // A sine of frames frames at rate, in channels channels (each channel a little quieter).
    std::string WriteSine(const std::string& name, int frames, std::uint32_t rate = 8000, int channels = 1)
    {
        TestSupport::Wav wav;
        wav.mRate = rate;
        wav.mChannels = channels;
        // Samples are interleaved frame by frame. Channel 0 peaks at 16000, channel 1 at 12000 and
        // channel 2 at 8000, so swapped or mixed channels would give values the tests can tell
        // apart.
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                wav.mSamples.push_back(static_cast<std::int32_t>((16000 - 4000 * c) * std::sin(0.05 * i)));
        return mFolder.Write(name, wav.Bytes());
    }
};

// The gain sits between the two paths on purpose: it must neither become a slot nor end the
// numbering.
constexpr const char* kMulti = R"(<multi_sample_memory title="Samples" memory-index="3">
    <multiple_params title="sample-path-1" param="Path1"/><multiple_params title="gain" param="Gain"/>
    <multiple_params title="sample-path-2" param="Path2"/></multi_sample_memory>)";

TEST_F(SampleMemoryTest, SlotsAreTheNumberedPathsInOrderAndBadDeclarationsAreRefused)
{
    // A second memory with index 3 does not fail the build; it just cannot be reached through that
    // index.
    ASSERT_TRUE(Build("", std::string(kMulti) + R"(<multi_sample_memory title="Gap" memory-index="4">
        <multiple_params title="sample-path-1" param="Path1"/><multiple_params title="sample-path-3" param="Path3"/>
        </multi_sample_memory><multi_sample_memory title="Again" memory-index="3">
        <multiple_params title="sample-path-1" param="Path3"/></multi_sample_memory>)"))
        << LastError();
    ASSERT_NE(Memory(3), nullptr);
    EXPECT_EQ(Memory(3)->GetName(), "Samples") << "the first memory of an index is the one found";
    EXPECT_EQ(Memory(3)->GetSlotCount(), 2u);
    // Numbering stops at the first gap: with paths 1 and 3 but no 2, only path 1 becomes a slot.
    EXPECT_EQ(Memory(4)->GetSlotCount(), 1u);
    EXPECT_EQ(Memory(3)->GetMaxDurationMs(), 60000u);
    EXPECT_TRUE(Memory(3)->IsSlotEmpty(0));
    // False here does not mean there is audio: a slot out of range is reported as not empty, yet
    // its sample is null.
    EXPECT_FALSE(Memory(3)->IsSlotEmpty(2)) << "no such slot";
    EXPECT_EQ(Memory(3)->GetSample(2), nullptr);

    struct Case
    {
        const char* mDeclaration;
        const char* mError;
    };
    // Each declaration breaks a single rule, in order: no path at all, a path bound to a parameter
    // that holds no data, a swappable memory without its selector, and no index.
    for (const Case c : {
             Case{R"(<multi_sample_memory title="M" memory-index="1"><multiple_params title="gain" param="Gain"/>
                 </multi_sample_memory>)", "at least one sample"},
             Case{R"(<multi_sample_memory title="M" memory-index="1"><multiple_params title="sample-path-1"
                 param="Gain"/></multi_sample_memory>)", "should all be data"},
             Case{R"(<swappable_sample_memory title="M" memory-index="1"><multiple_params title="sample-path-1"
                 param="Path1"/></swappable_sample_memory>)", "selected slot"},
             Case{R"(<multi_sample_memory title="M"><multiple_params title="sample-path-1" param="Path1"/>
                 </multi_sample_memory>)", "memory-index"}})
    {
        SCOPED_TRACE(c.mError);
        EXPECT_FALSE(Build("", c.mDeclaration));
        EXPECT_NE(LastError().find(c.mError), std::string::npos) << LastError();
    }
}

TEST_F(SampleMemoryTest, APathReadsTheFileAndTellsTheSlotsListenersOrKeepsTheSlotWhenUnreadable)
{
    ASSERT_TRUE(Build("", kMulti)) << LastError();
    MultiSampleMemory* memory = Memory(3);
    Heard first, every;
    // One listener on a single slot and one on all of them, so the same loads show both that news
    // arrives and that it is filtered by slot.
    first.mListenSlot = 0;
    first.mMemory = every.mMemory = memory;
    memory->AddListener(&first, 0);
    memory->AddListener(&every, MultiSampleMemory::kAllSlots);

    const std::string mono = WriteSine("mono.wav", 4000);
    SetPath(kPath1, mono);
    // This pointer is read only until the next SetPath; later checks ask the memory for the sample
    // again.
    const LoadedSample* sample = memory->GetSample(0);
    ASSERT_EQ(sample->mChannelMode, LoadedSample::Mono);
    EXPECT_EQ(sample->mFrameCount, 4000u);
    EXPECT_EQ(sample->mSampleRate, 8000.0f);
    EXPECT_TRUE(sample->mSecond.empty());
    // Full scale is 32768, so the peak is about 0.488. Frame 31 lies almost on the crest, as
    // sin(1.55) is about 0.9998. Writing whole numbers loses less than 1/32768, about 0.00003,
    // which the tolerance covers.
    EXPECT_NEAR(sample->mFirst[31], 16000.0 / 32768.0 * std::sin(0.05 * 31), 1e-4);
    EXPECT_EQ(memory->GetSamplePath(0), mono);
    SetPath(kPath1, mono);
    EXPECT_EQ(first.mChanges, (std::vector<std::uint64_t>{0, 0})) << "the same path is read again";

    SetPath(kPath2, WriteSine("stereo.wav", 800, 8000, 2));
    EXPECT_EQ(memory->GetSample(1)->mChannelMode, LoadedSample::Stereo);
    // The second channel was written at 12000, so about 0.366 here proves it is not a copy of the
    // first.
    EXPECT_NEAR(memory->GetSample(1)->mSecond[31], 12000.0 / 32768.0 * std::sin(0.05 * 31), 1e-4);
    EXPECT_EQ(every.mChanges, (std::vector<std::uint64_t>{0, 0, 1}));
    EXPECT_EQ(first.mChanges.size(), 2u) << "slot 1 is not its slot";

    // Files that are refused leave the slot's audio as it was, and nobody is told.
    const int fifo = mkfifo((mFolder.Path() / "pipe.wav").c_str(), 0600);
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here. The load has to refuse it without waiting.
    ASSERT_EQ(fifo, 0);
    struct Refused
    {
        std::string mPath;
        std::string mError;
    };
    // Five frames at 8000 Hz last 0.625 ms, below the limit of 1 ms. The three-channel file lasts
    // 100 ms, so only its channel count can be the reason it is refused.
    for (const Refused& r : {Refused{WriteSine("short.wav", 5, 8000), "length is less than 1ms."},
                             Refused{WriteSine("three.wav", 800, 8000, 3), "only mono and stereo"},
                             Refused{(mFolder.Path() / "pipe.wav").string(), "may be missing"},
                             Refused{mFolder.Write("text.wav", "not audio at all"), "not a valid audio file"}})
    {
        SCOPED_TRACE(r.mPath);
        const auto start = std::chrono::steady_clock::now();
        SetPath(kPath1, r.mPath);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "never waits for a writer";
        EXPECT_NE(memory->GetLastError().find(r.mError), std::string::npos) << memory->GetLastError();
        EXPECT_EQ(memory->GetSample(0)->mFrameCount, 4000u);
        // After a refusal the path and the audio disagree: the slot reports the new path while
        // still holding the 4000 frames of the earlier file.
        EXPECT_EQ(memory->GetSamplePath(0), r.mPath);
    }
    EXPECT_EQ(first.mChanges.size(), 2u);

    // An empty path empties the slot once; again, nobody is told.
    SetPath(kPath1, "");
    EXPECT_TRUE(memory->IsSlotEmpty(0));
    SetPath(kPath1, "");
    // Two loads and one emptying make three. Unlike setting the same file again, emptying an empty
    // slot is no change.
    EXPECT_EQ(first.mChanges.size(), 3u);
    memory->RemoveListener(&first, 0);
    first.mMemory = nullptr;
}

TEST_F(SampleMemoryTest, LongFilesAreHeldUpToTheMaximumDuration)
{
    ASSERT_TRUE(Build("", R"(<multi_sample_memory title="Short" memory-index="1" max-duration="500">
        <multiple_params title="sample-path-1" param="Path1"/></multi_sample_memory>
        <multi_sample_memory title="Default" memory-index="2"><multiple_params title="sample-path-1" param="Path2"/>
        </multi_sample_memory>)"))
        << LastError();
    // 500 ms at 8000 Hz is 4000 frames, so the first half of the one-second file is kept.
    SetPath(kPath1, WriteSine("second.wav", 8000));
    EXPECT_EQ(Memory(1)->GetSample(0)->mFrameCount, 4000u);
    // 90 s: the default holds 60.
    SetPath(kPath2, WriteSine("long.wav", 90 * 8000));
    // The file has 720000 frames and 480000 are held. The limit is a duration, so the frame count
    // depends on the file's own rate.
    EXPECT_EQ(Memory(2)->GetSample(0)->mFrameCount, 60u * 8000u);
}

TEST_F(SampleMemoryTest, ASwappableMemoryHoldsOnlyTheSelectedSlot)
{
    ASSERT_TRUE(Build("", R"(<swappable_sample_memory title="Swap" memory-index="7">
        <multiple_params title="sample-path-1" param="Path1"/><multiple_params title="sample-path-2" param="Path2"/>
        <multiple_params title="sample-path-3" param="Path3"/><multiple_params title="selected-slot" param="Selected"/>
        </swappable_sample_memory>)"))
        << LastError();
    auto* memory = Memory<SwappableSampleMemory>(7);
    ASSERT_NE(memory, nullptr);
    Heard heard;
    heard.mMemory = memory;
    memory->AddListener(&heard, MultiSampleMemory::kAllSlots);
    // The selector starts at 0, so this path is loaded at once, while the one for slot 2 waits
    // until it is selected.
    SetPath(kPath1, WriteSine("a.wav", 800));
    SetPath(kPath3, WriteSine("c.wav", 1600));
    EXPECT_FALSE(memory->IsSlotEmpty(0));
    EXPECT_TRUE(memory->IsSlotEmpty(2)) << "not selected: only its path is kept";
    EXPECT_EQ(memory->GetSample(2), nullptr);
    EXPECT_EQ(heard.mChanges, (std::vector<std::uint64_t>{0}));

    mStore.SetFromHost(kSelected, 1.0f); // slot 2 of 0..2
    EXPECT_EQ(memory->GetSelectedSlot(), 2u);
    // The path stored earlier is read now, on selection, without being set again.
    EXPECT_EQ(memory->GetSample(2)->mFrameCount, 1600u);
    EXPECT_EQ(memory->GetSample(0), nullptr);
    // Only the newly selected slot is announced; slot 0 lost its audio without a call of its own.
    EXPECT_EQ(heard.mChanges, (std::vector<std::uint64_t>{0, 2}));
    mStore.SetFromHost(kSelected, 1.0f);
    EXPECT_EQ(heard.mChanges.size(), 2u) << "selected already";
    // A slot without a path stays empty: nothing of an earlier file reaches it.
    mStore.SetFromHost(kSelected, 0.5f);
    EXPECT_EQ(memory->GetSelectedSlot(), 1u);
    EXPECT_TRUE(memory->IsSlotEmpty(1));
    // Selecting a slot that has no path announces nothing, although the audio of slot 2 is no
    // longer the selected one.
    EXPECT_EQ(heard.mChanges.size(), 2u);
}

TEST_F(SampleMemoryTest, ListenersHearWhenTheirMemoryGoes)
{
    ASSERT_TRUE(Build("", kMulti)) << LastError();
    Heard every;
    every.mMemory = Memory(3);
    Memory(3)->AddListener(&every, MultiSampleMemory::kAllSlots);
    // Building again replaces the first memory, which is what destroys it while the listener is
    // still registered.
    ASSERT_TRUE(Build("", kMulti)) << LastError();
    // Listening to all slots counts as one registration per slot, and this declaration has two.
    EXPECT_EQ(every.mDestroyed, 2) << "once per slot it listened to";
    // The test never clears this pointer itself, so null shows that the listener was detached when
    // its memory went.
    EXPECT_EQ(every.mMemory, nullptr);
}

} // namespace
