#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Button.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A level at or above this counts as full scale.
inline constexpr float kClipLevel = 0.999f;

// How a reset-mode index sets a readout's automatic reset: on with a time, off (timer stopped), or
// left as it is.
struct ResetRule
{
    enum Kind
    {
        AutoReset,
        Off,
        Unchanged,
    } kind;
    int milliseconds;
};
ResetRule ClipResetRule(int modeIndex);
ResetRule PeakResetRule(int modeIndex);

// The clip light beside a meter ("vumeterclip"): lit from a full-scale "Peak" value, dark again
// after the reset time of the "Reset Mode" parameter (200, 1500 or 3000 ms, or never), on a press
// or through "ResetClip". A press never toggles it.
//
// Thread: the message thread only.
class VuMeterClip : public Button, public DeclarativeUI::IViewControlled, private juce::Timer
{
public:
    VuMeterClip(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                std::uint32_t peakId, std::uint32_t resetModeId);
    ~VuMeterClip() override;

    // Refuses a list without a "Peak" parameter: reading the level through no id would read the
    // first bound parameter, the reset mode.
    static std::unique_ptr<VuMeterClip> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                               DeclarativeUI::SShared& shared);

    void OnParamValueChanged(std::uint32_t paramId) override;
    // The reset timer's work (tests call it directly).
    void ResetTick();
    void SetResetTime(int milliseconds);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent&) override {}
    void PaintBackground(juce::Graphics& g) override;
    bool RegisterSlotImpl(const std::string& name) override;

    bool IsClipped() const { return mClipped; }
    bool IsAutoReset() const { return mAutoReset; }
    int GetResetTime() const { return mResetTime; }
    bool IsResetPending() const { return isTimerRunning(); }
    int GetPendingResetMs() const { return isTimerRunning() ? getTimerInterval() : 0; }
    void SetGlowMargins(float vertical, float horizontal)
    {
        mGlowMarginVertical = vertical;
        mGlowMarginHorizontal = horizontal;
    }

private:
    void timerCallback() override;
    void Unlight();

    std::uint32_t mPeakId;
    std::uint32_t mResetModeId;
    int mResetTime = 0;
    bool mClipped = false;
    bool mAutoReset = false;
    float mGlowMarginVertical = 0.0f;
    float mGlowMarginHorizontal = 0.0f;
};

// The peak readout in decibels ("vumeterpeak"): "CLIP" at full scale, "-inf" at silence, else the
// peak with one decimal and " dB"; it holds a full-scale reading until the reset time passes (or a
// double-click) and then shows the current level.
class VuMeterPeakDisplay : public DeclarativeUI::SmartComponent,
                           public DeclarativeUI::IViewControlled,
                           private juce::Timer
{
public:
    VuMeterPeakDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       std::vector<std::uint32_t> levelIds, std::uint32_t resetModeId);
    ~VuMeterPeakDisplay() override;

    static std::unique_ptr<VuMeterPeakDisplay> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                      DeclarativeUI::SShared& shared);
    static std::string TextOf(float peak, bool withDb);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void ResetTick();
    void mouseDoubleClick(const juce::MouseEvent& e) override;

    void SetResetTime(int milliseconds) { mResetTime = milliseconds; }
    void SetDisplayDb(bool on) { mDisplayDb = on; }
    float GetPeakValue() const { return mPeakValue; }
    bool IsAutoReset() const { return mAutoReset; }
    int GetResetTime() const { return mResetTime; }
    bool IsResetPending() const { return isTimerRunning(); }

private:
    void timerCallback() override;
    float CurrentLevel();
    void UpdateText();

    std::vector<std::uint32_t> mLevelIds;
    std::uint32_t mResetModeId;
    bool mAutoReset = false;
    int mResetTime = 1500;
    float mPeakValue = 0.0f;
    bool mDisplayDb = true;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
