/*
 * Drives a slider's opacity as a small state machine on one timer: at rest with the timer stopped,
 * fading in, shown, and fading out. Value changes and ForceFadeIn start the timer or turn a
 * running fade-out around, and FadeTick makes the other transitions. Opacity is worked out from
 * start times, not by counting ticks, so late ticks do not stretch a fade. SetAttributes creates
 * the timer and has to run before a fade can start; until then both triggers return early.
 */
#include "Widgets/Sliders/features/WithAutoFade.h"

#include "DeclarativeUI/AttributesMap.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

// The reference cast throws std::bad_cast for a slider without this mixin.
WithAutoFade& Of(ISlider& s)
{
    return dynamic_cast<WithAutoFade&>(s);
}

// A duration attribute in whole milliseconds; negative or absurd values are kept in range so that
// the timer periods stay meaningful.
std::uint32_t Milliseconds(const SliderAttributeReader& r, std::string_view name, std::uint32_t fallback)
{
    const float v = r.Float(name, static_cast<float>(fallback));
    // The lower bound of 1 also keeps the fade divisions away from zero: "0" and "-5" both become
    // 1 ms. The upper bound is one hour.
    return static_cast<std::uint32_t>(std::clamp(v, 1.0f, 3600000.0f));
}

} // namespace

void WithAutoFade::SetAttributes(const rapidxml::xml_node<>* node, const std::string&, DeclarativeUI::SShared& shared,
                                 const DeclarativeUI::SParameterAttribute&)
{
    const SliderAttributeReader r(node, shared);
    mFadeInMs = Milliseconds(r, "fade-in-time-ms", mFadeInMs);
    mIdleMs = Milliseconds(r, "idle-time-ms", mIdleMs);
    mFadeOutMs = Milliseconds(r, "fade-out-time-ms", mFadeOutMs);
    mHideWhenTransparent = r.Float("hide-when-transparent", mHideWhenTransparent ? 1.0f : 0.0f) != 0.0f;
    mTimer = std::make_unique<SliderTimer>([this] { FadeTick(); });
    GetSlider().CreateSlot<void(int)>("SetForceFadeIn", [this](int on) { ForceFadeIn(on != 0); });
    SetOpacity(0.0f);
}

void WithAutoFade::AddAttributesToMap(DeclarativeUI::AttributesMap& map)
{
    // The fade lengths are read on each tick, so a change during a fade takes effect at once. A
    // new idle time is compared at once too, but the timer period follows only when the next
    // fade-in ends.
    map.Def<ISlider>(
        "fade-in-time-ms", [](const ISlider& s) { return static_cast<int>(dynamic_cast<const WithAutoFade&>(s).mFadeInMs); },
        [](ISlider& s, int v) { Of(s).mFadeInMs = static_cast<std::uint32_t>(std::max(v, 1)); }, 100);
    map.Def<ISlider>(
        "idle-time-ms", [](const ISlider& s) { return static_cast<int>(dynamic_cast<const WithAutoFade&>(s).mIdleMs); },
        [](ISlider& s, int v) { Of(s).mIdleMs = static_cast<std::uint32_t>(std::max(v, 1)); }, 100);
    map.Def<ISlider>(
        "fade-out-time-ms", [](const ISlider& s) { return static_cast<int>(dynamic_cast<const WithAutoFade&>(s).mFadeOutMs); },
        [](ISlider& s, int v) { Of(s).mFadeOutMs = static_cast<std::uint32_t>(std::max(v, 1)); }, 100);
    map.Def<ISlider>(
        "hide-when-transparent", [](const ISlider& s) { return dynamic_cast<const WithAutoFade&>(s).mHideWhenTransparent; },
        [](ISlider& s, bool on) { Of(s).mHideWhenTransparent = on; }, false);
}

std::int64_t WithAutoFade::ElapsedMs(TimePoint since) const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Now() - since).count();
}

void WithAutoFade::SetOpacity(float alpha)
{
    GetSlider().SetAlpha(true, std::clamp(alpha, 0.0f, 1.0f));
}

