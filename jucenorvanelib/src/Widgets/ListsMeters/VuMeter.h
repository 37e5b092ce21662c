#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The stand-alone level meter ("vumeter") with ballistics of its own: the bar jumps up to a rising
// value and falls linearly to 0 over "time-to-zero" (restarting whenever the value rises above it);
// with "show-peak" a falling value is followed by closing a fifth of the gap per update, and the
// peak holds for "time-show-peak" before falling with the bar's step. It fills the bar from an image
// strip, a cropped image or its colour, with an optional edge line at the bar's moving end.
//
// Thread: the message thread only; Update(true) is one 40 ms tick (tests drive it as their clock).
class VuMeter : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, protected juce::Timer
{
public:
    static constexpr int kTickMs = 40;

    struct Settings
    {
        bool mVertical = true;
        bool mInvert = false;
        bool mGoBackToZero = true;
        int mReleaseTicks = 10;
        bool mShowPeak = false;
        int mPeakCursorSize = 3;
        int mPeakHoldTicks = 10;
        int mEdgeSize = 4;
        bool mUseParamMapping = false;
        juce::Colour mEdgeColour{0x00FFFFFF};
    };

    VuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId,
            const Settings& settings);
    ~VuMeter() override;

    static std::unique_ptr<VuMeter> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                           DeclarativeUI::SShared& shared);

    void OnParamValueChanged(std::uint32_t paramId) override;
    // One update; withTick is the 40 ms tick (the countdowns run).
    void Update(bool withTick);
    float MappedValue();

    void resized() override;
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;

    const Settings& GetSettings() const { return mSettings; }
    float GetLevel() const { return mLevel; }
    float GetPeak() const { return mPeak; }
    float GetStep() const { return mStep; }
    int GetLevelCountdown() const { return mLevelCountdown; }
    int GetPeakCountdown() const { return mPeakCountdown; }
    int GetCurrentFrame() const { return mCurrentFrame; }
    int GetEdgePixels() const { return mEdgePixels; }
    bool IsTicking() const { return isTimerRunning(); }

private:
    void timerCallback() override;
    void SetUpImages(const std::string& level, const std::string& peak, int overlap);
    int SegmentOf(float peak) const;
    juce::Rectangle<int> LevelBand(float level) const;

    Settings mSettings;
    float mTarget = 0.0f;
    float mLevel = 0.0f;
    float mPeak = 0.0f;
    float mStep = 0.0f;
    int mLevelCountdown = 0;
    int mPeakCountdown = 0;
    int mImageCount = 0;
    int mCurrentFrame = 1;
    float mPeakCursorFraction = 0.1f;
    int mPeakSegmentIndex = -1;
    int mEdgePixels = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
