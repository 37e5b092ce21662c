/*
 * Drives a ProcessDataManager through single audio blocks and checks what the engine, the host and
 * the controller each get from it. Values, keyboard notes and data copies go in on the test's
 * thread, a block moves them into the engine's record, the test reads that record or puts engine
 * output into it, and tearing the block down queues results that a later timerCallback delivers.
 * Most tests play both the audio and the message thread on one thread by calling these steps in
 * order; those about locking, sleeping, logging and allocation start real threads. Log lines about
 * a block's faults appear only after a drain, so timerCallback has to come before the recorder is
 * searched for them. The recorder is declared ahead of the logging scope that points at it, so it
 * outlives that scope.
 */
#include "ProcessDataTestSupport.h"

#include "AllocationCounter.h"
#include "LogTestSupport.h"
#include "MessageThreadCall.h"

#include "NorvaneProcessor/AudioFaults.h"
#include "TestEngineProbe.h"
#include "EditorHost/LinuxMessageThread.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace juce {
// The toolkit's "serve the next event" step (its message loop's body); not in its headers.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

using namespace ProcessDataTest;
using Norvane::Processor::MakeMidiWord;
using Norvane::Processor::NorvaneMidiEvent;

namespace {

// Flattens the block's parameter points to (engine index, sample offset, value), in record order,
// so one comparison checks number, order and content together. The index is the engine's own and
// not the ParamId: kOffset comes out as 0, kGain as 1 and kMode as 2.
std::vector<std::tuple<int, int, float>> Points(const ProcessDataWithBuffers& record)
{
    std::vector<std::tuple<int, int, float>> points;
    const auto& data = record.Data();
    for (std::uint32_t i = 0; i < data.mParameterPointCount; ++i)
        points.emplace_back(data.mParameterPoints[i].mIndex, data.mParameterPoints[i].mSampleOffset,
                            data.mParameterPoints[i].mValue);
    return points;
}

// Keeps only the packed MIDI words, in record order. Sample offsets are lost here, so a test that
// cares about timing reads mMidiEvents directly.
std::vector<std::uint32_t> MidiWords(const ProcessDataWithBuffers& record)
{
    std::vector<std::uint32_t> words;
    for (std::uint32_t i = 0; i < record.Data().mMidiEventCount; ++i)
        words.push_back(record.Data().mMidiEvents[i].mMidiWord);
    return words;
}

// Pops the notes the on-screen keyboard queued for the slot, which makes the caller the ring's
// reader: call it only while no block runs. What it takes is gone, so a block set up afterwards
// does not see these notes.
std::vector<NorvaneMidiEvent> DrainUiNotes(ProcessDataManager& manager, std::uint32_t slot)
{
    std::vector<NorvaneMidiEvent> events;
    NorvaneMidiEvent event;
    while (manager.GetSlotQueues(slot).mUiNotes.Pop(event))
        events.push_back(event);
    return events;
}

// Macro mappings that send every source to as many destinations as there may be: the points of a
// source overflow the engine's record at once.
struct EveryDestinationMacros : IMacroMappings
{
    bool ConsumeChangeFlag() override { return false; }
    bool IsMacroSource(ParamId) const override { return true; }
    std::size_t ComputeDestinations(ParamId, float value, const ICachedParamValues*,
                                    std::span<MacroDestination> out) override
    {
        // Writes the whole span and reports it full, so a single source point costs as many places
        // in the engine's record as the caller offers. The same destination is repeated on
        // purpose: the number matters here, not the target.
        std::fill(out.begin(), out.end(), MacroDestination{kOffset, value});
        return out.size();
    }
    void UpdateDependentValues(ParamId, float, ICachedParamValues&) override {}
};

// The points of each parameter the plug-in put in the host's output list: (id, offset, value).
std::vector<std::tuple<ParamId, int, double>> HostPoints(Steinberg::Vst::IParameterChanges& changes)
{
    std::vector<std::tuple<ParamId, int, double>> points;
    for (Steinberg::int32 q = 0; q < changes.getParameterCount(); ++q)
    {
        Steinberg::Vst::IParamValueQueue* queue = changes.getParameterData(q);
        for (Steinberg::int32 p = 0; p < queue->getPointCount(); ++p)
        {
            Steinberg::int32 offset = 0;
            Steinberg::Vst::ParamValue value = 0.0;
            // The point comes back through the two references and the result is not looked at,
            // which is why both are given a value first.
            queue->getPoint(p, offset, value);
            points.emplace_back(queue->getParameterId(), offset, value);
        }
    }
    return points;
}

// True if some line has the text anywhere in it, so expectations can leave out the prefix the log
// adds. It takes no lock: where another thread may still be writing, the caller holds the
// recorder's mutex.
bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Values from the user interface

TEST(ProcessDataManager, UiValuesReachTheEngineAtTheNextBlockScaled)
{
    Rig rig;
    EXPECT_TRUE(rig.PushFloat(kGain, 0.25f));
    EXPECT_TRUE(rig.PushFloat(kMode, 0.9f)); // the last of three items
    ASSERT_TRUE(rig.SetUpOnly());
    // Points come in the order they were pushed, at offset 0, as a value from the user interface
    // has no place within the block. The 0.9 pushed for kMode arrives as 1.0: a list parameter is
    // snapped to its nearest item (0, 0.5 or 1 for three items) before the engine gets it.
    EXPECT_EQ(Points(rig.record), (std::vector<std::tuple<int, int, float>>{{1, 0, 0.25f}, {2, 0, 1.0f}}));
    EXPECT_FLOAT_EQ(rig.manager.ReadCachedValue(kGain), 0.25f) << "the cached value follows the user interface";
}

TEST(ProcessDataManager, ValuesForAReplacedInstrumentAreDropped)
{
    TestSupport::LogRecorder recorder;
    Rig rig;
    TestSupport::ScopedLogging logging({{"message", CLog::Error}}, &recorder);
    rig.controller.mInstruments[0] = kOtherInstrument; // pushed for 78, the engine still serves 77
    // The push is accepted although the instrument is the wrong one: the ids are compared when the
    // block takes the value from the queue, so the refusal shows only there.
    EXPECT_TRUE(rig.PushFloat(kGain, 0.5f));
    rig.SetUpOnly();
    EXPECT_TRUE(Points(rig.record).empty());
    rig.manager.timerCallback(); // the block's lines are the drain's to write
    EXPECT_TRUE(Contains(recorder.lines, " GUI pushed an internal parameter for the wrong instrument"));
}

TEST(ProcessDataManager, AFullValueQueueRefusesAndLogs)
{
    TestSupport::LogRecorder recorder;
    Rig rig;
    TestSupport::ScopedLogging logging({{"message", CLog::Error}}, &recorder);
    // No block runs in between, so nothing leaves the ring and exactly kParamValues pushes fit.
    // The push after the loop is the first to find it full.
    for (std::size_t i = 0; i < SlotQueues::kParamValues; ++i)
        ASSERT_TRUE(rig.PushFloat(kGain, 0.5f));
    EXPECT_FALSE(rig.PushFloat(kGain, 0.5f));
    // One line, and without a drain: the refusal happens on the pushing thread, which logs at
    // once, and the accepted pushes write nothing.
    ASSERT_EQ(recorder.lines.size(), 1u);
    EXPECT_NE(recorder.lines[0].find("PushParamDataToProcessorFromUIThread Push failed in mParamInputQueue for param Gain"),
              std::string::npos);
}

TEST(ProcessDataManager, RefusedPushesSayWhy)
{
    TestSupport::LogRecorder recorder;
    Rig rig;
    TestSupport::ScopedLogging logging({{"internal", CLog::Error}}, &recorder);
    // With kParamIdsPerSlot at 1000000 this id is 3000001, parameter 1 of slot 3. This one push
    // writes two lines, the slot's refusal and then the parameter's, which is why three refused
    // pushes leave four lines.
    EXPECT_FALSE(rig.PushFloat(3 * kParamIdsPerSlot + 1, 0.5f));
    // In slot 0's range, but no parameter has this id, so the refusal comes from the missing
    // descriptor and not from the slot check.
    EXPECT_FALSE(rig.PushFloat(999, 0.5f));
    // The other tests push kText with 256 bytes and are accepted. A block of 300 bytes does not
    // agree with the parameter's size and is refused before anything is queued.
    const std::array<std::byte, 300> tooLong{};
    EXPECT_FALSE(rig.manager.PushParamDataToProcessorFromUIThread(kText, tooLong.data(), tooLong.size()));
    ASSERT_EQ(recorder.lines.size(), 4u);
    EXPECT_NE(recorder.lines[0].find("out of range slot id 3"), std::string::npos);
    EXPECT_NE(recorder.lines[1].find("out of range param id 3000001\n[LOG] ## slot_id = 3"), std::string::npos);
    EXPECT_NE(recorder.lines[2].find("message could not be delivered because descriptor does not exist for param "),
              std::string::npos);
    EXPECT_NE(recorder.lines[3].find("message and data size are not coherent for param Text"), std::string::npos);
}

// The rings of a slot are kept resident (some 540 KB): a manager holds them for the instrument's
// engine slots only. A block, a clear, a drain or a keyboard note for a slot without rings does
// nothing, and the slot with rings works as ever.
TEST(ProcessDataManager, AManagerForOneEngineHoldsTheRingsOfThatSlotOnly)
{
    TestSupport::LogRecorder recorder;
    // One engine slot, so slot 0 gets rings and the loop below walks the remaining slots up to
    // kQueueSlots.
    Rig rig(1);
    TestSupport::ScopedLogging logging({{"process", CLog::Error}}, &recorder);
    EXPECT_TRUE(rig.manager.HasSlotQueues(0));
    for (std::uint32_t slot = 1; slot < ProcessDataManager::kQueueSlots; ++slot)
    {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(rig.manager.HasSlotQueues(slot));
        // The block is refused with false, while the clear on the next line has no result to
        // check: for that call the test is that it returns at all without rings to mark.
        EXPECT_FALSE(rig.RunBlock(slot));
        rig.manager.ClearQueues(slot, true);
        EXPECT_FALSE(rig.manager.AddParameterPacketOnOutputQueue(slot, slot * kParamIdsPerSlot + 1, 0, 0.5f));
    }
    rig.manager.timerCallback(); // the audio path's faults are written by the drain
    EXPECT_FALSE(recorder.lines.empty()) << "the refused blocks were not logged";
    EXPECT_TRUE(rig.PushFloat(kGain, 0.25f));
    ASSERT_TRUE(rig.SetUpOnly());
    EXPECT_EQ(Points(rig.record), (std::vector<std::tuple<int, int, float>>{{1, 0, 0.25f}}));
    // Slot 0 is used again after the refused slots, in both directions: a value into the engine
    // above, a value towards the controller here, which the next drain has to take.
    EXPECT_TRUE(rig.manager.AddParameterPacketOnOutputQueue(0, kGain, 0, 0.5f));
    rig.manager.timerCallback();
    EXPECT_TRUE(rig.manager.GetSlotQueues(0).mParamOutputQueue.IsEmpty()) << "the drain skipped the slot with rings";
}

// While the host is not processing a value goes straight to the engine, but a block may start at
// any moment: the push holds the slot's busy flag, so it waits for a block in progress and no
// block starts while it calls the engine.
TEST(ProcessDataManager, DirectEngineCallsWaitForTheBlockInProgress)
{
    Rig rig;
    rig.controller.mProcessing = false;
    SlotBusyFlag& flag = rig.slots.mFlags[0];
    // The test thread plays the audio thread: holding the flag is what a running block looks like
    // to the push.
    ASSERT_TRUE(flag.TryAcquireForAudio()); // a block is running

    // Written by the pushing thread and read by this one while both run, so it has to be atomic.
    std::atomic<bool> done{false};
    std::thread ui([&] {
        rig.PushFloat(kOffset, 0.75f);
        done = true;
    });
    // The push has raised the hold and waits for the block.
    while (!flag.IsHoldRaised())
        std::this_thread::yield();
    // This is meaningful only after the hold was seen raised: by then the push is inside its wait
    // and not merely late to start, so a false here shows that it is being held up.
    EXPECT_FALSE(done.load()) << "the engine must not be called during the block";
    flag.ReleaseFromAudio();
    ui.join();
    EXPECT_TRUE(done.load());
    EXPECT_TRUE(rig.manager.GetSlotQueues(0).mParamInputQueue.IsEmpty()) << "nothing queued";
    float value = 0;
    // No block has run, so the value can have reached engine parameter 0, which is kOffset, by the
    // direct call alone.
    ASSERT_TRUE(rig.engine.handler->GetParameter(0, value));
    EXPECT_FLOAT_EQ(value, 0.75f);
    // The push must lower its hold when it is done. A flag left raised would keep later blocks
    // from starting.
    EXPECT_EQ(flag.State(), SlotBusyFlag::kFree);
}

TEST(ProcessDataManager, DataValuesTravelAsCopiesThatTheMessageThreadFrees)
{
    Rig rig;
    std::array<std::byte, 256> text{};
    // Five characters without a terminator; the zeros the array was initialised with end the text.
    // The push takes the array's full 256 bytes.
    std::memcpy(text.data(), "hello", 5);
    ASSERT_TRUE(rig.manager.PushParamDataToProcessorFromUIThread(kText, text.data(), text.size()));
    // A full block, with its tear-down: the engine reads the copy during the block, so the copy
    // can go back only once the block has ended.
    ASSERT_TRUE(rig.RunBlock());
    EXPECT_EQ(rig.manager.GetSlotQueues(0).mReturnedDataMessages.Size(), 1u) << "back for freeing";
    rig.manager.timerCallback();
    EXPECT_TRUE(rig.manager.GetSlotQueues(0).mReturnedDataMessages.IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// The on-screen keyboard

TEST(ProcessDataManager, KeyboardKeysBecomeNotesOnEverySlotForTheMainKeyboard)
{
    Rig rig;
    // The key's value is the velocity over 127, so 100/127 must come back as exactly 100. The
    // second push, 0.0, is the release and becomes a 0x80 word.
    EXPECT_TRUE(rig.PushFloat(kFirstKey + 60, 100.0f / 127.0f));
    EXPECT_TRUE(rig.PushFloat(kFirstKey + 60, 0.0f));
    // One push of a main keyboard key is queued for each of the four slots, so each ring is
    // drained and has to hold the same pair in the same order.
    for (std::uint32_t slot = 0; slot < 4; ++slot)
    {
        const auto events = DrainUiNotes(rig.manager, slot);
        ASSERT_EQ(events.size(), 2u) << "slot " << slot;
        EXPECT_EQ(events[0].mMidiWord, MakeMidiWord(0x90, 60, 100));
        EXPECT_EQ(events[1].mMidiWord, MakeMidiWord(0x80, 60, 0));
    }
}

// A very soft touch used to come out as velocity 0, a note-off.
TEST(ProcessDataManager, ASoftKeyOrHostNoteStillSounds)
{
    Rig rig;
    // 0.004 * 127 is about 0.51 and the host's 0.003 * 127 below is about 0.38. Either could end
    // as 0, so the conversion has to keep a sounding note at 1 or more.
    EXPECT_TRUE(rig.PushFloat(kFirstKey + 10, 0.004f));
    const auto events = DrainUiNotes(rig.manager, 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].mMidiWord, MakeMidiWord(0x90, 10, 1));

    rig.host.mInputEvents.NoteOn(5, 64, 0.003f);
    rig.host.mInputEvents.NoteOn(6, 65, 1.0f);
    rig.SetUpOnly();
    EXPECT_EQ(MidiWords(rig.record), (std::vector<std::uint32_t>{MakeMidiWord(0x90, 64, 1), MakeMidiWord(0x90, 65, 127)}));
    // Two, not three: the key's note was popped by DrainUiNotes before a block saw it, so only the
    // host's notes 64 and 65 are held.
    EXPECT_EQ(rig.manager.GetHeldNoteCount(0), 2u);
}

// ---------------------------------------------------------------------------------------------
// Emptying a slot's queues

// The message thread used to pop rings the audio thread reads, making two readers of one ring.
// Now it only marks how far to empty them, and the audio thread does it at its next block.
TEST(ProcessDataManager, ClearingLeavesTheAudioThreadTheOnlyReader)
{
    Rig rig;
    rig.PushFloat(kGain, 0.1f);
    rig.PushFloat(kFirstKey + 1, 1.0f);
    const std::array<std::byte, 256> text{};
    rig.manager.PushParamDataToProcessorFromUIThread(kText, text.data(), text.size());
    SlotQueues& queues = rig.manager.GetSlotQueues(0);
    // The read count moves when something is popped, so comparing it before and after the clear
    // shows whether the calling thread read the ring.
    const std::uint64_t readBefore = queues.mParamInputQueue.ReadCount();

    rig.manager.ClearQueues(0, true);
    EXPECT_EQ(queues.mParamInputQueue.ReadCount(), readBefore) << "the message thread does not read";
    rig.PushFloat(kOffset, 0.2f); // after the clear: kept

    // This block first discards what lay in the rings up to the marks of the clear and then takes
    // the rest as usual. Of the two values, only the 0.2 for kOffset is behind the mark; the note
    // and the text are dropped as well.
    ASSERT_TRUE(rig.SetUpOnly());
    EXPECT_EQ(Points(rig.record), (std::vector<std::tuple<int, int, float>>{{0, 0, 0.2f}}));
    EXPECT_EQ(rig.record.Data().mMidiEventCount, 0u);
    EXPECT_EQ(rig.record.Data().mDataParameterChangeCount, 0u);
    EXPECT_EQ(queues.mReturnedDataMessages.Size(), 1u) << "the dropped copy goes back to be freed";
    rig.manager.timerCallback();
    EXPECT_TRUE(queues.mReturnedDataMessages.IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// Host parameter changes

// The host's first output bus gives the engine's outputs, its first input bus the inputs and the
// second the side chain (the first, for an engine taking a side chain alone); a bus wider than two
// channels, or an output bus without channels, is left unconnected and told; no output bus connects
// nothing. The feedback channels are always the engine's own.
TEST(ProcessDataManager, TheHostsBusesBecomeTheEnginesChannelsUpToTwoEach)
{
    // One bus layout of the host with the channel counts that should come out of it. The three
    // expected counts are what gets connected, not what was offered, and a null told means that
    // the layout must not cause a log line.
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> outputs; // channels per bus
        std::vector<std::int32_t> inputs;
        bool sideChainOnly;
        bool nullFirstInput;
        std::uint32_t expectedOutputs;
        std::int32_t expectedInputs;
        std::uint32_t expectedSideChain;
        const char* told;
    };
    // In "three outputs" the output bus is refused but the inputs stay connected, whereas in "no
    // output bus" the inputs and the side chain go to 0 as well. In "a null first input channel"
    // the bus claims two channels, but none is connected.
    const std::vector<Case> cases{
        {"stereo out, no input", {2}, {}, false, false, 2, 0, 0, nullptr},
        {"mono in and stereo side chain", {2}, {1, 2}, false, false, 2, 1, 2, nullptr},
        {"side chain alone", {2}, {2}, true, false, 2, 0, 2, nullptr},
        {"a null first input channel", {2}, {2}, false, true, 2, 0, 0, nullptr},
        {"three outputs", {3}, {2}, false, false, 0, 2, 0, "nb of channels not supported: 3"},
        {"no output channel", {0}, {}, false, false, 0, 0, 0, "nb of channels not supported: 0"},
        {"three side-chain channels", {2}, {2, 3}, false, false, 2, 2, 0, "nb of aux channels not supported: 3"},
        {"no output bus", {}, {2, 2}, false, false, 0, 0, 0, "no output bus ..."},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        TestSupport::LogRecorder recorder;
        Rig rig;
        AudioFaults::Shared().LogPending(); // what earlier tests left behind, unwritten
        TestSupport::ScopedLogging logging({{"process", CLog::Info}}, &recorder);
        // The buses of a case share these three channels. Only the pointers are compared, so what
        // matters is that channel c of a bus is connected as channel c of the engine.
        std::array<std::array<float, 8>, 3> storage{};
        std::array<float*, 3> channels{storage[0].data(), storage[1].data(), storage[2].data()};
        std::array<float*, 3> firstNull{nullptr, storage[1].data(), storage[2].data()};
        const auto buses = [&](const std::vector<std::int32_t>& counts, bool nullFirst) {
            std::vector<Steinberg::Vst::AudioBusBuffers> made(counts.size());
            for (std::size_t b = 0; b < counts.size(); ++b)
            {
                made[b].numChannels = counts[b];
                // Only the first bus can have the missing channel, and the output buses are built
                // with nullFirst false. The pointers lead to arrays of the loop body, which
                // outlive the returned buses.
                made[b].channelBuffers32 = b == 0 && nullFirst ? firstNull.data() : channels.data();
            }
            return made;
        };
        std::vector<Steinberg::Vst::AudioBusBuffers> outputs = buses(test.outputs, false);
        std::vector<Steinberg::Vst::AudioBusBuffers> inputs = buses(test.inputs, test.nullFirstInput);
        // A copy of the rig's process data, so the bus fields can be replaced without touching
        // what the rig holds.
        Steinberg::Vst::ProcessData host = rig.host.mData;
        host.numOutputs = static_cast<Steinberg::int32>(outputs.size());
        host.outputs = outputs.empty() ? nullptr : outputs.data();
        host.numInputs = static_cast<Steinberg::int32>(inputs.size());
        host.inputs = inputs.empty() ? nullptr : inputs.data();
        host.numSamples = 8;
        auto& data = rig.record.Data();
        // These counts go in as what the engine takes and come out as what was connected, so they
        // have to be set before the call. For the mono case, 2 goes in and 1 comes out; with 0
        // inputs asked for, the host's first input bus serves the side chain.
        data.mInputChannelCount = test.sideChainOnly ? 0 : 2;
        data.mSideChainChannelCount = 2;

        PlugInHandler* handler = rig.engine.handler.get();
        rig.manager.SetUpAudio(host, rig.record, handler);
        EXPECT_EQ(data.mFrameCount, 8);
        EXPECT_EQ(data.mOutputChannelCount, test.expectedOutputs);
        EXPECT_EQ(data.mInputChannelCount, test.expectedInputs);
        EXPECT_EQ(data.mSideChainChannelCount, test.expectedSideChain);
        for (std::uint32_t c = 0; c < test.expectedOutputs; ++c)
            EXPECT_EQ(data.mOutputs[c], channels[c]) << c;
        for (std::int32_t c = 0; c < test.expectedInputs; ++c)
            EXPECT_EQ(data.mInputs[c], channels[static_cast<std::size_t>(c)]) << c;
        for (std::uint32_t c = 0; c < test.expectedSideChain; ++c)
            EXPECT_EQ(data.mSideChainInputs[c], channels[c]) << c;
        EXPECT_EQ(data.mFeedbackChannels, handler->GetFeedbackChannels());
        EXPECT_EQ(data.mFeedbackChannelCount, handler->GetInfo().mLayoutC);
        // The layout faults were only counted so far. The drain writes them, and for a null told
        // it shows that there was nothing to write.
        rig.manager.timerCallback();
        if (test.told != nullptr)
            EXPECT_TRUE(Contains(recorder.lines, test.told));
        else
            EXPECT_TRUE(recorder.lines.empty()) << recorder.lines.front();
    }
}

TEST(ProcessDataManager, HostPointsLandAtTheirOffsets)
{
    Rig rig;
    rig.host.mChanges.Add(kOffset, {{0, 0.1}, {100, 0.5}});
    // A single host point for this parameter gives two engine points at the same offset, so the
    // two changes make four points: two for kOffset and two for this one.
    rig.host.mChanges.Add(kAllNotesOff, {{7, 1.0}});
    ASSERT_TRUE(rig.SetUpOnly());
    const auto points = Points(rig.record);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0], std::make_tuple(0, 0, 0.1f));
    EXPECT_EQ(points[1], std::make_tuple(0, 100, 0.5f));
    EXPECT_EQ(points[2], std::make_tuple(0, 7, 1.0f)) << "all notes off first passes 1";
    EXPECT_EQ(points[3], std::make_tuple(0, 7, 0.0f)) << "then its own value counts as 0";
    // The cache ends at the value of the last point, the one at offset 100, and not at the first.
    EXPECT_FLOAT_EQ(rig.manager.ReadCachedValue(kOffset), 0.5f);
}

TEST(ProcessDataManager, UnknownOrUnreadableHostPointsAreReported)
{
    TestSupport::LogRecorder recorder;
    Rig rig;
    TestSupport::ScopedLogging logging({{"process", CLog::Error}}, &recorder);
    rig.host.mChanges.Add(5000, {{0, 0.5}}); // past the MIDI CC helpers
    // Only the first of the two points is unreadable. The one at offset 10 must still arrive, so
    // reading goes on after a bad point.
    rig.host.mChanges.Add(kGain, {{0, 0.5}, {10, 0.6}}).MakeUnreadable(0);
    // False says that something in the block was faulty, not that nothing was set up: the record
    // is filled and usable, as the next check shows.
    EXPECT_FALSE(rig.SetUpOnly());
    EXPECT_EQ(Points(rig.record), (std::vector<std::tuple<int, int, float>>{{1, 10, 0.6f}}));
    rig.manager.timerCallback();
    EXPECT_TRUE(Contains(recorder.lines, "error paramid unknown"));
    EXPECT_TRUE(Contains(recorder.lines, "error when reading event"));
}

TEST(ProcessDataManager, MidiControllerHelpersDriveTheirAssignedTarget)
{
    Rig rig;
    MidiCcAssignment assignment;
    assignment.mTargetId = kGain;
    assignment.mFound = true;
    assignment.mActive = true;
    assignment.mMinimum = 0.2f;
    assignment.mMaximum = 0.6f;
    // Assignments are looked up by controller number first and channel second, here controller 7
    // on channel 2.
    rig.controller.mAssignments[{7, 2}] = assignment;
    // A host sends controllers as parameter changes. Each channel has 130 helper ids in a row, so
    // controller 7 on channel 2 is helper 2 * 130 + 7 = 267 counted from kFirstHelper.
    const ParamId helper = kFirstHelper + 2 * 130 + 7;

    rig.host.mChanges.Add(helper, {{3, 0.5}});
    rig.SetUpOnly();
    ASSERT_EQ(Points(rig.record).size(), 1u);
    // The helper's 0.5 is placed in the range 0.2 to 0.6: 0.2 + 0.5 * 0.4 = 0.4.
    EXPECT_FLOAT_EQ(std::get<2>(Points(rig.record)[0]), 0.4f) << "scaled into the assignment's range";

    // A relative controller at its centre leaves the target where it is.
    rig.controller.mAssignments[{7, 2}].mRelative = true;
    rig.host.ClearEvents();
    rig.host.mChanges.Add(helper, {{0, 64.0 / 127.0}});
    rig.SetUpOnly();
    ASSERT_EQ(Points(rig.record).size(), 1u);
    // The target still stands at the 0.4 of the block before. Taken as an absolute value, the
    // centre would land at about 0.2 + 0.504 * 0.4 = 0.402, outside this tolerance.
    EXPECT_NEAR(std::get<2>(Points(rig.record)[0]), 0.4f, 1e-5f);

    // A two's-complement relative controller takes the value the configuration converts, as on the
    // controller's own side: one step up (1) is 65/127, one step down (127) is 1/127.
    rig.controller.mAssignments[{7, 2}] = assignment;
    // Copying the assignment again has cleared mRelative, and the range is opened to 0..1 so that
    // the point's value is the converted value itself and not a scaled one.
    rig.controller.mAssignments[{7, 2}].mMinimum = 0.0f;
    rig.controller.mAssignments[{7, 2}].mMaximum = 1.0f;
    rig.controller.mAssignments[{7, 2}].mTakeoverMode = 3;
    for (const auto& [sent, expected] : {std::pair{1.0 / 127.0, 65.0f / 127.0f}, std::pair{127.0 / 127.0, 1.0f / 127.0f},
                                         std::pair{64.0 / 127.0, 64.0f / 127.0f}})
    {
        rig.host.ClearEvents();
        rig.host.mChanges.Add(helper, {{0, sent}});
        rig.SetUpOnly();
        ASSERT_EQ(Points(rig.record).size(), 1u);
        EXPECT_FLOAT_EQ(std::get<2>(Points(rig.record)[0]), expected) << "sent " << sent;
    }

    // While the controller switch is on, helpers are ignored.
    rig.controller.mMidiSwitch = true;
    // The events are not cleared before this block, so the last helper change of the loop is still
    // in the host's list: the record stays empty because of the switch and not for want of input.
    rig.SetUpOnly();
    EXPECT_TRUE(Points(rig.record).empty());
}

// A host that hands controllers to the processor alone: while learning, a helper drives nothing and
// the drain hands its controller over to be learned, once however many blocks carried it, and only
// for the target it was moved for.
TEST(ProcessDataManager, WhileLearningAHelperDrivesNothingAndItsControllerIsHandedOverToLearn)
{
    Rig rig;
    MidiCcAssignment assignment;
    assignment.mTargetId = kGain;
    assignment.mFound = true;
    assignment.mActive = true;
    rig.controller.mAssignments[{7, 2}] = assignment;
    // One block in which the host moves one controller. Earlier changes are cleared first, so a
    // block carries just this one.
    const auto moveController = [&](int controller, int channel) {
        rig.host.ClearEvents();
        rig.host.mChanges.Add(kFirstHelper + static_cast<ParamId>(channel * 130 + controller), {{0, 0.5}});
        rig.SetUpOnly();
    };
    // Drains and then empties the list, so each call returns only what its own drain handed over.
    const auto learned = [&] {
        rig.manager.timerCallback();
        return std::exchange(rig.controller.mLearned, {});
    };
    using Learned = std::vector<std::pair<std::int32_t, std::int32_t>>;

    // The learn target is kLevel while the controller is already assigned to kGain. A value that
    // slipped through would therefore show up as a point for kGain.
    rig.controller.mLearn.Follow(true, static_cast<std::int32_t>(kLevel));
    for (int block = 0; block < 3; ++block)
    {
        moveController(7, 2);
        EXPECT_TRUE(Points(rig.record).empty()) << "a value drove the assigned target while learning";
    }
    moveController(9, 0);
    // Three blocks with controller 7 and one with controller 9 give two entries, in the order in
    // which they were first moved.
    EXPECT_EQ(learned(), (Learned{{7, 2}, {9, 0}}));
    moveController(7, 2);
    EXPECT_EQ(learned(), (Learned{{7, 2}})) << "a controller moved again after it was taken is told again";

    // Moved for one target, taken once the next is selected: not learned for either.
    moveController(7, 2);
    // The target changes between the block and the drain. The move was noted for kLevel, so the
    // drain must find that it no longer fits and drop it.
    rig.controller.mLearn.Follow(true, static_cast<std::int32_t>(kMode));
    EXPECT_EQ(learned(), Learned{});
    // Learn mode on with no target: values still drive nothing, and nothing is learned.
    rig.controller.mLearn.Follow(true, -1);
    moveController(7, 2);
    EXPECT_TRUE(Points(rig.record).empty());
    EXPECT_EQ(learned(), Learned{});

    // Learn mode off: the helper drives its assigned target again.
    rig.controller.mLearn.Follow(false, -1);
    moveController(7, 2);
    // The assignment was kept through all the learning, and with its default range the helper's
    // 0.5 reaches the engine as 0.5.
    EXPECT_EQ(Points(rig.record), (std::vector<std::tuple<int, int, float>>{{1, 0, 0.5f}}));
    EXPECT_EQ(learned(), Learned{});
}

// A host that hands a controller to the processor alone (Ardour on VST3, every VST2 host): what
// its assignment applied goes back to the host in the block's output list, point by point, and to
// the controller through the drain, the last value of each parameter per drain. A value taken
// before a state is dropped with the state's fence. A host that sends both ways has each controller
// applied by the side that came first: once the processor took it, the controller's own path does
// not; once the controller's path took another, the processor tells nothing of that one.
TEST(ProcessDataManager, WhatAControllerHandedToTheProcessorAloneAppliedReachesTheHostAndTheController)
{
    using HostPoint = std::tuple<ParamId, int, double>;
    using Taken = std::vector<std::pair<ParamId, float>>;
    Rig rig;
    MidiCcAssignment assignment;
    assignment.mTargetId = kGain;
    assignment.mFound = true;
    assignment.mActive = true;
    rig.controller.mAssignments[{7, 2}] = assignment;
    rig.controller.mAssignments[{9, 2}] = assignment;
    // Runs one block with the given points for a controller on channel 2. Both assigned
    // controllers, 7 and 9, drive kGain.
    const auto block = [&](int controller, std::initializer_list<std::pair<int, double>> points) {
        rig.host.ClearEvents();
        rig.host.mChanges.Add(kFirstHelper + 2 * 130 + static_cast<ParamId>(controller), points);
        rig.SetUpOnly();
    };
    // Runs a drain and returns what the controller got from it, leaving the list empty for the
    // next call.
    const auto taken = [&] {
        rig.manager.timerCallback();
        return std::exchange(rig.controller.mFromControllers, {});
    };

    block(7, {{3, 0.25}, {40, 0.5}});
    EXPECT_EQ(HostPoints(rig.host.mOutputChanges), (std::vector<HostPoint>{{kGain, 3, 0.25}, {kGain, 40, 0.5}}));
    block(7, {{0, 0.75}});
    // Two blocks with 0.25, 0.5 and 0.75 went by without a drain. The host was given each point in
    // its block, but the controller gets only the last value of kGain.
    EXPECT_EQ(taken(), (Taken{{kGain, 0.75f}}));

    // A state's values sent after the controller's: the state's fence drops it.
    block(7, {{0, 0.125}});
    ASSERT_TRUE(rig.PushFloat(kMode, 0.5f));
    // The fence has to come after the block and before the drain: it marks what is already queued
    // as older than the state, so the 0.125 waiting there is not delivered over the state's
    // values.
    rig.manager.FenceEngineOutputs();
    EXPECT_EQ(taken(), Taken{});

    // Asking also claims. Controller 7 already belongs to the processor through the blocks above,
    // so its claim fails; nobody has used controller 9, so the next call takes it and the
    // processor stays quiet about it from then on.
    EXPECT_FALSE(rig.manager.TakeControllerForController(7, 2)) << "the processor came first";
    EXPECT_TRUE(rig.manager.TakeControllerForController(9, 2));
    block(9, {{0, 0.875}});
    const std::vector<std::tuple<int, int, float>> points = Points(rig.record);
    // Searched for rather than compared as a whole, because the kMode value pushed before the
    // fence is still queued and enters the engine in this same block.
    EXPECT_NE(std::find(points.begin(), points.end(), std::make_tuple(1, 0, 0.875f)), points.end())
        << "the engine takes it";
    EXPECT_EQ(HostPoints(rig.host.mOutputChanges), std::vector<HostPoint>{});
    EXPECT_EQ(taken(), Taken{});
}

// ---------------------------------------------------------------------------------------------
// MIDI input

TEST(ProcessDataManager, TheMidiChannelParameterLetsOneChannelIn)
{
    Rig rig;
    // 2/16 selects the second channel, which is index 1 in the host's events. The value is pushed
    // just before the block and already filters that block's notes, so parameters have to be read
    // ahead of MIDI.
    rig.PushFloat(kMidiChannel, 2.0f / 16.0f);
    rig.host.mInputEvents.NoteOn(0, 60, 0.5f, 0);
    rig.host.mInputEvents.NoteOn(0, 61, 0.5f, 1);
    rig.host.mInputEvents.NoteOn(0, 62, 0.5f, 2);
    rig.SetUpOnly();
    // Of the three notes only pitch 61 on channel index 1 passes, as status 0x91. Its velocity is
    // 0.5 * 127 = 63.5, cut to 63.
    EXPECT_EQ(MidiWords(rig.record), (std::vector<std::uint32_t>{MakeMidiWord(0x91, 61, 63)}));
}

TEST(ProcessDataManager, HeldBackNotesReplayAtOffsetZero)
{
    Rig rig;
    // The code goes in by reference and comes back changed. The first note-on turns "hold the next
    // note-on" into "hold all", so the second note and the release behind it are kept back too and
    // the order of events survives.
    std::int32_t code = ProcessDataManager::kHoldNextNoteOn;
    rig.host.mInputEvents.NoteOn(10, 60, 0.5f);
    rig.host.mInputEvents.NoteOn(20, 62, 0.5f);
    rig.host.mInputEvents.NoteOff(30, 60);
    rig.RunBlock(0, code);
    EXPECT_EQ(code, ProcessDataManager::kHoldAll);

    rig.host.ClearEvents();
    code = ProcessDataManager::kPassAll;
    // The two set-up steps are called directly, with a code of the test's choice, and without a
    // tear-down, so the record can be examined as the engine would get it.
    rig.manager.SetUpNorvaneProcessData(rig.host.mData, rig.record, 0, rig.engine.handler.get(), true);
    rig.manager.SetUpMidi(rig.host.mData, rig.record, 0, rig.engine.handler.get(), code);
    const auto& data = rig.record.Data();
    ASSERT_EQ(data.mMidiEventCount, 3u);
    EXPECT_EQ(data.mMidiEvents[0].mMidiWord, MakeMidiWord(0x90, 60, 63));
    EXPECT_EQ(data.mMidiEvents[1].mMidiWord, MakeMidiWord(0x90, 62, 63));
    EXPECT_EQ(data.mMidiEvents[2].mMidiWord, MakeMidiWord(0x80, 60, 0));
    // Offsets 10, 20 and 30 belonged to the block that is over. In this block the events can only
    // be played at its start, with their order telling which comes first.
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(data.mMidiEvents[i].mSampleOffset, 0);
    // Counting follows the replay: two note-ons less the release of 60 leave note 62 held.
    EXPECT_EQ(rig.manager.GetHeldNoteCount(0), 1u);
}

TEST(ProcessDataManager, NoteOffsOnlyLetsReleasesThrough)
{
    Rig rig;
    std::int32_t code = ProcessDataManager::kNoteOffsOnly;
    rig.host.mInputEvents.NoteOn(0, 60, 0.5f);
    rig.host.mInputEvents.NoteOff(1, 60);
    rig.host.mInputEvents.NoteOff(2, 70); // not held: the count stays
    rig.manager.SetUpNorvaneProcessData(rig.host.mData, rig.record, 0, rig.engine.handler.get(), true);
    rig.manager.SetUpMidi(rig.host.mData, rig.record, 0, rig.engine.handler.get(), code);
    // The note-on is dropped and both releases pass, even the one for note 70, which was not
    // sounding: the engine may know of a note this count does not.
    EXPECT_EQ(MidiWords(rig.record), (std::vector<std::uint32_t>{MakeMidiWord(0x80, 60, 0), MakeMidiWord(0x80, 70, 0)}));
    // Note 60 was not let in and so was not counted. Its release and that of 70 must not take the
    // unsigned count below zero.
    EXPECT_EQ(rig.manager.GetHeldNoteCount(0), 0u);
}

TEST(ProcessDataManager, TooManyHostEventsFillWhatIsLeftAndLogOnce)
{
    TestSupport::LogRecorder recorder;
    Rig rig;
    AudioFaults::Shared().LogPending(); // what earlier tests left behind, unwritten
    TestSupport::ScopedLogging logging({{"process", CLog::Error}}, &recorder);
    // Ten keyboard notes are queued ahead of the host's events, so the host does not find the
    // whole record free.
    for (int i = 0; i < 10; ++i)
        rig.PushFloat(kFirstKey + ParamId(i), 0.5f);
    // 3000 releases with offsets kept to 0..255 and pitches to 0..127, so that nothing but their
    // number is out of order.
    for (int i = 0; i < 3000; ++i)
        rig.host.mInputEvents.NoteOff(i % 256, i % 128);
    rig.SetUpOnly();
    // 3010 events ask for 1024 places. The remaining 1986 are ignored, yet they make a single log
    // line below, not one each.
    EXPECT_EQ(rig.record.Data().mMidiEventCount, 1024u);
    rig.manager.timerCallback();
    EXPECT_EQ(std::count_if(recorder.lines.begin(), recorder.lines.end(), [](const std::string& line) {
                  return line.find("too many midi messages in input, overflow, some message are ignored") !=
                         std::string::npos;
              }),
              1);
}

// ---------------------------------------------------------------------------------------------
// Engine output

// With the toolkit's message loop running, the drain sleeps once half a second of drains found
// nothing to take; a block that leaves nothing wakes nobody, and the first block that leaves
// something (a value the engine sent back, or what the caller knows of) wakes it, which takes it
// at once.
TEST(ProcessDataManager, TheDrainSleepsWhileNothingComesBackAndTheNextBlockWithWorkWakesIt)
{
    // Starts the toolkit's message system for this test. Declared before the rig so that it is
    // still there when the rig's manager and its timer are destroyed.
    const juce::ScopedJuceInitialiser_GUI toolkit;
    Rig rig;
    // Handles pending events and returns as soon as there are none; true means do not wait for
    // one. The limit of 100 keeps events that post further events from holding the test up.
    const auto serve = [] {
        for (int turn = 0; turn < 100 && juce::dispatchNextMessageOnSystemQueue(true); ++turn)
        {
        }
    };
    // A block in which the engine sends back the given number of values, each one 0.5 for engine
    // parameter 1 at offset 0. It does not ring the drain; the test does that itself with
    // WakeIfPending.
    const auto block = [&](int values) {
        rig.manager.SetUpNorvaneProcessData(rig.host.mData, rig.record, 0, rig.engine.handler.get(), true);
        for (int i = 0; i < values; ++i)
            rig.record.AddOutputValue({1, 0.0f, 0.5f});
        rig.manager.TearDownNorvaneProcessData(rig.record, rig.host.mData, 0, rig.engine.handler.get(), true);
    };
    ASSERT_TRUE(rig.manager.IsDraining());
    // Starts at 1 and so runs one drain less than the limit. The single drain after the check is
    // the one that reaches it.
    for (int drain = 1; drain < ProcessDataManager::kIdleDrainsBeforeSleep; ++drain)
        rig.manager.timerCallback();
    EXPECT_TRUE(rig.manager.IsDraining()) << "asleep before half a second of empty drains";
    rig.manager.timerCallback();
    EXPECT_FALSE(rig.manager.IsDraining());

    block(0);
    // With false, the caller knows of no work of its own, so only what the manager finds pending
    // may ring the drain.
    rig.manager.WakeIfPending(false);
    serve();
    EXPECT_FALSE(rig.manager.IsDraining()) << "a block that left nothing woke the drain";

    block(1);
    rig.manager.WakeIfPending(false);
    serve();
    EXPECT_TRUE(rig.manager.IsDraining());
    ASSERT_EQ(rig.controller.mReceived.size(), 1u) << "the woken drain took the value at once";
    EXPECT_EQ(rig.controller.mReceived[0].first, kGain);

    // The value taken above started the idle count again, so going back to sleep needs the full
    // number of empty drains.
    for (int drain = 0; drain < ProcessDataManager::kIdleDrainsBeforeSleep; ++drain)
        rig.manager.timerCallback();
    ASSERT_FALSE(rig.manager.IsDraining());
    // The count is noted because the wake must lead to an actual drain, not just to a running
    // timer: the deliveries have to grow.
    const int deliveries = rig.controller.mDeliveries;
    rig.manager.WakeIfPending(true);
    serve();
    EXPECT_TRUE(rig.manager.IsDraining()) << "the caller's work did not wake the drain";
    EXPECT_GT(rig.controller.mDeliveries, deliveries);

    // A fault the audio path met is work too: its line waits for no other reason to drain.
    for (int drain = 0; drain < ProcessDataManager::kIdleDrainsBeforeSleep; ++drain)
        rig.manager.timerCallback();
    ASSERT_FALSE(rig.manager.IsDraining());
    TestSupport::LogRecorder recorder;
    {
        const TestSupport::ScopedLogCapture capture({{"process", CLog::Error}}, &recorder);
        // Raised directly in place of a block that meets the fault. No value is queued, so the
        // pending fault is the only thing that can wake the drain.
        AudioFaults::Shared().Raise(AudioFault::EngineParamIdMinusOne);
        rig.manager.WakeIfPending(false);
        serve();
        EXPECT_TRUE(rig.manager.IsDraining()) << "the fault did not wake the drain";
        EXPECT_TRUE(recorder.WaitForLine("Trying to send param id -1 to engine"));
    }
}

// The audio thread rings the sleeping drain and the plug-in's message thread runs it, while another
// thread (a host releasing the instance) destroys the manager: the destruction waits for the drain
// under way before it empties the rings that drain reads, so every value the block sent back
// reaches the controller exactly once. The drain is held in the middle of its values until the
// destruction has begun. Several rounds, each with a manager of its own.
TEST(ProcessDataManager, DestroyingTheManagerWaitsForTheDrainItsBellStarted)
{
    constexpr int kRounds = 10;
    constexpr int kValues = 8;
    // Keeps the plug-in's own message thread running for the whole test. The drain runs there,
    // apart from the test thread that plays audio and the one that destroys.
    const auto runner = Norvane::WrapperLib::LinuxMessageThread::Acquire();
    TestController controller;
    TestSlots slots;
    CounterEngine engine;
    slots.mHandlers[0] = engine.handler.get();
    EngineRecord engineRecord;
    ProcessDataWithBuffers& record = engineRecord.record;
    TestSupport::HostBlock host{256};
    TestSupport::LogRecorder recorder;
    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE(round);
        controller.mReceived.clear();
        // Optional, so that the manager can be built on the message thread and destroyed on
        // another. Controller, slots and engine are shared by the rounds and outlive each manager.
        std::optional<ProcessDataManager> manager;
        const bool asleep = TestSupport::OnMessageThread([&] {
            manager.emplace();
            manager->SetUp(&controller, &slots);
            manager->InitSlotValues(0);
            // Enough empty drains to put it to sleep. Otherwise an ordinary timer tick could take
            // the values, and the ring would not be what started the drain.
            for (int drain = 0; drain < ProcessDataManager::kIdleDrainsBeforeSleep; ++drain)
                manager->timerCallback();
            return !manager->IsDraining();
        });
        ASSERT_TRUE(asleep) << "the drain did not go to sleep";

        // Two signals make the overlap certain: the drain reports through the first that it is at
        // its first value, then waits on the second until the test lets it go on.
        std::promise<void> draining;
        std::future<void> drainStarted = draining.get_future();
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        controller.mOnEngineValue = [&, first = true]() mutable {
            // The callback runs for each value, but a promise can be set only once, so later
            // values pass straight through.
            if (!std::exchange(first, false))
                return;
            draining.set_value();
            released.wait();
        };
        manager->SetUpNorvaneProcessData(host.mData, record, 0, engine.handler.get(), true);
        for (int i = 0; i < kValues; ++i)
            record.AddOutputValue({1, 0.0f, 0.5f});
        manager->TearDownNorvaneProcessData(record, host.mData, 0, engine.handler.get(), true);
        manager->WakeIfPending(false);
        // Limited to a minute, so a drain that does not wake fails the test instead of hanging it.
        ASSERT_EQ(drainStarted.wait_for(std::chrono::minutes(1)), std::future_status::ready)
            << "the ring did not wake the drain";

        std::thread destroying;
        {
            const TestSupport::ScopedLogCapture capture({{"exit", CLog::Debug}}, &recorder);
            destroying = std::thread([&manager] { manager.reset(); });
            // The drain may go on only after the destructor has written this line. Released
            // sooner, it could finish its values before the destruction began, and the round would
            // show nothing.
            EXPECT_TRUE(recorder.WaitForLine("[~ProcessDataManager]")) << "the destruction did not begin";
        }
        release.set_value();
        destroying.join();
        // The callback refers to this round's promises, so it has to go before they do; the
        // controller lives on into the next round.
        controller.mOnEngineValue = nullptr;
        EXPECT_EQ(controller.mReceived.size(), std::size_t(kValues))
            << "the destruction emptied the rings under the running drain";
        // The lines are cleared for the next round, whose wait would otherwise be met at once by
        // this round's destructor line.
        std::lock_guard lock(recorder.mutex);
        recorder.lines.clear();
    }
}

