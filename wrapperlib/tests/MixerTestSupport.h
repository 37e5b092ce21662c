/*
 * Plays both outer ends of a slot mixer test: TestSlotProcessData hands queued notes in and
 * tallies what comes back, while HostAudio owns the buffers the mix is written to. A test fills
 * mNotes, passes the result of Begin to the code under test, then reads Left, Right and the
 * counters. Slot numbers index four-element arrays unchecked, so they must stay below 4.
 */
#pragma once

// The slot mixer's view of the engine process data, filled the simple way for the tests: MIDI from
// a per-slot list the test fills, outputs counted, values for the controller recorded.

#include "NorvaneProcessor/ISlotProcessData.h"
#include "NorvaneProcessor/PlugInHandler.h"
#include "NorvaneProcessor/ProcessDataWithBuffers.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <array>
#include <atomic>
#include <vector>

namespace MixerTest {

using namespace Norvane::WrapperLib;

class TestSlotProcessData : public ISlotProcessData
{
public:
    TestSlotProcessData()
    {
        for (auto& notes : mNotes)
            notes.reserve(64);
    }
    bool SetUpNorvaneProcessData(Steinberg::Vst::ProcessData&, ProcessDataWithBuffers& record, std::uint32_t,
                                 PlugInHandler*, bool) override
    {
        record.ClearEvents();
        return true;
    }
    void SetUpAudio(Steinberg::Vst::ProcessData&, ProcessDataWithBuffers& record, PlugInHandler*) override
    {
        record.ClearEvents();
    }
    bool SetUpParams(const HostParameterLists&, ProcessDataWithBuffers&, std::uint32_t, PlugInHandler*) override
    {
        return true;
    }
    // Each queued note is delivered once: the list is emptied after copying, so three notes in
    // mNotes[1] reach the record on the first call for slot 1 and none on the next. Clearing keeps
    // the reserved capacity.
    void SetUpMidi(Steinberg::Vst::ProcessData&, ProcessDataWithBuffers& record, std::uint32_t slot, PlugInHandler*,
                   std::int32_t&) override
    {
        for (const auto& event : mNotes[slot])
            record.AddMidiEvent(event);
        mNotes[slot].clear();
    }
    bool TearDownNorvaneProcessData(ProcessDataWithBuffers& record, Steinberg::Vst::ProcessData&, std::uint32_t slot,
                                    PlugInHandler*, bool collect) override
    {
        // Counts only the teardowns that ask for collection; the record's events are dropped
        // either way.
        if (collect)
            ++mCollected[slot];
        record.ClearEvents();
        return true;
    }
    std::uint32_t GetHeldNoteCount(std::uint32_t) const override { return 0; }
    bool AddParameterPacketOnOutputQueue(std::uint32_t, Norvane::WrapperLib::ParamId id, std::int32_t,
                                         float value) override
    {
        // Only the newest id and value survive; after two calls mOutputs is 2 and the first pair
        // is gone.
        mLastOutputId = id;
        mLastOutput = value;
        ++mOutputs;
        return true;
    }

    std::array<std::vector<Norvane::Processor::NorvaneMidiEvent>, 4> mNotes;
    std::array<std::atomic<int>, 4> mCollected{};
    Norvane::WrapperLib::ParamId mLastOutputId = 0;
    float mLastOutput = -1.0f;
    int mOutputs = 0;
};

// A host block: one stereo output bus (and no inputs), outputs filled with a marker first.
class HostAudio
{
public:
    explicit HostAudio(std::int32_t maxFrames)
        : mLeft(static_cast<std::size_t>(maxFrames))
        , mRight(static_cast<std::size_t>(maxFrames))
    {
        // mData points to mBus, which points through mChannels into the vectors, so use the object
        // in place: a copied one would still refer to the source's bus.
        mChannels[0] = mLeft.data();
        mChannels[1] = mRight.data();
        mBus.numChannels = 2;
        mBus.channelBuffers32 = mChannels.data();
        mData.numOutputs = 1;
        mData.outputs = &mBus;
        mData.processMode = Steinberg::Vst::kRealtime;
    }
    // The marker fills the whole buffers, not just this block. With maxFrames 512 and frames 100,
    // samples 100 to 511 still read 7 unless something wrote past the block. Keep frames within
    // maxFrames, as nothing here checks it.
    Steinberg::Vst::ProcessData& Begin(std::int32_t frames, float marker = 7.0f)
    {
        std::fill(mLeft.begin(), mLeft.end(), marker);
        std::fill(mRight.begin(), mRight.end(), marker);
        mData.numSamples = frames;
        return mData;
    }
    const std::vector<float>& Left() const { return mLeft; }
    const std::vector<float>& Right() const { return mRight; }

private:
    std::vector<float> mLeft;
    std::vector<float> mRight;
    std::array<float*, 2> mChannels{};
    Steinberg::Vst::AudioBusBuffers mBus{};
    Steinberg::Vst::ProcessData mData{};
};

} // namespace MixerTest
