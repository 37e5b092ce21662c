/*
 * Drives the engine as a host does, through a factory and a processor taken from a loaded library,
 * and checks return values, information records and output samples. Each test builds its own
 * EngineLibrary and works on processors that come out of it, most of them rendering through
 * RunBlock. Blocks start out filled with a nonzero marker, so a zero found in one was written by
 * the processor. No parameter is changed here, so silence is the expected sound even though
 * RunBlock sends a note-on each time. The last two tests use one library from two threads.
 */
#include "EngineLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

using namespace Norvane::Processor;

namespace {

// Both callbacks raise the same plain counter, so a test can tell whether the processor called
// back at all, but not which way.
class CountingHandler : public IProcessorHandler
{
public:
    void Log(const char*, std::int32_t) override { ++mCalls; }
    void DumpData(const void*, std::int64_t) override { ++mCalls; }
    int mCalls = 0;
};

// One stereo engine block with its outputs filled with a marker value.
struct Block
{
    // The arrays hold 64 samples, so frames may be smaller, zero or negative, but never above 64.
    // The fill has to be nonzero for Zeros to tell written samples from untouched ones.
    explicit Block(std::int32_t frames, float fill = 7.0f)
    {
        left.fill(fill);
        right.fill(fill);
        data.mOutputs = channels.data();
        data.mOutputChannelCount = 2;
        data.mFrameCount = frames;
    }
    std::array<float, 64> left{};
    std::array<float, 64> right{};
    // These pointers lead into the block's own arrays, and data points at this array in turn. A
    // copied Block would still point into its source, so blocks are built in place and passed by
    // reference.
    std::array<float*, 2> channels{left.data(), right.data()};
    NorvaneProcessData data;

    // Counts zeros from the start and stops at the first other value. With 32 frames cleared in a
    // block filled with 7, samples 0 to 31 count and sample 32 ends the loop, giving 32.
    std::size_t Zeros(const std::array<float, 64>& channel) const
    {
        std::size_t zeros = 0;
        while (zeros < channel.size() && channel[zeros] == 0.0f)
            ++zeros;
        return zeros;
    }
};

// The host's order of calls for one engine block.
void RunBlock(IProcessor_V9& processor, Block& block)
{
    // A failed ASSERT leaves only this helper. The calling test goes on, and its Zeros checks then
    // still see the marker if Process was not reached.
    ASSERT_TRUE(processor.BeginBlock());
    ASSERT_TRUE(processor.AfterParameters());
    // 0x90 is a MIDI note-on for the first channel, here key 60 with velocity 100.
    const NorvaneMidiEvent noteOn{MakeMidiWord(0x90, 60, 100), 0, 3};
    ASSERT_TRUE(processor.ProcessMidiEvent(&noteOn.mMidiWord));
    ASSERT_TRUE(processor.Process(&block.data));
    ParameterChange* values = nullptr;
    std::int32_t count = 0;
    processor.GetOutputValues(&values, &count);
}

// Takes one processor through its whole life, from factory to Terminate. It returns void because
// the ASSERT macros leave the function with a plain return.
void RunHostRoad(const EngineLibrary& library)
{
    auto factory = library.MakeFactory();
    ASSERT_NE(factory, nullptr);
    auto processor = MakeProcessor(*factory);
    ASSERT_NE(processor, nullptr);
    CountingHandler handler;
    ASSERT_TRUE(processor->Initialize(&handler));
    ASSERT_EQ(processor->GetInfo()->mParameterNumber, 874);
    ASSERT_EQ(processor->GetBlockSize(), 44);
    const float rate = 48000.0f;
    ASSERT_TRUE(processor->SetSampleRate(&rate));
    const float zero = 0.0f;
    // A rate of zero must be accepted as well, and the four blocks that follow still have to
    // render.
    ASSERT_TRUE(processor->SetSampleRate(&zero));
    for (int i = 0; i < 4; ++i)
    {
        Block block(44);
        RunBlock(*processor, block);
        // Exactly 44 also proves that the 20 samples behind the block kept their marker; a
        // processor clearing all 64 would fail here.
        ASSERT_EQ(block.Zeros(block.left), 44u);
        ASSERT_EQ(block.Zeros(block.right), 44u);
    }
    ASSERT_TRUE(processor->Terminate());
}

} // namespace

TEST(EngineFactory, PublishesItsTextsAndVersion)
{
    EngineLibrary library;
    ASSERT_NE(library.Entry(), nullptr);
    // A null answer from dlsym means that the library does not export this symbol.
    EXPECT_EQ(dlsym(library.Handle(), kGetPreProcessorFactoryName), nullptr);

    auto factory = library.MakeFactory();
    EXPECT_EQ(factory->GetInterfaceVersion(), 9);
    EXPECT_STREQ(factory->mVersion, "?.?.?");
    EXPECT_STREQ(factory->mVendor, "Norvane");
    EXPECT_STREQ(factory->mName, "Tarsel");
    // The host reads the texts right behind the table pointer.
    const char* object = reinterpret_cast<const char*>(factory.get());
    // These reads work only if the characters are stored inside the object, in fields of 256
    // bytes, rather than behind pointers. With 8-byte pointers the texts start at bytes 8, 264 and
    // 520, so a new member in front of them or another field size breaks the host's view.
    EXPECT_STREQ(object + sizeof(void*), "?.?.?");
    EXPECT_STREQ(object + sizeof(void*) + 256, "Norvane");
    EXPECT_STREQ(object + sizeof(void*) + 512, "Tarsel");
}