TEST(ProcessDataManager, AFullOutputQueueStopsCollectionUntilTheTimerDrainsIt)
{
    TestSupport::LogRecorder recorder;
    Rig rig;
    AudioFaults::Shared().LogPending(); // what earlier tests left behind
    TestSupport::ScopedLogging logging({{"parameters", CLog::Error}}, &recorder);
    // One block whose engine sends back that many values. It returns what the tear-down returns,
    // which stays true when the queue is full: losing values does not fail the block.
    auto tearDownWith = [&](int values) {
        rig.manager.SetUpNorvaneProcessData(rig.host.mData, rig.record, 0, rig.engine.handler.get(), true);
        for (int i = 0; i < values; ++i)
            rig.record.AddOutputValue({1, 0.0f, 0.5f});
        return rig.manager.TearDownNorvaneProcessData(rig.record, rig.host.mData, 0, rig.engine.handler.get(), true);
    };
    ASSERT_TRUE(tearDownWith(4000));
    ASSERT_TRUE(tearDownWith(1000));
    // The first 4000 values fit and the second block finds room for 96 more, which fills the 4096
    // places. The other 904 are lost.
    EXPECT_EQ(rig.manager.GetSlotQueues(0).mParamOutputQueue.Size(), 4096u);
    EXPECT_TRUE(rig.manager.IsOutputOverflowing(0));
    ASSERT_TRUE(tearDownWith(10));
    const auto fullQueueLines = [&] {
        std::lock_guard lock(recorder.mutex);
        return std::count_if(recorder.lines.begin(), recorder.lines.end(), [](const std::string& line) {
            return line.find("No more space available in the parameter output queue") != std::string::npos;
        });
    };
    EXPECT_EQ(fullQueueLines(), 0) << "the audio path only counts the fault; the drain logs it";

    rig.manager.timerCallback();
    // Two blocks ran against the full queue, but the drain writes one line for the fault, not one
    // per value or per block.
    EXPECT_EQ(fullQueueLines(), 1);
    EXPECT_EQ(rig.controller.mReceived.size(), 514u) << "a tick delivers at most 514 values per slot";
    EXPECT_FALSE(rig.manager.IsOutputOverflowing(0));
    EXPECT_EQ(rig.controller.mReceived[0].first, kGain);
    // The 514 values reach the controller together in one delivery. Taking them makes room again,
    // which is why the overflow state above has ended.
    EXPECT_EQ(rig.controller.mDeliveries, 1);
    ASSERT_TRUE(tearDownWith(1));
    // Collection has resumed: 4096 less the 514 delivered plus the new value makes 3583.
    EXPECT_EQ(rig.manager.GetSlotQueues(0).mParamOutputQueue.Size(), 4096u - 514u + 1u);
}

