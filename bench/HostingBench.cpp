// The cost of hosting: re-buffering and the handler's per-block work, against a null engine (only
// the hosting remains) and the real engine, at 48 kHz for host blocks of 16 to 4096 frames.

#include "NorvaneProcessor/PlugInHandler.h"
#include "NorvaneProcessor/PrePlugInHandler.h"
#include "NorvaneProcessor/ProcessDataWithBuffers.h"

#include "DynamicLibrary.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Norvane;
using namespace Norvane::WrapperLib;
using namespace Norvane::Processor;

namespace {

// Renders silence and nothing else: what it costs is the hosting around it.
class NullEngine final : public IProcessor_V9
{
public:
    // mInfoV6 points at this object's own record, the one GetInfo returns too. The block size of
    // 44 must match GetBlockSize, and version 9 the factory's.
    NullEngine()
    {
        mInfo.mInterfaceVersion = 9;
        mInfo.mLayoutA = 2;
        mInfo.mBlockSize = 44;
        mInfoV6 = &mInfo;
    }
    const Info* GetInfo() override { return &mInfo; }
    bool SetSampleRate(const float*) override { return true; }
    // Writes 0 before the index is checked, so value must not be null even when the answer is
    // false.
    bool GetParameter(std::int32_t index, float* value) override
    {
        *value = 0.0f;
        return index >= 0 && index < 8;
    }
    bool SetParameter(std::int32_t, float) override { return true; }
    bool GetParameterName(std::int32_t index, ParameterNameRecord* record) override
    {
        if (index < 0 || index >= 8)
            return false;
        record->mName[0] = static_cast<char>('a' + index);
        return true;
    }
    std::int32_t GetNbParameters() override { return 8; }
    std::int32_t GetBlockSize() override { return 44; }
    bool ProcessV6(NorvaneProcessData*) override { return false; }
    bool IsAsyncLoading() override { return false; }
    void ReservedSlot37() override {}
    bool Process(NorvaneProcessData* data) override
    {
        for (std::uint32_t c = 0; c < data->mOutputChannelCount; ++c)
            std::memset(data->mOutputs[c], 0, sizeof(float) * static_cast<std::size_t>(data->mFrameCount));
        return true;
    }

private:
    Info_V6 mInfo;
};

class NullFactory final : public IProcessorFactory
{
public:
    std::int32_t GetInterfaceVersion() override { return 9; }
    // The factory keeps no pointer to the engine, so deleting it is up to the caller.
    IProcessor* CreateProcessor() override { return new NullEngine; }
};

// Expects a handler already initialized and set up at 48 kHz, the rate written into the record.
// Both benchmarks come through here and so send the same traffic.
void RunHost(benchmark::State& state, PlugInHandler& handler)
{
    const auto frames = static_cast<std::int32_t>(state.range(0));
    std::vector<float> left(static_cast<std::size_t>(frames)), right(static_cast<std::size_t>(frames));
    float* outputs[2] = {left.data(), right.data()};
    ProcessDataWithBuffers record;
    NorvaneProcessData& data = record.Data();
    data.mOutputs = outputs;
    data.mOutputChannelCount = 2;
    data.mHeader.mSampleRate = 48000.0f;
    data.mTransport.mSampleRate = 48000.0f;
    std::int64_t block = 0;
    for (auto _ : state)
    {
        // Events of the previous block must go first, or they would be handed over again with the
        // new ones.
        record.ClearEvents();
        data.mFrameCount = frames;
        // A note-on lands mid-block on blocks 0, 64, 128 and so on. The increment happens here, so
        // the parameter point below gets 0.01 on the first pass, 0.99 on the 99th and 0 on the
        // 100th.
        if (block++ % 64 == 0)
            record.AddMidiEvent({MakeMidiWord(0x90, 60, 100), frames / 2, 3});
        record.AddParameterPoint({1, 0, static_cast<float>(block % 100) / 100.0f});
        handler.Process(data);
        benchmark::DoNotOptimize(left.data());
    }
    // kIsRate divides the samples by the elapsed time and kInvert turns that into seconds per
    // sample: 1,000 blocks of 512 frames in 10.24 ms give 20e-9, printed as 20n.
    state.counters["ns_per_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void HostingNullEngine(benchmark::State& state)
{
    // Declared before the handler, which is given a pointer to it, so that it outlives the
    // handler.
    NullFactory factory;
    PlugInHandler handler("null", 1, &factory, nullptr);
    float rate = 48000.0f;
    if (!handler.Initialize() || !handler.SetUp(rate))
    {
        state.SkipWithError("the null engine did not start");
        return;
    }
    RunHost(state, handler);
}

void HostingRealEngine(benchmark::State& state)
{
    // Declared first so that it is destroyed last: the factories and the engine come from this
    // library.
    DynamicLibrary library;
    PlugInFactories factories = PlugInHandler::LoadLibrary(library, TARSEL_PROCESSOR_LIBRARY);
    if (!factories.mProcessor)
    {
        state.SkipWithError("the engine library did not load");
        return;
    }
    std::unique_ptr<PrePlugInHandler> shared;
    auto handler = PlugInHandler::CreateHandler("real", 1, factories, shared, nullptr);
    float rate = 48000.0f;
    if (!handler->Initialize() || !handler->SetUp(rate))
    {
        state.SkipWithError("the engine did not start");
        return;
    }
    RunHost(state, *handler);
    handler.reset();
}

void BlockSizes(benchmark::internal::Benchmark* bench)
{
    // 44 and 132 are whole multiples of the null engine's 44-frame block. The others are not: 441
    // is ten blocks and one frame over, which exercises re-buffering across host blocks.
    for (std::int64_t frames : {16, 44, 64, 100, 132, 256, 441, 512, 1024, 4096})
        bench->Arg(frames);
}

} // namespace

BENCHMARK(HostingNullEngine)->Apply(BlockSizes);
BENCHMARK(HostingRealEngine)->Apply(BlockSizes);
