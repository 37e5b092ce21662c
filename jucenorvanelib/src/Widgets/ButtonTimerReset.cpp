/*
 * Start computes a tick count and arms the timer; each callback then sets one opacity step and
 * rearms it while ticks remain.
 */
#include "Widgets/ButtonTimerReset.h"

#include "Widgets/ButtonControlled.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Rounds up, so a part of a tick counts whole: 95 ms gives 10 ticks.
std::int32_t TickCount(std::int32_t durationMs)
{
    return static_cast<std::int32_t>(std::ceil(static_cast<float>(durationMs) * 0.1f));
}

} // namespace

void ButtonTimerReset::Start()
{
    if (mButton == nullptr)
        return;
    stopTimer();
    mTicksLeft = TickCount(mDurationMs);
    mFadeAlpha = mButton->GetToggleState() ? 1.0f : 0.0f;
    if (mDurationMs <= 0)
    {
        mButton->ShowParameterState(false);
        return;
    }
    mButton->setAlpha(1.0f);
    startTimer(std::min(mDurationMs, 10));
}

void ButtonTimerReset::timerCallback()
{
    if (mButton == nullptr)
        return;
    stopTimer();
    // With 10 ticks the first callback gives 0.9, the fifth 0.5, which still stays lit, and the
    // sixth 0.4, which switches off.
    const float alpha = static_cast<float>(mTicksLeft - 1) * mFadeAlpha / static_cast<float>(TickCount(mDurationMs));
    mButton->setAlpha(alpha);
    if (mTicksLeft >= 2)
    {
        // The first restart asks for 0 ms or less, which the toolkit runs as its shortest interval.
        startTimer(std::min(10, mDurationMs - 10 * mTicksLeft));
        --mTicksLeft;
    }
    if (alpha < 0.5f)
    {
        mButton->ShowParameterState(false);
        mButton->setAlpha(1.0f);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
