#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdint>
#include <functional>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// Asks for OpenGL frames at a steady rate while the view animates continuously. The toolkit's own
// continuous repainting renders as fast as the display allows, which without vertical sync (a
// virtual display, some drivers) spins a core; this asks for one frame per period instead. Frames
// are counted on the clock it is given, so a late tick costs no frame and an early one adds none.
//
// Thread: the message thread.
class OpenGLFramePacer : private juce::Timer
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // onFrame asks for one frame (the OpenGL context's repaint request).
    explicit OpenGLFramePacer(std::function<void()> onFrame, Clock clock = &std::chrono::steady_clock::now);
    ~OpenGLFramePacer() override;

    // Frames per second; 0 means no limit (a period of 0 ms: every tick asks for a frame).
    void SetFrameRate(int framesPerSecond);
    int GetFrameRate() const { return mFrameRate; }
    int GetFramePeriodMs() const { return mFramePeriodMs; }

    // Starts or stops asking; stopped, no frame is asked for.
    void SetRunning(bool running);
    bool IsRunning() const { return mRunning; }

    // Asks for a frame when one is due on the clock; the timer calls it. True when it asked.
    bool Poll();
    std::uint64_t GetFramesAsked() const { return mFramesAsked; }

private:
    void timerCallback() override;
    void Restart();

    std::function<void()> mOnFrame;
    Clock mClock;
    int mFrameRate = 50;
    int mFramePeriodMs = 20;
    bool mRunning = false;
    bool mHasNext = false;
    std::chrono::steady_clock::time_point mNextFrame;
    std::uint64_t mFramesAsked = 0;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
