#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The level scale of the meters: a linear amplitude (a normalised parameter value) to a bar
// position, in straight pieces of the decibel scale with breakpoints at -20, -30, -40, -50, -60 and
// -70 dB (positions 0.5, 0.3, 0.15, 0.075, 0.05 and 0); 0 dB is 1, louder is above 1.
float PpmPosition(float amplitude);
// The same scale for a level given in decibels.
float PpmPositionOfDb(double db);

// The base of the level meters ("softvumeter", "imagevumeter"): one parameter shown as a bar that
// rises at once and falls back over "release-time", with an optional peak cursor that holds for
// "peak-hold-time" and then falls over "peak-release-time". The ballistics advance one tick every
// kTickMs (Tick; tests drive it directly as their clock).
//
// Thread: the message thread only.
class IVuMeter : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, protected juce::Timer
{
public:
    static constexpr int kTickMs = 40;
    enum Mapping : int
    {
        Ppm = 0,
        Param = 1,
    };

    IVuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId);
    ~IVuMeter() override;

    virtual void SetAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
    virtual bool NeedsRepaint(bool isPeak, float oldPosition, float newPosition) const = 0;
    virtual void OnLevelChanged(float /*level*/) {}
    virtual void OnPeakChanged(float /*peak*/) {}

    void OnParamValueChanged(std::uint32_t paramId) override;
    // One step of the bar and the peak.
    void Tick();
    void resized() override;

    // A threshold in decibels as a bar position, in the meter's mapping.
    float DbToPosition(double db);
    float MapValue(float normalised) const { return mMapping == Ppm ? PpmPosition(normalised) : normalised; }

    float GetTarget() const { return mTarget; }
    float GetLevel() const { return mLevel; }
    float GetPeak() const { return mPeak; }
    bool IsShowingPeak() const { return mShowPeak; }
    bool IsVertical() const { return mVertical; }
    int GetReleaseTicks() const { return mReleaseTicks; }
    int GetPeakHoldTicks() const { return mPeakHoldTicks; }
    int GetPeakReleaseTicks() const { return mPeakReleaseTicks; }
    int GetMapping() const { return mMapping; }
    bool IsTicking() const { return isTimerRunning(); }

protected:
    void timerCallback() override;
    // Bar length in pixels along the growing axis.
    int BarLength() const { return mVertical ? getHeight() : getWidth(); }

    int mMapping = Ppm;
    bool mVertical = true;
    int mReleaseTicks = 0;
    int mPeakHoldTicks = 0;
    int mPeakReleaseTicks = 0;
    int mPeakCursorSize = 0;
    bool mInvert = false;
    float mTarget = 0.0f;
    float mLevel = 0.0f;
    float mPeak = 0.0f;
    int mPeakCountdown = 0;
    bool mShowPeak = false;
    float mPeakCursorFraction = 0.1f;
    bool mInfinitePeak = false;
    std::optional<juce::Colour> mPeakColour;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
