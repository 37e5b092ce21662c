#include "NorvaneProcessor/OutputMidiQueues.h"

#include "CLog.h"


namespace Norvane::WrapperLib {

void OutputMidiQueues::SendAllNotesOffOnAudioMidiOutputQueue()
{
    if (!IsActive() || GetProtocol() != 2)
        return;
    // Controller 123 (all notes off) on channels 1 and 2.
    for (const Processor::MidiWord word : {Processor::MidiWord(0x7BB0), Processor::MidiWord(0x7BB1)})
    {
        if (!mNotesQueue.Push(word))
            CountDroppedNote();
    }
    WakeOutputThread();
}

bool OutputMidiQueues::AddParameterPacketOnAudioMidiOutputQueue(const MidiParameterPacket& packet)
{
    if (mParameterQueue.Push(packet))
        return true;
    mDroppedParameters.fetch_add(1, std::memory_order_relaxed);
    return false;
}

void OutputMidiQueues::ReportDropped()
{
    if (const std::uint32_t dropped = mDroppedParameters.exchange(0, std::memory_order_relaxed); dropped != 0)
        NORVANE_LOG("parameters", CLog::Error, "No more space available in the parameter outputqueue: ", dropped,
                    " dropped");
    if (const std::uint32_t dropped = mDroppedNotes.exchange(0, std::memory_order_relaxed); dropped != 0)
        NORVANE_LOG("parameters", CLog::Error, "No more space available in the midi notes outputqueue: ", dropped,
                    " dropped");
}

void OutputMidiQueues::SendNote(std::uint8_t, std::uint8_t, bool, std::uint32_t, std::uint8_t)
{
}

void OutputMidiQueues::WakeOutputThread()
{
    mWake.store(1, std::memory_order_release);
    mWake.notify_one();
}

void OutputMidiQueues::WaitForWork()
{
    // The flag is the wait word itself, so a wake between the test and the wait is never lost.
    mWake.wait(0, std::memory_order_acquire);
    mWake.store(0, std::memory_order_release);
}

} // namespace Norvane::WrapperLib
