#pragma once

#include <cstdint>

namespace Norvane::JuceNorvaneLib::Performance {

// What the slot mixer measured in one host block, pushed by value from the audio thread.
struct AudioStatistics
{
    float mTotalTimeMs = 0.0f;
    // Engine cost per lane in microseconds per engine sample; 0 for a lane that did not render.
    float mMainSlotUsPerSample = 0.0f;
    float mSlotAUsPerSample = 0.0f;
    float mSlotBUsPerSample = 0.0f;
    float mRetiringMainUsPerSample = 0.0f;
    std::uint16_t mNumSamples = 0;
    std::uint16_t mInputBusCount = 0;
    float mSampleRate = 0.0f;
};

// What one frame of an editor's OpenGL renderer cost, handed over on its render thread. The parts the
// toolkit does inside its own frame (painting the components, swapping buffers, the GPU) are not seen
// from the renderer and stay 0.
struct OpenGLFrameStatistics
{
    std::uint64_t mFrameIndex = 0;
    // Since the previous rendered frame began; 0 for the first.
    float mIntervalMs = 0.0f;
    float mFrameMs = 0.0f;
    float mMessageManagerLockMs = 0.0f;
    float mRepaintMs = 0.0f;
    float mRenderOpenGLMs = 0.0f;
    float mSwapBuffersMs = 0.0f;
    float mGpuMs = 0.0f;
};

// A recorder of named values (timings, first-paint times...) kept per plug-in instance
// for the debug tools.
class IPerformanceManager
{
public:
    virtual ~IPerformanceManager() = default;

    // Stores value as the latest of the entry called name; only the first two characters
    // of unit are kept.
    virtual void AddValue(const char* name, const char* unit, float value) = 0;

    // Audio thread: whether per-block audio statistics are wanted now. Never locks.
    virtual bool IsRecordingAudio() const { return false; }
    // Audio thread: queues one block's statistics; false when the queue is full. Never locks,
    // allocates or waits.
    virtual bool PushAudioStatistics(const AudioStatistics& /*statistics*/) { return false; }
    // OpenGL render thread: one rendered frame's statistics.
    virtual void AddOpenGLFrameStatistics(const OpenGLFrameStatistics& /*statistics*/) {}
};

} // namespace Norvane::JuceNorvaneLib::Performance
