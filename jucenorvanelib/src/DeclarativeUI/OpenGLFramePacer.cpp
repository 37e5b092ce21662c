#include "DeclarativeUI/OpenGLFramePacer.h"

#include "DeclarativeUI/GuiBorder.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

OpenGLFramePacer::OpenGLFramePacer(std::function<void()> onFrame, Clock clock)
    : mOnFrame(std::move(onFrame)), mClock(std::move(clock))
{
}

OpenGLFramePacer::~OpenGLFramePacer()
{
    stopTimer();
}

void OpenGLFramePacer::SetFrameRate(int framesPerSecond)
{
    // 0 stands for an unreachable rate, which gives a period of 0 ms.
    mFrameRate = framesPerSecond == 0 ? 100000 : framesPerSecond;
    mFramePeriodMs = mFrameRate > 0 ? 1000 / mFrameRate : 0;
    mHasNext = false;
    Restart();
}

void OpenGLFramePacer::SetRunning(bool running)
{
    mRunning = running;
    mHasNext = false;
    Restart();
}

void OpenGLFramePacer::Restart()
{
    if (!mRunning)
    {
        stopTimer();
        return;
    }
    // Ticking at half the period keeps a frame at most half a period late.
    startTimer(juce::jmax(1, mFramePeriodMs / 2));
}

bool OpenGLFramePacer::Poll()
{
    if (!mRunning)
        return false;
    const auto now = mClock();
    const auto period = std::chrono::milliseconds(mFramePeriodMs);
    if (mHasNext && now < mNextFrame)
        return false;
    // Due frames are counted from the schedule, not from the late tick; a tick later than a whole
    // period starts a new schedule rather than catching up with a burst.
    mNextFrame = mHasNext ? mNextFrame + period : now + period;
    if (mNextFrame <= now)
        mNextFrame = now + period;
    mHasNext = true;
    ++mFramesAsked;
    mOnFrame();
    return true;
}

void OpenGLFramePacer::timerCallback()
{
    GuiBorder::Run("OpenGLFramePacer", [this] { Poll(); });
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