TEST(ProcessDataManager, EngineValuesAreScaledBackAndEchoedToTheHardware)
{
    OutputMidiQueues hardware;
    hardware.SetActive(true);
    Rig rig;
    rig.controller.mOutputMidi = &hardware;
    rig.manager.SetUp(&rig.controller, &rig.slots); // the second call logs and takes the new manager
    rig.manager.SetUpNorvaneProcessData(rig.host.mData, rig.record, 0, rig.engine.handler.get(), true);
    // An output value is written as engine index, offset and value.
    rig.record.AddOutputValue({2, 3.0f, 0.5f}); // "Mode": engine value 0.5 of 3 is the middle item
    rig.record.AddOutputValue({3, 4.0f, 0.25f});
    ASSERT_TRUE(rig.manager.TearDownNorvaneProcessData(rig.record, rig.host.mData, 0, rig.engine.handler.get(), true));
    OutputValue value;
    auto& queue = rig.manager.GetSlotQueues(0).mParamOutputQueue;
    ASSERT_TRUE(queue.Pop(value));
    EXPECT_EQ(value.mId, kMode);
    EXPECT_FLOAT_EQ(value.mValue, 0.5f);
    // Values keep the order in which the engine sent them. The second one's offset, given as 4.0,
    // becomes the whole sample 4.
    ASSERT_TRUE(queue.Pop(value));
    EXPECT_EQ(value.mId, kLevel);
    EXPECT_EQ(value.mSampleOffset, 4);
    MidiParameterPacket packet;
    ASSERT_TRUE(hardware.GetParameterQueue().Pop(packet)) << "Level asks for hardware feedback";
    EXPECT_EQ(packet.mId, kLevel);
    // Two values went to the controller but only one packet to the hardware: kMode did not ask for
    // feedback and must not appear here.
    EXPECT_FALSE(hardware.GetParameterQueue().Pop(packet));
}