void WithAutoFade::StartFadeIn()
{
    mFadeInStart = Now();
    mFadingIn = true;
    mTimer->startTimer(kTickMs);
    if (mHideWhenTransparent)
        GetSlider().setVisible(true);
}

// Moves the fade-in's start into the past so that it continues at the opacity on show. With a 100
// ms fade-out, 25 ms in, and a 200 ms fade-in, shown is 0.75 and the start lies 150 ms back, so
// the next tick begins near 150 / 200 = 0.75. The timer already runs at kTickMs, set when the
// fade-out began.
void WithAutoFade::Reverse()
{
    const TimePoint now = Now();
    mFadingIn = true;
    mFadingOut = false;
    const float shown = 1.0f - static_cast<float>(ElapsedMs(mFadeOutStart)) / static_cast<float>(mFadeOutMs);
    const auto back = std::chrono::milliseconds(static_cast<std::int64_t>(static_cast<float>(mFadeInMs) * std::clamp(shown, 0.0f, 1.0f)));
    mFadeInStart = now - back;
}

void WithAutoFade::Activity()
{
    mLastActivity = Now();
    if (mFadingOut)
        Reverse();
}

void WithAutoFade::ForceFadeIn(bool on)
{
    // Stored even before the timer exists. Switching it off starts no fade; a later tick does that
    // once the idle time has passed.
    mForcedVisible = on;
    if (!on || mTimer == nullptr)
        return;
    mLastActivity = Now();
    if (!mTimer->isTimerRunning())
        StartFadeIn();
    else if (mFadingOut)
        Reverse();
}

void WithAutoFade::OnParamValueChanged(std::uint32_t paramId)
{
    if (mTimer == nullptr)
        return;
    ISlider& slider = GetSlider();
    const std::size_t index = slider.GetParamIdxToPaint();
    // Without a valid painted parameter the id is -1.
    const int shown = index < slider.GetNumEntries() ? static_cast<int>(slider.GetParamIdFromIdx(index)) : -1;
    const float v = slider.GetSliderValue(shown);
    const int previous = mLastParamId;
    mLastParamId = static_cast<int>(paramId);
    // The first notification only records; a change of another parameter in between suppresses
    // the next trigger.
    if (v != mLastValue && shown == previous)
    {
        mLastActivity = Now();
        if (!mTimer->isTimerRunning())
            StartFadeIn();
        else
            Activity();
    }
    // Updated without a trigger too, so a suppressed change is not made up for later.
    mLastValue = v;
}

void WithAutoFade::FadeTick()
{
    if (mFadingIn)
    {
        const std::int64_t e = ElapsedMs(mFadeInStart);
        if (e > mFadeInMs)
        {
            mFadingIn = false;
            SetOpacity(1.0f);
            // While the slider is opaque one tick per idle period is enough. The fade-out can
            // therefore start late: with 100 ms, activity 50 ms after a tick is still too recent
            // at the next one and is acted on at the one after.
            mTimer->startTimer(static_cast<int>(mIdleMs));
            return;
        }
        SetOpacity(static_cast<float>(e) / static_cast<float>(mFadeInMs));
        return;
    }
    if (!mFadingOut)
    {
        // The forced state is checked only here, before a fade-out starts; one already running is
        // turned round by ForceFadeIn.
        if (ElapsedMs(mLastActivity) <= mIdleMs || mForcedVisible)
            return;
        mFadingOut = true;
        mFadeOutStart = Now();
        mTimer->startTimer(kTickMs);
    }
    const std::int64_t e = ElapsedMs(mFadeOutStart);
    if (e > mFadeOutMs)
    {
        mFadingOut = false;
        SetOpacity(0.0f);
        if (mHideWhenTransparent)
            GetSlider().setVisible(false);
        // A stopped timer marks the resting state, from which the next trigger starts a full
        // fade-in.
        mTimer->stopTimer();
        return;
    }
    SetOpacity(1.0f - static_cast<float>(e) / static_cast<float>(mFadeOutMs));
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
