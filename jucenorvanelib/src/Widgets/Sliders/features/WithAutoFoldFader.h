#pragma once

#include "Widgets/MouseListener.h"
#include "Widgets/Sliders/features/WithFader.h"
#include "Widgets/Timer.h"

#include <chrono>
#include <functional>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// A fader whose handle folds away while the pointer is elsewhere: its padding eases (quadratic in
// and out, "fold-animation-duration-ms", 500 by default) from the fold paddings
// ("fader-padding-fold-width", "-height") to the fader's own while the pointer is over the slider
// or one of its children, and back when it leaves; an interrupted animation turns round from where
// it is.
//
// Thread: the message thread only.
class WithAutoFoldFader : public WithFader
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    WithAutoFoldFader();
    ~WithAutoFoldFader();
    WithAutoFoldFader(const WithAutoFoldFader&) = delete;
    WithAutoFoldFader& operator=(const WithAutoFoldFader&) = delete;

    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    static void AddAttributesToMap(DeclarativeUI::AttributesMap& map);

    // For tests: the time source (steady_clock by default), the animation's timer and its tick.
    void SetFoldClock(Clock clock) { mClock = std::move(clock); }
    JuceNorvaneLib::Timer& GetFoldTimer() { return mFoldTimer; }
    void Unfold() { Animate(mUnfolded); }
    void Fold() { Animate(mFolded); }
    // The padding shown now, (width, height) in design pixels.
    juce::Point<int> GetPadding() const { return {mPaddingWidth, mPaddingHeight}; }

private:
    struct Padding
    {
        float height = 0.0f;
        float width = 0.0f;
    };

    std::chrono::steady_clock::time_point Now() const { return mClock ? mClock() : std::chrono::steady_clock::now(); }
    void Animate(Padding target);
    void Tick();
    void Apply(Padding p);

    // The slider's enters and exits, its children's included.
    JuceNorvaneLib::MouseListener mFoldListener;
    JuceNorvaneLib::Timer mFoldTimer;
    Clock mClock;
    std::chrono::steady_clock::time_point mAnimationStart{};
    Padding mFolded;
    Padding mUnfolded;
    Padding mTarget;
    Padding mStart;
    std::uint64_t mDurationMs = 500;
    // The slider the listener is on: the composition is gone when this part is destroyed.
    ISlider* mListenedSlider = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
