/*
 * Builds knobs from markup and checks where the thumb lies, both as numbers and as colours read
 * from the ring. The fixture turns a string of attributes into a slidingknob bound to Level; the
 * tests then move Level through the store and sample the ring at chosen slider values. A build has
 * to succeed before the knob is looked up, while a refused build is judged by the builder's last
 * error. The last test sets the sliding knob beside two other knob views under the same display
 * states.
 */
#include "Widgets/Sliders/views/SlidingKnob.h"
#include "Widgets/Sliders/views/SoftKnob.h"

#include "SlidersBuildFixture.h"
#include "ui/ImageTestSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace SlidersTest;

// Both colours repeat bg-color and fg-color in the markup strings below. Pixels are compared for
// exact equality, so a colour changed here must change there too.
const juce::Colour kTrack(0xff202020);
const juce::Colour kThumb(0xff40a0ff);

class SlidingKnobTest : public BuildFixture
{
protected:
    bool BuildKnob(const std::string& attributes)
    {
        return BuildWithStore(R"(<slidingknob title="k" param="Level" x="0" y="0" w="80" h="80" )"
                              R"(bg-color="#ff202020" fg-color="#ff40a0ff" )"
                              + attributes + "/>");
    }
    // Looks the knob up by title on each call, so a test that builds several times does not hold
    // on to an earlier view. A view of another type throws std::bad_cast.
    S::SlidingKnob& Knob() { return dynamic_cast<S::SlidingKnob&>(*Slider("k")); }
    juce::Colour RingPixel(float value) { return KnobRingPixel(Knob(), value); }
};

