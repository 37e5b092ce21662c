#pragma once

#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/SliderFeature.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct SParameterAttribute;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// A slider that stays transparent until its value changes, fades in, stays while the value keeps
// changing and fades out after an idle time ("autofade"); optionally hidden once transparent. The
// slot "SetForceFadeIn" keeps it shown while on. A change during the fade-out resumes the fade-in
// from the opacity reached.
//
// Thread: the message thread only.
class WithAutoFade : public SliderFeature
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr int kTickMs = 17;

    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    static void AddAttributesToMap(DeclarativeUI::AttributesMap& map);
    void OnParamValueChanged(std::uint32_t paramId);

    // For tests: the time source (steady_clock by default) and the tick the timer runs.
    void SetFadeClock(Clock clock) { mClock = std::move(clock); }
    void FadeTick();
    bool IsFadeTimerRunning() const { return mTimer != nullptr && mTimer->isTimerRunning(); }
    int GetFadeTimerPeriod() const { return mTimer != nullptr ? mTimer->getTimerInterval() : 0; }
    void ForceFadeIn(bool on);

protected:
    WithAutoFade() = default;
    ~WithAutoFade() = default;

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    std::int64_t ElapsedMs(TimePoint since) const;
    TimePoint Now() const { return mClock ? mClock() : std::chrono::steady_clock::now(); }
    void StartFadeIn();
    void Reverse();
    void Activity();
    void SetOpacity(float alpha);

    std::uint32_t mFadeInMs = 100;
    std::uint32_t mIdleMs = 100;
    std::uint32_t mFadeOutMs = 100;
    bool mHideWhenTransparent = false;
    int mLastParamId = -1;
    float mLastValue = std::numeric_limits<float>::infinity();
    std::unique_ptr<SliderTimer> mTimer;
    Clock mClock;
    TimePoint mFadeOutStart{};
    TimePoint mLastActivity{};
    TimePoint mFadeInStart{};
    bool mFadingIn = false;
    bool mFadingOut = false;
    bool mForcedVisible = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
