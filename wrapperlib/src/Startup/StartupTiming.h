#pragma once

#include <chrono>
#include <memory>

namespace Norvane::JuceNorvaneLib::Performance {
class IPerformanceManager;
}

namespace Norvane::WrapperLib::StartupTiming {

// Taken once, when the bundle's static data is initialised; the start-up samples count from it.
std::chrono::steady_clock::time_point GetLoadReference();

// Called by each plug-in instance's constructor. The instance that brings the count of live
// instances to 1 posts a task to the message thread that records "Boot first message" (seconds
// since the load reference) in its recorder; the task does nothing when no instance is alive by
// then or the recorder is gone.
void RegisterInstance(std::weak_ptr<JuceNorvaneLib::Performance::IPerformanceManager> recorder);
// Called by each instance's destructor.
void UnregisterInstance();
int GetLiveInstanceCount();

} // namespace Norvane::WrapperLib::StartupTiming
