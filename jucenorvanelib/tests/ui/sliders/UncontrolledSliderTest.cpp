/*
 * Drives the slider through synthetic mouse events and checks how far a drag moves the value,
 * which rectangle the value bar fills and which pixels are painted. A small subclass stores the
 * value and logs each write, so a test can tell "nothing was written" from "the same value was
 * written again". Drags run as press, moves, release on a 100 x 40 slider, whose size the bar and
 * pixel numbers rely on.
 */
#include "Widgets/Sliders/IUncontrolledSlider.h"

#include "SlidersBuildFixture.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace SlidersTest;

// A subclass as the MIDI-learn range list has one: it keeps the value and counts the writes.
class KeptValueSlider : public S::IUncontrolledSlider
{
public:
    KeptValueSlider(bool bipolar, bool vertical) : IUncontrolledSlider("range")
    {
        mBipolar = bipolar;
        mVertical = vertical;
        mColour = juce::Colour(0xFF00FF00);
        setBounds(0, 0, 100, 40);
    }
    float GetValue() override { return mValue; }
    void SetValue(float value) override
    {
        mValue = value;
        // The log includes a test's own seeding calls and earlier drags, so tests clear it before
        // checking that a stray drag writes nothing.
        mWritten.push_back(value);
    }
    std::vector<float> mWritten;
};

// A press at the centre, then drags to each vertical offset from it (up positive).
void DragUp(KeptValueSlider& s, const std::vector<float>& ups)
{
    const juce::Point<float> start(50.0f, 20.0f);
    s.mouseDown(SliderMouse(s, start, kSliderLeft));
    for (const float up : ups)
        s.mouseDrag(SliderMouse(s, start - juce::Point<float>(0.0f, up), kSliderLeft, 1, {}, start));
    // The release is reported at the press point, not at the last drag offset, so the expected
    // values hold only if releasing does not move the value.
    s.mouseUp(SliderMouse(s, start, {}, 1, {}, start));
}

TEST(UncontrolledSliderTest, DragsMoveTheValueAHundredthAPixelCarryingTheClampedValue)
{
    struct Case
    {
        bool bipolar;
        float start;
        std::vector<float> ups;
        float expected;
    };
    const Case cases[] = {
        {false, 0.5f, {10.0f}, 0.6f},
        {false, 0.5f, {-20.0f}, 0.3f},
        // Beyond the top, then 20 pixels back: the clamped 1 is carried, not the raw 3.5.
        {false, 0.5f, {300.0f, 280.0f}, 0.8f},
        {false, 0.2f, {-100.0f}, 0.0f},
        {true, 0.0f, {-150.0f}, -1.0f},
        {true, 0.0f, {-150.0f, -140.0f}, -0.9f},
    };
    for (const Case& c : cases)
    {
        KeptValueSlider s(c.bipolar, false);
        s.SetValue(c.start);
        DragUp(s, c.ups);
        EXPECT_NEAR(s.GetValue(), c.expected, 1e-5f) << "bipolar " << c.bipolar << " from " << c.start;
        EXPECT_FALSE(s.IsDragging());
    }
}

TEST(UncontrolledSliderTest, ADragWithoutAPressChangesNothing)
{
    KeptValueSlider s(false, false);
    s.SetValue(0.4f);
    s.mWritten.clear();
    // The event lies 20 pixels above its stated press point; treated as a real drag it would lift
    // 0.4 to 0.6 and be logged.
    s.mouseDrag(SliderMouse(s, {50.0f, 0.0f}, kSliderLeft, 1, {}, juce::Point<float>(50.0f, 20.0f)));
    EXPECT_TRUE(s.mWritten.empty());
    // After a release the next stray drag is ignored too.
    DragUp(s, {10.0f});
    s.mWritten.clear();
    s.mouseDrag(SliderMouse(s, {50.0f, 0.0f}, kSliderLeft, 1, {}, juce::Point<float>(50.0f, 20.0f)));
    EXPECT_TRUE(s.mWritten.empty());
}

TEST(UncontrolledSliderTest, TheBarGrowsFromTheEdgeOrFromTheCentreLine)
{
    struct Case
    {
        bool bipolar;
        bool vertical;
        float value;
        juce::Rectangle<float> bar;
    };
    // 100 x 40 pixels.
    const Case cases[] = {
        {false, false, 0.25f, {0.0f, 0.0f, 25.0f, 40.0f}},
        {false, true, 0.25f, {0.0f, 30.0f, 100.0f, 10.0f}},
        {true, false, -0.25f, {37.5f, 0.0f, 12.5f, 40.0f}},
        {true, false, 0.5f, {50.0f, 0.0f, 25.0f, 40.0f}},
        {true, true, 0.5f, {0.0f, 10.0f, 100.0f, 10.0f}},
        {true, true, -0.25f, {0.0f, 20.0f, 100.0f, 5.0f}},
    };
    // Bipolar bars measure from the middle over half the length: -0.25 across 100 pixels is 12.5
    // wide and ends at 50, so it starts at 37.5. Vertical unipolar bars stand on the bottom edge:
    // 0.25 of 40 is 10 high, from y 30.
    for (const Case& c : cases)
    {
        KeptValueSlider s(c.bipolar, c.vertical);
        EXPECT_EQ(s.BarOf(c.value), c.bar) << c.bipolar << c.vertical << " " << c.value;
    }
}

TEST(UncontrolledSliderTest, ANegativeBipolarValuePaintsLeftOfTheCentre)
{
    KeptValueSlider s(true, false);
    s.SetValue(-0.25f);
    const juce::Image shot = UiTest::RenderSnapshot(s);
    const juce::Colour green(0xFF00FF00);
    // The bar covers x 37.5 to 50, so 44 is inside it, 34 is beyond its end and 56 is on the
    // positive side.
    EXPECT_EQ(shot.getPixelAt(44, 20), green);
    EXPECT_NE(shot.getPixelAt(34, 20), green);
    EXPECT_NE(shot.getPixelAt(56, 20), green);
}

} // namespace