TEST_F(SlidingKnobTest, TheThumbIsAThirtyFourthOfTheSweepPlacedAsItsPositionSays)
{
    struct Case
    {
        const char* position;
        float value;
        // Expected start as a share of the sweep; it is negative where the thumb reaches back
        // before the start of the range.
        float start;
    };
    const float l = 1.0f / 34.0f;
    // "standard" scales the value by 1 - l, which keeps the whole thumb within the sweep: 0.5
    // starts at about 0.485 and 1 at about 0.971. "centered" starts half a thumb before the value,
    // "left" a whole thumb before it and "right" on the value itself.
    const Case cases[] = {
        {"standard", 0.0f, 0.0f}, {"standard", 1.0f, 1.0f - l}, {"standard", 0.5f, 0.5f * (1.0f - l)},
        {"centered", 0.0f, -0.5f * l}, {"left", 0.0f, -l}, {"right", 0.7f, 0.7f},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(BuildKnob(std::string(R"(thumb-position=")") + c.position + R"(")")) << mStoreBuilder->GetLastError();
        EXPECT_NEAR(Knob().ThumbLength(), l, 1e-4f);
        EXPECT_NEAR(Knob().ThumbStart(c.value), c.start, 1e-5f) << c.position << " at " << c.value;
    }
}

TEST_F(SlidingKnobTest, TheThumbSlidesAlongTheTrackWithTheValue)
{
    ASSERT_TRUE(BuildKnob("")) << mStoreBuilder->GetLastError();
    mStore.SetFromHost(kSliderLevel, 0.5f);
    // About 0.485 plus half of 0.029 gives 0.5, so at mid-range the thumb's middle falls on the
    // value.
    const float mid = Knob().ThumbStart(0.5f) + 0.5f * Knob().ThumbLength();
    EXPECT_EQ(RingPixel(mid), kThumb);
    EXPECT_EQ(RingPixel(0.2f), kTrack) << "no value arc behind the thumb";
    EXPECT_EQ(RingPixel(0.8f), kTrack);
    mStore.SetFromHost(kSliderLevel, 0.9f);
    EXPECT_EQ(RingPixel(Knob().ThumbStart(0.9f) + 0.5f * Knob().ThumbLength()), kThumb);
    // At 0.9 the thumb covers about 0.874 to 0.903, so the place it held before must show the
    // track again.
    EXPECT_EQ(RingPixel(mid), kTrack);
}

TEST_F(SlidingKnobTest, WithReverseAZeroValuePutsTheThumbAtTheEnd)
{
    ASSERT_TRUE(BuildKnob(R"(reverse="1")")) << mStoreBuilder->GetLastError();
    mStore.SetFromHost(kSliderLevel, 0.0f);
    // Value 0 centres the reversed thumb at about 0.985; its place without reverse, about 0.015,
    // is left to the track.
    EXPECT_EQ(RingPixel(1.0f - 0.5f * Knob().ThumbLength()), kThumb);
    EXPECT_EQ(RingPixel(0.5f * Knob().ThumbLength()), kTrack);
}

TEST_F(SlidingKnobTest, BipolarKnobsAndUnknownThumbWordsAreRefused)
{
    // The words are case-sensitive: "Centered" is refused although "centered" builds in the test
    // above.
    const std::pair<const char*, const char*> cases[] = {
        {R"(bipolar="1")", "k: SlidingKnob can't be bipolar."},
        {R"(thumb-position="Centered")", "k: thumb-position unknown: 'Centered'."},
    };
    for (const auto& [attributes, message] : cases)
    {
        EXPECT_FALSE(BuildKnob(attributes));
        EXPECT_NE(mStoreBuilder->GetLastError().find(message), std::string::npos) << mStoreBuilder->GetLastError();
    }
}

// The display state the features write: 1 leaves every knob view out of the composition's drawing;
// 2 (a feedback that hides the main value) takes the value arc off the knob and the image knob, but
// the sliding knob does not read it and keeps its thumb.
TEST_F(SlidingKnobTest, TheDisplayStateLeavesTheViewOrItsValueOutAsEachKnobDrawsIt)
{
    const std::string look = R"(type="feedback" param="Level" x="0" y="0" w="80" h="80" bg-color="#ff202020" fg-color="#ff40a0ff")";
    // A softimageknob is refused without a centre picture, and all three knobs share one build.
    const std::string centre = mFolder.Write("centre.png", ImageTest::Png(8, 8));
    ASSERT_TRUE(BuildWithStore("<softknob title=\"softknob\" " + look + "/><softimageknob title=\"softimageknob\" "
                               + look + " center-image=\"" + centre + "\"/><slidingknob title=\"slidingknob\" " + look
                               + "/>"))
        << mStoreBuilder->GetLastError();
    mStore.SetFromHost(kSliderLevel, 0.5f);
    struct Case
    {
        const char* view;
        int state;
        bool valueDrawn;
        bool trackDrawn;
    };
    const std::vector<Case> cases{
        {"softknob", 0, true, true},      {"softknob", 2, false, true},      {"softknob", 1, false, false},
        {"softimageknob", 0, true, true}, {"softimageknob", 2, false, true}, {"softimageknob", 1, false, false},
        {"slidingknob", 0, true, true},   {"slidingknob", 2, true, true},    {"slidingknob", 1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.view) + " in state " + std::to_string(c.state));
        auto& knob = dynamic_cast<S::SoftKnob&>(*Slider(c.view));
        // Null for the other two views, which selects where the value is sampled below.
        auto* sliding = dynamic_cast<S::SlidingKnob*>(&knob);
        // On the value: the thumb's middle, or inside the arc that rises to the value.
        const float onValue = sliding != nullptr ? sliding->ThumbStart(0.5f) + 0.5f * sliding->ThumbLength() : 0.25f;
        // Beyond both the arc that ends at 0.5 and the thumb around 0.5, so only the track can
        // colour it.
        const float offValue = 0.8f;
        knob.SetValueDisplayMode(c.state);
        // In state 1 neither sample matches its colour, which is how a view left out altogether is
        // told from one that lost only its value.
        EXPECT_EQ(KnobRingPixel(knob, onValue) == kThumb, c.valueDrawn);
        EXPECT_EQ(KnobRingPixel(knob, offValue) == kTrack, c.trackDrawn);
        knob.SetValueDisplayMode(0);
    }
}

} // namespace
