#pragma once

#include <memory>

namespace Norvane::JuceNorvaneLib::Performance {
class IPerformanceManager;
class PerformanceManagerImpl;
} // namespace Norvane::JuceNorvaneLib::Performance

namespace Norvane::WrapperLib {

// The instance's performance recorder: the timings of its start-up, of its engine's set-up and of
// its editor's builds and frames, which the console reports. Made with the instance; the editor's
// view keeps a share of it for the frames it records, and the start-up timing only a weak handle,
// so a task it posted finds nothing once the instance and every share are gone.
//
// Threads: made and released with the plug-in object; the recorder says its own threads.
class PerformanceRecording
{
public:
    PerformanceRecording();
    ~PerformanceRecording();
    PerformanceRecording(const PerformanceRecording&) = delete;
    PerformanceRecording& operator=(const PerformanceRecording&) = delete;

    JuceNorvaneLib::Performance::PerformanceManagerImpl& Recorder() const { return *mRecorder; }
    std::shared_ptr<JuceNorvaneLib::Performance::PerformanceManagerImpl> Share() const { return mRecorder; }
    std::weak_ptr<JuceNorvaneLib::Performance::IPerformanceManager> Watch() const;

private:
    std::shared_ptr<JuceNorvaneLib::Performance::PerformanceManagerImpl> mRecorder;
};

} // namespace Norvane::WrapperLib