TEST(ProcessDataManager, OutputMessagesUseTheArenaOrTheReserveAndArriveOverTicks)
{
    Rig rig;
    // The two buffers hold different bytes, so the contents show further down that each message
    // arrived with its own payload.
    std::vector<std::byte> large(10000, std::byte{1});
    std::vector<std::byte> small(100, std::byte{2});
    rig.manager.SetUpNorvaneProcessData(rig.host.mData, rig.record, 0, rig.engine.handler.get(), true);
    // 600 messages of 100 bytes for engine parameter 10, the text, of which the first is then
    // replaced by the large one.
    std::vector<Norvane::Processor::DataParameterChange> messages(600, {10, 100, small.data()});
    messages[0] = {11, 10000, large.data()}; // "Picture"
    // The record only points at the messages and their bytes, so the vectors have to stay
    // unchanged until the tear-down has copied them.
    rig.record.Data().mOutputMessages = messages.data();
    rig.record.Data().mOutputMessageCount = 600;
    ASSERT_TRUE(rig.manager.TearDownNorvaneProcessData(rig.record, rig.host.mData, 0, rig.engine.handler.get(), true));

    auto& queue = rig.manager.GetSlotQueues(0).mMessageOutputQueue;
    // The queue has 512 places, so the last 88 of the 600 messages do not get in. Those that do
    // are the first ones, the picture in front.
    EXPECT_EQ(queue.Size(), 512u);
    EXPECT_FALSE(queue.Front()->mFromArena) << "10000 bytes are more than an arena payload";
    EXPECT_TRUE(queue.Front()->mFromReserve);

    rig.manager.timerCallback();
    // One tick takes a good part but need not take everything, so the rest is drained in a loop.
    // The final count of 512 shows that spreading them over ticks lost none and repeated none.
    EXPECT_GE(rig.controller.mReceived.size(), 300u);
    while (!queue.IsEmpty())
        rig.manager.timerCallback();
    ASSERT_EQ(rig.controller.mReceived.size(), 512u);
    EXPECT_EQ(rig.controller.mReceived[0].first, kPicture);
    EXPECT_EQ(rig.controller.mReceived[0].second.GetLength(), 10000u);
    EXPECT_EQ(rig.controller.mReceived[1].first, kText);
    EXPECT_EQ(rig.controller.mReceived[1].second.GetData()[0], std::byte{2});
}

