/*
 * Checks the two pieces that let an audio thread work beside other threads: the rings that carry
 * outgoing MIDI to an output thread, and the flag that keeps a block of audio work apart from
 * another thread's access. The queue tests follow a push through the ring to its pop, and a
 * refused push to the count that a later report logs. Most tests run on one thread so their
 * results are exact; the two that start a thread check the wake-up and the exclusion under real
 * contention.
 */
#include "NorvaneProcessor/OutputMidiQueues.h"
#include "NorvaneProcessor/SlotBusyFlag.h"

#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using Norvane::WrapperLib::MidiParameterPacket;
using Norvane::WrapperLib::OutputMidiQueues;
using Norvane::WrapperLib::SlotBusyFlag;

TEST(OutputMidiQueues, AllNotesOffOnlyForAnActiveProtocolTwoController)
{
    OutputMidiQueues queues;
    queues.SendAllNotesOffOnAudioMidiOutputQueue();
    EXPECT_TRUE(queues.GetNotesQueue().IsEmpty()) << "inactive";
    queues.SetActive(true);
    queues.SetProtocol(1);
    queues.SendAllNotesOffOnAudioMidiOutputQueue();
    EXPECT_TRUE(queues.GetNotesQueue().IsEmpty()) << "protocol 1";

    queues.SetProtocol(2);
    queues.SendAllNotesOffOnAudioMidiOutputQueue();
    // The low byte is the status and the next one the controller number: 0x7BB0 is B0 7B,
    // controller 123 (all notes off) on the first MIDI channel, and 0x7BB1 is the same on the
    // second.
    std::uint32_t word = 0;
    ASSERT_TRUE(queues.GetNotesQueue().Pop(word));
    EXPECT_EQ(word, 0x7BB0u);
    ASSERT_TRUE(queues.GetNotesQueue().Pop(word));
    EXPECT_EQ(word, 0x7BB1u);
    queues.WaitForWork(); // the wake-up is pending, so this returns at once
}

TEST(OutputMidiQueues, FullRingsDropAndLog)
{
    // Declared before the logging that points to it, so it is destroyed after it.
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogging logging({{"parameters", CLog::Error}}, &recorder);
    OutputMidiQueues queues;
    queues.SetActive(true);
    for (std::size_t i = 0; i < OutputMidiQueues::kCapacity; ++i)
        ASSERT_TRUE(queues.AddParameterPacketOnAudioMidiOutputQueue({std::uint32_t(i), 0, 0.5f, 0}));
    // The ring holds exactly kCapacity packets, so this one is refused and makes the "1 dropped"
    // below.
    EXPECT_FALSE(queues.AddParameterPacketOnAudioMidiOutputQueue({1, 0, 0.5f, 0}));
    for (std::size_t i = 0; i < OutputMidiQueues::kCapacity; ++i)
        ASSERT_TRUE(queues.GetNotesQueue().Push(0x90));
    // Without protocol 2 the call below would queue nothing and so drop nothing. With it, both of
    // its words meet a full ring, hence "2 dropped".
    queues.SetProtocol(2);
    queues.SendAllNotesOffOnAudioMidiOutputQueue();
    EXPECT_TRUE(recorder.lines.empty()) << "the audio side only counts: logging allocates and locks";
    queues.ReportDropped();
    ASSERT_EQ(recorder.lines.size(), 2u);
    EXPECT_NE(recorder.lines[0].find("No more space available in the parameter outputqueue: 1 dropped"),
              std::string::npos);
    EXPECT_NE(recorder.lines[1].find("No more space available in the midi notes outputqueue: 2 dropped"),
              std::string::npos);
    EXPECT_NE(recorder.lines[1].find("OutputMidiQueues"), std::string::npos) << "with the source position";
    queues.ReportDropped();
    EXPECT_EQ(recorder.lines.size(), 2u) << "each drop is told once";
}

// The output thread sleeps until the audio side wakes it, and sees what was pushed before.
TEST(OutputMidiQueues, WakesTheOutputThread)
{
    OutputMidiQueues queues;
    std::atomic<int> received{0};
    std::atomic<bool> stop{false};
    std::thread output([&] {
        while (!stop.load())
        {
            queues.WaitForWork();
            MidiParameterPacket packet;
            // Drains until empty, so one wake-up can serve several packets.
            while (queues.GetParameterQueue().Pop(packet))
                received.fetch_add(1);
        }
    });
    for (int i = 0; i < 100; ++i)
    {
        // A full ring refuses the packet, so it is offered again until the output thread has made
        // room; otherwise the count could never reach 100.
        while (!queues.AddParameterPacketOnAudioMidiOutputQueue({1, 0, 0.0f, 0}))
            std::this_thread::yield();
        queues.WakeOutputThread();
    }
    while (received.load() < 100)
        std::this_thread::yield();
    // Set before the wake-up: a thread woken first could read false, go back to sleep and leave
    // join waiting forever.
    stop.store(true);
    queues.WakeOutputThread();
    output.join();
    EXPECT_EQ(received.load(), 100);
}

TEST(SlotBusyFlag, AudioSkipsWhileAnotherThreadHoldsIt)
{
    SlotBusyFlag flag;
    ASSERT_TRUE(flag.TryAcquireForAudio());
    EXPECT_FALSE(flag.TryAcquireForAudio());
    flag.ReleaseFromAudio();

    flag.AcquireForOtherThread();
    EXPECT_EQ(flag.State(), SlotBusyFlag::kOther);
    EXPECT_FALSE(flag.TryAcquireForAudio());
    flag.ReleaseFromAudio(); // the audio thread only ever frees its own claim
    EXPECT_EQ(flag.State(), SlotBusyFlag::kOther);
    flag.ReleaseFromOtherThread();
    EXPECT_TRUE(flag.TryAcquireForAudio());
}

// Another thread waits for a block in progress and never overlaps it.
TEST(SlotBusyFlag, OtherThreadWaitsForTheBlockInProgress)
{
    SlotBusyFlag flag;
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        while (!stop.load())
        {
            if (!flag.TryAcquireForAudio())
                continue;
            // fetch_add returns the earlier count: 0 means this thread is alone inside, 1 that the
            // other is there too.
            if (inside.fetch_add(1) != 0)
                overlap.store(true);
            // Holding the flag for a while makes it likely that the other thread asks for it in
            // the middle of a block.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            inside.fetch_sub(1);
            flag.ReleaseFromAudio();
        }
    });
    for (int i = 0; i < 20; ++i)
    {
        flag.AcquireForOtherThread();
        if (inside.fetch_add(1) != 0)
            overlap.store(true);
        inside.fetch_sub(1);
        flag.ReleaseFromOtherThread();
    }
    stop.store(true);
    audio.join();
    EXPECT_FALSE(overlap.load());
}
