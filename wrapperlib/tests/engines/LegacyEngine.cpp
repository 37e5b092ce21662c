// An engine of interface version 1: it takes every host block whole through the first process entry.

#include "TestEngineProbe.h"

#include <NorvaneProcessor/IProcessor.h>
#include <NorvaneProcessor/IProcessorFactory.h>

#include <cstring>

using namespace Norvane::Processor;

namespace {

// Fills every output sample with the frame count of the block it was given, so the audio itself
// shows how the host cut its blocks. The factory creates the engine, ProcessV1 does the rendering
// and logs to the probe, and the remaining calls give fixed answers and leave no trace there.
TestEngineProbe gProbe;

class LegacyEngine final : public IProcessor
{
public:
    LegacyEngine()
    {
        // This has to match the two names GetParameterName gives out, at indices 0 and 1.
        mInfo.mParameterNumber = 2;
        mInfo.mLayoutA = 2;
        mInfo.mBlockSize = 64;
        mInfo.mInterfaceVersion = 1;
    }
    const Info* GetInfo() override { return &mInfo; }
    bool ProcessV1(NorvaneProcessData* data) override
    {
        gProbe.Call('P');
        ++gProbe.mProcessCount;
        gProbe.mLastFrameCount = data->mFrameCount;
        // A block of 512 frames passed whole reads 512 in each sample; cut into pieces of 64 it
        // would read 64.
        for (std::uint32_t c = 0; c < data->mOutputChannelCount; ++c)
            for (std::int32_t i = 0; i < data->mFrameCount; ++i)
                data->mOutputs[c][i] = static_cast<float>(data->mFrameCount);
        return true;
    }
    bool SetSampleRate(const float*) override { return true; }
    bool Initialize(IProcessorHandler*) override { return true; }
    bool Terminate() override { return true; }
    bool SetState(const void*, std::int32_t) override { return true; }
    bool GetState(void*, std::int32_t*) override { return true; }
    // The answer is 0 for any index, even after a SetParameter, which accepts the value and drops
    // it.
    bool GetParameter(std::int32_t, float* value) override
    {
        *value = 0.0f;
        return true;
    }
    bool SetParameter(std::int32_t, float) override { return true; }
    bool GetDataParameter(std::int32_t, void*, std::int32_t*) override { return false; }
    bool SetDataParameter(std::int32_t, const void*, std::int32_t*) override { return false; }
    bool GetParameterName(std::int32_t index, ParameterNameRecord* record) override
    {
        if (index < 0 || index > 1)
            return false;
        std::strcpy(record->mName, index == 0 ? "Volume" : "Pan");
        return true;
    }
    bool GetParameterNameAndId(std::int32_t index, std::int32_t* id, ParameterNameRecord* record) override
    {
        *id = index;
        return GetParameterName(index, record);
    }

private:
    Info mInfo;
};

class LegacyFactory final : public IProcessorFactory
{
public:
    LegacyFactory()
    {
        std::strcpy(mVersion, "0.9");
        std::strcpy(mVendor, "Test");
        std::strcpy(mName, "Legacy");
    }
    std::int32_t GetInterfaceVersion() override { return 1; }
    IProcessor* CreateProcessor() override { return new LegacyEngine; }
};

} // namespace

#ifndef TEST_ENGINE_WITHOUT_FACTORY
// With TEST_ENGINE_WITHOUT_FACTORY defined, the library still loads and exports its probe, but a
// lookup of this name finds nothing.
extern "C" __attribute__((visibility("default"))) IProcessorFactory* GetProcessorFactory()
{
    return new LegacyFactory;
}
#endif

extern "C" __attribute__((visibility("default"))) TestEngineProbe* TestEngineProbeGet()
{
    return &gProbe;
}
