/*
 * Drives a slider's auto-fade by hand, so opacity can be checked at exact moments without real
 * waiting. Build makes the slider, points its fade clock at mNow and uses up the first host
 * notification, so it must come before the other helpers. A test then sends host changes with
 * Change and steps time with After, reading alpha and visibility from the same slider through
 * Knob. The expected values rest on a fade of 100 ms each way and an idle wait of 100 ms.
 */
#include "Widgets/Sliders/features/WithAutoFade.h"

#include "SlidersBuildFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace SlidersTest;
using namespace std::chrono_literals;

class AutoFadeTest : public BuildFixture
{
protected:
    S::WithAutoFade& Build(const std::string& attributes = "")
    {
        // A non-fatal check, since ASSERT_TRUE cannot be used in a function that returns a value.
        EXPECT_TRUE(BuildWithStore(R"(<softknob title="k" type="autofade" param="Level" x="0" y="0" w="40" h="40" )"
                                   + attributes + "/>"))
            << mStoreBuilder->GetLastError();
        auto& fade = dynamic_cast<S::WithAutoFade&>(*Slider("k"));
        fade.SetFadeClock([this] { return mNow; });
        // The loading's own notification names no parameter: the first host notification only
        // records the shown one, unchanged.
        mStore.SetFromHost(kSliderLevel, mStore.mParams[kSliderLevel].mValue);
        EXPECT_FALSE(fade.IsFadeTimerRunning());
        return fade;
    }
    juce::Component& Knob() { return *Slider("k"); }
    // Moves the clock on and runs the timer's tick.
    void After(std::chrono::milliseconds ms, S::WithAutoFade& fade)
    {
        // Time moves before the tick, so the tick sees the new time; a step of 0ms ticks without
        // any time passing.
        mNow += ms;
        fade.FadeTick();
    }
    void Change(float value)
    {
        mStore.SetFromHost(kSliderLevel, value);
    }

    std::chrono::steady_clock::time_point mNow{std::chrono::seconds(1000)};
};

TEST_F(AutoFadeTest, AChangeFadesTheSliderInThenOutAfterTheIdleTime)
{
    S::WithAutoFade& fade = Build();
    EXPECT_FLOAT_EQ(Knob().getAlpha(), 0.0f) << "transparent from the start";
    Change(0.4f);
    ASSERT_TRUE(fade.IsFadeTimerRunning());
    EXPECT_EQ(fade.GetFadeTimerPeriod(), S::WithAutoFade::kTickMs);
    After(50ms, fade);
    EXPECT_NEAR(Knob().getAlpha(), 0.5f, 0.01f);
    After(60ms, fade);
    EXPECT_FLOAT_EQ(Knob().getAlpha(), 1.0f);
    EXPECT_EQ(fade.GetFadeTimerPeriod(), 100) << "the idle wait";
    // A change during the wait postpones the fade-out.
    mNow += 50ms;
    // This change comes 160 ms after the first, so the next ticks fall 60 and 120 ms after it. Had
    // the wait still run from the end of the fade-in, the fade-out would start one tick early and
    // alpha would already be 0 where 0.5 is expected.
    Change(0.5f);
    After(60ms, fade);
    EXPECT_FLOAT_EQ(Knob().getAlpha(), 1.0f);
    After(60ms, fade); // more than 100 ms since the change: the fade-out starts
    After(50ms, fade);
    EXPECT_NEAR(Knob().getAlpha(), 0.5f, 0.01f);
    After(60ms, fade);
    EXPECT_FLOAT_EQ(Knob().getAlpha(), 0.0f);
    EXPECT_FALSE(fade.IsFadeTimerRunning());
}

TEST_F(AutoFadeTest, AChangeDuringTheFadeOutResumesFromTheOpacityReached)
{
    S::WithAutoFade& fade = Build();
    Change(0.4f);
    After(110ms, fade);
    After(110ms, fade); // idle over: fading out
    After(50ms, fade);
    ASSERT_NEAR(Knob().getAlpha(), 0.5f, 0.01f);
    Change(0.6f);
    After(0ms, fade);
    EXPECT_NEAR(Knob().getAlpha(), 0.5f, 0.02f) << "no jump";
    // A quarter of the 100 ms fade adds 0.25 to the 0.5 reached.
    After(25ms, fade);
    EXPECT_NEAR(Knob().getAlpha(), 0.75f, 0.02f);
}

TEST_F(AutoFadeTest, AForcedFadeInStaysUntilReleasedAndHidingFollowsTheFade)
{
    S::WithAutoFade& fade = Build(R"(hide-when-transparent="1")");
    EXPECT_TRUE(Knob().isVisible()) << "hidden only at the end of a fade-out";
    fade.ForceFadeIn(true);
    After(110ms, fade);
    // One second of ticks, far beyond the idle wait, must not start a fade-out.
    for (int i = 0; i < 5; ++i)
        After(200ms, fade);
    EXPECT_FLOAT_EQ(Knob().getAlpha(), 1.0f);
    fade.ForceFadeIn(false);
    After(200ms, fade);
    After(110ms, fade);
    EXPECT_FLOAT_EQ(Knob().getAlpha(), 0.0f);
    EXPECT_FALSE(Knob().isVisible());
    Change(0.9f);
    // No tick has run since the change, so the trigger itself must show the slider.
    EXPECT_TRUE(Knob().isVisible()) << "a fade-in shows it again";
}

TEST_F(AutoFadeTest, ANotificationOfAnotherParameterSuppressesTheNextTrigger)
{
    S::WithAutoFade& fade = Build();
    fade.OnParamValueChanged(kSliderAmount);
    // The last parameter seen was another one, so this change is only recorded; the next one
    // repeats the parameter and starts the fade.
    Change(0.7f);
    EXPECT_FALSE(fade.IsFadeTimerRunning());
    Change(0.8f);
    EXPECT_TRUE(fade.IsFadeTimerRunning());
}

} // namespace
