#pragma once

#include "Widgets/IStatusBar.h"

#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// A status bar that paints itself: it polls the progress value every 100 ms (timer 1) while it
// is visible and running, writes the percentage (or the status text) as its text, and repaints
// while the amount is indeterminate so that its animation moves.
//
// Thread: the message thread only.
class IPollingStatusBar : public IStatusBar
{
public:
    static constexpr int kPollTimer = 1;

    explicit IPollingStatusBar(const std::string& name) : IStatusBar(name) {}
    ~IPollingStatusBar() override;

    void Stop() override;
    bool IsRunning() const override { return mRunning; }
    void timerCallback(int timerId) override;
    void SetProgress(double* progress, bool percentage, const std::string& status) override;
    void visibilityChanged() override;
    // A closed editor keeps its widgets visible: its bar stops polling until it shows again.
    void OnShowingChanged(bool showing) override;

    void SetConcatenate(bool on) { mConcatenate = on; }
    bool GetConcatenate() const { return mConcatenate; }
    const double* GetProgressSource() const { return mSource; }
    std::int32_t GetPollingPeriod() const { return mPollingPeriod; }

protected:
    // The percentage, after the status text and ": " with concatenation, or the status text.
    std::string BuildText(double value) const;
    void Poll();
    // Polled only where it can be seen: in a tree while it shows (not on a hidden page, nor in a
    // closed editor, which keeps its widgets visible); a bar alone while it is visible.
    bool CanBeSeen() const;

    double* mSource = nullptr;
    double mLastValue = 0.0;
    bool mRunning = false;
    bool mPercentageText = false;
    bool mConcatenate = false;
    std::int32_t mPollingPeriod = 100;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
