#pragma once

#include "IProcessorHandler.h"
#include "Info.h"
#include "NorvaneProcessData.h"

#include <cstdint>

namespace Norvane::Processor {

// The record a host hands to the name operations. The engine writes the name and, for a data
// parameter only, mDataKind and mDataSize; every other field stays as the host preset it.
struct ParameterNameRecord
{
    char mName[256] = {};
    float mMinimum = 0.0f;
    float mMaximum = 1.0f;
    std::uint32_t mValueCount = 0; // 0 for a continuous parameter
    std::int32_t mDataKind = 0;
    std::int32_t mHostField = 1;
    std::uint8_t mReserved[4] = {};
    std::int64_t mDataSize = 0;
};
static_assert(sizeof(ParameterNameRecord) == 288);

// The processor interface grows only by appending operations, one version at a time: the slot of
// every operation is fixed forever. Results are true when the operation was done.
//
// Threads. The host never makes two calls on one processor at the same time, and a processor
// needs no lock of its own. There are two kinds of call:
// - Set-up calls (marked "set-up" below) come from a thread of the host that is not its audio
//   thread (its message thread, or the thread that loads a slot's engine), and only while no block
//   of this processor is being rendered. Their order: creation by the factory, Initialize, GetInfo
//   and the name operations, SetSampleRate (again at each new sample rate); state and parameter
//   calls as the host needs them; Terminate; deletion through the destructor.
// - Block calls (marked "audio thread") come from the host's audio thread, between Initialize and
//   Terminate, after SetSampleRate. They must neither allocate, lock, wait, nor do file or console
//   input and output. One block runs: SetDataParameter for the block's data changes, then per
//   engine block BeginBlock, SetParameter for each change, AfterParameters, ProcessMidiEvent for
//   each event, the Process operation of the processor's version, GetOutputValues; then
//   GetDataParameterChanges, GetNotifications and IsAsyncLoading.
// Operations marked with both may come from either, under the same rules when on the audio thread.
class IProcessor
{
public:
    // Set-up; also read on the audio thread (block size, layout). The record stays valid, at the
    // same address, until the processor is deleted.
    virtual const Info* GetInfo() = 0;
    // Audio thread: the first version's render.
    virtual bool ProcessV1(NorvaneProcessData* data) = 0;
    // Set-up: before the first block, and again between blocks when the host's rate changes.
    virtual bool SetSampleRate(const float* sampleRate) = 0;
    // Set-up: first call after creation. handler stays the host's; it may be kept until Terminate.
    virtual bool Initialize(IProcessorHandler* handler) = 0;
    // Set-up: last call before deletion; no block follows.
    virtual bool Terminate() = 0;
    // Set-up.
    virtual bool SetState(const void* data, std::int32_t size) = 0;
    virtual bool GetState(void* data, std::int32_t* size) = 0;
    // Set-up and audio thread (a block reads and writes values through them).
    virtual bool GetParameter(std::int32_t index, float* value) = 0;
    virtual bool SetParameter(std::int32_t index, float value) = 0;
    virtual bool GetDataParameter(std::int32_t index, void* data, std::int32_t* size) = 0;
    virtual bool SetDataParameter(std::int32_t index, const void* data, std::int32_t* size) = 0;
    // Set-up: after Initialize, once per parameter.
    virtual bool GetParameterName(std::int32_t index, ParameterNameRecord* record) = 0;
    virtual bool GetParameterNameAndId(std::int32_t index, std::int32_t* id, ParameterNameRecord* record) = 0;
    // Set-up: after Terminate.
    virtual ~IProcessor() = default;
};

class IProcessor_V2 : public IProcessor
{
public:
    // Set-up.
    virtual std::int32_t GetInfoVersion() = 0;
    virtual std::int32_t GetNbParameters() = 0;
    // Audio thread.
    virtual bool ProcessV2(NorvaneProcessData* data) = 0;
    // Audio thread, after AfterParameters and before the block's Process. word points at the MIDI
    // word, which is also the first field of a NorvaneMidiEvent.
    virtual bool ProcessMidiEvent(const MidiWord* word) = 0;
    // Set-up: called by Initialize and Terminate.
    virtual bool OnInitialize() = 0;
    virtual bool OnTerminate() = 0;
    // Reserved: no host calls it; an engine answers false.
    virtual bool ReservedSlot21() = 0;
    // Audio thread: around the block's parameter changes, in this order.
    virtual bool BeginBlock() = 0;
    virtual bool AfterParameters() = 0;
    // Audio thread, after the block's Process: the records stay the engine's and are valid until
    // its next block.
    virtual bool GetOutputValues(ParameterChange** records, std::int32_t* count) = 0;
    virtual bool GetDataParameterChanges(DataParameterChange** records, std::int32_t* count) = 0;
    virtual bool GetNotifications(void** buffer, std::int32_t* count) = 0;
    // Set-up.
    virtual std::int32_t GetBlockSize() = 0;
};

// From here on the interface bases also carry the records a host of that version reads in place.
class IProcessor_V3 : public IProcessor_V2
{
public:
    // Audio thread.
    virtual bool ProcessV3(NorvaneProcessData* data) = 0;

