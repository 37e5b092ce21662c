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
class IProcessor
{
public:
    virtual const Info* GetInfo() = 0;
    virtual bool ProcessV1(NorvaneProcessData* data) = 0;
    virtual bool SetSampleRate(const float* sampleRate) = 0;
    virtual bool Initialize(IProcessorHandler* handler) = 0;
    virtual bool Terminate() = 0;
    virtual bool SetState(const void* data, std::int32_t size) = 0;
    virtual bool GetState(void* data, std::int32_t* size) = 0;
    virtual bool GetParameter(std::int32_t index, float* value) = 0;
    virtual bool SetParameter(std::int32_t index, float value) = 0;
    virtual bool GetDataParameter(std::int32_t index, void* data, std::int32_t* size) = 0;
    virtual bool SetDataParameter(std::int32_t index, const void* data, std::int32_t* size) = 0;
    virtual bool GetParameterName(std::int32_t index, ParameterNameRecord* record) = 0;
    virtual bool GetParameterNameAndId(std::int32_t index, std::int32_t* id, ParameterNameRecord* record) = 0;
    virtual ~IProcessor() = default;
};

class IProcessor_V2 : public IProcessor
{
public:
    virtual std::int32_t GetInfoVersion() = 0;
    virtual std::int32_t GetNbParameters() = 0;
    virtual bool ProcessV2(NorvaneProcessData* data) = 0;
    // word points at the MIDI word, which is also the first field of a NorvaneMidiEvent.
    virtual bool ProcessMidiEvent(const MidiWord* word) = 0;
    virtual bool OnInitialize() = 0;
    virtual bool OnTerminate() = 0;
    virtual bool ReservedSlot21() = 0;
    virtual bool BeginBlock() = 0;
    virtual bool AfterParameters() = 0;
    virtual bool GetOutputValues(ParameterChange** records, std::int32_t* count) = 0;
    virtual bool GetDataParameterChanges(DataParameterChange** records, std::int32_t* count) = 0;
    virtual bool GetNotifications(void** buffer, std::int32_t* count) = 0;
    virtual std::int32_t GetBlockSize() = 0;
};

// From here on the interface bases also carry the records a host of that version reads in place.
class IProcessor_V3 : public IProcessor_V2
{
public:
    virtual bool ProcessV3(NorvaneProcessData* data) = 0;

    Info_V3 mInfoV3;
    IProcessorHandler* mHandler = nullptr;
};

class IProcessor_V4 : public IProcessor_V3
{
public:
    virtual bool ProcessV4(NorvaneProcessData* data) = 0;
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
    virtual bool ProcessV6(NorvaneProcessData* data) = 0;
    virtual void ReservedSlot33() {}
    virtual void ReservedSlot34() {}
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
    // A host measures a load's duration between a true and the next false answer.
    virtual bool IsAsyncLoading() = 0;
    virtual void ReservedSlot37() = 0;
};

class IProcessor_V8 : public IProcessor_V7
{
public:
    virtual bool Process(NorvaneProcessData* data) = 0;
};

class IProcessor_V9 : public IProcessor_V8
{
};

// The highest version this interface header describes.
constexpr std::int32_t kProcessorInterfaceVersion = 9;

} // namespace Norvane::Processor
