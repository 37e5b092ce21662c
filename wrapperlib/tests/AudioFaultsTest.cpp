// The record the audio paths count their faults in, and the lines its drain writes.

#include "NorvaneProcessor/AudioFaults.h"

#include "LogTestSupport.h"
#include "Params/InstrumentParamDescArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

using Norvane::WrapperLib::AudioFault;
using Norvane::WrapperLib::AudioFaults;

// Several instances' audio threads raise at once: nothing is lost or torn between the count and the
// amount, and a take empties the kind.
TEST(AudioFaults, FaultsRaisedOnManyThreadsAtOnceAreAllCounted)
{
    AudioFaults faults;
    constexpr int kThreads = 4;
    constexpr int kRaises = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&faults] {
            for (int i = 0; i < kRaises; ++i)
            {
                faults.Raise(AudioFault::EngineOutputValuesLost, -1, 3);
                faults.Raise(AudioFault::ParamOutputQueueFull, 7);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(faults.HasPending());
    const AudioFaults::Pending lost = faults.Take(AudioFault::EngineOutputValuesLost);
    EXPECT_EQ(lost.mCount, std::uint32_t(kThreads * kRaises));
    EXPECT_EQ(lost.mAmount, std::uint64_t(3) * kThreads * kRaises);
    const AudioFaults::Pending full = faults.Take(AudioFault::ParamOutputQueueFull);
    EXPECT_EQ(full.mCount, std::uint32_t(kThreads * kRaises));
    EXPECT_EQ(full.mAmount, 0u);
    EXPECT_EQ(full.mParamId, 7);
    EXPECT_FALSE(faults.HasPending());
    EXPECT_EQ(faults.Take(AudioFault::ParamOutputQueueFull).mCount, 0u);
}

// A drain writes each kind's own line: once per fault for a line without a number, once with the
// total for a line that counts what was lost, with the raising position for a located one; with
// logging off it writes nothing and still empties the record.
TEST(AudioFaults, TheDrainWritesEachKindsLineAsTheAudioPathOnceWroteIt)
{
    AudioFaults faults;
    {
        TestSupport::LogRecorder recorder;
        TestSupport::ScopedLogging logging({{"midi", CLog::Error}, {"parameters", CLog::Error}}, &recorder);
        faults.Raise(AudioFault::UnknownSlotMidiOutput);
        faults.Raise(AudioFault::UnknownSlotMidiOutput);
        faults.RaiseShowing(AudioFault::TooManySlotMidiOutputs, 6, 4);
        faults.Raise(AudioFault::EngineMidiOutputLost, -1, 70);
        faults.Raise(AudioFault::EngineMidiOutputLost, -1, 6);
        const int line = __LINE__ + 1;
        faults.Raise(AudioFault::OutputPacketQueueFull, 12, 0, {__FILE__, line, "Raiser"});
        EXPECT_TRUE(recorder.lines.empty()) << "raising writes nothing";
        EXPECT_TRUE(faults.LogPending());
        const auto count = [&](const std::string& text) {
            return std::count_if(recorder.lines.begin(), recorder.lines.end(),
                                 [&](const std::string& l) { return l.find(text) != std::string::npos; });
        };
        EXPECT_EQ(count("Trying to access a midi output buffer for an unknown slot"), 2);
        EXPECT_EQ(count("Failed to push Midi Output from engine, queue is full. 76 packets lost."), 1);
        EXPECT_EQ(count("The engine requires 6 slot midi outputs, but ProcessDataWithBuffers supports a maximum of 4"),
                  1);
        EXPECT_EQ(count("AudioFaultsTest.cpp:" + std::to_string(line) +
                        " [Raiser] No more space available in the parameter output queue"),
                  1);
        EXPECT_FALSE(faults.LogPending()) << "a drain takes what it wrote";

        // A refused block's line goes to the standard output, with the numbers of the last one.
        faults.RaiseShowing(AudioFault::TooManyOutputChannels, 5, 2);
        faults.RaiseShowing(AudioFault::TooManyOutputChannels, 6, 2);
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(faults.LogPending());
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Data output (6) bigger than rebufferizer init (2)\n"
                                                          "Data output (6) bigger than rebufferizer init (2)\n");
    }
    faults.Raise(AudioFault::EngineParamIdMinusOne);
    EXPECT_TRUE(faults.LogPending());
    EXPECT_FALSE(faults.HasPending());
}

namespace Norvane::WrapperLib {

// A line naming a parameter names it when it is written, in the instrument the audio path recorded:
// a host parameter, an internal one (negative as a signed id), a part's copy of one. An unknown
// instrument or index leaves the name empty, as the descriptor the block read would have.
TEST(AudioFaults, ANamedLineLooksTheNameUpWhenItIsWritten)
{
    constexpr InstrumentId kNamed = 91;
    if (FindParameterDescriptors(kNamed) == nullptr)
    {
        RegisterInstrument(kNamed);
        ParameterDescriptor cutoff;
        cutoff.name = "Cutoff";
        GetParameterDescriptors(kNamed).AddDescriptor(std::move(cutoff), 0);
        ParameterDescriptor channel;
        channel.name = "Channel";
        GetParameterDescriptors(kNamed).AddDescriptor(std::move(channel), kInternalParamBit);
    }
    struct Case
    {
        const char* what;
        std::uint32_t instrument;
        ParamId id;
        const char* name;
    };
    const Case cases[] = {
        {"a host parameter", kNamed, 0, "Cutoff"},
        {"an internal parameter", kNamed, kInternalParamBit, "Channel"},
        {"a part's parameter", kNamed, 2 * kParamIdsPerSlot, "Cutoff"},
        {"an index past the parameters", kNamed, 5, ""},
        {"an unknown instrument", 4242, 0, ""},
        {"no parameter", kNamed, kNoParamId, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AudioFaults faults;
        TestSupport::LogRecorder recorder;
        TestSupport::ScopedLogging logging({{"process", CLog::Error}}, &recorder);
        faults.RaiseNaming(AudioFault::ParamInputOverflow, c.instrument, c.id);
        EXPECT_TRUE(faults.LogPending());
        ASSERT_EQ(recorder.lines.size(), 1u);
        EXPECT_NE(recorder.lines[0].find(std::string("too many param messages in input, overflow, param ") + c.name +
                                         " ignored"),
                  std::string::npos)
            << recorder.lines[0];
    }
}

} // namespace Norvane::WrapperLib
