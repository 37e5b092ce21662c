// What the audio and render threads pay for a record handed to the performance recorder: a copy
// into a preallocated ring (the frame push with the recorder's own thread draining meanwhile).
#include "AllocationCounter.h"
#include "PerformanceManagerImpl.h"

#include <benchmark/benchmark.h>

namespace {

using Norvane::JuceNorvaneLib::Performance::AudioStatistics;
using Norvane::JuceNorvaneLib::Performance::OpenGLFrameStatistics;
using Norvane::JuceNorvaneLib::Performance::PerformanceManagerImpl;

void BM_RecorderPushAudioBlock(benchmark::State& state)
{
    // Drained here, outside the timing, before the ring fills: every timed push stores its record.
    PerformanceManagerImpl recorder({.mDrainThread = false});
    AudioStatistics record;
    record.mNumSamples = 256;
    record.mSampleRate = 48000.0f;
    // The history takes its size for the rate at the first drain, before the count starts.
    recorder.PushAudioStatistics(record);
    recorder.Update();
    std::size_t queued = 0;
    std::int64_t dropped = 0;
    TestSupport::AllocationCounter allocations;
    for (auto _ : state)
    {
        record.mTotalTimeMs += 0.001f;
        dropped += recorder.PushAudioStatistics(record) ? 0 : 1;
        if (++queued == PerformanceManagerImpl::kAudioQueueCapacity)
        {
            state.PauseTiming();
            recorder.Update();
            queued = 0;
            state.ResumeTiming();
        }
    }
    state.counters["allocations"] = static_cast<double>(allocations.Count());
    state.counters["dropped"] = static_cast<double>(dropped);
}
BENCHMARK(BM_RecorderPushAudioBlock);

void BM_RecorderPushFrame(benchmark::State& state)
{
    PerformanceManagerImpl recorder;
    OpenGLFrameStatistics record;
    record.mFrameMs = 1.0f;
    recorder.PushFrame(record); // the first paint's data point is no part of the steady cost
    TestSupport::AllocationCounter allocations;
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
