#pragma once

#include <NorvaneProcessor/NorvaneProcessData.h>

#include "Memory/ResidentAllocator.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Norvane::WrapperLib {

// An engine record that owns every list a host fills or collects, each of fixed capacity, so
// that filling it on the audio thread never allocates. The record points into this object:
// it can be neither copied nor moved. The large lists come resident (ResidentAllocator): the
// audio thread never faults their pages in.
class ProcessDataWithBuffers
{
public:
    static constexpr std::uint32_t kMaxParameterPoints = 16384;
    static constexpr std::uint32_t kMaxDataParameterChanges = 4096;
    static constexpr std::uint32_t kMaxMidiEvents = 1024;
    static constexpr std::uint32_t kMaxSlotMidiOutputs = 4;
    static constexpr std::uint32_t kMaxOutputValues = 4096;

    ProcessDataWithBuffers();
    ProcessDataWithBuffers(const ProcessDataWithBuffers&) = delete;
    ProcessDataWithBuffers& operator=(const ProcessDataWithBuffers&) = delete;

    Processor::NorvaneProcessData& Data() { return mData; }
    const Processor::NorvaneProcessData& Data() const { return mData; }

    // Appends within capacity; false when the list is full and the item was dropped.
    bool AddParameterPoint(const Processor::NorvaneParameterPoint& point);
    bool AddMidiEvent(const Processor::NorvaneMidiEvent& event);
    bool AddMidiOutputEvent(const Processor::NorvaneMidiEvent& event);
    bool AddSlotMidiOutputEvent(std::uint32_t slot, const Processor::NorvaneMidiEvent& event);
    bool AddOutputValue(const Processor::ParameterChange& value);
    bool AddDataParameterChange(const Processor::DataParameterChange& change);

    // Empties every input and output list; channels, header and transport stay.
    void ClearEvents();

private:
    template <class T>
    using List = std::vector<T, ResidentAllocator<T>>;

    Processor::NorvaneProcessData mData;
    List<Processor::NorvaneParameterPoint> mParameterPoints;
    List<Processor::DataParameterChange> mDataParameterChanges;
    List<Processor::NorvaneMidiEvent> mMidiInput;
    List<Processor::NorvaneMidiEvent> mMidiOutput;
    std::array<List<Processor::NorvaneMidiEvent>, kMaxSlotMidiOutputs> mSlotMidiStorage;
    std::array<Processor::NorvaneMidiEventList, kMaxSlotMidiOutputs> mSlotMidiLists{};
    List<Processor::ParameterChange> mOutputValues;
};

} // namespace Norvane::WrapperLib
