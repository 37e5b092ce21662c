// An engine that renders silence and nothing else, for measuring what the hosting around an engine
// costs. Its last parameter switches on four output values per engine block, so the cost of
// carrying engine values back can be measured too.

#include <NorvaneProcessor/IProcessor.h>
#include <NorvaneProcessor/IProcessorFactory.h>

#include <array>
#include <cstdio>
#include <cstring>

using namespace Norvane::Processor;

namespace {

// Clears its output channels and does no other audio work, so the time measured around it is
// nearly all the host's. Parameters are stored and read back but never reach the sound; the last
// one decides whether GetOutputValues reports records after a block. No probe is kept here, so
// logging adds nothing to the measurement.
constexpr std::int32_t kParameters = 16;
// With 16 parameters this is index 15, listed as "Null15". It follows the count, so adding
// parameters moves the switch.
constexpr std::int32_t kOutputsSwitch = kParameters - 1;

class NullEngine final : public IProcessor_V9
{
public:
    NullEngine()
    {
        mInfo.mInterfaceVersion = 9;
        mInfo.mLayoutA = 2;
        mInfo.mLayoutB = 4;
        mInfo.mBlockSize = 44;
        mInfo.mMinSampleRate = 22050.0f;
        mInfo.mMaxSampleRate = 192000.0f;
        mInfoV6 = &mInfo;
    }
    const Info* GetInfo() override { return &mInfo; }
    bool SetSampleRate(const float*) override { return true; }
    bool GetParameter(std::int32_t index, float* value) override
    {
        if (index < 0 || index >= kParameters)
            return false;
        *value = mValues[static_cast<std::size_t>(index)];
        return true;
    }
    bool SetParameter(std::int32_t index, float value) override
    {
        // A write outside 0 to 15 is ignored but still answered with true, unlike a read, which
        // returns false.
        if (index >= 0 && index < kParameters)
            mValues[static_cast<std::size_t>(index)] = value;
        return true;
    }
    bool GetParameterName(std::int32_t index, ParameterNameRecord* record) override
    {
        if (index < 0 || index >= kParameters)
            return false;
        std::snprintf(record->mName, sizeof(record->mName), "Null%d", static_cast<int>(index));
        record->mValueCount = 0;
        return true;
    }
    bool GetParameterNameAndId(std::int32_t index, std::int32_t* id, ParameterNameRecord* record) override
    {
        *id = index;
        return GetParameterName(index, record);
    }
    std::int32_t GetNbParameters() override { return kParameters; }
    bool GetOutputValues(ParameterChange** records, std::int32_t* count) override
    {
        const bool on = mValues[kOutputsSwitch] > 0.5f;
        // The four records are written whether the switch is on or off, so the two settings differ
        // only in the count and the result handed back. A value of exactly 0.5 counts as off.
        for (std::int32_t i = 0; i < 4; ++i)
            mOutputs[static_cast<std::size_t>(i)] = {i, 0.0f, 0.5f};
        *records = mOutputs.data();
        *count = on ? 4 : 0;
        return on;
    }
    // The info record states the same 44, so change both together.
    std::int32_t GetBlockSize() override { return 44; }
    bool ProcessV6(NorvaneProcessData*) override { return false; }
    bool IsAsyncLoading() override { return false; }
    void ReservedSlot37() override {}
    bool Process(NorvaneProcessData* data) override
    {
        // All bytes zero is 0.0f in IEEE floats, so clearing memory gives silence: 44 frames take
        // 176 bytes per channel. The loop follows the host's channel count and does nothing when
        // there are no outputs.
        for (std::uint32_t c = 0; c < data->mOutputChannelCount; ++c)
            std::memset(data->mOutputs[c], 0, sizeof(float) * static_cast<std::size_t>(data->mFrameCount));
        return true;
    }

private:
    Info_V6 mInfo;
    std::array<float, kParameters> mValues{};
    std::array<ParameterChange, 4> mOutputs{};
};

class NullFactory final : public IProcessorFactory
{
public:
    NullFactory()
    {
        std::strcpy(mVersion, "1.0");
        std::strcpy(mVendor, "Test");
        std::strcpy(mName, "Null");
    }
    std::int32_t GetInterfaceVersion() override { return 9; }
    IProcessor* CreateProcessor() override { return new NullEngine; }
};

} // namespace

extern "C" __attribute__((visibility("default"))) IProcessorFactory* GetProcessorFactory()
{
    // Each call allocates a new factory, and nothing here keeps the pointer or deletes it.
    return new NullFactory;
}
