// The instance's performance recorder and the handles it is shared by.

#include "Startup/PerformanceRecording.h"

#include "IPerformanceManager.h"
#include "PerformanceManagerImpl.h"

namespace Norvane::WrapperLib {

PerformanceRecording::PerformanceRecording()
    : mRecorder(std::make_shared<JuceNorvaneLib::Performance::PerformanceManagerImpl>())
{
}

PerformanceRecording::~PerformanceRecording() = default;

std::weak_ptr<JuceNorvaneLib::Performance::IPerformanceManager> PerformanceRecording::Watch() const
{
    return std::weak_ptr<JuceNorvaneLib::Performance::IPerformanceManager>(mRecorder);
}

} // namespace Norvane::WrapperLib