TEST(ProcessDataManager, AnArenaPayloadOutOfOrderEndsOnlyThatSlotsTick)
{
    TestSupport::LogRecorder recorder;
    Rig rig;
    TestSupport::ScopedLogging logging({{"message", CLog::Error}}, &recorder);
    OutputMessageArena& arena = rig.manager.GetArena(0);
    std::byte* first = arena.Take(10);
    std::byte* second = arena.Take(10);
    // Arena payloads have to be released in the order they were taken. Only the second one is
    // queued, so at the front of the queue the drain meets a payload that is not the arena's
    // oldest.
    rig.manager.GetSlotQueues(0).mMessageOutputQueue.Push({kText, true, 10, second}); // the first one was lost
    // The following slot has an ordinary value waiting. It shows that the fault ends the work on
    // slot 0 alone and the same tick goes on to slot 1.
    rig.manager.GetSlotQueues(1).mParamOutputQueue.Push({kParamIdsPerSlot + 1, 0, 0.5f});
    rig.manager.timerCallback();
    EXPECT_TRUE(Contains(recorder.lines, "ProcessDataManager::timerCallback working quit unexpectedly"));
    ASSERT_EQ(rig.controller.mReceived.size(), 1u) << "slot 1 is still served";
    EXPECT_EQ(rig.controller.mReceived[0].first, kParamIdsPerSlot + 1);
    (void)first;

    OutputMessage empty;
    // A message without a payload has nothing to give back to the arena. Releasing it throws, so a
    // mix-up is noticed at once.
    EXPECT_THROW(ProcessDataManager::ReleaseMessage(arena, empty), std::logic_error);
}

