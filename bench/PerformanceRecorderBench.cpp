// What the audio and render threads pay for a record handed to the performance recorder: a copy
// into a preallocated ring, drained by the recorder's own thread while the benchmark runs.
#include "AllocationCounter.h"
#include "PerformanceManagerImpl.h"

#include <benchmark/benchmark.h>

namespace {

using Norvane::JuceNorvaneLib::Performance::AudioStatistics;
using Norvane::JuceNorvaneLib::Performance::OpenGLFrameStatistics;
using Norvane::JuceNorvaneLib::Performance::PerformanceManagerImpl;

void BM_RecorderPushAudioBlock(benchmark::State& state)
{
    PerformanceManagerImpl recorder;
    AudioStatistics record;
    record.mNumSamples = 256;
    record.mSampleRate = 48000.0f;
    std::int64_t dropped = 0;
    Norvane::Processor::Testing::AllocationCounter allocations;
    for (auto _ : state)
    {
        record.mTotalTimeMs += 0.001f;
        dropped += recorder.PushAudioStatistics(record) ? 0 : 1;
    }
    state.counters["allocations"] = static_cast<double>(allocations.Count());
    // A ring filled faster than the thread's 1-ms passes drop records; the push costs the same.
    state.counters["dropped"] = static_cast<double>(dropped);
}
BENCHMARK(BM_RecorderPushAudioBlock);

void BM_RecorderPushFrame(benchmark::State& state)
{
    PerformanceManagerImpl recorder;
    OpenGLFrameStatistics record;
    record.mFrameMs = 1.0f;
    recorder.PushFrame(record); // the first paint's data point is no part of the steady cost
    Norvane::Processor::Testing::AllocationCounter allocations;
    for (auto _ : state)
    {
        ++record.mFrameIndex;
        benchmark::DoNotOptimize(recorder.PushFrame(record));
    }
    state.counters["allocations"] = static_cast<double>(allocations.Count());
}
BENCHMARK(BM_RecorderPushFrame);

// The drain pass of a full audio ring into the history, on the recorder's thread.
void BM_RecorderDrainFullRing(benchmark::State& state)
{
    PerformanceManagerImpl recorder({.mDrainThread = false});
    AudioStatistics record;
    record.mNumSamples = 256;
    record.mSampleRate = 48000.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (std::size_t i = 0; i < PerformanceManagerImpl::kAudioQueueCapacity; ++i)
            recorder.PushAudioStatistics(record);
        state.ResumeTiming();
        benchmark::DoNotOptimize(recorder.Update());
    }
}
BENCHMARK(BM_RecorderDrainFullRing)->Unit(benchmark::kMicrosecond);

} // namespace
