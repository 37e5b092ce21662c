/*
 * Counts the live plug-in instances and measures the time from static initialisation to the first
 * task run on the message thread. Registration posts that task when the count goes from 0 to 1, so
 * it is posted again if all instances have gone and a new one is made.
 */
#include "Startup/StartupTiming.h"

#include "IPerformanceManager.h"

#include <juce_events/juce_events.h>

#include <mutex>

namespace Norvane::WrapperLib::StartupTiming {

namespace {

const std::chrono::steady_clock::time_point sLoadReference = std::chrono::steady_clock::now();

std::mutex sInstancesMutex;
int sLiveInstances = 0;

} // namespace

std::chrono::steady_clock::time_point GetLoadReference()
{
    return sLoadReference;
}

void RegisterInstance(std::weak_ptr<JuceNorvaneLib::Performance::IPerformanceManager> recorder)
{
    {
        std::lock_guard lock(sInstancesMutex);
        if (++sLiveInstances != 1)
            return;
    }
    // Posted after the lock is released; the task takes the same mutex through
    // GetLiveInstanceCount.
    juce::MessageManager::callAsync([recorder = std::move(recorder)] {
        if (GetLiveInstanceCount() == 0)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (const auto manager = recorder.lock())
        {
            // Nanoseconds become seconds: 1500000000 is recorded as 1.5.
            const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - sLoadReference).count();
            manager->AddValue("Boot first message", "s", static_cast<float>(static_cast<double>(elapsed) * 1e-9));
        }
    });
}

void UnregisterInstance()
{
    std::lock_guard lock(sInstancesMutex);
    if (sLiveInstances > 0)
        --sLiveInstances;
}

int GetLiveInstanceCount()
{
    std::lock_guard lock(sInstancesMutex);
    return sLiveInstances;
}

} // namespace Norvane::WrapperLib::StartupTiming