TEST(ProcessDataManager, EchoesTheEnginesMidiInputToTheHostOnTheOverrideChannel)
{
    Rig rig;
    // Sets output channel 5 for slot 0. The notes come in on channel 0, so a 5 in the host's
    // events can only come from this setting.
    rig.manager.SetSlotMidiOutput(0, {5, true, 0});
    rig.host.mInputEvents.NoteOn(12, 60, 1.0f, 0);
    rig.host.mInputEvents.NoteOff(40, 60, 0.0f, 0);
    // The echo is written when the block is torn down, so setting the block up alone would leave
    // the host's output list empty.
    ASSERT_TRUE(rig.RunBlock());
    const auto& out = rig.host.mOutputEvents.Events();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, Steinberg::Vst::Event::kNoteOnEvent);
    EXPECT_EQ(out[0].noteOn.channel, 5);
    // Only the channel is replaced; the position within the block and the velocity are passed on
    // as they came.
    EXPECT_EQ(out[0].sampleOffset, 12);
    EXPECT_FLOAT_EQ(out[0].noteOn.velocity, 1.0f);
    EXPECT_EQ(out[1].type, Steinberg::Vst::Event::kNoteOffEvent);
    EXPECT_EQ(out[1].noteOff.channel, 5);
}

TEST(ProcessDataManager, APartsNotesLightBothKeyboards)
{
    Rig rig;
    CounterEngine part;
    // Slot 1 becomes a second engine with the same instrument. Its handler is in place before
    // InitSlotValues and before its first block.
    rig.controller.mInstruments[1] = ProcessDataTest::kInstrument;
    rig.slots.mHandlers[1] = part.handler.get();
    rig.manager.InitSlotValues(1);
    rig.host.mInputEvents.NoteOn(0, 60, 1.0f);
    ASSERT_TRUE(rig.RunBlock(1));
    // A map keeps the last value shown for each key, so the check depends neither on the order of
    // the two keys nor on repeats.
    std::map<ParamId, float> shown;
    OutputValue value;
    while (rig.manager.GetSlotQueues(1).mParamOutputQueue.Pop(value))
        shown[value.mId] = value.mValue;
    // One note on slot 1 lights key 60 twice, as slot 1's own parameter and as the main
    // keyboard's. Both values travel in slot 1's output queue.
    EXPECT_EQ(shown, (std::map<ParamId, float>{{kParamIdsPerSlot + kFirstKey + 60, 1.0f}, {kFirstKey + 60, 1.0f}}));

    rig.host.ClearEvents();
    rig.host.mInputEvents.NoteOff(0, 60);
    ASSERT_TRUE(rig.RunBlock(1));
    shown.clear();
    while (rig.manager.GetSlotQueues(1).mParamOutputQueue.Pop(value))
        shown[value.mId] = value.mValue;
    EXPECT_EQ(shown, (std::map<ParamId, float>{{kParamIdsPerSlot + kFirstKey + 60, 0.0f}, {kFirstKey + 60, 0.0f}}));
}

