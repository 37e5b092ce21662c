/*
 * Builds the data a VST3 host hands to a processor for one block, all of it owned by one object
 * whose process data points into its own members. A test fills the parameter and event lists,
 * passes the process data to the plug-in, then reads the output lists and the audio storage.
 * Clearing between blocks drops the contents but keeps the memory, so the next fill reuses it. The
 * lists are plain containers without locks, so filling and processing must not overlap.
 */
#pragma once

// A host's side of one VST3 processing call, as a host builds it: audio buses, parameter changes
// with points at sample offsets, input and output event lists, process context. Used by the
// engine-hosting tests and benchmarks; lists are reserved up front so that filling them between
// blocks does not disturb allocation counts taken during a block.

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <array>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace TestSupport {

// Objects of the host's own making, never reference-counted by the plug-in.
#define TEST_SUPPORT_NO_REFCOUNT                                                                                     \
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** object) override                     \
    {                                                                                                              \
        *object = nullptr;                                                                                         \
        return Steinberg::kNoInterface;                                                                            \
    }                                                                                                              \
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }                                                   \
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

class HostParamQueue : public Steinberg::Vst::IParamValueQueue
{
public:
    explicit HostParamQueue(Steinberg::Vst::ParamID id)
        : mId(id)
    {
        // The first 64 points need no allocation; a 65th makes the vector grow, which an
        // allocation count would see.
        mPoints.reserve(64);
    }
    TEST_SUPPORT_NO_REFCOUNT

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mId; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return Steinberg::int32(mPoints.size()); }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& offset,
                                           Steinberg::Vst::ParamValue& value) override
    {
        // On refusal offset and value are left as the caller had them. The range test comes first,
        // so the -1 that marks no unreadable point is never matched by an index.
        if (index < 0 || index >= getPointCount() || index == mUnreadable)
            return Steinberg::kResultFalse;
        offset = mPoints[std::size_t(index)].first;
        value = mPoints[std::size_t(index)].second;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 offset, Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override
    {
        // The index is read before the append, so it names the new point: with three points stored
        // it is 3. Points stay in the order of the calls and are not sorted by offset, so callers
        // must add them in ascending offset.
        index = getPointCount();
        mPoints.emplace_back(offset, value);
        return Steinberg::kResultOk;
    }

    // A point the host fails to read back.
    void MakeUnreadable(Steinberg::int32 index) { mUnreadable = index; }
    // Taken again for another parameter, keeping its room.
    void Reuse(Steinberg::Vst::ParamID id)
    {
        mId = id;
        mPoints.clear();
        // Without this reset, a read failure set up for one parameter would carry over to the next
        // one that takes this queue.
        mUnreadable = -1;
    }

private:
    Steinberg::Vst::ParamID mId;
    std::vector<std::pair<Steinberg::int32, double>> mPoints;
    Steinberg::int32 mUnreadable = -1;
};

class HostParamChanges : public Steinberg::Vst::IParameterChanges
{
public:
    // Room for as many parameters as a block of the tests carries, so that a plug-in adding to the
    // host's output list during a block allocates nothing of the host's.
    HostParamChanges()
    {
        // These queues are spares with a placeholder id. mUsed stays 0, so the list still reports
        // no parameters.
        for (int i = 0; i < 16; ++i)
            mQueues.emplace_back(Steinberg::Vst::kNoParamId);
    }
    TEST_SUPPORT_NO_REFCOUNT

