#pragma once

#include "DeclarativeUI/Builder/IResolutionListener.h"
#include "Widgets/ResizerAttributes.h"

#include <juce_events/juce_events.h>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SmartComponent;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A toggle that grows the editor by fixed steps while it is on, so that a drawer laid out beyond
// the editor's normal edge comes into view. The scale corner counts the width steps of those that
// are on when it snaps the editor to a GUI size.
//
// The editor is reached through the root view of the resizer's look chain. Before that root view
// exists (the widget is still being placed) a resize is kept and retried every kRetryPeriodMs on
// the message thread; the retry timer stops once the resize went through, so an open editor
// pays nothing for it while idle.
//
// Thread: the message thread only.
class IWindowResizer : public ResizerAttributes, public juce::Timer, public DeclarativeUI::IResolutionListener
{
public:
    static constexpr int kRetryPeriodMs = 50;

    ~IWindowResizer() override = default;

    // Grows the editor by one step when the resizer is on; nothing when it is off.
    virtual void ApplyResize() = 0;
    // Whether the resizer counts as extended (its toggle state).
    virtual bool IsResizerOn() const = 0;

    // The editor was given the size of another resolution: a resizer that is on grows it again by
    // its step at the new scale.
    void OnResolutionChanged() override { ApplyResize(); }

    // Runs a pending retry with the sign of the state at this moment.
    void timerCallback() override;
    bool IsRetryPending() const { return mRetry; }

protected:
    explicit IWindowResizer(const ResizerAttributes& attributes) : ResizerAttributes(attributes) {}

    // The component whose look chain leads to the root view.
    virtual DeclarativeUI::SmartComponent& ResizerComponent() = 0;
    // direction +1 grows, -1 shrinks: the root view's width plus direction x the scaled width step,
    // its last requested height plus direction x the scaled height step.
    void Resize(int direction);

private:
    bool mRetry = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