TEST(ProcessDataManager, BadSlotsAndInstrumentsAreRefusedButCopiesStillGoBack)
{
    TestSupport::LogRecorder recorder;
    Rig rig;
    TestSupport::ScopedLogging logging({{"process", CLog::Error}}, &recorder);
    // Slot 4 is the first one past the queues, so it is refused before the missing handler
    // matters.
    EXPECT_FALSE(rig.manager.TearDownNorvaneProcessData(rig.record, rig.host.mData, 4, nullptr, true));
    const std::array<std::byte, 256> text{};
    rig.manager.PushParamDataToProcessorFromUIThread(kText, text.data(), text.size());
    // The block takes the text out of the input queue, so its copy is now with the block and
    // depends on the tear-down to get back.
    rig.SetUpOnly();
    EXPECT_FALSE(rig.manager.TearDownNorvaneProcessData(rig.record, rig.host.mData, 0, nullptr, true));
    // The tear-down failed for want of a handler but still returned the copy. Otherwise a refused
    // block would leak the data values it had taken.
    EXPECT_EQ(rig.manager.GetSlotQueues(0).mReturnedDataMessages.Size(), 1u);
    rig.manager.timerCallback(); // writes the block's lines (and frees the copy)
    EXPECT_TRUE(Contains(recorder.lines, "Wrong slot id in TearDownNorvaneProcessData: 4"));
    EXPECT_TRUE(Contains(recorder.lines, "Wrong InstrumentId in TearDownNorvaneProcessData: "));
}