TEST(EngineFactory, EachCallMakesAnIndependentFactory)
{
    EngineLibrary library;
    auto first = library.MakeFactory();
    auto second = library.MakeFactory();
    EXPECT_NE(first.get(), second.get());

    auto processor = MakeProcessor(*first);
    ASSERT_NE(processor, nullptr);
    // The factory goes away before the processor is used, so a processor may not depend on the
    // factory that made it.
    first.reset();
    Block block(44);
    // Initialize was not called on this processor, so the block also has to render without a
    // handler.
    RunBlock(*processor, block);
    EXPECT_EQ(block.Zeros(block.left), 44u);
    EXPECT_NE(MakeProcessor(*second), nullptr);
}

TEST(EngineProcessor, InformationRecordsBeforeAndAfterInitialize)
{
    EngineLibrary library;
    auto factory = library.MakeFactory();
    auto processor = MakeProcessor(*factory);
    ASSERT_NE(processor, nullptr);

    // The pointer is fetched once and read again after Initialize, so the record must be updated
    // in place and not replaced.
    const Info_V6* info = processor->GetInfoV6();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(processor->GetInfo(), static_cast<const Info*>(info));
    EXPECT_EQ(info->mParameterNumber, 0);
    EXPECT_EQ(info->mLayoutA, 2);
    EXPECT_EQ(info->mLayoutB, 0);
    EXPECT_EQ(info->mLayoutC, 0);
    EXPECT_EQ(info->mBlockSize, 44);
    EXPECT_EQ(info->mInterfaceVersion, 9);
    EXPECT_EQ(info->mLayoutD, 2);
    EXPECT_EQ(info->mLayoutFlag, 0);
    EXPECT_EQ(info->mLayoutE, 0);
    EXPECT_EQ(info->mMinSampleRate, 44100.0f);
    EXPECT_EQ(info->mMaxSampleRate, 96000.0f);
    EXPECT_EQ(processor->GetInfoVersion(), 9);

    // Holds a reference to the processor's own record, seen as the common base Info, so one loop
    // can check the fields that the three older versions share.
    struct Legacy
    {
        const Info& record;
        std::int32_t version;
    };
    for (const Legacy& legacy : {Legacy{processor->mInfoV3, 3}, Legacy{processor->mInfoV4, 4}, Legacy{processor->mInfoV5, 5}})
    {
        EXPECT_EQ(legacy.record.mParameterNumber, 0) << legacy.version;
        EXPECT_EQ(legacy.record.mLayoutA, 2) << legacy.version;
        EXPECT_EQ(legacy.record.mLayoutB, 0) << legacy.version;
        EXPECT_EQ(legacy.record.mLayoutC, 0) << legacy.version;
        EXPECT_EQ(legacy.record.mBlockSize, 44) << legacy.version;
        EXPECT_EQ(legacy.record.mInterfaceVersion, legacy.version);
    }
    // The base type does not show these later fields, so they are checked on the records
    // themselves.
    EXPECT_EQ(processor->mInfoV4.mLayoutD, 2);
    EXPECT_EQ(processor->mInfoV5.mLayoutD, 2);
    EXPECT_EQ(processor->mInfoV5.mLayoutFlag, 0);
    EXPECT_EQ(processor->mHandler, nullptr);

    CountingHandler handler;
    ASSERT_TRUE(processor->Initialize(&handler));
    // The parameter count is 0 until Initialize and 874 afterwards, in the current record and the
    // three older ones alike.
    EXPECT_EQ(info->mParameterNumber, 874);
    EXPECT_EQ(processor->mInfoV3.mParameterNumber, 874);
    EXPECT_EQ(processor->mInfoV4.mParameterNumber, 874);
    EXPECT_EQ(processor->mInfoV5.mParameterNumber, 874);
    EXPECT_EQ(processor->GetNbParameters(), 874);
    EXPECT_EQ(processor->mHandler, &handler);

    EXPECT_TRUE(processor->Terminate());
    // The processor is destroyed before the calls are counted, so a callback from its destructor
    // would show up too.
    processor.reset();
    EXPECT_EQ(handler.mCalls, 0);
}

