#include "Widgets/Sliders/views/SlidingKnob.h"

#include "SlidersBuildFixture.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace SlidersTest;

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
    S::SlidingKnob& Knob() { return dynamic_cast<S::SlidingKnob&>(*Slider("k")); }
    juce::Colour RingPixel(float value) { return KnobRingPixel(Knob(), value); }
};

TEST_F(SlidingKnobTest, TheThumbIsAThirtyFourthOfTheSweepPlacedAsItsPositionSays)
{
    struct Case
    {
        const char* position;
        float value;
        float start;
    };
    const float l = 1.0f / 34.0f;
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
    const float mid = Knob().ThumbStart(0.5f) + 0.5f * Knob().ThumbLength();
    EXPECT_EQ(RingPixel(mid), kThumb);
    EXPECT_EQ(RingPixel(0.2f), kTrack) << "no value arc behind the thumb";
    EXPECT_EQ(RingPixel(0.8f), kTrack);
    mStore.SetFromHost(kSliderLevel, 0.9f);
    EXPECT_EQ(RingPixel(Knob().ThumbStart(0.9f) + 0.5f * Knob().ThumbLength()), kThumb);
    EXPECT_EQ(RingPixel(mid), kTrack);
}

TEST_F(SlidingKnobTest, WithReverseAZeroValuePutsTheThumbAtTheEnd)
{
    ASSERT_TRUE(BuildKnob(R"(reverse="1")")) << mStoreBuilder->GetLastError();
    mStore.SetFromHost(kSliderLevel, 0.0f);
    EXPECT_EQ(RingPixel(1.0f - 0.5f * Knob().ThumbLength()), kThumb);
    EXPECT_EQ(RingPixel(0.5f * Knob().ThumbLength()), kTrack);
}

TEST_F(SlidingKnobTest, BipolarKnobsAndUnknownThumbWordsAreRefused)
{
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

} // namespace