// A block's faults are only counted on the audio thread (a log line there takes the log's lock and
// allocates); the drain writes each line later on its own thread, with the text the block used to
// write: where it was located, still with its position, and a parameter by its name.
TEST(ProcessDataManager, TheBlocksFaultLinesAreWrittenByTheDrainNeverOnTheAudioThread)
{
    // One fault and how to cause it. A null arrange means that a plain rig is enough, and each
    // text in lines has to be found in the log after the drain.
    struct Case
    {
        const char* name;
        std::function<void(Rig&)> arrange; // on the test's thread
        std::function<void(Rig&)> block;   // on the audio thread
        std::vector<std::string> lines;
    };
    // SetUp is not called on this one, so its block has to stop at the first check.
    ProcessDataManager notSetUp;
    EveryDestinationMacros macros;
    // Holds the handler that two of the cases build for themselves. Kept out here because it has
    // to outlive their arrange step; the loop releases it at the end of each round.
    std::unique_ptr<PlugInHandler> uninitialised;
    // Takes the host's data by value, so a case can pass its altered copy. The audio is left to
    // the buses that this copy names.
    const auto setUpFor = [](Rig& rig, Steinberg::Vst::ProcessData host) {
        rig.manager.SetUpNorvaneProcessData(host, rig.record, 0, rig.engine.handler.get(), false);
    };
    const std::vector<Case> cases{
        {"a manager not set up", nullptr,
         [&](Rig& rig) { notSetUp.SetUpNorvaneProcessData(rig.host.mData, rig.record, 0, nullptr, false); },
         {"ProcessDataManager.cpp:", " [SetUpNorvaneProcessData] you need to call setup first"}},
        {"a slot past the queues", nullptr,
         [](Rig& rig) {
             rig.manager.SetUpNorvaneProcessData(rig.host.mData, rig.record, ProcessDataManager::kQueueSlots, nullptr,
                                                 false);
         },
         {" [SetUpNorvaneProcessData] This function be called from the audio thread, OR the audio thread ID is "
          "wrong which means another functions has been called from the wrong thread"}},
        {"more per-slot MIDI outputs than the record holds",
         [](Rig& rig) { rig.record.Data().mSlotMidiOutputCount = ProcessDataWithBuffers::kMaxSlotMidiOutputs + 2; },
         [](Rig& rig) { rig.SetUpOnly(); },
         {" [SetUpNorvaneProcessData] The engine requires 6 slot midi outputs, but ProcessDataWithBuffers supports "
          "a maximum of 4"}},
        {"no output bus", nullptr,
         [&](Rig& rig) {
             Steinberg::Vst::ProcessData host = rig.host.mData;
             host.numOutputs = 0;
             host.outputs = nullptr;
             setUpFor(rig, host);
         },
         {"no output bus ..."}},
        {"a three-channel output bus", nullptr,
         [&](Rig& rig) {
             // The bus has no channel pointers at all. It has to be refused by its count of 3
             // before a channel is read.
             Steinberg::Vst::AudioBusBuffers bus{};
             bus.numChannels = 3;
             Steinberg::Vst::ProcessData host = rig.host.mData;
             host.numOutputs = 1;
             host.outputs = &bus;
             setUpFor(rig, host);
         },
         {"nb of channels not supported: 3"}},
        {"more host points than the engine's record holds",
         [](Rig& rig) {
             Steinberg::int32 index = 0;
             TestSupport::HostParamQueue& queue = rig.host.mChanges.Add(kGain, {});
             // Runs up to and including the maximum, so exactly one point is too many.
             for (std::uint32_t i = 0; i <= ProcessDataWithBuffers::kMaxParameterPoints; ++i)
                 queue.addPoint(0, 0.5, index);
         },
         [](Rig& rig) { rig.SetUpOnly(); },
         {" [AddEnginePoints] too many param messages in input, overflow, param Gain ignored"}},
        {"a macro source whose destinations the record cannot hold",
         [&](Rig& rig) {
             rig.controller.mMacros = &macros;
             MidiCcAssignment assignment;
             assignment.mTargetId = kGain;
             assignment.mFound = true;
             assignment.mActive = true;
             assignment.mMaximum = 1.0f;
             rig.controller.mAssignments[{7, 2}] = assignment;
             Steinberg::int32 index = 0;
             // The points go to the helper of controller 7 on channel 2, so they pass through the
             // assignment to kGain and from there through the macros: 160 * 108 = 17280 points for
             // the record.
             TestSupport::HostParamQueue& queue = rig.host.mChanges.Add(kFirstHelper + 2 * 130 + 7, {});
             for (int i = 0; i < 160; ++i) // 160 points to 108 destinations each
                 queue.addPoint(0, 0.5, index);
         },
         [](Rig& rig) { rig.SetUpOnly(); },
         {"too many param messages in input, overflow, mappable param Gain ignored"}},
        {"a value for an engine not initialised",
         [&](Rig& rig) {
             // The handler is built but Initialize is not called, so it exists in the slot and has
             // no engine parameters to address.
             uninitialised = std::make_unique<PlugInHandler>("uninitialised", std::int32_t(kInstrument),
                                                             rig.engine.factories.mProcessor.get(), nullptr);
             rig.slots.mHandlers[0] = uninitialised.get();
             rig.host.mChanges.Add(kGain, {{0, 0.5}});
         },
         [](Rig& rig) { rig.SetUpOnly(); },
         {"Failed to CreateParameterPacket for param : Gain",
          " [CreateParameterPacket]  The Pluginhandler is not initialized "}},
        {"a host point for a parameter the engine lacks",
         [&](Rig& rig) {
             // The probe is a function the test engine's library exports. It gives access to
             // settings of that very library, so it has to be asked of the instance the rig
             // loaded.
             const auto probe = reinterpret_cast<TestEngineProbeFunction>(
                 rig.engine.library.GetFunction(kTestEngineProbeName, false));
             ASSERT_NE(probe, nullptr);
             probe()->mDuplicateId = true; // "Level" comes with "Offset"'s id: the engine has no id 3
             uninitialised = std::make_unique<PlugInHandler>("Threefold", std::int32_t(kInstrument),
                                                             rig.engine.factories.mProcessor.get(), nullptr);
             ASSERT_TRUE(uninitialised->Initialize());
             // The setting is needed only while Initialize reads the engine's parameters. It is
             // switched back at once, as handlers made later from the same library would get the
             // duplicate id too. Without id 3 the map holds 0, 1 and 2, hence the size of 3 in the
             // log line.
             probe()->mDuplicateId = false;
             rig.slots.mHandlers[0] = uninitialised.get();
             rig.host.mChanges.Add(kLevel, {{0, 0.5}});
         },
         [](Rig& rig) { rig.SetUpOnly(); },
         {"Failed to CreateParameterPacket for param : Level",
          " [CreateParameterPacket] processor param id 3 (Level) not found on audio engine (map size is 3) "
          "'Threefold'"}},
        {"a user interface value for another instrument",
         [](Rig& rig) {
             rig.controller.mInstruments[0] = kOtherInstrument;
             rig.PushFloat(kGain, 0.5f);
         },
         [](Rig& rig) { rig.SetUpOnly(); },
         {" GUI pushed an internal parameter for the wrong instrument"}},
        {"an unknown and an unreadable host point",
         [](Rig& rig) {
             rig.host.mChanges.Add(5000, {{0, 0.5}});
             rig.host.mChanges.Add(kGain, {{0, 0.5}}).MakeUnreadable(0);
         },
         [](Rig& rig) { rig.SetUpOnly(); },
         {"error paramid unknown", "error when reading event"}},
        {"more host events than the record holds",
         [](Rig& rig) {
             // One release more than the record holds. The first kMaxMidiEvents fit and the last
             // one causes the fault.
             for (std::uint32_t i = 0; i <= ProcessDataWithBuffers::kMaxMidiEvents; ++i)
                 rig.host.mInputEvents.NoteOff(0, 60);
         },
         [](Rig& rig) { rig.SetUpOnly(); },
         {"too many midi messages in input, overflow, some message are ignored"}},
        {"a block torn down for a slot past the queues", nullptr,
         [](Rig& rig) { rig.manager.TearDownNorvaneProcessData(rig.record, rig.host.mData, 4, nullptr, true); },
         {"Wrong slot id in TearDownNorvaneProcessData: 4"}},
        {"a block torn down without an instrument", nullptr,
         [](Rig& rig) { rig.manager.TearDownNorvaneProcessData(rig.record, rig.host.mData, 0, nullptr, true); },
         {"Wrong InstrumentId in TearDownNorvaneProcessData: "}},
        {"an engine value of no parameter", nullptr,
         [](Rig& rig) {
             // The record is set up as for a normal block first. Then an output value with the
             // unknown id 999 is written into its array directly, as an engine would leave it.
             rig.SetUpOnly();
             auto& data = rig.record.Data();
             data.mOutputValues[0] = {999, 0.0f, 0.5f};
             data.mOutputValueCount = 1;
             rig.manager.TearDownNorvaneProcessData(rig.record, rig.host.mData, 0, rig.engine.handler.get(), true);
         },
         {"Audio Engine parameter not found on processor (ProcessorParamId =999)"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // A rig for each case, so values, assignments or handlers of one case cannot cause a line
        // in the next.
        Rig rig;
        AudioFaults::Shared().LogPending(); // what earlier tests left behind, unwritten
        TestSupport::ThreadLogRecorder recorder;
        TestSupport::ScopedLogging logging({{"process", CLog::Info},
                                            {"message", CLog::Error},
                                            {"midi", CLog::Error},
                                            {"parameters", CLog::Error},
                                            {"internal", CLog::Error}},
                                           &recorder);
        if (test.arrange)
            test.arrange(rig);
        std::thread::id audioThread;
        // A real second thread, because the test tells by thread who wrote a line. On the test's
        // own thread, the block's lines and the drain's could not be told apart.
        std::thread audio([&] {
            audioThread = std::this_thread::get_id();
            test.block(rig);
        });
        // After the join, the id stored by the thread can be read here without a lock.
        audio.join();
        EXPECT_EQ(recorder.LinesOf(audioThread), 0u) << recorder.FirstLineOf(audioThread);

        rig.manager.timerCallback();
        // Asked again after the drain: the lines now exist, and none of them may be booked to the
        // audio thread.
        EXPECT_EQ(recorder.LinesOf(audioThread), 0u);
        {
            std::lock_guard lock(recorder.mutex);
            for (const std::string& text : test.lines)
                EXPECT_TRUE(Contains(recorder.lines, text)) << text;
        }
        // Takes the recorder off the log before the rig is torn down, so nothing written during
        // that reaches it.
        logging.Log().SetOutput(nullptr);
        // Before the rig's engine library goes.
        rig.slots.mHandlers[0] = rig.engine.handler.get();
        // The slot was first pointed back at the rig's own handler, so that nothing refers to this
        // one when it is destroyed.
        uninitialised.reset();
    }
}

TEST(ProcessDataManager, SettingUpTheMainSlotSilencesAProtocolTwoController)
{
    OutputMidiQueues hardware;
    hardware.SetActive(true);
    hardware.SetProtocol(2);
    Rig rig;
    rig.controller.mOutputMidi = &hardware;
    // A manager of its own, since the rig's was already set up at a time when the controller had
    // no hardware queues.
    ProcessDataManager manager;
    manager.SetUp(&rig.controller, &rig.slots);
    manager.InitSlotValues(0);
    std::uint32_t word = 0;
    ASSERT_TRUE(hardware.GetNotesQueue().Pop(word));
    // In MIDI terms, 0xB0 is a control change on the first channel and 0x7B is controller 123, all
    // notes off. The second word is the same for the next channel.
    EXPECT_EQ(word, 0x7BB0u);
    ASSERT_TRUE(hardware.GetNotesQueue().Pop(word));
    EXPECT_EQ(word, 0x7BB1u);
    // Also checks that someone was told of the two words: without a signal this call would wait
    // and the test would hang.
    hardware.WaitForWork(); // woken: returns at once
}

// ---------------------------------------------------------------------------------------------
// The audio path allocates nothing

// An output message the engine may not lose finds room without an allocation: one larger than an
// arena payload, or one that meets the arena full, takes the slot's reserve, sized for the
// instrument's largest such message. One that may be lost is dropped where the arena is full; one no
// store can hold is dropped and counted, and the drain writes its line.
TEST(ProcessDataManager, OutputMessagesFindRoomWithoutAnAllocation)
{
    using Message = Norvane::Processor::DataParameterChange;
    using Received = std::vector<std::pair<ParamId, std::uint64_t>>;
    // One byte more than half of kMessageReserveLimit, 2097153 bytes, which is too large for the
    // reserve. The shorter messages use the start of the same buffer.
    const std::vector<std::byte> bytes(ProcessDataManager::kMessageReserveLimit / 2 + 1, std::byte{7});
    const Message filler{10, 8192, bytes.data()}; // five fill the arena
    // What the engine sends and what must reach the controller. With fillArena, five fillers go
    // ahead on both sides, so the case lists only what comes after them.
    struct Case
    {
        const char* name;
        bool fillArena;
        std::vector<Message> messages; // after the fillers
        Received received;             // after the fillers'
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        {"larger than an arena payload", false, {{11, 10000, bytes.data()}}, {{kPicture, 10000}}, {}},
        {"meeting the arena full",
         true,
         {{10, 256, bytes.data()}, {11, 10000, bytes.data()}},
         {{kText, 256}, {kPicture, 10000}},
         {}},
        {"one that may be lost, meeting the arena full",
         true,
         {{12, 64, bytes.data()}, {10, 256, bytes.data()}},
         {{kText, 256}},
         {}},
        {"larger than the reserve takes",
         false,
         {{10, std::int64_t(bytes.size()), bytes.data()}, {10, 256, bytes.data()}},
         {{kText, 256}},
         {"Engine output messages lost for want of room: 1 (2097153 bytes), the last of param Text"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Rig rig;
        ASSERT_NE(rig.manager.GetMessageReserve(0), nullptr);
        // The reserve is sized when the slot is set up, from the largest message that must not be
        // lost. Doing it then spares the audio thread an allocation later.
        EXPECT_EQ(rig.manager.GetMessageReserve(0)->GetSizes().mMaxPayload, 10000u) << "the Picture's size";
        AudioFaults::Shared().LogPending(); // what earlier tests left behind, unwritten
        TestSupport::ThreadLogRecorder recorder;
        TestSupport::ScopedLogging logging(
            {{"process", CLog::Info}, {"internal", CLog::Error}, {"parameters", CLog::Error}}, &recorder);
        // The fillers come first in the same block, so the arena is already full when the case's
        // own messages are stored. No drain runs in between that could free a place.
        std::vector<Message> messages(test.fillArena ? 5 : 0, filler);
        messages.insert(messages.end(), test.messages.begin(), test.messages.end());
        Received expected(test.fillArena ? 5 : 0, {kText, 8192});
        expected.insert(expected.end(), test.received.begin(), test.received.end());
        // The block is set up before the messages are attached, in the order a real block has: the
        // engine leaves its output between set-up and tear-down.
        rig.SetUpOnly();
        rig.record.Data().mOutputMessages = messages.data();
        rig.record.Data().mOutputMessageCount = std::int32_t(messages.size());

        std::size_t allocations = 0;
        std::thread::id audioThread;
        std::thread audio([&] {
            audioThread = std::this_thread::get_id();
            // Created inside the thread and read right after the call, so that starting the thread
            // and storing its id are not counted.
            TestSupport::AllocationCounter counter;
            EXPECT_TRUE(
                rig.manager.TearDownNorvaneProcessData(rig.record, rig.host.mData, 0, rig.engine.handler.get(), true));
            allocations = counter.Count();
        });
        audio.join();
        EXPECT_EQ(allocations, 0u);
        EXPECT_EQ(recorder.LinesOf(audioThread), 0u) << recorder.FirstLineOf(audioThread);

        rig.manager.timerCallback();
        Received received;
        for (const auto& [id, value] : rig.controller.mReceived)
        {
            received.emplace_back(id, value.GetLength());
            // The bytes have to be intact as well as the length, as they were copied to the arena
            // or the reserve and read back from there.
            EXPECT_EQ(value.GetData()[0], std::byte{7});
        }
        // The order is part of the check: a message from the reserve must not overtake or fall
        // behind those from the arena.
        EXPECT_EQ(received, expected);
        {
            std::lock_guard lock(recorder.mutex);
            for (const std::string& text : test.lines)
                EXPECT_TRUE(Contains(recorder.lines, text)) << text;
        }
        // The recorder stops receiving before the rig goes, so lines from tearing it down do not
        // end up there.
        logging.Log().SetOutput(nullptr);
    }
}

TEST(ProcessDataManager, ABusyBlockAllocatesNothing)
{
    Rig rig;
    rig.manager.ResizeFeedbackStreams(0, 0);
    // A controller the host hands the processor alone: its values go back to the host and the drain.
    MidiCcAssignment assignment;
    assignment.mTargetId = kLevel;
    assignment.mFound = true;
    assignment.mActive = true;
    rig.controller.mAssignments[{7, 0}] = assignment;
    // Three rounds, so that a block which allocates only at first use, or only once earlier blocks
    // have left something behind, is caught too.
    for (int round = 0; round < 3; ++round)
    {
        rig.host.ClearEvents();
        // Pushing and filling the host's lists may allocate, so this is done before the counter
        // exists: only the block itself is measured.
        for (int i = 0; i < 20; ++i)
            rig.PushFloat(kGain, float(i) / 20.0f);
        rig.PushFloat(kFirstKey + 40, 0.5f);
        // The offsets reach from the first frame to the last of a 256-frame block. With the list
        // parameter, the helper, the key and the 32 notes, one block takes each kind of input
        // except data copies.
        rig.host.mChanges.Add(kOffset, {{0, 0.1}, {128, 0.2}, {255, 0.3}});
        rig.host.mChanges.Add(kMode, {{10, 0.7}});
        rig.host.mChanges.Add(kFirstHelper + 7, {{0, 0.25}, {64, 0.5}});
        for (int i = 0; i < 32; ++i)
            rig.host.mInputEvents.NoteOn(i * 8, 40 + i, 0.5f);
        TestSupport::AllocationCounter counter;
        ASSERT_TRUE(rig.RunBlock());
        EXPECT_EQ(counter.Count(), 0u) << "round " << round;
        // Empties the output queues between rounds, so the next block starts with room and does
        // not take the path for full queues. The count was read before this and leaves the drain
        // out.
        rig.manager.timerCallback();
    }
}
