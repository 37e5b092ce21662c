/*
 * Checks how a slider built with type="ghost" paints the stretch between its current value and a
 * separate ghost value. A test builds a knob or bar from XML, moves the parameter through the mock
 * store with SetFromHost, calls SetGhostValue on the slider, then renders it and compares single
 * pixels with the ghost colour. The order matters: the slider must exist before SetGhostValue, and
 * the span's start comes from the value the store holds.
 */
#include "DeclarativeUI/MidiAssignable.h"
#include "Widgets/Sliders/features/WithGhost.h"
#include "Widgets/Sliders/views/SoftBar.h"
#include "Widgets/Sliders/views/SoftKnob.h"

#include "SlidersBuildFixture.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace SlidersTest;

// Must match the ghost-color in the XML strings below. It is opaque, so an untinted ghost pixel
// compares exactly equal.
const juce::Colour kGhostRed(0xffff0000);

class GhostTest : public BuildFixture
{
protected:
    // Builds the knob under the title "k"; extra is pasted in front of the closing "/>", so it has
    // to be attributes, not child elements. The check is an EXPECT because ASSERT macros need a
    // function returning void.
    S::SoftKnob& Knob(const std::string& extra = "")
    {
        EXPECT_TRUE(BuildWithStore(R"(<softknob title="k" type="ghost" param="Level" x="0" y="0" w="80" h="80" )"
                                   R"(bg-color="#ff202020" fg-color="#ff40a0ff" ghost-color="#ffff0000" )"
                                   + extra + "/>"))
            << mStoreBuilder->GetLastError();
        return dynamic_cast<S::SoftKnob&>(*Slider("k"));
    }
    static juce::Colour RingPixel(S::SoftKnob& k, float value) { return KnobRingPixel(k, value); }
};

TEST_F(GhostTest, TheGhostSpansFromTheValueToTheGhostValueUntilItIsCleared)
{
    S::SoftKnob& k = Knob();
    mStore.SetFromHost(kSliderLevel, 0.25f);
    struct Case
    {
        float ghost; // negative: none
        std::vector<float> inside;
        std::vector<float> outside;
    };
    const Case cases[] = {
        {-1.0f, {}, {0.5f}},                        // none set yet
        {0.8f, {0.5f, 0.75f}, {0.9f, 0.18f}},       // above the value
        {0.1f, {0.18f}, {0.5f}},                    // below: the span runs the other way
        {-1.0f, {}, {0.18f, 0.5f}},                 // cleared
    };
    for (const Case& c : cases)
    {
        // The first and last cases share ghost -1, so the address tells them apart: the first
        // leaves the knob untouched, the last passes the negative value to clear the ghost left by
        // the case before. This needs c to be a reference into the array.
        if (c.ghost >= 0.0f || &c != &cases[0])
            k.SetGhostValue(kSliderLevel, c.ghost);
        for (const float v : c.inside)
            EXPECT_EQ(RingPixel(k, v), kGhostRed) << "ghost " << c.ghost << " at " << v;
        for (const float v : c.outside)
            EXPECT_NE(RingPixel(k, v), kGhostRed) << "ghost " << c.ghost << " at " << v;
    }
}

TEST_F(GhostTest, AReversedSliderStartsTheSpanAtItsShownValue)
{
    S::SoftKnob& k = Knob(R"(reverse="1")");
    mStore.SetFromHost(kSliderLevel, 0.25f); // shown at 0.75
    k.SetGhostValue(kSliderLevel, 0.9f);
    // The span runs from 0.75 to 0.9. Starting at the raw 0.25, or reversing the ghost to 0.1,
    // would cover 0.5 as well, which the next check rules out.
    EXPECT_EQ(RingPixel(k, 0.8f), kGhostRed);
    EXPECT_NE(RingPixel(k, 0.5f), kGhostRed);
}

// The span is tinted with the MIDI-learn overlay of the parameter it starts from, the current one:
// after the slider switched to its second parameter, the second's learn state shows, not the first's.
TEST_F(GhostTest, TheGhostTakesTheLearnTintOfTheCurrentParameter)
{
    ASSERT_TRUE(BuildWithStore(R"(<softknob title="k" type="ghost" param="Level" x="0" y="0" w="80" h="80" )"
                               R"(bg-color="#ff202020" fg-color="#ff40a0ff" ghost-color="#ffff0000">)"
                               R"(<multiple_params param="Amount"/></softknob>)"))
        << mStoreBuilder->GetLastError();
    auto& k = dynamic_cast<S::SoftKnob&>(*Slider("k"));
    mStore.SetFromHost(kSliderLevel, 0.25f);
    // Both parameters get the same value, and later the same ghost, so the span covers 0.5 either
    // way and a changed pixel can come only from the tint.
    mStore.SetFromHost(kSliderAmount, 0.25f);
    ASSERT_NE(k.GetMidiAssignable(1), nullptr);
    k.GetMidiAssignable(1)->OnLearnModeChanged(1.0f);
    k.SetGhostValue(kSliderLevel, 0.8f);
    EXPECT_EQ(RingPixel(k, 0.5f), kGhostRed) << "the first parameter is not being learned";
    k.SwitchParam(1);
    k.SetGhostValue(kSliderAmount, 0.8f);
    EXPECT_NE(RingPixel(k, 0.5f), kGhostRed) << "the second parameter's learn tint is missing";
    // Leaving learn mode brings back plain red without a new SetGhostValue, which shows that the
    // span was there during the previous check and only its colour differed.
    k.GetMidiAssignable(1)->OnLearnModeChanged(0.0f);
    EXPECT_EQ(RingPixel(k, 0.5f), kGhostRed);
}

TEST_F(GhostTest, ABarShowsTheGhostAcrossItsTrack)
{
    ASSERT_TRUE(BuildWithStore(R"(<softbar title="b" type="ghost" param="Level" x="0" y="0" w="20" h="100" )"
                               R"(bg-color="#ff202020" fg-color="#ff40a0ff" ghost-color="#ffff0000"/>)"))
        << mStoreBuilder->GetLastError();
    auto& bar = dynamic_cast<S::SoftBar&>(*Slider("b"));
    mStore.SetFromHost(kSliderLevel, 0.25f);
    bar.SetGhostValue(kSliderLevel, 0.75f);
    const juce::Rectangle<float> span = bar.SpanBounds(0.25f, 0.75f);
    const juce::Image shot = UiTest::RenderSnapshot(bar);
    EXPECT_EQ(shot.getPixelAt(static_cast<int>(span.getCentreX()), static_cast<int>(span.getCentreY())), kGhostRed);
    // Three pixels above the span's top edge lies beyond the 0.75 end, so the ghost must stop
    // there.
    EXPECT_NE(shot.getPixelAt(static_cast<int>(span.getCentreX()), static_cast<int>(span.getY()) - 3), kGhostRed);
}

} // namespace