    Steinberg::int32 PLUGIN_API getParameterCount() override { return Steinberg::int32(mUsed); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override
    {
        // The sign is tested before the cast, since -1 as an unsigned size would be a huge number.
        // Spare queues at or past mUsed are not handed out, though they may still hold points from
        // an earlier block.
        return index >= 0 && std::size_t(index) < mUsed ? &mQueues[std::size_t(index)] : nullptr;
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override
    {
        // A parameter has at most one queue: asking again for the same id returns the existing one
        // with its points. The search stops at mUsed, so an old id left in a spare queue is not
        // mistaken for a current one.
        for (std::size_t i = 0; i < mUsed; ++i)
            if (mQueues[i].getParameterId() == id)
            {
                index = Steinberg::int32(i);
                return &mQueues[i];
            }
        index = Steinberg::int32(mUsed);
        // With 16 queues, the first 16 different parameters reuse spares and the 17th appends a
        // queue, which allocates. That queue then stays as a spare after Clear.
        if (mUsed < mQueues.size())
            mQueues[mUsed].Reuse(id);
        else
            mQueues.emplace_back(id);
        return &mQueues[mUsed++];
    }

    // Points for an id already in the list are added behind its earlier ones. The returned
    // reference lets a test go on to mark a point unreadable; after Clear the same queue may be
    // given to another parameter.
    HostParamQueue& Add(Steinberg::Vst::ParamID id, std::initializer_list<std::pair<int, double>> points)
    {
        Steinberg::int32 index = 0;
        auto* queue = static_cast<HostParamQueue*>(addParameterData(id, index));
        for (const auto& [offset, value] : points)
            queue->addPoint(offset, value, index);
        return *queue;
    }
    // Only the count is reset. A queue's old points go when Reuse takes it again.
    void Clear() { mUsed = 0; }

private:
    // A deque, because appending at its end leaves existing elements in place, so queue pointers
    // already handed out stay valid.
    std::deque<HostParamQueue> mQueues;
    std::size_t mUsed = 0;
};

class HostEventList : public Steinberg::Vst::IEventList
{
public:
    HostEventList() { mEvents.reserve(4096); }
    TEST_SUPPORT_NO_REFCOUNT

    Steinberg::int32 PLUGIN_API getEventCount() override { return Steinberg::int32(mEvents.size()); }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& event) override
    {
        if (index < 0 || index >= getEventCount())
            return Steinberg::kResultFalse;
        // The event is copied as a plain struct, so an event that carries a pointer still refers
        // to its sender's memory.
        event = mEvents[std::size_t(index)];
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& event) override
    {
        mEvents.push_back(event);
        return Steinberg::kResultOk;
    }

    void NoteOn(int offset, int pitch, float velocity, int channel = 0)
    {
        Steinberg::Vst::Event event{};
        event.type = Steinberg::Vst::Event::kNoteOnEvent;
        event.sampleOffset = offset;
        event.noteOn.channel = Steinberg::int16(channel);
        event.noteOn.pitch = Steinberg::int16(pitch);
        event.noteOn.velocity = velocity;
        // In VST3, -1 means the note has no id, so a note-off is matched by channel and pitch.
        event.noteOn.noteId = -1;
        addEvent(event);
    }
    void NoteOff(int offset, int pitch, float velocity = 0.0f, int channel = 0)
    {
        Steinberg::Vst::Event event{};
        event.type = Steinberg::Vst::Event::kNoteOffEvent;
        event.sampleOffset = offset;
        event.noteOff.channel = Steinberg::int16(channel);
        event.noteOff.pitch = Steinberg::int16(pitch);
        event.noteOff.velocity = velocity;
        event.noteOff.noteId = -1;
        addEvent(event);
    }
    void Clear() { mEvents.clear(); }
    const std::vector<Steinberg::Vst::Event>& Events() const { return mEvents; }

private:
    std::vector<Steinberg::Vst::Event> mEvents;
};

#undef TEST_SUPPORT_NO_REFCOUNT

// One stereo output (and optionally one stereo input) of up to 4096 frames.
struct HostBlock
{
    static constexpr int kMaxFrames = 4096;

    // frames sets only the sample count; the buffers are always kMaxFrames long, so it must lie
    // between 0 and 4096.
    explicit HostBlock(int frames = 256, bool withInput = false)
    {
        for (auto& channel : mOutputStorage)
            channel.assign(kMaxFrames, 0.0f);
        for (auto& channel : mInputStorage)
            channel.assign(kMaxFrames, 0.0f);
        // The addresses are taken after the vectors got their size. Resizing a channel later could
        // move its samples and leave these pointers dangling.
        mOutputPointers = {mOutputStorage[0].data(), mOutputStorage[1].data()};
        mInputPointers = {mInputStorage[0].data(), mInputStorage[1].data()};
        mOutputBus.numChannels = 2;
        mOutputBus.channelBuffers32 = mOutputPointers.data();
        mInputBus.numChannels = 2;
        mInputBus.channelBuffers32 = mInputPointers.data();
        mData.numSamples = frames;
        mData.symbolicSampleSize = Steinberg::Vst::kSample32;
        mData.numOutputs = 1;
        mData.outputs = &mOutputBus;
        // The input bus is always filled in but attached only on request; otherwise the plug-in
        // sees zero input buses and a null pointer.
        mData.numInputs = withInput ? 1 : 0;
        mData.inputs = withInput ? &mInputBus : nullptr;
        mData.inputParameterChanges = &mChanges;
        mData.outputParameterChanges = &mOutputChanges;
        mData.inputEvents = &mInputEvents;
        mData.outputEvents = &mOutputEvents;
        mData.processContext = &mContext;
        mContext.sampleRate = 44100.0;
        mContext.tempo = 120.0;
    }
    // A copy's process data would still point at the buffers and lists of the original.
    HostBlock(const HostBlock&) = delete;
    HostBlock& operator=(const HostBlock&) = delete;

    // Call this between blocks, after reading the output lists, or the next block adds to the old
    // entries. Audio samples, frame count and process context are left alone.
    void ClearEvents()
    {
        mChanges.Clear();
        mOutputChanges.Clear();
        mInputEvents.Clear();
        mOutputEvents.Clear();
    }

    std::array<std::vector<float>, 2> mOutputStorage;
    std::array<std::vector<float>, 2> mInputStorage;
    std::array<float*, 2> mOutputPointers{};
    std::array<float*, 2> mInputPointers{};
    Steinberg::Vst::AudioBusBuffers mOutputBus{};
    Steinberg::Vst::AudioBusBuffers mInputBus{};
    HostParamChanges mChanges;
    // What the plug-in told the host of its parameters during the block.
    HostParamChanges mOutputChanges;
    HostEventList mInputEvents;
    HostEventList mOutputEvents;
    Steinberg::Vst::ProcessContext mContext{};
    Steinberg::Vst::ProcessData mData{};
};

} // namespace TestSupport
