#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"
#include "math/Easing.h"

#include <juce_events/juce_events.h>

#include <boost/signals2/signal.hpp>

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
class SmartComponent;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib {

// Plays a short stepped animation on one widget: its opacity follows an easing curve from one
// value to another, and/or the widget shows the frames of an image strip one per step. "show" and "hide" animations hold back the visibility request they animate
// (the widget shows at the start of a "show", hides at the end of a "hide"); "on" and "off" play
// when a button's state turns to theirs.
//
// Thread: the message thread only.
class Animation : public DeclarativeUI::ISmartComponentListener,
                  public DeclarativeUI::Slots,
                  public DeclarativeUI::Signals,
                  public juce::Timer
{
public:
    using Clock = std::function<std::int64_t()>; // steady time in nanoseconds

    struct Settings
    {
        int timeMs = 0;
        int nbStep = 0;
        std::string type;
        std::string imgPath;
        std::string imgExt = ".png";
        bool reverse = false;
        float alphaBegin = -1.0f;
        float alphaEnd = -1.0f;
        Easing::EasingType easing = Easing::Linear;
        bool resetStepAtEnd = true;
        bool trigOnSignal = false;
        bool trigEvenOnFirstTime = false;
        bool loop = false;
        bool realTime = false;
        bool preloadImages = true;
        bool drawAsImage = false;
    };

    // Throws CException for an unknown type, or "on"/"off" on a widget that is no button, and (from
    // the constructor) for a strip that cannot be found.
    static std::unique_ptr<Animation> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                             DeclarativeUI::SmartComponent& widget, DeclarativeUI::SShared& shared);

    Animation(const std::string& name, DeclarativeUI::SmartComponent& widget, const Settings& settings);
    ~Animation() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentToggleStateChanged(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent*) override {}
    bool onSmartComponentVisibilityChanging(DeclarativeUI::SmartComponent* component, bool visible) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void timerCallback() override;

    // Starts a run towards visibility visible; the answer a visibility handler gives.
    bool Animate(bool visible);
    void SetRelativeSpeed(double speed);
    void SetReversed(int reversed);
    // Replaces the strip and shows its frame of the present step; a strip that cannot be found is
    // logged and the run goes on.
    void SetImgPath(const std::string& path);
    void SetClock(Clock clock) { mClock = std::move(clock); }

    int GetStep() const { return mStep; }
    bool IsReversed() const { return mReverse; }
    // The timer interval of one step at the present speed, at least 1 ms.
    int StepPeriodMs() const;

private:
    void Finish();
    // Fetches every frame of the strip so that a run does not stall on decoding.
    void PreloadImages();
    // The widget shows the strip's frame of the present step (counted backwards when reversed).
    void ShowFrame();
    std::string StripMissing() const;
    std::int64_t ElapsedMs() const { return (mClock() - mStartTime) / 1'000'000; }

    boost::signals2::signal<void()> mStarted;
    boost::signals2::signal<void()> mEnded;
    boost::signals2::signal<void()> mLastStep;
    bool mEnabled = true;
    DeclarativeUI::SmartComponent* mComponent;
    int mTimeMs;
    int mNbStep;
    Easing::EasingType mEasing;
    bool mReverse;
    bool mDrawAsImage;
    std::int64_t mStartTime = 0;
    std::string mType;
    std::string mImgPath;
    std::string mImgExt;
    float mAlphaBegin;
    float mAlphaEnd;
    float mSpeed = 1.0f;
    bool mSpeedChanged = false;
    bool mFirstChangeSeen = false;
    int mStep = 0;
    bool mTarget;
    bool mCancelled = false;
    bool mResetStepAtEnd;
    bool mTrigOnSignal;
    bool mPendingTarget = false;
    bool mTrigEvenOnFirstTime;
    bool mLoop;
    bool mRealTime;
    bool mPreloadImages;
    Clock mClock;
};

} // namespace Norvane::JuceNorvaneLib
