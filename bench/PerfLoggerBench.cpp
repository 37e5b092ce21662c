// The measure calls run on the audio thread: they must stay a few arithmetic operations.
#include "PerfLogger.h"
#include "PerfMeasureSet.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using Norvane::PerfLogger;
using Norvane::PerfMeasureSet;

// A set on a logger that never prints, so that only the recording is measured.
struct QuietSet
{
    QuietSet(bool enabled, bool histogram) : mSettingsSet(SetSettings(enabled, histogram))
    {
        CSingleton<PerfLogger>::GetInstance().mReportPeriodMs = 0;
        mSet = PerfLogger::CreateMeasureSet({"process", "callback"}, PerfMeasureSet::Microseconds);
        for (const char* name : {"PERF_LOGGER", "PERF_HISTO", "PERF_HISTO_MIN", "PERF_HISTO_MAX"})
            ::unsetenv(name);
    }
    ~QuietSet() { mSet.reset(); }

    static bool SetSettings(bool enabled, bool histogram)
    {
        ::setenv("PERF_LOGGER", enabled ? "1" : "0", 1);
        if (histogram)
        {
            ::setenv("PERF_HISTO", "process", 1);
            ::setenv("PERF_HISTO_MIN", "0us", 1);
            ::setenv("PERF_HISTO_MAX", "1ms", 1);
        }
        return true;
    }

    bool mSettingsSet; // before the logger is built from them
    PerfLogger::Ref mRef; // holds the logger so that its period can be set before the set starts the thread
    std::unique_ptr<PerfMeasureSet> mSet;
};

void BM_PerfMeasureSet_Record(benchmark::State& state)
{
    QuietSet quiet(state.range(0) != 0, state.range(1) != 0);
    std::int64_t value = 0;
    for (auto _ : state)
    {
        quiet.mSet->Record(0, value);
        value = (value + 7919) % 2'000'000;
    }
}
BENCHMARK(BM_PerfMeasureSet_Record)->ArgNames({"enabled", "histogram"})->Args({0, 0})->Args({1, 0})->Args({1, 1});

void BM_PerfMeasureSet_StartStop(benchmark::State& state)
{
    QuietSet quiet(true, false);
    for (auto _ : state)
    {
        quiet.mSet->Start(1);
        quiet.mSet->Stop(1);
    }
}
BENCHMARK(BM_PerfMeasureSet_StartStop);

void BM_PerfMeasureSet_LoadRecord(benchmark::State& state)
{
    QuietSet quiet(true, true);
    quiet.mSet->SetReference(0, 1'000'000);
    std::int64_t value = 0;
    for (auto _ : state)
    {
        quiet.mSet->Record(0, value);
        value = (value + 7919) % 2'000'000;
    }
}
BENCHMARK(BM_PerfMeasureSet_LoadRecord);

} // namespace
