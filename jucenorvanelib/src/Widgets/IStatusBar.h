#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// The shared side of the bars that show the progress of a long task: a progress value (between
// 0 and 1; any other value means an indeterminate amount), an optional status text, a start
// (SetProgress), a stop and an automatic stop by timer 0. Every kind has the slot "SetProgress"
// (double), which starts the bar on its own progress with the percentage shown.
//
// Thread: the message thread only (timers included).
class IStatusBar : public DeclarativeUI::SmartComponent, public juce::MultiTimer
{
public:
    static constexpr int kStopTimer = 0;

    explicit IStatusBar(const std::string& name);
    ~IStatusBar() override;

    // Ends the bar.
    virtual void Stop();
    virtual bool IsRunning() const = 0;
    void timerCallback(int timerId) override;
    // Starts or updates the bar on the value progress points at (which must outlive the run).
    virtual void SetProgress(double* progress, bool percentage, const std::string& status) = 0;

    void PaintBackground(juce::Graphics& g) override;

    double& GetOwnProgress() { return mProgress; }
    const std::string& GetStatusText() const { return mStatusText; }
    void SetStatusText(std::string text) { mStatusText = std::move(text); }
    bool GetCloseOnHide() const { return mCloseOnHide; }
    void SetCloseOnHide(bool on) { mCloseOnHide = on; }
    // The fill colour of the bar itself: the foreground colour of the look (transparent white:
    // none given).
    juce::Colour GetBarColour() const;
    static bool IsDeterminate(double value) { return value >= 0.0 && value <= 1.0; }

protected:
    double mProgress = 0.0;
    std::string mStatusText;
    bool mCloseOnHide = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
