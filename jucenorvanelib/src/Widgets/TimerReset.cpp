#include "Widgets/TimerReset.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "Widgets/Slider.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

TimerReset::~TimerReset()
{
    stopTimer();
}

int TimerReset::StepCount() const
{
    return static_cast<int>(std::ceil(static_cast<double>(mDurationMs) * 0.1));
}

void TimerReset::Restart(float startValue)
{
    stopTimer();
    mStepsLeft = StepCount();
    mStartValue = startValue;
    if (mDurationMs >= 1)
        startTimer(std::min(mDurationMs, 10));
}

void TimerReset::timerCallback()
{
    if (mOwner == nullptr)
        return;
    stopTimer();
    DeclarativeUI::GuiBorder::Run("TimerReset::timerCallback", [this] {
        if (!mOwner->HasController() || StepCount() < 1)
            return;
        const float target =
            mOwner->DisplayedPositionOf(mOwner->GetParameterController(DeclarativeUI::IViewControlled::kCurrent)
                                            ->GetDefaultValue());
        const float value = target + (mStartValue - target) * static_cast<float>(mStepsLeft - 1) /
                                         static_cast<float>(StepCount());
        mOwner->SetValueFromGui(value);
        if (mStepsLeft < 2)
            return;
        const int period = std::max(std::min(mDurationMs - 10 * mStepsLeft, 10), 1);
        --mStepsLeft;
        startTimer(period);
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
