#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"
#include "math/Easing.h"

#include <juce_events/juce_events.h>

#include <boost/signals2/signal.hpp>

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
class SmartComponent;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib {

// Plays, for several widgets at once, a sequence of eased moves between rectangles given as
// fractions of a root component's size: forward each step from its initial to its final
// rectangle, backward the steps in reverse from final to initial. Widgets are drawn displaced and
// scaled through a transform, so their own layout stays untouched. A "Disable" parameter makes
// every start jump to its end pose; a "Position" parameter sets the direction.
//
// Thread: the message thread only.
class MultipleStepComponentAnimator : public DeclarativeUI::ISmartComponentListener,
                                      public DeclarativeUI::Slots,
                                      public DeclarativeUI::Signals,
                                      public DeclarativeUI::IViewControlled,
                                      public juce::Timer
{
public:
    using Clock = std::function<std::int64_t()>; // steady time in nanoseconds
    static constexpr int kTickMs = 40;
    static constexpr std::uint32_t kNoParam = 0xFFFFFFFFu;

    struct Step
    {
        juce::Rectangle<double> initialBounds, finalBounds;
        double timeMs = 0.0;
        Easing::EasingType easing = Easing::Linear;
        bool drawAsImage = true;
        bool toFront = false;
        bool noStart = false;
    };

    struct Transition
    {
        int stepIndex = 0;
        int direction = 0;
        juce::Rectangle<double> from, to;
        double duration = 0.0;
        Easing::EasingType easing = Easing::Linear;
        std::int64_t lastTime = 0;
        double elapsed = 0.0;
        bool active = false;
    };

    struct Setup
    {
        DeclarativeUI::SmartComponent* root = nullptr;
        DeclarativeUI::IParameterControllerGenerator* generator = nullptr;
        std::vector<std::uint32_t> paramIds;
        std::uint32_t disableParam = kNoParam;
        std::uint32_t positionParam = kNoParam;
        bool oneWay = false;
        std::map<DeclarativeUI::SmartComponent*, std::vector<Step>> steps;
        std::map<DeclarativeUI::SmartComponent*, int> initialSteps;
    };

    // The "ms-component-animator" element; throws CException on an unknown root or widget.
    static std::unique_ptr<MultipleStepComponentAnimator> Create(const rapidxml::xml_node<>& node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared);

    MultipleStepComponentAnimator(const std::string& name, Setup setup);
    ~MultipleStepComponentAnimator() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void onAllGUILoaded() override;
    void timerCallback() override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    void Animate(int direction);
    void Interrupt();
    // While a tour runs the widgets hold still: the timer's step does nothing, and the pause does
    // not count as played time when the moves go on after it.
    void SetPausedByTutorial(bool paused);
    bool IsPausedByTutorial() const { return mPausedByTutorial; }
    void SetClock(Clock clock) { mClock = std::move(clock); }
    bool IsDisabled() const { return mDisabled; }
    const std::map<DeclarativeUI::SmartComponent*, Transition>& GetTransitions() const { return mTransitions; }

private:
    void StartStep(DeclarativeUI::SmartComponent& widget, int direction);
    void BeginTransition(DeclarativeUI::SmartComponent& widget, int direction, int index);
    void ApplyPose(DeclarativeUI::SmartComponent& widget, int index, bool useFinal);
    void Place(DeclarativeUI::SmartComponent& widget, juce::Rectangle<double> r) const;
    juce::Rectangle<double> Scaled(juce::Rectangle<double> fractions) const;
    void Advance(DeclarativeUI::SmartComponent& widget, Transition& t, std::int64_t now);
    void Finish();
    void StartAll(int direction);

    DeclarativeUI::SmartComponent* mRoot;
    std::uint32_t mDisableParam;
    std::uint32_t mPositionParam;
    bool mDisabled = false;
    bool mOneWay;
    bool mGuiLoaded = false;
    bool mForward = false;
    bool mPausedByTutorial = false;
    // Moves were under way (or started) while paused: they go on at the release.
    bool mHeldByPause = false;
    std::map<DeclarativeUI::SmartComponent*, Transition> mTransitions;
    std::map<DeclarativeUI::SmartComponent*, std::vector<Step>> mSteps;
    std::map<DeclarativeUI::SmartComponent*, int> mInitialSteps;
    std::map<DeclarativeUI::SmartComponent*, int> mCurrentSteps;
    boost::signals2::signal<void(int)> mRunning;
    boost::signals2::signal<void()> mEnded;
    boost::signals2::signal<void(int)> mDirection;
    Clock mClock;
};

} // namespace Norvane::JuceNorvaneLib
