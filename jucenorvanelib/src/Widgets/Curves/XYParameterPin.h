#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class XYParameterPin;

// Steps a pin's glide every 20 ms until it reaches its target.
class XYParameterPinTimer final : public juce::Timer
{
public:
    explicit XYParameterPinTimer(XYParameterPin& pin) : mPin(pin) {}
    ~XYParameterPinTimer() override { stopTimer(); }
    void timerCallback() override;

private:
    XYParameterPin& mPin;
};

// A marker ("xyparameterpin") that places itself inside its parent from two parameters (X to the
// right, Y upwards), is dragged directly (keeping its offset to the pointer), glides to values set
// from outside over "time-ms" (never on its first placement), and is reset to its defaults by a
// double-click on itself or, with "reset-from-parent", on its parent. A drag is one host gesture on
// each parameter, ended on release, when hidden and when destroyed.
//
// Thread: the message thread only.
class XYParameterPin : public DeclarativeUI::SmartComponent,
                       public DeclarativeUI::IViewControlled,
                       public DeclarativeUI::ISmartComponentListener
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr int kStepMs = 20;

    struct Settings
    {
        std::uint32_t mX = kNoParam;
        std::uint32_t mY = kNoParam;
        int mAnimationMs = 0;
        bool mResetFromParent = false;
    };

    // Throws CException unless both parameters are given.
    XYParameterPin(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const Settings& settings);
    ~XYParameterPin() override;

    // Throws CException for fewer than two parameters or a "time-ms" that is not a decimal integer.
    static std::unique_ptr<XYParameterPin> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    // The glide's clock (the steady clock unless a test gives its own).
    void SetClock(Clock clock) { mClock = std::move(clock); }

    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void LayoutChildren() override;
    void parentSizeChanged() override;
    void visibilityChanged() override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void AddTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries) override;
    // The tooltip's anchor, in the pin's own pixels as every widget's: the pin's right edge at the
    // height of its pad's top edge; the pin's top-left without a pad.
    juce::Point<int> GetPopupPosition() const override;

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

    void UpdatePosition(bool animate);
    // One step of the glide; true while it goes on.
    bool StepAnimation();
    bool IsGliding() const { return mTimer != nullptr && mTimer->isTimerRunning(); }
    juce::Point<int> GetTarget() const { return mTarget; }
    float GetXValue() const { return mXValue; }
    float GetYValue() const { return mYValue; }

private:
    bool Blocked() const { return IsDisabledInTree() && !GetReactToMouseWhenDisabled(); }
    juce::Point<int> TargetFor(float x, float y) const;
    void EndGesture();
    bool LearnOverlayShown() const;

    Settings mSettings;
    std::unique_ptr<XYParameterPinTimer> mTimer;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mParent;
    bool mListening = false;
    float mXValue = 0.0f;
    float mYValue = 0.0f;
    juce::Point<int> mOrigin;
    juce::Point<int> mTarget;
    bool mPlaced = false;
    std::chrono::steady_clock::time_point mStart;
    juce::Point<int> mDragStart;
    bool mGesture = false;
    Clock mClock = [] { return std::chrono::steady_clock::now(); };
};

} // namespace Norvane::JuceNorvaneLib::Widgets
