/*
 * Allocates the lists it owns once, at full capacity, and lets the engine record point at that
 * storage. Appending writes the item at the list's count and raises the count; a full list refuses
 * the item and stays as it was. Clearing sets the counts back to zero, so the same storage is
 * filled again from the start.
 */
#include "NorvaneProcessor/ProcessDataWithBuffers.h"

namespace Norvane::WrapperLib {

using namespace Processor;

ProcessDataWithBuffers::ProcessDataWithBuffers()
    : mParameterPoints(kMaxParameterPoints)
    , mDataParameterChanges(kMaxDataParameterChanges)
    , mMidiInput(kMaxMidiEvents)
    , mMidiOutput(kMaxMidiEvents)
    , mOutputValues(kMaxOutputValues)
{
    // The vectors already have their final size here; resizing one later could move its storage
    // and leave the record's pointer dangling.
    mData.mParameterPoints = mParameterPoints.data();
    mData.mDataParameterChanges = mDataParameterChanges.data();
    mData.mMidiEvents = mMidiInput.data();
    mData.mMidiOutputEvents = mMidiOutput.data();
    mData.mOutputValues = mOutputValues.data();
    for (std::uint32_t s = 0; s < kMaxSlotMidiOutputs; ++s)
    {
        mSlotMidiStorage[s].resize(kMaxMidiEvents);
        mSlotMidiLists[s].mEvents = mSlotMidiStorage[s].data();
    }
    mData.mSlotMidiOutputs = mSlotMidiLists.data();
    // Header and transport keep the record's own defaults: 44100 Hz, 120 bpm, not playing.
}

namespace {
template <class T>
bool Append(T* list, std::uint32_t& count, std::uint32_t capacity, const T& item)
{
    // With a capacity of 4096, the item arriving at count 4095 is stored and the next one is
    // refused.
    if (count >= capacity)
        return false;
    list[count++] = item;
    return true;
}
} // namespace

bool ProcessDataWithBuffers::AddParameterPoint(const NorvaneParameterPoint& point)
{
    return Append(mData.mParameterPoints, mData.mParameterPointCount, kMaxParameterPoints, point);
}

bool ProcessDataWithBuffers::AddMidiEvent(const NorvaneMidiEvent& event)
{
    return Append(mData.mMidiEvents, mData.mMidiEventCount, kMaxMidiEvents, event);
}

bool ProcessDataWithBuffers::AddMidiOutputEvent(const NorvaneMidiEvent& event)
{
    return Append(mData.mMidiOutputEvents, mData.mMidiOutputCount, kMaxMidiEvents, event);
}

bool ProcessDataWithBuffers::AddSlotMidiOutputEvent(std::uint32_t slot, const NorvaneMidiEvent& event)
{
    // Slots 0 to 3 have a list; slot 4 is refused before it can index past the array.
    if (slot >= kMaxSlotMidiOutputs)
        return false;
    return Append(mSlotMidiLists[slot].mEvents, mSlotMidiLists[slot].mCount, kMaxMidiEvents, event);
}

bool ProcessDataWithBuffers::AddOutputValue(const ParameterChange& value)
{
    return Append(mData.mOutputValues, mData.mOutputValueCount, kMaxOutputValues, value);
}

bool ProcessDataWithBuffers::AddDataParameterChange(const DataParameterChange& change)
{
    return Append(mData.mDataParameterChanges, mData.mDataParameterChangeCount, kMaxDataParameterChanges, change);
}

void ProcessDataWithBuffers::ClearEvents()
{
    mData.mParameterPointCount = 0;
    mData.mDataParameterChangeCount = 0;
    mData.mMidiEventCount = 0;
    mData.mMidiOutputCount = 0;
    mData.mOutputValueCount = 0;
    mData.mOutputMessageCount = 0;
    // Output messages have no storage in this object, so the pointer is dropped along with the
    // count.
    mData.mOutputMessages = nullptr;
    for (auto& list : mSlotMidiLists)
        list.mCount = 0;
}

} // namespace Norvane::WrapperLib
