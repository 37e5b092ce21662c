#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A text that may be wider than the label ("autoscroll-label" element). While the mouse is over
// it, the text waits, then scrolls left one pixel per period until its end shows, and (by default)
// goes back and forth with a pause at each end; when the mouse leaves, the text is back at its
// start at once. Only the text part of the label's look moves.
//
// The scroll follows the clock rather than counting timer ticks, so a late tick does not slow it.
//
// Thread: the message thread only (the timer calls back there).
class AutoScrollLabel : public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    struct Settings
    {
        float scrollPeriodMs = 60.0f;
        float scrollDelayMs = 500.0f;
        bool reverseScroll = true;
    };

    explicit AutoScrollLabel(const std::string& name);
    AutoScrollLabel(const std::string& name, const Settings& settings, Clock clock = &std::chrono::steady_clock::now);
    ~AutoScrollLabel() override;

    // Reads "scroll-period" (10 to 1000 ms, else 60 with a warning), "scroll-delay" (0 to 2000 ms,
    // else 500 with a warning) and "reverse-scroll".
    static std::unique_ptr<AutoScrollLabel> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                   DeclarativeUI::SShared& shared);
    static Settings ReadScrollAttributes(const rapidxml::xml_node<>& element, const std::string& name,
                                         DeclarativeUI::SShared& shared);

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void SetText(std::string_view text) override;
    void timerCallback() override;

    const Settings& GetSettings() const { return mSettings; }
    bool NeedsScroll() const { return mNeedsScroll; }
    float GetTextWidth() const { return mTextWidth; }
    // The text part's horizontal offset: 0 at the start, negative while scrolled.
    float GetOffset() const { return mOffset; }

private:
    void UpdateTextWidth();
    void PlaceText(float offset);
    double NowMs() const;

    Settings mSettings;
    Clock mClock;
    bool mNeedsScroll = false;
    float mTextWidth = 0.0f;
    float mScrollDurationMs = 0.0f;
    float mMaxOffset = 0.0f;
    float mElapsedMs = 0.0f;
    float mOffset = 0.0f;
    float mDirection = 0.0f;
    double mLastTickMs = 0.0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
