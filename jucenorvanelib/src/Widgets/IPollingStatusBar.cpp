/*
 * Polls a progress value through a pointer on kPollTimer and turns its changes into text and
 * repaints. SetProgress starts a run and Stop ends it, while visibilityChanged and
 * OnShowingChanged only pause and resume the polling in between. The value is read through the
 * pointer at each tick, so it must stay valid until Stop or the next SetProgress.
 */
#include "Widgets/IPollingStatusBar.h"

#include "DeclarativeUI/GuiBorder.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

IPollingStatusBar::~IPollingStatusBar()
{
    stopTimer(kPollTimer);
}

std::string IPollingStatusBar::BuildText(double value) const
{
    if (!mPercentageText)
        return mStatusText;
    std::string text = mConcatenate && !mStatusText.empty() ? mStatusText + ": " : std::string();
    // With concatenation, the status "Load" and the value 0.256 give "Load: 26%"; an indeterminate
    // value adds no number.
    if (IsDeterminate(value))
        text += std::to_string(std::lround(value * 100.0)) + "%";
    return text;
}

void IPollingStatusBar::SetProgress(double* progress, bool percentage, const std::string& status)
{
    stopTimer(kStopTimer);
    stopTimer(kPollTimer);
    mSource = progress;
    mRunning = true;
    mLastValue = progress != nullptr ? *progress : 0.0;
    mPercentageText = percentage;
    mStatusText = status;
    SetText(BuildText(mLastValue));
    // The bar's own value comes in through the slot, which calls SetProgress again for each new
    // value, so a determinate one needs no polling. An indeterminate one does, since Poll makes
    // the repaints that move it.
    if (CanBeSeen() && (progress != &mProgress || !IsDeterminate(mLastValue)))
        startTimer(kPollTimer, mPollingPeriod);
    repaint();
}

void IPollingStatusBar::Poll()
{
    if (mSource == nullptr)
        return;
    const double value = *mSource;
    if (value != mLastValue)
    {
        mLastValue = value;
        if (mPercentageText && IsDeterminate(value))
            SetText(BuildText(value));
        repaint();
    }
    else if (!IsDeterminate(mLastValue))
        repaint();
}

void IPollingStatusBar::timerCallback(int timerId)
{
    DeclarativeUI::GuiBorder::Run("IPollingStatusBar::timerCallback", [&] {
        if (timerId == kPollTimer)
            Poll();
        else if (timerId == kStopTimer)
            Stop();
    });
}

void IPollingStatusBar::Stop()
{
    stopTimer(kStopTimer);
    // Cleared before the close below, so that a visibility change caused by it finds no run and
    // leaves the poll timer off.
    mRunning = false;
    mProgress = 0.0;
    stopTimer(kPollTimer);
    if (mCloseOnHide)
        CloseComponent();
}

void IPollingStatusBar::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (CanBeSeen() && mRunning)
        startTimer(kPollTimer, mPollingPeriod);
    else
        stopTimer(kPollTimer);
}

bool IPollingStatusBar::CanBeSeen() const
{
    return getParentComponent() == nullptr ? isVisible() : isShowing();
}

void IPollingStatusBar::OnShowingChanged(bool showing)
{
    // A bar alone is never shown on a screen: its own visibility rules it (visibilityChanged).
    if (mRunning && (getParentComponent() == nullptr ? isVisible() : showing))
        startTimer(kPollTimer, mPollingPeriod);
    else
        stopTimer(kPollTimer);
    IStatusBar::OnShowingChanged(showing);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
