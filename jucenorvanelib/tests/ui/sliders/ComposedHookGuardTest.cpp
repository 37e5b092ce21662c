// A feature hook that throws inside a composed operation stays inside it: the hooks after it and
// the slider's own work (the end of the press's gesture) still run, and nothing reaches the
// toolkit's loop; a throwing timer tick likewise.

#include "Widgets/Sliders/SliderComposerImpl.h"

#include "SlidersBuildFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace SlidersTest;

struct ThrowingTag
{
    static inline const std::string TypeName{"throwing"};
};

// A feature whose every hook fails, as one reading a parameter that is gone would.
class ThrowingFeature : public S::SliderFeature
{
public:
    bool HandleMouseEvent(int, const juce::MouseEvent&, int&) { throw std::runtime_error("no such parameter"); }
    void Paint(juce::Graphics&) { throw std::runtime_error("no such parameter"); }
    void OnParamValueChanged(std::uint32_t) { throw std::runtime_error("no such parameter"); }
    float GetDragSensitivity(const juce::MouseEvent&, int) { throw std::runtime_error("no such parameter"); }

protected:
    ~ThrowingFeature() = default;
};

// The feature after it: records the hooks it is offered.
class RecordingFeature : public S::SliderFeature
{
public:
    bool HandleMouseEvent(int kind, const juce::MouseEvent&, int&)
    {
        mSeen.push_back("mouse " + std::to_string(kind));
        return false;
    }
    void Paint(juce::Graphics&) { mSeen.push_back("paint"); }
    void OnParamValueChanged(std::uint32_t) { mSeen.push_back("value"); }

    std::vector<std::string> mSeen;

protected:
    ~RecordingFeature() = default;
};

using Guarded = S::SliderComposer<S::ISlider, ThrowingTag, ThrowingFeature, RecordingFeature>;

class ComposedHookGuardTest : public UiTest::UiFixture
{
};

TEST_F(ComposedHookGuardTest, AThrowingHookLeavesTheRestOfTheOperationAndTheGestureWhole)
{
    UiTest::ParamStore store;
    FillFixtureParams(store);
    store.mTakePresses = false;
    Guarded slider("guarded", S::ISliderAttribute{}, &store, {kSliderLevel});
    slider.setBounds(0, 0, 40, 100);

    EXPECT_NO_THROW(SliderDrag(slider, {10.0f, 20.0f}));
    EXPECT_EQ(store.mBeginEdits, 1);
    EXPECT_EQ(store.mEndEdits, 1) << "the release ended the gesture the press opened";
    EXPECT_FALSE(slider.IsGestureOpen());
    EXPECT_GT(store.mParams[kSliderLevel].mValue, 0.25f) << "the slider's own sensitivity took over";

    store.SetFromHost(kSliderLevel, 0.6f);
    EXPECT_TRUE(UiTest::RenderSnapshot(slider).isValid());
    const std::vector<std::string> seen = static_cast<RecordingFeature&>(slider).mSeen;
    for (const char* hook : {"mouse 0", "mouse 2", "mouse 1", "value", "paint"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), hook), seen.end()) << hook;

    int ticks = 0;
    S::SliderTimer timer([&] {
        ++ticks;
        throw std::runtime_error("tick failed");
    });
    EXPECT_NO_THROW(timer.timerCallback());
    EXPECT_EQ(ticks, 1);
}

} // namespace