TEST(EngineProcessor, SmallOperationsAnswerAsTheHostExpects)
{
    EngineLibrary library;
    auto factory = library.MakeFactory();
    auto processor = MakeProcessor(*factory);
    ASSERT_NE(processor, nullptr);

    EXPECT_EQ(processor->GetBlockSize(), 44);
    EXPECT_EQ(processor->GetLatency(), 44);
    EXPECT_EQ(processor->GetExtraLatency(), 0);
    EXPECT_FALSE(processor->IsAsyncLoading());
    EXPECT_FALSE(processor->ReservedSlot21());

    // The variable's own address serves as a recognisable value, and -1 cannot be a real count.
    // Both must survive, since a false answer may not write to the outputs.
    void* notifications = &notifications;
    std::int32_t notificationCount = -1;
    EXPECT_FALSE(processor->GetNotifications(&notifications, &notificationCount));
    EXPECT_EQ(notifications, &notifications);
    EXPECT_EQ(notificationCount, -1);

    // Only the newest process entry works; the older ones answer false and touch nothing.
    Block block(44);
    EXPECT_FALSE(processor->ProcessV1(&block.data));
    EXPECT_FALSE(processor->ProcessV2(&block.data));
    EXPECT_FALSE(processor->ProcessV3(&block.data));
    EXPECT_FALSE(processor->ProcessV4(&block.data));
    EXPECT_FALSE(processor->ProcessV6(&block.data));
    EXPECT_EQ(block.Zeros(block.left), 0u);

    // Zero and not-a-number lie outside the published range, 44100 and 96000 are its two ends; all
    // four are answered with true.
    for (const float rate : {0.0f, std::numeric_limits<float>::quiet_NaN(), 44100.0f, 96000.0f})
        EXPECT_TRUE(processor->SetSampleRate(&rate)) << rate;
}

TEST(EngineProcessor, NameAndIdWritesTheIdEvenWithoutAName)
{
    EngineLibrary library;
    auto factory = library.MakeFactory();
    auto processor = MakeProcessor(*factory);
    // 0 and 873 are the ends of a table of 874 parameters, 874 is the first index behind it.
    // Whether a name is found is left open here; only the id and the empty name on failure are
    // fixed.
    for (const std::int32_t index : {0, 873, 874, -1})
    {
        ParameterNameRecord record;
        std::int32_t id = 12345;
        const bool found = processor->GetParameterNameAndId(index, &id, &record);
        EXPECT_EQ(id, index);
        if (!found)
        {
            EXPECT_EQ(record.mName[0], '\0') << index;
        }
    }
}

TEST(EngineProcessor, ProcessClearsOnlyTheFramesItIsGiven)
{
    EngineLibrary library;
    auto factory = library.MakeFactory();
    auto processor = MakeProcessor(*factory);
    CountingHandler handler;
    ASSERT_TRUE(processor->Initialize(&handler));

    struct Case
    {
        std::int32_t frames;
        std::size_t cleared;
    };
    // A negative frame count must act like zero: with -5 no sample is touched. One processor
    // serves all the cases, so a short block may not upset the next.
    for (const Case& c : {Case{44, 44}, Case{32, 32}, Case{0, 0}, Case{-5, 0}})
    {
        Block block(c.frames);
        RunBlock(*processor, block);
        EXPECT_EQ(block.Zeros(block.left), c.cleared) << c.frames;
        EXPECT_EQ(block.Zeros(block.right), c.cleared) << c.frames;
    }

    // A block without a side chain and with the transport running renders the same silence.
    Block block(44);
    block.data.mTransport.mPlaying = 1;
    block.data.mTransport.mTempo = 500.0f;
    RunBlock(*processor, block);
    EXPECT_EQ(block.Zeros(block.left), 44u);
}

TEST(EngineProcessor, TheHostRoadRunsFromTwoThreadsAtOnce)
{
    EngineLibrary library;
    // The two threads share only the library; every round makes its own factory, processor and
    // handler. Both are joined before the captured library goes out of scope.
    auto road = [&] {
        for (int i = 0; i < 50; ++i)
            RunHostRoad(library);
    };
    std::thread first(road);
    std::thread second(road);
    first.join();
    second.join();
}

// A processor that logs (a rate of 0 warns) keeps working while other processors come and go:
// destroying one processor must not take the library's logger away from another.
TEST(EngineProcessor, ProcessorsComingAndGoingLeaveTheLoggerOfOthersAlone)
{
    EngineLibrary library;
    auto factory = library.MakeFactory();
    auto survivor = MakeProcessor(*factory);
    ASSERT_NE(survivor, nullptr);

    // The survivor logs for as long as the other thread creates and destroys processors, so every
    // destruction overlaps its logging; the churn is bounded by count, not by the survivor's pace.
    constexpr int kChurnedProcessors = 40;
    std::atomic<int> churned{0};
    std::thread churn([&] {
        // The churning thread has a factory of its own, so the library is all it shares with the
        // survivor.
        auto ownFactory = library.MakeFactory();
        for (int i = 0; i < kChurnedProcessors; ++i)
        {
            auto transient = MakeProcessor(*ownFactory);
            const float zero = 0.0f;
            transient->SetSampleRate(&zero);
            churned.fetch_add(1);
        }
    });
    const float zero = 0.0f;
    int calls = 0;
    while (churned.load() < kChurnedProcessors)
    {
        ASSERT_TRUE(survivor->SetSampleRate(&zero));
        ++calls;
    }
    churn.join();
    // Fails if the churn was over before the survivor logged even once, because then nothing
    // overlapped.
    EXPECT_GT(calls, 0);

    Block block(44);
    RunBlock(*survivor, block);
    EXPECT_EQ(block.Zeros(block.left), 44u);
}
