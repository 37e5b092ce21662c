#include "CLog.h"

#include <benchmark/benchmark.h>

// Code all over the instrument logs on hot paths; with logging off a call must cost no more than the
// singleton look-up and two flag reads.
static void BM_LogCallWhileOff(benchmark::State& state)
{
    CSingleton<CLog>::DestroyInstance();
    int value = 42;
    for (auto _ : state)
        benchmark::DoNotOptimize(CSingleton<CLog>::GetInstance().Log("gui", CLog::Info, "value ", value));
}
BENCHMARK(BM_LogCallWhileOff);

// A message below its category's threshold while logging is on: one map look-up under the mutex.
static void BM_LogCallFilteredOut(benchmark::State& state)
{
    CSingleton<CLog>::DestroyInstance();
    CLog& log = CSingleton<CLog>::GetInstance();
    CLog::Settings settings;
    settings.LogInRelease = true;
    settings.mCategories = {{"gui", CLog::Error}};
    {
        std::lock_guard lock(log.GetMutex());
        log.ReplaceSettings(std::move(settings));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(log.Log("gui", CLog::Info, "value ", 42));
    CSingleton<CLog>::DestroyInstance();
}
BENCHMARK(BM_LogCallFilteredOut);

static void BM_FormatLine(benchmark::State& state)
{
    CLog& log = CSingleton<CLog>::GetInstance();
    const std::string message = "PresetManager.cpp:120 [Load] preset loaded";
    for (auto _ : state)
        benchmark::DoNotOptimize(log.FormatLine("preset", CLog::Notice, message));
}
BENCHMARK(BM_FormatLine);