    Info_V3 mInfoV3;
    IProcessorHandler* mHandler = nullptr;
};

class IProcessor_V4 : public IProcessor_V3
{
public:
    // Audio thread.
    virtual bool ProcessV4(NorvaneProcessData* data) = 0;
    // Set-up.
    virtual std::int32_t GetLatency() = 0;
    virtual std::int32_t GetExtraLatency() = 0;

    Info_V4 mInfoV4;
};

class IProcessor_V5 : public IProcessor_V4
{
public:
    Info_V5 mInfoV5;
};

// Supplies the defaults an engine may keep; engines implement the pure operations.
class IProcessor_V6 : public IProcessor_V5
{
public:
    // Audio thread.
    virtual bool ProcessV6(NorvaneProcessData* data) = 0;
    // Set-up: an engine cache calls them when it keeps or takes back an idle processor.
    virtual void ReservedSlot33() {}
    virtual void ReservedSlot34() {}
    // Set-up.
    virtual Info_V6* GetInfoV6() { return mInfoV6; }

    bool ProcessV1(NorvaneProcessData*) override { return false; }
    bool Initialize(IProcessorHandler* handler) override
    {
        const std::int32_t count = GetNbParameters();
        if (mInfoV6)
            mInfoV6->mParameterNumber = count;
        mInfoV3.mParameterNumber = count;
        mInfoV4.mParameterNumber = count;
        mInfoV5.mParameterNumber = count;
        mHandler = handler;
        return OnInitialize();
    }
    bool Terminate() override { return OnTerminate(); }
    bool SetState(const void*, std::int32_t) override { return true; }
    bool GetState(void*, std::int32_t*) override { return true; }
    bool GetDataParameter(std::int32_t, void*, std::int32_t*) override { return false; }
    bool SetDataParameter(std::int32_t, const void*, std::int32_t*) override { return false; }
    bool GetParameterNameAndId(std::int32_t index, std::int32_t* id, ParameterNameRecord* record) override
    {
        const bool found = GetParameterName(index, record);
        if (found && id)
            *id = index;
        return found;
    }
    std::int32_t GetInfoVersion() override { return mInfoV6 ? mInfoV6->mInterfaceVersion : 0; }
    bool ProcessV2(NorvaneProcessData*) override { return false; }
    bool ProcessMidiEvent(const MidiWord*) override { return true; }
    bool OnInitialize() override { return true; }
    bool OnTerminate() override { return true; }
    bool ReservedSlot21() override { return false; }
    bool BeginBlock() override { return true; }
    bool AfterParameters() override { return true; }
    bool GetOutputValues(ParameterChange** records, std::int32_t* count) override { return HandOutNothing(records, count); }
    bool GetDataParameterChanges(DataParameterChange** records, std::int32_t* count) override
    {
        return HandOutNothing(records, count);
    }
    bool GetNotifications(void** buffer, std::int32_t* count) override { return HandOutNothing(buffer, count); }
    bool ProcessV3(NorvaneProcessData*) override { return false; }
    bool ProcessV4(NorvaneProcessData*) override { return false; }
    std::int32_t GetLatency() override { return GetInfo()->mBlockSize + GetExtraLatency(); }
    std::int32_t GetExtraLatency() override { return 0; }

    Info_V6* mInfoV6 = nullptr; // owned by the engine's processor

private:
    template <class T>
    static bool HandOutNothing(T** list, std::int32_t* count)
    {
        if (list)
            *list = nullptr;
        if (count)
            *count = 0;
        return true;
    }
};

class IProcessor_V7 : public IProcessor_V6
{
public:
    // Audio thread, after each host block. A host measures a load's duration between a true and
    // the next false answer.
    virtual bool IsAsyncLoading() = 0;
    // Reserved. Audio thread, right after an IsAsyncLoading that answered true; an engine does nothing.
    virtual void ReservedSlot37() = 0;
};

class IProcessor_V8 : public IProcessor_V7
{
public:
    // Audio thread: the render of this and later versions.
    virtual bool Process(NorvaneProcessData* data) = 0;
};

class IProcessor_V9 : public IProcessor_V8
{
};

// The highest version this interface header describes.
constexpr std::int32_t kProcessorInterfaceVersion = 9;

} // namespace Norvane::Processor
