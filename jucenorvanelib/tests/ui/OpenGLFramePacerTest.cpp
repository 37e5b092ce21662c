#include "DeclarativeUI/OpenGLFramePacer.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
using namespace std::chrono_literals;

class OpenGLFramePacerTest : public UiTest::UiFixture
{
protected:
    std::chrono::steady_clock::time_point mNow{};
    int mFrames = 0;
    OpenGLFramePacer mPacer{[this] { ++mFrames; }, [this] { return mNow; }};

    // Polls as the timer would, every tick, for the span of clock time.
    void RunFor(std::chrono::milliseconds span, std::chrono::milliseconds tick)
    {
        const auto end = mNow + span;
        for (; mNow < end; mNow += tick)
            mPacer.Poll();
    }
};

TEST_F(OpenGLFramePacerTest, FramePeriodFromTheRate)
{
    for (const auto& [fps, periodMs] : std::vector<std::pair<int, int>>{{0, 0}, {50, 20}, {3, 333}, {60, 16}})
    {
        mPacer.SetFrameRate(fps);
        EXPECT_EQ(mPacer.GetFramePeriodMs(), periodMs) << fps;
    }
}

TEST_F(OpenGLFramePacerTest, FramesPerSecondOnTheClockWhateverTheTicks)
{
    struct Case
    {
        int fps;
        std::chrono::milliseconds tick;
        int frames; // in one second of clock time
    };
    // Ticks that come late (7 ms, 13 ms apart) neither lose frames nor add any; only ticks slower
    // than the frame period cap the rate at one frame a tick.
    const std::vector<Case> cases = {
        {50, 1ms, 50}, {50, 7ms, 50}, {50, 13ms, 50}, {50, 10ms, 50}, {3, 1ms, 4},
        {25, 5ms, 25}, {50, 40ms, 25}, {0, 4ms, 250},
    };
    for (const Case& c : cases)
    {
        mFrames = 0;
        mPacer.SetFrameRate(c.fps);
        mPacer.SetRunning(true);
        RunFor(1000ms, c.tick);
        EXPECT_EQ(mFrames, c.frames) << c.fps << " fps, a tick every " << c.tick.count() << " ms";
        mPacer.SetRunning(false);
    }
}

TEST_F(OpenGLFramePacerTest, StoppedAsksForNothing)
{
    mPacer.SetFrameRate(50);
    RunFor(1000ms, 1ms);
    EXPECT_EQ(mFrames, 0);
    mPacer.SetRunning(true);
    RunFor(100ms, 1ms);
    mPacer.SetRunning(false);
    RunFor(1000ms, 1ms);
    EXPECT_EQ(mFrames, 5);
}

} // namespace
